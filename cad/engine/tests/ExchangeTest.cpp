// DXF and DGN exchange, checked with GDAL's ogrinfo and ogr2ogr.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <cstdlib>

using namespace EngineTest;

namespace
{

// Runs the command through the shell and hands back what it writes to standard output. The exit
// status is dropped and a pipe that cannot be opened gives an empty string, so callers judge the
// run by its text; they append 2>&1 to have a tool's error messages in that text, and so in the
// failure output of the test.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    // fgets takes at most 511 characters at a time and keeps the line end, so a longer line
    // arrives in pieces that join up again here.
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

// Names of the entries directly in the folder, without their paths and without descending. A set
// makes two listings comparable whatever order the file system returns; contents are not part of
// the comparison.
std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

/// Fills a project with a point, a text, a PLINE and a SET with an arc on
/// two layers.
void Fill(CTMProjectFile& p)
{
    p.AddPoint(500010.0, 6200020.0, -3.25, "P1", 0.0, false, -1);
    // The byte E9 is the e with acute accent in Windows-1252, the encoding of project texts. The
    // tests expect C3 A9 from ogrinfo, which prints UTF-8, and E9 again after an import.
    p.AddText(500001.0, 6200002.0, 1.5, "Caf\xE9", -1);
    // Coordinates in x, y pairs, hence two vertices. No height is given, and the DXF test expects
    // both at height 0.
    const double xy[] = {500000, 6200000, 500100, 6200000};
    const int other = p.FindOrCreateLayer("PLAN");
    p.AddPolyline(xy, "Base", other);
    // The first two vertices are both 50 from (500050, 6200100), so the arc put between them is a
    // quarter circle about that point. The last segment runs straight on to (500150, 6200150).
    const int set = AddLine(p, {{500000, 6200100}, {500050, 6200150}, {500150, 6200150}}, "Arc");
    TMPointData v = {};
    // The vertex is read before it is written back, so that its position and other members stay as
    // they are and just radius1 changes.
    p.GetPolylineVertex(set, &v, 1);
    v.radius1 = 50.0;
    p.SetPolylineVertex(set, &v, 1);
    p.RecomputeRadiusPoints(set);
}

} // namespace

// Exports the filled project and lets ogrinfo judge the file, so an error that our own writer and
// reader share cannot hide. The name is given without an extension, and the message has to show
// that .dxf was added.
TEST(Exchange, OgrinfoReadsOurDxf)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    Fill(p);
    // Created after the project is filled, so the count of one below concerns the export alone.
    MessageCatcher messages;
    ASSERT_TRUE(p.ExportDwg(true, dir.File("Plan").c_str(), false, false)) << p.m_strMessage;
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Successfully exported to DXF File " + dir.File("Plan.dxf"));
    const std::string info = RunCommand("ogrinfo -al " + dir.File("Plan.dxf") + " 2>&1");
    // One feature each for the point, the text, the PLINE and the SET: the arc must stay part of
    // its line and not become an entity of its own.
    EXPECT_NE(info.find("Feature Count: 4"), std::string::npos) << info;
    EXPECT_NE(info.find("POINT Z (500010 6200020 -3.25)"), std::string::npos) << info;
    EXPECT_NE(info.find("LINESTRING Z (500000 6200000 0,500100 6200000 0)"), std::string::npos) << info;
    EXPECT_NE(info.find("Layer (String) = PLAN"), std::string::npos);
    EXPECT_NE(info.find("Text (String) = Caf\xC3\xA9"), std::string::npos) << info;
    // The arc arrives as chords, every point on the circle of radius 50.
    const std::regex arc(R"(LINESTRING Z \((500000 6200100 0,[^)]*)\))");
    // The match holds iterators into info, so info has to outlive it and stay unchanged.
    std::smatch m;
    const std::string::const_iterator from = info.begin();
    ASSERT_TRUE(std::regex_search(from, info.end(), m, arc)) << info;
    // Each comma becomes a line end, so that getline delivers one vertex "x y z" at a time.
    std::istringstream points(std::regex_replace(m[1].str(), std::regex(","), "\n"));
    std::string row;
    int n = 0;
    while (std::getline(points, row))
    {
        double x = 0, y = 0, z = 0;
        std::istringstream(row) >> x >> y >> z;
        // Past x = 500050 the line is straight and leaves the circle: its last vertex lies about
        // 111.8 from the centre, not 50. The small margin still lets the arc's own end point, at
        // exactly 500050, be checked.
        if (x > 500050.000001)
            break;
        EXPECT_NEAR(std::hypot(x - 500050.0, y - 6200100.0), 50.0, 1e-6) << row;
        ++n;
    }
    // The count is what proves the curve. Both ends of the arc lie on the circle, so a plain
    // straight segment would pass the distance check with its two points.
    EXPECT_GT(n, 40);
}

// Opens DXF files directly through the project constructor: first one written by our export, then
// one written by ogr2ogr. Opening has to import the drawing and place a project of the same base
// name beside it, so ours.dxf gives ours.pro.
TEST(Exchange, OurDxfAndAnOgr2ogrDxfImportOnOpen)
{
    TempDir dir;
    {
        // The inner block closes the source project before its export is opened.
        CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
        Fill(p);
        ASSERT_TRUE(p.ExportDwg(true, dir.File("ours.dxf").c_str(), false, true));
    }
    CTMProjectFile q(dir.File("ours.dxf").c_str(), 1, 0, 1);
    ASSERT_EQ(q.m_nLastError, 0) << q.m_strMessage;
    EXPECT_EQ(q.m_szPath, dir.File("ours.pro"));
    EXPECT_GE(q.FindLayer("PLAN"), 0);
    // P1 alone counts as a point; the text and the vertices of the lines do not.
    EXPECT_EQ(q.CountPoints(nullptr, false, false), 1);
    TMPointData text = {};
    bool foundText = false;
    // Record numbers start at 1 and run up to and including GetObjectCount. GetTextInfo also
    // serves as the test for a text record, and foundText keeps the loop from passing when there
    // is none.
    for (int rec = 1; rec <= q.GetObjectCount(); ++rec)
        if (q.GetTextInfo(rec, text))
        {
            foundText = true;
            // A text's wording comes back in the name of its TMRecordInfo, while GetRecordName
            // stays empty for it.
            EXPECT_EQ(q.GetRecordName(rec), "");
            TMRecordInfo info = {};
            q.GetRecordInfo(rec, &info);
            EXPECT_STREQ(info.name, "Caf\xE9");
        }
    EXPECT_TRUE(foundText);

    // GeoJSON is the neutral source from which ogr2ogr makes a DXF that our writer had no hand in.
    // All nine line coordinates differ, so a swapped axis or vertex would show.
    WriteBytes(dir.File("in.geojson"),
               R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[1,2,3],[4,5,6],[7,8,9]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[10,20,30]}}]})");
    ASSERT_EQ(std::system(("ogr2ogr -f DXF " + dir.File("theirs.dxf") + " " + dir.File("in.geojson")).c_str()), 0);
    CTMProjectFile r(dir.File("theirs.dxf").c_str(), 1, 0, 1);
    ASSERT_EQ(r.m_nLastError, 0) << r.m_strMessage;
    r.Engine().TM_SelectByType(5, 0, 3, 0);
    int rec = 0;
    // A result of 0 means success, and rec then receives the number of the record found, which is
    // needed to fetch its vertices.
    ASSERT_EQ(r.Engine().TM_Search4SelectRec(0, 0, 1, 1, &rec), 0);
    const std::vector<TMPointData> v = Vertices(r, rec);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[2].x, 7.0);
    EXPECT_DOUBLE_EQ(v[2].z, 9.0);
    // Each vertex read back refers to the line it belongs to; the check takes the last one as a
    // sample.
    EXPECT_EQ(v[2].setrec, rec);
}

// The text stands where the x coordinate of the LINE belongs, and the file breaks off there. The
// refusal has to give an error code and exactly one message with the file's path.
TEST(Exchange, GarbageDxfIsRefusedAndNothingOnDiskChanges)
{
    TempDir dir;
    WriteBytes(dir.File("junk.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
    // Taken after the junk file is written and before it is opened, so that a project or temporary
    // file left by the failed import shows up as a difference.
    const auto before = Listing(dir.File(""));
    {
        // The block ends the project's life before the folder is listed again, so files it might
        // leave on closing are covered too.
        MessageCatcher messages;
        CTMProjectFile p(dir.File("junk.dxf").c_str(), 1, 1, 1);
        EXPECT_NE(p.m_nLastError, 0);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find(dir.File("junk.dxf")), std::string::npos) << messages.messages[0];
    }
    EXPECT_EQ(Listing(dir.File("")), before);
}

// GDAL reads some files for ever (its own ogrinfo too) and cannot be told to
// stop: an import that takes longer than a file of its size can need is
// ended and the file named, the project left as it was. The stall is the
// tests' stand-in for such a file.
TEST(Exchange, AnImportThatNeverEndsIsStoppedAndTheFileNamed)
{
    TempDir dir;
    {
        CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
        Fill(p);
        ASSERT_TRUE(p.ExportDwg(true, dir.File("ours.dxf").c_str(), false, true));
    }
    ::setenv("KVE_CAD_GDAL_IMPORT_STALLS", "1", 1);
    // Starts collecting after the export, so the one message expected below can come from the
    // import alone.
    MessageCatcher messages;
    CTMProjectFile q(dir.File("ours.dxf").c_str(), 1, 1, 1);
    ::unsetenv("KVE_CAD_GDAL_IMPORT_STALLS");
    // The checks wait until the variable is cleared: an ASSERT that failed earlier would leave the
    // test with the stall still switched on for the tests that follow in this process.
    EXPECT_NE(q.m_nLastError, 0);
    ASSERT_EQ(messages.messages.size(), 1u) << q.m_strMessage;
    EXPECT_NE(messages.messages[0].find(dir.File("ours.dxf")), std::string::npos) << messages.messages[0];
    EXPECT_NE(messages.messages[0].find("GDAL did not finish reading it within 10 s"), std::string::npos)
        << messages.messages[0];
    // The import was to create ours.pro beside the DXF, so its absence shows that the stopped
    // import left no half-filled project.
    EXPECT_FALSE(std::filesystem::exists(dir.File("ours.pro")));
}

// The first argument false asks for DWG instead of DXF, which shows in the .dwg that the message
// has after the path. Both directions must return false, and so must the import of a DGN file that
// starts like version 8.
TEST(Exchange, DwgAndDgnV8AreNotAvailable)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    MessageCatcher messages;
    EXPECT_FALSE(p.ExportDwg(false, dir.File("out/plan").c_str(), false, false));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("Could not write DXF file " + dir.File("out/plan.dwg")), std::string::npos);
    EXPECT_FALSE(p.ImportDwg(false, dir.File("a.dwg")));
    // The first string has an explicit length of 8, and 600 zero bytes follow it. The cause of the
    // refusal is read from the engine's error text.
    WriteBytes(dir.File("v8.dgn"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
    EXPECT_FALSE(p.ImportDgn(dir.File("v8.dgn"), "", 1, 0, 1, 0));
    EXPECT_NE(p.Engine().TM_ErrorText().find("version 8"), std::string::npos);
}

// Exports to DGN and reads the file twice, with GDAL and with our own importer. DGN coordinates
// are whole steps of a unit, so values are compared within the step size that the engine reports
// for its last export.
TEST(Exchange, OurDgnReadsBackWithinItsResolution)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    Fill(p);
    MessageCatcher messages;
    ASSERT_TRUE(p.ExportDgn(dir.File("plan.dgn"), "", "")) << p.m_strMessage;
    EXPECT_EQ(messages.messages.at(0), "Successfully exported to DGN File " + dir.File("plan.dgn"));
    const double resolution = p.Engine().TM_LastDgnResolution();
    EXPECT_GT(resolution, 0.0);
    EXPECT_LE(resolution, 1e-5);
    const std::string info = RunCommand("ogrinfo -al " + dir.File("plan.dgn") + " 2>&1");
    // DGN keeps a point as a line of length zero.
    const std::regex point(R"(Z \(50001([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)[,)])");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, point)) << info;
    // The pattern consumed the leading 50001 outside the group, so it is put back before
    // conversion: "50001" and "0" give 500010.
    EXPECT_NEAR(std::stod("50001" + m[1].str()), 500010.0, resolution);
    EXPECT_NEAR(std::stod(m[2]), 6200020.0, resolution);
    EXPECT_NEAR(std::stod(m[3]), -3.25, resolution);
    // And our own reader takes it in.
    CTMProjectFile q(dir.File("plan.dgn").c_str(), 1, 0, 1);
    ASSERT_EQ(q.m_nLastError, 0) << q.m_strMessage;
    EXPECT_EQ(q.m_szPath, dir.File("plan.pro"));
    EXPECT_EQ(q.CountPoints(nullptr, false, false), 1); // the zero-length line is a point again
    // The SET with the arc comes back as the one polyline, and the PLINE with its two vertices as
    // the single-segment line.
    EXPECT_EQ(q.CountPolylines(nullptr, false), 1);
    EXPECT_EQ(q.CountSingleSegmentLines(nullptr, false), 1);
}

// A DGN element has a level from 0 to 63, while a project may have more layers. Layers up to 63
// keep their number as level and higher ones share level 63; the table written next to the drawing
// carries the names.
TEST(Exchange, DgnPutsEachLayerOnItsLevelAndTheTableRestoresTheNames)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    ASSERT_TRUE(p.SetLayerName(0, "BASE"));
    // Layers that the new project already has are renamed and the others created in ascending
    // order, so that layer n is named Ln. Creation has to return exactly the next number, or the
    // level checks below would compare the wrong layers.
    for (int layer = 1; layer <= 65; ++layer)
        if (layer < p.GetLayerCount())
            ASSERT_TRUE(p.SetLayerName(layer, "L" + std::to_string(layer)));
        else
            ASSERT_EQ(p.FindOrCreateLayer("L" + std::to_string(layer)), layer);
    // One point per case, told apart by its x.
    const std::map<int, int> levelOfLayer = {{0, 0}, {1, 1}, {2, 2}, {40, 40}, {63, 63}, {64, 63}, {65, 63}};
    // The x encodes the layer, so layer 65 sits at 1065 and can be recognised after the file has
    // dropped the layer number.
    for (auto [layer, level] : levelOfLayer)
        ASSERT_TRUE(p.AddPoint(1000.0 + layer, 2000.0, 5.0, 0.0, false, layer));
    MessageCatcher messages;
    ASSERT_TRUE(p.ExportDgn(dir.File("plan.dgn"), dir.File("plan.levels"), "")) << p.m_strMessage;

    // GDAL's reader sees the levels.
    const std::string info = RunCommand("ogrinfo -al " + dir.File("plan.dgn") + " 2>&1");
    // Pairs each Level line with the next geometry whose y starts with 2000. The lazy [\s\S]*? is
    // needed because a dot does not match line ends. For layer 65 the groups are 63 and 1065,
    // which gives seen[65] = 63.
    const std::regex feature(R"(Level \(Integer\) = (\d+)[\s\S]*?Z \((\d+)(\.\d*)? 2000)");
    std::map<int, int> seen;
    for (std::sregex_iterator it(info.begin(), info.end(), feature), end; it != end; ++it)
        seen[std::stoi((*it)[2].str()) - 1000] = std::stoi((*it)[1].str());
    // Comparing whole maps also catches a point that is missing or one too many.
    EXPECT_EQ(seen, levelOfLayer) << info;

    // Read back with the table: the layer names come back, the shared level under the name of
    // its first layer.
    CTMProjectFile q(dir.File("back.pro").c_str(), 1, 0, 1);
    ASSERT_TRUE(q.ImportDgn(dir.File("plan.dgn"), dir.File("plan.levels"), 1, 0, 1, 0)) << q.Engine().TM_ErrorText();
    std::map<int, std::string> names;
    for (int rec = 1; rec <= q.GetObjectCount(); ++rec)
    {
        TMPointData pt = {};
        TMRecordInfo record = {};
        if (q.GetRecordInfo(rec, &record) && record.type == 1 && q.GetPointXyz(rec, &pt))
            names[static_cast<int>(std::lround(pt.x)) - 1000] = q.GetLayerName(record.layer);
    }
    // Layers 64 and 65 were written on level 63, whose first layer is L63, so their points return
    // under that name.
    const std::map<int, std::string> expected = {{0, "BASE"}, {1, "L1"},   {2, "L2"},  {40, "L40"},
                                                 {63, "L63"}, {64, "L63"}, {65, "L63"}};
    EXPECT_EQ(names, expected);

    // Without a table the levels are named by number.
    CTMProjectFile r(dir.File("bare.pro").c_str(), 1, 0, 1);
    ASSERT_TRUE(r.ImportDgn(dir.File("plan.dgn"), "", 1, 0, 1, 0));
    EXPECT_GE(r.FindLayer("LEVEL 40"), 0);
}

// Imports one drawing with handwritten level tables, each line a level number, a tab and a name. A
// carriage return that stayed on a name, as in "BASE" followed by \r, would fail the comparison of
// names.
TEST(Exchange, DgnLevelTablesWithEitherLineEndAndAMissingTable)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    ASSERT_TRUE(p.SetLayerName(0, "BASE"));
    ASSERT_EQ(p.FindOrCreateLayer("SURVEYLINES"), 1);
    ASSERT_TRUE(p.AddPoint(1000.0, 2000.0, 5.0, 0.0, false, 0));
    ASSERT_TRUE(p.AddPoint(1001.0, 2000.0, 5.0, 0.0, false, 1));
    MessageCatcher messages;
    // Exported without a table, so the names found after an import can come from the tables below
    // alone.
    ASSERT_TRUE(p.ExportDgn(dir.File("plan.dgn"), "", "")) << p.m_strMessage;

    struct Case
    {
        const char* name;
        std::string table; // empty: the named table is not there
    };
    const Case cases[] = {{"LF", "0\tBASE\n1\tSURVEYLINES\n"},
                          {"CRLF", "0\tBASE\r\n1\tSURVEYLINES\r\n"},
                          {"CRLF, no last line end", "0\tBASE\r\n1\tSURVEYLINES"},
                          {"missing", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The address difference gives the case's index and relies on c being a reference into the
        // array; a copy would make it meaningless. Separate file names keep the cases apart, so
        // t3.levels of the last case does not exist.
        const std::string table = dir.File(std::string("t") + std::to_string(&c - cases) + ".levels");
        if (!c.table.empty())
            WriteBytes(table, c.table);
        CTMProjectFile q(dir.File(std::string("back") + std::to_string(&c - cases) + ".pro").c_str(), 1, 0, 1);
        const bool read = q.ImportDgn(dir.File("plan.dgn"), table, 1, 0, 1, 0);
        if (c.table.empty())
        {
            // A named table that cannot be found makes the whole import fail before any object is
            // added, and the error gives the table's path.
            EXPECT_FALSE(read);
            EXPECT_NE(q.Engine().TM_ErrorText().find(table), std::string::npos) << q.Engine().TM_ErrorText();
            EXPECT_EQ(q.GetObjectCount(), 0);
            continue;
        }
        ASSERT_TRUE(read) << q.Engine().TM_ErrorText();
        // Collects just the layers that carry a point, so other layers in the project have no
        // influence.
        std::set<std::string> names;
        for (int rec = 1; rec <= q.GetObjectCount(); ++rec)
        {
            TMRecordInfo record = {};
            if (q.GetRecordInfo(rec, &record) && record.type == 1)
                names.insert(q.GetLayerName(record.layer));
        }
        EXPECT_EQ(names, (std::set<std::string>{"BASE", "SURVEYLINES"}));
    }
}

// One stray point at (0, 0) beside UTM coordinates coarsens the whole
// drawing past a millimetre: the message says to what.
TEST(Exchange, DgnCoarserThanAMillimetreSaysItsResolution)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    ASSERT_TRUE(p.AddPoint(500010.0, 6200020.0, -3.25, 0.0, false, -1));
    ASSERT_TRUE(p.AddPoint(0.0, 0.0, -1.0, 0.0, false, -1));
    MessageCatcher messages;
    ASSERT_TRUE(p.ExportDgn(dir.File("plan.dgn"), "", "")) << p.m_strMessage;
    const double resolution = p.Engine().TM_LastDgnResolution();
    EXPECT_GT(resolution, 1e-3);
    char mm[32];
    // Must use the same format as the message, three significant digits in millimetres, since the
    // text is compared exactly: 0.00144 m would give "1.44".
    std::snprintf(mm, sizeof mm, "%.3g", resolution * 1000.0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Successfully exported to DGN File " + dir.File("plan.dgn") +
                                        "\nCoordinates are written to the nearest " + mm +
                                        " mm: the drawing reaches 3100010 m from its centre");
    // Read back by GDAL within that resolution.
    const std::string info = RunCommand("ogrinfo -al " + dir.File("plan.dgn") + " 2>&1");
    // The digit class after 5000 leaves room for the coarse step: 500009.999 matches as well as
    // 500010.001. The stray point at 0 cannot match.
    const std::regex point(R"(Z \((5000[0-9][-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)[,)])");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, point)) << info;
    EXPECT_NEAR(std::stod(m[1]), 500010.0, resolution);
    EXPECT_NEAR(std::stod(m[2]), 6200020.0, resolution);
}

TEST(Exchange, DgnWritesAPointWithoutHeightAtZeroAndKeepsEveryOtherElementInPlace)
{
    // UTM coordinates, heights below zero, and one point at the no-data height.
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    const double sx[] = {500000.123, 500150.456, 500300.789}, sy[] = {6000000.321, 6000080.654, 6000020.987};
    const double sz[] = {-10.5, -12.25, -9.75};
    ASSERT_GT(p.AddSet(sx, sy, sz, 3, "LINE", -1, -1), 0);
    ASSERT_TRUE(p.AddPoint(500120.5, 6000040.25, -11.125, 0.0, false, -1));
    ASSERT_TRUE(p.AddPoint(500201.375, 6000055.625, -9.99e29, 0.0, false, -1));
    int noHeight = 0;
    // The message names points by point number, not by record number. The point without height was
    // added last, so its record is the object count.
    ASSERT_EQ(p.Engine().TM_PtRec2PtNum(p.GetObjectCount(), &noHeight), 0);
    MessageCatcher messages;
    ASSERT_TRUE(p.ExportDgn(dir.File("plan.dgn"), "", "")) << p.m_strMessage;
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Successfully exported to DGN File " + dir.File("plan.dgn") +
                                        "\n1 element has no height and is written at height 0; the first is point " +
                                        std::to_string(noHeight));
    const double resolution = p.Engine().TM_LastDgnResolution();
    // Such a fine step shows that the no-data height was left out of the drawing's extent; a
    // height near 1e30 would have coarsened every coordinate beyond use.
    EXPECT_LE(resolution, 1e-5);

    // Every vertex ogrinfo reads, in the order written: the SET's, then the two points (each a
    // line of length zero).
    const std::string info = RunCommand("ogrinfo -al " + dir.File("plan.dgn") + " 2>&1");
    std::vector<std::array<double, 3>> read;
    const std::regex geometry(R"(LINESTRING Z \(([^)]*)\))");
    for (std::sregex_iterator it(info.begin(), info.end(), geometry), end; it != end; ++it)
    {
        std::istringstream points(std::regex_replace((*it)[1].str(), std::regex(","), "\n"));
        std::string row;
        while (std::getline(points, row))
        {
            std::array<double, 3> v = {};
            std::istringstream(row) >> v[0] >> v[1] >> v[2];
            read.push_back(v);
        }
    }
    // Three vertices of the SET, then each point twice as start and end of its line. The last pair
    // has height 0 in place of the no-data value.
    const std::vector<std::array<double, 3>> expected = {
        {sx[0], sy[0], sz[0]},         {sx[1], sy[1], sz[1]},         {sx[2], sy[2], sz[2]},
        {500120.5, 6000040.25, -11.125}, {500120.5, 6000040.25, -11.125}, {500201.375, 6000055.625, 0.0},
        {500201.375, 6000055.625, 0.0}};
    // Has to stop the test on a difference, because the loop below uses the index of read for
    // expected as well.
    ASSERT_EQ(read.size(), expected.size()) << info;
    // Within one unit of resolution (GDAL cuts, it does not round), and the text's last digit.
    for (std::size_t i = 0; i < read.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(read[i][k], expected[i][k], resolution + 1e-9)
                << "vertex " << i << ", coordinate " << k << "\n" << info;

    // The DXF keeps the no-data height as it is, and tells nothing.
    messages.messages.clear();
    // The catcher was emptied first because it keeps what it collected. The exact list and the
    // empty notice also show that the remark about the missing height does not carry over from the
    // DGN export.
    ASSERT_TRUE(p.ExportDwg(true, dir.File("plan.dxf").c_str(), false, false));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Successfully exported to DXF File " + dir.File("plan.dxf")});
    EXPECT_TRUE(p.Engine().TM_NoticeText().empty());
}

// Names are cut to 16 characters, so TERRAIN_SURVEY_2024A and TERRAIN_SURVEY_2024B both become
// TERRAIN_SURVEY_2. The lower-case spelling is not listed as a third name, and
// A_LONG_LAYER_NAME_ALONE, cut but without a rival, causes no warning.
TEST(Exchange, DxfLayersWhoseNamesShareTheirFirstSixteenCharactersAreToldOnce)
{
    TempDir dir;
    WriteBytes(dir.File("in.geojson"),
               R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Layer":"TERRAIN_SURVEY_2024A"},"geometry":{"type":"Point","coordinates":[1,2,3]}},
{"type":"Feature","properties":{"Layer":"TERRAIN_SURVEY_2024B"},"geometry":{"type":"Point","coordinates":[4,5,6]}},
{"type":"Feature","properties":{"Layer":"TERRAIN_SURVEY_2024A"},"geometry":{"type":"Point","coordinates":[7,8,9]}},
{"type":"Feature","properties":{"Layer":"terrain_survey_2024b"},"geometry":{"type":"Point","coordinates":[1,5,9]}},
{"type":"Feature","properties":{"Layer":"A_LONG_LAYER_NAME_ALONE"},"geometry":{"type":"Point","coordinates":[2,4,6]}},
{"type":"Feature","properties":{"Layer":"SHORT"},"geometry":{"type":"Point","coordinates":[3,6,9]}}]})");
    ASSERT_EQ(std::system(("ogr2ogr -f DXF " + dir.File("merged.dxf") + " " + dir.File("in.geojson")).c_str()), 0);

    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    MessageCatcher messages;
    ASSERT_TRUE(p.ImportDwg(true, dir.File("merged.dxf"))) << p.Engine().TM_ErrorText();
    const std::string warning = "The layers TERRAIN_SURVEY_2024A and TERRAIN_SURVEY_2024B share the layer "
                                "TERRAIN_SURVEY_2: layer names are cut to 16 characters";
    EXPECT_EQ(messages.messages, std::vector<std::string>{warning});
    // The import succeeds and still leaves its warning in m_strMessage, so a text there does not
    // by itself mean failure.
    EXPECT_EQ(p.m_strMessage, warning);
    // Nothing is renamed: the cut names are the layers.
    const int merged = p.FindLayer("TERRAIN_SURVEY_2");
    ASSERT_GE(merged, 0);
    EXPECT_EQ(p.CountPoints(nullptr, false, false), 6);
    int onMerged = 0;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        // The && binds tighter than the conditional, so a record counts 1 if it could be read and
        // lies on the merged layer. Four of the six do: two of 2024A and one for each spelling of
        // 2024B.
        onMerged += p.GetRecordInfo(rec, &info) && info.layer == merged ? 1 : 0;
    }
    EXPECT_EQ(onMerged, 4);
    EXPECT_GE(p.FindLayer("A_LONG_LAYER_NAM"), 0);
    EXPECT_GE(p.FindLayer("SHORT"), 0);

    // Opening the DXF as a project tells the same.
    messages.messages.clear();
    CTMProjectFile q(dir.File("merged.dxf").c_str(), 1, 0, 1);
    ASSERT_EQ(q.m_nLastError, 0);
    EXPECT_EQ(messages.messages, std::vector<std::string>{warning});
}

namespace
{

// What ezdxf (another DXF library) reads from a file: its entities' layers
// and texts, one a line, in UTF-8, a DXF escape of a letter (\U+0141)
// decoded as ezdxf decodes it.
std::string EzdxfListing(const std::string& path)
{
    // The script is passed to the shell in double quotes, so its Python strings use single quotes;
    // a double quote, dollar sign or backtick in it would be changed by the shell. An entity that
    // is not a text prints an empty part after the bar, so a point gives "layer|".
    const std::string script = "import ezdxf,sys\n"
                               "from ezdxf.lldxf.encoding import decode_dxf_unicode as u\n"
                               "d=ezdxf.readfile(sys.argv[1])\n"
                               "for e in d.modelspace():\n"
                               "    t=e.plain_text() if e.dxftype()=='MTEXT' else e.dxf.text if e.dxftype()=='TEXT' else ''\n"
                               "    print('%s|%s'%(u(e.dxf.layer),u(t)))\n";
    return RunCommand("/usr/bin/python3 -c \"" + script + "\" " + path + " 2>&1");
}

// Reads the file unchanged, with no conversion of line ends or encoding, so tests can look for
// exact bytes. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Layer names are written in the file's code page (ANSI_1252: "Å" is the
// byte C5) and every reader, this one too, gets them back as they were.
TEST(Exchange, DxfLayerNamesAreWrittenInTheFilesCodePage)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    // (project texts are Windows-1252; a letter outside it is its DXF escape)
    const std::string names[] = {"\xC5lesund", "M\xFCritz \xD8st", "\\U+0141eba"};
    // What other readers should show for the names above, in the same order. The last literal is
    // split because e, b and a are hexadecimal digits and would otherwise be taken into the escape
    // \x81.
    const std::string utf8[] = {"\xC3\x85lesund", "M\xC3\xBCritz \xC3\x98st", "\xC5\x81" "eba"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(p.AddPoint(10.0 + i, 20.0, -1.5, "P" + std::to_string(i), 0.0, false, p.FindOrCreateLayer(names[i])));
    ASSERT_TRUE(p.AddText(5.0, 6.0, 0.0, "Sj\xF8kabel-\\U+0141eba", p.FindLayer(names[0])));
    ASSERT_TRUE(p.ExportDwg(true, dir.File("plan.dxf").c_str(), false, true)) << p.m_strMessage;

    const std::string bytes = FileBytes(dir.File("plan.dxf"));
    EXPECT_NE(bytes.find("$DWGCODEPAGE"), std::string::npos);
    EXPECT_NE(bytes.find("ANSI_1252"), std::string::npos);
    EXPECT_NE(bytes.find("$ACADVER"), std::string::npos);
    EXPECT_NE(bytes.find("AC1018"), std::string::npos);
    // The line ends on both sides make sure that the name fills its whole line, with nothing added
    // or cut.
    for (const char* written : {"\n\xC5lesund\n", "\nM\xFCritz \xD8st\n", "\n\\U+0141eba\n"})
        EXPECT_NE(bytes.find(written), std::string::npos) << written;
    EXPECT_EQ(bytes.find("\xC3\x85"), std::string::npos);  // no UTF-8 in an ANSI_1252 file

    const std::string gdal = RunCommand("ogrinfo -al " + dir.File("plan.dxf") + " 2>&1");
    // GDAL is asked about the first two names; the one with the escape is checked through ezdxf,
    // whose listing decodes it.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(gdal.find("Layer (String) = " + utf8[i] + "\n"), std::string::npos) << gdal;
    const std::string ezdxf = EzdxfListing(dir.File("plan.dxf"));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(ezdxf.find(utf8[i] + "|"), std::string::npos) << ezdxf;
    EXPECT_NE(ezdxf.find(utf8[0] + "|Sj\xC3\xB8kabel-\xC5\x81" "eba\n"), std::string::npos) << ezdxf;

    CTMProjectFile q(dir.File("back.pro").c_str(), 1, 0, 1);
    ASSERT_TRUE(q.ImportDwg(true, dir.File("plan.dxf"))) << q.Engine().TM_ErrorText();
    // Looked up in the project's own form, so the third name must return as the escape \U+0141 and
    // not as a decoded or replaced letter.
    for (const std::string& name : names)
        EXPECT_GE(q.FindLayer(name), 0) << name;
    bool foundText = false;
    for (int rec = 1; rec <= q.GetObjectCount(); ++rec)
    {
        TMPointData text = {};
        TMRecordInfo info = {};
        if (q.GetTextInfo(rec, text) && q.GetRecordInfo(rec, &info))
        {
            foundText = true;
            EXPECT_STREQ(info.name, "Sj\xF8kabel-\\U+0141eba");
            EXPECT_EQ(info.layer, q.FindLayer(names[0]));
        }
    }
    EXPECT_TRUE(foundText);
}

// A drawing of version 2000 is in its code page, one of 2018 in UTF-8: both
// import as the file names its layers and texts; a letter the project's
// Windows-1252 lacks is kept as its DXF escape.
TEST(Exchange, DxfOfEitherVersionImportsItsNamesAsTheFileHoldsThem)
{
    TempDir dir;
    const std::string script = "import ezdxf,sys\n"
                               "for ver in ('R2000','R2018'):\n"
                               "    d=ezdxf.new(ver)\n"
                               "    m=d.modelspace()\n"
                               "    for n in ('\\u00c5lesund','Sj\\u00f8kabel','\\u0141eba'):\n"
                               "        d.layers.add(n)\n"
                               "        m.add_point((1,2,3),dxfattribs={'layer':n})\n"
                               "    m.add_text('Sj\\u00f8kabel',dxfattribs={'layer':'\\u0141eba','insert':(5,6,0)})\n"
                               "    d.saveas(sys.argv[1]+'/'+ver+'.dxf')\n";
    // Expecting no output at all makes a Python error or a missing ezdxf fail here, with its
    // message shown, and not later as a file that cannot be read.
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" " + dir.File("") + " 2>&1"), "");
    // (the two forms differ where it matters)
    EXPECT_NE(FileBytes(dir.File("R2018.dxf")).find("\xC3\x85lesund"), std::string::npos);
    EXPECT_NE(FileBytes(dir.File("R2000.dxf")).find("\xC5lesund"), std::string::npos);
    for (const char* version : {"R2000", "R2018"})
    {
        CTMProjectFile p(dir.File(std::string(version) + ".pro").c_str(), 1, 0, 1);
        ASSERT_TRUE(p.ImportDwg(true, dir.File(std::string(version) + ".dxf"))) << p.Engine().TM_ErrorText();
        for (const char* name : {"\xC5lesund", "Sj\xF8kabel", "\\U+0141eba"})
            EXPECT_GE(p.FindLayer(name), 0) << version << " " << name;
        int texts = 0;
        for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
        {
            TMPointData text = {};
            TMRecordInfo info = {};
            if (p.GetTextInfo(rec, text) && p.GetRecordInfo(rec, &info))
            {
                ++texts;
                EXPECT_STREQ(info.name, "Sj\xF8kabel") << version;
                EXPECT_EQ(info.layer, p.FindLayer("\\U+0141eba")) << version;
            }
        }
        EXPECT_EQ(texts, 1) << version;
        // One point for each of the three layers; the text is counted separately above.
        EXPECT_EQ(p.CountPoints(nullptr, false, false), 3) << version;
    }
}
