#pragma once
// Projection of a CAD object tree into the drawing model. Every coordinate
// passes through the caller's projection function (an empty one is the
// identity); curves are sampled so that the projected polyline stays within
// `tolerance` (projected units) of the projected curve; CAD attributes
// become colours, widths, fonts, labels and icons, defaults inherited down
// the groups.
//
// Geodetic mode: CAD x, y are longitude and latitude in radians, and
// segments, arcs and joins follow WGS 84 geodesics.
//
// The result belongs to the caller; null when the object produced nothing
// (for example a hidden one). An exception of the projection function
// passes on and nothing is returned.

#include <functional>
#include <memory>
#include <string>

#include "cad/draw2d/DrawingModel.h"
#include "cad/model/Objects.h"

namespace Kve::cad::draw2d
{
using projection_function = std::function<Kve::vertex3d<double>(const Kve::vertex3d<double>&)>;

std::unique_ptr<primitive> make_projection(const Kve::cad::primitive& object, projection_function f,
                                           double tolerance, bool show_hidden, bool geodetic,
                                           const std::string& unit);
/// Informs `tandem` of every area, line and circle made (hidden objects
/// are left out).
std::unique_ptr<primitive> make_projection(const Kve::cad::primitive& object, projection_function f,
                                           double tolerance, tandem_visitor& tandem, bool geodetic,
                                           const std::string& unit);
/// Range rings of points along geodesics, `ring_scale` metres per radius
/// unit; `icon_placement` the default placement of line icons.
std::unique_ptr<primitive> make_projection_with_rings(const Kve::cad::primitive& object, projection_function f,
                                                      double tolerance, std::int32_t icon_placement,
                                                      bool show_hidden, bool geodetic, const std::string& unit,
                                                      double ring_scale);

/// UTF-8 to wide text, stopping at the first invalid sequence.
std::wstring decode_label_text(const std::string& utf8);
} // namespace Kve::cad::draw2d
