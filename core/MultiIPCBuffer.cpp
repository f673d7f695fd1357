#include "core/MultiIPCBuffer.h"

#include "core/IpcBufferErrors.h"
#include "platform/CopyFromMapping.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Kve
{
namespace
{

constexpr std::uint32_t kHeaderSize = sizeof(IpcBufferHeader);
constexpr std::uint32_t kDescriptorSize = sizeof(IpcBlockDescriptor);
constexpr TimeRecord kNoTime = InvalidTimeRecord;

std::uint32_t TableSize(std::uint32_t count)
{
    return kHeaderSize + kDescriptorSize * count;
}

std::uint32_t CheckedSegmentSize(std::uint64_t size)
{
    // The management segment records the size as an int32.
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw IpcBuffer::ResizeError(
            (boost::format("Failed to create shared memory with size %1%: %2%") % size % "size too large").str());
    return static_cast<std::uint32_t>(size);
}

} // namespace

MultiIPCBuffer::MultiIPCBuffer(const std::string& name) : ResizableIPCBuffer(name)
{
    LockExclusive(-1);
    try
    {
        if (GetSize() == 0)
        {
            Resize(kHeaderSize);
            m_header = static_cast<char*>(m_dataSegment->View());
            IpcBufferHeader* h = Header();
            h->blockCount = 0;
            h->changeCounter = 0;
            h->bufferTime = kNoTime;
        }
    }
    catch (...)
    {
        ResizableIPCBuffer::Unlock();
        throw;
    }
    ResizableIPCBuffer::Unlock();
    m_written = false;
}

MultiIPCBuffer::~MultiIPCBuffer() = default;

IpcBufferHeader* MultiIPCBuffer::Header() const
{
    return reinterpret_cast<IpcBufferHeader*>(m_header);
}

IpcBufferHeader MultiIPCBuffer::ReadHeader() const
{
    IpcBufferHeader header{};
    ReadMapped(&header, m_header, sizeof header);
    return header;
}

void MultiIPCBuffer::ReadMapped(void* destination, const void* source, std::size_t length) const
{
    // Another process may cut the segment shorter than it was mapped with.
    if (!Platform::CopyFromMapping(destination, source, length))
        throw std::runtime_error("IPCBuffer: damaged block table in " + GetName() + ": its memory was cut short");
}

char* MultiIPCBuffer::DataStart() const
{
    return m_header + TableSize(static_cast<std::uint32_t>(ReadHeader().blockCount));
}

IpcBlockDescriptor* MultiIPCBuffer::DescriptorAt(std::uint32_t index) const
{
    return reinterpret_cast<IpcBlockDescriptor*>(m_header + kHeaderSize + kDescriptorSize * index);
}

IpcBlockDescriptor MultiIPCBuffer::Checked(std::uint32_t index) const
{
    if (!m_header)
        throw std::out_of_range("IPCBuffer: Invalid block index");
    const std::int32_t count = ReadHeader().blockCount;
    if (count < 0 || index >= static_cast<std::uint32_t>(count))
        throw std::out_of_range("IPCBuffer: Invalid block index");
    // The table and the block must lie inside what is mapped: another
    // process may have written anything there.
    const std::uint64_t mapped = m_dataSegment ? m_dataSegment->MappedSize() : 0;
    const std::uint64_t table = TableSize(static_cast<std::uint32_t>(count));
    if (table > mapped)
        throw std::runtime_error("IPCBuffer: damaged block table in " + GetName());
    IpcBlockDescriptor d{};
    ReadMapped(&d, DescriptorAt(index), sizeof d);
    if (table + d.dataOffset + d.size > mapped)
        throw std::runtime_error("IPCBuffer: damaged block table in " + GetName());
    return d;
}

IpcBlockDescriptor& MultiIPCBuffer::Writable(std::uint32_t index)
{
    Checked(index);
    return Touched(*DescriptorAt(index));
}

IpcBlockDescriptor& MultiIPCBuffer::Touched(IpcBlockDescriptor& d)
{
    if (m_lock.IsExclusive())
    {
        ++d.modCount;
        m_written = true;
    }
    return d;
}

IpcBlockDescriptor& MultiIPCBuffer::Moving(std::uint32_t index)
{
    // While a layout change is under way the descriptors do not yet match
    // the new segment, so they are not checked against it here.
    return Touched(*DescriptorAt(index));
}

std::int32_t MultiIPCBuffer::GetBlockCount() const
{
    return ReadHeader().blockCount;
}

std::int32_t MultiIPCBuffer::GetChangeCounter() const
{
    return ReadHeader().changeCounter;
}

TimeRecord MultiIPCBuffer::GetBufferTime() const
{
    return ReadHeader().bufferTime;
}

std::uint32_t MultiIPCBuffer::GetDescriptorTableSize() const
{
    return TableSize(static_cast<std::uint32_t>(ReadHeader().blockCount));
}

std::uint32_t MultiIPCBuffer::AddBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize)
{
    const std::uint32_t count = static_cast<std::uint32_t>(Header()->blockCount);
    const std::uint32_t table = TableSize(count);
    const std::uint32_t oldSize = static_cast<std::uint32_t>(GetSize());
    auto old = Grow(CheckedSegmentSize(std::uint64_t(oldSize) + size + kDescriptorSize));
    const char* src = static_cast<const char*>(old->View());
    m_header = static_cast<char*>(m_dataSegment->View());

    std::memcpy(m_header, src, table);
    IpcBlockDescriptor d{};
    d.id = id;
    d.size = size;
    d.time = kNoTime;
    d.recordSize = recordSize ? recordSize : size;
    d.dataOffset = oldSize - table;
    std::memcpy(m_header + table, &d, kDescriptorSize);
    std::memcpy(m_header + table + kDescriptorSize, src + table, oldSize - table);

    Header()->blockCount += 1;
    Header()->changeCounter += 1;
    m_written = true;
    return count;
}

std::uint32_t MultiIPCBuffer::AddRingBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize)
{
    std::uint32_t index;
    try
    {
        index = AddBlock(id, size, recordSize);
    }
    catch (const IpcBuffer::ResizeError& e)
    {
        throw IpcBuffer::AddError(
            (boost::format("Failed to add ring block because resizing of the block failed: %1%") % e.what()).str());
    }
    Writable(index).flags = 1;
    return index;
}

void MultiIPCBuffer::RemoveBlock(std::uint32_t index)
{
    const IpcBlockDescriptor removed = Checked(index);
    const std::uint32_t count = static_cast<std::uint32_t>(Header()->blockCount);
    const std::uint32_t table = TableSize(count);
    const std::uint32_t oldSize = static_cast<std::uint32_t>(GetSize());
    const std::uint32_t b = removed.size;
    auto old = Grow(oldSize - b - kDescriptorSize);
    const char* src = static_cast<const char*>(old->View());
    m_header = static_cast<char*>(m_dataSegment->View());

    const std::uint32_t before = TableSize(index);
    const std::uint32_t blockStart = table + removed.dataOffset;
    std::memcpy(m_header, src, before);
    std::memcpy(m_header + before, src + before + kDescriptorSize, blockStart - before - kDescriptorSize);
    std::memcpy(m_header + blockStart - kDescriptorSize, src + blockStart + b, oldSize - blockStart - b);

    Header()->blockCount -= 1;
    for (std::uint32_t i = index; i + 1 < count; ++i)
        Moving(i).dataOffset -= b;
    // Readers must notice a removal even when no block followed it.
    m_written = m_written || m_lock.IsExclusive();
}

void MultiIPCBuffer::ResizeBlock(std::uint32_t index, std::uint32_t newSize, bool keepRecordSize)
{
    const IpcBlockDescriptor before = Checked(index);
    const std::int64_t delta = std::int64_t(newSize) - before.size;
    if (delta == 0)
        return;
    // A record size of 0 (a block of size 0, or a ring shrunk below its
    // capacity) holds no records rather than dividing by zero.
    const std::uint32_t oldCapacity = before.recordSize ? before.size / before.recordSize : 0;
    const std::uint32_t count = static_cast<std::uint32_t>(Header()->blockCount);
    const std::uint32_t table = TableSize(count);
    const std::uint32_t oldSize = static_cast<std::uint32_t>(GetSize());
    auto old = Grow(CheckedSegmentSize(std::uint64_t(std::int64_t(oldSize) + delta)));
    const char* src = static_cast<const char*>(old->View());
    m_header = static_cast<char*>(m_dataSegment->View());

    const std::uint32_t blockStart = table + before.dataOffset;
    std::memcpy(m_header, src, blockStart);
    std::memcpy(m_header + blockStart + newSize, src + blockStart + before.size, oldSize - blockStart - before.size);

    IpcBlockDescriptor& d = Moving(index);
    if ((d.flags & 1) || !keepRecordSize)
        d.recordSize = oldCapacity ? newSize / oldCapacity : newSize;
    else
        d.recordSize = std::min(before.recordSize, newSize);
    d.size = newSize;

    char* block = m_header + blockStart;
    std::memset(block, 0, newSize);
    if (before.recordSize && d.validCount && d.recordSize)
    {
        const std::uint32_t keep = std::min(newSize / d.recordSize, oldCapacity);
        const std::uint32_t bytes = std::min(d.recordSize, before.recordSize);
        for (std::uint32_t r = 0; r < keep; ++r)
            std::memcpy(block + std::size_t(r) * d.recordSize, src + blockStart + std::size_t(r) * before.recordSize,
                        bytes);
    }
    for (std::uint32_t i = index + 1; i < count; ++i)
        Moving(i).dataOffset += static_cast<std::uint32_t>(delta);
}

std::uint32_t MultiIPCBuffer::FindBlock(std::int32_t id) const
{
    const std::uint32_t count = static_cast<std::uint32_t>(std::max(GetBlockCount(), 0));
    for (std::uint32_t i = 0; i < count; ++i)
        if (Checked(i).id == id)
            return i;
    return count;
}

std::int32_t MultiIPCBuffer::GetBlockId(std::uint32_t index) const
{
    return Checked(index).id;
}

std::uint32_t MultiIPCBuffer::GetBlockSize(std::uint32_t index) const
{
    return Checked(index).size;
}

std::int32_t MultiIPCBuffer::GetBlockModCount(std::uint32_t index) const
{
    return Checked(index).modCount;
}

bool MultiIPCBuffer::IsRingBlock(std::uint32_t index) const
{
    return (Checked(index).flags & 1) != 0;
}

std::uint32_t MultiIPCBuffer::GetRecordSize(std::uint32_t index) const
{
    return Checked(index).recordSize;
}

std::uint32_t MultiIPCBuffer::GetRecordCount(std::uint32_t index) const
{
    return Checked(index).validCount;
}

TimeRecord MultiIPCBuffer::GetBlockTime(std::uint32_t index) const
{
    return Checked(index).time;
}

void MultiIPCBuffer::SetBlockTime(std::uint32_t index, const CKVETime& time)
{
    Writable(index).time = time.ToTimeRecord();
    if (CKVETime::FromTimeRecord(Header()->bufferTime) < time)
        Header()->bufferTime = time.ToTimeRecord();
}

void MultiIPCBuffer::SetRecordSize(std::uint32_t index, std::uint32_t recordSize)
{
    Writable(index).recordSize = recordSize;
}

void MultiIPCBuffer::SetRecordCount(std::uint32_t index, std::uint32_t count)
{
    Writable(index).validCount = count;
}

std::uint32_t MultiIPCBuffer::GetRecordCapacity(std::uint32_t index) const
{
    const IpcBlockDescriptor& d = Checked(index);
    return d.recordSize ? d.size / d.recordSize : 0;
}

void* MultiIPCBuffer::GetBlockData(std::uint32_t index)
{
    // The offset from the checked copy: a reader's segment may be cut
    // short between any two reads of it.
    Writable(index);
    return DataStart() + Checked(index).dataOffset;
}

const void* MultiIPCBuffer::GetBlockData(std::uint32_t index) const
{
    return DataStart() + Checked(index).dataOffset;
}

void* MultiIPCBuffer::GetRecordData(std::uint32_t index, std::uint32_t record)
{
    Writable(index);
    const IpcBlockDescriptor d = Checked(index);
    return DataStart() + d.dataOffset + std::size_t(record) * d.recordSize;
}

const void* MultiIPCBuffer::GetRecordData(std::uint32_t index, std::uint32_t record) const
{
    const IpcBlockDescriptor& d = Checked(index);
    return DataStart() + d.dataOffset + std::size_t(record) * d.recordSize;
}

IpcBlockDescriptor* MultiIPCBuffer::GetDescriptor(std::uint32_t index)
{
    return &Writable(index);
}

const IpcBlockDescriptor* MultiIPCBuffer::GetDescriptor(std::uint32_t index) const
{
    Checked(index);
    return DescriptorAt(index);
}

std::uint32_t MultiIPCBuffer::AddRingRecord(std::uint32_t index, const void* record, std::uint32_t length,
                                            const void* extra, std::uint32_t extraLength)
{
    if (!record || length == 0)
        return Checked(index).validCount;
    const std::uint32_t capacity = GetRecordCapacity(index);
    if (capacity == 0)
        throw IpcBuffer::AddError("Failed to add ring record because the block has no record capacity");
    const std::uint64_t total = std::uint64_t(length) + (extra ? extraLength : 0);
    if (GetRecordSize(index) < total)
    {
        const std::uint64_t grown = (total + total / 10) * capacity;
        try
        {
            ResizeBlock(index, CheckedSegmentSize(grown), true);
        }
        catch (const IpcBuffer::ResizeError& e)
        {
            throw IpcBuffer::AddError(
                (boost::format("Failed to add ring record because resizing of the block failed: %1%") % e.what())
                    .str());
        }
        // A block that is not a ring keeps its record size on a resize;
        // writing the record anyway would run past its slot.
        if (GetRecordSize(index) < total)
            throw IpcBuffer::AddError("Failed to add ring record because the record does not fit the block");
    }
    IpcBlockDescriptor& d = Writable(index);
    char* slot = DataStart() + d.dataOffset + std::size_t(d.nextSlot % capacity) * d.recordSize;
    std::memcpy(slot, record, length);
    if (extra && extraLength)
        std::memcpy(slot + length, extra, extraLength);
    d.nextSlot = (d.nextSlot % capacity) + 1;
    if (d.nextSlot == capacity)
        d.nextSlot = 0;
    if (d.validCount < capacity)
        d.validCount += 1;
    return d.validCount;
}

std::uint32_t MultiIPCBuffer::GetNewestRecordIndex(std::uint32_t index) const
{
    const IpcBlockDescriptor& d = Checked(index);
    if (d.validCount == 0)
        return GetRecordCapacity(index);
    return d.nextSlot == 0 ? d.validCount - 1 : d.nextSlot - 1;
}

bool MultiIPCBuffer::LockExclusive(int timeoutMs)
{
    if (!ResizableIPCBuffer::LockExclusive(timeoutMs))
        return false;
    m_header = m_dataSegment ? static_cast<char*>(m_dataSegment->View()) : nullptr;
    return true;
}

bool MultiIPCBuffer::LockShared(int timeoutMs)
{
    if (!ResizableIPCBuffer::LockShared(timeoutMs))
        return false;
    m_header = m_dataSegment ? static_cast<char*>(m_dataSegment->View()) : nullptr;
    return true;
}

bool MultiIPCBuffer::Unlock()
{
    if (m_lock.IsExclusive() && m_written && m_header)
        Header()->changeCounter += 1;
    m_written = false;
    return ResizableIPCBuffer::Unlock();
}

} // namespace Kve
