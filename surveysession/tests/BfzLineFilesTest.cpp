// Line files in the CAD Bfz format: layers of named points, lines and
// areas become the session's lines; WGS 84 layers are moved into the grid.

#include "SessionTestSupport.h"

#include "cad/bfz/CadBfzWriter.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/Objects.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "core/Klog.h"
#include "core/tests/ExternalTool.h"
#include "session/CProjectSettings.h"
#include "session/CSurveyLineTransformation.h"

#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>

#include <cstring>
#include <filesystem>

using SessionTest::MakeLine;
using namespace Kve::cad;

namespace
{

const std::uint32_t kName = fourcc("name");

// A closed square with its lower left corner at x0, y0. The first vertex is repeated at the end,
// so five vertices make the four sections the tests expect.
std::unique_ptr<area> Square(double x0, double y0, double size, const std::string& name, std::uint32_t id)
{
    auto a = std::make_unique<area>();
    a->texts[kName] = name;
    a->id = id;
    auto outline = std::make_unique<geom::line_3d>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}, {0.0, 0.0}})
        outline->vertices.push_back({x0 + x, y0 + y, 0.0});
    area_edge edge;
    // release() ends the unique_ptr's ownership, and the edge holds the outline from here.
    edge.geometry.push_back(outline.release());
    a->edges.push_back(std::move(edge));
    return a;
}

// Layer "Grid": a point, a line, an unnamed line, an area, a label; layer
// "Geo" (WGS 84): a point and an area.
void WriteLineFile(const std::string& path, double lineLength = 100.0)
{
    // Of the seven objects written, five become session lines: P1, L1, A1, GeoPoint and GeoArea.
    // The unnamed line and the label must not.
    group top;
    auto layer = std::make_unique<group>();
    // P1 has no colour of its own, so the test can see the layer's colour on it.
    layer->colours[fourcc("lcol")] = Kve::color{1.0f, 0.0f, 0.0f, 1.0f};
    point_3d& point = layer->add_point({10, 20, 0});
    point.texts[kName] = "P1";
    point.id = 10;
    point.reals[fourcc("rad1")] = 2.5;
    // The length is lineLength + 50, so a test can tell from it which version of the file was
    // read: 150 by default, 250 after writing with 200.
    auto cadLine = std::make_unique<line>(MakeLine("", "L1", 0, {{0, 0}, {0, lineLength}, {50, lineLength}}));
    cadLine->texts[kName] = "L1";
    cadLine->id = 11;
    cadLine->colours[fourcc("lcol")] = Kve::color{0.0f, 0.0f, 1.0f, 0.5f};
    layer->add(std::move(cadLine));
    auto unnamed = std::make_unique<line>(MakeLine("", "", 0, {{0, 0}, {0, 10}}));
    unnamed->id = 12;
    layer->add(std::move(unnamed));
    layer->add(Square(100, 100, 50, "A1", 13));
    auto label = std::make_unique<text_label>();
    label->texts[kName] = "label";
    label->id = 14;
    layer->add(std::move(label));
    top.add(std::move(layer));

    auto geo = std::make_unique<group>();
    geo->texts[fourcc("wkte")] = "WGS84";
    geo->texts[kName] = "Geo";
    // Positions in this layer are longitude and latitude in degrees, not grid metres.
    point_3d& geoPoint = geo->add_point({4.5, 53.25, 0});
    geoPoint.texts[kName] = "GeoPoint";
    geoPoint.id = 20;
    geo->add(Square(3.0, 52.0, 0.01, "GeoArea", 21));
    top.add(std::move(geo));
    write_bfz(path, top);
}

using legacy_datum_test::Utm31North;

// Sets the modification time ahead of now. A file rewritten within the same clock step could
// otherwise keep its time and not count as changed.
void Touch(const std::string& path, int hours)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(hours));
}

} // namespace

TEST(BfzLineFiles, LayersGiveTheirNamedObjects)
{
    TempFolder folder;
    const std::string path = (folder / "lines.bfz").string();
    WriteLineFile(path);
    CSession s;
    EXPECT_EQ(s.AddLineFile(path, 0, 1), 5);
    const CSurveyLine* point = s.FindSurveyLine(path, 10);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetKind(), CSurveyLine::KindPoint);
    EXPECT_EQ(point->LineName(), "P1");
    // The point's "rad1" value arrives as the radius of its only section.
    EXPECT_EQ(point->Sections()[0].Radius(), 2.5);
    // The colour is packed with alpha in the top byte and red in the lowest, so opaque red reads
    // 0xFF0000FF.
    EXPECT_EQ(static_cast<std::uint32_t>(point->UserValue()), 0xFF0000FFu) << "the layer's colour";
    const CSurveyLine* line = s.FindSurveyLine(path, 11);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetKind(), CSurveyLine::KindRoute);
    EXPECT_NEAR(line->GetLength(), 150, 1e-9);
    // Blue lies in the third byte. The alpha of 0.5 gives 127.5, cut off to 127, which is 0x7F.
    EXPECT_EQ(static_cast<std::uint32_t>(line->UserValue()), 0x7FFF0000u) << "its own colour";
    EXPECT_EQ(s.FindSurveyLine(path, 12), nullptr) << "no name, no line";
    const CSurveyLine* area = s.FindSurveyLine(path, 13);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetSectionCount(), 4u);
    EXPECT_EQ(s.FindSurveyLine(path, 14), nullptr);
    EXPECT_EQ(s.GetSelectionCount(), 5) << "the further flag selects Bfz lines";
    EXPECT_TRUE(s.IsLineFileLoaded(path));
}

TEST(BfzLineFiles, Wgs84LayersMoveIntoTheGrid)
{
    TempFolder folder;
    const std::string path = (folder / "geo.bfz").string();
    WriteLineFile(path);
    sDatumTrafoSetup setup = Utm31North();
    CDatumTrafo datum(&setup, 0, 0);
    CProjectSettings settings(0, 0);
    CSurveyLineTransformation transformation(datum, settings);
    CSession s;
    s.SetTransformation(&transformation);
    ASSERT_EQ(s.GetTransformation(), &transformation);
    s.AddLineFile(path, 1, 0);
    const CSurveyLine* point = s.FindSurveyLine(path, 20);
    ASSERT_NE(point, nullptr);
    // The expected position comes from the PROJ command line tool, so the conversion is checked
    // against an independent calculation. Input is longitude first.
    const auto lines = RunTool("cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84",
                               {"4.5 53.25"});
    ASSERT_FALSE(lines.empty());
    const auto expected = Numbers(lines[0]);
    EXPECT_NEAR(point->Sections()[0].StartX(), expected[0], 1e-3);
    EXPECT_NEAR(point->Sections()[0].StartY(), expected[1], 1e-3);
    const CSurveyLine* area = s.FindSurveyLine(path, 21);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetSectionCount(), 4u);
    // The area's first corner is at 3 degrees east, the central meridian of UTM zone 31, where the
    // easting is 500000 by definition.
    EXPECT_NEAR(area->Sections()[0].StartX(), 500000, 1e-3) << "on the central meridian";
    // 0.01 degree at latitude 52 is about 1110 m north and 685 m east, so the outline is near 3600
    // m long. Left in degrees it would be 0.04.
    EXPECT_GT(area->GetLength(), 2000);
}

TEST(BfzLineFiles, AWgs84LayerThatCannotReachTheGridIsLeftOut)
{
    TempFolder folder;
    const std::string path = (folder / "geo.bfz").string();
    WriteLineFile(path);
    // The survey datum is reached from WGS 84 only through a grid file
    // that is not there.
    sDatumTrafoSetup setup = Utm31North();
    // Gives the survey a datum other than WGS 84, so that a datum shift is needed at all.
    legacy_datum_test::SetDatum(setup.datums[0], 1, "International 1924", 6378388, 297);
    legacy_datum_test::SetDatum(setup.datums[1], 2, "WGS84", 6378137, 298.257223563);
    setup.wgs84DatumIndex = 1;
    sTransformationRecord& shift = setup.transformations[0];
    shift.fromDatum = 2, shift.toDatum = 1, shift.shiftId = 4711, shift.shiftKind = 12;
    CDatumTrafo datum(&setup, 0, -2);
    CProjectSettings settings(0, 0);
    CSurveyLineTransformation transformation(datum, settings);
    // The transformation itself has to be valid and only the step to the grid may fail; otherwise
    // the test would pass for the wrong reason.
    ASSERT_TRUE(transformation.IsValid());
    ASSERT_FALSE(transformation.GetHelper()->ToGrid({4.5, 53.25, 0.0}));
    point_3d cadPoint;
    cadPoint.position = {4.5, 53.25, 1.0};
    // A failed conversion must report false and leave the position untouched, not half converted.
    EXPECT_FALSE(transformation.ConvertPointToGrid(cadPoint));
    EXPECT_EQ(cadPoint.position.x, 4.5) << "left as it was";
    EXPECT_EQ(cadPoint.position.y, 53.25);

    std::vector<std::string> logged;
    // Both setters return the former value, which is put back after the block so that later tests
    // log as before.
    const std::int32_t level = Klog::SetLevel(5), flags = Klog::SetFlags(8);
    {
        // The connection ends with the block. The slot refers to the local vector and must not
        // outlive it.
        boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
            [&logged](const CKVETime&, Klog::eSeverity, const std::string& text) { logged.push_back(text); });
        CSession s;
        s.SetTransformation(&transformation);
        s.AddLineFile(path, 1, 0);
        EXPECT_EQ(s.FindSurveyLine(path, 20), nullptr);
        EXPECT_EQ(s.FindSurveyLine(path, 21), nullptr);
        EXPECT_NE(s.FindSurveyLine(path, 10), nullptr) << "grid layers are read as they are";
    }
    Klog::SetLevel(level);
    Klog::SetFlags(flags);
    // One message for the whole layer, although two objects were left out; it has to name the
    // layer and the file.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("\"Geo\""), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("geo.bfz"), std::string::npos) << logged[0];
}

TEST(BfzLineFiles, ReloadKeepsSelectionAndReversalAndCaseMatters)
{
    TempFolder folder;
    const std::string path = (folder / "lines.bfz").string();
    WriteLineFile(path);
    CSession s;
    ASSERT_EQ(s.AddLineFile(path, 1, 0), 5);
    // Makes L1 current and reverses it, so the reload has both a running order and a direction to
    // preserve.
    s.MakeCurrent(path, 11, true);
    s.GetCurrentLine()->Reverse(false);
    WriteLineFile(path, 200.0);
    // The time must differ from the one seen at loading, or ReloadChangedFiles could find nothing
    // to do.
    Touch(path, 1);
    EXPECT_TRUE(s.ReloadChangedFiles(1, false));
    EXPECT_EQ(s.GetLineCount(), 5);
    EXPECT_EQ(s.GetSelectionCount(), 5);
    EXPECT_EQ(s.GetCurrentLine()->LineNumber(), 11);
    // The new geometry comes from the file, but the reversal made in the session has to be applied
    // to it again.
    EXPECT_TRUE(s.GetCurrentLine()->Flags() & CSession::LineReversed);
    EXPECT_NEAR(s.GetCurrentLine()->GetLength(), 250, 1e-9);

    // The content is the same as before, so only the upper case extension can make the difference.
    const std::string upper = (folder / "UPPER.BFZ").string();
    std::filesystem::copy_file(path, upper);
    EXPECT_EQ(s.AddLineFile(upper, 1, 0), 0) << "read as an engine project, which cannot be opened here";
    EXPECT_FALSE(s.IsLineFileLoaded(upper));
}

TEST(BfzLineFiles, ATruncatedFileKeepsTheLines)
{
    TempFolder folder;
    const std::string path = (folder / "cut.bfz").string();
    WriteLineFile(path);
    CSession s;
    ASSERT_EQ(s.AddLineFile(path, 1, 0), 5);
    const auto size = std::filesystem::file_size(path);
    // Half a file can't be read completely; the lines loaded earlier must then stay, with their
    // selection.
    std::filesystem::resize_file(path, size / 2);
    Touch(path, 2);
    s.AddLineFile(path, 1, 0);
    EXPECT_EQ(s.GetLineCount(), 5);
    EXPECT_EQ(s.GetSelectionCount(), 5);
    // The failed read must not record the new file time, so the file still counts as changed.
    EXPECT_TRUE(s.IsLineFileChanged(path)) << "the damaged file is not taken as read";
}
