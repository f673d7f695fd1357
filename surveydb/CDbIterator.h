#pragma once
// Walks the chain of raw records that one header record has in block 7 of
// one or more survey database files, in recording order, file after file.
//
// Every link must point forward inside block 7 and leave room for a whole
// record; a chain that loops, points backwards or runs out of the block
// ends the walk with error 4 instead of looping or reading garbage.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "core/ReadAheadWindow.h"

class CHdrList;
class CKVEFile;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CKVEContainerCollection;
struct sHdrEntry;
struct sObsDef;

class CDbIterator {
 public:
  enum Error { kNoError = 0, kFileNotOpen = 1, kNoRawBlock = 2, kNoRawData = 3, kDamaged = 4 };

  struct sDbEntry {
    const sHdrEntry* header = nullptr;
    std::uint64_t dataStart = 0;
    std::uint64_t blockSize = 0;
    std::uint64_t position = 0;
    CKVEFile* file = nullptr;
    std::uint64_t opening = 0;  // the file's, for the read-ahead window
  };

  CDbIterator() { Reset(); }
  CDbIterator(CKVEFile& database, const CHdrList& header, std::int32_t recordId, int n);
  CDbIterator(CKVEFile& database, const sHdrEntry* entry);
  // The chain that carries an observation's raw data.
  CDbIterator(CKVEFile& database, const sObsDef& observation, const CHdrList& header,
              const CSysDefList& systems, const CObsDefList* observations,
              const CNodeDefList& nodes);
  // The chains of the containers of a collection, file after file (the
  // database files must be open).
  CDbIterator(const CKVEContainerCollection& collection, std::int32_t recordId, int n);
  CDbIterator(const CKVEContainerCollection& collection, std::int32_t observationId, bool preRead);
  CDbIterator(const CKVEContainerCollection& collection, const sObsDef& observation);
  void AddObservation(const CKVEContainerCollection& collection, const sObsDef& observation,
                      bool preRead);
  virtual ~CDbIterator() = default;

  void Reset();
  int AddFile(const sHdrEntry* entry, CKVEFile* file, bool first, bool preRead);
  int Rewind();
  int Next(bool readTail);
  int Reread(bool readTail);
  int ReadRecord(bool readTail, sDbEntry& entry);
  bool SkipTo(const CKVETime& time, sDbEntry& entry);
  int GetProgress() const;
  std::string GetFileName() const;
  void ComputeTotal();

  // Valid until the next call that reads.
  std::span<const std::uint8_t> GetRecord() const { return {m_recordData, m_recordLength}; }
  const CKVETime& GetTime() const { return m_time; }
  int GetError() const { return m_error; }
  std::int32_t GetRawRecordId() const { return m_rawId; }
  std::int32_t GetRecordSize() const { return m_recordSize; }
  std::vector<sDbEntry>& Entries() { return m_files; }

 private:
  bool ReadAt(sDbEntry& e, std::uint64_t pos, void* dst, std::size_t n);
  bool ReadOne(sDbEntry& e, bool readTail, std::vector<std::uint8_t>& out);
  // ReadOne of a whole fixed-size record in the window, the common case:
  // the record is left where it lies, without a call or a copy; false
  // leaves everything to ReadOne.
  bool ReadFixedFromWindow(sDbEntry& e, bool readTail) {
    const auto fixed = static_cast<std::size_t>(m_recordSize);
    if ((m_variable && readTail) || fixed == 0) return false;
    const std::uint8_t* p = m_window.Held(e.opening, e.position, fixed);
    if (!p) return false;
    m_recordData = p;
    m_recordLength = fixed;
    e.position += fixed;
    return true;
  }
  // ReadOne into the record buffer, which first takes the record left in the
  // window: a failed read leaves it as a read into the buffer always did.
  bool ReadIntoRecord(sDbEntry& e, bool readTail);
  void KeepRecordInBuffer();
  // RawRecordTime of the record read last.
  void SetTimeOfRecord() {
    if (m_timeAt < 0) return SetTimeOfUnplacedRecord();
    TimeRecord t;
    std::memcpy(&t, m_recordData + m_timeAt, sizeof t);
    m_time.SetFromTimeRecord(t);
  }
  void SetTimeOfUnplacedRecord();
  int Fail();
  bool PositionAtLink(sDbEntry& e, std::int64_t link);

  std::vector<sDbEntry> m_files;
  std::uint64_t m_done = 0;
  std::uint64_t m_total = 0;
  int m_currentFile = -1;
  std::int64_t m_nextLink = -1;
  int m_error = 0;
  std::int32_t m_recordSize = 0;
  std::int32_t m_rawId = 0;
  bool m_variable = false;
  std::int32_t m_timeAt = -1;  // RawRecordTimeOffset of the raw record id
  std::uint64_t m_markPosition = 0;
  int m_markFile = -1;
  // The last record: in the window (m_recordData) or in m_record.
  std::vector<std::uint8_t> m_record;
  const std::uint8_t* m_recordData = nullptr;
  std::size_t m_recordLength = 0;
  CKVETime m_time;
  bool m_skipOlder = false;

  // Read-ahead window: chains only move forward, so most records of a
  // chain come from memory instead of one system call each.
  ReadAheadWindow m_window;
};
