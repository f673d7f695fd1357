#pragma once
// A named buffer whose size can change while several processes use it. A
// mapping cannot grow, so every new size is a new segment N + "_" + g of
// generation g; the management segment N + "_MNGT" (int32 size, int32
// generation) names the current one. Locking through ILockable re-maps to
// the current generation. A replaced generation's name is removed at once:
// nobody opens it again, and processes that still map it keep it until
// they re-map.

#include "core/BaseIPCBuffer.h"
#include "core/ILockable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kve
{

class ResizableIPCBuffer : public BaseIPCBuffer, public virtual ILockable
{
public:
    explicit ResizableIPCBuffer(const std::string& name);
    ~ResizableIPCBuffer() override;

    /// Maps the current generation when it is not the one mapped; true then.
    bool Remap();
    /// Moves the data to a new generation of `newSize` bytes, keeping the
    /// leading bytes. The caller holds the exclusive lock.
    void Resize(std::uint32_t newSize);

    std::int32_t GetSize() const;
    void SetSize(std::int32_t size);
    std::int32_t GetGeneration() const;
    void IncrementGeneration();
    std::string DataSegmentName() const;
    std::string NextDataSegmentName() const;
    const std::string& GetName() const { return m_name; }

    bool LockExclusive(int timeoutMs) override;
    bool LockShared(int timeoutMs) override;
    bool Unlock() override;
    bool IsLocked() const override;

    /// Whether buffer `name` exists, without making any of its objects: its
    /// management segment, made by the buffer's first user, names it.
    static bool IsPresent(const std::string& name);

    /// Removes every named object of buffer `name` (all generations, the
    /// management segment and the lock). For tests and for clearing up after
    /// every user has ended; processes that have them mapped keep them.
    static void RemoveAll(const std::string& name);

protected:
    /// Creates the next generation with `newSize` bytes, makes it current and
    /// hands back the old segment for the caller to copy from and destroy.
    /// Throws IpcBuffer::ResizeError when the segment cannot be created.
    std::unique_ptr<SharedMemorySegment> Grow(std::uint32_t newSize);

private:
    std::int32_t* Management() const;

    SharedMemorySegment m_management;
    std::string m_name;
    std::int32_t m_generationSeen = 0;
};

} // namespace Kve
