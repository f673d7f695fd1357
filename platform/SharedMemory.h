#pragma once
// A named shared-memory segment. The first process to ask for a name creates
// the segment, fills it and only then marks it ready; later processes open
// it and never see a half-filled segment. A segment whose creator died
// before it was ready is made anew by the next process that asks for it. A segment lives until its name is
// removed (RemoveIpcObject) and the last process has unmapped it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Kve::Platform
{

/// What a named object is; a name opened as another kind is refused.
enum class IpcKind : std::uint32_t
{
    Segment = 1,
    Mutex = 2,
    Semaphore = 3,
    Event = 4,
};

/// No room for a segment: /dev/shm is full or a file-size limit forbids
/// it ("no room for shared memory: ..."). The programs end on it with a
/// message, as on any resource the machine lacks.
class SharedMemoryFull : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class SharedMemory
{
public:
    /// Creates the segment `name` with `size` bytes (from `initial` when
    /// given, else zero bytes), or opens the existing one with its existing
    /// size and contents. `initialise`, when given, runs on the creator's
    /// bytes before other processes may open the segment.
    /// Throws std::runtime_error naming the segment when it can be neither
    /// created nor opened, or when the name belongs to another kind of
    /// object; SharedMemoryFull when there is no room for it.
    static std::unique_ptr<SharedMemory> CreateOrOpen(std::string_view name, std::size_t size,
                                                      const void* initial = nullptr,
                                                      IpcKind kind = IpcKind::Segment,
                                                      const std::function<void(void*)>& initialise = {});

    /// Removes the segment `name` when no live process holds it: what
    /// programs killed while they had it open left behind. A segment that a
    /// process holds stays. True when one was removed; false too when the
    /// system gives no lock to tell.
    static bool RemoveIfUnheld(std::string_view name);

    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    void* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    /// True in the process that created the segment.
    bool Created() const { return m_created; }
    const std::string& Name() const { return m_name; }
    /// Removes the segment's name when no other process holds it (this one
    /// keeps its mapping). True when removed.
    bool RemoveNameIfLastHolder();

private:
    SharedMemory(std::string name, int fd, void* mapping, std::size_t mappedBytes, std::size_t size,
                 bool created);

    std::string m_name;
    int m_fd; // open while mapped: it holds the segment's shared lock
    void* m_mapping;
    std::size_t m_mappedBytes;
    void* m_data;
    std::size_t m_size;
    bool m_created;
};

} // namespace Kve::Platform
