/*
 * Brings angles into range in two ways: the normalize functions shift a longitude by at most one
 * turn, while the angle functions remove any number of turns with floor.
 */
#include "geodesy/projections/angle_normalization.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;

// 190 degrees becomes -170, but 900 only 540. Both bounds are kept as they are, and NaN passes
// through.
double WrapOnce(double x, double bound, double turn)
{
    if (x > bound)
        return x - turn;
    if (x < -bound)
        return x + turn;
    return x;
}

} // namespace

double normalize_longitude_degrees(double x) { return WrapOnce(x, 180.0, 360.0); }
// This bound lies 1e-8 rad above pi, so a longitude rounded slightly past the half turn keeps its
// sign.
double normalize_longitude(double x) { return WrapOnce(x, 3.141592663589793, two_pi); }
double normalize_longitude_strict(double x) { return WrapOnce(x, pi, two_pi); }

void normalize_geographic_degrees(double& lat, double& lon)
{
    if (lat > 90.0)
    {
        // Crossing the pole lands on the opposite meridian: latitude 95, longitude 100 becomes 85
        // and 280, which the final wrap turns into -80.
        lat = 180.0 - lat;
        lon += 180.0;
    }
    else if (lat < -90.0)
    {
        lat = -180.0 - lat;
        lon += 180.0;
    }
    lon = normalize_longitude_degrees(lon);
}

void normalize_geographic(double& lat, double& lon)
{
    // Half pi plus 1e-8 rad, so rounding at the pole does not turn the longitude.
    constexpr double bound = 1.5707963367948965;
    if (lat > bound)
    {
        lat = pi - lat;
        lon += pi;
    }
    else if (lat < -bound)
    {
        lat = -pi - lat;
        lon += pi;
    }
    lon = normalize_longitude(lon);
}

double angle_zero_to_two_pi(double a)
{
    if (a < 0.0 || a >= two_pi)
        a -= std::floor(a / two_pi) * two_pi;
    return a;
}

double angle_minus_pi_to_pi(double a)
{
    // The range is half open: pi itself becomes -pi.
    if (a < -pi || a >= pi)
    {
        a += pi;
        a -= std::floor(a / two_pi) * two_pi;
        a -= pi;
    }
    return a;
}

} // namespace Kve::geo2
