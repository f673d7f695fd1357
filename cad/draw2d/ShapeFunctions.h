#pragma once
// Lines, rectangles, crosses, arrows and regular polygons drawn through the
// canvas interface, solid, for the renderer and quick drawing; and the few
// vertex helpers they share. A rectangle is (x0, y0, x1, y1); its ring is
// (x0, y0), (x1, y0), (x1, y1), (x0, y1).

#include <array>

#include "cad/draw2d/CanvasBase.h"

namespace Kve::canvas
{
using rectangle = std::array<double, 4>;

std::vector<point_type> rectangle_ring(const rectangle& r);
template <typename Out> Out append_rectangle_ring(const rectangle& r, Out out)
{
    for (const point_type& p : rectangle_ring(r))
        *out++ = p;
    return out;
}
inline point_type offset_point(const point_type& p, double dx, double dy) { return {p.x + dx, p.y + dy}; }
inline point_type difference(double x, double y, const point_type& p) { return {x - p.x, y - p.y}; }

void draw_segment(base& canvas, const point_type& a, const point_type& b, const color& c, double width);
void draw_rectangle(base& canvas, const point_type& a, const point_type& b, const color& c, double width);
void draw_rectangle(base& canvas, const rectangle& r, const color& c, double width);
void fill_rectangle(base& canvas, const point_type& a, const point_type& b, const color& c);
void fill_rectangle(base& canvas, const rectangle& r, const color& c);
void fill_and_draw_rectangle(base& canvas, const point_type& a, const point_type& b, const color& fill,
                             const color& outline, double width);
/// A plus sign turned by `angle`, arms of half-size s.
void draw_cross(base& canvas, const point_type& centre, double s, const color& c, double width, double angle);
/// Shaft 2s long with two barbs s/4 long at 0.52 rad from it.
void draw_arrow(base& canvas, const point_type& centre, double s, const color& c, double width, double angle);
/// Corner i at (cx - r cos a_i, cy + r sin a_i), a_i = start + i 2pi/n;
/// nothing below two corners.
std::vector<point_type> regular_polygon_corners(const point_type& centre, double radius, int n, double start);
void draw_regular_polygon(base& canvas, const point_type& centre, double radius, int n, const color& c,
                          double width, double start);
void fill_regular_polygon(base& canvas, const point_type& centre, double radius, int n, const color& c,
                          double start);
} // namespace Kve::canvas
