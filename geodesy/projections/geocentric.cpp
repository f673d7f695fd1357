#include "geodesy/projections/geocentric.h"

#include "geodesy/projections/angle_normalization.h"

#include <cmath>

namespace Kve::geo2
{

vertex3d geographic_to_geocentric::apply(const vertex3d& p) const
{
    const double s = std::sin(p.y), c = std::cos(p.y);
    const double n = m_ellipsoid.semi_major_axis() / std::sqrt(1.0 - m_e2 * s * s);
    return {(n + p.z) * c * std::cos(p.x), (n + p.z) * c * std::sin(p.x), (n * (1.0 - m_e2) + p.z) * s};
}

transform* geographic_to_geocentric::create_inverse() const { return new geocentric_to_geographic(m_ellipsoid); }

namespace
{
constexpr double bowring_height = 10000.0;
constexpr double earth_like_e2 = 0.007;
} // namespace

vertex3d geocentric_to_geographic::convert_iterative(const vertex3d& g) const
{
    const double a = m_ellipsoid.semi_major_axis();
    // Geocentric coordinates are far from overflow: no need for hypot's care.
    const double p = std::sqrt(g.x * g.x + g.y * g.y);
    if (std::fabs(g.z) < 0.001)
        return {std::atan2(g.y, g.x), 0.0, p - a};
    if (p < 0.001)
        return {0.0, g.z > 0.0 ? half_pi : -half_pi, std::fabs(g.z) - m_ellipsoid.semi_minor_axis()};
    // The iteration on phi written on t = tan phi (cos phi = 1/sqrt(1 + t^2),
    // sin^2 phi = t^2/(1 + t^2)): the same passes without a trigonometric
    // call. It starts from Bowring's value, which is already good to far
    // below a millimetre near the surface, so one pass usually settles it.
    const double b = m_ellipsoid.semi_minor_axis();
    const double slope = g.z / p;
    const double reduced = slope * a / b; // tan of the reduced latitude
    const double cos_reduced = 1.0 / std::sqrt(1.0 + reduced * reduced);
    const double sin_reduced = reduced * cos_reduced;
    double t = (g.z + m_ellipsoid.second_eccentricity_squared() * b * sin_reduced * sin_reduced * sin_reduced) /
               (p - m_e2 * a * cos_reduced * cos_reduced * cos_reduced);
    double h = 0.0;
    for (int i = 0; i < max_iterations; ++i)
    {
        // With q = sqrt(1 + (1 - e^2) t^2): cos phi = 1/secant and the
        // radius of curvature n = a secant/q.
        const double t2 = t * t;
        const double cosine = 1.0 / std::sqrt(1.0 + t2);
        const double q = std::sqrt(1.0 + (1.0 - m_e2) * t2);
        // The distance along the normal, p cos phi + z sin phi - a^2/n: an
        // error in phi changes it only to second order, so the height of
        // the last pass needs no further pass of its own.
        h = (p + g.z * t - a * q) * cosine;
        // Within 10 km of an earth ellipsoid Bowring's start is already good
        // to 2e-13 rad (a micrometre), far inside the tolerance: no update.
        if (i == 0 && std::fabs(h) < bowring_height && m_e2 < earth_like_e2)
            break;
        // tan phi = (z/p) / (1 - e^2 n/(n + h)), with u = (n + h)/n.
        const double u = 1.0 + h * q * cosine / a;
        const double next = slope * u / (u - m_e2);
        const bool settled = std::fabs(next - t) * cosine * cosine < angular_tolerance;
        t = next;
        if (settled)
            break;
    }
    return {std::atan2(g.y, g.x), std::atan(t), h};
}

vertex3d geocentric_to_geographic::convert_iterative_alt(const vertex3d& g) const
{
    const double a = m_ellipsoid.semi_major_axis();
    const double p = std::hypot(g.x, g.y);
    double phi = std::atan((g.z + m_e2 * g.z) / p);
    double n = a;
    for (int i = 0; i < max_iterations; ++i)
    {
        const double s = std::sin(phi);
        n = a / std::sqrt(1.0 - m_e2 * s * s);
        const double next = std::atan((g.z + m_e2 * n * s) / p);
        const bool settled = std::fabs(next - phi) < angular_tolerance;
        phi = next;
        if (settled)
            break;
    }
    const double s = std::sin(phi);
    n = a / std::sqrt(1.0 - m_e2 * s * s);
    return {std::atan2(g.y, g.x), phi, p * std::cos(phi) + g.z * s - (1.0 - m_e2 * s * s) * n};
}

vertex3d geocentric_to_geographic::convert_bowring(const vertex3d& g) const
{
    const double a = m_ellipsoid.semi_major_axis(), b = m_ellipsoid.semi_minor_axis();
    const double p = std::hypot(g.x, g.y);
    const double beta = std::atan(g.z * a / (b * p));
    const double sb = std::sin(beta), cb = std::cos(beta);
    const double phi = std::atan((g.z + m_ellipsoid.second_eccentricity_squared() * b * sb * sb * sb) /
                                 (p - m_e2 * a * cb * cb * cb));
    const double s = std::sin(phi);
    return {std::atan2(g.y, g.x), phi, p / std::cos(phi) - a / std::sqrt(1.0 - m_e2 * s * s)};
}

namespace
{
/// The cube root of x, which the closed form takes of 1 + s + sqrt(s(2 + s))
/// with s below 1e-3 near the Earth: there five terms of the binomial series
/// and one Halley step give it within 2 units in the last place, at a third
/// of std::cbrt's cost.
double cube_root_near_one(double x)
{
    const double w = x - 1.0;
    if (!(w >= 0.0 && w <= 0.125))
        return std::cbrt(x);
    const double y =
        1.0 + w * (1.0 / 3 + w * (-1.0 / 9 + w * (5.0 / 81 + w * (-10.0 / 243 + w * (22.0 / 729)))));
    const double y3 = y * y * y;
    return y + y * (x - y3) / (2.0 * y3 + x);
}
} // namespace

latitude_and_height closed_form_latitude_and_height(double p, double z, double a, double e2)
{
    const double e4 = e2 * e2;
    // The steps hang one on another, divisions and roots for the most
    // part: the two that can be products are.
    const double inverse_a2 = 1.0 / (a * a);
    const double big_p = p * p * inverse_a2;
    const double q = (1.0 - e2) * z * z * inverse_a2;
    const double r = (big_p + q - e4) * (1.0 / 6.0);
    const double s = e4 * big_p * q / (4.0 * r * r * r);
    const double t = cube_root_near_one(1.0 + s + std::sqrt(s * (2.0 + s)));
    const double u = r * (1.0 + t + 1.0 / t);
    const double v = std::sqrt(u * u + e4 * q);
    const double w = e2 * (u + v - q) / (2.0 * v);
    const double k = std::sqrt(u + v + w * w) - w;
    const double d = k * p / (k + e2);
    // d and z are lengths near the Earth's radius: far from hypot's overflow.
    const double root = std::sqrt(d * d + z * z);
    return {2.0 * std::atan(z / (d + root)), (k + e2 - 1.0) * root / k};
}

vertex3d geocentric_to_geographic::convert_closed_form(const vertex3d& g) const
{
    const double p = std::hypot(g.x, g.y);
    const latitude_and_height lh = closed_form_latitude_and_height(p, g.z, m_ellipsoid.semi_major_axis(), m_e2);
    return {2.0 * std::atan(g.y / (g.x + p)), lh.latitude, lh.height};
}

} // namespace Kve::geo2
