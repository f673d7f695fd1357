// DrvVastel under the test controller in a survey kept in Gunter's chains
// (ED50 / UTM zone 31N, its false easting in chains): a GNSS position on
// WGS 84 at 2000 m is logged with the grid position PROJ gives when it is
// fed the height in metres, the height in chains and, asked for in metres,
// in metres; a fixed node of a survey whose shift to WGS 84 cannot run has
// no WGS 84 height, as it has no WGS 84 latitude and longitude.
#include <gtest/gtest.h>

#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/legacy_survey/tests/TransformTestSupport.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/GnssSurvey.h"
#include "programs/drivers/tests/ItemGroupFeedsNodes.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "programs/logger/tests/VastelRun.h"
#include "surveydb/CHdrList.h"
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
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr std::int32_t kReceiver = 10;
constexpr std::int32_t kReceiverObservation = 90;
constexpr double kChain = 20.1168; // metres
constexpr double kLatitude = 52.0, kLongitude = 3.5, kHeight = 2000.0;

std::string Ed50Utm31InChains()
{
    return DriverTest::Ed50Utm31In("Gunter's chain", kChain, "9033", "-87,-98,-121,0,0,0,0");
}

/// PROJ's grid position in chains of the WGS 84 position at its height in
/// metres.
std::pair<double, double> ProjGrid()
{
    char command[600];
    std::snprintf(command, sizeof command,
                  "/usr/bin/python3 -c 'from pyproj import Transformer; t = Transformer.from_crs(\"EPSG:4326\", "
                  "\"+proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +units=m +type=crs\", always_xy=True); "
                  "e, n, _ = t.transform(%.12g, %.12g, %.12g); print(repr(e / %.12g), repr(n / %.12g))'",
                  kLongitude, kLatitude, kHeight, kChain, kChain);
    std::istringstream in(transform_test::RunCommand(command));
    double e = NAN, n = NAN;
    in >> e >> n;
    return {e, n};
}

/// The receiver's position record (block 35) at the position, its height
/// in metres.
std::vector<std::uint8_t> Position(double latitude = kLatitude, double longitude = kLongitude,
                                   double height = kHeight)
{
    std::vector<std::uint8_t> record = DriverTest::PositionRecord(kReceiverObservation);
    std::memcpy(record.data() + 40, &latitude, 8);
    std::memcpy(record.data() + 56, &longitude, 8);
    std::memcpy(record.data() + 72, &height, 8);
    return record;
}

using DriverTest::GnssField;

/// A fix-triggered log of the receiver's fields.
void WriteLayout(const fs::path& layouts, const fs::path& out, const std::vector<GnssField>& fields)
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "gnss.txt", out, "G,");
    DriverTest::AddGnssGroup(layout, kReceiver, fields);
    ASSERT_TRUE(layout.Save((layouts / "gnss.xml").string()));
}

/// The receiver's easting and northing, its height and its height asked
/// for in metres.
void WriteLayout(const fs::path& layouts, const fs::path& out)
{
    WriteLayout(layouts, out, {{246, "", false}, {247, "", false}, {250, "", false}, {250, "Meters", false}});
}

/// The fields of the line DrvVastel logs under the test controller for the
/// receiver's `record` in a survey of `survey` (its WKT or its header list)
/// whose receiver records on datum `receiverDatum`; the controller's log in
/// `log`.
template <class Survey>
std::vector<std::string> LoggedGnss(const fs::path& dir, const Survey& survey, std::int32_t receiverDatum,
                                    const std::vector<std::uint8_t>& record, std::string& log)
{
    const VastelTest::Run run("lc");
    const DriverTest::ScenarioExtras extras =
        DriverTest::GnssSurveyFeeds(run.Names(), survey, receiverDatum, record, kReceiver, kReceiverObservation);
    EXPECT_EQ(run.Start(dir, dir / "layouts", extras), 0) << DriverTest::ReadFile(VastelTest::Run::Log(dir));
    log = DriverTest::ReadFile(VastelTest::Run::Log(dir));
    std::vector<std::string> fields;
    std::istringstream in(VastelTest::LoggedLine(dir / "out" / "gnss.txt"));
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    fs::remove(dir / "out" / "gnss.txt");
    return fields;
}

fs::path TestFolder(const char* tag)
{
    const fs::path dir = fs::path(::testing::TempDir()) / (std::string(tag) + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const char* sub : {"layouts", "out"})
        fs::create_directories(dir / sub);
    return dir;
}

} // namespace

TEST(SurveyUnitLive, AGnssPositionInAChainSurveyIsPlacedWithItsHeightInChains)
{
    const fs::path dir = TestFolder("kve_logger_chains_");
    WriteLayout(dir / "layouts", dir / "out");
    // The receiver records on WGS 84, the datum beside the survey's.
    std::string log;
    const std::vector<std::string> fields = LoggedGnss(dir, Ed50Utm31InChains(), 1, Position(), log);

    const auto [easting, northing] = ProjGrid();
    ASSERT_TRUE(std::isfinite(easting)) << "python3-pyproj must be installed";
    ASSERT_EQ(fields.size(), 5u) << log;
    EXPECT_NEAR(std::strtod(fields[1].c_str(), nullptr), easting, 1.5e-3) << fields[1];
    EXPECT_NEAR(std::strtod(fields[2].c_str(), nullptr), northing, 1.5e-3) << fields[2];
    char chains[32];
    std::snprintf(chains, sizeof chains, "%.3f", kHeight / kChain);
    EXPECT_EQ(fields[3], chains);
    EXPECT_EQ(fields[4], "2000.000");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

TEST(SurveyUnitLive, AFixedNodeWhoseShiftCannotRunHasNoWgs84Height)
{
    const fs::path dir = TestFolder("kve_logger_ntv2_");
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "node.txt", dir / "out", "N,");
    auto made = std::make_unique<CRynexItem>(57);
    made->sourceIds[CRynexItem::SlotNode1] = 10001;
    CRynexItem& node = *made;
    layout.AddItem(std::move(made));
    // Survey latitude, WGS 84 latitude, survey height, WGS 84 height.
    for (const auto& [id, wgs84] : {std::pair<int, bool>{62, false}, {62, true}, {64, false}, {64, true}})
    {
        auto sub = std::make_unique<CRynexItem>(id);
        sub->property.SetFormatTypeByShortName(id == 62 ? "DDD" : "3");
        if (wgs84)
            sub->property.SetHeightReferenceText("WGS84");
        sub->noDataText = "ND";
        layout.AddSubItem(node, std::move(sub));
    }
    ASSERT_TRUE(layout.Save((dir / "layouts" / "node.xml").string()));
    // An ED50 survey whose shift to WGS 84 is an NTv2 grid of a model the
    // registry does not have; the node on the survey datum, 10 m high.
    legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
    b.Transformation(1, 2, 12, {}, 0, 4711);
    sNodeDef definition = DriverTest::NodeDefinition(10001, "Beacon", 1, -2);
    definition.byAttr3 = 0;
    definition.nAuxRef = 0;
    definition.dOffsetX = 52.0, definition.dOffsetY = 3.5, definition.dOffsetZ = 10.0;
    const VastelTest::Run run("ln");
    EXPECT_EQ(run.Start(dir, dir / "layouts", VastelTest::HeaderAndNode(b.RoundTrip(), definition)), 0)
        << DriverTest::ReadFile(VastelTest::Run::Log(dir));
    const std::string line = VastelTest::LoggedLine(dir / "out" / "node.txt");
    // The survey latitude comes back through the grid: 52 to its last decimal.
    const std::size_t rest = line.find(",ND,");
    ASSERT_NE(rest, std::string::npos) << line;
    EXPECT_NEAR(std::strtod(line.c_str() + 2, nullptr), 52.0, 1.5e-9) << line;
    EXPECT_EQ(line.substr(rest), ",ND,10.000,ND");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

namespace
{

bool Near(const std::string& field, double expected, double tolerance)
{
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    return end != field.c_str() && *end == '\0' && std::fabs(value - expected) <= tolerance;
}

} // namespace

// GNSS positions at 0, 120 and 2000 m in ED50 / UTM 31N surveys kept in
// feet and chains, with a seven-parameter shift (its rotations move
// latitude and longitude with the height): recorded on ED50 and on WGS 84,
// DrvVastel logs the latitude and longitude on both datums, the height as
// recorded, the height asked for on WGS 84 (in the survey unit and in
// metres) and the grid, each as PROJ gives it for the height in metres.
TEST(SurveyUnitLive, GnssPositionsGoAcrossTheShiftWithTheirHeights)
{
    const char* const shift = "-89.5,-93.8,-123.1,1.2,-0.8,-0.156,1.2";
    const std::vector<std::array<double, 3>> points = {{3.0, 52.0, 0.0}, {3.4, 52.1, 120.0}, {2.6, 51.9, 2000.0}};
    const auto proj = DriverTest::ProjGnss(points, shift);
    ASSERT_EQ(proj.size(), points.size()) << "python3-pyproj must be installed";
    const fs::path dir = TestFolder("kve_logger_shift_");
    WriteLayout(dir / "layouts", dir / "out",
                {{248, "", true}, {249, "", true}, {248, "", false}, {249, "", false}, {250, "", false},
                 {250, "", true}, {250, "Meters", true}, {246, "", false}, {247, "", false}});
    std::string failures;
    for (const DriverTest::SurveyUnit& unit : {DriverTest::SurveyUnit{"foot", 0.3048, "9002"}, DriverTest::SurveyUnit{"Gunter's chain", kChain, "9033"}})
        for (const std::int32_t receiverDatum : {0, 1})
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                const auto& p = points[i];
                const auto& o = proj[i];
                const double u = unit.metres;
                // WGS 84 lat, lon; ED50 lat, lon; height; WGS 84 height in
                // the unit and in metres; easting, northing in the unit.
                const std::array<double, 9> want =
                    receiverDatum == 0
                        ? std::array<double, 9>{o[0], o[1], p[1], p[0], p[2] / u, o[2] / u, o[2], o[3] / u, o[4] / u}
                        : std::array<double, 9>{p[1], p[0], o[5], o[6], p[2] / u, p[2] / u, p[2], o[8] / u, o[9] / u};
                std::string log;
                const std::vector<std::string> got =
                    LoggedGnss(dir, DriverTest::Ed50Utm31In(unit.name, u, unit.code, shift), receiverDatum,
                               Position(p[1], p[0], p[2]), log);
                std::string line;
                for (const std::string& f : got)
                    line += f + ",";
                char expected[400];
                std::snprintf(expected, sizeof expected, "%.9f,%.9f,%.9f,%.9f,%.3f,%.3f,%.3f,%.3f,%.3f", want[0],
                              want[1], want[2], want[3], want[4], want[5], want[6], want[7], want[8]);
                const std::string id = std::string(unit.name) + ", datum " + std::to_string(receiverDatum) +
                                       ", " + std::to_string(p[2]) + " m";
                if (got.size() != 10)
                {
                    failures += id + ": " + line + "\n" + log + "\n";
                    continue;
                }
                for (std::size_t k = 0; k < want.size(); ++k)
                    if (!Near(got[k + 1], want[k], k < 4 ? 1.5e-9 : 1.5e-3))
                    {
                        failures += id + ": field " + std::to_string(k + 1) + "\n  PROJ " + expected + "\n  ours " +
                                    line + "\n";
                        break;
                    }
            }
    EXPECT_EQ(failures, "");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

// A receiver whose position record names a datum the survey does not hold
// (a Madrid 1870 survey without a shift to WGS 84, which holds its datum and
// WGS 84, the receiver on datum 2;
// an ED50 survey beside WGS 84, the receiver on datum 4): no position on
// any datum and no WGS 84 height, the height as recorded, and the run says
// so once.
TEST(SurveyUnitLive, AGnssOnADatumTheSurveyLacksIsNoData)
{
    const fs::path dir = TestFolder("kve_logger_lacks_");
    WriteLayout(dir / "layouts", dir / "out",
                {{248, "", false}, {249, "", true}, {246, "", false}, {247, "", false}, {250, "", false},
                 {250, "", true}});
    const std::string madrid =
        "PROJCS[\"Madrid 1870 (Madrid) / Spain LCC\",GEOGCS[\"Madrid 1870 (Madrid)\",DATUM[\"Madrid_1870_Madrid\","
        "SPHEROID[\"Struve 1860\",6378298.3,294.73,AUTHORITY[\"EPSG\",\"7028\"]],AUTHORITY[\"EPSG\",\"6903\"]],"
        "PRIMEM[\"Madrid\",-3.687375,AUTHORITY[\"EPSG\",\"8905\"]],UNIT[\"degree\",0.0174532925199433,"
        "AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY[\"EPSG\",\"4903\"]],PROJECTION[\"Lambert_Conformal_Conic_1SP\"],"
        "PARAMETER[\"latitude_of_origin\",40],PARAMETER[\"central_meridian\",0],"
        "PARAMETER[\"scale_factor\",0.9988085293],PARAMETER[\"false_easting\",600000],"
        "PARAMETER[\"false_northing\",600000],UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]],"
        "AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH],AUTHORITY[\"EPSG\",\"2062\"]]";
    for (const auto& [wkt, receiverDatum, height] :
         {std::tuple<std::string, std::int32_t, const char*>{madrid, 2, "2000.000"},
          {Ed50Utm31InChains(), 4, "99.419"}})
    {
        std::string log;
        const std::vector<std::string> got = LoggedGnss(dir, wkt, receiverDatum, Position(40.2, 0.3, 2000.0), log);
        std::string line;
        for (const std::string& f : got)
            line += f + ",";
        EXPECT_EQ(line, std::string("G,ND,ND,ND,ND,") + height + ",ND,") << receiverDatum << "\n" << log;
        const std::string said = "records on datum " + std::to_string(receiverDatum) + ", which the survey does not hold";
        EXPECT_EQ(DriverTest::Occurrences(log, said), 1) << log;
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

// A survey whose header list holds no datum records (a database written
// without them) places no receiver position: no data on either datum and
// on the grid, the height as recorded, and DrvVastel says once why.
TEST(SurveyUnitLive, ASurveyWithoutDatumRecordsPlacesNoPositionAndSaysSo)
{
    const fs::path dir = TestFolder("kve_logger_no_datum_");
    WriteLayout(dir / "layouts", dir / "out",
                {{248, "", false}, {249, "", true}, {246, "", false}, {247, "", false}, {250, "", false}});
    CHdrList header;
    header.SetVersion(700, 18);
    ASSERT_EQ(header.CountRecords(13), 0);
    std::string log;
    const std::vector<std::string> got = LoggedGnss(dir, header, 0, Position(), log);
    std::string line;
    for (const std::string& f : got)
        line += f + ",";
    EXPECT_EQ(line, "G,ND,ND,ND,ND,2000.000,") << log;
    EXPECT_EQ(DriverTest::Occurrences(log, "the survey holds no geodesy (it has no datum records)"), 1) << log;
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
