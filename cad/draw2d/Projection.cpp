/*
 * Turns a CAD object tree into drawing primitives. Each public entry fills a settings record and
 * calls run, which sends one make_projection_ visitor into the object; groups create a nested
 * visitor per child, with a style derived from the group's attributes. Lines and areas hand their
 * geometry to geometry_projection, which appends projected points to one vertex list and splits
 * curves until they are flat enough. Settings and output slots are held by reference, so they must
 * outlive the visitor using them. Within one geometry_projection, elements must arrive in drawing
 * order, because geodetic joins depend on where the previous element ended.
 */
#include "cad/draw2d/Projection.h"

#include <cmath>
#include <limits>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>

#include "cad/draw2d/ColourScale.h"
#include "cad/draw2d/Wgs84Geodesics.h"
#include "cad/model/FourCharCode.h"

namespace Kve::cad::draw2d
{
namespace
{
using vertex2 = Kve::vertex<double>;
using vertex3 = Kve::vertex3d<double>;
// Full circles are recognised by exact comparison with this double, in circular_arc and in
// visit_line. An end angle that differs in the last bit counts as an ordinary arc.
constexpr double two_pi = 2.0 * M_PI;
// Degrees in one radian: geodesic_ring divides by it before the WGS 84 call and multiplies by it
// afterwards.
constexpr double degrees = 57.29577951308232;

// Attribute codes.
constexpr std::uint32_t a_hide = fourcc("hide"), a_scam = fourcc("scam"), a_text = fourcc("text");
constexpr std::uint32_t a_lcol = fourcc("lcol"), a_lwid = fourcc("lwid"), a_styl = fourcc("styl");
constexpr std::uint32_t a_lbpl = fourcc("lbpl"), a_icpl = fourcc("icpl"), a_fcol = fourcc("fcol");
constexpr std::uint32_t a_fsiz = fourcc("fsiz"), a_fncl = fourcc("fncl"), a_cscl = fourcc("cscl");
constexpr std::uint32_t a_lbhd = fourcc("lbhd"), a_icid = fourcc("icid"), a_lbag = fourcc("lbag");
constexpr std::uint32_t a_lbar = fourcc("lbar"), a_ffam = fourcc("ffam"), a_fwgt = fourcc("fwgt");
constexpr std::uint32_t a_fsla = fourcc("fsla"), a_lbal = fourcc("lbal"), a_lpox = fourcc("lpox");
constexpr std::uint32_t a_lpoy = fourcc("lpoy"), a_lblg = fourcc("lblg"), a_lbas = fourcc("lbas");
constexpr std::uint32_t a_icnn = fourcc("icnn"), a_icag = fourcc("icag"), a_icar = fourcc("icar");
constexpr std::uint32_t a_ipox = fourcc("ipox"), a_ipoy = fourcc("ipoy"), a_ital = fourcc("ital");
constexpr std::uint32_t a_comd = fourcc("comd"), a_rad1 = fourcc("rad1"), a_rad2 = fourcc("rad2");

// The values an object falls back to when it lacks an attribute of its own. The initialisers are
// the defaults at the root of the tree; an icon of -1 means no predefined icon. No attribute sets
// geodesic_rings: it comes from the entry function and reaches nested objects because derive_style
// starts from a copy.
struct projection_style {
    color line_colour{0.0f, 0.0f, 0.0f, 1.0f};
    double line_width = 0.0003;
    std::int32_t line_style = 0;
    std::int32_t label_placement = 1;
    std::int32_t icon_placement = 2;
    color fill_colour{0.0f, 0.0f, 0.0f, 0.0f};
    float font_size = 8.0f;
    color text_colour{0.0f, 0.0f, 0.0f, 1.0f};
    std::string colour_scale;
    std::int32_t label_hidden = 0;
    bool geodesic_rings = false;
    std::int32_t icon = -1;
};

// Integers, reals, colours and texts sit in separate tables, so one code can be present in one
// table and absent from another. The type of the accessor therefore matters as much as the code;
// a_icar, for example, is read both as a real and as an integer.
std::int32_t integer(const Kve::cad::primitive& o, std::uint32_t code, std::int32_t fallback)
{
    return o.integers.value_or(code, fallback);
}
double real(const Kve::cad::primitive& o, std::uint32_t code, double fallback)
{
    return o.reals.value_or(code, fallback);
}
color colour(const Kve::cad::primitive& o, std::uint32_t code, const color& fallback)
{
    return o.colours.value_or(code, fallback);
}
std::string text(const Kve::cad::primitive& o, std::uint32_t code, const std::string& fallback)
{
    return o.texts.value_or(code, fallback);
}

/// The style below an object: its own attributes over `s`.
projection_style derive_style(const Kve::cad::primitive& o, const projection_style& s)
{
    projection_style d = s;
    d.line_colour = colour(o, a_lcol, s.line_colour);
    d.line_width = real(o, a_lwid, s.line_width);
    d.line_style = integer(o, a_styl, s.line_style);
    d.label_placement = integer(o, a_lbpl, s.label_placement);
    d.icon_placement = integer(o, a_icpl, s.icon_placement);
    d.fill_colour = colour(o, a_fcol, s.fill_colour);
    d.font_size = static_cast<float>(real(o, a_fsiz, s.font_size));
    d.text_colour = colour(o, a_fncl, s.text_colour);
    d.colour_scale = text(o, a_cscl, s.colour_scale);
    d.label_hidden = integer(o, a_lbhd, s.label_hidden);
    d.icon = integer(o, a_icid, s.icon);
    return d;
}

// Reads only the object's own attributes; inherited colour and size come in through the default
// arguments, which the caller has already merged with its style. Any later correction, such as a
// forced alignment or an inherited hidden flag, has to follow this call, since it overwrites these
// fields.
void fill_label(text_attributes& t, const Kve::cad::primitive& o, const color& defaultColour, float defaultSize,
                std::int32_t defaultAlignment)
{
    t.text = decode_label_text(text(o, a_text, {}));
    // Presence decides, not value: a stored a_lbag of 0 still makes the rotation relative to the
    // map and causes a_lbar to be ignored.
    if (o.reals.contains(a_lbag)) {
        t.rotation = static_cast<float>(real(o, a_lbag, 0.0));
        t.map_relative_rotation = true;
    } else {
        t.rotation = static_cast<float>(real(o, a_lbar, 0.0));
        t.map_relative_rotation = false;
    }
    t.colour = colour(o, a_fncl, defaultColour);
    t.font_size = static_cast<float>(real(o, a_fsiz, defaultSize));
    t.font_family = integer(o, a_ffam, 0);
    // Packs two attributes into one number: with 0 or 1 in each, weight 1 and slant 0 give 1,
    // weight 0 and slant 1 give 2, and both give 3.
    t.font_style = integer(o, a_fwgt, 0) + 2 * integer(o, a_fsla, 0);
    t.alignment = integer(o, a_lbal, defaultAlignment);
    t.offset_x = real(o, a_lpox, 0.0);
    t.offset_y = real(o, a_lpoy, 0.0);
    t.keep_upright = integer(o, a_lblg, 0) == 1;
    t.world_height = real(o, a_lbas, 0.0);
    t.label_hidden = integer(o, a_lbhd, 0) != 0;
    // Turns text that would read upside down by half a turn, in radians. A rotation of 3.0 lies
    // between 1.57 and 4.71 and becomes about -0.14; a rotation of 1.0 stays as it is. The
    // constants are floats so that they compare with the float rotation at the same precision.
    if (t.keep_upright) {
        constexpr float half = static_cast<float>(M_PI / 2.0);
        constexpr float pi = static_cast<float>(M_PI);
        constexpr float three_halves = static_cast<float>(3.0 * M_PI / 2.0);
        if (t.rotation >= -three_halves && t.rotation <= -half)
            t.rotation += pi;
        if (t.rotation >= half && t.rotation <= three_halves)
            t.rotation -= pi;
    }
    // Shifts the label off a predefined icon, but only when neither offset is stored. An explicit
    // offset of 0 counts as stored and keeps the label exactly in place.
    if (o.integers.contains(a_icid) && !o.reals.contains(a_lpox) && !o.reals.contains(a_lpoy)) {
        t.offset_x += 0.0008;
        t.offset_y -= 0.0008;
    }
}

void fill_icon(icon_attributes& i, const Kve::cad::primitive& o, const color& defaultColour)
{
    i.name = text(o, a_icnn, {});
    if (o.reals.contains(a_icag)) {
        i.angle = static_cast<float>(real(o, a_icag, 0.0));
        i.map_relative_angle = true;
    } else {
        i.angle = static_cast<float>(real(o, a_icar, 0.0));
        i.map_relative_angle = false;
    }
    // The same code as the real angle above, now looked up among the integers, where it acts as a
    // mode: 1 or 2 makes the angle map-relative even when a_icag is absent. Any other value leaves
    // the choice made above.
    const std::int32_t relative = integer(o, a_icar, 0);
    if (relative == 1 || relative == 2)
        i.map_relative_angle = true;
    i.offset_x = real(o, a_ipox, 0.0);
    i.offset_y = real(o, a_ipoy, 0.0);
    i.text_beside_icon = o.integers.contains(a_ital);
    // Without an icon id of its own the object gets -1 and a default colour, so nothing from an
    // earlier state of the attributes survives. The inherited style icon is not consulted here;
    // visit_point_3d does that separately.
    if (o.integers.contains(a_icid)) {
        i.icon = integer(o, a_icid, -1);
        i.colour = colour(o, a_lcol, defaultColour);
    } else {
        i.icon = -1;
        i.colour = color{};
    }
}

// Adds the inherited state that fill_label cannot see. An inherited non-zero value is reduced to 1
// first, and the result is true only for 1. Areas, lines and circles assign it after fill_label,
// replacing the flag set there.
bool label_hidden_flag(const Kve::cad::primitive& o, const projection_style& s)
{
    return integer(o, a_lbhd, s.label_hidden != 0 ? 1 : 0) == 1;
}

double squared(double v) { return v * v; }

/// Projects and samples geometric primitives into one vertex list.
class geometry_projection : public Kve::cad::geom::visitor
{
public:
    geometry_projection(std::vector<vertex2>& out, const projection_function& f, double tolerance, bool geodetic)
        : out_(out), f_(f), t2_(tolerance * tolerance), geodetic_(geodetic)
    {
    }

    void visit_line(const Kve::cad::geom::line& l) override { polyline(l.vertices); }
    void visit_line_3d(const Kve::cad::geom::line_3d& l) override { polyline(l.vertices); }
    void visit_arc(const Kve::cad::geom::arc& a) override
    {
        circular_arc(a.centre, a.radius, a.start_angle, a.end_angle, a.counter_clockwise);
    }
    void visit_arc_3d(const Kve::cad::geom::arc_3d& a) override
    {
        // The height of the centre is dropped, so the arc is sampled exactly like its planar
        // counterpart.
        circular_arc({a.centre.x, a.centre.y}, a.radius, a.start_angle, a.end_angle, a.counter_clockwise);
    }
    void visit_elliptical_arc(const Kve::cad::geom::elliptical_arc& e) override;
    void visit_spline(const Kve::cad::geom::spline& s) override;

private:
    vertex2 project(const vertex2& p) const
    {
        const vertex3 r = f_(vertex3(p.x, p.y, 0.0));
        return {r.x, r.y};
    }
    // Flatness test: measures the curve's middle point against the middle of the chord, in
    // projected units, with squares to avoid a root. For a chord from (0, 0) to (10, 0), a middle
    // point (5, 1) and tolerance 0.5, 1 > 0.25 asks for a split. A NaN coordinate makes the
    // comparison false, which ends the splitting.
    bool too_far(const vertex2& m, const vertex2& a, const vertex2& b) const
    {
        return squared(m.x - (a.x + b.x) / 2.0) + squared(m.y - (a.y + b.y) / 2.0) > t2_;
    }
    template <typename Point> void polyline(const std::vector<Point>& vertices);
    void join(const vertex2& start);
    void densify(const vertex2& a, const vertex2& b, const vertex2& pa, const vertex2& pb, int depth);
    void circular_arc(const vertex2& centre, double r, double s, double e, bool counterClockwise);
    /// Samples a curve given as parameter -> projected point.
    void sample(const std::function<vertex2(double)>& at, double start, double sweep, int depth, int maxDepth,
                bool stopAtZero);

    // Borrowed from the caller, as is the projection function. The vector must stay where it is
    // while this object is in use.
    std::vector<vertex2>& out_;
    const projection_function& f_;
    double t2_;
    bool geodetic_;
    // Unprojected end of the last element in geodetic mode, in radians; NaN means there is nothing
    // to join to. It is kept unprojected because the connecting geodesic is computed on the
    // ellipsoid, not in the drawing plane.
    vertex2 previous_{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
};

template <typename Point> void geometry_projection::polyline(const std::vector<Point>& vertices)
{
    // In planar mode a straight segment needs no intermediate points: each vertex is projected
    // once and nothing is recorded for joining.
    if (!geodetic_) {
        for (const Point& v : vertices) {
            const vertex3 r = f_(vertex3(v.x, v.y, 0.0));
            out_.push_back({r.x, r.y});
        }
        return;
    }
    if (vertices.empty())
        return;
    join({vertices.front().x, vertices.front().y});
    // Each round writes the start of its segment and then the interior points, leaving the end to
    // the next round, so shared vertices appear once. The last vertex is written after the loop,
    // which also covers a list of a single vertex.
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        const vertex2 a{vertices[i].x, vertices[i].y};
        const vertex2 b{vertices[i + 1].x, vertices[i + 1].y};
        const vertex2 pa = project(a);
        out_.push_back(pa);
        densify(a, b, pa, project(b), 0);
    }
    const vertex2 last{vertices.back().x, vertices.back().y};
    out_.push_back(project(last));
    previous_ = last;
}

// Fills the gap between the previous element's end and this start with geodesic points. It must
// run before the new element writes its first point, since densify appends to the end of the list.
// Only interior points are added; both ends are written by the elements themselves. Clearing
// previous_ prevents the same gap from being joined twice.
void geometry_projection::join(const vertex2& start)
{
    if (!std::isnan(previous_.x) && previous_ != start)
        densify(previous_, start, project(previous_), project(start), 0);
    previous_ = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
}

// Adds the points strictly between a and b by halving the geodesic; a and b are unprojected, pa
// and pb their projections, passed along so that no point is projected twice. Writing the first
// half, then the middle, then the second half keeps the points in path order.
void geometry_projection::densify(const vertex2& a, const vertex2& b, const vertex2& pa, const vertex2& pb,
                                  int depth)
{
    // A projected chord no longer than the tolerance needs no detail, and testing it first also
    // avoids the inverse geodesic for coinciding points. The depth limit allows levels 0 to 6, at
    // most 127 interior points per segment, even where the projection jumps.
    if (t2_ >= squared(pb.x - pa.x) + squared(pb.y - pa.y) || depth > 6)
        return;
    const auto [distance, azimuth] = wgs84_inverse(a, b);
    const vertex2 m = wgs84_direct(a, distance / 2.0, azimuth);
    const vertex2 pm = project(m);
    if (!too_far(pm, pa, pb))
        return;
    densify(a, m, pa, pm, depth + 1);
    out_.push_back(pm);
    densify(m, b, pm, pb, depth + 1);
}

// Recursive halving in the curve's parameter. Only depth 0 writes the two ends; deeper levels add
// just their middle points, in order, so no point is doubled at a split. A limit of 8 allows at
// most 511 middle points plus the ends, a limit of 10 at most 2047. With stopAtZero, an empty
// sweep writes nothing at all, not even its ends.
void geometry_projection::sample(const std::function<vertex2(double)>& at, double start, double sweep, int depth,
                                 int maxDepth, bool stopAtZero)
{
    if (depth > maxDepth || (stopAtZero && sweep == 0.0))
        return;
    const vertex2 p0 = at(start);
    const vertex2 p1 = at(start + sweep);
    if (depth == 0)
        out_.push_back(p0);
    const vertex2 pm = at(start + sweep / 2.0);
    if (too_far(pm, p0, p1)) {
        sample(at, start, sweep / 2.0, depth + 1, maxDepth, stopAtZero);
        out_.push_back(pm);
        sample(at, start + sweep / 2.0, sweep / 2.0, depth + 1, maxDepth, stopAtZero);
    }
    if (depth == 0)
        out_.push_back(p1);
}

// Angles run from the positive y axis towards positive x, hence sine for x and cosine for y,
// matching azimuths from north. In planar mode the centre is projected and the radius applied
// directly in projected units; in geodetic mode every point is found on the ellipsoid first and
// then projected.
void geometry_projection::circular_arc(const vertex2& c, double r, double s, double e, bool counterClockwise)
{
    const double endAngle = e;
    if (!std::isfinite(s) || !std::isfinite(e) || !std::isfinite(r))
        return; // stored angles of no arc: nothing to sample
    // Whole turns at once for far-apart angles, so that no stored pair can
    // keep the loop turning.
    if (s - e > 64.0 * two_pi)
        e += std::floor((s - e) / two_pi) * two_pi;
    // Brings the end up to or past the start. Start 7 and end 1 give an end of about 7.283 and a
    // sweep of 0.283; counter-clockwise, subtracting a turn below makes that -6, the way back from
    // 7 to 1.
    for (int turns = 0; s > e && turns < 128; ++turns)
        e += two_pi;
    if (s > e)
        e = s; // angles too large for a turn to tell
    double sweep = e - s;
    // A full circle from 0 to two_pi is exempt: subtracting a turn would leave a sweep of 0, for
    // which sample writes nothing.
    if (counterClockwise && !(s == 0.0 && e == two_pi))
        sweep -= two_pi;
    if (!geodetic_) {
        const vertex2 pc = project(c);
        sample([&](double a) { return vertex2{pc.x + r * std::sin(a), pc.y + r * std::cos(a)}; }, s, sweep, 0, 8,
               true);
        return;
    }
    // The order matters: join needs the previous element's end and must write before the samples,
    // and previous_ may take this arc's end only after that. The end is computed from the stored
    // angle, not the one shifted by whole turns.
    join(wgs84_direct(c, r, s));
    sample([&](double a) { return project(wgs84_direct(c, r, a)); }, s, sweep, 0, 8, true);
    previous_ = wgs84_direct(c, r, endAngle);
}

void geometry_projection::visit_elliptical_arc(const Kve::cad::geom::elliptical_arc& e)
{
    double s = e.start_angle;
    double end = e.end_angle;
    // Nearly equal stored angles mean no arc. A full ellipse has to be stored with angles a turn
    // apart, which pass this test.
    if (std::fabs(s - end) < 1e-7)
        return;
    // Adding five turns makes angles from -10 pi upwards non-negative, because fmod keeps the sign
    // of its argument.
    s = std::fmod(s + 10.0 * M_PI, two_pi);
    end = std::fmod(end + 10.0 * M_PI, two_pi);
    if (e.counter_clockwise)
        std::swap(s, end);
    // Makes the sweep positive. Start 6 and end 1 give 7.283 - 6 = 1.283. Angles one turn apart,
    // such as 1 and 1 + two_pi, reduce to nearly the same value, and the 1e-7 margin turns them
    // into a full turn instead of an empty sweep.
    const double sweep = (end <= s + 1e-7 ? end + two_pi : end) - s;
    const vertex2 pc = project(e.centre);
    const double cr = std::cos(e.rotation), sr = std::sin(e.rotation);
    const double a = e.semi_axis_a, b = e.semi_axis_b;
    // The semi-axes and the rotation are applied around the projected centre, so they count in
    // projected units, in geodetic mode too.
    sample(
        [&](double t) {
            return vertex2{pc.x + cr * a * std::sin(t) - sr * b * std::cos(t),
                           pc.y + sr * a * std::sin(t) + cr * b * std::cos(t)};
        },
        s, sweep, 0, 8, true);
}

/// Cox-de Boor evaluation of a non-rational B-spline at u.
vertex2 spline_point(const Kve::cad::geom::spline& s, double u)
{
    const int k = s.degree;
    const auto& U = s.knots;
    const int n = static_cast<int>(s.control_points.size());
    const int m = static_cast<int>(U.size()) - 1;
    // Finds the knot interval holding u. For a cubic with 4 control points and knots 0, 0, 0, 0,
    // 1, 1, 1, 1, u = 0.5 has its upper bound at index 4, so the span is 3 and control points 0 to
    // 3 contribute. At the last knot no interval lies to the right, so the last control point's
    // span is used.
    int span;
    if (u >= U[static_cast<std::size_t>(m)]) {
        span = n - 1;
    } else if (u < U[0]) {
        span = k;
    } else {
        const auto it = std::upper_bound(U.begin(), U.end(), u);
        span = std::max(k, static_cast<int>(it - U.begin()) - 1);
    }
    span = std::min(span, n - 1);
    std::vector<double> N(static_cast<std::size_t>(k) + 1, 0.0), left(N.size(), 0.0), right(N.size(), 0.0);
    N[0] = 1.0;
    // Raises the degree step by step, reusing N in place; saved carries the part that belongs to
    // the next entry. In the cubic example at u = 0.5 the final weights are 0.125, 0.375, 0.375
    // and 0.125. Repeated knots can make a denominator 0, and that term then counts as 0.
    for (int j = 1; j <= k; ++j) {
        left[j] = u - U[static_cast<std::size_t>(span + 1 - j)];
        right[j] = U[static_cast<std::size_t>(span + j)] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double denominator = right[r + 1] + left[j - r];
            const double temp = denominator == 0.0 ? 0.0 : N[r] / denominator;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
    vertex2 p{0.0, 0.0};
    for (int i = 0; i <= k; ++i) {
        const auto& c = s.control_points[static_cast<std::size_t>(span - k + i)];
        p.x += N[i] * c.x;
        p.y += N[i] * c.y;
    }
    return p;
}

void geometry_projection::visit_spline(const Kve::cad::geom::spline& s)
{
    // A spline with too few knots for its degree and control points is left out: degree 3 with 4
    // control points needs at least 8 knots. This keeps the look-ahead to knot span + j within the
    // list, as span is at most the last control point's index.
    if (s.knots.empty() || s.control_points.empty() || s.degree < 1 ||
        s.knots.size() < static_cast<std::size_t>(s.degree) + s.control_points.size() + 1)
        return;
    if (geodetic_)
        join(spline_point(s, 0.0));
    const double u0 = s.knots.front();
    const double um = s.knots.back();
    // The control points are combined before projecting, so the curve keeps its CAD shape under a
    // non-linear projection. Splines get two more levels of halving than arcs.
    sample([&](double u) { return project(spline_point(s, u)); }, u0, um - u0, 0, 10, false);
    if (geodetic_)
        previous_ = spline_point(s, 1.0);
}

// Stands in where the caller gave no tandem, so that the visitor can call s_.tandem without a null
// check.
class null_tandem : public tandem_visitor
{
};

/// One CAD object (and, for groups, its subtree) into one drawing primitive.
class make_projection_ : public Kve::cad::visitor
{
public:
    // Shared by all nested visitors of one run. The pointers are borrowed: run sets f, and the
    // entry functions supply a tandem that lives as long as the run. The ring_scale is used only
    // by geodesic rings.
    struct settings {
        const projection_function* f;
        double tolerance;
        bool show_hidden;
        tandem_visitor* tandem;
        bool geodetic;
        std::string unit;
        double ring_scale;
    };

    make_projection_(const settings& s, const projection_style& style, std::unique_ptr<primitive>& out)
        : s_(s), style_(style), out_(out)
    {
    }

    void visit_triangle_mesh(const Kve::cad::triangle_mesh& m) override;
    void visit_text_label(const Kve::cad::text_label& l) override;
    void visit_area(const Kve::cad::area& a) override;
    void visit_line(const Kve::cad::line& l) override;
    void visit_point_3d(const Kve::cad::point_3d& p) override;
    void visit_point_cloud(const Kve::cad::point_cloud& c) override;
    bool enter_group(const Kve::cad::group& g) override;

private:
    // Checked before anything is produced, so a hidden object leaves the output slot null and its
    // group simply omits it. For a hidden group that drops the whole subtree.
    bool skipped(const Kve::cad::primitive& o) const { return integer(o, a_hide, 0) != 0 && !s_.show_hidden; }
    // Puts the new primitive into the output slot at once and returns a reference for filling it
    // in. Moving the unique_ptr does not move the object, so the reference stays valid as long as
    // the slot is not replaced. The id is narrowed to 32 bits.
    template <typename Kind> Kind& produce(const Kve::cad::primitive& o)
    {
        auto made = std::make_unique<Kind>();
        made->id = static_cast<std::int32_t>(o.id);
        made->scam = real(o, a_scam, 0.0);
        Kind& kind = *made;
        out_ = std::move(made);
        return kind;
    }
    vertex2 project(const Kve::vertex3d<double>& p) const
    {
        const vertex3 r = (*s_.f)(p);
        return {r.x, r.y};
    }
    const Kve::interpolate_map& scale_for(const std::string& scaleText);
    void make_circle(const Kve::cad::line& l, const Kve::cad::geom::arc& a);
    void add_rings(group& g, const Kve::cad::point_3d& p);
    std::unique_ptr<primitive> geodesic_ring(const Kve::cad::point_3d& p, double radius, const std::string& label);

    const settings& s_;
    projection_style style_;
    std::unique_ptr<primitive>& out_;
    std::string cached_scale_text_;
    Kve::interpolate_map cached_scale_;
};

// The cache lives in one visitor, and each child has its own, so it saves repeated parsing within
// a single object only. Texts differing just in case share an entry. The returned reference points
// to the member, and a later call with another text changes its contents. The key is stored after
// parsing, so an exception leaves the old pair intact.
const Kve::interpolate_map& make_projection_::scale_for(const std::string& scaleText)
{
    if (!boost::algorithm::iequals(scaleText, cached_scale_text_) || cached_scale_text_.empty()) {
        cached_scale_ = parse_colour_scale(scaleText);
        cached_scale_text_ = scaleText;
    }
    return cached_scale_;
}

bool make_projection_::enter_group(const Kve::cad::group& g)
{
    if (skipped(g))
        return false;
    group& made = produce<group>(g);
    const projection_style childStyle = derive_style(g, style_);
    // Every child gets a fresh visitor and slot but the same group style, so siblings cannot
    // influence each other. Releasing the result hands it over to the group; a group whose
    // children all yield nothing is still produced, empty.
    for (const Kve::cad::primitive& child : g.children) {
        std::unique_ptr<primitive> result;
        make_projection_ nested(s_, childStyle, result);
        child.accept(nested);
        if (result)
            made.children.push_back(result.release());
    }
    return false;
}

void make_projection_::visit_area(const Kve::cad::area& a)
{
    if (skipped(a) || a.edges.empty())
        return;
    area& made = produce<area>(a);
    const color lineColour = colour(a, a_lcol, style_.line_colour);
    fill_label(made, a, colour(a, a_fncl, lineColour), static_cast<float>(real(a, a_fsiz, style_.font_size)), 10);
    fill_icon(made, a, lineColour);
    for (const Kve::cad::area_edge& edge : a.edges) {
        // One sampler per ring: the vector it refers to is the newest ring's, and starting afresh
        // keeps geodetic joins from linking one ring to the next.
        made.rings.push_back({{}, edge.inner});
        geometry_projection g(made.rings.back().vertices, *s_.f, s_.tolerance, s_.geodetic);
        for (const auto& element : edge.geometry)
            element.accept(g);
    }
    made.fill_colour = colour(a, a_fcol, style_.fill_colour);
    made.line_colour = lineColour;
    made.line_width = real(a, a_lwid, style_.line_width);
    made.line_style = integer(a, a_styl, style_.line_style);
    made.label_hidden = label_hidden_flag(a, style_);
    s_.tandem->area_made(a, made);
}

void make_projection_::visit_line(const Kve::cad::line& l)
{
    if (skipped(l))
        return;
    if (l.components.size() == 1) {
        const auto* a = l.components.front().as_arc();
        // Becomes a true circle only when the single arc runs exactly from 0 to two_pi and its
        // radius is below the limit for the mode; the rest are sampled as polylines. The same
        // circle stored from -pi to pi takes the polyline path, which add_rings makes use of.
        if (a != nullptr && a->start_angle == 0.0 && a->end_angle == two_pi &&
            a->radius < (s_.geodetic ? 0.005 : 1000.0)) {
            make_circle(l, *a);
            return;
        }
    }
    line& made = produce<line>(l);
    const color lineColour = colour(l, a_lcol, style_.line_colour);
    fill_label(made, l, colour(l, a_fncl, lineColour), static_cast<float>(real(l, a_fsiz, style_.font_size)), 6);
    fill_icon(made, l, lineColour);
    // Of all alignments only 1 survives; everything else, including the default 6 passed above,
    // becomes 10.
    if (made.alignment != 1)
        made.alignment = 10;
    geometry_projection g(made.vertices, *s_.f, s_.tolerance, s_.geodetic);
    for (const auto& element : l.components)
        element.accept(g);
    made.line_colour = lineColour;
    made.line_width = real(l, a_lwid, style_.line_width);
    made.line_style = integer(l, a_styl, style_.line_style);
    const std::string scaleText = text(l, a_cscl, style_.colour_scale);
    // A scale text of fewer than three parts parses to no stops: the line
    // keeps its own colour rather than failing the whole drawing.
    if (l.reals.contains(a_comd) && !scaleText.empty() && !scale_for(scaleText).empty()) {
        made.line_colour = scale_for(scaleText).lookup(static_cast<float>(real(l, a_comd, 0.0)));
        // The qualification is needed because the label and icon attributes both have a colour;
        // only the label follows the scale, while the icon keeps the line colour.
        made.text_attributes::colour = made.line_colour;
    }
    made.label_placement = integer(l, a_lbpl, style_.label_placement);
    // The line's own placement wins. Otherwise the inherited one applies only if the line names an
    // icon, and -1 is stored when it does not.
    if (l.integers.contains(a_icpl))
        made.icon_placement = integer(l, a_icpl, -1);
    else
        made.icon_placement = l.texts.contains(a_icnn) ? style_.icon_placement : -1;
    made.label_hidden = label_hidden_flag(l, style_);
    s_.tandem->line_made(l, made);
}

void make_projection_::make_circle(const Kve::cad::line& l, const Kve::cad::geom::arc& a)
{
    circle& made = produce<circle>(l);
    const color lineColour = colour(l, a_lcol, style_.line_colour);
    fill_label(made, l, colour(l, a_fncl, lineColour), static_cast<float>(real(l, a_fsiz, style_.font_size)), 6);
    if (made.alignment != 1)
        made.alignment = 10;
    fill_icon(made, l, lineColour);
    // Only the centre is projected; the radius and the box around it use the stored radius
    // unchanged.
    made.centre = project(vertex3(a.centre.x, a.centre.y, 0.0));
    made.radius = a.radius;
    made.line_colour = lineColour;
    made.line_width = real(l, a_lwid, style_.line_width);
    made.label_hidden = label_hidden_flag(l, style_);
    made.box = {made.centre.x - a.radius, made.centre.y - a.radius, made.centre.x + a.radius,
                made.centre.y + a.radius};
    s_.tandem->circle_made(l, made);
}

std::unique_ptr<primitive> make_projection_::geodesic_ring(const Kve::cad::point_3d& p, double radius,
                                                           const std::string& label)
{
    // The rings entry treats the point as degrees.
    auto ring = std::make_unique<line>();
    ring->id = static_cast<std::int32_t>(p.id);
    ring->text = decode_label_text(label);
    ring->text_attributes::colour = colour(p, a_fncl, style_.text_colour);
    ring->font_size = static_cast<float>(real(p, a_fsiz, style_.font_size));
    ring->line_colour = colour(p, a_lcol, style_.line_colour);
    ring->line_width = real(p, a_lwid, style_.line_width);
    const vertex2 centre{p.position.x / degrees, p.position.y / degrees};
    // Takes 128 fixed azimuths from -pi in steps of pi / 64, so i = 64 points north, whatever the
    // tolerance is. The first vertex is repeated afterwards, which closes the ring exactly instead
    // of relying on rounding. The projection function receives degrees here, as the point itself
    // was stored.
    for (int i = 0; i < 128; ++i) {
        const double azimuth = -M_PI + i * M_PI / 64.0;
        const vertex2 q = wgs84_direct(centre, s_.ring_scale * radius, azimuth);
        ring->vertices.push_back(project(vertex3(q.x * degrees, q.y * degrees, 0.0)));
    }
    ring->vertices.push_back(ring->vertices.front());
    return ring;
}

// Adds up to two rings, one per radius stored on the point. A radius of 500 with unit m is
// labelled "500 m". Geodesic rings are built directly and do not reach the tandem; the others pass
// through the normal line path as a temporary CAD line, which lasts only for its loop round.
void make_projection_::add_rings(group& g, const Kve::cad::point_3d& p)
{
    for (std::uint32_t code : {a_rad1, a_rad2}) {
        if (!p.reals.contains(code))
            continue;
        const double radius = real(p, code, 0.0);
        const std::string label = (boost::format("%1% %2%") % radius % s_.unit).str();
        if (style_.geodesic_rings) {
            g.children.push_back(geodesic_ring(p, radius, label).release());
            continue;
        }
        Kve::cad::line ring;
        ring.id = p.id;
        ring.texts[a_text] = label;
        ring.add(std::make_unique<Kve::cad::geom::arc>(-M_PI, M_PI, vertex2{p.position.x, p.position.y}, radius,
                                                       false));
        // The temporary line carries nothing but its id and text, so the point's own attributes
        // must be merged into the style, or the ring would show only what the point inherited.
        projection_style ringStyle = style_;
        ringStyle.line_colour = colour(p, a_lcol, style_.line_colour);
        ringStyle.line_width = real(p, a_lwid, style_.line_width);
        ringStyle.fill_colour = colour(p, a_fcol, style_.fill_colour);
        ringStyle.font_size = static_cast<float>(real(p, a_fsiz, style_.font_size));
        ringStyle.text_colour = colour(p, a_fncl, style_.text_colour);
        ringStyle.label_hidden = integer(p, a_lbhd, style_.label_hidden);
        ringStyle.icon = integer(p, a_icid, style_.icon);
        settings ringSettings = s_;
        ringSettings.unit = "m";
        std::unique_ptr<primitive> result;
        make_projection_ nested(ringSettings, ringStyle, result);
        ring.accept(nested);
        if (result)
            g.children.push_back(result.release());
    }
}

void make_projection_::visit_point_3d(const Kve::cad::point_3d& p)
{
    if (skipped(p))
        return;
    // A point always becomes a group: rings first, then a predefined icon if there is one, and the
    // labelled point last.
    group& made = produce<group>(p);
    add_rings(made, p);
    const color lineColour = colour(p, a_lcol, style_.line_colour);
    // An own icon id counts even if it is -1, since presence is tested; an inherited icon counts
    // only when it is not -1.
    if (p.integers.contains(a_icid) || style_.icon != -1) {
        auto icon = std::make_unique<icon_predefined>();
        icon->id = static_cast<std::int32_t>(p.id);
        icon->position = project(p.position);
        icon->icon = integer(p, a_icid, style_.icon);
        icon->colour = lineColour;
        icon->angle = static_cast<float>(real(p, a_icag, 0.0));
        icon->map_relative_angle = integer(p, a_icar, 1) == 2;
        made.children.push_back(icon.release());
    }
    auto dot = std::make_unique<point>();
    fill_label(*dot, p, colour(p, a_fncl, lineColour), static_cast<float>(real(p, a_fsiz, style_.font_size)), 6);
    fill_icon(*dot, p, lineColour);
    dot->position = project(p.position);
    dot->scam = real(p, a_scam, 0.0);
    dot->id = static_cast<std::int32_t>(p.id);
    made.children.push_back(dot.release());
}

void make_projection_::visit_text_label(const Kve::cad::text_label& l)
{
    if (skipped(l))
        return;
    text_label& made = produce<text_label>(l);
    // Text labels fall back to the inherited text colour, whereas lines, areas and points fall
    // back to their line colour.
    fill_label(made, l, colour(l, a_fncl, style_.text_colour), static_cast<float>(real(l, a_fsiz, style_.font_size)),
               6);
    // A label read from a file keeps its text in the label itself.
    if (!l.texts.contains(a_text))
        made.text = decode_label_text(l.text);
    made.position = project(l.position);
}

void make_projection_::visit_point_cloud(const Kve::cad::point_cloud& c)
{
    if (skipped(c))
        return;
    point_cloud& made = produce<point_cloud>(c);
    made.attributes.integers = c.integers;
    made.colour = colour(c, a_fncl, style_.text_colour);
    made.font_size = static_cast<float>(real(c, a_fsiz, style_.font_size));
    made.world_height = static_cast<float>(real(c, a_lbas, 0.0));
    const std::string scaleText = text(c, a_cscl, style_.colour_scale);
    if (!scaleText.empty())
        made.colour_scale = scale_for(scaleText);
    made.points.reserve(c.points.size());
    for (const auto& p : c.points) {
        const vertex3 r = (*s_.f)(p);
        // Height is narrowed to float while x and y keep double precision.
        made.points.push_back(Kve::vertex3d<double, float>(r.x, r.y, static_cast<float>(r.z)));
    }
}

void make_projection_::visit_triangle_mesh(const Kve::cad::triangle_mesh& m)
{
    if (skipped(m))
        return;
    triangle_mesh& made = produce<triangle_mesh>(m);
    made.colour = colour(m, a_lcol, style_.line_colour);
    const std::string scaleText = text(m, a_cscl, style_.colour_scale);
    if (!scaleText.empty())
        made.colour_scale = scale_for(scaleText);
    // Vertices are projected one for one and in order, without added samples, which lets the
    // triangle list be copied unchanged.
    made.vertices.reserve(m.vertices.size());
    for (const auto& v : m.vertices)
        made.vertices.push_back((*s_.f)(v));
    made.triangles = m.triangles;
}

// Takes the projection function and settings by value, since it replaces an empty function by the
// identity and stores the address of its own copy. That pointer is valid only during this call,
// which is enough because the finished primitives hold results, not the function. If the
// projection throws, result destroys whatever was built so far.
std::unique_ptr<primitive> run(const Kve::cad::primitive& object, projection_function f,
                               make_projection_::settings s, const projection_style& style)
{
    if (!f)
        f = [](const vertex3& p) { return p; };
    s.f = &f;
    std::unique_ptr<primitive> result;
    make_projection_ visitor(s, style, result);
    object.accept(visitor);
    return result;
}
} // namespace

std::wstring decode_label_text(const std::string& utf8)
{
    std::wstring out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra;
        char32_t value;
        if (lead < 0x80) {
            extra = 0;
            // Starts at C2 because C0 and C1 could only begin overlong forms. For the bytes C3 A9
            // the lead gives 3, and 3 << 6 | 0x29 yields 0xE9.
            value = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            extra = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            extra = 3;
            value = lead & 0x07;
        } else {
            break;
        }
        // A sequence cut off by the end of the text stops the decoding before any missing byte is
        // read. As with the other failures, the characters decoded so far are returned.
        if (i + static_cast<std::size_t>(extra) >= utf8.size())
            break;
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = value << 6 | (c & 0x3F);
        }
        // Rejects values that would have fitted a shorter form: E0 80 80 decodes to 0, below
        // 0x800. Surrogates and values beyond 0x10FFFF are refused in the next test.
        const bool overlong = (extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000);
        if (!valid || overlong || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
            break;
        out.push_back(static_cast<wchar_t>(value));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::unique_ptr<primitive> make_projection(const Kve::cad::primitive& object, projection_function f,
                                           double tolerance, bool show_hidden, bool geodetic,
                                           const std::string& unit)
{
    null_tandem tandem;
    return run(object, std::move(f), {nullptr, tolerance, show_hidden, &tandem, geodetic, unit, 1.0}, {});
}

std::unique_ptr<primitive> make_projection(const Kve::cad::primitive& object, projection_function f,
                                           double tolerance, tandem_visitor& tandem, bool geodetic,
                                           const std::string& unit)
{
    // The tandem variant always leaves hidden objects out: show_hidden is fixed to false, so the
    // tandem is not told of them either.
    return run(object, std::move(f), {nullptr, tolerance, false, &tandem, geodetic, unit, 1.0}, {});
}

std::unique_ptr<primitive> make_projection_with_rings(const Kve::cad::primitive& object, projection_function f,
                                                      double tolerance, std::int32_t icon_placement,
                                                      bool show_hidden, bool geodetic, const std::string& unit,
                                                      double ring_scale)
{
    null_tandem tandem;
    // Everything but these two fields keeps its root default. Groups can still override the icon
    // placement for the objects below them, but not the choice of geodesic rings.
    projection_style style;
    style.icon_placement = icon_placement;
    style.geodesic_rings = true;
    return run(object, std::move(f), {nullptr, tolerance, show_hidden, &tandem, geodetic, unit, ring_scale}, style);
}
} // namespace Kve::cad::draw2d
