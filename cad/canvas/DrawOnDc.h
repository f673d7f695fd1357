#pragma once
// Drawing a whole CAD tree or drawing-model tree, fitted and centred, into a
// rectangle of a painter: rendered off screen into an RGBA bitmap at 3000
// pixels per metre, then drawn pixel for pixel at the rectangle's top-left
// corner.

#include <QPainter>
#include <QRect>

#include "cad/draw2d/DrawingModel.h"
#include "cad/model/Objects.h"

namespace Kve::cad::draw2d
{
/// Errors of quick drawing pass on (an empty rectangle: std::logic_error);
/// nothing is drawn on the painter then.
void draw_on_dc(const Kve::cad::primitive& tree, QPainter& painter, const QRect& rect, const color& background,
                bool hide_area_labels);
void draw_on_dc(const primitive& drawing, QPainter& painter, const QRect& rect, const color& background,
                bool hide_area_labels);
} // namespace Kve::cad::draw2d
