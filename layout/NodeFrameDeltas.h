#pragma once
// The offset from one node to another seen from the first node: the grid
// deltas turned into the frame the "Node Result" group's flags choose
// (the node's attitude, its course, the survey line's bearing or its
// heading), and the bearing of that offset.

#include "geometry/Point3D.h"

#include <cstdint>
#include <optional>

class CSurveyLine;
struct RynexNodeResult;

namespace RynexEvaluation
{

/// The deltas (easting, northing, height; second node minus first) in the
/// first node's frame by the group's heading flags (`CRynexProperty`):
/// MRU heading its roll, `pitch` and grid heading; COG its course alone;
/// line the bearing of `line` at the first position; none of the four its
/// grid heading. Nothing with the fixed flag alone, with the line flag but
/// no line with sections, or with the MRU flag but no pitch (a host that
/// does not know the node's pitch).
std::optional<Kve::Point3D> FrameDeltas(std::uint32_t flags, const RynexNodeResult& first,
                                        std::optional<double> pitch, const CSurveyLine* line,
                                        const Kve::Point3D& deltas);

/// The bearing of the frame's (x, y) by the angle rules of the sub-item's
/// flags (true north adds the convergence, 0x10 the mathematical angle).
double FrameAngle(const Kve::Point3D& frame, double convergence, std::uint32_t flags);

} // namespace RynexEvaluation
