#pragma once
// Quick drawing: a whole drawing fitted and centred into a rectangle of a
// canvas in one call (the previews of CAD files). The viewport is
// (x0, y0, x1, y1) in canvas metres: left, top, right, bottom.

#include <array>

#include "cad/draw2d/CanvasBase.h"
#include "cad/draw2d/DrawingModel.h"
#include "cad/model/Objects.h"

namespace Kve::cad::draw2d
{
using viewport_rectangle = std::array<double, 4>;

/// Paints the background, then the drawing fitted into 95 % of the
/// rectangle, north up. Throws std::logic_error "invalid width/height
/// passed to quick_draw()" or "'drawing' does not have a bounding box
/// defined.".
void quick_draw(const primitive& drawing, Kve::canvas::base& canvas, const viewport_rectangle& viewport,
                const color& background, bool hide_area_labels);
/// Projects the tree first: through the default Mercator projection,
/// geodetic, when the root has a `wkte` text (any value); unchanged
/// otherwise. A root that yields nothing draws the background alone.
void quick_draw(const Kve::cad::primitive& tree, Kve::canvas::base& canvas, const viewport_rectangle& viewport,
                const color& background, bool hide_area_labels);
} // namespace Kve::cad::draw2d
