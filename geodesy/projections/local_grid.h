#pragma once
// The local grid transforms (EPSG 9621 "Local Grid"): projected to local
// coordinates and back, as the engineering datum operation applies them.

#include "geodesy/projections/local_grid_base.h"

namespace Kve::geo2
{

class local_grid : public local_grid_base
{
public:
    local_grid() = default;
    /// Source origin, uniform scale and rotation.
    local_grid(const grid_point& global_origin, double scale, double rotation);
    /// Source origin, scale triple and the global azimuth as rotation.
    local_grid(const grid_point& global_origin, const grid_scales& scales, double rotation);
    explicit local_grid(const local_grid_item& definition) : local_grid_base(definition) {}

    vertex3d apply(const vertex3d& p) const override { return to_local(p); }
    transform* clone() const override { return new local_grid(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_engineering_grid; }
    std::int32_t method_code() const override { return 9621; }
    std::string name() const override { return "Local Grid"; }
    std::uint32_t tag() const override { return make_tag("floc"); }
};

class reverse_local_grid : public local_grid
{
public:
    using local_grid::local_grid;

    vertex3d apply(const vertex3d& p) const override { return to_global(p); }
    transform* clone() const override { return new reverse_local_grid(*this); }
    transform* create_inverse() const override { return new local_grid(static_cast<const local_grid_item&>(*this)); }
    point_kind input_kind() const override { return kind_engineering_grid; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return -9621; }
    std::uint32_t tag() const override { return make_tag("rloc"); }
};

} // namespace Kve::geo2
