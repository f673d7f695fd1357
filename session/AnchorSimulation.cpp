/*
 * Fills anchor results with made-up straight lines from a base to a target. The spread builds each
 * of its anchors through SimulateAnchor; that and SimulateTugAnchor share FillAnchor, which resets
 * the result, so mode, name and tug id must be set after it.
 */
#include "session/AnchorSimulation.h"

#include <cmath>
#include <numbers>

namespace Kve::Anchor
{
namespace
{
AnchorPosition PositionAt(const Point3& p)
{
    AnchorPosition position;
    position.x = p.x;
    position.y = p.y;
    position.z = p.z;
    return position;
}

void FillAnchor(AnchorResult& anchor, std::int32_t id, const Point3& base, const Point3& target)
{
    anchor.Reset();
    anchor.id = id;
    anchor.integer1 = 1;
    anchor.position1 = PositionAt(base);
    SimulateStraightCatenary(anchor.catenary, id, base, target, 100);
    // GetLength demands this second output; its value is dropped here.
    double onSeabed = 0.0;
    anchor.catenaryLength = anchor.catenary.GetLength(onSeabed);
}
} // namespace

void SimulateStatus(CatenaryCalculatorStatus& status, bool success)
{
    status.Reset();
    status.realValue = 0.1;
    status.time = CKVETime::FromSystemClockUtc();
    status.method = 2;
    if (!success)
    {
        status.errorCode = 12;
        status.errorMessage = "Terrible Errror old boy";
    }
}

void SimulateStraightCatenary(CatenaryResult& catenary, std::int32_t id, const Point3& base, const Point3& target,
                              int count)
{
    catenary.Reset();
    catenary.id = id;
    SimulateStatus(catenary.status, true);
    const int n = std::max(count, 1);
    catenary.Reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        // With n = 100 the fraction runs from 0/99 = 0 to 99/99 = 1, so the last vertex lands on
        // the target. A single vertex would divide by zero, hence the 0.
        const double f = n > 1 ? double(i) / double(n - 1) : 0.0;
        CatenaryVertex v;
        v.x = static_cast<float>((target.x - base.x) * f);
        v.y = static_cast<float>((target.y - base.y) * f);
        v.z = static_cast<float>((target.z - base.z) * f);
        v.flags = 1;
        catenary.AddVertex(v);
    }
}

void SimulateAnchor(AnchorResult& anchor, std::int32_t id, const Point3& base, const Point3& target)
{
    FillAnchor(anchor, id, base, target);
    anchor.name = "anchor_" + std::to_string(id);
    anchor.mode = 2;
    anchor.position2 = PositionAt(target);
}

void SimulateTugAnchor(AnchorResult& anchor, std::int32_t id, std::int32_t tugId, const Point3& base,
                       const Point3& target)
{
    FillAnchor(anchor, id, base, target);
    anchor.mode = 1;
    anchor.tugId = tugId;
}

void SimulateAnchorSpread(AnchorHandlingResults& results, const Point3& centre, double radius, int count)
{
    // A negative count empties the list, and the loop then does not run.
    results.anchors.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k)
    {
        // With count 4, k = 1 gives 90 degrees, so the target lies at centre.x + radius. The 360.0
        // keeps the division from truncating to whole degrees.
        const double bearing = k * 360.0 / count * std::numbers::pi / 180.0;
        const Point3 target{centre.x + radius * std::sin(bearing), centre.y + radius * std::cos(bearing), centre.z};
        SimulateAnchor(results.anchors[static_cast<std::size_t>(k)], k, centre, target);
    }
}

} // namespace Kve::Anchor
