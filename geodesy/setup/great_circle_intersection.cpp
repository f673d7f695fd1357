/*
 * Solves the spherical triangle formed by the two start points and the meeting point. The distance
 * and bearings between the starts turn the given azimuths into the triangle's interior angles.
 * Angles that allow no single answer throw; otherwise the result is reached from point 1 along its
 * azimuth.
 */
#include "geodesy/setup/great_circle_intersection.h"

#include "geodesy/operations/geo_error.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

std::pair<double, double> intersect_great_circles(std::pair<double, double> p1, double azimuth1,
                                                  std::pair<double, double> p2, double azimuth2)
{
    constexpr double pi = std::numbers::pi;
    const auto [lambda1, phi1] = p1;
    const auto [lambda2, phi2] = p2;
    const double dphi = phi2 - phi1;
    double dlambda = lambda2 - lambda1;
    // Wraps the difference into [-pi, pi), so that the sign of s_lambda tells east from west: 3.5
    // becomes about -2.783.
    if (dlambda < -pi || dlambda >= pi)
        dlambda = (dlambda + pi) - 2 * pi * std::floor((dlambda + pi) / (2 * pi)) - pi;

    const double s_phi = std::sin(dphi / 2), s_lambda = std::sin(dlambda / 2);
    const double d12 =
        2 *
        std::asin(std::sqrt(s_phi * s_phi + std::cos(phi1) * std::cos(phi2) * s_lambda * s_lambda));
    // Coincident points have no bearing between them, and sin(d12) would be a zero divisor below.
    if (d12 == 0.0)
        return p1;

    const double theta_a = std::acos((std::sin(phi2) - std::sin(phi1) * std::cos(d12)) /
                                     (std::sin(d12) * std::cos(phi1)));
    const double theta_b = std::acos((std::sin(phi1) - std::sin(phi2) * std::cos(d12)) /
                                     (std::sin(d12) * std::cos(phi2)));
    const bool east = s_lambda > 0;
    const double theta12 = east ? theta_a : 2 * pi - theta_a;
    const double theta21 = east ? 2 * pi - theta_b : theta_b;

    // fmod keeps the dividend's sign, so the angle may lie a full turn off; only its sine and
    // cosine are used.
    const double alpha1 = std::fmod(azimuth1 - theta12 + pi, 2 * pi) - pi;
    const double alpha2 = std::fmod(theta21 - azimuth2 + pi, 2 * pi) - pi;
    if (std::sin(alpha1) == 0.0 && std::sin(alpha2) == 0.0)
        throw geo_error("intersect_great_circles: infinite intersection point");
    if (std::sin(alpha1) * std::sin(alpha2) < 0.0)
        throw geo_error("intersect_great_circles: ambiguous intersection point");

    const double alpha3 = std::acos(std::sin(alpha1) * std::sin(alpha2) * std::cos(d12) -
                                    std::cos(alpha1) * std::cos(alpha2));
    const double d13 = std::atan2(std::sin(d12) * std::sin(alpha1) * std::sin(alpha2),
                                  std::cos(alpha2) + std::cos(alpha1) * std::cos(alpha3));
    const double phi3 = std::asin(std::sin(phi1) * std::cos(d13) +
                                  std::cos(phi1) * std::sin(d13) * std::cos(azimuth1));
    const double dlambda13 = std::atan2(std::sin(azimuth1) * std::sin(d13) * std::cos(phi1),
                                        std::cos(d13) - std::sin(phi1) * std::sin(phi3));
    // The sum is not wrapped: 3.0 plus an offset of 0.5 returns 3.5, beyond pi.
    return {lambda1 + dlambda13, phi3};
}

} // namespace Kve::geo2
