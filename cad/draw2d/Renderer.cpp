/*
 * Draws each kind of primitive by the same steps: cull or clip in map coordinates, transform to
 * paper metres, thin close vertices, then call the canvas. The constructors end in set_up, which
 * derives the clip box, the device box, the scale and the view rotation that the visit methods
 * share. Lines are cut into visible runs and areas are intersected with the viewport rings, while
 * points, labels and icons are kept or dropped by their position. Colours and widths of lines,
 * areas, circles and single icons pass through the optional hooks, and labels from these paths
 * meet in draw_label.
 */
#include "cad/draw2d/Renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cad/draw2d/CanvasAdapters.h"
#include "cad/draw2d/IconRegistry.h"
#include "cad/draw2d/ShapeFunctions.h"

namespace Kve::cad::draw2d
{
using point_type = renderer::point_type;

namespace
{
// Converts font sizes to paper metres: a 10 point font is about 3.5 mm high.
constexpr double metres_per_point = 0.00035277777;
const color opaque_black{0.0f, 0.0f, 0.0f, 1.0f};

double squared(double v) { return v * v; }
double squared_distance(const point_type& a, const point_type& b) { return squared(a.x - b.x) + squared(a.y - b.y); }

// Four zeros mean that no box was filled in; passes() then lets the primitive through instead of
// culling it at the map origin.
bool is_unset(const box_type& b) { return b[0] == 0.0 && b[1] == 0.0 && b[2] == 0.0 && b[3] == 0.0; }

/// Folds a direction into (-pi/2, pi/2] so that text reads left to right.
double fold(double angle)
{
    // Both limits themselves come back unchanged. An angle of 3/4 pi becomes -1/4 pi, which is the
    // same line read the other way.
    if (angle < -M_PI_2)
        return angle + M_PI;
    if (angle > M_PI_2)
        return angle - M_PI;
    return angle;
}

double direction(const point_type& a, const point_type& b) { return std::atan2(b.y - a.y, b.x - a.x); }

/// Keeps vertices at least `spacing` from the last kept one; the last
/// vertex is kept unless it equals the last kept one.
std::vector<point_type> thin(const std::vector<point_type>& points, double spacing)
{
    // Distances are taken from the last kept vertex, not the previous one, so many tiny steps
    // still add up. With spacing 3, vertices at 0, 2, 4 and 5 give 0, 4 and 5; the last stays
    // although it is close, so that the line keeps its end.
    std::vector<point_type> kept;
    if (points.empty())
        return kept;
    kept.push_back(points.front());
    const double limit = spacing * spacing;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        if (squared_distance(points[i], kept.back()) >= limit)
            kept.push_back(points[i]);
    if (points.size() > 1 && points.back() != kept.back())
        kept.push_back(points.back());
    return kept;
}

/// Liang-Barsky: the part t0..t1 of a->b inside the box, false when none.
bool clip_segment(const point_type& a, const point_type& b, const box_type& box, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Each pair p, q describes one box side: negative p means the segment enters across it,
    // positive p that it leaves. From (0, 5) to (20, 5) with the box (5, 0, 10, 10), the left side
    // gives t0 = -5 / -20 = 0.25 and the right side t1 = 10 / 20 = 0.5.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box[0], box[2] - a.x, a.y - box[1], box[3] - a.y};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this side has no crossing; it is either wholly outside or not
        // limited by the side. Testing first also avoids the division by zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    return true;
}

point_type along(const point_type& a, const point_type& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

struct middle_point {
    point_type position;
    double angle = 0.0;
};

/// The point at half the length and the direction there; a segment shorter
/// than 1e-3 borrows its neighbours' extent, at most five times.
middle_point middle_of(const std::vector<point_type>& points)
{
    // Needs at least two points, since a segment is read without a check. For segments of length 3
    // and 5 half the total is 4, so the walk passes the first segment and stops 1 / 5 along the
    // second.
    double total = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += std::sqrt(squared_distance(points[i - 1], points[i]));
    double remaining = total / 2.0;
    std::size_t segment = 0;
    // Stops at the last segment at the latest, so rounding in the remaining length cannot run past
    // the end.
    for (; segment + 2 < points.size(); ++segment) {
        const double length = std::sqrt(squared_distance(points[segment], points[segment + 1]));
        if (remaining <= length)
            break;
        remaining -= length;
    }
    const point_type& a = points[segment];
    const point_type& b = points[segment + 1];
    const double length = std::sqrt(squared_distance(a, b));
    middle_point m;
    m.position = length > 0.0 ? along(a, b, std::min(1.0, remaining / length)) : a;
    std::size_t first = segment;
    std::size_t last = segment + 1;
    // Only the direction uses the widened span, because atan2 on a tiny segment is mostly noise;
    // the position stays where it was found. The limit 1e-6 is compared with a squared distance.
    for (int tries = 0; tries < 5 && squared_distance(points[first], points[last]) < 1e-6; ++tries) {
        if (first > 0)
            --first;
        if (last + 1 < points.size())
            ++last;
    }
    m.angle = direction(points[first], points[last]);
    return m;
}
} // namespace

// Sizes are fixed paper metres around `at`, so the symbol does not grow with the map. Shapes 0, 1,
// 3 and the default use `fill`, the others `outline` and `width`. Rotation is left to the caller,
// who passes a rotate_adapter as the canvas.
void draw_predefined_icon(Kve::canvas::base& canvas, std::int32_t shape, const point_type& at, const color& fill,
                          const color& outline, double width, bool chevrons)
{
    using namespace Kve::canvas;
    switch (shape) {
    case 0:
        canvas.fill_ellipse(at, 0.00054, 0.00054, fill, 0.0);
        break;
    case 1:
        canvas.fill_ellipse(at, 0.0018, 0.0018, fill, 0.0);
        break;
    case 2:
        canvas.draw_ellipse(at, 0.0018, 0.0018, outline, width, solid, 0.0);
        break;
    case 3:
        fill_rectangle(canvas, offset_point(at, -0.0009, -0.0009), offset_point(at, 0.0009, 0.0009), fill);
        break;
    case 4:
        draw_rectangle(canvas, offset_point(at, -0.0009, -0.0009), offset_point(at, 0.0009, 0.0009), outline, width);
        break;
    case 5:
        draw_cross(canvas, at, 0.00126, outline, width, 0.0);
        break;
    case 6:
        draw_cross(canvas, at, 0.00126, outline, width, M_PI / 4.0);
        break;
    case 7:
    case 8: {
        if (!chevrons) {
            draw_arrow(canvas, at, 0.0036, outline, width, shape == 7 ? M_PI / 2.0 : 3.0 * M_PI / 2.0);
            break;
        }
        // The tip of the chevron lies on `at` and both arms run back from it, to smaller x for 7
        // and to larger x for 8.
        const double dx = shape == 7 ? -0.0036 : 0.0036;
        const point_type chevron[3] = {offset_point(at, dx, 0.00216), at, offset_point(at, dx, -0.00216)};
        canvas.draw_polyline(chevron, chevron + 3, outline, width, solid);
        break;
    }
    default:
        canvas.fill_ellipse(at, 0.0006, 0.0006, fill, 0.0);
        break;
    }
}

// The half millimetre on every side keeps content lying exactly on the page edge, which the strict
// comparisons in inside() would otherwise drop.
renderer::renderer(Kve::canvas::base& canvas, const conformal_matrix& transform, double width, double height)
    : canvas_(canvas), transform_(transform),
      viewport_{{{-0.0005, -0.0005}, {width + 0.0005, -0.0005}, {width + 0.0005, height + 0.0005},
                 {-0.0005, height + 0.0005}}}
{
    set_up();
}

renderer::renderer(Kve::canvas::base& canvas, const conformal_matrix& transform, viewport_rings viewport)
    : canvas_(canvas), transform_(transform), viewport_(std::move(viewport))
{
    set_up();
}

renderer::renderer(Kve::canvas::subcanvas& canvas, const conformal_matrix& transform)
    : canvas_(canvas), transform_(transform),
      viewport_{{{0.0, 0.0}, {canvas.width, 0.0}, {canvas.width, canvas.height}, {0.0, canvas.height}}}
{
    set_up();
}

// Depends on transform_ and viewport_ being initialised, so each constructor calls it from its
// body. The values it leaves in the public fields are not refreshed if the transform or viewport
// changes afterwards.
void renderer::set_up()
{
    bool anyVertex = false;
    for (const auto& ring : viewport_)
        anyVertex = anyVertex || !ring.empty();
    if (!anyVertex)
        throw std::logic_error("cad::renderer: no viewport shape given");
    const conformal_matrix inverse = transform_.inverse();
    clip_box = empty_box;
    device_box = empty_box;
    for (const auto& ring : viewport_)
        for (const point_type& p : ring) {
            // The box encloses the viewport corners taken back to the map. In a rotated view it is
            // larger than the viewport itself, so tests against it may keep a little too much but
            // lose nothing visible.
            const point_type m = inverse(p);
            clip_box = {std::min(clip_box[0], m.x), std::min(clip_box[1], m.y), std::max(clip_box[2], m.x),
                        std::max(clip_box[3], m.y)};
            device_box = {std::min(device_box[0], p.x), std::min(device_box[1], p.y), std::max(device_box[2], p.x),
                          std::max(device_box[3], p.y)};
        }
    const point_type centre{(clip_box[0] + clip_box[2]) / 2.0, (clip_box[1] + clip_box[3]) / 2.0};
    const point_type a = transform_(centre);
    const point_type b = transform_({centre.x + 100.0, centre.y});
    // Measured over 100 map units at the centre of the view and divided by 100 again: if they
    // cover 0.1 m of paper, the scale is 0.001.
    scale = std::hypot(b.x - a.x, b.y - a.y) * 0.01;
    view_rotation = std::atan2(b.y - a.y, b.x - a.x);
}

// The comparisons are strict, so a box that merely touches the edge of the view is culled.
bool renderer::passes(const box_type& box) const
{
    if (is_unset(box))
        return true;
    return box[0] < clip_box[2] && box[2] > clip_box[0] && box[1] < clip_box[3] && box[3] > clip_box[1];
}

bool renderer::inside(const point_type& p) const
{
    return p.x > clip_box[0] && p.x < clip_box[2] && p.y > clip_box[1] && p.y < clip_box[3];
}

// The margin rejects line ends that clipping has placed on the viewport border. Icons and labels
// meant for the start or end of a line thus appear at its real ends, not where it leaves an
// unrotated page.
bool renderer::inside_device(const point_type& p) const
{
    constexpr double margin = 0.0003;
    return p.x > device_box[0] + margin && p.x < device_box[2] - margin && p.y > device_box[1] + margin &&
           p.y < device_box[3] - margin;
}

// A hook receives the stored value and the primitive, and its result replaces the value; without a
// hook the value passes through. The three functions below work alike.
color renderer::line_colour(const color& c, const primitive& p) const
{
    return line_colour_hook ? line_colour_hook(c, p) : c;
}
color renderer::fill_colour(const color& c, const primitive& p) const
{
    return fill_colour_hook ? fill_colour_hook(c, p) : c;
}
color renderer::text_colour(const color& c, const primitive& p) const
{
    return text_colour_hook ? text_colour_hook(c, p) : c;
}
double renderer::line_width(double w, const primitive& p) const { return line_width_hook ? line_width_hook(w, p) : w; }

bool renderer::enter_group(const group& g) { return !g.hidden && passes(g.box); }

bool renderer::label_wanted(const text_attributes& text) const
{
    return !labels_off && !text.label_hidden && !text.text.empty();
}

void renderer::visit_line(const line& l)
{
    if (l.hidden || l.vertices.size() < 2 || !passes(l.box))
        return;
    const box_type& b = l.box;
    // A line known to lie wholly inside needs no clipping. An unset box must not take this path,
    // because its zeros say nothing about where the vertices are.
    if (!is_unset(b) && b[0] >= clip_box[0] && b[1] >= clip_box[1] && b[2] <= clip_box[2] && b[3] <= clip_box[3]) {
        draw_run(l, l.vertices);
        return;
    }
    std::vector<point_type> run;
    bool open = false;
    for (std::size_t i = 1; i < l.vertices.size(); ++i) {
        const point_type& a = l.vertices[i - 1];
        const point_type& c = l.vertices[i];
        double t0 = 0.0;
        double t1 = 1.0;
        if (!clip_segment(a, c, clip_box, t0, t1)) {
            open = false;
            continue;
        }
        // The current run goes on only if the previous segment reached its end unclipped and this
        // one starts unclipped. Otherwise the finished run is drawn and a new one begins at the
        // entry point, so that no stroke joins two separate visible parts.
        if (!(open && t0 == 0.0)) {
            if (run.size() > 1)
                draw_run(l, std::move(run));
            run = {along(a, c, t0)};
        }
        run.push_back(along(a, c, t1));
        open = t1 == 1.0;
    }
    // The last run has no following segment to flush it.
    if (run.size() > 1)
        draw_run(l, std::move(run));
}

// Takes the vertices by value because they are transformed in place. Thinning comes after the
// transform, since min_spacing is in paper metres. A run that only touches the clip box at one
// point shrinks to a single vertex here and is dropped.
void renderer::draw_run(const line& l, std::vector<point_type> run)
{
    for (point_type& p : run)
        p = transform_(p);
    const std::vector<point_type> points = thin(run, min_spacing);
    if (points.size() < 2)
        return;
    canvas_.draw_polyline(points.data(), points.data() + points.size(), line_colour(l.line_colour, l),
                          line_width(l.line_width, l), l.line_style);
    draw_line_decorations(l, points);
}

// Called once for each drawn run, so a line that leaves and re-enters the view carries its icon
// and label on every visible part. The points are paper coordinates and there must be at least two
// of them.
void renderer::draw_line_decorations(const line& l, const std::vector<point_type>& points)
{
    const text_attributes& text = l;
    const icon_attributes& icon = l;
    const bool wanted = label_wanted(text);
    if (icon.name.empty() && icon.icon == -1 && !wanted)
        return;
    middle_point middle;
    // The middle is worked out only when the icon or a wanted label sits there, since it means
    // walking the whole run twice.
    if ((wanted && l.label_placement == 0) || l.icon_placement == 0)
        middle = middle_of(points);
    const point_type& first = points.front();
    const point_type& last = points.back();
    const double firstAngle = direction(points[0], points[1]);
    const double lastAngle = direction(points[points.size() - 2], last);

    if (l.icon_placement == 0)
        draw_icon(icon, middle.position, middle.angle);
    else if (l.icon_placement == 1 && inside_device(first))
        draw_icon(icon, first, firstAngle);
    else if (l.icon_placement == 2 && inside_device(last))
        draw_icon(icon, last, lastAngle);

    if (!wanted)
        return;
    // The label is drawn from a copy, because the alignment is replaced to suit the line end while
    // the primitive stays const. The angle is folded for text only; icons above keep the true
    // direction of the line.
    if (l.label_placement == 1 && inside_device(first)) {
        text_attributes atStart = text;
        atStart.alignment = 9;
        draw_label(first, atStart, fold(firstAngle), l);
    } else if (l.label_placement == 2 && inside_device(last)) {
        text_attributes atEnd = text;
        atEnd.alignment = 11;
        draw_label(last, atEnd, fold(lastAngle), l);
    } else if (l.label_placement == 0) {
        draw_label(middle.position, text, fold(middle.angle), l);
    }
}

void renderer::draw_label(point_type anchor, const text_attributes& text, double angle, const primitive& owner)
{
    // Tested again here because points, areas and text labels arrive without having asked
    // label_wanted().
    if (labels_off || text.label_hidden || text.text.empty())
        return;
    const double c = std::cos(view_rotation);
    const double s = std::sin(view_rotation);
    // The offset turns with the map but not with the label's own angle, so a label keeps its place
    // relative to the map in a rotated view.
    anchor.x += text.offset_x * c - text.offset_y * s;
    anchor.y += text.offset_x * s + text.offset_y * c;
    Kve::canvas::font_spec font{text.font_family, text.font_style, text.font_size};
    // A map height replaces the font size. A height of 2.5 at scale 0.001 is 2.5 mm, or about 7.1
    // points; at 0.5 mm or less the label is left out as unreadable.
    if (text.world_height > 0.0) {
        const double millimetres = scale * text.world_height / 0.001;
        if (millimetres <= 0.5)
            return;
        font.size = static_cast<float>(millimetres * 0.001 / 0.00035277778);
    }
    canvas_.draw_rotated_text(anchor, angle + text.rotation, text.text, text_colour(text.colour, owner), font,
                              text.alignment);
}

// Draws the named image, then the predefined shape over it if there is one. The angle turns only
// the shape. The image is returned so that beside_icon() can measure it for the label.
Kve::canvas::subcanvas_ptr renderer::draw_icon(const icon_attributes& icon, const point_type& at, double angle)
{
    Kve::canvas::subcanvas_ptr image;
    if (!icon.name.empty()) {
        image = Kve::canvas::find_icon(icon.name, &canvas_);
        // A name that is not found ends the drawing of this icon: the predefined shape is not
        // drawn in its place.
        if (!image)
            return image;
        canvas_.draw_subcanvas(at, image, Kve::canvas::affine_matrix{});
    }
    if (icon.icon == -1)
        return image;
    // A fully transparent colour counts as not set and becomes black.
    const color colour = icon.colour.alpha > 0.0f ? icon.colour : opaque_black;
    if (angle == 0.0) {
        draw_predefined_icon(canvas_, icon.icon, at, colour, colour, 0.0003, true);
    } else {
        Kve::canvas::rotate_adapter turned(canvas_, at, angle);
        draw_predefined_icon(turned, icon.icon, at, colour, colour, 0.0003, true);
    }
    return image;
}

point_type renderer::beside_icon(point_type anchor, const icon_attributes& icon,
                                 const Kve::canvas::subcanvas_ptr& image, std::int32_t alignment) const
{
    if (icon.name.empty() || !icon.text_beside_icon || !image)
        return anchor;
    const double g = icon_label_gap;
    switch (alignment) {
    case 0: case 3: case 6: case 9:
        anchor.x += image->width - image->anchor.x + g;
        break;
    case 2: case 5: case 8: case 11:
        anchor.x -= image->anchor.x + g;
        break;
    case 1:
        anchor.y += image->height - image->anchor.y + g;
        break;
    case 10:
        anchor.y -= image->anchor.y + g;
        break;
    default:
        break;
    }
    return anchor;
}

void renderer::draw_icon_and_label(const icon_attributes& icon, const text_attributes& text, const point_type& at,
                                   double angle, const primitive& owner)
{
    // The icon has to come first: the label position depends on the image it returns, and the text
    // ends up on top.
    const Kve::canvas::subcanvas_ptr image = draw_icon(icon, at, angle);
    draw_label(beside_icon(at, icon, image, text.alignment), text, angle, owner);
}

void renderer::visit_circle(const circle& c)
{
    if (c.hidden || !passes(c.box))
        return;
    const double* m = transform_.m;
    // The length of each matrix column is the scale along that map axis, so these are the
    // diameters on paper.
    const double width = std::hypot(m[0], m[1]) * 2.0 * c.radius;
    const double height = std::hypot(m[2], m[3]) * 2.0 * c.radius;
    // Leaves out circles of 0.1 mm or less; the negated form also drops NaN sizes.
    if (!(width > 0.0001 && height > 0.0001))
        return;
    canvas_.draw_arc(transform_(c.centre), width, height, 0.0, 2.0 * M_PI, line_colour(c.line_colour, c),
                     line_width(c.line_width, c), Kve::canvas::solid, 0.0);
}

// Area-weighted centroid by the cross product sum, with the closing edge supplied by the modulo
// index. Both winding directions work, because the sign of the area cancels in the quotient.
point_type renderer::ring_centroid(const std::vector<point_type>& ring)
{
    if (ring.size() <= 2)
        return {0.0, 0.0};
    double minX = ring[0].x, maxX = ring[0].x, minY = ring[0].y, maxY = ring[0].y;
    for (const point_type& p : ring) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double w = maxX - minX;
    const double h = maxY - minY;
    // A ring without width or height cannot be normalised below, so the middle of its box is used.
    if (w == 0.0 || h == 0.0)
        return {(minX + maxX) / 2.0, (minY + maxY) / 2.0};
    // Normalised to the box, so that large map coordinates lose no digits.
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const point_type& p = ring[i];
        const point_type& q = ring[(i + 1) % ring.size()];
        const double u0 = (p.x - minX) / w, v0 = (p.y - minY) / h;
        const double u1 = (q.x - minX) / w, v1 = (q.y - minY) / h;
        const double cross = u0 * v1 - u1 * v0;
        area += cross;
        cx += (u0 + u1) * cross;
        cy += (v0 + v1) * cross;
    }
    // Lobes of opposite winding can cancel to zero, as in a figure of eight; a vertex of the ring
    // then serves as anchor instead of a division by zero.
    if (area == 0.0)
        return ring.front();
    // `area` holds twice the normalised area, so the usual divisor of six times the area becomes
    // three times this sum. The result is then scaled back from the unit box.
    return {minX + cx / (3.0 * area) * w, minY + cy / (3.0 * area) * h};
}

// Works in paper coordinates throughout: the rings are transformed and thinned, cut by the
// viewport, cleaned, then filled, outlined and labelled in that order, so that the outline covers
// the edge of the fill and the label lies on top.
void renderer::visit_area(const area& a)
{
    if (a.hidden || a.rings.empty())
        return;
    Kve::cg::area paper;
    for (const auto& edge : a.rings) {
        std::vector<point_type> points;
        points.reserve(edge.vertices.size());
        for (const point_type& p : edge.vertices)
            points.push_back(transform_(p));
        paper.rings.push_back({thin(points, min_spacing), edge.hole});
    }
    Kve::cg::area view;
    for (const auto& ring : viewport_)
        view.rings.push_back({ring, false});
    Kve::cg::area clipped;
    try {
        // `paper` is passed without being moved from, because the handler below still needs its
        // rings.
        clipped = Kve::cg::area_intersection(paper, view);
    } catch (const std::runtime_error&) {
        // An outline the clip cannot join (it crosses itself where the sweep
        // loses track) is drawn as it stands; the canvas clips it to the page.
        clipped = std::move(paper);
    }
    // The clip leaves rings without width and vertices a rounding error
    // apart where the outline crosses itself at a vertex: a fill or outline
    // of those draws stray pixels and hairline spikes.
    Kve::cg::clean_area(clipped, min_spacing * 1e-6);
    // The hook runs before the alpha test, so it can switch a fill on or off. The width hook below
    // does the same for the outline.
    const color fill = fill_colour(a.fill_colour, a);
    if (fill.alpha > 0.0f)
        canvas_.fill_area(clipped, fill);
    const double width = line_width(a.line_width, a);
    if (width > 0.0)
        canvas_.draw_area(clipped, line_colour(a.line_colour, a), width, a.line_style);
    const text_attributes& text = a;
    const icon_attributes& icon = a;
    if (clipped.rings.empty() || clipped.rings.front().vertices.empty())
        return;
    if (icon.name.empty() && icon.icon == -1 && !label_wanted(text))
        return;
    const double angle = text.map_relative_rotation ? view_rotation : 0.0;
    // The anchor comes from the clipped ring, so the label of an area reaching beyond the view is
    // placed by its visible part.
    draw_icon_and_label(icon, text, ring_centroid(clipped.rings.front().vertices), angle, a);
}

void renderer::visit_point(const point& p)
{
    // Decided by the position alone: a symbol or label near the edge is drawn whole or not at all.
    if (p.hidden || !inside(p.position))
        return;
    const text_attributes& text = p;
    const double angle = text.map_relative_rotation ? view_rotation : 0.0;
    draw_icon_and_label(p, text, transform_(p.position), angle, p);
}

void renderer::visit_text_label(const text_label& l)
{
    if (l.hidden || !inside(l.position))
        return;
    draw_label(transform_(l.position), l, l.map_relative_rotation ? view_rotation : 0.0, l);
}

void renderer::visit_icon_predefined(const icon_predefined& i)
{
    if (i.hidden || !inside(i.position))
        return;
    const color colour = i.colour.alpha > 0.0f ? i.colour : opaque_black;
    const color fill = fill_colour(colour, i);
    const color outline = line_colour(colour, i);
    const double width = line_width(0.0003, i);
    const point_type at = transform_(i.position);
    // The stored angle is relative to the paper unless map_relative_angle adds the rotation of the
    // view. A zero turn draws straight onto the canvas and saves the adapter.
    const double turn = i.angle + (i.map_relative_angle ? view_rotation : 0.0);
    if (turn == 0.0) {
        draw_predefined_icon(canvas_, i.icon, at, fill, outline, width, false);
    } else {
        Kve::canvas::rotate_adapter turned(canvas_, at, turn);
        draw_predefined_icon(turned, i.icon, at, fill, outline, width, false);
    }
}

std::pair<std::wstring, std::wstring> renderer::sounding_texts(float value, int decimals, int sign)
{
    // Nine digits either side of the point are more than a float holds: a
    // depth beyond them (or none at all) shows no text, and more decimals
    // show as nine, so that the digits always fit a whole number.
    constexpr int max_decimals = 9;
    constexpr float max_magnitude = 1e9f;
    const float magnitude = std::fabs(value);
    // The negated comparison also catches NaN and infinity, whose conversion to an integer would
    // be undefined.
    if (!(magnitude < max_magnitude))
        return {};
    decimals = std::min(decimals, max_decimals);
    std::wstring whole = std::to_wstring(static_cast<long long>(magnitude));
    // The sign comes from the value, not from the whole part, so -0.25 still gives "-0". With sign
    // 1 a zero is shown as "+0".
    if (value < 0.0f && sign != 2)
        whole.insert(whole.begin(), L'-');
    else if (value >= 0.0f && sign == 1)
        whole.insert(whole.begin(), L'+');
    std::wstring fraction;
    if (decimals > 0) {
        const double power = std::pow(10.0, decimals);
        // Shifts the wanted decimals in front of the point and cuts off the whole part by the
        // remainder. For 5.0625 and two decimals, 506 % 100 is 6, which the padding below turns
        // into "06". With the limits above, the product stays near 1e18 at most and fits a long
        // long.
        const long long digits = static_cast<long long>((power + 1e-8) * magnitude) % static_cast<long long>(power);
        fraction = std::to_wstring(digits);
        if (fraction.size() < static_cast<std::size_t>(decimals))
            fraction.insert(fraction.begin(), static_cast<std::size_t>(decimals) - fraction.size(), L'0');
    }
    return {whole, fraction};
}

void renderer::visit_point_cloud(const point_cloud& c)
{
    if (c.hidden)
        return;
    draw_soundings(c);
}

void renderer::draw_soundings(const point_cloud& c)
{
    // Text height in paper metres, from the map height if there is one and else from the font
    // size. `f` is the same height in millimetres, so the offsets below are fractions of the text
    // height.
    const double h = c.world_height > 0.0f ? c.world_height * scale : c.font_size * metres_per_point;
    const double f = h / 0.001;
    // The mere presence of this attribute, whatever its value, selects depth texts instead of
    // plain dots. The next attribute overrides the renderer's number of decimals for this cloud.
    const bool soundings = c.attributes.integers.contains(1021);
    const int decimals = c.attributes.integers.value_or(1024, sounding_decimals);
    const double cs = std::cos(sounding_angle);
    const double sn = std::sin(sounding_angle);
    auto offset = [&](const point_type& at, double dxMm, double dyMm) {
        const double dx = dxMm * 0.001, dy = dyMm * 0.001;
        return point_type{at.x + dx * cs - dy * sn, at.y + dx * sn + dy * cs};
    };
    bool havePrevious = false;
    point_type previous{};
    const double spacing = squared(2.0 * min_spacing);
    for (const auto& p : c.points) {
        if (!inside(p))
            continue;
        const point_type at = transform_(p);
        // Compared with the last drawn point only, so the result depends on the order of the
        // points. Skipped points do not move `previous`; otherwise a dense track would vanish
        // after its first point.
        if (havePrevious && squared_distance(at, previous) < spacing)
            continue;
        // Depth texts need more room than dots, so they keep 5 mm from the last one drawn.
        if (soundings && havePrevious && squared_distance(at, previous) < squared(0.005))
            continue;
        havePrevious = true;
        previous = at;
        const color colour = c.colour_scale.empty() ? c.colour : c.colour_scale.lookup(p.z);
        if (!soundings) {
            canvas_.fill_ellipse(at, 0.0006, 0.0006, colour, 0.0);
            continue;
        }
        canvas_.fill_ellipse(at, h / 10.0, h / 10.0, colour, 0.0);
        const auto [whole, fraction] = sounding_texts(p.z, decimals, sounding_sign);
        const float points = static_cast<float>(h / metres_per_point);
        // The whole part and the decimals stand on either side of the dot, which takes the place
        // of the decimal point. For a text height of 2 mm the offsets are 0.05 mm to the left and
        // 0.14 mm to the right.
        canvas_.draw_rotated_text(offset(at, -0.025 * f, 0.0), sounding_angle, whole, colour, {0, 0, points}, 8);
        if (!fraction.empty())
            canvas_.draw_rotated_text(offset(at, 0.07 * f, 0.015 * f), sounding_angle, fraction, colour,
                                      {0, 0, 0.8f * points}, 3);
        if (sounding_sign == 2 && p.z > 0.0f)
            canvas_.draw_rotated_text(offset(at, -0.03 * f, 0.015 * f), sounding_angle, L"_", colour, {0, 0, points},
                                      8);
    }
}

void renderer::visit_triangle_mesh(const triangle_mesh& m)
{
    if (m.hidden)
        return;
    // Shows the vertices as dots, thinned against the last drawn one just like a point cloud.
    if (!mesh_as_surface) {
        bool havePrevious = false;
        point_type previous{};
        for (const auto& v : m.vertices) {
            if (!inside(v))
                continue;
            const point_type at = transform_(v);
            if (havePrevious && squared_distance(at, previous) < squared(2.0 * min_spacing))
                continue;
            havePrevious = true;
            previous = at;
            canvas_.fill_ellipse(at, 0.0006, 0.0006, m.colour, 0.0);
        }
        return;
    }
    // Shading needs both a colour scale and a canvas that can blend corner colours; otherwise the
    // triangles are drawn in the mesh colour.
    const bool shaded = !m.colour_scale.empty() && canvas_.supports_gradients();
    std::vector<color> colours(3);
    for (const auto& t : m.triangles) {
        // A triangle with an index beyond the vertices is skipped before any corner is read.
        if (t[0] >= m.vertices.size() || t[1] >= m.vertices.size() || t[2] >= m.vertices.size())
            continue;
        const auto& a = m.vertices[t[0]];
        const auto& b = m.vertices[t[1]];
        const auto& c = m.vertices[t[2]];
        // The box test keeps a triangle that covers the view with all its corners outside, which
        // the corner test in the other branch drops. It is written out because passes() would take
        // an all-zero box as unset.
        if (mesh_box_culling) {
            const box_type box{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                               std::max({a.y, b.y, c.y})};
            if (!(box[0] < clip_box[2] && box[2] > clip_box[0] && box[1] < clip_box[3] && box[3] > clip_box[1]))
                continue;
        } else if (!inside(a) && !inside(b) && !inside(c)) {
            continue;
        }
        const point_type corners[3] = {transform_(a), transform_(b), transform_(c)};
        if (shaded) {
            // The colour follows the height of each corner, and the canvas blends between the
            // three.
            colours[0] = m.colour_scale.lookup(static_cast<float>(a.z));
            colours[1] = m.colour_scale.lookup(static_cast<float>(b.z));
            colours[2] = m.colour_scale.lookup(static_cast<float>(c.z));
            canvas_.fill_gradient_triangle(corners, corners + 3, colours);
        } else {
            canvas_.draw_polygon(corners, corners + 3, m.colour, 0.0003, Kve::canvas::solid);
        }
    }
}
} // namespace Kve::cad::draw2d
