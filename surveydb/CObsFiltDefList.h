/*
 * Keeps each 72-byte record in its own heap allocation owned by m_records, so a pointer from GetAt
 * survives growth of the vector and goes bad when RemoveAll drops the record.
 */
#pragma once
// Observation filter definitions: 72-byte records keyed by two ids, stored,
// copied and compared as images. Database block 19.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CKVEFile;
class CIpcBlockBuffer;

struct sObsFiltDef {
  std::array<std::uint8_t, 72> bytes{};
  std::int32_t FirstId() const;
  std::int32_t SecondId() const;
  std::uint32_t FilterFlags() const;
  void SetFilterFlags(std::uint32_t flags);
};

class CObsFiltDefList {
 public:
  static constexpr std::int32_t kBlockId = 19;
  static constexpr std::size_t kRecordSize = 72;

  CObsFiltDefList() = default;
  // The unique_ptr elements make the vector non-copyable, so both copy operations have to go
  // through CopyFrom.
  CObsFiltDefList(const CObsFiltDefList& other) { CopyFrom(&other); }
  CObsFiltDefList& operator=(const CObsFiltDefList& other) {
    CopyFrom(&other);
    return *this;
  }

  void CopyFrom(const CObsFiltDefList* other);
  void RemoveAll() { m_records.clear(); }
  std::size_t GetCount() const { return m_records.size(); }
  // The index isn't checked: i must be below GetCount(). Even a const list hands out a writable
  // record.
  sObsFiltDef* GetAt(std::size_t i) const { return m_records[i].get(); }
  sObsFiltDef* Append(const sObsFiltDef& record);

  sObsFiltDef* FindFilter(std::int32_t firstId, std::int32_t secondId) const;
  sObsFiltDef* FindFirst(std::int32_t secondId) const;
  void SetFlagBit(std::int32_t secondId, bool on);
  int Compare(const CObsFiltDefList& other) const;

  int Write(CKVEFile& file) const;
  int Read(CKVEFile& file);
  int SaveToIpc(CIpcBlockBuffer& buffer, int block) const;
  int LoadFromIpc(CIpcBlockBuffer& buffer, int block);

 private:
  std::vector<std::unique_ptr<sObsFiltDef>> m_records;
};
