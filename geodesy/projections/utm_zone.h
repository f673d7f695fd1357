#pragma once
// UTM zone numbers and central meridians (degrees).

namespace Kve::geo2
{

/// 1..60; 0 outside -180..360, and with `central_meridian_only` unless the
/// longitude is a zone's central meridian (within 0.001 degrees).
int utm_zone_of_longitude(double longitude, bool central_meridian_only);
/// 0 outside the UTM latitudes -80..84.
int utm_zone_in_band(double longitude, double latitude, bool central_meridian_only);
/// 0 for a zone outside 1..60.
double utm_central_meridian(int zone);
/// The central meridian of the zone holding the longitude, counted from
/// 180 upwards for longitudes 180..360; 0 outside -180..360.
double utm_zone_central_meridian(double longitude);

} // namespace Kve::geo2
