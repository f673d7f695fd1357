/*
 * Drawing calls on the recording canvas end up as one entry each in a public vector, in call
 * order, so a test can run a renderer and then compare operation names and arguments. The
 * overrides go through private helpers that append an entry first and then fill in the fields the
 * operation has. Fields that an operation does not set keep their defaults and some arguments are
 * dropped, so a default value in an entry does not show what the caller passed. Subcanvases
 * created here swallow whatever is drawn on them.
 */
#pragma once
// A canvas that records every drawing call with its arguments, so tests can
// assert what the renderer asked for.

#include <string>
#include <vector>

#include "cad/draw2d/CanvasBase.h"

namespace KveTest
{
// One flat record serves all operations, so the meaning of a field depends on op. Two overrides
// borrow fields: draw_ellipse keeps its line width in end, and draw_arc keeps its line width,
// scaled to an integer, in style. Look at the override before asserting on a number.
struct canvas_call {
    std::string op;
    std::vector<Kve::canvas::point_type> points; // points, or the centre / anchor first
    Kve::color colour;
    double width = 0.0;  // line width, or ellipse width
    double height = 0.0; // ellipse height
    double angle = 0.0;  // rotation, text angle, or arc start
    double end = 0.0;    // arc end
    std::wstring text;
    Kve::canvas::font_spec font;
    std::int32_t alignment = 0;
    std::int32_t style = 0;
    // Set by fill_rings and the area operations. It stays 0 for fill_rings_with_pattern, which
    // records its name alone.
    std::size_t rings = 0;
    // Filled by the area operations; fill_rings leaves it empty and keeps just the count and the
    // joined points.
    std::vector<std::vector<Kve::canvas::point_type>> area_rings; // an area's rings as given
};

// Serves where a subcanvas object is needed, for example as an icon image. The drawing overrides
// have empty bodies, so nothing drawn on it reaches the parent's calls, and create_subcanvas
// returns an empty pointer. Tests use its inherited data: the size set by
// recording_canvas::create_subcanvas and an anchor they assign themselves.
class recording_subcanvas : public Kve::canvas::subcanvas
{
public:
    Kve::canvas::subcanvas_ptr create_subcanvas(double, double) override { return {}; }
    void fill_clip_with_pattern(Kve::canvas::subcanvas_ptr) override {}
    void clear(const Kve::color&) override {}
    void draw_subcanvas(const Kve::canvas::point_type&, Kve::canvas::subcanvas_ptr,
                        const Kve::canvas::affine_matrix&) override {}
    void draw_polyline(const Kve::canvas::point_type*, const Kve::canvas::point_type*, const Kve::color&, double,
                       std::int32_t) override {}
    void draw_polygon(const Kve::canvas::point_type*, const Kve::canvas::point_type*, const Kve::color&, double,
                      std::int32_t) override {}
    void fill_polygon(const Kve::canvas::point_type*, const Kve::canvas::point_type*, const Kve::color&) override {}
    void fill_polygon_with_pattern(const Kve::canvas::point_type*, const Kve::canvas::point_type*,
                                   Kve::canvas::subcanvas_ptr) override {}
    void fill_gradient_triangle(const Kve::canvas::point_type*, const Kve::canvas::point_type*,
                                const std::vector<Kve::color>&) override {}
    void draw_ellipse(const Kve::canvas::point_type&, double, double, const Kve::color&, double, std::int32_t,
                      double) override {}
    void fill_ellipse(const Kve::canvas::point_type&, double, double, const Kve::color&, double) override {}
    void fill_ellipse_with_pattern(const Kve::canvas::point_type&, double, double, Kve::canvas::subcanvas_ptr,
                                   double) override {}
    void draw_arc(const Kve::canvas::point_type&, double, double, double, double, const Kve::color&, double,
                  std::int32_t, double) override {}
    void fill_pie(const Kve::canvas::point_type&, double, double, double, double, const Kve::color&, double) override {}
    void draw_area(const Kve::cg::area&, const Kve::color&, double, std::int32_t) override {}
    void fill_rings(const Kve::canvas::ring*, const Kve::canvas::ring*, const Kve::color&) override {}
    void fill_area(const Kve::cg::area&, const Kve::color&) override {}
    void fill_rings_with_pattern(const Kve::canvas::ring*, const Kve::canvas::ring*, Kve::canvas::subcanvas_ptr) override {}
    void fill_area_with_pattern(const Kve::cg::area&, Kve::canvas::subcanvas_ptr) override {}
    void draw_text(const Kve::canvas::point_type&, const std::wstring&, const Kve::color&, const Kve::canvas::font_spec&,
                   std::int32_t) override {}
    void draw_rotated_text(const Kve::canvas::point_type&, double, const std::wstring&, const Kve::color&,
                           const Kve::canvas::font_spec&, std::int32_t) override {}
    void draw_bitmap_in_rect(const Kve::canvas::point_type&, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::prgba_pixel>&) override {}
    void draw_bitmap_in_rect(const Kve::canvas::point_type&, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::rgba_pixel>&) override {}
    void draw_bitmap_in_rect(const Kve::canvas::point_type&, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::rgb_pixel>&) override {}
    void draw_bitmap_in_rect(const Kve::canvas::point_type&, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::index_pixel>&) override {}
    void draw_bitmap(const Kve::canvas::point_type&, const Kve::canvas::bitmap_i<Kve::canvas::prgba_pixel>&) override {}
    void draw_bitmap(const Kve::canvas::point_type&, const Kve::canvas::bitmap_i<Kve::canvas::rgba_pixel>&) override {}
    void draw_bitmap(const Kve::canvas::point_type&, const Kve::canvas::bitmap_i<Kve::canvas::rgb_pixel>&) override {}
    void draw_bitmap(const Kve::canvas::point_type&, const Kve::canvas::bitmap_i<Kve::canvas::index_pixel>&) override {}
};

// Each drawing override appends exactly one entry to calls. Entries pile up over several accept
// calls on the same canvas, so a test that checks stages separately has to empty calls in between.
class recording_canvas : public Kve::canvas::base
{
public:
    using point_type = Kve::canvas::point_type;
    std::vector<canvas_call> calls;
    // The answer given by supports_gradients. Set it before rendering: with true a shaded mesh
    // triangle arrives as fill_gradient_triangle, with false as draw_polygon.
    bool gradients = false;

    // Builds a new list on each call. Comparing it with a full expected list checks count and
    // order at once, after which indexing into calls is valid.
    std::vector<std::string> ops() const
    {
        std::vector<std::string> names;
        for (const auto& c : calls)
            names.push_back(c.op);
        return names;
    }

    // Not recorded, so a test can prepare an icon image on the same canvas without shifting the
    // indices in calls. The size matters for labels beside a named icon: an image 0.004 wide with
    // its anchor at 0.001 ends 0.003 to the right of the point.
    Kve::canvas::subcanvas_ptr create_subcanvas(double w, double h) override
    {
        auto s = std::make_shared<recording_subcanvas>();
        s->width = w;
        s->height = h;
        return s;
    }
    bool supports_gradients() const override { return gradients; }
    void fill_clip_with_pattern(Kve::canvas::subcanvas_ptr) override { record("fill_clip_with_pattern"); }
    // Recorded like any other operation, and earlier entries stay; emptying the record takes
    // calls.clear().
    void clear(const Kve::color& c) override { record("clear").colour = c; }
    // Keeps the insertion point alone, so neither the subcanvas nor the matrix can be checked from
    // the entry.
    void draw_subcanvas(const point_type& p, Kve::canvas::subcanvas_ptr, const Kve::canvas::affine_matrix&) override
    {
        record("draw_subcanvas").points = {p};
    }
    void draw_polyline(const point_type* f, const point_type* l, const Kve::color& c, double w,
                       std::int32_t s) override
    {
        stroke("draw_polyline", f, l, c, w, s);
    }
    void draw_polygon(const point_type* f, const point_type* l, const Kve::color& c, double w, std::int32_t s) override
    {
        stroke("draw_polygon", f, l, c, w, s);
    }
    void fill_polygon(const point_type* f, const point_type* l, const Kve::color& c) override
    {
        // Width 0 and style 0 are supplied here, because a fill has neither.
        stroke("fill_polygon", f, l, c, 0.0, 0);
    }
    void fill_polygon_with_pattern(const point_type* f, const point_type* l, Kve::canvas::subcanvas_ptr) override
    {
        record("fill_polygon_with_pattern").points.assign(f, l);
    }
    void fill_gradient_triangle(const point_type* f, const point_type* l, const std::vector<Kve::color>& c) override
    {
        auto& r = record("fill_gradient_triangle");
        r.points.assign(f, l);
        // The entry holds one colour, so the first of the list stands for the whole triangle.
        // at(0) throws std::out_of_range on an empty list, by which time the entry has already
        // been appended.
        r.colour = c.at(0);
    }
    void draw_ellipse(const point_type& p, double w, double h, const Kve::color& c, double lw, std::int32_t s,
                      double rot) override
    {
        auto& r = ellipse("draw_ellipse", p, w, h, c, rot);
        r.style = s;
        // width already holds the ellipse's own width, so the line width goes into end.
        r.end = lw;
    }
    void fill_ellipse(const point_type& p, double w, double h, const Kve::color& c, double rot) override
    {
        ellipse("fill_ellipse", p, w, h, c, rot);
    }
    void fill_ellipse_with_pattern(const point_type& p, double w, double h, Kve::canvas::subcanvas_ptr, double rot) override
    {
        // The empty braces give a default colour, as a pattern fill has none.
        ellipse("fill_ellipse_with_pattern", p, w, h, {}, rot);
    }
    void draw_arc(const point_type& p, double w, double h, double s, double e, const Kve::color& c, double lw,
                  std::int32_t, double) override
    {
        auto& r = ellipse("draw_arc", p, w, h, c, s);
        r.end = e;
        // angle and end are taken by the two arc angles, so the line width travels in style as
        // whole millionths: 0.0005 becomes 500, and the cast cuts off any fraction. The caller's
        // line style and last argument are not kept.
        r.style = static_cast<std::int32_t>(lw * 1e6);
    }
    void fill_pie(const point_type& p, double w, double h, double s, double e, const Kve::color& c, double) override
    {
        ellipse("fill_pie", p, w, h, c, s).end = e;
    }
    void draw_area(const Kve::cg::area& a, const Kve::color& c, double w, std::int32_t s) override
    {
        area("draw_area", a, c).width = w;
        // area() appended one entry and nothing has been appended since, so back() is still that
        // entry.
        calls.back().style = s;
    }
    void fill_rings(const Kve::canvas::ring* f, const Kve::canvas::ring* l, const Kve::color& c) override
    {
        // The pointers are a half-open range in one array: l - f counts the rings, and f == l
        // gives an entry with 0 rings and no points. The boundaries between rings are not kept.
        auto& r = record("fill_rings");
        r.colour = c;
        r.rings = static_cast<std::size_t>(l - f);
        for (auto* ring = f; ring != l; ++ring)
            r.points.insert(r.points.end(), ring->begin(), ring->end());
    }
    void fill_area(const Kve::cg::area& a, const Kve::color& c) override { area("fill_area", a, c); }
    void fill_rings_with_pattern(const Kve::canvas::ring*, const Kve::canvas::ring*, Kve::canvas::subcanvas_ptr) override
    {
        record("fill_rings_with_pattern");
    }
    void fill_area_with_pattern(const Kve::cg::area& a, Kve::canvas::subcanvas_ptr) override
    {
        area("fill_area_with_pattern", a, {});
    }
    void draw_text(const point_type& p, const std::wstring& t, const Kve::color& c, const Kve::canvas::font_spec& f,
                   std::int32_t a) override
    {
        // The angle 0.0 is supplied here, so the op name is what separates this from a rotated
        // text at angle 0.
        text("draw_text", p, 0.0, t, c, f, a);
    }
    void draw_rotated_text(const point_type& p, double angle, const std::wstring& t, const Kve::color& c,
                           const Kve::canvas::font_spec& f, std::int32_t a) override
    {
        text("draw_rotated_text", p, angle, t, c, f, a);
    }
    // The four overloads record the same name and the position alone, so an entry tells neither
    // the pixel type nor the three numbers after the position.
    void draw_bitmap_in_rect(const point_type& p, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::prgba_pixel>&) override { record("draw_bitmap_in_rect").points = {p}; }
    void draw_bitmap_in_rect(const point_type& p, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::rgba_pixel>&) override { record("draw_bitmap_in_rect").points = {p}; }
    void draw_bitmap_in_rect(const point_type& p, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::rgb_pixel>&) override { record("draw_bitmap_in_rect").points = {p}; }
    void draw_bitmap_in_rect(const point_type& p, double, double, double,
                             const Kve::canvas::bitmap_i<Kve::canvas::index_pixel>&) override { record("draw_bitmap_in_rect").points = {p}; }
    void draw_bitmap(const point_type& p, const Kve::canvas::bitmap_i<Kve::canvas::prgba_pixel>&) override { record("draw_bitmap").points = {p}; }
    void draw_bitmap(const point_type& p, const Kve::canvas::bitmap_i<Kve::canvas::rgba_pixel>&) override { record("draw_bitmap").points = {p}; }
    void draw_bitmap(const point_type& p, const Kve::canvas::bitmap_i<Kve::canvas::rgb_pixel>&) override { record("draw_bitmap").points = {p}; }
    void draw_bitmap(const point_type& p, const Kve::canvas::bitmap_i<Kve::canvas::index_pixel>&) override { record("draw_bitmap").points = {p}; }

private:
    // Appends an entry and returns a reference for the caller to fill. The reference holds until
    // the next entry is appended, because push_back may move the storage, so one entry must be
    // finished before another starts.
    canvas_call& record(const std::string& op)
    {
        calls.push_back({});
        calls.back().op = op;
        return calls.back();
    }
    // Copies the half-open point range, so the entry does not depend on the caller's buffer. An
    // empty range still leaves an entry, which makes a needless call visible.
    void stroke(const std::string& op, const point_type* f, const point_type* l, const Kve::color& c, double w,
                std::int32_t s)
    {
        auto& r = record(op);
        r.points.assign(f, l);
        r.colour = c;
        r.width = w;
        r.style = s;
    }
    // angle takes the rotation for ellipses but the start angle for arcs and pies. Returning the
    // entry lets the caller add what differs, such as the arc end.
    canvas_call& ellipse(const std::string& op, const point_type& p, double w, double h, const Kve::color& c,
                         double angle)
    {
        auto& r = record(op);
        r.points = {p};
        r.width = w;
        r.height = h;
        r.colour = c;
        r.angle = angle;
        return r;
    }
    // Stores the vertices twice: joined in points for checks of single coordinates, and ring by
    // ring in area_rings for checks of ring area or edge length. Rings of 4 and 3 vertices give
    // rings 2, 7 points and area_rings of sizes 4 and 3.
    canvas_call& area(const std::string& op, const Kve::cg::area& a, const Kve::color& c)
    {
        auto& r = record(op);
        r.colour = c;
        r.rings = a.rings.size();
        for (const auto& e : a.rings) {
            r.points.insert(r.points.end(), e.vertices.begin(), e.vertices.end());
            r.area_rings.push_back(e.vertices);
        }
        return r;
    }
    void text(const std::string& op, const point_type& p, double angle, const std::wstring& t, const Kve::color& c,
              const Kve::canvas::font_spec& f, std::int32_t a)
    {
        auto& r = record(op);
        r.points = {p};
        r.angle = angle;
        r.text = t;
        r.colour = c;
        r.font = f;
        r.alignment = a;
    }
};
} // namespace KveTest
