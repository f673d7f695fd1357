#pragma once
// Process-shared futex waits and wakes on words in shared memory, and the
// liveness test of a process, for the named synchronisation objects.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Kve::Platform::Detail
{

/// Sleeps while `word` holds `expected`, at most `timeout`; returns early on
/// a wake, a signal or a changed word. Callers re-check their condition.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout);

/// Wakes every process sleeping on `word`.
void FutexWakeAll(std::atomic<std::uint32_t>& word);

/// This process's id without a system call (kept current across fork).
std::int32_t CurrentProcessId();

/// False when the process has ended (also while it is an unreaped zombie).
bool ProcessAlive(std::int32_t pid);

/// Waits of the named objects: -1 (or any negative value) waits without
/// limit, as the INFINITE of the original platform.
class Deadline
{
public:
    explicit Deadline(int timeoutMs);
    bool Infinite() const { return m_infinite; }
    bool Passed() const;
    /// Time left, at most `cap`.
    std::chrono::nanoseconds Remaining(std::chrono::nanoseconds cap) const;

private:
    bool m_infinite;
    std::chrono::steady_clock::time_point m_end;
};

} // namespace Kve::Platform::Detail
