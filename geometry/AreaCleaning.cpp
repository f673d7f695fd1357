// Cleaning of areas: vertices snapped into the edges they lie on, degenerate
// vertices removed, the area united with itself, and what the union leaves
// at the tolerance (near-repeated vertices, spikes, rings without width)
// taken out, so that the rings can be written to a file or drawn as they
// stand.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <unordered_set>

#include "geometry/Area.h"

namespace Kve::cg
{
namespace
{
using V = vertex<double>;

struct VertexHash {
    std::size_t operator()(const V& v) const { return std::hash<double>()(v.y) ^ std::hash<double>()(v.x); }
};

double Cross(const V& a, const V& b, const V& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

double SegmentDistance(const V& v, const V& a, const V& b)
{
    double bx = b.x - a.x, by = b.y - a.y;
    if (bx * (v.x - b.x) + by * (v.y - b.y) > 0.0)
        return std::hypot(v.x - b.x, v.y - b.y);
    if (-bx * (v.x - a.x) - by * (v.y - a.y) > 0.0)
        return std::hypot(v.x - a.x, v.y - a.y);
    return std::fabs(bx * (v.y - a.y) - by * (v.x - a.x)) / std::hypot(bx, by);
}

// The distinct vertices of an area sorted along x and along y. The
// vertices near an edge lie in its bounding box widened by the tolerance,
// so each edge looks only at the slice of the axis it spans least of
// (comparing every edge with every vertex made a drawing of a few
// thousand vertices take seconds).
class VertexIndex
{
public:
    explicit VertexIndex(const area& a)
    {
        std::unordered_set<V, VertexHash> all;
        all.max_load_factor(1.0f);
        for (const auto& r : a.rings)
            all.insert(r.vertices.begin(), r.vertices.end());
        m_byX.assign(all.begin(), all.end());
        std::sort(m_byX.begin(), m_byX.end(), [](const V& p, const V& q) { return p.x < q.x; });
        m_byY = m_byX;
        std::sort(m_byY.begin(), m_byY.end(), [](const V& p, const V& q) { return p.y < q.y; });
    }

    /// Calls `f` with every vertex whose coordinates lie within `margin` of
    /// the box of `from` and `to` (and some others).
    template <class F>
    void Near(const V& from, const V& to, double margin, F&& f) const
    {
        const bool alongX = std::fabs(to.x - from.x) <= std::fabs(to.y - from.y);
        const auto& sorted = alongX ? m_byX : m_byY;
        const double lo = (alongX ? std::min(from.x, to.x) : std::min(from.y, to.y)) - margin;
        const double hi = (alongX ? std::max(from.x, to.x) : std::max(from.y, to.y)) + margin;
        auto key = [alongX](const V& v) { return alongX ? v.x : v.y; };
        auto first = std::lower_bound(sorted.begin(), sorted.end(), lo,
                                      [&](const V& v, double value) { return key(v) < value; });
        for (auto it = first; it != sorted.end() && key(*it) <= hi; ++it)
            f(*it);
    }

private:
    std::vector<V> m_byX, m_byY;
};

// Removes, as long as the ring keeps more than `keep` vertices, every vertex
// for which `degenerate(previous, vertex, next)` holds, looking again at the
// neighbours of each one removed; a vertex is looked at a few times at most.
template <class Degenerate>
void Prune(std::vector<V>& v, std::size_t keep, Degenerate degenerate)
{
    std::size_t n = v.size();
    if (n <= keep)
        return;
    std::vector<std::size_t> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = i == 0 ? n - 1 : i - 1;
        next[i] = i + 1 == n ? 0 : i + 1;
    }
    std::vector<bool> removed(n, false);
    std::vector<std::size_t> pending(n);
    for (std::size_t i = 0; i < n; ++i)
        pending[i] = n - 1 - i; // the first vertex is looked at first
    std::size_t left = n;
    while (!pending.empty() && left > keep) {
        const std::size_t i = pending.back();
        pending.pop_back();
        if (removed[i] || !degenerate(v[prev[i]], v[i], v[next[i]]))
            continue;
        removed[i] = true;
        --left;
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        pending.push_back(next[i]);
        pending.push_back(prev[i]);
    }
    std::vector<V> kept;
    kept.reserve(left);
    for (std::size_t i = 0; i < n; ++i)
        if (!removed[i])
            kept.push_back(v[i]);
    v = std::move(kept);
}

double Perimeter(const std::vector<V>& v)
{
    double s = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i)
        s += std::hypot(v[(i + 1) % v.size()].x - v[i].x, v[(i + 1) % v.size()].y - v[i].y);
    return s;
}

// The union leaves vertices computed at crossings a rounding error away from
// input vertices, and zero-width spikes and rings where edges ran along one
// another: none of them outlines anything wider than the tolerance.
// A ring's area tells its width only once the union has untangled it: a
// ring that crosses itself may have a signed area of 0 and enclose much.
void DropWhatHasNoWidth(area& a, double tol, bool untangled)
{
    auto degenerate = [tol](const V& p, const V& c, const V& q) {
        if (std::hypot(q.x - c.x, q.y - c.y) <= tol)
            return true;
        const double base = std::hypot(q.x - p.x, q.y - p.y);
        return base <= tol || std::fabs(Cross(p, c, q)) < tol * base;
    };
    for (auto& r : a.rings)
        Prune(r.vertices, 0, degenerate);
    std::erase_if(a.rings, [tol, untangled](const area::edge& r) {
        return r.vertices.size() < 3 ||
               (untangled && std::fabs(ring_signed_area(r)) < tol * Perimeter(r.vertices) / 4.0);
    });
}
} // namespace

void snap_vertices_to_edges(area& a, double tol)
{
    const VertexIndex index(a);
    for (auto& r : a.rings) {
        auto& v = r.vertices;
        for (std::size_t i = 0; i < v.size(); ++i) {
            V from = v[i], to = v[(i + 1) % v.size()];
            std::vector<std::pair<double, V>> near;
            index.Near(from, to, 2.0 * tol, [&](const V& c) {
                if (std::hypot(c.x - from.x, c.y - from.y) > tol && std::hypot(c.x - to.x, c.y - to.y) > tol &&
                    SegmentDistance(c, from, to) < tol)
                    near.push_back({std::hypot(c.x - from.x, c.y - from.y), c});
            });
            if (near.empty())
                continue;
            std::sort(near.begin(), near.end(), [](const auto& x, const auto& y) {
                return x.first < y.first || (x.first == y.first && (x.second.x < y.second.x ||
                                                                    (x.second.x == y.second.x && x.second.y < y.second.y)));
            });
            std::vector<V> insert;
            for (const auto& pr : near)
                insert.push_back(pr.second);
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(i) + 1, insert.begin(), insert.end());
            i += insert.size();
        }
    }
}

void clean_area(area& a, double tol)
{
    snap_vertices_to_edges(a, tol);
    for (auto& r : a.rings)
        if (r.vertices.size() >= 4)
            Prune(r.vertices, 3,
                  [](const V& p, const V& c, const V& q) { return std::fabs(Cross(p, c, q)) / 2.0 < 1e-15; });
    bool untangled = true;
    try {
        area_binary_operation(area_op_union, a, a, a);
    } catch (const std::runtime_error&) {
        // Rings the sweep cannot join stay as they are: the cleaning is
        // asked for the rings' sake, and what has no width still goes.
        untangled = false;
    }
    DropWhatHasNoWidth(a, tol, untangled);
}
} // namespace Kve::cg
