/*
 * Solves arcs from their chord: the chord's length and bearing, together with the signed radius,
 * give the angle between chord and radius, and from that follow tangents, centres and points on
 * the arc. Bearings run clockwise from the y axis, so x advances with the sine and y with the
 * cosine. Some functions work in radians and others in degrees, so check the unit before passing a
 * bearing between them. A zero radius means a straight segment in the length, midpoint, chainage
 * and station functions, but the centre and angle step functions have no such case.
 */
#include "geometry/ArcGeometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/MathConstants.h"
#include "geometry/PlaneGeometry.h"

using namespace Kve::Geo;

namespace
{
// Lets callers pass null for results they do not need.
void Set(double* p, double v)
{
    if (p)
        *p = v;
}

// The angle at an end of the chord between the chord and the line to the centre: 0 for a half
// circle, close to a right angle for a flat arc. The cap at 1 turns a chord longer than the
// diameter into a half circle instead of a NaN.
double ChordTangentAngle(double c, double r) { return std::acos(std::min(1.0, c / 2.0 / std::fabs(r))); }

// Tangent (radians) at the start of the arc S..E of signed radius r whose
// chord has bearing theta and length c.
double StartTangent(double theta, double c, double r)
{
    double alpha = ChordTangentAngle(c, r);
    // The tangent is at right angles to the line to the centre. For a clockwise quarter arc with
    // chord bearing 0, alpha is 45 degrees and the arc sets out at -45.
    return r > 0.0 ? theta + alpha - HalfPi : theta - alpha + HalfPi;
}
} // namespace

double ArcLength(double x1, double y1, double x2, double y2, double r)
{
    double c = Length2D(x2 - x1, y2 - y1);
    // A negative radius enters twice and cancels out, so the length is positive for either turn.
    // The arcsine covers arcs up to a half circle only.
    if (r != 0.0 && c > 0.0)
        return 2.0 * r * std::asin(c / (2.0 * r));
    return c;
}

double ArcMidPoint(double x1, double y1, double x2, double y2, double r, double* x, double* y)
{
    double theta = BearingRadFromDeltas(x2 - x1, y2 - y1);
    double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
    if (r != 0.0) {
        double c = Length2D(x2 - x1, y2 - y1);
        // The height of the arc over its chord, which is the radius less the distance from centre
        // to chord. With c = 6 and r = 5 that is 5 * (1 - 0.8) = 1.
        double s = std::fabs(r) * (1.0 - std::sin(ChordTangentAngle(c, r)));
        // The arc bulges away from its centre, so a clockwise arc's midpoint lies left of the
        // chord.
        double dir = r > 0.0 ? theta - HalfPi : theta + HalfPi;
        mx += s * std::sin(dir);
        my += s * std::cos(dir);
    }
    Set(x, mx);
    Set(y, my);
    return theta;
}

void ArcCentre(const double* x1, const double* y1, const double* x2, const double* y2,
               const double* r, double* cx, double* cy, bool fromStart)
{
    double dx = *x2 - *x1, dy = *y2 - *y1;
    double c = Length2D(dx, dy);
    // The two routes agree while the chord fits the circle. When it is longer than the diameter,
    // this one puts the centre on the chord at one radius from the start, the other at the chord's
    // midpoint.
    if (fromStart) {
        double q = std::clamp((c / 2.0) / std::fabs(*r), -1.0, 1.0);
        double alpha = std::acos(q);
        double theta = BearingRadFromDeltas(dx, dy);
        double dir = *r > 0.0 ? theta + alpha : theta - alpha;
        *cx = *x1 + std::fabs(*r) * std::sin(dir);
        *cy = *y1 + std::fabs(*r) * std::cos(dir);
        return;
    }
    double mx = (*x1 + *x2) / 2.0, my = (*y1 + *y2) / 2.0;
    double s = std::sqrt(std::max(0.0, *r * *r - c * c / 4.0));
    // A chord of no length has no direction to step off in, and dividing by c would fail.
    if (c == 0.0) {
        *cx = mx;
        *cy = my;
    } else if (*r > 0.0) {
        *cx = mx + s * dy / c;
        *cy = my - s * dx / c;
    } else {
        *cx = mx - s * dy / c;
        *cy = my + s * dx / c;
    }
}

bool ArcBearingsFromCentre(const double* x1, const double* y1, const double* x2, const double* y2,
                           const double* cx, const double* cy, double* start, double* end)
{
    double s = BearingFromDeltas(*x1 - *cx, *y1 - *cy);
    double e = BearingFromDeltas(*x2 - *cx, *y2 - *cy);
    bool swapped = false;
    if (e < s)
        e += 360.0;
    // Bearings of 10 and 350 sweep 340 degrees, so they are swapped to 350 and 10, and the end is
    // then raised to 370. The end can therefore exceed 360, which keeps the pair ascending.
    if (e - s > 180.0) {
        std::swap(s, e);
        swapped = true;
    }
    if (e < s)
        e += 360.0;
    *start = s;
    *end = e;
    return swapped;
}

double ArcAngleStep(const double* b1, const double* b2, const double* r, int minimumPieces,
                    double maximumLength)
{
    double sweep = NormalizeAngle360(*b2 - *b1);
    // Equal bearings fold to a sweep of 0, which is taken as a full circle.
    if (sweep < 1e-4)
        sweep = 360.0;
    double n = maximumLength > 0.0
                   ? std::floor(std::fabs(sweep / 360.0 * TwoPi * *r) / maximumLength)
                   : 0.0;
    double pieces = std::max(static_cast<double>(minimumPieces), n);
    // With neither a minimum count nor a length limit in force, the whole sweep is one step.
    double step = pieces > 0.0 ? sweep / pieces : sweep;
    return std::max(step, 0.1);
}

double CircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3,
                           double* cx, double* cy)
{
    double D = (y3 - y1) * x2 + (y2 - y3) * x1 + (y1 - y2) * x3;
    // D is twice the triangle's signed area, and d below is twice D, so this test also keeps the
    // divisions from a zero divisor. The limit is absolute and does not scale with the
    // coordinates.
    if (std::fabs(D) <= 1e-10)
        return -1.0;
    double a1 = x1 * x1 + y1 * y1, a2 = x2 * x2 + y2 * y2, a3 = x3 * x3 + y3 * y3;
    // Circumcentre by Cramer's rule on the perpendicular bisectors.
    double d = 2.0 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
    double ux = (a1 * (y2 - y3) + a2 * (y3 - y1) + a3 * (y1 - y2)) / d;
    double uy = (a1 * (x3 - x2) + a2 * (x1 - x3) + a3 * (x2 - x1)) / d;
    *cx = ux;
    *cy = uy;
    return std::sqrt(std::fabs((y1 - uy) * (y1 - uy) + (x1 - ux) * (x1 - ux)));
}

double CornerBisector(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4)
{
    // The comparison is exact, so corner points that differ only by rounding give -1.
    if (x2 != x3 || y2 != y3)
        return -1.0;
    double a = NormalizeAngle360(BearingFromDeltas(x2 - x1, y2 - y1) + 180.0);
    double f = BearingFromDeltas(x4 - x3, y4 - y3);
    double g = (a + f) / 2.0;
    // The mean of the two bearings may point to either side of the corner; the half turn picks the
    // side to the right of P3P4. Arriving eastwards and leaving northwards gives a = 270, f = 0
    // and g = 135, which is kept.
    return NormalizeAngle360(g - f) < 180.0 ? g : NormalizeAngle360(g + 180.0);
}

bool IsAngleBetween(const double* a, const double* b, const double* c)
{
    double db = AngleDifferenceDeg(*b, *a);
    double dc = AngleDifferenceDeg(*c, *a);
    // b and c must lie on opposite sides of a, and their distances from it must add up to less
    // than a half turn. For a = 0, bearings 350 and 20 give -10 and 20 and pass, while 100 and 260
    // add up to 200 and fail.
    return std::min(db, dc) < 0.0 && 0.0 < std::max(db, dc) &&
           std::fabs(db) + std::fabs(dc) < 180.0;
}

double PointAtChainage(double K, double x1, double y1, double k1, double x2, double y2, double k2,
                       double r, double* x, double* y)
{
    // The rest relies on ascending chainages. Walked from the other end the arc bends the other
    // way, hence the negated radius, and the bearing is turned back by pi at the end.
    bool reversed = k1 > k2;
    if (reversed) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(k1, k2);
        r = -r;
    }
    double theta = BearingRadFromDeltas(x2 - x1, y2 - y1);
    double c = Length2D(x2 - x1, y2 - y1);
    double bearing = theta;
    double px, py;
    if (r == 0.0) {
        // With equal chainages the chord length serves as the scale, so K - k1 counts plane units.
        double span = k2 - k1 > 0.0 ? k2 - k1 : c;
        double t = span > 0.0 ? (K - k1) / span : 0.0;
        px = x1 + t * (x2 - x1);
        py = y1 + t * (y2 - y1);
    } else if (K == k1) {
        px = x1;
        py = y1;
        bearing = StartTangent(theta, c, r);
    } else {
        double alpha = ChordTangentAngle(c, r);
        // Equal chainages at both ends give no scale; the distance along the
        // arc is then taken as a thousand plane units per chainage unit.
        double s = k2 > k1 ? (K - k1) / (k2 - k1) * 2.0 * r * std::asin(c / (2.0 * r))
                           : (K - k1) * 1000.0;
        // The point is found by its own chord from P1: s is the arc length up to it, c2 that
        // chord, and the two chords differ in direction by alpha - beta. Halfway along a clockwise
        // half circle with r = 5, s is 7.854, c2 is 7.071 and beta 45 degrees, so the point lies
        // 45 degrees left of the full chord.
        double c2 = 2.0 * r * std::sin(s / (2.0 * r));
        double beta = ChordTangentAngle(c2, r);
        double dir = r > 0.0 ? theta + (alpha - beta) : theta - (alpha - beta);
        px = x1 + c2 * std::sin(dir);
        py = y1 + c2 * std::cos(dir);
        double rest = Length2D(x2 - px, y2 - py);
        // The tangent at the point is the start tangent of the arc that remains to P2. Close to P2
        // the remaining chord is too short to have a dependable bearing, so the end tangent of the
        // whole arc is used.
        if (rest > 1e-9 * std::max(1.0, c))
            bearing = StartTangent(BearingRadFromDeltas(x2 - px, y2 - py), rest, r);
        else // at the end point: the arc's end tangent
            bearing = r > 0.0 ? theta - alpha + HalfPi : theta + alpha - HalfPi;
    }
    if (reversed)
        bearing = bearing < Pi ? bearing + Pi : bearing - Pi;
    Set(x, px);
    Set(y, py);
    return NormalizeRadians2Pi(bearing);
}

double StationOffset(double x1, double y1, double x2, double y2, double r, double px, double py,
                     double* alongOut, double* remainingOut, double* offsetOut, double* lengthOut,
                     double* bearingOut)
{
    double along = 0.0, remaining = 0.0, offset = 0.0, length = 0.0, bearing = 0.0;
    if (r == 0.0) {
        double c = Length2D(x2 - x1, y2 - y1);
        length = c;
        bearing = BearingFromDeltas(x2 - x1, y2 - y1);
        double g = Length2D(px - x1, py - y1);
        // The cosine divides by both lengths. For a segment from (0, 0) to (0, 10) and P at (3,
        // 4), g is 5 and the cosine 0.8, giving 4 along, 6 remaining and an offset of 3 to the
        // right.
        if (c != 0.0 && g != 0.0) {
            double cosine = ((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / (g * c);
            along = cosine * g;
            remaining = length - along;
            offset = std::sqrt(std::max(0.0, 1.0 - cosine * cosine)) * g;
            if (NormalizeAngle360(BearingFromDeltas(px - x1, py - y1) - bearing) > 180.0)
                offset = -offset;
        }
    } else {
        double toCentre = BearingDeg(x1, y1, x2, y2, r, true) + (r >= 0.0 ? 90.0 : -90.0);
        double cx = x1 + std::fabs(r) * std::sin(toCentre * RadPerDeg);
        double cy = y1 + std::fabs(r) * std::cos(toCentre * RadPerDeg);
        double t = Length2D(px - cx, py - cy);
        // Right of a clockwise arc is towards its centre, right of a counter-clockwise one away
        // from it. At distance 3 from the centre, r = 5 gives 2 and r = -5 gives -2.
        offset = r > 0.0 ? r - t : t + r;
        double w = BearingFromDeltas(x1 - cx, y1 - cy);
        double e = BearingFromDeltas(x2 - cx, y2 - cy);
        double p = BearingFromDeltas(px - cx, py - cy);
        double A = NormalizeAngle360(e - w);
        double fraction;
        // The shorter way round from start to end decides the direction of travel, so the arc is
        // taken to be at most a half circle. A = 270 is read as 90 degrees counter-clockwise, and
        // -r makes the length positive for a negative radius.
        if (A <= 180.0) {
            length = r * TwoPi * A / 360.0;
            // Coinciding ends give A = 0 and need this guard. The other branch needs none, since A
            // stays below 360.
            fraction = A > 0.0 ? NormalizeAngle360(p - w) / A : 0.0;
            bearing = p + 90.0;
        } else {
            length = -r * TwoPi * (360.0 - A) / 360.0;
            fraction = NormalizeAngle360(w - p) / (360.0 - A);
            bearing = p - 90.0;
        }
        along = fraction * length;
        bearing = NormalizeAngle360(bearing);
        remaining = length - along;
    }
    Set(alongOut, along);
    Set(remainingOut, remaining);
    Set(offsetOut, offset);
    Set(lengthOut, length);
    Set(bearingOut, bearing);
    return along;
}
