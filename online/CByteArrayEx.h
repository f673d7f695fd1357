#pragma once
// The byte array of the online programs: built from buffers and texts,
// searched, split, reversed and turned into and from hexadecimal text.
// Its archive form is the class library's byte array: element count
// (uint16, or 0xFFFF and a uint32), then the bytes.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArchive;

class CByteArrayEx : public std::vector<std::uint8_t> {
 public:
  CByteArrayEx() = default;
  CByteArrayEx(const void* buffer, std::size_t length);
  explicit CByteArrayEx(std::string_view text);
  CByteArrayEx(const std::vector<std::uint8_t>& other) : std::vector<std::uint8_t>(other) {}

  void CopyFrom(const std::vector<std::uint8_t>& other);
  void Set(const void* buffer, std::size_t length);
  // The new size; length 0 only answers the size.
  std::int32_t Append(const void* buffer, std::size_t length);

  // -1 when not found, the array is empty or `start` lies outside it. A
  // reverse search always runs from the last byte down.
  std::int32_t Find(std::uint8_t byte, std::int32_t start = 0, bool reverse = false) const;
  std::int32_t FindOneOf(const std::vector<std::uint8_t>& set, std::int32_t start = 0) const;
  // Forward: the index of the LAST byte of the first match that ends at
  // least `minimumEnd` bytes after `start` (-1: any). Reverse: the index of
  // the FIRST byte of the last match.
  std::int32_t FindSequence(const std::vector<std::uint8_t>& sequence, std::int32_t start = 0,
                            std::int32_t minimumEnd = -1, bool reverse = false) const;

  void ToHexString(std::string& text, std::int32_t bytesPerLine = 0, bool offsets = false) const;
  void FromHexString(std::string_view text);

  void Serialize(CArchive& ar);
};

// An array of byte arrays, filled by splitting one at separators; runs of
// separators give no empty parts. Each returns the number of parts, -1 for
// an empty source, set or sequence.
class CByteArrayExArray : public std::vector<CByteArrayEx> {
 public:
  std::int32_t Split(const CByteArrayEx& source, std::uint8_t separator);
  std::int32_t SplitAny(const CByteArrayEx& source, const CByteArrayEx& separators);
  std::int32_t SplitSequence(const CByteArrayEx& source, const CByteArrayEx& sequence,
                             std::int32_t minimumEnd = -1);

 private:
  std::int32_t SplitAt(const CByteArrayEx& source, std::uint8_t separator);
};

std::int32_t CopyByteArray(std::vector<std::uint8_t>& target, const std::vector<std::uint8_t>& source);
std::int32_t SetByteArray(std::vector<std::uint8_t>& target, const void* buffer, std::size_t length);
std::int32_t AppendToByteArray(std::vector<std::uint8_t>& target, const void* buffer, std::size_t length);
void ReverseBytes(std::vector<std::uint8_t>& bytes);
void ReverseBytes(void* buffer, std::int32_t length);

// Deep copies of fixed-size records of `length` bytes held by pointer
// containers; a length of 0 copies nothing and answers 0.
using RecordBlock = std::unique_ptr<std::uint8_t[]>;
int CopyRecordList(std::list<RecordBlock>& target, const std::list<RecordBlock>& source, std::size_t length);
int CopyRecordMap(std::map<std::uintptr_t, RecordBlock>& target, const std::map<std::uintptr_t, RecordBlock>& source,
                  std::size_t length);
int CopyRecordArray(std::vector<RecordBlock>& target, const std::vector<RecordBlock>& source, std::size_t length);
int CopyDWordArray(std::vector<std::uint32_t>& target, const std::vector<std::uint32_t>& source);
