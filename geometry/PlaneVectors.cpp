/*
 * Turns plane vectors in place through their two component pointers, and evaluates sin(x)/x and
 * its slope, switching from the closed form to short polynomials as x nears 0.
 */
#include "geometry/PlaneVectors.h"

#include <cmath>

#include "geometry/MathConstants.h"

using namespace Kve::Geo;

void RotateRight90(double* a, double* b)
{
    // The old a is saved because the next line overwrites it: (3, 4) becomes (4, -3).
    double t = *a;
    *a = *b;
    *b = -t;
}

void RotateLeft90(double* a, double* b)
{
    double t = *a;
    *a = -*b;
    *b = t;
}

void Negate2(double* a, double* b)
{
    *a = -*a;
    *b = -*b;
}

void RotatePoint(double* x, double* y, double angleDeg)
{
    double r = angleDeg * RadPerDeg;
    double c = std::cos(r), s = std::sin(r);
    double x0 = *x, y0 = *y;
    *x = x0 * c - y0 * s;
    *y = y0 * c + x0 * s;
}

double Sinc(double x, bool inPiUnits)
{
    if (inPiUnits)
        x *= Pi;
    // sin(x)/x is even, so the magnitude alone decides both the branch and the value.
    double a = std::fabs(x);
    if (a > TaylorBound4)
        return std::sin(a) / a;
    if (a < Epsilon)
        return 1.0;
    double a2 = a * a;
    if (a < TaylorBound2)
        return 1.0 - a2 / 6.0;
    return 1.0 - a2 / 6.0 + a2 * a2 / 120.0;
}

double SincDerivative(double x, bool inPiUnits)
{
    if (inPiUnits)
        x *= Pi;
    double b = x * x;
    if (b > TaylorBound4)
        return std::cos(x) / x - std::sin(x) / b;
    if (b < Epsilon)
        return 0.0;
    if (b < TaylorBound2)
        return x / -3.0;
    return x * x * x / 30.0 - x / 3.0;
}
