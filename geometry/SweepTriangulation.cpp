/*
 * Builds a triangle mesh as two parallel arrays, corners and half-edge links, growing outwards
 * from a seed triangle. The constructor drives it all: it sorts the points around the seed's
 * circumcentre, finds a visible hull edge for each through an angular hash, and adds triangles
 * that flip_edges then legalises. The hull is a ring of point indices in hull_next and hull_prev,
 * with hull_tri holding the half-edge that starts at each hull point. When flips pile up,
 * insert_incrementally discards the mesh, rebuilds it through insert_point and has link_hull
 * restore the ring.
 */
#include "geometry/SweepTriangulation.h"

#include "geometry/ExactPredicates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>

namespace Kve::cg
{
namespace
{
using P = vertex<double>;
// Doubles as the "nothing found yet" mark in the seed searches and as circumradius2's answer for a
// degenerate triangle.
constexpr double Largest = std::numeric_limits<double>::max();
// The spacing of doubles just above 1.0: an absolute tolerance in same(), a relative one in
// CloseDistances.
constexpr double Eps = 2.220446049250313e-16;
// Squared distances closer than this (relative) may round to either
// order: those are ordered exactly.
constexpr double CloseDistances = 8.0 * Eps;
// Flips per inserted point past which the sweep gives way.
constexpr std::size_t FlipsPerPoint = 48;

// The index of a cell of a 2^16 x 2^16 grid along the Hilbert curve.
std::uint32_t hilbert_index(std::uint32_t x, std::uint32_t y)
{
    // Each pass takes one bit of x and y, highest first, and adds s * s cells for every quadrant
    // passed; the quadrants (0,0), (0,1), (1,1), (1,0) count 0 to 3. The mirror and swap turn the
    // lower bits into the quadrant's own frame, so the curve stays connected. The largest sum is
    // 2^32 - 1, which just fits.
    constexpr std::uint32_t side = 1u << 16;
    std::uint32_t d = 0;
    for (std::uint32_t s = side / 2; s > 0; s /= 2) {
        const std::uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
        d += s * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = side - 1 - x;
                y = side - 1 - y;
            }
            std::swap(x, y);
        }
    }
    return d;
}

// True when p, q, r turn anticlockwise; collinear points give false. Stored triangles are
// clockwise, so for a hull edge q -> r this asks whether p sees it from outside.
bool orient(const P& p, const P& q, const P& r) { return orientation_sign(p, q, r) < 0; }

// Works relative to a, and returns Largest for coincident or collinear corners so that they lose
// every comparison. For (0,0), (4,0), (0,2): bl = 16, cl = 4, d = 8, the centre is (2, 1) and the
// result 5.
double circumradius2(const P& a, const P& b, const P& c)
{
    double dx = b.x - a.x, dy = b.y - a.y, ex = c.x - a.x, ey = c.y - a.y;
    double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, d = dx * ey - dy * ex;
    if (bl == 0.0 || cl == 0.0 || d == 0.0)
        return Largest;
    double x = (ey * bl - dy * cl) * 0.5 / d, y = (dx * cl - ex * bl) * 0.5 / d;
    return x * x + y * y;
}

// Divides by d unchecked: the constructor calls it only after circumradius2 came out below Largest
// for the same three points, which rules out d == 0.
P circumcentre(const P& a, const P& b, const P& c)
{
    double dx = b.x - a.x, dy = b.y - a.y, ex = c.x - a.x, ey = c.y - a.y;
    double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, d = dx * ey - dy * ex;
    return {a.x + (ey * bl - dy * cl) * 0.5 / d, a.y + (dx * cl - ex * bl) * 0.5 / d};
}

// Expects a, b, c clockwise. A point exactly on the circle gives false, so four cocircular points
// keep the diagonal they have instead of flipping it back and forth.
bool in_circle(const P& a, const P& b, const P& c, const P& p) { return in_circle_sign(a, b, c, p) < 0; }

// The tolerance is absolute: for coordinates of magnitude 2 and above neighbouring doubles lie
// further apart than Eps, and this becomes exact equality.
bool same(const P& p, const P& q) { return std::fabs(p.x - q.x) <= Eps && std::fabs(p.y - q.y) <= Eps; }

double dist2(const P& a, const P& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
} // namespace

// Maps the direction from the centre to a slot by a pseudo-angle that rises round the circle
// without trigonometry. With 100 slots, due east gives p = 1, angle 0.5 and slot 50; due north
// gives p = 0, angle 0.75 and slot 75.
std::uint32_t sweep_triangulation::hull_slot(double x, double y) const
{
    double dx = x - m_cx, dy = y - m_cy;
    double p = dx / (std::fabs(dx) + std::fabs(dy));
    double angle = dy > 0.0 ? (3.0 - p) / 4.0 : (1.0 + p) / 4.0;
    if (std::isnan(angle)) // the centre itself
        return 0;
    auto slot = static_cast<std::uint32_t>(std::llround(std::floor(angle * m_hashSize)));
    // The angle can reach 1.0 just north of due west, which would index one past the table; it
    // wraps to slot 0.
    return slot >= m_hashSize ? slot % m_hashSize : slot;
}

// The vector passed in must outlive this object, since hull_area still reads the coordinates
// through the reference.
sweep_triangulation::sweep_triangulation(const std::vector<vertex<double>>& pts) : points(pts)
{
    const std::size_t n = points.size();
    double minX = Largest, minY = Largest;
    double maxX = std::numeric_limits<double>::min(), maxY = std::numeric_limits<double>::min();
    for (const P& p : points) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    const P boxCentre{(minX + maxX) / 2.0, (minY + maxY) / 2.0};
    std::vector<std::uint32_t> ids(n);
    std::iota(ids.begin(), ids.end(), 0u);

    std::uint32_t i0 = none, i1 = none, i2 = none;
    double best = Largest;
    for (std::uint32_t i = 0; i < n; ++i) {
        double d = dist2(boxCentre, points[i]);
        if (d < best)
            i0 = i, best = d;
    }
    if (i0 == none)
        throw std::runtime_error("could not find first point");
    best = Largest;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i == i0)
            continue;
        double d = dist2(points[i0], points[i]);
        // The d > 0.0 test passes over exact copies of the first seed point, which would leave the
        // seed without an edge.
        if (d < best && d > 0.0)
            i1 = i, best = d;
    }
    if (i1 == none)
        throw std::runtime_error("could not find second point");
    double minRadius = Largest;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i == i0 || i == i1)
            continue;
        double r = circumradius2(points[i0], points[i1], points[i]);
        // Both tests are needed: the rounded d in circumradius2 can be non-zero for points that
        // are exactly collinear, and the exact sign catches those.
        if (r < minRadius && orientation_sign(points[i0], points[i1], points[i]) != 0)
            i2 = i, minRadius = r;
    }
    if (!(minRadius < Largest))
        throw std::runtime_error("not triangulation");
    // Makes the seed clockwise. Every later triangle takes its winding from the hull, so orient
    // and in_circle depend on this swap.
    if (orient(points[i0], points[i1], points[i2]))
        std::swap(i1, i2);
    P c = circumcentre(points[i0], points[i1], points[i2]);
    m_cx = c.x;
    m_cy = c.y;

    std::vector<double> d(n);
    for (std::uint32_t i = 0; i < n; ++i)
        d[i] = dist2(points[i], c);
    // Exact order of distance from the centre: a point then never lies
    // inside the hull of those before it, however close the distances.
    std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
        // The rounded distances decide only when clearly apart. For 1.0 and 1.0 + 1e-15 the margin
        // is about 3.6e-15, so the pair goes on to the exact comparison.
        if (std::fabs(d[a] - d[b]) > CloseDistances * (d[a] + d[b]))
            return d[a] < d[b];
        if (const int order = distance_order(points[a], points[b], c))
            return order < 0;
        // Equal distances fall back to x, then y, then index. This gives std::sort a strict order
        // and puts identical points side by side, where the loop below can drop them by looking at
        // the previous one.
        if (points[a].x != points[b].x)
            return points[a].x < points[b].x;
        if (points[a].y != points[b].y)
            return points[a].y < points[b].y;
        return a < b; // of repeated points the first given is the one kept
    });

    // About sqrt(n) slots, 100 for 10000 points. The table is only a hint for where to start on
    // the hull, so a later point may overwrite an earlier one in its slot.
    m_hashSize = static_cast<std::uint32_t>(std::llround(std::ceil(std::sqrt(static_cast<double>(n)))));
    m_hash.assign(m_hashSize, none);
    hull_prev.assign(n, 0);
    hull_next.assign(n, 0);
    hull_tri.assign(n, 0);
    // The ring runs i0 -> i1 -> i2 clockwise. hull_tri names half-edges 0, 1 and 2 in advance; the
    // append_triangle call below creates exactly these, as the arrays are still empty.
    hull_start = i0;
    hull_next[i0] = hull_prev[i2] = i1;
    hull_next[i1] = hull_prev[i0] = i2;
    hull_next[i2] = hull_prev[i1] = i0;
    hull_tri[i0] = 0;
    hull_tri[i1] = 1;
    hull_tri[i2] = 2;
    for (std::uint32_t i : {i0, i1, i2})
        m_hash[hull_slot(points[i].x, points[i].y)] = i;

    // n points with at least three on the hull make at most 2n - 5 triangles of three half-edges
    // each: 15 entries for n = 5.
    std::size_t reserve = n <= 2 ? 3 : 3 * (2 * n - 5);
    triangles.reserve(reserve);
    opposite.reserve(reserve);
    append_triangle(i0, i1, i2, none, none, none);

    P previous{};
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = ids[k];
        const P& p = points[i];
        if (k > 0 && same(p, previous))
            continue;
        previous = p;
        if (same(p, points[i0]) || same(p, points[i1]) || same(p, points[i2]))
            continue;

        std::uint32_t start = none;
        std::uint32_t key = hull_slot(p.x, p.y);
        // Probes upwards from p's slot, wrapping round, for a point still on the hull; a point
        // linked to itself has been removed. The search starts one point earlier because the edge
        // leading to the found point may be visible too.
        for (std::uint32_t j = 0; j < m_hashSize; ++j) {
            std::uint32_t s = m_hash[(key + j) % m_hashSize];
            if (s != none && s != hull_next[s]) {
                start = hull_prev[s];
                break;
            }
        }
        if (start == none)
            continue;
        // A point that sees no hull edge lies on the hull already: the
        // order of insertion is exact, so only a repeat can.
        std::uint32_t e = start;
        bool visible = true;
        while (!orient(p, points[e], points[hull_next[e]])) {
            e = hull_next[e];
            if (e == start) {
                visible = false;
                break;
            }
        }
        if (!visible)
            continue;

        // The new triangle's third half-edge runs back along hull edge e, so it is paired with
        // hull_tri[e] and is the one to legalise. flip_edges returns the half-edge leaving i,
        // which is now on the hull.
        std::uint32_t t = append_triangle(e, i, hull_next[e], none, none, hull_tri[e]);
        hull_tri[i] = flip_edges(t + 2);
        // Slot t still runs from e to i after the flips, as they leave that slot of the first
        // triangle alone.
        hull_tri[e] = t;

        // Goes forward while p sees the next hull edge, filling each gap with a triangle. A point
        // covered this way leaves the ring by linking to itself, the mark the hash probe looks
        // for.
        std::uint32_t m = hull_next[e];
        while (orient(p, points[m], points[hull_next[m]])) {
            std::uint32_t q = hull_next[m];
            t = append_triangle(m, i, q, hull_tri[i], none, hull_tri[m]);
            hull_tri[i] = flip_edges(t + 2);
            hull_next[m] = m;
            m = q;
        }
        // Going backwards is needed only if the first edge tested was visible; otherwise the scan
        // has already found the edge before e hidden.
        if (e == start) {
            while (orient(p, points[hull_prev[e]], points[e])) {
                std::uint32_t q = hull_prev[e];
                t = append_triangle(q, i, e, none, hull_tri[e], hull_tri[q]);
                flip_edges(t + 2);
                hull_tri[q] = t;
                hull_next[e] = e;
                e = q;
            }
        }
        hull_prev[i] = e;
        hull_start = e;
        hull_prev[m] = i;
        hull_next[e] = i;
        hull_next[i] = m;
        m_hash[hull_slot(p.x, p.y)] = i;
        // The slot of e is refreshed as well, since it may hold a point that has just left the
        // hull.
        m_hash[hull_slot(points[e].x, points[e].y)] = e;
        // Random points take a few flips each. Far more over the last
        // thousand points means the front runs along rows of points at a
        // slant, each new point turning a fan of the row beside it: the
        // sweep would go as n^2.
        if (m_flips > FlipsPerPoint * 1024) {
            insert_incrementally(i0, i1, i2);
            return;
        }
        if ((k & 1023) == 0)
            m_flips = 0;
    }
}

double sweep_triangulation::hull_area() const
{
    double s = 0.0, err = 0.0;
    std::uint32_t e = hull_start;
    if (e == none)
        return 0.0;
    do {
        const P& a = points[e];
        const P& b = points[hull_prev[e]];
        // Each edge adds twice its signed trapezoid down to the x axis. For the clockwise unit
        // square (0,0), (0,1), (1,1), (1,0) only the top edge counts, 1 * 2, giving 2.
        double k = (a.x - b.x) * (a.y + b.y);
        double m = s + k;
        // Collects what rounding drops from s + k, taking the larger operand first: with s = 1e16
        // and k = 1 the sum stays 1e16 and err gains 1.
        err += std::fabs(s) >= std::fabs(k) ? (s - m) + k : (k - m) + s;
        s = m;
        e = hull_next[e];
    } while (e != hull_start);
    return s + err;
}

// Returns the first half-edge, three times the triangle's number. The links must be made in the
// order t, t + 1, t + 2, because pair_half_edges can extend `opposite` by only one entry at a
// time.
std::uint32_t sweep_triangulation::append_triangle(std::uint32_t i0, std::uint32_t i1,
                                                   std::uint32_t i2, std::uint32_t a,
                                                   std::uint32_t b, std::uint32_t c)
{
    auto t = static_cast<std::uint32_t>(triangles.size());
    triangles.push_back(i0);
    triangles.push_back(i1);
    triangles.push_back(i2);
    pair_half_edges(t, a);
    pair_half_edges(t + 1, b);
    pair_half_edges(t + 2, c);
    return t;
}

// Links both directions, overwriting a slot that exists and appending at the end; an index further
// out throws. With b == none only a's side is written, which marks a hull edge.
void sweep_triangulation::pair_half_edges(std::uint32_t a, std::uint32_t b)
{
    auto s = static_cast<std::uint32_t>(opposite.size());
    if (a == s)
        opposite.push_back(b);
    else if (a < s)
        opposite[a] = b;
    else
        throw std::runtime_error("Cannot link edge");
    if (b == none)
        return;
    // Read again because the first half may just have appended an entry.
    s = static_cast<std::uint32_t>(opposite.size());
    if (b == s)
        opposite.push_back(a);
    else if (b < s)
        opposite[b] = a;
    else
        throw std::runtime_error("Cannot link edge");
}

// Restores the Delaunay property around a new point p0, which must be the corner opposite
// half-edge a. Each flip exposes two further edges facing p0: one is tested next, the other waits
// on the stack. The result is the half-edge from p0 to the corner where the original a started,
// since the edge touching that corner is popped last.
std::uint32_t sweep_triangulation::flip_edges(std::uint32_t a)
{
    std::size_t depth = 0;
    m_flipStack.clear();
    for (;;) {
        const std::uint32_t b = opposite[a];
        // Within a triangle ar is the half-edge before a and al the one after: a = 7 gives a0 = 6,
        // ar = 6, al = 8.
        const std::uint32_t a0 = a - a % 3;
        const std::uint32_t ar = a0 + (a + 2) % 3;
        if (b == none) {
            if (depth == 0)
                return ar;
            a = m_flipStack[--depth];
            continue;
        }
        const std::uint32_t b0 = b - b % 3;
        const std::uint32_t al = a0 + (a + 1) % 3;
        const std::uint32_t bl = b0 + (b + 2) % 3;
        const std::uint32_t p0 = triangles[ar], pr = triangles[a], pl = triangles[al],
                            p1 = triangles[bl];
        if (in_circle(points[p0], points[pr], points[pl], points[p1])) {
            ++m_flips;
            // Swaps diagonal pr-pl for p0-p1 by changing one corner in each triangle, so no
            // triangle is added or removed.
            triangles[a] = p1;
            triangles[b] = p0;
            const std::uint32_t hbl = opposite[bl];
            // After the flip the hull edge held by bl lives in slot a, so hull_tri has to follow.
            // During incremental insertion the hull arrays are out of date and link_hull fills
            // them at the end.
            if (hbl == none && !m_incremental) {
                // The hull half-edge bl starts at hull point p1, whose entry
                // names it: looked up there rather than round the hull, which
                // on straight survey lines holds a share of all points.
                if (hull_tri[p1] == bl) {
                    hull_tri[p1] = a;
                } else {
                    std::uint32_t e = hull_start;
                    do {
                        if (hull_tri[e] == bl) {
                            hull_tri[e] = a;
                            break;
                        }
                        e = hull_prev[e];
                    } while (e != hull_start);
                }
            }
            // Order matters: opposite[ar] has to be read before the last call overwrites it, just
            // as hbl was saved before bl is relinked.
            pair_half_edges(a, hbl);
            pair_half_edges(b, opposite[ar]);
            pair_half_edges(ar, bl);
            const std::uint32_t br = b0 + (b + 1) % 3;
            // depth is the real height of the stack; the vector keeps its popped entries for
            // reuse.
            if (depth < m_flipStack.size())
                m_flipStack[depth] = br;
            else
                m_flipStack.push_back(br);
            ++depth;
            continue;
        }
        if (depth == 0)
            return ar;
        a = m_flipStack[--depth];
    }
}

namespace
{
// Steps stay inside one triangle: 3 -> 4 -> 5 -> 3.
std::uint32_t next_edge(std::uint32_t e) { return e % 3 == 2 ? e - 2 : e + 1; }
std::uint32_t prev_edge(std::uint32_t e) { return e % 3 == 0 ? e + 2 : e - 1; }
} // namespace

// Unlike append_triangle this leaves all three links at none, so the caller has to pair every side
// that is not on the hull.
std::uint32_t sweep_triangulation::new_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    auto t = static_cast<std::uint32_t>(triangles.size());
    triangles.insert(triangles.end(), {a, b, c});
    opposite.insert(opposite.end(), {none, none, none});
    return t;
}

// Changes corners only; the links in these slots stay as they were and the caller must renew those
// that no longer fit.
void sweep_triangulation::set_triangle(std::uint32_t t, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    triangles[t] = a;
    triangles[t + 1] = b;
    triangles[t + 2] = c;
}

// Insertion by location: the points (repeats left out, the first given
// kept) in rounds of doubling size drawn at random, each round in Hilbert
// order, so that each point is found by a short walk from the one before
// and the expected work is O(n log n) whatever the layout.
void sweep_triangulation::insert_incrementally(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2)
{
    // Must be set before the first flip, so that flip_edges leaves the sweep's hull arrays alone.
    m_incremental = true;
    const std::size_t n = points.size();
    triangles.clear();
    opposite.clear();
    append_triangle(i0, i1, i2, none, none, none);

    std::vector<std::uint32_t> ids(n);
    std::iota(ids.begin(), ids.end(), 0u);
    std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (points[a].x != points[b].x)
            return points[a].x < points[b].x;
        if (points[a].y != points[b].y)
            return points[a].y < points[b].y;
        return a < b;
    });
    std::vector<std::uint32_t> order;
    order.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = ids[k];
        const P& p = points[i];
        if (k > 0 && same(p, points[ids[k - 1]]))
            continue;
        if (same(p, points[i0]) || same(p, points[i1]) || same(p, points[i2]))
            continue;
        order.push_back(i);
    }
    double minX = Largest, minY = Largest, maxX = -Largest, maxY = -Largest;
    for (const P& p : points) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    // Fits the longer side of the bounding box to cells 0 to 65535; the 1e-300 keeps a zero extent
    // from dividing by zero.
    const double scale = 65535.0 / std::max({maxX - minX, maxY - minY, 1e-300});
    std::vector<std::uint32_t> key(n);
    for (std::uint32_t i : order)
        key[i] = hilbert_index(static_cast<std::uint32_t>((points[i].x - minX) * scale),
                               static_cast<std::uint32_t>((points[i].y - minY) * scale));
    // The fixed seed makes the order, and so the mesh, repeatable from run to run.
    std::mt19937 rng(20261229);
    std::shuffle(order.begin(), order.end(), rng);
    // Works from the back, halving: 1000 points give rounds [500,1000), [250,500), [125,250),
    // [62,125) and [0,62). Each is sorted along the curve on its own, so the early rounds remain a
    // random sample.
    for (std::size_t end = order.size(); end > 0;) {
        const std::size_t begin = end < 64 ? 0 : end / 2;
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin), order.begin() + static_cast<std::ptrdiff_t>(end),
                  [&](std::uint32_t a, std::uint32_t b) { return key[a] < key[b]; });
        end = begin;
    }
    std::uint32_t near = 0;
    for (std::uint32_t i : order)
        near = insert_point(i, near);
    link_hull();
}

// Walks from triangle `near` to point i and joins it there; a triangle at
// the point (or at `near` for a repeat).
std::uint32_t sweep_triangulation::insert_point(std::uint32_t i, std::uint32_t near)
{
    const P& p = points[i];
    // `skip` is the half-edge just crossed. The point is known to lie strictly inside it, so
    // testing it again would be wasted.
    std::uint32_t t = near - near % 3, skip = none;
    const std::size_t limit = triangles.size() / 3 + 3;
    for (std::size_t steps = 0;; ++steps) {
        std::uint32_t beyond = none;
        for (std::uint32_t k = 0; k < 3 && beyond == none; ++k) {
            const std::uint32_t e = t + k;
            if (e != skip && orientation_sign(points[triangles[e]], points[triangles[next_edge(e)]], p) < 0)
                beyond = e;
        }
        if (beyond == none)
            break;
        if (opposite[beyond] == none)
            return join_outside(beyond, i);
        skip = opposite[beyond];
        t = skip - skip % 3;
        if (steps > limit) // not reached in a Delaunay triangulation
            throw std::runtime_error("not triangulation");
    }
    // No edge has the point beyond it now, so the count of zero signs tells the cases apart: none
    // is the interior, one an edge, two a corner.
    int zeros = 0;
    std::uint32_t onEdge = none;
    for (std::uint32_t k = 0; k < 3; ++k)
        if (orientation_sign(points[triangles[t + k]], points[triangles[next_edge(t + k)]], p) == 0)
            ++zeros, onEdge = t + k;
    if (zeros >= 2) // a corner itself
        return t;
    if (zeros == 1)
        return split_edge(onEdge, i);
    return split_triangle(t, i);
}

// Point i strictly inside triangle t (a, b, c): three triangles, each with
// its edge away from i at slot 0 and i at slot 2, as the flips want.
std::uint32_t sweep_triangulation::split_triangle(std::uint32_t t, std::uint32_t i)
{
    // Corners and outer links are saved before t is reused for (a, b, i). Its slot 0 still runs a
    // -> b, so that link needs no renewal.
    const std::uint32_t b = triangles[t + 1], c = triangles[t + 2], a = triangles[t];
    const std::uint32_t obc = opposite[t + 1], oca = opposite[t + 2];
    set_triangle(t, a, b, i);
    const std::uint32_t t1 = new_triangle(b, c, i);
    const std::uint32_t t2 = new_triangle(c, a, i);
    pair_half_edges(t1, obc);
    pair_half_edges(t2, oca);
    pair_half_edges(t + 1, t1 + 2);
    pair_half_edges(t1 + 1, t2 + 2);
    pair_half_edges(t2 + 1, t + 2);
    flip_edges(t);
    flip_edges(t1);
    flip_edges(t2);
    return t;
}

// Point i on edge e (x -> y) of triangle (x, y, z), and of (y, x, w) beyond
// it when e is no hull edge: two triangles each side.
std::uint32_t sweep_triangulation::split_edge(std::uint32_t e, std::uint32_t i)
{
    const std::uint32_t ta = e - e % 3;
    const std::uint32_t x = triangles[e], y = triangles[next_edge(e)], z = triangles[prev_edge(e)];
    // All outer links are read before set_triangle reorders the corners, because the slots change
    // meaning: the triangle (x, y, z) becomes (z, x, i).
    const std::uint32_t oyz = opposite[next_edge(e)], ozx = opposite[prev_edge(e)];
    const std::uint32_t u = opposite[e];
    set_triangle(ta, z, x, i);
    const std::uint32_t tb = new_triangle(y, z, i);
    pair_half_edges(ta, ozx);
    pair_half_edges(tb, oyz);
    pair_half_edges(ta + 2, tb + 1);
    if (u == none) {
        // The split hull edge becomes two hull half-edges, x -> i and i -> y; the reused slot may
        // still hold an inner link and has to be cleared.
        opposite[ta + 1] = none;
        opposite[tb + 2] = none;
    } else {
        const std::uint32_t tc = u - u % 3;
        const std::uint32_t w = triangles[prev_edge(u)];
        const std::uint32_t oxw = opposite[next_edge(u)], owy = opposite[prev_edge(u)];
        set_triangle(tc, w, y, i);
        const std::uint32_t td = new_triangle(x, w, i);
        pair_half_edges(tc, owy);
        pair_half_edges(td, oxw);
        pair_half_edges(tb + 2, tc + 1);
        pair_half_edges(tc + 2, td + 1);
        pair_half_edges(td + 2, ta + 1);
        flip_edges(tc);
        flip_edges(td);
    }
    flip_edges(ta);
    flip_edges(tb);
    return ta;
}

// Point i outside the hull, strictly beyond hull half-edge e: a triangle on
// every hull edge it sees (a run along the hull).
std::uint32_t sweep_triangulation::join_outside(std::uint32_t e, std::uint32_t i)
{
    const P& p = points[i];
    // Turns round the corner at the end of h, crossing from triangle to triangle until a half-edge
    // without a neighbour appears. The hull arrays cannot serve here, as they are not kept up
    // during insertion.
    const auto nextHull = [&](std::uint32_t h) {
        std::uint32_t r = next_edge(h);
        while (opposite[r] != none)
            r = next_edge(opposite[r]);
        return r;
    };
    const auto prevHull = [&](std::uint32_t h) {
        std::uint32_t r = prev_edge(h);
        while (opposite[r] != none)
            r = prev_edge(opposite[r]);
        return r;
    };
    const auto sees = [&](std::uint32_t h) {
        return orientation_sign(points[triangles[h]], points[triangles[next_edge(h)]], p) < 0;
    };
    std::uint32_t first = e;
    for (std::uint32_t h = prevHull(first); h != e && sees(h); h = prevHull(first))
        first = h;
    // The whole run is collected before any triangle is added, because the walk relies on these
    // edges still having no neighbour.
    std::vector<std::uint32_t> run{first};
    for (std::uint32_t h = nextHull(first); h != first && sees(h); h = nextHull(h))
        run.push_back(h);
    std::uint32_t before = none, t = none;
    for (std::uint32_t h : run) {
        t = new_triangle(triangles[next_edge(h)], triangles[h], i);
        pair_half_edges(t, h);
        if (before != none)
            pair_half_edges(t + 1, before + 2);
        before = t;
    }
    // Flips wait until the fan is fully linked. The new triangles are the last ones in the array:
    // with 30 entries and a run of two they start at 24 and 27.
    for (std::size_t k = 0; k < run.size(); ++k)
        flip_edges(static_cast<std::uint32_t>(triangles.size() - 3 * (run.size() - k)));
    return t;
}

// The hull lists from the half-edges that have no neighbour.
void sweep_triangulation::link_hull()
{
    // Rewrites entries for hull points only; other points keep what the sweep left, so the ring
    // has to be entered through hull_start.
    for (std::uint32_t e = 0; e < opposite.size(); ++e)
        if (opposite[e] == none) {
            const std::uint32_t a = triangles[e], b = triangles[next_edge(e)];
            hull_next[a] = b;
            hull_prev[b] = a;
            hull_tri[a] = e;
            hull_start = a;
        }
}
} // namespace Kve::cg
