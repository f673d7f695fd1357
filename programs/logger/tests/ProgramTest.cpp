// The command-line form of DrvVastel: help, a bad argument and a missing
// "Prefix" give their exit codes; SIGTERM acts as the exit command (status
// 0); a crash ends the process with the signal, never with success.
#include "platform/IpcName.h"
#include "platform/HighPriorityClass.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/IpcCleanup.h"
#include "platform/tests/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <fstream>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Starts the program with `prefix` ("" leaves the variable out).
std::string ScratchHome() { return "/tmp/kve_vastel_home_" + std::to_string(::getpid()); }

pid_t Start(const std::vector<std::string>& arguments, const std::string& prefix)
{
    const std::string home = ScratchHome();
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (prefix.empty()) ::unsetenv("Prefix");
        else ::setenv("Prefix", prefix.c_str(), 1);
        // Crash logs of this run go below a scratch home.
        ::setenv("HOME", home.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(DRVVASTEL_PATH)};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(DRVVASTEL_PATH, argv.data());
        _exit(127);
    }
    // The program's link and its own per-process event outlive a killed
    // program: this test process removes them when it ends.
    if (!prefix.empty()) KveTest::RemoveIpcObjectsAtExit(prefix + "_");
    Kve::Platform::RemoveIpcObjectAtExit("CYCLE_UI_" + std::to_string(child));
    return child;
}

// True once the process catches `signal` (its SigCgt mask in /proc), so a
// signal sent afterwards reaches the program's handler however slowly a
// loaded machine starts it.
bool WaitUntilCaught(pid_t child, int signal)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int Wait(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST(VastelProgram, CommandLineExitCodes)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string prefix;
        int code;
    };
    const Case cases[] = {{{"--help"}, "", 0}, {{"--bogus"}, "", 2}, {{"--layouts"}, "", 2}, {{}, "", 1}};
    for (const Case& c : cases)
    {
        const int status = Wait(Start(c.arguments, c.prefix));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code) << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

TEST(VastelProgram, TerminationEndsCleanlyAndACrashNeverReportsSuccess)
{
    const std::string prefix = "kve_vastel_nolink_" + std::to_string(::getpid());
    const std::string folder = "/tmp/kve_vastel_nofolder_" + std::to_string(::getpid());
    for (int signal : {SIGTERM, SIGSEGV})
    {
        const pid_t child = Start({"--layouts", folder}, prefix);
        ASSERT_TRUE(WaitUntilCaught(child, SIGTERM));
        ::kill(child, signal);
        const int status = Wait(child);
        if (signal == SIGTERM)
        {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        else
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::error_code error;
    std::filesystem::remove_all(ScratchHome(), error);
}

// The logger answers its controller at high priority: once its link is
// open every thread of it runs at the high class's nice value, where the
// system lets a process raise itself (here: when a child of this test may).
TEST(VastelProgram, RunsAtHighPriorityWhereTheSystemAllows)
{
    const bool allowed =
        KveTest::Child([] { return ::setpriority(PRIO_PROCESS, 0, Kve::Platform::kHighPriorityNice) == 0 ? 0 : 1; })
            .Wait() == 0;
    const std::string prefix = "kve_vastel_priority_" + std::to_string(::getpid());
    const std::string folder = "/tmp/kve_vastel_nofolder_" + std::to_string(::getpid());
    const pid_t child = Start({"--layouts", folder}, prefix);
    // The driver's own event is made just after its link.
    const std::string event = "/dev/shm" + Kve::Platform::PosixIpcName("CYCLE_UI_" + std::to_string(child));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(event) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(event)) << event;
    const int expected = allowed ? Kve::Platform::kHighPriorityNice : Kve::Platform::ThreadNice();
    int threads = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/task"))
    {
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        for (int at = 3; at <= 19 && fields >> field; ++at) {}
        EXPECT_EQ(std::stoi(field), expected) << "thread " << task.path().filename() << " of " << text;
        ++threads;
    }
    EXPECT_GT(threads, 0);
    ::kill(child, SIGTERM);
    const int status = Wait(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::error_code error;
    std::filesystem::remove_all(ScratchHome(), error);
}

// The logger has no window and draws nothing: neither Qt nor GDAL is loaded.
TEST(VastelProgram, LoadsNeitherQtNorGdal)
{
    const std::vector<std::string> loaded = KveTest::LoadedLibraries("'" + std::string(DRVVASTEL_PATH) + "' --help");
    ASSERT_FALSE(KveTest::LibrariesNamed(loaded, {"libc.so"}).empty()) << "the loader reported nothing";
    EXPECT_EQ(KveTest::LibrariesNamed(loaded, {"libQt", "libgdal"}), std::vector<std::string>());
}
