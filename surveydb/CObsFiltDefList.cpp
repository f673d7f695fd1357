/*
 * Keeps a list of filter records as raw 72-byte images and moves them unchanged between memory,
 * results file and IPC buffer. Only two ids and a flag word are interpreted, through accessors
 * with fixed offsets; a record is looked up by its pair of ids. Read and LoadFromIpc add to the
 * list without clearing it.
 */
#include "surveydb/CObsFiltDefList.h"

#include <algorithm>
#include <cstring>

#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/DefinitionList.h"

namespace {

// Copying the bytes out avoids alignment trouble in the byte array. The value must end within the
// 72 bytes: at plus its size may not exceed 72.
template <typename T>
T Get(const std::array<std::uint8_t, 72>& b, std::size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

}  // namespace

std::int32_t sObsFiltDef::FirstId() const { return Get<std::int32_t>(bytes, 0); }
std::int32_t sObsFiltDef::SecondId() const { return Get<std::int32_t>(bytes, 4); }
std::uint32_t sObsFiltDef::FilterFlags() const { return Get<std::uint32_t>(bytes, 12); }
void sObsFiltDef::SetFilterFlags(std::uint32_t flags) { std::memcpy(bytes.data() + 12, &flags, 4); }

void CObsFiltDefList::CopyFrom(const CObsFiltDefList* other) {
  // Without the self test, clear would destroy the records about to be copied. A null source
  // leaves the list as it is.
  if (!other || other == this) return;
  m_records.clear();
  for (const auto& r : other->m_records) Append(*r);
}

sObsFiltDef* CObsFiltDefList::Append(const sObsFiltDef& record) {
  // Each record has its own heap allocation, so returned pointers stay valid while the list grows.
  m_records.push_back(std::make_unique<sObsFiltDef>(record));
  return m_records.back().get();
}

sObsFiltDef* CObsFiltDefList::FindFilter(std::int32_t firstId, std::int32_t secondId) const {
  if (firstId <= 0 || secondId <= 0) return nullptr;
  for (const auto& r : m_records)
    if (r->FirstId() == firstId && r->SecondId() == secondId) return r.get();
  return nullptr;
}

sObsFiltDef* CObsFiltDefList::FindFirst(std::int32_t secondId) const {
  if (secondId <= 0) return nullptr;
  for (const auto& r : m_records)
    if (r->SecondId() == secondId) return r.get();
  return nullptr;
}

void CObsFiltDefList::SetFlagBit(std::int32_t secondId, bool on) {
  // Changes bit 0 in every record with this second id and keeps the other bits: flags 6 become 7
  // when on, and 6 again when off.
  for (auto& r : m_records)
    if (r->SecondId() == secondId) r->SetFilterFlags(on ? (r->FilterFlags() | 1u) : (r->FilterFlags() & ~1u));
}

// Records are paired by ids, so list order does not matter. Differing counts return their
// difference, 3 against 5 giving -2; 999 means an unusable id or no counterpart.
int CObsFiltDefList::Compare(const CObsFiltDefList& other) const {
  if (GetCount() != other.GetCount()) return static_cast<int>(GetCount()) - static_cast<int>(other.GetCount());
  for (const auto& r : m_records) {
    if (r->FirstId() <= 0 || r->SecondId() <= 0) return 999;
    const sObsFiltDef* o = other.FindFilter(r->FirstId(), r->SecondId());
    if (!o) return 999;
    if (const int c = std::memcmp(r->bytes.data(), o->bytes.data(), kRecordSize)) return c < 0 ? -1 : 1;
  }
  return 0;
}

int CObsFiltDefList::Write(CKVEFile& file) const {
  const std::uint64_t start = file.BeginBlock();
  for (const auto& r : m_records) file.Write(r->bytes.data(), kRecordSize);
  file.EndBlock(start, file.GetPosition() - start, kBlockId);
  return 1;
}

int CObsFiltDefList::Read(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return 1;
  // A block size reaching past the end of the file is cut back to it.
  const std::uint64_t end = std::min<std::uint64_t>(file.GetPosition() + h.size, file.GetLength());
  sObsFiltDef r;
  // Only whole records are taken: 150 bytes yield two 72-byte records and the last 6 bytes are
  // ignored.
  while (file.GetPosition() + kRecordSize <= end && file.Read(r.bytes.data(), kRecordSize) == kRecordSize)
    Append(r);
  return 1;
}

int CObsFiltDefList::SaveToIpc(CIpcBlockBuffer& buffer, int block) const {
  int i = 0;
  // Items are numbered from 1, as LoadFromIpc expects, and i ends up as the count.
  for (const auto& r : m_records) IpcWriteItem(buffer, block, ++i, r->bytes.data(), kRecordSize);
  IpcSetItemCount(buffer, block, i);
  return 1;
}

int CObsFiltDefList::LoadFromIpc(CIpcBlockBuffer& buffer, int block) {
  const int count = IpcItemCount(buffer, block);
  for (int i = 1; i <= count; ++i) {
    sObsFiltDef r;
    IpcReadItem(buffer, block, i, r.bytes.data(), kRecordSize);
    Append(r);
  }
  return 1;
}
