// DrvVastel under the test controller gives a fixed node's chart height as
// the export does: the controller's header list is the sample survey's
// (WGS 84 / UTM 31N, the chart datum on the EGM96 geoid of the model
// registry), its node list a reference station 10 m above the ellipsoid;
// the log's chart height is PROJ's with the geoid grid intact and no data
// when the grid is missing or cut short, never the survey height.
#include <gtest/gtest.h>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupFeedsNodes.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "programs/logger/tests/VastelRun.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/DefinitionRecords.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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
            run.Start(dir, layouts, VastelTest::HeaderAndNode(header, node), "KVE_COMMON_HOME='" + common.string() + "' ");
        fs::remove(gridPath);
        std::ofstream(gridPath, std::ios::binary) << grid;
        EXPECT_EQ(status, 0) << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        return VastelTest::LoggedLine(out / "station.txt");
    }

    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_chart_" + std::to_string(::getpid()));
    const fs::path common = dir / "common", project = dir / "project";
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
