#pragma once
// Laborde oblique Mercator (EPSG method 9813, the Madagascar grids): the
// ellipsoid onto Gauss's conformal sphere of the projection centre, the
// sphere turned so that the centre lies on its equator, the transverse
// Mercator of that sphere, and Laborde's cubic H + G H^3 in the complex
// plane, G holding the azimuth of the initial line. The reverse solves the
// cubic by Newton's method and turns the sphere back: forward and reverse
// meet to 1e-12 rad. Input of the forward class: longitude and latitude in
// radians with an ellipsoidal height (kind 274); output easting and
// northing (kind 4116).

#include "geodesy/projections/conformal_series.h"
#include "geodesy/projections/map_projection.h"

#include <complex>

namespace Kve::geo2
{

class laborde_oblique_mercator : public map_projection
{
public:
    laborde_oblique_mercator();
    /// centre (lambdaC, phiC) in radians, false origin in metres, scale
    /// factor kC on the initial line, azimuth alphaC of the initial line.
    laborde_oblique_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> centre,
                             std::pair<double, double> false_origin, double scale_factor, double azimuth);
    laborde_oblique_mercator(const laborde_oblique_mercator&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new laborde_oblique_mercator(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9813; }
    std::string name() const override { return "Laborde Oblique Mercator"; }
    std::uint32_t tag() const override { return make_tag("flab"); }
    bool is_conformal() const override { return true; }

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    /// B, the sphere's longitude per ellipsoidal longitude.
    double m_b = 1.0;
    /// R, the radius of the sphere (before the scale factor).
    double m_radius = 0.0;
    /// C, the isometric latitude's offset from the ellipsoid to the sphere.
    double m_c = 0.0;
    /// phiS, the centre's latitude on the sphere.
    double m_phi_s = 0.0;
    double m_sin_phi_s = 0.0;
    double m_cos_phi_s = 1.0;
    /// G = (1 - cos 2alphaC + i sin 2alphaC) / 12.
    std::complex<double> m_g{};
    conformal_series m_conformal;
};

class reverse_laborde_oblique_mercator : public laborde_oblique_mercator
{
public:
    using laborde_oblique_mercator::laborde_oblique_mercator;
    explicit reverse_laborde_oblique_mercator(const laborde_oblique_mercator& forward)
        : laborde_oblique_mercator(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_laborde_oblique_mercator(*this); }
    transform* create_inverse() const override { return new laborde_oblique_mercator(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9813; }
    std::uint32_t tag() const override { return make_tag("rlab"); }
};

} // namespace Kve::geo2
