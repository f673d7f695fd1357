#pragma once
// Delaunay triangulation of plane points by a radial sweep: points are
// inserted in order of their distance from the circumcentre of a seed
// triangle, joined to the hull edges they see, and every new triangle is
// made locally Delaunay by edge flips. Expected O(n log n); where the sweep
// front meets long straight rows of points (survey lines) at a slant and
// the flips grow with the points, the points are inserted afresh in
// randomised rounds of space-filling-curve order instead, each located by a
// walk. Every turn and
// flip is decided by the exact sign of its determinant (ties as "no"), so
// the result is the Delaunay triangulation of the stored coordinates, every
// triangle of positive exact area, however nearly collinear the points.
//
// Triangle t has corners triangles[3t .. 3t+2], stored clockwise (x east,
// y north). Half-edge e runs from corner e to the next corner of its
// triangle; opposite[e] is the half-edge running the other way in the
// neighbouring triangle, or `none` on the hull. Points that repeat an
// earlier point (within the double epsilon) appear in no triangle: of equal
// points the first given is kept.

#include <cstdint>
#include <vector>

#include "geometry/Vertex.h"

namespace Kve::cg
{
class sweep_triangulation
{
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    /// Triangulates the points (held by reference, not copied). Throws
    /// std::runtime_error "could not find first point", "could not find
    /// second point" or "not triangulation" when fewer than three points
    /// span an area.
    explicit sweep_triangulation(const std::vector<vertex<double>>& points);

    /// Twice the area enclosed by the hull, positive for the stored
    /// clockwise orientation (compensated summation).
    double hull_area() const;
    std::uint32_t append_triangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
                                  std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void pair_half_edges(std::uint32_t a, std::uint32_t b);
    std::uint32_t flip_edges(std::uint32_t a);
    std::uint32_t hull_slot(double x, double y) const;

    const std::vector<vertex<double>>& points;
    std::vector<std::uint32_t> triangles;
    std::vector<std::uint32_t> opposite;
    std::vector<std::uint32_t> hull_prev;
    std::vector<std::uint32_t> hull_next;
    std::vector<std::uint32_t> hull_tri;
    std::uint32_t hull_start = none;

private:
    void insert_incrementally(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2);
    std::uint32_t insert_point(std::uint32_t i, std::uint32_t near);
    std::uint32_t split_triangle(std::uint32_t t, std::uint32_t i);
    std::uint32_t split_edge(std::uint32_t e, std::uint32_t i);
    std::uint32_t join_outside(std::uint32_t e, std::uint32_t i);
    std::uint32_t new_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void set_triangle(std::uint32_t t, std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void link_hull();

    std::size_t m_flips = 0;
    bool m_incremental = false;
    std::vector<std::uint32_t> m_hash;
    double m_cx = 0.0;
    double m_cy = 0.0;
    std::uint32_t m_hashSize = 0;
    std::vector<std::uint32_t> m_flipStack;
};
} // namespace Kve::cg
