/*
 * Brings angles into range in two ways: a modf fold that copes with any number of turns, and a
 * single correction by 360 that suffices only for differences up to 540 degrees either way. The
 * public normalizers apply the first with a turn of 360, 400 or 2 pi. Means and interpolations
 * first settle which way round is shorter and then fold the result.
 */
#include "geometry/AngleFolding.h"

#include <cmath>

#include "geometry/Interpolation.h"
#include "geometry/MathConstants.h"

namespace
{
double ModfFold(double value, double turn)
{
    double whole;
    double r = std::modf(value / turn, &whole) * turn;
    // `modf` truncates towards zero, so the remainder keeps the sign of the value: -390 leaves
    // -30, which becomes 330.
    if (r < 0.0)
        r += turn;
    return r;
}

double HalfFold(double value, double turn)
{
    double r = ModfFold(value, turn);
    // Exactly half a turn stays positive: 180 remains 180, while 190 becomes -170.
    return r > turn / 2.0 ? r - turn : r;
}

double OnceInto180(double d)
{
    if (d > 180.0)
        return d - 360.0;
    if (d < -180.0)
        return d + 360.0;
    return d;
}

double UnwrappedInterpolation(double x1, double x2, double a1, double a2, double x)
{
    // The smaller angle is raised by a turn so that the straight interpolation crosses the wrap:
    // 350 and 10 become 350 and 370, halfway is 360, and the caller folds that to 0.
    if (a1 - a2 > 180.0)
        a2 += 360.0;
    else if (a1 - a2 < -180.0)
        a1 += 360.0;
    return InterpolateClamped(x1, x2, a1, a2, x);
}
} // namespace

double NormalizeAngle360(double deg) { return ModfFold(deg, 360.0); }
double NormalizeAngle180(double deg) { return HalfFold(deg, 360.0); }
double NormalizeGrads400(double grads) { return ModfFold(grads, 400.0); }
double NormalizeGrads200(double grads) { return HalfFold(grads, 400.0); }
double NormalizeRadians2Pi(double rad) { return ModfFold(rad, Kve::Geo::TwoPi); }
double NormalizeRadiansPi(double rad) { return HalfFold(rad, Kve::Geo::TwoPi); }
double FmodTwoPi(double rad) { return std::fmod(rad, Kve::Geo::TwoPi); }

double AngleDifferenceDeg(double a, double b) { return OnceInto180(a - b); }

double MeanAngle180(double a, double b)
{
    double m = (a + b) / 2.0;
    // When the angles lie more than half a turn apart, the plain mean points the opposite way: 350
    // and 10 give 180, corrected to 0.
    if (a - b > 180.0 || a - b < -180.0)
        m -= 180.0;
    return NormalizeAngle180(m);
}

double MeanAngle360(double a, double b)
{
    double m = (a + b) / 2.0;
    if (a - b > 180.0 || a - b < -180.0)
        m -= 180.0;
    return NormalizeAngle360(m);
}

double LerpAngle360(double t, double a, double b)
{
    double r = a + t * OnceInto180(b - a);
    // One turn is enough for a in [0, 360) and t in [0, 1], since the step is then at most 180
    // either way.
    if (r < 0.0)
        r += 360.0;
    else if (r >= 360.0)
        r -= 360.0;
    return r;
}

double InterpolateAngle180(double x1, double x2, double a1, double a2, double x)
{
    return NormalizeAngle180(UnwrappedInterpolation(x1, x2, a1, a2, x));
}

double InterpolateAngle360(double x1, double x2, double a1, double a2, double x)
{
    return NormalizeAngle360(UnwrappedInterpolation(x1, x2, a1, a2, x));
}

double AngleRate180(double a, double b, double duration)
{
    if (duration == 0.0)
        return 0.0;
    return NormalizeAngle180(OnceInto180(a - b) / duration);
}
