/*
 * Converts geodetic latitude to and from the isometric, conformal and authalic latitudes, and
 * supplies the auxiliary values t, m and q of conformal and equal-area projections. The functions
 * keep no state and take radians and the first eccentricity e, with e = 0 for a sphere. Both
 * conformal inverses share one fixed-point iteration, while the authalic inverse uses Newton steps
 * on q. Close to the equator the latitude conversions return their argument unchanged.
 */
#include "geodesy/projections/latitude_functions.h"

#include "geodesy/projections/angle_normalization.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

constexpr double quarter_pi = std::numbers::pi / 4.0;

/// ((1 - e sin phi)/(1 + e sin phi))^(e/2).
double EccentricFactor(double sine, double e) { return std::pow((1.0 - e * sine) / (1.0 + e * sine), e / 2.0); }

/// 2 atan(((1 + e sin phi)/(1 - e sin phi))^(e/2) x) - pi/2 from phi0 until it settles.
double IterateConformal(double phi, double e, double x)
{
    // x is tan(pi/4 + chi/2), which stays fixed while phi is refined. On a sphere the first step
    // already gives the result; if the limit is reached, the last value is returned without any
    // signal.
    for (int i = 0; i < max_iterations; ++i)
    {
        const double next = 2.0 * std::atan(x / EccentricFactor(std::sin(phi), e)) - half_pi;
        const bool settled = std::fabs(next - phi) < angular_tolerance;
        phi = next;
        if (settled)
            break;
    }
    return phi;
}

} // namespace

double lambert_t(double phi, double e)
{
    // Beyond the pole the tangent turns negative, and a later fractional power of t would be NaN.
    // The south pole gives a huge but finite t, the equator 1.
    if (phi >= half_pi)
        return 0.0;
    if (phi < -half_pi)
        phi = -half_pi;
    return std::tan(quarter_pi - phi / 2.0) / EccentricFactor(std::sin(phi), e);
}

double lambert_phi_step(double phi, double e, double t)
{
    if (t <= 0.0)
        return half_pi;
    // An estimate that has reached a pole is kept there. Otherwise this is one step of inverting
    // lambert_t; on a sphere t = 0.4142 gives 45 degrees at once.
    if (std::fabs(phi) >= half_pi)
        return phi;
    return half_pi - 2.0 * std::atan(t * EccentricFactor(std::sin(phi), e));
}

double conformal_parallel_factor(double phi, double e)
{
    // cos(pi/2) is not exactly 0 in floating point, and past the pole it is negative. Times a, the
    // result is the radius of the parallel; 60 degrees on a sphere gives 0.5.
    if (std::fabs(phi) >= half_pi)
        return 0.0;
    const double s = std::sin(phi);
    return std::cos(phi) / std::sqrt(1.0 - e * e * s * s);
}

double parallel_of_scale(double k0, double e)
{
    if (k0 >= 1.0)
        return 0.0;
    const double k2 = k0 * k0;
    // Solves conformal_parallel_factor(phi, e) = k0 for the northern phi: k0 = 0.5 on a sphere
    // gives 60 degrees. The guard above keeps the argument of acos at most 1.
    return std::acos(std::sqrt((k2 - k2 * e * e) / (1.0 - k2 * e * e)));
}

double parallel_of_scale(double k0, double e, double sign)
{
    return (sign >= 0.0 ? 1.0 : -1.0) * parallel_of_scale(k0, e);
}

double power_mean_1_5(double a, double b)
{
    // Equal inputs return themselves; 1 and 4 give 4.5^(2/3) = 2.726. A negative input gives NaN.
    return std::pow((std::pow(a, 1.5) + std::pow(b, 1.5)) / 2.0, 0.6666666666666666);
}

double isometric_latitude(double phi, double e)
{
    if (std::fabs(phi) <= tiny_angle)
        return phi;
    const double s = std::sin(phi);
    // This equals -log(lambert_t(phi, e)).
    return std::log(std::tan(quarter_pi + phi / 2.0)) + (e / 2.0) * std::log((1.0 - e * s) / (1.0 + e * s));
}

double conformal_latitude(double phi, double e)
{
    if (std::fabs(phi) <= tiny_angle)
        return phi;
    return 2.0 * std::atan(std::tan(quarter_pi + phi / 2.0) * EccentricFactor(std::sin(phi), e)) - half_pi;
}

double authalic_latitude(double phi, double e)
{
    if (std::fabs(phi) <= tiny_angle)
        return phi;
    return std::asin(authalic_q(phi, e) / authalic_q_pole(e));
}

double geocentric_latitude(double phi, double e)
{
    if (std::fabs(phi) <= tiny_angle)
        return phi;
    return std::atan((1.0 - e * e) * std::tan(phi));
}

double authalic_q(double phi, double e) { return authalic_q_of_sine(std::sin(phi), e); }

double authalic_q_of_sine(double s, double e)
{
    // The general formula divides by e, so the sphere takes the limit 2 sin(phi).
    if (e == 0.0)
        return 2.0 * s;
    const double e2 = e * e;
    return (1.0 - e2) * (s / (1.0 - e2 * s * s) - (1.0 / (2.0 * e)) * std::log((1.0 - e * s) / (1.0 + e * s)));
}

double authalic_q_pole(double e)
{
    if (e == 0.0)
        return 2.0;
    return 1.0 - ((1.0 / e - e) / 2.0) * std::log((1.0 - e) / (1.0 + e));
}

double authalic_q_below_pole(double phi, double e)
{
    // 1 - sin phi from the half colatitude; the two terms of q each differ
    // from their pole value by a multiple of it.
    const double half_colatitude = std::sin((half_pi - phi) / 2.0);
    // Uses 1 - cos(x) = 2 sin^2(x/2). The function returns authalic_q_pole(e) - authalic_q(phi, e)
    // without subtracting nearly equal numbers: 0.001 rad from the pole this term is 5e-7 with
    // full precision.
    const double one_less_sine = 2.0 * half_colatitude * half_colatitude;
    if (e == 0.0)
        return 2.0 * one_less_sine;
    const double e2 = e * e;
    const double s = 1.0 - one_less_sine;
    return one_less_sine * (1.0 + e2 * s) / (1.0 - e2 * s * s) +
           ((1.0 - e2) / e) * std::atanh(e * one_less_sine / (1.0 - e2 * s));
}

double latitude_from_isometric(double psi, double e)
{
    if (std::fabs(psi) <= tiny_angle)
        return psi;
    // exp(psi) is the same tangent that latitude_from_conformal passes; the start value is the
    // spherical latitude.
    const double x = std::exp(psi);
    return IterateConformal(2.0 * std::atan(x) - half_pi, e, x);
}

double latitude_from_conformal(double chi, double e)
{
    if (std::fabs(chi) <= tiny_angle)
        return chi;
    return IterateConformal(chi, e, std::tan(quarter_pi + chi / 2.0));
}

double latitude_from_authalic(double beta, double e)
{
    if (std::fabs(beta) <= tiny_angle || e == 0.0)
        return beta;
    const double e2 = e * e;
    const double q = authalic_q_pole(e) * std::sin(beta);
    // The spherical solution is the start value. For e above 0 the pole value of q is below 2, so
    // the argument stays inside the range of asin.
    double phi = std::asin(q / 2.0);
    for (int i = 0; i < max_iterations; ++i)
    {
        const double s = std::sin(phi);
        const double w = 1.0 - e2 * s * s;
        // Newton step: the remaining difference in q divided by dq/dphi = 2 (1 - e^2) cos(phi) /
        // w^2.
        const double delta = (w * w / (2.0 * std::cos(phi))) *
                             (q / (1.0 - e2) - s / w + (1.0 / (2.0 * e)) * std::log((1.0 - e * s) / (1.0 + e * s)));
        phi += delta;
        if (std::fabs(delta) < angular_tolerance)
            break;
    }
    return phi;
}

} // namespace Kve::geo2
