/*
 * Gives block and item access to a named shared-memory buffer, with block and item numbers counted
 * from 1 while the buffer underneath counts from 0. The owner (mode 1) locks exclusively and lays
 * out the blocks; other users take a shared lock and read. Block numbers pass through Index and
 * item accesses through CheckRange, both of which throw std::out_of_range before memory is
 * touched. The free functions at the end move definition-list records through the same item calls
 * and tolerate a peer whose item size differs.
 */
#include "surveydb/CIpcBlockBuffer.h"

#include <cstring>
#include <stdexcept>

#include "core/TimeTexts.h"

namespace {

// A block with this id is measured by its full size, not by its record count.
constexpr std::int32_t kWholeBlockId = 85;

[[noreturn]] void InvalidBlock() { throw std::out_of_range("IPCBuffer: Invalid block index"); }

// Whether a locked buffer holds blocks. One whose memory was cut short
// counts as holding them: the read that follows meets the damage, where
// the reader reports it.
bool AnyBlocks(const Kve::MultiIPCBuffer& buffer) {
  try {
    return buffer.GetBlockCount() > 0;
  } catch (const std::runtime_error&) {
    return true;
  }
}

}  // namespace

CIpcBlockBuffer::CIpcBlockBuffer(const std::string& name, int mode)
    : m_owner(mode == 1), m_name(name), m_buffer(name) {}

// A lock still held when the object goes, for instance while an exception unwinds, is given back
// here so that other processes are not kept waiting.
CIpcBlockBuffer::~CIpcBlockBuffer() {
  if (m_buffer.IsLocked()) m_buffer.Unlock();
}

// The owner may lock an empty buffer, since it has yet to add the blocks. A reader gets false for
// an empty buffer and then holds no lock, so Unlock is due only after true.
bool CIpcBlockBuffer::Lock() {
  if (m_owner) return m_buffer.LockExclusive(-1);
  if (!m_buffer.LockShared(-1)) return false;
  if (AnyBlocks(m_buffer)) return true;
  m_buffer.Unlock();
  return false;
}

bool CIpcBlockBuffer::Unlock() {
  if (m_buffer.IsLocked()) m_buffer.Unlock();
  return true;
}

// A lock already held is used and left in place; otherwise one is taken just for the question.
// False therefore also covers a lock that could not be had.
bool CIpcBlockBuffer::HasBlocks() {
  if (m_buffer.IsLocked()) return AnyBlocks(m_buffer);
  const bool taken = m_owner ? m_buffer.LockExclusive(-1) : m_buffer.LockShared(-1);
  if (!taken) return false;
  const bool any = AnyBlocks(m_buffer);
  m_buffer.Unlock();
  return any;
}

std::uint32_t CIpcBlockBuffer::Index(int block) const {
  if (block < 1 || block > m_buffer.GetBlockCount()) InvalidBlock();
  return static_cast<std::uint32_t>(block - 1);
}

void CIpcBlockBuffer::CheckRange(int block, std::uint64_t offset, std::uint64_t length) const {
  const std::uint64_t size = m_buffer.GetBlockSize(Index(block));
  // Comparing with size - offset avoids a sum that could overflow. In a block of 100 bytes, offset
  // 90 with length 20 is refused because only 10 remain, while offset 100 with length 0 passes.
  if (offset > size || length > size - offset)
    throw std::out_of_range("IPCBuffer: access outside block " + std::to_string(block) + " of " +
                            m_name);
}

// Copies a full item of the block's own record size, so the destination must have room for that
// many bytes, whatever the caller's type measures.
int CIpcBlockBuffer::ReadItem(int block, int item, void* destination) {
  const std::uint32_t i = Index(block);
  const std::uint32_t size = m_buffer.GetRecordSize(i);
  if (item < 1) throw std::out_of_range("IPCBuffer: invalid item number");
  // The product is taken in 64 bits, so a large item number cannot wrap round to an offset inside
  // the block.
  CheckRange(block, static_cast<std::uint64_t>(item - 1) * size, size);
  m_buffer.ReadMapped(destination, m_buffer.GetRecordData(i, static_cast<std::uint32_t>(item - 1)), size);
  return 1;
}

int CIpcBlockBuffer::WriteItem(int block, int item, const void* source) {
  const std::uint32_t i = Index(block);
  const std::uint32_t size = m_buffer.GetRecordSize(i);
  if (item < 1) throw std::out_of_range("IPCBuffer: invalid item number");
  CheckRange(block, static_cast<std::uint64_t>(item - 1) * size, size);
  std::memcpy(m_buffer.GetRecordData(i, static_cast<std::uint32_t>(item - 1)), source, size);
  return 1;
}

// Unlike WriteItem, this takes the caller's length and widens the block's items when it is larger.
// A shorter source leaves the item size alone and overwrites only the first bytes of the item. The
// record count is not set here; callers do that afterwards.
void CIpcBlockBuffer::WriteSizedItem(int block, int item, const void* source, std::uint32_t length) {
  const std::uint32_t i = Index(block);
  const std::uint32_t itemSize = m_buffer.GetRecordSize(i);
  if (length > itemSize) {
    // The number of items that fit is kept: a 400-byte block of 100-byte items holds 4, so a
    // length of 150 makes it 600 bytes.
    const std::uint32_t capacity = itemSize ? m_buffer.GetBlockSize(i) / itemSize : 0;
    m_buffer.ResizeBlock(i, length * capacity, true);
    m_buffer.SetRecordSize(i, length);
  }
  if (item < 1) throw std::out_of_range("IPCBuffer: invalid item number");
  // Read again because the branch above may have changed it; the item's offset depends on the new
  // size.
  const std::uint32_t size = m_buffer.GetRecordSize(i);
  CheckRange(block, static_cast<std::uint64_t>(item - 1) * size, length);
  std::memcpy(m_buffer.GetRecordData(i, static_cast<std::uint32_t>(item - 1)), source, length);
}

// For a ring block the answer comes from the newest record's index, so index 4 gives 5. An index
// equal to the capacity means that there is no newest record, hence 0.
int CIpcBlockBuffer::GetItemCount(int block) {
  const std::uint32_t i = Index(block);
  const std::uint32_t count = m_buffer.GetRecordCount(i);
  if (count == 0) return 0;
  if (!m_buffer.IsRingBlock(i)) return static_cast<int>(count);
  const std::uint32_t newest = m_buffer.GetNewestRecordIndex(i);
  if (newest == m_buffer.GetRecordCapacity(i)) return 0;
  return static_cast<int>(newest + 1);
}

int CIpcBlockBuffer::GetBlockDataSize(int block) {
  // Without a lock the size is 0, so ReadBlock then copies nothing yet still returns 1.
  if (!m_buffer.IsLocked()) return 0;
  const std::uint32_t i = Index(block);
  if (m_buffer.GetBlockId(i) == kWholeBlockId) return static_cast<int>(m_buffer.GetBlockSize(i));
  // A peer's count may claim more records than the block holds: what is
  // meaningful never exceeds the block.
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(m_buffer.GetRecordCount(i)) * m_buffer.GetRecordSize(i);
  return static_cast<int>(std::min<std::uint64_t>(bytes, m_buffer.GetBlockSize(i)));
}

// The destination must hold GetBlockDataSize bytes; ask for that under the same lock, as the size
// may change between locks.
int CIpcBlockBuffer::ReadBlock(int block, void* destination) {
  const int size = GetBlockDataSize(block);
  if (size > 0) m_buffer.ReadMapped(destination, m_buffer.GetBlockData(Index(block)), static_cast<std::size_t>(size));
  return 1;
}

int CIpcBlockBuffer::WriteBlock(int block, const void* source, std::uint32_t length) {
  const std::uint32_t i = Index(block);
  // A source longer than the block is cut to fit, whereas WriteBlockAt throws.
  const std::uint32_t n = std::min(length, m_buffer.GetBlockSize(i));
  std::memcpy(m_buffer.GetBlockData(i), source, n);
  return 1;
}

int CIpcBlockBuffer::WriteBlockAt(int block, std::uint32_t offset, const void* source,
                                  std::uint32_t length) {
  CheckRange(block, offset, length);
  std::memcpy(static_cast<char*>(m_buffer.GetBlockData(Index(block))) + offset, source, length);
  return 1;
}

// The three arrays run in parallel and need count elements each. The result is the total number of
// blocks, including those that were there before.
int CIpcBlockBuffer::AddBlocks(int count, const std::int32_t* ids, const std::uint32_t* sizes,
                               const std::uint32_t* itemSizes) {
  for (int k = 0; k < count; ++k) m_buffer.AddBlock(ids[k], sizes[k], itemSizes[k]);
  return m_buffer.GetBlockCount();
}

// Removes the given block and those after it by deleting at the same index until the count falls
// below it: with 5 blocks and block 3, index 2 goes three times and 2 blocks stay. A number below
// 1 removes them all.
int CIpcBlockBuffer::RemoveBlocksFrom(int block) {
  if (block < 1) block = 1;
  while (m_buffer.GetBlockCount() >= block) m_buffer.RemoveBlock(static_cast<std::uint32_t>(block - 1));
  return 1;
}

// Zeroes the contents only; the blocks themselves stay, and their number is returned.
int CIpcBlockBuffer::ClearBlocks() {
  const int count = m_buffer.GetBlockCount();
  for (int b = 0; b < count; ++b) {
    const auto i = static_cast<std::uint32_t>(b);
    std::memset(m_buffer.GetBlockData(i), 0, m_buffer.GetBlockSize(i));
  }
  return count;
}

int CIpcBlockBuffer::GetBlockTime(int block, SYSTEMTIME& time) {
  time = SystemTimeFromKveTime(GetBlockTime(block));
  return 1;
}

CKVETime CIpcBlockBuffer::GetBlockTime(int block) {
  return CKVETime::FromTimeRecord(m_buffer.GetBlockTime(Index(block)));
}

int CIpcBlockBuffer::SetBlockTime(int block, const SYSTEMTIME& time) {
  // The buffer also raises its own time to a later block time.
  m_buffer.SetBlockTime(Index(block), CKVETime::FromTimeRecord(TimeRecordFromSystemTime(time)));
  return 1;
}

int CIpcBlockBuffer::SetBlockTimeNow(int block) { return SetBlockTime(block, Kve::SystemTimeNowUtc()); }

int CIpcBlockBuffer::GetBufferTime(SYSTEMTIME& time) {
  time = SystemTimeFromKveTime(GetBufferTime());
  return 1;
}

CKVETime CIpcBlockBuffer::GetBufferTime() { return CKVETime::FromTimeRecord(m_buffer.GetBufferTime()); }

// Presence is checked first, so a probe is opened only for a buffer that is there. The wait for
// the lock is limited, and a lock not obtained in that time also gives false.
bool CIpcBlockBuffer::Exists(const std::string& name) {
  if (!IsPresent(name)) return false;
  Kve::MultiIPCBuffer probe(name);
  const bool locked = probe.LockShared(1000);
  const bool any = locked && AnyBlocks(probe);
  if (locked) probe.Unlock();
  return any;
}

bool CIpcBlockBuffer::IsPresent(const std::string& name) {
  return Kve::MultiIPCBuffer::IsPresent(name);
}

int CIpcBlockBuffer::CopyBytes(void* destination, const void* source, std::uint32_t length) {
  std::memcpy(destination, source, length);
  return 1;
}

// A failure to create the event is not passed on: the handle stays null, which users of the event
// must expect. Deleting null in the destructor does nothing.
CIpcEvent::CIpcEvent(const std::string& name) : m_name(name) {
  try {
    m_hEvent = new Kve::Platform::NamedEvent(name, true, false);
  } catch (const std::exception&) {
    m_hEvent = nullptr;
  }
}

CIpcEvent::~CIpcEvent() {
  delete m_hEvent;
  m_hEvent = nullptr;
}

// Item transfer used by the definition lists.
#include "surveydb/DefinitionList.h"

// Takes the stored record count as it is, without the ring handling of GetItemCount.
int IpcItemCount(CIpcBlockBuffer& buffer, int block) {
  const auto index = static_cast<std::uint32_t>(block - 1);
  // Items of no bytes hold nothing, whatever count the peer states (up to
  // 2^31 default records would otherwise be made): such a block reads as
  // empty, as a header sub-list's does.
  if (buffer.Buffer().GetRecordSize(index) == 0) return 0;
  return static_cast<int>(buffer.Buffer().GetRecordCount(index));
}

void IpcReadItem(CIpcBlockBuffer& buffer, int block, int item, void* dst, std::size_t size) {
  // The peer's item size may differ from our record: copy what both have.
  const std::uint32_t itemSize = buffer.Buffer().GetRecordSize(static_cast<std::uint32_t>(block - 1));
  // A block that is not itemised has nothing to copy: the record keeps its
  // defaults (and no copy is made from an empty buffer's null data).
  if (itemSize == 0) return;
  // An item larger than its block cannot be read from it: refused as the
  // read would refuse it, before a scratch copy of the peer's size is made.
  if (itemSize > buffer.Buffer().GetBlockSize(static_cast<std::uint32_t>(block - 1)))
    throw std::out_of_range("IPCBuffer: access outside block " + std::to_string(block) + " of " + buffer.GetName());
  // ReadItem writes the peer's full item size, which could overrun dst. With 20-byte items and a
  // 16-byte record, 16 bytes are copied; with 12-byte items the record's last 4 keep their
  // defaults.
  std::vector<std::uint8_t> scratch(itemSize);
  buffer.ReadItem(block, item, scratch.data());
  std::memcpy(dst, scratch.data(), std::min<std::size_t>(size, itemSize));
}

void IpcWriteItem(CIpcBlockBuffer& buffer, int block, int item, const void* src, std::size_t size) {
  buffer.WriteSizedItem(block, item, src, static_cast<std::uint32_t>(size));
}

// Needed after the items are written, because IpcWriteItem leaves the count alone and readers go
// by it.
void IpcSetItemCount(CIpcBlockBuffer& buffer, int block, int count) {
  buffer.Buffer().SetRecordCount(static_cast<std::uint32_t>(block - 1), static_cast<std::uint32_t>(count));
}
