/*
 * Projects an ellipsoid onto a plane around one of its poles, for three ways of fixing the scale.
 * The constructors set the variant and parameters, then derive a radius factor, an axis scale and
 * a northing offset, which the forward and reverse computations share. Southern latitudes are
 * multiplied by the hemisphere sign, so one set of formulas covers both poles. Changes to the
 * parameters named in affects_derived_constants require those values to be derived again.
 */
#include "geodesy/projections/polar_stereographic.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

namespace
{
constexpr std::int32_t variant_a = 1;
constexpr double radians_to_degrees = 180.0 / std::numbers::pi;
constexpr double degree_tolerance = 8.993206178094346e-10;
constexpr double ups_false_origin = 2000000.0;
constexpr double ups_scale_factor = 0.994;

/// sqrt((1 + e)^(1 + e) (1 - e)^(1 - e)).
double pole_eccentricity_factor(double e) { return std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e)); }
} // namespace

polar_stereographic::polar_stereographic() { recompute_derived_constants(); }

polar_stereographic::polar_stereographic(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                         std::pair<double, double> false_origin, double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor), m_hemisphere(origin.second >= 0 ? 1.0 : -1.0)
{
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing, projection_scale_factor});
    set_variant(variant_a, false);
    // Must come last, since it reads the variant and the scale factor.
    recompute_derived_constants();
}

polar_stereographic::polar_stereographic(standard_parallel_variant variant, const datum_ellipsoid& ellipsoid,
                                         double central_meridian, double standard_parallel,
                                         std::pair<double, double> false_origin)
    : map_projection(ellipsoid, {central_meridian, standard_parallel > 0 ? half_pi : -half_pi}, false_origin, 1.0),
      m_hemisphere(standard_parallel >= 0 ? 1.0 : -1.0)
{
    set_parameter_bits({projection_longitude_of_origin, projection_false_easting, projection_false_northing,
                        projection_standard_parallel_1});
    set_variant(variant, false);
    set_standard_parallel_1(standard_parallel, false);
    recompute_derived_constants();
}

transform* polar_stereographic::create_inverse() const { return new reverse_polar_stereographic(*this); }

std::int32_t polar_stereographic::method_code() const
{
    switch (get_variant())
    {
    case variant_b: return 9829;
    case variant_c: return 9830;
    // Any variant other than B and C counts as A, here and in name.
    default: return 9810;
    }
}

std::string polar_stereographic::name() const
{
    switch (get_variant())
    {
    case variant_b: return "Polar Stereographic (Variant B)";
    case variant_c: return "Polar Stereographic (Variant C)";
    default: return "Polar Stereographic (Variant A)";
    }
}

bool polar_stereographic::affects_derived_constants(std::int32_t id) const
{
    // The origin longitude is missing because apply and reverse_point read it afresh each time.
    return id == projection_ellipsoid || id == projection_scale_factor || id == projection_standard_parallel_1 ||
           id == projection_variant;
}

void polar_stereographic::recompute_derived_constants()
{
    set_orientation(m_hemisphere >= 0 ? 1 : 2, false);
    const double a = get_ellipsoid().semi_major_axis();
    const double e = get_ellipsoid().eccentricity();
    m_rho_factor = 2.0 * a / pole_eccentricity_factor(e);
    // Cleared before the switch, so that an object changed from variant C to another one does not
    // keep its old offset.
    m_northing_offset = 0.0;
    const double f = get_ellipsoid().flattening();
    m_conformal = conformal_series(f / (2.0 - f));
    const double phiF = get_standard_parallel_1();
    const double mF = conformal_parallel_factor(phiF, e);
    const double tF = lambert_t(m_hemisphere * phiF, e);
    switch (get_variant())
    {
    case variant_a: set_scale(get_scale_factor()); break;
    // Cancels the default radius factor so that the scaled radius is a mF t / tF. On the standard
    // parallel t equals tF, leaving a mF, the true radius of that parallel.
    case variant_b: set_scale(mF * pole_eccentricity_factor(e) / (2.0 * tF)); break;
    case variant_c:
        set_scale(1.0);
        m_rho_factor = a * mF / tF;
        // Moves the false origin from the pole to the standard parallel. In the north a point
        // there on the central meridian has y = -a mF, and adding the offset gives 0.
        m_northing_offset = m_hemisphere * a * mF;
        break;
    default: break;
    }
}

vertex3d polar_stereographic::apply(const vertex3d& p) const
{
    // The opposite pole lies at infinity.
    if (m_hemisphere * p.y <= -half_pi)
        throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
    const double dlambda = normalize_longitude_strict(p.x - get_origin().first);
    const double rho = m_rho_factor * lambert_t(m_hemisphere * p.y, get_ellipsoid().eccentricity());
    // On the central meridian y is -rho in the north and +rho in the south, so the pole lies at
    // the natural origin in both cases.
    const vertex3d natural{rho * std::sin(dlambda), -m_hemisphere * rho * std::cos(dlambda), p.z};
    vertex3d q = to_grid(natural.x, natural.y, natural.z);
    q.y += m_northing_offset;
    return q;
}

vertex3d polar_stereographic::reverse_point(const vertex3d& p) const
{
    // The offset was added after to_grid, so it has to come off before from_grid.
    const vertex3d q = from_grid({p.x, p.y - m_northing_offset, p.z});
    const double t = std::hypot(q.x, q.y) / m_rho_factor;
    // Inverts t = tan(pi/4 - chi/2): t = 0 gives the pole and t = 1 the equator. The hemisphere
    // sign then restores southern latitudes.
    const double chi = m_hemisphere * (half_pi - 2.0 * std::atan(t));
    const double lambda = normalize_longitude(get_origin().first + std::atan2(q.x, -m_hemisphere * q.y));
    // The series gives the latitude the fixed-point iteration converges to.
    return {lambda, m_conformal.from_conformal(chi), p.z};
}

double polar_stereographic::convergence(const vertex& p) const
{
    // Meridians are straight lines through the pole, so the angle is just the longitude
    // difference, reversed in the south.
    return angle_minus_pi_to_pi(m_hemisphere * (p.x - get_origin().first));
}

vertex polar_stereographic::scale_factors(const vertex& p) const
{
    const double e = get_ellipsoid().eccentricity();
    const double phi = m_hemisphere * p.y;
    double k = 0.0;
    if (phi >= pole_limit)
    {
        // The limit at the pole, where t and cos phi both vanish.
        const double a = get_ellipsoid().semi_major_axis();
        // For variants A and B this limit works out to exactly 1 before the axis scale is applied.
        k = m_rho_factor * std::pow((1.0 + e) / (1.0 - e), e / 2.0) * std::sqrt(1.0 - e * e) / (2.0 * a);
    }
    else
        k = m_rho_factor * lambert_t(phi, e) /
            (get_ellipsoid().prime_vertical_radius_at(phi) * std::cos(phi));
    k *= get_axis_scales()[0];
    // The projection is conformal, so the scale is the same in both directions.
    return {k, k};
}

bool polar_stereographic::is_ups_at(double pole_degrees) const
{
    const auto [lambda0, phi0] = get_origin();
    const auto [easting, northing] = get_false_origin();
    // The pole and the central meridian are compared in degrees; a gap of 9e-10 degrees is about
    // 0.1 mm along a meridian.
    return std::fabs(phi0 * radians_to_degrees - pole_degrees) <= degree_tolerance &&
           std::fabs(lambda0 * radians_to_degrees) <= degree_tolerance &&
           std::fabs(easting - ups_false_origin) <= 1e-4 && std::fabs(northing - ups_false_origin) <= 1e-4 &&
           std::fabs(get_scale_factor() - ups_scale_factor) <= angular_tolerance;
}

bool polar_stereographic::is_ups_north() const { return is_ups_at(90.0); }
bool polar_stereographic::is_ups_south() const { return is_ups_at(-90.0); }

} // namespace Kve::geo2
