#pragma once
// An exact check of a plane triangulation, independent of the predicates
// under test: orientation and in-circle signs on the stored coordinates in
// rational arithmetic (boost::multiprecision), after a double filter whose
// margin is many orders wider than any rounding.
#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/Vertex.h"

namespace ExactCheck
{
using Q = boost::multiprecision::cpp_rational;
using Pt = Kve::vertex<double>;

/// Sign of (b - a) x (c - a): positive counter-clockwise.
inline int Turn(const Pt& a, const Pt& b, const Pt& c)
{
    const double l = (b.x - a.x) * (c.y - a.y), r = (b.y - a.y) * (c.x - a.x);
    if (std::fabs(l - r) > 1e-9 * (std::fabs(l) + std::fabs(r)))
        return l > r ? 1 : -1;
    const Q d = (Q(b.x) - Q(a.x)) * (Q(c.y) - Q(a.y)) - (Q(b.y) - Q(a.y)) * (Q(c.x) - Q(a.x));
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

/// Positive when d lies strictly inside the circle through the
/// counter-clockwise a, b, c.
inline int Inside(const Pt& a, const Pt& b, const Pt& c, const Pt& d)
{
    const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
                 cdy = c.y - d.y;
    const double al = adx * adx + ady * ady, bl = bdx * bdx + bdy * bdy, cl = cdx * cdx + cdy * cdy;
    const double v = al * (bdx * cdy - cdx * bdy) + bl * (cdx * ady - adx * cdy) + cl * (adx * bdy - bdx * ady);
    const double m = al * (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) +
                     bl * (std::fabs(cdx * ady) + std::fabs(adx * cdy)) +
                     cl * (std::fabs(adx * bdy) + std::fabs(bdx * ady));
    if (std::fabs(v) > 1e-8 * m)
        return v > 0 ? 1 : -1;
    const Q ax = Q(a.x) - Q(d.x), ay = Q(a.y) - Q(d.y), bx = Q(b.x) - Q(d.x), by = Q(b.y) - Q(d.y),
            cx = Q(c.x) - Q(d.x), cy = Q(c.y) - Q(d.y);
    const Q e = (ax * ax + ay * ay) * (bx * cy - cx * by) + (bx * bx + by * by) * (cx * ay - ax * cy) +
                (cx * cx + cy * cy) * (ax * by - bx * ay);
    return e > 0 ? 1 : e < 0 ? -1 : 0;
}

struct Result
{
    std::size_t triangles = 0;
    std::size_t folded = 0;       // corners not strictly counter-clockwise (as given)
    std::size_t badEdges = 0;     // an edge in more than two triangles, or twice one way
    std::size_t nonDelaunay = 0;  // a neighbour's far corner strictly inside the circle
    std::size_t hullPoints = 0;   // corners on the boundary loop
    bool boundaryConvex = false;  // one loop, turning one way once round
    std::size_t distinctPoints = 0;
    std::size_t distinctUsed = 0;
};

/// Checks triangles (three point indexes each); `clockwise` when they are
/// given clockwise (x east, y north). A valid Delaunay triangulation of the
/// points' convex hull has folded = badEdges = nonDelaunay = 0, a convex
/// boundary, distinctUsed = distinctPoints and
/// triangles = 2 distinct - 2 - hullPoints.
inline Result Check(const std::vector<Pt>& p, const std::vector<std::uint32_t>& corners, bool clockwise)
{
    Result r;
    r.triangles = corners.size() / 3;
    std::vector<std::array<std::uint32_t, 3>> tri(r.triangles);
    for (std::size_t t = 0; t < r.triangles; ++t)
    {
        tri[t] = {corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]};
        if (clockwise)
            std::swap(tri[t][1], tri[t][2]);
        if (Turn(p[tri[t][0]], p[tri[t][1]], p[tri[t][2]]) <= 0)
            ++r.folded;
    }
    // Directed edge -> the corner opposite it.
    std::unordered_map<std::uint64_t, std::uint32_t> far;
    far.reserve(3 * r.triangles);
    const auto key = [](std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; };
    for (const auto& t : tri)
        for (int k = 0; k < 3; ++k)
            if (!far.emplace(key(t[k], t[(k + 1) % 3]), t[(k + 2) % 3]).second)
                ++r.badEdges;
    std::unordered_map<std::uint32_t, std::uint32_t> boundaryNext;
    for (const auto& t : tri)
        for (int k = 0; k < 3; ++k)
        {
            const std::uint32_t a = t[k], b = t[(k + 1) % 3];
            const auto back = far.find(key(b, a));
            if (back == far.end())
            {
                if (!boundaryNext.emplace(a, b).second)
                    ++r.badEdges;
            }
            else if (a < b && Inside(p[t[0]], p[t[1]], p[t[2]], p[back->second]) > 0)
                ++r.nonDelaunay;
        }
    // The boundary: one loop through every boundary corner, never turning
    // right, its edge directions going once round (the sign of dy changes
    // twice at most).
    r.hullPoints = boundaryNext.size();
    if (!boundaryNext.empty())
    {
        const std::uint32_t start = boundaryNext.begin()->first;
        std::uint32_t at = start;
        std::size_t steps = 0, changes = 0;
        int lastDy = 0;
        bool convex = true;
        do
        {
            const auto nx = boundaryNext.find(at);
            if (nx == boundaryNext.end())
            {
                convex = false;
                break;
            }
            const auto nn = boundaryNext.find(nx->second);
            if (nn == boundaryNext.end() || Turn(p[at], p[nx->second], p[nn->second]) < 0)
                convex = false;
            const double dy = p[nx->second].y - p[at].y;
            const int s = dy > 0 ? 1 : dy < 0 ? -1 : 0;
            if (s != 0 && lastDy != 0 && s != lastDy)
                ++changes;
            if (s != 0)
                lastDy = s;
            at = nx->second;
            ++steps;
        } while (at != start && steps <= boundaryNext.size());
        r.boundaryConvex = convex && at == start && steps == boundaryNext.size() && changes <= 2;
    }
    std::set<std::pair<double, double>> distinct, used;
    for (const Pt& v : p)
        distinct.insert({v.x, v.y});
    for (std::uint32_t i : corners)
        used.insert({p[i].x, p[i].y});
    r.distinctPoints = distinct.size();
    r.distinctUsed = used.size();
    return r;
}
} // namespace ExactCheck
