#pragma once
// Canvases that draw nothing themselves. `adapter_base` passes every
// operation on to another canvas (referenced, not owned); `rotate_adapter`
// turns points, ellipses and texts about a centre first, so a figure drawn
// with its ordinary code appears turned. Outlines of areas, pattern fills,
// images and bitmaps pass through unrotated; fill_area_with_pattern is
// dropped.

#include "cad/draw2d/CanvasBase.h"

namespace Kve::canvas
{
// Meant as the starting point for adapters that change a few operations: derive from it and
// override those. An operation added to the canvas interface needs a forwarding method here too,
// or the adapter would not pass it on. The reference member means an adapter cannot be assigned to
// or pointed at another target later.
class adapter_base : public base
{
public:
    // Explicit, so that a canvas is not silently turned into a temporary adapter where one is
    // expected.
    explicit adapter_base(base& target);

    void set_resolution(resolution_pair r) override;
    // Asks the target each time, so a resolution set directly on the target shows here at once.
    // The value that the constructor and set_resolution hand to the base part is not consulted.
    resolution_pair resolution() const override { return target_.resolution(); }
    std::pair<float, float> millimetre_scale() const override { return target_.millimetre_scale(); }
    subcanvas_ptr create_subcanvas(double width, double height) override;
    // Like the other capability queries, this gives the target's answer, not one about the adapter
    // itself.
    bool capability_a() const override { return target_.capability_a(); }
    bool supports_gradients() const override { return target_.supports_gradients(); }
    bool capability_b() const override { return target_.capability_b(); }
    bool capability_c() const override { return target_.capability_c(); }
    bool capability_d() const override { return target_.capability_d(); }
    void reserved_hook_a() override { target_.reserved_hook_a(); }
    void reserved_hook_b() override { target_.reserved_hook_b(); }
    void fill_clip_with_pattern(subcanvas_ptr pattern) override;
    void clear(const color& c) override;
    void draw_subcanvas(const point_type& position, subcanvas_ptr image, const affine_matrix& m) override;
    void draw_polyline(const point_type* first, const point_type* last, const color& c, double width,
                       std::int32_t style) override;
    void draw_polygon(const point_type* first, const point_type* last, const color& c, double width,
                      std::int32_t style) override;
    void fill_polygon(const point_type* first, const point_type* last, const color& c) override;
    void fill_polygon_with_pattern(const point_type* first, const point_type* last, subcanvas_ptr pattern) override;
    void fill_gradient_triangle(const point_type* first, const point_type* last,
                                const std::vector<color>& colours) override;
    void draw_ellipse(const point_type& centre, double width, double height, const color& c, double lineWidth,
                      std::int32_t style, double rotation) override;
    void fill_ellipse(const point_type& centre, double width, double height, const color& c,
                      double rotation) override;
    void fill_ellipse_with_pattern(const point_type& centre, double width, double height, subcanvas_ptr pattern,
                                   double rotation) override;
    void draw_arc(const point_type& centre, double width, double height, double start, double end, const color& c,
                  double lineWidth, std::int32_t style, double rotation) override;
    void fill_pie(const point_type& centre, double width, double height, double start, double end, const color& c,
                  double rotation) override;
    void draw_area(const Kve::cg::area& a, const color& c, double width, std::int32_t style) override;
    void fill_rings(const ring* first, const ring* last, const color& c) override;
    void fill_area(const Kve::cg::area& a, const color& c) override;
    void fill_rings_with_pattern(const ring* first, const ring* last, subcanvas_ptr pattern) override;
    void fill_area_with_pattern(const Kve::cg::area& a, subcanvas_ptr pattern) override;
    void draw_text(const point_type& anchor, const std::wstring& text, const color& c, const font_spec& font,
                   std::int32_t alignment) override;
    void draw_rotated_text(const point_type& anchor, double angle, const std::wstring& text, const color& c,
                           const font_spec& font, std::int32_t alignment) override;
    double text_width(const std::wstring& text, const font_spec& font) override;
    // The font measures come from the target and take no account of a turn, so lines of text can
    // be spaced as on an unturned canvas.
    double font_ascent(const font_spec& font) override { return target_.font_ascent(font); }
    double font_descent(const font_spec& font) override { return target_.font_descent(font); }
    double font_size(const font_spec& font) override { return target_.font_size(font); }
    double line_height(const font_spec& font) override { return target_.line_height(font); }
    // The four versions form one overload set. A derived class that overrides one of them hides
    // the other three for calls made through its own type, unless it brings them in with a using
    // declaration.
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<prgba_pixel>& b) override;
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<rgba_pixel>& b) override;
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<rgb_pixel>& b) override;
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<index_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<prgba_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<rgba_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<rgb_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<index_pixel>& b) override;

protected:
    // Protected so that derived adapters can send their changed arguments straight to the target.
    // It is not owned, and destroying the adapter does not touch it.
    base& target_;
};

// Point lists are turned point by point, while ellipses, arcs, pies and texts have their centre or
// anchor moved and their rotation increased. The turn is set by the constructor and then applies
// to each of the overridden calls.
class rotate_adapter : public adapter_base
{
public:
    /// Turns by `angle` (radians, clockwise on the device) about `centre`.
    rotate_adapter(base& target, const point_type& centre, double angle);

    // Gives the place on the target where a point of the unturned figure lands. It needs no
    // drawing call, so a caller can use it for positions of its own.
    point_type transform(const point_type& p) const;

    void draw_polyline(const point_type* first, const point_type* last, const color& c, double width,
                       std::int32_t style) override;
    void draw_polygon(const point_type* first, const point_type* last, const color& c, double width,
                      std::int32_t style) override;
    void fill_polygon(const point_type* first, const point_type* last, const color& c) override;
    void draw_ellipse(const point_type& centre, double width, double height, const color& c, double lineWidth,
                      std::int32_t style, double rotation) override;
    void fill_ellipse(const point_type& centre, double width, double height, const color& c,
                      double rotation) override;
    void draw_arc(const point_type& centre, double width, double height, double start, double end, const color& c,
                  double lineWidth, std::int32_t style, double rotation) override;
    void fill_pie(const point_type& centre, double width, double height, double start, double end, const color& c,
                  double rotation) override;
    // Takes the same path as fill_area: both end in the target's fill_rings with turned copies of
    // the rings.
    void fill_rings(const ring* first, const ring* last, const color& c) override;
    void fill_area(const Kve::cg::area& a, const color& c) override;
    void fill_area_with_pattern(const Kve::cg::area& a, subcanvas_ptr pattern) override;
    void draw_text(const point_type& anchor, const std::wstring& text, const color& c, const font_spec& font,
                   std::int32_t alignment) override;
    void draw_rotated_text(const point_type& anchor, double angle, const std::wstring& text, const color& c,
                           const font_spec& font, std::int32_t alignment) override;

    // In radians, used for the rotation of ellipses, arcs, pies and texts, while points go through
    // `matrix`. The matrix is computed from the angle once, in the constructor, so changing one
    // later without the other would turn texts and outlines by different amounts.
    double angle;
    // Holds the turn together with the shift that keeps the centre in place. transform() computes
    // x as m[0] * x + m[2] * y + m[4], and y in the same way from m[1], m[3] and m[5].
    affine_matrix matrix;

private:
    // The result is a new list, and the target receives pointers into it. A caller must keep it in
    // a named variable until the drawing call has returned.
    std::vector<point_type> transformed(const point_type* first, const point_type* last) const;
    // Adds the adapter's turn to a rotation given by the caller, both in radians. It serves shapes
    // and texts whose direction is an angle and not a set of points.
    double turned(double rotation) const;
};
} // namespace Kve::canvas
