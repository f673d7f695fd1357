// The command-line form of the program: help, wrong use and a start
// without the controller, each with its exit code.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct ProgramRun
{
    int exitCode = -1;
    std::string output;
};

ProgramRun RunOrdune(const std::string& arguments)
{
    ProgramRun run;
    const std::string command = "env -u Prefix '" ORDUNE_PATH "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(OrduneProgram, ExitCodes)
{
    struct Case
    {
        const char* arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"--help", 0, "Usage:"},
        {"", 2, "Display can not run standalone."},
        {"--bogus", 2, "unknown option"},
        {"'Display 1' 'Survey A'", 3, "no controller link"},
    };
    for (const auto& c : cases)
    {
        const ProgramRun run = RunOrdune(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
    }
}

} // namespace

#include <filesystem>
#include <unistd.h>

namespace
{

TEST(OrduneProgram, ForcedCrashEndsUnsuccessfullyWithACrashLog)
{
    const auto home = std::filesystem::temp_directory_path() / ("kve_display_crash_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    const std::string command = "env -u Prefix KVE_DATA_HOME='" + home.string() + "' '" ORDUNE_PATH "' --crash >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) << status;
    int logs = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home, ec))
        if (entry.path().filename().string().rfind("CrashLog_Ordune_", 0) == 0)
            ++logs;
    EXPECT_EQ(logs, 1);
    std::filesystem::remove_all(home);
}

} // namespace

#include "core/CKVERegistry.h"
#include "online/CChildProcess.h"

namespace
{

// The whole program under a controller: init, settings, a raw update and
// exit; "_CLOSE" comes back, the process ends with success and the window
// state is in the settings store (a one-argument start).
TEST(OrduneProgram, RunsUnderTheControllerAndClosesOnExit)
{
    const auto home = std::filesystem::temp_directory_path() / ("kve_display_link_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    {
        // A recent file of an earlier run survives this one.
        Kve::CKVERegistry profile("Ordune", "Recent File List", 2, 2);
        profile.WriteString("File1", "/layouts/earlier.xml");
    }
    auto link = CChildProcess::LaunchChild(std::string(ORDUNE_PATH) + " Display", ::getpid(), 77);
    ASSERT_NE(link, nullptr);
    for (const int code : {CMD_INIT, CMD_SETTINGS, CMD_RAW_UPDATE, CMD_PAUSE, CMD_EXIT})
    {
        ASSERT_TRUE(link->SendCommand(code));
        EXPECT_TRUE(link->PostSettingsAndWait(20000)) << CChildProcess::CommandName(code);
    }
    EXPECT_TRUE(link->IsSignalled(EVT_CLOSE, 20000));
    int status = 0;
    ASSERT_EQ(::waitpid(link->GetProcessHandle(), &status, 0), link->GetProcessHandle());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Kve::CKVERegistry store("Ordune", "Display", 2, 2);
    Kve::DisplayRegistrySettings record;
    EXPECT_EQ(store.ReadDisplaySettings(&record), 1);
    EXPECT_EQ(record.placement.length, 44);
    Kve::CKVERegistry profile("Ordune", "Recent File List", 2, 2);
    std::string recent;
    EXPECT_EQ(profile.ReadString("File1", recent), 1);
    EXPECT_EQ(recent, "/layouts/earlier.xml");
    EXPECT_EQ(profile.ReadString("File2", recent), 1);
    EXPECT_EQ(recent, "") << "written back at the end of the run";
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    std::filesystem::remove_all(home);
}

} // namespace

namespace
{

// A full /dev/shm (a tmpfs of a few pages in a mount name space of the
// test's own, never the machine's) ended the program with an uncaught
// exception; it now says there is no room for shared memory, with status
// one, as the other programs of a survey do.
TEST(OrduneProgram, AFullSharedMemoryFolderIsToldWithStatusOne)
{
    const auto home = std::filesystem::temp_directory_path() / ("kve_display_shm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    const std::string errors = (home / "err").string();
    const std::string command =
        "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /dev/shm || exit 77; "
        "dd if=/dev/zero of=/dev/shm/fill bs=4k count=64 2>/dev/null; "
        "QT_QPA_PLATFORM=offscreen KVE_CONFIG_HOME=" + (home / "config").string() + " KVE_DATA_HOME=" +
        (home / "data").string() + " Prefix=FullShm_1 KVE_IPC_NAMESPACE=fullshm " ORDUNE_PATH
        " Display' >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    std::string err;
    if (FILE* f = std::fopen(errors.c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), f))
            err += buffer.data();
        std::fclose(f);
    }
    std::filesystem::remove_all(home);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 77)
        GTEST_SKIP() << "no private mount name space (needs root)";
    EXPECT_EQ(code, 1) << err;
    EXPECT_NE(err.find("Ordune: no room for shared memory: "), std::string::npos) << err;
}

} // namespace
