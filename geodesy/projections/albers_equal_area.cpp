/*
 * Maps longitude and latitude to an equal-area conic grid and back. recompute_derived_constants
 * turns the ellipsoid, the latitude of origin and the two parallels into the cone's constants,
 * which both directions then read, so it must run again after a change to one of these. The radius
 * on the cone follows from authalic_q of the latitude and the polar angle from the longitude
 * difference times the cone constant. A cone constant near zero marks parallels that give no cone,
 * and require_cone tests it before either direction computes.
 */
#include "geodesy/projections/albers_equal_area.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{
/// m^2 = cos^2 phi / (1 - e^2 sin^2 phi).
double parallel_factor_squared(double phi, double e2)
{
    const double s = std::sin(phi);
    const double c = std::cos(phi);
    return c * c / (1.0 - e2 * s * s);
}
} // namespace

albers_equal_area::albers_equal_area() { recompute_derived_constants(); }

albers_equal_area::albers_equal_area(const datum_ellipsoid& ellipsoid,
                                     std::pair<double, double> false_origin_position,
                                     std::pair<double, double> false_origin, double scale_factor,
                                     double standard_parallel_1, double standard_parallel_2)
    : map_projection(ellipsoid, false_origin_position, false_origin, scale_factor)
{
    set_origin_parameter_bits(scale_factor, true);
    set_standard_parallels({standard_parallel_1, standard_parallel_2}, false);
    // Must follow set_standard_parallels, whose values it reads. The base constructor cannot reach
    // this override by a virtual call.
    recompute_derived_constants();
}

transform* albers_equal_area::create_inverse() const { return new reverse_albers_equal_area(*this); }

bool albers_equal_area::affects_derived_constants(std::int32_t id) const
{
    // The longitude of origin is not listed because both directions read it afresh for each point.
    return id == projection_ellipsoid || id == projection_latitude_of_origin ||
           id == projection_standard_parallel_1 || id == projection_standard_parallel_2;
}

void albers_equal_area::recompute_derived_constants()
{
    // Cleared first so that an early return leaves a zero cone constant, which require_cone
    // rejects.
    m_q_pole = m_cone_constant = m_c_constant = m_radius_factor = m_rho_origin = 0.0;
    const auto [phi1, phi2] = get_standard_parallels();
    // Equal parallels would make q2 - q1 zero and the cone constant 0 / 0.
    if (std::fabs(phi1 - phi2) <= tiny_angle)
        return;
    const double a = get_ellipsoid().semi_major_axis();
    const double e = get_ellipsoid().eccentricity();
    const double e2 = get_ellipsoid().eccentricity_squared();
    m_authalic = authalic_series(e);
    m_q_pole = m_authalic.q_pole();
    const double q1 = authalic_q(phi1, e);
    const double q2 = authalic_q(phi2, e);
    const double m1_squared = parallel_factor_squared(phi1, e2);
    // On a sphere, where q is 2 sin phi, parallels of 30 and 60 degrees give (0.75 - 0.25) /
    // (1.732 - 1) = 0.683, the mean of the two sines.
    m_cone_constant = (m1_squared - parallel_factor_squared(phi2, e2)) / (q2 - q1);
    m_c_constant = m_cone_constant * q1 + m1_squared;
    // Parallels of 30 and -30 degrees end here, before the division by the cone constant.
    if (std::fabs(m_cone_constant) <= tiny_angle)
        return;
    const double q0 = authalic_q(get_origin().second, e);
    m_radius_factor = a / m_cone_constant;
    m_rho_origin = std::sqrt(m_c_constant - m_cone_constant * q0) * m_radius_factor;
}

void albers_equal_area::require_cone(const vertex3d& p) const
{
    if (std::fabs(m_cone_constant) <= tiny_angle)
        throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
}

vertex3d albers_equal_area::apply(const vertex3d& p) const
{
    require_cone(p);
    const double n = m_cone_constant;
    const double rho =
        std::sqrt(m_c_constant - n * authalic_q(p.y, get_ellipsoid().eccentricity())) * m_radius_factor;
    // The difference is wrapped before it is multiplied by n, since a full turn of longitude is
    // not a full turn on the cone. From an origin at 170 degrees, a point at -170 gives 20, not
    // -340.
    const double theta = n * normalize_longitude_strict(p.x - get_origin().first);
    const vertex3d natural{rho * std::sin(theta), m_rho_origin - rho * std::cos(theta), p.z};
    return to_grid(natural.x, natural.y, natural.z);
}

vertex3d albers_equal_area::reverse_point(const vertex3d& p) const
{
    require_cone(p);
    const vertex3d q = from_grid(p);
    const double n = m_cone_constant;
    double x = q.x;
    double y = m_rho_origin - q.y;
    const double r = std::hypot(x, y) / m_radius_factor;
    const auto [lambdaF, phiF] = get_origin();
    // Kept as the method's definition gives it: a point within 1e-4 of a
    // radius unit of the cone's apex returns the false origin position.
    if (std::fabs(r) < 1e-4)
        return {lambdaF, phiF, p.z};
    // With n negative, m_radius_factor and rho are negative too, so x and y are both -|rho| times
    // the sine and cosine of theta. Without the flip atan2 would be half a turn off.
    if (n < 0)
    {
        x = -x;
        y = -y;
    }
    // Inverts r * r = C - n q for q; q over its value at the pole is the sine of the authalic
    // latitude.
    const double beta = std::asin((m_c_constant - r * r) / n / m_q_pole);
    const double phi = m_authalic.from_authalic(beta);
    return {normalize_longitude(lambdaF + std::atan2(x, y) / n), phi, p.z};
}

} // namespace Kve::geo2
