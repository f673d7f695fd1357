#pragma once
// Dates and times of day read from text typed by users or found in files.
// Numbers are found the way strpbrk and strtol/strtod find them: the next
// number starts at the next digit (for times, digit or "."), a sign in front
// of it is not part of it. None of them throws.

#include "core/CKVETime.h"
#include "platform/SystemTime.h"

#include <string>

/// "05.03.2024", "2024-03-05", "050324", "05032024" (day first unless the
/// first number is above 1000; two-digit years are 20xx) at 00:00:00.
/// An empty text gives the invalid time.
CKVETime ParseDateText(const std::string& text);
/// "12:34:56.5", "1234", "123456", "093015.25"; the date fields are 0.
/// An empty text gives the invalid time.
CKVETime ParseTimeOfDayText(const std::string& text);
double ParseTimeOfDaySeconds(const std::string& text);

/// "yyyy-mm-ddThh:mm:ss[.fff][+hh:mm]", a date alone or a time alone.
/// Fields not in the text keep what the caller set; the offset (hours) is
/// stored only when asked for. True when a date or a time was read.
bool ParseIsoDateTime(const std::string& text, SYSTEMTIME& time, double* utcOffsetHours = nullptr);
/// "h:mm[:ss][.f…]" into its fields (all 0 first); true when the text
/// holds a ":" after at least one character.
bool ParseTimeFields(const std::string& text, int& hours, int& minutes, int& seconds, int& fraction);

/// Dates in the order of the name; 6 or 8 digits alone are read by length.
/// All zero for a null text or one without digits.
SYSTEMTIME ParseDateYmd(const char* text);
SYSTEMTIME ParseDateDmy(const char* text);
SYSTEMTIME ParseDateMdy(const char* text);
/// Hour, minute, second and milliseconds as ParseTimeOfDayText reads them.
SYSTEMTIME ParseTimeToSystemTime(const char* text);
double ParseTimeToSeconds(const char* text);
/// "year.month.day[.second]"; all zero with fewer than three fields.
SYSTEMTIME ParseDottedDate(const std::string& text);
