/*
 * Builds a triangle mesh from the engine's point links alone. A breadth-first walk first collects,
 * for each reachable point, its neighbours sorted by direction; two neighbours next to each other
 * in that order that are also linked to each other form a triangle with the point. Points are then
 * handled in ascending number and removed when done, which keeps a triangle from being found again
 * at its other corners. Point numbers and record numbers differ, and point_lookup translates
 * between them.
 */
#include "geodesy/cad_models/pro_terrain_mesh.h"

#include "cad/engine/CTMProjectFile.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

namespace Kve::cad::pro
{
namespace
{

struct neighbour
{
    int point;
    double angle;
};
using link_map = std::map<int, std::vector<neighbour>>;

/// Plan coordinates of point numbers, read once each.
class point_lookup
{
public:
    explicit point_lookup(CTMProjectFile& project) : project_(project) {}

    bool record_of(int number, int& rec) { return project_.Engine().TM_PtNum2PtRec(number, &rec) == 0; }

    // Only successful reads are cached. `out` is left unchanged on failure.
    bool xyz(int number, TMPointData& out)
    {
        if (auto it = cache_.find(number); it != cache_.end()) {
            out = it->second;
            return true;
        }
        int rec = 0;
        TMPointData d{};
        if (!record_of(number, rec) || !project_.GetPointXyz(rec, &d))
            return false;
        cache_.emplace(number, d);
        out = d;
        return true;
    }

private:
    CTMProjectFile& project_;
    std::unordered_map<int, TMPointData> cache_;
};

link_map walk_links(CTMProjectFile& project, int start, point_lookup& points)
{
    link_map links;
    std::deque<int> queue{start};
    while (!queue.empty()) {
        const int p = queue.front();
        queue.pop_front();
        // A point can be queued by several neighbours before its turn comes; later copies are
        // dropped here.
        if (links.count(p))
            continue;
        int count = 0;
        if (project.Engine().TM_NumLinksAtPnt(p, &count) != 0 || count <= 0)
            continue;
        TMPointData a{};
        if (!points.xyz(p, a))
            continue;
        std::vector<neighbour> list;
        for (int k = 1; k <= count; ++k) {
            int q = 0;
            if (project.Engine().TM_LinkPnt(p, k, &q) != 0)
                continue;
            // A neighbour reported twice would stand next to itself in the sorted list and hide a
            // real pair.
            bool seen = false;
            for (const neighbour& n : list)
                seen = seen || n.point == q;
            TMPointData b{};
            if (seen || !points.xyz(q, b))
                continue;
            list.push_back({q, std::atan2(b.y - a.y, b.x - a.x)});
            if (!links.count(q))
                queue.push_back(q);
        }
        // Each entry in the map thus has at least one neighbour. A neighbour may lack an entry of
        // its own, so users of the map must check for it.
        if (list.empty())
            continue;
        std::sort(list.begin(), list.end(), [](const neighbour& l, const neighbour& r) { return l.angle < r.angle; });
        links.emplace(p, std::move(list));
    }
    return links;
}

bool linked(const link_map& links, int from, int to)
{
    const auto it = links.find(from);
    if (it == links.end())
        return false;
    for (const neighbour& n : it->second)
        if (n.point == to)
            return true;
    return false;
}

/// The turn from direction a to direction b, counter-clockwise, in [0, 2π).
double turn(double a, double b)
{
    // fmod keeps the sign of the difference: from 3.0 to -3.0 it gives -6, and adding 2π makes the
    // turn about 0.283.
    const double d = std::fmod(b - a, 2 * M_PI);
    return d < 0 ? d + 2 * M_PI : d;
}

} // namespace

std::unique_ptr<triangle_mesh> build_terrain_mesh(CTMProjectFile& project, int start, const Kve::geo2::transform& t,
                                                  std::vector<int>& consumed)
{
    point_lookup points(project);
    link_map links = walk_links(project, start, points);
    if (links.empty())
        return nullptr;
    auto mesh = std::make_unique<triangle_mesh>();
    std::unordered_map<int, std::uint32_t> index;
    // The map is ordered, so vertices follow ascending point numbers, and `index` leads from a
    // number to its vertex.
    for (const auto& [number, list] : links) {
        index.emplace(number, static_cast<std::uint32_t>(mesh->vertices.size()));
        int rec = 0;
        TMRecordInfo info{};
        if (!points.record_of(number, rec) || !project.GetRecordInfo(rec, &info) || info.name[0] == '\0')
            consumed.push_back(rec);
        TMPointData d{};
        points.xyz(number, d);
        const Kve::geo2::vertex3d v = t.apply({d.x, d.y, d.z});
        mesh->vertices.push_back({v.x, v.y, v.z});
    }
    while (!links.empty()) {
        const auto first = links.begin();
        const int p = first->first;
        const std::vector<neighbour>& list = first->second;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const neighbour& a = list[i];
            // The modulo closes the ring. At a square's corner with neighbours at 0 and π/2, the
            // pair from 0 to π/2 passes, while the closing pair turns 3π/2 and is skipped.
            const neighbour& b = list[(i + 1) % list.size()];
            // Two neighbours a half turn or more apart span no triangle at p:
            // on the hull the last and the first neighbour close the list.
            if (turn(a.angle, b.angle) >= M_PI || !links.count(a.point) || !links.count(b.point) ||
                !linked(links, a.point, b.point))
                continue;
            mesh->triangles.push_back({index.at(p), index.at(a.point), index.at(b.point)});
        }
        // Neighbour lists still name the removed point. That is needed: it keeps its place between
        // two others, so these are not mistaken for adjacent.
        links.erase(first);
    }
    return mesh;
}

} // namespace Kve::cad::pro
