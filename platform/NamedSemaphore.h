#pragma once
// A named counting semaphore shared between processes. A taker may leave its
// process id with the count it took; when that process ends without giving
// the count back, the next waiter takes it back, so a dead holder never
// blocks the others for ever.

#include "platform/SharedMemory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Kve::Platform
{

class NamedSemaphore
{
public:
    /// Creates the semaphore `name` with `initialCount` of at most
    /// `maximumCount`, or opens the existing one (its counts unchanged).
    NamedSemaphore(std::string_view name, std::int32_t initialCount, std::int32_t maximumCount);
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    /// Takes one count, waiting at most `timeoutMs` (-1: without limit).
    /// `trackHolder` records this process as the holder of the count so a
    /// later waiter can take it back should the process end; leave it off
    /// for a count held on behalf of several processes. `whileBlocked` runs
    /// every few milliseconds while the wait goes on (for a caller that has
    /// its own way of finding abandoned counts).
    bool Wait(int timeoutMs, bool trackHolder, const std::function<void()>& whileBlocked = {});

    /// Gives one count back; false when the count is at its maximum.
    bool Post();

    std::int32_t Count() const;

private:
    struct State;
    State& state() const;
    std::unique_ptr<SharedMemory> m_memory;
};

} // namespace Kve::Platform
