#pragma once
// Oblique stereographic on the Gauss conformal sphere (EPSG Guidance Note
// 7-2, method 9809). Input of the forward class: longitude and latitude in
// radians with an ellipsoidal height (kind 274); output easting and
// northing in metres (kind 4116).
//
// The antipode of the origin on the conformal sphere has no image: the
// forward throws undefined_result there. The reverse takes the conformal
// longitude with the one-argument arc tangent, so points more than 90
// degrees of conformal longitude from the origin do not come back; a point
// within 1e-4 m of the false origin reverses to the origin itself.

#include "geodesy/projections/conformal_sphere.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class stereographic : public map_projection
{
public:
    stereographic();
    /// origin (lambda0, phi0) in radians, false origin in metres.
    stereographic(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                  std::pair<double, double> false_origin, double scale_factor);
    stereographic(const stereographic&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new stereographic(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9809; }
    std::string name() const override { return "Oblique Stereographic"; }
    std::uint32_t tag() const override { return make_tag("fost"); }
    bool is_conformal() const override { return true; }
    /// Closed forms on the conformal sphere.
    double convergence(const vertex& p) const override;
    vertex scale_factors(const vertex& p) const override;

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    const conformal_sphere& gauss_sphere() const { return m_gauss_sphere; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    /// (Lambda, chi) of a point, dlambda brought into [-pi, pi).
    vertex on_sphere(const vertex& p) const;

    conformal_sphere m_gauss_sphere;
    double m_two_r = 0.0;
    double m_sin_chi0 = 0.0;
    double m_cos_chi0 = 1.0;
};

class reverse_stereographic : public stereographic
{
public:
    using stereographic::stereographic;
    explicit reverse_stereographic(const stereographic& forward) : stereographic(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_stereographic(*this); }
    transform* create_inverse() const override { return new stereographic(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9809; }
    std::uint32_t tag() const override { return make_tag("rost"); }
};

} // namespace Kve::geo2
