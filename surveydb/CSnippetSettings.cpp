/*
 * Converts snippet settings to and from two stored forms and manages an array of them. ToRecord
 * and FromRecord handle the fixed record that the file block and the shared-memory items both use,
 * so an offset has to change in the two methods together and affects both uses. SerializeFields
 * handles the archive form, which carries fewer fields. Archive errors don't leave either
 * Serialize: a single element falls back to Reset, an array becomes empty.
 */
#include "surveydb/CSnippetSettings.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "core/CArchive.h"
#include "core/LittleEndian.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/DefinitionList.h"
#include "surveydb/FixedText.h"

using Kve::GetLE;
using Kve::PutLE;

namespace {

// Needs a 260-byte field at that offset: 259 characters plus the terminating zero. For text2 at 24
// the last possible zero lands on byte 283, just before text1 at 284.
void PutText(std::uint8_t* p, std::size_t at, const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 259);
  std::memcpy(p + at, text.data(), n);
  p[at + n] = 0;
}

[[noreturn]] void BadSchema(const CArchive& ar) {
  throw CArchiveException(CArchiveException::badSchema, "File " + ar.GetFileName() + ": (Snippet Settings)");
}

}  // namespace

void CSnippetSettings::DefaultsOfGroupOfFive() {
  switch1 = 0;
  real2 = 1.0;
  real3 = 25.0;
  number11 = -1;
  real4 = 2000.0;
}

// Puts back the defaults except for text2 and the group of five, which are saved before the
// whole-object assignment wipes them. A reset object can therefore still differ from a new one.
void CSnippetSettings::Reset() {
  const std::string keptText = text2;
  const std::int32_t s = switch1, n11 = number11;
  const double r2 = real2, r3 = real3, r4 = real4;
  *this = CSnippetSettings();
  text2 = keptText;
  switch1 = s;
  real2 = r2;
  real3 = r3;
  number11 = n11;
  real4 = r4;
}

void CSnippetSettings::ToRecord(std::uint8_t* r) const {
  // Clears the gaps between fields and the tails of the texts, so no leftover buffer bytes are
  // stored.
  std::memset(r, 0, kSnippetDefSize);
  PutLE<std::int32_t>(r, 0, static_cast<std::int32_t>(kSnippetDefSize));
  PutLE(r, 4, number6);
  PutLE(r, 8, number7);
  PutLE(r, 16, real1);
  PutText(r, 24, text2);
  PutText(r, 284, text1);
  PutLE(r, 544, number8);
  PutLE(r, 548, number9);
  PutLE(r, 552, keyId);
  PutLE(r, 556, number1);
  PutLE(r, 560, number5);
  PutLE(r, 564, number2);
  PutLE(r, 568, number3);
  PutLE(r, 572, number4);
  PutLE(r, 576, itemMask);
  PutLE(r, 580, itemCount);
  // Only the low 8 bits of small1 and the low 16 of small2 are stored: a small1 of 300 would come
  // back as 44.
  r[584] = static_cast<std::uint8_t>(small1);
  PutLE(r, 586, static_cast<std::uint16_t>(small2));
  r[588] = static_cast<std::uint8_t>(switch1);
  // Stored as float: 25.0 returns exactly, 0.1 doesn't, and IsEqual then sees a difference after a
  // round trip.
  PutLE(r, 592, static_cast<float>(real2));
  PutLE(r, 596, static_cast<float>(real3));
  PutLE(r, 600, static_cast<float>(real4));
  PutLE(r, 604, number11);
  PutLE(r, 608, number10);
}

void CSnippetSettings::FromRecord(const std::uint8_t* r) {
  // What Reset keeps is overwritten below, so nothing of the object's earlier state survives.
  Reset();
  number6 = GetLE<std::int32_t>(r, 4);
  number7 = GetLE<std::int32_t>(r, 8);
  real1 = GetLE<double>(r, 16);
  text2 = FixedText(reinterpret_cast<const char*>(r + 24), 260);
  text1 = FixedText(reinterpret_cast<const char*>(r + 284), 260);
  number8 = GetLE<std::int32_t>(r, 544);
  number9 = GetLE<std::int32_t>(r, 548);
  keyId = GetLE<std::int32_t>(r, 552);
  number1 = GetLE<std::int32_t>(r, 556);
  number5 = GetLE<std::int32_t>(r, 560);
  number2 = GetLE<std::int32_t>(r, 564);
  number3 = GetLE<std::int32_t>(r, 568);
  number4 = GetLE<std::int32_t>(r, 572);
  itemMask = GetLE<std::uint32_t>(r, 576);
  itemCount = GetLE<std::int32_t>(r, 580);
  small1 = r[584];
  small2 = GetLE<std::uint16_t>(r, 586);
  switch1 = r[588];
  real2 = GetLE<float>(r, 592);
  real3 = GetLE<float>(r, 596);
  real4 = GetLE<float>(r, 600);
  number11 = GetLE<std::int32_t>(r, 604);
  number10 = GetLE<std::int32_t>(r, 608);
  // Records written before the group of five existed hold zeros there.
  if (real2 == 0.0 && real3 == 0.0 && real4 == 0.0 && switch1 == 0 && number11 == 0)
    DefaultsOfGroupOfFive();
}

bool CSnippetSettings::IsEqual(const CSnippetSettings& o) const {
  return number1 == o.number1 && keyId == o.keyId && number2 == o.number2 && number3 == o.number3 &&
         number4 == o.number4 && text1 == o.text1 && number5 == o.number5 && itemMask == o.itemMask &&
         number6 == o.number6 && number7 == o.number7 && real1 == o.real1 && text2 == o.text2 &&
         number8 == o.number8 && number9 == o.number9 && number10 == o.number10 &&
         small1 == o.small1 && small2 == o.small2 && switch1 == o.switch1 && real2 == o.real2 &&
         real3 == o.real3 && number11 == o.number11 && real4 == o.real4 && itemCount == o.itemCount;
}

// A different key means a different snippet and sets all sixteen bits. Otherwise each bit stands
// for a field or a group: number3 and itemMask changed give 0x01 | 0x40 = 0x41. number1, number2,
// number5, text1, real1 and itemCount aren't looked at, so 0 doesn't imply IsEqual.
std::uint32_t CSnippetSettings::GetDifferences(const CSnippetSettings& o) const {
  if (keyId != o.keyId) return 0xFFFF;
  std::uint32_t bits = 0;
  if (number3 != o.number3) bits |= 1u << 0;
  if (number4 != o.number4) bits |= 1u << 1;
  if (text2 != o.text2 || number8 != o.number8 || number10 != o.number10 || number9 != o.number9)
    bits |= 1u << 2;
  if (number6 != o.number6) bits |= 1u << 3;
  if (number7 != o.number7) bits |= 1u << 4;
  if (switch1 != o.switch1 || real2 != o.real2 || real3 != o.real3 || number11 != o.number11 ||
      real4 != o.real4)
    bits |= 1u << 5;
  if (itemMask != o.itemMask) bits |= 1u << 6;
  if (small1 != o.small1 || small2 != o.small2) bits |= 1u << 7;
  return bits;
}

void CSnippetSettings::SetTextGroup(const sSnippetTextGroup& g) {
  text2 = g.text2;
  number8 = g.number8;
  number9 = g.number9;
  number10 = g.number10;
}

// The braces fill the struct by position; the three numbers share a type, so a swapped order would
// compile unnoticed.
sSnippetTextGroup CSnippetSettings::GetTextGroup() const { return {text2, number8, number9, number10}; }

void CSnippetSettings::SetPair(std::int32_t first, std::int32_t second) {
  small1 = first;
  small2 = second;
}

// Bits at or above itemCount don't count: the default mask 0xFFFF with an itemCount of 3 gives 3,
// and with 0 gives 0.
int CSnippetSettings::CountSelectedItems() const {
  int n = 0;
  for (std::int32_t i = 0; i < itemCount; ++i)
    if (itemMask & (1u << (i % 32))) ++n;
  return n;
}

int CSnippetSettings::SelectItem(std::int32_t index, bool on) {
  // As unsigned, a negative index turns into a huge one (-1 becomes 4294967295), so one comparison
  // refuses both ends as long as itemCount isn't negative.
  if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(itemCount)) return 0;
  const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(index) % 32);
  itemMask = on ? (itemMask | bit) : (itemMask & ~bit);
  return 1;
}

bool CSnippetSettings::IsItemSelected(std::int32_t index) const {
  if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(itemCount)) return false;
  return (itemMask & (1u << (static_cast<std::uint32_t>(index) % 32))) != 0;
}

// Reading and writing have to keep the same order and types, because nothing in the stream marks
// the fields. number10, itemCount and the group of five aren't in the archive; loading leaves them
// as they were in the object.
void CSnippetSettings::SerializeFields(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::uint8_t{1} << number1 << keyId << number2 << number3 << number4 << number5 << itemMask;
    ar.WriteString(text1);
    ar << real1 << number7 << number6 << number8 << number9;
    ar.WriteString(text2);
    ar << small1 << small2;
    return;
  }
  std::uint8_t version = 0;
  ar >> version;
  if (version != 1) BadSchema(ar);
  ar >> number1 >> keyId >> number2 >> number3 >> number4 >> number5 >> itemMask;
  ar.ReadString(text1);
  ar >> real1 >> number7 >> number6 >> number8 >> number9;
  ar.ReadString(text2);
  ar >> small1 >> small2;
}

// A failure may come with half of the fields read, so the object goes back to the state Reset
// gives.
void CSnippetSettings::Serialize(CArchive& ar) {
  try {
    SerializeFields(ar);
  } catch (const CArchiveException&) {
    Reset();
  }
}

CSnippetSettings CSnippetSettingsArray::GetAt(std::size_t index) const {
  if (index >= m_items.size()) throw std::invalid_argument("snippet settings index out of range");
  return m_items[index];
}

CSnippetSettings& CSnippetSettingsArray::ElementAt(std::size_t index) {
  if (index >= m_items.size()) throw std::invalid_argument("snippet settings index out of range");
  return m_items[index];
}

const CSnippetSettings* CSnippetSettingsArray::FindByKey(std::int32_t keyId) const {
  for (const auto& s : m_items)
    if (s.keyId == keyId) return &s;
  return nullptr;
}

bool CSnippetSettingsArray::operator==(const CSnippetSettingsArray& other) const {
  if (&other == this) return true;
  if (m_items.size() != other.m_items.size()) return false;
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (!m_items[i].IsEqual(other.m_items[i])) return false;
  return true;
}

int CSnippetSettingsArray::Write(CKVEFile& file) const {
  const std::uint64_t start = file.BeginBlock();
  std::uint8_t record[kSnippetDefSize];
  for (const auto& s : m_items) {
    s.ToRecord(record);
    file.Write(record, sizeof record);
  }
  file.EndBlock(start, file.GetPosition() - start, kSnippetBlockId);
  return 1;
}

int CSnippetSettingsArray::Read(CKVEFile& file) {
  // Emptied first, so a header that can't be read leaves an empty array; the return value is 1
  // either way.
  RemoveAll();
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return 1;
  // The block stores no record count, so it follows from the size: 1900 bytes give three records
  // (1848) and the last 52 are ignored.
  const std::uint64_t end = std::min<std::uint64_t>(file.GetPosition() + h.size, file.GetLength());
  std::uint8_t record[kSnippetDefSize];
  // A record cut off by the end of the file is not kept.
  while (file.GetPosition() + kSnippetDefSize <= end) {
    std::memset(record, 0, sizeof record);
    if (file.Read(record, sizeof record) != sizeof record) break;
    CSnippetSettings s;
    s.FromRecord(record);
    m_items.push_back(s);
  }
  return 1;
}

int CSnippetSettingsArray::SaveToIpc(CIpcBlockBuffer& buffer, int block) const {
  std::uint8_t record[kSnippetDefSize];
  int i = 0;
  for (const auto& s : m_items) {
    s.ToRecord(record);
    // Items are numbered from 1, so after the loop i is also the count; an empty array sets 0.
    IpcWriteItem(buffer, block, ++i, record, sizeof record);
  }
  IpcSetItemCount(buffer, block, i);
  return 1;
}

int CSnippetSettingsArray::LoadFromIpc(CIpcBlockBuffer& buffer, int block) {
  const int count = IpcItemCount(buffer, block);
  m_items.assign(static_cast<std::size_t>(std::max(count, 0)), CSnippetSettings());
  std::uint8_t record[kSnippetDefSize];
  for (int i = 1; i <= count; ++i) {
    std::memset(record, 0, sizeof record);
    IpcReadItem(buffer, block, i, record, sizeof record);
    m_items[static_cast<std::size_t>(i - 1)].Reset();
    m_items[static_cast<std::size_t>(i - 1)].FromRecord(record);
  }
  return 1;
}

void CSnippetSettingsArray::Serialize(CArchive& ar) {
  try {
    if (ar.IsStoring()) {
      ar << std::uint8_t{1} << static_cast<std::int32_t>(m_items.size());
      // The count goes out twice, as int32 and in the archive's own count form; loading demands
      // that both agree.
      ar.WriteCount(static_cast<std::uint32_t>(m_items.size()));
      for (auto& s : m_items) s.Serialize(ar);
      return;
    }
    std::uint8_t version = 0;
    ar >> version;
    if (version != 1) BadSchema(ar);
    std::int32_t count = 0;
    ar >> count;
    const std::uint32_t arrayCount = ar.ReadCount();
    // Each element takes at least its version byte: a count the archive
    // cannot hold is damage, not a size.
    if (count < 0 || arrayCount != static_cast<std::uint32_t>(count) ||
        arrayCount > ar.GetBytes().size() - ar.GetPosition())
      ar.Fail(CArchiveException::badSchema);
    m_items.assign(arrayCount, CSnippetSettings());
    // The throwing form is needed here: after a bad element the stream position means nothing for
    // the rest, and Serialize would swallow the error and read on.
    for (auto& s : m_items) s.SerializeFields(ar);
  } catch (const CArchiveException&) {
    RemoveAll();
  }
}
