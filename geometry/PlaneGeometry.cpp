/*
 * Computes lengths, bearings, offsets and side tests from plane coordinates. The point-based
 * length, sagitta and bearing forms subtract their coordinates and pass the deltas on to one
 * function that handles the arc radius. BearingRadFromDeltas is the common source of bearings,
 * both for the degree versions and for the arc tangents in Bearing.
 */
#include "geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/MathConstants.h"

using namespace Kve::Geo;

namespace
{
int Sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }
double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }
} // namespace

double Length2D(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
double Length3D(double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }

double SegmentLength(double x1, double y1, double x2, double y2, double r)
{
    return SegmentLengthFromDeltas(x2 - x1, y2 - y1, 0.0, r);
}

double SegmentLength3D(double x1, double y1, double z1, double x2, double y2, double z2, double r)
{
    return SegmentLengthFromDeltas(x2 - x1, y2 - y1, z2 - z1, r);
}

double SegmentLengthFromDeltas(double dx, double dy, double dz, double r)
{
    double c = Length2D(dx, dy);
    double h = c;
    if (r != 0.0) {
        // q is the sine of half the arc's central angle; outside [-1, 1] asin has no result and
        // the chord stays. A negative r flips both factors, so the length stays positive: chord 10
        // with r = 5 or -5 gives 10 * pi / 2, about 15.7.
        double q = c / 2.0 / r;
        if (q >= -1.0 && q <= 1.0)
            h = 2.0 * r * std::asin(q);
    }
    if (dz == 0.0)
        return h;
    return std::sqrt(h * h + dz * dz);
}

double Sagitta(double x1, double y1, double x2, double y2, double r)
{
    return SagittaFromDeltas(x2 - x1, y2 - y1, r);
}

double SagittaFromDeltas(double dx, double dy, double r)
{
    if (r == 0.0)
        return 0.0;
    double h = Length2D(dx, dy) / 2.0;
    if (h > std::fabs(r))
        return 0.0;
    // Chord 8 and radius 5 give h = 4 and a height of 5 - 3 = 2.
    return std::fabs(r) - std::sqrt(r * r - h * h);
}

double BearingRadFromDeltas(double dEast, double dNorth)
{
    // East goes first into atan2 so that angles run clockwise from north. The null vector is
    // tested separately because atan2 returns pi for a negative zero in dNorth.
    double t = (dEast == 0.0 && dNorth == 0.0) ? 0.0 : std::atan2(dEast, dNorth);
    if (t < 0.0)
        t += TwoPi;
    // A tiny negative angle plus a full turn can round to 2 pi, which must not leave the range [0,
    // 2 pi).
    if (std::fabs(t - TwoPi) < 1e-10)
        t = 0.0;
    return t;
}

double BearingFromDeltas(double dEast, double dNorth)
{
    return BearingRadFromDeltas(dEast, dNorth) * DegPerRad;
}

double Bearing(double dEast, double dNorth, double r, bool atStart)
{
    double theta = BearingRadFromDeltas(dEast, dNorth);
    if (r == 0.0)
        return theta;
    // A radius too short for the chord is treated as a half circle, since acos would fail above 1.
    double q = std::min(1.0, Length2D(dEast, dNorth) / 2.0 / std::fabs(r));
    double alpha = std::acos(q);
    // HalfPi - alpha is half the central angle, the amount by which the tangent departs from the
    // chord. A northward chord of 10 with r = 7.07 turns clockwise through 90 degrees, so it
    // starts near 315 and ends near 45.
    double d = atStart ? HalfPi - alpha : alpha - HalfPi;
    double result = r > 0.0 ? theta - d : theta + d;
    if (result < 0.0)
        result += TwoPi;
    else if (result >= TwoPi)
        result -= TwoPi;
    return result;
}

double BearingBetween(double x1, double y1, double x2, double y2, double r, bool atStart)
{
    return Bearing(x2 - x1, y2 - y1, r, atStart);
}

double BearingDeg(double x1, double y1, double x2, double y2, double r, bool atStart)
{
    return BearingBetween(x1, y1, x2, y2, r, atStart) * DegPerRad;
}

double BearingDegFromDeltas(double dEast, double dNorth, double r, bool atStart)
{
    return Bearing(dEast, dNorth, r, atStart) * DegPerRad;
}

void PointAtBearing(double x0, double y0, double distance, double bearingDeg, double* x, double* y)
{
    double b = bearingDeg * RadPerDeg;
    *x = x0 + distance * std::sin(b);
    *y = y0 + distance * std::cos(b);
}

double SignedOffsetFromLine(double x1, double y1, double x2, double y2, double x, double y)
{
    double L = Length2D(x2 - x1, y2 - y1);
    double l = Length2D(x - x1, y - y1);
    if (L == 0.0 || l == 0.0)
        return 0.0;
    double bL = BearingFromDeltas(x2 - x1, y2 - y1);
    double bP = BearingFromDeltas(x - x1, y - y1);
    double c = ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / (l * L);
    // Rounding can push c slightly past 1, hence the max. For the line (0, 0)-(0, 10) and point
    // (3, 4), c = 0.8 and d = 0.6 * 5 = 3, positive because the point lies to the right.
    double d = std::sqrt(std::max(0.0, 1.0 - c * c)) * l;
    return NormalizeAngle360(bP - bL) > 180.0 ? -d : d;
}

double ProjectionParameter(double x1, double y1, double x2, double y2, double x, double y)
{
    double t = (x - x1) * (x2 - x1) + (y - y1) * (y2 - y1);
    double L2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    if (L2 != 0.0)
        t /= L2;
    // Snapping lets callers compare the result with 0 and 1 exactly.
    if (std::fabs(t) < 1e-10)
        return 0.0;
    if (std::fabs(1.0 - t) < 1e-10)
        return 1.0;
    return t;
}

int SideOfLine(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return Sign((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1));
}

// The sign is opposite to SideOfLine: for (0, 0)-(0, 10) and (3, 4) this gives 1, the other -1.
// The tolerance applies to the cross product, offset times line length, not to the offset itself.
int SideOfLineTol(double x1, double y1, double x2, double y2, double x3, double y3)
{
    double s = (y2 - y1) * (x3 - x1) - (x2 - x1) * (y3 - y1);
    if (s < -1e-10)
        return -1;
    if (s > 1e-10)
        return 1;
    return 0;
}

bool PointInTriangle(double px, double py, double ax, double ay, double bx, double by,
                     double cx, double cy, bool strict)
{
    int s1 = Sign(Cross(bx - ax, by - ay, px - ax, py - ay));
    int s2 = Sign(Cross(cx - bx, cy - by, px - bx, py - by));
    int s3 = Sign(Cross(ax - cx, ay - cy, px - cx, py - cy));
    if (s1 == s2 && s2 == s3)
        return true;
    if (strict)
        return false;
    // Two zeros mean P sits on a corner. With one zero, P is on an edge only if the other two
    // signs agree; otherwise it lies on the edge's extension, outside.
    int zeros = (s1 == 0) + (s2 == 0) + (s3 == 0);
    if (zeros == 2)
        return true;
    return (s1 == s2 && s3 == 0) || (s1 == s3 && s2 == 0) || (s2 == s3 && s1 == 0);
}

double SpeedFromDelta(double dEast, double dNorth, double dt)
{
    if (dt == 0.0)
        return 0.0;
    double d = Length2D(dEast, dNorth);
    if (dt > 0.0)
        return d / dt;
    // Times are seconds of day: from 86390 to 10, dt = -86380 becomes 20. A smaller step back
    // counts as swapped order and uses its absolute value.
    if (dt < -43200.0)
        return d / (dt + 86400.0);
    return d / std::fabs(dt);
}

double ComponentDifference(double bearing1, double speed1, double bearing2, double speed2,
                           double referenceBearing)
{
    double d1 = AngleDifferenceDeg(bearing1, referenceBearing) * RadPerDeg;
    double d2 = AngleDifferenceDeg(bearing2, referenceBearing) * RadPerDeg;
    // Cosine is even, so the sign of each angle difference has no effect.
    return speed1 * std::cos(d1) - speed2 * std::cos(d2);
}
