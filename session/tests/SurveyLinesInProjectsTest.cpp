// Survey lines written to CAD-engine project records and read back.

#include "TempFolder.h"

#include "cad/engine/CTMProjectFile.h"
#include "geometry/CSurveyLine.h"
#include "session/CProjectSettings.h"
#include "session/CSurveyLineTransformation.h"
#include "session/SurveyLinesInProjects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// KPs here grow by exactly the grid length, so they count as unscaled and may be recomputed. The
// attributes differ per section (1 and 11, 2 and 12, and so on), which would reveal sections that
// changed places.
CSurveyLine Route(const std::string& name, std::vector<std::pair<double, double>> points, double startKp)
{
    CSurveyLine line("/l/a.pro", name, CSurveyLine::KindSingle, 3, 12);
    std::vector<SectionRecord> records;
    double kp = startKp;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        SectionRecord r;
        r.startX = points[i - 1].first, r.startY = points[i - 1].second;
        r.endX = points[i].first, r.endY = points[i].second;
        r.kpStart = kp;
        kp += std::hypot(r.endX - r.startX, r.endY - r.startY);
        r.kpEnd = kp;
        r.Attribute1 = static_cast<double>(i);
        r.Attribute2 = 10.0 + static_cast<double>(i);
        records.push_back(r);
    }
    line.SetSections(&records);
    return line;
}

// The project file lies inside the temporary folder. With the folder declared first, the project
// is destroyed before it. Opening can fail without an exception, so the tests look at m_nLastError
// before using the project.
struct ProjectFixture : ::testing::Test
{
    TempFolder folder;
    CTMProjectFile project{(folder / "lines.pro").c_str(), 1, 0, 1};
};

} // namespace

TEST_F(ProjectFixture, ARouteRoundTripsWithKpsInKilometres)
{
    ASSERT_EQ(project.m_nLastError, 0);
    const CSurveyLine route = Route(std::string(100, 'n'), {{0, 0}, {100, 0}, {100, 200}, {300, 200}}, 1000);
    // WriteLineToProject returns the number of the new record, which is positive on success, and
    // the later calls use it to find the line again.
    const int record = WriteLineToProject(route, project);
    ASSERT_GT(record, 0);
    ASSERT_EQ(project.GetVertexCount(record), 4);
    // The line keeps its KPs in metres and the record in kilometres: 1000 becomes 1.0. Three
    // sections share their inner points and so give four vertices, which are numbered from 1.
    const double kms[] = {1.0, 1.1, 1.3, 1.5};
    for (int n = 1; n <= 4; ++n)
    {
        TMPointData p{};
        ASSERT_TRUE(project.GetPolylineVertex(record, &p, n));
        EXPECT_NEAR(p.kp, kms[n - 1], 1e-12);
    }
    // Names are cut to 80 characters on writing, so a longer name does not survive the round trip.
    EXPECT_EQ(project.GetRecordName(record), std::string(80, 'n'));

    CSurveyLine back;
    ASSERT_TRUE(ReadLineFromProject(project, record, back));
    // The route was built as KindSingle. That kind is not kept: a polyline record reads back as
    // KindRoute, with the record number as its line number.
    EXPECT_EQ(back.GetKind(), CSurveyLine::KindRoute);
    EXPECT_EQ(back.LineNumber(), record);
    ASSERT_EQ(back.GetSectionCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(back.Sections()[i].KpStart(), route.Sections()[i].KpStart(), 1e-9);
        EXPECT_NEAR(back.Sections()[i].KpEnd(), route.Sections()[i].KpEnd(), 1e-9);
        EXPECT_EQ(back.Sections()[i].EndX(), route.Sections()[i].EndX());
    }
}

TEST_F(ProjectFixture, PointsUnknownKindsAndShapeMismatches)
{
    ASSERT_EQ(project.m_nLastError, 0);
    CSurveyLine point("/l/a.pro", "P", CSurveyLine::KindPoint, 4, 3);
    point.SetPoint(5, 6, 7, 1.5, 2.5, 3.0);
    const int record = WriteLineToProject(point, project);
    ASSERT_GT(record, 0);
    CSurveyLine back;
    ASSERT_TRUE(ReadLineFromProject(project, record, back));
    EXPECT_EQ(back.GetKind(), CSurveyLine::KindPoint);
    EXPECT_EQ(back.Sections()[0].StartX(), 5);
    EXPECT_EQ(back.Sections()[0].Radius(), 3.0);

    // A kind that cannot be written must be refused before anything is added. The object count
    // shows that no half-made record stays behind.
    const int before = project.GetObjectCount();
    EXPECT_EQ(WriteLineToProject(CSurveyLine("/l/a.pro", "K3", 3, 9, 0), project), -1);
    EXPECT_EQ(project.GetObjectCount(), before);

    const CSurveyLine three = Route("R", {{0, 0}, {10, 0}, {10, 10}, {20, 10}}, 0);
    const int routeRecord = WriteLineToProject(three, project);
    const CSurveyLine two = Route("R", {{0, 0}, {10, 0}, {10, 10}}, 0);
    // An update in place cannot change the number of points: two sections do not fit a record made
    // from three. The moved line has the same shape, so its new end point and KPs are accepted.
    EXPECT_FALSE(UpdateRecordFromLine(two, project, routeRecord));
    CSurveyLine moved = Route("R", {{0, 0}, {10, 0}, {10, 10}, {25, 10}}, 500);
    EXPECT_TRUE(UpdateRecordFromLine(moved, project, routeRecord));
    ASSERT_TRUE(ReadLineFromProject(project, routeRecord, back));
    EXPECT_EQ(back.Sections()[2].EndX(), 25);
    EXPECT_NEAR(back.Sections()[0].KpStart(), 500, 1e-9);
}

TEST_F(ProjectFixture, TransformationUpdatesARecordInPlace)
{
    ASSERT_EQ(project.m_nLastError, 0);
    // KPs at one unit per unit of length: grid KPs, free to be recomputed.
    const CSurveyLine route = Route("R", {{0, 0}, {100, 0}, {100, 100}}, 0);
    const int record = WriteLineToProject(route, project);
    ASSERT_GT(record, 0);

    // Ellipsoidal lengths of half the grid lengths.
    struct Half final : Kve::ITransformationHelper
    {
        bool IsValid() const override { return true; }
        Inverse GetInverse(double x1, double y1, double x2, double y2) const override
        {
            return {std::hypot(x2 - x1, y2 - y1) / 2, 0.0};
        }
        double GetConvergence(double, double) const override { return 0.0; }
        std::optional<Point> ToGrid(const Point& p) const override { return p; }
    };
    CProjectSettings settings(0, 0);
    settings.SetOption(6, 0);
    CSurveyLineTransformation transformation;
    transformation.SetHelper(std::make_unique<Half>(), &settings);
    std::vector<TMSegment> segments;
    ASSERT_EQ(project.GetPolylineSegments(record, segments), 2);
    // This changes just the copied segments, as the project is not passed in. Two lengths of 100,
    // halved, bring the last KP to 0.1 km.
    ASSERT_TRUE(transformation.UpdateSegments(segments.data(), 2, true));
    EXPECT_NEAR(segments[1].kp2, 0.1, 1e-12);
    EXPECT_EQ(segments[1].rec, record) << "the engine's own values stay";

    // This call is what changes the stored record. Read back in metres, the end KP is 100, half of
    // the 200 it was written with.
    ASSERT_TRUE(transformation.UpdateProjectRecord(project, record, true));
    CSurveyLine back;
    ASSERT_TRUE(ReadLineFromProject(project, record, back));
    EXPECT_NEAR(back.Sections()[1].KpEnd(), 100, 1e-9);
}

TEST_F(ProjectFixture, UpdatingARouteWithAnArcSkipsTheArcCentre)
{
    // An arc from (0, 0) to (100, 0) and a straight piece north: the SET
    // holds A, the arc centre, B and D.
    CSurveyLine line("/l/a.pro", "Arc", CSurveyLine::KindRoute, 3, 12);
    // The KPs are set by hand to 100 per section. The shorter arc with radius 80 over this chord
    // would be about 108 long, so a recomputed KP would be noticed.
    std::vector<SectionRecord> records(2);
    records[0].endX = 100, records[0].radius = 80, records[0].kpEnd = 100, records[0].Attribute1 = 1;
    records[1].startX = 100, records[1].endX = 100, records[1].endY = 100;
    records[1].kpStart = 100, records[1].kpEnd = 200, records[1].Attribute1 = 2;
    line.SetSections(&records);
    const int record = WriteLineToProject(line, project);
    ASSERT_GT(record, 0);
    // Two sections would normally need three vertices, and the fourth is the arc centre. An update
    // that matched vertices to section ends one by one would write B over the centre.
    ASSERT_EQ(project.GetVertexCount(record), 4);

    // The route moved 10 east, written over the record in place.
    for (SectionRecord& r : records)
        r.startX += 10, r.endX += 10;
    // Both ends of each section moved by the same 10, so the sections still meet and the shape
    // still fits the record.
    line.SetSections(&records);
    ASSERT_TRUE(UpdateRecordFromLine(line, project, record));
    ASSERT_EQ(project.GetVertexCount(record), 4);
    std::vector<TMSegment> segments;
    ASSERT_EQ(project.GetPolylineSegments(record, segments), 2);
    // Each row holds start, end, KPs in kilometres, radius and first attribute. The second row
    // starting at (110, 0) proves that B landed behind the centre, and radius 80 that the arc is
    // still an arc.
    const double expected[2][8] = {{10, 0, 110, 0, 0.0, 0.1, 80, 1}, {110, 0, 110, 100, 0.1, 0.2, 0, 2}};
    for (int i = 0; i < 2; ++i)
    {
        const TMSegment& s = segments[static_cast<std::size_t>(i)];
        const double got[8] = {s.x1, s.y1, s.x2, s.y2, s.kp1, s.kp2, s.radius, s.attr1};
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(got[k], expected[i][k], 1e-9) << "segment " << i << " field " << k;
    }
    CSurveyLine back;
    ASSERT_TRUE(ReadLineFromProject(project, record, back));
    ASSERT_EQ(back.GetSectionCount(), 2);
    EXPECT_NEAR(back.Sections()[0].Radius(), 80, 1e-9);
    EXPECT_NEAR(back.Sections()[1].EndY(), 100, 1e-9);
}
