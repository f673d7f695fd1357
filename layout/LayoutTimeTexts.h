#pragma once
// The time texts the layout formats are built on, from the core time texts.
// All of them
// print the time's own calendar fields (UTC by convention, no zone shift)
// and give "Invalid" for an invalid time.

#include "core/CKVETime.h"
#include "platform/SystemTime.h"
#include "platform/TimeZoneLabel.h"

#include <string>

namespace LayoutTime
{

/// strftime of the time's calendar fields in the C locale; "Invalid" for an
/// invalid time or one before 1970, empty for a text longer than 127 bytes.
/// MSVC's "%#" flag (no leading zeros) works as glibc's "%-".
std::string FormatMask(const CKVETime& time, const std::string& mask);
/// The same with the time's calendar fields at hand (`fields` is
/// SystemTimeFromKveTime of `time`); "%z" and "%Z" name `zone` where the
/// fields are its clock, else UTC.
std::string FormatMask(const CKVETime& time, const SYSTEMTIME& fields, const std::string& mask,
                       const Kve::TimeZoneLabel* zone = nullptr);

/// The locale's time of day and short date.
std::string FormatLocaleTime(const CKVETime& time);
std::string FormatLocaleDate(const CKVETime& time);

/// "[-][D d ]HH:MM:SS[.s]": whole seconds when `roundSeconds` is set.
std::string FormatDuration(double seconds, bool roundSeconds);

/// "2021-03-04T05:06:07.089+00:00" from the time rounded to milliseconds;
/// all fields zero for an invalid time. The offset is `zone`'s where the
/// time is its clock, else "+00:00".
std::string FormatXmlDateTime(const CKVETime& time, const Kve::TimeZoneLabel* zone = nullptr);

/// The computer's offset from UTC in hours, daylight saving included.
double GetUtcOffsetHours();

} // namespace LayoutTime
