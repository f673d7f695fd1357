// The update-interval clock of the drivers: whole-second snapping, the
// next due time after a snap, and the interval clamps of both drivers.
#include <gtest/gtest.h>

#include "programs/drivers/DriverClock.h"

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
