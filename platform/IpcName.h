#pragma once
// Named kernel objects of the system (shared memory, mutexes, semaphores,
// events) carry free-form names such as "ANCHOR_RES_BUFFER_MUX1". POSIX
// wants one leading slash, no other slash and at most NAME_MAX bytes; this
// is the one place that turns a system name into such a name.

#include <string>
#include <string_view>

namespace Kve::Platform
{

/// The POSIX shared-memory name of a system object name: "/kve.<uid>." and
/// the name with every byte outside [A-Za-z0-9._-] written as "%XX". The user
/// id keeps users apart as the per-session namespaces of the original
/// platform did; a non-empty KVE_IPC_NAMESPACE in the environment adds its
/// (escaped) value and a dot, so that two controllers with their programs can
/// run side by side on one account without meeting each other's fixed names. Names too long for the file system keep their first bytes
/// and end in a hash of the whole name, so distinct names stay distinct.
std::string PosixIpcName(std::string_view name);

/// Removes every named object whose system name begins with `prefix`
/// (shared memory, mutexes, semaphores and events alike). Objects still
/// mapped by a process stay usable there until unmapped. Returns how many
/// names were removed. Meant for tests and for tidying up after a crash.
int RemoveIpcObjectsWithPrefix(std::string_view prefix);

/// Removes one named object; true when it existed.
bool RemoveIpcObject(std::string_view name);

/// Whether a named object of the system name `name` exists, of any kind
/// and finished or not. Asks without opening it for use: nothing is made.
bool IpcObjectExists(std::string_view name);

/// Removes the named object `name` (with `asPrefix`, every object whose name
/// begins with it) when this process exits normally. Named objects outlive
/// their processes here; this is for names only this process uses, such as
/// those carrying its process id. A forked child's exit leaves them alone.
void RemoveIpcObjectAtExit(std::string_view name, bool asPrefix = false);

/// Removes now what `RemoveIpcObjectAtExit` was asked to remove at the exit,
/// for an end that skips the exit's clean-up (`std::_Exit`).
void RemoveExitIpcObjectsNow();

} // namespace Kve::Platform
