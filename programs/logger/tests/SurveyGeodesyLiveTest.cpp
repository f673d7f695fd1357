// DrvVastel under the test controller reads a survey's geodesy as the
// export does: the controller's header list holds the geodetic records the
// survey set-up writes for a CRS, its node list a fixed node in latitude
// and longitude on the survey datum, and the log's "Fixed Node" line gives
// PROJ's latitude and longitude on the survey datum and on WGS 84 and its
// grid position, the values the export's test holds tarnik to; no WGS 84
// position where the survey has no path to WGS 84, and no position at all
// where the node's shift cannot run.
#include <gtest/gtest.h>

#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/legacy_survey/tests/TransformTestSupport.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupFeedsNodes.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "programs/logger/tests/VastelRun.h"
#include "surveydb/CHdrList.h"
#include "surveydb/DefinitionRecords.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr std::int32_t kFixedNode = 10001;

struct Expected
{
    std::string wkt;
    double lon = 0, lat = 0, wgs84Lon = NAN, wgs84Lat = NAN, x = 0, y = 0;
};

/// PROJ's WKT of the EPSG CRS (with its shift to WGS 84) and its answer at
/// the point, from the export test's pyproj oracle.
Expected AskProj(std::int64_t code, double lon, double lat, const fs::path& dir)
{
    const fs::path input = dir / "oracle.in";
    std::ofstream(input) << "{\"id\": 0, \"code\": " << code << ", \"points\": [[" << lon << ", " << lat << "]]}\n";
    Expected e;
    std::istringstream lines(transform_test::RunCommand("/usr/bin/python3 " KVE_SOURCE_DIR
                                           "/programs/export/tests/data/survey_geodesy_oracle.py <'" +
                                           input.string() + "'"));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream in(line);
        std::string id, first;
        in >> id >> first;
        if (first == "wkt")
        {
            int rotations = 0;
            in >> rotations >> std::ws;
            std::getline(in, e.wkt);
        }
        else if (first != "error")
        {
            std::string v[5];
            in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
            e.lon = std::stod(first), e.lat = std::stod(v[0]);
            e.wgs84Lon = std::stod(v[1]), e.wgs84Lat = std::stod(v[2]);
            e.x = std::stod(v[3]), e.y = std::stod(v[4]);
        }
    }
    return e;
}

/// A fix-triggered log of the fixed node's survey latitude and longitude,
/// WGS 84 latitude and longitude (9 decimals), easting and northing (3
/// decimals); "ND" for no data.
void WriteLayout(const fs::path& layouts, const fs::path& out)
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "node.txt", out, "N,");
    auto made = std::make_unique<CRynexItem>(57);
    made->sourceIds[CRynexItem::SlotNode1] = kFixedNode;
    CRynexItem& node = *made;
    layout.AddItem(std::move(made));
    const std::pair<int, bool> subs[] = {{62, false}, {63, false}, {62, true}, {63, true}, {60, false}, {61, false}};
    for (const auto& [id, wgs84] : subs)
    {
        auto sub = std::make_unique<CRynexItem>(id);
        sub->property.SetFormatTypeByShortName(id == 60 || id == 61 ? "3" : "DDD");
        if (wgs84)
            sub->property.SetHeightReferenceText("WGS84");
        sub->noDataText = "ND";
        layout.AddSubItem(node, std::move(sub));
    }
    ASSERT_TRUE(layout.Save((layouts / "node.xml").string()));
}

/// The log line of the fixed node for the survey's header list.
std::string LoggedLine(const CHdrList& header, double latitude, double longitude, std::int32_t side,
                       const fs::path& dir)
{
    const fs::path layouts = dir / "layouts", out = dir / "out";
    fs::remove_all(out);
    for (const fs::path& p : {layouts, out})
        fs::create_directories(p);
    WriteLayout(layouts, out);
    sNodeDef node = DriverTest::NodeDefinition(kFixedNode, "Beacon", 1, -2);
    node.byAttr3 = 0; // latitude, longitude and height
    node.nAuxRef = side; // 0 the survey datum, -2 WGS 84
    node.dOffsetX = latitude, node.dOffsetY = longitude, node.dOffsetZ = 0.0;
    const VastelTest::Run run("lg");
    EXPECT_EQ(run.Start(dir, layouts, VastelTest::HeaderAndNode(header, node)), 0)
        << DriverTest::ReadFile(VastelTest::Run::Log(dir));
    return VastelTest::LoggedLine(out / "node.txt");
}

/// The line's fields against PROJ's values: angles within their ninth
/// decimal, lengths within their third (the print precision and half a unit
/// of its last digit); "ND" where PROJ has no value.
std::string Differences(const std::string& line, const Expected& e)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    const double values[6] = {e.lat, e.lon, e.wgs84Lat, e.wgs84Lon, e.x, e.y};
    if (fields.size() != 7 || fields[0] != "N")
        return "not a node line: " + line;
    std::string problems;
    for (int i = 0; i < 6; ++i)
    {
        const std::string& f = fields[static_cast<std::size_t>(i) + 1];
        const double tolerance = i < 4 ? 1.15e-8 : 1.5e-3;
        char* end = nullptr;
        const double v = std::strtod(f.c_str(), &end);
        const bool same = std::isnan(values[i]) ? f == "ND"
                                                : end != f.c_str() && !*end && std::fabs(v - values[i]) <= tolerance;
        if (!same)
            problems += " field " + std::to_string(i + 1) + ": " + f + " PROJ " + std::to_string(values[i]);
    }
    return problems;
}

} // namespace

TEST(SurveyGeodesyLive, FixedNodesAreLoggedAsTheExportPrintsThem)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_geodesy_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case
    {
        const char* what;
        std::int64_t code;
        double lon, lat;
    };
    const Case cases[] = {
        {"ED50 / UTM zone 31N", 23031, 3.5, 52.0},
        {"Schwarzeck / Lo22/11, German legal metre", 29371, 11.83, -17.84},
        {"Petrels 1972 / Terre Adelie, polar stereographic C", 2985, 140.07, -66.6},
        {"Madrid 1870 (Madrid) / Spain LCC, no shift to WGS 84", 2062, 0.3, 40.2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Expected e = AskProj(c.code, c.lon, c.lat, dir);
        ASSERT_FALSE(e.wkt.empty()) << "python3-pyproj must be installed";
        CHdrList header;
        header.SetVersion(700, 18);
        ASSERT_TRUE(SetGeodesyFromWkt(header, false, e.wkt));
        EXPECT_EQ(Differences(LoggedLine(header, e.lat, e.lon, 0, dir), e), "");
    }

    // An ED50 survey whose shift to WGS 84 is an NTv2 grid of a model the
    // registry does not have: a WGS 84 node cannot be placed.
    legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
    b.Transformation(1, 2, 12, {}, 0, 4711);
    CHdrList header = b.RoundTrip();
    const fs::path ntv2 = dir / "ntv2";
    fs::create_directories(ntv2);
    EXPECT_EQ(LoggedLine(header, 52.0, 3.5, -2, ntv2), "N,ND,ND,ND,ND,ND,ND");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
