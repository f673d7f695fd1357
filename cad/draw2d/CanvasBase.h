#pragma once
// The abstract drawing surface. Lengths are metres of the drawn surface
// (paper metres), x to the right, y downward; font sizes are points
// (1 pt = 0.00035277777 m). A canvas point (x, y) lands on device pixel
// (x * resolution-x, y * resolution-y); the default is 3930 px/m.
//
// Angles are radians turning clockwise on the device (+x towards +y). Arc
// and pie angles are measured from up (-y), clockwise like azimuths.
//
// Text alignment: vertical * 3 + horizontal. Horizontal 0 starts at the
// anchor, 1 centres, 2 ends there; vertical 0 puts the cell top on the
// anchor, 1 the anchor half an ascent below the top, 2 on the baseline,
// 3 at the bottom of the em box. Values above 11 use the top and only the
// horizontal rule.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/draw2d/Bitmap.h"
#include "cad/model/Color.h"
#include "geometry/Area.h"
#include "geometry/Vertex.h"

namespace Kve::canvas
{
using point_type = Kve::vertex<double>;
using ring = std::vector<point_type>;
using resolution_pair = std::pair<double, double>;

inline constexpr float metres_per_point = 0.00035277777f;
inline constexpr double default_resolution = 3930.0;

enum line_style : std::int32_t { solid = 0, dash = 1, dot = 2, dash_dot = 3, dash_dot_dot = 4 };

struct font_spec {
    std::int32_t family = 0; // 0 sans-serif, 1 serif, 2 fixed pitch
    std::int32_t style = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
    float size = 10.0f;      // points
};

/// (x, y) -> (m0 x + m2 y + m4, m1 x + m3 y + m5).
struct affine_matrix {
    double m[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
};

class subcanvas;
using subcanvas_ptr = std::shared_ptr<subcanvas>;

class base
{
public:
    base() = default;
    explicit base(resolution_pair r) : resolution_(r) {}
    base(const base&) = delete;
    base& operator=(const base&) = delete;
    virtual ~base() = default;

    virtual void set_resolution(resolution_pair r) { resolution_ = r; }
    virtual resolution_pair resolution() const { return resolution_; }
    /// Pixels per millimetre.
    virtual std::pair<float, float> millimetre_scale() const
    {
        return {static_cast<float>(resolution().first / 1000.0), static_cast<float>(resolution().second / 1000.0)};
    }
    virtual subcanvas_ptr create_subcanvas(double width, double height) = 0;
    virtual bool capability_a() const { return false; }
    /// Whether fill_gradient_triangle works; else meshes draw as outlines.
    virtual bool supports_gradients() const { return false; }
    virtual bool capability_b() const { return false; }
    virtual bool capability_c() const { return false; }
    virtual bool capability_d() const { return false; }
    virtual void reserved_hook_a() {}
    virtual void reserved_hook_b() {}

    virtual void fill_clip_with_pattern(subcanvas_ptr pattern) = 0;
    virtual void clear(const color& c) = 0;
    virtual void draw_subcanvas(const point_type& position, subcanvas_ptr image, const affine_matrix& m) = 0;
    virtual void draw_polyline(const point_type* first, const point_type* last, const color& c, double width,
                               std::int32_t style) = 0;
    virtual void draw_polygon(const point_type* first, const point_type* last, const color& c, double width,
                              std::int32_t style) = 0;
    /// Even-odd rule.
    virtual void fill_polygon(const point_type* first, const point_type* last, const color& c) = 0;
    virtual void fill_polygon_with_pattern(const point_type* first, const point_type* last,
                                           subcanvas_ptr pattern) = 0;
    /// Three points, one colour each.
    virtual void fill_gradient_triangle(const point_type* first, const point_type* last,
                                        const std::vector<color>& colours) = 0;
    virtual void draw_ellipse(const point_type& centre, double width, double height, const color& c,
                              double lineWidth, std::int32_t style, double rotation) = 0;
    virtual void fill_ellipse(const point_type& centre, double width, double height, const color& c,
                              double rotation) = 0;
    virtual void fill_ellipse_with_pattern(const point_type& centre, double width, double height,
                                           subcanvas_ptr pattern, double rotation) = 0;
    virtual void draw_arc(const point_type& centre, double width, double height, double start, double end,
                          const color& c, double lineWidth, std::int32_t style, double rotation) = 0;
    /// Equal start and end fill the whole ellipse.
    virtual void fill_pie(const point_type& centre, double width, double height, double start, double end,
                          const color& c, double rotation) = 0;
    virtual void draw_area(const Kve::cg::area& a, const color& c, double width, std::int32_t style) = 0;
    /// The first ring filled, later rings cut out.
    virtual void fill_rings(const ring* first, const ring* last, const color& c) = 0;
    virtual void fill_area(const Kve::cg::area& a, const color& c) = 0;
    virtual void fill_rings_with_pattern(const ring* first, const ring* last, subcanvas_ptr pattern) = 0;
    virtual void fill_area_with_pattern(const Kve::cg::area& a, subcanvas_ptr pattern) = 0;
    virtual void draw_text(const point_type& anchor, const std::wstring& text, const color& c,
                           const font_spec& font, std::int32_t alignment) = 0;
    virtual void draw_rotated_text(const point_type& anchor, double angle, const std::wstring& text,
                                   const color& c, const font_spec& font, std::int32_t alignment) = 0;
    virtual double text_width(const std::wstring&, const font_spec&) { return 0.0; }
    virtual double font_ascent(const font_spec&) { return 0.0; }
    virtual double font_descent(const font_spec&) { return 0.0; }
    virtual double font_size(const font_spec&) { return 0.0; }
    virtual double line_height(const font_spec&) { return 0.0; }
    virtual void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                     const bitmap_i<prgba_pixel>& b) = 0;
    virtual void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                     const bitmap_i<rgba_pixel>& b) = 0;
    virtual void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                     const bitmap_i<rgb_pixel>& b) = 0;
    virtual void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                     const bitmap_i<index_pixel>& b) = 0;
    virtual void draw_bitmap(const point_type& p, const bitmap_i<prgba_pixel>& b) = 0;
    virtual void draw_bitmap(const point_type& p, const bitmap_i<rgba_pixel>& b) = 0;
    virtual void draw_bitmap(const point_type& p, const bitmap_i<rgb_pixel>& b) = 0;
    virtual void draw_bitmap(const point_type& p, const bitmap_i<index_pixel>& b) = 0;

private:
    resolution_pair resolution_{default_resolution, default_resolution};
};

/// An off-screen image made by a canvas, drawn with the canvas operations
/// and then used as an icon (placed by its anchor) or a fill pattern.
class subcanvas : public virtual base
{
public:
    ~subcanvas() override = default;
    double width = 0.0;
    double height = 0.0;
    point_type anchor{0.0, 0.0};
};

/// Points of the text cell's top-left corner for an alignment, given the
/// text's width and the font's ascent and descent (all in metres).
point_type aligned_text_origin(const point_type& anchor, std::int32_t alignment, double width, double ascent,
                               double descent);
} // namespace Kve::canvas
