#pragma once
// Sexagesimal angles: splitting decimal degrees into degrees, minutes and
// seconds, rounding with carries, degree-minute-second texts, and the packed
// forms DDD.MMSS, DDDMMSS.ss, DDD.MM and DDDMM.mm that survey data and the
// EPSG dataset use.

#include <cstdint>
#include <string>

namespace Kve::geo2
{

struct sexagesimal_angle
{
    sexagesimal_angle() = default;
    /// Splits a decimal-degree value.
    explicit sexagesimal_angle(double value);

    std::uint32_t degrees = 0;
    double degrees_value = 0;  ///< the absolute decimal-degree value
    std::uint32_t minutes = 0;
    double minutes_value = 0;  ///< decimal minutes within the degree
    std::uint32_t seconds = 0;
    double seconds_value = 0;  ///< decimal seconds within the minute
    bool negative = false;     ///< below -1e-10
};

struct sexagesimal_position
{
    sexagesimal_position() = default;
    sexagesimal_position(double longitude, double latitude) : longitude(longitude), latitude(latitude)
    {
    }

    sexagesimal_angle longitude;
    sexagesimal_angle latitude;
};

/// The smallest unit shown, whose whole field is rounded and carries.
enum sexagesimal_level : std::int32_t
{
    level_degrees = 1,
    level_minutes = 2,
    level_seconds = 3,
};

void round_sexagesimal(sexagesimal_angle& angle, std::int32_t decimals, std::int32_t level);
sexagesimal_position rounded(const sexagesimal_position& position, std::int32_t decimals,
                             std::int32_t level);
/// Lowers each decimal value above half a unit of the last decimal by that
/// half, so that a later rounding truncates.
void truncation_bias(sexagesimal_angle& angle, std::int32_t decimals);
sexagesimal_position truncation_biased(const sexagesimal_position& position, std::int32_t decimals);

std::string format_lat_lon_dms(const sexagesimal_position& position);
std::string format_lon_lat_dms(const sexagesimal_position& position);
std::u16string format_lat_lon_dms_wide(const sexagesimal_position& position);
std::u16string format_lon_lat_dms_wide(const sexagesimal_position& position);

double packed_dms_to_degrees(double value);
double packed_dms_integer_to_degrees(double value);
double packed_dm_to_degrees(double value);
double packed_dm_integer_to_degrees(double value);
double degrees_to_packed_dms(double degrees, std::int32_t decimals);
double degrees_to_packed_dms_integer(double degrees, std::int32_t decimals);
double degrees_to_packed_dm(double degrees, std::int32_t decimals);
double degrees_to_packed_dm_integer(double degrees, std::int32_t decimals);

} // namespace Kve::geo2
