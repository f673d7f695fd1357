#pragma once

namespace Kve
{

/// The lock of a shared buffer. Locking through this interface also brings
/// a resizable buffer to its current generation, so code that reads or
/// writes the buffer's data locks through it.
class ILockable
{
public:
    virtual ~ILockable() = default;
    /// Time-outs in milliseconds; -1 waits without limit.
    virtual bool LockExclusive(int timeoutMs) = 0;
    virtual bool LockShared(int timeoutMs) = 0;
    /// Releases whichever lock this object holds; false when it holds none.
    virtual bool Unlock() = 0;
    virtual bool IsLocked() const = 0;
};

} // namespace Kve
