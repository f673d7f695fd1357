// DrvVastel under the test controller gives a fixed node's chart height as
// the export does: the controller's header list is the sample survey's
// (WGS 84 / UTM 31N, the chart datum on the EGM96 geoid of the model
// registry), its node list a reference station 10 m above the ellipsoid;
// the log's chart height is PROJ's with the geoid grid intact and no data
// when the grid is missing or cut short, never the survey height. The
// geoid goes round the earth, and a GNSS position's height is given in the
// height reference asked, as the export gives both.
#include <gtest/gtest.h>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/GnssSurvey.h"
#include "programs/drivers/tests/ItemGroupFeedsNodes.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "programs/logger/tests/VastelRun.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/DefinitionRecords.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr std::int32_t kStation = 10001;
constexpr double kLatitude = 52.0, kLongitude = 3.0, kHeight = 10.0;

/// PROJ's chart height of the station: its ellipsoidal height less EGM96.
std::string ProjChartHeight()
{
    char command[256];
    std::snprintf(command, sizeof command,
                  "printf '%.1f %.1f %.1f 0\\n' | cct -d 6 +proj=vgridshift +grids=egm96_15.gtx +multiplier=-1",
                  kLongitude, kLatitude, kHeight);
    FILE* pipe = ::popen(command, "r");
    if (!pipe) return {};
    double longitude = 0, latitude = 0, height = 0;
    const bool read = std::fscanf(pipe, "%lf %lf %lf", &longitude, &latitude, &height) == 3;
    if (::pclose(pipe) != 0 || !read) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", height);
    return text;
}

/// A fix-triggered log of the station's chart height (2 decimals), "ND"
/// for no data.
void WriteLayout(const fs::path& layouts, const fs::path& out)
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "station.txt", out, "H,");
    auto made = std::make_unique<CRynexItem>(57);
    made->sourceIds[CRynexItem::SlotNode1] = kStation;
    CRynexItem& node = *made;
    layout.AddItem(std::move(made));
    auto height = std::make_unique<CRynexItem>(64);
    height->property.SetFormatTypeByShortName("2");
    height->property.SetHeightReferenceText("Chart");
    height->noDataText = "ND";
    layout.AddSubItem(node, std::move(height));
    ASSERT_TRUE(layout.Save((layouts / "station.xml").string()));
}

class FixedNodeChartHeightLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string sample = "KVE_COMMON_HOME='" + common.string() + "' KVE_CONFIG_HOME='" +
                                   (dir / "config").string() + "' KVE_DATA_HOME='" + (dir / "data").string() +
                                   "' " TARNIK_SAMPLE_PATH " --register-geoid " KVE_SOURCE_DIR
                                   "/layout/samples/SampleExport.xml '" + project.string() + "' >/dev/null";
        ASSERT_EQ(std::system(sample.c_str()), 0);
        grid = DriverTest::ReadFile(gridPath.string());
        ASSERT_GT(grid.size(), 1000000u);
        CKVEDatabase database;
        ASSERT_TRUE(database.ReadHeaderList((project / "Database" / "Sample.db").string(), &header, 0));
    }

    void TearDown() override
    {
        if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
    }

    /// The log line of the station with `bytes` as the geoid grid (none: the
    /// grid is missing); the intact grid is put back afterwards.
    std::string LoggedLine(const std::optional<std::string>& bytes)
    {
        const fs::path layouts = dir / "layouts", out = dir / "out";
        fs::remove_all(out);
        for (const fs::path& p : {layouts, out})
            fs::create_directories(p);
        WriteLayout(layouts, out);
        sNodeDef node = DriverTest::NodeDefinition(kStation, "Reference", 2, -2);
        node.byAttr3 = 0; // latitude, longitude and height on the survey datum
        node.nAuxRef = 0;
        node.dOffsetX = kLatitude, node.dOffsetY = kLongitude, node.dOffsetZ = kHeight;
        fs::remove(gridPath);
        if (bytes) std::ofstream(gridPath, std::ios::binary) << *bytes;
        const VastelTest::Run run("lh");
        const int status =
            run.Start(dir, layouts, VastelTest::HeaderAndNode(header, node), "KVE_COMMON_HOME='" + runCommon.string() + "' ");
        fs::remove(gridPath);
        std::ofstream(gridPath, std::ios::binary) << grid;
        EXPECT_EQ(status, 0) << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        return VastelTest::LoggedLine(out / "station.txt");
    }

    /// The log line of a run with the controller's records `feeds` makes
    /// for the run's buffer names, the layout `write` makes in the layouts
    /// folder with its log `log` in the out folder.
    template <typename Feeds, typename Write>
    std::string LoggedLine(Feeds feeds, const char* log, Write write)
    {
        const fs::path layouts = dir / "layouts", out = dir / "out";
        fs::remove_all(out);
        for (const fs::path& p : {layouts, out})
            fs::create_directories(p);
        write(layouts, out);
        const VastelTest::Run run("lh");
        const int status = run.Start(dir, layouts, feeds(run.Names()), "KVE_COMMON_HOME='" + common.string() + "' ");
        EXPECT_EQ(status, 0) << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        return VastelTest::LoggedLine(out / log);
    }

    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_chart_" + std::to_string(::getpid()));
    const fs::path common = dir / "common", project = dir / "project";
    // The shared folder the live program runs with: the one the geoid was
    // registered in, unless a test gives it another machine's.
    fs::path runCommon = common;
    const fs::path gridPath = common / "Documents/KVE/Shared/Geo/Geoid/egm96_15.gtx";
    std::string grid;
    CHdrList header;
};

} // namespace

// The survey height (10.00) is no chart height: with the grid intact the
// log has PROJ's, without a usable grid it has no data.
TEST_F(FixedNodeChartHeightLive, AFixedNodesChartHeightIsPROJsAndNoDataWithoutItsGeoid)
{
    const std::string expected = ProjChartHeight();
    ASSERT_FALSE(expected.empty()) << "PROJ's cct and its egm96_15.gtx must be installed";
    EXPECT_EQ(LoggedLine(grid), "H," + expected);
    EXPECT_EQ(LoggedLine(std::nullopt), "H,ND") << "the grid missing";
    EXPECT_EQ(LoggedLine(grid.substr(0, 1000000)), "H,ND") << "the grid cut short";
}

// On a machine whose shared folder lacks the geoid altogether (neither its
// description nor its grid: the survey copied from another machine) the
// chart height is no data too; it was the survey height.
TEST_F(FixedNodeChartHeightLive, AFixedNodesChartHeightIsNoDataWhereTheGeoidIsNotRegistered)
{
    runCommon = dir / "common of another machine";
    fs::create_directories(runCommon);
    EXPECT_EQ(LoggedLine(grid), "H,ND");
}

namespace
{

/// cct's chart heights (the height less EGM96) of "lon lat height" rows.
std::vector<double> CctChartHeights(const std::vector<std::array<double, 3>>& points)
{
    std::string input;
    for (const auto& p : points)
    {
        char row[80];
        std::snprintf(row, sizeof row, "%.6f %.6f %.3f 0\\n", p[0], p[1], p[2]);
        input += row;
    }
    std::istringstream in(transform_test::RunCommand(
        "printf '" + input + "' | cct -d 6 +proj=vgridshift +grids=egm96_15.gtx +multiplier=-1"));
    std::vector<double> heights;
    for (double lon = 0, lat = 0, h = 0, t = 0; in >> lon >> lat >> h >> t;)
        heights.push_back(h);
    return heights;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

/// Whether a printed field is `expected` within 1 mm and half its last
/// digit.
bool Near(const std::string& field, double expected)
{
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    return end != field.c_str() && !*end && std::fabs(v - expected) <= 1.5e-3;
}

} // namespace

// EGM96 goes round the earth (its last column at 179.75 E, one spacing
// short of its first at 180 W plus a turn): the logged chart heights of
// fixed nodes between 179.70 E and 179.70 W, at three latitudes, are cct's
// within 1 mm. Past the last column a node took that column's height (0.26 m
// off at 34.5 S 179.774 E), and from 179.775 E on it had none.
TEST_F(FixedNodeChartHeightLive, AGeoidRoundTheEarthGivesChartHeightsAcrossTheAntimeridian)
{
    const double longitudes[] = {179.70, 179.774, 179.875, 179.99, -180.0, -179.9, -179.70};
    const double latitudes[] = {-34.5, -16.4997, 52.25};
    std::vector<std::array<double, 3>> at;
    for (const double lat : latitudes)
        for (const double lon : longitudes)
            at.push_back({lon, lat, 2000.0});
    const std::vector<double> expected = CctChartHeights(at);
    ASSERT_EQ(expected.size(), at.size()) << "PROJ's cct and its egm96_15.gtx must be installed";
    std::vector<std::vector<std::uint8_t>> nodes;
    for (std::size_t k = 0; k < at.size(); ++k)
    {
        sNodeDef node = DriverTest::NodeDefinition(kStation + static_cast<std::int32_t>(k), "Reference", 2, -2);
        node.byAttr3 = 0;
        node.nAuxRef = 0;
        node.dOffsetX = at[k][1], node.dOffsetY = at[k][0], node.dOffsetZ = at[k][2];
        nodes.push_back(DriverTest::BytesOf(node));
    }
    const std::vector<std::uint8_t> images = header.IpcImage();
    DriverTest::ScenarioExtras extras;
    extras.blocks = {{23, static_cast<std::uint32_t>(images.size()), static_cast<std::uint32_t>(images.size())},
                     {5, static_cast<std::uint32_t>(nodes.size() * sizeof(sNodeDef)), sizeof(sNodeDef)}};
    extras.items = {{23, 1, images, static_cast<int>(header.GetCount())}};
    for (std::size_t k = 0; k < nodes.size(); ++k)
        extras.items.push_back({5, static_cast<int>(k + 1), nodes[k]});
    const auto feeds = [&](const std::string&) { return extras; };
    const std::string line = LoggedLine(feeds, "stations.txt", [&](const fs::path& layouts, const fs::path& out) {
        CRynexXml layout;
        VastelTest::SetFixTriggeredLog(layout, "stations.txt", out, "H,");
        for (std::size_t k = 0; k < at.size(); ++k)
        {
            auto made = std::make_unique<CRynexItem>(57);
            made->sourceIds[CRynexItem::SlotNode1] = kStation + static_cast<std::int32_t>(k);
            CRynexItem& node = *made;
            layout.AddItem(std::move(made));
            auto height = std::make_unique<CRynexItem>(64);
            height->property.SetFormatTypeByShortName("3");
            height->property.SetHeightReferenceText("Chart");
            height->noDataText = "ND";
            layout.AddSubItem(node, std::move(height));
        }
        ASSERT_TRUE(layout.Save((layouts / "stations.xml").string()));
    });
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), at.size() + 1) << line;
    for (std::size_t k = 0; k < at.size(); ++k)
        EXPECT_TRUE(Near(fields[k + 1], expected[k]))
            << at[k][1] << " " << at[k][0] << ": logged " << fields[k + 1] << ", cct " << expected[k];
}

// A GNSS position's Position Height in each height reference, as a node's
// height is: the recorded height, the WGS 84 height (the sample's survey
// datum is WGS 84), the height above chart datum (cct's, EGM96 round the
// earth at 179.99 E); the water levels and the geoid model level, which a
// position record cannot give, are no data. Every form logged the recorded
// height.
TEST_F(FixedNodeChartHeightLive, APositionHeightIsGivenInTheReferenceAsked)
{
    constexpr std::int32_t receiver = 10, observation = 90;
    const std::array<double, 3> positions[] = {{179.99, -16.4997, 2000.0}, {3.5, 52.0, -25.0}};
    for (const auto& p : positions)
    {
        SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]));
        const std::vector<double> chart = CctChartHeights({p});
        ASSERT_EQ(chart.size(), 1u) << "PROJ's cct and its egm96_15.gtx must be installed";
        std::vector<std::uint8_t> record = DriverTest::PositionRecord(observation);
        std::memcpy(record.data() + 40, &p[1], 8);
        std::memcpy(record.data() + 56, &p[0], 8);
        std::memcpy(record.data() + 72, &p[2], 8);
        const auto feeds = [&](const std::string& names) {
            return DriverTest::GnssSurveyFeeds(names, header, 0, record, receiver, observation);
        };
        const std::string line = LoggedLine(feeds, "gnss.txt", [&](const fs::path& layouts, const fs::path& out) {
            CRynexXml layout;
            VastelTest::SetFixTriggeredLog(layout, "gnss.txt", out, "G,");
            DriverTest::AddGnssGroup(layout, receiver,
                                     {{250, "", false}, {250, "", true}, {250, "", false, "Chart"},
                                      {250, "", false, "Geoid Model Level"}, {250, "", false, "Actual Water Level"},
                                      {250, "", false, "Mean Water Level"}});
            ASSERT_TRUE(layout.Save((layouts / "gnss.xml").string()));
        });
        const std::vector<std::string> fields = Fields(line);
        ASSERT_EQ(fields.size(), 7u) << line;
        EXPECT_TRUE(Near(fields[1], p[2])) << line;
        EXPECT_TRUE(Near(fields[2], p[2])) << line;
        EXPECT_TRUE(Near(fields[3], chart[0])) << line << ": cct " << chart[0];
        for (std::size_t k = 4; k < 7; ++k)
            EXPECT_EQ(fields[k], "ND") << line;
    }
}
