/*
 * Turns a model tree or a finished drawing into a picture fitted to one rectangle of a canvas. The
 * tree overload projects the model, runs a bounding box pass over the result and hands it to the
 * drawing overload. That one paints the background, derives a map-to-canvas matrix from the
 * drawing's box and lets a renderer walk the drawing. The box pass has to come before the
 * hand-over, because the fit starts from the drawing's box.
 */
#include "cad/draw2d/QuickDraw.h"

#include <stdexcept>

#include "cad/draw2d/BoundingBoxVisitor.h"
#include "cad/draw2d/Projection.h"
#include "cad/draw2d/Renderer.h"
#include "cad/draw2d/ShapeFunctions.h"
#include "cad/model/FourCharCode.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/transform.h"

namespace Kve::cad::draw2d
{
namespace
{
/// Wraps a copy of a transform's forward point operation.
template <typename Transform> projection_function point_function_of(const Transform& transform)
{
    return [transform](const Kve::vertex3d<double>& p) {
        const Kve::geo2::vertex3d r = transform.apply({p.x, p.y, p.z});
        return Kve::vertex3d<double>(r.x, r.y, r.z);
    };
}
} // namespace

void quick_draw(const primitive& drawing, Kve::canvas::base& canvas, const viewport_rectangle& viewport,
                const color& background, bool hide_area_labels)
{
    const auto [x0, y0, x1, y1] = viewport;
    if (x1 - x0 <= 0.0 || y1 - y0 <= 0.0)
        throw std::logic_error("invalid width/height passed to quick_draw()");
    const box_type box = drawing.bounding_box();
    // The negated test also throws for a NaN bound, which compares false with everything.
    if (!(box[2] >= box[0] && box[3] >= box[1]))
        throw std::logic_error("'drawing' does not have a bounding box defined.");
    Kve::canvas::fill_rectangle(canvas, Kve::canvas::rectangle{x0, y0, x1, y1}, background);
    const double width = box[2] - box[0];
    const double height = box[3] - box[1];
    // Ends with the background alone; the scales below would divide by zero.
    if (width == 0.0 || height == 0.0)
        return;
    const double sx = (x1 - x0) / width;
    const double sy = (y1 - y0) / height;
    // The smaller ratio keeps the proportions. A 1000 x 1000 box in a 0.2 x 0.1 viewport gives
    // 0.0002 and 0.0001, so s is 0.000095 and the picture is 0.095 high.
    const double s = (sy < sx ? sy : sx) * 0.95;
    const conformal_matrix toCentre = conformal_matrix::translation(-(box[0] + box[2]) / 2.0, -(box[1] + box[3]) / 2.0);
    // The negative y factor puts larger map y at smaller canvas y.
    const conformal_matrix scaleFlip{{s, 0.0, 0.0, -s, 0.0, 0.0}};
    const conformal_matrix toViewport = conformal_matrix::translation((x0 + x1) / 2.0, (y0 + y1) / 2.0);
    renderer r(canvas, compose(compose(toCentre, scaleFlip), toViewport),
               renderer::viewport_rings{Kve::canvas::rectangle_ring({x0, y0, x1, y1})});
    r.labels_off = hide_area_labels;
    drawing.accept(r);
}

void quick_draw(const Kve::cad::primitive& tree, Kve::canvas::base& canvas, const viewport_rectangle& viewport,
                const color& background, bool hide_area_labels)
{
    const bool geographic = tree.texts.contains(fourcc("wkte"));
    projection_function f;
    if (geographic)
        f = point_function_of(Kve::geo2::mercator());
    else
        f = point_function_of(Kve::geo2::identity());
    std::unique_ptr<primitive> drawing = make_projection(tree, f, 0.1, false, geographic, "m");
    if (!drawing) {
        group empty;
        quick_draw(empty, canvas, viewport, background, hide_area_labels);
        return;
    }
    boundingbox_visitor boxes;
    drawing->accept(boxes);
    quick_draw(*drawing, canvas, viewport, background, hide_area_labels);
}
} // namespace Kve::cad::draw2d
