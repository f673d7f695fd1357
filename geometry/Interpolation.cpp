/*
 * Blends two samples by position, averages arrays and wraps values into ranges. Core holds the
 * shared two-point formula, whose result the unclamped, clamped and linear forms pass on or limit;
 * the bounded, cyclic and cosine forms repeat its degenerate-input checks with their own
 * variations. Nothing is kept between calls, except that GaussianNoise advances the state of
 * std::rand.
 */
#include "geometry/Interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/MathConstants.h"

namespace
{
constexpr double Tiny = 1e-10;

// The flat test comes first, so equal y values win even when x1 and x2 also coincide; the second
// test keeps a near-zero span out of the division. Samples (0, 10) and (4, 20) give 12.5 at x = 1
// and extrapolate to 25 at x = 6.
double Core(double x1, double x2, double y1, double y2, double x)
{
    if (std::fabs(y2 - y1) < Tiny)
        return y1;
    if (std::fabs(x2 - x1) < Tiny)
        return (y1 + y2) / 2.0;
    return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

double Clamp(double v, double y1, double y2)
{
    return std::clamp(v, std::min(y1, y2), std::max(y1, y2));
}
} // namespace

double Lerp(double t, double a, double b) { return (b - a) * t + a; }

double InterpolateUnclamped(double x1, double x2, double y1, double y2, double x)
{
    return Core(x1, x2, y1, y2, x);
}

double InterpolateClamped(double x1, double x2, double y1, double y2, double x)
{
    return Clamp(Core(x1, x2, y1, y2, x), y1, y2);
}

double InterpolateLinear(double x1, double x2, double y1, double y2, double x,
                         bool allowExtrapolation)
{
    double v = Core(x1, x2, y1, y2, x);
    return allowExtrapolation ? v : Clamp(v, y1, y2);
}

bool InterpolateBounded(double x1, double x2, double y1, double y2, double x, double* value)
{
    double v;
    // The end points are snapped because y1 + (y2 - y1) can miss y2 by a rounding step, and the
    // range test below would then reject a sample point.
    if (std::fabs(y2 - y1) < Tiny)
        v = y1;
    else if (std::fabs(x2 - x1) < Tiny)
        v = (y1 + y2) / 2.0;
    else if (std::fabs(x - x1) < Tiny)
        v = y1;
    else if (std::fabs(x - x2) < Tiny)
        v = y2;
    else
        v = y1 + (x - x1) / (x2 - x1) * (y2 - y1);
    if (value)
        *value = v;
    return v >= std::min(y1, y2) && v <= std::max(y1, y2);
}

bool InterpolateInRange(double x1, double x2, double y1, double y2, double x, double* value)
{
    if (x < std::min(x1, x2) || x > std::max(x1, x2))
        return false;
    return InterpolateBounded(x1, x2, y1, y2, x, value);
}

double InterpolateCyclic(double x1, double x2, double y1, double y2, double x,
                         double degreesPerUnit)
{
    if (y1 == -1.0)
        return y2 == -1.0 ? 0.0 : y2;
    if (y2 == -1.0)
        return y1;
    double d = y2 - y1;
    if (std::fabs(d) < Tiny)
        return y1;
    // g is units per degree and h is half a turn in those units. From 350 to 10 in degrees, d =
    // -340 becomes 20 and the midpoint is 360, left unfolded; a difference of exactly half a turn
    // keeps its sign.
    double g = degreesPerUnit == 0.0 ? 1.0 : 1.0 / std::fabs(degreesPerUnit);
    double h = 180.0 * g;
    if (d > h)
        d -= 2.0 * h;
    else if (d < -h)
        d += 2.0 * h;
    if (std::fabs(x2 - x1) < Tiny)
        return y1 + d / 2.0;
    return y1 + (x - x1) / (x2 - x1) * d;
}

double InterpolateCosine(double x1, double x2, double y1, double y2, double x)
{
    if (std::fabs(y2 - y1) < Tiny)
        return y1;
    if (std::fabs(x2 - x1) < Tiny)
        return (y1 + y2) / 2.0;
    // Holding the ends presumes x1 < x2. A quarter of the way along, w is only about 0.146; at the
    // middle it is 0.5.
    if (x <= x1)
        return y1;
    if (x >= x2)
        return y2;
    double w = (1.0 - std::cos(Kve::Geo::Pi * (x - x1) / (x2 - x1))) / 2.0;
    return (1.0 - w) * y1 + w * y2;
}

double CosineTaper(double width, double distance)
{
    if (std::fabs(width) < Tiny)
        return 0.5;
    if (distance <= 0.0)
        return 1.0;
    if (width <= distance)
        return 0.0;
    return 0.5 + 0.5 * std::cos(Kve::Geo::Pi * distance / width);
}

double MeanOf2(double a, double b) { return (a + b) / 2.0; }
double Difference(double a, double b) { return a - b; }
double SimpsonMean(double a, double b, double c) { return (a + 4.0 * b + c) / 6.0; }

double Mean(std::int32_t count, const double* values)
{
    if (count < 1 || !values)
        return 0.0;
    double sum = 0.0;
    for (std::int32_t i = 0; i < count; ++i)
        sum += values[i];
    return sum / count;
}

double WeightedMean(std::int32_t count, const double* values, const double* weights)
{
    if (count < 1 || !values)
        return 0.0;
    double sum = 0.0, total = 0.0;
    for (std::int32_t i = 0; i < count; ++i) {
        double w = 1.0;
        if (weights) {
            w = weights[i];
            if (w < 0.0 || std::isnan(w))
                w = 1.0;
        }
        sum += w * values[i];
        total += w;
    }
    if (sum == 0.0)
        return 0.0;
    if (total <= 0.0)
        total = count;
    return sum / total;
}

// Values 10 and 20 with sigmas 1 and 2 get weights 1 and 0.25: the mean is 15 / 1.25 = 12, the
// standard error about 0.894. With null values the sum stays 0 and the total falls back to the
// count, at least 1.
double InverseVarianceMean(std::int32_t count, const double* values, const double* sigmas,
                           double* mean, double* standardError)
{
    double sum = 0.0, total = 0.0;
    for (std::int32_t i = 0; values && i < count; ++i) {
        double w = 1.0;
        if (sigmas && sigmas[i] > 0.0)
            w = 1.0 / (sigmas[i] * sigmas[i]);
        sum += w * values[i];
        total += w;
    }
    if (total <= 0.0 || count <= 0)
        total = std::max<std::int32_t>(count, 1);
    double m = sum / total;
    if (mean)
        *mean = m;
    if (standardError)
        *standardError = 1.0 / std::sqrt(total);
    return m;
}

double WrapIntoRange(double value, double period)
{
    if (period == 0.0)
        return value;
    if (value < 0.0)
        value += period;
    // Not an else branch: a tiny negative value plus the period can round to the period itself and
    // must then drop to 0. Only one period is moved, so 750 with period 360 ends at 390.
    if (value >= period)
        value -= period;
    return value;
}

double WrapIntoWindow(double v, double start, double end, double defaultValue)
{
    double span = end - start;
    // The sign of start decides which edge belongs to the window: 360 in [0, 360) becomes 0, while
    // -180 in (-180, 180] becomes 180.
    if (start >= 0.0) {
        if (v >= start && v < end)
            return v;
        if (v < start && v >= 2.0 * start - end)
            return v + span;
        if (v >= end && v < 2.0 * end - start)
            return v - span;
        return defaultValue;
    }
    if (v > start && v <= end)
        return v;
    if (v <= start && v > 2.0 * start - end)
        return v + span;
    if (v > end && v <= 2.0 * end - start)
        return v - span;
    return defaultValue;
}

double EllipseRadius(double angleDeg, double b, double c)
{
    if (b == 0.0 || c == 0.0)
        return 1.0;
    double a2 = 2.0 * angleDeg * Kve::Geo::RadPerDeg;
    // Double-angle form of sqrt(c^2 cos^2 + b^2 sin^2): b = 3 and c = 4 give sqrt(12.5) at 45
    // degrees.
    return std::sqrt(((c * c - b * b) * std::cos(a2) + (c * c + b * b)) / 2.0);
}

double NormalizeVector(double* values, std::int32_t count)
{
    if (count < 1 || !values)
        return 0.0;
    if (count == 1) {
        double v = values[0];
        values[0] = 1.0;
        return v;
    }
    double n = 0.0;
    for (std::int32_t i = 0; i < count; ++i)
        n += values[i] * values[i];
    n = std::sqrt(n);
    if (n < 1e-6)
        return 0.0;
    for (std::int32_t i = 0; i < count; ++i)
        values[i] /= n;
    return n;
}

double GaussianNoise(double sigma)
{
    // The draws are scaled to [0, 1] by this C library's own maximum, so
    // the spread is the same as with a 15-bit generator.
    double sum = 0.0;
    // Twelve uniform draws have mean 6 and variance 12 * 1/12 = 1, so subtracting 6 leaves unit
    // spread, and no result exceeds 6 sigma in size.
    for (int i = 0; i < 12; ++i)
        sum += static_cast<double>(std::rand()) / RAND_MAX;
    return sigma * (sum - 6.0);
}
