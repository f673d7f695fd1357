/*
 * Solves rhumb-line problems on the Mercator plane, where a line of constant course is straight:
 * latitudes become meridional parts and longitudes stay in degrees. Each navigation function first
 * diverts polar latitudes, where the meridional part grows without bound, and then treats tracks
 * along a parallel separately, since the meridional difference is close to zero there. Distances
 * count 60 units per degree of latitude. The cross-track function needs the course from the
 * inverse solution before it can construct its perpendicular.
 */
#include "geometry/RhumbLine.h"

#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/GreatCircle.h"
#include "geometry/Intersections.h"
#include "geometry/MathConstants.h"

using namespace Kve::Geo;

namespace
{
constexpr double K = RadPerDeg;

bool IsPolar(double lat) { return std::fabs(lat) > 89.99999999; }

} // namespace

double MeridionalPart(double lat) { return std::log(std::tan(Pi / 4.0 + lat * K / 2.0)) * DegPerRad; }

// One logarithm of the quotient gives part(lat2) minus part(lat1), positive when lat2 lies further
// north.
double MeridionalPartsDifference(double lat1, double lat2)
{
    return std::log(std::tan(Pi / 4.0 + lat2 * K / 2.0) / std::tan(Pi / 4.0 + lat1 * K / 2.0)) *
           DegPerRad;
}

double LatitudeFromMeridionalPart(double psi)
{
    return (2.0 * std::atan(std::exp(psi * K)) - Pi / 2.0) * DegPerRad;
}

bool RhumbLineDestination(double lat, double lon, double course, double distance, double* lat2,
                          double* lon2)
{
    double la2 = lat + std::cos(course * K) * distance / 60.0;
    if (IsPolar(lat) || IsPolar(la2)) {
        GreatCircleDestination(lat, lon, course, distance, lat2, lon2);
        return false;
    }
    double dlon;
    // Due east or west the general form is nearly zero times a huge tangent, so the step comes
    // from the parallel's radius: at latitude 60, course 90 and distance 30 give 30 / 0.5 / 60 = 1
    // degree.
    if (std::fabs(lat - la2) < 1e-8)
        dlon = std::sin(course * K) * distance / std::cos(lat * K) / 60.0;
    else
        dlon = MeridionalPartsDifference(lat, la2) * std::tan(course * K);
    *lat2 = la2;
    *lon2 = NormalizeAngle180(lon + dlon);
    return true;
}

bool RhumbLineInverse(double lat1, double lon1, double lat2, double lon2, double* distance,
                      double* course)
{
    if (IsPolar(lat1) || IsPolar(lat2)) {
        GreatCircleInverse(lat1, lon1, lat2, lon2, distance, course);
        return false;
    }
    double dlon = AngleDifferenceDeg(lon2, lon1), dlat = lat2 - lat1;
    if (std::fabs(dlon) < 1e-8) {
        *distance = std::fabs(dlat) * 60.0;
        *course = dlat >= 0.0 ? 0.0 : 180.0;
    } else if (std::fabs(dlat) < 1e-8) {
        *distance = std::fabs(std::cos(lat1 * K) * dlon * 60.0);
        *course = dlon >= 0.0 ? 90.0 : 270.0;
    } else {
        // atan2 keeps the quadrant, so dlat and cos(c) share a sign and the distance comes out
        // positive when heading south too.
        double c = std::atan2(dlon, MeridionalPartsDifference(lat1, lat2));
        *distance = dlat / std::cos(c) * 60.0;
        if (std::fabs(c) < 1e-8)
            c = 0.0;
        *course = NormalizeAngle360(c * DegPerRad);
    }
    return true;
}

bool RhumbLineMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat, double* lon)
{
    *lat = (lat1 + lat2) / 2.0;
    if (IsPolar(lat1) || IsPolar(lat2)) {
        *lon = MeanAngle180(lon1, lon2);
        return false;
    }
    if (std::fabs(lat1 - lat2) < 1e-8) {
        *lon = MeanAngle180(lon1, lon2);
        return true;
    }
    // Longitude along the track is linear in the meridional part, not in latitude: from latitude
    // 0, longitude 0 to latitude 60, longitude 10, the midpoint has longitude 10 * 31.47 / 75.46 =
    // 4.17, not 5.
    double dlon = AngleDifferenceDeg(lon2, lon1);
    double p1 = MeridionalPart(lat1);
    *lon = lon1 + (MeridionalPart(*lat) - p1) * dlon / (MeridionalPart(lat2) - p1);
    return true;
}

bool RhumbCrossTrack(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                     double* cross, double* along)
{
    *cross = 0.0;
    *along = 0.0;
    if (IsPolar(lat1) || IsPolar(lat2) || IsPolar(lat3))
        return false;
    double dlat = lat2 - lat1, dlon = AngleDifferenceDeg(lon2, lon1);
    if (std::fabs(dlon) < 1e-8) {
        double c3 = std::cos(lat3 * K) * 60.0;
        if (dlat >= 0.0) {
            *along = (lat3 - lat1) * 60.0;
            *cross = AngleDifferenceDeg(lon3, lon1) * c3;
        } else {
            *along = (lat1 - lat3) * 60.0;
            *cross = AngleDifferenceDeg(lon1, lon3) * c3;
        }
        return true;
    }
    if (std::fabs(dlat) < 1e-8) {
        double c1 = std::cos(lat1 * K) * 60.0;
        if (dlon >= 0.0) {
            *cross = (lat1 - lat3) * 60.0;
            *along = AngleDifferenceDeg(lon3, lon1) * c1;
        } else {
            *cross = (lat3 - lat1) * 60.0;
            *along = AngleDifferenceDeg(lon1, lon3) * c1;
        }
        return true;
    }
    double d, c;
    RhumbLineInverse(lat1, lon1, lat2, lon2, &d, &c);
    double p = NormalizeAngle360(c + 90.0);
    // Unwraps lon3 next to lon1 so that the plane construction also works across the 180 degree
    // meridian.
    double lon3w = lon1 + AngleDifferenceDeg(lon3, lon1);
    double fx, fy;
    IntersectLinesByBearing(lon1, MeridionalPart(lat1), c, lon3w, MeridionalPart(lat3), p, &fx, &fy);
    double fLat = LatitudeFromMeridionalPart(fy);
    double dA, cA, dC, cC;
    // The foot of the perpendicular lies ahead of P1 or behind it, so its course is near c or near
    // c + 180, and a tolerance of 100 degrees is enough to tell them apart. The cross distance
    // gets its sign the same way against p.
    RhumbLineInverse(lat1, lon1, fLat, fx, &dA, &cA);
    *along = IsWithinAngle(c, cA, 100.0) ? dA : -dA;
    RhumbLineInverse(fLat, fx, lat3, lon3w, &dC, &cC);
    *cross = IsWithinAngle(p, cC, 100.0) ? dC : -dC;
    return true;
}

// Folding the difference first puts 350 and 10 only 20 apart; a difference equal to the tolerance
// counts as outside.
bool IsWithinAngle(double a, double b, double tolerance)
{
    return tolerance > std::fabs(NormalizeAngle180(b - a));
}
