// DrvVastel under the test controller while a reader holds the lock of a
// log file: the layout then names another file (the old one is closed),
// and the reader lets go while the run goes on or holds on through the
// exit. Every line reaches its own file, or the ones that could not are
// named in a message and kept in the side file beside it; a second layout
// whose file nobody locks writes every line of the run, the count to meet.
#include <gtest/gtest.h>

#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/logger/tests/VastelRun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{

void WriteLog(const fs::path& layouts, const fs::path& out, const std::string& layoutName, const std::string& file)
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, file, out, "F,");
    layout.AddItem(std::make_unique<CRynexItem>(105));
    ASSERT_TRUE(layout.Save((layouts / layoutName).string()));
}

std::size_t Lines(const fs::path& path)
{
    const std::string text = DriverTest::ReadFile(path.string());
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool WaitForLines(const fs::path& path, std::size_t count, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Lines(path) < count)
    {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// Init and settings; fix updates until `first` holds a line, record;
/// fix updates every 100 ms until `second` holds one (the layout is
/// changed to name it meanwhile); 20 more 50 ms apart and exit.
std::string Commands(const std::string& names, const fs::path& first, const fs::path& second)
{
    const std::string fix = "\"writes\": [{\"buffer\": \"" + names + "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" +
                            DriverTest::Hex(DriverTest::FixRecord()) + "\"}]";
    std::string s = "    {\"code\": 0},\n    {\"code\": 4},\n    " + DriverTest::ReadyByFixUpdate(names, first.string()) +
                    ",\n    {\"code\": 10, \"delay_ms\": 50},\n    {\"code\": 11, " + fix + ", " +
                    DriverTest::Until(second.string(), "\n", 1, 100) + "},\n";
    for (int i = 0; i < 20; ++i) s += "    {\"code\": 11, \"delay_ms\": 50},\n";
    return s + "    {\"code\": 7, \"delay_ms\": 50}";
}

struct LockCase
{
    const char* name;
    bool heldThroughExit;
};

} // namespace

TEST(LockedLogFileRun, EveryLineReachesItsFileOrIsKeptBesideItAndNamed)
{
    for (const LockCase& c : {LockCase{"released after the name change", false},
                              LockCase{"held through the exit", true}})
    {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(::testing::TempDir()) /
                             ("kve_logger_locked_" + std::to_string(::getpid()) + (c.heldThroughExit ? "_x" : "_r"));
        fs::remove_all(dir);
        const fs::path layouts = dir / "layouts", out = dir / "out";
        for (const fs::path& p : {layouts, out}) fs::create_directories(p);
        WriteLog(layouts, out, "all.xml", "all.txt");
        WriteLog(layouts, out, "fix.xml", "first.txt");
        const fs::path first = out / "first.txt", second = out / "second.txt";

        VastelTest::Run run("lk");
        DriverTest::ScenarioExtras extras;
        extras.commands = Commands(run.Names(), first, second);
        int exitCode = -1;
        std::thread controller([&] { exitCode = run.Start(dir, layouts, extras); });

        // The reader takes the lock once the file has its first line; three
        // lines later the layout names another file.
        int reader = -1;
        if (WaitForLines(first, 1, std::chrono::seconds(60)))
        {
            reader = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_EQ(::flock(reader, LOCK_EX), 0);
            EXPECT_TRUE(WaitForLines(out / "all.txt", Lines(out / "all.txt") + 3, std::chrono::seconds(60)));
            WriteLog(layouts, out, "fix.xml", "second.txt");
            EXPECT_TRUE(WaitForLines(second, 1, std::chrono::seconds(60)));
            if (!c.heldThroughExit) ::close(reader);
        }
        else
            ADD_FAILURE() << "no first line";
        controller.join();
        if (c.heldThroughExit && reader >= 0) ::close(reader);

        const std::string log = DriverTest::ReadFile(VastelTest::Run::Log(dir));
        EXPECT_EQ(exitCode, 0) << log;
        const fs::path side = out / "first.txt.unwritten";
        const std::size_t all = Lines(out / "all.txt"), kept = Lines(first) + Lines(second), aside = Lines(side);
        EXPECT_GT(all, 3u) << log;
        EXPECT_EQ(kept + aside, all) << log;
        if (c.heldThroughExit)
        {
            EXPECT_GT(aside, 0u);
            EXPECT_NE(log.find("the log file " + first.string() + " stayed locked by another process: " +
                               std::to_string(aside) + (aside == 1 ? " line" : " lines") +
                               " could not be written to it; they are kept in " +
                               side.string()),
                      std::string::npos)
                << log;
        }
        else
        {
            EXPECT_FALSE(fs::exists(side));
            EXPECT_EQ(log.find("stayed locked"), std::string::npos) << log;
        }
        if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
    }
}
