/*
 * Holds the result index in memory and converts it to and from blocks 9 to 12 of the database
 * file. Encode and Decode fix the little-endian byte layout of one entry, and the template's
 * WriteBlock and ReadBlock run them over a whole list. Entries are then found by linear search on
 * their ids. A first offset of -1 marks an entry that exists but has no results yet, so looking
 * for an entry and looking for a valid one are separate questions.
 */
#include "surveydb/ResultContainers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/LittleEndian.h"
#include "surveydb/CKVEFile.h"

using Kve::GetLE;
using Kve::PutLE;

namespace {

// The name fills bytes 4 to 55, so nFirst starts at 4 + 52 = 56; three int32 from there end the
// entry at 68, the size given to the template.
void Encode(const sResAdjEntry& e, std::uint8_t* p) {
  PutLE(p, 0, e.nAdjId);
  std::memcpy(p + 4, e.szName, sizeof e.szName);
  PutLE(p, 56, e.nFirst);
  PutLE(p, 60, e.nLast);
  PutLE<std::int32_t>(p, 64, 0);
}

void Decode(const std::uint8_t* p, sResAdjEntry& e) {
  e.nAdjId = GetLE<std::int32_t>(p, 0);
  std::memcpy(e.szName, p + 4, sizeof e.szName);
  // A name in the file may fill all 52 bytes without a terminator; forcing the last byte to zero
  // leaves at most 51 characters.
  e.szName[sizeof e.szName - 1] = '\0';
  e.nFirst = GetLE<std::int32_t>(p, 56);
  e.nLast = GetLE<std::int32_t>(p, 60);
}

// Blocks 11 and 12 both use this layout: five int32, 20 bytes. The offsets must match the Decode
// below.
void Encode(const sResIndexEntry& e, std::uint8_t* p) {
  PutLE(p, 0, e.nOwner);
  PutLE(p, 4, e.nItem);
  PutLE(p, 8, e.nFirst);
  PutLE(p, 12, e.nLast);
  PutLE<std::int32_t>(p, 16, 0);
}

void Decode(const std::uint8_t* p, sResIndexEntry& e) {
  e.nOwner = GetLE<std::int32_t>(p, 0);
  e.nItem = GetLE<std::int32_t>(p, 4);
  e.nFirst = GetLE<std::int32_t>(p, 8);
  e.nLast = GetLE<std::int32_t>(p, 12);
}

}  // namespace

// Replaces any earlier record; the new one starts with both offsets at -1.
void CResFix::Create() {
  m_record = std::make_unique<sResFix>();
  m_record->value.assign(kValueSize, 0);
}

// Keeps the record and the size of its buffer, unlike Free, which drops both.
void CResFix::Reset() {
  if (!m_record) return;
  m_record->nFirst = m_record->nLast = -1;
  std::fill(m_record->value.begin(), m_record->value.end(), 0);
}

void CResFix::WriteBlock(CKVEFile& file) const {
  const std::uint64_t start = file.BeginBlock();
  if (m_record) {
    // The zeroed array also supplies the reserved word at offset 8.
    std::uint8_t r[kRecordSize] = {};
    PutLE(r, 0, m_record->nFirst);
    PutLE(r, 4, m_record->nLast);
    file.Write(r, sizeof r);
  }
  file.EndBlock(start, file.GetPosition() - start, kBlockId);
}

bool CResFix::ReadBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  const std::uint64_t start = file.GetPosition();
  // An empty payload means no fix record was stored, which is a success and not a short file.
  if (h.size == 0) return true;
  std::uint8_t r[kRecordSize];
  if (h.size < kRecordSize || file.Read(r, sizeof r) != sizeof r) return false;
  Create();
  m_record->nFirst = GetLE<std::int32_t>(r, 0);
  m_record->nLast = GetLE<std::int32_t>(r, 4);
  // Moves on by the size in the header, so a payload longer than 12 bytes still leaves the file at
  // the next block.
  file.Seek(start + h.size);
  return true;
}

template <typename Entry, std::int32_t B, std::size_t E, std::size_t V>
void CResIndexList<Entry, B, E, V>::WriteBlock(CKVEFile& file) const {
  const std::uint64_t start = file.BeginBlock();
  // Entry i starts at i * E: with 20-byte entries the third lies at byte 40. The list then goes
  // out in a single write.
  std::vector<std::uint8_t> bytes(m_entries.size() * E);
  for (std::size_t i = 0; i < m_entries.size(); ++i) Encode(*m_entries[i], bytes.data() + i * E);
  if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
  file.EndBlock(start, file.GetPosition() - start, B);
}

template <typename Entry, std::int32_t B, std::size_t E, std::size_t V>
bool CResIndexList<Entry, B, E, V>::ReadBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  const std::uint64_t start = file.GetPosition();
  // The payload size comes from the file: never trust it beyond the file.
  if (start + h.size > file.GetLength()) return false;
  std::array<std::uint8_t, E> raw;
  // Only whole entries are read: with 20-byte entries and a payload of 50, the loop runs at 0 and
  // 20 and stops, since 40 + 20 exceeds 50. The seek below skips the last 10 bytes.
  for (std::uint64_t used = 0; used + E <= h.size; used += E) {
    if (file.Read(raw.data(), E) != E) return false;
    auto e = std::make_unique<Entry>();
    Decode(raw.data(), *e);
    // Entries go behind those already in the list, and Append gives each its zeroed buffer.
    Append(std::move(e));
  }
  file.Seek(start + h.size);
  return true;
}

// The member bodies stand in this file, so the lists other files use must be instantiated here,
// with the same arguments as the base classes in the header.
template class CResIndexList<sResAdjEntry, 10, 68, 56>;
template class CResIndexList<sResIndexEntry, 11, 20, 60>;
template class CResIndexList<sResIndexEntry, 12, 20, 176>;

// The pointer stays good while the list grows, because each entry has its own allocation;
// RemoveAll ends it.
sResAdjEntry* CResAdjList::FindOrAdd(std::int32_t adjId) {
  for (auto& e : m_entries)
    if (e->nAdjId == adjId) return e.get();
  auto e = std::make_unique<sResAdjEntry>();
  e->nAdjId = adjId;
  return Append(std::move(e));
}

bool CResAdjList::Contains(std::int32_t adjId) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const auto& e) { return e->nAdjId == adjId; });
}

// An entry just made by FindOrAdd passes Contains but not this test, until nFirst is set.
bool CResAdjList::HasValidEntry(std::int32_t adjId) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const auto& e) { return e->nAdjId == adjId && e->nFirst != -1; });
}

namespace {

// Owner and item together are the key: (3, 7) and (7, 3) are different entries.
template <typename List>
sResIndexEntry* FindEntry(const List& entries, std::int32_t owner, std::int32_t item) {
  for (const auto& e : entries)
    if (e->nOwner == owner && e->nItem == item) return e.get();
  return nullptr;
}

template <typename List>
bool AnyValidItem(const List& entries, std::int32_t item) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const auto& e) { return e->nItem == item && e->nFirst != -1; });
}

}  // namespace

sResIndexEntry* CResObsList::FindOrAdd(std::int32_t owner, std::int32_t item) {
  if (auto* e = FindEntry(m_entries, owner, item)) return e;
  auto e = std::make_unique<sResIndexEntry>();
  e->nOwner = owner;
  e->nItem = item;
  return Append(std::move(e));
}

bool CResObsList::HasValidItem(std::int32_t item) const { return AnyValidItem(m_entries, item); }

sResIndexEntry* CResNodeList::FindOrAdd(std::int32_t owner, std::int32_t item) {
  if (auto* e = FindEntry(m_entries, owner, item)) return e;
  auto e = std::make_unique<sResIndexEntry>();
  e->nOwner = owner;
  e->nItem = item;
  return Append(std::move(e));
}

sResIndexEntry* CResNodeList::Find(std::int32_t owner, std::int32_t item) const {
  return FindEntry(m_entries, owner, item);
}

bool CResNodeList::HasValidItem(std::int32_t item) const { return AnyValidItem(m_entries, item); }

bool CResNodeList::HasValidEntry(std::int32_t owner, std::int32_t item) const {
  const auto* e = Find(owner, item);
  return e && e->nFirst != -1;
}

// Copies each entry with its value buffer, so the two lists share nothing. Without the test for
// itself, RemoveAll would empty the source before the copy.
void CResNodeList::CopyFrom(const CResNodeList* other) {
  if (!other || other == this) return;
  RemoveAll();
  for (const auto& e : other->m_entries) m_entries.push_back(std::make_unique<sResIndexEntry>(*e));
}
