/*
 * Keeps the history in a fixed table in which the action number is also the slot index. Slot 0 is
 * no action: its nReserved carries the count that GetCount returns. Loading and copying clear the
 * table and put entries in through Place, which builds the count anew, while AddEntry and
 * SetUserAndComment change a slot where it stands. Writing puts out the whole table, empty slots
 * included.
 */
#include "surveydb/CHisList.h"

#include <cstring>
#include <stdexcept>

#include "core/CKVETime.h"
#include "core/TimeTexts.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/FixedText.h"

namespace {

constexpr std::uint32_t kLegacySize = 104;

// The old record has a single time, which becomes both start and end; the user stays empty.
sHisEntry FromLegacy(const std::uint8_t* r) {
  sHisEntry e{};
  std::memcpy(&e.nAction, r, 4);
  std::memcpy(&e.stStart, r + 4, 16);
  std::memcpy(&e.stEnd, r + 4, 16);
  std::memcpy(&e.nReserved, r + 20, 4);
  CopyFixedText(e.szComment, reinterpret_cast<const char*>(r + 24), 76);
  return e;
}

}  // namespace

std::string FormatHistoryTime(const SYSTEMTIME& t) {
  return FormatTimeOfDay(CKVETime::FromTimeRecord(TimeRecordFromSystemTime(t)), 3, ':');
}

CHisList::CHisList() { Clear(); }

CHisList::CHisList(const CHisList& other) { CopyFrom(other); }

CHisList& CHisList::operator=(const CHisList& other) {
  // CopyFrom clears this list first, so assigning a list to itself would wipe it.
  if (this != &other) CopyFrom(other);
  return *this;
}

int CHisList::CopyFrom(const CHisList& other) {
  Clear();
  for (int i = 0; i < kSlots; ++i)
    if (IsAction(other.m_entries[i].nAction)) Place(other.m_entries[i]);
  return other.GetCount();
}

void CHisList::Clear() {
  m_entries.fill(sHisEntry{});
}

void CHisList::ClearSlot(int action) {
  if (!IsAction(action)) return;
  if (m_entries[action].nEntryVersion != 0) --m_entries[0].nReserved;
  m_entries[action] = sHisEntry{};
}

// A given time sets only the start or the end, and the other keeps its earlier value; without one,
// both become the current UTC time. User and comment are left as they were.
sHisEntry* CHisList::AddEntry(int action, std::int32_t reserved, const SYSTEMTIME* time,
                              bool endTime) {
  if (!IsAction(action)) return nullptr;
  sHisEntry& e = m_entries[action];
  if (e.nEntryVersion == 0) ++m_entries[0].nReserved;
  e.nEntryVersion = 1;
  e.nAction = action;
  e.nReserved = reserved;
  if (time) {
    (endTime ? e.stEnd : e.stStart) = *time;
  } else {
    e.stStart = e.stEnd = Kve::SystemTimeNowUtc();
  }
  return &e;
}

// Without a user nothing is stored, not even the comment; a null comment keeps the old one.
void CHisList::SetUserAndComment(int action, const char* user, const char* comment) {
  if (!user || !IsAction(action)) return;
  sHisEntry& e = m_entries[action];
  if (e.nEntryVersion == 0) ++m_entries[0].nReserved;
  e.nEntryVersion = 1;
  e.nAction = action;
  CopyFixedText(e.szUser, user, 259);
  if (comment) CopyFixedText(e.szComment, comment, 259);
}

const sHisEntry& CHisList::GetEntry(int index) const {
  if (index < 0 || index >= kSlots) throw std::out_of_range("CHisList: invalid entry index");
  return m_entries[index];
}

// The count rises whatever the slot held before, so callers clear the table first.
void CHisList::Place(const sHisEntry& entry) {
  const int action = entry.nAction;
  m_entries[action] = entry;
  m_entries[action].nAction = action;
  ++m_entries[0].nReserved;
}

std::int32_t CHisList::ReadBlock(CKVEFile& file) {
  Clear();
  std::int32_t id = kBlockId;
  if (!file.SeekBlock(id)) {
    id = kLegacyBlockId;
    if (!file.SeekBlock(id)) return 0;
  }
  KveBlockHeader h;
  file.ReadBlockHeader(h);
  // A block 8 of 250 bytes gives two records of 104 and leaves 42 bytes unread.
  const std::uint32_t recordSize = id == kBlockId ? sizeof(sHisEntry) : kLegacySize;
  std::uint8_t record[sizeof(sHisEntry)];
  // Only whole records inside the block are taken; a ragged tail is ignored.
  for (std::uint32_t used = 0; h.size - used >= recordSize; used += recordSize) {
    if (file.Read(record, recordSize) != recordSize) break;
    sHisEntry e{};
    if (id == kBlockId)
      std::memcpy(&e, record, sizeof e);
    else
      e = FromLegacy(record);
    // Slot 0 and empty slots, written with action 0, are dropped here.
    if (IsAction(e.nAction)) Place(e);
  }
  return id;
}

std::int32_t CHisList::WriteBlock(CKVEFile& file) const {
  const std::uint64_t start = file.BeginBlock();
  file.Write(m_entries.data(), sizeof(sHisEntry) * kSlots);
  file.EndBlock(start, sizeof(sHisEntry) * kSlots, kBlockId);
  return kBlockId;
}
