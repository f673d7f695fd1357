/*
 * Solves great-circle problems on a sphere, with angles in degrees and distances in minutes of
 * arc, 60 to the degree. GreatCircleInverse and GreatCircleDestination are the base pair: courses,
 * midpoint and cross-track distance are built on them. A second group describes a track by its
 * vertex, the point of highest latitude, which GreatCircleVertex finds and the latitude, longitude
 * and offset functions then take as input. Trigonometry runs in radians, and longitudes and
 * courses are folded before they are returned.
 */
#include "geometry/GreatCircle.h"

#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/MathConstants.h"

using namespace Kve::Geo;

namespace
{
constexpr double K = RadPerDeg;
constexpr double ArcMinutesPerRad = DegPerRad * 60.0;

bool IsPolar(double lat) { return std::fabs(lat) > 89.99999999; }

// Returns the sine of half the angular distance, not the distance: callers take 2 asin of it. This
// form keeps its precision for close points, where an arc cosine would lose digits.
double Haversine(double lat1, double lat2, double dlonDeg)
{
    double s1 = std::sin(dlonDeg * K / 2.0), s2 = std::sin((lat2 - lat1) * K / 2.0);
    return std::sqrt(std::cos(lat2 * K) * std::cos(lat1 * K) * s1 * s1 + s2 * s2);
}
} // namespace

void GreatCircleDestination(double lat, double lon, double course, double distance, double* lat2,
                            double* lon2, double* finalCourse)
{
    double delta = distance / 60.0 * K;
    double la = lat * K, c = course * K;
    double la2 = std::asin(std::sin(la) * std::cos(delta) + std::cos(c) * std::sin(delta) * std::cos(la));
    double l2, fc;
    if (IsPolar(la2 * DegPerRad)) {
        // Longitude has no meaning at a pole, so the starting one is kept.
        l2 = lon;
        fc = course - 180.0;
    } else {
        double dlon = std::atan2(std::sin(c) * std::sin(delta) * std::cos(la),
                                 std::cos(delta) - std::sin(la) * std::sin(la2));
        l2 = lon + dlon * DegPerRad;
        // The course from the destination back to the start, turned by 180 degrees. Going 60 east
        // along the equator gives dlon = 1, an arc tangent of 90 and a final course of 90.
        fc = 180.0 - std::atan2(std::sin(dlon), std::cos(la2) * std::tan(la) -
                                                    std::sin(la2) * std::cos(dlon)) * DegPerRad;
    }
    *lat2 = la2 * DegPerRad;
    *lon2 = NormalizeAngle180(l2);
    if (finalCourse)
        *finalCourse = NormalizeAngle360(fc);
}

void GreatCircleDestination(double lat, double lon, double course, double distance, double* lat2,
                            double* lon2)
{
    GreatCircleDestination(lat, lon, course, distance, lat2, lon2, nullptr);
}

void GreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double* distance,
                        double* course)
{
    *distance = 0.0;
    *course = 0.0;
    // Coincident points define no direction, so both outputs stay 0.
    if (std::fabs(lat1 - lat2) < 1e-8 && std::fabs(lon1 - lon2) < 1e-8)
        return;
    double dlon = AngleDifferenceDeg(lon2, lon1);
    double x = Haversine(lat1, lat2, dlon);
    if (std::fabs(x) > 1.0)
        return;
    *distance = 2.0 * std::asin(x) * ArcMinutesPerRad;
    // The usual course formula divided by cos(lat2), which is not negative and so leaves the
    // quadrant unchanged.
    double c = std::atan2(std::sin(dlon * K), std::tan(lat2 * K) * std::cos(lat1 * K) -
                                                  std::cos(dlon * K) * std::sin(lat1 * K));
    // A northward course with a rounding residue such as -1e-12 thus enters the folding as exactly
    // 0.
    if (std::fabs(c) < 1e-8)
        c = 0.0;
    *course = NormalizeAngle360(c * DegPerRad);
}

void GreatCircleCourses(double lat1, double lon1, double lat2, double lon2, double* distance,
                        double* initialCourse, double* finalCourse)
{
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, initialCourse);
    double back, d;
    // The arrival course is the reverse of the course from the second point back to the first; the
    // distance d is not needed again.
    GreatCircleInverse(lat2, lon2, lat1, lon1, &d, &back);
    *finalCourse = NormalizeAngle360(back + 180.0);
}

void GreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat,
                         double* lon)
{
    if (std::fabs(lat1 - lat2) >= 1e-8) {
        double d, c;
        GreatCircleInverse(lat1, lon1, lat2, lon2, &d, &c);
        GreatCircleDestination(lat1, lon1, c, d / 2.0, lat, lon);
        return;
    }
    *lat = lat1;
    *lon = MeanAngle180(lon1, lon2);
}

bool GreatCircleIntersection(double lat1, double lon1, double course1, double lat2, double lon2,
                             double course2, double* lat, double* lon)
{
    *lat = 0.0;
    *lon = 0.0;
    double dlon = AngleDifferenceDeg(lon2, lon1);
    double d12 = 2.0 * std::asin(Haversine(lat1, lat2, dlon));
    if (d12 == 0.0)
        return false;
    double la1 = lat1 * K, la2 = lat2 * K;
    // ta and tb are the angles at each point between north and the other point. An arc cosine
    // cannot tell east from west, so the sign of s picks the side below.
    double ta = std::acos((std::sin(la2) - std::cos(d12) * std::sin(la1)) / (std::sin(d12) * std::cos(la1)));
    double tb = std::acos((std::sin(la1) - std::cos(d12) * std::sin(la2)) / (std::sin(d12) * std::cos(la2)));
    double s = std::sin(dlon * K / 2.0);
    double t12 = s >= 0.0 ? ta : TwoPi - ta;
    double t21 = s >= 0.0 ? TwoPi - tb : tb;
    // fmod keeps the sign of its argument, so a1 and a2 may be a full turn too low. That does no
    // harm, as only their sines and cosines are used.
    double a1 = std::fmod(course1 * K - t12 + Pi, TwoPi) - Pi;
    double a2 = std::fmod(t21 - course2 * K + Pi, TwoPi) - Pi;
    // Both sines 0 means the tracks share one great circle; opposite signs mean they leave the
    // joining line on different sides. Neither case gives a definite crossing.
    if ((std::sin(a1) == 0.0 && std::sin(a2) == 0.0) || std::sin(a1) * std::sin(a2) < 0.0)
        return false;
    // a3 is the angle at the crossing and d13 its distance from the first point, which is then
    // laid off along course1. Courses of 0 from (0, 0) and (0, 90) give a1 = a2 = -90, a3 = d13 =
    // 90 and latitude 90.
    double a3 = std::acos(std::sin(a1) * std::sin(a2) * std::cos(d12) - std::cos(a2) * std::cos(a1));
    double d13 = std::atan2(std::sin(d12) * std::sin(a1) * std::sin(a2),
                            std::cos(a3) * std::cos(a1) + std::cos(a2));
    double c1 = course1 * K;
    double la = std::asin(std::cos(c1) * std::sin(d13) * std::cos(la1) + std::cos(d13) * std::sin(la1));
    double lo = lon1 * K + std::atan2(std::sin(c1) * std::sin(d13) * std::cos(la1),
                                      std::cos(d13) - std::sin(la) * std::sin(la1));
    *lat = la * DegPerRad;
    *lon = NormalizeAngle180(lo * DegPerRad);
    return true;
}

void GreatCircleVertex(double lat, double lon, double course, double* vertexLat, double* vertexLon)
{
    // The track runs due east or west at its vertex, which gives a right-angled triangle with the
    // pole. The arc tangent keeps dl within 90 degrees, so of the two vertices this is the one in
    // the start's hemisphere.
    double dl = std::atan(1.0 / (std::tan(course * K) * std::sin(lat * K)));
    *vertexLon = NormalizeAngle180(lon + dl * DegPerRad);
    *vertexLat = std::atan(std::tan(lat * K) / std::cos(dl)) * DegPerRad;
}

void GreatCircleLatitudeAt(double vertexLat, double vertexLon, double lon, double* lat)
{
    *lat = std::atan(std::tan(vertexLat * K) * std::cos((vertexLon - lon) * K)) * DegPerRad;
}

void GreatCircleLongitudeAt(double referenceLon, double vertexLat, double vertexLon, double lat,
                            double* lon)
{
    // A track along the equator has no single answer, and *lon keeps the value the caller gave it.
    if (std::fabs(vertexLat) < 1e-8)
        return;
    // The track crosses a latitude twice, at equal distances either side of the vertex; the
    // crossing nearer referenceLon wins, and a tie goes to a. The latitude must not lie beyond the
    // vertex, or acos gives NaN.
    double f = std::acos(std::tan(lat * K) / std::tan(vertexLat * K)) * DegPerRad;
    double a = vertexLon - f, b = vertexLon + f;
    double da = std::fabs(AngleDifferenceDeg(a, referenceLon));
    double db = std::fabs(AngleDifferenceDeg(b, referenceLon));
    *lon = NormalizeAngle180(db < da ? b : a);
}

void CrossTrackDistance(double lat1, double lon1, double lat2, double lon2, double lat3,
                        double lon3, double* cross, double* along)
{
    double d12, c12, d13, c13;
    GreatCircleInverse(lat1, lon1, lat2, lon2, &d12, &c12);
    GreatCircleInverse(lat1, lon1, lat3, lon3, &d13, &c13);
    double d = d13 / ArcMinutesPerRad;
    // Positive to the right of the track. On the equator from (0, 0) to (0, 10), the point (1, 5)
    // gives cross -60 and along 300.
    double x = std::asin(std::sin(d) * std::sin((c13 - c12) * K));
    // Rounding can push the quotient just past 1 when the point lies abeam of the start, and acos
    // would then return NaN.
    double a = std::acos(std::fmax(-1.0, std::fmin(1.0, std::cos(d) / std::cos(x))));
    // acos carries no sign, so a point behind the start is recognised by its course and gets a
    // negative distance.
    if (std::cos((c12 - c13) * K) < 0.0)
        a = -a;
    *cross = x * ArcMinutesPerRad;
    *along = a * ArcMinutesPerRad;
}

double MeridianOffsetToCrossTrack(double crossingLat, double pointLat, double vertexLat)
{
    // cos(vertexLat) / cos(crossingLat) is the sine of the track's course at the crossing, which
    // turns the offset along the meridian into one square to the track. The result is positive
    // when the track passes north of the point, whichever way it is travelled.
    return std::asin(std::sin((crossingLat - pointLat) * K) * std::cos(vertexLat * K) /
                     std::cos(crossingLat * K)) * ArcMinutesPerRad;
}

void CrossTrackFromVertex(double lat, double lon, double course, double lat3, double lon3,
                          double* cross)
{
    double vLat, vLon, crossing;
    // The vertex must come first: it fixes the track, from which the latitude at lon3 and then the
    // offset follow.
    GreatCircleVertex(lat, lon, course, &vLat, &vLon);
    GreatCircleLatitudeAt(vLat, vLon, lon3, &crossing);
    *cross = MeridianOffsetToCrossTrack(crossing, lat3, vLat);
}
