/*
 * Drawing is tried first, and an exception of whatever type is logged and answered with a plain
 * background fill, so that it does not reach the caller.
 */
#include "cad/canvas/BfzPreview.h"

#include "cad/canvas/DrawOnDc.h"
#include "cad/canvas/QPainterCanvas.h"
#include "core/Klog.h"

void DrawPreview(const CBfzFile& file, QPainter& painter, const QRect& rect, const Kve::color& background,
                 bool hide_area_labels)
{
    try {
        Kve::cad::draw2d::draw_on_dc(file.Root(), painter, rect, background, hide_area_labels);
        return;
    } catch (const std::exception& e) {
        Klog::Write(Klog::Error, "Cannot draw the preview of %s: %s", file.Path().c_str(), e.what());
    } catch (...) {
        Klog::Write(Klog::Error, "Cannot draw the preview of %s", file.Path().c_str());
    }
    // An empty rectangle, itself a cause of failure, has nothing to fill.
    if (rect.width() > 0 && rect.height() > 0) {
        painter.save();
        painter.fillRect(rect, Kve::canvas::qpainter_canvas::to_qcolor(background));
        painter.restore();
    }
}
