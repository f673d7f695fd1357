/*
 * Moves output definitions between memory and a file section, with lookup and comparison over
 * them. The list reader checks the count against the section's end, then has each element read its
 * words by version; the writer puts out list version 2 with version 1 elements. Data that ends
 * inside an element throws, while a missing or impossible count returns false.
 */
#include "surveydb/COutputDefList.h"

#include "surveydb/CKVEFile.h"

namespace {

std::uint8_t ReadVersionByte(CKVEFile& file) {
  std::uint8_t v = 0;
  if (!file.ReadValue(v)) throw CKVEFileException("output definitions cut short in " + file.GetFilePath().string());
  return v;
}

}  // namespace

int COutputDef::ReadWords(CKVEFile& file, int version) {
  if (version != 0 && version != 1) return version - 1;
  std::int32_t* words[] = {&nOutputId, &nOutputWord2, &nOutputWord3, &nOutputWord4};
  // A version 0 element fills three words; clearing the fourth first keeps an old value from
  // surviving in a reused object.
  nOutputWord4 = 0;
  for (int i = 0; i < (version == 0 ? 3 : 4); ++i)
    if (!file.ReadValue(*words[i]))
      throw CKVEFileException("output definitions cut short in " + file.GetFilePath().string());
  return 0;
}

int COutputDef::ReadSection(CKVEFile& file, bool versionPresent) {
  return ReadWords(file, versionPresent ? ReadVersionByte(file) : 0);
}

void COutputDef::WriteSection(CKVEFile& file) const {
  file.WriteValue(std::uint8_t{1});
  file.WriteValue(nOutputId);
  file.WriteValue(nOutputWord2);
  file.WriteValue(nOutputWord3);
  file.WriteValue(nOutputWord4);
}

// With duplicate ids the first one wins. The pointer goes into m_items and is lost when the vector
// reallocates.
COutputDef* COutputDefList::FindOutput(std::int32_t id) {
  for (auto& d : m_items)
    if (d.nOutputId == id) return &d;
  return nullptr;
}

void COutputDefList::AssignFrom(const COutputDefList& other) {
  if (&other != this) m_items = other.m_items;
}

bool COutputDefList::IsEqual(const COutputDefList& other) const {
  return &other == this || m_items == other.m_items;
}

bool COutputDefList::ReadSection(CKVEFile& file, bool versionPresent, std::uint64_t sectionEnd) {
  const int listVersion = versionPresent ? ReadVersionByte(file) : 0;
  std::int32_t count = 0;
  if (!file.ReadValue(count)) return false;
  // Every element takes at least 12 bytes: a count the block cannot hold is
  // damage, not a reason to allocate.
  const std::uint64_t here = file.GetPosition();
  // The position is compared before the subtraction, which would otherwise wrap as unsigned. With
  // 40 bytes left a count of 3 passes (36) and 4 is refused (48); the old items then stay.
  if (count < 0 || here > sectionEnd || static_cast<std::uint64_t>(count) * 12 > sectionEnd - here)
    return false;
  m_items.assign(static_cast<std::size_t>(count), COutputDef{});
  for (auto& d : m_items) {
    const int elementVersion = listVersion >= 2 ? ReadVersionByte(file) : 0;
    d.ReadWords(file, elementVersion);
  }
  return true;
}

void COutputDefList::WriteSection(CKVEFile& file) const {
  file.WriteValue(std::uint8_t{2});
  file.WriteValue(static_cast<std::int32_t>(m_items.size()));
  for (const auto& d : m_items) d.WriteSection(file);
}
