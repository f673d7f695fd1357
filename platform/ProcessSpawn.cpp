/*
 * Finds, starts, watches and collects child processes through POSIX calls. The id from
 * SpawnProcess can go to WaitForAnyProcess, which only looks at the child's state, and then to
 * CollectProcess, which releases it. Until collected, an ended child keeps its id, so the same one
 * can be looked at repeatedly.
 */
#include "platform/ProcessSpawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace Kve::Platform
{
namespace
{

// The result borrows the strings' buffers, so the texts must outlive it unchanged. The closing
// null marks the end of the list for the spawn call.
std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (const std::string& t : texts)
        out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

class FileActions
{
public:
    FileActions() { ::posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&m_actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// 1 ended, 0 running, -1 not our child.
int HasEnded(pid_t pid)
{
    // Zeroed so that si_pid stays 0 when no child has ended, which tells running from ended.
    // WNOWAIT leaves the exit status in place for CollectProcess.
    siginfo_t info{};
    if (pid <= 0 || ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return -1;
    return info.si_pid == pid ? 1 : 0;
}

} // namespace

std::filesystem::path FindProgramOnSearchPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
    {
        // An empty entry in PATH means the current directory.
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

pid_t SpawnProcess(const std::string& program, const SpawnOptions& options)
{
    FileActions actions;
    const int streams[3] = {options.standardInput, options.standardOutput, options.standardError};
    // The child performs these actions in the order they are added. The streams must be duplicated
    // before descriptors from 3 up are closed, or their sources would be gone.
    for (int target = 0; target < 3; ++target)
        if (streams[target] >= 0)
            ::posix_spawn_file_actions_adddup2(actions.Get(), streams[target], target);
    ::posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3);
    if (!options.workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np(actions.Get(), options.workingDirectory.c_str());

    const std::vector<std::string> arguments =
        options.arguments.empty() ? std::vector<std::string>{program} : options.arguments;
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp;
    if (options.environment)
        envp = Pointers(*options.environment);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), actions.Get(), nullptr, argv.data(),
                                 options.environment ? envp.data() : environ);
    if (rc != 0)
    {
        // posix_spawn returns its error code, so it is copied to errno for the caller.
        errno = rc;
        return -1;
    }
    return pid;
}

int WaitForAnyProcess(const std::vector<pid_t>& pids, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(100);
    for (;;)
    {
        // The scan comes before the time check, so a time-out of 0 still looks at each child once.
        for (std::size_t i = 0; i < pids.size(); ++i)
        {
            const int ended = HasEnded(pids[i]);
            if (ended != 0)
                return ended > 0 ? static_cast<int>(i) : -2;
        }
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(pause);
        // The pause doubles from 100 microseconds up to 5 milliseconds, so short runs are noticed
        // quickly and long ones cost little polling.
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

int CollectProcess(pid_t pid)
{
    int status = 0;
    pid_t r;
    // A signal handler can interrupt the wait before the child ends, so it is restarted.
    do
        r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    if (r != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child killed by signal 9 gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace Kve::Platform
