#pragma once
// The terrain model of one engine layer as a triangle mesh: the engine's
// links are walked breadth first from the model's start point, and every
// triangle of links is emitted once, at its lowest point number,
// counter-clockwise in plan.

#include "cad/model/Objects.h"
#include "geodesy/projections/transform.h"

#include <memory>
#include <vector>

class CTMProjectFile;

namespace Kve::cad::pro
{

/// The mesh reached from `start`; null when no point there has links. The
/// records of unnamed model points (and of points whose description cannot
/// be read) are added to `consumed`: they are not exported as points.
std::unique_ptr<triangle_mesh> build_terrain_mesh(CTMProjectFile& project, int start,
                                                  const Kve::geo2::transform& t, std::vector<int>& consumed);

} // namespace Kve::cad::pro
