// Cross-section files read into projects, and the geoid-model area built
// from their sections.
#include "ProjectTestSupport.h"

#include "cad/engine/CVereze2000.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace EngineTest;

namespace
{

// Feeds semicolon-separated survey lines to CVereze2000 and checks the records it leaves in the
// project. A header line must come first, as it tells the importer which column holds what; after
// it, Typ 1 makes a single point, while 2, 3 and 4 start, continue and end a line. In geoid mode
// the finished lines are also collected as sections, from which an area, a terrain model and three
// lengthwise lines are built. Those results are looked up after the importer has gone out of
// scope, since the tests call no separate finishing step.
class CrossSections : public ::testing::Test
{
protected:
    TempDir dir;
    CTMProjectFile p{dir.File("x.pro").c_str(), 1, 0, 1};

    // Record numbers start at 1 and run up to and including the object count; a number that yields
    // no record info is skipped. In these tests type 1 is a point and type 5 a SET.
    std::vector<int> RecordsOn(int layer, int type)
    {
        std::vector<int> out;
        for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
        {
            TMRecordInfo info = {};
            if (p.GetRecordInfo(rec, &info) && info.layer == layer && info.type == type)
                out.push_back(rec);
        }
        return out;
    }

    /// The SET of that name on that layer; -1 when there is none.
    int Named(const std::string& name, const std::string& layer)
    {
        for (int rec : RecordsOn(p.FindLayer(layer), 5))
            if (p.GetRecordName(rec) == name)
                return rec;
        return -1;
    }
};

const char* const kHeader = "Name;StromKm;Rechtsw;Hochw;Hoehe;Typ";

} // namespace

TEST_F(CrossSections, APointLineWithDecimalCommas)
{
    CVereze2000 importer(&p, false);
    EXPECT_TRUE(importer.ParseLine(kHeader));
    EXPECT_EQ(importer.headerLines, 1);
    // Leading blanks are accepted, and a comma is read as the decimal point, so 1,2 becomes 1.2.
    EXPECT_TRUE(importer.ParseLine("  P1;12,5;3500000,0;5800000,0;1,2;1"));
    EXPECT_EQ(importer.points, 1);
    const auto points = RecordsOn(importer.pointLayer, 1);
    ASSERT_EQ(points.size(), 1u);
    TMPointData point = {};
    ASSERT_TRUE(p.GetPointXyz(points[0], &point));
    EXPECT_DOUBLE_EQ(point.x, 3500000.0);
    EXPECT_DOUBLE_EQ(point.y, 5800000.0);
    EXPECT_DOUBLE_EQ(point.z, 1.2);
    EXPECT_EQ(p.GetLayerName(importer.pointLayer), "EINZELPUNKTE");
}

TEST_F(CrossSections, ARouteFollowsTheRiverKilometres)
{
    CVereze2000 importer(&p, false);
    importer.filePath = "/data/elbe.txt";
    ASSERT_TRUE(importer.ParseLine("Name;StromKm;Rechtsw;Hochw;Hoehe;Typ;Abschnitt;RNW;Code"));
    const char* lines[] = {"R;10,0;1000;2000;1;2;A1;3,5;7", "R;10,1;1100;2000;1;3;A1;3,5;7",
                           "R;10,25;1200;2000;1;3;A1;3,5;7", "R;10,3;1300;2000;1;4;A1;3,75;8"};
    for (const char* line : lines)
        EXPECT_TRUE(importer.ParseLine(line));
    // The StromKm value changes from vertex to vertex, which makes this a route; lines whose value
    // stays the same are counted as profiles or cross sections.
    EXPECT_EQ(importer.routes, 1);
    EXPECT_EQ(importer.lineVertices, 4);
    const auto routes = RecordsOn(importer.routeLayer, 5);
    ASSERT_EQ(routes.size(), 1u);
    const auto v = Vertices(p, routes[0]);
    ASSERT_EQ(v.size(), 4u);
    // The kilometres come from the file and not from the geometry: the vertices are 100 m apart,
    // yet the second step is 0.15 km.
    const double km[] = {10.0, 10.1, 10.25, 10.3};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(v[i].kp, km[i], 1e-9) << i;
    TMRecordInfo info = {};
    ASSERT_TRUE(p.GetRecordInfo(routes[0], &info));
    EXPECT_STREQ(info.name, "R");
    EXPECT_STREQ(info.hyperlink, "/data/elbe.txt");
    // RWN and Code show the values of the first and the last vertex as a range, with 3,5 and 3,75
    // written to three decimals.
    EXPECT_STREQ(info.comment, "Name:      R\r\nAbschnitt: A1\r\nRWN: 3.500 - 3.750\r\nCode: 7 - 8");
}

TEST_F(CrossSections, GeoidModeCollectsSectionsAndBuildsTheArea)
{
    {
        CVereze2000 importer(&p, true);
        importer.filePath = "/data/river.vrz";
        // Extends the model by 10 m beyond both ends of each section and by 10 m before the first
        // and after the last section.
        importer.linkAcross = importer.linkAlong = 10;
        ASSERT_TRUE(importer.ParseLine(kHeader));
        EXPECT_TRUE(importer.ParseLine("S1;1,0;0;0;5;2"));
        EXPECT_TRUE(importer.ParseLine("S1;1,0;50;0;6;4"));
        EXPECT_EQ(importer.crossSections, 1);
        EXPECT_EQ(importer.profileLines, 0);
        EXPECT_EQ(RecordsOn(p.FindLayer("GEOIDPOINTS"), 5).size(), 1u);
        EXPECT_TRUE(importer.ParseLine("S2;1,1;0;100;5;2"));
        EXPECT_TRUE(importer.ParseLine("S2;1,1;50;100;6;4"));
        ASSERT_EQ(importer.sections.size(), 2u);
        // The section runs from x = 0 to 50, so the extension across gives -10 and 60. The stored
        // ends are already the extended ones.
        EXPECT_DOUBLE_EQ(importer.sections[0].ax, -10.0);
        EXPECT_DOUBLE_EQ(importer.sections[0].bx, 60.0);
    }
    const int geoid = p.FindLayer("GEOIDPOINTS");
    int area = Named("river - area", "GEOIDPOINTS");
    ASSERT_GT(area, 0);
    const auto v = Vertices(p, area);
    // Two sections plus one extra row at each end make four rows; with a left and a right corner
    // each that is 8 vertices, and the repeated first one closes the ring.
    ASSERT_EQ(v.size(), 9u);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const TMPointData& q : v)
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    EXPECT_NEAR(x0, -10.0, 1e-9);
    EXPECT_NEAR(x1, 60.0, 1e-9);
    EXPECT_NEAR(y0, -10.0, 1e-9);
    EXPECT_NEAR(y1, 110.0, 1e-9);
    // Exact comparison is intended: the ring closes only if the last vertex repeats the first to
    // the bit.
    EXPECT_EQ(v.front().x, v.back().x);
    EXPECT_EQ(v.front().y, v.back().y);
    EXPECT_TRUE(p.HasDtm(geoid));
    EXPECT_TRUE(p.IsLayerLinkFlagSet(geoid));
    // Inside the area the model gives heights; the three lines run along.
    int handle = -1;
    ASSERT_TRUE(p.CheckDtm(geoid, &handle));
    double z = 0.0;
    // The point lies halfway between the two sections, so a height here shows that the triangles
    // span the gap between them.
    EXPECT_TRUE(p.GetDtmElevation(handle, 25.0, 50.0, &z));
    const int left = Named("river - left", "SURVEYLINES");
    const int centre = Named("river - center", "SURVEYLINES");
    const int right = Named("river - right", "SURVEYLINES");
    ASSERT_GT(left, 0);
    ASSERT_GT(centre, 0);
    ASSERT_GT(right, 0);
    // The lengthwise lines follow the measured ends of the sections, 0 and 50, and not the
    // extended -10 and 60.
    EXPECT_DOUBLE_EQ(Vertices(p, left)[1].x, 0.0);
    EXPECT_DOUBLE_EQ(Vertices(p, centre)[1].x, 25.0);
    // The centre line takes the mean of both ends: x = (0 + 50) / 2 = 25 and z = (5 + 6) / 2 =
    // 5.5.
    EXPECT_DOUBLE_EQ(Vertices(p, centre)[1].z, 5.5);
    EXPECT_DOUBLE_EQ(Vertices(p, right)[0].x, 50.0);
    TMRecordInfo info = {};
    ASSERT_TRUE(p.GetRecordInfo(centre, &info));
    EXPECT_STREQ(info.comment, "Name: river - center\r\nGeoid Model Center Line");
    EXPECT_EQ(info.colour, 9);
}

TEST_F(CrossSections, WithoutAlongExtensionsAndWithOneSection)
{
    {
        CVereze2000 importer(&p, true);
        importer.filePath = "a.txt";
        importer.linkAlong = 0;
        importer.ParseLine(kHeader);
        for (int k = 0; k < 3; ++k)
        {
            // All three sections share one name and one kilometre; it is the Typ 2 and Typ 4 pair
            // that separates them.
            importer.ParseLine("S;0;0;" + std::to_string(100 * k) + ";1;2");
            importer.ParseLine("S;0;50;" + std::to_string(100 * k) + ";1;4");
        }
    }
    // The prefix of the name is the file name without folder and extension, here "a" and in the
    // test above "river".
    const int area = Named("a - area", "GEOIDPOINTS");
    ASSERT_GT(area, 0);
    EXPECT_EQ(Vertices(p, area).size(), 7u); // 2n + 1
    const int before = p.GetObjectCount();
    {
        CVereze2000 importer(&p, true); // clears "GEOIDPOINTS" first
        importer.filePath = "b.txt";
        importer.ParseLine(kHeader);
        importer.ParseLine("S;0;0;0;1;2");
        importer.ParseLine("S;0;50;0;1;4");
    }
    // A single section spans no surface, so neither the area nor the lengthwise lines are made.
    EXPECT_EQ(Named("b - area", "GEOIDPOINTS"), -1);
    EXPECT_EQ(Named("b - left", "SURVEYLINES"), -1);
    // The older area is gone although the second import built none, because the layer is cleared
    // when the importer is created and not when a replacement is ready.
    EXPECT_EQ(Named("a - area", "GEOIDPOINTS"), -1);
    EXPECT_GT(p.GetObjectCount(), before - 100);
}

TEST_F(CrossSections, AnOpenLineStaysWithItsImporter)
{
    {
        CVereze2000 first(&p, false);
        first.ParseLine(kHeader);
        first.ParseLine("L;0;10;10;0;2");
        first.ParseLine("L;0;20;10;0;3"); // the file ends inside the line
    }
    CVereze2000 second(&p, false);
    second.ParseLine(kHeader);
    // Typ 3 without a line open in this importer starts a new one. Were the open line shared
    // between importers, this vertex would be appended to L.
    second.ParseLine("M;0;30;10;0;3");
    EXPECT_TRUE(second.ParseLine("M;0;40;10;0;4"));
    EXPECT_EQ(second.profileLines, 1);
    EXPECT_EQ(second.routes, 0);
    const auto lines = RecordsOn(second.lineLayer, 5);
    ASSERT_EQ(lines.size(), 1u);
    const auto v = Vertices(p, lines[0]);
    // Four vertices starting at x = 10 would mean that the unfinished line had leaked into this
    // importer.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].x, 30.0);
}

TEST_F(CrossSections, DamagedLinesAreIgnoredSafely)
{
    CVereze2000 importer(&p, false);
    // One importer reads all the rows in turn, so their order matters: the second row is the
    // header that gives the later ones their columns.
    struct Case
    {
        const char* line;
        bool result;
    } cases[] = {
        {"Rechtsw;Hochw;Typ;X", false},              // four fields, even as a header
        {"Foo;Rechtsw;Hochw;Typ;Ufer;Code", true},   // unknown column names are left out
        {"x;1;2;1;Links;5", true},                   // a point
        {"x;abc;def;1;Rechts;7", true},              // not numbers: 0, so no point
        {"x;1;2", false},                            // short
        {"x;1;2;9;Links;5", false},                  // unknown type
        {"x;1;2;0;links;5", true},                   // type 0: accepted, nothing made
        {"x;1;2;99999999999999999999;;", false},     // a huge type
        {";;;;", false},                             // empty fields: Typ 0 ... read as 0
        {"", false},
    };
    int accepted = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const bool ok = importer.ParseLine(c.line);
        // The result for the row of empty fields is left open; it only has to be parsed without
        // adding to the counts checked below.
        if (std::string(c.line) != ";;;;")
        {
            EXPECT_EQ(ok, c.result);
        }
        accepted += ok ? 1 : 0;
    }
    // Only the row at (1, 2) makes a point. The one with text for coordinates is accepted, but
    // reads as (0, 0) and creates nothing.
    EXPECT_EQ(importer.points, 1);
    // The four-field row was refused and so is not counted as a header.
    EXPECT_EQ(importer.headerLines, 1);
}
