#include "layout/LayoutTimeTexts.h"

#include "core/TimeTexts.h"
#include "platform/LocaleInfo.h"

namespace LayoutTime
{

std::string FormatMask(const CKVETime& time, const std::string& mask)
{
    if (!time.IsValid())
        return "Invalid";
    return FormatKveTime(time, mask);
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
    return ::FormatDuration(seconds, roundSeconds);
}

int RoundedMilliseconds(const CKVETime& time)
{
    return SystemTimeFromKveTime(time).wMilliseconds;
}

std::string FormatXmlDateTime(const CKVETime& time)
{
    return FormatIsoDateTime(SystemTimeFromKveTime(time), 0, 0);
}

double GetUtcOffsetHours()
{
    return ::GetUtcOffsetHours();
}

} // namespace LayoutTime
