#include "cad/engine/TMDtm.h"

#include "geometry/ExactPredicates.h"
#include "geometry/SweepTriangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace Kve::TM
{

namespace
{

double Squared(const DtmNode& a, const DtmNode& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

/// Dropped by the link settings. Every triangle of the sweep has a positive
/// area, however thin: slivers along nearly straight lines are kept, as the
/// Delaunay triangulation has them. Works on squared edges: an angle above
/// the limit can only be the largest one, the one facing the longest edge.
bool Dropped(const DtmNode& a, const DtmNode& b, const DtmNode& c, const DtmFilter& filter, double cosMax)
{
    const double ab = Squared(a, b), bc = Squared(b, c), ca = Squared(c, a);
    const double longest = std::max({ab, bc, ca});
    if (filter.maxEdge > 0.0 && longest > filter.maxEdge * filter.maxEdge)
        return true;
    if (filter.maxAngleRad > 0.0)
    {
        // Law of cosines at the corner facing the longest edge.
        const double p = longest == bc ? ab : longest == ca ? ab : bc;
        const double q = longest == bc ? ca : longest == ca ? bc : ca;
        const double dot = (p + q - longest) / 2.0;
        if (dot < cosMax * std::sqrt(p * q))
            return true;
    }
    return false;
}

std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

/// One stretch of a contour inside one triangle, lower ground on its left. Its ends are
/// keyed by the edge they cross, or by the node they lie on, so that neighbours join.
struct ContourPiece
{
    std::uint64_t from, to;
    double x0, y0, x1, y1;
};

struct LevelPoint
{
    std::uint64_t key;
    double x, y;
};

/// A crossing is computed from the edge's end points in one fixed order, so both triangles
/// at an edge find the very same point.
LevelPoint EdgeCrossing(const std::vector<DtmNode>& nodes, std::uint32_t i, std::uint32_t j, double level)
{
    if (i > j)
        std::swap(i, j);
    const DtmNode& p = nodes[i];
    const DtmNode& q = nodes[j];
    const double t = (level - p.z) / (q.z - p.z);
    return {EdgeKey(i, j), p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

int SideOfLevel(double z, double level) { return z > level ? 1 : z < level ? -1 : 0; }

/// The pieces of one level. Nodes lying on the level take part as points of the line: a
/// triangle lying flat on the level adds nothing, an edge lying on it is drawn once (by
/// the first triangle met), and a triangle merely touching it at one corner adds nothing.
std::vector<ContourPiece> LevelPieces(const std::vector<DtmNode>& nodes, const std::vector<std::uint32_t>& triangles,
                                      double level)
{
    std::vector<ContourPiece> pieces;
    std::unordered_set<std::uint64_t> edgesOnLevel;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const std::uint32_t v[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        int side[3];
        int onLevel = 0, reference = -1;
        for (int e = 0; e < 3; ++e)
        {
            side[e] = SideOfLevel(nodes[v[e]].z, level);
            onLevel += side[e] == 0 ? 1 : 0;
            if (side[e] != 0)
                reference = e;
        }
        if (onLevel == 3)
            continue;
        LevelPoint ends[3];
        std::uint32_t flat[3] = {};
        int n = 0;
        for (int e = 0; e < 3; ++e)
        {
            const std::uint32_t a = v[e], b = v[(e + 1) % 3];
            if (side[e] == 0)
                flat[n] = a, ends[n++] = {EdgeKey(a, a), nodes[a].x, nodes[a].y};
            else if (side[e] * side[(e + 1) % 3] < 0)
                ends[n++] = EdgeCrossing(nodes, a, b, level);
        }
        if (n != 2 || (onLevel == 2 && !edgesOnLevel.insert(EdgeKey(flat[0], flat[1])).second))
            continue;
        const DtmNode& r = nodes[v[reference]];
        const double turn = (ends[1].x - ends[0].x) * (r.y - ends[0].y) - (ends[1].y - ends[0].y) * (r.x - ends[0].x);
        if ((side[reference] < 0) != (turn > 0))
            std::swap(ends[0], ends[1]);
        pieces.push_back({ends[0].key, ends[1].key, ends[0].x, ends[0].y, ends[1].x, ends[1].y});
    }
    return pieces;
}

/// A line of one level with the key of each of its points.
struct LevelLine
{
    std::vector<std::uint64_t> keys;
    std::vector<double> xy;
    bool alive = true;

    bool Closed() const { return keys.size() > 2 && keys.front() == keys.back(); }
    void Reverse()
    {
        std::reverse(keys.begin(), keys.end());
        for (std::size_t i = 0, j = xy.size() - 2; i < j; i += 2, j -= 2)
        {
            std::swap(xy[i], xy[j]);
            std::swap(xy[i + 1], xy[j + 1]);
        }
    }
    /// Appends `other`, which starts where this line ends.
    void Append(const LevelLine& other)
    {
        keys.insert(keys.end(), other.keys.begin() + 1, other.keys.end());
        xy.insert(xy.end(), other.xy.begin() + 2, other.xy.end());
    }
};

/// Follows the pieces the way they run: open lines from where no piece leads in, then rings.
std::vector<LevelLine> FollowPieces(const std::vector<ContourPiece>& pieces)
{
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byStart;
    std::unordered_set<std::uint64_t> isEnd;
    byStart.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        byStart[pieces[i].from].push_back(i);
        isEnd.insert(pieces[i].to);
    }
    std::vector<char> used(pieces.size(), 0);
    auto nextFrom = [&](std::uint64_t key) -> std::ptrdiff_t {
        auto found = byStart.find(key);
        if (found != byStart.end())
            for (std::size_t j : found->second)
                if (!used[j])
                    return static_cast<std::ptrdiff_t>(j);
        return -1;
    };
    std::vector<LevelLine> lines;
    auto follow = [&](std::size_t i) {
        LevelLine line;
        line.keys = {pieces[i].from};
        line.xy = {pieces[i].x0, pieces[i].y0};
        for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i); at >= 0; at = nextFrom(pieces[at].to))
        {
            used[at] = 1;
            line.keys.push_back(pieces[at].to);
            line.xy.push_back(pieces[at].x1);
            line.xy.push_back(pieces[at].y1);
        }
        lines.push_back(std::move(line));
    };
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!used[i] && !isEnd.count(pieces[i].from))
            follow(i);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!used[i])
            follow(i);
    return lines;
}

/// Open lines that end at one point are joined, one of them turned round when both end (or
/// both start) there. Where a node lies on the level the pieces around it need not run one
/// way: an edge on the level is drawn by whichever of its triangles comes first.
void JoinOpenEnds(std::vector<LevelLine>& lines)
{
    std::unordered_multimap<std::uint64_t, std::size_t> ends;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].Closed())
        {
            ends.emplace(lines[i].keys.front(), i);
            ends.emplace(lines[i].keys.back(), i);
        }
    auto partner = [&](std::size_t i) -> std::ptrdiff_t {
        const std::uint64_t key = lines[i].keys.back();
        auto [from, to] = ends.equal_range(key);
        for (auto it = from; it != to; ++it)
        {
            const LevelLine& other = lines[it->second];
            if (it->second != i && other.alive && !other.Closed() &&
                (other.keys.front() == key || other.keys.back() == key))
                return static_cast<std::ptrdiff_t>(it->second);
        }
        return -1;
    };
    auto extend = [&](std::size_t i) {
        for (std::ptrdiff_t j = partner(i); j >= 0 && !lines[i].Closed(); j = partner(i))
        {
            LevelLine& other = lines[static_cast<std::size_t>(j)];
            if (other.keys.front() != lines[i].keys.back())
                other.Reverse();
            lines[i].Append(other);
            other.alive = false;
            ends.emplace(lines[i].keys.back(), i);
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (!lines[i].alive || lines[i].Closed())
            continue;
        extend(i);
        if (lines[i].Closed())
            continue;
        lines[i].Reverse();
        extend(i);
        lines[i].Reverse();
        ends.emplace(lines[i].keys.front(), i);
    }
}

/// A ring that passes through a point of another line is taken into that line there.
void SpliceRings(std::vector<LevelLine>& lines)
{
    for (bool spliced = true; spliced;)
    {
        spliced = false;
        // Open lines own their points first, so that a ring goes into one where it can.
        std::unordered_map<std::uint64_t, std::size_t> owner;
        for (const bool rings : {false, true})
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i].alive && lines[i].Closed() == rings)
                    for (std::uint64_t key : lines[i].keys)
                        owner.emplace(key, i);
        for (std::size_t r = 0; r < lines.size(); ++r)
        {
            LevelLine& ring = lines[r];
            if (!ring.alive || !ring.Closed())
                continue;
            for (std::size_t q = 0; q + 1 < ring.keys.size(); ++q)
            {
                const auto found = owner.find(ring.keys[q]);
                if (found == owner.end() || found->second == r || !lines[found->second].alive)
                    continue;
                LevelLine& host = lines[found->second];
                const std::size_t at = static_cast<std::size_t>(
                    std::find(host.keys.begin(), host.keys.end(), ring.keys[q]) - host.keys.begin());
                // The ring from its point q round to q again, in place of the host's point.
                LevelLine turned;
                turned.keys.assign(ring.keys.begin() + q, ring.keys.end());
                turned.keys.insert(turned.keys.end(), ring.keys.begin() + 1, ring.keys.begin() + q + 1);
                turned.xy.assign(ring.xy.begin() + 2 * q, ring.xy.end());
                turned.xy.insert(turned.xy.end(), ring.xy.begin() + 2, ring.xy.begin() + 2 * q + 2);
                host.keys.erase(host.keys.begin() + at);
                host.keys.insert(host.keys.begin() + at, turned.keys.begin(), turned.keys.end());
                host.xy.erase(host.xy.begin() + 2 * at, host.xy.begin() + 2 * at + 2);
                host.xy.insert(host.xy.begin() + 2 * at, turned.xy.begin(), turned.xy.end());
                ring.alive = false;
                spliced = true;
                break;
            }
        }
    }
}

/// Joins the pieces of one level into as few lines as they allow.
void JoinPieces(const std::vector<ContourPiece>& pieces, double level, std::vector<DtmContour>& out)
{
    std::vector<LevelLine> lines = FollowPieces(pieces);
    JoinOpenEnds(lines);
    SpliceRings(lines);
    for (LevelLine& line : lines)
        if (line.alive)
            out.push_back({level, std::move(line.xy)});
}

} // namespace

bool TMDtm::Build(std::vector<DtmNode> nodes, const DtmFilter& filter)
{
    m_nodes = std::move(nodes);
    m_filter = filter;
    m_triangles.clear();
    m_sweepTriangles.clear();
    m_sweepOpposite.clear();
    m_keptIndex.clear();
    m_cellSeed.clear();
    m_walk.clear();
    m_lastFound = 0;
    m_order.resize(m_nodes.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::sort(m_order.begin(), m_order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return m_nodes[a].pointNumber < m_nodes[b].pointNumber; });

    std::vector<vertex<double>> points(m_nodes.size());
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        points[i] = {m_nodes[i].x, m_nodes[i].y};
    std::vector<std::uint32_t> triangles, opposite;
    try
    {
        cg::sweep_triangulation sweep(points);
        triangles = std::move(sweep.triangles);
        opposite = std::move(sweep.opposite);
    }
    catch (const std::runtime_error&)
    {
        BuildLinks();
        return false;
    }

    const std::size_t count = triangles.size() / 3;
    std::vector<char> kept(count, 1);
    std::size_t keptCount = 0;
    const double cosMax = std::cos(filter.maxAngleRad);
    for (std::size_t t = 0; t < count; ++t)
    {
        kept[t] = !Dropped(m_nodes[triangles[3 * t]], m_nodes[triangles[3 * t + 1]], m_nodes[triangles[3 * t + 2]],
                           filter, cosMax);
        keptCount += kept[t] ? 1 : 0;
    }

    // Links: each half-edge of a kept triangle gives its start a link to
    // its end; where the triangle beyond is missing or dropped, the end is
    // given the link back, so every edge is linked both ways exactly once.
    std::vector<std::uint32_t> degree(m_nodes.size() + 1, 0);
    auto forEachLink = [&](auto&& visit) {
        for (std::size_t e = 0; e < triangles.size(); ++e)
        {
            if (!kept[e / 3])
                continue;
            const std::uint32_t from = triangles[e];
            const std::uint32_t to = triangles[e % 3 == 2 ? e - 2 : e + 1];
            visit(from, to);
            const std::uint32_t o = opposite[e];
            if (o == cg::sweep_triangulation::none || !kept[o / 3])
                visit(to, from);
        }
    };
    forEachLink([&](std::uint32_t from, std::uint32_t) { ++degree[from + 1]; });
    m_linkStart.assign(m_nodes.size() + 1, 0);
    std::partial_sum(degree.begin(), degree.end(), m_linkStart.begin());
    m_links.resize(m_linkStart.back());
    std::vector<std::uint32_t> fill(m_linkStart.begin(), m_linkStart.end() - 1);
    forEachLink([&](std::uint32_t from, std::uint32_t to) { m_links[fill[from]++] = to; });

    // Stored counter-clockwise (the sweep keeps them clockwise).
    m_triangles.reserve(keptCount * 3);
    m_keptIndex.assign(count, kNone);
    for (std::size_t t = 0; t < count; ++t)
        if (kept[t])
        {
            m_keptIndex[t] = static_cast<std::uint32_t>(m_triangles.size() / 3);
            m_triangles.insert(m_triangles.end(), {triangles[3 * t], triangles[3 * t + 2], triangles[3 * t + 1]});
        }
    m_sweepTriangles = std::move(triangles);
    m_sweepOpposite = std::move(opposite);
    return true;
}

void TMDtm::BuildLinks()
{
    m_linkStart.assign(m_nodes.size() + 1, 0);
    m_links.clear();
}

int TMDtm::NodeIndex(int pointNumber) const
{
    auto it = std::lower_bound(m_order.begin(), m_order.end(), pointNumber,
                               [this](std::uint32_t i, int n) { return m_nodes[i].pointNumber < n; });
    return it != m_order.end() && m_nodes[*it].pointNumber == pointNumber ? static_cast<int>(*it) : -1;
}

bool TMDtm::HasNode(int pointNumber) const
{
    return NodeIndex(pointNumber) >= 0;
}

int TMDtm::LinkCount(int pointNumber) const
{
    const int i = NodeIndex(pointNumber);
    return i < 0 ? -1 : static_cast<int>(m_linkStart[i + 1] - m_linkStart[i]);
}

int TMDtm::Link(int pointNumber, int k) const
{
    const int i = NodeIndex(pointNumber);
    if (i < 0 || k < 1 || k > static_cast<int>(m_linkStart[i + 1] - m_linkStart[i]))
        return 0;
    return m_nodes[m_links[m_linkStart[i] + k - 1]].pointNumber;
}

void TMDtm::SeedCentres(std::size_t t) const
{
    const DtmNode* v[3];
    for (std::size_t k = 0; k < 3; ++k)
        v[k] = &m_nodes[m_sweepTriangles[3 * t + k]];
    const double ymin = std::min({v[0]->y, v[1]->y, v[2]->y}), ymax = std::max({v[0]->y, v[1]->y, v[2]->y});
    // Rows whose centre line y0 + (r + 1/2) cell crosses the triangle.
    const double r0 = std::ceil((ymin - m_y0) / m_cell - 0.5), r1 = std::floor((ymax - m_y0) / m_cell - 0.5);
    for (double r = std::max(r0, 0.0); r <= r1 && r < static_cast<double>(m_ny); r += 1.0)
    {
        const double y = m_y0 + (r + 0.5) * m_cell;
        double xl = HUGE_VAL, xr = -HUGE_VAL;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const DtmNode& a = *v[k];
            const DtmNode& b = *v[(k + 1) % 3];
            if ((a.y - y) * (b.y - y) > 0.0 || a.y == b.y)
                continue;
            const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        const double c0 = std::max(0.0, std::ceil((xl - m_x0) / m_cell - 0.5));
        const double c1 = std::min(static_cast<double>(m_nx) - 1.0, std::floor((xr - m_x0) / m_cell - 0.5));
        const std::size_t row = static_cast<std::size_t>(r) * m_nx;
        for (double c = c0; c <= c1; c += 1.0)
            m_cellSeed[row + static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(t);
    }
}

namespace
{
// The bits of a 32-bit number spread to the even places of a 64-bit one.
std::uint64_t Spread(std::uint64_t v)
{
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFULL;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFULL;
    v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0FULL;
    v = (v | (v << 2)) & 0x3333333333333333ULL;
    return (v | (v << 1)) & 0x5555555555555555ULL;
}
} // namespace

// The seed of each cell left empty is that of the seeded cell nearest it,
// nearly: each cell takes, of the nearest seeded cells of its eight
// neighbours, the one nearest itself, in a sweep down the grid and one
// back up.
void TMDtm::SpreadSeeds() const
{
    const std::size_t none = static_cast<std::size_t>(-1), count = m_cellSeed.size();
    std::vector<std::size_t> source(count, none);
    for (std::size_t c = 0; c < count; ++c)
        if (m_cellSeed[c] != kNone)
            source[c] = c;
    const auto squared = [this](std::size_t c, std::size_t s) {
        const double dx = static_cast<double>(c % m_nx) - static_cast<double>(s % m_nx);
        const double dy = static_cast<double>(c / m_nx) - static_cast<double>(s / m_nx);
        return dx * dx + dy * dy;
    };
    const auto take = [&](std::size_t c, std::size_t cx, std::size_t cy, int dx, int dy) {
        if ((dx < 0 && cx == 0) || (dx > 0 && cx + 1 == m_nx) || (dy < 0 && cy == 0) || (dy > 0 && cy + 1 == m_ny))
            return;
        const std::size_t from = source[(cy + dy) * m_nx + cx + dx];
        if (from != none && (source[c] == none || squared(c, from) < squared(c, source[c])))
            source[c] = from;
    };
    for (std::size_t c = 0; c < count; ++c)
    {
        const std::size_t cx = c % m_nx, cy = c / m_nx;
        take(c, cx, cy, -1, 0), take(c, cx, cy, -1, -1), take(c, cx, cy, 0, -1), take(c, cx, cy, 1, -1);
    }
    for (std::size_t c = count; c-- > 0;)
    {
        const std::size_t cx = c % m_nx, cy = c / m_nx;
        take(c, cx, cy, 1, 0), take(c, cx, cy, 1, 1), take(c, cx, cy, 0, 1), take(c, cx, cy, -1, 1);
    }
    for (std::size_t c = 0; c < count; ++c)
        if (m_cellSeed[c] == kNone && source[c] != none)
            m_cellSeed[c] = m_cellSeed[source[c]];
}

// Renumbers the triangles for walks by the Morton order of their centroids
// on the grid's box, and the cells' seeds with them.
void TMDtm::BuildWalkOrder() const
{
    const std::size_t count = m_sweepTriangles.size() / 3;
    const double wx = static_cast<double>(m_nx) * m_cell, wy = static_cast<double>(m_ny) * m_cell;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(count);
    for (std::size_t t = 0; t < count; ++t)
    {
        double cx = 0.0, cy = 0.0;
        for (std::size_t k = 0; k < 3; ++k)
        {
            cx += m_nodes[m_sweepTriangles[3 * t + k]].x;
            cy += m_nodes[m_sweepTriangles[3 * t + k]].y;
        }
        const double fx = std::clamp((cx / 3.0 - m_x0) / wx, 0.0, 1.0), fy = std::clamp((cy / 3.0 - m_y0) / wy, 0.0, 1.0);
        const auto ix = static_cast<std::uint64_t>(fx * 4294967295.0), iy = static_cast<std::uint64_t>(fy * 4294967295.0);
        keyed[t] = {Spread(ix) | (Spread(iy) << 1), static_cast<std::uint32_t>(t)};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::uint32_t> rank(count);
    for (std::size_t r = 0; r < count; ++r)
        rank[keyed[r].second] = static_cast<std::uint32_t>(r);
    m_walk.resize(count);
    for (std::size_t r = 0; r < count; ++r)
    {
        const std::size_t t = keyed[r].second;
        WalkTriangle& w = m_walk[r];
        w.sweep = static_cast<std::uint32_t>(t);
        for (std::size_t k = 0; k < 3; ++k)
        {
            const DtmNode& n = m_nodes[m_sweepTriangles[3 * t + k]];
            w.x[k] = n.x;
            w.y[k] = n.y;
            const std::uint32_t o = m_sweepOpposite[3 * t + k];
            w.opposite[k] = o == cg::sweep_triangulation::none ? kNone : 3 * rank[o / 3] + o % 3;
        }
    }
    for (std::uint32_t& seed : m_cellSeed)
        if (seed != kNone)
            seed = rank[seed];
}

void TMDtm::BuildLocator() const
{
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (std::uint32_t i : m_sweepTriangles)
    {
        x0 = std::min(x0, m_nodes[i].x);
        y0 = std::min(y0, m_nodes[i].y);
        x1 = std::max(x1, m_nodes[i].x);
        y1 = std::max(y1, m_nodes[i].y);
    }
    // About one node a cell when the nodes are spread evenly; fewer cells
    // along a side than nodes when they are not, so that the grid never
    // outgrows the model.
    const std::size_t nodes = m_nodes.size();
    const double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
    const double cells = std::max(1.0, static_cast<double>(nodes));
    const double cell = std::sqrt(w * h / cells);
    const double side = std::max(1.0, std::sqrt(cells));
    m_cell = std::max({cell, w / side / 4.0, h / side / 4.0, 1e-300});
    m_x0 = x0;
    m_y0 = y0;
    m_nx = std::min(static_cast<std::size_t>(w / m_cell) + 1, nodes + 1);
    m_ny = std::min(static_cast<std::size_t>(h / m_cell) + 1, nodes + 1);
    while (m_nx * m_ny > 16 * nodes + 16)
    {
        m_cell *= 2.0;
        m_nx = static_cast<std::size_t>(w / m_cell) + 1;
        m_ny = static_cast<std::size_t>(h / m_cell) + 1;
    }
    m_cellSeed.assign(m_nx * m_ny, kNone);
    // Each cell is seeded with the triangle that holds its centre: each
    // triangle is scanned row by row of cell centres, visiting only the
    // centres it holds (rounding at its edges may give a centre to a
    // neighbour, which a walk mends in a step). A query then walks at most
    // half a cell, however thin the triangles (hundreds to the metre along
    // survey lines, or a fan round a lone centre).
    for (std::size_t t = 0; 3 * t < m_sweepTriangles.size(); ++t)
        SeedCentres(t);
    BuildWalkOrder();
    // A cell still empty (off the hull) takes the seed of the seeded cell
    // nearest it, found by passing each cell's nearest seeded cell on to its
    // neighbours in two sweeps over the grid, down and back up: a walk from
    // there meets the hull near the point, where it stops. (Spreading step
    // by step from the seeded cells took any of the cells at the same count
    // of steps, which beside a slanting hull lie far apart along it.)
    SpreadSeeds();
}

namespace
{
vertex<double> At(const DtmNode& n) { return {n.x, n.y}; }
} // namespace

// Sweep triangles run clockwise: (x, y) is inside or on triangle t when no
// edge has it strictly on its outer (counter-clockwise) side.
bool TMDtm::Encloses(std::size_t t, double x, double y) const
{
    const vertex<double> q{x, y};
    for (std::size_t k = 0; k < 3; ++k)
    {
        const DtmNode& a = m_nodes[m_sweepTriangles[3 * t + k]];
        const DtmNode& b = m_nodes[m_sweepTriangles[3 * t + (k + 1) % 3]];
        if (cg::orientation_sign(At(a), At(b), q) < 0)
            return false;
    }
    return true;
}

// A visibility walk over m_walk from its triangle `from`: cross an edge that
// has (x, y) strictly beyond it until none has. In a Delaunay triangulation
// it ends, in as many steps as triangles lie between; each step is decided
// by the exact sign. The sweep triangle found, or kNone when the point lies
// outside the hull; m_lastFound keeps the walk's triangle where it ends.
std::size_t TMDtm::Walk(std::size_t from, double x, double y) const
{
    const vertex<double> q{x, y};
    std::size_t t = from;
    std::size_t turn = 0;
    for (std::size_t steps = 0; steps <= m_walk.size(); ++steps)
    {
        const WalkTriangle& w = m_walk[t];
        // Beyond a hull edge is outside (the hull is convex): said at once,
        // rather than walking on along the hull.
        std::size_t beyond = kNone;
        for (std::size_t j = 0; j < 3; ++j)
        {
            const std::size_t k = (turn + j) % 3, k1 = (k + 1) % 3;
            if (beyond != kNone && w.opposite[k] != kNone)
                continue;
            if (cg::orientation_sign({w.x[k], w.y[k]}, {w.x[k1], w.y[k1]}, q) < 0)
            {
                if (w.opposite[k] == kNone)
                    return kNone;
                beyond = k;
            }
        }
        if (beyond == kNone)
        {
            m_lastFound = t;
            return w.sweep;
        }
        const std::uint32_t next = w.opposite[beyond];
        t = next / 3;
        turn = next % 3 + 1; // the edge just crossed needs no test
    }
    // Not reached in a Delaunay triangulation; a scan gives the answer all the same.
    for (std::size_t s = 0; s < m_keptIndex.size(); ++s)
        if (Encloses(s, x, y))
            return s;
    return kNone;
}

// The kept triangle holding (x, y), found in sweep triangle t: t itself, or
// where the point lies on an edge of t (a dropped one), a kept triangle
// round either end of that edge that holds it too.
std::size_t TMDtm::KeptAt(std::size_t t, double x, double y) const
{
    if (m_keptIndex[t] != kNone)
        return m_keptIndex[t];
    const auto next = [](std::size_t e) { return e % 3 == 2 ? e - 2 : e + 1; };
    const auto prev = [](std::size_t e) { return e % 3 == 0 ? e + 2 : e - 1; };
    const auto holding = [&](std::size_t e) { return m_keptIndex[e / 3] != kNone && Encloses(e / 3, x, y); };
    // Half-edge e starts at the corner: round it one way to the hull or back
    // to e, then the other way.
    const auto roundCorner = [&](std::size_t e) -> std::size_t {
        std::size_t at = e;
        do
        {
            if (holding(at))
                return m_keptIndex[at / 3];
            const std::uint32_t o = m_sweepOpposite[prev(at)];
            if (o == cg::sweep_triangulation::none)
                break;
            at = o;
        } while (at != e);
        if (at == e)
            return kNone;
        for (at = e;;)
        {
            const std::uint32_t o = m_sweepOpposite[at];
            if (o == cg::sweep_triangulation::none)
                return kNone;
            at = next(o);
            if (holding(at))
                return m_keptIndex[at / 3];
        }
    };
    const vertex<double> q{x, y};
    for (std::size_t k = 0; k < 3; ++k)
    {
        const std::size_t e = 3 * t + k;
        if (cg::orientation_sign(At(m_nodes[m_sweepTriangles[e]]), At(m_nodes[m_sweepTriangles[next(e)]]), q) != 0)
            continue;
        for (const std::size_t corner : {e, next(e)})
            if (const std::size_t found = roundCorner(corner); found != kNone)
                return found;
    }
    return kNone;
}

double TMDtm::PlaneZ(std::size_t t, double x, double y) const
{
    const DtmNode& a = m_nodes[m_triangles[3 * t]];
    const DtmNode& b = m_nodes[m_triangles[3 * t + 1]];
    const DtmNode& c = m_nodes[m_triangles[3 * t + 2]];
    const double det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    double l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
    double l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
    // The point lies in the triangle (exactly tested): weights rounded out of
    // [0, 1], as in a sliver, are brought back, so that the height stays
    // between the corners'.
    l1 = std::clamp(l1, 0.0, 1.0);
    l2 = std::clamp(l2, 0.0, 1.0 - l1);
    return l1 * a.z + l2 * b.z + (1.0 - l1 - l2) * c.z;
}

bool TMDtm::Elevation(double x, double y, double* z, int corners[3]) const
{
    if (m_triangles.empty() || !(std::isfinite(x) && std::isfinite(y)))
        return false;
    if (m_cellSeed.empty())
    {
        try
        {
            BuildLocator();
        }
        catch (...)
        {
            // Memory refused half way: the next height tries again rather
            // than walking a locator made in part.
            std::vector<std::uint32_t>().swap(m_cellSeed);
            std::vector<WalkTriangle>().swap(m_walk);
            throw;
        }
    }
    // The grid covers every node, so the hull: a point off it is outside.
    const double fx = (x - m_x0) / m_cell, fy = (y - m_y0) / m_cell;
    if (!(fx >= 0.0 && fy >= 0.0 && fx < static_cast<double>(m_nx) && fy < static_cast<double>(m_ny)))
        return false;
    std::size_t from = m_lastFound;
    const std::uint32_t seed = m_cellSeed[static_cast<std::size_t>(fy) * m_nx + static_cast<std::size_t>(fx)];
    if (seed != kNone)
        from = seed;
    const std::size_t found = Walk(from, x, y);
    if (found == kNone)
        return false;
    const std::size_t t = KeptAt(found, x, y);
    if (t == kNone)
        return false;
    *z = PlaneZ(t, x, y);
    for (int k = 0; k < 3; ++k)
        corners[k] = m_nodes[m_triangles[3 * t + k]].pointNumber;
    return true;
}

std::vector<DtmContour> TMDtm::Contours(double interval, double base) const
{
    std::vector<DtmContour> out;
    if (!(interval > 0.0) || m_triangles.empty())
        return out;
    double zmin = HUGE_VAL, zmax = -HUGE_VAL;
    for (std::uint32_t i : m_triangles)
    {
        zmin = std::min(zmin, m_nodes[i].z);
        zmax = std::max(zmax, m_nodes[i].z);
    }
    const double first = std::ceil((zmin - base) / interval), last = std::floor((zmax - base) / interval);
    if (!(last - first < 1e6))
        return out; // an interval far too fine for the model
    for (double k = first; k <= last; k += 1.0)
    {
        const double level = base + k * interval;
        JoinPieces(LevelPieces(m_nodes, m_triangles, level), level, out);
    }
    return out;
}

std::vector<std::vector<std::pair<double, double>>> TMDtm::Section(double x1, double y1, double x2, double y2) const
{
    struct Stretch
    {
        double t0, z0, t1, z1;
    };
    std::vector<Stretch> stretches;
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
        return {};
    for (std::size_t t = 0; t < TriangleCount(); ++t)
    {
        // Clip the parameter range [0, 1] to the triangle's three half-planes.
        double lo = 0.0, hi = 1.0;
        for (int e = 0; e < 3 && lo <= hi; ++e)
        {
            const DtmNode& a = m_nodes[m_triangles[3 * t + e]];
            const DtmNode& b = m_nodes[m_triangles[3 * t + (e + 1) % 3]];
            // inside (left of a→b for counter-clockwise triangles): s(t) >= 0
            const double s0 = (b.x - a.x) * (y1 - a.y) - (b.y - a.y) * (x1 - a.x);
            const double ds = (b.x - a.x) * dy - (b.y - a.y) * dx;
            if (ds == 0.0)
            {
                if (s0 < 0.0)
                    hi = -1.0;
            }
            else if (ds > 0.0)
                lo = std::max(lo, -s0 / ds);
            else
                hi = std::min(hi, -s0 / ds);
        }
        if (!(hi - lo > 1e-12))
            continue;
        stretches.push_back({lo, PlaneZ(t, x1 + dx * lo, y1 + dy * lo), hi, PlaneZ(t, x1 + dx * hi, y1 + dy * hi)});
    }
    std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.t0 < b.t0; });
    std::vector<std::vector<std::pair<double, double>>> runs;
    double end = -1.0;
    for (const Stretch& s : stretches)
    {
        if (runs.empty() || s.t0 - end > 1e-9)
            runs.push_back({{s.t0 * length, s.z0}});
        runs.back().push_back({s.t1 * length, s.z1});
        end = s.t1;
    }
    return runs;
}

} // namespace Kve::TM
