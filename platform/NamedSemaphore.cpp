#include "platform/NamedSemaphore.h"

#include "platform/Futex.h"

#include <unistd.h>

#include <atomic>
#include <new>

namespace Kve::Platform
{

// Count and holder change together in one word, so a holder id is never
// seen with a count it does not belong to.
struct NamedSemaphore::State
{
    std::atomic<std::uint64_t> word; // low half count, high half holder pid (0: none)
    std::atomic<std::uint32_t> wakeups;
    std::int32_t maximum;
    std::atomic<std::uint32_t> sleepers; // processes in FutexWait: Post wakes only when there are any
};

namespace
{

constexpr auto kSlice = std::chrono::milliseconds(10);
// A holder usually keeps the count for a microsecond or two: look again a
// few times before going to sleep, which costs far more.
constexpr int kSpins = 200;

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::uint64_t Pack(std::int32_t count, std::int32_t holder)
{
    return static_cast<std::uint32_t>(count) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(holder)) << 32);
}
std::int32_t CountOf(std::uint64_t w)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(w));
}
std::int32_t HolderOf(std::uint64_t w)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(w >> 32));
}

} // namespace

NamedSemaphore::NamedSemaphore(std::string_view name, std::int32_t initialCount, std::int32_t maximumCount)
{
    m_memory = SharedMemory::CreateOrOpen(name, sizeof(State), nullptr, IpcKind::Semaphore, [&](void* where) {
        auto* s = new (where) State;
        s->word.store(Pack(initialCount, 0));
        s->wakeups.store(0);
        s->maximum = maximumCount;
        s->sleepers.store(0);
    });
}

NamedSemaphore::~NamedSemaphore() = default;

NamedSemaphore::State& NamedSemaphore::state() const
{
    return *static_cast<State*>(m_memory->Data());
}

bool NamedSemaphore::Wait(int timeoutMs, bool trackHolder, const std::function<void()>& whileBlocked)
{
    State& s = state();
    const Detail::Deadline deadline(timeoutMs);
    const std::int32_t self = trackHolder ? Detail::CurrentProcessId() : 0;
    for (int spin = 0;; ++spin)
    {
        const std::uint32_t seen = s.wakeups.load(std::memory_order_acquire);
        std::uint64_t w = s.word.load(std::memory_order_acquire);
        if (CountOf(w) > 0)
        {
            if (s.word.compare_exchange_weak(w, Pack(CountOf(w) - 1, self), std::memory_order_acq_rel))
                return true;
            continue;
        }
        const std::int32_t holder = HolderOf(w);
        if (holder != 0 && !Detail::ProcessAlive(holder))
        {
            // The holder ended with the count: give it back and try again.
            if (s.word.compare_exchange_strong(w, Pack(CountOf(w) + 1, 0), std::memory_order_acq_rel))
                Detail::FutexWakeAll(s.wakeups);
            continue;
        }
        if (deadline.Passed())
            return false;
        if (spin < kSpins)
        {
            CpuRelax();
            continue;
        }
        s.sleepers.fetch_add(1);
        if (s.wakeups.load() == seen && CountOf(s.word.load()) <= 0)
            Detail::FutexWait(s.wakeups, seen, deadline.Remaining(kSlice));
        s.sleepers.fetch_sub(1);
        if (whileBlocked)
            whileBlocked();
    }
}

bool NamedSemaphore::Post()
{
    State& s = state();
    std::uint64_t w = s.word.load(std::memory_order_acquire);
    do
    {
        if (CountOf(w) >= s.maximum)
            return false;
    } while (!s.word.compare_exchange_weak(w, Pack(CountOf(w) + 1, 0)));
    s.wakeups.fetch_add(1);
    if (s.sleepers.load() > 0)
        Detail::FutexWakeAll(s.wakeups);
    return true;
}

std::int32_t NamedSemaphore::Count() const
{
    return CountOf(state().word.load(std::memory_order_acquire));
}

} // namespace Kve::Platform
