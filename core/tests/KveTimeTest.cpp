/*
 * Pins down a time held as a Modified Julian Day plus seconds of the day: its calendar, validity,
 * Unix and GPS scales, rounding, arithmetic, texts and archive bytes. Expected values come from
 * literal tables, from Boost's date library and from a second millisecond conversion written out
 * below. Many tests build their input with FromTimeRecord, which takes day and seconds as given,
 * so times outside their day can be tried too. Several tests compare doubles exactly, on values
 * chosen so that the arithmetic loses nothing; the others state a tolerance.
 */
#include "core/ByteVectorArchive.h"
#include "core/CKVETime.h"
#include "core/SerializeBytes.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TEST(KveTimeCalendar, PublishedDayNumbers)
{
    struct Case { int y, m, d; std::int32_t mjd; int weekday; };
    // Weekdays count from Sunday as 0. The last two days of the 2100 pair, 28 February and 1
    // March, are neighbours (88127 and 88128) because 2100 is no leap year, while 2000 has its 29
    // February. The 1600 row checks a negative day number.
    const Case cases[] = {
        {1858, 11, 17, 0, 3},     {1970, 1, 1, 40587, 4},   {1980, 1, 6, 44244, 0},
        {2000, 1, 1, 51544, 6},   {2000, 2, 29, 51603, 2},  {2024, 2, 29, 60369, 4},
        {2100, 2, 28, 88127, 0},  {2100, 3, 1, 88128, 1},   {1600, 3, 1, -94493, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(CKVETime::DateToMjd(c.y, c.m, c.d), c.mjd);
        int y, m, d, wd, h, mi;
        double s;
        CKVETime::FromDateTime(c.y, c.m, c.d, 0, 0, 0.0).ToDateTime(y, m, d, wd, h, mi, s);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(wd, c.weekday);
    }
}

TEST(KveTimeCalendar, AgreesWithTheDateLibraryOverEightCenturies)
{
    using boost::gregorian::date;
    // The range starts before day 0 and crosses century years both with and without a leap day.
    // The checks are ASSERTs, so a broken formula stops at the first wrong day instead of
    // reporting hundreds of thousands.
    for (date day(1600, 3, 1); day <= date(2400, 12, 31); day += boost::gregorian::days(1)) {
        const std::int32_t mjd = CKVETime::DateToMjd(day.year(), day.month(), day.day());
        ASSERT_EQ(mjd, day.modjulian_day()) << day;
        int y, m, d;
        CKVETime::MjdToDate(mjd, y, m, d);
        ASSERT_EQ(date(y, m, d), day);
        CKVETime t;
        t.SetDate(y, m, d, 0.0);
        ASSERT_EQ(t.DayOfYear(), day.day_of_year());
        ASSERT_EQ(t.DaysInMonth(), day.end_of_month().day());
        ASSERT_EQ(CKVETime::MjdOfNewYear(y), date(y, 1, 1).modjulian_day());
    }
}

TEST(KveTimeValidity, InvalidTimeAndRecords)
{
    const CKVETime invalid;
    const CKVETime valid = CKVETime::FromDateTime(2024, 3, 5, 6, 7, 8.0);
    EXPECT_FALSE(invalid.IsValid());
    // An invalid left side gives -999 even against itself, so two invalid times do not compare as
    // equal. Callers must test for validity before they read the sign.
    EXPECT_EQ(invalid.Compare(valid), -999);
    EXPECT_EQ(invalid.Compare(invalid), -999);
    EXPECT_EQ(valid.Compare(invalid), 1);
    EXPECT_EQ(valid.Compare(valid), 0);
    EXPECT_EQ(valid.Compare(valid + 0.001), -1);

    // An invalid time becomes an all-zero record, and that record reads back as the valid start of
    // day 0. The round trip therefore loses the invalid state; InvalidTimeRecord is the record
    // that keeps it.
    const TimeRecord zero = invalid.ToTimeRecord();
    const char nothing[16] = {};
    EXPECT_EQ(std::memcmp(&zero, nothing, 16), 0);
    const CKVETime back = CKVETime::FromTimeRecord(zero);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.ToSimpleString(), "1858-Nov-17 00:00:00");
    EXPECT_FALSE(CKVETime::FromTimeRecord(InvalidTimeRecord).IsValid());

    // The numeric getters answer 0 for an invalid time and the two formatters answer a word, but
    // the ISO text falls back to the start of 1970. None of them throws.
    EXPECT_EQ(invalid.ToMjd(), 0.0);
    EXPECT_EQ(invalid.TotalSeconds(), 0.0);
    EXPECT_EQ(invalid.DayOfYear(), 0);
    EXPECT_EQ(invalid.DaysInYear(), 0);
    EXPECT_EQ(invalid.ToDecimalYear(), 0.0);
    EXPECT_EQ(invalid.FormatTimeOfDayStd(3, ':'), "Invalid");
    EXPECT_EQ(invalid.FormatMjd(2), "Invalid");
    EXPECT_EQ(invalid.ToIsoExtendedString(), "1970-01-01T00:00:00");
}

TEST(KveTimeConversions, UnixAndTotalSecondsFloorTheDay)
{
    // One second before 1970 must land on the previous day with positive seconds: floor(-1 /
    // 86400) is -1, so day 40587 - 1 and 86399 s. Truncation would leave day 40587 with -1 s.
    const CKVETime before = CKVETime::FromUnixSeconds(-1.0);
    EXPECT_EQ(before.Day(), 40586);
    EXPECT_EQ(before.Seconds(), 86399.0);
    EXPECT_EQ(before.ToUnixSeconds(), -1.0);

    CKVETime t;
    // The setter returns the new day: 19787 whole days after 40587 is 60374, with 22028.25 s left
    // over.
    EXPECT_EQ(t.SetFromUnixSeconds(1709618828.25), 60374); // 2024-03-05 06:07:08.25
    EXPECT_EQ(t.Seconds(), 22028.25);
    // Total seconds count from day 0 of the Modified Julian Day, not from 1970. The sums are whole
    // numbers well below 2^53, so exact comparison holds.
    t.SetFromTotalSeconds(86400.0 * 51544 + 10.0);
    EXPECT_EQ(t.Day(), 51544);
    EXPECT_EQ(t.Seconds(), 10.0);
    EXPECT_EQ(t.TotalSeconds(), 86400.0 * 51544 + 10.0);
    EXPECT_EQ(t.TotalHours(), 24.0 * 51544 + 10.0 / 3600);
}

TEST(KveTimeConversions, GpsWeeksTruncateTowardZero)
{
    struct Case { std::int32_t day; double seconds; std::int32_t week; double sow; };
    // Week 0 starts on day 44244. In the last row 60374 - 44244 = 16130 days, which is 2304 weeks
    // and 2 days, hence 172800 + 22028.25 s. The second row lies one day before the start:
    // truncation keeps week 0 and puts the whole day into negative seconds.
    const Case cases[] = {
        {44244, 0.0, 0, 0.0},
        {44243, 0.0, 0, -86400.0},
        {44251, 3600.0, 1, 3600.0},
        {60374, 22028.25, 2304, 194828.25}, // 2024-03-05 is a Tuesday
    };
    for (const Case& c : cases) {
        CKVETime t = CKVETime::FromTimeRecord({c.day, 0, c.seconds});
        const GpsTimeRecord gps = t.ToGpsTime();
        EXPECT_EQ(gps.week, c.week) << c.day;
        EXPECT_EQ(gps.seconds, c.sow) << c.day;
        EXPECT_EQ(gps.reserved, 0);
        // Only rows with non-negative seconds of week are converted back; the negative side is
        // checked separately below.
        if (c.sow >= 0) {
            EXPECT_EQ(CKVETime::FromGpsTime(gps), t) << c.day;
        }
    }
    const GpsTimeRecord none = CKVETime().ToGpsTime();
    EXPECT_EQ(none.week, 0);
    EXPECT_EQ(none.seconds, 0.0);
    EXPECT_FALSE(CKVETime::FromGpsTime({InvalidGpsWeek, 0, InvalidGpsSeconds}).IsValid());
    // A negative seconds-of-week leaves negative seconds of day.
    CKVETime t;
    // Week 1 starts on day 44251. -90000 s truncates to -1 day, which leaves -3600 s, and negative
    // seconds make the time invalid.
    t.SetFromGps(1, -90000.0);
    EXPECT_EQ(t.Day(), 44250);
    EXPECT_EQ(t.Seconds(), -3600.0);
    EXPECT_FALSE(t.IsValid());
}

TEST(KveTimeConversions, RoundedMillisecondsCarryIntoTheNextDay)
{
    int y, m, d, wd, h, mi, s, ms;
    // 86399.9996 s rounds to 86400.000, so all fields move on together to Sunday, 2 January, at
    // midnight. Without the carry the result would show an hour of 24 or a second of 60.
    CKVETime::FromTimeRecord({51544, 0, 86399.9996}).ToDateTimeMs(y, m, d, wd, h, mi, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, wd, h, mi, s, ms}), (std::vector<int>{2000, 1, 2, 0, 0, 0, 0, 0}));
    CKVETime::FromTimeRecord({51544, 0, 45296.7894}).ToDateTimeMs(y, m, d, wd, h, mi, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, wd, h, mi, s, ms}), (std::vector<int>{2000, 1, 1, 6, 12, 34, 56, 789}));
    int us;
    // The microsecond split has no day to carry into, so it cuts off instead of rounding and stays
    // at 23:59:59.999999.
    CKVETime::FromTimeRecord({0, 0, 86399.9999996}).ToTimeOfDayUs(h, mi, s, us);
    EXPECT_EQ((std::vector<int>{h, mi, s, us}), (std::vector<int>{23, 59, 59, 999999}));
}

namespace {
// ToDateTimeMs as it was before its integer path, kept to prove that path
// gives the same fields.
std::int32_t ReferenceClamp(double v)
{
    // Casting a NaN or an out-of-range double to an integer is undefined in C++. NaN therefore
    // becomes 0 and values beyond either end stick to that end; only what remains reaches the
    // truncating cast.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}

// The division chain on the time's calendar form: a time held outside its
// day is read as the instant it is.
std::array<int, 8> ReferenceDateTimeMs(const CKVETime& held)
{
    const CKVETime t = held.CalendarForm();
    // These zeros are also the answer for an invalid time, which skips the whole block below.
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, seconds = 0, ms = 0;
    // Day 0 was a Wednesday, hence the 3. The second + 7 % 7 keeps days before it in range: day -4
    // gives -1, then 6, a Saturday. The 64-bit parameter lets the caller add 1 to the largest day
    // without overflow.
    const auto weekdayOf = [](std::int64_t mjd) { return static_cast<int>(((mjd + 3) % 7 + 7) % 7); };
    const auto truncToInt = [](double v) {
        return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int>(v) : ReferenceClamp(std::trunc(v));
    };
    if (t.IsValid()) {
        // Rounds half up to whole milliseconds, then returns to seconds. The carry test that
        // follows has to see the rounded value, since 86399.9996 alone is still below a full day.
        const double r = std::trunc(std::floor(t.Seconds() * 1000.0 + 0.5)) * 0.001;
        if (r >= CKVETime::SecondsPerDay) {
            // The next day is computed unsigned, so the largest day wraps round to the smallest
            // instead of overflowing a signed integer, which is undefined. The time fields keep
            // their zeros, as the carry always lands on midnight.
            CKVETime::MjdToDate(static_cast<std::int32_t>(static_cast<std::uint32_t>(t.Day()) + 1u), year, month, day);
            weekday = weekdayOf(std::int64_t{t.Day()} + 1);
        } else {
            CKVETime::MjdToDate(t.Day(), year, month, day);
            weekday = weekdayOf(t.Day());
            hour = truncToInt(r / 3600.0);
            minute = truncToInt((r - 3600.0 * hour) / 60.0);
            // What is left are the seconds with their fraction. Multiplying by 0.001 and
            // subtracting leaves tiny errors, so the milliseconds get + 0.5 before they are cut;
            // otherwise 789 could come out as 788.
            const double g = r - 3600.0 * hour - 60.0 * minute;
            seconds = ReferenceClamp(std::floor(g));
            ms = truncToInt((g - std::floor(g)) * 1000.0 + 0.5);
        }
    }
    return {year, month, day, weekday, hour, minute, seconds, ms};
}

std::array<int, 8> DateTimeMs(const CKVETime& t)
{
    std::array<int, 8> f;
    t.ToDateTimeMs(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    return f;
}
} // namespace

TEST(KveTimeConversions, DateTimeMsEqualsTheDivisionChainAtEveryMillisecondOfTheDay)
{
    // The date fields do not depend on the time of day (the edge test below
    // compares them); here both routines' time fields must equal the
    // millisecond's, each millisecond reached once.
    long mismatches = 0;
    int y, m, d, wd, h, mi, s, ms;
    for (std::int32_t k = 0; k < 86400000; ++k) {
        const double seconds = k / 1000.0;
        CKVETime::FromTimeRecord({51544, 0, seconds}).ToDateTimeMs(y, m, d, wd, h, mi, s, ms);
        // This is the time half of the chain in ReferenceDateTimeMs, without calendar, clamping or
        // day carry. None of these inputs can round up to 86400, since the last one is 86399.999.
        const double r = std::trunc(std::floor(seconds * 1000.0 + 0.5)) * 0.001;
        const int hour = static_cast<int>(r / 3600.0);
        const int minute = static_cast<int>((r - 3600.0 * hour) / 60.0);
        const double g = r - 3600.0 * hour - 60.0 * minute;
        const int whole = static_cast<int>(std::floor(g));
        const int millis = static_cast<int>((g - std::floor(g)) * 1000.0 + 0.5);
        // Integer division gives the truth both results are held against: k = 45296789 is 12 h, 34
        // min, 56 s and 789 ms.
        const int fields[4] = {k / 3600000, k / 60000 % 60, k / 1000 % 60, k % 1000};
        // Only the first nine mismatches are reported one by one, so a general fault does not
        // flood the output; the total is checked after the loop.
        if (h != fields[0] || mi != fields[1] || s != fields[2] || ms != fields[3] || hour != fields[0]
            || minute != fields[1] || whole != fields[2] || millis != fields[3])
            if (++mismatches < 10)
                ADD_FAILURE() << "millisecond " << k;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(KveTimeConversions, DateTimeMsEqualsTheDivisionChainAtEdgeTimes)
{
    // The two extreme days check how the step to the next day wraps, and the negative ones the
    // weekday and calendar before day 0.
    const std::int32_t days[] = {0, 1, 40587, 51544, 51603, 60369, 88127, -94493, -1,
                                 2147483647, -2147483647 - 1};
    // Besides the rounding limits around half a millisecond, the list holds seconds below 0,
    // beyond one day, infinite and NaN. For these the two routines only have to agree with each
    // other; no result is spelled out.
    std::vector<double> seconds = {-0.9999999, -0.5, -0.0005, -0.0004999, -0.0, 0.0, 0.0004999, 0.0005,
                                   0.0015, 0.9994999, 0.9995, 59.9995, 3599.9995, 43199.9994999,
                                   86399.9994999, 86399.9995, 86399.9996, 86399.99999999999,
                                   86400.0, 86400.0004, 86400.5, 172799.9996, 1e9, 1e300,
                                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::denorm_min()};
    // Each hour, minute and half-millisecond edge of the day with its neighbours.
    for (double edge : {3600.0, 7200.0, 36000.0, 82800.0, 60.0, 1.0, 0.0005, 12345.6785, 86399.9985})
        for (int step = -2; step <= 2; ++step) {
            // Gives the edge itself and the two nearest doubles on either side. The huge second
            // argument of nextafter only sets the direction.
            double v = edge;
            for (int i = 0; i < std::abs(step); ++i)
                v = std::nextafter(v, step < 0 ? -1e308 : 1e308);
            seconds.push_back(v);
        }
    for (std::int32_t day : days)
        for (double sec : seconds) {
            const CKVETime t = CKVETime::FromTimeRecord({day, 0, sec});
            EXPECT_EQ(DateTimeMs(t), ReferenceDateTimeMs(t)) << "day " << day << " seconds " << sec;
        }
}

TEST(KveTimeConversions, YearFractionsAndDayOfYear)
{
    CKVETime t;
    // January and February have 31 + 29 days in 2024, so day 60 is the 29th. At noon 59.5 days
    // have passed, because day 1 starts at fraction 0.
    t.SetFromDayOfYear(2024, 60, 12, 0, 0.0);
    EXPECT_EQ(t.Day(), 60369); // 29 February
    EXPECT_EQ(t.DayOfYear(), 60);
    EXPECT_EQ(t.DaysInYear(), 366);
    EXPECT_EQ(t.DaysInMonth(), 29);
    EXPECT_DOUBLE_EQ(t.ToDecimalYear(), 2024 + 59.5 / 366);
    int year;
    double fraction;
    // With true the divisor is the mean year of 365.2425 days instead of the year's own 366. The
    // way back must pass the same flag, as SetFromYearFraction does below.
    t.ToYearFraction(year, fraction, true);
    EXPECT_DOUBLE_EQ(fraction, 59.5 / 365.2425);

    CKVETime back;
    back.SetFromDecimalYear(t.ToDecimalYear());
    EXPECT_EQ(back.Day(), t.Day());
    // A double near 2024 resolves about 2e-13 of a year, some 7 microseconds, so the seconds come
    // back close but not exact.
    EXPECT_NEAR(back.Seconds(), 43200.0, 1e-4);
    back.SetFromYearFraction(2024, 59.5 / 365.2425, true);
    EXPECT_EQ(back.Day(), t.Day());
    EXPECT_NEAR(back.Seconds(), 43200.0, 1e-4);
}

TEST(KveTimeArithmetic, OperatorsNormaliseWithoutValidityTest)
{
    const CKVETime invalid;
    // The operators do not look at validity. Day 0 with 3599 s is what comes of adding an hour to
    // -1 s, so an invalid operand yields a valid-looking time. AddHours, in contrast, leaves an
    // invalid time as it is.
    const CKVETime shifted = invalid + 3600.0;
    EXPECT_EQ(shifted.Day(), 0);
    EXPECT_EQ(shifted.Seconds(), 3599.0);
    EXPECT_FALSE(invalid.IsValid()); // the operand is left alone

    CKVETime unchanged;
    unchanged.AddHours(5);
    EXPECT_FALSE(unchanged.IsValid());

    CKVETime t = CKVETime::FromTimeRecord({100, 0, 86000.0});
    // 86000 + 3600 = 89600 s exceeds the day by 3200 s, so the day moves on by one.
    t.AddHours(1);
    EXPECT_EQ(t.Day(), 101);
    EXPECT_EQ(t.Seconds(), 3200.0);
    const CKVETime earlier = t - 3 * 86400.0;
    EXPECT_EQ(earlier.Day(), 98);
    EXPECT_EQ(earlier.Seconds(), 3200.0);
    EXPECT_EQ(CKVETime::Difference(t, earlier), 3 * 86400.0);
    t += 86400.0;
    EXPECT_EQ(t.Day(), 102);
    t -= 1.0;
    EXPECT_EQ(t.Seconds(), 3199.0);

    // Two spellings of one instant are neither less nor greater, yet unequal.
    const CKVETime a = CKVETime::FromTimeRecord({11, 0, 0.0});
    const CKVETime b = CKVETime::FromTimeRecord({10, 0, 86400.0});
    // Ordering looks at the instant and equality at the stored day and seconds. Normalise both
    // sides before testing for equality, as the last check does.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(a <= b && a >= b);
    EXPECT_NE(a, b);
    EXPECT_EQ(b.NormalizedCopy(), a);

    CKVETime s = CKVETime::FromTimeRecord({1, 0, 3725.75});
    // The step is in seconds: 3725.75 falls back to 62 * 60 = 3720. A step of 0 acts like 1 and
    // only drops the fraction.
    s.TruncateSeconds(60);
    EXPECT_EQ(s.Seconds(), 3720.0);
    s = CKVETime::FromTimeRecord({1, 0, 3725.75});
    s.TruncateSeconds(0);
    EXPECT_EQ(s.Seconds(), 3725.0);
}

TEST(KveTimeArithmetic, ResolveDayNearKeepsWithinHalfADay)
{
    struct Case { std::int32_t day; double seconds; std::int32_t refDay; double refSeconds;
                  std::int32_t newDay; std::int32_t change; };
    // In the first row 86000 s on the reference's own day would lie 85900 s after it, more than
    // the 43200 s allowed, so day 59999 is taken. The second row mirrors this. The last column is
    // the change in days that the call returns.
    const Case cases[] = {
        {0, 86000.0, 60000, 100.0, 59999, 59999},
        {0, 100.0, 60000, 86000.0, 60001, 60001},
        {60000, 43300.0, 60000, 100.0, 60000, 0},   // exactly 12 h stays
        {60000, 43301.0, 60000, 100.0, 59999, -1},
        {50000, 3600.0, 60000, 0.0, 60000, 10000},  // far off: no turn per day
        {60000, 0.0, 50000, 3600.0, 50000, -10000},
    };
    for (const Case& c : cases) {
        CKVETime t = CKVETime::FromTimeRecord({c.day, 0, c.seconds});
        EXPECT_EQ(t.ResolveDayNear(CKVETime::FromTimeRecord({c.refDay, 0, c.refSeconds})), c.change)
            << c.day << " " << c.seconds;
        EXPECT_EQ(t.Day(), c.newDay);
    }
    CKVETime near;
    // 23:50 on day 60000 would be almost a day after 00:01:40, so it goes to the day before. The
    // returned -1 counts from the reference's day.
    EXPECT_EQ(near.SetTimeOfDayNear(CKVETime::FromTimeRecord({60000, 0, 100.0}), 23, 50, 0.0), -1);
    EXPECT_EQ(near.Day(), 59999);
}

TEST(KveTimeArithmetic, ResolveGpsWeekNearKeepsWithinHalfAWeek)
{
    CKVETime t;
    t.SetFromGps(2000, 600000.0);
    GpsTimeRecord reference{2001, 0, 1000.0};
    EXPECT_EQ(t.ResolveGpsWeekNear(reference), 0); // 5800 s before the reference
    // Here the time lies 599000 s after the reference, more than half a week (302400 s), so it
    // goes back one week; the seconds of the week stay as they were.
    t.SetFromGps(2001, 600000.0);
    EXPECT_EQ(t.ResolveGpsWeekNear(reference), -1);
    EXPECT_EQ(t.ToGpsTime().week, 2000);
    EXPECT_EQ(t.ToGpsTime().seconds, 600000.0);
    t.SetFromGps(2001, 303400.0);
    EXPECT_EQ(t.ResolveGpsWeekNear(reference), 0); // exactly half a week stays
    // From far behind, the steps stop at the first week within half a week.
    t.SetFromGps(1000, 303400.0);
    // In week 2000 the time is exactly 302400 s before the reference, which is near enough to
    // stop. Week 2001 would fit as well, so on a tie the result depends on the side it comes from.
    EXPECT_EQ(t.ResolveGpsWeekNear(reference), 1000);
    EXPECT_EQ(t.ToGpsTime().week, 2000);
}

TEST(KveTimeTexts, TimeOfDayTexts)
{
    struct Case { double seconds; int decimals; char separator; const char* text; };
    // The seconds are rounded first and the digits then cut: 0.789 with two decimals gives .78,
    // yet 56.9996 with none gives 57. Separator 0 means none, negative decimals mean no fraction,
    // and nine are limited to six. The rounding can wrap midnight, and the text then shows
    // 00:00:00 with no sign of the new day.
    const Case cases[] = {
        {86399.9996, 3, ':', "00:00:00.000"},
        {86399.9996, 6, ':', "23:59:59.999600"},
        {3723.5, 2, 0, "010203.50"},
        {3723.5, 0, '-', "01-02-03"},
        {45296.789, 2, 0, "123456.78"},
        {45296.789, 5, '-', "12-34-56.78900"},
        {45296.789, 1, ':', "12:34:56.7"},
        {45296.789, 4, ':', "12:34:56.7890"},
        {45296.789, 9, ':', "12:34:56.789000"},
        {45296.789, -2, ':', "12:34:56"},
        {45296.9996, 0, ':', "12:34:57"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKVETime::FromTimeRecord({51544, 0, c.seconds}).FormatTimeOfDayStd(c.decimals, c.separator),
                  c.text)
            << c.seconds << " " << c.decimals;
    EXPECT_EQ(CKVETime::FromTimeRecord({51544, 0, 5.25}).FormatMjd(3), "51544 5.250");
    // Short day numbers are filled up to five digits, and so are seconds without decimals.
    EXPECT_EQ(CKVETime::FromTimeRecord({544, 0, 5.0}).FormatMjd(0), "00544 00005");
}

TEST(KveTimeTexts, DateLibraryTextsAndParsing)
{
    const CKVETime t = CKVETime::FromDateTime(2024, 3, 5, 6, 7, 8.0125);
    // The texts carry whole milliseconds filled up to six digits, so the half millisecond of
    // 8.0125 does not appear.
    EXPECT_EQ(t.ToSimpleString(), "2024-Mar-05 06:07:08.012000");
    EXPECT_EQ(t.ToIsoString(), "20240305T060708.012000");
    EXPECT_EQ(t.ToIsoExtendedString(), "2024-03-05T06:07:08.012000");
    EXPECT_EQ(t.TimeOfDayToSimpleString(), "06:07:08.012000");
    EXPECT_EQ(t.Format("%Y/%m/%d %H.%M.%S"), "2024/03/05 06.07.08");

    struct Case { const char* text; std::int32_t day; double seconds; };
    const Case cases[] = {
        {"2024-03-05 06:07:08.5", 60374, 22028.5},
        {"2024-03-05T06:07:08.25", 60374, 22028.25},
        {"20240305T060708", 60374, 22028.0},
        {"2024-03-05", 60374, 0.0},
    };
    for (const Case& c : cases) {
        const CKVETime parsed = CKVETime::FromString(c.text);
        EXPECT_EQ(parsed.Day(), c.day) << c.text;
        EXPECT_EQ(parsed.Seconds(), c.seconds) << c.text;
    }
    // Bad text throws and does not come back as an invalid time, so callers have to catch.
    EXPECT_ANY_THROW(CKVETime::FromString("2024-02-30"));
    EXPECT_ANY_THROW(CKVETime::FromString("20240305")); // a date alone must be delimited
    EXPECT_ANY_THROW(CKVETime::FromString("not-a-date-time"));
    EXPECT_ANY_THROW(CKVETime::FromString("2024-13-01 00:00:00"));
}

TEST(KveTimeClock, NowFollowsTheSystemClock)
{
    // The reference is taken just before the calls, and the 5 s leave room for a slow run.
    const double unixNow = std::chrono::duration<double>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    CKVETime now;
    now.SetUtcNow();
    EXPECT_NEAR(now.ToUnixSeconds(), unixNow, 5.0);
    EXPECT_NEAR(CKVETime::FromSystemClockUtc().ToUnixSeconds(), unixNow, 5.0);
    EXPECT_EQ(CKVETime::GetTodayNoonUtc().Seconds(), 43200.0);
    EXPECT_EQ(GetCurrentYear(), static_cast<int>(GetCurrentEpoch()));
}

TEST(KveTimeArchive, SixteenBytesAndVersionCheck)
{
    const CKVETime t = CKVETime::FromTimeRecord({60374, 0, 22028.25});
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, t, 16);
    ASSERT_EQ(bytes.size(), 16u);
    std::int32_t words[2];
    double seconds;
    // The layout is a 4-byte version, the 4-byte day and the 8-byte seconds without gaps. Stored
    // data depends on it, so a change here breaks reading older bytes.
    std::memcpy(words, bytes.data(), 8);
    std::memcpy(&seconds, bytes.data() + 8, 8);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 60374);
    EXPECT_EQ(seconds, 22028.25);

    CKVETime back;
    Kve::DeserializeFromBytes(back, bytes);
    EXPECT_EQ(back, t);

    // Changes the version from 1 to 2. The reader must refuse it before it writes any field, which
    // the last check proves on the old value of the target.
    bytes[0] = 2;
    CKVETime kept = CKVETime::FromTimeRecord({5, 0, 6.0});
    try {
        Kve::DeserializeFromBytes(kept, bytes);
        FAIL();
    } catch (const Kve::IArchiveException& e) {
        EXPECT_EQ(e.code(), 7);
        EXPECT_STREQ(e.what(), "Kve archive exception: KveTime - code: \"7\"");
    }
    EXPECT_EQ(kept, CKVETime::FromTimeRecord({5, 0, 6.0}));
}
