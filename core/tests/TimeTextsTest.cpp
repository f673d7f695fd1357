/*
 * Pins the conversions between the MJD-based time, calendar records and GPS weeks, and the texts
 * made from them, against fixed values worked out by hand. The invalid time is passed through most
 * groups of functions, because each group has its own answer for it: seconds of -1, a zero year, a
 * zero difference or the text "Invalid". Expected values that depend on the time zone are checked
 * under a ZoneGuard, while results read from the clock are checked only by size, range or
 * tolerance.
 */
#include "core/TimeTexts.h"

#include "platform/LocaleInfo.h"

#include "platform/tests/ZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace
{

// The day is a Modified Julian Date, so 51544 is 1 January 2000; seconds count from that day's
// midnight.
CKVETime At(std::int32_t day, double seconds) { return CKVETime::FromTimeRecord({day, 0, seconds}); }

} // namespace

TEST(TimeTexts, CalendarRecordConversions)
{
    const TimeRecord r = TimeRecordFromSystemTime(Kve::MakeSystemTime(2000, 1, 1, 12, 0, 0, 500));
    EXPECT_EQ(r.day, 51544);
    EXPECT_EQ(r.seconds, 43200.5);
    // An all-zero calendar record is no date. The -1 seconds mark it, since 0 would be a valid
    // midnight.
    const TimeRecord empty = TimeRecordFromSystemTime(SYSTEMTIME{});
    EXPECT_EQ(empty.day, 0);
    EXPECT_EQ(empty.seconds, -1.0);

    // 0.4 ms before midnight rounds up at millisecond resolution, and the carry must reach the
    // date and the weekday: Sunday 2 January, 00:00:00.000.
    const SYSTEMTIME carried = SystemTimeFromKveTime(At(51544, 86399.9996));
    EXPECT_EQ(carried.wYear, 2000);
    EXPECT_EQ(carried.wMonth, 1);
    EXPECT_EQ(carried.wDay, 2);
    EXPECT_EQ(carried.wDayOfWeek, 0);
    // The fields are unsigned, so a sum of zero proves that each of them is zero.
    EXPECT_EQ(carried.wHour + carried.wMinute + carried.wSecond + carried.wMilliseconds, 0);
    EXPECT_EQ(SystemTimeFromKveTime(CKVETime()).wYear, 0);
    // Day 0 counts as no date even with valid seconds.
    EXPECT_EQ(SystemTimeFromKveTime(At(0, 100.0)).wYear, 0);

    // GPS weeks with a leap-second offset, there and back.
    const CKVETime t = At(60374, 22028.25);
    // Day 60374 is 16130 days after the GPS epoch (MJD 44244): 2304 weeks and 2 days. The seconds
    // are 2 * 86400 + 22028.25 + 18 = 194846.25.
    const GpsTimeRecord gps = GpsTimeFromKveTime(t, 18.0);
    EXPECT_EQ(gps.week, 2304);
    EXPECT_EQ(gps.seconds, 194846.25);
    EXPECT_EQ(CKVETime::FromTimeRecord(TimeRecordFromGpsTime(gps, 18.0)), t);
    // Week 0 and negative seconds are each enough to make a GPS record invalid.
    EXPECT_EQ(TimeRecordFromGpsTime({0, 0, 5.0}, 0).seconds, -1.0);
    EXPECT_EQ(TimeRecordFromGpsTime({5, 0, -1.0}, 0).seconds, -1.0);
    EXPECT_EQ(GpsTimeFromKveTime(CKVETime(), 0).week, 0);
    EXPECT_EQ(GpsTimeFromSystemTime(Kve::MakeSystemTime(2024, 3, 5, 6, 7, 8), 0).week, 2304);
}

TEST(TimeTexts, WeekChangeOfSecondsOfWeek)
{
    // Reference 100 s into week 2304; a stamp 100 s short of a full week
    // belongs to the week before.
    SYSTEMTIME reference = SystemTimeFromKveTime(CKVETime::FromGpsTime({2304, 0, 100.0}));
    // 604700 is 100 s before the week's end at 604800. Placed in week 2303 it lies 200 s before
    // the reference; left in 2304 it would lie almost a week after it.
    const CKVETime before = TimeFromGpsSecondsOfWeek(reference, 604700.0, false, 0.0);
    EXPECT_EQ(CKVETime::Difference(before, CKVETime::FromGpsTime({2304, 0, 100.0})), -200.0);
    // And the reverse: the reference just before the change.
    reference = SystemTimeFromKveTime(CKVETime::FromGpsTime({2304, 0, 604700.0}));
    // With the flag set, the 18 s offset is taken off the stamp: 118 - 18 = 100 s into the new
    // week.
    const CKVETime after = TimeFromGpsSecondsOfWeek(reference, 118.0, true, 18.0);
    EXPECT_EQ(after.ToGpsTime().week, 2305);
    EXPECT_EQ(after.ToGpsTime().seconds, 100.0);
    // In the middle of a week nothing moves.
    reference = SystemTimeFromKveTime(CKVETime::FromGpsTime({2304, 0, 300000.0}));
    // The stamp is 304700 s after the reference, more than half a week (302400 s), yet it stays in
    // the week. A plain nearest-week rule would move it to 2303.
    EXPECT_EQ(TimeFromGpsSecondsOfWeek(reference, 604700.0, false, 0).ToGpsTime().week, 2304);
}

TEST(TimeTexts, DifferencesAndMidpoints)
{
    EXPECT_EQ(MidTime(At(100, 0.0), At(101, 0.0)), At(100, 43200.0));
    EXPECT_FALSE(MidTime(At(100, 0.0), CKVETime()).IsValid());
    EXPECT_EQ(AbsTimeDifference(At(100, 0.0), At(99, 86000.0)), 400.0);
    // An invalid operand gives 0, the same as two equal times, so callers must check validity
    // themselves.
    EXPECT_EQ(AbsTimeDifference(At(100, 0.0), CKVETime()), 0.0);
    // The span of 1 day, 2 hours and 250 ms comes back as a date counted from 1 January 1601. Day
    // 2 therefore means one whole day elapsed.
    const SYSTEMTIME span = SystemTimeDifference(Kve::MakeSystemTime(2024, 3, 6, 8, 0, 0, 250), Kve::MakeSystemTime(2024, 3, 5, 6, 0, 0));
    EXPECT_EQ(span.wYear, 1601);
    EXPECT_EQ(span.wDay, 2);
    EXPECT_EQ(span.wHour, 2);
    EXPECT_EQ(span.wMilliseconds, 250);
    EXPECT_EQ(SystemTimeDifference(Kve::MakeSystemTime(2024, 3, 5), Kve::MakeSystemTime(2024, 3, 6)).wYear, 0); // negative span
    // Nanoseconds are cut to five decimals, not rounded: 1.234567891 would round to 1.23457.
    EXPECT_EQ(ElapsedSeconds(0, 1234567891), 1.23456);
    EXPECT_EQ(ElapsedSeconds(0, 10LL * 86400 * 1000000000), 864000.0); // no overflow

    // Only the time of day counts; the date is chosen to bring it closest to the second argument.
    // 23:50 belongs to the evening before 00:10 on the 6th.
    SYSTEMTIME late = Kve::MakeSystemTime(2024, 3, 5, 23, 50);
    ResolveSystemTimeDay(late, Kve::MakeSystemTime(2024, 3, 6, 0, 10));
    EXPECT_EQ(late.wDay, 5);
    // 00:10 is nearest to 23:50 on the 6th when placed on the 7th, so the day moves by two from
    // the 5th it came with.
    SYSTEMTIME early = Kve::MakeSystemTime(2024, 3, 5, 0, 10);
    ResolveSystemTimeDay(early, Kve::MakeSystemTime(2024, 3, 6, 23, 50));
    EXPECT_EQ(early.wDay, 7);
}

TEST(TimeTexts, CalendarFacts)
{
    // 1900 divides by 100 but not by 400, so it is no leap year; 2000 is one.
    EXPECT_EQ(KveTimeDaysInMonth(CKVETime::FromDateTime(1900, 2, 10, 0, 0, 0)), 28);
    EXPECT_EQ(KveTimeDaysInMonth(CKVETime::FromDateTime(2000, 2, 10, 0, 0, 0)), 29);
    EXPECT_EQ(KveTimeDaysInMonth(CKVETime()), 0);
    EXPECT_EQ(KveTimeIsLeapYear(CKVETime::FromDateTime(2024, 5, 1, 0, 0, 0)), 1);
    EXPECT_EQ(KveTimeIsLeapYear(CKVETime()), 0);
    EXPECT_EQ(SystemTimeDayOfYear(Kve::MakeSystemTime(2024, 12, 31)), 366);
    // MJD 40587 is 1 January 1970. The comparison is strict, so the epoch itself does not count as
    // after.
    EXPECT_FALSE(IsAfterUnixEpoch(At(40587, 0.0)));
    EXPECT_TRUE(IsAfterUnixEpoch(At(40587, 0.001)));
    SYSTEMTIME noon;
    CKVETime noonTime;
    EXPECT_EQ(GetCurrentDecimalYearEx(noon, noonTime), GetCurrentDecimalYear());
    // The time handed back is noon at whatever hour the test runs.
    EXPECT_EQ(noon.wHour, 12);
}

TEST(TimeTexts, TimeOfDayAndDateTexts)
{
    const CKVETime t = CKVETime::FromDateTime(2024, 3, 5, 12, 34, 56.789);
    // Times of day are cut, not rounded: 56.789 gives 56.78. A separator of 0 joins the fields.
    EXPECT_EQ(FormatTimeOfDay(t, 2, 0), "123456.78");
    EXPECT_EQ(FormatTimeOfDay(t, 5, '-'), "12-34-56.78900");
    EXPECT_EQ(FormatDateTimeText(t, 3, ':'), "2024-03-05 12:34:56.789");
    // Unlike the time of day, the seconds of the day are rounded: 45296.789 gives 45296.8.
    EXPECT_EQ(FormatMjdSeconds(t, 1), "60374 45296.8");
    EXPECT_EQ(FormatCompactDateTime(t, true, true), "20240305123456");
    EXPECT_EQ(FormatCompactDateTime(t, true, false), "20240305");
    EXPECT_EQ(FormatCompactDateTime(t, false, true), "123456");
    EXPECT_EQ(FormatCompactDateTime(t, false, false), "Invalid");
    EXPECT_EQ(FormatDatePicture(t, "d MMM yyyy"), "5 Mar 2024");
    EXPECT_EQ(FormatTimePicture(t, "hh:mm tt"), "12:34 PM");
    EXPECT_EQ(FormatLocaleDateTime(t, Kve::DateShortDate, Kve::TimeNoSeconds), "2024-03-05 12:34");
    for (const std::string& text : {FormatTimeOfDay(CKVETime(), 2, ':'), FormatDateTimeText(CKVETime(), 0, ':'),
                                    FormatLocaleDateTime(CKVETime(), 0, 0), FormatDatePicture(CKVETime(), "d")})
        EXPECT_EQ(text, "Invalid");

    const SYSTEMTIME s = Kve::MakeSystemTime(2024, 3, 5, 6, 7, 8, 9);
    // The second argument picks the parts: 0 for both, 1 for the date, 2 for the time, and 3
    // yields an empty text. The offset, in hours, appears only where the time does.
    EXPECT_EQ(FormatIsoDateTime(s, 0, 1), "2024-03-05T06:07:08.009+01:00");
    EXPECT_EQ(FormatIsoDateTime(s, 0, -5), "2024-03-05T06:07:08.009-05:00");
    EXPECT_EQ(FormatIsoDateTime(s, 1, 1), "2024-03-05");
    EXPECT_EQ(FormatIsoDateTime(s, 2, 0), "06:07:08.009+00:00");
    EXPECT_EQ(FormatIsoDateTime(s, 3, 0), "");
    EXPECT_EQ(FormatSystemTimeOfDay(s, 2, ':'), "06:07:08.00");
    EXPECT_EQ(FormatSystemTimeOfDay(s, 5, 0), "060708.00900");
    EXPECT_EQ(FormatSystemTimeOfDay(SYSTEMTIME{}, 2, ':'), "Invalid");
    EXPECT_EQ(FormatSystemDateTimeText(s, 3, ':'), "2024-03-05 06:07:08.009");
    EXPECT_EQ(FormatSystemTimeMjdSeconds(s, 3), "60374 22028.009");
    EXPECT_EQ(FormatSystemDate(&s, true), "2024-03-05 06:07:08");
    // A null pointer gives a zero time without a date, although the date was asked for.
    EXPECT_EQ(FormatSystemDate(nullptr, true), "00:00:00");
    EXPECT_EQ(FormatSystemDateFixed(&s, 3, true), "2024-03-05 06:07:08.009");
    EXPECT_EQ(FormatSystemTime(&s, true), "06:07:08 2024-03-05");
    EXPECT_EQ(FormatSystemTimeFixed(&s, 1, false), "06:07:08.0");
    const SYSTEMTIME midnight = Kve::MakeSystemTime(2024, 3, 5);
    // At exact midnight the date and the decimals are dropped, even when requested.
    EXPECT_EQ(FormatSystemTime(&midnight, true), "00:00:00");
    EXPECT_EQ(FormatSystemTimeFixed(&midnight, 2, true), "00:00:00");
    EXPECT_EQ(GetLocaleTimeFormat(false), "HH:mm:ss");
    EXPECT_EQ(GetLocaleTimeFormat(true), "HH:mm");
    EXPECT_EQ(GetLocaleShortDateFormat(), "yyyy-MM-dd");
    // The clock's value is unknown here, so only the length is checked: 11 fits "06:07:08.00", 10
    // fits "2024-03-05".
    EXPECT_EQ(FormatCurrentTime(true, 2).size(), 11u);
    EXPECT_EQ(FormatCurrentDate(true).size(), 10u);
}

TEST(TimeTexts, StrftimeTextsKeepTheFieldsInEveryZone)
{
    // 02:30 on 31 March 2024 does not exist as local time in Amsterdam; the
    // text must still show the time's own fields.
    ZoneGuard zone("Europe/Amsterdam");
    const CKVETime gap = CKVETime::FromDateTime(2024, 3, 31, 2, 30, 0.0);
    EXPECT_EQ(FormatKveTime(gap, "%Y-%m-%d %H:%M:%S"), "2024-03-31 02:30:00");
    // The # flag, known from the Windows runtime, drops leading zeros.
    EXPECT_EQ(FormatKveTime(gap, "%#d.%#m. %a"), "31.3. Sun");
    EXPECT_EQ(FormatKveTime(CKVETime::FromDateTime(1969, 12, 31, 23, 0, 0.0), "%Y"), "Invalid");
    EXPECT_EQ(FormatKveTime(CKVETime(), "%Y"), "Invalid");
    // A text of 130 characters comes back empty, not as "Invalid".
    EXPECT_EQ(FormatKveTime(gap, std::string(130, 'x')), "");

    EXPECT_EQ(UtcToLocalTime(CKVETime::FromDateTime(2024, 7, 1, 12, 0, 0.5)),
              CKVETime::FromDateTime(2024, 7, 1, 14, 0, 0.5));
    // Winter time is one hour ahead of UTC, so the conversion crosses midnight into the previous
    // year.
    EXPECT_EQ(LocalToUtcTime(CKVETime::FromDateTime(2024, 1, 1, 0, 30, 0.0)),
              CKVETime::FromDateTime(2023, 12, 31, 23, 30, 0.0));
    EXPECT_FALSE(UtcToLocalTime(CKVETime()).IsValid());
    EXPECT_EQ(UtcToLocalSystemTime(Kve::MakeSystemTime(2024, 1, 1, 12)).wHour, 13);
    const TimeRecord fromTimeT = TimeRecordFromTimeT(1719835200); // 2024-07-01 12:00 UTC
    EXPECT_EQ(fromTimeT.day, 60492);
    EXPECT_EQ(fromTimeT.seconds, 14 * 3600.0); // local summer time
    // The two sides read the clock at different moments, hence the tolerance of 5 s.
    EXPECT_NEAR(CKVETime::Difference(LocalTimeNow(), UtcToLocalTime(CKVETime::FromSystemClockUtc())), 0.0, 5.0);
    EXPECT_EQ(LocalToUtcSystemTime(Kve::MakeSystemTime(2024, 7, 1, 12)).wHour, 10);
    // The offset is that of the day the test runs: 1 in winter, 2 in summer.
    const double offset = GetUtcOffsetHours();
    EXPECT_TRUE(offset == 1.0 || offset == 2.0);
}

TEST(TimeTexts, Durations)
{
    // 90061 = 86400 + 3600 + 60 + 1. The flag selects whole seconds; without it tenths are shown.
    EXPECT_EQ(FormatDuration(90061, true), "1 d 01:01:01");
    EXPECT_EQ(FormatDuration(3725.4, false), "01:02:05.4");
    EXPECT_EQ(FormatDuration(-59, true), "-00:00:59");
    EXPECT_EQ(FormatDuration(59.96, false), "00:00:60.0"); // the format's own rounding

    ZoneGuard zone("UTC");
    const SYSTEMTIME start = Kve::MakeSystemTime(2024, 1, 10, 8, 0, 0);
    const SYSTEMTIME end = Kve::MakeSystemTime(2024, 1, 11, 10, 3, 4);
    // Indexed by style; the span is 1 day, 2 hours, 3 minutes and 4 seconds.
    const char* expected[] = {"1 d 02:03:04", "1 d 02h03'04\"", "1d 2h 3' 4\"", "1d 2h 3m 4s", "1 day 2hr 3min 4sec"};
    for (int style = 0; style <= 4; ++style)
        EXPECT_EQ(FormatTimeSpan(start, end, style), expected[style]) << style;
    EXPECT_EQ(FormatTimeSpan(end, start, 3), "-1d 2h 3m 4s");
    // Leading zero days and hours are left out, but the minutes stay even when zero.
    EXPECT_EQ(FormatTimeSpan(start, Kve::MakeSystemTime(2024, 1, 10, 8, 0, 59), 4), "0min 59sec");
    // An unknown style gets the plain clock form.
    EXPECT_EQ(FormatTimeSpan(start, Kve::MakeSystemTime(2024, 1, 10, 8, 0, 59), 9), "00:00:59");
}
