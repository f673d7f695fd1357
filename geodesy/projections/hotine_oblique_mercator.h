#pragma once
// Hotine oblique Mercator (EPSG Guidance Note 7-2): one class for three
// methods told apart by the variant parameter: 1 (and any value but 2 and
// 3) variant A, EPSG 9812, u from the natural origin; 2 variant B, EPSG
// 9815, u from the projection centre; 3 the Swiss oblique cylindrical,
// EPSG 9814, handled as variant B with an azimuth of 90 degrees. For
// variant B the false origin is the easting and northing of the centre.
//
// Input of the forward class: longitude and latitude in radians with an
// ellipsoidal height (kind 274); output easting and northing in metres
// (kind 4116). Latitudes at the poles are pulled in by 2e-5 rad. Points 90
// degrees from the initial line (U = +-1) give non-finite values. A round
// trip agrees within 1e-13 rad within 5 degrees of the centre.

#include "geodesy/projections/conformal_series.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class hotine_oblique_mercator : public map_projection
{
public:
    /// Chooses the variant B constructor.
    struct variant_b_tag
    {
    };

    hotine_oblique_mercator();
    /// centre (lambdaC, phiC) in radians, false origin in metres, scale
    /// factor kC on the initial line, azimuth alphaC of the initial line at
    /// the centre and rectified grid angle gammaC in radians. Variant A.
    hotine_oblique_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> centre,
                            std::pair<double, double> false_origin, double scale_factor, double azimuth,
                            double rectified_grid_angle);
    hotine_oblique_mercator(const hotine_oblique_mercator&) = default;

    /// Variant B (variant 3 when the azimuth is 90 degrees within 1e-9 rad);
    /// false_origin is the easting and northing at the centre.
    hotine_oblique_mercator(variant_b_tag, const datum_ellipsoid& ellipsoid, std::pair<double, double> centre,
                            std::pair<double, double> false_origin, double scale_factor, double azimuth,
                            double rectified_grid_angle);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new hotine_oblique_mercator(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override;
    std::string name() const override { return method_name(false); }
    std::uint32_t tag() const override { return make_tag("fhom"); }
    bool is_conformal() const override { return true; }
    /// The numeric factors, both replaced by their mean.
    vertex scale_factors(const vertex& p) const override;

    /// Short form ("Oblique Mercator") or long form ("Hotine Oblique
    /// Mercator (Variant B)") of the variant's name.
    std::string method_name(bool long_form) const;

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    double a_over_b() const { return m_a_over_b; }
    double b_constant() const { return m_b; }
    double h_constant() const { return m_h; }
    double u_centre() const { return m_u_centre; }
    double v_centre() const { return m_v_centre; }
    double lon_natural_origin() const { return m_lon_natural_origin; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    /// Marks the given parameters and stores the initial line's angles.
    void set_line_parameters(double azimuth, double rectified_grid_angle);

    double m_a_over_b = 0.0;
    double m_b = 0.0;
    double m_h = 0.0;
    double m_sin_gamma0 = 0.0;
    double m_cos_gamma0 = 1.0;
    double m_sin_grid_angle = 0.0;
    double m_cos_grid_angle = 1.0;
    double m_u_centre = 0.0;
    double m_v_centre = 0.0;
    double m_lon_natural_origin = 0.0;
    /// The latitude of the reverse from its conformal latitude.
    conformal_series m_conformal;
};

class reverse_hotine_oblique_mercator : public hotine_oblique_mercator
{
public:
    using hotine_oblique_mercator::hotine_oblique_mercator;
    explicit reverse_hotine_oblique_mercator(const hotine_oblique_mercator& forward)
        : hotine_oblique_mercator(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_hotine_oblique_mercator(*this); }
    transform* create_inverse() const override { return new hotine_oblique_mercator(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -hotine_oblique_mercator::method_code(); }
    std::uint32_t tag() const override { return make_tag("rhom"); }
};

} // namespace Kve::geo2
