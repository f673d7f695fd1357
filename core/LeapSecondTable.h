#pragma once
// The days that end in an inserted leap second (23:59:60), as the
// system's time-zone data lists them (leap-seconds.list in the zone
// folder, $TZDIR or /usr/share/zoneinfo). Read once, on first use; a
// missing or unreadable list knows no leap second. Any thread.

#include <cstdint>

namespace Kve
{

/// Whether the day (Modified Julian Day) ends in a leap second.
bool EndsInLeapSecond(std::int32_t mjd);

/// The count of leap seconds inserted at the ends of the days before
/// `mjd`: what a clock that counts every second has gained on the days'
/// 86400 s since the list began.
std::int32_t LeapSecondsBefore(std::int32_t mjd);

} // namespace Kve
