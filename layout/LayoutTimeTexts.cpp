/*
 * Forwards the layout's time texts to the core functions, fixing the arguments that layouts do not
 * choose. The calendar fields come from the time itself unless the caller hands them over.
 */
#include "layout/LayoutTimeTexts.h"

#include "core/TimeTexts.h"
#include "platform/LocaleInfo.h"

namespace LayoutTime
{

std::string FormatMask(const CKVETime& time, const std::string& mask)
{
    return FormatMask(time, SystemTimeFromKveTime(time), mask);
}

std::string FormatMask(const CKVETime& time, const SYSTEMTIME& fields, const std::string& mask,
                       const Kve::TimeZoneLabel* zone)
{
    // Checked before the fields are used, since those of an invalid time mean nothing.
    if (!time.IsValid())
        return "Invalid";
    return FormatKveTimeFields(time, fields, mask, zone);
}

std::string FormatLocaleTime(const CKVETime& time)
{
    return ::FormatLocaleTime(time, 0);
}

std::string FormatLocaleDate(const CKVETime& time)
{
    return ::FormatLocaleDate(time, Kve::DateShortDate);
}

std::string FormatDuration(double seconds, bool roundSeconds)
{
    // The leading :: is needed: without it the call would find this very function and recurse
    // without end.
    return ::FormatDuration(seconds, roundSeconds);
}

std::string FormatXmlDateTime(const CKVETime& time, const Kve::TimeZoneLabel* zone)
{
    // Without a zone the offset is 0 seconds.
    return FormatIsoDateTimeAtOffset(SystemTimeFromKveTime(time), 0, zone ? zone->offsetSeconds : 0);
}

double GetUtcOffsetHours()
{
    return ::GetUtcOffsetHours();
}

} // namespace LayoutTime
