/*
 * Derives 1-sigma figures from packed covariance entries, and 95 % figures by multiplying those by
 * a factor. The pointer forms test for null, pick their entries and take the root or pass them to
 * the matching FromVariances function. Entries 0 to 2 mean the same in both packings, so the plane
 * figures also accept a 3-D covariance, while anything reading c[5] needs all six values.
 */
#include "geometry/ErrorFigures.h"

#include <cmath>
#include <cstdarg>

namespace
{
// K1 scales the sigma of a single axis and K2 the semi-major axis of a plane ellipse; they are not
// interchangeable.
constexpr double K1 = 1.959963984535437;
constexpr double K2 = 2.447746830681256;

double Root(double v) { return std::sqrt(v); }

double SumSquaresOf(int n, va_list args)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        // Each further argument must really be a double: an int literal such as 2 is not converted
        // in a variadic call, and reading it as a double is undefined.
        double v = va_arg(args, double);
        s += v * v;
    }
    return s;
}
} // namespace

double GetConfidenceFactor95(unsigned d)
{
    switch (d) {
    case 1: return K1;
    case 2: return K2;
    case 3: return 2.795483482915533;
    case 4: return 3.080215745168463;
    // A factor of 1 leaves the value unchanged whether it is multiplied or divided.
    default: return 1.0;
    }
}

double GetInverseConfidenceFactor95(unsigned d) { return 1.0 / GetConfidenceFactor95(d); }
double ConfidenceFactor95(double value, unsigned d) { return value * GetConfidenceFactor95(d); }
double RemoveConfidenceFactor95(double value, unsigned d) { return value / GetConfidenceFactor95(d); }

double ErrorEllipseSemiMajor(const double* c)
{
    if (!c)
        return 0.0;
    double xx = c[0], xy = c[1], yy = c[2];
    // Root of the larger eigenvalue of the 2 x 2 covariance. For xx = 5, xy = 2, yy = 2 the inner
    // root is 5, the eigenvalue (7 + 5) / 2 = 6 and the result about 2.449.
    return Root((xx + yy + Root((xx - yy) * (xx - yy) + 4.0 * xy * xy)) / 2.0);
}

double ErrorEllipseSemiMajor95(const double* c) { return ErrorEllipseSemiMajor(c) * K2; }
double StatisticsStdDev(const double* c) { return c ? Root(c[5]) : 0.0; }
double StatisticsStdDev95(const double* c) { return StatisticsStdDev(c) * K1; }
double CovarianceSigmaX(const double* c) { return c ? Root(c[0]) : 0.0; }
double CovarianceSigmaX95(const double* c) { return CovarianceSigmaX(c) * K1; }
double CovarianceSigmaY(const double* c) { return c ? Root(c[2]) : 0.0; }
double CovarianceSigmaY95(const double* c) { return CovarianceSigmaY(c) * K1; }

double CovarianceAxisSigma(const double* c, int axis)
{
    if (!c)
        return 0.0;
    return axis == 1 ? Root(c[0]) : (axis == 0 ? Root(c[2]) : 0.0);
}

double CovarianceAxisSigma95(const double* c, int axis) { return CovarianceAxisSigma(c, axis) * K1; }

double CovarianceAxisSigmaSwapped(const double* c, int axis)
{
    if (!c)
        return 0.0;
    return axis == 1 ? Root(c[2]) : (axis == 0 ? Root(c[0]) : 0.0);
}

double CovarianceAxisSigmaSwapped95(const double* c, int axis)
{
    return CovarianceAxisSigmaSwapped(c, axis) * K1;
}

double DistanceRms(const double* c) { return c ? Root(c[0] + c[2]) : 0.0; }

double CircularErrorProbable(const double* c)
{
    // The argument order changes here: packed entries run xx, xy, yy, but the callee takes xx, yy,
    // xy.
    return c ? CircularErrorProbableFromVariances(c[0], c[2], c[1]) : 0.0;
}

double SphericalRms(const double* c) { return c ? Root(c[0] + c[2] + c[5]) : 0.0; }

double SphericalErrorProbable(const double* c)
{
    return c ? SphericalErrorProbableFromVariances(c[0], c[2], c[5]) : 0.0;
}

double DistanceRmsFromVariances(double a, double b) { return Root(a + b); }

double CircularErrorProbableFromVariances(double xx, double yy, double xy)
{
    double d = Root(4.0 * xy * xy + (xx - yy) * (xx - yy));
    double major = Root((xx + yy + d) / 2.0), minor = Root((xx + yy - d) / 2.0);
    // Written as a negation so that NaN also returns 0; it keeps the division by major defined.
    if (!(major > 0.0)) // no spread at all: no error circle
        return 0.0;
    double ratio = minor / major;
    // Two fits, chosen by how flat the ellipse is. Variances 4 and 1 without correlation give axes
    // 2 and 1, ratio 0.5 and 0.6152 + 1.124 = 1.7392. As the ratio nears 0 the other fit tends to
    // 0.6745 major, the 50 % point of a one-dimensional normal distribution.
    if (ratio > 0.3)
        return 0.6152 * minor + 0.562 * major;
    return (0.82 * ratio - 0.007) * minor + 0.6745 * major;
}

double SphericalRmsFromVariances(double a, double b, double c) { return Root(a + b + c); }

double SphericalErrorProbableFromVariances(double a, double b, double c)
{
    // Three equal sigmas of 1 give 1.5381; covariances between the axes do not enter.
    return 0.5127 * (Root(a) + Root(b) + Root(c));
}

double SumOfSquares(int n, ...)
{
    if (n <= 0)
        return 0.0;
    va_list args;
    va_start(args, n);
    double s = SumSquaresOf(n, args);
    va_end(args);
    return s;
}

double RootSumOfSquares(int n, ...)
{
    if (n <= 0)
        return 0.0;
    va_list args;
    va_start(args, n);
    double s = SumSquaresOf(n, args);
    va_end(args);
    return Root(s);
}
