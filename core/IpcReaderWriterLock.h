#pragma once
// The reader/writer lock of a named shared buffer, between processes and
// between buffer objects of one process:
//   N + "_MUX1"  count guard: guards the reader count
//   N + "_SEM1"  room: held by the writer, or for all readers while any is in
//   N + "_MUX2"  turnstile: passed by every locker, held by a writer throughout
//   N + "_MEM1"  reader count (int32 at offset 0) and the readers' process ids
// A writer holding the turnstile keeps new readers out while it waits for the
// room, so a stream of readers cannot starve it.
//
// A process that ends while holding the lock does not block the others for
// ever: the mutexes pass to the next waiter, the room taken by a writer is
// taken back once the writer is gone, and a waiting writer drops readers
// whose processes have ended from the count.
//
// A process that stops while holding the lock (a controller under a
// debugger, or stopped with SIGSTOP) keeps it: the others wait, as they
// should while it lives. A program that is ending cancels its unlimited
// waits, so that its own end is not held by such a peer.

#include "core/SharedMemorySegment.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"

#include <cstdint>
#include <string>

namespace Kve
{

class IpcReaderWriterLock
{
public:
    /// Creates or opens the four objects of base name `name`.
    explicit IpcReaderWriterLock(const std::string& name);
    /// Does not release a lock still held.
    ~IpcReaderWriterLock();
    IpcReaderWriterLock(const IpcReaderWriterLock&) = delete;
    IpcReaderWriterLock& operator=(const IpcReaderWriterLock&) = delete;

    /// Each wait is limited by `timeoutMs` on its own (-1: without limit,
    /// until taken or cancelled).
    bool LockShared(int timeoutMs);
    void UnlockShared();
    bool LockExclusive(int timeoutMs);
    void UnlockExclusive();

    /// From now on, every unlimited wait of this process's locks, the
    /// current ones among them, gives up (false, nothing held) once a peer
    /// keeps the lock from it for a moment: for a program that is ending.
    /// Safe in a signal handler.
    static void CancelUnlimitedWaits();

    bool IsLocked() const { return m_state != 0; }
    bool IsExclusive() const { return m_state == 1; }
    bool IsShared() const { return m_state == 2; }

    /// Readers inside at the moment (for tests and diagnostics).
    std::int32_t ReaderCount() const;
    const std::string& Name() const { return m_name; }

private:
    struct ReaderTable;
    ReaderTable& Readers() const;
    void DropDeadReaders();

    std::string m_name;
    std::int32_t m_state = 0;
    Platform::NamedMutex m_countGuard;
    Platform::NamedSemaphore m_room;
    Platform::NamedMutex m_turnstile;
    SharedMemorySegment m_readerCount;
};

} // namespace Kve
