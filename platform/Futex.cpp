/*
 * Wraps the futex system call for words shared between processes, and adds a cached process id, a
 * liveness test and a deadline for loops of short waits.
 */
#include "platform/Futex.h"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace Kve::Platform::Detail
{

static_assert(sizeof(std::atomic<std::uint32_t>) == 4 && std::atomic<std::uint32_t>::is_always_lock_free);

// The kernel compares the word with expected before sleeping, so a change made just before the
// call is not slept through. The operation lacks the private flag because the word may be mapped
// by several processes.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout)
{
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    // A timeout of 1.5 s becomes 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(secs.count()), static_cast<long>((timeout - secs).count())};
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, &ts, nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word)
{
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

namespace
{
std::atomic<std::int32_t> g_pid{0};
// Runs in the child after a fork, which would otherwise keep its parent's cached id; 0 makes the
// next call ask again.
void ForgetPid()
{
    g_pid.store(0);
}
} // namespace

std::int32_t CurrentProcessId()
{
    std::int32_t pid = g_pid.load(std::memory_order_relaxed);
    if (pid == 0)
    {
        static const int registered = ::pthread_atfork(nullptr, nullptr, &ForgetPid);
        (void)registered;
        pid = static_cast<std::int32_t>(::getpid());
        g_pid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

// Answers true whenever the state cannot be determined, so false means that the process was found
// to have ended.
bool ProcessAlive(std::int32_t pid)
{
    // kill would take zero or a negative value as a process group.
    if (pid <= 0)
        return true;
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f)
        return true; // no /proc: trust kill()
    char buf[512];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The state letter follows the ")" that closes the command name.
    const char* close = nullptr;
    // The command name may itself contain ")", so the last one counts: in "7 (a) b) Z 1" the state
    // is Z.
    for (const char* p = buf; *p; ++p)
        if (*p == ')')
            close = p;
    if (!close || close[1] != ' ')
        return true;
    return close[2] != 'Z' && close[2] != 'X';
}

Deadline::Deadline(int timeoutMs)
    : m_infinite(timeoutMs < 0),
      m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0)))
{
}

bool Deadline::Passed() const
{
    return !m_infinite && std::chrono::steady_clock::now() >= m_end;
}

// An endless deadline returns the full cap each time, so the caller has to loop. With a cap of 100
// ms, 250 ms left gives 100 ms, and a deadline already past gives 0.
std::chrono::nanoseconds Deadline::Remaining(std::chrono::nanoseconds cap) const
{
    if (m_infinite)
        return cap;
    const auto left = m_end - std::chrono::steady_clock::now();
    return std::clamp<std::chrono::nanoseconds>(left, std::chrono::nanoseconds(0), cap);
}

} // namespace Kve::Platform::Detail
