/*
 * The constructor maps the segment while it holds a named creation mutex, then unlocks that mutex
 * and removes its name. A failed mapping is rethrown as one of two fixed messages, chosen by
 * whether the original text mentions a view.
 */
#include "core/SharedMemorySegment.h"

#include "platform/IpcName.h"
#include "platform/NamedMutex.h"

#include <stdexcept>

namespace Kve
{

SharedMemorySegment::SharedMemorySegment(const std::string& name, std::uint32_t sizeLow, std::uint32_t sizeHigh,
                                         const void* initial)
    : m_name(name)
{
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined; high 1 and low 16
    // give 4294967312.
    const std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    const std::string ctorName = name + "CTOR_MUX";
    Platform::NamedMutex ctor(ctorName);
    if (!Platform::Taken(ctor.Lock(-1)))
        throw std::runtime_error("Could not create shared memory: " + name);
    try
    {
        if (size != 0)
            m_memory = Platform::SharedMemory::CreateOrOpen(name, size, initial);
    }
    catch (const std::exception& e)
    {
        // The throw below skips the later Unlock, so this path releases the mutex itself.
        ctor.Unlock();
        const std::string what = e.what();
        throw std::runtime_error(what.find("view") != std::string::npos
                                     ? "Could not create view of shared memory: " + name
                                     : "Could not create shared memory: " + name);
    }
    ctor.Unlock();
    // The creation mutex only orders this one creation; leaving its name
    // behind would fill the shared-memory folder with one per generation.
    Platform::RemoveIpcObject(ctorName);
}

SharedMemorySegment::~SharedMemorySegment() = default;

void SharedMemorySegment::RemoveName() const
{
    Platform::RemoveIpcObject(m_name);
}

} // namespace Kve
