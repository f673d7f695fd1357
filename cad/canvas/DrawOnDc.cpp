/*
 * Both overloads share one template that renders the tree into a bitmap of the rectangle's size
 * and then copies it to the painter. Rendering comes first, so an exception there leaves the
 * painter untouched.
 */
#include "cad/canvas/DrawOnDc.h"

#include "cad/canvas/QPainterCanvas.h"
#include "cad/draw2d/QuickDraw.h"

namespace Kve::cad::draw2d
{
namespace
{
constexpr double preview_resolution = 3000.0;

template <typename Tree>
void draw_through_bitmap(const Tree& tree, QPainter& painter, const QRect& rect, const color& background,
                         bool hide_area_labels)
{
    // QRect's right and bottom are inclusive; the device rectangle is not.
    const int w = rect.width();
    const int h = rect.height();
    Kve::canvas::bitmap<Kve::canvas::rgba_pixel> pixels(static_cast<std::uint32_t>(std::max(w, 0)),
                                                        static_cast<std::uint32_t>(std::max(h, 0)));
    // The bitmap carries the same resolution as both canvases, so the final copy is scaled by 1.
    pixels.resolution_x = preview_resolution;
    pixels.resolution_y = preview_resolution;
    {
        // The inner scope ends the off-screen painter before the pixels are read. A rectangle 600
        // pixels wide is rendered as 0.2 metres.
        Kve::canvas::qpainter_canvas offscreen(pixels, {preview_resolution, preview_resolution});
        quick_draw(tree, offscreen, {0.0, 0.0, w / preview_resolution, h / preview_resolution}, background,
                   hide_area_labels);
    }
    Kve::canvas::qpainter_canvas device(painter, {preview_resolution, preview_resolution});
    // Dividing cancels the canvas scaling: left 150 becomes 0.05 metres and lands on pixel 150
    // again.
    device.draw_bitmap({rect.left() / preview_resolution, rect.top() / preview_resolution}, pixels);
}
} // namespace

void draw_on_dc(const Kve::cad::primitive& tree, QPainter& painter, const QRect& rect, const color& background,
                bool hide_area_labels)
{
    draw_through_bitmap(tree, painter, rect, background, hide_area_labels);
}

void draw_on_dc(const primitive& drawing, QPainter& painter, const QRect& rect, const color& background,
                bool hide_area_labels)
{
    draw_through_bitmap(drawing, painter, rect, background, hide_area_labels);
}
} // namespace Kve::cad::draw2d
