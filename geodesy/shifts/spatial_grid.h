#pragma once
// A bucket index of the triangles of a mesh: the indexed rectangle is cut
// into nx × ny cells (plus one row and column for points on its upper and
// right edges); each bucket lists, in ascending order, the triangles whose
// bounding box touches its cell. A point's candidates are its cell's bucket.
//
// Works with any mesh whose `vertices` have x and y and whose `triangles`
// are three vertex indexes; triangles naming missing vertices are left out.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Kve::geo2
{

/// Whether (x, y) lies within `tolerance` of the triangle: its distances
/// from the three edge lines (each cross product over the edge's length in
/// three dimensions) are all ≥ −tolerance or all ≤ +tolerance, so either
/// orientation counts. An edge of no length holds nothing.
template <typename Point>
bool point_in_triangle(double x, double y, const Point& p0, const Point& p1, const Point& p2, double tolerance)
{
    const Point* corners[3] = {&p0, &p1, &p2};
    double distance[3];
    for (int i = 0; i < 3; ++i) {
        const Point& a = *corners[i];
        const Point& b = *corners[(i + 1) % 3];
        const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        if (!(length > 0.0))
            return false;
        distance[i] = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length;
    }
    const bool left = distance[0] >= -tolerance && distance[1] >= -tolerance && distance[2] >= -tolerance;
    const bool right = distance[0] <= tolerance && distance[1] <= tolerance && distance[2] <= tolerance;
    return left || right;
}

/// All four bounds inclusive.
inline bool rectangle_contains(double x, double y, double x_min, double y_min, double x_max, double y_max)
{
    return x >= x_min && x <= x_max && y >= y_min && y <= y_max;
}

class spatial_grid
{
public:
    using bucket = std::vector<std::uint32_t>;

    /// Throws std::invalid_argument "spatial_grid: illegal stride" when a
    /// cell would have no size.
    template <typename Mesh>
    spatial_grid(const Mesh& mesh, double x_min, double y_min, double x_max, double y_max, std::uint32_t nx,
                 std::uint32_t ny)
    {
        nx = std::max<std::uint32_t>(nx, 1);
        ny = std::max<std::uint32_t>(ny, 1);
        stride = nx + 1;
        buckets.resize(std::size_t{nx + 1} * (ny + 1));
        origin[0] = lower[0] = x_min;
        origin[1] = lower[1] = y_min;
        cell_size[0] = (x_max - x_min) / nx;
        cell_size[1] = (y_max - y_min) / ny;
        if (!(cell_size[0] > 0.0) || !(cell_size[1] > 0.0) || !std::isfinite(cell_size[0]) ||
            !std::isfinite(cell_size[1]))
            throw std::invalid_argument("spatial_grid: illegal stride");
        upper[0] = origin[0] + cell_size[0] * nx;
        upper[1] = origin[1] + cell_size[1] * ny;
        const std::size_t count = mesh.vertices.size();
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            const auto& tri = mesh.triangles[t];
            if (tri[0] >= count || tri[1] >= count || tri[2] >= count)
                continue;
            const auto& a = mesh.vertices[tri[0]];
            const auto& b = mesh.vertices[tri[1]];
            const auto& c = mesh.vertices[tri[2]];
            std::int64_t i0, i1, j0, j1;
            cells(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                  std::max({a.y, b.y, c.y}), i0, i1, j0, j1);
            for (std::int64_t j = j0; j <= j1; ++j)
                for (std::int64_t i = i0; i <= i1; ++i)
                    buckets[static_cast<std::size_t>(i + j * stride)].push_back(static_cast<std::uint32_t>(t));
        }
    }
    virtual ~spatial_grid() = default;

    /// The bucket of the cell that holds the point; empty outside [lower, upper].
    const bucket& candidates(double x, double y) const
    {
        static const bucket none;
        if (!rectangle_contains(x, y, lower[0], lower[1], upper[0], upper[1]))
            return none;
        std::int64_t i0, i1, j0, j1;
        cells(x, x, y, y, i0, i1, j0, j1);
        return buckets[static_cast<std::size_t>(i0 + j0 * stride)];
    }

    /// The cell range a bounding box touches, clamped to the buckets.
    void cells(double xa, double xb, double ya, double yb, std::int64_t& i0, std::int64_t& i1, std::int64_t& j0,
               std::int64_t& j1) const
    {
        const std::int64_t rows = static_cast<std::int64_t>(buckets.size() / stride);
        auto index = [](double v, double o, double s, std::int64_t last) {
            const double f = std::floor((v - o) / s);
            if (!(f > 0.0))
                return std::int64_t{0};
            return f > static_cast<double>(last) ? last : static_cast<std::int64_t>(f);
        };
        i0 = index(std::min(xa, xb), origin[0], cell_size[0], stride - 1);
        i1 = index(std::max(xa, xb), origin[0], cell_size[0], stride - 1);
        j0 = index(std::min(ya, yb), origin[1], cell_size[1], rows - 1);
        j1 = index(std::max(ya, yb), origin[1], cell_size[1], rows - 1);
    }

    std::vector<bucket> buckets;
    std::uint32_t stride = 1;
    double origin[2] = {0.0, 0.0};
    double cell_size[2] = {0.0, 0.0};
    double lower[2] = {0.0, 0.0};
    double upper[2] = {0.0, 0.0};
};

} // namespace Kve::geo2
