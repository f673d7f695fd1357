/*
 * Keeps an event's flag and a wake-up counter in shared memory, with waiters sleeping on the
 * counter through a futex. Set and CancelWait move the counter before waking, and Wait reads it
 * before testing the flag, so a change in between is not slept through. The cancel request lives
 * in the object itself, not in the shared memory.
 */
#include "platform/NamedEvent.h"

#include "platform/Futex.h"

#include <atomic>
#include <new>

namespace Kve::Platform
{

struct NamedEvent::State
{
    std::atomic<std::uint32_t> set;
    std::atomic<std::uint32_t> wakeups;
    std::uint32_t manualReset;
};

namespace
{
constexpr auto kSlice = std::chrono::milliseconds(50);
} // namespace

NamedEvent::NamedEvent(std::string_view name, bool manualReset, bool initiallySet)
{
    m_memory = SharedMemory::CreateOrOpen(name, sizeof(State), nullptr, IpcKind::Event, [&](void* where) {
        auto* s = new (where) State;
        s->set.store(initiallySet ? 1 : 0);
        s->wakeups.store(0);
        s->manualReset = manualReset ? 1 : 0;
    });
}

NamedEvent::~NamedEvent() = default;

NamedEvent::State& NamedEvent::state() const
{
    return *static_cast<State*>(m_memory->Data());
}

void NamedEvent::Set()
{
    State& s = state();
    // The flag is stored before the counter moves, so a waiter that sees the new count also sees
    // the event set.
    s.set.store(1, std::memory_order_release);
    s.wakeups.fetch_add(1, std::memory_order_release);
    Detail::FutexWakeAll(s.wakeups);
}

void NamedEvent::CancelWait()
{
    m_cancelled = true;
    // The count moves so that a wait about to begin returns at once; waiters
    // of other processes wake too, find nothing set and wait on.
    State& s = state();
    s.wakeups.fetch_add(1, std::memory_order_release);
    Detail::FutexWakeAll(s.wakeups);
}

void NamedEvent::Reset()
{
    state().set.store(0, std::memory_order_release);
}

bool NamedEvent::IsSet() const
{
    return state().set.load(std::memory_order_acquire) != 0;
}

bool NamedEvent::Wait(int timeoutMs)
{
    State& s = state();
    const Detail::Deadline deadline(timeoutMs);
    for (;;)
    {
        // The exchange consumes the request, so it ends a single Wait, and it wins over an event
        // that is already set.
        if (m_cancelled.exchange(false))
            return false;
        const std::uint32_t seen = s.wakeups.load(std::memory_order_acquire);
        if (s.manualReset)
        {
            if (s.set.load(std::memory_order_acquire))
                return true;
        }
        else
        {
            std::uint32_t expected = 1;
            // Of several woken waiters only one can change 1 to 0; the others go round again.
            if (s.set.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
                return true;
        }
        if (deadline.Passed())
            return false;
        Detail::FutexWait(s.wakeups, seen, deadline.Remaining(kSlice));
    }
}

} // namespace Kve::Platform
