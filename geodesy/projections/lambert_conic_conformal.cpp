/*
 * Projects points through a cone, as a radius and an angle about its apex. The variants first
 * derive the cone constant, the radius factor and the origin's radius from their parameters; the
 * point functions then only read these, so they are stale after a parameter change until
 * recomputed. Forward points pass cone_forward, then to_grid for scale and false origin, then an
 * optional easting sign, and reverse points undo these steps in the opposite order. The west,
 * Belgian and Michigan variants share this path and differ in a sign, an angle and an axis factor.
 */
#include "geodesy/projections/lambert_conic_conformal.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

namespace
{
constexpr double pi = std::numbers::pi;

/// The conformal latitude series of the projection's ellipsoid.
conformal_series conformal_of(const ellipsoid& ellipsoid)
{
    // f / (2 - f) is the third flattening (a - b) / (a + b): f = 1/300 gives 1/599, a sphere gives
    // 0.
    const double f = ellipsoid.flattening();
    return conformal_series(f / (2.0 - f));
}

/// A cone constant of (nearly) zero would be a cylinder; the family keeps a
/// cone and uses n = 1 there.
double usable_cone_constant(double n) { return std::fabs(n) <= tiny_angle ? 1.0 : n; }
} // namespace

void lambert_conic_conformal_base::compute_one_parallel_cone()
{
    const double a = get_ellipsoid().semi_major_axis();
    const double e = get_ellipsoid().eccentricity();
    const double phi0 = get_origin().second;
    const double t0 = lambert_t(phi0, e);
    const double m0 = conformal_parallel_factor(phi0, e);
    // n keeps the sign of the latitude, so a southern origin makes n, the radius factor and all
    // radii negative. cone_reverse relies on this sign.
    const double n = usable_cone_constant(std::sin(phi0));
    m_conformal = conformal_of(get_ellipsoid());
    m_cone_constant = n;
    // Solved from n rho = a m0, which makes the origin's parallel true to scale before the scale
    // factor. For an origin on the equator n is 1 and t0 = m0 = 1, so the factor is a.
    m_radius_factor = a * m0 / (n * std::pow(t0, n));
    m_rho_origin = m_radius_factor * std::pow(t0, n);
}

void lambert_conic_conformal_base::compute_two_parallel_cone()
{
    const double a = get_ellipsoid().semi_major_axis();
    const double e = get_ellipsoid().eccentricity();
    const auto [phi1, phi2] = get_standard_parallels();
    const double tF = lambert_t(get_origin().second, e);
    const double t1 = lambert_t(phi1, e);
    const double m1 = conformal_parallel_factor(phi1, e);
    double n = std::sin(phi1);
    // Coinciding parallels would make the quotient 0/0; its limit, sin(phi1), is used instead. On
    // a sphere, parallels of 30 and 60 degrees give 0.5493 / 0.7677 = 0.7156.
    if (std::fabs(phi1 - phi2) > tiny_angle)
    {
        const double t2 = lambert_t(phi2, e);
        const double m2 = conformal_parallel_factor(phi2, e);
        n = (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
    }
    // Parallels symmetric about the equator, such as 30 and -30 degrees, have equal m and so n =
    // 0, which would divide by zero below.
    n = usable_cone_constant(n);
    m_conformal = conformal_of(get_ellipsoid());
    m_cone_constant = n;
    // With n from the quotient above, phi2 would give the same factor, since m1 / t1^n = m2 /
    // t2^n.
    m_radius_factor = a * m1 / (n * std::pow(t1, n));
    m_rho_origin = m_radius_factor * std::pow(tF, n);
}

vertex3d lambert_conic_conformal_base::cone_forward(const vertex3d& p) const
{
    const double e = get_ellipsoid().eccentricity();
    const double n = m_cone_constant;
    const double rho = m_radius_factor * std::pow(lambert_t(p.y, e), n);
    // The longitude difference must be reduced before n multiplies it, because an extra full turn
    // shifts theta by 2 pi n, which is no full turn for a fractional n. From 179 to -179 degrees
    // the difference has to be 2, not -358.
    const double theta = n * normalize_longitude_strict(p.x - get_origin().first) - m_angle_correction;
    // For negative n both rho and theta change sign, so x still grows eastwards and y northwards.
    return {rho * std::sin(theta), m_rho_origin - rho * std::cos(theta), p.z};
}

vertex3d lambert_conic_conformal_base::cone_reverse(const vertex3d& p) const
{
    const double n = m_cone_constant;
    double x = p.x;
    double y = m_rho_origin - p.y;
    double rho = std::hypot(x, y);
    // hypot gives a positive radius, but the factor is negative for negative n. Flipping all three
    // restores the signs of the forward formulas; otherwise pow would get a negative base and
    // atan2 the opposite quadrant.
    if (n < 0)
    {
        x = -x;
        y = -y;
        rho = -rho;
    }
    // At the apex rho is 0, so t is 0 for positive n and infinite for negative n. The arctangent
    // below turns these into +90 and -90 degrees without a special case.
    const double t = std::pow(rho / m_radius_factor, 1.0 / n);
    const double delta_lambda = (std::atan2(x, y) + m_angle_correction) / n;
    // t is that of the conformal latitude on the sphere: the series gives
    // the latitude the fixed-point iteration on t converges to, at once.
    const double phi = m_conformal.from_conformal(pi / 2 - 2 * std::atan(t));
    return {normalize_longitude(get_origin().first + delta_lambda), phi, p.z};
}

vertex3d lambert_conic_conformal_base::forward_point(const vertex3d& p) const
{
    const vertex3d natural = cone_forward(p);
    vertex3d q = to_grid(natural.x, natural.y, natural.z);
    // The sign is applied after the false origin, so it also negates the false easting that
    // to_grid added.
    if (counts_westwards())
        q.x = -q.x;
    return q;
}

vertex3d lambert_conic_conformal_base::reverse_point(const vertex3d& p) const
{
    vertex3d q = p;
    // The forward direction negates last, so the sign has to be undone before from_grid removes
    // the false origin.
    if (counts_westwards())
        q.x = -q.x;
    return cone_reverse(from_grid(q));
}

double lambert_conic_conformal_base::convergence(const vertex& p) const
{
    double d = p.x - get_origin().first;
    // Wraps d into [-pi, pi); 190 degrees becomes -170. Values already in range skip the
    // arithmetic and its rounding.
    if (d < -pi || d >= pi)
        d = (d + pi) - 2 * pi * std::floor((d + pi) / (2 * pi)) - pi;
    const bool far = std::fabs(d) > pi / 2;
    if (far)
        d = d >= 0 ? pi - d : -pi - d;
    double gamma = std::fabs(m_cone_constant * d);
    if (gamma > pi)
        gamma = 2 * pi - gamma;
    if (far)
        gamma = pi - gamma;
    if (d < 0)
        gamma = -gamma;
    if (p.y < 0)
        gamma = -gamma;
    return gamma;
}

// --- 1SP ---------------------------------------------------------------------

lambert_conic_conformal_1sp::lambert_conic_conformal_1sp() { compute_one_parallel_cone(); }

lambert_conic_conformal_1sp::lambert_conic_conformal_1sp(const datum_ellipsoid& ellipsoid,
                                                         std::pair<double, double> origin,
                                                         std::pair<double, double> false_origin,
                                                         double scale_factor)
    : lambert_conic_conformal_base(ellipsoid, origin, false_origin, scale_factor)
{
    // The scale factor is listed here whatever its value, unlike in the 2SP constructor.
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin,
                        projection_false_easting, projection_false_northing, projection_scale_factor});
    set_variant(1, false);
    compute_one_parallel_cone();
}

// Returns a new object that the caller owns. The reverse copies the derived constants along with
// the parameters, so it needs no recomputation. The same holds for the other create_inverse
// functions here.
transform* lambert_conic_conformal_1sp::create_inverse() const
{
    return new reverse_lambert_conic_conformal_1sp(*this);
}

bool lambert_conic_conformal_1sp::affects_derived_constants(std::int32_t id) const
{
    // The longitude of origin, scale factor and false origin are absent because they are read for
    // each point and do not enter the cone.
    return id == projection_ellipsoid || id == projection_latitude_of_origin;
}

// --- 1SP West ------------------------------------------------------------------

lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const datum_ellipsoid& ellipsoid,
                                                                   std::pair<double, double> origin,
                                                                   std::pair<double, double> false_origin,
                                                                   double scale_factor)
    : lambert_conic_conformal_1sp(ellipsoid, origin, false_origin, scale_factor)
{
    set_orientation(3, false);
    // Stored negated because forward_point negates the sum. With a given false easting of 500000,
    // a scaled x of 1000 becomes -499000 and then 499000, smaller towards the east.
    set_false_origin({-false_origin.first, false_origin.second}, false);
}

transform* lambert_conic_conformal_1sp_west::create_inverse() const
{
    return new reverse_lambert_conic_conformal_1sp_west(*this);
}

bool lambert_conic_conformal_1sp_west::affects_derived_constants(std::int32_t id) const
{
    // The cone does not depend on the orientation; it is listed for the stored false easting,
    // which notify_parameter_changed adjusts.
    return lambert_conic_conformal_1sp::affects_derived_constants(id) || id == projection_orientation;
}

void lambert_conic_conformal_1sp_west::notify_parameter_changed(std::int32_t id)
{
    // The orientation setter ignores an unchanged value, so every notified
    // change of it flips the easting's direction and with it the sign under
    // which the false easting is stored.
    if (id == projection_orientation)
    {
        // One negation serves both directions: 500000 becomes -500000 on switching to 3, and
        // 500000 again on leaving it. The cone stays valid, hence the early return.
        const auto [easting, northing] = get_false_origin();
        set_false_origin({-easting, northing}, false);
        return;
    }
    compute_one_parallel_cone();
}

// --- 2SP -----------------------------------------------------------------------

lambert_conic_conformal_2sp::lambert_conic_conformal_2sp() { compute_two_parallel_cone(); }

lambert_conic_conformal_2sp::lambert_conic_conformal_2sp(const datum_ellipsoid& ellipsoid,
                                                         std::pair<double, double> false_origin_position,
                                                         std::pair<double, double> false_origin,
                                                         double scale_factor, double standard_parallel_1,
                                                         double standard_parallel_2)
    : lambert_conic_conformal_base(ellipsoid, false_origin_position, false_origin, scale_factor)
{
    set_origin_parameter_bits(scale_factor, true);
    set_variant(2, false);
    set_standard_parallels({standard_parallel_1, standard_parallel_2}, false);
    // Must follow set_standard_parallels, whose values it reads. The origin held by the base is
    // the false origin position, so natural y is 0 at its latitude on the central meridian.
    compute_two_parallel_cone();
}

transform* lambert_conic_conformal_2sp::create_inverse() const
{
    return new reverse_lambert_conic_conformal_2sp(*this);
}

bool lambert_conic_conformal_2sp::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_latitude_of_origin ||
           id == projection_standard_parallel_1 || id == projection_standard_parallel_2;
}

// --- Belgium -------------------------------------------------------------------

lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium()
{
    // Setting the angle after the base constructor has computed the cone is enough, since only the
    // point formulas use it. On the central meridian, at a radius of 7000000 m, it moves x by
    // about -994 m.
    set_angle_correction(belgium_angle);
}

lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium(
    const datum_ellipsoid& ellipsoid, std::pair<double, double> false_origin_position,
    std::pair<double, double> false_origin, double scale_factor, double standard_parallel_1,
    double standard_parallel_2)
    : lambert_conic_conformal_2sp(ellipsoid, false_origin_position, false_origin, scale_factor,
                                  standard_parallel_1, standard_parallel_2)
{
    set_angle_correction(belgium_angle);
}

transform* lambert_conic_conformal_2sp_belgium::create_inverse() const
{
    return new reverse_lambert_conic_conformal_2sp_belgium(*this);
}

void lambert_conic_conformal_2sp_belgium::recompute_derived_constants()
{
    set_angle_correction(belgium_angle);
    compute_two_parallel_cone();
}

// --- Michigan ------------------------------------------------------------------

lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan() { apply_ellipsoid_scale(); }

lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan(
    const datum_ellipsoid& ellipsoid, std::pair<double, double> false_origin_position,
    std::pair<double, double> false_origin, double scale_factor, double standard_parallel_1,
    double standard_parallel_2)
    : lambert_conic_conformal_2sp(ellipsoid, false_origin_position, false_origin, scale_factor,
                                  standard_parallel_1, standard_parallel_2)
{
    apply_ellipsoid_scale();
}

transform* lambert_conic_conformal_2sp_michigan::create_inverse() const
{
    return new reverse_lambert_conic_conformal_2sp_michigan(*this);
}

// With k0 = 1 the axis factors become K, with k0 = 0.9999 about 0.9999382. A k0 within 1e-9 of K
// counts as already containing it and leaves the factors alone, as K would otherwise enter twice
// (1.0000764). The height factor stays 1.
void lambert_conic_conformal_2sp_michigan::apply_ellipsoid_scale()
{
    const double k0 = get_scale_factor();
    const bool is_one = std::fabs(k0 - 1.0) <= 1e-9;
    const bool is_michigan_scale = std::fabs(k0 - m_ellipsoid_scale) <= 1e-9;
    if (is_one || !is_michigan_scale)
        set_axis_scales(m_ellipsoid_scale * k0, m_ellipsoid_scale * k0, 1.0);
}

void lambert_conic_conformal_2sp_michigan::recompute_derived_constants()
{
    apply_ellipsoid_scale();
    compute_two_parallel_cone();
}

bool lambert_conic_conformal_2sp_michigan::affects_derived_constants(std::int32_t id) const
{
    // The scale factor matters here, unlike in the plain 2SP, because the axis factors are derived
    // from it.
    return lambert_conic_conformal_2sp::affects_derived_constants(id) || id == projection_scale_factor;
}

} // namespace Kve::geo2
