#pragma once
// Starting other programs (plainly, with redirected standard streams, or
// bound to end with this program), waiting for them, administrator and
// privilege tests, message boxes that do not pile up, and the system
// report. Programs are started with an argument vector, never through a
// command line a shell would read; the caller collects an ended program
// with Platform::CollectProcess, where the original closed its handle.

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kve
{

/// The platform's time-out and failure results of WaitForAnyObject.
constexpr std::uint32_t kWaitTimeout = 258;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFF;

/// Starts `path` with `arguments` as its one argument (none when null or
/// empty) and the given "NAME=value" environment (the caller's when null).
/// The process id, or -1.
pid_t StartProgram(const std::string& path, const char* arguments = nullptr,
                   const std::vector<std::string>* environment = nullptr);
/// Starts `path` with each entry of `arguments` as one argument and the
/// given standard streams (-1: the caller's). The process id, or -1.
pid_t StartProgramWithHandles(const std::string& path, const std::vector<std::string>& arguments,
                              const std::vector<std::string>* environment, int standardOutput,
                              int standardInput, int standardError);
/// There is no elevation prompt here: the program is started plainly and
/// its id stored in `process` when given. 0, or -1 when it did not start.
int StartProgramElevatedIfNeeded(const std::string& path, const char* arguments, pid_t* process = nullptr);

/// The processes of this job are killed when this program ends normally
/// (a program killed by a signal cannot take them along).
class KillOnCloseJob
{
public:
    bool Assign(pid_t process);
    void KillAll();

private:
    std::mutex m_lock;
    std::vector<pid_t> m_processes;
};
/// The process-wide job, made on first use.
KillOnCloseJob* GetKillOnCloseJob();
bool AssignToKillOnCloseJob(pid_t process);

/// Waits up to `timeoutMs` (-1 without limit) for one of the `count`
/// started programs `processes` to end: its index, kWaitTimeout, or
/// kWaitFailed for an id that is no program started here.
std::uint32_t WaitForAnyObject(std::uint32_t count, const pid_t* processes, int timeoutMs);

/// Whether this process runs with the administrator's (root's) rights.
bool IsUserAdministrator();
bool IsAdministratorByAccessCheck();
/// Whether the process may set the clock and raise priorities
/// (CAP_SYS_TIME and CAP_SYS_NICE permitted).
bool HasTimePrivileges();

/// Shows `text` through the message notifier unless the same text is on
/// screen already (0 then): timers repeating a warning do not pile up boxes.
int MessageBoxOnce(const std::string& text, int type);

/// Writes "SystemReport.txt" into `folder` from the two diagnostic reports
/// "dxdiagReport.txt" and "msinfoReport.txt" (UTF-16) when they are there,
/// deleting them; the platform's diagnostic programs that write them do not
/// exist here. False when the report cannot be created.
bool CreateSystemReport(const std::string& folder);

} // namespace Kve
