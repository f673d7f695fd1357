#pragma once
// Output definitions: a short array of four-word records kept in a section
// of the computation block 34.
//
// Section form (little-endian): uint8 list version 2 | int32 count |
//   per element: uint8 element version 1 | 4 x int32.
// Lists of version 0 or 1 carry no element version bytes; elements of
// version 0 carry three words.
#include <cstdint>
#include <vector>

class CKVEFile;

class COutputDef {
 public:
  std::int32_t nOutputId = 0;
  std::int32_t nOutputWord2 = 0;
  std::int32_t nOutputWord3 = 0;
  std::int32_t nOutputWord4 = 0;

  void Clear() { *this = COutputDef{}; }
  bool operator==(const COutputDef& other) const = default;

  // Returns 0, or the unknown element version minus 1 (nothing read).
  int ReadSection(CKVEFile& file, bool versionPresent);
  void WriteSection(CKVEFile& file) const;
  int ReadWords(CKVEFile& file, int version);
};

class COutputDefList {
 public:
  void RemoveAll() { m_items.clear(); }
  std::size_t GetCount() const { return m_items.size(); }
  void SetSize(std::size_t n) { m_items.resize(n); }
  COutputDef& ElementAt(std::size_t i) { return m_items[i]; }
  const COutputDef& ElementAt(std::size_t i) const { return m_items[i]; }
  void Add(const COutputDef& d) { m_items.push_back(d); }

  COutputDef* FindOutput(std::int32_t id);
  void AssignFrom(const COutputDefList& other);
  bool IsEqual(const COutputDefList& other) const;
  bool IsDifferent(const COutputDefList& other) const { return !IsEqual(other); }

  // False when the section is damaged (count beyond the block's bytes).
  bool ReadSection(CKVEFile& file, bool versionPresent, std::uint64_t sectionEnd);
  void WriteSection(CKVEFile& file) const;

 private:
  std::vector<COutputDef> m_items;
};
