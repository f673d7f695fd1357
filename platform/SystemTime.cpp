/*
 * Converts between calendar records, 100-nanosecond file times and UTC or local clock fields,
 * leaving the calendar arithmetic to the C library. Conversions that take a record check it with
 * IsCalendarTime first, because timegm and mktime would quietly turn a date such as 31 April into
 * 1 May. They then pass through ToTm to a time_t, and SystemTimeFromTm builds any resulting
 * record. A time_t holds whole seconds, so milliseconds travel beside it and are put back at the
 * end.
 */
#include "platform/SystemTime.h"

#include "platform/TimeZoneLabel.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Kve
{
namespace
{

// 369 years with 89 leap days make 134774 days of 86400 seconds.
constexpr std::int64_t secondsFrom1601To1970 = 11644473600;
constexpr std::int64_t ticksPerSecond = 10000000;


bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool IsCalendarTime(const SYSTEMTIME& t)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be in range before it indexes the table below. 30827 is the last year that
    // fits whole into a signed 64-bit file time; the count overflows during 30828.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1)
        return false;
    const int last = days[t.wMonth - 1] + (t.wMonth == 2 && IsLeap(t.wYear) ? 1 : 0);
    // The day of week is not checked, since MakeSystemTime leaves it 0. Second 60 is refused, so a
    // leap second has no file time.
    return t.wDay <= last && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}


SYSTEMTIME Now(bool utc)
{
    // Seconds and milliseconds come from one clock reading, so they cannot straddle a second:
    // 1700000000123 ms splits into 1700000000 and 123.
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm fields{};
    utc ? gmtime_r(&seconds, &fields) : localtime_r(&seconds, &fields);
    return SystemTimeFromTm(fields, static_cast<int>(ms % 1000));
}

} // namespace

SYSTEMTIME SystemTimeFromTm(const std::tm& fields, int milliseconds)
{
    SYSTEMTIME t;
    // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    t.wYear = static_cast<std::uint16_t>(fields.tm_year + 1900);
    t.wMonth = static_cast<std::uint16_t>(fields.tm_mon + 1);
    t.wDayOfWeek = static_cast<std::uint16_t>(fields.tm_wday);
    t.wDay = static_cast<std::uint16_t>(fields.tm_mday);
    t.wHour = static_cast<std::uint16_t>(fields.tm_hour);
    t.wMinute = static_cast<std::uint16_t>(fields.tm_min);
    t.wSecond = static_cast<std::uint16_t>(fields.tm_sec);
    t.wMilliseconds = static_cast<std::uint16_t>(milliseconds);
    return t;
}

std::tm ToTm(const SYSTEMTIME& t)
{
    // Weekday and day of year stay 0; timegm and mktime ignore them on input and work them out
    // from the date.
    std::tm fields{};
    fields.tm_year = t.wYear - 1900;
    fields.tm_mon = t.wMonth - 1;
    fields.tm_mday = t.wDay;
    fields.tm_hour = t.wHour;
    fields.tm_min = t.wMinute;
    fields.tm_sec = t.wSecond;
    fields.tm_isdst = -1;
    return fields;
}

// Nothing is checked here: a day of -1 is stored as 65535, and the conversions that call
// IsCalendarTime then return nothing for it.
SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    t.wMilliseconds = static_cast<std::uint16_t>(millisecond);
    return t;
}

SYSTEMTIME SystemTimeNowUtc() { return Now(true); }
SYSTEMTIME SystemTimeNowLocal() { return Now(false); }

std::optional<std::int64_t> SystemTimeToFileTime(const SYSTEMTIME& time)
{
    if (!IsCalendarTime(time))
        return std::nullopt;
    std::tm fields = ToTm(time);
    const std::int64_t seconds = timegm(&fields);
    // Seconds are negative before 1970, but the sum is not, as the year is at least 1601. One
    // millisecond past the start of 1970 gives 116444736000010000.
    return (seconds + secondsFrom1601To1970) * ticksPerSecond + std::int64_t{time.wMilliseconds} * 10000;
}

std::optional<SYSTEMTIME> FileTimeToSystemTime(std::int64_t fileTime)
{
    // With negative counts gone, the division and remainder below both round down and need no
    // borrow from the seconds.
    if (fileTime < 0)
        return std::nullopt;
    const std::time_t seconds = static_cast<std::time_t>(fileTime / ticksPerSecond - secondsFrom1601To1970);
    std::tm fields{};
    // The largest 64-bit count falls in 30828, so the year is limited here too; whatever is
    // returned passes IsCalendarTime.
    if (!gmtime_r(&seconds, &fields) || fields.tm_year + 1900 > 30827)
        return std::nullopt;
    // Units below a millisecond are cut off: a remainder of 19999 gives 1 ms.
    return SystemTimeFromTm(fields, static_cast<int>(fileTime % ticksPerSecond / 10000));
}

std::optional<SYSTEMTIME> UtcToLocalSystemTimeZone(const SYSTEMTIME& utc)
{
    if (!IsCalendarTime(utc))
        return std::nullopt;
    std::tm fields = ToTm(utc);
    // The fields are UTC, so timegm reads them; mktime would apply the local offset to them.
    const std::time_t seconds = timegm(&fields);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return std::nullopt;
    return SystemTimeFromTm(local, utc.wMilliseconds);
}

std::optional<SYSTEMTIME> LocalToUtcSystemTimeZone(const SYSTEMTIME& local)
{
    if (!IsCalendarTime(local))
        return std::nullopt;
    std::tm fields = ToTm(local);
    // An hour repeated when daylight saving ends names two instants; the C library picks one, so
    // going to UTC and back need not restore the input.
    const std::time_t seconds = std::mktime(&fields); // local fields: mktime is right here
    std::tm utc{};
    if (seconds == static_cast<std::time_t>(-1) && fields.tm_year != 69)
        return std::nullopt;
    if (!gmtime_r(&seconds, &utc))
        return std::nullopt;
    return SystemTimeFromTm(utc, local.wMilliseconds);
}

std::optional<double> CurrentUtcOffsetHours()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return std::nullopt;
    return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

std::optional<double> UtcOffsetHoursAt(double unixSeconds)
{
    const std::optional<TimeZoneLabel> zone = LocalZoneAt(unixSeconds);
    if (!zone)
        return std::nullopt;
    return static_cast<double>(zone->offsetSeconds) / 3600.0;
}

// The starting point is arbitrary, so only differences mean anything: 2500000 counts over
// PerformanceFrequency are 0.0025 s. The unit of the cast and that frequency must change together.
std::int64_t PerformanceCounter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t PerformanceFrequency() { return 1000000000; }

} // namespace Kve
