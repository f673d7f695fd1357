#pragma once
// Starting another program: posix_spawn with an argument vector and an
// explicit environment, never a command line for a shell. The child gets
// only its three standard streams; every other descriptor of the caller
// stays behind.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Kve::Platform
{

struct SpawnOptions
{
    /// The argument vector, argv[0] first; empty means just the program path.
    std::vector<std::string> arguments;
    /// "NAME=value" entries; null means the caller's environment.
    const std::vector<std::string>* environment = nullptr;
    /// The child's current directory; empty means the caller's.
    std::string workingDirectory;
    /// Descriptors for the child's standard streams; -1 keeps the caller's.
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
};

/// The first executable `program` in the folders of PATH (a standard
/// list when PATH is unset); empty when there is none.
std::filesystem::path FindProgramOnSearchPath(const std::string& program);

/// Starts `program` (a path; the search path is not consulted). The
/// process id, or -1 with errno set.
pid_t SpawnProcess(const std::string& program, const SpawnOptions& options);

/// Waits up to `timeoutMs` (-1 without limit) for one of the children
/// `pids` to end, without collecting it. The index of the first that has
/// ended; -1 on time-out; -2 when an id is not a child of this process.
int WaitForAnyProcess(const std::vector<pid_t>& pids, int timeoutMs);

/// Collects child `pid` (waiting for it) and gives its exit code; a child
/// ended by a signal gives 128 + the signal. -1 when it is not our child.
int CollectProcess(pid_t pid);

} // namespace Kve::Platform
