#pragma once
// Runs a function in a forked child and waits for it with a time limit, so
// a test of cross-process behaviour can never hang the test run.

#include "platform/tests/IpcCleanup.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace KveTest
{

class Child
{
public:
    /// Forks; the child runs `body` and exits with its result.
    explicit Child(const std::function<int()>& body)
    {
        m_pid = ::fork();
        if (m_pid == 0)
        {
            int rc = 99;
            try
            {
                rc = body();
            }
            catch (const std::exception& e)
            {
                std::fprintf(stderr, "child %d: %s\n", static_cast<int>(::getpid()), e.what());
            }
            catch (...)
            {
            }
            ::_exit(rc);
        }
    }
    ~Child()
    {
        if (m_pid > 0 && !m_reaped)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }

    /// The child's exit code; -1 when it did not end in time (it is then
    /// killed), -2 when a signal ended it.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > end)
            {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                m_reaped = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    /// Kills the child and reaps it.
    void Kill()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_reaped = true;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

/// A name unique to this test run, for named shared objects; whatever is
/// made under it is removed when the test process exits.
inline std::string UniqueIpcName(const std::string& stem)
{
    static int counter = 0;
    std::string name = "kvetest_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" + stem;
    RemoveIpcObjectsAtExit(name);
    return name;
}

} // namespace KveTest
