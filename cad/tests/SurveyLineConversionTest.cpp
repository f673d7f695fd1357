// Survey lines to CAD lines and back.

#include "cad/model/Objects.h"
#include "cad/model/SurveyLineVisitor.h"
#include "geometry/CSurveyLine.h"

#include <gtest/gtest.h>

using namespace Kve::cad;
using geom::attribute1_channel;
using geom::measure_channel;

namespace
{
// Fills the record by position, so the arguments must keep the order of its fields: start, end,
// radius, the two measures, the two attributes.
SectionRecord section(point3 s, point3 e, double r, double ms, double me, double a1, double a2 = 0)
{
    return {s.x, s.y, s.z, e.x, e.y, e.z, r, ms, me, a1, a2};
}

CSurveyLine survey_line(std::vector<SectionRecord> records)
{
    CSurveyLine l;
    l.SetSections(&records);
    return l;
}

// GetSectionRecord returns false once the index passes the last section, which ends the loop; a
// line without sections gives an empty list.
std::vector<SectionRecord> sections_of(const CSurveyLine& l)
{
    std::vector<SectionRecord> out;
    SectionRecord r;
    for (int i = 0; l.GetSectionRecord(i, r); ++i)
        out.push_back(r);
    return out;
}

// Visits the components one after another. The visitor gathers their points across component
// borders, and the false asks for an open line.
std::unique_ptr<CSurveyLine> back_to_survey_line(const line& l)
{
    geom::surveyline_visitor v;
    l.accept_components(v);
    return v.make_survey_line(false);
}

// An arc needs a radius of at least half the distance between its ends. From B to C that is about
// 7.07 in plan, so the radius 15 used below fits.
const point3 A{0, 0, 0}, B{10, 0, 1}, C{20, 10, 2}, D{30, 10, 3};
} // namespace

TEST(SurveyLineConversion, StraightSectionsShareOnePolyline)
{
    line l(survey_line({section(A, B, 0, 0, 10, 1), section(B, C, 0, 10, 24, 2)}));
    ASSERT_EQ(l.components.size(), 1u);
    const auto* p = l.components[0].as_line_3d();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vertices, (std::vector<point3>{A, B, C}));
    EXPECT_EQ(p->real_channels.at(measure_channel), (std::vector<double>{0, 10, 24}));
    // Vertices outnumber sections by one. The first vertex takes the first section's value and
    // every later one that of the section ending there: A 1, B 1, C 2.
    EXPECT_EQ(p->real_channels.at(attribute1_channel), (std::vector<double>{1, 1, 2}));

    const auto back = sections_of(*back_to_survey_line(l));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].startX, B.x);
    EXPECT_EQ(back[1].Attribute1, 1); // from B, that is from section 1
    EXPECT_EQ(back[0].radius, 0);
}

TEST(SurveyLineConversion, ArcBetweenStraightSections)
{
    line l(survey_line({section(A, B, 0, 0, 10, 1), section(B, C, 15, 10, 25, 2), section(C, D, 0, 25, 35, 3)}));
    ASSERT_EQ(l.components.size(), 3u);
    const auto* first = l.components[0].as_line_3d();
    ASSERT_TRUE(first);
    // The arc carries B and C as its own ends, so the polyline before it keeps just A and the one
    // after it just D. Repeating the shared points would store them twice.
    EXPECT_EQ(first->vertices, (std::vector<point3>{A}));
    EXPECT_EQ(first->real_channels.at(measure_channel).size(), 1u);
    EXPECT_EQ(first->real_channels.at(attribute1_channel).size(), 2u);
    const auto* arc = l.components[1].as_arc_3d();
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->real_channels.at(measure_channel), (std::vector<double>{10, 25}));
    EXPECT_EQ(l.components[2].as_line_3d()->vertices, (std::vector<point3>{D}));

    const auto back = sections_of(*back_to_survey_line(l));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].kpEnd, 10);    // the arc's start measure
    EXPECT_EQ(back[1].radius, 15);   // the arc's start brings its radius
    EXPECT_NEAR(back[1].endX, C.x, 1e-9);
    EXPECT_EQ(back[2].Attribute1, 0); // an arc keeps one attribute value
}

TEST(SurveyLineConversion, StraightBetweenArcsLeavesAnEmptyPolyline)
{
    // Both ends of the straight section belong to the neighbouring arcs, so its polyline has no
    // vertices of its own. The empty component still marks the straight stretch, and the way back
    // yields radius 0 between -20 and 30, signs included.
    line l(survey_line({section(A, B, -20, 0, 10, 1), section(B, C, 0, 10, 24, 2), section(C, D, 30, 24, 35, 3)}));
    ASSERT_EQ(l.components.size(), 3u);
    EXPECT_TRUE(l.components[0].as_arc_3d());
    ASSERT_TRUE(l.components[1].as_line_3d());
    EXPECT_TRUE(l.components[1].as_line_3d()->vertices.empty());
    EXPECT_TRUE(l.components[2].as_arc_3d());

    const auto back = sections_of(*back_to_survey_line(l));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].radius, -20);
    EXPECT_EQ(back[1].radius, 0);
    EXPECT_EQ(back[2].radius, 30);
}

TEST(SurveyLineConversion, DegenerateInputGivesNoSections)
{
    // A zero-length arc section leaves no trace.
    CSurveyLine zeroArc;
    // SetPoint gives a line with one section, so the empty result below comes from the conversion
    // and not from empty input.
    zeroArc.SetPoint(1, 2, 3, 0, 0, 5);
    ASSERT_EQ(zeroArc.GetSectionCount(), 1u);
    line fromPoint(zeroArc);
    EXPECT_TRUE(fromPoint.components.empty());

    line onePoint;
    // A section needs two points, so a single vertex gives none.
    onePoint.add_line().vertices = {{1, 2}};
    EXPECT_EQ(back_to_survey_line(onePoint)->GetSectionCount(), 0u);
    line splineOnly;
    // Splines add no points to the visitor, so a line made of nothing else converts to an empty
    // survey line.
    splineOnly.add(std::make_unique<geom::spline>(std::vector<point3>(4), std::vector<double>(8)));
    EXPECT_EQ(back_to_survey_line(splineOnly)->GetSectionCount(), 0u);
}

TEST(SurveyLineConversion, AppendPointMergesCloserThanTheLimit)
{
    geom::surveyline_visitor v;
    v.append_point({0, 0, 0, 1});
    // At a distance of 0.003 the new point is merged with the last one and its measure wins,
    // giving 2 instead of 1. A step of 0.004 is enough for a separate point.
    v.append_point({0.003, 0, 0, 2});
    ASSERT_EQ(v.points.size(), 1u);
    EXPECT_EQ(v.points[0].measure, 2);
    v.append_point({0.007, 0, 0, 3}); // 0.004 from the last point
    EXPECT_EQ(v.points.size(), 2u);
}

TEST(SurveyLineConversion, ClosedEdgeRepeatsTheFirstPoint)
{
    geom::surveyline_visitor v;
    geom::line edge;
    edge.vertices = {{0, 0}, {10, 0}, {10, 10}};
    edge.accept(v);
    // Closing adds the section from (10, 10) back to (0, 0), making three. The open call that
    // follows on the same visitor still gives two, so closing must not leave the repeated point
    // behind in the visitor.
    EXPECT_EQ(v.make_survey_line(true)->GetSectionCount(), 3u);
    EXPECT_EQ(v.make_survey_line(false)->GetSectionCount(), 2u);
}
