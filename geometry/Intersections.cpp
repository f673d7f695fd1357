/*
 * Finds where lines, segments, circles and arcs meet. IntersectLinesThroughPoints turns point
 * pairs into bearings for IntersectLinesByBearing, and IntersectSegments adds range checks to its
 * result; IntersectLineWithSegment calls the bearing form directly. IntersectLines solves the same
 * problem with a determinant instead. Outputs are zeroed before any work, and the quadrant from
 * ArcLineSpecialHit is the input that ArcSideTest expects.
 */
#include "geometry/Intersections.h"

#include <algorithm>
#include <cmath>

#include "geometry/MathConstants.h"
#include "geometry/PlaneGeometry.h"

using namespace Kve::Geo;

namespace
{
bool IsNorthSouth(double b)
{
    return std::fabs(b) < 1e-10 || std::fabs(b - 180.0) < 1e-10 || std::fabs(b - 360.0) < 1e-10;
}

// Turns a clockwise-from-north bearing into dy/dx: 45 gives 1, 90 gives 0. North-south bearings
// have no finite slope, so callers branch on IsNorthSouth first.
double Slope(double b) { return std::tan((90.0 - b) * RadPerDeg); }

void Set(double* p, double v)
{
    if (p)
        *p = v;
}

bool StrictlyBetween(double v, double a, double b) { return std::min(a, b) < v && v < std::max(a, b); }
} // namespace

bool IntersectLinesByBearing(double x1, double y1, double b1, double x2, double y2, double b2,
                             double* x, double* y)
{
    *x = 0.0;
    *y = 0.0;
    // Opposite bearings such as 30 and 210 describe parallel lines too, and would make m1 - m2
    // vanish below.
    if (std::fabs(b1 - b2) < 1e-10 || std::fabs(180.0 - std::fabs(b1 - b2)) < 1e-10)
        return false;
    if (IsNorthSouth(b1)) {
        *x = x1;
        *y = y2 + Slope(b2) * (x1 - x2);
    } else if (IsNorthSouth(b2)) {
        *x = x2;
        *y = y1 + Slope(b1) * (x2 - x1);
    } else {
        // Bearing 45 through (0, 0) and 315 through (4, 0) have slopes 1 and -1, so x = 4 / 2 = 2
        // and y = 2.
        double m1 = Slope(b1), m2 = Slope(b2);
        double c1 = y1 - m1 * x1;
        *x = (y2 - m2 * x2 - c1) / (m1 - m2);
        *y = c1 + m1 * *x;
    }
    return true;
}

bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                    double y4, double* x, double* y)
{
    *x = 0.0;
    *y = 0.0;
    double d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (std::fabs(d) < 1e-6)
        return false;
    // t is the position along P1 to P2, not limited to [0, 1]. For (0, 0)-(4, 4) and (0, 4)-(4,
    // 0), d = -32 and t = -16 / -32 = 0.5, which gives (2, 2).
    double t = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
    *x = x1 + t * (x2 - x1);
    *y = y1 + t * (y2 - y1);
    return true;
}

bool IntersectLinesThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                 double x4, double y4, double* x, double* y)
{
    Set(x, 0.0);
    Set(y, 0.0);
    // Locals are needed because IntersectLinesByBearing writes through its pointers unchecked,
    // while x and y may be null here.
    double px, py;
    if (!IntersectLinesByBearing(x1, y1, BearingFromDeltas(x2 - x1, y2 - y1), x3, y3,
                                 BearingFromDeltas(x4 - x3, y4 - y3), &px, &py))
        return false;
    Set(x, px);
    Set(y, py);
    return true;
}

bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4, double* x, double* y)
{
    double px, py;
    bool hit = IntersectLinesThroughPoints(x1, y1, x2, y2, x3, y3, x4, y4, &px, &py);
    // The crossing of the infinite lines is handed out even when the range test then returns
    // false.
    Set(x, px);
    Set(y, py);
    return hit && StrictlyBetween(px, x1, x2) && StrictlyBetween(py, y1, y2) &&
           StrictlyBetween(px, x3, x4) && StrictlyBetween(py, y3, y4);
}

bool IntersectLineWithSegment(double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4, double* x, double* y, int* eastward)
{
    Set(x, 0.0);
    Set(y, 0.0);
    if (eastward)
        *eastward = 1;
    double segmentBearing = BearingFromDeltas(x2 - x1, y2 - y1);
    double px, py;
    if (!IntersectLinesByBearing(x3, y3, BearingFromDeltas(x4 - x3, y4 - y3), x1, y1,
                                 segmentBearing, &px, &py))
        return false;
    Set(x, px);
    Set(y, py);
    // The crossing already lies on the segment's line, so only x is compared, with the ends
    // included. A westward segment has x1 > x2 and needs the reversed test; eastward turns 0 only
    // on such a hit, and a miss leaves it 1.
    if (segmentBearing >= 0.0 && segmentBearing <= 180.0)
        return x1 <= px && px <= x2;
    if (x1 >= px && px >= x2) {
        if (eastward)
            *eastward = 0;
        return true;
    }
    return false;
}

int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r,
                        double* xa, double* ya, double* xb, double* yb)
{
    Set(xa, 0.0);
    Set(ya, 0.0);
    Set(xb, 0.0);
    Set(yb, 0.0);
    double dx = x2 - x1, dy = y2 - y1;
    double l = dx * dx + dy * dy;
    // Substituting P1 + t (P2 - P1) into the circle gives l t^2 + h t + c = 0. For (-5, 0) to (5,
    // 0) and radius 3 about the origin, l = 100, h = -100 and disc = 3600, so t2 = 0.8 gives x = 3
    // and t1 = 0.2 gives x = -3.
    double h = 2.0 * ((y1 - cy) * dy + (x1 - cx) * dx);
    double disc = h * h - 4.0 * l *
                              (cx * cx + cy * cy + x1 * x1 + y1 * y1 - 2.0 * (x1 * cx + y1 * cy) - r * r);
    if (l == 0.0 || disc < 0.0)
        return 0;
    if (disc == 0.0) {
        double t = h / (-2.0 * l);
        Set(xa, x1 + t * dx);
        Set(ya, y1 + t * dy);
        return 1;
    }
    double t1 = (-h - std::sqrt(disc)) / (2.0 * l);
    double t2 = (std::sqrt(disc) - h) / (2.0 * l);
    Set(xa, x1 + t2 * dx);
    Set(ya, y1 + t2 * dy);
    Set(xb, x1 + t1 * dx);
    Set(yb, y1 + t1 * dy);
    return 2;
}

namespace
{
// Classes the chord from arc start to end by compass quarter: 1 north-east, 2 south-east, 3
// south-west, 4 north-west.
int ArcQuadrant(double sx, double sy, double ex, double ey)
{
    if (ex > sx)
        return ey >= sy ? 1 : 2;
    return sy > ey ? 3 : 4;
}

bool Between(double v, double start, double end, bool ascending)
{
    return ascending ? (start < v && v < end) : (start > v && v > end);
}
} // namespace

bool ArcLineSpecialHit(double r, double startBearing, double endBearing, double cx, double cy,
                       double x1, double y1, double x2, double y2, double* x, double* y,
                       int* quadrant)
{
    Set(x, 0.0);
    Set(y, 0.0);
    if (quadrant)
        *quadrant = 1;
    double L = BearingFromDeltas(x2 - x1, y2 - y1);
    double B1 = BearingFromDeltas(x1 - cx, y1 - cy);
    double B2 = BearingFromDeltas(x2 - cx, y2 - cy);
    auto pointAt = [&](double b) {
        Set(x, cx + r * std::sin(b * RadPerDeg));
        Set(y, cy + r * std::cos(b * RadPerDeg));
    };
    // A hit at an end bearing returns before the arc is classed, so quadrant stays 1.
    for (double end : {startBearing, endBearing}) {
        if (L == end || L + 180.0 == end) {
            pointAt(end);
            return true;
        }
    }
    bool radial = (L == B1 && B1 == B2);
    if (!radial && L + 180.0 == B1 && B1 == B2) {
        pointAt(B1);
        radial = true;
    }
    double sx = cx + r * std::sin(startBearing * RadPerDeg), sy = cy + r * std::cos(startBearing * RadPerDeg);
    double ex = cx + r * std::sin(endBearing * RadPerDeg), ey = cy + r * std::cos(endBearing * RadPerDeg);
    int q = ArcQuadrant(sx, sy, ex, ey);
    if (quadrant)
        *quadrant = q;
    if (!radial)
        return false;
    bool ascending = false;
    // Decides whether bearings rise or fall from start to end. Running from 100 to 170 the chord
    // heads south-west and ends east of the centre, so they rise; from 170 to 100 it heads
    // north-east and starts east of it, so they fall.
    switch (q) {
    case 1: ascending = !(sx > cx); break;
    case 2: ascending = sx > cx; break;
    case 3: ascending = ex > cx; break;
    default: ascending = !(ex > cx); break;
    }
    if (!Between(B1, startBearing, endBearing, ascending))
        return false;
    pointAt(B1);
    return true;
}

// Compares the bearings from P to both line points; equal bearings pass in every quadrant, and a
// quadrant outside 1 to 4 passes unconditionally.
bool ArcSideTest(int quadrant, double px, double py, double x1, double y1, double x2, double y2)
{
    double g1 = BearingFromDeltas(x1 - px, y1 - py);
    double g2 = BearingFromDeltas(x2 - px, y2 - py);
    if (quadrant == 2 || quadrant == 3)
        return g1 <= g2;
    if (quadrant == 1 || quadrant == 4)
        return g1 >= g2;
    return true;
}
