#pragma once
// Numbered blocks inside a resizable shared buffer. Each block has an id
// chosen by its user, a size, a time and a modification counter; a ring
// block holds fixed-size records written round the ring.
//
// Data segment (little-endian, offsets from its start):
//   header, 24 bytes:  0 int32 block count | 4 int32 change counter | 8 time record (16)
//   descriptor i at 24 + 56 i, 56 bytes:
//      0 int32 id | 4 uint32 size | 8 int32 modification counter | 12 int32 reserved
//     16 time record (16) | 32 uint32 valid records | 36 uint32 next ring slot
//     40 uint32 record size | 44 uint32 flags (bit 0 ring) | 48 uint32 data offset
//        (from the end of the descriptor table) | 52 int32 reserved
//   block data, in index order without gaps, behind the descriptor table.
// A time record is int32 day, 4 reserved bytes, double seconds; a new one
// holds day 0 and seconds -1.0 (no time).
//
// Changes need the exclusive lock. Every writable access to a block under
// the exclusive lock raises its modification counter, and an unlock after
// any change raises the buffer's change counter, so readers can tell what
// changed since they last looked.

#include "core/CKVETime.h"
#include "core/ResizableIPCBuffer.h"
#include "core/TimeRecord.h"

#include <cstdint>
#include <string>

namespace Kve
{

#pragma pack(push, 1)
struct IpcBufferHeader
{
    std::int32_t blockCount;
    std::int32_t changeCounter;
    TimeRecord bufferTime;
};
struct IpcBlockDescriptor
{
    std::int32_t id;
    std::uint32_t size;
    std::int32_t modCount;
    std::int32_t reserved1;
    TimeRecord time;
    std::uint32_t validCount;
    std::uint32_t nextSlot;
    std::uint32_t recordSize;
    std::uint32_t flags;
    std::uint32_t dataOffset;
    std::int32_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(IpcBufferHeader) == 24);
static_assert(sizeof(IpcBlockDescriptor) == 56);

class MultiIPCBuffer : public ResizableIPCBuffer, public virtual ILockable
{
public:
    /// Opens buffer `name`; the first user finds it empty and makes it a
    /// 24-byte header with no blocks.
    explicit MultiIPCBuffer(const std::string& name);
    ~MultiIPCBuffer() override;

    std::int32_t GetBlockCount() const;
    std::int32_t GetChangeCounter() const;
    TimeRecord GetBufferTime() const;

    /// Appends a block of `size` bytes; a record size of 0 means one record
    /// of the whole block. Returns the new index. Throws IpcBuffer::ResizeError.
    std::uint32_t AddBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize);
    /// As AddBlock, as a ring. Throws IpcBuffer::AddError.
    std::uint32_t AddRingBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize);
    void RemoveBlock(std::uint32_t index);
    /// Gives block `index` `newSize` bytes (see the implementation for how
    /// records are kept). Throws IpcBuffer::ResizeError.
    void ResizeBlock(std::uint32_t index, std::uint32_t newSize, bool keepRecordSize);

    /// Index of the first block with `id`; the block count when none.
    std::uint32_t FindBlock(std::int32_t id) const;

    // Every operation below throws std::out_of_range "IPCBuffer: Invalid
    // block index" for an index at or beyond the block count.
    std::int32_t GetBlockId(std::uint32_t index) const;
    std::uint32_t GetBlockSize(std::uint32_t index) const;
    std::int32_t GetBlockModCount(std::uint32_t index) const;
    bool IsRingBlock(std::uint32_t index) const;
    std::uint32_t GetRecordSize(std::uint32_t index) const;
    std::uint32_t GetRecordCount(std::uint32_t index) const;
    TimeRecord GetBlockTime(std::uint32_t index) const;
    /// Stores the time (an invalid one as all zero) and raises the buffer
    /// time to it when it is later.
    void SetBlockTime(std::uint32_t index, const CKVETime& time);
    void SetRecordSize(std::uint32_t index, std::uint32_t recordSize);
    void SetRecordCount(std::uint32_t index, std::uint32_t count);
    /// Block size / record size; 0 for a record size of 0.
    std::uint32_t GetRecordCapacity(std::uint32_t index) const;

    /// The writable forms count as a change of the block under the exclusive lock.
    void* GetBlockData(std::uint32_t index);
    const void* GetBlockData(std::uint32_t index) const;
    /// Block data + record × record size (the record number is not checked).
    void* GetRecordData(std::uint32_t index, std::uint32_t record);
    const void* GetRecordData(std::uint32_t index, std::uint32_t record) const;
    IpcBlockDescriptor* GetDescriptor(std::uint32_t index);
    const IpcBlockDescriptor* GetDescriptor(std::uint32_t index) const;
    /// Copies `length` bytes at `source`, inside this buffer's data (a
    /// pointer the accessors above gave), to `destination`. Every read of a
    /// peer's data goes through here: throws std::runtime_error "IPCBuffer:
    /// damaged block table in " + name ... when another process cut the
    /// segment shorter than it was mapped.
    void ReadMapped(void* destination, const void* source, std::size_t length) const;

    /// Writes a record (and `extra` behind it) into the next slot of ring
    /// block `index`, first growing the records when they are too short.
    /// Returns the valid record count (unchanged when nothing is written).
    /// Throws IpcBuffer::AddError, also for a ring with no capacity.
    std::uint32_t AddRingRecord(std::uint32_t index, const void* record, std::uint32_t length,
                                const void* extra = nullptr, std::uint32_t extraLength = 0);
    /// Index of the newest record; the capacity when the ring is empty.
    std::uint32_t GetNewestRecordIndex(std::uint32_t index) const;
    std::uint32_t GetDescriptorTableSize() const;

    bool LockExclusive(int timeoutMs) override;
    bool LockShared(int timeoutMs) override;
    bool Unlock() override;
    using ResizableIPCBuffer::IsLocked;

private:
    IpcBufferHeader* Header() const;
    /// A copy of the header, read as ReadMapped reads.
    IpcBufferHeader ReadHeader() const;
    IpcBlockDescriptor* DescriptorAt(std::uint32_t index) const;
    /// A copy of descriptor `index`, checked against what is mapped.
    IpcBlockDescriptor Checked(std::uint32_t index) const;
    IpcBlockDescriptor& Writable(std::uint32_t index);
    IpcBlockDescriptor& Touched(IpcBlockDescriptor& d);
    IpcBlockDescriptor& Moving(std::uint32_t index);
    char* DataStart() const;

    char* m_header = nullptr;
    bool m_written = false;
};

} // namespace Kve
