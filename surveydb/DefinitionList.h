#pragma once
// What every definition list shares: owned fixed-size records in insertion
// order, first-match lookups by a 32-bit key, byte-wise comparison, and the
// block and shared-memory transfers of whole records.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "surveydb/CKVEFile.h"

class CIpcBlockBuffer;

// Shared-memory transfer of fixed-size items (defined with the block buffer).
int IpcItemCount(CIpcBlockBuffer& buffer, int blockNumber);
void IpcReadItem(CIpcBlockBuffer& buffer, int blockNumber, int item, void* dst, std::size_t size);
void IpcWriteItem(CIpcBlockBuffer& buffer, int blockNumber, int item, const void* src,
                  std::size_t size);
void IpcSetItemCount(CIpcBlockBuffer& buffer, int blockNumber, int count);

template <typename R, std::size_t KeyOffset>
class CDefinitionList {
 public:
  using Record = R;
  static constexpr std::size_t kRecordSize = sizeof(R);

  CDefinitionList() = default;
  CDefinitionList(const CDefinitionList& other) { CopyFrom(&other); }
  CDefinitionList& operator=(const CDefinitionList& other) {
    if (this != &other) CopyFrom(&other);
    return *this;
  }
  CDefinitionList(CDefinitionList&&) noexcept = default;
  CDefinitionList& operator=(CDefinitionList&&) noexcept = default;
  virtual ~CDefinitionList() = default;

  void CopyFrom(const CDefinitionList* other) {
    if (!other || other == this) return;
    RemoveAll();
    for (const auto& r : other->m_records) Append(*r);
  }
  void RemoveAll() { m_records.clear(); }
  std::size_t GetCount() const { return m_records.size(); }
  bool IsEmpty() const { return m_records.empty(); }
  R* GetAt(std::size_t i) const { return m_records[i].get(); }
  auto begin() const { return m_records.begin(); }
  auto end() const { return m_records.end(); }

  // Appends a copy and returns it.
  R* Append(const R& record) {
    m_records.push_back(std::make_unique<R>(record));
    return m_records.back().get();
  }

  static std::int32_t KeyOf(const R& r) {
    std::int32_t key;
    std::memcpy(&key, reinterpret_cast<const std::uint8_t*>(&r) + KeyOffset, sizeof key);
    return key;
  }

  R* FindById(std::int32_t id) const {
    if (id <= 0) return nullptr;
    for (const auto& r : m_records)
      if (KeyOf(*r) == id) return r.get();
    return nullptr;
  }

  // 0 when equal; the count difference; 999 for a missing or non-positive
  // key; else -1/+1 at the first differing byte.
  int Compare(const CDefinitionList& other) const {
    if (GetCount() != other.GetCount())
      return static_cast<int>(GetCount()) - static_cast<int>(other.GetCount());
    for (const auto& r : m_records) {
      const std::int32_t key = KeyOf(*r);
      if (key <= 0) return 999;
      const R* o = other.FindById(key);
      if (!o) return 999;
      const int c = std::memcmp(r.get(), o, sizeof(R));
      if (c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
  }

  bool LoadFromIpc(CIpcBlockBuffer& buffer, int blockNumber) {
    const int count = IpcItemCount(buffer, blockNumber);
    for (int i = 1; i <= count; ++i) {
      R r{};
      InitRecord(r);
      IpcReadItem(buffer, blockNumber, i, &r, sizeof r);
      AfterIpcRead(r);
      Append(r);
    }
    return true;
  }

  bool SaveToIpc(CIpcBlockBuffer& buffer, int blockNumber) {
    int i = 0;
    for (auto& r : m_records) {
      PrepareForIpc(*r);
      IpcWriteItem(buffer, blockNumber, ++i, r.get(), sizeof(R));
    }
    IpcSetItemCount(buffer, blockNumber, i);
    return true;
  }

  // Writes all records as one block of the given id.
  bool WriteRecords(CKVEFile& file, std::int32_t blockId) {
    const std::uint64_t start = file.BeginBlock();
    for (auto& r : m_records) {
      PrepareForStore(*r);
      file.Write(r.get(), sizeof(R));
    }
    file.EndBlock(start, file.GetPosition() - start, blockId);
    return true;
  }

 protected:
  // Reads the header at the current position and hands each record of
  // `recordSize` bytes to `convert`; a block that runs past the file or
  // whose payload is not a whole number of records is refused.
  template <typename Convert>
  bool ReadRecords(CKVEFile& file, KveBlockHeader& header, std::uint32_t recordSize,
                   Convert convert) {
    const std::uint64_t start = file.GetPosition();
    const std::uint64_t left = file.GetLength() - std::min(file.GetLength(), start);
    if (header.size > left || recordSize == 0 || header.size % recordSize != 0) return false;
    std::vector<std::uint8_t> raw(recordSize);
    for (std::uint32_t used = 0; used < header.size; used += recordSize) {
      if (file.Read(raw.data(), recordSize) != recordSize) return false;
      R r{};
      InitRecord(r);
      convert(raw.data(), r);
      Append(r);
    }
    return true;
  }

  virtual void InitRecord(R&) const {}
  virtual void AfterIpcRead(R&) const {}
  // Block writers stamp size and version fields; the shared-memory form
  // carries records as they are unless a list clears a field.
  virtual void PrepareForStore(R&) const {}
  virtual void PrepareForIpc(R&) const {}

  std::vector<std::unique_ptr<R>> m_records;
};
