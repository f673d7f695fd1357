/*
 * Implements canvases that sit in front of another canvas and hand drawing calls on to it. The
 * forwarding class passes its arguments along unchanged, while the rotating class builds a matrix
 * once in its constructor and sends point lists, centres and text anchors through it first. Shapes
 * described by a centre and a size also get the turn added to their rotation, since their outline
 * is not available as points. Because the target is itself a canvas, adapters can be stacked: each
 * one applies its own turn and passes the result to the next. The target has to outlive the
 * adapters that refer to it.
 */
#include "cad/draw2d/CanvasAdapters.h"

#include <cmath>

namespace Kve::canvas
{
// The adapter's own base part starts with the resolution of the target. The call is qualified so
// that it fills just that part and does not set the target's resolution again.
adapter_base::adapter_base(base& target) : target_(target) { base::set_resolution(target.resolution()); }

// Sets both sides, so the base part and the target agree afterwards. The target keeps the new
// value even after the adapter is gone.
void adapter_base::set_resolution(resolution_pair r)
{
    base::set_resolution(r);
    target_.set_resolution(r);
}

// The new canvas comes straight from the target and is not wrapped. Drawing on it therefore does
// not pass through this adapter.
subcanvas_ptr adapter_base::create_subcanvas(double width, double height)
{
    return target_.create_subcanvas(width, height);
}
// Here and in the other calls that take a subcanvas_ptr, the pointer is moved on, so the adapter
// keeps no hold on the image.
void adapter_base::fill_clip_with_pattern(subcanvas_ptr pattern) { target_.fill_clip_with_pattern(std::move(pattern)); }
void adapter_base::clear(const color& c) { target_.clear(c); }
void adapter_base::draw_subcanvas(const point_type& position, subcanvas_ptr image, const affine_matrix& m)
{
    target_.draw_subcanvas(position, std::move(image), m);
}
void adapter_base::draw_polyline(const point_type* first, const point_type* last, const color& c, double width,
                                 std::int32_t style)
{
    target_.draw_polyline(first, last, c, width, style);
}
void adapter_base::draw_polygon(const point_type* first, const point_type* last, const color& c, double width,
                                std::int32_t style)
{
    target_.draw_polygon(first, last, c, width, style);
}
void adapter_base::fill_polygon(const point_type* first, const point_type* last, const color& c)
{
    target_.fill_polygon(first, last, c);
}
void adapter_base::fill_polygon_with_pattern(const point_type* first, const point_type* last, subcanvas_ptr pattern)
{
    target_.fill_polygon_with_pattern(first, last, std::move(pattern));
}
void adapter_base::fill_gradient_triangle(const point_type* first, const point_type* last,
                                          const std::vector<color>& colours)
{
    target_.fill_gradient_triangle(first, last, colours);
}
void adapter_base::draw_ellipse(const point_type& centre, double width, double height, const color& c,
                                double lineWidth, std::int32_t style, double rotation)
{
    target_.draw_ellipse(centre, width, height, c, lineWidth, style, rotation);
}
void adapter_base::fill_ellipse(const point_type& centre, double width, double height, const color& c,
                                double rotation)
{
    target_.fill_ellipse(centre, width, height, c, rotation);
}
void adapter_base::fill_ellipse_with_pattern(const point_type& centre, double width, double height,
                                             subcanvas_ptr pattern, double rotation)
{
    target_.fill_ellipse_with_pattern(centre, width, height, std::move(pattern), rotation);
}
void adapter_base::draw_arc(const point_type& centre, double width, double height, double start, double end,
                            const color& c, double lineWidth, std::int32_t style, double rotation)
{
    target_.draw_arc(centre, width, height, start, end, c, lineWidth, style, rotation);
}
void adapter_base::fill_pie(const point_type& centre, double width, double height, double start, double end,
                            const color& c, double rotation)
{
    target_.fill_pie(centre, width, height, start, end, c, rotation);
}
void adapter_base::draw_area(const Kve::cg::area& a, const color& c, double width, std::int32_t style)
{
    target_.draw_area(a, c, width, style);
}
void adapter_base::fill_rings(const ring* first, const ring* last, const color& c) { target_.fill_rings(first, last, c); }
void adapter_base::fill_area(const Kve::cg::area& a, const color& c) { target_.fill_area(a, c); }
void adapter_base::fill_rings_with_pattern(const ring* first, const ring* last, subcanvas_ptr pattern)
{
    target_.fill_rings_with_pattern(first, last, std::move(pattern));
}
void adapter_base::fill_area_with_pattern(const Kve::cg::area& a, subcanvas_ptr pattern)
{
    target_.fill_area_with_pattern(a, std::move(pattern));
}
void adapter_base::draw_text(const point_type& anchor, const std::wstring& text, const color& c,
                             const font_spec& font, std::int32_t alignment)
{
    target_.draw_text(anchor, text, c, font, alignment);
}
void adapter_base::draw_rotated_text(const point_type& anchor, double angle, const std::wstring& text,
                                     const color& c, const font_spec& font, std::int32_t alignment)
{
    target_.draw_rotated_text(anchor, angle, text, c, font, alignment);
}
// Measured by the target along the text's own direction. A turn of the text does not alter the
// result.
double adapter_base::text_width(const std::wstring& text, const font_spec& font)
{
    return target_.text_width(text, font);
}
// There is one version for each pixel type because a virtual method cannot be a template. A change
// to the forwarding has to be made in all four, and likewise in draw_bitmap below.
void adapter_base::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                       const bitmap_i<prgba_pixel>& b)
{
    target_.draw_bitmap_in_rect(p, w, h, angle, b);
}
void adapter_base::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                       const bitmap_i<rgba_pixel>& b)
{
    target_.draw_bitmap_in_rect(p, w, h, angle, b);
}
void adapter_base::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                       const bitmap_i<rgb_pixel>& b)
{
    target_.draw_bitmap_in_rect(p, w, h, angle, b);
}
void adapter_base::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                       const bitmap_i<index_pixel>& b)
{
    target_.draw_bitmap_in_rect(p, w, h, angle, b);
}
void adapter_base::draw_bitmap(const point_type& p, const bitmap_i<prgba_pixel>& b) { target_.draw_bitmap(p, b); }
void adapter_base::draw_bitmap(const point_type& p, const bitmap_i<rgba_pixel>& b) { target_.draw_bitmap(p, b); }
void adapter_base::draw_bitmap(const point_type& p, const bitmap_i<rgb_pixel>& b) { target_.draw_bitmap(p, b); }
void adapter_base::draw_bitmap(const point_type& p, const bitmap_i<index_pixel>& b) { target_.draw_bitmap(p, b); }

// Sets up a turn about `centre`: shift the centre to the origin, turn, shift back, all folded into
// six numbers. With centre (10, 10) and a quarter turn, c is 0 and s is 1, so m[4] is 20 and m[5]
// is 0. The point (20, 10) then lands on (10, 20), which is clockwise where y grows downwards.
rotate_adapter::rotate_adapter(base& target, const point_type& centre, double angle_)
    : adapter_base(target), angle(angle_)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    matrix.m[0] = c;
    matrix.m[1] = s;
    matrix.m[2] = -s;
    matrix.m[3] = c;
    // These two shifts make the centre map to itself. Without them the figure would turn about the
    // origin and move away from its place.
    matrix.m[4] = centre.x - c * centre.x + s * centre.y;
    matrix.m[5] = centre.y - s * centre.x - c * centre.y;
}

point_type rotate_adapter::transform(const point_type& p) const
{
    // The first two entries are the image of the x axis, the next two that of the y axis, and the
    // last two the shift. The constructor fills the matrix in this same order.
    const double* m = matrix.m;
    return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
}

// Keeps the number and order of the points and leaves the caller's array unchanged. `first` and
// `last` must bound one array; an empty range gives an empty list.
std::vector<point_type> rotate_adapter::transformed(const point_type* first, const point_type* last) const
{
    std::vector<point_type> points;
    points.reserve(static_cast<std::size_t>(last - first));
    for (const point_type* p = first; p != last; ++p)
        points.push_back(transform(*p));
    return points;
}

// The turn goes through degrees and back, as the ellipse and text
// rotations of the device are given.
double rotate_adapter::turned(double rotation) const
{
    // Apart from rounding, the result is the plain sum: 0.2 and a turn of 0.3 give about 0.5. The
    // sum is not brought back into a single full turn.
    constexpr double degrees = 57.29577951308232;
    return (rotation * degrees + angle * degrees) / degrees;
}

// The turned points live in a local list until the target returns, so the pointers passed on are
// valid for the length of that call. The line width needs no change, because a turn keeps lengths.
void rotate_adapter::draw_polyline(const point_type* first, const point_type* last, const color& c, double width,
                                   std::int32_t style)
{
    const auto points = transformed(first, last);
    target_.draw_polyline(points.data(), points.data() + points.size(), c, width, style);
}
void rotate_adapter::draw_polygon(const point_type* first, const point_type* last, const color& c, double width,
                                  std::int32_t style)
{
    const auto points = transformed(first, last);
    target_.draw_polygon(points.data(), points.data() + points.size(), c, width, style);
}
void rotate_adapter::fill_polygon(const point_type* first, const point_type* last, const color& c)
{
    const auto points = transformed(first, last);
    target_.fill_polygon(points.data(), points.data() + points.size(), c);
}
// The size stays as given. Moving the centre places the ellipse, and the added rotation tilts its
// axes; leaving out either one would give a wrong figure.
void rotate_adapter::draw_ellipse(const point_type& centre, double width, double height, const color& c,
                                  double lineWidth, std::int32_t style, double rotation)
{
    target_.draw_ellipse(transform(centre), width, height, c, lineWidth, style, turned(rotation));
}
void rotate_adapter::fill_ellipse(const point_type& centre, double width, double height, const color& c,
                                  double rotation)
{
    target_.fill_ellipse(transform(centre), width, height, c, turned(rotation));
}
// `start` and `end` are passed on as they are. The turn is carried by the rotation alone, and
// adding it to the two angles as well would apply it twice.
void rotate_adapter::draw_arc(const point_type& centre, double width, double height, double start, double end,
                              const color& c, double lineWidth, std::int32_t style, double rotation)
{
    target_.draw_arc(transform(centre), width, height, start, end, c, lineWidth, style, turned(rotation));
}
void rotate_adapter::fill_pie(const point_type& centre, double width, double height, double start, double end,
                              const color& c, double rotation)
{
    target_.fill_pie(transform(centre), width, height, start, end, c, turned(rotation));
}
// The rings are turned first and then passed in one call, in their old order. Filling them one by
// one would paint over holes, as the target could not see which rings belong together.
void rotate_adapter::fill_rings(const ring* first, const ring* last, const color& c)
{
    std::vector<ring> rings;
    for (const ring* r = first; r != last; ++r)
        rings.push_back(transformed(r->data(), r->data() + r->size()));
    target_.fill_rings(rings.data(), rings.data() + rings.size(), c);
}
void rotate_adapter::fill_area(const Kve::cg::area& a, const color& c)
{
    // Passed on as rings in edge order: the first edge becomes the outline
    // whatever its hole flag says.
    std::vector<ring> rings;
    for (const auto& edge : a.rings)
        rings.push_back(transformed(edge.vertices.data(), edge.vertices.data() + edge.vertices.size()));
    target_.fill_rings(rings.data(), rings.data() + rings.size(), c);
}
// The inherited version would hand the area to the target unturned, out of line with the rest of
// the figure.
void rotate_adapter::fill_area_with_pattern(const Kve::cg::area&, subcanvas_ptr) {}
// Level text becomes rotated text on the target, with the anchor moved and the adapter's angle as
// the text angle. The alignment still refers to the anchor and is not changed.
void rotate_adapter::draw_text(const point_type& anchor, const std::wstring& text, const color& c,
                               const font_spec& font, std::int32_t alignment)
{
    target_.draw_rotated_text(transform(anchor), angle, text, c, font, alignment);
}
// The parameter has a trailing underscore because a plain `angle` would hide the member. turned()
// adds that member to the text's own angle, so text at 0.1 on an adapter of 0.3 is drawn at about
// 0.4.
void rotate_adapter::draw_rotated_text(const point_type& anchor, double angle_, const std::wstring& text,
                                       const color& c, const font_spec& font, std::int32_t alignment)
{
    target_.draw_rotated_text(transform(anchor), turned(angle_), text, c, font, alignment);
}
} // namespace Kve::canvas
