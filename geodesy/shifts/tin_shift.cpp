/*
 * Corrects heights by the plane of the triangle under a point. set_model or triangulate fills the
 * mesh, and build_index derives the bounds, the first kept triangle and the bucket index from it,
 * so it must run again after the mesh changes. covers checks bounds and areas and searches for the
 * triangle, which it leaves in current; apply only reads current, so its result counts only after
 * a covers that returned true. The reverse model shares all of this and differs in the sign of
 * direction.
 */
#include "geodesy/shifts/tin_shift.h"

#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/settings.h"
#include "geometry/SweepTriangulation.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{
namespace
{

/// Cells per side at most: a model of few triangles over a flat or empty
/// area must not ask for an unbounded index.
constexpr std::uint32_t most_cells = 1024;

// Slack around a triangle's edges, in the units of the coordinates. The bits are tested in order,
// so 0x1000 wins over the others; the 0x200 value is the 0x100 value times 180/π, one angle in two
// units.
double tolerance_for(coordinate_kind flags)
{
    if (flags & 0x1000)
        return 0.0001;
    if (flags & 0x100)
        return 1.5696105811844188e-11;
    if (flags & 0x200)
        return 8.993206178094346e-10;
    return 0.0001;
}

} // namespace

tin_shift::tin_shift()
{
    in_kind = out_kind = kind_projected;
}

// The index and the kept triangle are rebuilt, not copied, so the copy starts at triangle 0 and
// needs its own covers before apply.
tin_shift::tin_shift(const tin_shift& other)
    : bounded_shift(other), mesh(other.mesh), areas(other.areas), direction(other.direction)
{
    build_index();
}

tin_shift& tin_shift::operator=(const tin_shift& other)
{
    if (this != &other) {
        bounded_shift::operator=(other);
        mesh = other.mesh;
        areas = other.areas;
        direction = other.direction;
        build_index();
    }
    return *this;
}

// Either argument may be the model's own member, which is then not copied onto itself. The index
// is rebuilt in any case, so this also serves after a direct edit of mesh.
void tin_shift::set_model(const tin_mesh& m, const std::vector<Kve::cg::area>& a)
{
    if (&m != &mesh)
        mesh = m;
    if (&a != &areas)
        areas = a;
    build_index();
}

// Needs t below the triangle count. A corner whose index is past the vertices reads as a zero
// vertex.
void tin_shift::take_triangle(std::size_t t)
{
    const auto& tri = mesh.triangles[t];
    const std::size_t n = mesh.vertices.size();
    current_index = static_cast<std::int32_t>(t);
    for (int k = 0; k < 3; ++k)
        current[k] = tri[k] < n ? mesh.vertices[tri[k]] : vertex3d{};
}

void tin_shift::build_index()
{
    index.reset();
    if (mesh.triangles.empty() || mesh.vertices.empty()) {
        current_index = -1;
        current = {};
        lower[0] = lower[1] = upper[0] = upper[1] = 0.0;
        return;
    }
    lower[0] = upper[0] = mesh.vertices[0].x;
    lower[1] = upper[1] = mesh.vertices[0].y;
    for (const vertex3d& v : mesh.vertices) {
        lower[0] = std::min(lower[0], v.x);
        upper[0] = std::max(upper[0], v.x);
        lower[1] = std::min(lower[1], v.y);
        upper[1] = std::max(upper[1], v.y);
    }
    take_triangle(0);
    double coverage = 0.75;
    if (!areas.empty()) {
        double total = 0.0;
        for (const auto& a : areas)
            total += Kve::cg::area_measure(a);
        const double a = total / ((upper[0] - lower[0]) * (upper[1] - lower[1]));
        // Areas of no size or a flat box say nothing about the coverage.
        if (std::isfinite(a) && a > 0.0)
            coverage = a;
    }
    // Aims at about 10 triangles for each covered cell: 3000 triangles at 0.75 give sqrt(3000 /
    // 7.5) = 20, so 21 cells a side are asked for.
    const double cells = std::sqrt(static_cast<double>(mesh.triangles.size()) / (10.0 * coverage));
    const auto n = static_cast<std::uint32_t>(std::min<double>(cells, most_cells));
    // With an infinite or NaN bound there is no index, and locate tries the triangles one by one.
    if (!std::isfinite(lower[0] + lower[1] + upper[0] + upper[1]))
        return;
    // The margin of 1 gives the box a width even when all x or all y are equal.
    index = std::make_unique<spatial_grid>(mesh, lower[0] - 1.0, lower[1] - 1.0, upper[0] + 1.0, upper[1] + 1.0,
                                           n + 1, n + 1);
}

bool tin_shift::in_areas(const vertex3d& p, bool boundary) const
{
    if (areas.empty())
        return true;
    const Kve::vertex<double> v{p.x, p.y};
    for (const auto& a : areas)
        if (Kve::cg::area_contains(v, a, boundary, boundary))
            return true;
    return false;
}

bool tin_shift::contains(const vertex3d& p) const { return bounded_shift::contains(p) && in_areas(p, false); }

bool tin_shift::contains_strictly(const vertex3d& p) const
{
    return bounded_shift::contains_strictly(p) && in_areas(p, true);
}

bool tin_shift::covers(vertex3d& p, coordinate_kind flags)
{
    if (!has_triangles() || !contains(p))
        return false;
    return locate(p, flags);
}

// Tries the triangle kept from the last call first, so neighbouring points can skip the index; on
// a shared edge the kept triangle therefore wins.
bool tin_shift::locate(const vertex3d& p, coordinate_kind flags)
{
    const double t = tolerance_for(flags);
    if (current_index >= 0 && point_in_triangle(p.x, p.y, current[0], current[1], current[2], t))
        return true;
    // Stores each triangle before testing it, so a hit leaves current ready for apply.
    auto try_triangle = [&](std::size_t k) {
        take_triangle(k);
        return point_in_triangle(p.x, p.y, current[0], current[1], current[2], t);
    };
    if (index) {
        for (std::uint32_t k : index->candidates(p.x, p.y))
            if (try_triangle(k))
                return true;
    } else {
        for (std::size_t k = 0; k < mesh.triangles.size(); ++k)
            if (try_triangle(k))
                return true;
    }
    take_triangle(0);
    return false;
}

vertex3d tin_shift::apply(const vertex3d& p) const
{
    const vertex3d& p0 = current[0];
    const double ax = current[1].x - p0.x, ay = current[1].y - p0.y, az = current[1].z - p0.z;
    const double bx = current[2].x - p0.x, by = current[2].y - p0.y, bz = current[2].z - p0.z;
    // The cross product of two edges is the plane's normal. Corners (1, 0, 0), (1, 1, 1), (0, 1,
    // 0) give (-1, -1, 1), and at (0.75, 0.75) the value is 0 - (0.25 - 0.75) / 1 = 0.5. Reversing
    // the corner order flips all three components and changes nothing.
    const double nx = ay * bz - az * by;
    const double ny = az * bx - ax * bz;
    const double nz = ax * by - ay * bx;
    const double value = p0.z - (nx * (p.x - p0.x) + ny * (p.y - p0.y)) / nz;
    return {p.x, p.y, p.z + direction * value};
}

transform* tin_shift::create_inverse() const { return new reverse_tin_shift(*this); }

void tin_shift::triangulate(bool link)
{
    if (mesh.vertices.size() >= 3) {
        std::vector<Kve::vertex<double>> points;
        points.reserve(mesh.vertices.size());
        for (const vertex3d& v : mesh.vertices)
            points.push_back({v.x, v.y});
        auto plain = [&] {
            // Built before the old triangles are cleared, so a throw leaves them in place.
            const Kve::cg::sweep_triangulation sweep(points);
            mesh.triangles.clear();
            for (std::size_t i = 0; i + 2 < sweep.triangles.size(); i += 3)
                mesh.triangles.push_back({sweep.triangles[i], sweep.triangles[i + 1], sweep.triangles[i + 2]});
        };
        plain();
        if (link && has_triangles()) {
            const double d = settings::get_value("tin_link_distance_m", grid_defaults().tin_link_distance_m);
            const double alpha = settings::get_value("tin_link_angle_deg", grid_defaults().tin_link_angle_deg);
            auto remove_if = [&](auto bad) {
                for (std::size_t k = 0; k < mesh.triangles.size();) {
                    if (bad(mesh.triangles[k])) {
                        // The last triangle fills the gap, so k stays where it is to test that one
                        // too; the order of triangles is not kept.
                        mesh.triangles[k] = mesh.triangles.back();
                        mesh.triangles.pop_back();
                    } else {
                        ++k;
                    }
                }
            };
            const auto& v = mesh.vertices;
            if (d > 0.0) {
                remove_if([&](const tin_mesh::triangle& t) {
                    for (int e = 0; e < 3; ++e) {
                        const vertex3d& a = v[t[e]];
                        const vertex3d& b = v[t[(e + 1) % 3]];
                        if ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) > d * d)
                            return true;
                    }
                    return false;
                });
                // Points spaced wider than d lose every triangle, so the full set comes back and
                // still goes through the angle test.
                if (!has_triangles())
                    plain();
            }
            if (alpha > 0.0 && alpha < 180.0) {
                // Cosine falls as the angle grows, so a corner of alpha or more has a cosine at or
                // below the limit. For an alpha of 160 the limit is -0.940, which drops a 170°
                // corner (-0.985) and keeps a 150° one (-0.866).
                const double limit = std::cos(alpha / 57.29577951308232);
                remove_if([&](const tin_mesh::triangle& t) {
                    for (int e = 0; e < 3; ++e) {
                        const vertex3d& o = v[t[e]];
                        const vertex3d& a = v[t[(e + 1) % 3]];
                        const vertex3d& b = v[t[(e + 2) % 3]];
                        const double ux = a.x - o.x, uy = a.y - o.y, wx = b.x - o.x, wy = b.y - o.y;
                        const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
                        if (lu > 0.0 && lw > 0.0 && (ux * wx + uy * wy) / (lu * lw) <= limit)
                            return true;
                    }
                    return false;
                });
            }
        }
    }
    areas.clear();
    build_index();
}

// Turns the sign it was given, whichever that is. clone goes through the implicit copy constructor
// instead, which keeps the sign.
reverse_tin_shift::reverse_tin_shift(const tin_shift& forward) : tin_shift(forward)
{
    // Same positions and triangles; the correction is added.
    direction = -direction;
}

transform* reverse_tin_shift::create_inverse() const
{
    auto* forward = new tin_shift(*this);
    forward->direction = -direction;
    return forward;
}

} // namespace Kve::geo2
