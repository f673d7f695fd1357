/*
 * Checks calendar time against 100-nanosecond file times, UTC against local time, and the text
 * made from dates, times and digit strings, all with fixed expected values. Invalid input has to
 * come back empty: as an empty optional from the conversions, as an empty string from the
 * formatter.
 */
#include "platform/LocaleInfo.h"
#include "platform/SystemTime.h"

#include "platform/tests/ZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace Kve;

namespace
{

} // namespace

TEST(SystemTime, FileTimesCountFrom1601)
{
    // 134774 days lie between 1601 and 1970; times 86400 seconds and 10000000 ticks per second,
    // that gives this value.
    EXPECT_EQ(SystemTimeToFileTime(MakeSystemTime(1970, 1, 1)), 116444736000000000);
    EXPECT_EQ(SystemTimeToFileTime(MakeSystemTime(1601, 1, 1)), 0);
    const SYSTEMTIME t = MakeSystemTime(2024, 2, 29, 23, 59, 58, 999);
    const auto back = FileTimeToSystemTime(*SystemTimeToFileTime(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->wDay, 29);
    EXPECT_EQ(back->wMilliseconds, 999);
    // Days of the week count from Sunday as 0, so this Thursday is 4; the input left the field to
    // be derived.
    EXPECT_EQ(back->wDayOfWeek, 4);
    EXPECT_FALSE(SystemTimeToFileTime(MakeSystemTime(2023, 2, 29)));
    EXPECT_FALSE(SystemTimeToFileTime(MakeSystemTime(0, 0, 0)));
    EXPECT_FALSE(FileTimeToSystemTime(-1));
}

TEST(SystemTime, ZoneConversionsFollowDaylightSaving)
{
    ZoneGuard zone("Europe/Amsterdam");
    EXPECT_EQ(UtcToLocalSystemTimeZone(MakeSystemTime(2024, 7, 1, 12))->wHour, 14);
    EXPECT_EQ(UtcToLocalSystemTimeZone(MakeSystemTime(2024, 1, 1, 12))->wHour, 13);
    // Half past midnight in summer, two hours ahead of UTC, falls on 30 June at 22:30, so day and
    // month must both roll back.
    const auto utc = LocalToUtcSystemTimeZone(MakeSystemTime(2024, 7, 1, 0, 30, 0, 250));
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->wDay, 30);
    EXPECT_EQ(utc->wHour, 22);
    EXPECT_EQ(utc->wMilliseconds, 250);
    const double offset = *CurrentUtcOffsetHours();
    // Depends on the day the test runs: 1 in winter, 2 in summer.
    EXPECT_TRUE(offset == 1.0 || offset == 2.0);
}

TEST(LocaleInfo, DateAndTimePictures)
{
    const SYSTEMTIME t = MakeSystemTime(2024, 3, 5, 13, 5, 9);
    EXPECT_EQ(FormatDateByPicture(t, ""), "2024-03-05");
    EXPECT_EQ(FormatDateByPicture(t, "", DateLongDate), "Tuesday, 5 March 2024");
    EXPECT_EQ(FormatDateByPicture(t, "ddd d MMM yy"), "Tue 5 Mar 24");
    // Quoted text is copied literally, and the doubled quote at the end yields one quote
    // character.
    EXPECT_EQ(FormatDateByPicture(t, "'day' dd 'of' MM''"), "day 05 of 03'");
    EXPECT_EQ(FormatDateByPicture(MakeSystemTime(2023, 2, 29), "yyyy"), "");
    EXPECT_EQ(FormatTimeByPicture(t, ""), "13:05:09");
    EXPECT_EQ(FormatTimeByPicture(t, "", TimeNoSeconds), "13:05");
    EXPECT_EQ(FormatTimeByPicture(t, "h:mm tt"), "1:05 PM");
    // Hour 0 is written as 12 on the 12-hour clock, and a single m leaves the minute unpadded.
    EXPECT_EQ(FormatTimeByPicture(MakeSystemTime(2024, 1, 1, 0, 7), "hh:m t"), "12:7 A");
    EXPECT_EQ(GroupThousands("1234567"), "1,234,567");
    EXPECT_EQ(GroupThousands("123"), "123");
}
