#pragma once
// Draws a drawing tree onto a canvas: map coordinates go through a
// conformal matrix onto the paper; everything outside the viewport is culled
// or clipped. Widths, icon sizes and label offsets are paper metres and do
// not scale with the map; only labels with a map height do.
//
// Use: build a renderer for one canvas, transform and viewport, change the
// public options if needed, call accept on the tree's root.

#include <functional>
#include <vector>

#include "cad/draw2d/CanvasBase.h"
#include "cad/draw2d/ConformalMatrix.h"
#include "cad/draw2d/DrawingModel.h"

namespace Kve::cad::draw2d
{
class renderer : public visitor
{
public:
    using point_type = Kve::vertex<double>;
    using viewport_rings = std::vector<std::vector<point_type>>;
    using colour_hook = std::function<color(const color&, const primitive&)>;
    using width_hook = std::function<double(double, const primitive&)>;

    /// Viewport (-0.0005, -0.0005) to (width + 0.0005, height + 0.0005).
    renderer(Kve::canvas::base& canvas, const conformal_matrix& transform, double width, double height);
    /// Throws std::logic_error "cad::renderer: no viewport shape given" for
    /// no rings, std::runtime_error for a singular transform.
    renderer(Kve::canvas::base& canvas, const conformal_matrix& transform, viewport_rings viewport);
    /// Draws on the sub-canvas, viewport (0, 0) to its size.
    renderer(Kve::canvas::subcanvas& canvas, const conformal_matrix& transform);

    void set_scale_denominator(double d) { scale = 1.0 / d; }

    void visit_triangle_mesh(const triangle_mesh& m) override;
    void visit_text_label(const text_label& l) override;
    void visit_point_cloud(const point_cloud& c) override;
    void visit_icon_predefined(const icon_predefined& i) override;
    void visit_area(const area& a) override;
    void visit_circle(const circle& c) override;
    void visit_line(const line& l) override;
    void visit_point(const point& p) override;
    bool enter_group(const group& g) override;

    colour_hook line_colour_hook;
    width_hook line_width_hook;
    colour_hook fill_colour_hook;
    colour_hook text_colour_hook;

    box_type clip_box{};
    box_type device_box{};
    double min_spacing = 0.0003;
    double scale = 0.0;         // paper metres per map unit
    double view_rotation = 0.0; // angle of the map's x axis on the paper
    bool mesh_as_surface = true;
    bool mesh_box_culling = true;
    double icon_label_gap = 0.001;
    bool labels_off = false;
    std::int32_t sounding_decimals = 1;
    double sounding_angle = 0.0;
    std::int32_t sounding_sign = 2; // 0 "-", 1 "+" and "-", 2 no sign, positive underlined

    /// The texts of a sounding: the signed integer part and the decimals
    /// (truncated, zero-padded; empty for no decimals).
    static std::pair<std::wstring, std::wstring> sounding_texts(float value, int decimals, int sign);
    /// Area label anchor; (0, 0) for two points or fewer.
    static point_type ring_centroid(const std::vector<point_type>& ring);

private:
    void set_up();
    bool passes(const box_type& box) const;
    bool inside(const point_type& p) const;
    bool inside_device(const point_type& p) const;
    color line_colour(const color& c, const primitive& p) const;
    color fill_colour(const color& c, const primitive& p) const;
    color text_colour(const color& c, const primitive& p) const;
    double line_width(double w, const primitive& p) const;
    void draw_run(const line& l, std::vector<point_type> run);
    void draw_line_decorations(const line& l, const std::vector<point_type>& points);
    void draw_label(point_type anchor, const text_attributes& text, double angle, const primitive& owner);
    /// The icon image and predefined shape; whether the image was found.
    Kve::canvas::subcanvas_ptr draw_icon(const icon_attributes& icon, const point_type& at, double angle);
    point_type beside_icon(point_type anchor, const icon_attributes& icon, const Kve::canvas::subcanvas_ptr& image,
                           std::int32_t alignment) const;
    void draw_icon_and_label(const icon_attributes& icon, const text_attributes& text, const point_type& at,
                             double angle, const primitive& owner);
    void draw_soundings(const point_cloud& c);
    bool label_wanted(const text_attributes& text) const;

    Kve::canvas::base& canvas_;
    conformal_matrix transform_;
    viewport_rings viewport_;
};

/// Draws predefined icon shape 0..8 at `at` (other values: a small dot).
/// `chevrons` draws 7 and 8 as open chevrons instead of arrows.
void draw_predefined_icon(Kve::canvas::base& canvas, std::int32_t shape, const Kve::vertex<double>& at,
                          const color& fill, const color& outline, double width, bool chevrons);
} // namespace Kve::cad::draw2d
