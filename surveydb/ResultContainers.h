#pragma once
// The index of a results file: where, per fix, per adjustment, per
// observation and per node, the result records lie in the event blocks.
//
//   block 9  CResFix       12 bytes: int32 first, last fix offset, reserved
//   block 10 CResAdjList   68 bytes: int32 id, char[52] name, int32 first,
//                          last, reserved
//   block 11 CResObsList   20 bytes: int32 owner, item, first, last, reserved
//   block 12 CResNodeList  20 bytes: as block 11
// Offsets count from the first payload byte of the matching event block;
// -1 = none. Reserved words are written as 0. Every entry owns a zeroed
// value buffer (24, 56, 60 or 176 bytes) for one event record while a
// consumer works through the results; buffers are never stored.
#include <cstdint>
#include <memory>
#include <vector>

class CKVEFile;

struct sResFix {
  std::int32_t nFirst = -1;
  std::int32_t nLast = -1;
  std::vector<std::uint8_t> value;
};

struct sResAdjEntry {
  std::int32_t nAdjId = 0;
  char szName[52] = {};
  std::int32_t nFirst = -1;
  std::int32_t nLast = -1;
  std::vector<std::uint8_t> value;
};

struct sResIndexEntry {
  std::int32_t nOwner = 0;
  std::int32_t nItem = 0;
  std::int32_t nFirst = -1;
  std::int32_t nLast = -1;
  std::vector<std::uint8_t> value;
};

class CResFix {
 public:
  static constexpr std::int32_t kBlockId = 9;
  static constexpr std::size_t kRecordSize = 12;
  static constexpr std::size_t kValueSize = 24;

  virtual ~CResFix() = default;
  void Create();
  void Reset();
  void Free() { m_record.reset(); }
  sResFix* Get() const { return m_record.get(); }
  // Without a record the block is written with an empty payload, which a
  // reader takes as "no fix record".
  void WriteBlock(CKVEFile& file) const;
  // Reads the block at the current position; false when the file is short.
  bool ReadBlock(CKVEFile& file);

 private:
  std::unique_ptr<sResFix> m_record;
};

// The three index lists share one shape: entries of a fixed size in file
// order, each with its own value buffer.
template <typename Entry, std::int32_t BlockId, std::size_t EntrySize, std::size_t ValueSize>
class CResIndexList {
 public:
  static constexpr std::int32_t kBlockId = BlockId;
  static constexpr std::size_t kEntrySize = EntrySize;
  static constexpr std::size_t kValueSize = ValueSize;

  virtual ~CResIndexList() = default;
  void RemoveAll() { m_entries.clear(); }
  void ResetAll() {
    for (auto& e : m_entries) {
      e->nFirst = e->nLast = -1;
      std::fill(e->value.begin(), e->value.end(), 0);
    }
  }
  std::size_t GetCount() const { return m_entries.size(); }
  Entry* GetAt(std::size_t i) const { return m_entries.at(i).get(); }
  const std::vector<std::unique_ptr<Entry>>& Entries() const { return m_entries; }
  void WriteBlock(CKVEFile& file) const;
  // Reads the block at the current position; false when the file is short.
  // A trailing partial entry of a damaged block is not read.
  bool ReadBlock(CKVEFile& file);

 protected:
  Entry* Append(std::unique_ptr<Entry> e) {
    e->value.assign(ValueSize, 0);
    m_entries.push_back(std::move(e));
    return m_entries.back().get();
  }
  std::vector<std::unique_ptr<Entry>> m_entries;
};

class CResAdjList : public CResIndexList<sResAdjEntry, 10, 68, 56> {
 public:
  sResAdjEntry* FindOrAdd(std::int32_t adjId);
  bool Contains(std::int32_t adjId) const;
  bool HasValidEntry(std::int32_t adjId) const;
};

class CResObsList : public CResIndexList<sResIndexEntry, 11, 20, 60> {
 public:
  sResIndexEntry* FindOrAdd(std::int32_t owner, std::int32_t item);
  bool HasValidItem(std::int32_t item) const;
};

class CResNodeList : public CResIndexList<sResIndexEntry, 12, 20, 176> {
 public:
  sResIndexEntry* FindOrAdd(std::int32_t owner, std::int32_t item);
  sResIndexEntry* Find(std::int32_t owner, std::int32_t item) const;
  bool HasValidItem(std::int32_t item) const;
  bool HasValidEntry(std::int32_t owner, std::int32_t item) const;
  void CopyFrom(const CResNodeList* other);
};
