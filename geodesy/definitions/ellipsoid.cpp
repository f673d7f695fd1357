/*
 * Derives the shape constants of an ellipsoid from its major axis and inverse flattening, and
 * computes radii of curvature, mean radii and the meridian quadrant from them. Construction from
 * axes or eccentricity first converts to an inverse flattening, so derive sets the constants in
 * one place and keeps them consistent. Methods ending in _at take a latitude in radians, and most
 * pass its sine to a sibling that takes the sine directly. An inverse flattening of 0 stands for a
 * sphere throughout.
 */
#include "geodesy/definitions/ellipsoid.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

ellipsoid::ellipsoid() : ellipsoid(6378137.0, 298.257223563) {}

ellipsoid::ellipsoid(double a, double inverse_flattening) { derive(a, inverse_flattening); }

void ellipsoid::derive(double a, double inverse_flattening)
{
    m_a = a;
    m_b = a;
    m_f = m_e = m_e_prime = m_e2 = m_e_prime2 = 0.0;
    // Written as a negated test so that NaN is caught along with zero and negative values; the
    // sphere values set above then stand.
    if (!(inverse_flattening > 0.0))
        return;
    m_f = 1.0 / inverse_flattening;
    m_b = (1.0 - m_f) * a;
    // For a = 6378137 and 1/f = 298.257223563 this leads to b = 6356752.3142, e² = 0.00669438 and
    // e'² = 0.00673950.
    const double d = a * a - m_b * m_b;
    m_e2 = d / (a * a);
    m_e_prime2 = d / (m_b * m_b);
    m_e = std::sqrt(m_e2);
    m_e_prime = std::sqrt(m_e_prime2);
}

ellipsoid ellipsoid::construct_from_axes(double a, double b)
{
    const double r = 1.0 - b / a;
    // r is the flattening. Equal axes make it 0, which is passed on as the sphere's 0 instead of
    // being divided by.
    return ellipsoid(a, r == 0.0 ? 0.0 : 1.0 / r);
}

ellipsoid ellipsoid::construct_from_eccentricity(double a, double e2)
{
    // Follows from b/a = √(1 - e²), so e2 is the squared eccentricity and must not exceed 1.
    const double r = 1.0 - std::sqrt(1.0 - e2);
    return ellipsoid(a, r == 0.0 ? 0.0 : 1.0 / r);
}

ellipsoid ellipsoid::construct_undefined()
{
    ellipsoid result(-1.0, 0.0);
    return result;
}

bool ellipsoid::within_tolerance(const ellipsoid& other, double tolerance) const
{
    // Both comparisons are strict, so a tolerance of 0 fails even for identical axes.
    return std::fabs(m_a - other.m_a) < tolerance && std::fabs(m_b - other.m_b) < tolerance;
}

double ellipsoid::meridian_radius(double s) const
{
    // s is the sine of the latitude. The radius is a(1 - e²)/w³, with w³ formed as √w2 · w2. For
    // WGS 84 it grows from about 6335439 m at the equator to 6399594 m at the poles.
    const double w2 = 1.0 - m_e2 * s * s;
    return m_a * (1.0 - m_e2) / (std::sqrt(w2) * w2);
}

double ellipsoid::meridian_radius_at(double latitude) const
{
    return meridian_radius(std::sin(latitude));
}

double ellipsoid::prime_vertical_radius(double s) const
{
    return m_a / std::sqrt(1.0 - m_e2 * s * s);
}

double ellipsoid::prime_vertical_radius_at(double latitude) const
{
    return prime_vertical_radius(std::sin(latitude));
}

double ellipsoid::parallel_radius_at(double latitude) const
{
    return prime_vertical_radius_at(latitude) * std::cos(latitude);
}

double ellipsoid::parallel_radius(double s) const
{
    // Takes the cosine as √(1 - s²), so s must lie within -1 to 1.
    return prime_vertical_radius(s) * std::sqrt(1.0 - s * s);
}

// The prime vertical radius divided by the meridian radius: 1 at the poles and about 1.00674 at
// the WGS 84 equator.
double ellipsoid::curvature_ratio(double s) const { return (1.0 - m_e2 * s * s) / (1.0 - m_e2); }

double ellipsoid::curvature_ratio_at(double latitude) const
{
    return curvature_ratio(std::sin(latitude));
}

double ellipsoid::w_factor(double x) const { return std::sqrt(1.0 - m_e2 * x * x); }

double ellipsoid::v_factor(double x) const { return std::sqrt(1.0 + m_e_prime2 * x * x); }

double ellipsoid::gaussian_radius(double s) const
{
    // The geometric mean of the meridian and prime vertical radii.
    return m_a * std::sqrt(1.0 - m_e2) / (1.0 - m_e2 * s * s);
}

double ellipsoid::gaussian_radius_at(double latitude) const
{
    return gaussian_radius(std::sin(latitude));
}

double ellipsoid::azimuth_radius_at(double latitude, double azimuth) const
{
    const double sin_a = std::sin(azimuth);
    const double sin2 = sin_a * sin_a;
    // Euler's formula for a normal section: azimuth 0 yields the meridian radius, π/2 the prime
    // vertical radius.
    return 1.0 / ((1.0 - sin2) / meridian_radius_at(latitude) +
                  sin2 / prime_vertical_radius_at(latitude));
}

double ellipsoid::geocentric_radius_at(double latitude) const
{
    const double s = std::sin(latitude);
    const double c = std::cos(latitude);
    const double k = 1.0 - m_e2;
    // Distance from the centre to the surface point at a geodetic latitude; it gives a at the
    // equator and b at the poles.
    return m_a * std::sqrt(c * c + k * k * s * s) / std::sqrt(1.0 - m_e2 * s * s);
}

double ellipsoid::height_scale_factor_at(double latitude, double height) const
{
    const double r = gaussian_radius_at(latitude);
    // At a height of 1000 m the factor is about 0.999843; negative heights give values above 1.
    return r / (r + height);
}

double ellipsoid::meridian_quadrant() const
{
    const double e2 = m_e2;
    // A series in e² cut after the fourth power and nested to save multiplications. 12288/16384 is
    // the 3/4 of the first term. WGS 84 gives about 10001965.7 m, a sphere exactly a quarter
    // circle.
    return std::numbers::pi / 2 * m_a * (1.0 - e2) *
           (1.0 + e2 * (12288.0 + e2 * (11520.0 + e2 * (11200.0 + 11025.0 * e2))) / 16384.0);
}

double ellipsoid::arithmetic_mean_radius() const { return m_a * (1.0 - m_f / 2.0); }

double ellipsoid::mean_radius() const { return m_a * (1.0 - m_f / 3.0); }

double ellipsoid::authalic_radius() const
{
    if (m_e == 0.0)
        return m_a; // the formula's limit; it divides by e
    // Radius of the sphere with the same surface area. The logarithm is negative, so the
    // subtraction adds to the 1.
    return m_a *
           std::sqrt((1.0 - ((1.0 - m_e2) / (2.0 * m_e)) * std::log((1.0 - m_e) / (1.0 + m_e))) /
                     2.0);
}

double ellipsoid::volumetric_radius() const
{
    // Equals the cube root of a²b, the radius of the sphere with equal volume.
    return m_a * std::pow(1.0 - m_f, 0.3333333333333333);
}

double ellipsoid::rectifying_radius() const
{
    // Approximates the radius of a sphere with the same meridian length. The fractional power
    // turns the undefined ellipsoid's -1 axes into NaN.
    return std::pow((std::pow(m_a, 1.5) + std::pow(m_b, 1.5)) / 2.0, 0.6666666666666666);
}

double semi_minor_axis(double a, double inverse_flattening)
{
    return inverse_flattening == 0.0 ? a : a * (1.0 - 1.0 / inverse_flattening);
}

// Equal axes return 0, the same sphere convention that semi_minor_axis accepts as input.
double inverse_flattening(double a, double b) { return a == b ? 0.0 : a / (a - b); }

double flattening(double a, double b) { return a == b ? 0.0 : (a - b) / a; }

double eccentricity(double inverse_flattening, bool squared)
{
    const double f = 1.0 / inverse_flattening;
    const double e2 = (2.0 - f) * f;
    return squared ? e2 : std::sqrt(e2);
}

double second_eccentricity(double inverse_flattening, bool squared)
{
    // Asks for the squared value, so no root is taken and then squared again before e² / (1 - e²).
    const double e2 = eccentricity(inverse_flattening, true);
    const double ep2 = e2 / (1.0 - e2);
    return squared ? ep2 : std::sqrt(ep2);
}

} // namespace Kve::geo2
