/*
 * Projects by way of a conformal sphere that is turned to bring the projection centre to its
 * equator, and back. recompute_derived_constants() prepares the sphere and the cubic's coefficient
 * from the ellipsoid, the centre's latitude and the azimuth, so it has to run after these are set.
 * apply() and reverse_point() share those constants but read the centre's longitude on each call.
 */
#include "geodesy/projections/laborde_oblique_mercator.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

namespace
{
constexpr double quarter_pi = std::numbers::pi / 4.0;
/// The cubic's term is some 1e-3 of H over the grid: Newton's method
/// settles to 1e-15 in three or four steps.
constexpr int most_steps = 20;
constexpr double settled = 1e-15;

/// The latitude of the conformal sphere of an isometric latitude.
double sphere_latitude(double isometric) { return 2.0 * std::atan(std::exp(isometric)) - half_pi; }
} // namespace

laborde_oblique_mercator::laborde_oblique_mercator() { recompute_derived_constants(); }

laborde_oblique_mercator::laborde_oblique_mercator(const datum_ellipsoid& ellipsoid,
                                                   std::pair<double, double> centre,
                                                   std::pair<double, double> false_origin, double scale_factor,
                                                   double azimuth)
    : map_projection(ellipsoid, centre, false_origin, scale_factor)
{
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing, projection_scale_factor, projection_azimuth});
    set_azimuth(azimuth, false);
    recompute_derived_constants();
}

transform* laborde_oblique_mercator::create_inverse() const { return new reverse_laborde_oblique_mercator(*this); }

// The longitude of the origin is not listed because no stored constant depends on it.
bool laborde_oblique_mercator::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_latitude_of_origin || id == projection_azimuth;
}

void laborde_oblique_mercator::recompute_derived_constants()
{
    const ellipsoid& ell = get_ellipsoid();
    const double e = ell.eccentricity();
    const double e2 = ell.eccentricity_squared();
    const double phi_c = get_origin().second;
    const double sin_phi = std::sin(phi_c);
    m_b = std::sqrt(1.0 + e2 * std::pow(std::cos(phi_c), 4) / (1.0 - e2));
    // B is at least 1, so the argument stays within -1..1.
    m_phi_s = std::asin(sin_phi / m_b);
    m_sin_phi_s = std::sin(m_phi_s);
    m_cos_phi_s = std::cos(m_phi_s);
    m_radius = ell.semi_major_axis() * std::sqrt(1.0 - e2) / (1.0 - e2 * sin_phi * sin_phi);
    // This offset makes the centre's latitude phi_c land on m_phi_s.
    m_c = std::log(std::tan(quarter_pi + m_phi_s / 2.0)) - m_b * isometric_latitude(phi_c, e);
    const double two_alpha = 2.0 * get_azimuth();
    // An azimuth of 0 gives G = 0 and leaves the transverse Mercator as it is; 45 degrees gives (1
    // + i) / 12 and 90 degrees gives 1/6.
    m_g = std::complex<double>(1.0 - std::cos(two_alpha), std::sin(two_alpha)) / 12.0;
    m_conformal = conformal_series(ell.flattening() / (2.0 - ell.flattening()));
}

vertex3d laborde_oblique_mercator::apply(const vertex3d& p) const
{
    const double l = m_b * normalize_longitude_strict(p.x - get_origin().first);
    const double big_p = sphere_latitude(m_c + m_b * isometric_latitude(p.y, get_ellipsoid().eccentricity()));
    // Cartesian coordinates on the turned unit sphere: the centre gives u = 1, v = 0, w = 0. On
    // the central meridian v = sin(phiS - P), positive to the south, hence the minus sign in h.
    const double u = std::cos(big_p) * std::cos(l) * m_cos_phi_s + std::sin(big_p) * m_sin_phi_s;
    const double v = std::cos(big_p) * std::cos(l) * m_sin_phi_s - std::sin(big_p) * m_cos_phi_s;
    const double w = std::cos(big_p) * std::sin(l);
    const double d = std::hypot(u, v);
    // d is 0 at the poles of the turned sphere, where the longitude is arbitrary and v / (u + d)
    // would be 0 / 0; the sign of w picks the pole.
    const double l_turned = d == 0.0 ? 0.0 : 2.0 * std::atan(v / (u + d));
    const double p_turned = d == 0.0 ? std::copysign(half_pi, w) : std::atan(w / d);
    const std::complex<double> h(-l_turned, std::log(std::tan(quarter_pi + p_turned / 2.0)));
    const std::complex<double> z = h + m_g * h * h * h;
    // The real axis points north and the imaginary axis east; reverse_point() builds h0 in the
    // same order.
    return to_grid(m_radius * z.imag(), m_radius * z.real(), p.z);
}

vertex3d laborde_oblique_mercator::reverse_point(const vertex3d& p) const
{
    const vertex3d q = from_grid(p);
    const std::complex<double> h0(q.y / m_radius, q.x / m_radius);
    std::complex<double> h = h0;
    for (int step = 0; step < most_steps; ++step)
    {
        // Newton's step for h + G h^3 - h0 = 0, with the terms gathered over one denominator. With
        // G = 0 the first step returns h0 and the loop ends.
        const std::complex<double> next = (h0 + 2.0 * m_g * h * h * h) / (1.0 + 3.0 * m_g * h * h);
        // The change is measured in sphere radii, so the limit is some 6 nanometres on the Earth.
        // If most_steps runs out, the last estimate is used without an error.
        const bool done = std::abs(next - h) < settled;
        h = next;
        if (done)
            break;
    }
    // The sphere turned back: the centre from the equator to its latitude.
    const double l_turned = -h.real();
    const double p_turned = sphere_latitude(h.imag());
    // At the centre both turned angles are 0, so x = cos(phiS), y = 0 and z = sin(phiS), which
    // leads back to l = 0 and latitude phiS.
    const double x = std::cos(p_turned) * std::cos(l_turned - m_phi_s);
    const double y = std::sin(p_turned);
    const double z = std::cos(p_turned) * std::sin(m_phi_s - l_turned);
    const double l = std::atan2(y, x);
    const double big_p = std::atan2(z, std::hypot(x, y));
    const double isometric = (std::log(std::tan(quarter_pi + big_p / 2.0)) - m_c) / m_b;
    // The ellipsoid's isometric latitude put through the sphere's formula is the conformal
    // latitude, the argument the series takes.
    const double phi = m_conformal.from_conformal(sphere_latitude(isometric));
    return {normalize_longitude(get_origin().first + l / m_b), phi, p.z};
}

} // namespace Kve::geo2
