/*
 * Builds a convex outline for each system and transducer from the outer beams of its pings.
 * Compute feeds pings to AddPing, which passes two points to the matching outline, and StoreInto
 * copies the results out. An outline keeps its vertices sorted by angle around a fixed centre, so
 * the neighbours of a new point are found by a set lookup and only the vertices it covers are
 * removed.
 */
#include "pointdata/ywd2/CoverageCalculator.h"

#include "core/StringUtilities.h"
#include "geometry/PlaneGeometry.h"
#include "pointdata/IProgress.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/CYWD.h"
#include "pointdata/ywd2/CYWDNodeData.h"

#include <cmath>
#include <numbers>

namespace Kve::YWD2
{

namespace
{

double Orient(const OutlineVertex& a, const OutlineVertex& b, const OutlineVertex& c)
{
    // Twice the signed area of the triangle, positive for a counter-clockwise turn: (0,0), (1,0),
    // (0,1) gives 1.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
} // namespace

// ---- CoverageOutline ----

OutlineVertex CoverageCalculator::CoverageOutline::Make(double x, double y) const
{
    constexpr double twoPi = 2 * std::numbers::pi;
    double a = std::atan2(y - centreY_, x - centreX_);
    // Brings the angle from atan2 into the range from 0 to two pi, which the set order relies on:
    // -pi/2 has floor(-0.25) = -1 and becomes 3pi/2.
    if (a < 0)
        a -= std::floor(a / twoPi) * twoPi;
    return {x, y, a};
}

CoverageCalculator::CoverageOutline::Set::iterator
CoverageCalculator::CoverageOutline::Next(Set::iterator it)
{
    ++it;
    return it == vertices_.end() ? vertices_.begin() : it;
}

CoverageCalculator::CoverageOutline::Set::iterator
CoverageCalculator::CoverageOutline::Prev(Set::iterator it)
{
    if (it == vertices_.begin())
        it = vertices_.end();
    return --it;
}

void CoverageCalculator::CoverageOutline::AddPoint(double x, double y)
{
    // No vertex exists before the third distinct point, as the centre is still unknown. Once set
    // it must not move, because each stored angle was measured from it.
    if (vertices_.empty())
    {
        for (const OutlinePoint& p : firstPoints_)
            if (p.x == x && p.y == y)
                return;
        if (firstPoints_.size() < 2)
        {
            firstPoints_.push_back({x, y});
            return;
        }
        const OutlinePoint& p0 = firstPoints_[0];
        const OutlinePoint& p1 = firstPoints_[1];
        centreX_ = (p0.x + p1.x + x) / 3;
        centreY_ = (p0.y + p1.y + y) / 3;
        vertices_.insert(Make(p0.x, p0.y));
        vertices_.insert(Make(p1.x, p1.y));
        vertices_.insert(Make(x, y));
        return;
    }
    const OutlineVertex p = Make(x, y);
    // n is the next vertex counter-clockwise from p and v the one before; past the largest angle
    // the search wraps to the first vertex.
    auto n = vertices_.lower_bound(p);
    if (n == vertices_.end())
        n = vertices_.begin();
    auto v = Prev(n);
    // Zero or less means p lies inside or on the edge from v to n. With v = (1,0) and n = (0,1),
    // the point (1,1) gives 1 and is outside.
    if (Orient(*n, *v, p) <= 0)
        return;
    // Each walk stops before it would pass the other end, so degenerate
    // (collinear) outlines cannot make it circle.
    for (auto w = Prev(v); w != n && Orient(p, *w, *v) <= 0; w = Prev(w))
        v = w;
    for (auto m = Next(n); m != v && Orient(*m, p, *n) <= 0; m = Next(m))
        n = m;
    // Drops the vertices strictly between v and n, which p now covers. The range may run across
    // the end of the set, hence the wrap after each erase.
    for (auto it = Next(v); it != n;)
    {
        it = vertices_.erase(it);
        if (it == vertices_.end())
            it = vertices_.begin();
    }
    vertices_.insert(p);
}

// ---- CoverageCalculator ----

void CoverageCalculator::AddPing(std::int32_t systemId, std::int32_t transducerId,
                                 const CPing& ping)
{
    Position a, b;
    if (!ping.GetOuterBeams(a, b))
        return;
    // Both outer beams coincide, so the ping has no width. Two points at 0.5 to either side,
    // square to the heading, stand in for them. The heading comes from the node, else the first
    // beam origin, else the TPU input, where 15708 is 1.5708 rad or about 90 degrees.
    if (a == b)
    {
        double h = 0;
        if (ping.node)
            h = ping.node->heading;
        else if (!ping.beamOrigins.empty())
            h = ping.beamOrigins[0].heading * 0.005494505494;
        else
            h = ping.tpuInput.heading / 10000.0 * 57.29577951308232;
        // A copy is needed because a and b are overwritten while the centre is still in use.
        const Position c = a;
        PointAtBearing(c.x, c.y, 0.5, h - 90, &a.x, &a.y);
        PointAtBearing(c.x, c.y, 0.5, h + 90, &b.x, &b.y);
    }
    CoverageOutline& o = outlines_[systemId][transducerId];
    o.AddPoint(a.x, a.y);
    o.AddPoint(b.x, b.y);
}

void CoverageCalculator::Compute(const CYWD& file, IProgress& progress)
{
    std::vector<const CTransducer*> queue;
    // Counted ahead so that progress can be given as a fraction. Without pings the loop below
    // never runs, so total is not used as a zero divisor. Existing outlines are not cleared; a
    // second call grows them further.
    std::int64_t total = 0;
    for (const auto& s : file.systems)
    {
        if (!s->HasFootprintType())
            continue;
        for (const auto& t : s->transducers)
        {
            queue.push_back(t.get());
            total += static_cast<std::int64_t>(t->pings.size());
        }
    }
    std::int64_t count = 0;
    for (const CTransducer* t : queue)
        for (const CPing& p : t->pings)
        {
            ++count;
            progress.Report(static_cast<double>(count) / static_cast<double>(total),
                            format_string("Processing ping %d of %d", static_cast<int>(count),
                                          static_cast<int>(total)),
                            "Determining coverage");
            AddPing(t->systemId, t->transducerId, p);
        }
}

void CoverageCalculator::StoreInto(CYWDCoverageContainer& container,
                                   const OutlineCallback& callback) const
{
    for (const auto& [system, transducers] : outlines_)
        for (const auto& [transducer, outline] : transducers)
        {
            Outline& stored = container.outlines[system][transducer];
            // Replaces an earlier outline of the same pair and leaves other pairs alone. With
            // fewer than three distinct points the stored outline is empty, and the callback,
            // which may modify it, still runs.
            stored.clear();
            for (const OutlineVertex& v : outline.Vertices())
                stored.push_back({v.x, v.y});
            if (callback)
                callback(stored);
        }
}

} // namespace Kve::YWD2
