/*
 * Maps the ellipsoid to a conformal sphere fitted at the latitude of origin, and from there to the
 * plane; the reverse takes the same two steps backwards. The sphere and the sine and cosine of the
 * origin's latitude on it are derived once and shared by both directions and by the closed-form
 * factors. They must be derived again before use when the ellipsoid or the origin changes.
 */
#include "geodesy/projections/stereographic.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/angle_normalization.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{
// The denominator is 1 + cos c, with c the angular distance from the origin on the sphere. It
// falls to 1e-12 when the point is about 1.4e-6 rad from the antipode, some 9 m on the Earth.
constexpr double degenerate_denominator = 1e-12;
} // namespace

stereographic::stereographic() { recompute_derived_constants(); }

stereographic::stereographic(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                             std::pair<double, double> false_origin, double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing, projection_scale_factor});
    recompute_derived_constants();
}

transform* stereographic::create_inverse() const { return new reverse_stereographic(*this); }

bool stereographic::affects_derived_constants(std::int32_t id) const
{
    // The false origin and the scale factor enter none of the cached constants, so changing them
    // needs no new derivation.
    return id == projection_ellipsoid || id == projection_latitude_of_origin ||
           id == projection_longitude_of_origin;
}

void stereographic::recompute_derived_constants()
{
    const double phi0 = get_origin().second;
    // The sphere is built for longitude 0, so the longitudes passed to it are differences from
    // lambda0. It must exist before chi0, which is the latitude of origin as seen on that sphere.
    m_gauss_sphere = conformal_sphere(get_ellipsoid(), phi0, 0.0);
    m_two_r = 2.0 * m_gauss_sphere.R;
    const double chi0 = m_gauss_sphere.to_sphere({0.0, phi0, 0.0}).y;
    m_sin_chi0 = std::sin(chi0);
    m_cos_chi0 = std::cos(chi0);
}

vertex3d stereographic::apply(const vertex3d& p) const
{
    const double dlambda = normalize_longitude_strict(p.x - get_origin().first);
    const vertex3d s = m_gauss_sphere.to_sphere({dlambda, p.y, p.z});
    const double sin_chi = std::sin(s.y);
    const double cos_chi = std::cos(s.y);
    const double denominator = 1.0 + m_sin_chi0 * sin_chi + m_cos_chi0 * cos_chi * std::cos(s.x);
    // At the antipode of the origin the denominator vanishes; rounding
    // leaves a trace of it and points some 1e19 m out.
    if (denominator <= degenerate_denominator)
        throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
    // Gives a distance of 2R tan(c / 2) from the origin: a point 90 degrees away lands at 2R.
    const double b = m_two_r / denominator;
    const vertex3d natural{b * cos_chi * std::sin(s.x),
                           b * (m_cos_chi0 * sin_chi - m_sin_chi0 * cos_chi * std::cos(s.x)), p.z};
    return to_grid(natural.x, natural.y, natural.z);
}

vertex3d stereographic::reverse_point(const vertex3d& p) const
{
    const vertex3d q = from_grid(p);
    const double rho = std::hypot(q.x, q.y);
    const auto [lambda0, phi0] = get_origin();
    // Also keeps rho, a divisor below, away from zero.
    if (rho < 1e-4)
        return {lambda0, phi0, p.z};
    // Inverts the distance 2R tan(c / 2): rho = 2R gives c = 90 degrees.
    const double c = 2.0 * std::atan(rho / m_two_r);
    const double sin_c = std::sin(c);
    const double cos_c = std::cos(c);
    const double chi = std::asin(cos_c * m_sin_chi0 + q.y * sin_c * m_cos_chi0 / rho);
    // The one-argument arc tangent of the method: the conformal longitude
    // stays within 90 degrees of the origin.
    const double big_lambda = std::atan(q.x * sin_c / (rho * m_cos_chi0 * cos_c - q.y * m_sin_chi0 * sin_c));
    const vertex3d g = m_gauss_sphere.from_sphere({big_lambda, chi, p.z});
    // g.x is still relative to lambda0, and the sum can pass the date line, so it is normalized
    // last.
    return {normalize_longitude(lambda0 + g.x), g.y, p.z};
}

vertex stereographic::on_sphere(const vertex& p) const
{
    const double dlambda = angle_minus_pi_to_pi(p.x - get_origin().first);
    const vertex3d s = m_gauss_sphere.to_sphere({dlambda, p.y, 0.0});
    return {s.x, s.y};
}

double stereographic::convergence(const vertex& p) const
{
    const vertex s = on_sphere(p);
    const double sin_chi = std::sin(s.y);
    // On the central meridian the first argument is 0 and the result is 0. With both sphere
    // latitudes at 30 degrees and a longitude difference of 2 degrees it is about 1 degree.
    return std::atan2(std::sin(s.x) * (m_sin_chi0 + sin_chi),
                      std::cos(s.x) * (1.0 + m_sin_chi0 * sin_chi) + std::cos(s.y) * m_cos_chi0);
}

vertex stereographic::scale_factors(const vertex& p) const
{
    const vertex s = on_sphere(p);
    const double cos_chi = std::cos(s.y);
    const double denominator = std::cos(p.y) * get_ellipsoid().prime_vertical_radius_at(p.y) *
                               (1.0 + m_sin_chi0 * std::sin(s.y) + m_cos_chi0 * cos_chi * std::cos(s.x));
    // The product of ellipsoid to sphere, R n cos chi / (nu cos phi), and sphere to plane, 2 / (1
    // + cos c). The second part is 1 at the origin and 2 at 90 degrees from it.
    const double k = get_scale_factor() * m_two_r * m_gauss_sphere.n * cos_chi / denominator;
    return {k, k};
}

} // namespace Kve::geo2
