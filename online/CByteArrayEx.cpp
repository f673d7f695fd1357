/*
 * Fills byte arrays from buffers and text, searches and splits them, and turns them into and out
 * of hexadecimal text and archives; free functions do similar work on plain vectors and raw
 * records. The split methods share one scheme: they work on a copy with a separator put before the
 * first and after the last byte, so the outer parts need no special case. Sizes and positions are
 * answered as int32, which leaves -1 for not found or nothing to split.
 */
#include "online/CByteArrayEx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CArchive.h"

CByteArrayEx::CByteArrayEx(const void* buffer, std::size_t length) { Set(buffer, length); }

CByteArrayEx::CByteArrayEx(std::string_view text) { Set(text.data(), text.size()); }

void CByteArrayEx::CopyFrom(const std::vector<std::uint8_t>& other) {
  assign(other.begin(), other.end());
  shrink_to_fit();
}

void CByteArrayEx::Set(const void* buffer, std::size_t length) {
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  // A null buffer forces the length to 0, so the array ends up empty and nothing is read through
  // the pointer.
  if (!p) length = 0;
  assign(p, p + length);
  shrink_to_fit();
}

std::int32_t CByteArrayEx::Append(const void* buffer, std::size_t length) {
  if (buffer && length > 0) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    insert(end(), p, p + length);
  }
  return static_cast<std::int32_t>(size());
}

// A reverse search uses start only for the range check: in {7, 1, 7} a reverse Find of 7 from 0
// answers 2.
std::int32_t CByteArrayEx::Find(std::uint8_t byte, std::int32_t start, bool reverse) const {
  const auto n = static_cast<std::int32_t>(size());
  if (n == 0 || start < 0 || start >= n) return -1;
  if (reverse) {
    for (std::int32_t i = n - 1; i >= 0; --i)
      if ((*this)[static_cast<std::size_t>(i)] == byte) return i;
    return -1;
  }
  for (std::int32_t i = start; i < n; ++i)
    if ((*this)[static_cast<std::size_t>(i)] == byte) return i;
  return -1;
}

std::int32_t CByteArrayEx::FindOneOf(const std::vector<std::uint8_t>& set, std::int32_t start) const {
  const auto n = static_cast<std::int32_t>(size());
  if (n == 0 || set.empty() || start < 0 || start >= n) return -1;
  for (std::int32_t i = start; i < n; ++i)
    if (std::find(set.begin(), set.end(), (*this)[static_cast<std::size_t>(i)]) != set.end()) return i;
  return -1;
}

// The two directions answer different ends of a match: searching {9, 1, 2, 5} for {1, 2} gives 2
// forward but 1 in reverse. SplitSequence relies on the forward form to go on at the answer plus
// one.
std::int32_t CByteArrayEx::FindSequence(const std::vector<std::uint8_t>& sequence, std::int32_t start,
                                        std::int32_t minimumEnd, bool reverse) const {
  const auto n = static_cast<std::int32_t>(size());
  const auto m = static_cast<std::int32_t>(sequence.size());
  if (n == 0 || m == 0 || start < 0 || start >= n) return -1;
  auto matchesAt = [&](std::int32_t p) {
    return std::equal(sequence.begin(), sequence.end(), begin() + p);
  };
  if (reverse) {
    for (std::int32_t p = n - m; p >= 0; --p)
      if (matchesAt(p)) return p;
    return -1;
  }
  // minimumEnd is compared with the offset of the match's last byte from start. With start 2, m 2
  // and minimumEnd 3, a match at 3 ends at offset 2 and is passed over; one at 4 ends at offset 3
  // and is answered as 5.
  for (std::int32_t p = start; p + m <= n; ++p)
    if (matchesAt(p) && (minimumEnd == -1 || (p - start) + (m - 1) >= minimumEnd)) return p + m - 1;
  return -1;
}

void CByteArrayEx::ToHexString(std::string& text, std::int32_t bytesPerLine, bool offsets) const {
  text.clear();
  if (empty()) return;
  char digits[16];
  if (bytesPerLine <= 0) {
    for (std::uint8_t b : *this) {
      std::snprintf(digits, sizeof digits, "%02X", b);
      text += digits;
    }
    return;
  }
  // Decimal digits of the size, used as the width of both offset columns: 20 bytes give 2, so
  // lines of 16 bytes start with " 0 00: " and "16 10: ". The empty array has to return earlier,
  // as log10 of 0 is not finite.
  const int places = static_cast<int>(std::floor(std::log10(static_cast<double>(size())))) + 1;
  for (std::size_t line = 0; line < size(); line += static_cast<std::size_t>(bytesPerLine)) {
    if (offsets) {
      char head[64];
      std::snprintf(head, sizeof head, "%*d %0*X: ", places, static_cast<int>(line), places,
                    static_cast<unsigned>(line));
      text += head;
    }
    const std::size_t end = std::min(size(), line + static_cast<std::size_t>(bytesPerLine));
    for (std::size_t i = line; i < end; ++i) {
      std::snprintf(digits, sizeof digits, "%02X ", (*this)[i]);
      text += digits;
    }
    text += '\n';
  }
}

namespace {
// sscanf's "%2X": leading hexadecimal digits of the pair; none parses nothing.
bool ParseHexPair(const char* pair, std::uint8_t& value) {
  int digits = 0;
  unsigned v = 0;
  for (; digits < 2; ++digits) {
    const char c = pair[digits];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else break;
    // A lone digit counts as the low one: "4G" gives 4, not 0x40.
    v = v * 16 + d;
  }
  if (digits == 0) return false;
  value = static_cast<std::uint8_t>(v);
  return true;
}
}  // namespace

// Blanks are not skipped, so only text written with bytesPerLine 0 reads back. An odd last
// character is dropped ("ABC" gives the one byte AB), and a pair that does not start with a hex
// digit leaves 0.
void CByteArrayEx::FromHexString(std::string_view text) {
  clear();
  resize(text.size() / 2, 0);
  for (std::size_t i = 0; i < size(); ++i) {
    std::uint8_t v = 0;
    if (ParseHexPair(text.data() + 2 * i, v)) (*this)[i] = v;
  }
}

void CByteArrayEx::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint32_t>(size()));
    if (!empty()) ar.Write(data(), size());
    return;
  }
  const std::uint32_t count = ar.ReadCount();
  // A count beyond the archive's remaining bytes is damage, not a request
  // for memory.
  if (count > ar.GetBytes().size() - ar.GetPosition()) ar.Fail(CArchiveException::endOfFile);
  resize(count);
  if (count) ar.ReadExactly(data(), count);
}

// Appends without clearing, so the callers clear first. "a,,b" becomes ",a,,b," with separators at
// 0, 2, 3 and 5; only the gaps 0 to 2 and 3 to 5 hold bytes, which gives "a" and "b".
std::int32_t CByteArrayExArray::SplitAt(const CByteArrayEx& source, std::uint8_t separator) {
  CByteArrayEx work;
  work.reserve(source.size() + 2);
  work.push_back(separator);
  work.insert(work.end(), source.begin(), source.end());
  work.push_back(separator);
  std::size_t previous = 0;
  for (std::size_t i = 1; i < work.size(); ++i) {
    if (work[i] != separator) continue;
    if (i > previous + 1) emplace_back(work.data() + previous + 1, i - previous - 1);
    previous = i;
  }
  return static_cast<std::int32_t>(size());
}

std::int32_t CByteArrayExArray::Split(const CByteArrayEx& source, std::uint8_t separator) {
  // source must not be an element of this array, as clear destroys the elements before the split
  // reads them.
  clear();
  if (source.empty()) return -1;
  return SplitAt(source, separator);
}

std::int32_t CByteArrayExArray::SplitAny(const CByteArrayEx& source, const CByteArrayEx& separators) {
  clear();
  if (source.empty() || separators.empty()) return -1;
  CByteArrayEx work(source);
  // Every separator of the set becomes the first one, so one split serves.
  for (auto& b : work)
    if (std::find(separators.begin(), separators.end(), b) != separators.end()) b = separators.front();
  return SplitAt(work, separators.front());
}

// With sequence "ab" and source "xaby" the work bytes are "abxabyab". The matches end at 1, 4 and
// 7, so the parts are "x" at 2 and "y" at 5. minimumEnd counts from the first byte of a part, so a
// larger value lets a part contain the sequence itself.
std::int32_t CByteArrayExArray::SplitSequence(const CByteArrayEx& source, const CByteArrayEx& sequence,
                                              std::int32_t minimumEnd) {
  clear();
  if (source.empty() || sequence.empty()) return -1;
  CByteArrayEx work(sequence);
  work.insert(work.end(), source.begin(), source.end());
  work.insert(work.end(), sequence.begin(), sequence.end());
  const auto m = static_cast<std::int32_t>(sequence.size());
  std::int32_t previousEnd = work.FindSequence(sequence, 0, -1);
  while (previousEnd >= 0 && previousEnd + 1 < static_cast<std::int32_t>(work.size())) {
    const std::int32_t nextEnd = work.FindSequence(sequence, previousEnd + 1, minimumEnd);
    if (nextEnd < 0) break;
    const std::int32_t partStart = previousEnd + 1;
    const std::int32_t partEnd = nextEnd - m + 1;  // first byte of the next occurrence
    if (partEnd > partStart)
      emplace_back(work.data() + partStart, static_cast<std::size_t>(partEnd - partStart));
    previousEnd = nextEnd;
  }
  return static_cast<std::int32_t>(size());
}

std::int32_t CopyByteArray(std::vector<std::uint8_t>& target, const std::vector<std::uint8_t>& source) {
  target = source;
  return static_cast<std::int32_t>(target.size());
}

std::int32_t SetByteArray(std::vector<std::uint8_t>& target, const void* buffer, std::size_t length) {
  // Unlike Set, a null buffer leaves the target as it was.
  if (!buffer) return 0;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  target.assign(p, p + length);
  return static_cast<std::int32_t>(length);
}

std::int32_t AppendToByteArray(std::vector<std::uint8_t>& target, const void* buffer, std::size_t length) {
  if (buffer && length > 0) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    target.insert(target.end(), p, p + length);
  }
  return static_cast<std::int32_t>(target.size());
}

void ReverseBytes(std::vector<std::uint8_t>& bytes) { std::reverse(bytes.begin(), bytes.end()); }

void ReverseBytes(void* buffer, std::int32_t length) {
  if (!buffer || length <= 0) return;
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::reverse(p, p + length);
}

namespace {
// new leaves the block uninitialised, so a null source record has to be filled with zeros; its
// copy is a real block, not null.
RecordBlock CopyRecord(const RecordBlock& source, std::size_t length) {
  RecordBlock copy(new std::uint8_t[length]);
  if (source) std::memcpy(copy.get(), source.get(), length);
  else std::memset(copy.get(), 0, length);
  return copy;
}
}  // namespace

// The copies are added behind what the target already holds.
int CopyRecordList(std::list<RecordBlock>& target, const std::list<RecordBlock>& source, std::size_t length) {
  if (length == 0) return 0;
  for (const auto& r : source) target.push_back(CopyRecord(r, length));
  return 1;
}

// Records under keys found in both maps are replaced and their old blocks freed; other keys of the
// target stay.
int CopyRecordMap(std::map<std::uintptr_t, RecordBlock>& target, const std::map<std::uintptr_t, RecordBlock>& source,
                  std::size_t length) {
  if (length == 0) return 0;
  for (const auto& [key, r] : source) target[key] = CopyRecord(r, length);
  return 1;
}

int CopyRecordArray(std::vector<RecordBlock>& target, const std::vector<RecordBlock>& source, std::size_t length) {
  // Tested before the clear, so a length of 0 leaves the target's records in place.
  if (length == 0) return 0;
  target.clear();
  target.reserve(source.size());
  for (const auto& r : source) target.push_back(CopyRecord(r, length));
  return 1;
}

int CopyDWordArray(std::vector<std::uint32_t>& target, const std::vector<std::uint32_t>& source) {
  target = source;
  return 1;
}
