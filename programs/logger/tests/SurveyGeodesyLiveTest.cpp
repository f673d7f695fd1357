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
#include "geodesy/legacy_survey/tests/NTv2SurveyRecords.h"
#include "geodesy/legacy_survey/tests/ProjTextsAndShifts.h"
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
#include "surveydb/HeaderRecordUpgrades.h"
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
#include <optional>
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

/// PROJ's answer at the point for the CRS the oracle's members name ("code"
/// or "wkt"), and its WKT for a code, from the export test's pyproj oracle.
Expected AskProjOf(const std::string& crs, double lon, double lat, const fs::path& dir)
{
    const fs::path input = dir / "oracle.in";
    std::ofstream(input) << "{\"id\": 0, " << crs << ", \"points\": [[" << lon << ", " << lat << "]]}\n";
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

/// PROJ's WKT of the EPSG CRS (with its shift to WGS 84) and its answer at
/// the point.
Expected AskProj(std::int64_t code, double lon, double lat, const fs::path& dir)
{
    return AskProjOf("\"code\": " + std::to_string(code), lon, lat, dir);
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

/// The log line of the fixed node for the survey's header list; the
/// controller's log in `log`, where given.
std::string LoggedLine(const CHdrList& header, double latitude, double longitude, std::int32_t side,
                       const fs::path& dir, std::string* log = nullptr)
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
    if (log)
        *log = DriverTest::ReadFile(VastelTest::Run::Log(dir));
    return VastelTest::LoggedLine(out / "node.txt");
}

/// The line's fields against PROJ's values: angles within their ninth
/// decimal, lengths within their third (the print precision and half a unit
/// of its last digit); "ND" where PROJ has no value.
/// `wgs84Angle`: the tolerance of the WGS 84 angles where another applies.
std::string Differences(const std::string& line, const Expected& e, double wgs84Angle = 1.15e-8)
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
        const double tolerance = i < 2 ? 1.15e-8 : i < 4 ? wgs84Angle : 1.5e-3;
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

// Two datums and no shift between them: NZGD49 / NZMG with its shift
// records left out, as an older database holds it; the controller's
// reading adds the header upgrade's zero shift, which nobody gave. A node
// on NZGD49 keeps its survey and grid position and has no WGS 84 position,
// which the program says (it was the geocentric identity between two
// ellipsoids, 100 m off the survey's own shift); the same survey holding a
// zero shift of its own logs PROJ's answer for that zero shift.
TEST(SurveyGeodesyLive, TwoDatumsWithNoShiftGiveNoWgs84PositionBesideAStoredZeroShift)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_no_shift_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const double lon = 174.78, lat = -41.29;
    const Expected own = AskProj(27200, lon, lat, dir);
    ASSERT_FALSE(own.wkt.empty()) << "python3-pyproj must be installed";
    const std::size_t towgs84 = own.wkt.find("TOWGS84[");
    ASSERT_NE(towgs84, std::string::npos) << own.wkt;
    std::string zeroWkt = own.wkt.substr(0, towgs84) + "TOWGS84[0,0,0,0,0,0,0]" +
                          own.wkt.substr(own.wkt.find(']', towgs84) + 1);
    std::string escaped;
    for (const char c : zeroWkt)
        escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    const Expected zero = AskProjOf("\"wkt\": \"" + escaped + "\"", lon, lat, dir);
    ASSERT_TRUE(std::isfinite(zero.wgs84Lat));

    CHdrList none;
    none.SetVersion(700, 18);
    ASSERT_TRUE(SetGeodesyFromWkt(none, false, own.wkt));
    CHdrList stored = none;
    for (const std::int32_t id : {206, 188, 246, 247})
        none.RemoveRecordsByKey(id, 0);
    ASSERT_EQ(none.CountRecords(13), 2);
    ASSERT_NE(AddDefaultDatumShifts(none), nullptr);
    ASSERT_EQ(stored.CountRecords(206), 1);
    std::memset(stored.GetRecord(206, 1) + 32, 0, 7 * sizeof(double));

    Expected noWgs84 = own;
    noWgs84.wgs84Lat = noWgs84.wgs84Lon = NAN;
    fs::create_directories(dir / "none");
    fs::create_directories(dir / "zero");
    std::string log;
    EXPECT_EQ(Differences(LoggedLine(none, lat, lon, 0, dir / "none", &log), noWgs84), "");
    EXPECT_NE(log.find("the survey holds no datum shift between its datum and WGS 84"), std::string::npos) << log;
    EXPECT_EQ(Differences(LoggedLine(stored, lat, lon, 0, dir / "zero", &log), zero), "");
    EXPECT_EQ(log.find("holds no datum shift"), std::string::npos) << log;
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

// PROJ's own texts of ED50 / UTM zone 31N (as GDAL writes it) and NZGD49 /
// NZMG (as ESRI writes it) carry no shift to WGS 84. A survey set up from
// one logs its node with no WGS 84 position, and the program says the
// survey holds no shift and names the one PROJ takes for the datum (it was
// silent).
TEST(SurveyGeodesyLive, ACoordinateSystemTextWithoutAShiftNamesTheShiftTheSurveyCouldTake)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_text_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case
    {
        std::int64_t code;
        const char* form;
        std::int64_t geographic;
        double lon, lat;
    };
    const Case cases[] = {{23031, "WKT1_GDAL", 4230, 3.5, 52.0}, {27200, "WKT1_ESRI", 4272, 174.78, -41.29}};
    for (const Case& c : cases)
    {
        const std::string wkt = transform_test::ProjsText(c.code, c.form);
        SCOPED_TRACE(wkt);
        ASSERT_EQ(wkt.find("TOWGS84"), std::string::npos);
        std::string escaped;
        for (const char ch : wkt)
            escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        const Expected e = AskProjOf("\"wkt\": \"" + escaped + "\"", c.lon, c.lat, dir);
        ASSERT_TRUE(std::isnan(e.wgs84Lat) && std::isfinite(e.x)) << e.x;
        CHdrList header;
        header.SetVersion(700, 18);
        ASSERT_TRUE(SetGeodesyFromWkt(header, false, wkt));
        const fs::path run = dir / std::to_string(c.code);
        fs::create_directories(run);
        std::string log;
        EXPECT_EQ(Differences(LoggedLine(header, e.lat, e.lon, 0, run, &log), e), "");
        EXPECT_NE(log.find("the survey holds no datum shift between its datum and WGS 84 that the programs can "
                           "make; the survey could take the EPSG dataset's " +
                           transform_test::ProjsFirstShift(c.geographic, dir)),
                  std::string::npos)
            << log;
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

namespace
{

/// cct's longitude and latitude (or height and the rest) of each input
/// line "lon lat height"; an empty row where it has no value.
std::vector<std::vector<double>> Cct(const std::string& arguments, const std::string& input)
{
    std::vector<std::vector<double>> rows;
    std::istringstream lines(
        transform_test::RunCommand("printf '" + input + "' | cct -d 10 " + arguments + " 2>&1"));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream values(line);
        std::vector<double> row;
        for (double v; values >> v;)
            row.push_back(v);
        if (!line.empty() && line[0] == '#')
            rows.push_back({});
        else if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

/// The machine's geodesy folder of a user's installation (the geodesy
/// settings folder below KVE_COMMON_HOME, here `root`), as the export's
/// NTv2 test makes it: the EPSG dataset in Setup, the model and its grid in
/// Shift. DrvVastel runs with it; the test's KVE_COMMON_HOME is put back after.
class InstalledGrid
{
public:
    explicit InstalledGrid(const fs::path& root)
    {
        const fs::path geo = root / "Common Files" / "KVE" / "Geo";
        fs::create_directories(geo / "Setup");
        fs::create_directories(geo / "Shift");
        fs::create_symlink(KVE_SOURCE_DIR "/data/geodesy/EPSGGeodeticDataset.db",
                           geo / "Setup" / "EPSGGeodeticDataset.db");
        std::ofstream(geo / "Shift" / "model.wkt", std::ios::binary) << legacy_survey_test::kNzgd2000ModelWkt;
        fs::create_symlink("/usr/share/proj/nzgd2kgrid0005.gsb", geo / "Shift" / "nzgd2kgrid0005.gsb");
        if (const char* old = std::getenv("KVE_COMMON_HOME"))
            m_old = old;
        ::setenv("KVE_COMMON_HOME", root.c_str(), 1);
    }
    ~InstalledGrid()
    {
        if (m_old)
            ::setenv("KVE_COMMON_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("KVE_COMMON_HOME");
    }
    InstalledGrid(const InstalledGrid&) = delete;
    InstalledGrid& operator=(const InstalledGrid&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace

// A fixed node of an NZGD49 survey whose shift to WGS 84 is an NTv2 grid,
// kept in each survey unit, the node on NZGD49 or on WGS 84: inside the
// grid DrvVastel logs cct's hgridshift (and back its single step); north of the grid
// the values across the shift are no data (a node on WGS 84 is not placed)
// and the program says which grid lacked them. In a survey not kept in metres the grid ran backwards
// (384 m off); beyond it the node passed unmoved.
TEST(SurveyGeodesyLive, AnNTv2ShiftRunsItsWayInEverySurveyUnitAndNotBeyondItsGrid)
{
    ASSERT_TRUE(fs::exists("/usr/share/proj/nzgd2kgrid0005.gsb")) << "proj-data is missing";
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_ntv2_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const InstalledGrid installed(dir / "program");
    struct Unit
    {
        const char* name;
        int code;
        double metres;
    };
    const Unit units[] = {{"metre", 9001, 1.0},
                          {"foot", 9002, 0.3048},
                          {"US survey foot", 9003, 0.304800609601219},
                          {"Clarke's link", 9039, 0.201166195164},
                          {"Gunter's chain", 9033, 20.1168}};
    // Inside the grid, and north of its edge at 34 S.
    const double inside[2] = {174.78, -41.2899}, outside[2] = {172.7, -33.7};
    const std::string shift = "+proj=hgridshift +grids=nzgd2kgrid0005.gsb";
    const std::string at = "174.78 -41.2899 0\\n172.7 -33.7 0\\n";
    const auto forward = Cct(shift, at);
    ASSERT_EQ(forward.size(), 2u);
    ASSERT_EQ(forward[0].size() >= 2 && forward[1].empty(), true);
    // Back onto NZGD49 by the shift's single step, p - (F(p) - p).
    const double backward[1][2] = {{2 * inside[0] - forward[0][0], 2 * inside[1] - forward[0][1]}};
    char line[160];
    std::snprintf(line, sizeof line, "%.10f %.10f 0\\n%.10f %.10f 0\\n", inside[0], inside[1], backward[0][0],
                  backward[0][1]);
    const auto grid = Cct(legacy_survey_test::kNzgd49TmProj, line);
    ASSERT_EQ(grid.size(), 2u);
    for (const Unit& u : units)
    {
        const CHdrList header = legacy_survey_test::Nzgd49NTv2Records(u.name, u.code, u.metres);
        for (const std::int32_t side : {0, -2})
        {
            SCOPED_TRACE(std::string(u.name) + (side == 0 ? ", node on NZGD49" : ", node on WGS 84"));
            Expected e;
            if (side == 0)
                e = {"", inside[0], inside[1], forward[0][0], forward[0][1], grid[0][0] / u.metres,
                     grid[0][1] / u.metres};
            else
                e = {"", backward[0][0], backward[0][1], inside[0], inside[1], grid[1][0] / u.metres,
                     grid[1][1] / u.metres};
            const fs::path run = dir / (std::to_string(u.code) + "_" + std::to_string(-side));
            fs::create_directories(run);
            // A node on WGS 84 is placed on NZGD49 by the single step and
            // comes back by the forward shift there: its own WGS 84 position
            // within a centimetre (7e-8 degrees here).
            EXPECT_EQ(Differences(LoggedLine(header, inside[1], inside[0], side, run), e, side == 0 ? 1.15e-8 : 1.5e-7),
                      "");
            // Beyond the grid only in metres and feet: the same road.
            if (u.code != 9001 && u.code != 9002)
                continue;
            // A node on WGS 84 has no position at all: it is placed on the
            // survey datum first.
            Expected beyond{"", NAN, NAN, NAN, NAN, NAN, NAN};
            if (side == 0)
            {
                beyond.lon = outside[0], beyond.lat = outside[1];
                const auto projected = Cct(legacy_survey_test::kNzgd49TmProj, "172.7 -33.7 0\\n");
                ASSERT_EQ(projected.size(), 1u);
                beyond.x = projected[0][0] / u.metres, beyond.y = projected[0][1] / u.metres;
            }
            const fs::path far = run / "beyond";
            fs::create_directories(far);
            std::string log;
            EXPECT_EQ(Differences(LoggedLine(header, outside[1], outside[0], side, far, &log), beyond), "");
            EXPECT_NE(log.find("nzgd2kgrid0005.gsb"), std::string::npos) << log;
        }
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
