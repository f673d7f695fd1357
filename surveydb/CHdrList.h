#pragma once
// Header list: the typed header records that describe a survey database's
// set-up, in file order.
//
// Block 33 (current) holds entries back to back, no count, no padding:
//   int32 size | uint8 flag | int32 record id | payload[size] | int32 link
// The old block 1 holds: int32 record id | payload[HeaderRecordSize(id)] |
//   int32 link | int32 index.
// Links are offsets into the raw-data block 7 (-1 = none).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class CKVEFile;
class CIpcBlockBuffer;

struct sHdrEntry {
  std::vector<std::uint8_t> data;  // the payload, nSize bytes
  std::int32_t nRecId = 0;
  std::int32_t nSize = 0;
  std::int32_t nLink = -1;
  std::int32_t nIndex = -1;
  std::int32_t nFilePos = -1;
  std::uint8_t byFlag = 0;
  // Made by the header upgrade where the file holds no such record (the
  // default shift between two datums): the programs then know that nobody
  // gave the shift. Carried by the shared-memory image, never by a file:
  // written back, the survey goes on holding no such record.
  bool bUpgradeDefault = false;
  // The payload as the upgrade made it: one that differs since is somebody's.
  std::vector<std::uint8_t> upgradeData;

  std::uint8_t* pData() { return data.data(); }
  const std::uint8_t* pData() const { return data.data(); }
  void MarkUpgradeDefault() {
    bUpgradeDefault = true;
    upgradeData = data;
  }
  bool UpgradeDefaultChanged() const { return bUpgradeDefault && data != upgradeData; }
};

// A field of a header record's payload; zero where the record is too short
// to hold it.
template <typename T>
T FieldOrZero(const sHdrEntry& e, std::size_t at) {
  T v{};
  if (static_cast<std::size_t>(e.nSize) >= at + sizeof v) std::memcpy(&v, e.pData() + at, sizeof v);
  return v;
}

class CHdrList;

// Working copies of the payloads of one (or two) record ids.
class CHdrSubList {
 public:
  CHdrSubList() = default;
  CHdrSubList(std::int32_t recordId, const CHdrList& list, std::int32_t itemSize);

  void Fill(std::int32_t recordId, const CHdrList& list, std::int32_t itemSize);
  void FillTwo(std::int32_t idA, std::int32_t idB, const CHdrList& list, std::int32_t itemSize);
  void RemoveAll() { m_items.clear(); }
  std::size_t GetCount() const { return m_items.size(); }
  std::uint8_t* GetItem(std::size_t i) { return m_items[i].data(); }
  const std::uint8_t* GetItem(std::size_t i) const { return m_items[i].data(); }
  std::size_t GetItemSize(std::size_t i) const { return m_items[i].size(); }
  void AddItem(const std::uint8_t* bytes, std::int32_t size);

  bool SaveToIpc(CIpcBlockBuffer& buffer, int blockNumber) const;
  bool LoadFromIpc(CIpcBlockBuffer& buffer, int blockNumber);

 private:
  std::vector<std::vector<std::uint8_t>> m_items;
};

class CHdrList {
 public:
  static constexpr std::int32_t kBlockId = 33;
  static constexpr std::int32_t kOldBlockId = 1;
  static constexpr std::uint32_t kCurrentProgramVersion = 700;
  static constexpr std::uint32_t kCurrentDatabaseVersion = 18;

  CHdrList() = default;
  CHdrList(const CHdrList& other) { *this = other; }
  CHdrList& operator=(const CHdrList& other);

  void RemoveAll() { m_entries.clear(); }
  std::size_t GetCount() const { return m_entries.size(); }
  bool IsEmpty() const { return m_entries.empty(); }
  const std::vector<std::unique_ptr<sHdrEntry>>& Entries() const { return m_entries; }

  int CountRecords(std::int32_t recordId) const;
  int CountRecordPair(std::int32_t a, std::int32_t b, int& countA, int& countB) const;
  int CountRecordTriple(std::int32_t a, std::int32_t b, std::int32_t c, int& countA, int& countB,
                        int& countC) const;
  std::uint8_t* GetRecord(std::int32_t recordId, int n) const;
  std::uint8_t* GetRecordAndLink(std::int32_t recordId, int n, std::int32_t& link) const;
  sHdrEntry* FindEntry(std::int32_t recordId, int n) const;

  std::uint8_t* AddRecord(std::int32_t recordId, std::int32_t length, const void* source,
                          std::int32_t link);
  void AddEntry(std::unique_ptr<sHdrEntry> entry);
  void SetRecordPayload(std::int32_t recordId, std::uint8_t* payload, const void* source,
                        std::int32_t length);
  bool RemoveRecord(std::int32_t recordId, int n);
  void RemoveRecordsByKey(std::int32_t recordId, std::int32_t key);
  bool ReplaceRecords(const CHdrSubList& items, std::int32_t recordId, std::int32_t itemSize);
  bool ReplaceRecordsPreferring(const CHdrSubList& items, std::int32_t a, std::int32_t b,
                                std::int32_t itemSize);
  void ClearLinks();
  // The upgrade's default records become the survey's own (written as any
  // other) once one of them was edited: they hold one shift together.
  void ReleaseUpgradeDefaults();
  // Whether the entry is one a file written now would hold: not an upgrade
  // default that nobody changed (nor any of its companions).
  bool IsWrittenEntry(const sHdrEntry& entry) const;

  // Reads block 33 (else the old block 1). Mode 0 reads only; modes 1 and 2
  // also apply the survey unit and upgrade older records. Failures leave the
  // entries read so far and set GetLastError().
  bool ReadBlock(CKVEFile& file, int report, int mode);
  // The upgrade's default records left as they were made are not written:
  // the file keeps saying that nobody gave that shift.
  bool WriteBlock(CKVEFile& file, bool clearLinks);
  const std::string& GetLastError() const { return m_lastError; }

  bool LoadFromIpc(CIpcBlockBuffer& buffer, int blockNumber);
  bool SaveToIpc(CIpcBlockBuffer& buffer, int blockNumber) const;
  // The entries in the form SaveToIpc writes into the block.
  std::vector<std::uint8_t> IpcImage() const;

  std::uint32_t GetDatabaseVersion() const;
  std::uint32_t GetProgramVersion() const;
  std::string GetVersionText() const;
  bool SetCurrentVersion(bool force);
  bool SetVersion(std::uint32_t w0, std::uint32_t w1);

  bool ApplySurveyUnits() const;
  bool GetSurveyUnitRecord(std::uint8_t (&out)[48]) const;
  std::string GetSurveyUnitName() const;

  bool SetDefaultEpoch(bool force);
  bool SetEpoch(double year, bool force);

  bool CheckIntegrity(const std::string& path) const;

  double GetUtcToGps() const { return m_dUtcToGps; }
  double GetMetersPerUnit() const { return m_dMetersPerUnit; }

 private:
  void UpdateCache(std::int32_t recordId, const std::uint8_t* payload, std::int32_t size);
  bool ReadCurrentBlock(CKVEFile& file);
  bool ReadOldBlock(CKVEFile& file);
  bool Fail(int report, const std::string& text);

  std::vector<std::unique_ptr<sHdrEntry>> m_entries;
  double m_dUtcToGps = 18.0;
  double m_dMetersPerUnit = 1.0;
  std::string m_lastError;
};

// Applies a record-153 payload (or none: metres) to the unit library.
bool ApplySurveyUnitRecord(const std::uint8_t* record153, int flag);
