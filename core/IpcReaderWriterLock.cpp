#include "core/IpcReaderWriterLock.h"

#include "platform/Futex.h"

#include <unistd.h>

#include <atomic>

namespace Kve
{

namespace
{

std::atomic<bool> g_unlimitedWaitsCancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// An unlimited wait looks at the cancel this often.
constexpr int kCancelSliceMs = 50;

bool Cancelled()
{
    return g_unlimitedWaitsCancelled.load(std::memory_order_relaxed);
}

// The mutex within `timeoutMs`; an unlimited wait goes on slice after slice
// until it is taken, fails or is cancelled.
bool Take(Platform::NamedMutex& mutex, int timeoutMs)
{
    if (timeoutMs >= 0)
        return Platform::Taken(mutex.Lock(timeoutMs));
    for (;;)
    {
        const Platform::WaitResult result = mutex.Lock(kCancelSliceMs);
        if (Platform::Taken(result))
            return true;
        if (result != Platform::WaitResult::TimedOut || Cancelled())
            return false;
    }
}

bool Take(Platform::NamedSemaphore& room, int timeoutMs, bool trackHolder,
          const std::function<void()>& whileBlocked = {})
{
    if (timeoutMs >= 0)
        return room.Wait(timeoutMs, trackHolder, whileBlocked);
    for (;;)
    {
        if (room.Wait(kCancelSliceMs, trackHolder, whileBlocked))
            return true;
        if (Cancelled())
            return false;
    }
}

} // namespace

void IpcReaderWriterLock::CancelUnlimitedWaits()
{
    g_unlimitedWaitsCancelled.store(true, std::memory_order_relaxed);
}

// The reader count stays an int32 at offset 0; the process ids behind it
// let a waiting writer tell readers that ended without unlocking.
struct IpcReaderWriterLock::ReaderTable
{
    std::int32_t count;
    std::int32_t untracked; // readers that found no free slot
    std::int32_t pids[126];
};

IpcReaderWriterLock::IpcReaderWriterLock(const std::string& name)
    : m_name(name), m_countGuard(name + "_MUX1"), m_room(name + "_SEM1", 1, 1), m_turnstile(name + "_MUX2"),
      m_readerCount(name + "_MEM1", sizeof(ReaderTable), 0)
{
}

IpcReaderWriterLock::~IpcReaderWriterLock() = default;

IpcReaderWriterLock::ReaderTable& IpcReaderWriterLock::Readers() const
{
    static_assert(sizeof(ReaderTable) == 512);
    return *static_cast<ReaderTable*>(m_readerCount.View());
}

std::int32_t IpcReaderWriterLock::ReaderCount() const
{
    return Readers().count;
}

bool IpcReaderWriterLock::LockShared(int timeoutMs)
{
    if (!Take(m_turnstile, timeoutMs))
        return false;
    m_turnstile.Unlock();
    if (!Take(m_countGuard, timeoutMs))
        return false;
    ReaderTable& readers = Readers();
    // The room is held for all readers, not by this process alone, so its
    // holder is not recorded; dead readers are found through the table.
    if (readers.count == 0 && !Take(m_room, timeoutMs, false))
    {
        m_countGuard.Unlock();
        return false;
    }
    ++readers.count;
    const std::int32_t self = Platform::Detail::CurrentProcessId();
    bool tracked = false;
    for (auto& pid : readers.pids)
        if (pid == 0)
        {
            pid = self;
            tracked = true;
            break;
        }
    if (!tracked)
        ++readers.untracked;
    m_state = 2;
    m_countGuard.Unlock();
    return true;
}

void IpcReaderWriterLock::UnlockShared()
{
    m_state = 0;
    // Given up only by a process that is ending: its process id stays in
    // the table, and a waiting writer drops it once the process has gone.
    if (!Take(m_countGuard, -1))
        return;
    ReaderTable& readers = Readers();
    const std::int32_t self = Platform::Detail::CurrentProcessId();
    bool found = false;
    for (auto& pid : readers.pids)
        if (pid == self)
        {
            pid = 0;
            found = true;
            break;
        }
    if (!found && readers.untracked > 0)
        --readers.untracked;
    if (readers.count > 0 && --readers.count == 0)
        m_room.Post();
    m_countGuard.Unlock();
}

void IpcReaderWriterLock::DropDeadReaders()
{
    if (!Platform::Taken(m_countGuard.Lock(0)))
        return;
    ReaderTable& readers = Readers();
    bool dropped = false;
    for (auto& pid : readers.pids)
        if (pid != 0 && !Platform::Detail::ProcessAlive(pid))
        {
            pid = 0;
            --readers.count;
            dropped = true;
        }
    if (dropped && readers.count <= 0 && readers.untracked == 0)
    {
        readers.count = 0;
        m_room.Post();
    }
    m_countGuard.Unlock();
}

bool IpcReaderWriterLock::LockExclusive(int timeoutMs)
{
    if (!Take(m_turnstile, timeoutMs))
        return false;
    if (!Take(m_room, timeoutMs, true, [this] { DropDeadReaders(); }))
    {
        m_turnstile.Unlock();
        return false;
    }
    m_state = 1;
    return true;
}

void IpcReaderWriterLock::UnlockExclusive()
{
    m_room.Post();
    m_turnstile.Unlock();
    m_state = 0;
}

} // namespace Kve
