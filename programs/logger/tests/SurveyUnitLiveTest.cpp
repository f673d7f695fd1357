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
#include "programs/drivers/tests/ItemGroupFeedsNodes.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "programs/logger/tests/VastelRun.h"
#include "surveydb/CHdrList.h"
#include "surveydb/DefinitionRecords.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

constexpr std::int32_t kReceiver = 10;
constexpr std::int32_t kReceiverObservation = 90;
constexpr double kChain = 20.1168; // metres
constexpr double kLatitude = 52.0, kLongitude = 3.5, kHeight = 2000.0;

std::string Ed50Utm31InChains()
{
    char falseEasting[32];
    std::snprintf(falseEasting, sizeof falseEasting, "%.12g", 500000.0 / kChain);
    return std::string("PROJCS[\"ED50 / UTM 31N\",GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\","
                       "SPHEROID[\"International 1924\",6378388,297,AUTHORITY[\"EPSG\",\"7022\"]],"
                       "TOWGS84[-87,-98,-121,0,0,0,0],AUTHORITY[\"EPSG\",\"6230\"]],"
                       "PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
                       "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]],"
                       "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
                       "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],"
                       "PARAMETER[\"false_easting\",") +
           falseEasting +
           "],PARAMETER[\"false_northing\",0],UNIT[\"Gunter's chain\",20.1168,AUTHORITY[\"EPSG\",\"9033\"]],"
           "AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]";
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

/// The receiver's position record (block 35) on WGS 84 at the height.
std::vector<std::uint8_t> Position()
{
    std::vector<std::uint8_t> record = DriverTest::PositionRecord(kReceiverObservation);
    std::memcpy(record.data() + 40, &kLatitude, 8);
    std::memcpy(record.data() + 56, &kLongitude, 8);
    std::memcpy(record.data() + 72, &kHeight, 8);
    return record;
}

/// A fix-triggered log of the receiver's easting and northing, its height
/// and its height asked for in metres (3 decimals).
void WriteLayout(const fs::path& layouts, const fs::path& out)
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "gnss.txt", out, "G,");
    auto made = std::make_unique<CRynexItem>(241);
    made->sourceIds[CRynexItem::SlotSystem1] = kReceiver;
    CRynexItem& group = *made;
    layout.AddItem(std::move(made));
    for (const auto& [id, unit] : {std::pair<int, const char*>{246, ""}, {247, ""}, {250, ""}, {250, "Meters"}})
    {
        auto sub = std::make_unique<CRynexItem>(id);
        sub->property.SetFormatTypeByShortName("3");
        if (*unit)
            sub->property.SetUnitByName(unit);
        sub->noDataText = "ND";
        layout.AddSubItem(group, std::move(sub));
    }
    ASSERT_TRUE(layout.Save((layouts / "gnss.xml").string()));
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
    CHdrList header;
    header.SetVersion(700, 18);
    ASSERT_TRUE(SetGeodesyFromWkt(header, false, Ed50Utm31InChains()));
    // The receiver records on WGS 84, the datum beside the survey's.
    legacy_survey_test::Bytes position(258);
    position.Put<std::int32_t>(32, 1);
    header.AddRecord(258, static_cast<std::int32_t>(position.data.size()), position.data.data(), -1);

    DriverTest::ScenarioExtras extras;
    const std::vector<std::uint8_t> images = header.IpcImage();
    extras.blocks = {{23, static_cast<std::uint32_t>(images.size()), static_cast<std::uint32_t>(images.size())},
                     {13, sizeof(sObsDef), sizeof(sObsDef)},
                     {19, sizeof(sSysDef), sizeof(sSysDef)}};
    extras.items = {{23, 1, images, static_cast<int>(header.GetCount())},
                    {13, 1, DriverTest::BytesOf(DriverTest::ObservationRecord(kReceiverObservation, kReceiver, 20,
                                                                              "GNSSRAW"))},
                    {19, 1, DriverTest::SystemRecord(kReceiver, 12, "GNSS")}};
    const VastelTest::Run run("lc");
    extras.buffers = DriverTest::BufferJson(run.Names() + "GNSSRAW", 35, 256, {Position()});
    EXPECT_EQ(run.Start(dir, dir / "layouts", extras), 0) << DriverTest::ReadFile(VastelTest::Run::Log(dir));

    const auto [easting, northing] = ProjGrid();
    ASSERT_TRUE(std::isfinite(easting)) << "python3-pyproj must be installed";
    std::vector<std::string> fields;
    std::istringstream in(VastelTest::LoggedLine(dir / "out" / "gnss.txt"));
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    ASSERT_EQ(fields.size(), 5u) << in.str();
    EXPECT_NEAR(std::strtod(fields[1].c_str(), nullptr), easting, 1.5e-3) << in.str();
    EXPECT_NEAR(std::strtod(fields[2].c_str(), nullptr), northing, 1.5e-3) << in.str();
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
