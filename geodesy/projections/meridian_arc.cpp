/*
 * Converts latitude to distance along a meridian and back, and a longitude difference to distance
 * along a parallel. Two coefficient builders, one in e^2 and one in n, feed a single sine
 * summation that the closed-form reverses use as well. Those reverses take their leading
 * coefficient from the builder of the same order, while the iterative reverse calls meridian_arc
 * itself. Angles are in radians and nothing is kept between calls.
 */
#include "geodesy/projections/meridian_arc.h"

#include "geodesy/projections/angle_normalization.h"

#include <array>
#include <cmath>

namespace Kve::geo2
{
namespace
{

using Series = std::array<double, 6>; // coefficients of phi, sin 2phi, ..., sin 10phi

// The sum of this series times the semi-major axis is the arc. At phi = pi/2 the sines vanish and
// only the first coefficient counts: e2 = 0.00669438 gives 0.998324, so a = 6378137 m has a
// quarter meridian of about 10001966 m.
Series ArcSeriesE2(double e2, int order)
{
    const double e4 = e2 * e2, e6 = e4 * e2;
    // Zeroing the two highest powers shortens the series: the last two coefficients become 0 and
    // the earlier ones lose their tails, while the array keeps the size SumSines expects.
    const double e8 = order > 6 ? e6 * e2 : 0.0, e10 = order > 6 ? e8 * e2 : 0.0;
    return {1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0 - 175.0 * e8 / 16384.0 - 441.0 * e10 / 65536.0,
            -(3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0 + 105.0 * e8 / 4096.0 + 2205.0 * e10 / 131072.0),
            15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0 + 525.0 * e8 / 16384.0 + 1575.0 * e10 / 65536.0,
            -(35.0 * e6 / 3072.0 + 175.0 * e8 / 12288.0 + 3675.0 * e10 / 262144.0),
            315.0 * e8 / 131072.0 + 2205.0 * e10 / 524288.0,
            -693.0 * e10 / 1310720.0};
}

Series ArcSeriesN(double n, int order)
{
    const double n2 = n * n, n3 = n2 * n;
    const double n4 = order > 6 ? n3 * n : 0.0, n5 = order > 6 ? n4 * n : 0.0;
    return {1.0 - n + 5.0 * n2 / 4.0 - 5.0 * n3 / 4.0 + 81.0 * n4 / 64.0 - 81.0 * n5 / 64.0,
            -3.0 * n / 2.0 + 3.0 * n2 / 2.0 - 21.0 * n3 / 16.0 + 21.0 * n4 / 16.0 - 165.0 * n5 / 128.0,
            15.0 * n2 / 16.0 - 15.0 * n3 / 16.0 + 45.0 * n4 / 64.0 - 45.0 * n5 / 64.0,
            -35.0 * n3 / 48.0 + 35.0 * n4 / 48.0 - 385.0 * n5 / 768.0,
            315.0 * n4 / 512.0 - 315.0 * n5 / 512.0,
            -693.0 * n5 / 1280.0};
}

/// c[0] x + sum c[k] sin(2k x), the sines by Clenshaw's recurrence (one
/// sine and one cosine for all terms).
double SumSines(const Series& c, double x)
{
    const double twice_cos = 2.0 * std::cos(2.0 * x);
    double b1 = 0.0, b2 = 0.0;
    // Runs down from the highest term and stops at 1, because c[0] belongs to the linear term and
    // not to a sine.
    for (std::size_t k = c.size() - 1; k >= 1; --k)
    {
        const double b0 = c[k] + twice_cos * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    return c[0] * x + b1 * std::sin(2.0 * x);
}

// Equals (a - b) / (a + b): f = 1/298.257 gives about 0.00167922, and a sphere gives 0.
double ThirdFlattening(const ellipsoid& ell) { return ell.flattening() / (2.0 - ell.flattening()); }

} // namespace

double meridian_arc(const ellipsoid& ell, double phi, int order)
{
    return ell.semi_major_axis() * SumSines(ArcSeriesE2(ell.eccentricity_squared(), order), phi);
}

double meridian_arc_n(const ellipsoid& ell, double phi, int order)
{
    return ell.semi_major_axis() * SumSines(ArcSeriesN(ThirdFlattening(ell), order), phi);
}

double meridian_arc_inverse(const ellipsoid& ell, double arc, int order)
{
    const double a = ell.semi_major_axis();
    double phi = arc / a;
    for (int i = 0; i < max_iterations; ++i)
    {
        // The divisor a stands in for the true slope, the meridional radius M. Each step therefore
        // leaves about |1 - M/a| of the error, under 0.7 percent on an Earth-like ellipsoid.
        const double delta = (meridian_arc(ell, phi, order) - arc) / a;
        phi -= delta;
        // The correction is applied before this test, so the last small step counts too. If the
        // iterations run out, the latest estimate is returned.
        if (std::fabs(delta) < angular_tolerance)
            break;
    }
    return phi;
}

double footpoint_latitude(const ellipsoid& ell, double arc, int order)
{
    const double e2 = ell.eccentricity_squared();
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double e8 = order > 6 ? e6 * e2 : 0.0, e10 = order > 6 ? e8 * e2 : 0.0;
    // mu is the arc rescaled so that a quarter meridian becomes pi/2; the series then adds only
    // the small periodic difference between mu and the latitude.
    const double mu = arc / (ell.semi_major_axis() * ArcSeriesE2(e2, order)[0]);
    const Series f{1.0,
                   3.0 * e2 / 8.0 + 3.0 * e4 / 16.0 + 213.0 * e6 / 2048.0 + 255.0 * e8 / 4096.0 +
                       20861.0 * e10 / 524288.0,
                   21.0 * e4 / 256.0 + 21.0 * e6 / 256.0 + 533.0 * e8 / 8192.0 + 197.0 * e10 / 4096.0,
                   151.0 * e6 / 6144.0 + 151.0 * e8 / 4096.0 + 5019.0 * e10 / 131072.0,
                   1097.0 * e8 / 131072.0 + 1097.0 * e10 / 65536.0,
                   8011.0 * e10 / 2621440.0};
    return SumSines(f, mu);
}

double footpoint_latitude_n(const ellipsoid& ell, double arc, int order)
{
    const double n = ThirdFlattening(ell);
    const double n2 = n * n, n3 = n2 * n;
    const double n4 = order > 6 ? n3 * n : 0.0, n5 = order > 6 ? n4 * n : 0.0;
    const double mu = arc / (ell.semi_major_axis() * ArcSeriesN(n, order)[0]);
    const Series f{1.0,
                   3.0 * n / 2.0 - 27.0 * n3 / 32.0 + 269.0 * n5 / 512.0,
                   21.0 * n2 / 16.0 - 55.0 * n4 / 32.0,
                   151.0 * n3 / 96.0 - 417.0 * n5 / 128.0,
                   1097.0 * n4 / 512.0,
                   8011.0 * n5 / 2560.0};
    return SumSines(f, mu);
}

double parallel_arc(const ellipsoid& ell, double phi, double dlambda)
{
    return std::cos(phi) * ell.prime_vertical_radius_at(phi) * dlambda;
}

} // namespace Kve::geo2
