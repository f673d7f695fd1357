/*
 * Turns simple shapes into point lists and hands them to the canvas as solid polylines or
 * polygons. The rectangle overloads taking two corners pack them into one rectangle and forward to
 * the others, so both forms share the same ring. Crosses and arrows are made of single segments,
 * regular polygons of a computed corner list. No state is kept between calls.
 */
#include "cad/draw2d/ShapeFunctions.h"

#include <cmath>

namespace Kve::canvas
{
std::vector<point_type> rectangle_ring(const rectangle& r)
{
    // The first corner is not repeated at the end, so the ring is meant for the polygon calls.
    // Swapping x0 and x1 reverses the winding but covers the same area.
    return {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
}

void draw_segment(base& canvas, const point_type& a, const point_type& b, const color& c, double width)
{
    const point_type points[2] = {a, b};
    canvas.draw_polyline(points, points + 2, c, width, solid);
}

void draw_rectangle(base& canvas, const rectangle& r, const color& c, double width)
{
    const auto ring = rectangle_ring(r);
    canvas.draw_polygon(ring.data(), ring.data() + ring.size(), c, width, solid);
}

void draw_rectangle(base& canvas, const point_type& a, const point_type& b, const color& c, double width)
{
    draw_rectangle(canvas, rectangle{a.x, a.y, b.x, b.y}, c, width);
}

void fill_rectangle(base& canvas, const rectangle& r, const color& c)
{
    const auto ring = rectangle_ring(r);
    canvas.fill_polygon(ring.data(), ring.data() + ring.size(), c);
}

void fill_rectangle(base& canvas, const point_type& a, const point_type& b, const color& c)
{
    fill_rectangle(canvas, rectangle{a.x, a.y, b.x, b.y}, c);
}

void fill_and_draw_rectangle(base& canvas, const point_type& a, const point_type& b, const color& fill,
                             const color& outline, double width)
{
    // The fill goes first so that it cannot cover the inner half of the outline.
    fill_rectangle(canvas, a, b, fill);
    draw_rectangle(canvas, a, b, outline, width);
}

void draw_cross(base& canvas, const point_type& c, double s, const color& colour, double width, double angle)
{
    const double sn = std::sin(angle);
    const double cs = std::cos(angle);
    // The directions (sn, cs) and (cs, -sn) are perpendicular for every angle. At angle 0 this
    // first arm runs along y and the second along x.
    draw_segment(canvas, {c.x - s * sn, c.y - s * cs}, {c.x + s * sn, c.y + s * cs}, colour, width);
    draw_segment(canvas, {c.x - s * cs, c.y + s * sn}, {c.x + s * cs, c.y - s * sn}, colour, width);
}

void draw_arrow(base& canvas, const point_type& c, double s, const color& colour, double width, double angle)
{
    const double phi = -angle;
    // At angle 0 the head lies at c.y - s, the end with the smaller y.
    const point_type head{c.x - s * std::sin(phi), c.y - s * std::cos(phi)};
    const point_type tail{c.x + s * std::sin(phi), c.y + s * std::cos(phi)};
    draw_segment(canvas, head, tail, colour, width);
    // Adding pi turns the barb back towards the tail. With c at the origin, s = 4 and angle 0, the
    // head is (0, -4) and this barb ends near (0.50, -3.13).
    const double psi = phi + 3.661592653589793; // pi + 0.52
    const double barb = s / 4.0;
    draw_segment(canvas, head, {head.x - barb * std::sin(psi), head.y - barb * std::cos(psi)}, colour, width);
    // Twice 0.52 back gives the mirrored barb, ending near (-0.50, -3.13) in the same example.
    const double psi2 = psi - 1.04;
    draw_segment(canvas, head, {head.x - barb * std::sin(psi2), head.y - barb * std::cos(psi2)}, colour, width);
}

std::vector<point_type> regular_polygon_corners(const point_type& c, double r, int n, double start)
{
    std::vector<point_type> corners;
    // Also keeps n = 0 away from the division below.
    if (n < 2)
        return corners;
    const double step = 2.0 * M_PI / n;
    for (int i = 0; i < n; ++i) {
        const double a = start + i * step;
        // With r = 1 about the origin, n = 4 and start 0, the corners are (-1, 0), (0, 1), (1, 0),
        // (0, -1).
        corners.push_back({c.x - r * std::cos(a), c.y + r * std::sin(a)});
    }
    return corners;
}

void draw_regular_polygon(base& canvas, const point_type& centre, double radius, int n, const color& c,
                          double width, double start)
{
    const auto corners = regular_polygon_corners(centre, radius, n, start);
    if (!corners.empty())
        canvas.draw_polygon(corners.data(), corners.data() + corners.size(), c, width, solid);
}

void fill_regular_polygon(base& canvas, const point_type& centre, double radius, int n, const color& c,
                          double start)
{
    const auto corners = regular_polygon_corners(centre, radius, n, start);
    if (!corners.empty())
        canvas.fill_polygon(corners.data(), corners.data() + corners.size(), c);
}
} // namespace Kve::canvas
