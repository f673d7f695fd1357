#pragma once
// Normal-aspect Mercator on the ellipsoid, variants A (1SP, 9804), B (2SP,
// 9805) and C (1044). The effective scale (k0, or the parallel factor of
// the standard parallel) is held in the axis factors.

#include "geodesy/projections/conformal_series.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

inline constexpr std::int32_t mercator_variant_a = 1;
inline constexpr std::int32_t mercator_variant_b = 2;
inline constexpr std::int32_t mercator_variant_c = 3;

class mercator : public map_projection
{
public:
    /// Variant 0, scale 1, origin 0 on the default ellipsoid.
    mercator();
    /// Variant A.
    mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
             std::pair<double, double> false_origin, double k0);
    /// Variant B.
    mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi1, std::pair<double, double> false_origin);
    /// Variant C from the standard parallel.
    mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi_f, double phi1,
             std::pair<double, double> false_origin);
    /// Variant C from a scale factor: the standard parallel follows from k0.
    mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi_f, std::pair<double, double> false_origin,
             double k0);
    mercator(const mercator&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new mercator(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override;
    std::string name() const override { return method_name(false); }
    std::uint32_t tag() const override { return make_tag("fmer"); }
    /// Grid north follows the meridians.
    double convergence(const vertex&) const override { return 0.0; }
    vertex scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return true; }

    using projection_item::method_name;
    /// "Mercator 1SP"/"2SP"/"(Variant C)"; the long form "Mercator (Variant A)" etc.
    std::string method_name(bool long_form) const;

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

protected:
    vertex3d reverse_apply(const vertex3d& p) const;

private:
    void set_up(std::int32_t variant, double phi1, std::initializer_list<std::int32_t> bits);

    /// The variant C northing of the latitude of false origin.
    double m_offset = 0.0;
    conformal_series m_conformal;
};

class reverse_mercator : public mercator
{
public:
    using mercator::mercator;
    explicit reverse_mercator(const mercator& forward) : mercator(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_apply(p); }
    transform* clone() const override { return new reverse_mercator(*this); }
    transform* create_inverse() const override { return new mercator(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -mercator::method_code(); }
    std::uint32_t tag() const override { return make_tag("rmer"); }
};

/// ln tan(pi/4 + phi/2).
double spherical_isometric_latitude(double phi);
/// 2 atan(exp psi) - pi/2.
double spherical_latitude_from_isometric(double psi);
/// On the mean sphere of radius 6371007 m.
double arc_length_on_mean_sphere(double angle);
double parallel_arc_length_on_mean_sphere(double angle, double phi);
double arc_angle_on_mean_sphere(double length);
/// 0 within 2e-5 rad of a pole.
double parallel_arc_angle_on_mean_sphere(double length, double phi);

} // namespace Kve::geo2
