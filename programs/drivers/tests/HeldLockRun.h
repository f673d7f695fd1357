#pragma once
// A live program's run whose controller, after its commands, takes the
// exclusive lock of one of its buffers and then is killed, or stops
// (SIGSTOP) while the user stops the program. Either way the program must
// end within the runs' end alarm: a killed holder's lock is taken back and
// the controller is seen gone; a stopped one keeps its lock, and the
// program's stop must still end it.
#include "programs/drivers/tests/BadLayouts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace DriverTest
{

enum class HeldLockEnd
{
    Killed,  ///< the controller is killed holding the lock
    Stopped, ///< the controller stops holding it; the program gets `stopSignal`
};

struct HeldLockCase
{
    const char* name;
    HeldLockEnd end;
};

inline constexpr HeldLockCase kHeldLockCases[] = {
    {"controller killed holding the lock", HeldLockEnd::Killed},
    {"controller stopped holding the lock", HeldLockEnd::Stopped},
};

/// The scenario text (its commands last) with the controller taking the
/// lock of `buffer` after its commands, then killed or stopped.
inline std::string HoldingLockAtEnd(std::string scenario, const std::string& buffer, HeldLockEnd end)
{
    const auto commandsEnd = scenario.rfind(']');
    if (commandsEnd == std::string::npos) return scenario;
    scenario.replace(commandsEnd, 1, ",\n    {\"lock\": \"" + buffer + "\"} ]");
    const auto close = scenario.rfind('}');
    scenario.replace(close, 1,
                     std::string(", \"") + (end == HeldLockEnd::Killed ? "killed" : "stopped") +
                         "_after_commands\": true }");
    return scenario;
}

/// Runs the scenario's controller, and the end the case asks for; the
/// milliseconds the program took to end after the controller's death or
/// the stop signal, -1 when it did not end within the runs' end alarm (it
/// is killed then). Its end status goes to `*status` when the controller
/// saw it (a stopped controller goes on once the program has ended).
inline int RunHoldingLock(const std::string& controller, const std::string& scenario, const std::string& log,
                          HeldLockEnd end, int stopSignal, int* status)
{
    if (end == HeldLockEnd::Killed)
    {
        RunController(controller, scenario, log);
        return WaitForAbandonedChild(ReadFile(log), kEndAlarmMs);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string program = controller, path = scenario;
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int wait = 0;
    // Stopped once it holds the lock; ended when the run failed before.
    if (::waitpid(pid, &wait, WUNTRACED) != pid || !WIFSTOPPED(wait))
    {
        ADD_FAILURE() << "the controller did not stop:\n" << ReadFile(log);
        return -1;
    }
    // The program's next cycle meets the lock: give it that cycle (a
    // program that has not met it yet ends on the signal as well).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const pid_t child = AbandonedChild(ReadFile(log));
    if (child > 0) ::kill(child, stopSignal);
    const int endMs = child > 0 ? WaitForAbandonedChild(ReadFile(log), kEndAlarmMs) : -1;
    ::kill(pid, SIGCONT);
    ::waitpid(pid, &wait, 0);
    const std::string text = ReadFile(log);
    const auto at = text.find("child ended with ");
    if (status && at != std::string::npos) *status = std::atoi(text.c_str() + at + 17);
    return endMs;
}

/// Runs the case with SIGTERM as the user's stop and checks that
/// `program` ended within the alarm, with status 0 after the stop; prints
/// the figure.
inline void ExpectEndHoldingLock(const char* program, const std::string& controller, const std::string& scenario,
                                 const std::string& log, const HeldLockCase& c)
{
    int status = -1;
    const int endMs = RunHoldingLock(controller, scenario, log, c.end, SIGTERM, &status);
    EXPECT_GE(endMs, 0) << ReadFile(log);
    if (c.end == HeldLockEnd::Stopped)
    {
        EXPECT_EQ(status, 0) << ReadFile(log);
    }
    std::printf("[ figure ] %s, %s: ended %d ms after\n", program, c.name, endMs);
}

} // namespace DriverTest
