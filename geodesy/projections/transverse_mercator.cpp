/*
 * Converts longitude and latitude in radians to grid coordinates and back through a complex sine
 * series on the conformal latitude. compute_series derives the radius, the origin's meridian arc
 * and both coefficient sets from the ellipsoid and origin latitude, and both directions then only
 * read them, so it must run again after either input changes. Points more than 90 degrees from the
 * central meridian are folded to the near side, computed there and unfolded. The zoned variant
 * wraps the same two formulas, moving the longitude to a zone's own meridian and carrying the zone
 * number in the easting.
 */
#include "geodesy/projections/transverse_mercator.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/utm_zone.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180.0;

/// The conformal latitude by the isometric latitude Q.
double ConformalBeta(double phi, double e)
{
    // e sin(phi) stays below 1 in size for an ellipsoid with e < 1, so atanh is finite. With e = 0
    // the second term vanishes and the result is phi itself.
    const double q = std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
    return std::atan(std::sinh(q));
}

/// sum over i of c[i] sin(2 (i + 1) (xi + i eta)) by Clenshaw's recurrence
/// in complex numbers written out in reals: (sum c sin(2i xi) cosh(2i eta),
/// sum c cos(2i xi) sinh(2i eta)) from one sine, cosine and exponential.
std::pair<double, double> SineSeries(const std::array<double, 4>& c, double xi, double eta)
{
    const double s = std::sin(2.0 * xi), co = std::cos(2.0 * xi);
    const double ex = std::exp(2.0 * eta);
    const double sh = (ex - 1.0 / ex) / 2.0, ch = (ex + 1.0 / ex) / 2.0;
    const double sin_re = s * ch, sin_im = co * sh;          // sin 2z
    const double cos_re = 2.0 * co * ch, cos_im = -2.0 * s * sh; // 2 cos 2z
    double b1_re = 0.0, b1_im = 0.0, b2_re = 0.0, b2_im = 0.0;
    // k is unsigned, so it is tested before it is decremented: the body sees 3, 2, 1, 0 and the
    // loop stops without indexing past either end.
    for (std::size_t k = c.size(); k-- > 0;)
    {
        // One complex step b = c[k] + 2 cos(2z) b1 - b2. Both parts are computed before b1 and b2
        // shift, because the imaginary part still needs the old b1_re.
        const double re = c[k] + cos_re * b1_re - cos_im * b1_im - b2_re;
        const double im = cos_re * b1_im + cos_im * b1_re - b2_im;
        b2_re = b1_re;
        b2_im = b1_im;
        b1_re = re;
        b1_im = im;
    }
    // The sum is b1 times sin(2z), multiplied out as complex numbers.
    return {b1_re * sin_re - b1_im * sin_im, b1_re * sin_im + b1_im * sin_re};
}

} // namespace

// Applying it twice returns the start: 100 degrees gives 80 and 80 gives 100; -100 gives -80.
double mirror_angle(double x) { return x >= 0.0 ? pi - x : -pi - x; }

double mirror_northing_angle(double x, bool north)
{
    if (std::fabs(x) >= pole_limit)
        return x;
    // For x = -80 degrees the north side gives 260 and the south side -100, the same direction but
    // a full meridian circle apart in northing.
    return north || x >= 0.0 ? pi - x : -pi - x;
}

double utm_default_parameter(std::int32_t id, bool north)
{
    switch (id)
    {
    // This is in degrees, the central meridian of zone 31, whereas the projection's own origin is
    // held in radians.
    case projection_longitude_of_origin: return 3.0;
    case projection_false_easting: return 500000.0;
    case projection_false_northing: return north ? 0.0 : 10000000.0;
    case projection_scale_factor: return 0.9996;
    default: return 0.0;
    }
}

transverse_mercator_base::transverse_mercator_base(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                                   std::pair<double, double> false_origin, double k0)
    : map_projection(ellipsoid, origin, false_origin, k0)
{
}

void transverse_mercator_base::compute_series()
{
    const double f = get_ellipsoid().flattening();
    // A flattening of 1/298.257 gives n of about 0.00168, so n4 is near 8e-12. A sphere gives n =
    // 0, which leaves m_b equal to the semi-major axis and all the series coefficients zero.
    const double n = f / (2.0 - f), n2 = n * n, n3 = n2 * n, n4 = n3 * n;
    m_b = get_ellipsoid().semi_major_axis() / (1.0 + n) * (1.0 + n2 / 4.0 + n4 / 64.0);
    m_h = {n / 2.0 - 2.0 * n2 / 3.0 + 5.0 * n3 / 16.0 + 41.0 * n4 / 180.0,
           13.0 * n2 / 48.0 - 3.0 * n3 / 5.0 + 557.0 * n4 / 1440.0, 61.0 * n3 / 240.0 - 103.0 * n4 / 140.0,
           49561.0 * n4 / 161280.0};
    m_h_reverse = {n / 2.0 - 2.0 * n2 / 3.0 + 37.0 * n3 / 96.0 - n4 / 360.0,
                   n2 / 48.0 + n3 / 15.0 - 437.0 * n4 / 1440.0, 17.0 * n3 / 480.0 - 37.0 * n4 / 840.0,
                   4397.0 * n4 / 161280.0};
    m_conformal = conformal_series(n);
    const double phi0 = get_origin().second;
    // At exactly 0 and +-pi/2 the sine terms vanish and the conformal latitude equals phi0, so m_b
    // phi0 is the meridian arc there. The branch also keeps tan(phi0) away from the pole.
    if (std::fabs(phi0) <= 2e-5 || std::fabs(phi0) >= pole_limit)
    {
        m_m0 = m_b * phi0;
        return;
    }
    const double beta0 = ConformalBeta(phi0, get_ellipsoid().eccentricity());
    // This is the forward series with eta = 0, that is, on the central meridian. Subtracting the
    // result in forward_formula makes northings count from the origin latitude.
    double xi0 = beta0;
    for (std::size_t i = 0; i < 4; ++i)
        xi0 += m_h[i] * std::sin(2.0 * (i + 1) * beta0);
    m_m0 = m_b * xi0;
}

vertex3d transverse_mercator_base::forward_formula(const vertex3d& p) const
{
    double l = normalize_longitude_strict(p.x - get_origin().first);
    // On the equator at 90 degrees cos(beta) sin(l) reaches 1 and atanh is infinite, so the point
    // is refused before any series work.
    if (std::fabs(std::fabs(l) - half_pi) <= tiny_angle)
        throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
    const bool beyond = std::fabs(l) > half_pi;
    if (beyond)
        l = mirror_angle(l);
    // beta = atan(sinh Q), Q = asinh(tan phi) - e atanh(e sin phi), is the
    // conformal latitude, taken from its series; xi0 = asin(sin beta cosh
    // eta0) is the same angle as atan2(sin beta, cos beta cos L) for |L| <= pi/2.
    const double beta = m_conformal.to_conformal(p.y);
    const double sin_beta = std::sin(beta), cos_beta = std::cos(beta);
    const double eta0 = std::atanh(cos_beta * std::sin(l));
    const double xi0 = std::atan2(sin_beta, cos_beta * std::cos(l));
    const auto [dxi, deta] = SineSeries(m_h, xi0, eta0);
    double xi = xi0 + dxi;
    const double eta = eta0 + deta;
    // The fold in longitude is undone in xi, after the series: a point at 100 degrees is computed
    // at 80, and a xi of 30 degrees becomes 150.
    if (beyond)
        xi = mirror_northing_angle(xi, m_north);
    return to_grid(m_b * eta, m_b * xi - m_m0, p.z);
}

vertex3d transverse_mercator_base::reverse_formula(const vertex3d& p) const
{
    const vertex3d natural = from_grid(p);
    const double eta1 = natural.x / m_b;
    // The origin's arc goes back on before dividing, the reverse order of forward_formula.
    const double xi1 = (natural.y + m_m0) / m_b;
    // The side is read from xi1 before the series correction, matching the forward direction,
    // which mirrors the finished xi.
    const bool beyond = std::fabs(xi1) > half_pi;
    const auto [dxi, deta] = SineSeries(m_h_reverse, xi1, eta1);
    const double xi0 = xi1 - dxi;
    const double eta0 = eta1 - deta;
    // beta' = asin(sin xi0' / cosh eta0') and L = asin(tanh eta0' / cos beta')
    // in their atan2 forms; the latitude of the conformal latitude beta'
    // (the root of q = Q' + e atanh(e tanh q), phi = atan(sinh q)) from its series.
    // sinh from one exponential: its rounding is absolute (about 1e-16),
    // which is all the longitude sees. sin 2beta' and cos 2beta' for the
    // latitude series come from the atan2 arguments, not from beta'.
    const double sin_xi = std::sin(xi0), cos_xi = std::cos(xi0);
    const double ex = std::exp(eta0);
    const double sinh_eta = (ex - 1.0 / ex) / 2.0;
    // No overflow short of the singular points of the method (|eta| > 350).
    const double r2 = sinh_eta * sinh_eta + cos_xi * cos_xi;
    const double r = std::sqrt(r2);
    const double beta = std::atan2(sin_xi, r);
    // r2 + sin^2(xi0) equals cosh^2(eta0), which is at least 1, so the divisions by rho2 cannot
    // hit zero.
    const double rho2 = r2 + sin_xi * sin_xi;
    // The absolute cosine yields the near-side longitude even for a mirrored xi. With xi0 = 150
    // degrees the sine is still 0.5, so the latitude is unaffected, and mirror_angle then restores
    // the far-side longitude.
    double l = std::atan2(sinh_eta, std::fabs(cos_xi));
    if (beyond)
        l = mirror_angle(l);
    return {normalize_longitude(l + get_origin().first),
            m_conformal.from_conformal(beta, 2.0 * sin_xi * r / rho2, (r2 - sin_xi * sin_xi) / rho2), natural.z};
}

std::pair<double, bool> transverse_mercator_base::mirrored_longitude(double lambda) const
{
    // A difference of 100 degrees returns 80 and true; exactly 90 returns unchanged with false.
    double l = angle_minus_pi_to_pi(lambda - get_origin().first);
    const bool beyond = std::fabs(l) > half_pi;
    return {beyond ? mirror_angle(l) : l, beyond};
}

double transverse_mercator_base::convergence(const vertex& p) const
{
    const auto [l, beyond] = mirrored_longitude(p.x);
    const double phi = p.y;
    const double t = std::tan(phi), tt = t * t, c = std::cos(phi);
    // d is the ratio of the prime vertical to the meridian radius of curvature, 1 on a sphere.
    // There big_p below reduces to 2 - tt.
    const double d = 1.0 + get_ellipsoid().second_eccentricity_squared() * c * c;
    const double g = l * l * c * c;
    const double big_p = ((((11.0 - 24.0 * tt) * d - (11.0 - 36.0 * tt)) * d + (2.0 - 14.0 * tt)) * d + tt) * d;
    // The size is worked out without sign so that the folds below act on an angle from 0 upwards;
    // the signs of l and phi are put back last. West of the meridian and south of the equator the
    // two flips cancel.
    double gamma = std::fabs(std::sin(phi) * l *
                             (1.0 + g * ((2.0 * d - 1.0) * d / 3.0 +
                                         g * (big_p / 15.0 + g * (17.0 - 26.0 * tt + 2.0 * tt * tt) / 315.0))));
    if (gamma > pi)
        gamma = 2.0 * pi - gamma;
    // Close to the pole gamma approaches l, so a point 100 degrees away is computed as 80 and
    // becomes 100 here.
    if (beyond)
        gamma = pi - gamma;
    if (l < 0.0)
        gamma = -gamma;
    if (phi < 0.0)
        gamma = -gamma;
    return gamma;
}

vertex transverse_mercator_base::scale_factors(const vertex& p) const
{
    // The mirror flag is not needed, since l enters only squared through g. On the central
    // meridian g is 0 and k is just the scale factor.
    const double l = mirrored_longitude(p.x).first;
    const double t = std::tan(p.y), tt = t * t, c = std::cos(p.y);
    const double d = 1.0 + get_ellipsoid().second_eccentricity_squared() * c * c;
    const double g = l * l * c * c;
    const double big_p = (((4.0 - 24.0 * tt) * d + (24.0 * tt + 1.0)) * d - 4.0 * tt) * d;
    const double k = get_scale_factor() *
                     (1.0 + g * (d / 2.0 + g * (big_p / 24.0 + g * (61.0 - 148.0 * tt + 16.0 * tt * tt) / 720.0)));
    return {k, k};
}

transverse_mercator::transverse_mercator() { transverse_mercator::recompute_derived_constants(); }

transverse_mercator::transverse_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                         std::pair<double, double> false_origin, double k0)
    : transverse_mercator_base(ellipsoid, origin, false_origin, k0)
{
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing, projection_scale_factor});
    // While a constructor runs, an override in a derived class cannot be reached, so derived
    // constructors must redo their own settings afterwards.
    transverse_mercator::recompute_derived_constants();
}

transverse_mercator::transverse_mercator(zoned_tag, const datum_ellipsoid& ellipsoid, double initial_longitude,
                                         double latitude_of_origin, std::pair<double, double> false_origin, double k0,
                                         double zone_width)
    : transverse_mercator_base(ellipsoid, {initial_longitude, latitude_of_origin}, false_origin, k0)
{
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing, projection_scale_factor, projection_zone_width});
    set_zone_width(zone_width, false);
    // The variant has to be set before the recompute, which tests zoned() to decide whether UTM
    // detection applies.
    set_variant(tm_variant_zoned, false);
    transverse_mercator::recompute_derived_constants();
}

namespace
{

constexpr double zone_easting = 1000000.0;

} // namespace

vertex3d transverse_mercator::zoned_forward(const vertex3d& p) const
{
    const double width = get_zone_width();
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(width > 0.0))
        throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
    double offset = std::fmod(p.x - get_origin().first, 2.0 * pi);
    // fmod keeps the sign of its dividend; -1 degree becomes 359 and so falls in the last zone.
    if (offset < 0.0)
        offset += 2.0 * pi;
    const double zone = std::floor(offset / width) + 1.0;
    // With 6 degree zones from 0, longitude 10 has zone 2 and is shifted by 9, leaving 1 degree
    // from the zone's meridian. The initial longitude stays in, because forward_formula subtracts
    // it.
    vertex3d grid = forward_formula({p.x - (zone - 0.5) * width, p.y, p.z});
    grid.x += zone * zone_easting;
    return grid;
}

vertex3d transverse_mercator::zoned_reverse(const vertex3d& p) const
{
    // An easting of 2,500,000 splits into zone 2 and 500,000. This relies on the easting within a
    // zone, false easting included, lying from 0 up to but not including 1,000,000.
    const double zone = std::floor(p.x / zone_easting);
    vertex3d geographic = reverse_formula({p.x - zone * zone_easting, p.y, p.z});
    geographic.x = normalize_longitude(geographic.x + (zone - 0.5) * get_zone_width());
    return geographic;
}

transverse_mercator::transverse_mercator(const transverse_mercator& other) : transverse_mercator_base(other)
{
    // The series is rebuilt from the copied ellipsoid and origin; m_north comes across with the
    // base copy. clone and create_inverse both pass through here.
    compute_series();
}

transform* transverse_mercator::create_inverse() const { return new reverse_transverse_mercator(*this); }

std::int32_t transverse_mercator::method_code() const { return get_variant() == tm_variant_zoned ? 9824 : 9807; }

std::string transverse_mercator::method_name(bool long_form) const
{
    return long_form && get_variant() == tm_variant_zoned ? "Transverse Mercator Zoned Grid System"
                                                          : "Transverse Mercator";
}

bool transverse_mercator::utm_with_false_northing(double false_northing) const
{
    const auto [fe, fn] = get_false_origin();
    const auto [lambda0, phi0] = get_origin();
    // The longitude must be a zone's central meridian: 3 degrees passes, 4 does not. The northing
    // argument separates the hemispheres, so north and south cannot both match.
    return std::fabs(get_scale_factor() - 0.9996) <= angular_tolerance && std::fabs(fn - false_northing) <= 2e-4 &&
           std::fabs(fe - 500000.0) <= 2e-4 && std::fabs(phi0 / degree) <= 8.993206178094346e-10 &&
           utm_zone_of_longitude(lambda0 / degree, true) != 0;
}

bool transverse_mercator::is_utm_north() const { return utm_with_false_northing(0.0); }
bool transverse_mercator::is_utm_south() const { return utm_with_false_northing(10000000.0); }

void transverse_mercator::recompute_derived_constants()
{
    compute_series();
    // Zoned is tested first so that a zoned projection with UTM-like parameters keeps its variant.
    if (zoned())
        m_north = get_origin().second >= 0.0;
    else if (is_utm_north())
    {
        set_variant(tm_variant_utm, false);
        m_north = true;
    }
    else if (is_utm_south())
    {
        set_variant(tm_variant_utm, false);
        // UTM south has its origin on the equator, which the latitude test would count as north,
        // so the side follows from the matched false northing.
        m_north = false;
    }
    else
        m_north = get_origin().second >= 0.0;
}

} // namespace Kve::geo2
