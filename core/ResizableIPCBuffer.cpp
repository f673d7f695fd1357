/*
 * Keeps a shared buffer that can change size while several processes use it. A small fixed
 * management segment holds the current size and a generation number, and the bytes live in a data
 * segment whose name ends in that generation. Resizing makes the next generation's segment and
 * publishes its number; another user notices the change when it next takes the lock, and maps the
 * new segment then. Size, generation and data pointers therefore need to be read under the lock.
 */
#include "core/ResizableIPCBuffer.h"

#include "core/IpcBufferErrors.h"
#include "platform/IpcName.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>

namespace Kve
{
namespace
{

std::string ManagementName(const std::string& name)
{
    return name + "_MNGT";
}

} // namespace

// The 8 bytes of management hold two 32-bit integers: the size at index 0, the generation at index
// 1.
ResizableIPCBuffer::ResizableIPCBuffer(const std::string& name)
    : BaseIPCBuffer(name), m_management(ManagementName(name), 8, 0), m_name(name)
{
}

ResizableIPCBuffer::~ResizableIPCBuffer() = default;

bool ResizableIPCBuffer::IsPresent(const std::string& name)
{
    // Asks for the management segment because its name is fixed, while the data segment's name
    // changes with each resize.
    return Platform::IpcObjectExists(ManagementName(name));
}

std::int32_t* ResizableIPCBuffer::Management() const
{
    return static_cast<std::int32_t*>(m_management.View());
}

std::int32_t ResizableIPCBuffer::GetSize() const
{
    return Management()[0];
}

void ResizableIPCBuffer::SetSize(std::int32_t size)
{
    Management()[0] = size;
}

std::int32_t ResizableIPCBuffer::GetGeneration() const
{
    return Management()[1];
}

void ResizableIPCBuffer::IncrementGeneration()
{
    ++Management()[1];
}

std::string ResizableIPCBuffer::DataSegmentName() const
{
    return m_name + "_" + std::to_string(GetGeneration());
}

std::string ResizableIPCBuffer::NextDataSegmentName() const
{
    return m_name + "_" + std::to_string(GetGeneration() + 1);
}

bool ResizableIPCBuffer::Remap()
{
    // An unchanged generation means the mapping is still current, so the usual lock costs one
    // comparison.
    if (GetGeneration() == m_generationSeen)
        return false;
    m_dataSegment.reset();
    m_dataSegment = std::make_unique<SharedMemorySegment>(DataSegmentName(), static_cast<std::uint32_t>(GetSize()), 0);
    // Recorded after the mapping succeeded: if the constructor throws, the old number stays and
    // the next lock tries again.
    m_generationSeen = GetGeneration();
    return true;
}

std::unique_ptr<SharedMemorySegment> ResizableIPCBuffer::Grow(std::uint32_t newSize)
{
    // A segment of this name left by an earlier run of the system would be
    // opened with its old size and contents: the next generation must be new.
    const std::string next = NextDataSegmentName();
    Platform::RemoveIpcObject(next);
    std::unique_ptr<SharedMemorySegment> fresh;
    try
    {
        // Created before the shared fields change, so a failure leaves the size, the generation
        // and the current mapping as they were.
        fresh = std::make_unique<SharedMemorySegment>(next, newSize, 0);
    }
    catch (const std::exception& e)
    {
        throw IpcBuffer::ResizeError(
            (boost::format("Failed to create shared memory with size %1%: %2%") % newSize % e.what()).str());
    }
    IncrementGeneration();
    SetSize(static_cast<std::int32_t>(newSize));
    std::unique_ptr<SharedMemorySegment> old = std::move(m_dataSegment);
    m_dataSegment = std::move(fresh);
    // Marks the new generation as seen, so this object's next lock does not map the segment again.
    m_generationSeen = GetGeneration();
    if (old)
        old->RemoveName();
    // The old segment has lost its name but is handed back still mapped, so that the caller can
    // copy from it.
    return old;
}

void ResizableIPCBuffer::Resize(std::uint32_t newSize)
{
    const std::uint32_t oldSize = static_cast<std::uint32_t>(GetSize());
    if (newSize == oldSize)
        return;
    std::unique_ptr<SharedMemorySegment> old = Grow(newSize);
    // Copies what both segments have room for: growing from 1024 to 4096 copies at most 1024
    // bytes, shrinking from 1024 to 512 copies 512.
    if (old && old->View() && m_dataSegment->View())
        std::memcpy(m_dataSegment->View(), old->View(), std::min({newSize, oldSize, static_cast<std::uint32_t>(old->MappedSize())}));
}

bool ResizableIPCBuffer::LockExclusive(int timeoutMs)
{
    if (!m_lock.LockExclusive(timeoutMs))
        return false;
    try
    {
        Remap();
    }
    catch (...)
    {
        // The caller sees an exception rather than a held lock and would not call Unlock, so the
        // lock is released here first.
        m_lock.UnlockExclusive();
        throw;
    }
    return true;
}

bool ResizableIPCBuffer::LockShared(int timeoutMs)
{
    if (!m_lock.LockShared(timeoutMs))
        return false;
    try
    {
        Remap();
    }
    catch (...)
    {
        m_lock.UnlockShared();
        throw;
    }
    return true;
}

bool ResizableIPCBuffer::Unlock()
{
    if (m_lock.IsShared())
        m_lock.UnlockShared();
    else if (m_lock.IsExclusive())
        m_lock.UnlockExclusive();
    else
        return false;
    return true;
}

bool ResizableIPCBuffer::IsLocked() const
{
    return m_lock.IsLocked();
}

void ResizableIPCBuffer::RemoveAll(const std::string& name)
{
    // Every object of the buffer is named N + "_" + something.
    Platform::RemoveIpcObjectsWithPrefix(name + "_");
}

} // namespace Kve
