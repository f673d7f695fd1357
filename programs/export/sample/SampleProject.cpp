// tarnik-sample: writes the demo's sample project with the project's own
// writers: an hour (or --hours N of the same recording) of a survey
// recorded at 1 Hz (a GNSS position system
// and a single-beam echosounder on a vessel, fixes every 10 s, heartbeats,
// the results file of the computation that positioned the vessel's nodes)
// in a survey database on UTM zone 31 north, the layouts the demo exports
// through (the bundled sample layout, a KML track, the recording's session
// facts, OGP P1/11 and P2/11),
// and a manifest of what was recorded for the demo's checker. With
// --register-geoid the EGM96 geoid the survey's chart datum names is
// registered in the geodesy library's model registry (the shared geoid
// folder of the environment, KVE_COMMON_HOME), so the exports reduce
// heights to the chart datum; with --register-project the project becomes
// the current project and its layouts keep no Folder (they export into
// the project wherever it is). With --unit the survey is kept in that
// unit (metre, foot, us-foot, link or chain): the same survey with every
// length the recorder and the computation keep in the survey unit, and
// GNSS heights that climb from 0 to 2000 m and back. With --start the
// recording starts at that UTC date and time (2026-12-17 10:00:00 by
// default); with --leap-second its clock counts the leap second at the end
// of the first day it crosses that ends in one (by the system's
// leap-second table): what is recorded in that second carries 23:59:60.x.
//
//   tarnik-sample [--register-geoid] [--register-project] [--hours N] [--unit UNIT] [--start DATE-TIME] [--leap-second]
//                 [--overwrite] SOURCE_LAYOUT PROJECT_FOLDER
#include "platform/OpenFileLimit.h"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/ConsoleText.h"
#include "core/ProgramVersion.h"
#include "core/StoredPathOnDisk.h"
#include "core/CKVETime.h"
#include "core/DmsValue.h"
#include "core/LeapSecondTable.h"
#include "core/TimeTexts.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "layout/CRynexProperty.h"
#include "programs/export/engine/AdjustmentEventRecord.h"
#include "programs/export/engine/COGPLayout.h"
#include "programs/export/engine/NodeEventRecord.h"
#include "programs/export/engine/PositionConverter.h"
#include "programs/export/sample/SampleGeoidModel.h"
#include "programs/export/sample/SampleProjectFolder.h"
#include "programs/export/sample/SampleRecordingReplacement.h"
#include "programs/export/sample/SampleTestSeam.h"
#include "platform/SystemTime.h"
#include "surveydb/CKVEResultsFile.h"
#include "surveydb/ResultContainers.h"
#include "surveydb/CHdrList.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "session/CVelocityProfile.h"
#include "surveydb/VelocityProfileRecords.h"
#include "surveydb/LineInfo.h"
#include "geometry/CSurveyLine.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/RawRecordConverters.h"
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "platform/UnitLibrary.h"

namespace fs = std::filesystem;

namespace {

// The survey's geodesy cannot be written: told with the database it is for.
struct GeodesyError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kSecondsPerHour = 3600;
// The longest recording asked for: its records' chain offsets stay within
// the database's 32-bit links.
constexpr int kMaxHours = 512;
// The recording's first day and its start on that day (--start).
std::int32_t g_day = 61391;  // 2026-12-17
double g_start = 10 * 3600.0;
// Where the recorder's clock counts a leap second (--leap-second): seconds
// after the start of the first day; none when negative.
double g_leapAt = -1;
constexpr std::int32_t kMultibeamSystem = 4;
constexpr std::int32_t kProfilerSystem = 5;
constexpr std::int32_t kSounderSystem = 2;
constexpr std::int32_t kAttitudeSystem = 6;
constexpr std::int32_t kAttitudeKeys[] = {1, 1};
constexpr float kAttitudeOffsets[] = {0.5f, -0.25f, 0.1f};
constexpr std::int32_t kDegreesUnitKind = 3;
// The velocity the echosounder used, and the bound profile's velocities
// (their mean corrects the depths).
constexpr double kSounderVelocity = 1500.0;
constexpr double kProfile[][2] = {{0.0, 1490.0}, {10.0, 1485.0}, {30.0, 1480.0}};
// The survey's main line: from the vessel's start 4 km along its track,
// KP 0 to 4.
constexpr const char* kMainLine = "Main Line";
// Where an echosounder definition keeps its velocity mode.
constexpr std::size_t kVelocityModeAt = 658;
constexpr double kSurveyInterval = 600.0;
// The computation's covariance of every node position (grid east, north,
// height; packed rows): known to some decimetres.
constexpr double kNodeCovariance[6] = {0.04, 0.01, 0.09, 0.0, 0.0, 0.16};
// The model registry's key of the EGM96 geoid (Debian's proj-data grid),
// and the chart datum's fixed offset from that geoid (none: chart heights
// are EGM96 heights).
constexpr std::int32_t kEgm96ModelId = 998;
constexpr double kChartFixedOffset = 0.0;
constexpr int kPingEvery = 10;  // seconds between multibeam and ADCP pings
constexpr int kBeams = 5;
constexpr int kCells = 4;
// The computation whose results the recording kept, and the vessel's
// reference point and antenna.
constexpr std::int32_t kComputation = 1;
constexpr std::int32_t kNodeIds[] = {40001, 40002};
// The node record number of the node the sensors' transducers stand on:
// the reference point (kNodeIds[0]).
constexpr std::int32_t kTransducerNodeNumber = 1;
// The version of the program that recorded the survey.
constexpr const char* kRecorderVersion = "9.0.0.18";

// A survey unit the sample can be kept in: the command line's name, the
// unit's WKT name and EPSG code, and its length in metres.
struct SurveyUnit {
  const char* option;
  const char* wktName;
  int epsg;
  double metres;
};

constexpr SurveyUnit kSurveyUnits[] = {
    {"metre", "metre", 9001, 1.0},
    {"foot", "foot", 9002, 0.3048},
    {"us-foot", "US survey foot", 9003, 1200.0 / 3937.0},
    {"link", "link", 9098, 0.201168},
    {"chain", "Gunter's chain", 9033, 20.1168},
};

// The unit the survey is kept in; null: the demo's own survey in metres
// (its heights near 45 m).
const SurveyUnit* g_unit = nullptr;

double MetresPerUnit() { return g_unit ? g_unit->metres : 1.0; }

// A length in metres in the survey unit.
double InUnit(double metres) { return metres / MetresPerUnit(); }

template <typename T>
void Put(std::vector<std::uint8_t>& r, std::size_t at, T v) {
  std::memcpy(r.data() + at, &v, sizeof v);
}

template <typename T>
T Get(const std::uint8_t* p, std::size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

// A receiver that steps its clock: what it records from `from` seconds
// after the recording's start, for `length` seconds, carries times
// `shift` seconds off (none by default).
struct ClockStep {
  double from = 0, length = 0, shift = 0;
};
ClockStep g_clockStep;

// A time `seconds` after the start of the recording's first day: a
// recording of many hours runs on into the days after it.
// `seconds` runs on the recorder's clock: across a leap second the labels
// fall one second behind it, and the second itself is 23:59:60.x.
CKVETime At(double seconds) {
  const double since = seconds - g_start;
  if (since >= g_clockStep.from && since < g_clockStep.from + g_clockStep.length) seconds += g_clockStep.shift;
  if (g_leapAt >= 0 && seconds >= g_leapAt) {
    if (seconds < g_leapAt + 1)
      return CKVETime::FromTimeRecord(
          TimeRecord{g_day + static_cast<std::int32_t>(g_leapAt / 86400.0) - 1, 0, 86400.0 + (seconds - g_leapAt)});
    seconds -= 1;
  }
  const double days = std::floor(seconds / 86400.0);
  return CKVETime::FromTimeRecord(TimeRecord{g_day + static_cast<std::int32_t>(days), 0, seconds - 86400.0 * days});
}

struct Sample {
  double time, latitude, longitude, height, depth;
};

// What a multibeam ping and an ADCP ensemble recorded: the ping time, the
// multibeam's ping number and its centre beam's intensity, the ensemble's
// number and its second cell's depth.
struct Ping {
  double time;
  std::int32_t multibeamPing;
  double centreIntensity;
  std::int32_t ensemble;
  double secondCellDepth;
};

// A position the computation recorded for a node: the time, the node and
// its grid easting, northing and height on the survey datum.
struct NodeResult {
  double time;
  std::int32_t node;
  double easting, northing, height;
};

// A multibeam ping as raw record 223: the 32-byte record head (time record
// at 8, payload size at 28), the 80-byte ping header and its beams.
std::vector<std::uint8_t> MultibeamRecord(const CKVETime& time, std::int32_t number, double intensityBase) {
  std::vector<std::uint8_t> r(32 + 80 + 48 * kBeams, 0);
  std::memset(r.data(), 0xFF, 4);
  Put<std::int32_t>(r, 28, static_cast<std::int32_t>(r.size() - 32));
  SetRawRecordTime(223, r.data(), time);
  Put<double>(r, 32 + 32, 1500.0);  // sound velocity
  Put<float>(r, 32 + 40, 0.1f);     // ping rate
  Put<std::int32_t>(r, 32 + 68, 10000);
  Put<std::int32_t>(r, 32 + 72, number);
  Put<std::int32_t>(r, 32 + 76, kBeams);
  for (int b = 0; b < kBeams; ++b) {
    const std::size_t at = 32 + 80 + 48 * static_cast<std::size_t>(b);
    Put<double>(r, at + 24, -60.0 + 30.0 * b);  // angle
    Put<double>(r, at + 32, intensityBase + b);
    Put<std::int32_t>(r, at + 44, b + 1);
  }
  return r;
}

// An ADCP ensemble as raw record 263: the record head, the 60-byte header
// and its 120-byte cells.
std::vector<std::uint8_t> AdcpRecord(const CKVETime& time, std::int32_t number, double depthOffset) {
  std::vector<std::uint8_t> r(32 + 60 + 120 * kCells, 0);
  std::memset(r.data(), 0xFF, 4);
  Put<std::int32_t>(r, 28, static_cast<std::int32_t>(r.size() - 32));
  SetRawRecordTime(263, r.data(), time);
  Put<std::int32_t>(r, 32 + 52, kCells);
  Put<std::uint32_t>(r, 32 + 56, static_cast<std::uint32_t>(number));
  for (int c = 0; c < kCells; ++c) {
    const std::size_t at = 32 + 60 + 120 * static_cast<std::size_t>(c);
    Put<std::int32_t>(r, at + 4, c);
    Put<double>(r, at + 8, 2.0 * (c + 1) + depthOffset);
  }
  return r;
}

void PutSystemTime(std::uint8_t* value, std::size_t at, const CKVETime& t) {
  const SYSTEMTIME st = SystemTimeFromKveTime(t);
  std::memcpy(value + at, &st, sizeof st);
}

// The survey unit and the grid (WGS 84 / UTM zone 31N in that unit, its
// false easting too) as the survey set-up writes them from their WKT.
void KeepInUnit(CHdrList& header, const SurveyUnit& unit) {
  char wkt[1200];
  std::snprintf(wkt, sizeof wkt,
                "PROJCS[\"WGS 84 / UTM zone 31N\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\","
                "SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
                "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
                "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]],"
                "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
                "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],"
                "PARAMETER[\"false_easting\",%.12g],PARAMETER[\"false_northing\",0],"
                "UNIT[\"%s\",%.15g,AUTHORITY[\"EPSG\",\"%d\"]],AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]",
                500000.0 / unit.metres, unit.wktName, unit.metres, unit.epsg);
  // The chart datum stays the survey's own: its geoid is no part of the WKT.
  const sHdrEntry* chart = header.FindEntry(228, 1);
  const std::vector<std::uint8_t> vertical = chart ? chart->data : std::vector<std::uint8_t>();
  std::string why;
  if (!SetGeodesyFromWkt(header, false, wkt, &why))
    throw GeodesyError(std::string("the survey's geodesy in ") + unit.wktName + " cannot be written: " + why);
  while (header.RemoveRecord(228, 1)) {
  }
  if (!vertical.empty())
    header.AddRecord(228, static_cast<std::int32_t>(vertical.size()), vertical.data(), -1);
}

// The header records a recorder writes for the vessel, its nodes, the two
// systems, the survey unit and the UTM zone.
CHdrList MakeHeader(int hours) {
  CHdrList header;
  header.SetVersion(700, 18);
  std::vector<std::uint8_t> unit(48, 0);
  std::memcpy(unit.data(), "Meters", 6);
  Put(unit, 40, 1.0);
  header.AddRecord(153, 48, unit.data(), -1);
  std::vector<std::uint8_t> project(60, 0);
  std::memcpy(project.data(), "KVE-DEMO", 8);
  std::memcpy(project.data() + 9, "Sample", 6);
  Put<std::int32_t>(project, 36, 2026);
  Put<std::int32_t>(project, 40, 12);
  Put<std::int32_t>(project, 44, 17);
  header.AddRecord(2, 60, project.data(), -1);
  const std::string title = hours == 1 ? "Demo survey, one hour" : "Demo survey, " + std::to_string(hours) + " hours";
  const std::pair<std::int32_t, std::string> texts[] = {
      {3, title}, {5, "KVE Demo Client"}, {6, "KVE Geophysics"}, {7, "KVE Positioning"}, {8, "KVE Processing"}};
  for (const auto& [id, text] : texts) {
    std::vector<std::uint8_t> record(53, 0);
    std::memcpy(record.data(), text.data(), text.size());
    header.AddRecord(id, 53, record.data(), -1);
  }
  std::vector<std::uint8_t> gps(4, 0);
  Put<float>(gps, 0, 18.0f);
  header.AddRecord(139, 4, gps.data(), -1);
  // The survey datum (WGS 84) and the projection: UTM north, zone 31
  // (central meridian 3 E) with its parameters.
  std::vector<std::uint8_t> datum(HeaderRecordSize(13), 0);
  Put<std::int32_t>(datum, 0, 1);
  std::memcpy(datum.data() + 4, "WGS84", 5);
  std::memcpy(datum.data() + 23, "WGS84", 5);
  Put<double>(datum, 48, 6378137.0);
  Put<double>(datum, 56, 1.0);
  Put<double>(datum, 64, 298.257223563);
  header.AddRecord(13, static_cast<std::int32_t>(datum.size()), datum.data(), -1);
  std::vector<std::uint8_t> kind(80, 0), zone(64, 0);
  Put<std::int32_t>(kind, 0, 1);  // UTM north
  std::memcpy(kind.data() + 16, "UTM 31N", 7);
  Put<std::int32_t>(zone, 0, 31);
  DmsValue angle;
  DegreesToDms(0.0, true, angle, 59.999996f);
  std::memcpy(zone.data() + 4, &angle, sizeof angle);
  DegreesToDms(3.0, false, angle, 59.999996f);
  std::memcpy(zone.data() + 20, &angle, sizeof angle);
  Put<double>(zone, 40, 0.0);
  Put<double>(zone, 48, 500000.0);
  Put<double>(zone, 56, 0.9996);
  header.AddRecord(16, 80, kind.data(), -1);
  header.AddRecord(17, 64, zone.data(), -1);
  std::vector<std::uint8_t> object(28080, 0);
  Put<std::int32_t>(object, 40, 1);
  std::memcpy(object.data() + 4, "Survey Ship", 11);
  // The vessel's outline: 10 m wide, 50 m long (points of 28 bytes, x and y
  // first).
  const double outline[4][2] = {{-5.0, -20.0}, {5.0, -20.0}, {5.0, 30.0}, {-5.0, 30.0}};
  Put<std::int32_t>(object, 76, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    Put<double>(object, 80 + 28 * i, InUnit(outline[i][0]));
    Put<double>(object, 88 + 28 * i, InUnit(outline[i][1]));
  }
  header.AddRecord(166, 28080, object.data(), -1);
  std::vector<std::uint8_t> refPoint(104, 0);
  Put<std::int32_t>(refPoint, 0, 1);
  Put<std::int32_t>(refPoint, 4, 10);
  header.AddRecord(197, 104, refPoint.data(), -1);
  for (std::int32_t number : {1, 2}) {
    std::vector<std::uint8_t> node(56, 0);
    Put<std::int32_t>(node, 0, number);
    Put<std::int32_t>(node, 4, number);
    std::memcpy(node.data() + 8, number == 1 ? "CRP" : "Antenna", number == 1 ? 3 : 7);
    Put<std::int32_t>(node, 28, 1);
    Put<float>(node, 32, static_cast<float>(InUnit(number == 1 ? 0.0 : 2.0)));
    header.AddRecord(201, 56, node.data(), -1);
  }
  std::vector<std::uint8_t> position(712, 0);  // variant 0: raw records 165
  Put<std::int32_t>(position, 4, 12);
  Put<std::int32_t>(position, 8, 7);
  Put<std::int32_t>(position, 12, 2);
  Put<std::int32_t>(position, 16, 1);
  header.AddRecord(258, 712, position.data(), -1);
  std::vector<std::uint8_t> sounder(352, 0);
  Put<std::int32_t>(sounder, 0, 1);  // raw records 222: the value with the velocity used
  Put<std::int32_t>(sounder, 4, 5);
  Put<std::int32_t>(sounder, 8, 1);
  // The sounder's, the multibeam's and the profiler's transducers stand on
  // the vessel's reference point: their observations carry a node the
  // computation positions, so their transducer and node values have a
  // source.
  Put<std::int32_t>(sounder, 12, kTransducerNodeNumber);
  header.AddRecord(219, 352, sounder.data(), -1);
  // The gyro's heading observation (type 10, number 1, system 3).
  std::vector<std::uint8_t> heading(104, 0);
  Put<std::int32_t>(heading, 0, 10);
  Put<std::int32_t>(heading, 4, 1);
  std::memcpy(heading.data() + 8, "Heading", 7);
  Put<std::int32_t>(heading, 44, 3);
  header.AddRecord(65, 104, heading.data(), -1);
  // The multibeam's transducer (recorded as raw records 223) and the
  // current profiler's settings.
  std::vector<std::uint8_t> transducer(360, 0), profiler(112, 0);
  Put<std::int32_t>(transducer, 0, 1);
  Put<std::int32_t>(transducer, 4, kMultibeamSystem);
  Put<std::int32_t>(transducer, 32, kTransducerNodeNumber);
  Put<std::int32_t>(profiler, 4, kProfilerSystem);
  Put<std::int32_t>(profiler, 12, kTransducerNodeNumber);
  header.AddRecord(220, 360, transducer.data(), -1);
  // The attitude sensor (recorded as raw records 87).
  std::vector<std::uint8_t> motion(HeaderRecordSize(226), 0);
  Put<std::int32_t>(motion, 4, kAttitudeKeys[0]);
  Put<std::int32_t>(motion, 8, kAttitudeKeys[1]);
  // Pitch and roll in degrees, as the sensor records them; heave in
  // metres.
  Put<std::int32_t>(motion, 32, kDegreesUnitKind);
  // The calibration offsets of pitch, roll and heave, which corrected
  // motion values add.
  Put<float>(motion, 196, kAttitudeOffsets[0]);
  Put<float>(motion, 200, kAttitudeOffsets[1]);
  Put<float>(motion, 204, kAttitudeOffsets[2]);
  header.AddRecord(226, static_cast<std::int32_t>(motion.size()), motion.data(), -1);
  header.AddRecord(262, 112, profiler.data(), -1);
  // The recording's own facts: one part, its name and the recording
  // program's version (times left unset: the recording had no run-in).
  std::vector<std::uint8_t> recording(HeaderRecordSize(233), 0);
  Put<std::int32_t>(recording, 8, 1);
  std::memcpy(recording.data() + 348, "Sample", 6);
  std::memcpy(recording.data() + 608, kRecorderVersion, std::strlen(kRecorderVersion));
  header.AddRecord(233, static_cast<std::int32_t>(recording.size()), recording.data(), -1);
  // The chart datum: the geoid of the model registry's EGM96 (heights on
  // WGS 84 reduced by the geoid separation).
  sVerticalDatumRecord vertical;
  InitVerticalDatumRecord(vertical, 0);
  vertical.setupDefinition.datumNumber = 0;
  vertical.setupDefinition.geoidDatumNumber = -2;
  vertical.setupDefinition.geoidModelId = kEgm96ModelId;
  vertical.setupDefinition.levelDatumNumber = -2;
  vertical.setupDefinition.levelModelId = kNoLevelModel;
  vertical.setupDefinition.fixedVerticalOffset = kChartFixedOffset;
  header.AddRecord(228, sizeof vertical, reinterpret_cast<const std::uint8_t*>(&vertical), -1);
  header.AddRecord(149, 4, nullptr, -1);
  header.AddRecord(215, 4, nullptr, -1);
  if (g_unit) KeepInUnit(header, *g_unit);
  return header;
}

CSysDefList MakeSystems() {
  CSysDefList systems;
  sSysDef gnss{};
  gnss.nSystemId = 1;
  gnss.nSystemType = 12;
  gnss.nKey1 = 7;
  gnss.nKey2 = 2;
  gnss.nKey3 = 1;
  std::strcpy(gnss.szName, "DGNSS");
  systems.Append(gnss);
  sSysDef sbe{};
  sbe.nSystemId = 2;
  sbe.nSystemType = 1;
  sbe.nKey1 = 5;
  sbe.nKey2 = 1;
  std::strcpy(sbe.szName, "Echosounder");
  systems.Append(sbe);
  sSysDef gyro{};
  gyro.nSystemId = 3;
  gyro.nSystemType = 5;
  std::strcpy(gyro.szName, "Gyro");
  systems.Append(gyro);
  sSysDef multibeam{};
  multibeam.nSystemId = kMultibeamSystem;
  multibeam.nSystemType = 20;
  std::strcpy(multibeam.szName, "Multibeam");
  systems.Append(multibeam);
  sSysDef motion{};
  motion.nSystemId = kAttitudeSystem;
  motion.nSystemType = 3;
  motion.nKey1 = kAttitudeKeys[0];
  motion.nKey2 = kAttitudeKeys[1];
  std::strcpy(motion.szName, "Motion Sensor");
  systems.Append(motion);
  sSysDef profiler{};
  profiler.nSystemId = kProfilerSystem;
  profiler.nSystemType = 45;
  std::strcpy(profiler.szName, "Profiler");
  systems.Append(profiler);
  return systems;
}

// The vessel runs north-east at about 2.5 m/s from 52 N 3 E.
std::vector<Sample> WriteDatabase(const fs::path& path, int seconds, std::vector<Ping>& pings) {
  CHdrList header = MakeHeader(seconds / kSecondsPerHour);
  CSysDefList systems = MakeSystems();
  CHisList history;
  history.AddEntry(1, 0, nullptr, false);
  CKVEFile f;
  if (!f.Open(path, CKVEFile::modeCreate)) throw std::runtime_error(path.string() + ": cannot be created");
  f.WriteValue(std::int32_t{5});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t hbFirst = -1, hbLast = -1, fxFirst = -1, fxLast = -1, psFirst = -1, psLast = -1, sbFirst = -1,
               sbLast = -1, hdFirst = -1, hdLast = -1, mbFirst = -1, mbLast = -1, adFirst = -1, adLast = -1,
               atFirst = -1, atLast = -1;
  std::vector<Sample> samples;
  for (int i = 0; i <= seconds; ++i) {
    const double t = g_start + i;
    std::uint8_t hb[24] = {};
    std::memset(hb, 0xFF, 4);
    SetRawRecordTime(150, hb, At(t));
    f.AppendChainedRecord(hb, sizeof hb, hbFirst, hbLast, base);
    if (i % 10 == 0) {
      // Fix 1000 and up, each in state 1 ("Normal").
      std::uint8_t fixValue[72] = {};
      PutSystemTime(fixValue, 0, At(t));
      const std::int32_t number = 1000 + i / 10, state = 1;
      std::memcpy(fixValue + 16, &number, 4);
      std::memcpy(fixValue + 64, &state, 4);
      std::uint8_t fx[56] = {};
      FixValueToRaw216(fixValue, fx);
      f.AppendChainedRecord(fx, sizeof fx, fxFirst, fxLast, base);
    }
    // The position 0.2 s and the depth 0.1 s after the whole second.
    std::uint8_t value[kGnssValueSize] = {};
    const double latitude = 52.0 + i * 1.6e-5, longitude = 3.0 + i * 2.6e-5;
    const double height = g_unit ? 1000.0 * (1.0 - std::cos(i / 600.0)) : 45.0 + std::sin(i / 60.0);
    std::memcpy(value + 40, &latitude, 8);
    std::memcpy(value + 56, &longitude, 8);
    std::memcpy(value + 72, &height, 8);
    PutSystemTime(value, 0, At(t + 0.2));
    std::uint8_t raw165[160] = {};
    GnssValueToRaw165(value, raw165);
    f.AppendChainedRecord(raw165, sizeof raw165, psFirst, psLast, base);
    std::uint8_t sounder[80] = {};
    const double depth = 20.0 + 5.0 * std::sin(i / 300.0);
    std::memcpy(sounder + 40, &depth, 8);
    std::memcpy(sounder + 32, &kSounderVelocity, 8);
    sounder[68] = 1;  // the velocity used is recorded
    PutSystemTime(sounder, 2, At(t + 0.1));
    std::uint8_t raw222[112] = {};
    std::memset(raw222, 0xFF, 4);
    SetRawRecordTime(222, raw222, At(t + 0.1));
    std::memcpy(raw222 + 32, sounder, sizeof sounder);
    f.AppendChainedRecord(raw222, sizeof raw222, sbFirst, sbLast, base);
    // The attitude sensor's pitch, roll and heave 0.15 s after the second.
    std::uint8_t attitude[120] = {};
    const double roll = 2.0 * std::sin(i / 8.0), pitch = 1.0 * std::cos(i / 11.0), heave = 0.3 * std::sin(i / 5.0);
    PutSystemTime(attitude, 0, At(t + 0.15));
    std::memcpy(attitude + 24, &pitch, 8);
    std::memcpy(attitude + 40, &roll, 8);
    std::memcpy(attitude + 56, &heave, 8);
    std::uint8_t raw87[64] = {};
    AttitudeValueToRaw87(attitude, raw87);
    f.AppendChainedRecord(raw87, sizeof raw87, atFirst, atLast, base);
    // The heading 0.3 s after the whole second.
    std::uint8_t observation[40] = {};
    // Turning on past north after 8 h 45 min: a heading stays below 360.
    const double course = std::fmod(45.0 + 0.01 * i, 360.0);
    std::memcpy(observation + 24, &course, 8);
    PutSystemTime(observation, 0, At(t + 0.3));
    std::uint8_t raw94[40] = {};
    ObservationValueToRaw94(observation, raw94);
    f.AppendChainedRecord(raw94, sizeof raw94, hdFirst, hdLast, base);
    if (i % kPingEvery == 0) {
      // A multibeam ping and an ADCP ensemble 0.05 s after the second.
      const std::int32_t n = i / kPingEvery;
      const double intensity = 100.0 + n % 7, depthOffset = 0.01 * (n % 50);
      const auto multibeam = MultibeamRecord(At(t + 0.05), 500 + n, intensity);
      f.AppendChainedRecord(multibeam.data(), static_cast<std::uint32_t>(multibeam.size()), mbFirst, mbLast, base);
      const auto adcp = AdcpRecord(At(t + 0.05), 900 + n, depthOffset);
      f.AppendChainedRecord(adcp.data(), static_cast<std::uint32_t>(adcp.size()), adFirst, adLast, base);
      pings.push_back({t + 0.05, 500 + n, intensity + (kBeams + 1) / 2 - 1, 900 + n, 4.0 + depthOffset});
    }
    // The manifest holds the values as stored (angles pass through degrees,
    // minutes and seconds; the depth through a float).
    std::uint8_t back[kGnssValueSize] = {};
    Raw165ToGnssValue(back, raw165);
    samples.push_back({t, Get<double>(back, 40), Get<double>(back, 56), Get<double>(back, 72), depth});
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  header.FindEntry(149, 1)->nLink = hbFirst;
  header.FindEntry(215, 1)->nLink = fxFirst;
  header.FindEntry(258, 1)->nLink = psFirst;
  header.FindEntry(219, 1)->nLink = sbFirst;
  header.FindEntry(65, 1)->nLink = hdFirst;
  header.FindEntry(220, 1)->nLink = mbFirst;
  header.FindEntry(262, 1)->nLink = adFirst;
  header.FindEntry(226, 1)->nLink = atFirst;
  header.WriteBlock(f, false);
  systems.WriteBlock(f);
  history.WriteBlock(f);
  const std::uint64_t start = f.BeginBlock();
  f.EndBlock(start, 0, 34);
  f.Close();
  return samples;
}

// The definitions a survey set up before recording, added to the recorded
// database through its own reader and writer: the echosounder's definition
// (depths corrected by the bound velocity profile), the profile, the
// computation that positions the vessel's nodes from the GNSS, the vessel
// as the steered object (its reference point the steered node) and the
// main line along the vessel's track.
void AddSurveyDefinitions(const fs::path& path, const std::vector<Sample>& samples) {
  AllDatabaseLists lists;
  CKVEDatabase db;
  if (!db.Load(path.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
               &lists.observations, &lists.nodes, lists.Definitions(), 0))
    throw std::runtime_error(path.string() + ": the recorded database cannot be read back");
  sEsDtmDef sounder;
  InitEsDtmDef(sounder);
  sounder.nSystemId = kSounderSystem;
  const std::int16_t profileMode = 2;
  std::memcpy(reinterpret_cast<std::uint8_t*>(&sounder) + kVelocityModeAt, &profileMode, sizeof profileMode);
  lists.echosounders.Append(sounder);
  Kve::Svp::CVelocityProfile profile;
  profile.profileId = 1;
  profile.name = "Sample SVP";
  for (const auto& [depth, velocity] : kProfile) {
    Kve::Svp::CVelocityProfileItem item;
    item.flags = Kve::Svp::Depth | Kve::Svp::Velocity;
    // A profile keeps the survey unit, its velocities too.
    item.depth = InUnit(depth);
    item.velocity = InUnit(velocity);
    profile.Samples().push_back(item);
  }
  SaveVelocityProfile(lists.header, profile);
  auto computation = std::make_unique<CAdjustDef>(kComputation, "Vessel");
  // The GNSS positions, the antenna's offset from the reference point and
  // the gyro's heading.
  for (const auto& observation : lists.observations) {
    const std::int32_t type = observation->nObsType;
    if (observation->nSystemId == 1 || (type >= 37 && type <= 39) || observation->nSystemId == 3)
      computation->CreateEntry(observation.get(), nullptr);
  }
  computation->Setup().nState = 0;
  computation->Setup().nPriority = 0;
  lists.computations.Append(std::move(computation));
  for (const auto& object : lists.objects)
    if (object->nObjectId == 1) {
      object->nOrderIndex = 0;
      object->nSetting252 = kNodeIds[0];
    }
  PositionConverter grid;
  if (!grid.Setup(lists.header)) throw std::runtime_error("the sample's grid cannot be set up");
  double e0 = 0, n0 = 0, e1 = 0, n1 = 0;
  if (!grid.ToGrid(samples.front().latitude, samples.front().longitude, e0, n0) ||
      !grid.ToGrid(samples.back().latitude, samples.back().longitude, e1, n1))
    throw std::runtime_error("the main line cannot be placed");
  sLineInfo& line = lists.lineInfo;
  std::strncpy(line.szName, kMainLine, sizeof line.szName - 1);
  line.nInteger1 = 1;
  line.nIntegers3to5[0] = CSurveyLine::KindSingle;
  // KPs run in metres along the line.
  const double values[11] = {e0, n0, 0.0, e1, n1, 0.0, 0.0, std::hypot(e1 - e0, n1 - n0), 0.0, 0.0, 0.0};
  std::copy(values, values + 4, line.dValues1to4);
  std::copy(values + 4, values + 8, line.dValues5to8);
  std::copy(values + 8, values + 11, line.dValues9to11);
  if (!db.Save(path.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
               &lists.observations, &lists.nodes, lists.Definitions()))
    throw std::runtime_error(path.string() + ": the survey's definitions cannot be written");
}

// The results file beside the database: the computation positioned the
// vessel's reference point and its antenna (2 m to starboard) at every
// fix, from the recorded GNSS positions projected on the survey's grid.
std::vector<NodeResult> WriteResults(const fs::path& path, const std::vector<Sample>& samples) {
  PositionConverter grid;
  // One sample a second, both ends included.
  const int hours = static_cast<int>((samples.size() - 1) / kSecondsPerHour);
  if (!grid.Setup(MakeHeader(hours))) throw GeodesyError("the sample's grid cannot be set up");
  CHdrList header = MakeHeader(hours);
  CHisList history;
  CSysDefList systems = MakeSystems();
  CObjDefList objects;
  CObsDefList observations;
  CNodeDefList nodes;
  CResFix fix;
  CResAdjList adjustments;
  CResObsList observationResults;
  CResNodeList nodeResults, secondNodes;
  std::strncpy(adjustments.FindOrAdd(kComputation)->szName, "Vessel", sizeof adjustments.FindOrAdd(kComputation)->szName);
  std::vector<NodeResult> results;
  std::vector<std::vector<std::uint8_t>> adjustmentEvents;
  std::vector<std::vector<std::uint8_t>> nodeEvents[2];
  for (std::size_t i = 0; i < samples.size(); i += 10) {
    const Sample& sample = samples[i];
    const SYSTEMTIME st = SystemTimeFromKveTime(At(sample.time));
    std::vector<std::uint8_t> adjustment(adjustment_event::kSize, 0);
    std::memcpy(adjustment.data() + 4, &st, sizeof st);
    AdjustmentEvent outcome;
    outcome.computationId = kComputation;
    WriteAdjustmentEvent(outcome, adjustment.data());
    adjustmentEvents.push_back(adjustment);
    double easting = 0, northing = 0;
    if (!grid.ToGrid(sample.latitude, sample.longitude, easting, northing))
      throw std::runtime_error("a sample position cannot be projected");
    for (int k = 0; k < 2; ++k) {
      NodeEvent e;
      e.computationId = kComputation;
      e.nodeId = kNodeIds[k];
      e.status = 0;
      e.heading = 45.0f;
      e.course = 45.0f;
      e.easting = easting + (k == 1 ? InUnit(2.0 * std::cos(M_PI / 4)) : 0.0);
      e.northing = northing - (k == 1 ? InUnit(2.0 * std::sin(M_PI / 4)) : 0.0);
      e.height = InUnit(sample.height);
      for (std::size_t c = 0; c < std::size(kNodeCovariance); ++c)
        e.covariance[c] = InUnit(InUnit(kNodeCovariance[c]));
      std::vector<std::uint8_t> record(node_event::kSize, 0);
      std::memcpy(record.data() + 4, &st, sizeof st);
      WriteNodeEvent(e, record.data());
      nodeEvents[k].push_back(record);
      // The manifest keeps metres, whatever the survey unit.
      const double m = MetresPerUnit();
      results.push_back({sample.time, e.nodeId, e.easting * m, e.northing * m, e.height * m});
    }
  }
  // The index says where each stream's chain starts in its event block.
  adjustments.FindOrAdd(kComputation)->nFirst = 0;
  const auto nodeChainSize = static_cast<std::int32_t>(nodeEvents[0].size() * node_event::kSize);
  nodeResults.FindOrAdd(kComputation, kNodeIds[0])->nFirst = 0;
  nodeResults.FindOrAdd(kComputation, kNodeIds[1])->nFirst = nodeChainSize;
  CKVEResultsFile file(false);
  if (!file.OpenAndWrite(path.string(), false, false, &header, &history, &systems, &objects, &observations, &nodes,
                         &fix, &adjustments, &observationResults, &nodeResults, &secondNodes))
    throw std::runtime_error(path.string() + ": the results file cannot be written");
  KillForTestAt("results");
  // The event blocks the computation appends: 13 to 16 and the node events.
  CKVEFile f;
  if (!f.Open(path, CKVEFile::modeReadWrite)) throw std::runtime_error(path.string() + ": cannot be reopened");
  f.Seek(f.GetLength());
  const auto chain = [&f](const std::vector<std::vector<std::uint8_t>>& records, std::int32_t first) {
    for (std::size_t r = 0; r < records.size(); ++r) {
      std::vector<std::uint8_t> bytes = records[r];
      const std::int32_t next =
          r + 1 < records.size() ? first + static_cast<std::int32_t>((r + 1) * bytes.size()) : -1;
      std::memcpy(bytes.data(), &next, 4);
      f.Write(bytes.data(), bytes.size());
    }
  };
  const auto block = [&f](std::int32_t id, const std::function<void()>& payload) {
    const std::uint64_t start = f.BeginBlock();
    payload();
    f.EndBlock(start, f.GetPosition() - start, id);
  };
  block(13, [] {});
  block(14, [&] { chain(adjustmentEvents, 0); });
  block(15, [] {});
  block(16, [] {});
  block(17, [&] {
    chain(nodeEvents[0], 0);
    chain(nodeEvents[1], nodeChainSize);
  });
  f.Close();
  return results;
}

// A layout copied from the bundled sample with its output in the project's
// export folder (and its other settings as given).
bool WriteLayout(const fs::path& source, const fs::path& target, const fs::path& exportFolder,
                 void (*adjust)(CRynexXml&)) {
  CRynexXml layout;
  if (!layout.Load(source.string(), -1)) return false;
  layout.header.output.folder = SampleLayoutFolder(exportFolder);
  if (adjust) adjust(layout);
  return layout.Save(target.string());
}

// A time trigger's interval in both the forms a layout keeps it: the
// update rate the export runs at and the interval the wizard and the
// editor show and offer.
void SetInterval(CQOutput& out, std::int32_t seconds) {
  out.SetSystemUpdate(0, seconds);
  out.standardUpdateRate = CQOutput::IsStandardUpdateRate(seconds) ? seconds : 0;
}

std::unique_ptr<CRynexItem> Item(int id) { return std::make_unique<CRynexItem>(id, nullptr); }

// A KML track: longitude, latitude and height of the position system.
void MakeKml(CRynexXml& layout) {
  layout.header.name = "Sample Track";
  layout.header.information = "KML track of the vessel";
  CQOutput& out = layout.header.output;
  out.fileNamePattern = "#S_track.kml";
  out.headerMode = 3;
  out.prefix.clear();
  out.checksumKind = 0;
  out.outputFlags |= CQOutput::FlagOverwrite;
  layout.items.clear();
  auto position = Item(241);
  position->sourceIds[CRynexItem::SlotSystem1] = 1;
  for (int id : {249, 248, 250}) {
    auto sub = Item(id);
    // A KML viewer reads WGS 84 degrees and heights in metres, whatever
    // the survey's datum and unit.
    sub->property.SetHeightReferenceText("WGS84");
    if (id != 250) {
      sub->property.SetFormatTypeByShortName("DDD");
      if (sub->property.geoFormat) sub->property.geoFormat->flags |= CRynexGeoFormat::FlagNoHemisphere;
    } else {
      sub->property.SetFormatTypeByShortName("2");
      sub->property.SetUnitByName("Meters");
    }
    sub->parentIndex = static_cast<std::int32_t>(layout.items.size());
    position->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(position));
}

// The recording's own facts every ten minutes: the storage database, the
// survey datum, the fix mode and the vessel with its extents.
void MakeSession(CRynexXml& layout) {
  layout.header.name = "Sample Session";
  layout.header.information = "The recording's database, geodesy, fixing and vessel";
  CQOutput& out = layout.header.output;
  out.fileNamePattern = "#S_session.txt";
  out.prefix = "$KVSES,";
  out.checksumKind = 0;
  SetInterval(out, 600);
  layout.items.clear();
  for (int id : {77, 37, 140}) layout.AddItem(Item(id));
  auto vessel = Item(49);
  vessel->sourceIds[CRynexItem::SlotObject1] = 1;
  for (int id : {51, 53, 54}) {
    auto sub = Item(id);
    if (id != 51) sub->property.SetFormatTypeByShortName("2");
    sub->parentIndex = static_cast<std::int32_t>(layout.items.size());
    vessel->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(vessel));
}

// The survey as the computation and the sensors saw it every ten minutes:
// the main line with the steered node's KP and offset, the computation, the
// steered node with its error figure and chart-datum height, the depth
// corrected by the bound profile with the sounder's transducer position,
// the attitude and the gyro's heading. The
// file is named after the main line (#L).
void MakeSurvey(CRynexXml& layout) {
  layout.header.name = "Sample Survey";
  layout.header.information = "Main line, computation, steered node, corrected depth and attitude";
  CQOutput& out = layout.header.output;
  out.fileNamePattern = "#S_#L_survey.txt";
  out.prefix = "$KVSRV,";
  out.checksumKind = 0;
  SetInterval(out, static_cast<std::int32_t>(kSurveyInterval));
  layout.items.clear();
  const auto group = [&](int id, std::initializer_list<std::pair<int, const char*>> subs,
                         const std::function<void(CRynexItem&)>& sources) {
    auto item = Item(id);
    sources(*item);
    for (const auto& [subId, format] : subs) {
      auto sub = Item(subId);
      if (*format) sub->property.SetFormatTypeByShortName(format);
      sub->parentIndex = static_cast<std::int32_t>(layout.items.size());
      item->AddSubItem(std::move(sub));
    }
    layout.AddItem(std::move(item));
  };
  const auto none = [](CRynexItem&) {};
  const auto steered = [](CRynexItem& item) {
    item.sourceIds[CRynexItem::SlotNode1] = -1;
    item.sourceIds[CRynexItem::SlotAdjustment1] = -1;
  };
  layout.AddItem(Item(71));
  group(83, {{84, ""}}, none);                                    // the main line's name
  group(406, {{408, ""}, {421, "3"}, {418, "2"}}, steered);      // line name, KP, offset
  group(332, {{334, ""}}, none);                                  // the default computation
  layout.AddItem(Item(685));                                      // computation count
  // The chart height to a tenth of a millimetre: the check compares it
  // with PROJ to a millimetre.
  group(343, {{345, ""}, {352, ""}, {381, "3"}, {361, "4"}}, steered);
  // The corrected depth and the transducer's grid position and height.
  group(179, {{184, "2"}, {195, "3"}, {196, "3"}, {199, "3"}},
        [](CRynexItem& item) { item.sourceIds[CRynexItem::SlotSystem1] = kSounderSystem; });
  layout.items.back()->subItems.front()->property.flags |= CRynexProperty::FlagApplyCmO;
  // The transducer's height on the survey datum: the steered node's chart
  // height is in the record already.
  layout.items.back()->subItems.back()->property.SetHeightReferenceText("Survey");
  group(266, {{272, "2"}, {271, "2"}, {273, "2"}},
        [](CRynexItem& item) { item.sourceIds[CRynexItem::SlotSystem1] = kAttitudeSystem; });
  group(166, {{173, "2"}}, [](CRynexItem& item) {
    item.sourceIds[CRynexItem::SlotSystem1] = 3;
    item.sourceIds[CRynexItem::SlotObservation1] = 10000001;
  });
}

// The multibeam's centre beam and the profiler's second cell at every
// ping, with the position of the node their transducers stand on.
void MakeBeams(CRynexXml& layout) {
  layout.header.name = "Sample Beams";
  layout.header.information = "Centre beam of the multibeam and second cell of the current profiler";
  CQOutput& out = layout.header.output;
  out.fileNamePattern = "#S_beams.txt";
  out.prefix = "$KVMBE,";
  out.checksumKind = 0;
  SetInterval(out, kPingEvery);
  layout.items.clear();
  const auto group = [&](int id, std::int32_t system, const char* selection, std::initializer_list<int> subs) {
    auto item = Item(id);
    item->sourceIds[CRynexItem::SlotSystem1] = system;
    item->idList = selection;
    for (int subId : subs) {
      auto sub = Item(subId);
      sub->parentIndex = static_cast<std::int32_t>(layout.items.size());
      item->AddSubItem(std::move(sub));
    }
    layout.AddItem(std::move(item));
  };
  layout.AddItem(Item(71));
  // With the transducer's latitude and longitude and the profiler node's
  // grid position: the positions of the node they stand on.
  group(203, kMultibeamSystem, "CENTER", {211, 227, 237, 221, 222});
  group(307, kProfilerSystem, "2", {313, 328, 329, 320, 321});
}

// The OGP P1/11 layout (every vessel node selected, positioned by the
// recorded computation) and the P2/11
// time-related event layout over the database's definitions.
bool WriteOgpLayouts(const fs::path& database, const fs::path& layouts, const fs::path& exportFolder) {
  CHdrList header;
  CHisList history;
  CSysDefList systems;
  CObjDefList objects;
  CObsDefList observations;
  CNodeDefList nodes;
  CKVEDatabase db;
  if (!db.ReadMain(database.string(), false, 0, &header, &history, &systems, &objects, &observations, &nodes, 0))
    return false;
  const std::string folder = SampleLayoutFolder(exportFolder);
  COGPLayout p1(0, 0, objects, nodes, systems, observations, folder);
  for (OgpNodeEntry& e : p1.nodeList) {
    e.selected = true;
    e.computationId = kComputation;
  }
  COGPLayout p2(1, 2, objects, nodes, systems, observations, folder);
  // The demo exports the event records on their own, into a file of their own.
  COGPLayout events(1, 1, objects, nodes, systems, observations, folder);
  events.output.fileNamePattern = "#S_events.p211";
  return p1.Generate((layouts / "Sample.p1.xml").string()) && p2.Generate((layouts / "Sample.p2t.xml").string()) &&
         events.Generate((layouts / "Sample.p2e.xml").string());
}

void WriteManifest(const fs::path& path, const std::vector<Sample>& samples, const std::vector<Ping>& pings,
                   const std::vector<NodeResult>& results, const std::string& geoidGrid) {
  std::ofstream out(path);
  out.precision(17);
  out << "{\n  \"day\": " << g_day << ",\n  \"start\": " << samples.front().time << ",\n  \"end\": "
      << samples.back().time << ",\n  \"interval\": 1.0,"
      // The times of the manifest run on the recorder's clock; from here
      // its records are labelled one second less (23:59:60.x within it).
      << "\n  \"leap_second_at\": " << (g_leapAt >= 0 ? std::to_string(static_cast<long long>(g_leapAt)) : "null")
      << ",\n  \"utm_zone\": 31,\n  \"position_delay\": 0.2,\n"
      << "  \"depth_delay\": 0.1,\n  \"database\": \"Sample.db\",\n  \"datum\": \"" << (g_unit ? "WGS 84" : "WGS84") << "\",\n"
      // Every length of the manifest is in metres; the survey keeps this unit.
      << "  \"unit\": \"" << (g_unit ? g_unit->option : "metre") << "\",\n  \"metres_per_unit\": " << MetresPerUnit()
      << ",\n"
      // The recorder wrote no fix definition: the database's is the default.
      << "  \"fix_mode\": \"" << FixModeName(CFixDef().nMode) << "\",\n"
      << "  \"vessel\": {\"name\": \"Survey Ship\", \"width\": 10.0, \"length\": 50.0},\n"
      << "  \"session_interval\": 600,\n  \"main_line\": \"" << kMainLine << "\",\n"
      << "  \"steered_node\": " << kNodeIds[0] << ",\n"
      << "  \"transducer_node\": " << kNodeIds[kTransducerNodeNumber - 1] << ",\n"
      << "  \"chart_datum\": {\"geoid_model\": " << kEgm96ModelId << ", \"geoid_grid\": \"" << geoidGrid
      << "\", \"fixed_offset\": " << kChartFixedOffset << ", \"level_model\": " << kNoLevelModel << "},\n"
      << "  \"survey_interval\": " << kSurveyInterval << ",\n  \"sounder_velocity\": " << kSounderVelocity
      << ",\n  \"profile\": [";
  for (std::size_t i = 0; i < std::size(kProfile); ++i)
    out << (i ? ", " : "") << "[" << kProfile[i][0] << ", " << kProfile[i][1] << "]";
  out << "],\n  \"node_covariance\": [";
  for (std::size_t i = 0; i < std::size(kNodeCovariance); ++i) out << (i ? ", " : "") << kNodeCovariance[i];
  out << "],\n  \"samples\": [\n";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    out << "    [" << s.time << ", " << s.latitude << ", " << s.longitude << ", " << s.height << ", " << s.depth << "]"
        << (i + 1 < samples.size() ? ",\n" : "\n");
  }
  out << "  ],\n  \"ping_interval\": " << kPingEvery << ",\n  \"centre_beam\": " << (kBeams + 1) / 2
      << ",\n  \"pings\": [\n";
  for (std::size_t i = 0; i < pings.size(); ++i) {
    const Ping& p = pings[i];
    out << "    [" << p.time << ", " << p.multibeamPing << ", " << p.centreIntensity << ", " << p.ensemble << ", "
        << p.secondCellDepth << "]" << (i + 1 < pings.size() ? ",\n" : "\n");
  }
  out << "  ],\n  \"computation\": " << kComputation << ",\n  \"node_results\": [\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const NodeResult& r = results[i];
    out << "    [" << r.time << ", " << r.node << ", " << r.easting << ", " << r.northing << ", " << r.height << "]"
        << (i + 1 < results.size() ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
}

// What the command line asks for.
struct Arguments {
  bool registerGeoid = false;
  bool registerProject = false;
  bool overwrite = false;
  int hours = 1;
  const SurveyUnit* unit = nullptr;
  ClockStep clockStep;
  std::optional<CKVETime> start;
  bool leapSecond = false;
  bool help = false, version = false;
  fs::path source, project;
};

constexpr const char* kUsage =
    "Usage: tarnik-sample [--register-geoid] [--register-project] [--hours N] [--unit UNIT] [--overwrite] [--clock-step FROM,LENGTH,SHIFT]\n"
    "                    [--start DATE-TIME] [--leap-second] SOURCE_LAYOUT PROJECT_FOLDER\n"
    "       tarnik-sample --help | --version\n"
    "Writes a sample project into PROJECT_FOLDER: a recorded survey database with\n"
    "its results file (Database/), the export layouts made from SOURCE_LAYOUT and\n"
    "its companions (Layouts/), an empty Export/ folder and manifest.json.\n"
    "  --register-project\n"
    "                 make the sample project the current project: its layouts\n"
    "                 then keep no Folder, and the project exports into itself\n"
    "                 wherever it is moved or copied\n"
    "  --hours N      N whole hours of recording, 1 to %d (default 1)\n"
    "  --unit UNIT    the survey unit: metre, foot, us-foot, link or chain; GNSS heights\n"
    "                 then climb from 0 to 2000 m (default: metres, heights near 45 m)\n"
    "  --overwrite    replace the sample project already in PROJECT_FOLDER\n"
    "  --clock-step FROM,LENGTH,SHIFT\n"
    "                 what is recorded FROM seconds after the start, for LENGTH\n"
    "                 seconds, carries times SHIFT seconds off (a stepped clock)\n"
    "  --start DATE-TIME\n"
    "                 the recording's UTC start, as 2016-12-31T23:00:00 (default\n"
    "                 2026-12-17T10:00:00)\n"
    "  --leap-second  the recorder counts the leap second at the end of the first\n"
    "                 day the recording crosses that ends in one (the system's\n"
    "                 leap-second table): its records carry 23:59:60.x\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "Exit status: 0 written, 1 the project could not be written, 2 command line\n"
    "refused.\n";

// The arguments, or why they are refused.
std::optional<Arguments> ParseArguments(int argc, char** argv, std::string& why) {
  Arguments arguments;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      arguments.help = true;
      return arguments;
    } else if (a == "--version") {
      arguments.version = true;
      return arguments;
    } else if (a == "--register-geoid") {
      arguments.registerGeoid = true;
    } else if (a == "--register-project") {
      arguments.registerProject = true;
    } else if (a == "--overwrite") {
      arguments.overwrite = true;
    } else if (a == "--unit") {
      if (i + 1 >= argc) {
        why = "--unit needs a unit: metre, foot, us-foot, link or chain";
        return std::nullopt;
      }
      const std::string name = argv[++i];
      for (const SurveyUnit& u : kSurveyUnits)
        if (name == u.option) arguments.unit = &u;
      if (!arguments.unit) {
        why = "--unit \"" + name + "\" is none of metre, foot, us-foot, link and chain";
        return std::nullopt;
      }
    } else if (a == "--clock-step") {
      ClockStep& c = arguments.clockStep;
      char tail = 0;
      if (i + 1 >= argc ||
          std::sscanf(argv[++i], "%lf,%lf,%lf%c", &c.from, &c.length, &c.shift, &tail) != 3) {
        why = "--clock-step needs FROM,LENGTH,SHIFT in seconds";
        return std::nullopt;
      }
    } else if (a == "--start") {
      if (i + 1 >= argc) {
        why = "--start needs a UTC date and time, as 2016-12-31T23:00:00";
        return std::nullopt;
      }
      const std::string text = argv[++i];
      try {
        const CKVETime t = CKVETime::FromString(text);
        if (t.Day() <= CKVETime::MjdUnixEpoch) throw std::out_of_range(text);
        arguments.start = t;
      } catch (const std::exception&) {
        why = "--start \"" + text + "\" is no UTC date and time after 1970, as 2016-12-31T23:00:00";
        return std::nullopt;
      }
    } else if (a == "--leap-second") {
      arguments.leapSecond = true;
    } else if (a == "--hours") {
      if (i + 1 >= argc) {
        why = "--hours needs a number of hours";
        return std::nullopt;
      }
      const std::string n = argv[++i];
      const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), arguments.hours);
      if (error != std::errc() || end != n.data() + n.size()) {
        why = "--hours \"" + n + "\" is not a whole number of hours";
        return std::nullopt;
      }
      if (arguments.hours < 1 || arguments.hours > kMaxHours) {
        why = "--hours " + n + " is outside 1 to " + std::to_string(kMaxHours) + " hours";
        return std::nullopt;
      }
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    why = "a source layout and a project folder are needed";
    return std::nullopt;
  }
  arguments.source = positional[0];
  arguments.project = positional[1];
  return arguments;
}

// A folder holding anything is someone's: it is replaced only when asked.
bool HoldsFiles(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec) && !fs::is_empty(folder, ec);
}

}  // namespace

int main(int argc, char** argv) {
  Kve::Platform::RaiseOpenFileLimit();
  std::string why;
  const std::optional<Arguments> arguments = ParseArguments(argc, argv, why);
  if (!arguments) {
    std::fprintf(stderr, "tarnik-sample: %s\n", Kve::ConsoleText(why).c_str());
    std::fprintf(stderr, kUsage, kMaxHours);
    return 2;
  }
  if (arguments->help) {
    std::printf(kUsage, kMaxHours);
    return 0;
  }
  if (arguments->version) return Kve::PrintProgramVersion("tarnik-sample");
  if (HoldsFiles(arguments->project) && !arguments->overwrite) {
    std::fprintf(stderr, "tarnik-sample: %s already holds files; give --overwrite to replace the sample project there\n",
                 Kve::ConsoleText(arguments->project.string()).c_str());
    return 2;
  }
  const bool registerGeoid = arguments->registerGeoid;
  g_unit = arguments->unit;
  g_clockStep = arguments->clockStep;
  if (arguments->start) {
    g_day = arguments->start->Day();
    g_start = arguments->start->Seconds();
  }
  if (arguments->leapSecond) {
    const double end = g_start + arguments->hours * kSecondsPerHour;
    for (std::int32_t d = g_day; g_leapAt < 0 && (d - g_day + 1) * 86400.0 <= end; ++d)
      if (Kve::EndsInLeapSecond(d)) g_leapAt = (d - g_day + 1) * 86400.0;
    if (g_leapAt < 0 || g_leapAt <= g_start) {
      std::fprintf(stderr,
                   "tarnik-sample: --leap-second: the recording crosses no day end that the system's leap-second "
                   "table gives a leap second\n");
      return 2;
    }
  }
  const fs::path source = arguments->source, project = arguments->project;
  const fs::path database = project / "Database" / "Sample.db";
  try {
    for (const char* sub : {"Database", "Layouts", "Export"}) fs::create_directories(project / sub);
    // The survey's grid and lengths are in its unit from the start.
    MakeHeader(arguments->hours).ApplySurveyUnits();
    // The old recording stays whole until the new one is complete.
    SampleRecordingReplacement recording(database, project / "Database" / "Sample.res");
    if (!recording.Begin(why)) {
      std::fprintf(stderr, "tarnik-sample: %s; the sample project is left as it was\n", Kve::ConsoleText(why).c_str());
      return 1;
    }
    std::vector<Ping> pings;
    const std::vector<Sample> samples =
        WriteDatabase(recording.NewDatabase(), arguments->hours * kSecondsPerHour, pings);
    KillForTestAt("recorded");
    AddSurveyDefinitions(recording.NewDatabase(), samples);
    KillForTestAt("defined");
    const std::vector<NodeResult> results = WriteResults(recording.NewResults(), samples);
    KillForTestAt("written");
    if (!recording.Commit(why)) {
      std::fprintf(stderr, "tarnik-sample: %s\n", Kve::ConsoleText(why).c_str());
      return 1;
    }
    KillForTestAt("placed");
    if (registerGeoid) RegisterSampleGeoid(kEgm96ModelId);
    if (arguments->registerProject) RegisterSampleProject(project);
    WriteManifest(project / "manifest.json", samples, pings, results, SampleGeoidGridName());
    const fs::path exportFolder = project / "Export";
    if (!WriteLayout(source, project / "Layouts" / "SampleExport.xml", exportFolder, nullptr) ||
        !WriteLayout(source, project / "Layouts" / "SampleTrack.xml", exportFolder, &MakeKml) ||
        !WriteLayout(source, project / "Layouts" / "SampleSession.xml", exportFolder, &MakeSession) ||
        !WriteLayout(source, project / "Layouts" / "SampleBeams.xml", exportFolder, &MakeBeams) ||
        !WriteLayout(source, project / "Layouts" / "SampleSurvey.xml", exportFolder, &MakeSurvey)) {
      std::fprintf(stderr, "tarnik-sample: %s: the layouts cannot be written\n", Kve::ConsoleText(source.string()).c_str());
      return 1;
    }
    if (!WriteOgpLayouts(database, project / "Layouts", exportFolder)) {
      std::fputs("tarnik-sample: the OGP layouts cannot be written\n", stderr);
      return 1;
    }
  } catch (const GeodesyError& e) {
    std::fprintf(stderr, "tarnik-sample: %s: %s\n", Kve::ConsoleText(database.string()).c_str(),
                 Kve::ConsoleText(e.what()).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarnik-sample: %s\n", Kve::ConsoleText(e.what()).c_str());
    return 1;
  }
  std::printf("%s\n", Kve::ConsoleText(project.string()).c_str());
  return 0;
}
