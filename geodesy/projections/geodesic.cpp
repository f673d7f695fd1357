/*
 * Both problems replace latitudes by reduced latitudes, solve a spherical triangle with
 * spherical_direct or spherical_inverse, and correct the result with two series. The direct
 * solution iterates on the arc that matches the distance, the inverse on the spherical longitude
 * of the second point. Both measure sigma from where the geodesic crosses the equator and run it
 * backwards for southward azimuths, so the integrals can come out with either sign.
 */
#include "geodesy/projections/geodesic.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/great_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

constexpr double series_tolerance = 1.5696105811844187e-14;
constexpr double southward_end = 4.71238898038469;

/// The integrals of sin^(2m) from sigma1 to sigma2, m = 0, 1, ...
class SinePowerIntegrals
{
public:
    // The recurrence is seeded with J(0) = sigma2 - sigma1 and the first powers of the sines.
    SinePowerIntegrals(double sigma1, double sigma2)
        : m_j(sigma2 - sigma1), m_s1(std::sin(sigma1)), m_c1(std::cos(sigma1)), m_s2(std::sin(sigma2)),
          m_c2(std::cos(sigma2)), m_p1(m_s1), m_p2(m_s2)
    {
    }
    double current() const { return m_j; }
    /// Steps from J(m-1) to J(m).
    double next(int m)
    {
        // Integration by parts yields J(m) from J(m-1), so next must be called with m = 1, 2, 3 in
        // turn. From 0 to pi/2, J(0) = pi/2 gives J(1) = pi/4.
        m_j = ((2.0 * m - 1.0) * m_j - m_c2 * m_p2 + m_c1 * m_p1) / (2.0 * m);
        m_p1 *= m_s1 * m_s1;
        m_p2 *= m_s2 * m_s2;
        return m_j;
    }

private:
    double m_j, m_s1, m_c1, m_s2, m_c2;
    double m_p1, m_p2; // sin^(2m-1) at both ends
};

// Integrates sqrt(1 + k2 sin^2 sigma) term by term; times b this is the distance. The binomial
// factors run 1/2, -1/8, 1/16.
double DistanceIntegral(double ep2, double cos_alpha, double sigma1, double sigma2)
{
    const double k2 = ep2 * cos_alpha * cos_alpha;
    SinePowerIntegrals j(sigma1, sigma2);
    double sum = j.current(), binomial = 1.0, k_power = 1.0;
    for (int m = 1; m <= max_iterations; ++m)
    {
        binomial *= (0.5 - (m - 1)) / m;
        k_power *= k2;
        const double term = binomial * k_power * j.next(m);
        sum += term;
        if (std::fabs(term) <= series_tolerance)
            break;
    }
    return sum;
}

// Here l must be a/b, which equals sqrt(1 + ep2). Then o is a partial binomial sum less its limit
// and shrinks with m: for a/b = 1.25 and ep2 = 0.5625 it runs -0.25, 0.03125, -0.0083.
double LongitudeIntegral(double ep2, double l, double cos_alpha, double sigma1, double sigma2)
{
    SinePowerIntegrals j(sigma1, sigma2);
    double o = 1.0 - l;
    double sum = j.current() * o, binomial = 1.0, ep_power = 1.0, cos_power = 1.0;
    for (int m = 1; m <= max_iterations; ++m)
    {
        binomial *= (0.5 - (m - 1)) / m;
        ep_power *= ep2;
        cos_power *= cos_alpha * cos_alpha;
        o += binomial * ep_power;
        const double term = j.next(m) * o * cos_power;
        sum += term;
        if (std::fabs(term) <= series_tolerance)
            break;
    }
    return sum;
}

// Near a pole the tangent grows without bound, and both latitudes agree there, so phi passes
// through.
double ReducedLatitude(double phi, double b_over_a)
{
    return std::fabs(phi) < pole_limit ? std::atan(b_over_a * std::tan(phi)) : phi;
}

bool IsSphere(const ellipsoid& ell) { return ell.semi_major_axis() > 0.0 && ell.flattening() == 0.0; }

} // namespace

vertex geodesic_direct(const ellipsoid& ell, const vertex& start, double distance, double azimuth)
{
    // The southward test below expects [0, 2pi): callers pass bearings
    // such as -pi or 3pi/2 + 2pi just as well.
    azimuth = angle_zero_to_two_pi(azimuth);
    if (IsSphere(ell))
        return sphere_direct(sphere(ell.semi_major_axis()), start, distance, azimuth);
    const double a = ell.semi_major_axis(), b = ell.semi_minor_axis(), ep2 = ell.second_eccentricity_squared();
    const double u1 = ReducedLatitude(start.y, b / a);
    // The product cos(u) sin(azimuth) is constant along the geodesic, so this is the sine of its
    // azimuth at the equator.
    const double sin_alpha = std::cos(u1) * std::sin(azimuth);
    const double cos_alpha = std::sqrt(1.0 - sin_alpha * sin_alpha);
    // Along the equator there is no crossing to measure from. The terms that depend on more than
    // sigma2 - sigma1 vanish with cos_alpha, so any finite start serves.
    const double sigma1 = std::fabs(cos_alpha) <= tiny_angle
                              ? start.x
                              : std::asin(std::clamp(std::sin(u1) / cos_alpha, -1.0, 1.0));
    double d = distance / b;
    // The root makes cos_alpha non-negative, which describes a northward run; a southward one is
    // the same curve with sigma decreasing.
    if (azimuth > half_pi && azimuth < southward_end)
        d = -d;
    double sigma2 = sigma1 + d;
    for (int i = 0; i < max_iterations; ++i)
    {
        // The integrand is close to 1 for small flattening, so subtracting the whole miss leaves
        // an error smaller by about the factor k2.
        const double miss = DistanceIntegral(ep2, cos_alpha, sigma1, sigma2) - d;
        sigma2 -= miss;
        if (std::fabs(miss) < series_tolerance)
            break;
    }
    // The azimuth already carries the direction, so the arc goes in unsigned.
    const vertex on_sphere = spherical_direct({start.x, u1}, std::fabs(sigma2 - sigma1), azimuth);
    const double u2 = on_sphere.y;
    const double phi2 = std::fabs(u2) >= pole_limit ? u2 : std::atan((a / b) * std::tan(u2));
    const double lambda2 =
        on_sphere.x - std::fabs(LongitudeIntegral(ep2, a / b, cos_alpha, sigma1, sigma2)) * sin_alpha * (b / a);
    return {angle_minus_pi_to_pi(lambda2), phi2};
}

std::pair<double, double> geodesic_inverse(const ellipsoid& ell, const vertex& p1, const vertex& p2)
{
    if (IsSphere(ell))
        return sphere_inverse(sphere(ell.semi_major_axis()), p1, p2);
    const double a = ell.semi_major_axis(), b = ell.semi_minor_axis(), ep2 = ell.second_eccentricity_squared();
    const double u1 = ReducedLatitude(p1.y, b / a), u2 = ReducedLatitude(p2.y, b / a);
    double sigma1 = p1.x, sigma2 = sigma1, cos_alpha = 1.0, azimuth = 0.0;
    // lambda is the second point's longitude on the auxiliary sphere; the geographic one is only
    // its first guess.
    double lambda = p2.x;
    for (int i = 0; i < max_iterations; ++i)
    {
        const auto [sigma, alpha] = spherical_inverse({p1.x, u1}, {lambda, u2});
        const double sin_alpha = std::sin(alpha) * std::cos(u1);
        cos_alpha = std::sqrt(1.0 - sin_alpha * sin_alpha);
        if (std::fabs(cos_alpha) > tiny_angle)
            sigma1 = std::asin(std::clamp(std::sin(u1) / cos_alpha, -1.0, 1.0));
        azimuth = angle_zero_to_two_pi(alpha);
        sigma2 = azimuth > half_pi && azimuth < southward_end ? sigma1 - sigma : sigma1 + sigma;
        // At the solution lambda exceeds p2.x by exactly the longitude correction, whose sign
        // comes from sin_alpha.
        const double miss =
            lambda - p2.x - std::fabs(LongitudeIntegral(ep2, a / b, cos_alpha, sigma1, sigma2)) * sin_alpha * (b / a);
        if (std::fabs(miss) < series_tolerance)
            break;
        lambda -= miss;
    }
    // Southward runs give a negative integral, hence the absolute value. Coinciding points give
    // distance 0 and azimuth 0.
    return {std::fabs(DistanceIntegral(ep2, cos_alpha, sigma1, sigma2)) * b, azimuth};
}

} // namespace Kve::geo2
