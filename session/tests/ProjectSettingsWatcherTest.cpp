#include "session/CProjectSettings.h"
#include "session/CProjectSettingsWatcher.h"

#include "core/CKVERegistry.h"
#include "platform/NamedEvent.h"

#include "ByteBuilder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ctime>
#include <cstdlib>
#include <thread>

namespace
{
std::vector<unsigned char> SettingsFile(const std::string& job, const std::string& database = "t.db")
{
    ByteBuilder b;
    b.U8(11).Counted("").Counted("").Counted("").Counted(database).U32(0).Counted("me").I32(1);
    for (std::int32_t o : {0, 1, 0, 0, 1, 1, 0, 0, 2, 24, 0, 0, 1})
        b.I32(o);
    b.Zeros(3 * 260 + 35 * 288 + 260 + 2048).I32(0).Zeros(16).Counted(job);
    return b.bytes;
}

double ProcessCpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Runs this test program again as a second process that only sets the
// console's event.
void SetEventFromAnotherProcess()
{
    std::string self(4096, '\0');
    self.resize(std::size_t(::readlink("/proc/self/exe", self.data(), self.size())));
    std::string filter = "--gtest_filter=ProjectSettingsWatcher.SetConsoleEventHelper";
    char* argv[] = {self.data(), filter.data(), nullptr};
    ::setenv("KVE_SET_CONSOLE_EVENT", "1", 1);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
    ::unsetenv("KVE_SET_CONSOLE_EVENT");
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
} // namespace

TEST(ProjectSettingsWatcher, SetConsoleEventHelper)
{
    if (!std::getenv("KVE_SET_CONSOLE_EVENT"))
        GTEST_SKIP() << "only run as the second process of the watcher test";
    Kve::Platform::NamedEvent(CProjectSettingsWatcher::ConsoleEventName()).Set();
}

TEST(ProjectSettingsWatcher, ReloadsWhenAnotherProcessSetsTheEvent)
{
    TempFolder tmp;
    const auto file = tmp / "project.zgx";
    WriteBytes(file, SettingsFile("first"));
    ASSERT_TRUE(Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", file.string()));

    CProjectSettings settings(1, 0);
    EXPECT_EQ(settings.GetSettingsFilePath(), file.string());
    EXPECT_EQ(settings.GetJobNumber(), "first");
    EXPECT_EQ(settings.GetProjectFolder(), tmp.Path().string());

    WriteBytes(file, SettingsFile("first", "second.db"));
    // The console's event is shared by every process of the user; another
    // watcher may reset it first, so it is set again until the reload shows.
    Kve::Platform::NamedEvent event(CProjectSettingsWatcher::ConsoleEventName());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool reloaded = false;
    while (!reloaded && std::chrono::steady_clock::now() < deadline)
    {
        SetEventFromAnotherProcess();
        for (int i = 0; i < 40 && !reloaded; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            reloaded = !event.IsSet() && CProjectSettings(settings, 0, 0).GetTemplateDatabase() == "second.db";
        }
    }
    EXPECT_TRUE(reloaded);
}

TEST(ProjectSettingsWatcher, FailingReloadsArePacedAndStopPromptly)
{
    TempFolder tmp;
    const auto file = tmp / "project.zgx";
    WriteBytes(file, SettingsFile("job"));
    ASSERT_TRUE(Kve::CKVERegistry("Project", 3, 0).WriteString("Last Project", file.string()));
    const auto started = std::chrono::steady_clock::now();
    {
        CProjectSettings settings(1, 1);
        EXPECT_EQ(settings.GetJobNumber(), "job");
        std::filesystem::remove(file);
        Kve::Platform::NamedEvent(CProjectSettingsWatcher::ConsoleEventName()).Set();
        // Reloads keep failing while the event stays set: the watcher must
        // pace its retries instead of spinning.
        const double cpuBefore = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.4);
    } // the destructor stops the watcher although the event stays set
    Kve::Platform::NamedEvent(CProjectSettingsWatcher::ConsoleEventName()).Reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(ProjectSettingsWatcher, EndingAWatchDoesNotWaitForTheEvent)
{
    // Programs make short-lived settings objects for single folder look-ups;
    // each one's end must not sit out a wait on the console's event (a
    // tenth of a second: twenty ends would take about two). Only the ends
    // are timed, not the settings' reads.
    std::chrono::steady_clock::duration ends{};
    for (int i = 0; i < 20; ++i)
    {
        std::optional<CProjectSettings> settings(std::in_place, 1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the watch is under way
        const auto ending = std::chrono::steady_clock::now();
        settings.reset();
        ends += std::chrono::steady_clock::now() - ending;
    }
    EXPECT_LT(ends, std::chrono::seconds(1));
}
