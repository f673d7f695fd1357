#pragma once
// Snippet settings: one snippet definition of a survey. Stored in database
// block 36 as 616-byte records, handed to the display program as items of
// a shared-memory block, and written in class-library archives.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObject.h"

class CKVEFile;
class CIpcBlockBuffer;

constexpr std::size_t kSnippetDefSize = 616;
constexpr std::int32_t kSnippetBlockId = 36;

struct sSnippetTextGroup {
  std::string text2;
  std::int32_t number8 = 0;
  std::int32_t number9 = 0;
  std::int32_t number10 = -1;
};

class CSnippetSettings : public CObject {
 public:
  CSnippetSettings() = default;
  CSnippetSettings(const CSnippetSettings&) = default;
  CSnippetSettings& operator=(const CSnippetSettings&) = default;

  void Reset();
  // The 616-byte stored record (sSnippetDef). Texts longer than the field
  // are cut to 259 characters.
  void ToRecord(std::uint8_t* record) const;
  void FromRecord(const std::uint8_t* record);
  bool IsEqual(const CSnippetSettings& other) const;
  std::uint32_t GetDifferences(const CSnippetSettings& other) const;
  void SetTextGroup(const sSnippetTextGroup& group);
  sSnippetTextGroup GetTextGroup() const;
  void SetPair(std::int32_t first, std::int32_t second);
  int CountSelectedItems() const;
  int SelectItem(std::int32_t index, bool on);
  bool IsItemSelected(std::int32_t index) const;
  // Archive form; Serialize drops archive errors after resetting, the
  // checked form lets them through (an array drops all its elements then).
  void Serialize(CArchive& archive) override;
  void SerializeFields(CArchive& archive);

  std::int32_t number1 = 0;
  std::int32_t keyId = 0;
  std::int32_t number2 = -1;
  std::int32_t number3 = 1;
  std::int32_t number4 = 1000;
  std::string text1;
  std::int32_t number5 = 0;
  std::uint32_t itemMask = 0xFFFF;
  std::int32_t number6 = 1;
  std::int32_t number7 = 0;
  double real1 = 0.0;
  std::string text2;
  std::int32_t number8 = 0;
  std::int32_t number9 = 0;
  std::int32_t number10 = -1;
  std::int32_t small1 = 0;
  std::int32_t small2 = 500;
  std::int32_t switch1 = 0;
  double real2 = 1.0;
  double real3 = 25.0;
  std::int32_t number11 = -1;
  double real4 = 2000.0;
  std::int32_t itemCount = 0;

 private:
  void DefaultsOfGroupOfFive();
};

class CSnippetSettingsArray : public CObject {
 public:
  void RemoveAll() { m_items.clear(); }
  std::size_t GetCount() const { return m_items.size(); }
  CSnippetSettings GetAt(std::size_t index) const;
  CSnippetSettings& ElementAt(std::size_t index);
  void Add(const CSnippetSettings& s) { m_items.push_back(s); }
  const CSnippetSettings* FindByKey(std::int32_t keyId) const;
  bool operator==(const CSnippetSettingsArray& other) const;
  bool operator!=(const CSnippetSettingsArray& other) const { return !(*this == other); }

  int Write(CKVEFile& file) const;
  // Reads the block whose header is at the file position; a block that
  // claims more than the file holds stops at the file's end.
  int Read(CKVEFile& file);
  int SaveToIpc(CIpcBlockBuffer& buffer, int block) const;
  int LoadFromIpc(CIpcBlockBuffer& buffer, int block);
  void Serialize(CArchive& archive) override;

 private:
  std::vector<CSnippetSettings> m_items;
};
