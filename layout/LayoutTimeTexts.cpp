#include "layout/LayoutTimeTexts.h"

#include "layout/LayoutText.h"

#include <cmath>
#include <ctime>

namespace LayoutTime
{

namespace
{
struct MsFields
{
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

MsFields RoundedFields(const CKVETime& time)
{
    MsFields f;
    if (!time.IsValid() || time.Day() == 0)
        return f;
    time.ToDateTimeMs(f.year, f.month, f.day, f.weekday, f.hour, f.minute, f.second, f.millisecond);
    return f;
}
} // namespace

std::string FormatMask(const CKVETime& time, const std::string& mask)
{
    if (!time.IsValid() || time.ToUnixSeconds() <= 0)
        return "Invalid";
    const MsFields f = RoundedFields(time);
    std::tm fields{};
    fields.tm_year = f.year - 1900;
    fields.tm_mon = f.month - 1;
    fields.tm_mday = f.day;
    fields.tm_hour = f.hour;
    fields.tm_min = f.minute;
    fields.tm_sec = f.second;
    // timegm fills the weekday and day of the year without any zone shift.
    const std::time_t seconds = timegm(&fields);
    std::tm broken{};
    if (seconds == static_cast<std::time_t>(-1) || !gmtime_r(&seconds, &broken))
        return "Invalid";
    std::string glibcMask = mask;
    ReplaceAll(glibcMask, "%#", "%-");
    if (glibcMask.empty())
        return {};
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof buffer, glibcMask.c_str(), &broken);
    return std::string(buffer, length);
}

std::string FormatLocaleTime(const CKVETime& time)
{
    return FormatMask(time, "%X");
}

std::string FormatLocaleDate(const CKVETime& time)
{
    return FormatMask(time, "%x");
}

std::string FormatDuration(double seconds, bool roundSeconds)
{
    std::string text = seconds < 0 ? "-" : "";
    double rest = std::fabs(seconds);
    if (roundSeconds)
        rest = std::floor(rest + 0.5);
    if (rest >= 86400)
    {
        text += FormatText("%lld d ", static_cast<long long>(std::floor(rest / 86400)));
        rest = std::fmod(rest, 86400);
    }
    const double hours = std::floor(rest / 3600);
    text += FormatText("%02d:", static_cast<int>(hours));
    rest -= hours * 3600;
    const double minutes = std::floor(rest / 60);
    text += FormatText("%02d:", static_cast<int>(minutes));
    rest -= minutes * 60;
    if (roundSeconds)
        text += FormatText("%02d", static_cast<int>(std::floor(rest + 0.5)));
    else
        text += FormatText("%04.1lf", rest);
    return text;
}

int RoundedMilliseconds(const CKVETime& time)
{
    return RoundedFields(time).millisecond;
}

std::string FormatXmlDateTime(const CKVETime& time)
{
    const MsFields f = RoundedFields(time);
    return FormatText("%04d-%02d-%02d%s", f.year, f.month, f.day, "T") +
           FormatText("%02d:%02d:%02d.%03d%+03d:00", f.hour, f.minute, f.second, f.millisecond, 0);
}

double GetUtcOffsetHours()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 0.0;
    return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

} // namespace LayoutTime
