#pragma once
// A named event shared between processes: set, reset and waited for with a
// time-out. A manual-reset event stays set until reset and releases every
// waiter; an auto-reset event releases one waiter and resets itself.

#include "platform/SharedMemory.h"

#include <atomic>
#include <memory>
#include <string_view>

namespace Kve::Platform
{

class NamedEvent
{
public:
    /// Creates the event `name` in `initiallySet` state, or opens the
    /// existing one (its state and kind unchanged).
    explicit NamedEvent(std::string_view name, bool manualReset = true, bool initiallySet = false);
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    /// True when the event was (or became) set within `timeoutMs`
    /// milliseconds (-1: without limit); an auto-reset event is then reset.
    bool Wait(int timeoutMs);
    /// Ends a Wait of this process on this object at once (false), or the
    /// next one when none is under way: a thread that waits can be stopped
    /// without waiting for its time-out.
    void CancelWait();
    /// True in the process that created the event (it then removes the
    /// name when it no longer needs it, unless others own the event).
    bool Created() const { return m_memory->Created(); }
    /// Removes the event's name when no other process holds the event (see
    /// SharedMemory): the last one out takes it along. True when removed.
    bool RemoveNameIfLastHolder() { return m_memory->RemoveNameIfLastHolder(); }
    const std::string& Name() const { return m_memory->Name(); }

private:
    struct State;
    State& state() const;
    std::unique_ptr<SharedMemory> m_memory;
    std::atomic<bool> m_cancelled{false};
};

} // namespace Kve::Platform
