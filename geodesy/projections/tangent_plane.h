#pragma once
// The plane touching the ellipsoid at an origin (lambda0, phi0, h0): east,
// north and up of the local frame, less the false origin, turned by the
// rectified grid angle and scaled by k0. Built as a chain of the
// geocentric conversion and affine steps; the false origin and scale are
// steps of the chain, not the base's axis factors.

#include "geodesy/projections/combine.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class tangent_plane : public map_projection
{
public:
    tangent_plane();
    tangent_plane(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                  std::pair<double, double> false_origin, double k0, double h0, double gamma);
    tangent_plane(const tangent_plane& other);

    vertex3d apply(const vertex3d& p) const override { return m_chain.apply(p); }
    transform* clone() const override { return new tangent_plane(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9995; }
    std::string name() const override { return "Tangent Plane"; }
    std::uint32_t tag() const override { return make_tag("ftan"); }
    /// The rectified grid angle, whatever the points.
    double azimuth_correction(const vertex&, const vertex&) const override { return get_rectified_grid_angle(); }
    double convergence(const vertex&) const override { return get_rectified_grid_angle(); }
    /// k0, whatever the points.
    double line_scale_factor(const vertex&, const vertex&) const override { return get_scale_factor(); }
    bool is_conformal() const override { return true; }

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    /// Geocentric coordinates of the origin.
    const vertex3d& origin_geocentric() const { return m_origin; }

protected:
    vertex3d m_origin;
    combine m_chain;
};

class reverse_tangent_plane : public tangent_plane
{
public:
    reverse_tangent_plane();
    reverse_tangent_plane(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                          std::pair<double, double> false_origin, double k0, double h0, double gamma);
    explicit reverse_tangent_plane(const tangent_plane& forward);
    reverse_tangent_plane(const reverse_tangent_plane& other) : reverse_tangent_plane(static_cast<const tangent_plane&>(other)) {}

    transform* clone() const override { return new reverse_tangent_plane(*this); }
    transform* create_inverse() const override { return new tangent_plane(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9995; }
    std::uint32_t tag() const override { return make_tag("rtan"); }

    void recompute_derived_constants() override;
};

} // namespace Kve::geo2
