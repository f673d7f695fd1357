/*
 * Resolves speeds and courses into east and north parts, sine for east and cosine for north,
 * because courses run clockwise from north. Closest approach minimises the distance between two
 * straight tracks. The velocity functions subtract two vectors and pass the remainder to one
 * helper that yields magnitude and bearing.
 */
#include "geometry/RelativeMotion.h"

#include <cmath>

#include "geometry/MathConstants.h"
#include "geometry/PlaneGeometry.h"

using namespace Kve::Geo;

namespace
{
void Set(double* p, double v)
{
    if (p)
        *p = v;
}

double S(double deg) { return std::sin(deg * RadPerDeg); }
double C(double deg) { return std::cos(deg * RadPerDeg); }

void Result(double dE, double dN, double* magnitude, double* bearing)
{
    Set(magnitude, Length2D(dE, dN));
    Set(bearing, BearingFromDeltas(dE, dN));
}

// With relative set, both directions are lowered by d, so the magnitude stays the same and only
// the bearing shifts: A = 30, B = 50, d = 5 gives 30 and 45 instead of 35 and 50.
void Difference(double c, double A, double B, double d, double e, double f, bool relative,
                bool project, double* magnitude, double* bearing)
{
    double a1 = relative ? A : A + d;
    double b2 = relative ? B - d : B;
    double f2 = relative ? f : d + f;
    double k = project ? e * C(f2 - b2) : e;
    Result(c * S(a1) - k * S(b2), c * C(a1) - k * C(b2), magnitude, bearing);
}
} // namespace

double ClosestApproach(double x1, double y1, double s1, double c1, double x2, double y2, double s2,
                       double c2, double* timeOut, double* distance, double* x1At, double* y1At,
                       double* x2At, double* y2At)
{
    double te = s1 * S(c1) - s2 * S(c2);
    double tn = s1 * C(c1) - s2 * C(c2);
    double u = te * te + tn * tn;
    // The squared distance is smallest at this t. Below a relative speed of 0.001 the division
    // would be ill-conditioned, so t is 0 and the start positions are reported. Point 1 at (0, 0)
    // doing 2 eastward and point 2 at rest at (10, 3) give t = 20 / 4 = 5 and distance 3.
    double t = u < 1e-6 ? 0.0 : -((y1 - y2) * tn + (x1 - x2) * te) / u;
    double ax = x1 + t * s1 * S(c1), ay = y1 + t * s1 * C(c1);
    double bx = x2 + t * s2 * S(c2), by = y2 + t * s2 * C(c2);
    Set(timeOut, t);
    Set(distance, Length2D(ax - bx, ay - by));
    Set(x1At, ax);
    Set(y1At, ay);
    Set(x2At, bx);
    Set(y2At, by);
    return t;
}

void VelocityDifference(double, double, double c, double A, double B, double d, double e, double f,
                        double* magnitude, double* bearing, bool relative)
{
    Difference(c, A, B, d, e, f, relative, true, magnitude, bearing);
}

void VelocityDifferenceDirect(double, double, double c, double A, double B, double d, double e,
                              double* magnitude, double* bearing, bool relative)
{
    Difference(c, A, B, d, e, 0.0, relative, false, magnitude, bearing);
}

void VelocityDifferenceRotated(double a, double A, double B, double d, double c, double f,
                               double* magnitude, double* bearing, bool relative)
{
    double angle2 = (relative ? B - d : B) + (relative ? f - d : f);
    double angle1 = relative ? A : A + d;
    Result(c * S(angle2) - a * S(angle1), c * C(angle2) - a * C(angle1), magnitude, bearing);
}
