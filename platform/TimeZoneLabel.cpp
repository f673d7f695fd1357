/*
 * Gives an instant, or a fixed offset, its distance from UTC and a short zone name.
 */
#include "platform/TimeZoneLabel.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Kve
{

std::optional<TimeZoneLabel> LocalZoneAt(double unixSeconds)
{
    // Written as a negation so that NaN is refused too; the cast below needs a value time_t can
    // hold.
    if (!(std::fabs(unixSeconds) < 1e15))
        return std::nullopt;
    // Rounds down, not toward zero: -0.5 lies in second -1.
    const std::time_t at = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm local{};
    if (!localtime_r(&at, &local))
        return std::nullopt;
    TimeZoneLabel label;
    label.offsetSeconds = static_cast<std::int32_t>(local.tm_gmtoff);
    label.abbreviation = local.tm_zone ? local.tm_zone : FixedOffsetZone(label.offsetSeconds).abbreviation;
    return label;
}

TimeZoneLabel FixedOffsetZone(std::int32_t offsetSeconds)
{
    TimeZoneLabel label{offsetSeconds, "UTC"};
    if (offsetSeconds == 0)
        return label;
    // The sign is printed separately: -12600 gives 210 minutes, hence "-0330".
    const int minutes = std::abs(offsetSeconds) / 60;
    char text[16];
    if (minutes % 60 == 0)
        std::snprintf(text, sizeof text, "%c%02d", offsetSeconds < 0 ? '-' : '+', minutes / 60);
    else
        std::snprintf(text, sizeof text, "%c%02d%02d", offsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    label.abbreviation = text;
    return label;
}

} // namespace Kve
