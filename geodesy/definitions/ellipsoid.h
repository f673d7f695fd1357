#pragma once
// An ellipsoid of revolution: its defining and derived parameters, and the
// radii of curvature and other quantities computed from them. Lengths are
// in the owner's length unit, angles in radians.

namespace Kve::geo2
{

class ellipsoid
{
public:
    /// WGS 84.
    ellipsoid();
    /// An inverse flattening that is 0, negative or NaN gives a sphere of radius a.
    ellipsoid(double a, double inverse_flattening);
    virtual ~ellipsoid() = default;
    ellipsoid(const ellipsoid&) = default;
    ellipsoid& operator=(const ellipsoid&) = default;

    static ellipsoid construct_from_flattening(double a, double inverse_flattening)
    {
        return ellipsoid(a, inverse_flattening);
    }
    static ellipsoid construct_from_axes(double a, double b);
    static ellipsoid construct_from_eccentricity(double a, double e2);
    /// a = b = -1: no ellipsoid could be determined.
    static ellipsoid construct_undefined();

    double semi_major_axis() const { return m_a; }
    double semi_minor_axis() const { return m_b; }
    double flattening() const { return m_f; }
    /// 0 for a sphere.
    double inverse_flattening() const { return m_f == 0.0 ? 0.0 : 1.0 / m_f; }
    double eccentricity() const { return m_e; }
    double second_eccentricity() const { return m_e_prime; }
    double eccentricity_squared() const { return m_e2; }
    double second_eccentricity_squared() const { return m_e_prime2; }

    /// Both axes within 1e-4.
    bool operator==(const ellipsoid& other) const { return within_tolerance(other, 1e-4); }
    bool operator!=(const ellipsoid& other) const { return !(*this == other); }
    /// Both axes strictly within the tolerance; a NaN difference fails.
    bool within_tolerance(const ellipsoid& other, double tolerance) const;

    double meridian_radius_at(double latitude) const;
    double meridian_radius(double sine) const;
    double prime_vertical_radius_at(double latitude) const;
    double prime_vertical_radius(double sine) const;
    double parallel_radius_at(double latitude) const;
    double parallel_radius(double sine) const;
    double curvature_ratio_at(double latitude) const;
    double curvature_ratio(double sine) const;
    double w_factor(double x) const;
    double v_factor(double x) const;
    double gaussian_radius_at(double latitude) const;
    double gaussian_radius(double sine) const;
    double azimuth_radius_at(double latitude, double azimuth) const;
    double geocentric_radius_at(double latitude) const;
    double height_scale_factor_at(double latitude, double height) const;
    /// Length of the meridian from equator to pole (series to e^8).
    double meridian_quadrant() const;
    double arithmetic_mean_radius() const;
    double mean_radius() const;
    /// Radius of the sphere of equal surface; a for a sphere.
    double authalic_radius() const;
    double volumetric_radius() const;
    double rectifying_radius() const;

private:
    void derive(double a, double inverse_flattening);

    double m_a = 0;
    double m_b = 0;
    double m_f = 0;
    double m_e = 0;
    double m_e_prime = 0;
    double m_e2 = 0;
    double m_e_prime2 = 0;
};

/// a (1 - 1/inverse flattening); a when the inverse flattening is 0.
double semi_minor_axis(double a, double inverse_flattening);
/// a / (a - b); 0 when a equals b.
double inverse_flattening(double a, double b);
double flattening(double a, double b);
/// e² (squared) or e from the inverse flattening.
double eccentricity(double inverse_flattening, bool squared);
double second_eccentricity(double inverse_flattening, bool squared);

} // namespace Kve::geo2
