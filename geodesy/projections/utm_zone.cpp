/*
 * Maps longitudes in degrees to six-degree zones and back to central meridians, with 0 as the
 * answer for input out of range.
 */
#include "geodesy/projections/utm_zone.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

// Longitude 3 gives 30, hence zone 31; 190 gives 61, which wraps to 1, hence zone 2.
int ZoneIndex(double longitude) { return static_cast<int>(std::trunc((longitude + 180.0) / 6.0)) % 60; }

} // namespace

int utm_zone_of_longitude(double longitude, bool central_meridian_only)
{
    if (!(longitude >= -180.0 && longitude <= 360.0)) // NaN has no zone
        return 0;
    if (central_meridian_only)
    {
        const double nearest = std::round(longitude);
        if (std::fabs(nearest - longitude) > 0.001 || std::fabs(std::fmod(nearest - 3.0, 6.0)) > 0.001)
            return 0;
    }
    return ZoneIndex(longitude) + 1;
}

int utm_zone_in_band(double longitude, double latitude, bool central_meridian_only)
{
    if (latitude < -80.0 || latitude > 84.0)
        return 0;
    return utm_zone_of_longitude(longitude, central_meridian_only);
}

double utm_central_meridian(int zone)
{
    if (zone <= 0 || zone > 60)
        return 0.0;
    return (zone - 1) * 6.0 - 177.0;
}

double utm_zone_central_meridian(double longitude)
{
    if (longitude < -180.0 || longitude > 360.0)
        return 0.0;
    const double cm = 6.0 * ZoneIndex(longitude) - 177.0;
    // For 190 cm is -171 and becomes 189; 360 itself is left out and keeps 3.
    return longitude >= 180.0 && longitude < 360.0 ? cm + 360.0 : cm;
}

} // namespace Kve::geo2
