/*
 * Great-circle problems are solved on the unit sphere by the spherical pair, and the sphere pair
 * only converts between arcs and distances with the radius. The rhumb functions work from
 * differences of latitude and isometric latitude, and hand over to the great circle when an end
 * lies at a pole. Near-meridian and near-parallel courses take branches of their own where the
 * general formulas lose their meaning.
 */
#include "geodesy/projections/great_circle.h"

#include "geodesy/projections/angle_normalization.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

constexpr double pi = std::numbers::pi;

} // namespace

std::pair<double, double> spherical_inverse(const vertex& p1, const vertex& p2)
{
    const double dlambda = angle_minus_pi_to_pi(p2.x - p1.x);
    const double dphi = angle_minus_pi_to_pi(p2.y - p1.y);
    // On one meridian the arc is the latitude difference and the azimuth is exactly 0 or pi; equal
    // points give 0 for both.
    if (std::fabs(dlambda) < angular_tolerance)
        return {std::fabs(dphi), dphi >= 0.0 ? 0.0 : pi};
    const double azimuth = angle_zero_to_two_pi(std::atan2(
        std::sin(dlambda), std::tan(p2.y) * std::cos(p1.y) - std::sin(p1.y) * std::cos(dlambda)));
    // The half-angle form keeps short arcs accurate, where an arc cosine would lose digits. The
    // clamp stops rounding from pushing the asin argument past 1 for opposite points.
    const double sl = std::sin(dlambda / 2.0), sp = std::sin(dphi / 2.0);
    const double x = std::clamp(std::sqrt(std::cos(p2.y) * std::cos(p1.y) * sl * sl + sp * sp), -1.0, 1.0);
    return {2.0 * std::asin(x), azimuth};
}

vertex spherical_direct(const vertex& p, double sigma, double alpha)
{
    // At a pole both atan2 arguments below shrink to rounding noise, so a meridian run that ends
    // there keeps the start's longitude instead.
    if (std::fabs(alpha) < angular_tolerance && p.y + sigma >= pole_limit)
        return {p.x, half_pi};
    if (std::fabs(alpha - pi) < angular_tolerance && p.y - sigma <= -pole_limit)
        return {p.x, -half_pi};
    const double phi2 = std::asin(std::cos(alpha) * std::sin(sigma) * std::cos(p.y) + std::cos(sigma) * std::sin(p.y));
    // Both arguments carry the factor cos(p.y) cos(phi2), which cancels in the quotient.
    const double lambda2 =
        p.x + std::atan2(std::sin(alpha) * std::sin(sigma) * std::cos(p.y), std::cos(sigma) - std::sin(phi2) * std::sin(p.y));
    return {angle_minus_pi_to_pi(lambda2), phi2};
}

std::pair<double, double> sphere_inverse(const sphere& s, const vertex& p1, const vertex& p2)
{
    const auto [angle, azimuth] = spherical_inverse(p1, p2);
    return {angle * s.radius(), angle_zero_to_two_pi(azimuth)};
}

vertex sphere_direct(const sphere& s, const vertex& p, double distance, double azimuth)
{
    return spherical_direct(p, distance / s.radius(), azimuth);
}

vertex rhumb_direct(const sphere& s, const vertex& p, double distance, double alpha)
{
    const double arc = distance / s.radius();
    const double phi2 = p.y + arc * std::cos(alpha);
    // Isometric latitude is infinite at the poles, so the general formula cannot be used.
    if (std::fabs(p.y) >= pole_limit || std::fabs(phi2) >= pole_limit)
        return spherical_direct(p, arc, alpha);
    // Nearly along a parallel, tan(alpha) is huge and the isometric difference tiny, so the arc is
    // divided by the parallel's radius instead: 0.1 rad due east at latitude 60 degrees gives 0.1
    // / 0.5 = 0.2 rad of longitude.
    const double lambda2 = std::fabs(phi2 - p.y) < angular_tolerance
                               ? p.x + arc * std::sin(alpha) / std::cos(phi2)
                               : p.x + std::tan(alpha) * isometric_latitude_difference(p.y, phi2);
    return {angle_minus_pi_to_pi(lambda2), phi2};
}

std::pair<double, double> rhumb_inverse(const sphere& s, const vertex& p1, const vertex& p2)
{
    if (std::fabs(p1.y) >= pole_limit || std::fabs(p2.y) >= pole_limit)
        return sphere_inverse(s, p1, p2);
    const double dlambda = angle_minus_pi_to_pi(p2.x - p1.x);
    const double dphi = angle_minus_pi_to_pi(p2.y - p1.y);
    double d = std::fabs(dphi);
    double azimuth;
    if (std::fabs(dlambda) < angular_tolerance)
        azimuth = dphi >= 0.0 ? 0.0 : pi;
    else if (std::fabs(dphi) < angular_tolerance)
    {
        d = std::fabs(std::cos(p1.y) * dlambda);
        azimuth = dlambda >= 0.0 ? half_pi : 3.0 * half_pi;
    }
    else
    {
        azimuth = std::atan2(dlambda, isometric_latitude_difference(p1.y, p2.y));
        // dphi and the cosine share their sign, so d is positive southward too. The parallel case
        // is split off above because this would be 0/0 there.
        d = dphi / std::cos(azimuth);
        // A tiny negative azimuth would otherwise wrap to just under 2 pi.
        if (std::fabs(azimuth) < angular_tolerance)
            azimuth = 0.0;
    }
    return {s.radius() * d, angle_zero_to_two_pi(azimuth)};
}

// Callers must rule out the poles first, where a tangent becomes 0 or unbounded. Swapping the
// arguments flips the sign.
double isometric_latitude_difference(double phi1, double phi2)
{
    return std::log(std::tan(pi / 4.0 + phi2 / 2.0) / std::tan(pi / 4.0 + phi1 / 2.0));
}

} // namespace Kve::geo2
