#pragma once
// Test support: named shared objects outlive the process on this platform
// (they stay in /dev/shm until removed), so every name a test process makes
// objects under is removed when that process ends, a failed test included.

#include "platform/IpcName.h"

#include <unistd.h>

#include <string>

namespace KveTest
{

/// Removes every named object whose name begins with `prefix` when this
/// process exits normally (a forked child's exit leaves them alone).
inline void RemoveIpcObjectsAtExit(const std::string& prefix)
{
    Kve::Platform::RemoveIpcObjectAtExit(prefix, true);
}

/// "<stem>_<pid>_<n>", unique to this process and removed at its exit.
inline std::string UniqueIpcNameRemovedAtExit(const std::string& stem)
{
    static int counter = 0;
    std::string name = stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    RemoveIpcObjectsAtExit(name);
    return name;
}

} // namespace KveTest
