#pragma once
// Scope guards on the bare lock of a buffer. They do not bring a resizable
// buffer to its current generation; code that touches the data locks
// through Kve::ILockable instead.

#include "core/IpcReaderWriterLock.h"

namespace Kve
{

class SharedLockGuard
{
public:
    SharedLockGuard(IpcReaderWriterLock* lock, int timeoutMs)
        : m_lock(lock), m_acquired(lock && lock->LockShared(timeoutMs))
    {
    }
    virtual ~SharedLockGuard()
    {
        if (m_acquired)
            m_lock->UnlockShared();
    }
    SharedLockGuard(const SharedLockGuard&) = delete;
    SharedLockGuard& operator=(const SharedLockGuard&) = delete;
    bool Acquired() const { return m_acquired; }

private:
    IpcReaderWriterLock* m_lock;
    bool m_acquired;
};

class ExclusiveLockGuard
{
public:
    ExclusiveLockGuard(IpcReaderWriterLock* lock, int timeoutMs)
        : m_lock(lock), m_acquired(lock && lock->LockExclusive(timeoutMs))
    {
    }
    virtual ~ExclusiveLockGuard()
    {
        if (m_acquired)
            m_lock->UnlockExclusive();
    }
    ExclusiveLockGuard(const ExclusiveLockGuard&) = delete;
    ExclusiveLockGuard& operator=(const ExclusiveLockGuard&) = delete;
    bool Acquired() const { return m_acquired; }

private:
    IpcReaderWriterLock* m_lock;
    bool m_acquired;
};

} // namespace Kve
