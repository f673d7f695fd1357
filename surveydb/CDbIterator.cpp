#include "surveydb/CDbIterator.h"

#include "surveydb/CKVEContainer.h"
#include "surveydb/ObservationHeaderLookup.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/RawRecordCodes.h"

namespace {

constexpr std::size_t kPreReadChunk = 209715200;
constexpr std::int32_t kRawDataBlock = 7;

std::int32_t LinkOf(const std::uint8_t* record) {
  std::int32_t link;
  std::memcpy(&link, record, 4);
  return link;
}

}  // namespace

CDbIterator::CDbIterator(CKVEFile& database, const CHdrList& header, std::int32_t recordId, int n) {
  Reset();
  AddFile(header.FindEntry(recordId, n), &database, true, false);
  Rewind();
}

CDbIterator::CDbIterator(CKVEFile& database, const sHdrEntry* entry) {
  Reset();
  AddFile(entry, &database, true, false);
  Rewind();
}

CDbIterator::CDbIterator(CKVEFile& database, const sObsDef& observation, const CHdrList& header,
                         const CSysDefList& systems, const CObsDefList* observations,
                         const CNodeDefList& nodes) {
  Reset();
  AddFile(FindObservationHeaderEntry(observation, header, systems, observations, nodes), &database,
          true, false);
  Rewind();
}

CDbIterator::CDbIterator(const CKVEContainerCollection& collection, std::int32_t recordId, int n) {
  Reset();
  for (std::size_t i = 0; i < collection.GetCount(); ++i) {
    CKVEContainer& c = collection.GetAt(i);
    AddFile(c.m_header.FindEntry(recordId, n), &c.m_database, m_files.empty(), false);
  }
  Rewind();
}

CDbIterator::CDbIterator(const CKVEContainerCollection& collection, std::int32_t observationId,
                         bool preRead) {
  Reset();
  if (collection.GetCount() == 0) return;
  if (const sObsDef* o = collection.GetAt(0).m_observations.FindObservation(observationId))
    AddObservation(collection, *o, preRead);
}

CDbIterator::CDbIterator(const CKVEContainerCollection& collection, const sObsDef& observation) {
  Reset();
  AddObservation(collection, observation, false);
}

void CDbIterator::AddObservation(const CKVEContainerCollection& collection,
                                 const sObsDef& observation, bool preRead) {
  Reset();
  // The first container's definition is matched against every container's
  // lists; files without the observation's data are left out.
  for (std::size_t i = 0; i < collection.GetCount(); ++i) {
    CKVEContainer& c = collection.GetAt(i);
    const sHdrEntry* e = FindObservationHeaderEntry(observation, c.m_header, c.m_systems,
                                                    &c.m_observations, c.m_nodes);
    AddFile(e, &c.m_database, m_files.empty(), preRead);
  }
  Rewind();
}

void CDbIterator::Reset() {
  m_markFile = -1;
  m_markPosition = 0;
  m_currentFile = -1;
  m_nextLink = -1;
  m_skipOlder = false;
  m_done = m_total = 0;
  m_error = kNoError;
  m_rawId = 0;
  m_recordSize = 0;
  m_variable = false;
  m_timeAt = -1;
  m_record.clear();
  m_recordData = m_record.data();
  m_recordLength = 0;
  m_files.clear();
  m_window.Forget();
}

int CDbIterator::AddFile(const sHdrEntry* entry, CKVEFile* file, bool first, bool preRead) {
  if (!entry || entry->nLink == -1) {
    m_error = kNoRawData;
    return 0;
  }
  if (first) {
    m_rawId = RawRecordIdForHeader(entry);
    if (m_rawId == 0) {
      m_error = kNoRawData;
      return 0;
    }
  }
  if (!file || !file->IsOpen()) {
    m_error = kFileNotOpen;
    return 0;
  }
  if (preRead) {
    std::vector<char> chunk(kPreReadChunk);
    while (file->Read(chunk.data(), chunk.size()) == chunk.size()) {
    }
  }
  if (!file->SeekBlock(kRawDataBlock)) {
    m_error = kNoRawBlock;
    return 0;
  }
  sDbEntry e;
  e.position = file->GetPosition();
  KveBlockHeader h;
  file->ReadBlockHeader(h);
  e.header = entry;
  e.dataStart = file->GetPosition();
  // The stored size may claim more than the file holds: record lengths are
  // checked against the bytes really there, before anything is sized by them.
  const std::uint64_t length = file->GetLength();
  e.blockSize = std::min<std::uint64_t>(h.size, length - std::min(length, e.dataStart));
  e.file = file;
  e.opening = ReadAheadWindow::NextOpening();
  m_files.push_back(e);
  if (first) {
    RawRecordSize(m_rawId, m_recordSize, m_variable);
    m_timeAt = RawRecordTimeOffset(m_rawId);
    m_record.assign(static_cast<std::size_t>(m_recordSize), 0);
    m_recordData = m_record.data();
    m_recordLength = m_record.size();
  }
  return 1;
}

void CDbIterator::ComputeTotal() {
  m_done = 0;
  m_total = 0;
  for (const auto& e : m_files) m_total += e.file->GetLength();
}

bool CDbIterator::PositionAtLink(sDbEntry& e, std::int64_t link) {
  // A chain's first record must lie wholly inside the block as well.
  if (link < 0 || static_cast<std::uint64_t>(link) + static_cast<std::uint64_t>(m_recordSize) > e.blockSize)
    return false;
  e.position = e.dataStart + static_cast<std::uint64_t>(link);
  return true;
}

int CDbIterator::Rewind() {
  if (m_files.empty()) return 0;
  ComputeTotal();
  m_currentFile = 0;
  m_nextLink = 0;
  m_markPosition = 0;
  m_error = kNoError;
  sDbEntry& e = m_files.front();
  const std::int64_t link = e.header ? e.header->nLink : -1;
  if (!PositionAtLink(e, link)) Fail();
  return 1;
}

int CDbIterator::Fail() {
  m_error = kDamaged;
  m_nextLink = -1;
  return 0;
}

bool CDbIterator::ReadAt(sDbEntry& e, std::uint64_t pos, void* dst, std::size_t n) {
  const std::uint8_t* p = m_window.Held(e.opening, pos, n);
  if (!p) {
    if (!m_window.Fits(pos, n)) {
      e.file->Seek(pos);
      return e.file->Read(dst, n) == n;
    }
    KeepRecordInBuffer();
    p = m_window.Fill(*e.file, e.opening, pos, n);
    if (!p) return false;
  }
  std::memcpy(dst, p, n);
  return true;
}

void CDbIterator::SetTimeOfUnplacedRecord() {
  m_time.SetFromTimeRecord(RawRecordTimeRecord(m_rawId, m_recordData));
}

void CDbIterator::KeepRecordInBuffer() {
  if (!m_window.Contains(m_recordData)) return;
  m_record.assign(m_recordData, m_recordData + m_recordLength);
  m_recordData = m_record.data();
}

bool CDbIterator::ReadIntoRecord(sDbEntry& e, bool readTail) {
  KeepRecordInBuffer();
  const bool ok = ReadOne(e, readTail, m_record);
  m_recordData = m_record.data();
  m_recordLength = m_record.size();
  return ok;
}

bool CDbIterator::ReadOne(sDbEntry& e, bool readTail, std::vector<std::uint8_t>& out) {
  const auto fixed = static_cast<std::size_t>(m_recordSize);
  out.resize(fixed);
  if (fixed == 0 || !ReadAt(e, e.position, out.data(), fixed)) return false;
  std::uint64_t next = e.position + fixed;
  if (m_variable && readTail) {
    const std::int64_t total = RawRecordTotalSize(m_rawId, out.data());
    // A total below the fixed part or past the block is damage, not a
    // negative or huge length.
    const std::uint64_t offset = e.position - e.dataStart;
    if (total < m_recordSize || static_cast<std::uint64_t>(total) > e.blockSize - offset) return false;
    out.resize(static_cast<std::size_t>(total));
    if (!ReadAt(e, next, out.data() + fixed, out.size() - fixed)) return false;
    next += out.size() - fixed;
  }
  e.position = next;
  return true;
}

int CDbIterator::Next(bool readTail) {
  if (m_files.empty()) return 0;
  if (m_currentFile < 0 || m_currentFile >= static_cast<int>(m_files.size()))
    throw std::invalid_argument("CDbIterator: no current file");
  // An ended walk keeps its error: a chain whose header link was already
  // found damaged by Rewind must not look like an empty, intact one.
  if (m_nextLink == -1) return 0;
  m_error = kNoError;
  sDbEntry* e = &m_files[static_cast<std::size_t>(m_currentFile)];
  // The mark moves only when a record is read, so that Reread after the
  // end still gives the last record.
  m_markFile = m_currentFile;
  m_markPosition = e->position;
  const std::uint64_t current = e->position - e->dataStart;
  if (!ReadFixedFromWindow(*e, readTail) && !ReadIntoRecord(*e, readTail)) return Fail();
  SetTimeOfRecord();
  const std::int32_t link = LinkOf(m_recordData);
  if (link != -1 && link != 0) {
    // Links must move forward: a cycle or a backward link is damage.
    if (static_cast<std::uint64_t>(static_cast<std::uint32_t>(link)) <= current) return Fail();
    if (static_cast<std::uint64_t>(static_cast<std::uint32_t>(link)) + static_cast<std::uint64_t>(m_recordSize) >
        e->blockSize)
      return Fail();
    m_nextLink = link;
    e->position = e->dataStart + static_cast<std::uint32_t>(link);
    return 1;
  }
  if (m_currentFile + 1 >= static_cast<int>(m_files.size())) {
    m_nextLink = -1;
    return 1;
  }
  const std::uint64_t leftLength = e->file->GetLength();
  ++m_currentFile;
  sDbEntry& n = m_files[static_cast<std::size_t>(m_currentFile)];
  m_nextLink = n.header ? n.header->nLink : -1;
  if (m_nextLink != -1 && !PositionAtLink(n, m_nextLink)) {
    Fail();
    return 1;  // the record just read is still valid
  }
  if (m_skipOlder && m_nextLink != -1 && !SkipTo(m_time, n)) {
    Fail();
    return 1;
  }
  m_done += leftLength;
  return 1;
}

int CDbIterator::Reread(bool readTail) {
  if (m_markFile < 0 || m_markFile >= static_cast<int>(m_files.size()) || m_markPosition == 0)
    return 0;
  m_currentFile = m_markFile;
  m_files[static_cast<std::size_t>(m_currentFile)].position = m_markPosition;
  m_nextLink = 0;
  return Next(readTail);
}

int CDbIterator::ReadRecord(bool readTail, sDbEntry& entry) {
  if (m_files.empty() || m_nextLink == -1) return 0;
  const std::uint64_t at = entry.position;
  if (!ReadIntoRecord(entry, readTail)) return Fail();
  entry.position = at;
  SetTimeOfRecord();
  return 1;
}

bool CDbIterator::SkipTo(const CKVETime& time, sDbEntry& entry) {
  std::vector<std::uint8_t> scratch;
  for (;;) {
    const std::uint64_t at = entry.position;
    if (!ReadOne(entry, false, scratch)) return false;
    const CKVETime t = CKVETime::FromTimeRecord(RawRecordTimeRecord(m_rawId, scratch.data()));
    if (!t.IsValid()) return false;
    const std::int32_t link = LinkOf(scratch.data());
    const bool later = !(t <= time);
    if (later) {
      entry.position = at;
      return true;
    }
    if (link == -1 || link == 0) return false;
    const std::uint64_t current = at - entry.dataStart;
    if (static_cast<std::uint32_t>(link) <= current ||
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(link)) + static_cast<std::uint64_t>(m_recordSize) >
            entry.blockSize)
      return false;
    entry.position = entry.dataStart + static_cast<std::uint32_t>(link);
  }
}

int CDbIterator::GetProgress() const {
  if (m_files.empty()) return 0;
  if (m_nextLink == -1) return 100;
  if (m_total == 0) return 0;
  return static_cast<int>((m_done + static_cast<std::uint64_t>(m_nextLink)) * 100 / m_total);
}

std::string CDbIterator::GetFileName() const {
  if (m_markFile < 0 || m_markFile >= static_cast<int>(m_files.size())) return "none";
  const CKVEFile* f = m_files[static_cast<std::size_t>(m_markFile)].file;
  return f ? f->GetFileTitle() : "";
}
