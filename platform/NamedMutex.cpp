/*
 * Builds a lock between processes from a pthread mutex placed in shared memory. Lock first tries
 * without blocking, then sleeps without limit or until a monotonic deadline, and maps the pthread
 * result to a WaitResult. Acquired and Abandoned both leave the caller as owner, so either must be
 * matched by an Unlock.
 */
#include "platform/NamedMutex.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace Kve::Platform
{
namespace
{

void InitialiseMutex(void* where)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(static_cast<pthread_mutex_t*>(where), &attr);
    pthread_mutexattr_destroy(&attr);
}

timespec MonotonicIn(int timeoutMs)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += timeoutMs / 1000;
    ts.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    // Nanoseconds must stay below one second or the timed lock rejects the time. Adding 1500 ms to
    // a clock at 700000000 ns gives 1200000000, which becomes one more second and 200000000 ns.
    if (ts.tv_nsec >= 1000000000L)
    {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

} // namespace

NamedMutex::NamedMutex(std::string_view name)
    : m_memory(SharedMemory::CreateOrOpen(name, sizeof(pthread_mutex_t), nullptr, IpcKind::Mutex,
                                          &InitialiseMutex))
{
}

NamedMutex::~NamedMutex() = default;

WaitResult NamedMutex::Lock(int timeoutMs)
{
    auto* mutex = static_cast<pthread_mutex_t*>(m_memory->Data());
    // Holders keep these mutexes for a moment only: try a little before
    // sleeping in the kernel, which costs far more.
    int rc = EBUSY;
    for (int spin = 0; spin < 100 && rc == EBUSY; ++spin)
    {
        rc = pthread_mutex_trylock(mutex);
        if (rc == EBUSY)
        {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
    if (rc == EBUSY && timeoutMs < 0)
    {
        rc = pthread_mutex_lock(mutex);
    }
    else if (rc == EBUSY)
    {
        const timespec until = MonotonicIn(timeoutMs);
        rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &until);
    }
    switch (rc)
    {
    case 0:
        return WaitResult::Acquired;
    case EOWNERDEAD:
        // The lock is already held here. Unlocking it without this call would make the mutex
        // permanently unusable for everyone.
        pthread_mutex_consistent(mutex);
        return WaitResult::Abandoned;
    case ETIMEDOUT:
        return WaitResult::TimedOut;
    default:
        return WaitResult::Failed;
    }
}

void NamedMutex::Unlock()
{
    pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m_memory->Data()));
}

} // namespace Kve::Platform
