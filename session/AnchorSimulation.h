#pragma once
// Synthetic anchor-handling results for demonstrations without a controller.

#include "session/AnchorHandlingResults.h"

namespace Kve::Anchor
{

/// A finished computation: method 2, real value 0.1, the current time; on
/// failure error code 12 with a message.
void SimulateStatus(CatenaryCalculatorStatus& status, bool success);
/// `count` vertices evenly from the base (offset 0) to the target, flags 1.
/// Fewer than two vertices give a single vertex at the base.
void SimulateStraightCatenary(CatenaryResult& catenary, std::int32_t id, const Point3& base, const Point3& target,
                              int count);
/// An anchor "anchor_<id>" in mode 2 with a straight line of 100 vertices.
void SimulateAnchor(AnchorResult& anchor, std::int32_t id, const Point3& base, const Point3& target);
/// An anchor in mode 1 assigned to a tug, without name and end position.
void SimulateTugAnchor(AnchorResult& anchor, std::int32_t id, std::int32_t tugId, const Point3& base,
                       const Point3& target);
/// `count` anchors around the centre at `radius`, anchor k at bearing k x 360 / count.
void SimulateAnchorSpread(AnchorHandlingResults& results, const Point3& centre, double radius, int count);

} // namespace Kve::Anchor
