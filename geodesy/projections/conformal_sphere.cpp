/*
 * Maps an ellipsoid conformally onto a sphere fitted at phi0. The constructor fixes the exponent n
 * and the constant c so that phi0 lands on chi0; to_sphere and from_sphere then apply psi_s = n
 * psi + c and its inverse to isometric latitudes. Longitudes are only scaled by n, without
 * removing lambda0.
 */
#include "geodesy/projections/conformal_sphere.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

constexpr double quarter_pi = std::numbers::pi / 4.0;

} // namespace

conformal_sphere::conformal_sphere(const ellipsoid& ell, double phi0, double lambda0)
    : R(std::sqrt(ell.meridian_radius_at(phi0) * ell.prime_vertical_radius_at(phi0))), e(ell.eccentricity())
{
    const double c2 = std::cos(phi0) * std::cos(phi0);
    n = std::sqrt(1.0 + ell.second_eccentricity_squared() * c2 * c2);
    const double chi0 = std::asin(std::sin(phi0) / n);
    // At a pole the isometric latitude is infinite. Both psi values then fall back to the angle
    // itself, which keeps c finite.
    const double psi_s = std::fabs(chi0) >= pole_limit ? chi0 : std::log(std::tan(quarter_pi + chi0 / 2.0));
    const double psi0 = std::fabs(phi0) >= pole_limit ? phi0 : isometric_latitude(phi0, e);
    c = psi_s - n * psi0;
    longitude_term = lambda0 - n * lambda0;
}

vertex3d conformal_sphere::to_sphere(const vertex3d& p) const
{
    // Near a pole the latitude passes through unchanged, for the same reason.
    const double chi =
        std::fabs(p.y) < pole_limit ? 2.0 * std::atan(std::exp(n * isometric_latitude(p.y, e) + c)) - half_pi : p.y;
    return {n * p.x, chi, p.z};
}

vertex3d conformal_sphere::from_sphere(const vertex3d& p) const
{
    double phi = p.y;
    if (std::fabs(p.y) < pole_limit)
    {
        // A tiny psi gives phi = psi (latitude_from_isometric), not chi:
        // chi is not near 0 there when c is not.
        phi = latitude_from_isometric((std::log(std::tan(quarter_pi + p.y / 2.0)) - c) / n, e);
    }
    return {p.x / n, phi, p.z};
}

} // namespace Kve::geo2
