#include "geometry/SweepTriangulation.h"

#include "geometry/ExactPredicates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace Kve::cg
{
namespace
{
using P = vertex<double>;
constexpr double Largest = std::numeric_limits<double>::max();
constexpr double Eps = 2.220446049250313e-16;
// Squared distances closer than this (relative) may round to either
// order: those are ordered exactly.
constexpr double CloseDistances = 8.0 * Eps;

// The sweep decides every turn and every flip by the exact sign, ties
// (exactly collinear or co-circular points) taken as "no": points on a
// straight survey line stay in their own triangles however the rounding of
// their coordinates falls.
bool orient(const P& p, const P& q, const P& r) { return orientation_sign(p, q, r) < 0; }

double circumradius2(const P& a, const P& b, const P& c)
{
    double dx = b.x - a.x, dy = b.y - a.y, ex = c.x - a.x, ey = c.y - a.y;
    double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, d = dx * ey - dy * ex;
    if (bl == 0.0 || cl == 0.0 || d == 0.0)
        return Largest;
    double x = (ey * bl - dy * cl) * 0.5 / d, y = (dx * cl - ex * bl) * 0.5 / d;
    return x * x + y * y;
}

P circumcentre(const P& a, const P& b, const P& c)
{
    double dx = b.x - a.x, dy = b.y - a.y, ex = c.x - a.x, ey = c.y - a.y;
    double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, d = dx * ey - dy * ex;
    return {a.x + (ey * bl - dy * cl) * 0.5 / d, a.y + (dx * cl - ex * bl) * 0.5 / d};
}

bool in_circle(const P& a, const P& b, const P& c, const P& p) { return in_circle_sign(a, b, c, p) < 0; }

bool same(const P& p, const P& q) { return std::fabs(p.x - q.x) <= Eps && std::fabs(p.y - q.y) <= Eps; }

double dist2(const P& a, const P& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
} // namespace

std::uint32_t sweep_triangulation::hull_slot(double x, double y) const
{
    double dx = x - m_cx, dy = y - m_cy;
    double p = dx / (std::fabs(dx) + std::fabs(dy));
    double angle = dy > 0.0 ? (3.0 - p) / 4.0 : (1.0 + p) / 4.0;
    if (std::isnan(angle)) // the centre itself
        return 0;
    auto slot = static_cast<std::uint32_t>(std::llround(std::floor(angle * m_hashSize)));
    return slot >= m_hashSize ? slot % m_hashSize : slot;
}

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
        if (r < minRadius && orientation_sign(points[i0], points[i1], points[i]) != 0)
            i2 = i, minRadius = r;
    }
    if (!(minRadius < Largest))
        throw std::runtime_error("not triangulation");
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
        if (std::fabs(d[a] - d[b]) > CloseDistances * (d[a] + d[b]))
            return d[a] < d[b];
        if (const int order = distance_order(points[a], points[b], c))
            return order < 0;
        if (points[a].x != points[b].x)
            return points[a].x < points[b].x;
        if (points[a].y != points[b].y)
            return points[a].y < points[b].y;
        return a < b; // of repeated points the first given is the one kept
    });

    m_hashSize = static_cast<std::uint32_t>(std::llround(std::ceil(std::sqrt(static_cast<double>(n)))));
    m_hash.assign(m_hashSize, none);
    hull_prev.assign(n, 0);
    hull_next.assign(n, 0);
    hull_tri.assign(n, 0);
    hull_start = i0;
    hull_next[i0] = hull_prev[i2] = i1;
    hull_next[i1] = hull_prev[i0] = i2;
    hull_next[i2] = hull_prev[i1] = i0;
    hull_tri[i0] = 0;
    hull_tri[i1] = 1;
    hull_tri[i2] = 2;
    for (std::uint32_t i : {i0, i1, i2})
        m_hash[hull_slot(points[i].x, points[i].y)] = i;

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

        std::uint32_t t = append_triangle(e, i, hull_next[e], none, none, hull_tri[e]);
        hull_tri[i] = flip_edges(t + 2);
        hull_tri[e] = t;

        std::uint32_t m = hull_next[e];
        while (orient(p, points[m], points[hull_next[m]])) {
            std::uint32_t q = hull_next[m];
            t = append_triangle(m, i, q, hull_tri[i], none, hull_tri[m]);
            hull_tri[i] = flip_edges(t + 2);
            hull_next[m] = m;
            m = q;
        }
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
        m_hash[hull_slot(points[e].x, points[e].y)] = e;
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
        double k = (a.x - b.x) * (a.y + b.y);
        double m = s + k;
        err += std::fabs(s) >= std::fabs(k) ? (s - m) + k : (k - m) + s;
        s = m;
        e = hull_next[e];
    } while (e != hull_start);
    return s + err;
}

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
    s = static_cast<std::uint32_t>(opposite.size());
    if (b == s)
        opposite.push_back(a);
    else if (b < s)
        opposite[b] = a;
    else
        throw std::runtime_error("Cannot link edge");
}

std::uint32_t sweep_triangulation::flip_edges(std::uint32_t a)
{
    std::size_t depth = 0;
    m_flipStack.clear();
    for (;;) {
        const std::uint32_t b = opposite[a];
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
            triangles[a] = p1;
            triangles[b] = p0;
            const std::uint32_t hbl = opposite[bl];
            if (hbl == none) {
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
            pair_half_edges(a, hbl);
            pair_half_edges(b, opposite[ar]);
            pair_half_edges(ar, bl);
            const std::uint32_t br = b0 + (b + 1) % 3;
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
} // namespace Kve::cg
