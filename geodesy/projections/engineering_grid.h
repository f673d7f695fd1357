#pragma once
// The engineering grid of an engineering datum (EPSG 9621 under the name
// "Engineering Grid"): projected coordinates to the site grid and back,
// with the mapping of local_grid_base.

#include "geodesy/projections/local_grid_base.h"

namespace Kve::geo2
{

class engineering_grid : public local_grid_base
{
public:
    engineering_grid() = default;
    engineering_grid(const grid_point& local_first, const grid_point& local_second, const grid_point& global_first,
                     const grid_point& global_second);
    engineering_grid(const grid_point& local_point, const grid_point& global_point, const grid_scales& local_factors,
                     const grid_scales& global_factors, double local_azimuth, double global_azimuth);
    /// Copies the definition of any local grid transform and recomputes.
    explicit engineering_grid(const local_grid_base& other) : local_grid_base(other) { recompute(); }

    vertex3d apply(const vertex3d& p) const override { return to_local(p); }
    // Out of line: GCC 12 at -O2 resolves a call through a copy made inline
    // here to a pure virtual function (the Release tests abort on it).
    transform* clone() const override;
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_engineering_grid; }
    std::int32_t method_code() const override { return 9621; }
    std::string name() const override { return "Engineering Grid"; }
    std::uint32_t tag() const override { return make_tag("feng"); }
};

class reverse_engineering_grid : public local_grid_base
{
public:
    reverse_engineering_grid() = default;
    explicit reverse_engineering_grid(const local_grid_base& other) : local_grid_base(other) { recompute(); }

    vertex3d apply(const vertex3d& p) const override { return to_global(p); }
    transform* clone() const override;
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_engineering_grid; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return -9621; }
    std::string name() const override { return "Engineering Grid"; }
    std::uint32_t tag() const override { return make_tag("reng"); }
};

} // namespace Kve::geo2
