// Vertices and segments of SETs and PLINEs, editing, arcs and the record
// operations that count segments.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTest;

namespace
{

// Checks polyline editing through a project file and compares the resulting vertices, counts and
// segments with values worked out by hand. Each test gets its own temporary directory and project,
// so record and layer numbers can be predicted. A typical test builds a SET, writes signed radii
// on the vertices where arcs start, and then has the radius points recomputed. That step inserts
// each arc's centre as an extra vertex right after the start, so later vertex numbers shift by one
// per arc. Positive radii turn right and negative ones left, and chainage is in thousands of
// coordinate units.
class Polyline : public ::testing::Test
{
protected:
    // Must stay declared before the project: members are initialised in declaration order and the
    // project's path comes from this directory. Destruction runs in reverse, so the directory
    // outlives the project.
    TempDir dir;
    CTMProjectFile p{dir.File("p.pro").c_str(), 1, 0, 1};

    // Reads the vertex, changes its radius and writes it back, so the other fields keep their
    // values. Vertices are numbered from 1 and centres count too, so radii should be set before
    // the centres are made: afterwards number 2 may be a centre. A failed assertion leaves just
    // this helper, and the calling test goes on.
    void SetRadius(int set, int n, double r)
    {
        TMPointData v = {};
        ASSERT_TRUE(p.GetPolylineVertex(set, &v, n));
        v.radius1 = r;
        ASSERT_TRUE(p.SetPolylineVertex(set, &v, n));
    }

    // Centres are included, so an arc adds an extra x to the list.
    std::vector<double> Xs(int set)
    {
        std::vector<double> out;
        for (const TMPointData& v : Vertices(p, set))
            out.push_back(v.x);
        return out;
    }
};

} // namespace

TEST_F(Polyline, SegmentsOfASetWithAnArc)
{
    // A, C (centre), B, D: one arc A->B and one straight piece B->D.
    const int set = AddLine(p, {{0, 0}, {50, 50}, {150, 50}}, "S");
    // With radius 50 the right-hand centre of the chord (0, 0) to (50, 50) is (50, 0). It becomes
    // vertex 2 and moves B to 3 and D to 4.
    SetRadius(set, 1, 50.0);
    ASSERT_EQ(p.RecomputeRadiusPoints(set), 1);
    ASSERT_EQ(p.GetVertexCount(set), 4);
    TMSegment s = {};
    ASSERT_TRUE(p.GetSetSegment(set, &s, 1));
    EXPECT_DOUBLE_EQ(s.x2, 50.0);
    EXPECT_DOUBLE_EQ(s.radius, 50.0);
    EXPECT_FALSE(p.GetSetSegment(set, &s, 2)); // a centre starts no segment
    ASSERT_TRUE(p.GetSetSegment(set, &s, 4));  // the last vertex selects the last segment
    EXPECT_EQ(s.index, 3);
    EXPECT_DOUBLE_EQ(s.x2, 150.0);
    std::vector<TMSegment> segments;
    ASSERT_EQ(p.GetPolylineSegments(set, segments), 2);
    // The index is the number of the segment's starting vertex, not its position in the list,
    // hence the jump from 1 to 3 over the centre.
    EXPECT_EQ(segments[0].index, 1);
    EXPECT_EQ(segments[1].index, 3);
    // A quarter of the circle is 2 * pi * 50 / 4 = 25 * pi, about 78.54, while the chord would be
    // 70.71.
    EXPECT_NEAR(CTMProjectFile::GetSegmentLength(segments[0], false, true), 25.0 * M_PI, 1e-9);
    // This is the bearing of the chord. The arc itself starts at 0 degrees and ends at 90.
    EXPECT_NEAR(CTMProjectFile::GetSegmentBearing(segments[0], false), 45.0, 1e-9);
}

TEST_F(Polyline, SegmentCounts)
{
    const int set = AddLine(p, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, "Seven");
    TMLineAttr line = {};
    // The line has no real centres; the count relies on this attribute: 7 vertices - 2 radius
    // points - 1 = 4 segments.
    line.radiuspoints = 2;
    ASSERT_TRUE(p.WriteLineAttr(set, line));
    TMRecordInfo info = {};
    int segments = -1;
    ASSERT_TRUE(p.GetSegmentCount(set, &info, &segments));
    EXPECT_EQ(segments, 4);
    // A damaged count of radius points never makes the count negative.
    line.radiuspoints = 100;
    // Here 7 - 100 - 1 would give -94, which has to come out as 0, and the segment list must stay
    // empty as well.
    p.WriteLineAttr(set, line);
    ASSERT_TRUE(p.GetSegmentCount(set, &info, &segments));
    EXPECT_EQ(segments, 0);
    std::vector<TMSegment> none;
    EXPECT_EQ(p.GetPolylineSegments(set, none), 0);
    EXPECT_TRUE(none.empty());
    const double xy[] = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
    // The count is in points, not in numbers: 14 values make 7 points. A PLINE has no radius
    // points to subtract, so 6 segments remain.
    const int pline = p.AddPolylinePoints(xy, 7, "P", -1);
    ASSERT_TRUE(p.GetSegmentCount(pline, &info, &segments));
    EXPECT_EQ(segments, 6);
    TMRecordInfo pointInfo = {};
    TMPointData point = {};
    const int rec = p.CreatePoint(pointInfo, point);
    // A point record is a valid question with the answer 0, not a failure.
    ASSERT_TRUE(p.GetSegmentCount(rec, &info, &segments));
    EXPECT_EQ(segments, 0);
}

TEST_F(Polyline, PlineSegmentsAccumulateTheirChainage)
{
    const double xy[] = {0, 0, 300, 400, 300, 1400};
    const int pline = p.AddPolylinePoints(xy, 3, "P", -1);
    // The header takes the start chainage as 2000, which reads back as KP 2.0. The legs are 500
    // (300 by 400) and 1000 long, so the KPs run 2.0, 2.5, 3.5.
    ASSERT_EQ(p.Engine().TM_PlineSetHeader(pline, 3, 2000.0, Kve::TM::kNoElevation), 0);
    std::vector<TMSegment> segments;
    ASSERT_EQ(p.GetPlineSegments(pline, segments), 2);
    EXPECT_DOUBLE_EQ(segments[0].kp1, 2.0);
    EXPECT_DOUBLE_EQ(segments[0].kp2, 2.5);
    EXPECT_DOUBLE_EQ(segments[1].kp1, 2.5);
    EXPECT_DOUBLE_EQ(segments[1].kp2, 3.5);
    EXPECT_DOUBLE_EQ(segments[1].z1, 0.0); // no elevation reads as 0
    TMSegment last = {};
    // Unlike in a SET, the last vertex of a PLINE does not select the last segment but gives one
    // of zero length, with both ends on that vertex.
    ASSERT_TRUE(p.GetPlineSegment(pline, &last, 3));
    EXPECT_DOUBLE_EQ(last.kp1, last.kp2);
    EXPECT_DOUBLE_EQ(last.x1, last.x2);
    // Moving a segment and the vertex operations.
    last.x1 = 310;
    last.z1 = 5;
    ASSERT_TRUE(p.SetPlineSegment(pline, &segments[1], 2));
    ASSERT_TRUE(p.InsertPlineVertex(pline, 2));
    EXPECT_EQ(p.GetVertexCount(pline), 4);
    ASSERT_TRUE(p.DeletePlineVertex(pline, 2));
    ASSERT_TRUE(p.DeletePlineVertex(pline, 1));
    EXPECT_FALSE(p.DeletePlineVertex(pline, 1)); // two control points stay
    // Created only now, so that the single expected message belongs to the call below.
    MessageCatcher messages;
    EXPECT_EQ(p.GetPolylineSegments(pline, segments), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Current record P (" + std::to_string(pline) + ") is not a SET");
}

TEST_F(Polyline, DeletingAVertexTakesItsRadiusPointAlong)
{
    const int set = AddLine(p, {{0, 0}, {100, 0}, {200, 0}, {250, 50}, {300, 50}}, "S");
    // The centre of this arc is (250, 0), stored as vertex 4 between (200, 0) and (250, 50).
    SetRadius(set, 3, 50.0);
    p.RecomputeRadiusPoints(set);
    ASSERT_EQ(p.GetVertexCount(set), 6);
    TMPointData v4 = {};
    ASSERT_TRUE(p.GetPolylineVertex(set, &v4, 4));
    ASSERT_EQ(v4.isRadiusPoint, 1);
    // Removing the arc's start must take its centre too, or the centre would be left without an
    // arc: 6 - 2 = 4 vertices. The centre and the arc's end share x = 250, so the x list alone
    // could not tell which one stayed; the radius point count settles it.
    ASSERT_TRUE(p.DeleteVertices(set, 3, -1));
    EXPECT_EQ(p.GetVertexCount(set), 4);
    EXPECT_EQ(p.GetRadiusPointCount(set), 0);
    EXPECT_EQ(Xs(set), (std::vector<double>{0, 100, 250, 300}));
}

TEST_F(Polyline, RadiusTooSmallForItsChordMakesNoCentre)
{
    const int set = AddLine(p, {{0, 0}, {100, 0}}, "S");
    SetRadius(set, 1, 40.0);
    // A chord of 100 cannot fit in a circle of diameter 80. Recomputing still reports success and
    // simply leaves the piece straight.
    ASSERT_EQ(p.RecomputeRadiusPoints(set), 1);
    EXPECT_EQ(p.GetVertexCount(set), 2);
    EXPECT_EQ(p.GetRadiusPointCount(set), 0);
}

TEST_F(Polyline, InsertingBeforeARadiusPointIsRefused)
{
    const int set = AddLine(p, {{0, 0}, {50, 50}}, "S");
    SetRadius(set, 1, 50.0);
    p.RecomputeRadiusPoints(set);
    MessageCatcher messages;
    // A centre has to follow its arc's start directly, and a vertex inserted at 2 would part them.
    // Inserting at 1 lands ahead of the pair and is accepted.
    EXPECT_FALSE(p.InsertVertex(set, 2, false));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Can not insert a new control point just before a radius point");
    ASSERT_TRUE(p.InsertVertex(set, 1, false));
    EXPECT_EQ(p.GetVertexCount(set), 4);
}

TEST_F(Polyline, RadiiFollowTheRadiusPointsAndTheirSide)
{
    const int set = AddLine(p, {{0, 0}, {50, 50}, {100, 0}}, "S");
    SetRadius(set, 1, 50.0);
    // The centres lie on opposite sides of the line: (50, 0) for the right turn and (100, 50) for
    // the left turn that follows.
    SetRadius(set, 2, -50.0);
    p.RecomputeRadiusPoints(set);
    EXPECT_EQ(p.GetRadiusPointCount(set), 2);
    p.ClearRadii(set);
    for (const TMPointData& v : Vertices(p, set))
        EXPECT_EQ(v.radius1, 0.0);
    // The cleared radii can be recovered because the centres are still in the line. The distance
    // to the centre gives the size and its side of the chord gives the sign. In the zero-based
    // list the arcs start at 0 and 2, with centres at 1 and 3.
    ASSERT_EQ(p.DeriveRadiiFromRadiusPoints(set), 1);
    const std::vector<TMPointData> v = Vertices(p, set);
    EXPECT_NEAR(v[0].radius1, 50.0, 1e-9);
    EXPECT_NEAR(v[2].radius1, -50.0, 1e-9);
    ASSERT_EQ(p.RemoveRadiusPoints(set), 1);
    EXPECT_EQ(p.GetVertexCount(set), 3);
    EXPECT_EQ(p.GetRadiusPointCount(set), 0);
}

TEST_F(Polyline, ReverseWithAndWithoutKeepingChainage)
{
    const int set = AddLine(p, {{0, 0}, {1000, 0}, {2000, 0}}, "S");
    ASSERT_TRUE(p.ComputeChainage(set, 0.0, -1, -1, false));
    // Without keeping chainage, the KPs run upwards again from the new start: x = 2000 gets 0 and
    // x = 0 gets 2.
    ASSERT_TRUE(p.ReverseSet(set, false));
    std::vector<TMPointData> v = Vertices(p, set);
    EXPECT_EQ(Xs(set), (std::vector<double>{2000, 1000, 0}));
    EXPECT_DOUBLE_EQ(v[0].kp, 0.0);
    EXPECT_DOUBLE_EQ(v[2].kp, 2.0);
    // Now each vertex takes its KP along, so the values fall from 2 to 0 and the chainage scale
    // turns negative.
    ASSERT_TRUE(p.ReverseSet(set, true));
    v = Vertices(p, set);
    EXPECT_EQ(Xs(set), (std::vector<double>{0, 1000, 2000}));
    EXPECT_DOUBLE_EQ(v[0].kp, 2.0);
    EXPECT_DOUBLE_EQ(v[2].kp, 0.0);
    EXPECT_DOUBLE_EQ(p.GetChainageScale(set), -1.0);
}

TEST_F(Polyline, ReversingAnArcKeepsItsCentre)
{
    const int set = AddLine(p, {{0, 0}, {50, 50}, {150, 50}}, "S");
    SetRadius(set, 1, 50.0);
    p.RecomputeRadiusPoints(set);
    TMPointData centre = {};
    p.GetPolylineVertex(set, &centre, 2);
    // A radius is stored at the start of its arc, so reversing has to move it from (0, 0) to (50,
    // 50) and flip its sign. With the old sign, the recomputation below would put the centre at
    // (0, 50), across the chord.
    ASSERT_TRUE(p.ReverseSet(set, false));
    p.RecomputeRadiusPoints(set);
    std::vector<TMPointData> v = Vertices(p, set);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[1].radius1, -50.0, 1e-9); // the arc now starts at (50, 50), turning left
    EXPECT_NEAR(v[2].x, centre.x, 1e-9);
    EXPECT_NEAR(v[2].y, centre.y, 1e-9);
}

TEST_F(Polyline, RemoveSmallSections)
{
    const int apart = AddLine(p, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "A");
    ASSERT_TRUE(p.RemoveSmallSections(apart, 0.05, -1, -1));
    EXPECT_EQ(p.GetVertexCount(apart), 4);
    const int cluster = AddLine(p, {{0, 0}, {0.01, 0}, {0.02, 0}, {10, 0}}, "B");
    ASSERT_TRUE(p.RemoveSmallSections(cluster, 0.05, -1, -1));
    // Only 0.01 goes. The vertex at 0.02 stays, so a section shorter than the limit of 0.05 can
    // remain.
    EXPECT_EQ(Xs(cluster), (std::vector<double>{0, 0.02, 10}));
}

TEST_F(Polyline, CloseSetDropsAnEndVertexOnTheStart)
{
    // The last vertex lies 0.005 from the first (0.003 by 0.004), near enough to count as the same
    // place.
    const int set = AddLine(p, {{0, 0}, {100, 0}, {100, 100}, {0.003, 0.004}}, "Ring");
    ASSERT_TRUE(p.CloseSet(set));
    EXPECT_EQ(p.GetVertexCount(set), 4);
    // A closed ring uses one point record at both ends, rather than two points with equal
    // coordinates.
    EXPECT_EQ(p.GetSetPointNumber(set, 1), p.GetSetPointNumber(set, 4));
    EXPECT_TRUE(p.IsClosed(set, true));
}

TEST_F(Polyline, ShiftSetAndPoint)
{
    const int set = AddLine(p, {{0, 0}, {50, 50}}, "S");
    SetRadius(set, 1, 50.0);
    p.RecomputeRadiusPoints(set);
    ASSERT_TRUE(p.ShiftSet(set, 10, 20));
    std::vector<TMPointData> v = Vertices(p, set);
    EXPECT_DOUBLE_EQ(v[0].x, 10);
    EXPECT_NEAR(v[1].x, 60, 1e-9); // the centre is rebuilt in the new place
    EXPECT_NEAR(v[1].y, 20, 1e-9);
    // Moves the arc's end from (60, 70) to (160, 70). The chord from (10, 20) is then about 158,
    // more than the diameter of 100.
    ASSERT_TRUE(p.ShiftPoint(v[2].rec, 100, 0));
    v = Vertices(p, set);
    EXPECT_EQ(v.size(), 2u); // the chord now exceeds the diameter: no centre
}

TEST_F(Polyline, AppendSetVertexAndAddLine)
{
    TMRecordInfo info = {};
    std::snprintf(info.name, sizeof info.name, "Geoid");
    info.layer = -1;
    info.colour = 4;
    TMSegment segment = {};
    segment.x2 = 100;
    segment.kp1 = 1.0;
    segment.kp2 = 1.1;
    // The project's own method, not the test helper of the same name: it makes a two-vertex SET
    // from the segment's ends and writes the new record number back into the info.
    const int set = p.AddLine(info, segment);
    ASSERT_GT(set, 0);
    EXPECT_EQ(info.rec, set);
    std::vector<TMPointData> v = Vertices(p, set);
    EXPECT_DOUBLE_EQ(v[0].kp, 1.0);
    EXPECT_NEAR(v[1].kp, 1.1, 1e-12);
    // Appending uses just the far end of the segment, so the line grows by one vertex.
    EXPECT_EQ(p.AppendSetVertex(set, info, segment), set);
    EXPECT_EQ(p.GetVertexCount(set), 3);
    const int one = AddLine(p, {{5, 5}}, "One");
    // A SET with a single vertex cannot be extended this way, and the result is 0.
    EXPECT_EQ(p.AppendSetVertex(one, info, segment), 0);
}

TEST_F(Polyline, AddSetInBlocksOfTen)
{
    std::vector<double> xs, ys, zs;
    // 25 is not a multiple of ten, so a partly filled last block is covered too.
    for (int i = 0; i < 25; ++i)
    {
        xs.push_back(i * 10.0);
        ys.push_back(0.0);
        zs.push_back(-1.0);
    }
    const int colour = p.GetLayerColour(p.m_nCurrentLayer);
    const int set = p.AddSet(xs.data(), ys.data(), zs.data(), 25, "Long", -1, 3);
    ASSERT_GT(set, 0);
    EXPECT_EQ(p.GetVertexCount(set), 25);
    EXPECT_EQ(Xs(set), xs);
    EXPECT_EQ(p.GetLayerColour(p.m_nCurrentLayer), colour); // restored
    for (const TMPointData& v : Vertices(p, set))
        EXPECT_EQ(v.setrec, set);
    EXPECT_EQ(p.GetRecordName(set), "Long");
    // Without points nothing is made and nothing is named.
    const int before = p.GetObjectCount();
    // An empty input returns -1 and leaves the object count as it was.
    EXPECT_EQ(p.AddSet(xs.data(), ys.data(), zs.data(), 0, "Empty", -1, -1), -1);
    EXPECT_EQ(p.GetObjectCount(), before);
}

TEST_F(Polyline, RecordNamesAndLongTexts)
{
    const int set = AddLine(p, {{0, 0}, {1, 0}}, "S");
    ASSERT_TRUE(p.SetRecordName(set, "  padded  "));
    EXPECT_EQ(p.GetRecordName(set), "padded");
    ASSERT_TRUE(p.SetRecordName(set, std::string(100, 'n')));
    EXPECT_EQ(p.GetRecordName(set), std::string(80, 'n'));
    const std::string text(200, 't');
    ASSERT_TRUE(p.AddText(1, 2, 3, text, -1));
    // New records go at the end, so the object count is the number of the text just added.
    const int rec = p.GetObjectCount();
    TMRecordInfo info = {};
    ASSERT_TRUE(p.GetRecordInfo(rec, &info));
    EXPECT_EQ(info.type, 4);
    EXPECT_EQ(info.count, 200);
    info.colour = 9;
    ASSERT_TRUE(p.SetRecordInfo(rec, &info));
    ASSERT_TRUE(p.GetRecordInfo(rec, &info));
    EXPECT_EQ(info.count, 200); // the text survives a write of its record information
    EXPECT_EQ(info.colour, 9);
    // A changed name replaces the whole text, so the 200 characters shrink to the 5 of "short".
    // For a text record the vertex count is its length.
    std::snprintf(info.name, sizeof info.name, "short");
    ASSERT_TRUE(p.SetRecordInfo(rec, &info));
    EXPECT_EQ(p.GetVertexCount(rec), 5);
    EXPECT_FALSE(p.AddText(0, 0, 0, "", -1));
    TMPointData where = {};
    ASSERT_TRUE(p.GetTextInfo(rec, where));
    EXPECT_DOUBLE_EQ(where.z, 3.0);
}

TEST_F(Polyline, CountsOfPointsAndLines)
{
    AddLine(p, {{0, 0}, {1, 0}}, "Two");
    AddLine(p, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, "Five");
    EXPECT_EQ(p.CountPolylines("SURVEYLINES", false), 1);
    // The two counts divide the lines between them: "Two" has one segment and "Five" has several,
    // so each is counted once.
    EXPECT_EQ(p.CountSingleSegmentLines("SURVEYLINES", false), 1);
    EXPECT_EQ(p.CountPoints("SURVEYLINES", false, false), 0);
    // The flag decides whether vertices that belong to lines are counted: 2 + 5 = 7 with it, none
    // without.
    EXPECT_EQ(p.CountPoints("SURVEYLINES", true, false), 7);
    // The two vertices take records 1 and 2, so the SET is record 3. "Five" exists as well, but a
    // line of several segments is not found by this search.
    EXPECT_EQ(p.FindLineByName("Two", nullptr), 3);
    EXPECT_EQ(p.FindLineByName("Five", nullptr), -1);
    EXPECT_EQ(CTMProjectFile::GetLineKindName(2), "Route");
    EXPECT_EQ(CTMProjectFile::GetLineKindName(7), "Undefined Type (7)");
    EXPECT_EQ(CTMProjectFile::GetRecordTypeName(2), "Undefined Type (2)");
    EXPECT_EQ(CTMProjectFile::GetRecordTypeName(5), "SET");
}

TEST_F(Polyline, LayersByName)
{
    // The lookup ignores case, so no second layer is made.
    EXPECT_EQ(p.FindOrCreateLayer("surveylines"), 1);
    const int made = p.FindOrCreateLayer("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(p.GetLayerName(made), "ABCDEFGHIJKLMNOP");
    // Names are cut to 16 characters before they are compared. Both long names begin with A to P
    // and therefore mean the same layer.
    EXPECT_EQ(p.FindOrCreateLayer("ABCDEFGHIJKLMNOPXYZ"), made);
    p.SetLayerColours(made, 5, -1);
    TMLayerInfo info = {};
    info.layer = made;
    ASSERT_TRUE(p.GetLayerInfo(info));
    EXPECT_EQ(info.colour, 5);
    EXPECT_EQ(info.colour2, 5);
    // Isolating the new layer hides layer 1 until the isolation is cleared.
    ASSERT_TRUE(p.SetLayerProperties(made, 5, 5, true, false, true, false));
    EXPECT_FALSE(p.IsLayerShown(1));
    EXPECT_TRUE(p.IsLayerShown(made));
    p.ClearIsolation();
    EXPECT_TRUE(p.IsLayerShown(1));
    AddLine(p, {{0, 0}, {1, 0}}, "L");
    ASSERT_TRUE(p.DeleteLayer(0, false));
    EXPECT_EQ(p.GetLayerCount(), 3);
    // This differs from 0.3048 by only about 6e-7 and still must not be called feet.
    p.SetUnitScale(0.30480061);
    EXPECT_EQ(p.GetUnitName(), "User-Defined");
    p.SetUnitScale(0.3048);
    EXPECT_EQ(p.GetUnitName(), "Feet");
    EXPECT_FALSE(p.LinkRecordsToPolyline(3, 3, -1));
}

TEST_F(Polyline, SegmentsAfterRadiusPointsAreRecomputed)
{
    // A, arc to B, straight to D; every vertex carries its KP and
    // attributes as survey lines write them.
    const int set = AddLine(p, {{0, 0}, {50, 50}, {150, 50}}, "Arc");
    // The quarter arc is about 78.5 long and the straight 100, which gives these KPs.
    const double kps[] = {0.0, 0.0785, 0.1785};
    for (int n = 1; n <= 3; ++n)
    {
        TMPointData v = {};
        ASSERT_TRUE(p.GetPolylineVertex(set, &v, n));
        v.kp = kps[n - 1];
        v.attr1 = n;
        v.attr2 = 10 * n;
        v.radius1 = n == 1 ? 50.0 : 0.0;
        ASSERT_TRUE(p.SetPolylineVertex(set, &v, n));
    }
    // Recomputing must replace the old centre, not add another, so both passes expect one radius
    // point and the same two segments.
    for (int pass = 0; pass < 2; ++pass) // the second pass finds "radiuspoints" set
    {
        ASSERT_EQ(p.RecomputeRadiusPoints(set), 1);
        TMLineAttr line = {};
        ASSERT_TRUE(p.ReadLineAttr(set, line));
        EXPECT_EQ(line.radiuspoints, 1);
        std::vector<TMSegment> segments;
        ASSERT_EQ(p.GetPolylineSegments(set, segments), 2) << pass;
        // The columns follow the order of the values gathered below. Radius and attributes come
        // from the segment's starting vertex. The arc's second KP is 0.0785, taken from B and not
        // from the centre between them.
        const double expected[2][9] = {{0, 0, 50, 50, 0.0, 0.0785, 50.0, 1, 10},
                                       {50, 50, 150, 50, 0.0785, 0.1785, 0.0, 2, 20}};
        for (int i = 0; i < 2; ++i)
        {
            const TMSegment& s = segments[static_cast<std::size_t>(i)];
            const double got[9] = {s.x1, s.y1, s.x2, s.y2, s.kp1, s.kp2, s.radius, s.attr1, s.attr2};
            for (int k = 0; k < 9; ++k)
                EXPECT_NEAR(got[k], expected[i][k], 1e-9) << "pass " << pass << " segment " << i << " field " << k;
            EXPECT_EQ(s.rec, set);
            EXPECT_EQ(s.z1, 0.0);
        }
    }
}
