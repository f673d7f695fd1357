/*
 * Turns CAD line geometry into a chain of survey points and the sections of a CSurveyLine, and
 * builds a CAD line from such sections. The visit methods feed `append_point`, which merges
 * near-coincident neighbours in the shared `points` list, so visiting order is section order;
 * `make_survey_line` then pairs up what has gathered. In the other direction, the `line`
 * constructor collects straight sections in one running polyline and flushes it whenever an arc
 * comes. Both directions carry curvature as a signed radius, with 0 for a straight.
 */
#include "cad/model/SurveyLineVisitor.h"

#include <cmath>

#include "cad/model/Objects.h"
#include "geometry/CSurveyLine.h"
#include "geometry/SectionRecord.h"

namespace Kve::cad::geom
{
namespace
{
// Angles count from the y axis towards x, hence sine for x and cosine for y. The start point
// carries the radius, negative when counter-clockwise; the end point carries 0, so whatever
// follows is straight unless another arc starts there.
template <typename Arc> void add_arc_points(surveyline_visitor& v, const Arc& a, double startZ, double endZ)
{
    const double cx = a.centre.x, cy = a.centre.y, r = a.radius;
    survey_point s{cx + r * std::sin(a.start_angle), cy + r * std::cos(a.start_angle), startZ,
                   a.real_value(measure_channel, 0), a.counter_clockwise ? -r : r,
                   a.real_value(attribute1_channel, 0), a.real_value(attribute2_channel, 0)};
    survey_point e{cx + r * std::sin(a.end_angle), cy + r * std::cos(a.end_angle), endZ,
                   a.real_value(measure_channel, 1), 0.0, a.real_value(attribute1_channel, 1),
                   a.real_value(attribute2_channel, 1)};
    v.append_point(s);
    v.append_point(e);
}

template <typename Line, typename ZOf> void add_line_points(surveyline_visitor& v, const Line& l, ZOf z)
{
    for (std::size_t i = 0; i < l.vertices.size(); ++i)
    {
        const auto& p = l.vertices[i];
        v.append_point({p.x, p.y, z(p), l.real_value(measure_channel, i), 0.0,
                        l.real_value(attribute1_channel, i), l.real_value(attribute2_channel, i)});
    }
}
} // namespace

void surveyline_visitor::visit_line(const line& l)
{
    add_line_points(*this, l, [](const auto&) { return 0.0; });
}

void surveyline_visitor::visit_line_3d(const line_3d& l)
{
    add_line_points(*this, l, [](const auto& p) { return p.z; });
}

void surveyline_visitor::visit_arc(const arc& a) { add_arc_points(*this, a, 0.0, 0.0); }

void surveyline_visitor::visit_arc_3d(const arc_3d& a) { add_arc_points(*this, a, a.start_point.z, a.end_point.z); }

void surveyline_visitor::append_point(const survey_point& p)
{
    if (!points.empty())
    {
        const auto& last = points.back();
        const double dx = p.x - last.x, dy = p.y - last.y, dz = p.z - last.z;
        if (dx * dx + dy * dy + dz * dz < 1e-5)
        {
            // The later point wins because it knows the section that starts here. A straight
            // ending at (10, 0, 0) leaves radius 0; an arc of radius 5 starting there must put its
            // 5 in that place.
            points.back() = p;
            return;
        }
    }
    points.push_back(p);
}

std::unique_ptr<CSurveyLine> surveyline_visitor::make_survey_line(bool closed) const
{
    auto result = std::make_unique<CSurveyLine>();
    if (points.size() < 2)
        return result;
    std::vector<survey_point> all = points;
    if (closed)
        all.push_back(points.front());
    std::vector<SectionRecord> records;
    records.reserve(all.size() - 1);
    // Radius and attributes come from the point where a section starts. Three points with measures
    // 0, 10 and 20 give two sections; closed, a third runs from measure 20 back to 0.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
    {
        const auto& p = all[i];
        const auto& q = all[i + 1];
        records.push_back({p.x, p.y, p.z, q.x, q.y, q.z, p.radius, p.measure, q.measure, p.attribute1,
                           p.attribute2});
    }
    result->SetSections(&records);
    return result;
}
} // namespace Kve::cad::geom

namespace Kve::cad
{
namespace
{
bool same_point(const point3& a, const point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

void append_vertex(geom::line_3d& l, const point3& p, double measure, double a1, double a2)
{
    l.vertices.push_back(p);
    l.real_channels[geom::measure_channel].push_back(measure);
    l.real_channels[geom::attribute1_channel].push_back(a1);
    l.real_channels[geom::attribute2_channel].push_back(a2);
}
} // namespace

line::line(const CSurveyLine& surveyLine)
{
    geom::line_3d current;
    SectionRecord r;
    for (int i = 0; surveyLine.GetSectionRecord(i, r); ++i)
    {
        const point3 s{r.startX, r.startY, r.startZ};
        const point3 e{r.endX, r.endY, r.endZ};
        if (r.radius != 0.0)
        {
            if (same_point(s, e))
                continue;
            if (!current.vertices.empty())
            {
                if (same_point(current.vertices.back(), s))
                {
                    // The arc starts here: the polyline gives up its last vertex
                    // and measure; the attribute channels keep theirs.
                    current.vertices.pop_back();
                    // A straight between two arcs can lose its one vertex here and be added
                    // without any; the neighbouring arc ends still define it when the visitor
                    // walks the components.
                    auto& measures = current.real_channels[geom::measure_channel];
                    if (!measures.empty())
                        measures.pop_back();
                }
                add(current.clone());
                // The attribute channels may hold one value more than there are vertices, so the
                // next polyline must start with fresh channels.
                current = geom::line_3d();
            }
            auto a = std::make_unique<geom::arc_3d>(s, e, r.radius);
            a->real_channels[geom::measure_channel] = {r.kpStart, r.kpEnd};
            a->real_channels[geom::attribute1_channel] = {r.Attribute1};
            a->real_channels[geom::attribute2_channel] = {r.Attribute2};
            add(std::move(a));
            continue;
        }
        const bool continuesPolyline = !current.vertices.empty() && same_point(current.vertices.back(), s);
        const geom::arc_3d* lastArc =
            components.empty() ? nullptr : components.back().as_arc_3d();
        // After an arc ending at this start the polyline begins with the section's end, as the arc
        // already holds the shared point.
        const bool continuesArc = current.vertices.empty() && lastArc && same_point(lastArc->end_point, s);
        if (!continuesPolyline && !continuesArc)
            append_vertex(current, s, r.kpStart, r.Attribute1, r.Attribute2);
        append_vertex(current, e, r.kpEnd, r.Attribute1, r.Attribute2);
    }
    if (!current.vertices.empty())
        add(current.clone());
}
} // namespace Kve::cad
