/*
 * Converts times between CKVETime, the day and GPS week records and SYSTEMTIME, and writes them as
 * text. Conversions from a calendar record go through TimeRecordFromSystemTime and those back
 * through SystemTimeFromKveTime; the first turns an empty date into the invalid time and the
 * second turns an invalid time into an empty record, so "no time" survives the trip both ways.
 * Clock, zone and locale come from the platform layer, whose failed results are replaced by a
 * fallback here. The text functions test for a missing time first and then share a few helpers for
 * the digits.
 */
#include "core/TimeTexts.h"

#include "core/StrftimeText.h"
#include "core/StringUtilities.h"

#include "platform/LocaleInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string_view>

namespace
{

// The attribute lets the compiler check the arguments against the format. It stands on a separate
// declaration because GCC does not accept it in this place on a definition.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Kve::vformat_string(format, args);
    va_end(args);
    return text;
}

const char* const invalidText = "Invalid";

// Appends instead of chaining operator+ (GCC 12 warns falsely on the
// temporaries of a chain).
std::string Joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text.append(part);
    return text;
}

// The time fields do not count: a record with only a time of day is still an empty date.
bool IsEmptyDate(const SYSTEMTIME& t) { return t.wYear == 0 && t.wMonth == 0 && t.wDay == 0; }

CKVETime KveTimeFromSystemTime(const SYSTEMTIME& t) { return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(t)); }

// Touches colons only, so the decimal point stays: separator 0 turns "12:34:56.5" into "123456.5".
std::string ApplySeparator(std::string text, char separator)
{
    if (separator == 0)
        std::erase(text, ':');
    else if (separator != ':')
        std::replace(text.begin(), text.end(), ':', separator);
    return text;
}

// "hh:mm:ss" with 0-3 decimals cut from whole milliseconds.
std::string FixedTime(int hour, int minute, int second, int milliseconds, int decimals)
{
    // Digits are cut, not rounded, so no carry into the seconds can arise: 987 ms shows as .9, .98
    // or .987. Decimals outside 0 to 3 are pulled to the nearer end.
    switch (std::clamp(decimals, 0, 3)) {
    case 0: return Printf("%02d:%02d:%02d", hour, minute, second);
    case 1: return Printf("%02d:%02d:%02d.%01d", hour, minute, second, milliseconds / 100);
    case 2: return Printf("%02d:%02d:%02d.%02d", hour, minute, second, milliseconds / 10);
    default: return Printf("%02d:%02d:%02d.%03d", hour, minute, second, milliseconds);
    }
}

// "hh:mm:ss.uuuuuu" cut to `decimals` digits (4 to 6).
std::string MicroTime(int hour, int minute, int second, int microseconds, int decimals)
{
    std::string text = Printf("%02d:%02d:%02d.%06d", hour, minute, second, microseconds);
    // The 9 is the length of "hh:mm:ss.", so 4 decimals keep 13 characters. The min stops resize
    // from lengthening the text with null characters.
    if (decimals < 6)
        text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(decimals) + 9));
    return text;
}

std::string ShortDate(const SYSTEMTIME& t)
{
    // Trailing blanks are removed so that callers can join date and time with exactly one blank.
    std::string text = Kve::FormatDateByPicture(t, "", Kve::DateShortDate);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string ClockTime(const SYSTEMTIME& t)
{
    std::string text = Kve::FormatTimeByPicture(t, "HH:mm:ss");
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Seconds since 1970 of local calendar fields (whole seconds).
double LocalSeconds(const SYSTEMTIME& t)
{
    // mktime reads the fields as local time and may normalise them, so it works on this copy.
    // Milliseconds have no place in std::tm and drop out.
    std::tm fields = Kve::ToTm(t);
    return static_cast<double>(std::mktime(&fields));
}

// Casting a double outside the range of int is undefined, so huge spans stop at the limits
// instead.
int WholeInt(double value) { return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0)); }

} // namespace

// --- conversions and clock ---------------------------------------------------

TimeRecord TimeRecordFromSystemTime(const SYSTEMTIME& time)
{
    if (IsEmptyDate(time))
        return InvalidTimeRecord;
    TimeRecord record{};
    record.day = CKVETime::DateToMjd(time.wYear, time.wMonth, time.wDay);
    // 13:30:15.250 gives 46800 + 1800 + 15 + 0.25 = 48615.25 seconds of the day.
    record.seconds = time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds * 0.001;
    return record;
}

TimeRecord TimeRecordFromTimeT(std::int64_t seconds)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm fields{};
    // tm_year counts from 1900. The year must fit the 16-bit wYear and must not be 0, so anything
    // outside 1 to 65535 gives the invalid record.
    if (!localtime_r(&value, &fields) || fields.tm_year + 1900 < 1 || fields.tm_year + 1900 > 65535)
        return InvalidTimeRecord;
    return TimeRecordFromSystemTime(Kve::SystemTimeFromTm(fields));
}

SYSTEMTIME SystemTimeFromKveTime(const CKVETime& time)
{
    SYSTEMTIME t;
    // Day 0 counts as "no date" here, so a time of day held on day 0 is dropped as well.
    if (!time.IsValid() || time.Day() == 0)
        return t;
    int y, mo, d, wd, h, mi, s, ms;
    time.ToDateTimeMs(y, mo, d, wd, h, mi, s, ms);
    t = Kve::MakeSystemTime(y, mo, d, h, mi, s, ms);
    // Set after MakeSystemTime, which is not given the weekday and whose result replaces the whole
    // record.
    t.wDayOfWeek = static_cast<std::uint16_t>(wd);
    return t;
}

TimeRecord TimeRecordFromGpsTime(const GpsTimeRecord& gps, double offset)
{
    // Week 0 is refused too, so the zero record that GpsTimeFromKveTime returns for an invalid
    // time converts back to an invalid one.
    if (gps.week <= 0 || gps.seconds < 0)
        return InvalidTimeRecord;
    CKVETime time = CKVETime::FromGpsTime(gps);
    if (offset != 0)
        time = time - offset;
    return time.ToTimeRecord();
}

// The counterpart of TimeRecordFromGpsTime: the offset is added here and subtracted there, so both
// need the same value for a round trip.
GpsTimeRecord GpsTimeFromKveTime(const CKVETime& time, double offset)
{
    if (!time.IsValid() || time.Day() == 0)
        return GpsTimeRecord{};
    return (offset != 0 ? time + offset : time).ToGpsTime();
}

GpsTimeRecord GpsTimeFromSystemTime(const SYSTEMTIME& time, double offset)
{
    if (IsEmptyDate(time))
        return GpsTimeRecord{};
    return GpsTimeFromKveTime(KveTimeFromSystemTime(time), offset);
}

// Validity is not tested here; callers that care check IsValid first. The weekday is computed only
// because ToDateTime delivers it.
void SplitKveTime(const CKVETime& time, int& year, int& month, int& day, int& hour, int& minute, double& seconds)
{
    int weekday = 0;
    time.ToDateTime(year, month, day, weekday, hour, minute, seconds);
}

CKVETime LocalTimeNow() { return KveTimeFromSystemTime(Kve::SystemTimeNowLocal()); }

SYSTEMTIME UtcToLocalSystemTime(const SYSTEMTIME& utc) { return Kve::UtcToLocalSystemTimeZone(utc).value_or(utc); }

SYSTEMTIME LocalToUtcSystemTime(const SYSTEMTIME& local) { return Kve::LocalToUtcSystemTimeZone(local).value_or(local); }

// Where the SYSTEMTIME version hands back its input when the zone conversion fails, this one gives
// the invalid time, so a failure can be detected.
CKVETime UtcToLocalTime(const CKVETime& utc)
{
    const auto local = Kve::UtcToLocalSystemTimeZone(SystemTimeFromKveTime(utc));
    return local ? KveTimeFromSystemTime(*local) : CKVETime();
}

CKVETime LocalToUtcTime(const CKVETime& local)
{
    const auto utc = Kve::LocalToUtcSystemTimeZone(SystemTimeFromKveTime(local));
    return utc ? KveTimeFromSystemTime(*utc) : CKVETime();
}

double GetUtcOffsetHours() { return Kve::CurrentUtcOffsetHours().value_or(0.0); }

// The record is rebuilt from the moved time, so its weekday matches the new day. A time that is
// invalid or on day 0 comes back as the empty record.
void ResolveSystemTimeDay(SYSTEMTIME& time, const SYSTEMTIME& reference)
{
    CKVETime t = KveTimeFromSystemTime(time);
    t.ResolveDayNear(KveTimeFromSystemTime(reference));
    time = SystemTimeFromKveTime(t);
}

CKVETime TimeFromGpsSecondsOfWeek(const SYSTEMTIME& reference, double secondsOfWeek, bool subtractOffset,
                                  double offset)
{
    // The offset is taken off before the week is chosen, since it can itself push the stamp across
    // the week change.
    const double target = subtractOffset ? secondsOfWeek - offset : secondsOfWeek;
    const GpsTimeRecord ref = KveTimeFromSystemTime(reference).ToGpsTime();
    CKVETime result;
    // Starts at second 0 of the reference week; the target is added at the end.
    result.SetFromGps(ref.week, 0.0);
    // A week has 604800 s, so 603900 is 900 s before its end. With the reference at 100 and the
    // target at 604700, the stamp belongs to the week before and lands 200 s ahead of the
    // reference, not almost a week after it.
    if (ref.seconds < 900 && target > 603900)
        result = result - CKVETime::SecondsPerWeek;
    else if (target < 900 && ref.seconds > 603900)
        result = result + CKVETime::SecondsPerWeek;
    return result + target;
}

// Averaging on one continuous scale needs no care at midnight: 23:00 and 01:00 of the next day
// give 00:00.
CKVETime MidTime(const CKVETime& a, const CKVETime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return CKVETime();
    return CKVETime::FromUnixSeconds((a.ToUnixSeconds() + b.ToUnixSeconds()) / 2.0);
}

double AbsTimeDifference(const CKVETime& a, const CKVETime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return 0.0;
    return std::fabs(CKVETime::Difference(a, b));
}

// The difference of two file times is read back as a date, so a span of one day appears as
// 1601-01-02: the day field is one more than the days elapsed.
SYSTEMTIME SystemTimeDifference(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    const auto fa = Kve::SystemTimeToFileTime(a);
    const auto fb = Kve::SystemTimeToFileTime(b);
    if (!fa || !fb)
        return SYSTEMTIME{};
    return Kve::FileTimeToSystemTime(*fa - *fb).value_or(SYSTEMTIME{});
}

// With a frequency of 10000000, 25000123 ticks give 2 * 100000 + 50001 = 250001 steps, which is
// 2.50001 s. The frequency is a divisor and must not be 0.
double ElapsedSeconds(std::int64_t start, std::int64_t end)
{
    const std::int64_t frequency = Kve::PerformanceFrequency();
    const std::int64_t ticks = end - start;
    // Split so that long spans cannot overflow the multiplication.
    const std::int64_t steps = ticks / frequency * 100000 + ticks % frequency * 100000 / frequency;
    return static_cast<double>(steps) / 100000.0;
}

// --- calendar facts ----------------------------------------------------------

int SystemTimeDayOfYear(const SYSTEMTIME& time) { return KveTimeFromSystemTime(time).DayOfYear(); }
int KveTimeDayOfYear(const CKVETime& time) { return time.DayOfYear(); }
int KveTimeDaysInYear(const CKVETime& time) { return time.DaysInYear(); }

// An invalid time or a month outside 1 to 12 gives 0, which no real month has.
int KveTimeDaysInMonth(const CKVETime& time)
{
    int y, m, d;
    time.ToDate(y, m, d);
    if (!time.IsValid() || m < 1 || m > 12)
        return 0;
    return time.DaysInMonth();
}

// 0 stands for an invalid time as well as for a common year.
int KveTimeIsLeapYear(const CKVETime& time)
{
    if (!time.IsValid())
        return 0;
    int y, m, d;
    time.ToDate(y, m, d);
    return CKVETime::IsLeapYear(y) ? 1 : 0;
}

double GetCurrentDecimalYear() { return CKVETime::GetTodayNoonUtc().ToDecimalYear(); }

// Both outputs and the result come from one reading of the clock, so they cannot fall on different
// days around midnight.
double GetCurrentDecimalYearEx(SYSTEMTIME& noonUtc, CKVETime& noon)
{
    noon = CKVETime::GetTodayNoonUtc();
    noonUtc = SystemTimeFromKveTime(noon);
    return noon.ToDecimalYear();
}

// The comparison is strict: 1970-01-01 00:00:00 itself is not after the epoch, and
// FormatKveTimeFields therefore writes it as "Invalid".
bool IsAfterUnixEpoch(const CKVETime& time) { return time.IsValid() && time.ToUnixSeconds() > 0; }

// --- texts of a time ----------------------------------------------------------

std::string FormatKveTime(const CKVETime& time, const std::string& format)
{
    return FormatKveTimeFields(time, SystemTimeFromKveTime(time), format);
}

// `time` decides only whether there is a text; the digits come from `fields`. Nothing compares the
// two, so the caller must keep them in step.
std::string FormatKveTimeFields(const CKVETime& time, const SYSTEMTIME& fields, const std::string& format,
                                const Kve::TimeZoneLabel* zone)
{
    if (!IsAfterUnixEpoch(time))
        return invalidText;
    return StrftimeText(fields, format, zone);
}

std::string FormatTimeOfDay(const CKVETime& time, int decimals, char separator)
{
    return time.FormatTimeOfDayStd(decimals, separator);
}

std::string FormatMjdSeconds(const CKVETime& time, int decimals) { return time.FormatMjd(decimals); }

std::string FormatDateTimeText(const CKVETime& time, int decimals, char separator)
{
    if (!time.IsValid())
        return invalidText;
    int y, m, d;
    time.ToDate(y, m, d);
    // The separator applies to the time part alone; the date keeps its dashes.
    return Joined({Printf("%04d-%02d-%02d ", y, m, d), FormatTimeOfDay(time, decimals, separator)});
}

// All fields come from one millisecond split, so date and time agree after rounding; the
// milliseconds themselves are not written.
std::string FormatCompactDateTime(const CKVETime& time, bool date, bool timeOfDay)
{
    if (!time.IsValid() || (!date && !timeOfDay))
        return invalidText;
    int y, mo, d, wd, h, mi, s, ms;
    time.ToDateTimeMs(y, mo, d, wd, h, mi, s, ms);
    if (date && timeOfDay)
        return Printf("%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s);
    if (date)
        return Printf("%04d%02d%02d", y, mo, d);
    return Printf("%02d%02d%02d", h, mi, s);
}

// The test comes before the conversion because an invalid time would become an all-zero record,
// which no longer says "Invalid". The three functions below do the same.
std::string FormatDatePicture(const CKVETime& time, const std::string& picture)
{
    if (!time.IsValid())
        return invalidText;
    return Kve::FormatDateByPicture(SystemTimeFromKveTime(time), picture);
}

std::string FormatTimePicture(const CKVETime& time, const std::string& picture)
{
    if (!time.IsValid())
        return invalidText;
    return Kve::FormatTimeByPicture(SystemTimeFromKveTime(time), picture);
}

std::string FormatLocaleDate(const CKVETime& time, std::uint32_t flags)
{
    if (!time.IsValid())
        return invalidText;
    return Kve::FormatDateByPicture(SystemTimeFromKveTime(time), "", flags);
}

std::string FormatLocaleTime(const CKVETime& time, std::uint32_t flags)
{
    if (!time.IsValid())
        return invalidText;
    return Kve::FormatTimeByPicture(SystemTimeFromKveTime(time), "", flags);
}

std::string FormatLocaleDateTime(const CKVETime& time, std::uint32_t dateFlags, std::uint32_t timeFlags)
{
    // Joining the two parts would print "Invalid Invalid"; FormatKveTime gives the word once.
    if (!time.IsValid())
        return FormatKveTime(time, "%x %X");
    return Joined({FormatLocaleDate(time, dateFlags), " ", FormatLocaleTime(time, timeFlags)});
}

std::string FormatDuration(double seconds, bool round)
{
    std::string text = seconds < 0 ? "-" : "";
    double x = std::fabs(seconds);
    // Rounding the whole span before it is split lets the carry run upwards: 59.6 becomes 60 and
    // prints "00:01:00", not "00:00:60".
    if (round)
        x = std::floor(x + 0.5);
    // Days appear only from 86400 s on, while hours and minutes are always written: 90061 s gives
    // "1 d 01:01:01", and 3725.5 s without rounding "01:02:05.5".
    if (x >= 86400.0) {
        text += Printf("%d d ", WholeInt(std::floor(x / 86400.0)));
        x = std::fmod(x, 86400.0);
    }
    text += x >= 3600.0 ? Printf("%02d:", WholeInt(std::floor(x / 3600.0))) : "00:";
    x = std::fmod(x, 3600.0);
    text += x >= 60.0 ? Printf("%02d:", WholeInt(std::floor(x / 60.0))) : "00:";
    x = std::fmod(x, 60.0);
    text += round ? Printf("%02d", WholeInt(std::floor(x + 0.5))) : Printf("%04.1f", x);
    return text;
}

// --- texts of a calendar record -------------------------------------------------

std::string FormatSystemTimeOfDay(const SYSTEMTIME& time, int decimals, char separator)
{
    // The calendar texts with a separator or day number take year 0 as missing, whatever month and
    // day hold; the date texts further down need all three to be 0.
    if (time.wYear == 0)
        return invalidText;
    // A record holds whole milliseconds, so decimals 4 to 6 are zeros: 250 ms becomes 250000 and
    // prints as .2500 with 4 decimals.
    const std::string text = decimals > 3
        ? MicroTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds * 1000, decimals)
        : FixedTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds, decimals);
    return ApplySeparator(text, separator);
}

std::string FormatSystemTimeMjdSeconds(const SYSTEMTIME& time, int decimals)
{
    if (time.wYear == 0)
        return invalidText;
    return KveTimeFromSystemTime(time).FormatMjd(decimals);
}

std::string FormatSystemDateTimeText(const SYSTEMTIME& time, int decimals, char separator)
{
    // Tested here as well as in FormatSystemTimeOfDay, or a zero year would print a date followed
    // by "Invalid".
    if (time.wYear == 0)
        return invalidText;
    return Joined({Printf("%04d-%02d-%02d ", time.wYear, time.wMonth, time.wDay),
                   FormatSystemTimeOfDay(time, decimals, separator)});
}

std::string FormatSystemDate(const SYSTEMTIME* time, bool withTime)
{
    if (!time || IsEmptyDate(*time))
        return "00:00:00";
    std::string text = ShortDate(*time);
    if (withTime)
        text.append(" ").append(ClockTime(*time));
    return text;
}

// Differs from FormatSystemDate in its time part, which is written with fixed fields and up to 3
// decimals.
std::string FormatSystemDateFixed(const SYSTEMTIME* time, int decimals, bool withTime)
{
    if (!time || IsEmptyDate(*time))
        return "00:00:00";
    std::string text = ShortDate(*time);
    if (withTime)
        text.append(" ").append(FixedTime(time->wHour, time->wMinute, time->wSecond, time->wMilliseconds, decimals));
    return text;
}

std::string FormatSystemTime(const SYSTEMTIME* time, bool withDate)
{
    // The test ignores milliseconds and the date, so this text stands for the whole first second
    // of a day, and `withDate` adds nothing to it.
    if (!time || (time->wHour == 0 && time->wMinute == 0 && time->wSecond == 0))
        return "00:00:00";
    std::string text = ClockTime(*time);
    if (withDate)
        text.append(" ").append(ShortDate(*time));
    return text;
}

std::string FormatSystemTimeFixed(const SYSTEMTIME* time, int decimals, bool withDate)
{
    // The same test as in FormatSystemTime; its text carries neither decimals nor date.
    if (!time || (time->wHour == 0 && time->wMinute == 0 && time->wSecond == 0))
        return "00:00:00";
    std::string text = FixedTime(time->wHour, time->wMinute, time->wSecond, time->wMilliseconds, decimals);
    if (withDate)
        text.append(" ").append(ShortDate(*time));
    return text;
}

std::string FormatTimeSpan(const SYSTEMTIME& start, const SYSTEMTIME& end, int style)
{
    // Both ends are turned into whole seconds first, so milliseconds do not affect the span.
    return FormatTimeSpanSeconds(LocalSeconds(end) - LocalSeconds(start), style);
}

std::string FormatTimeSpanSeconds(double span, int style)
{
    // The days, hours, minutes and seconds strings are printf formats that take exactly one int;
    // noHours and noMinutes are appended as plain text when the unit is 0.
    struct Notation
    {
        const char* days;
        const char* hours;
        const char* noHours;
        const char* minutes;
        const char* noMinutes;
        const char* seconds;
    };
    // The index is the style. A new row also needs the upper bound in the selection below raised,
    // or its style falls back to row 0.
    static const Notation notations[] = {
        {"%d d ", "%02d:", "00:", "%02d:", "00:", "%02d"},
        {"%d d ", "%02dh", "00h", "%02d'", "00'", "%02d\""},
        {"%dd ", "%dh ", "0h ", "%d' ", "0' ", "%d\""},
        {"%dd ", "%dh ", "0h ", "%dm ", "0m ", "%ds"},
        {"%d day ", "%dhr ", "", "%dmin ", "0min ", "%dsec"},
    };
    const Notation& n = notations[style >= 1 && style <= 4 ? style : 0];
    // The count constructor gives one "-" for a negative span and an empty text otherwise; the
    // sign is then removed so that the units are split from a positive number.
    std::string text(span < 0 ? 1 : 0, '-');
    span = std::fabs(span);
    // The notation strings are fixed above, never taken from outside.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    auto part = [](const char* format, int value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, value);
        return std::string(buffer);
    };
#pragma GCC diagnostic pop
    // 93784 s is 1 day, 2 h, 3 min and 4 s: "1 d 02:03:04" in style 0 and "1d 2h 3m 4s" in style
    // 3. A span below one day has no day part.
    if (span >= 86400.0)
        text += part(n.days, WholeInt(std::floor(span / 86400.0)));
    double rest = std::fmod(span, 86400.0);
    text += rest >= 3600.0 ? part(n.hours, WholeInt(std::floor(rest / 3600.0))) : n.noHours;
    rest = std::fmod(rest, 3600.0);
    text += rest >= 60.0 ? part(n.minutes, WholeInt(std::floor(rest / 60.0))) : n.noMinutes;
    rest = std::fmod(rest, 60.0);
    text += part(n.seconds, WholeInt(std::floor(rest + 0.5)));
    return text;
}

std::string FormatIsoDateTime(const SYSTEMTIME& time, int part, int utcOffsetHours)
{
    return FormatIsoDateTimeAtOffset(time, part, utcOffsetHours * 3600);
}

// The offset only labels the clock; the fields are printed as they are and must already be in that
// zone.
std::string FormatIsoDateTimeAtOffset(const SYSTEMTIME& time, int part, std::int32_t utcOffsetSeconds)
{
    const std::string date = Printf("%04d-%02d-%02d", time.wYear, time.wMonth, time.wDay);
    // Works on the absolute value, as division and remainder of a negative number would put a
    // minus into both parts. -19800 s gives 330 minutes and, with the sign written separately,
    // "-05:30".
    const int minutes = std::abs(utcOffsetSeconds) / 60;
    const std::string clock = Printf("%02d:%02d:%02d.%03d%c%02d:%02d", time.wHour, time.wMinute, time.wSecond,
                                     time.wMilliseconds, utcOffsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    switch (part) {
    case 0: return Joined({date, "T", clock});
    case 1: return date;
    case 2: return clock;
    default: return {};
    }
}

// The text does not say which clock was read, so the caller has to label UTC and local times.
std::string FormatCurrentTime(bool utc, int decimals)
{
    const SYSTEMTIME t = utc ? Kve::SystemTimeNowUtc() : Kve::SystemTimeNowLocal();
    return FixedTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, decimals);
}

std::string FormatCurrentDate(bool utc)
{
    const SYSTEMTIME t = utc ? Kve::SystemTimeNowUtc() : Kve::SystemTimeNowLocal();
    return FormatSystemDate(&t, false);
}

// --- locale format strings -----------------------------------------------------

std::string GetLocaleTimeFormat(bool withoutSeconds)
{
    std::string format = Kve::LocaleTimeFormat();
    if (!withoutSeconds)
        return format;
    const std::string separator = Kve::LocaleTimeSeparator();
    // The two-letter form must be tried first: ":s" also matches inside ":ss" and would leave an
    // "s" behind. "HH:mm:ss" becomes "HH:mm".
    for (const std::string& seconds : {separator + "ss", separator + "s"}) {
        const std::size_t at = format.find(seconds);
        if (at != std::string::npos)
            return format.erase(at, seconds.size());
    }
    // Without a separator directly before the seconds nothing can be cut, and the empty text tells
    // the caller so.
    return {};
}

std::string GetLocaleShortDateFormat() { return Kve::LocaleShortDateFormat(); }
