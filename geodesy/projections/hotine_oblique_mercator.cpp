/*
 * Projects longitude and latitude onto a plane along an oblique initial line, and back. The
 * constructors store the parameters and the variant first and call recompute_derived_constants()
 * last, since it reads the centre, the angles and the variant. apply() turns a latitude and
 * longitude into skew coordinates u and v, rotates these by the rectified grid angle and passes
 * them to to_grid(); reverse_point() undoes the same steps in the opposite order. A reverse object
 * is a copy of the forward one, so both work from the same constants.
 */
#include "geodesy/projections/hotine_oblique_mercator.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{

namespace
{
constexpr std::int32_t variant_centre = 2;
constexpr std::int32_t variant_swiss = 3;

// Keeps the pole itself, where cos(phi) vanishes, out of the formulas. A latitude between
// pole_limit and 90 degrees passes unchanged.
double clamp_to_pole_limit(double phi)
{
    if (phi >= half_pi)
        return pole_limit;
    if (phi <= -half_pi)
        return -pole_limit;
    return phi;
}
/// asin(g), g = tan(gamma0) (F - 1/F) / 2 limited to -1..1: B times the
/// longitude from the natural origin to the centre. Off the equator with D
/// >= 1, (F - 1/F) / 2 = sgn s and 1 - g^2 = D^2 cos^2 alpha / (D^2 - sin^2
/// alpha), so asin(g) = atan2(sgn s sin alpha, D |cos alpha|): the same
/// angle without the loss of asin near 1, where an azimuth of 90 degrees
/// puts it and a rounding of g by 1e-16 moves the grid by centimetres.
double natural_origin_offset(double d, double s, double sign, double alpha_c, double f, double gamma0)
{
    // The absolute cosine keeps the result within -90 to 90 degrees, as asin would. On the equator
    // sign is 0 and d is 1 but for rounding, so f is about 1 and the other branch gives an offset
    // of about 0.
    if (sign != 0.0 && d >= 1.0)
        return std::atan2(sign * s * std::sin(alpha_c), d * std::fabs(std::cos(alpha_c)));
    return std::asin(std::clamp(std::tan(gamma0) * (f - 1.0 / f) / 2.0, -1.0, 1.0));
}
} // namespace

hotine_oblique_mercator::hotine_oblique_mercator() { recompute_derived_constants(); }

hotine_oblique_mercator::hotine_oblique_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> centre,
                                                 std::pair<double, double> false_origin, double scale_factor,
                                                 double azimuth, double rectified_grid_angle)
    : map_projection(ellipsoid, centre, false_origin, scale_factor)
{
    set_line_parameters(azimuth, rectified_grid_angle);
    set_variant(1, false);
    recompute_derived_constants();
}

hotine_oblique_mercator::hotine_oblique_mercator(variant_b_tag, const datum_ellipsoid& ellipsoid,
                                                 std::pair<double, double> centre,
                                                 std::pair<double, double> false_origin, double scale_factor,
                                                 double azimuth, double rectified_grid_angle)
    : map_projection(ellipsoid, centre, false_origin, scale_factor)
{
    set_line_parameters(azimuth, rectified_grid_angle);
    // At 90 degrees cos(alpha_c) is only rounding noise, so variant 3 takes the distance to the
    // centre from the azimuth itself.
    set_variant(std::fabs(azimuth - half_pi) < 1e-9 ? variant_swiss : variant_centre, false);
    recompute_derived_constants();
}

void hotine_oblique_mercator::set_line_parameters(double azimuth, double rectified_grid_angle)
{
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing, projection_scale_factor, projection_azimuth,
                        projection_rectified_grid_angle});
    set_azimuth(azimuth, false);
    set_rectified_grid_angle(rectified_grid_angle, false);
}

transform* hotine_oblique_mercator::create_inverse() const { return new reverse_hotine_oblique_mercator(*this); }

std::int32_t hotine_oblique_mercator::method_code() const
{
    switch (get_variant())
    {
    case variant_centre: return 9815;
    case variant_swiss: return 9814;
    default: return 9812;
    }
}

std::string hotine_oblique_mercator::method_name(bool long_form) const
{
    switch (get_variant())
    {
    case variant_centre: return long_form ? "Hotine Oblique Mercator (Variant B)" : "Oblique Mercator";
    case variant_swiss: return "Swiss Oblique Cylindrical";
    default: return long_form ? "Hotine Oblique Mercator (Variant A)" : "Hotine Oblique Mercator";
    }
}

// Has to name the parameters that recompute_derived_constants() reads; the false origin and the
// scale factor are absent because it uses neither.
bool hotine_oblique_mercator::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_latitude_of_origin ||
           id == projection_longitude_of_origin || id == projection_azimuth ||
           id == projection_rectified_grid_angle || id == projection_variant;
}

void hotine_oblique_mercator::recompute_derived_constants()
{
    const ellipsoid& ell = get_ellipsoid();
    const double a = ell.semi_major_axis();
    const double e = ell.eccentricity();
    const double e2 = ell.eccentricity_squared();
    const auto [lambda_c, phi_centre] = get_origin();
    const double phi_c = clamp_to_pole_limit(phi_centre);
    const double alpha_c = get_azimuth();
    const double sin_phi = std::sin(phi_c);
    const double cos_phi = std::cos(phi_c);
    const double w2 = 1.0 - e2 * sin_phi * sin_phi;

    m_conformal = conformal_series(ell.flattening() / (2.0 - ell.flattening()));
    m_b = std::sqrt(1.0 + e2 * std::pow(cos_phi, 4) / (1.0 - e2));
    // The geometric mean of the two principal radii of curvature at the centre, without the scale
    // factor.
    m_a_over_b = a * std::sqrt(1.0 - e2) / w2;
    const double t0 = lambert_t(phi_c, e);
    const double d = m_b * std::sqrt(1.0 - e2) / (cos_phi * std::sqrt(w2));
    // D^2 - 1 is zero on the equator and positive elsewhere; the limit stops rounding from putting
    // a negative number under the root.
    const double s = std::sqrt(std::max(d * d, 1.0) - 1.0);
    const double sign = phi_c > 0 ? 1.0 : (phi_c < 0 ? -1.0 : 0.0);
    // (D + s)(D - s) = 1, so a southern centre gets the reciprocal of the F of its northern mirror
    // image.
    const double f = d + sign * s;
    m_h = f * std::pow(t0, m_b);
    const double gamma0 = std::asin(std::sin(alpha_c) / d);
    m_lon_natural_origin = lambda_c - natural_origin_offset(d, s, sign, alpha_c, f, gamma0) / m_b;
    m_sin_gamma0 = std::sin(gamma0);
    m_cos_gamma0 = std::cos(gamma0);
    m_sin_grid_angle = std::sin(get_rectified_grid_angle());
    m_cos_grid_angle = std::cos(get_rectified_grid_angle());

    // Variant A keeps 0 and so counts u from the natural origin. For an azimuth of 90 degrees
    // variant 3 gets 1.5708 times A/B, which off the equator is also what the atan2 tends to as
    // its cosine goes to 0.
    double uc = 0.0;
    if (get_variant() == variant_centre)
        uc = std::fabs(m_a_over_b * std::atan2(s, std::cos(alpha_c)));
    else if (get_variant() == variant_swiss)
        uc = std::fabs(m_a_over_b * alpha_c);
    m_u_centre = phi_c < 0 ? -uc : uc;
    m_v_centre = 0.0;
}

vertex3d hotine_oblique_mercator::apply(const vertex3d& p) const
{
    const double e = get_ellipsoid().eccentricity();
    const double dlambda = normalize_longitude_strict(p.x - m_lon_natural_origin);
    const double phi = clamp_to_pole_limit(p.y);
    // s and t below are the hyperbolic sine and cosine of ln q, so t is at least 1 and can be
    // divided by.
    const double q = m_h / std::pow(lambert_t(phi, e), m_b);
    const double s = (q - 1.0 / q) / 2.0;
    const double t = (q + 1.0 / q) / 2.0;
    const double v = std::sin(m_b * dlambda);
    const double big_u = (s * m_sin_gamma0 - v * m_cos_gamma0) / t;
    // U = 0 lies on the initial line and gives v = 0; U = -0.5 gives ln(3) / 2 = 0.549 times A/B.
    const double v_coordinate = m_a_over_b * std::log((1.0 - big_u) / (1.0 + big_u)) / 2.0;
    const double u_coordinate =
        m_a_over_b * std::atan2(s * m_cos_gamma0 + v * m_sin_gamma0, std::cos(m_b * dlambda)) - m_u_centre;
    // Turns the skew axes to the grid: with a grid angle of 0 the easting is v and the northing is
    // u.
    const vertex3d natural{v_coordinate * m_cos_grid_angle + u_coordinate * m_sin_grid_angle,
                           u_coordinate * m_cos_grid_angle - v_coordinate * m_sin_grid_angle, p.z};
    return to_grid(natural.x, natural.y, natural.z);
}

vertex3d hotine_oblique_mercator::reverse_point(const vertex3d& p) const
{
    const vertex3d xy = from_grid(p);
    const double v = xy.x * m_cos_grid_angle - xy.y * m_sin_grid_angle;
    // u_centre is added back here because the formulas below count u from the natural origin.
    const double u = xy.y * m_cos_grid_angle + xy.x * m_sin_grid_angle + m_u_centre;
    const double q = std::exp(-v / m_a_over_b);
    const double s = (q - 1.0 / q) / 2.0;
    const double t = (q + 1.0 / q) / 2.0;
    const double big_v = std::sin(u / m_a_over_b);
    const double big_u = (big_v * m_cos_gamma0 + s * m_sin_gamma0) / t;
    // Solves q = H / t^B of apply() for t; the square root is that q.
    const double t_prime = std::pow(m_h / std::sqrt((1.0 + big_u) / (1.0 - big_u)), 1.0 / m_b);
    const double chi = half_pi - 2.0 * std::atan(t_prime);
    // The series gives the latitude the fixed-point iteration converges to.
    const double phi = m_conformal.from_conformal(chi);
    const double lambda =
        m_lon_natural_origin - std::atan2(s * m_cos_gamma0 - big_v * m_sin_gamma0, std::cos(u / m_a_over_b)) / m_b;
    return {normalize_longitude(lambda), phi, p.z};
}

// A conformal projection has one scale in all directions at a point, so a difference between the
// two factors is numeric error, which the mean evens out.
vertex hotine_oblique_mercator::scale_factors(const vertex& p) const
{
    const vertex k = map_projection::scale_factors(p);
    const double mean = (k.x + k.y) / 2.0;
    return {mean, mean};
}

} // namespace Kve::geo2
