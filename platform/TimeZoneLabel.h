#pragma once
// The zone a time field is printed in: how far its clock is from UTC and
// the name the zone gives itself then. A field whose clock digits are not
// UTC's must say so in its "%z", "%Z" and ISO 8601 offset, or it names
// another instant.

#include <cstdint>
#include <optional>
#include <string>

namespace Kve
{

struct TimeZoneLabel
{
    std::int32_t offsetSeconds = 0; ///< seconds to add to UTC to get the field's clock
    std::string abbreviation;      ///< "CEST", "NZDT", "+05"
};

/// The current zone's label at the instant `unixSeconds` (its rule then,
/// daylight saving included), as localtime_r gives it; nothing where the
/// C library cannot break the instant down.
std::optional<TimeZoneLabel> LocalZoneAt(double unixSeconds);

/// The label of a zone a fixed number of seconds from UTC, abbreviated as
/// the zone database abbreviates such zones ("+05", "-0330", "UTC").
TimeZoneLabel FixedOffsetZone(std::int32_t offsetSeconds);

} // namespace Kve
