/*
 * Rounds by scaling a value, rounding it to a whole number and scaling back. The grid and step
 * functions go through the 32-bit conversion and therefore turn large products away first, while
 * the decimal functions round the magnitude in floating point without that limit. The axis helper
 * picks its step from a short ladder of mantissas.
 */
#include "geometry/Rounding.h"

#include <climits>
#include <cmath>
#include <initializer_list>

namespace
{
double RoundHalfAway(double v) { return v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5); }

double PowerOfTen(int n) { return n == 2 ? 100.0 : std::pow(10.0, n); }
} // namespace

std::int32_t RoundToInt(double value)
{
    double r = RoundHalfAway(value);
    // The range test is negated so that NaN, which fails both comparisons, also returns before the
    // cast.
    if (!(r >= static_cast<double>(INT32_MIN) && r <= static_cast<double>(INT32_MAX)))
        return INT32_MIN;
    return static_cast<std::int32_t>(r);
}

double RoundToGrid(double value, double factor)
{
    double c = value * factor;
    if (std::fabs(c) >= 2147483647.0)
        return value;
    return RoundToInt(c) / factor;
}

double RoundToStep(double value, double step)
{
    if (step == 0.0)
        return 0.0;
    // Dividing by the inverse suits decimal steps: step 0.1 gives inv = 10, and 3 / 10 is the
    // closest double to 0.3, which 3 * 0.1 is not.
    double inv = 1.0 / step;
    double c = inv * value;
    if (std::fabs(c) >= 2147483647.0)
        return value;
    return RoundToInt(c) / inv;
}

double RoundToDecimals(double value, int decimals)
{
    double f = PowerOfTen(decimals);
    double r = std::floor(std::fabs(value) * f + 0.5);
    if (r == 0.0)
        return 0.0;
    double sign = value < 0.0 ? -1.0 : 1.0;
    return r * sign / f;
}

double RoundToDecimalsStrict(double value, int decimals)
{
    double f = PowerOfTen(decimals);
    double r = std::floor(std::fabs(value) * f + 0.5);
    if (r == 0.0)
        return 0.0;
    volatile long double product = static_cast<long double>(r) * (value < 0.0 ? -1.0 : 1.0);
    return static_cast<double>(product / f);
}

void NiceAxisStep(double range, double* step, int* minorCount)
{
    double sign = range > 0.0 ? 1.0 : (range < 0.0 ? -1.0 : 0.0);
    double v = std::fabs(range);
    double candidate = 2.0;
    double scale = 0.0;
    if (v > 0.0 && std::isfinite(v)) {
        // A range of 37 gives p = 1 and 3.7 after scaling, so 5 is the first mantissa to cover it:
        // step 50 with 5 minor ticks.
        int p = static_cast<int>(std::trunc(std::log10(v)));
        scale = PowerOfTen(p);
        for (double c : {2.0, 5.0, 10.0}) {
            if (c >= v / scale) {
                candidate = c;
                break;
            }
        }
    }
    if (step)
        *step = candidate * scale * sign;
    if (minorCount)
        *minorCount = candidate == 2.0 ? 2 : 5;
}
