// The update-interval clock of the drivers: whole-second snapping, the
// next due time after a snap, and the interval clamps of both drivers.
#include <gtest/gtest.h>

#include "programs/drivers/DriverClock.h"

#include "core/CKVETime.h"
#include "core/Klog.h"

#include <string>
#include <vector>

using namespace Kve::Drivers;

namespace
{
SYSTEMTIME At(int second, int ms) { return Kve::MakeSystemTime(2026, 12, 18, 3, 0, second, ms); }
} // namespace

TEST(DriverClock, WholeSecondIntervalSnapsTheStartAndSetsTheNextDueTime)
{
    struct Case
    {
        int dueMs;            // found due at second 10 plus this
        int lastDueMs;        // where the interval then starts
        int notDueSecond, notDueMs, dueSecond, dueMs2;
    };
    const Case cases[] = {
        {300, 0, 10, 999, 11, 0},    // the next due time is the next whole second
        {700, 999, 11, 998, 11, 999}, // ... the next second plus 999 ms
        {499, 0, 10, 999, 11, 0},
        {500, 999, 11, 998, 11, 999},
    };
    for (const Case& c : cases)
    {
        SYSTEMTIME lastDue = At(9, 0);
        ASSERT_TRUE(IsUpdateDue(At(10, c.dueMs), lastDue, 1.0, true)) << c.dueMs;
        EXPECT_EQ(lastDue.wSecond, 10);
        EXPECT_EQ(lastDue.wMilliseconds, c.lastDueMs) << c.dueMs;
        const SYSTEMTIME kept = lastDue;
        EXPECT_FALSE(IsUpdateDue(At(c.notDueSecond, c.notDueMs), lastDue, 1.0, true)) << c.dueMs;
        EXPECT_EQ(lastDue.wMilliseconds, kept.wMilliseconds);
        EXPECT_TRUE(IsUpdateDue(At(c.dueSecond, c.dueMs2), lastDue, 1.0, true)) << c.dueMs;
    }
}

TEST(DriverClock, FractionalIntervalsKeepTheirMilliseconds)
{
    SYSTEMTIME lastDue = At(10, 0);
    EXPECT_FALSE(IsUpdateDue(At(10, 499), lastDue, 0.5, false));
    EXPECT_TRUE(IsUpdateDue(At(10, 700), lastDue, 0.5, false));
    EXPECT_EQ(lastDue.wMilliseconds, 700);
    // Interval 0: every pass is due.
    EXPECT_TRUE(IsUpdateDue(At(10, 700), lastDue, 0.0, false));
}

TEST(DriverClock, IntervalClampsOfBothDrivers)
{
    struct Case
    {
        double in, logger, udp;
        bool whole;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.01, true},   {-1.0, 1.0, 0.01, true}, {0.02, 0.05, 0.02, false},
        {0.05, 0.05, 0.05, false}, {0.5, 0.5, 0.5, false}, {2.0, 2.0, 2.0, true},
        {2.5, 2.5, 2.5, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(ClampLoggerInterval(c.in), c.logger) << c.in;
        EXPECT_DOUBLE_EQ(ClampUdpInterval(c.in), c.udp) << c.in;
        EXPECT_EQ(IsWholeSecond(c.in), c.whole) << c.in;
    }
    EXPECT_FALSE(IsWholeSecond(ClampUdpInterval(0.0)));
    EXPECT_FALSE(IsWholeSecond(ClampLoggerInterval(2.5)));
}

// The clock stepped back (an NTP or GNSS correction): the output is due at
// once and the count restarts there, said once in the log; a start snapped
// up to 999 ms is no step back.
TEST(DriverClock, AClockSteppedBackIsDueAtOnceAndRestartsTheCount)
{
    std::vector<std::string> logged;
    boost::signals2::scoped_connection heard = Klog::GetSubscribers().connect(
        [&logged](const CKVETime&, Klog::eSeverity, const std::string& text) { logged.push_back(text); });
    const std::int32_t flags = Klog::SetFlags(8), level = Klog::SetLevel(5);
    struct Case
    {
        double interval;
        bool wholeSecond;
        int lastSecond, lastMs;   // the last due time
        int nowSecond, nowMs;     // the clock now
        bool due, steppedBack;
    };
    const Case cases[] = {
        {1.0, true, 40, 0, 20, 100, true, true},     // back 20 s
        {1.0, false, 40, 0, 39, 999, true, true},    // back 1 ms
        {5.0, false, 40, 0, 10, 0, true, true},
        {1.0, true, 40, 999, 40, 500, false, false}, // the snap, not a step
        {1.0, true, 40, 999, 40, 400, true, true},   // beyond the snap
        {1.0, true, 40, 0, 40, 999, false, false},
        {1.0, true, 40, 0, 41, 0, true, false},
        {0.0, false, 40, 0, 20, 0, true, false},     // every pass is due anyway
    };
    for (const Case& c : cases)
    {
        logged.clear();
        SYSTEMTIME lastDue = At(c.lastSecond, c.lastMs);
        const SYSTEMTIME now = At(c.nowSecond, c.nowMs);
        EXPECT_EQ(IsUpdateDue(now, lastDue, c.interval, c.wholeSecond), c.due) << c.nowSecond << "." << c.nowMs;
        EXPECT_EQ(logged.size(), c.steppedBack ? 1u : 0u) << c.nowSecond << "." << c.nowMs;
        if (!c.steppedBack)
            continue;
        EXPECT_NE(logged.front().find("clock went back"), std::string::npos) << logged.front();
        // The next interval counts from the step: due again one interval on,
        // and the log says nothing more.
        EXPECT_EQ(lastDue.wSecond, now.wSecond);
        EXPECT_FALSE(IsUpdateDue(At(c.nowSecond, c.nowMs), lastDue, c.interval, c.wholeSecond));
        const double next = c.nowSecond + c.nowMs / 1000.0 + c.interval + 0.5;
        const int second = static_cast<int>(next);
        EXPECT_TRUE(IsUpdateDue(At(second, static_cast<int>((next - second) * 1000)), lastDue, c.interval,
                                c.wholeSecond));
        EXPECT_EQ(logged.size(), 1u);
    }
    Klog::SetFlags(flags);
    Klog::SetLevel(level);
}
