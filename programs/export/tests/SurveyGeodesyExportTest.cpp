// Survey geodesy as a user's export sees it: a projected CRS written as a
// survey database's geodetic records (as the survey set-up writes them from
// its WKT), GNSS positions recorded on the survey datum, and a command-line
// run of tarnik printing survey latitude and longitude, WGS 84 latitude and
// longitude and grid easting and northing. Every printed value must be
// PROJ's (pyproj) within the print precision, and no value where PROJ has
// no path to WGS 84.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "core/TimeTexts.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_survey/ProgramGeodesy.h"
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/geo2_startup.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/wdb_formatter.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/legacy_survey/tests/NTv2SurveyRecords.h"
#include "geodesy/legacy_survey/tests/ProjTextsAndShifts.h"
#include "geodesy/legacy_survey/tests/TransformTestSupport.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CHdrList.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEContainer.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/DatabaseUpgradeHooks.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/HeaderBlobs.h"

#include <sqlite3.h>

using namespace export_test;
namespace fs = std::filesystem;

namespace {

template <typename T>
void Put(std::uint8_t* p, std::size_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

struct Point {
  double lon, lat;                 // on the survey datum, degrees from Greenwich
  double wgs84Lon, wgs84Lat, x, y; // PROJ's answer (WGS 84 nan: no path)
  double height = 0;               // recorded ellipsoidal height, metres
};

// Each point is recorded for this many seconds, so that the whole seconds
// between carry it unchanged.
constexpr int kSecondsPerPoint = 4;
constexpr double kStart = 36000.0;

// The recorded position of a GNSS on the datum of index `gnssDatum` (0 the
// survey's), one a second.
void WriteDatabase(const fs::path& path, CHdrList header, const std::vector<Point>& points,
                   std::int32_t gnssDatum = 0) {
  // A recorder names the version it writes; records without one are of
  // the oldest kind, which no program reads as current.
  if (!header.FindEntry(151, 1)) header.SetVersion(700, 18);
  CSysDefList systems;
  sSysDef gnss{};
  gnss.nSystemId = 1;
  gnss.nSystemType = 12;
  gnss.nKey1 = 7;
  gnss.nKey2 = 2;
  gnss.nKey3 = 1;
  std::strcpy(gnss.szName, "DGNSS");
  systems.Append(gnss);
  CHisList history;
  history.AddEntry(1, 0, nullptr, false);
  std::vector<std::uint8_t> position(712, 0);
  Put<std::int32_t>(position.data(), 4, 12);
  Put<std::int32_t>(position.data(), 8, 7);
  Put<std::int32_t>(position.data(), 12, 2);
  Put<std::int32_t>(position.data(), 16, 1);
  Put<std::int32_t>(position.data(), 32, gnssDatum);
  header.AddRecord(258, 712, position.data(), -1);
  header.AddRecord(149, 4, nullptr, -1);
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{5});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t hbFirst = -1, hbLast = -1, psFirst = -1, psLast = -1;
  for (std::size_t i = 0; i < points.size() * kSecondsPerPoint; ++i) {
    const double t = kStart + static_cast<double>(i);
    std::uint8_t hb[24] = {};
    std::memset(hb, 0xFF, 4);
    SetRawRecordTime(150, hb, At(t));
    f.AppendChainedRecord(hb, sizeof hb, hbFirst, hbLast, base);
    const Point& p = points[i / kSecondsPerPoint];
    std::uint8_t value[kGnssValueSize] = {};
    const SYSTEMTIME st = SystemTimeFromKveTime(At(t));
    std::memcpy(value, &st, sizeof st);
    Put(value, 40, p.lat);
    Put(value, 56, p.lon);
    Put(value, 72, p.height);
    std::uint8_t raw[160] = {};
    GnssValueToRaw165(value, raw);
    f.AppendChainedRecord(raw, sizeof raw, psFirst, psLast, base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  header.FindEntry(149, 1)->nLink = hbFirst;
  header.FindEntry(258, 1)->nLink = psFirst;
  header.WriteBlock(f, false);
  systems.WriteBlock(f);
  history.WriteBlock(f);
  const std::uint64_t start = f.BeginBlock();
  f.EndBlock(start, 0, 34);
  f.Close();
}

// One survey to check: its geodetic records and what PROJ is given.
struct Survey {
  std::string id;
  std::string oracleInput;  // the JSON members after "id"
  std::string wkt;          // the records' source, PROJ's when not given
  bool rotations = false;   // its TOWGS84 rotates
  std::optional<CHdrList> header;
  std::vector<Point> points;
  std::vector<std::vector<std::uint8_t>> nodes;  // fixed position records (200)
  std::vector<double> heights;  // the points' recorded heights in turn (metres)
  std::int32_t gnssDatum = 0;   // the datum index the GNSS records on
  // What a program does to the recorded database before the export.
  std::function<bool(const fs::path& database)> writeBack;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// PROJ's answers for every survey (pyproj in one process); a survey PROJ
// cannot take keeps no points and gets its reason.
void AskProj(std::vector<Survey>& surveys, const fs::path& folder, std::map<std::size_t, std::string>& refused) {
  const fs::path input = folder / "oracle.in";
  {
    std::ofstream out(input);
    for (std::size_t i = 0; i < surveys.size(); ++i) {
      out << "{\"id\": " << i << ", " << surveys[i].oracleInput;
      if (!surveys[i].heights.empty()) {
        out << ", \"heights\": [";
        for (std::size_t k = 0; k < surveys[i].heights.size(); ++k) out << (k ? ", " : "") << surveys[i].heights[k];
        out << "]";
      }
      out << "}\n";
    }
  }
  for (Survey& s : surveys) s.points.clear();
  const std::string command =
      std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/survey_geodesy_oracle.py <'" + input.string() + "'";
  for (const std::string& line : Lines(transform_test::RunCommand(command))) {
    std::istringstream in(line);
    std::size_t id = 0;
    std::string first;
    if (!(in >> id >> first) || id >= surveys.size()) continue;
    if (first == "error") {
      refused[id] = line;
      continue;
    }
    if (first == "wkt") {
      int rotations = 0;
      in >> rotations >> std::ws;
      surveys[id].rotations = rotations != 0;
      std::getline(in, surveys[id].wkt);
      continue;
    }
    Point p{};
    p.lon = std::stod(first);
    std::string v[5];
    if (!(in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4])) continue;
    p.lat = std::stod(v[0]);
    p.wgs84Lon = std::stod(v[1]);
    p.wgs84Lat = std::stod(v[2]);
    p.x = std::stod(v[3]);
    p.y = std::stod(v[4]);
    const std::vector<double>& heights = surveys[id].heights;
    if (!heights.empty()) p.height = heights[surveys[id].points.size() % heights.size()];
    surveys[id].points.push_back(p);
  }
}

// Survey latitude, longitude, WGS 84 latitude, longitude (9 decimals),
// easting and northing (3 decimals) of the GNSS; "ND" for no data.
const char* const kPositionItems =
    "<Item Id=\"System Position\" uid=\"1\" SysId1=\"1\" Format=\"\">\n"
    "<SubItem Id=\"Position Latitude\" Order=\"1\" uid=\"2\" NoData=\"ND\" Format=\"DDD\"/>\n"
    "<SubItem Id=\"Position Longitude\" Order=\"2\" uid=\"3\" NoData=\"ND\" Format=\"DDD\"/>\n"
    "<SubItem Id=\"Position Latitude\" Order=\"3\" uid=\"4\" NoData=\"ND\" Format=\"DDD\" Datum=\"WGS84\"/>\n"
    "<SubItem Id=\"Position Longitude\" Order=\"4\" uid=\"5\" NoData=\"ND\" Format=\"DDD\" Datum=\"WGS84\"/>\n"
    "<SubItem Id=\"Position Easting\" Order=\"5\" uid=\"6\" NoData=\"ND\" Format=\"3\"/>\n"
    "<SubItem Id=\"Position Northing\" Order=\"6\" uid=\"7\" NoData=\"ND\" Format=\"3\"/>\n"
    "</Item>\n";

// The same of the fixed node 10001 (from its position record).
const char* const kFixedNodeItems =
    "<Item Id=\"Fixed Node\" uid=\"1\" NodeId1=\"10001\" Format=\"\">\n"
    "<SubItem Id=\"Fixed Node Latitude\" Order=\"1\" uid=\"2\" NoData=\"ND\" Format=\"DDD\"/>\n"
    "<SubItem Id=\"Fixed Node Longitude\" Order=\"2\" uid=\"3\" NoData=\"ND\" Format=\"DDD\"/>\n"
    "<SubItem Id=\"Fixed Node Latitude\" Order=\"3\" uid=\"4\" NoData=\"ND\" Format=\"DDD\" Datum=\"WGS84\"/>\n"
    "<SubItem Id=\"Fixed Node Longitude\" Order=\"4\" uid=\"5\" NoData=\"ND\" Format=\"DDD\" Datum=\"WGS84\"/>\n"
    "<SubItem Id=\"Fixed Node Easting\" Order=\"5\" uid=\"6\" NoData=\"ND\" Format=\"3\"/>\n"
    "<SubItem Id=\"Fixed Node Northing\" Order=\"6\" uid=\"7\" NoData=\"ND\" Format=\"3\"/>\n"
    "</Item>\n";

std::string Layout(const fs::path& folder, const std::string& name, const std::string& items) {
  const fs::path path = folder / (name + ".xml");
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n<Layout Name=\"" << name
      << "\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n"
      << "<Output Enabled=\"1\" Trigger=\"Time\" Update=\"1\" UpdateRate=\"1\" Delimited=\"44\" Filename=\"" << name
      << ".txt\" Folder=\"" << folder.string() << "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n"
      << items << "</Items>\n</Layout>\n</tbl_Generic>\n";
  return path.string();
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

bool Near(const std::string& printed, double expected, double tolerance) {
  if (std::isnan(expected)) return printed == "ND";
  char* end = nullptr;
  const double v = std::strtod(printed.c_str(), &end);
  if (end == printed.c_str() || *end) return false;
  double d = std::fabs(v - expected);
  if (tolerance < 1e-6 && d > 180.0) d = std::fabs(d - 360.0);  // longitudes across the antimeridian
  return d <= tolerance;
}

// Angles to the ninth decimal, lengths to the third: the print precision
// and half a unit of its last digit.
struct Tolerance {
  double angle = 1.5e-9 + 1e-8, length = 1.5e-3;
};

// The records tarnik writes for the survey's database through the layout
// of `items`; the run's error text as the only line when it fails.
// `ran`: tarnik ended with `expectedStatus` (0: the run went through).
// With `status` the records are read whatever the status, which it gets.
std::vector<std::string> Export(const Survey& s, const fs::path& folder, bool& ran,
                                const std::string& items = kPositionItems, std::string* messages = nullptr,
                                int expectedStatus = 0, int* statusOut = nullptr) {
  std::string name = "survey " + s.id;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  const fs::path database = folder / (name + ".db");
  CHdrList header = *s.header;
  for (const auto& node : s.nodes) header.AddRecord(200, static_cast<std::int32_t>(node.size()), node.data(), -1);
  WriteDatabase(database, header, s.points, s.gnssDatum);
  if (s.writeBack && !s.writeBack(database)) {
    ran = false;
    return {"the database could not be written back"};
  }
  std::string err;
  const int status = RunTarnik({Layout(folder, name, items), database.string()}, folder, &err);
  if (messages) *messages = err;
  ran = status == expectedStatus;
  if (statusOut) *statusOut = status;
  if (!ran && !statusOut) return {"tarnik ended with " + std::to_string(status) + ": " + err};
  return Lines(ReadFile(folder / (name + ".txt")));
}

// The printed records against PROJ: an empty text when every point was
// printed with PROJ's values.
std::string Compare(const Survey& s, const std::vector<std::string>& lines, const Tolerance& t) {
  std::ostringstream problems;
  for (const Point& p : s.points) {
    int printed = 0;
    std::string seen;
    for (const std::string& line : lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() != 6 || !Near(f[0], p.lat, t.angle) || !Near(f[1], p.lon, t.angle)) continue;
      ++printed;
      if (!Near(f[2], p.wgs84Lat, t.angle) || !Near(f[3], p.wgs84Lon, t.angle) || !Near(f[4], p.x, t.length) ||
          !Near(f[5], p.y, t.length))
        seen = line;
    }
    char expected[200];
    std::snprintf(expected, sizeof expected, "%.9f,%.9f,%.9f,%.9f,%.3f,%.3f", p.lat, p.lon, p.wgs84Lat, p.wgs84Lon,
                  p.x, p.y);
    if (printed == 0)
      problems << "  not printed: " << expected << (lines.empty() ? " (no output)" : " first line " + lines[0])
               << "\n";
    else if (!seen.empty())
      problems << "  PROJ " << expected << "\n  ours " << seen << "\n";
  }
  return problems.str();
}

// Whether PROJ gives the survey no WGS 84 values: the run then ends with
// status 1, saying why.
bool ProjHasNoWgs84(const Survey& s) {
  return !s.points.empty() &&
         std::all_of(s.points.begin(), s.points.end(), [](const Point& p) { return std::isnan(p.wgs84Lat); });
}

std::string ExportAndCompare(const Survey& s, const fs::path& folder) {
  bool ran = false;
  std::string messages;
  const bool noWgs84 = ProjHasNoWgs84(s);
  const std::vector<std::string> lines = Export(s, folder, ran, kPositionItems, &messages, noWgs84 ? 1 : 0);
  if (!ran) return lines.front();
  const std::string said = ".db: the survey's datum shift to WGS 84 cannot run (";
  if (noWgs84 && messages.find(said) == std::string::npos) return "  no WGS 84 values and not said why: " + messages;
  return Compare(s, lines, {});
}

CHdrList RecordsOf(const std::string& wkt) {
  CHdrList header;
  header.SetVersion(700, 18);
  EXPECT_TRUE(SetGeodesyFromWkt(header, false, wkt));
  return header;
}

// An EPSG CRS with PROJ's shift to WGS 84, at points of its area of use.
Survey EpsgSurvey(std::int64_t code) {
  Survey s;
  s.id = std::to_string(code);
  s.oracleInput = "\"code\": " + s.id;
  return s;
}

// Runs every survey through tarnik: each survey's problems (none: PROJ's
// values printed).
std::map<std::size_t, std::string> CheckSurveys(std::vector<Survey>& surveys, const fs::path& folder,
                                                std::map<std::size_t, std::string>& refused) {
  AskProj(surveys, folder, refused);
  std::map<std::size_t, std::string> problems;
  for (std::size_t i = 0; i < surveys.size(); ++i) {
    if (surveys[i].points.empty()) continue;
    if (!surveys[i].header) surveys[i].header = RecordsOf(surveys[i].wkt);
    problems[i] = ExportAndCompare(surveys[i], folder);
  }
  return problems;
}

std::string Failures(const std::vector<Survey>& surveys, const std::map<std::size_t, std::string>& problems) {
  std::string failures;
  for (const auto& [i, text] : problems)
    if (!text.empty()) failures += surveys[i].id + ":\n" + text;
  return failures;
}

// The projected CRSs of the generated dataset that are not deprecated (with
// `nonMetre`, those whose grid unit is not the metre).
std::vector<std::int64_t> DatasetProjectedCodes(bool nonMetre = false) {
  std::vector<std::int64_t> codes;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(KVE_EPSG_DATASET, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return codes;
  }
  sqlite3_stmt* s = nullptr;
  const std::string query =
      std::string("SELECT c.coord_ref_sys_code FROM epsg_coordinatereferencesystem c "
                  "JOIN epsg_coordinatesystem s ON s.coord_sys_code = c.coord_sys_code "
                  "WHERE c.coord_ref_sys_kind = 'projected' AND c.deprecated = 0") +
      (nonMetre ? " AND s.coord_sys_name NOT LIKE '%UoM: metre.%'" : "") + " ORDER BY c.coord_ref_sys_code";
  sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr);
  while (s && sqlite3_step(s) == SQLITE_ROW) codes.push_back(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return codes;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

struct LengthUnit {
  const char* name;
  int code;
  double factor;  // metres per unit
};

// Units of survey databases, some near the foot, some far from the metre.
const LengthUnit kUnits[] = {
    {"metre", 9001, 1.0},
    {"foot", 9002, 0.3048},
    {"US survey foot", 9003, 0.304800609601219},
    {"Gold Coast foot", 9094, 0.304799710181509},
    {"Clarke's link", 9039, 0.201166195164},
    {"British chain (Sears 1922)", 9042, 20.1167651215526},
    {"Gunter's chain", 9033, 20.1168},
};

// ED50 / UTM zone 31N in the unit (false easting in that unit), with the
// shift's TOWGS84 values.
std::string Ed50Utm31In(const LengthUnit& u, const std::string& towgs84) {
  char falseEasting[64];
  std::snprintf(falseEasting, sizeof falseEasting, "%.12g", 500000.0 / u.factor);
  char unit[160];
  std::snprintf(unit, sizeof unit, "UNIT[\"%s\",%.15g,AUTHORITY[\"EPSG\",\"%d\"]]", u.name, u.factor, u.code);
  return std::string("PROJCS[\"ED50 / UTM 31N\",GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\","
                     "SPHEROID[\"International 1924\",6378388,297,AUTHORITY[\"EPSG\",\"7022\"]],TOWGS84[") +
         towgs84 +
         "],AUTHORITY[\"EPSG\",\"6230\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
         "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]],"
         "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
         "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\"," +
         falseEasting + "],PARAMETER[\"false_northing\",0]," + unit +
         ",AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]";
}

// The records the survey set-up writes for the WKT, its shift replaced by
// the abridged Molodensky of the same translations (metres).
CHdrList MolodenskyRecordsOf(const std::string& wkt, double dx, double dy, double dz) {
  using namespace Kve::geo2;
  CHdrList header;
  header.SetVersion(700, 18);
  bool started = false;
  StartLibraryIfNeeded(started);
  coordinate_manager manager;
  wkt::wkt_builder builder;
  EXPECT_TRUE(builder.read_string(wkt, manager, false)) << builder.message;
  transformation_definition* shift = manager.get_transformation_definition(0);
  const geodetic_datum* survey = manager.get_survey_datum();
  const geodetic_datum* wgs84 = manager.wgs84_datum();
  if (shift && survey && wgs84) {
    transformation_geographic molodensky(survey->ellipsoid(), wgs84->ellipsoid(), dx, dy, dz, true, false);
    shift->set_transformation(&molodensky, true);
    db::geodetic_record_map records;
    db::wdb_formatter().convert_geo_hdrlist(manager, records);
    ReplaceGeodeticRecords(header, records);
  } else {
    ADD_FAILURE() << "no shift in " << wkt;
  }
  StopLibraryIf(started);
  return header;
}

}  // namespace

// CRSs whose records were read wrongly: a grid unit that is not a fixed
// unit (the German legal metre), polar stereographics with a standard
// parallel (variants B and C), a survey datum without a shift to WGS 84
// (WGS 84 items are no data), seven-parameter shifts whose rotations and
// scale act on shifts of some hundred metres (reversed for the set-up).
TEST(SurveyGeodesyExport, EdgeCrssPrintProjsValues) {
  TempDir dir;
  struct Case {
    const char* what;
    std::int64_t code;
  };
  const Case cases[] = {
      {"ED50 / UTM zone 31N", 23031},
      {"Schwarzeck / Lo22/11, German legal metre", 29371},
      {"Petrels 1972 / Terre Adelie Polar Stereographic, variant C", 2985},
      {"Perroud 1950 / Terre Adelie Polar Stereographic, variant C", 2986},
      {"WGS 84 / Antarctic Polar Stereographic, variant B", 3031},
      {"WGS 84 / Arctic Polar Stereographic, variant B", 3995},
      {"Madrid 1870 (Madrid) / Spain LCC, no shift to WGS 84", 2062},
      {"Amersfoort / RD New, seven parameters", 28992},
      {"NGO 1948 (Oslo) / NGO zone I, seven parameters", 27393},
      {"IGN63 Hiva Oa / UTM zone 7S, seven parameters", 3302},
      {"CH1903+ / LV95, oblique Mercator of azimuth 90", 2056},
      {"CH1903 / LV03, oblique Mercator of azimuth 90", 21781},
      {"BD72 / Belge Lambert 72, the Belgian turn about the apex", 31300},
  };
  std::vector<Survey> surveys;
  for (const Case& c : cases) surveys.push_back(EpsgSurvey(c.code));
  std::map<std::size_t, std::string> refused;
  const auto problems = CheckSurveys(surveys, dir.path(), refused);
  for (const auto& [id, why] : refused) ADD_FAILURE() << surveys[id].id << ": PROJ refused: " << why;
  EXPECT_EQ(problems.size(), surveys.size());
  EXPECT_EQ(Failures(surveys, problems), "");
}

// Surveys on each side of the antimeridian, their points on both sides of
// it: Fiji's own systems (with their shifts to WGS 84) and the UTM zones
// next to 180 degrees print PROJ's values.
TEST(SurveyGeodesyExport, SurveysAcrossTheAntimeridianPrintProjsValues) {
  TempDir dir;
  struct Case {
    const char* what;
    std::int64_t code;
    const char* points;
  };
  const Case cases[] = {
      {"Fiji 1956 / UTM zone 60S", 3141, "[[179.9, -16.5], [-179.9, -16.5], [178.4, -17.8]]"},
      {"Fiji 1986 / Fiji Map Grid", 3460, "[[179.9, -16.5], [-179.9, -16.5], [-179.5, -16.9], [178.4, -17.8]]"},
      {"WGS 84 / UTM zone 60S", 32760, "[[179.99, -16.4997], [-179.99, -16.4997]]"},
      {"WGS 84 / UTM zone 1S", 32701, "[[-179.99, -13.8], [179.99, -13.8]]"},
  };
  std::vector<Survey> surveys;
  for (const Case& c : cases) {
    Survey s = EpsgSurvey(c.code);
    s.id = c.what;
    s.oracleInput += std::string(", \"points\": ") + c.points;
    surveys.push_back(std::move(s));
  }
  std::map<std::size_t, std::string> refused;
  const auto problems = CheckSurveys(surveys, dir.path(), refused);
  for (const auto& [id, why] : refused) ADD_FAILURE() << surveys[id].id << ": PROJ refused: " << why;
  EXPECT_EQ(problems.size(), surveys.size());
  EXPECT_EQ(Failures(surveys, problems), "");
}

// Every projected CRS of the generated dataset with a Helmert shift to
// WGS 84 in PROJ (its TOWGS84), written as records and exported by tarnik:
// one in KVE_SURVEY_GEODESY_EVERY of them (default 64; 1 is the full run of
// scripts/check-survey-geodesy.sh). CRSs whose TOWGS84 rotates are held to
// the same print precision (and counted in the figure).
TEST(SurveyGeodesyExport, DatasetCrssPrintProjsValues) {
  const char* every = std::getenv("KVE_SURVEY_GEODESY_EVERY");
  const int step = every ? std::max(1, std::atoi(every)) : 64;
  const std::vector<std::int64_t> all = DatasetProjectedCodes();
  ASSERT_GT(all.size(), 4000u) << KVE_EPSG_DATASET;
  TempDir dir;
  std::vector<Survey> surveys;
  for (std::size_t i = 0; i < all.size(); i += static_cast<std::size_t>(step)) surveys.push_back(EpsgSurvey(all[i]));
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  // Only CRSs with a shift to WGS 84 that PROJ projects; those PROJ cannot
  // compute are named.
  std::vector<Survey> shifted;
  std::string notComputed;
  for (std::size_t i = 0; i < surveys.size(); ++i) {
    Survey& s = surveys[i];
    if (refused.count(i) || s.points.empty()) {
      notComputed += " " + s.id;
      RecordProperty("not_computed_" + s.id, refused.count(i) ? refused[i] : "no points");
    } else if (s.wkt.find("TOWGS84") != std::string::npos) {
      shifted.push_back(std::move(s));
    }
  }
  ASSERT_GT(shifted.size(), surveys.size() / 3);
  // The Laborde grids (8441, 29701), which the records cannot hold, count
  // as not held.
  int off = 0, rotatingOff = 0, rotating = 0, notHeld = 0;
  std::string failures, notHeldIds;
  for (std::size_t i = 0; i < shifted.size(); ++i) {
    Survey& s = shifted[i];
    CHdrList header;
    header.SetVersion(700, 18);
    if (!SetGeodesyFromWkt(header, false, s.wkt)) {
      ++notHeld;
      notHeldIds += " " + s.id;
      continue;
    }
    s.header = header;
    rotating += s.rotations;
    bool ran = false;
    const std::vector<std::string> lines = Export(s, dir.path(), ran);
    const std::string problems = ran ? Compare(s, lines, {}) : lines.front();
    if (problems.empty()) continue;
    ++off;
    rotatingOff += s.rotations;
    failures += s.id + (s.rotations ? " (rotating):\n" : ":\n") + problems;
  }
  std::printf("%zu CRSs of %zu with a shift to WGS 84 exported; %d off PROJ, %d of them of the %d with rotations; "
              "%d not held by the records:%s; PROJ could not compute:%s\n",
              shifted.size() - notHeld, all.size(), off, rotatingOff, rotating, notHeld,
              notHeldIds.c_str(), notComputed.c_str());
  EXPECT_EQ(failures, "");
}

// Every projected CRS of the dataset whose grid unit is not the metre, with
// GNSS heights from 0 to 2000 m on the survey datum: the shift to WGS 84 is
// given the height in the survey unit, and PROJ the same height in metres.
// Unlike the run above, CRSs without a shift are held too (no WGS 84
// values), and the CRSs PROJ cannot compute are listed, not dropped. One in
// KVE_SURVEY_GEODESY_NON_METRE_EVERY of them (default 16; 1 is the full run
// of scripts/check-survey-geodesy.sh).
TEST(SurveyGeodesyExport, NonMetreCrssWithHeightsPrintProjsValues) {
  const char* every = std::getenv("KVE_SURVEY_GEODESY_NON_METRE_EVERY");
  const int step = every ? std::max(1, std::atoi(every)) : 16;
  const std::vector<std::int64_t> all = DatasetProjectedCodes(true);
  ASSERT_GT(all.size(), 900u) << KVE_EPSG_DATASET;
  TempDir dir;
  std::vector<Survey> surveys;
  for (std::size_t i = 0; i < all.size(); i += static_cast<std::size_t>(step)) {
    surveys.push_back(EpsgSurvey(all[i]));
    surveys.back().heights = {0.0, 120.0, 500.0, 1000.0, 2000.0};
  }
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  int compared = 0, off = 0, notHeld = 0, shifted = 0;
  std::string failures, notComputed, notHeldIds;
  for (std::size_t i = 0; i < surveys.size(); ++i) {
    Survey& s = surveys[i];
    if (refused.count(i) || s.points.empty()) {
      notComputed += " " + s.id;
      RecordProperty("not_computed_" + s.id, refused.count(i) ? refused[i] : "no points");
      continue;
    }
    CHdrList header;
    header.SetVersion(700, 18);
    if (!SetGeodesyFromWkt(header, false, s.wkt)) {
      ++notHeld;
      notHeldIds += " " + s.id;
      continue;
    }
    s.header = header;
    ++compared;
    shifted += s.wkt.find("TOWGS84") != std::string::npos;
    const std::string problems = ExportAndCompare(s, dir.path());
    if (problems.empty()) continue;
    ++off;
    failures += s.id + ":\n" + problems;
  }
  std::printf("%zu non-metre CRSs of %zu asked: %d exported (%d with a shift to WGS 84), %d off PROJ; "
              "%zu PROJ could not compute:%s; %d not held by the records:%s\n",
              surveys.size(), all.size(), compared, shifted, off, surveys.size() - compared - notHeld,
              notComputed.c_str(), notHeld, notHeldIds.c_str());
  EXPECT_EQ(failures, "");
}

// The survey's WGS 84 values are cs2cs's by code (latitude first on WGS 84;
// the heights in metres whatever the grid's unit), within print precision.
void ExpectCs2csByCode(const Survey& s, bool northingFirst, const fs::path& folder) {
  std::string input;
  for (const Point& p : s.points) {
    char line[128];
    std::snprintf(line, sizeof line, "%.6f %.6f %.3f\n", northingFirst ? p.y : p.x, northingFirst ? p.x : p.y,
                  p.height);
    input += line;
  }
  const fs::path points = folder / ("cs2cs " + s.id + ".in");
  std::ofstream(points) << input;
  const std::vector<std::string> answers =
      Lines(transform_test::RunCommand("cs2cs -f %.10f EPSG:" + s.id + " EPSG:4326 <'" + points.string() + "'"));
  ASSERT_EQ(answers.size(), s.points.size()) << s.id;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    std::istringstream in(answers[i]);
    double lat = 0.0, lon = 0.0;
    in >> lat >> lon;
    EXPECT_NEAR(s.points[i].wgs84Lat, lat, 1e-9) << s.id << " " << answers[i];
    EXPECT_NEAR(s.points[i].wgs84Lon, lon, 1e-9) << s.id << " " << answers[i];
  }
}

// Austria's grids on MGI (Ferro) as the dataset writes them (the shift of
// MGI to WGS 84 (3), Austria's, where the text once took Slovenia's, 300 m
// away), set up as survey databases and exported by tarnik: cs2cs's values
// by code (the concatenated operation 3896) within print precision.
TEST(SurveyGeodesyExport, AustrianGridsFromTheDatasetsTextsPrintCs2csValues) {
  Kve::geo2::epsg_dataset dataset(KVE_EPSG_DATASET);
  TempDir dir;
  std::vector<Survey> surveys;
  for (const std::int64_t code : {31251, 31252, 31253, 31281, 31282, 31283, 31288, 31289, 31290}) {
    Survey s = EpsgSurvey(code);
    std::string messages;
    s.wkt = dataset.crs_to_wkt(code, 1, 0, messages);
    ASSERT_NE(s.wkt.find("TOWGS84"), std::string::npos) << code << ": " << s.wkt;
    s.oracleInput += ", \"wkt\": \"" + Escaped(s.wkt) + "\"";
    surveys.push_back(std::move(s));
  }
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  std::string failures;
  for (Survey& s : surveys) {
    ASSERT_FALSE(s.points.empty()) << s.id << ": " << refused[&s - surveys.data()];
    ExpectCs2csByCode(s, true, dir.path());  // northing first on these grids
    s.header = RecordsOf(s.wkt);
    if (const std::string problems = ExportAndCompare(s, dir.path()); !problems.empty())
      failures += s.id + ":\n" + problems;
  }
  EXPECT_EQ(failures, "");
}

struct DatasetTextCase {
  std::int64_t code;
  bool northingFirst;  // the order cs2cs reads the grid's coordinates in
};

// Each code's survey set up from the dataset's text (which must hold every
// one of `holds`), recorded at the heights given in turn and exported by
// tarnik: cs2cs's values by code and PROJ's of the same text within print
// precision.
void ExportDatasetTexts(const std::vector<DatasetTextCase>& cases, const std::vector<double>& heights,
                        const std::vector<std::string>& holds) {
  Kve::geo2::epsg_dataset dataset(KVE_EPSG_DATASET);
  TempDir dir;
  std::vector<Survey> surveys;
  for (const DatasetTextCase& c : cases) {
    Survey s = EpsgSurvey(c.code);
    std::string messages;
    s.wkt = dataset.crs_to_wkt(c.code, 1, 0, messages);
    for (const std::string& keyword : holds)
      ASSERT_NE(s.wkt.find(keyword), std::string::npos) << c.code << ": " << s.wkt;
    s.oracleInput += ", \"wkt\": \"" + Escaped(s.wkt) + "\"";
    s.heights = heights;
    surveys.push_back(std::move(s));
  }
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  std::string failures;
  for (std::size_t k = 0; k < surveys.size(); ++k) {
    Survey& s = surveys[k];
    ASSERT_FALSE(s.points.empty()) << s.id << ": " << refused[k];
    ExpectCs2csByCode(s, cases[k].northingFirst, dir.path());
    s.header = RecordsOf(s.wkt);
    if (const std::string problems = ExportAndCompare(s, dir.path()); !problems.empty())
      failures += s.id + ":\n" + problems;
  }
  EXPECT_EQ(failures, "");
}

// A survey set up from the dataset's text of a compound system (a grid
// with a vertical system of its own: St Helena's Astro DOS 71 / UTM 30S +
// Jamestown 1971 height, Finland's KKJ uniform grid + N60 height) exports
// its positions as the grid's: cs2cs's values by the compound code within
// print precision, at heights up to 500 m.
TEST(SurveyGeodesyExport, ACompoundSystemsTextPrintsCs2csValues) {
  ExportDatasetTexts({{7954, false}, {3901, true}}, {0.0, 120.0, 500.0}, {"COMPD_CS", "TOWGS84"});
}

namespace {

// Nakhl-e Ghanem / UTM zone 39N at three Tombak points at 0, 120 and
// 500 m, set up from the dataset's text, with PROJ's answers through that
// text (itself checked against cs2cs by code).
void TombakSurveyAskedOfProj(Kve::geo2::epsg_dataset& dataset, const fs::path& dir, Survey& out) {
  Survey s = EpsgSurvey(3307);
  std::string messages;
  s.wkt = dataset.crs_to_wkt(3307, 1, 0, messages);
  s.oracleInput += ", \"wkt\": \"" + Escaped(s.wkt) + "\", \"points\": [[52.12, 27.65], [52.17, 27.72], [52.24, 27.8]]";
  s.heights = {0.0, 120.0, 500.0};
  std::vector<Survey> surveys{s};
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir, refused);
  ASSERT_EQ(surveys[0].points.size(), 3u) << refused[0];
  ExpectCs2csByCode(surveys[0], false, dir);
  out = surveys[0];
}

}  // namespace

// Nakhl-e Ghanem lies on the WGS 84 ellipsoid and has a shift of its own
// to WGS 84 (at the Tombak LNG plant, a part of its area): its dataset text
// carries that shift, and a survey set up from it prints cs2cs's values by
// code there, at heights up to 500 m (it was taken as WGS 84, 0.66 m off).
TEST(SurveyGeodesyExport, ADatumOnTheWgs84EllipsoidWithAShiftOfItsOwnIsNotWgs84) {
  Kve::geo2::epsg_dataset dataset(KVE_EPSG_DATASET);
  TempDir dir;
  std::vector<Survey> surveys(1);
  ASSERT_NO_FATAL_FAILURE(TombakSurveyAskedOfProj(dataset, dir.path(), surveys[0]));
  ASSERT_NE(surveys[0].wkt.find("TOWGS84[0,-0.15,0.68,"), std::string::npos) << surveys[0].wkt;
  surveys[0].header = RecordsOf(surveys[0].wkt);
  EXPECT_EQ(ExportAndCompare(surveys[0], dir.path()), "");
}

// PROJ's own texts of Nakhl-e Ghanem / UTM zone 39N give no shift: a survey
// set up from either form takes the dataset's, and prints cs2cs's values by
// code at the Tombak plant (it was taken as WGS 84, 0.66 m off). PROJ's
// answers are read through the dataset's text, which carries that shift.
TEST(SurveyGeodesyExport, ADatumOnTheWgs84EllipsoidSetUpFromProjsTextsIsNotWgs84) {
  Kve::geo2::epsg_dataset dataset(KVE_EPSG_DATASET);
  TempDir dir;
  // The survey set-up runs in a program folder holding the dataset.
  fs::create_directories(dir.path() / "program" / "Setup");
  fs::create_symlink(KVE_EPSG_DATASET, dir.path() / "program" / "Setup" / "EPSGGeodeticDataset.db");
  struct ProgramStarted {
    fs::path old = fs::current_path();
    ~ProgramStarted() {
      SetGeo2Library(nullptr);
      while (Kve::geo2::geo2_startup_count() > 0) Kve::geo2::geo2_shutdown();
      Kve::geo2::settings::clear();
      fs::current_path(old);
    }
  } started;
  fs::current_path(dir.path() / "program");
  InstallProgramGeodesy();
  std::vector<Survey> surveys(1);
  ASSERT_NO_FATAL_FAILURE(TombakSurveyAskedOfProj(dataset, dir.path(), surveys[0]));
  for (const std::string form : {"WKT2_2019", "WKT1_GDAL"}) {
    const std::string text = transform_test::RunCommand("projinfo -q EPSG:3307 -o " + form);
    ASSERT_NE(text.find("Nakhl"), std::string::npos) << form << ": " << text;
    ASSERT_EQ(text.find("TOWGS84"), std::string::npos) << form << ": " << text;
    Survey run = surveys[0];
    run.id = "3307 " + form;
    run.header = RecordsOf(text);
    EXPECT_EQ(ExportAndCompare(run, dir.path()), "") << form;
  }
}

// Systems whose dataset text once carried another shift than the one PROJ
// takes for their area (New Caledonia's IGN53 Mare, IGN56 Lifou and IGN72
// Grande Terre, Timbalai 1948 in Sarawak, MGI 1901 in Slovenia, RT90 in
// Sweden: 59 to 773 m apart), set up as survey databases from the texts at
// heights up to 2000 m and exported by tarnik: PROJ's values by code within
// print precision.
TEST(SurveyGeodesyExport, DatasetTextsCarryTheShiftProjTakesForTheirArea) {
  ExportDatasetTexts({{2995, false}, {2981, false}, {3060, false}, {29874, false}, {3912, false}, {3019, true}},
                     {0.0, 120.0, 500.0, 1000.0, 2000.0}, {"TOWGS84"});
}

// The survey unit of the shift records' translations: a datum shift in a
// survey measured in feet, links or chains, written by the survey set-up
// as records of each kind (geocentric translations, seven parameters,
// abridged Molodensky) and exported; PROJ's Helmert of the WKT and its
// abridged Molodensky of the same translations give the answer.
TEST(SurveyGeodesyExport, ShiftRecordsInEverySurveyUnit) {
  TempDir dir;
  std::vector<Survey> surveys;
  const char* const points = "[[3.0, 52.0], [0.5, 55.5], [5.8, 43.2]]";
  for (const LengthUnit& u : kUnits) {
    const std::string translation = Ed50Utm31In(u, "-87,-98,-121,0,0,0,0");
    const std::string rotating = Ed50Utm31In(u, "-89.5,-93.8,-123.1,0,0,-0.156,1.2");
    for (const std::string& wkt : {translation, rotating}) {
      Survey s;
      s.id = std::string(wkt == translation ? "translations" : "seven parameters") + " in " + u.name;
      s.header = RecordsOf(wkt);
      s.oracleInput = "\"wkt\": \"" + Escaped(wkt) + "\", \"points\": " + points;
      surveys.push_back(std::move(s));
    }
    Survey s;
    s.id = std::string("abridged Molodensky in ") + u.name;
    s.header = MolodenskyRecordsOf(translation, -87, -98, -121);
    char grid[300];
    std::snprintf(grid, sizeof grid,
                  "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=utm +zone=31 "
                  "+ellps=intl +step +proj=unitconvert +xy_in=m +xy_out=%.15g",
                  u.factor);
    char df[40];
    std::snprintf(df, sizeof df, "%.17g", 1 / 298.257223563 - 1 / 297.0);
    s.oracleInput = std::string("\"geographic\": \"+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                                "+step +proj=molodensky +ellps=intl +da=-251 +df=") +
                    df + " +dx=-87 +dy=-98 +dz=-121 +abridged +step +proj=unitconvert +xy_in=rad +xy_out=deg\", "
                    "\"grid\": \"" + grid + "\", \"points\": " + points;
    surveys.push_back(std::move(s));
  }
  std::map<std::size_t, std::string> refused;
  const auto problems = CheckSurveys(surveys, dir.path(), refused);
  for (const auto& [id, why] : refused) ADD_FAILURE() << surveys[id].id << ": PROJ refused: " << why;
  EXPECT_EQ(problems.size(), surveys.size());
  EXPECT_EQ(Failures(surveys, problems), "");
}

namespace {

// The fixed position record of node 1 (id 10001): latitude, longitude and
// height on the datum of a number (1 the survey's).
std::vector<std::uint8_t> FixedPosition(double latitude, double longitude, float height, std::int32_t datum) {
  legacy_survey_test::Bytes r(200);
  r.Put<std::int32_t>(4, 1);
  r.Text(8, "Beacon");
  r.Put<std::int32_t>(20, datum);
  r.Angle(24, latitude, true);
  r.Angle(40, longitude, false);
  r.Put(56, height);
  return r.data;
}

}  // namespace

// "Fixed Node" from its definition, in tarnik: placed like PROJ where the
// survey's shift runs, with no WGS 84 position where the survey has no
// path to WGS 84, and no position at all where the node's datum shift
// cannot run (an NTv2 shift without its model): no numbers read as
// something they are not.
TEST(SurveyGeodesyExport, FixedNodesArePlacedOrNoData) {
  TempDir dir;
  std::vector<Survey> surveys;
  const char* const at = "[[3.5, 52.0]]";
  Survey ed50 = EpsgSurvey(23031);
  ed50.oracleInput += std::string(", \"points\": ") + at;
  ed50.nodes = {FixedPosition(52.0, 3.5, 0.0f, 1)};
  surveys.push_back(std::move(ed50));
  Survey madrid = EpsgSurvey(2062);
  madrid.oracleInput += std::string(", \"points\": [[0.3, 40.2]]");
  madrid.nodes = {FixedPosition(40.2, 0.3, 0.0f, 1)};
  surveys.push_back(std::move(madrid));
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  ASSERT_TRUE(refused.empty()) << refused.begin()->second;
  for (Survey& s : surveys) {
    ASSERT_EQ(s.points.size(), 1u) << s.id;
    s.header = RecordsOf(s.wkt);
    bool ran = false;
    const std::vector<std::string> lines =
        Export(s, dir.path(), ran, kFixedNodeItems, nullptr, ProjHasNoWgs84(s) ? 1 : 0);
    ASSERT_TRUE(ran) << lines.front();
    EXPECT_EQ(Compare(s, lines, {}), "") << s.id;
  }

  // A WGS 84 node in an ED50 survey whose shift to WGS 84 is an NTv2 grid
  // of a model the registry does not have.
  legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
  b.Transformation(1, 2, 12, {}, 0, 4711);
  Survey ntv2;
  ntv2.id = "ntv2";
  ntv2.header = b.RoundTrip();
  ntv2.points = {{3.5, 52.0, NAN, NAN, NAN, NAN}};
  ntv2.nodes = {FixedPosition(52.0, 3.5, 10.0f, 2)};
  // The run says so and ends with status one.
  bool ran = false;
  std::string messages;
  const std::vector<std::string> lines = Export(ntv2, dir.path(), ran, kFixedNodeItems, &messages, 1);
  ASSERT_TRUE(ran) << lines.front();
  EXPECT_NE(messages.find(".db: the survey's datum shift to WGS 84 cannot run"), std::string::npos) << messages;
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line, "ND,ND,ND,ND,ND,ND");
}

// A node on the survey datum of an ED50 survey whose shift to WGS 84 cannot
// run (an NTv2 grid of a model the registry does not have): its survey
// position and height stand, its WGS 84 latitude and height are no data,
// and the run fails saying why (it ended with 0 and said nothing).
TEST(SurveyGeodesyExport, AFixedNodeWhoseShiftCannotRunHasNoWgs84Height) {
  TempDir dir;
  legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
  b.Transformation(1, 2, 12, {}, 0, 4711);
  Survey s;
  s.id = "ntv2 survey-datum node";
  s.header = b.RoundTrip();
  s.points = {{3.5, 52.0, NAN, NAN, NAN, NAN}};
  s.nodes = {FixedPosition(52.0, 3.5, 10.0f, 1)};
  const char* const items =
      "<Item Id=\"Fixed Node\" uid=\"1\" NodeId1=\"10001\" Format=\"\">\n"
      "<SubItem Id=\"Fixed Node Latitude\" Order=\"1\" uid=\"2\" NoData=\"ND\" Format=\"DDD\"/>\n"
      "<SubItem Id=\"Fixed Node Latitude\" Order=\"2\" uid=\"3\" NoData=\"ND\" Format=\"DDD\" Datum=\"WGS84\"/>\n"
      "<SubItem Id=\"Fixed Node Height\" Order=\"3\" uid=\"4\" NoData=\"ND\" Format=\"3\"/>\n"
      "<SubItem Id=\"Fixed Node Height\" Order=\"4\" uid=\"5\" NoData=\"ND\" Format=\"3\" Datum=\"WGS84\"/>\n"
      "</Item>\n";
  // The WGS 84 values asked for are no data: the run says so, naming the
  // database, and ends with status one.
  bool ran = false;
  std::string messages;
  const std::vector<std::string> lines = Export(s, dir.path(), ran, items, &messages, 1);
  ASSERT_TRUE(ran) << lines.front();
  EXPECT_NE(messages.find(".db: the survey's datum shift to WGS 84 cannot run"), std::string::npos) << messages;
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    ASSERT_EQ(f.size(), 4u) << line;
    EXPECT_TRUE(Near(f[0], 52.0, 1.5e-9 + 1e-8)) << line;
    EXPECT_EQ(f[1], "ND") << line;
    EXPECT_EQ(f[2], "10.000") << line;
    EXPECT_EQ(f[3], "ND") << line;
  }
}

// Two datums and no shift between them: NZGD49 / NZMG, Fiji 1956 / UTM 60S
// and NAD27 / Texas South Central (US survey feet) with their shift
// records left out, as an older database holds them. Reading adds the
// header upgrade's zero shift, which nobody gave: the WGS 84 values are no
// data, the run says so naming the database and ends with status one (they
// were the geocentric identity between two ellipsoids, 100 m off the
// survey's own shift in New Zealand). The NZGD49 survey holding a zero
// shift of its own, and surveys on NAD83 (in metres and in US survey feet)
// and GDA94 whose shift to WGS 84 is zero, keep PROJ's values.
TEST(SurveyGeodesyExport, TwoDatumsWithNoShiftGiveNoWgs84ValuesBesideAStoredZeroShift) {
  TempDir dir;
  const std::string at = ", \"points\": [[174.78, -41.29], [172.7, -43.5]]";
  std::vector<Survey> surveys{EpsgSurvey(27200), EpsgSurvey(3141), EpsgSurvey(32040)};
  surveys[0].oracleInput += at;
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  const std::string nzgd49 = surveys[0].wkt;
  const std::size_t towgs84 = nzgd49.find("TOWGS84[");
  ASSERT_NE(towgs84, std::string::npos) << nzgd49;
  Survey zero;
  zero.id = "NZGD49 with a zero shift";
  zero.oracleInput = "\"wkt\": \"" +
                     Escaped(nzgd49.substr(0, towgs84) + "TOWGS84[0,0,0,0,0,0,0]" +
                             nzgd49.substr(nzgd49.find(']', towgs84) + 1)) +
                     "\"" + at;
  surveys.push_back(zero);
  for (const std::int64_t code : {26910, 2276, 28355}) surveys.push_back(EpsgSurvey(code));
  AskProj(surveys, dir.path(), refused);
  ASSERT_TRUE(refused.empty()) << refused.begin()->second;

  for (std::size_t i = 0; i < 3; ++i) {
    Survey none = surveys[i];
    SCOPED_TRACE(none.id + " without a shift");
    ASSERT_FALSE(none.points.empty());
    none.id += " without a shift";
    none.header = RecordsOf(none.wkt);
    for (const std::int32_t id : {206, 188, 246, 247}) none.header->RemoveRecordsByKey(id, 0);
    ASSERT_EQ(none.header->CountRecords(13), 2);
    for (Point& p : none.points) p.wgs84Lat = p.wgs84Lon = NAN;
    bool ran = false;
    std::string messages;
    const std::vector<std::string> lines = Export(none, dir.path(), ran, kPositionItems, &messages, 1);
    ASSERT_TRUE(ran) << lines.front();
    EXPECT_EQ(Compare(none, lines, {}), "");
    EXPECT_NE(messages.find(".db: the survey's datum shift to WGS 84 cannot run (the survey holds no shift"),
              std::string::npos)
        << messages;
  }

  // The stored zero shift: the survey's own records with their seven
  // parameters zeroed.
  surveys[3].header = RecordsOf(nzgd49);
  ASSERT_EQ(surveys[3].header->CountRecords(206), 1);
  std::uint8_t* shift = surveys[3].header->GetRecord(206, 1);
  std::memset(shift + 32, 0, 7 * sizeof(double));
  for (std::size_t i = 3; i < surveys.size(); ++i) {
    Survey& s = surveys[i];
    ASSERT_FALSE(s.points.empty()) << s.id;
    if (!s.header) s.header = RecordsOf(s.wkt);
    EXPECT_EQ(ExportAndCompare(s, dir.path()), "") << s.id;
  }
}

namespace {

// The roads by which a program reads a survey database with the header
// upgrade and writes its header list back.
struct WriteBack {
  const char* name;
  std::uint32_t version;  // the database version the survey is recorded at
  std::function<bool(const fs::path& database, const Survey& survey)> run;
};

bool LoadAndSave(const fs::path& database, const std::function<void(CHdrList&)>& edit) {
  AllDatabaseLists l;
  CKVEDatabase reader, writer;
  if (!reader.Load(database.string(), false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                   &l.nodes, l.Definitions(), CKVEDatabase::kUpgradeMode1))
    return false;
  edit(l.header);
  return writer.Save(database.string(), true, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                     &l.nodes, l.Definitions());
}

// A template made from the survey's definitions, and the survey recorded
// again from it.
bool RecordedFromATemplate(const fs::path& database, const Survey& survey) {
  const fs::path made = database.string() + ".template";
  if (!CopyDatabaseDefinitions(database.string(), made.string(), {})) return false;
  CKVEFile f;
  CHdrList header;
  if (!f.Open(made, CKVEFile::modeRead) || !header.ReadBlock(f, 0, 0)) return false;
  f.Close();
  // The recording adds its own position system and heartbeat records.
  header.RemoveRecordsByKey(258, 0);
  header.RemoveRecordsByKey(149, 0);
  WriteDatabase(database, header, survey.points, survey.gnssDatum);
  return true;
}

const WriteBack kWriteBacks[] = {
    {"loaded and saved", 18, [](const fs::path& db, const Survey&) { return LoadAndSave(db, [](CHdrList&) {}); }},
    {"upgraded", 17,
     [](const fs::path& db, const Survey&) { return CKVEDatabase::Upgrade(db.string(), CKVEDatabase::kUpgradeMode1); }},
    {"recorded from a template made from it", 18, RecordedFromATemplate},
};

// The survey's records without any shift between its two datums.
CHdrList WithoutShift(const std::string& wkt) {
  CHdrList header = RecordsOf(wkt);
  for (const std::int32_t id : {206, 188, 246, 247}) header.RemoveRecordsByKey(id, 0);
  EXPECT_EQ(header.CountRecords(13), 2);
  return header;
}

}  // namespace

// A survey with two datums and no shift read by a program that writes its
// header list back (a save, an upgrade, a template): every export after still
// leaves the WGS 84 values empty and says why, in every survey unit.
TEST(SurveyGeodesyExport, TwoDatumsWithNoShiftWrittenBackStillGiveNoWgs84Values) {
  TempDir dir;
  const GeodesyWktUpgradeHook before = GetGeodesyWktUpgradeHook();
  SetGeodesyWktUpgradeHook(&EnsureGeodesyWktForUpgrade);
  std::vector<Survey> surveys{EpsgSurvey(27200), EpsgSurvey(3141), EpsgSurvey(32040)};
  surveys[0].oracleInput += ", \"points\": [[174.78, -41.29], [172.7, -43.5]]";
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  ASSERT_TRUE(refused.empty()) << refused.begin()->second;
  for (const Survey& survey : surveys) {
    for (const WriteBack& road : kWriteBacks) {
      Survey none = survey;
      none.id += std::string(" without a shift ") + road.name;
      SCOPED_TRACE(none.id);
      ASSERT_FALSE(none.points.empty());
      none.header = WithoutShift(none.wkt);
      none.header->SetVersion(700, road.version);
      // The coordinate-system text a write-back stores says no more than
      // the records: no shift (a zero TRANSFORM would read as the identity).
      std::string stored;
      none.writeBack = [&](const fs::path& db) {
        if (!road.run(db, survey)) return false;
        CKVEFile f;
        CHdrList written;
        if (!f.Open(db, CKVEFile::modeRead) || !written.ReadBlock(f, 0, 0)) return false;
        std::int32_t blob = 0;
        GetWkt(written, stored, blob);
        return true;
      };
      for (Point& p : none.points) p.wgs84Lat = p.wgs84Lon = NAN;
      bool ran = false;
      std::string messages;
      int status = -1;
      const std::vector<std::string> lines = Export(none, dir.path(), ran, kPositionItems, &messages, 1, &status);
      EXPECT_EQ(status, 1) << messages;
      EXPECT_EQ(Compare(none, lines, {}), "");
      EXPECT_NE(messages.find(".db: the survey's datum shift to WGS 84 cannot run (the survey holds no shift"),
                std::string::npos)
          << messages;
      if (road.version < CKVEDatabase::kCurrentVersion) {
        EXPECT_FALSE(stored.empty()) << "no record 272 written";
      }
      EXPECT_EQ(stored.find("TRANSFORM"), std::string::npos) << stored;
    }
  }
  SetGeodesyWktUpgradeHook(before);
}


// PROJ's own texts of NZGD49 / NZMG, ED50 / UTM zone 31N, DHDN / 3-degree
// Gauss-Kruger zone 3 and ETRS89 / UTM zone 32N, as GDAL and as ESRI write
// them, carry no shift to WGS 84. A survey set up from one has no WGS 84 values: the run says so
// naming the database and the shift PROJ takes for the datum, and ends with
// status 1 (it was silent, with status 0). The GDAL text of ED50 with that
// shift's TOWGS84 gives PROJ's WGS 84 values, with heights too.
TEST(SurveyGeodesyExport, ACoordinateSystemTextWithoutAShiftNamesTheShiftTheSurveyCouldTake) {
  TempDir dir;
  struct Case {
    std::int64_t code, geographic;
    const char* points;  // on the survey datum
  };
  const Case cases[] = {
      {27200, 4272, "[[174.78, -41.29], [172.7, -43.5]]"},
      {23031, 4230, "[[3.0, 40.0], [2.2, 41.4], [5.5, 43.3]]"},
      {31467, 4314, "[[9.0, 50.0], [10.0, 53.5]]"},
      {25832, 4258, "[[9.0, 50.0], [12.5, 47.3]]"},
  };
  std::vector<Survey> surveys;
  std::vector<std::string> shifts;
  for (const Case& c : cases)
    for (const char* form : {"WKT1_GDAL", "WKT1_ESRI"}) {
      Survey s;
      s.id = std::to_string(c.code) + " " + form;
      s.wkt = transform_test::ProjsText(c.code, form);
      ASSERT_NE(s.wkt.find("PROJCS["), std::string::npos) << s.id << ": " << s.wkt;
      ASSERT_EQ(s.wkt.find("TOWGS84"), std::string::npos) << s.wkt;
      s.oracleInput = "\"wkt\": \"" + Escaped(s.wkt) + "\", \"points\": " + c.points;
      surveys.push_back(std::move(s));
      shifts.push_back(transform_test::ProjsFirstShift(c.geographic, dir.path()));
    }
  // ED50 to WGS 84 (1), which PROJ lists first for ED50, as the text's own.
  Survey shifted;
  shifted.id = "23031 WKT1_GDAL with ED50 to WGS 84 (1)";
  shifted.wkt = transform_test::ProjsText(23031, "WKT1_GDAL");
  const std::size_t datumCode = shifted.wkt.find(",AUTHORITY[\"EPSG\",\"6230\"]");
  ASSERT_NE(datumCode, std::string::npos) << shifted.wkt;
  shifted.wkt.insert(datumCode, ",TOWGS84[-87,-98,-121,0,0,0,0]");
  shifted.oracleInput = "\"wkt\": \"" + Escaped(shifted.wkt) + "\", \"points\": " + cases[1].points;
  shifted.heights = {0.0, 250.0, -40.0};
  surveys.push_back(shifted);
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  ASSERT_TRUE(refused.empty()) << refused.begin()->second;

  for (std::size_t i = 0; i < surveys.size(); ++i) {
    Survey& s = surveys[i];
    SCOPED_TRACE(s.id);
    ASSERT_FALSE(s.points.empty());
    CHdrList header;
    header.SetVersion(700, 18);
    std::string why;
    ASSERT_TRUE(SetGeodesyFromWkt(header, false, s.wkt, &why)) << why;
    s.header = header;
    bool ran = false;
    std::string messages;
    int status = -1;
    const std::vector<std::string> lines = Export(s, dir.path(), ran, kPositionItems, &messages, 0, &status);
    EXPECT_EQ(Compare(s, lines, {}), "");
    if (i == surveys.size() - 1) {
      EXPECT_EQ(status, 0) << messages;
      EXPECT_EQ(messages, "");
      continue;
    }
    EXPECT_EQ(status, 1) << messages;
    EXPECT_NE(messages.find(".db: the survey's datum shift to WGS 84 cannot run (the survey holds no shift between "
                            "its datum and WGS 84; the survey could take the EPSG dataset's " +
                            shifts[i] + "); WGS 84 values are left empty"),
              std::string::npos)
        << messages;
  }
}

// The default shift a program changed before writing the survey back is
// the survey's own: the export computes through it, PROJ's values for the
// shift given (NZGD49's own seven parameters).
TEST(SurveyGeodesyExport, ADefaultShiftAProgramChangedIsTheSurveysOwn) {
  TempDir dir;
  std::vector<Survey> surveys{EpsgSurvey(27200)};
  surveys[0].oracleInput += ", \"points\": [[174.78, -41.29], [172.7, -43.5]]";
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  ASSERT_TRUE(refused.empty()) << refused.begin()->second;
  ASSERT_FALSE(surveys[0].points.empty());
  const CHdrList own = RecordsOf(surveys[0].wkt);
  ASSERT_EQ(own.CountRecords(206), 1);
  const sHdrEntry given = *own.FindEntry(206, 1);
  struct Edit {
    const char* name;
    std::function<void(CHdrList&)> apply;
  };
  const Edit edits[] = {
      {"through the setter",
       [&](CHdrList& h) { h.SetRecordPayload(206, h.GetRecord(206, 1), given.pData(), given.nSize); }},
      {"in place", [&](CHdrList& h) { std::memcpy(h.GetRecord(206, 1), given.pData(), given.data.size()); }},
  };
  for (const Edit& edit : edits) {
    Survey changed = surveys[0];
    changed.id += std::string(" default changed ") + edit.name;
    SCOPED_TRACE(changed.id);
    changed.header = WithoutShift(changed.wkt);
    changed.writeBack = [&](const fs::path& db) {
      return LoadAndSave(db, [&](CHdrList& h) {
        ASSERT_EQ(h.CountRecords(206), 1);
        ASSERT_EQ(h.FindEntry(206, 1)->nSize, given.nSize);
        edit.apply(h);
      });
    };
    EXPECT_EQ(ExportAndCompare(changed, dir.path()), "");
  }
}

namespace {

// PROJ's answers for ED50 / UTM 31N positions with heights in metres: from
// ED50 (`fromWgs84` false) the WGS 84 latitude, longitude and height and the
// grid; from WGS 84 the ED50 latitude, the longitude and height as given and
// the grid (metres).
std::vector<std::array<double, 5>> ProjEd50(const std::vector<std::array<double, 3>>& points, bool fromWgs84) {
  std::string list;
  for (const auto& p : points) list += "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "),";
  const std::string script =
      std::string("from pyproj import Transformer\n"
                  "from pyproj import CRS\n"
                  "ed50 = CRS('+proj=longlat +ellps=intl +towgs84=-87,-98,-121 +type=crs').to_3d()\n"
                  "utm = '+proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +units=m +type=crs'\n"
                  "w = Transformer.from_crs(ed50, 'EPSG:4979', always_xy=True)\n"
                  "g = Transformer.from_crs('EPSG:4979', utm, always_xy=True)\n"
                  "p = Transformer.from_crs(ed50, utm, always_xy=True)\n"
                  "b = Transformer.from_crs('EPSG:4979', ed50, always_xy=True)\n"
                  "for lon, lat, h in [") + list + "]:\n" +
      (fromWgs84 ? "  e, n, _ = g.transform(lon, lat, h)\n  _, elat, _ = b.transform(lon, lat, h)\n"
                   "  print(repr(elat), repr(lon), repr(h), repr(e), repr(n))\n"
                 : "  wlon, wlat, wh = w.transform(lon, lat, h)\n  e, n = p.transform(lon, lat)\n"
                   "  print(repr(wlat), repr(wlon), repr(wh), repr(e), repr(n))\n");
  TempDir dir;
  std::ofstream(dir.path() / "proj.py") << script;
  std::vector<std::array<double, 5>> out;
  std::istringstream in(transform_test::RunCommand("/usr/bin/python3 '" + (dir.path() / "proj.py").string() + "'"));
  for (std::array<double, 5> v{}; in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];) out.push_back(v);
  return out;
}

}  // namespace

// GNSS positions in an ED50 / UTM 31N survey kept in feet, US survey feet,
// links and chains, at heights from 0 to 2000 m: recorded on ED50, the
// height as recorded in the survey unit and asked for in metres in metres,
// asked for on WGS 84 the WGS 84 height (PROJ's), the WGS 84 latitude that
// of the height in metres and the northing asked for in metres in metres;
// recorded on WGS 84, the grid PROJ gives for the height in metres.
TEST(SurveyGeodesyExport, GnssHeightsInEverySurveyUnit) {
  TempDir dir;
  const std::vector<std::array<double, 3>> points = {{3.0, 52.0, 0.0}, {3.4, 52.1, 120.0}, {2.6, 51.9, 2000.0}};
  const auto onEd50 = ProjEd50(points, false), onWgs84 = ProjEd50(points, true);
  ASSERT_EQ(onEd50.size(), points.size()) << "python3-pyproj must be installed";
  ASSERT_EQ(onWgs84.size(), points.size());
  const char* const items =
      "<Item Id=\"System Position\" uid=\"1\" SysId1=\"1\" Format=\"\">\n"
      "<SubItem Id=\"Position Latitude\" Order=\"1\" uid=\"2\" NoData=\"ND\" Format=\"DDD\"/>\n"
      "<SubItem Id=\"Position Latitude\" Order=\"2\" uid=\"3\" NoData=\"ND\" Format=\"DDD\" Datum=\"WGS84\"/>\n"
      "<SubItem Id=\"Position Height\" Order=\"3\" uid=\"4\" NoData=\"ND\" Format=\"3\"/>\n"
      "<SubItem Id=\"Position Height\" Order=\"4\" uid=\"5\" NoData=\"ND\" Format=\"3\" Unit=\"Meters\"/>\n"
      "<SubItem Id=\"Position Height\" Order=\"5\" uid=\"6\" NoData=\"ND\" Format=\"3\" Datum=\"WGS84\" Unit=\"Meters\"/>\n"
      "<SubItem Id=\"Position Height\" Order=\"6\" uid=\"7\" NoData=\"ND\" Format=\"3\" Datum=\"WGS84\"/>\n"
      "<SubItem Id=\"Position Easting\" Order=\"7\" uid=\"8\" NoData=\"ND\" Format=\"3\"/>\n"
      "<SubItem Id=\"Position Northing\" Order=\"8\" uid=\"9\" NoData=\"ND\" Format=\"3\" Unit=\"Meters\"/>\n"
      "</Item>\n";
  std::string failures;
  for (const LengthUnit& u : kUnits) {
    if (u.factor == 1.0) continue;
    for (const bool wgs84 : {false, true}) {
      Survey s;
      s.id = std::string(u.name) + (wgs84 ? ", GNSS on WGS 84" : ", GNSS on ED50");
      s.header = RecordsOf(Ed50Utm31In(u, "-87,-98,-121,0,0,0,0"));
      s.gnssDatum = wgs84 ? 1 : 0;
      for (const auto& p : points) {
        Point point{};
        point.lon = p[0], point.lat = p[1], point.height = p[2];
        s.points.push_back(point);
      }
      bool ran = false;
      const std::vector<std::string> lines = Export(s, dir.path(), ran, items);
      if (!ran) {
        failures += s.id + ": " + lines.front() + "\n";
        continue;
      }
      for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        const auto& e = wgs84 ? onWgs84[i] : onEd50[i];
        char expected[400];
        if (wgs84)  // the receiver's own latitude and height, the grid of ED50
          std::snprintf(expected, sizeof expected, "%.9f,%.9f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", e[0], p[1],
                        p[2] / u.factor, p[2], p[2], p[2] / u.factor, e[3] / u.factor, e[4]);
        else
          std::snprintf(expected, sizeof expected, "%.9f,%.9f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", p[1], e[0],
                        p[2] / u.factor, p[2], e[2], e[2] / u.factor, e[3] / u.factor, e[4]);
        const std::vector<std::string> want = Fields(expected);
        bool found = false;
        for (const std::string& line : lines) {
          const std::vector<std::string> got = Fields(line);
          if (found || got.size() != want.size() || !Near(got[0], std::stod(want[0]), 1.5e-9 + 1e-8)) continue;
          found = true;
          for (std::size_t k = 1; k < want.size(); ++k) {
            const double tolerance = k == 1 ? 1.5e-9 + 1e-8 : 1.5e-3;
            if (!Near(got[k], std::stod(want[k]), tolerance)) {
              failures += s.id + ": field " + std::to_string(k + 1) + "\n  PROJ " + expected + "\n  ours " + line + "\n";
              break;
            }
          }
        }
        if (!found) failures += s.id + ": not printed: " + expected + "\n";
      }
    }
  }
  EXPECT_EQ(failures, "");
}

// A GNSS whose records name a datum index the survey does not hold (a Madrid
// 1870 survey without a shift to WGS 84, which holds its datum and WGS 84,
// the receiver on datum 2): no position, and the run says so once.
TEST(SurveyGeodesyExport, AGnssOnADatumTheSurveyLacksIsNoData) {
  TempDir dir;
  std::vector<Survey> surveys = {EpsgSurvey(2062)};
  surveys[0].oracleInput += ", \"points\": [[0.3, 40.2], [0.31, 40.21]]";
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  ASSERT_TRUE(refused.empty()) << refused.begin()->second;
  Survey& s = surveys[0];
  ASSERT_EQ(s.points.size(), 2u);
  s.header = RecordsOf(s.wkt);
  s.gnssDatum = 2;
  std::string messages;
  bool ran = false;
  Export(s, dir.path(), ran, kPositionItems, &messages);
  const std::vector<std::string> lines = Lines(ReadFile(dir.path() / "survey_2062.txt"));
  ASSERT_FALSE(lines.empty()) << messages;
  for (const std::string& line : lines) EXPECT_EQ(line, "ND,ND,ND,ND,ND,ND");
  const std::string said = "records on datum 2";
  EXPECT_NE(messages.find(said), std::string::npos) << messages;
  EXPECT_EQ(messages.find(said), messages.rfind(said)) << messages;
}

// A database written without datum records gives no position: what a
// layout asks of the survey's geodesy is no data, the run says so once,
// naming the database, and ends with status one. A layout asking nothing
// of the geodesy exports its values with nothing said. Datum records
// without the projection's are told apart.
TEST(SurveyGeodesyExport, ASurveyWithoutDatumRecordsGivesNoPositionsAndSaysSo) {
  TempDir dir;
  const char* const recordedOnly =
      "<Item Id=\"System Position\" uid=\"1\" SysId1=\"1\" Format=\"\">\n"
      "<SubItem Id=\"Position Time\" Order=\"1\" uid=\"2\" NoData=\"ND\" Format=\"hh:mm:ss\"/>\n"
      "<SubItem Id=\"Position Height\" Order=\"2\" uid=\"3\" NoData=\"ND\" Format=\"3\"/>\n"
      "</Item>\n";
  CHdrList none;
  none.SetVersion(700, 18);
  ASSERT_EQ(none.CountRecords(13), 0);
  CHdrList unprojected = RecordsOf(Ed50Utm31In(kUnits[0], "-87,-98,-121,0,0,0,0"));
  ASSERT_GT(unprojected.CountRecords(13), 0);
  ASSERT_TRUE(unprojected.RemoveRecord(16, 1));
  struct Case {
    const char* id;
    const CHdrList& header;
    const char* items;
    int status;
    const char* line;  // every record printed so; null: the height as recorded
    const char* said;  // what the run says once after the database's name
  };
  const char* const noGeodesy = "the survey holds no geodesy (it has no datum records)";
  const Case cases[] = {
      {"positions", none, kPositionItems, 1, "ND,ND,ND,ND,ND,ND", noGeodesy},
      {"no position", none, recordedOnly, 0, nullptr, nullptr},
      {"no projection", unprojected, kPositionItems, 1, "ND,ND,ND,ND,ND,ND",
       "the survey's geodesy cannot be set up from its records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Survey s;
    s.id = c.id;
    s.header = c.header;
    Point p{};
    p.lon = 3.25, p.lat = 52.5, p.height = 12.5;
    s.points = {p, p};
    bool ran = false;
    std::string messages;
    const std::vector<std::string> lines = Export(s, dir.path(), ran, c.items, &messages, c.status);
    EXPECT_TRUE(ran) << lines.front();
    if (!ran) continue;
    ASSERT_FALSE(lines.empty()) << messages;
    for (const std::string& line : lines) {
      if (c.line) {
        EXPECT_EQ(line, c.line);
      } else {
        EXPECT_NE(line.find(",12.500"), std::string::npos) << line;
      }
    }
    if (!c.said) {
      EXPECT_EQ(messages.find("geodesy"), std::string::npos) << messages;
      continue;
    }
    std::string name = std::string("survey ") + c.id;
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::string database = (dir.path() / (name + ".db")).string();
    EXPECT_NE(messages.find(database + ": " + c.said + "; its positions are left empty"), std::string::npos)
        << messages;
    EXPECT_EQ(messages.find(c.said), messages.rfind(c.said)) << messages;
  }
}

// Projections the programs cannot compute (the spherical Pseudo-Mercator and
// the equidistant cylindrical on an ellipsoid) are refused when the records
// are written, with the reason, and leave the list as it was: a survey set
// up with them would have no position at all. The two Ferro grids whose
// records the formatter calls incomplete are written and placed like PROJ.
TEST(SurveyGeodesyExport, ProjectionsTheProgramsCannotComputeAreNotWritten) {
  TempDir dir;
  std::vector<Survey> surveys;
  for (const std::int64_t code : {3857, 4087, 8044, 8045}) surveys.push_back(EpsgSurvey(code));
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  for (Survey& s : surveys) {
    ASSERT_FALSE(s.wkt.empty()) << s.id;
    CHdrList header;
    header.SetVersion(700, 18);
    const std::size_t before = header.GetCount();
    std::string why;
    const bool written = SetGeodesyFromWkt(header, false, s.wkt, &why);
    if (s.id == "3857" || s.id == "4087") {
      EXPECT_FALSE(written) << s.id;
      EXPECT_NE(why.find("cannot"), std::string::npos) << s.id << ": " << why;
      EXPECT_EQ(header.GetCount(), before) << s.id;
      continue;
    }
    ASSERT_TRUE(written) << s.id << ": " << why;
    s.header = header;
    EXPECT_EQ(ExportAndCompare(s, dir.path()), "") << s.id;
  }
}

// Hyperbolic Cassini-Soldner (Vanua Levu Grid) and the Laborde oblique
// Mercator (the Tananarive grids) have no kind of the programs' own: a
// survey set up from their texts is refused with the method named, the list
// left as it was, where it was once stored as the nearby method and placed
// up to 3.1 m (Vanua Levu) and 1.4 m (Madagascar) from PROJ with no warning.
TEST(SurveyGeodesyExport, MethodsTheRecordsCannotHoldAreRefusedWithTheirName) {
  TempDir dir;
  std::vector<Survey> surveys{EpsgSurvey(8441), EpsgSurvey(29701)};
  std::map<std::size_t, std::string> refused;
  AskProj(surveys, dir.path(), refused);
  // PROJ writes no WKT 1 of the hyperbolic method: the dataset's text.
  const std::string vanuaLevu =
      "PROJCS[\"Vanua_Levu_1915_Vanua_Levu_Grid\",GEOGCS[\"Vanua Levu 1915\",DATUM[\"Vanua_Levu_1915\","
      "SPHEROID[\"Clarke 1880 (international foot)\",6378306.3696,293.4663076556,AUTHORITY[\"EPSG\",\"7055\"]],"
      "AUTHORITY[\"EPSG\",\"6748\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
      "UNIT[\"degree (supplier to define representation)\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],"
      "AUTHORITY[\"EPSG\",\"4748\"]],PROJECTION[\"Hyperbolic Cassini Soldner\",AUTHORITY[\"EPSG\",\"9833\"]],"
      "PARAMETER[\"central_meridian\",179.333333333334],PARAMETER[\"false_easting\",1251331.8],"
      "PARAMETER[\"false_northing\",1662888.5],PARAMETER[\"latitude_of_origin\",-16.25],"
      "UNIT[\"link\",0.201168,AUTHORITY[\"EPSG\",\"9098\"]],AUTHORITY[\"EPSG\",\"3139\"]]";
  const std::pair<std::string, const char*> cases[] = {{vanuaLevu, "Hyperbolic Cassini Soldner"},
                                                       {surveys[0].wkt, "Laborde Oblique Mercator"},
                                                       {surveys[1].wkt, "Laborde Oblique Mercator"}};
  for (const auto& [wkt, method] : cases) {
    ASSERT_FALSE(wkt.empty()) << method;
    CHdrList header;
    header.SetVersion(700, 18);
    const std::size_t before = header.GetCount();
    std::string why;
    EXPECT_FALSE(SetGeodesyFromWkt(header, false, wkt, &why)) << wkt;
    EXPECT_NE(why.find(method), std::string::npos) << wkt << ": " << why;
    EXPECT_EQ(header.GetCount(), before) << wkt;
  }
}

// One run over a survey in metres and the same survey in feet: a length
// asked for in metres is metres in both, whichever database comes first.
TEST(SurveyGeodesyExport, ARunOverAMetreAndAFeetSurveyGivesMetresInBoth) {
  TempDir dir;
  const char* const items =
      "<Item Id=\"System Position\" uid=\"1\" SysId1=\"1\" Format=\"\">\n"
      "<SubItem Id=\"Position Northing\" Order=\"1\" uid=\"2\" NoData=\"ND\" Format=\"3\" Unit=\"Meters\"/>\n"
      "<SubItem Id=\"Position Height\" Order=\"2\" uid=\"3\" NoData=\"ND\" Format=\"3\" Unit=\"Meters\"/>\n"
      "</Item>\n";
  std::vector<std::string> databases;
  for (const LengthUnit* u : {&kUnits[1], &kUnits[0], &kUnits[1]}) {
    const fs::path path = dir.path() / (std::to_string(databases.size()) + ".db");
    Point p{};
    p.lon = 3.0, p.lat = 52.0, p.height = 45.0;
    WriteDatabase(path, RecordsOf(Ed50Utm31In(*u, "-87,-98,-121,0,0,0,0")), {p});
    databases.push_back(path.string());
  }
  // The run's batches: the first database from the command line, the
  // others beside it as a database list adds them; the settings of the
  // process below the test's folder.
  ::setenv("KVE_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (dir.path() / "data").c_str(), 1);
  CTarnikApp app;
  ASSERT_TRUE(app.ReadCommandLine({Layout(dir.path(), "both", items), databases[0]}));
  for (std::size_t i = 1; i < databases.size(); ++i) {
    Kve::Export::CBatch batch = app.batches.front();
    batch.databaseFile.path = databases[i];
    app.batches.push_back(batch);
  }
  const int status = app.Run();
  std::string err;
  for (const std::string& r : app.Reports()) err += r + "\n";
  ASSERT_EQ(status, CTarnikApp::StatusFinished) << err;
  const std::vector<std::string> lines = Lines(ReadFile(dir.path() / "both.txt"));
  ASSERT_EQ(lines.size(), 3u * kSecondsPerPoint) << err;
  // PROJ: ED50 / UTM 31N of 52 N 3 E.
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    ASSERT_EQ(f.size(), 2u) << line;
    EXPECT_TRUE(Near(f[0], 5761157.9805, 1.5e-3)) << line;
    EXPECT_EQ(f[1], "45.000") << line;
  }
}

namespace {

// cs2cs's answers, one row of numbers per input line "lon lat height".
std::vector<std::vector<double>> Cs2cs(const std::string& arguments, const std::string& input) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line :
       Lines(transform_test::RunCommand("printf '" + input + "' | cs2cs -f %.10f " + arguments))) {
    std::istringstream values(line);
    std::vector<double> row;
    for (double v; values >> v;) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The machine's geodesy folder as a user's installation has it (the
// geodesy settings folder below KVE_COMMON_HOME, here `root`): the EPSG
// dataset in Setup, a shift model described in Shift naming its grid as
// EPSG does, the grid installed beside it under the name PROJ's packages
// give it. Tarnik runs with it; the test's KVE_COMMON_HOME is put back after.
class InstalledGridFolder {
 public:
  InstalledGridFolder(const fs::path& root, const std::string& description, const fs::path& grid,
                      const std::string& installedAs) {
    const fs::path geo = root / "Common Files" / "KVE" / "Geo";
    fs::create_directories(geo / "Setup");
    fs::create_directories(geo / "Shift");
    fs::create_symlink(KVE_EPSG_DATASET, geo / "Setup" / "EPSGGeodeticDataset.db");
    std::ofstream(geo / "Shift" / "model.wkt", std::ios::binary) << description;
    fs::create_symlink(grid, geo / "Shift" / installedAs);
    if (const char* old = std::getenv("KVE_COMMON_HOME")) m_old = old;
    ::setenv("KVE_COMMON_HOME", root.c_str(), 1);
  }
  ~InstalledGridFolder() {
    if (m_old)
      ::setenv("KVE_COMMON_HOME", m_old->c_str(), 1);
    else
      ::unsetenv("KVE_COMMON_HOME");
  }
  InstalledGridFolder(const InstalledGridFolder&) = delete;
  InstalledGridFolder& operator=(const InstalledGridFolder&) = delete;

 private:
  std::optional<std::string> m_old;
};

}  // namespace

// A survey whose shift to WGS 84 is an NTv2 model naming its grid as EPSG
// does (NTF → RGF93 through rgf93_ntf.gsb) while the grid is installed under
// PROJ's name, ntf_r93.gsb, which shifts the other way round: tarnik prints
// cs2cs's WGS 84 positions through that grid. It printed the survey
// positions unmoved as WGS 84 (50-65 m off, status 0), as it did for a grid
// not installed at all, which now leaves no WGS 84 position.
TEST(SurveyGeodesyExport, AShiftGridIsFoundUnderTheNameItIsInstalledAs) {
  const fs::path grid = "/usr/share/proj/ntf_r93.gsb";
  ASSERT_TRUE(fs::exists(grid)) << "proj-data is missing";
  const std::vector<std::array<double, 3>> at = {
      {2.35, 48.85, 0.0}, {-1.5, 47.2, 100.0}, {5.0, 45.5, 2500.0}, {7.2, 43.7, -30.0}};
  std::string input;
  for (const auto& p : at) input += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\\n";
  const auto wgs84 = Cs2cs("+proj=longlat +ellps=clrk80ign +nadgrids=ntf_r93.gsb +to +proj=longlat +datum=WGS84", input);
  const auto utm = Cs2cs("+proj=longlat +ellps=clrk80ign +to +proj=utm +zone=31 +ellps=clrk80ign", input);
  ASSERT_EQ(wgs84.size(), at.size());
  ASSERT_EQ(utm.size(), at.size());
  legacy_survey_test::HeaderListBuilder b;
  b.Datum(1, "NTF", "Clarke 1880 (IGN)", 6378249.2, 293.466021293627);
  b.Datum(2, "WGS84", "WGS84", 6378137.0, 298.257223563);
  b.TransverseMercator(1, 3.0);
  b.Transformation(1, 2, 12, {}, 0, 4321, 4321);
  Survey s;
  s.id = "ntf grid";
  s.header = b.RoundTrip();
  for (std::size_t i = 0; i < at.size(); ++i) {
    ASSERT_GE(wgs84[i].size(), 2u);
    ASSERT_GE(utm[i].size(), 2u);
    s.points.push_back({at[i][0], at[i][1], wgs84[i][0], wgs84[i][1], utm[i][0], utm[i][1], at[i][2]});
  }
  Survey lost = s;
  for (Point& p : lost.points) p.wgs84Lon = p.wgs84Lat = NAN;
  // The model names the grid as PROJ installs it, as EPSG names it, or names
  // a grid that is not installed (no WGS 84 position: it printed the survey
  // position as WGS 84).
  for (const char* named : {"ntf_r93.gsb", "rgf93_ntf.gsb", "ntf_r93_lost.gsb"}) {
    SCOPED_TRACE(named);
    const bool missing = std::string(named) == "ntf_r93_lost.gsb";
    TempDir dir;
    const std::string description =
        std::string(R"x(TRANSFORM["NTF to RGF93",GEOGCS["NTF",DATUM["Nouvelle_Triangulation_Francaise",SPHEROID["Clarke 1880 (IGN)",6378249.2,293.466021293627,AUTHORITY["EPSG","7011"]]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4275"]],PARAM_MT["grid_shift",PARAMETER["latitude_difference_file",")x") +
        named +
        R"x("],PARAMETER["transformation_accuracy",1],AUTHORITY["EPSG","9615"]],GEOGCS["RGF93",DATUM["Reseau_Geodesique_Francais_1993",SPHEROID["GRS 1980",6378137,298.257222101]],AUTHORITY["EPSG","4171"]],AUTHORITY["KVE","4321"]])x";
    const InstalledGridFolder installed(dir.path() / "program", description, grid, "ntf_r93.gsb");
    bool ran = false;
    std::string messages;
    const std::vector<std::string> lines = Export(s, dir.path(), ran, kPositionItems, &messages, missing ? 1 : 0);
    ASSERT_TRUE(ran) << lines.front();
    EXPECT_EQ(Compare(missing ? lost : s, lines, {}), "") << messages;
    // The run says, naming the database, that the WGS 84 values could not
    // be computed (it ended with 0 and said nothing).
    EXPECT_EQ(messages.find("datum shift to WGS 84 cannot run") != std::string::npos, missing) << messages;
    EXPECT_EQ(messages.find(".db:") != std::string::npos, missing) << messages;
  }
}

namespace {

// cct's answer, one row of numbers per input line "lon lat height".
std::vector<std::vector<double>> Cct(const std::string& arguments, const std::string& input) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line :
       Lines(transform_test::RunCommand("printf '" + input + "' | cct -d 10 " + arguments + " 2>&1"))) {
    std::istringstream values(line);
    std::vector<double> row;
    for (double v; values >> v;) row.push_back(v);
    // "# Record n TRANSFORMATION ERROR" and its reason: no value.
    if (!line.empty() && line[0] == '#') rows.push_back({});
    else if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

}  // namespace

// An NZGD49 survey whose shift to WGS 84 is an NTv2 grid, kept in each
// survey unit, with a GNSS on NZGD49 and one on WGS 84: inside the grid
// tarnik prints cct's hgridshift (and back its single step) within the
// print precision; north and west of the grid the values across the shift are no
// data, and the run says so once, naming the database and the grid, and
// ends with status one. In a survey not kept in metres the grid ran
// backwards (384 m off), and beyond the grid the positions passed unmoved,
// both with status 0.
TEST(SurveyGeodesyExport, AnNTv2ShiftRunsItsWayInEverySurveyUnitAndNotBeyondItsGrid) {
  const fs::path grid = "/usr/share/proj/nzgd2kgrid0005.gsb";
  ASSERT_TRUE(fs::exists(grid)) << "proj-data is missing";
  // Inside the grid, then north of it (its edge at 34 S) and west of it (166 E).
  const std::vector<std::array<double, 2>> at = {
      {174.78, -41.2899}, {168.3, -46.4}, {176.1, -37.7}, {172.7, -33.7}, {165.5, -45.0}};
  std::string input;
  for (const auto& p : at) input += std::to_string(p[0]) + " " + std::to_string(p[1]) + " 0\\n";
  const std::string gridShift = "+proj=hgridshift +grids=nzgd2kgrid0005.gsb";
  const std::string tm = legacy_survey_test::kNzgd49TmProj;
  const auto forward = Cct(gridShift, input), iterated = Cct("-I " + gridShift, input);
  const auto tmOfRecorded = Cct(tm, input);
  ASSERT_EQ(forward.size(), at.size());
  ASSERT_EQ(iterated.size(), at.size());
  ASSERT_EQ(tmOfRecorded.size(), at.size());
  // Back onto NZGD49 the shift takes one step, p - (F(p) - p) with PROJ's
  // forward shift F at p, within 2 cm of PROJ's iterated inverse here; its
  // grid position after.
  std::vector<std::vector<double>> backward;
  std::string backInput;
  char line[120];
  for (std::size_t i = 0; i < at.size(); ++i) {
    const bool in = forward[i].size() >= 2;
    backward.push_back(in ? std::vector<double>{2 * at[i][0] - forward[i][0], 2 * at[i][1] - forward[i][1]}
                          : std::vector<double>{});
    EXPECT_EQ(in, iterated[i].size() >= 2);
    if (in && iterated[i].size() >= 2) {
      EXPECT_NEAR(backward[i][0], iterated[i][0], 2e-7);
      EXPECT_NEAR(backward[i][1], iterated[i][1], 2e-7);
    }
    std::snprintf(line, sizeof line, "%.10f %.10f 0\\n", in ? backward[i][0] : at[i][0], in ? backward[i][1] : at[i][1]);
    backInput += line;
  }
  const auto tmOfBackward = Cct(tm, backInput);
  ASSERT_EQ(tmOfBackward.size(), at.size());

  for (const LengthUnit& u : {kUnits[0], kUnits[1], kUnits[2], kUnits[4], kUnits[6]}) {
    for (const std::int32_t gnssDatum : {0, 1}) {
      SCOPED_TRACE(std::string(u.name) + (gnssDatum == 0 ? ", GNSS on NZGD49" : ", GNSS on WGS 84"));
      Survey s;
      s.id = std::string("nzgd49 ntv2 ") + u.name + " " + std::to_string(gnssDatum);
      s.header = legacy_survey_test::Nzgd49NTv2Records(u.name, u.code, u.factor);
      s.gnssDatum = gnssDatum;
      // Expected fields of each point: survey latitude, longitude, WGS 84
      // latitude, longitude, easting, northing (nan: no data).
      std::vector<std::array<double, 6>> expected;
      for (std::size_t i = 0; i < at.size(); ++i) {
        Point p{};
        p.lon = at[i][0], p.lat = at[i][1], p.height = 100.0;
        s.points.push_back(p);
        if (gnssDatum == 0) {
          const bool in = forward[i].size() >= 2;
          expected.push_back({at[i][1], at[i][0], in ? forward[i][1] : NAN, in ? forward[i][0] : NAN,
                              tmOfRecorded[i][0] / u.factor, tmOfRecorded[i][1] / u.factor});
        } else {
          const bool in = backward[i].size() >= 2;
          expected.push_back({in ? backward[i][1] : NAN, in ? backward[i][0] : NAN, at[i][1], at[i][0],
                              in ? tmOfBackward[i][0] / u.factor : NAN, in ? tmOfBackward[i][1] / u.factor : NAN});
        }
      }
      TempDir dir;
      const InstalledGridFolder installed(dir.path() / "program", legacy_survey_test::kNzgd2000ModelWkt, grid, "nzgd2kgrid0005.gsb");
      bool ran = false;
      std::string messages;
      int status = 0;
      const std::vector<std::string> lines = Export(s, dir.path(), ran, kPositionItems, &messages, 1, &status);
      EXPECT_EQ(status, 1) << messages;
      ASSERT_EQ(lines.size(), at.size() * kSecondsPerPoint) << messages;
      const Tolerance t;
      for (std::size_t i = 0; i < at.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i * kSecondsPerPoint + 1]);
        ASSERT_EQ(f.size(), 6u) << lines[i * kSecondsPerPoint + 1];
        for (std::size_t k = 0; k < 6; ++k)
          EXPECT_TRUE(Near(f[k], expected[i][k], k < 4 ? t.angle : t.length))
              << "point " << i << " field " << k << ": printed " << f[k] << ", cct " << expected[i][k];
      }
      // Once, naming the database and the grid.
      const std::size_t said = messages.find("outside the grid nzgd2kgrid0005.gsb");
      EXPECT_NE(said, std::string::npos) << messages;
      EXPECT_EQ(messages.find("outside the grid", said + 1), std::string::npos) << messages;
      EXPECT_NE(messages.find(".db: "), std::string::npos) << messages;
    }
  }
}
