#pragma once
// The calendar record of the Windows time functions, and the clock and time
// zone services built on it. Records and counts travel as on Windows: file
// times are 100-nanosecond units since 1601-01-01 00:00:00 UTC.

#include <cstdint>
#include <ctime>
#include <optional>

struct SYSTEMTIME
{
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);

namespace Kve
{

/// The record of calendar fields (day of week left 0).
SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0);
/// The C library's broken-down time of the fields, daylight saving left to
/// mktime (tm_isdst = -1).
std::tm ToTm(const SYSTEMTIME& time);
/// The record of the C library's broken-down time, day of week included.
SYSTEMTIME SystemTimeFromTm(const std::tm& fields, int milliseconds = 0);

/// The current UTC or local date and time, millisecond resolution.
SYSTEMTIME SystemTimeNowUtc();
SYSTEMTIME SystemTimeNowLocal();

/// 100-ns units since 1601-01-01; nothing for fields that are not a
/// calendar date and time from 1601 to 30827.
std::optional<std::int64_t> SystemTimeToFileTime(const SYSTEMTIME& time);
/// Nothing for a negative count.
std::optional<SYSTEMTIME> FileTimeToSystemTime(std::int64_t fileTime);

/// UTC fields to the local time of the current zone and back (with the
/// daylight-saving rule in force at that instant).
std::optional<SYSTEMTIME> UtcToLocalSystemTimeZone(const SYSTEMTIME& utc);
std::optional<SYSTEMTIME> LocalToUtcSystemTimeZone(const SYSTEMTIME& local);

/// Hours to add to UTC to get local time now (daylight saving included).
std::optional<double> CurrentUtcOffsetHours();
/// Hours to add to UTC to get the local time of the current zone at the
/// instant `unixSeconds` (seconds since 1970), by the zone's rule then.
std::optional<double> UtcOffsetHoursAt(double unixSeconds);

/// A monotonic counter and its ticks per second.
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency();

} // namespace Kve
