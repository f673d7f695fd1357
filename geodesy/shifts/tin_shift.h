#pragma once
// The triangulated height-correction model: a mesh of points carrying
// correction values, optionally limited to areas (polygons with holes).
// For a point it finds the triangle that holds it, through a bucket index,
// and takes the value of the triangle's plane off the point's height.
// `reverse_tin_shift` adds it instead.
//
// covers writes the triangle found: a model serves one thread at a time.

#include "geodesy/shifts/bounded_shift.h"
#include "geodesy/shifts/spatial_grid.h"
#include "geometry/Area.h"
#include "geometry/TriangleMesh.h"

#include <array>
#include <memory>
#include <vector>

namespace Kve::geo2
{

using tin_mesh = Kve::cg::triangle_mesh<vertex3d, std::uint32_t>;

class tin_shift : public bounded_shift
{
public:
    tin_shift();
    tin_shift(const tin_shift& other);
    tin_shift& operator=(const tin_shift& other);

    /// (x, y, z − V), V the plane of the triangle the last covers found.
    vertex3d apply(const vertex3d& p) const override;
    tin_shift* clone() const override { return new tin_shift(*this); }
    /// A model that adds the plane value where this one takes it off.
    transform* create_inverse() const override;
    std::uint32_t tag() const override { return make_tag("ftin"); }
    /// False without triangles or outside the bounds and areas; otherwise
    /// whether a triangle holds the point (it is kept for apply).
    bool covers(vertex3d& p, coordinate_kind flags) override;
    bool contains(const vertex3d& p) const;
    bool contains_strictly(const vertex3d& p) const;

    void set_model(const tin_mesh& mesh, const std::vector<Kve::cg::area>& areas);
    /// Delaunay triangles of the points, thinned by the link distance and
    /// angle when `link` is set; the areas are cleared. Throws
    /// std::runtime_error when the points span no area.
    void triangulate(bool link);
    bool has_triangles() const { return !mesh.triangles.empty(); }
    void clear_areas() { areas.clear(); }
    const spatial_grid* index_grid() const { return index.get(); }

    tin_mesh mesh;
    std::unique_ptr<spatial_grid> index;
    std::vector<Kve::cg::area> areas;
    std::array<vertex3d, 3> current{};
    std::int32_t current_index = -1;
    /// The sign of the correction: −1 takes it off, +1 adds it.
    double direction = -1.0;

private:
    void build_index();
    bool locate(const vertex3d& p, coordinate_kind flags);
    void take_triangle(std::size_t t);
    bool in_areas(const vertex3d& p, bool boundary) const;
};

class reverse_tin_shift : public tin_shift
{
public:
    explicit reverse_tin_shift(const tin_shift& forward);
    reverse_tin_shift* clone() const override { return new reverse_tin_shift(*this); }
    transform* create_inverse() const override;
    std::uint32_t tag() const override { return make_tag("rtin"); }
};

} // namespace Kve::geo2
