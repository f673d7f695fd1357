#pragma once
// Conversions between the time value, its records and the calendar record
// of the clock functions, calendar facts, and every text of a time, date
// or duration the programs show or write. Stateless; any thread.
// Texts of an invalid time are "Invalid".

#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "platform/SystemTime.h"
#include "platform/TimeZoneLabel.h"

#include <cstdint>
#include <string>

// --- conversions and clock ---------------------------------------------------

/// An empty date (year, month and day 0) gives the invalid record {0, -1.0}.
TimeRecord TimeRecordFromSystemTime(const SYSTEMTIME& time);
/// Seconds since 1970 broken into local calendar time.
TimeRecord TimeRecordFromTimeT(std::int64_t seconds);
/// Fields rounded to whole milliseconds; all zero for an invalid time or day 0.
SYSTEMTIME SystemTimeFromKveTime(const CKVETime& time);
/// The invalid record for week <= 0 or negative seconds; else the time
/// minus `offset` seconds.
TimeRecord TimeRecordFromGpsTime(const GpsTimeRecord& gps, double offset);
/// Zero record for an invalid time or day 0; else the time plus `offset`.
GpsTimeRecord GpsTimeFromKveTime(const CKVETime& time, double offset);
GpsTimeRecord GpsTimeFromSystemTime(const SYSTEMTIME& time, double offset);
void SplitKveTime(const CKVETime& time, int& year, int& month, int& day, int& hour, int& minute, double& seconds);
/// The local clock, millisecond resolution.
CKVETime LocalTimeNow();
/// Through the current time zone; the input unchanged when it is no
/// calendar date.
SYSTEMTIME UtcToLocalSystemTime(const SYSTEMTIME& utc);
SYSTEMTIME LocalToUtcSystemTime(const SYSTEMTIME& local);
/// Millisecond resolution; invalid for an invalid time.
CKVETime UtcToLocalTime(const CKVETime& utc);
CKVETime LocalToUtcTime(const CKVETime& local);
/// Hours from UTC to local time now, daylight saving included; 0 on failure.
double GetUtcOffsetHours();
/// Moves `time` by whole days to within 12 hours of `reference`.
void ResolveSystemTimeDay(SYSTEMTIME& time, const SYSTEMTIME& reference);
/// A seconds-of-week stamp placed in the GPS week of `reference`, moved a
/// week back or ahead when the stamp and the reference lie within 900 s on
/// either side of a week change.
CKVETime TimeFromGpsSecondsOfWeek(const SYSTEMTIME& reference, double secondsOfWeek, bool subtractOffset,
                                  double offset);
/// Halfway between two times; invalid when either is.
CKVETime MidTime(const CKVETime& a, const CKVETime& b);
/// |a - b| in seconds; 0 when either is invalid.
double AbsTimeDifference(const CKVETime& a, const CKVETime& b);
/// a - b as a calendar record counted from 1601-01-01 (zero when negative).
SYSTEMTIME SystemTimeDifference(const SYSTEMTIME& a, const SYSTEMTIME& b);
/// Seconds between two `Kve::PerformanceCounter` values, in 10 µs steps.
double ElapsedSeconds(std::int64_t start, std::int64_t end);

// --- calendar facts ----------------------------------------------------------

int SystemTimeDayOfYear(const SYSTEMTIME& time);
int KveTimeDayOfYear(const CKVETime& time);
int KveTimeDaysInYear(const CKVETime& time);
int KveTimeDaysInMonth(const CKVETime& time);
int KveTimeIsLeapYear(const CKVETime& time);
/// Today's UTC date at noon as a decimal year.
double GetCurrentDecimalYear();
double GetCurrentDecimalYearEx(SYSTEMTIME& noonUtc, CKVETime& noon);
bool IsAfterUnixEpoch(const CKVETime& time);

// --- texts of a time ----------------------------------------------------------

/// strftime of the time's own calendar fields (no zone shift; "%#M" and
/// the like work as "%-M"); "Invalid" for times before 1970, an empty text
/// when the result exceeds 127 characters.
std::string FormatKveTime(const CKVETime& time, const std::string& format);
/// FormatKveTime when the caller holds the fields already: `fields` is
/// SystemTimeFromKveTime of `time`. "%z" and "%Z" name `zone` where one is
/// given (the fields are its clock), else UTC.
std::string FormatKveTimeFields(const CKVETime& time, const SYSTEMTIME& fields, const std::string& format,
                                const Kve::TimeZoneLabel* zone = nullptr);
/// "hh:mm:ss" with 0-6 decimals; separator 0 removes the colons, another
/// character replaces them.
std::string FormatTimeOfDay(const CKVETime& time, int decimals, char separator);
std::string FormatMjdSeconds(const CKVETime& time, int decimals);
/// "yyyy-mm-dd " and FormatTimeOfDay.
std::string FormatDateTimeText(const CKVETime& time, int decimals, char separator);
/// "yyyymmddhhmmss", "yyyymmdd" or "hhmmss" by the flags; "Invalid" with
/// neither.
std::string FormatCompactDateTime(const CKVETime& time, bool date, bool timeOfDay);
/// Through a date or time picture of the locale functions.
std::string FormatDatePicture(const CKVETime& time, const std::string& picture);
std::string FormatTimePicture(const CKVETime& time, const std::string& picture);
std::string FormatLocaleDate(const CKVETime& time, std::uint32_t flags);
std::string FormatLocaleTime(const CKVETime& time, std::uint32_t flags);
std::string FormatLocaleDateTime(const CKVETime& time, std::uint32_t dateFlags, std::uint32_t timeFlags);
/// "[-][D d ]hh:mm:ss" or, without rounding, "hh:mm:ss.s".
std::string FormatDuration(double seconds, bool round);

// --- texts of a calendar record -------------------------------------------------

std::string FormatSystemTimeOfDay(const SYSTEMTIME& time, int decimals, char separator);
std::string FormatSystemTimeMjdSeconds(const SYSTEMTIME& time, int decimals);
std::string FormatSystemDateTimeText(const SYSTEMTIME& time, int decimals, char separator);
/// Short date, with the flag a blank and "HH:mm:ss"; "00:00:00" for no
/// record or an empty date.
std::string FormatSystemDate(const SYSTEMTIME* time, bool withTime);
std::string FormatSystemDateFixed(const SYSTEMTIME* time, int decimals, bool withTime);
/// "HH:mm:ss", with the flag a blank and the short date; "00:00:00" at
/// exactly midnight.
std::string FormatSystemTime(const SYSTEMTIME* time, bool withDate);
std::string FormatSystemTimeFixed(const SYSTEMTIME* time, int decimals, bool withDate);
/// end - start of two local calendar times; style 0-4 picks the notation
/// ("1 d 02:03:04", "1d 2h 3' 4\"", "1d 2h 3m 4s", "1 day 2hr 3min 4sec").
std::string FormatTimeSpan(const SYSTEMTIME& start, const SYSTEMTIME& end, int style);
/// A span of seconds in those notations (what FormatTimeSpan prints for it).
std::string FormatTimeSpanSeconds(double seconds, int style);
/// part 0 "yyyy-mm-ddThh:mm:ss.fff+hh:00", 1 the date, 2 the time with its
/// offset; empty for another part.
std::string FormatIsoDateTime(const SYSTEMTIME& time, int part, int utcOffsetHours);
/// The same for a clock `utcOffsetSeconds` from UTC: the offset as
/// "+hh:mm" (a zone half an hour off UTC keeps its minutes).
std::string FormatIsoDateTimeAtOffset(const SYSTEMTIME& time, int part, std::int32_t utcOffsetSeconds);
std::string FormatCurrentTime(bool utc, int decimals);
std::string FormatCurrentDate(bool utc);

// --- locale format strings -----------------------------------------------------

/// The locale's time format, without its seconds when `withoutSeconds`.
std::string GetLocaleTimeFormat(bool withoutSeconds);
std::string GetLocaleShortDateFormat();
