#pragma once
// The New Zealand Map Grid (EPSG Guidance Note 7-2, method 9811): a power
// series in latitude followed by a complex polynomial. Input of the
// forward class: longitude and latitude in radians with an ellipsoidal
// height (kind 274); output easting and northing in metres (kind 4116).
// Only the semi-major axis of the ellipsoid enters.
//
// The series serve New Zealand: there a round trip agrees within 0.1 mm;
// far outside they lose accuracy without warning. The longitude difference
// is used as given (-187 degrees is not 173 degrees). The object has no
// derived constants: a parameter change takes effect at the next apply.

#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class new_zealand_map_grid : public map_projection
{
public:
    new_zealand_map_grid();
    /// origin (lambda0, phi0) in radians, false origin in metres; the scale
    /// factor is marked as given only when it is not exactly 1.
    new_zealand_map_grid(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                         std::pair<double, double> false_origin, double scale_factor);
    new_zealand_map_grid(const new_zealand_map_grid&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new new_zealand_map_grid(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9811; }
    std::string name() const override { return "New Zealand Map Grid"; }
    std::uint32_t tag() const override { return make_tag("fnzm"); }
    bool is_conformal() const override { return true; }

    void recompute_derived_constants() override {}
    bool affects_derived_constants(std::int32_t) const override { return false; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;
};

class reverse_new_zealand_map_grid : public new_zealand_map_grid
{
public:
    using new_zealand_map_grid::new_zealand_map_grid;
    explicit reverse_new_zealand_map_grid(const new_zealand_map_grid& forward) : new_zealand_map_grid(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_new_zealand_map_grid(*this); }
    transform* create_inverse() const override { return new new_zealand_map_grid(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9811; }
    std::uint32_t tag() const override { return make_tag("rnzm"); }
};

} // namespace Kve::geo2
