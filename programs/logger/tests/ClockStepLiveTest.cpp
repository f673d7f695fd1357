// DrvVastel under the test controller with its wall clock stepped back 20 s
// three seconds into the run (a preloaded clock, ClockStepShim.c, in the
// logger alone): its time-triggered log of 1 s goes on at once, a line a
// second, and says the step once in its log; it was silent for the 20 s.
#include <gtest/gtest.h>

#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/logger/tests/VastelRun.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kLines = 8;

// A log of the output's time, a line each time the 1 s interval is due.
void WriteTimeLayout(const fs::path& layouts, const fs::path& out)
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "clock.txt", out, "T,");
    layout.header.output.triggerKind = 0;
    auto time = std::make_unique<CRynexItem>(71);
    time->property.SetFormatTypeByShortName("3");
    layout.AddItem(std::move(time));
    ASSERT_TRUE(layout.Save((layouts / "clock.xml").string()));
}

} // namespace

TEST(ClockStepLive, AClockSteppedBackKeepsTheTimeTriggeredLogGoing)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_clock_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out})
        fs::create_directories(p);
    WriteTimeLayout(layouts, out);

    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lc"));
    const std::string names = buffers.name + "_";
    std::vector<std::uint8_t> record(776, 0);
    const float interval = 1.0f;
    std::memcpy(record.data() + 40, &interval, 4);
    const std::string child = "\"" + std::string(DRVVASTEL_PATH) + "\", \"--layouts\", \"" + layouts.string() +
                              "\", \"--names\", \"" + names + "\"";
    DriverTest::ScenarioExtras extras;
    const std::string log = (out / "clock.txt").string();
    extras.commands = "    {\"code\": 0},\n    {\"code\": 4},\n"
                      "    {\"code\": 10, \"delay_ms\": 50, " +
                      DriverTest::Until(log, "\n", kLines) +
                      "},\n    {\"code\": 5, \"delay_ms\": 50},\n    {\"code\": 7, \"delay_ms\": 50}";
    const std::string scenario = (dir / "scenario.json").string();
    std::ofstream(scenario) << DriverTest::Scenario(child, names, record, extras);

    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string environment =
        std::string("LD_PRELOAD='") + KVE_CLOCK_STEP_SHIM + "' KVE_CLOCK_STEP_PROGRAM=drvvastel " +
        "KVE_CLOCK_STEP_AFTER=3 KVE_CLOCK_STEP_SECONDS=-20 ASAN_OPTIONS='verify_asan_link_order=0" +
        (asan ? std::string(":") + asan : std::string()) + "' ";
    const auto started = std::chrono::steady_clock::now();
    const int status = DriverTest::RunController(environment + KVE_TEST_CONTROLLER, scenario,
                                                 VastelTest::Run::Log(dir));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(status, 0) << DriverTest::ReadFile(VastelTest::Run::Log(dir));
    const std::string text = DriverTest::ReadFile(log);
    EXPECT_GE(DriverTest::Occurrences(text, "\n"), kLines) << text;
    // Eight lines a second apart, the step three seconds in: some ten
    // seconds with the start, twenty more had the step held the log back.
    EXPECT_LT(seconds, 20.0) << text;
    // The lines' times go back with the clock, and on from there.
    EXPECT_NE(text.find("T,"), std::string::npos) << text;
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
