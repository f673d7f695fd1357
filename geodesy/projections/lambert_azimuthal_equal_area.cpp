/*
 * Maps longitude and latitude to a plane that preserves areas, and back, using the authalic
 * latitude beta. recompute_derived_constants() decides from the origin's latitude whether the
 * polar or the oblique formulas apply and records this as the orientation, on which apply() and
 * reverse_point() both branch, so it has to run before either. Points without an image or a
 * preimage end in an undefined_result exception.
 */
#include "geodesy/projections/lambert_azimuthal_equal_area.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{
// Callers pass their own input point, so a failure in the reverse reports grid coordinates.
[[noreturn]] void undefined_at(const vertex3d& p)
{
    throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
}

/// asin of an argument that rounding may push just past +-1; further out
/// the point has no preimage.
double checked_asin(double x, const vertex3d& p)
{
    // An argument of 1 + 1e-13 counts as 1, while 1.001 throws.
    if (std::fabs(x) > 1.0 + 1e-12)
        undefined_at(p);
    return std::asin(std::fmax(-1.0, std::fmin(1.0, x)));
}
} // namespace

lambert_azimuthal_equal_area::lambert_azimuthal_equal_area() { recompute_derived_constants(); }

lambert_azimuthal_equal_area::lambert_azimuthal_equal_area(const datum_ellipsoid& ellipsoid,
                                                           std::pair<double, double> origin,
                                                           std::pair<double, double> false_origin,
                                                           double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    set_origin_parameter_bits(scale_factor);
    recompute_derived_constants();
}

transform* lambert_azimuthal_equal_area::create_inverse() const
{
    return new reverse_lambert_azimuthal_equal_area(*this);
}

// The origin's longitude is read on each call and enters no stored constant.
bool lambert_azimuthal_equal_area::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_latitude_of_origin;
}

void lambert_azimuthal_equal_area::recompute_derived_constants()
{
    const double a = get_ellipsoid().semi_major_axis();
    const double e = get_ellipsoid().eccentricity();
    const double phi0 = get_origin().second;
    m_authalic = authalic_series(e);
    m_q_pole = m_authalic.q_pole();
    // The radius of the sphere with the same surface area as the ellipsoid.
    m_rq = a * std::sqrt(m_q_pole / 2.0);
    m_half_over_rq = 0.5 / m_rq;
    // Towards a pole the parallel's radius and cos(beta0) both go to 0, and D would be a quotient
    // of two vanishing numbers. The polar branches do without D.
    if (std::fabs(phi0) >= pole_limit)
    {
        set_orientation(phi0 > 0 ? north_polar : south_polar, false);
        m_sin_beta0 = std::sin(phi0);
        m_cos_beta0 = std::cos(phi0);
        m_d_factor = 1.0;
        return;
    }
    set_orientation(oblique, false);
    const double beta0 = std::asin(authalic_q(phi0, e) / m_q_pole);
    m_sin_beta0 = std::sin(beta0);
    m_cos_beta0 = std::cos(beta0);
    // x is multiplied by D and y divided by it, which leaves areas unchanged while correcting the
    // scale at the origin; on a sphere D is 1.
    m_d_factor = get_ellipsoid().parallel_radius_at(phi0) / (m_cos_beta0 * m_rq);
}

vertex3d lambert_azimuthal_equal_area::apply(const vertex3d& p) const
{
    const double a = get_ellipsoid().semi_major_axis();
    const double dlambda = normalize_longitude_strict(p.x - get_origin().first);
    vertex3d natural{0.0, 0.0, p.z};
    switch (get_orientation())
    {
    case north_polar:
    {
        // rho^2 = a^2 (qP - q), formed as one difference to keep digits near the pole. On a sphere
        // qP is 2 and q is 0 at the equator, so the equator has rho = 1.41421 a.
        const double rho = a * std::sqrt(authalic_q_below_pole(p.y, get_ellipsoid().eccentricity()));
        natural.x = rho * std::sin(dlambda);
        natural.y = -rho * std::cos(dlambda);
        break;
    }
    case south_polar:
    {
        // The southern aspect mirrors the northern: the latitude changes sign, and the central
        // meridian runs up the grid from the pole instead of down.
        const double rho = a * std::sqrt(authalic_q_below_pole(-p.y, get_ellipsoid().eccentricity()));
        natural.x = rho * std::sin(dlambda);
        natural.y = rho * std::cos(dlambda);
        break;
    }
    default:
    {
        const double q = authalic_q(p.y, get_ellipsoid().eccentricity());
        // sin beta = q / qP; rounding can carry q at a pole just past qP.
        const double sin_beta = std::fmax(-1.0, std::fmin(1.0, q / m_q_pole));
        const double cos_beta = std::sqrt(1.0 - sin_beta * sin_beta);
        // This is 1 + cos C, C being the angular distance from the origin on the authalic sphere:
        // 2 at the origin, where b equals Rq, and 0 at the antipode.
        const double denominator = 1.0 + m_sin_beta0 * sin_beta + m_cos_beta0 * cos_beta * std::cos(dlambda);
        // The antipode of the origin spreads over the outer circle; rounding
        // leaves a trace of the vanishing denominator.
        if (denominator <= 1e-12)
            undefined_at(p);
        const double b = m_rq * std::sqrt(2.0 / denominator);
        natural.x = b * m_d_factor * cos_beta * std::sin(dlambda);
        natural.y = (b / m_d_factor) * (m_cos_beta0 * sin_beta - m_sin_beta0 * cos_beta * std::cos(dlambda));
        break;
    }
    }
    return to_grid(natural.x, natural.y, natural.z);
}

vertex3d lambert_azimuthal_equal_area::reverse_point(const vertex3d& p) const
{
    const vertex3d q = from_grid(p);
    const std::int32_t aspect = get_orientation();
    double x = q.x;
    double y = q.y;
    // Undoes the D stretch first, so that rho is the true radius on the authalic sphere's map.
    if (aspect != north_polar && aspect != south_polar)
    {
        x /= m_d_factor;
        y *= m_d_factor;
    }
    const double rho = std::hypot(x, y);
    const auto [lambda0, phi0] = get_origin();
    // At the origin the direction is undefined, and the oblique branch divides by rho.
    if (rho < 1e-4)
        return {lambda0, phi0, p.z};
    double phi = 0.0;
    double big_lambda = 0.0;
    if (aspect == north_polar || aspect == south_polar)
    {
        // The authalic colatitude by its half angle: asin((qP - r^2) / qP),
        // a sine next to 1, loses millimetres within metres of the pole.
        const double r = rho / get_ellipsoid().semi_major_axis();
        // For the sphere's equator r = 1.41421 and 2 qP = 4, so the asin is 45 degrees and beta is
        // 0. A radius beyond the image of the opposite pole throws.
        const double beta = half_pi - 2.0 * checked_asin(r / std::sqrt(2.0 * m_q_pole), p);
        phi = m_authalic.from_authalic(aspect == north_polar ? beta : -beta);
        // The signs match those of natural.y in the two polar cases of apply().
        big_lambda = aspect == north_polar ? std::atan2(x, -y) : std::atan2(x, y);
    }
    else
    {
        // C = 2 asin(u): sin C and cos C by the double angle.
        const double u = m_half_over_rq * rho;
        // Called only for its exception: u above 1 means the point lies outside the outer circle
        // of radius 2 Rq.
        checked_asin(u, p);
        // The limit keeps 1 - u2 from going negative when u is just past 1. For rho = Rq, u is
        // 0.5, which gives sin C = 0.866 and cos C = 0.5, so C is 60 degrees.
        const double u2 = std::fmin(1.0, u * u);
        const double sin_c = 2.0 * u * std::sqrt(1.0 - u2);
        const double cos_c = 1.0 - 2.0 * u2;
        const double beta = checked_asin(cos_c * m_sin_beta0 + y * sin_c * m_cos_beta0 / rho, p);
        phi = m_authalic.from_authalic(beta);
        // Both arguments carry the factor rho, which avoids a division and leaves the quadrant
        // intact.
        big_lambda = std::atan2(x * sin_c, rho * m_cos_beta0 * cos_c - y * m_sin_beta0 * sin_c);
    }
    return {normalize_longitude(lambda0 + big_lambda), phi, p.z};
}

} // namespace Kve::geo2
