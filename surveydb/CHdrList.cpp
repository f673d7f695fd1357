/*
 * Keeps the header records of a survey as an ordered list of entries, reads them from the current
 * or the old block layout and writes them in the current one. Records that share an id are told
 * apart by their place in the list, counted from 1. AddRecord, AddEntry and SetRecordPayload pass
 * the payload to UpdateCache, which keeps the GPS shift and the unit length at hand. ReadBlock
 * chooses the layout, then sets the survey unit before it runs the record upgrade. Entries marked
 * as upgrade defaults stay out of the written block until one of them has changed.
 */
#include "surveydb/CHdrList.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "core/LittleEndian.h"
#include "core/TimeTexts.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/HeaderRecordUpgrades.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/SurveyLog.h"

using Kve::GetLE;
using Kve::PutLE;

namespace {

constexpr std::int32_t kUtcToGps = 139;
constexpr std::int32_t kVersion = 151;
constexpr std::int32_t kSurveyUnit = 153;
constexpr std::int32_t kDatumEpoch = 247;

// The payload starts as zeros, so whatever the caller does not fill is defined. A negative size
// would become a huge length here; ReadCurrentBlock therefore checks the stored size before it
// calls this.
std::unique_ptr<sHdrEntry> MakeEntry(std::int32_t id, std::int32_t size, std::int32_t link) {
  auto e = std::make_unique<sHdrEntry>();
  e->nRecId = id;
  e->nSize = size;
  e->nLink = link;
  e->data.assign(static_cast<std::size_t>(size), 0);
  return e;
}

}  // namespace

// ---- CHdrSubList ----------------------------------------------------------

CHdrSubList::CHdrSubList(std::int32_t recordId, const CHdrList& list, std::int32_t itemSize) {
  Fill(recordId, list, itemSize);
}

void CHdrSubList::AddItem(const std::uint8_t* bytes, std::int32_t size) {
  m_items.emplace_back(bytes, bytes + size);
}

// Passing the same id twice does not double the items, since FillTwo visits each entry once.
void CHdrSubList::Fill(std::int32_t recordId, const CHdrList& list, std::int32_t itemSize) {
  FillTwo(recordId, recordId, list, itemSize);
}

// Items come out in list order, with the two ids mixed as they stand, and each is exactly itemSize
// bytes long. For itemSize 40 a payload of 32 bytes gets eight zeros at the end, and one of 48
// loses its last eight.
void CHdrSubList::FillTwo(std::int32_t idA, std::int32_t idB, const CHdrList& list,
                          std::int32_t itemSize) {
  m_items.clear();
  for (const auto& e : list.Entries()) {
    if (e->nRecId != idA && e->nRecId != idB) continue;
    // A short payload is padded rather than read past.
    std::vector<std::uint8_t> item(static_cast<std::size_t>(itemSize), 0);
    const std::size_t n = std::min<std::size_t>(item.size(), e->data.size());
    if (n > 0) std::memcpy(item.data(), e->pData(), n);
    m_items.push_back(std::move(item));
  }
}

// ---- CHdrList -------------------------------------------------------------

CHdrList& CHdrList::operator=(const CHdrList& other) {
  // Without this test a self-assignment would clear the entries it is about to copy.
  if (this == &other) return *this;
  m_entries.clear();
  for (const auto& e : other.m_entries) {
    // Entries are copied whole, so the two lists share no payload.
    m_entries.push_back(std::make_unique<sHdrEntry>(*e));
    UpdateCache(e->nRecId, e->pData(), e->nSize);
  }
  return *this;
}

// A payload too short for its field leaves the cached value alone. Of several records with the
// same id the one passed last counts. The unit record holds a name in its first 40 bytes and the
// metres per unit as a double behind it, hence the 48.
void CHdrList::UpdateCache(std::int32_t recordId, const std::uint8_t* payload, std::int32_t size) {
  if (recordId == kUtcToGps && size >= 4) m_dUtcToGps = GetLE<float>(payload, 0);
  if (recordId == kSurveyUnit && size >= 48) m_dMetersPerUnit = GetLE<double>(payload, 40);
}

int CHdrList::CountRecords(std::int32_t recordId) const {
  int n = 0;
  for (const auto& e : m_entries) n += e->nRecId == recordId;
  return n;
}

// The ids are tested independently: with a equal to b each match is counted twice in the sum.
int CHdrList::CountRecordPair(std::int32_t a, std::int32_t b, int& countA, int& countB) const {
  countA = countB = 0;
  for (const auto& e : m_entries) {
    countA += e->nRecId == a;
    countB += e->nRecId == b;
  }
  return countA + countB;
}

int CHdrList::CountRecordTriple(std::int32_t a, std::int32_t b, std::int32_t c, int& countA,
                                int& countB, int& countC) const {
  countA = countB = countC = 0;
  for (const auto& e : m_entries) {
    countA += e->nRecId == a;
    countB += e->nRecId == b;
    countC += e->nRecId == c;
  }
  return countA + countB + countC;
}

// Counts from 1, and seen advances only on entries with the wanted id. The pointer stays good
// while other entries come and go, because the list holds pointers to the entries; it ends with
// the removal of its own entry.
sHdrEntry* CHdrList::FindEntry(std::int32_t recordId, int n) const {
  if (n < 1) return nullptr;
  int seen = 0;
  for (const auto& e : m_entries)
    if (e->nRecId == recordId && ++seen == n) return e.get();
  return nullptr;
}

// Gives the payload itself and not a copy. Writing through it changes the record but bypasses the
// cache and the release of upgrade defaults, which SetRecordPayload takes care of.
std::uint8_t* CHdrList::GetRecord(std::int32_t recordId, int n) const {
  sHdrEntry* e = FindEntry(recordId, n);
  return e ? e->pData() : nullptr;
}

// The link argument is left as it was when there is no such record.
std::uint8_t* CHdrList::GetRecordAndLink(std::int32_t recordId, int n, std::int32_t& link) const {
  sHdrEntry* e = FindEntry(recordId, n);
  if (!e) return nullptr;
  link = e->nLink;
  return e->pData();
}

// A null source gives a payload of zeros. The returned pointer remains valid after the move into
// the list, as only the owning pointer moves and the entry stays where it is.
std::uint8_t* CHdrList::AddRecord(std::int32_t recordId, std::int32_t length, const void* source,
                                  std::int32_t link) {
  auto e = MakeEntry(recordId, length, link);
  if (source && length > 0) std::memcpy(e->pData(), source, static_cast<std::size_t>(length));
  UpdateCache(recordId, e->pData(), length);
  std::uint8_t* payload = e->pData();
  m_entries.push_back(std::move(e));
  return payload;
}

void CHdrList::AddEntry(std::unique_ptr<sHdrEntry> entry) {
  // Must come before the move, which leaves entry null.
  UpdateCache(entry->nRecId, entry->pData(), entry->nSize);
  m_entries.push_back(std::move(entry));
}

// The payload must already have room for length bytes, since nothing is resized here. Its address,
// not its content, tells whether it belongs to an upgrade default.
void CHdrList::SetRecordPayload(std::int32_t recordId, std::uint8_t* payload, const void* source,
                                std::int32_t length) {
  // Whoever sets a default record gives that shift, even unchanged.
  for (const auto& e : m_entries)
    if (e->bUpgradeDefault && e->pData() == payload) ReleaseUpgradeDefaults();
  std::memcpy(payload, source, static_cast<std::size_t>(length));
  UpdateCache(recordId, payload, length);
}

// The defaults are released all together: once one belongs to the survey, WriteBlock has to store
// the whole set.
void CHdrList::ReleaseUpgradeDefaults() {
  for (auto& e : m_entries) {
    e->bUpgradeDefault = false;
    e->upgradeData.clear();
  }
}

bool CHdrList::RemoveRecord(std::int32_t recordId, int n) {
  if (n < 1) return false;
  int seen = 0;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if ((*it)->nRecId == recordId && ++seen == n) {
      m_entries.erase(it);
      return true;
    }
  }
  return false;
}

// Where the key sits depends on the id: at offset 4 for 210 and at offset 0 for 269 and 270. A
// record too short to hold its key stays. For other ids the key is ignored and every record with
// that id goes.
void CHdrList::RemoveRecordsByKey(std::int32_t recordId, std::int32_t key) {
  std::erase_if(m_entries, [&](const std::unique_ptr<sHdrEntry>& e) {
    if (e->nRecId != recordId) return false;
    if (recordId == 210) return e->nSize >= 8 && GetLE<std::int32_t>(e->pData(), 4) == key;
    if (recordId == 269 || recordId == 270)
      return e->nSize >= 4 && GetLE<std::int32_t>(e->pData(), 0) == key;
    return true;
  });
}

// Makes the number of records equal to the number of items, then overwrites them in list order.
// With five records and three items the first two records are removed and the other three take
// items 0 to 2. Records that remain keep their link, and added ones start with -1. Each item must
// hold at least itemSize bytes.
bool CHdrList::ReplaceRecords(const CHdrSubList& items, std::int32_t recordId,
                              std::int32_t itemSize) {
  const int k = static_cast<int>(items.GetCount());
  int c = CountRecords(recordId);
  for (; c > k; --c) RemoveRecord(recordId, 1);
  for (; c < k; ++c) m_entries.push_back(MakeEntry(recordId, itemSize, -1));
  int i = 0;
  for (auto& e : m_entries) {
    if (e->nRecId != recordId) continue;
    // Growing comes before the comparison, which reads itemSize bytes. A longer payload keeps its
    // tail.
    if (e->data.size() < static_cast<std::size_t>(itemSize)) {
      e->data.resize(static_cast<std::size_t>(itemSize), 0);
      e->nSize = itemSize;
    }
    // A whole list set again leaves the records it does not change as they
    // were: the upgrade's default among them stays nobody's.
    const std::uint8_t* item = items.GetItem(static_cast<std::size_t>(i));
    if (std::memcmp(e->pData(), item, static_cast<std::size_t>(itemSize)) != 0)
      SetRecordPayload(recordId, e->pData(), item, itemSize);
    ++i;
  }
  return true;
}

// Id b is used if the list already has such a record, otherwise a, so one call does not add a
// second kind beside b.
bool CHdrList::ReplaceRecordsPreferring(const CHdrSubList& items, std::int32_t a, std::int32_t b,
                                        std::int32_t itemSize) {
  return ReplaceRecords(items, CountRecords(b) > 0 ? b : a, itemSize);
}

void CHdrList::ClearLinks() {
  for (auto& e : m_entries) e->nLink = -1;
}

// Returns false so that a reader can log, remember the text and leave in one statement.
bool CHdrList::Fail(int report, const std::string& text) {
  m_lastError = text;
  SurveyLog(report, SurveyLogLevel::Warning, text);
  return false;
}

// The block's size is checked against the file's length once; every read
// inside it then checks what it got (a file cut under the reader throws),
// and the walk, bounded by the block, heeds a stop request.
bool CHdrList::ReadCurrentBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return Fail(0, "Header block runs past the end of file " + file.GetFileTitle());
  const std::uint64_t start = file.GetPosition();
  // The min keeps the unsigned subtraction from wrapping: at position 120 in a file of 100 bytes
  // it gives 0 bytes left.
  const std::uint64_t fileLeft = file.GetLength() - std::min(file.GetLength(), start);
  if (h.size > fileLeft)
    return Fail(0, "Header block runs past the end of file " + file.GetFileTitle());
  const std::uint64_t end = start + h.size;
  // A rest of fewer than four bytes cannot hold a size and ends the walk without an error.
  while (file.GetPosition() + 4 <= end) {
    std::int32_t size = 0, id = 0;
    std::uint8_t flag = 0;
    file.ReadValueInBlock(size, kBlockId);
    // The five bytes are the flag (1) and the record id (4).
    if (file.GetPosition() + 5 > end)
      return Fail(0, "Damaged header record (size " + std::to_string(size) + ") in file " + file.GetFileTitle());
    file.ReadValueInBlock(flag, kBlockId);
    file.ReadValueInBlock(id, kBlockId);
    // Zero means that no fixed size is known for the id; the stated size is then accepted as it
    // is.
    const std::int32_t expected = HeaderRecordSize(id);
    if (expected != 0 && expected != size)
      return Fail(0, "Unsupported header record in file " + file.GetFileTitle());
    // The stated size must fit in what is left of the block, link included.
    if (size < 0 || static_cast<std::uint64_t>(size) + 4 > end - file.GetPosition())
      return Fail(0, "Damaged header record (id " + std::to_string(id) + ", size " +
                         std::to_string(size) + ") in file " + file.GetFileTitle());
    auto e = MakeEntry(id, size, -1);
    e->byFlag = flag;
    file.ReadInBlock(e->pData(), static_cast<std::size_t>(size), kBlockId);
    // Remembers where the link field lies, just behind the payload; WriteBlock stores the same
    // position.
    e->nFilePos = static_cast<std::int32_t>(file.GetPosition());
    file.ReadValueInBlock(e->nLink, kBlockId);
    // Entries join the list as they are read, so a failure further on leaves the earlier ones in
    // it.
    AddEntry(std::move(e));
  }
  return true;
}

// The old layout stores id, payload, link and index but no size. The size must come from
// HeaderRecordSize, so an id without a known one ends the read.
bool CHdrList::ReadOldBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return Fail(0, "Header block runs past the end of file " + file.GetFileTitle());
  const std::uint64_t start = file.GetPosition();
  // A block that claims more than the file holds is cut to the file's end here, where
  // ReadCurrentBlock refuses it.
  const std::uint64_t end = start + std::min<std::uint64_t>(h.size, file.GetLength() - std::min(file.GetLength(), start));
  while (file.GetPosition() + 4 <= end) {
    std::int32_t id = 0;
    file.ReadValueInBlock(id, kOldBlockId);
    const std::int32_t size = HeaderRecordSize(id);
    if (size == 0) return Fail(0, "Unsupported header record in file " + file.GetFileTitle());
    // The eight bytes are the link and the index behind the payload.
    if (static_cast<std::uint64_t>(size) + 8 > end - file.GetPosition())
      return Fail(0, "Damaged header record (id " + std::to_string(id) + ") in file " +
                         file.GetFileTitle());
    auto e = MakeEntry(id, size, -1);
    file.ReadInBlock(e->pData(), static_cast<std::size_t>(size), kOldBlockId);
    e->nFilePos = static_cast<std::int32_t>(file.GetPosition());
    file.ReadValueInBlock(e->nLink, kOldBlockId);
    file.ReadValueInBlock(e->nIndex, kOldBlockId);
    AddEntry(std::move(e));
  }
  return true;
}

bool CHdrList::ReadBlock(CKVEFile& file, int report, int mode) {
  m_lastError.clear();
  // Asked before the header block is sought, because the readers expect the file to stand at that
  // block's header.
  const bool hasRawData = file.SeekBlock(7);
  bool ok;
  if (file.SeekBlock(kBlockId)) {
    ok = ReadCurrentBlock(file);
  } else if (file.SeekBlock(kOldBlockId)) {
    ok = ReadOldBlock(file);
  } else {
    return Fail(report, "No header records found in file " + file.GetFileTitle());
  }
  if (!ok) {
    // The readers log with report 0; this repeats their text under the caller's own value.
    SurveyLog(report, SurveyLogLevel::Warning, m_lastError);
    return false;
  }
  if (!hasRawData) ClearLinks();
  // Mode 0 stops at the records as stored, with neither units nor upgrade applied.
  if (mode == 0) return true;
  ApplySurveyUnits();
  // The flag is false only if block 7 exists and the mode is not 2.
  UpgradeHeaderRecords(*this, !hasRawData || mode == 2);
  return true;
}

namespace {

// Whether somebody changed one of the upgrade's default records: then all
// of them are the survey's own.
bool AnyUpgradeDefaultChanged(const std::vector<std::unique_ptr<sHdrEntry>>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const std::unique_ptr<sHdrEntry>& e) { return e->UpgradeDefaultChanged(); });
}

}  // namespace

// Foretells what WriteBlock will do without altering a mark: an ordinary entry is written, a
// default only once some default has changed.
bool CHdrList::IsWrittenEntry(const sHdrEntry& entry) const {
  return !entry.bUpgradeDefault || AnyUpgradeDefaultChanged(m_entries);
}

bool CHdrList::WriteBlock(CKVEFile& file, bool clearLinks) {
  // Has to happen before the loop. One changed default makes all of them ordinary records,
  // including those that stand ahead of it in the list.
  if (AnyUpgradeDefaultChanged(m_entries)) ReleaseUpgradeDefaults();
  const std::uint64_t start = file.BeginBlock();
  for (auto& e : m_entries) {
    if (e->bUpgradeDefault) {
      // An entry left out has no place in the file.
      e->nFilePos = -1;
      continue;
    }
    e->nFilePos = static_cast<std::int32_t>(file.GetPosition());
    file.WriteValue(e->nSize);
    file.WriteValue(e->byFlag);
    file.WriteValue(e->nRecId);
    file.Write(e->pData(), e->data.size());
    e->nFilePos = static_cast<std::int32_t>(file.GetPosition());
    // Must precede the write below, so that the file and the entry in memory both get -1.
    if (clearLinks) e->nLink = -1;
    file.WriteValue(e->nLink);
  }
  file.EndBlock(start, file.GetPosition() - start, kBlockId);
  return true;
}

// A version record comes in two forms, told apart by its first word. From 100 up the words are
// program and database version: 700 and 12 give 12. Below 100 they are the two parts of the
// program version, and the database version is 2. Without the record an empty list counts as
// current and a filled one as 0.
std::uint32_t CHdrList::GetDatabaseVersion() const {
  const std::uint8_t* r = GetRecord(kVersion, 1);
  if (!r) return m_entries.empty() ? kCurrentDatabaseVersion : 0;
  const auto w0 = GetLE<std::uint32_t>(r, 0), w1 = GetLE<std::uint32_t>(r, 4);
  return w0 >= 100 ? w1 : 2;
}

std::uint32_t CHdrList::GetProgramVersion() const {
  const std::uint8_t* r = GetRecord(kVersion, 1);
  if (!r) return m_entries.empty() ? kCurrentProgramVersion : 0;
  const auto w0 = GetLE<std::uint32_t>(r, 0), w1 = GetLE<std::uint32_t>(r, 4);
  // The words 6 and 20 of the older form become 620, the same scale as a first word of 700.
  return w0 >= 100 ? w0 : w0 * 100 + w1;
}

// The program version is divided by 100 for display: the words 6 and 20 give "6.20.0002".
std::string CHdrList::GetVersionText() const {
  char text[64];
  if (!GetRecord(kVersion, 1)) {
    if (!m_entries.empty()) return "< 6.20.0000";
    std::snprintf(text, sizeof text, "%.2f.%04u", 7.0, kCurrentDatabaseVersion);
    return text;
  }
  const float program = static_cast<float>(GetProgramVersion()) / 100.0f;
  std::snprintf(text, sizeof text, "%.2f.%04u", static_cast<double>(program), GetDatabaseVersion());
  return text;
}

// Returns whether anything changed. An existing record is altered in place and so keeps its link
// and its position in the list.
bool CHdrList::SetVersion(std::uint32_t w0, std::uint32_t w1) {
  std::uint8_t* r = GetRecord(kVersion, 1);
  if (!r) {
    std::uint8_t bytes[8];
    PutLE(bytes, 0, w0);
    PutLE(bytes, 4, w1);
    AddRecord(kVersion, 8, bytes, -1);
    return true;
  }
  if (GetLE<std::uint32_t>(r, 0) == w0 && GetLE<std::uint32_t>(r, 4) == w1) return false;
  PutLE(r, 0, w0);
  PutLE(r, 4, w1);
  return true;
}

bool CHdrList::SetCurrentVersion(bool force) {
  // Unless forced, a version that is already there stays, whatever it says.
  if (GetRecord(kVersion, 1) && !force) return false;
  return SetVersion(kCurrentProgramVersion, kCurrentDatabaseVersion);
}

bool ApplySurveyUnitRecord(const std::uint8_t* record153, int flag) {
  if (record153) {
    // A name that fills all 40 bytes has no terminator, so the length is bounded by strnlen.
    const std::string name(reinterpret_cast<const char*>(record153),
                           strnlen(reinterpret_cast<const char*>(record153), 40));
    UnitLib::SetUnit(name, GetLE<double>(record153, 40), flag);
  } else {
    UnitLib::SetUnit(UnitLib::kMeters);
  }
  // The angular unit is set in both cases, with or without a unit record.
  UnitLib::SetAngUnit(1);
  return record153 != nullptr;
}

bool CHdrList::ApplySurveyUnits() const {
  return ApplySurveyUnitRecord(GetRecord(kSurveyUnit, 1), 1);
}

bool CHdrList::GetSurveyUnitRecord(std::uint8_t (&out)[48]) const {
  const std::uint8_t* r = GetRecord(kSurveyUnit, 1);
  if (!r) {
    std::memset(out, 0, sizeof out);
    return false;
  }
  std::memcpy(out, r, sizeof out);
  return true;
}

std::string CHdrList::GetSurveyUnitName() const {
  const std::uint8_t* r = GetRecord(kSurveyUnit, 1);
  if (!r) return UnitLib::GetUnitName(UnitLib::kMeters);
  return std::string(reinterpret_cast<const char*>(r), strnlen(reinterpret_cast<const char*>(r), 40));
}

bool CHdrList::SetEpoch(double year, bool force) {
  // Written as a negation so that NaN is refused along with years before 1900.
  if (!(year >= 1900.0)) return false;
  // Works on copies and hands them back through ReplaceRecords, which leaves identical records
  // alone, so upgrade defaults that were not touched keep their mark.
  CHdrSubList copies(kDatumEpoch, *this, 40);
  bool changed = false;
  for (std::size_t i = 0; i < copies.GetCount(); ++i) {
    std::uint8_t* r = copies.GetItem(i);
    if (GetLE<std::int32_t>(r, 8) != 2) continue;
    // A stored epoch from 1900 up counts as set. SetEpoch(2020.5, false) fills a record that holds
    // 0 but leaves one that holds 2010.
    if (!force && GetLE<double>(r, 32) >= 1900.0) continue;
    PutLE(r, 32, year);
    changed = true;
  }
  if (changed) ReplaceRecords(copies, kDatumEpoch, 40);
  return changed;
}

bool CHdrList::SetDefaultEpoch(bool force) { return SetEpoch(GetCurrentDecimalYear(), force); }

// Lists entries whose id is not positive or whose size is 0, numbered from 1 in list order. The
// file is opened for writing before the check, so an earlier report is emptied even when nothing
// is found.
bool CHdrList::CheckIntegrity(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  bool clean = true;
  int index = 0;
  for (const auto& e : m_entries) {
    ++index;
    if (e->nRecId > 0 && e->nSize != 0) continue;
    char line[128];
    std::snprintf(line, sizeof line, "pHdrEntry %d Size %d RecId %d \n", index, e->nSize, e->nRecId);
    out << line;
    clean = false;
  }
  return clean;
}
