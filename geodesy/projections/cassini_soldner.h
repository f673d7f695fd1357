#pragma once
// Cassini-Soldner (EPSG Guidance Note 7-2, method 9806): the ellipsoidal
// series, forward to the fifth power of A, reverse through the footpoint
// latitude (a series in the third flattening to n^5); the meridian arc to
// e^10, so that the footpoint inverts it. Input of the forward
// class: longitude and latitude in radians with an ellipsoidal height (kind
// 274); output easting and northing in metres (kind 4116).
//
// Accuracy: a round trip agrees within 1 mm within 1 degree of longitude of
// the central meridian between -80 and 80 degrees of latitude, within 2 cm
// within 3 degrees; the series degrade further out. Points more than 90
// degrees from the central meridian are folded onto the near side; exactly
// 90 degrees (within 1e-8 rad) throws undefined_result.

#include "geodesy/projections/axis_orientation.h"
#include "geodesy/projections/map_projection.h"

#include <array>

namespace Kve::geo2
{

class cassini_soldner : public map_projection
{
public:
    cassini_soldner();
    /// origin (lambda0, phi0) in radians, false origin (FE, FN) in metres;
    /// the scale factor is marked as given only when it is not exactly 1.
    cassini_soldner(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                    std::pair<double, double> false_origin, double scale_factor);
    cassini_soldner(const cassini_soldner&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new cassini_soldner(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9806; }
    std::string name() const override { return "Cassini Soldner"; }
    std::uint32_t tag() const override { return make_tag("fcas"); }
    bool is_conformal() const override { return false; }

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    /// M0, the meridian arc of the latitude of origin, metres.
    double meridian_arc_origin() const { return m_meridian_arc_origin; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;
    /// (x, y) of a geographic point on the plane of the natural origin,
    /// before scale and false origin; y is the method's X of the meridian.
    vertex natural_plane(const vertex3d& p) const;
    /// The geographic point (radians) of plane coordinates from the natural
    /// origin: the reverse series through the footpoint latitude.
    vertex3d from_natural_plane(double x, double y, double z) const;
    /// Plane coordinates to the grid (scale, false origin, orientation) and back.
    vertex3d plane_to_grid(double x, double y, double z) const;
    vertex3d grid_to_plane(const vertex3d& p) const;

private:
    double m_meridian_arc_origin = 0.0;
    /// a A0 of the arc series M = a (A0 phi + A2 sin 2phi + ...).
    double m_rectifying_factor = 0.0;
    /// J1..J4 of the footpoint series in sin 2mu .. sin 8mu.
    std::array<double, 4> m_footpoint_coefficients{};
};

class reverse_cassini_soldner : public cassini_soldner
{
public:
    using cassini_soldner::cassini_soldner;
    explicit reverse_cassini_soldner(const cassini_soldner& forward) : cassini_soldner(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_cassini_soldner(*this); }
    transform* create_inverse() const override { return new cassini_soldner(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9806; }
    std::uint32_t tag() const override { return make_tag("rcas"); }
};

} // namespace Kve::geo2
