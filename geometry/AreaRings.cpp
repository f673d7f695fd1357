// Measures, point tests, orientation, splitting and offset of areas. The
// boolean operations live in AreaBooleanOperation.cpp, the cleaning in
// AreaCleaning.cpp.
#include <algorithm>
#include <cmath>
#include <functional>

#include "geometry/Area.h"

namespace Kve::cg
{
namespace
{
using V = vertex<double>;

// Folds an angle into [-pi, pi): pi itself becomes -pi, and 3 pi / 2 becomes -pi / 2.
double FoldHalfOpen(double t)
{
    const double twoPi = 2.0 * 3.14159265358979323846;
    return t - twoPi * std::floor((t + 3.14159265358979323846) / twoPi);
}
} // namespace

// Shoelace sum, positive for a counterclockwise ring with y up. The first and last terms stand
// outside the loop because their neighbours wrap round. For the square (0,0), (1,0), (1,1), (0,1)
// the terms are 0, 1, 1, 0, so the area is 1.
double ring_signed_area(const area::edge& ring)
{
    const auto& v = ring.vertices;
    std::size_t n = v.size();
    if (n < 3)
        return 0.0;
    double s = v[0].x * (v[1].y - v[n - 1].y);
    for (std::size_t i = 1; i + 1 < n; ++i)
        s += v[i].x * (v[i + 1].y - v[i - 1].y);
    s += v[n - 1].x * (v[0].y - v[n - 2].y);
    return 0.5 * s;
}

// The hole flag alone sets the sign; the direction of the vertices plays no part. A negative total
// stands for an unbounded area, such as the complement of a square. No rings gives 0, which counts
// as bounded.
double area_measure(const area& a)
{
    double m = 0.0;
    for (const auto& r : a.rings)
        m += r.hole ? -std::fabs(ring_signed_area(r)) : std::fabs(ring_signed_area(r));
    return m;
}

bool is_bounded(const area& a) { return area_measure(a) >= 0.0; }

// True for the strict interior only: it counts the edges crossed to the left of p, odd meaning
// inside, and gives up with false as soon as p lies on an edge.
bool ring_contains(const V& p, const area::edge& ring)
{
    const auto& v = ring.vertices;
    std::size_t n = v.size();
    bool parity = false;
    for (std::size_t i = 0; i < n; ++i) {
        const V& a = v[i];
        const V& b = v[(i + 1) % n];
        if (a.y == b.y) {
            if (a.y == p.y && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x))
                return false;
            continue;
        }
        if (std::max(a.y, b.y) < p.y || std::min(a.y, b.y) > p.y)
            continue;
        double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x == p.x)
            return false;
        // An edge counts at its upper end but not at its lower one. At a vertex level with p, a
        // passing chain therefore counts once, a peak twice and a valley not at all, which keeps
        // the parity right.
        if (p.x > x && p.y != std::min(a.y, b.y))
            parity = !parity;
    }
    return parity;
}

bool on_ring_boundary(const V& p, const area::edge& ring)
{
    const auto& v = ring.vertices;
    std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const V& a = v[i];
        const V& b = v[(i + 1) % n];
        // Tested apart from the interpolation below, which may round at the far end of an edge.
        if (a == p)
            return true;
        if (a.y == b.y) {
            if (a.y == p.y && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x))
                return true;
            continue;
        }
        if (std::max(a.y, b.y) < p.y || std::min(a.y, b.y) > p.y)
            continue;
        if (a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) == p.x)
            return true;
    }
    return false;
}

// Even-odd rule over all rings: a point in an outer ring and in its hole toggles twice and ends
// outside. With holeBoundaryIn set, the edge of a hole does not toggle, so the point stays in the
// area.
bool area_contains_parity(const V& p, const area& a, bool outerBoundaryOut, bool holeBoundaryIn)
{
    bool inside = false;
    for (const auto& r : a.rings) {
        bool boundaryCounts = r.hole ? !holeBoundaryIn : !outerBoundaryOut;
        if (ring_contains(p, r) || (boundaryCounts && on_ring_boundary(p, r)))
            inside = !inside;
    }
    return inside;
}

bool area_contains(const V& p, const area& a, bool outerBoundaryOut, bool holeBoundaryIn)
{
    bool inside = area_contains_parity(p, a, outerBoundaryOut, holeBoundaryIn);
    // For the complement of a square, a point within the square has odd parity and is inverted to
    // outside.
    return area_measure(a) < 0.0 ? !inside : inside;
}

std::list<std::vector<area::edge>> split_polygons(const area& a)
{
    std::list<std::vector<area::edge>> polygons;
    std::vector<const area::edge*> holes;
    for (const auto& r : a.rings) {
        if (r.hole)
            holes.push_back(&r);
        else
            polygons.push_back({r});
    }
    if (polygons.empty())
        return polygons;
    // Largest signed area first, so a hole is offered to the bigger polygons before the smaller
    // ones.
    polygons.sort([](const std::vector<area::edge>& x, const std::vector<area::edge>& y) {
        return ring_signed_area(x.front()) > ring_signed_area(y.front());
    });
    for (const area::edge* hole : holes) {
        // The last polygon is the fallback and is not tested, so a hole that matches none of the
        // others still ends up somewhere.
        auto target = std::prev(polygons.end());
        for (auto it = polygons.begin(); it != std::prev(polygons.end()); ++it) {
            area polygon;
            polygon.rings = *it;
            // Only the first vertex is tested. Holes attached earlier are part of the polygon, so
            // a point inside one of them does not match.
            bool in = !hole->vertices.empty() &&
                      area_contains_parity(hole->vertices.front(), polygon, false, false);
            if (area_measure(polygon) < 0.0)
                in = !in;
            if (in) {
                target = it;
                break;
            }
        }
        target->push_back(*hole);
    }
    return polygons;
}

// Reversing along with the flag keeps the direction matched to the role, as normalize_orientation
// sets it: outer rings counterclockwise, holes clockwise.
void complement_in_place(area& a)
{
    for (auto& r : a.rings) {
        r.hole = !r.hole;
        std::reverse(r.vertices.begin(), r.vertices.end());
    }
}

area complement(const area& a)
{
    area c = a;
    complement_in_place(c);
    return c;
}

void normalize_orientation(area& a)
{
    for (auto& r : a.rings) {
        double s = ring_signed_area(r);
        if ((!r.hole && s < 0.0) || (r.hole && s > 0.0))
            std::reverse(r.vertices.begin(), r.vertices.end());
    }
}

bool is_outer(const area::edge& ring) { return !ring.hole; }

// Moves each corner to the right of the direction of travel for positive d. With normalized rings
// that grows outer rings and shrinks holes.
void offset_ring(area::edge& ring, double d)
{
    // The neighbours must be read from a copy, since the ring is overwritten corner by corner.
    const auto src = ring.vertices;
    std::size_t n = src.size();
    if (n < 3)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        const V& P = src[(i + n - 1) % n];
        const V& C = src[i];
        const V& N = src[(i + 1) % n];
        double a = std::atan2(C.y - P.y, C.x - P.x);
        double t = FoldHalfOpen(std::atan2(N.y - C.y, N.x - C.x) - a);
        double h = FoldHalfOpen(t / 2.0);
        double b = a + 3.14159265358979323846 + h;
        // Dividing by cos(h), h being half the turn, keeps both adjoining edges at distance d.
        // Corner (1,0) of the unit square turns by pi / 2 and moves to (1 + d, -d).
        ring.vertices[i] = {C.x - std::sin(b) * d / std::cos(h), C.y + std::cos(b) * d / std::cos(h)};
    }
}

namespace
{
// True when every edge of the offset ring runs against its former
// direction: the ring was offset past its own width and turned inside out.
bool TurnedInsideOut(const area::edge& before, const area::edge& after)
{
    const auto& p = before.vertices;
    const auto& q = after.vertices;
    const std::size_t n = p.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double dot = (p[j].x - p[i].x) * (q[j].x - q[i].x) + (p[j].y - p[i].y) * (q[j].y - q[i].y);
        // One edge that keeps its direction, or shrinks to nothing, is enough to keep the ring.
        // Both rings must have the same number of vertices.
        if (!(dot < 0.0))
            return false;
    }
    return true;
}
} // namespace

void offset_area(area& a, double d)
{
    // Must come first, because offset_ring takes its side from the direction of the ring.
    normalize_orientation(a);
    // A ring offset past its own width turns inside out (a hole grown over
    // by the material, an outer ring shrunk away) and the union, which reads
    // rings by the even-odd rule, would keep it as a phantom hole or island:
    // such a ring is dropped instead.
    std::vector<area::edge> kept;
    kept.reserve(a.rings.size());
    for (auto& r : a.rings) {
        area::edge before = r;
        offset_ring(r, d);
        if (!TurnedInsideOut(before, r))
            kept.push_back(std::move(r));
    }
    a.rings = std::move(kept);
    area_binary_operation(area_op_union, a, a, a);
}

} // namespace Kve::cg
