#pragma once
// One named shared-memory segment of an IPC buffer. The first process to
// construct a segment of a name creates and fills it; later ones open it as
// it is, with its existing size and contents.

#include "platform/SharedMemory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kve
{

class SharedMemorySegment
{
public:
    /// Creates or opens segment `name` of (sizeHigh << 32 | sizeLow) bytes,
    /// filled from `initial` (else with zero bytes) when new. A size of 0
    /// maps nothing. Creation is serialised across processes under the
    /// mutex name + "CTOR_MUX". Throws std::runtime_error "Could not create
    /// shared memory: " + name (or "Could not create view of shared memory:
    /// " + name) on failure.
    SharedMemorySegment(const std::string& name, std::uint32_t sizeLow, std::uint32_t sizeHigh,
                        const void* initial = nullptr);
    ~SharedMemorySegment();
    SharedMemorySegment(const SharedMemorySegment&) = delete;
    SharedMemorySegment& operator=(const SharedMemorySegment&) = delete;

    /// The view; null for a segment of size 0.
    void* View() const { return m_memory ? m_memory->Data() : nullptr; }
    /// Bytes really mapped (an opened segment keeps its own size).
    std::size_t MappedSize() const { return m_memory ? m_memory->Size() : 0; }
    const std::string& Name() const { return m_name; }

    /// Removes the name, so no process opens this segment again; those that
    /// have it mapped keep it until they close it. Used for segments of a
    /// generation that has been replaced.
    void RemoveName() const;

private:
    std::string m_name;
    std::unique_ptr<Platform::SharedMemory> m_memory;
};

} // namespace Kve
