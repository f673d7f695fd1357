#pragma once
// Albers equal-area conic with two standard parallels (EPSG Guidance Note
// 7-2, method 9822). Input of the forward class: longitude and latitude in
// radians with an ellipsoidal height (kind 274); output easting and northing
// in metres (kind 4116). The reverse finds the latitude from the authalic
// latitude by Newton steps (at most 20).
//
// Standard parallels equal within 1e-8 rad, or symmetric about the equator
// (n = 0), describe no cone: the object constructs, but every apply throws
// undefined_result. On a sphere (e = 0) the authalic functions take their
// spherical limits.

#include "geodesy/projections/authalic_series.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class albers_equal_area : public map_projection
{
public:
    albers_equal_area();
    /// false_origin_position (lambdaF, phiF) in radians, false origin (EF,
    /// NF) in metres, standard parallels in radians. The scale factor is
    /// marked as given only when it is not exactly 1.
    albers_equal_area(const datum_ellipsoid& ellipsoid, std::pair<double, double> false_origin_position,
                      std::pair<double, double> false_origin, double scale_factor,
                      double standard_parallel_1, double standard_parallel_2);
    albers_equal_area(const albers_equal_area&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new albers_equal_area(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9822; }
    std::string name() const override { return "Albers Conic Equal Area"; }
    std::uint32_t tag() const override { return make_tag("faea"); }
    bool is_conformal() const override { return false; }

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    double q_pole() const { return m_q_pole; }
    double cone_constant() const { return m_cone_constant; }
    double c_constant() const { return m_c_constant; }
    double radius_factor() const { return m_radius_factor; }
    double rho_origin() const { return m_rho_origin; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;
    /// Throws undefined_result when the parallels give no cone.
    void require_cone(const vertex3d& p) const;

private:
    double m_q_pole = 0.0;
    double m_cone_constant = 0.0;
    double m_c_constant = 0.0;
    double m_radius_factor = 0.0;
    double m_rho_origin = 0.0;
    authalic_series m_authalic;
};

class reverse_albers_equal_area : public albers_equal_area
{
public:
    using albers_equal_area::albers_equal_area;
    explicit reverse_albers_equal_area(const albers_equal_area& forward) : albers_equal_area(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_albers_equal_area(*this); }
    transform* create_inverse() const override { return new albers_equal_area(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9822; }
    std::uint32_t tag() const override { return make_tag("raea"); }
};

} // namespace Kve::geo2
