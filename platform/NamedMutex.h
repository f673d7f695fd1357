#pragma once
// A named mutex shared between processes, owned by the thread that locked
// it and recursive for that thread, as the mutexes of the original platform.
// When the owner ends while holding it, the next locker gets it with the
// result Abandoned instead of waiting forever.

#include "platform/SharedMemory.h"

#include <memory>
#include <string_view>

namespace Kve::Platform
{

enum class WaitResult
{
    Acquired,
    Abandoned, ///< acquired, but the previous owner ended while holding it
    TimedOut,
    Failed,
};

class NamedMutex
{
public:
    /// Creates the mutex `name` unlocked, or opens the existing one.
    /// Throws std::runtime_error when neither works.
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    /// Waits at most `timeoutMs` milliseconds (-1: without limit).
    WaitResult Lock(int timeoutMs);
    void Unlock();

private:
    std::unique_ptr<SharedMemory> m_memory;
};

inline bool Taken(WaitResult r)
{
    return r == WaitResult::Acquired || r == WaitResult::Abandoned;
}

} // namespace Kve::Platform
