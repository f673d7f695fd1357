#pragma once
// Polar stereographic (EPSG Guidance Note 7-2): variant A (method 9810,
// scale factor at the pole), variant B (9829, latitude of the standard
// parallel) and variant C (9830, false origin at the standard parallel),
// chosen by the variant parameter. Input of the forward class: longitude
// and latitude in radians with an ellipsoidal height (kind 274); output
// easting and northing in metres (kind 4116).
//
// The opposite pole has no image: the forward throws undefined_result
// there. At the projection's own pole the reverse returns latitude +-90
// degrees with a meaningless longitude.

#include "geodesy/projections/conformal_series.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class polar_stereographic : public map_projection
{
public:
    enum standard_parallel_variant : std::int32_t
    {
        variant_b = 2,
        variant_c = 3,
    };

    polar_stereographic();
    /// Variant A: origin (lambda0, phi0) with phi0 at a pole, scale factor
    /// k0 at the pole; the hemisphere is that of phi0.
    polar_stereographic(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                        std::pair<double, double> false_origin, double scale_factor);
    /// Variant B or C: central meridian lambda0 and latitude of the standard
    /// parallel phiF in radians; the hemisphere is that of phiF. For variant
    /// C false_origin is the easting and northing at the false origin.
    polar_stereographic(standard_parallel_variant variant, const datum_ellipsoid& ellipsoid,
                        double central_meridian, double standard_parallel, std::pair<double, double> false_origin);
    polar_stereographic(const polar_stereographic&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new polar_stereographic(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override;
    std::string name() const override;
    std::uint32_t tag() const override { return make_tag("fpst"); }
    bool is_conformal() const override { return true; }
    bool is_ups() const override { return is_ups_north() || is_ups_south(); }
    /// s (lambda - lambda0) in [-pi, pi).
    double convergence(const vertex& p) const override;
    /// The point scale including the axis factor (k0 at the pole for
    /// variant A), the same value twice.
    vertex scale_factors(const vertex& p) const override;

    /// The universal polar stereographic parameters: latitude of origin 90
    /// (-90) degrees, central meridian 0, false easting and northing
    /// 2000000 m, scale factor 0.994; the variant is not looked at.
    virtual bool is_ups_north() const;
    virtual bool is_ups_south() const;

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    /// +1 north polar, -1 south polar.
    double hemisphere() const { return m_hemisphere; }
    double rho_factor() const { return m_rho_factor; }
    double northing_offset() const { return m_northing_offset; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    bool is_ups_at(double pole_degrees) const;

    double m_hemisphere = 1.0;
    double m_rho_factor = 0.0;
    double m_northing_offset = 0.0;
    /// The latitude of the reverse from its conformal latitude.
    conformal_series m_conformal;
};

class reverse_polar_stereographic : public polar_stereographic
{
public:
    using polar_stereographic::polar_stereographic;
    explicit reverse_polar_stereographic(const polar_stereographic& forward) : polar_stereographic(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_polar_stereographic(*this); }
    transform* create_inverse() const override { return new polar_stereographic(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -polar_stereographic::method_code(); }
    std::uint32_t tag() const override { return make_tag("rpst"); }
};

} // namespace Kve::geo2
