// Values that are no lengths read the same in every survey unit: the
// sample survey kept in metres, feet, US feet, links and chains, exported
// through tarnik. Corrected pitch, roll and the gyro's heading are the
// degrees recorded, whichever unit kind their definitions name (a length,
// as the databases recorded in metres hold, or degrees); kilometre posts
// are kilometres, and a unit asked for converts the same distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "programs/export/tests/SampleSurveyRun.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CHdrList.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// The unit kinds the definitions name: as the sample writes them (pitch
// and roll in degrees, the heading in metres, as older recorders wrote
// it), or the other way round.
struct Kinds {
  const char* what;
  std::int32_t attitude;
  std::int32_t heading;
};
constexpr Kinds kKinds[] = {{"pitch and roll in degrees, heading in metres", 3, 0},
                            {"pitch and roll in metres, heading in degrees", 0, 3}};

// The fields of a record, by name.
enum Field {
  kTime, kPitch, kRoll, kHeading, kKp, kKpKilometres, kKpMetres, kKpFeet, kKpNauticalMiles, kMp, kMpMetres,
  kAlongMetres, kFieldCount
};

std::unique_ptr<CRynexItem> Sub(int id, const char* decimals, const char* unit = nullptr) {
  auto sub = std::make_unique<CRynexItem>(id, nullptr);
  // Beyond the four decimals of the format types, a mask of its own.
  if (std::string(decimals) == "6" && sub->property.nrFormat) {
    sub->property.SetFormatTypeByShortName("UD");
    sub->property.nrFormat->SetMask("%.6lf");
  } else {
    sub->property.SetFormatTypeByShortName(decimals);
  }
  if (unit) sub->property.SetUnitByName(unit);
  return sub;
}

void AddGroup(CRynexXml& layout, int id, std::vector<std::unique_ptr<CRynexItem>> subs,
              void (*sources)(CRynexItem&)) {
  auto item = std::make_unique<CRynexItem>(id, nullptr);
  sources(*item);
  for (auto& sub : subs) {
    sub->parentIndex = static_cast<std::int32_t>(layout.items.size());
    item->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(item));
}

template <class... Subs>
std::vector<std::unique_ptr<CRynexItem>> List(Subs... subs) {
  std::vector<std::unique_ptr<CRynexItem>> list;
  (list.push_back(std::move(subs)), ...);
  return list;
}

// The time, the corrected attitude and heading and the steered node's KP
// in kilometres, asked in several units, its MP and its distance along the
// line in metres (a length item: right in every unit).
void AddValues(CRynexXml& layout) {
  layout.AddItem(std::make_unique<CRynexItem>(71, nullptr));
  AddGroup(layout, 266, List(Sub(271, "4"), Sub(272, "4")), [](CRynexItem& item) {
    item.sourceIds[CRynexItem::SlotSystem1] = 6;
    item.property.flags |= CRynexProperty::FlagApplyCmO;
  });
  AddGroup(layout, 166, List(Sub(173, "4")), [](CRynexItem& item) {
    item.sourceIds[CRynexItem::SlotSystem1] = 3;
    item.sourceIds[CRynexItem::SlotObservation1] = 10000001;
    item.property.flags |= CRynexProperty::FlagApplyCmO;
  });
  AddGroup(layout, 406,
           List(Sub(421, "6"), Sub(421, "6", "Kilometers"), Sub(421, "3", "Meters"), Sub(421, "3", "Feet"),
                Sub(421, "6", "Nautical Miles"), Sub(422, "3"), Sub(422, "3", "Meters"), Sub(419, "3", "Meters")),
           [](CRynexItem& item) {
             item.sourceIds[CRynexItem::SlotNode1] = -1;
             item.sourceIds[CRynexItem::SlotAdjustment1] = -1;
           });
}

// Names the unit kind of the attitude sensor's pitch and roll (the word at
// 32 of its record) and of the gyro's heading (the word at 40 of its
// observation record) in the survey's header; the definitions are derived
// from them whenever the database is read.
void SetUnitKinds(const fs::path& database, const Kinds& kinds) {
  SurveyLists db(database);
  sHdrEntry* motion = db.lists.header.FindEntry(226, 1);
  sHdrEntry* heading = db.lists.header.FindEntry(65, 1);
  ASSERT_TRUE(motion && heading && motion->data.size() >= 36 && heading->data.size() >= 44);
  std::memcpy(motion->data.data() + 32, &kinds.attitude, 4);
  std::memcpy(heading->data.data() + 40, &kinds.heading, 4);
  ASSERT_TRUE(db.Save(database));
}

using Records = std::vector<std::vector<double>>;

Records ReadRecords(const fs::path& path) {
  std::istringstream in(ReadFile(path));
  Records records;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("$U,", 0) != 0) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::stringstream split(line.substr(3));
    for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
    EXPECT_EQ(fields.size(), static_cast<std::size_t>(kFieldCount)) << line;
    if (fields.size() != static_cast<std::size_t>(kFieldCount)) continue;
    std::vector<double> values(kFieldCount, 0.0);
    for (int k = kPitch; k < kFieldCount; ++k) {
      char* end = nullptr;
      values[k] = std::strtod(fields[k].c_str(), &end);
      EXPECT_TRUE(end && *end == '\0' && !fields[k].empty()) << "field " << k << " of " << line;
    }
    records.push_back(values);
  }
  return records;
}

// The sample in `unit`, its definitions naming `kinds`, exported through
// a layout of its values.
Records Export(const SampleUnit& unit, const Kinds& kinds) {
  TempDir home;
  const fs::path database = MakeSampleSurvey(home.path(), unit);
  SetUnitKinds(database, kinds);
  return ReadRecords(RunSampleLayout(home.path(), database, "units", "$U,", AddValues));
}

}  // namespace

TEST(SurveyUnitValues, AnglesAreDegreesAndKilometrePostsKilometresInEverySurveyUnit) {
  // The reference: the survey in metres with the unit kinds a database
  // recorded in metres holds (a length for every angle: the values as
  // recorded), its KPs in kilometres.
  const Records reference = Export(kSampleUnits[0], {"all in metres", 0, 0});
  ASSERT_EQ(reference.size(), 7u);
  for (const std::vector<double>& r : reference) {
    // Corrected attitude: the recorded pitch and roll and the sensor's
    // offsets, within a few degrees; the heading from 45 degrees.
    EXPECT_LT(std::fabs(r[kPitch] - 0.5), 1.0 + 1e-9);
    EXPECT_LT(std::fabs(r[kRoll] + 0.25), 2.0 + 1e-9);
    EXPECT_GE(r[kHeading], 45.0);
    EXPECT_LT(r[kHeading], 82.0);
  }
  for (const SampleUnit& unit : kSampleUnits)
    for (const Kinds& kinds : kKinds) {
      SCOPED_TRACE(std::string(unit.option) + ", " + kinds.what);
      const Records got = Export(unit, kinds);
      ASSERT_EQ(got.size(), reference.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const std::vector<double>& g = got[i];
        const std::vector<double>& want = reference[i];
        EXPECT_NEAR(g[kPitch], want[kPitch], 1.5e-4);
        EXPECT_NEAR(g[kRoll], want[kRoll], 1.5e-4);
        EXPECT_NEAR(g[kHeading], want[kHeading], 1.5e-4);
        // The distance along the line in metres, from the length items
        // (the line's KPs start at 0 and run one to one along it).
        const double metres = g[kAlongMetres];
        EXPECT_NEAR(metres, want[kAlongMetres], 2e-3);
        EXPECT_NEAR(g[kKp], metres / 1000.0, 2e-6);
        EXPECT_NEAR(g[kKpKilometres], metres / 1000.0, 2e-6);
        EXPECT_NEAR(g[kKpMetres], metres, 2e-3);
        EXPECT_NEAR(g[kKpFeet], metres / 0.3048, 2e-3 / 0.3048);
        EXPECT_NEAR(g[kKpNauticalMiles], metres / 1852.0, 2e-6);
        // The MP is the same KP as a length in the survey unit.
        EXPECT_NEAR(g[kMp], metres / unit.metres, 2e-3 / unit.metres + 5e-4);
        EXPECT_NEAR(g[kMpMetres], metres, 2e-3);
      }
    }
}

namespace {

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream split(line);
  for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
  return fields;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// PROJ's metres of an EPSG unit of length (its proj.db).
double ProjMetresOfUnit(const std::string& code) {
  const std::string command = "sqlite3 /usr/share/proj/proj.db \"SELECT conv_factor FROM unit_of_measure WHERE "
                              "auth_name='EPSG' AND type='length' AND code='" + code + "'\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  double metres = 0.0;
  if (pipe) {
    if (std::fscanf(pipe, "%lf", &metres) != 1) metres = 0.0;
    ::pclose(pipe);
  }
  return metres;
}

}  // namespace

// The P1/11 header of the sample read back: the metre is unit 1 (the base
// unit of length) in every survey, and a survey kept in another unit has
// that unit as a further one, defined from the metre by factors that give
// PROJ's metres of its EPSG code; the survey configuration names it.
TEST(SurveyUnitValues, TheP111UnitRecordsDefineTheSurveyUnitFromTheMetre) {
  for (const SampleUnit& unit : kSampleUnits) {
    SCOPED_TRACE(unit.option);
    TempDir home;
    const fs::path database = MakeSampleSurvey(home.path(), unit);
    ASSERT_TRUE(fs::exists(database)) << database;
    const fs::path project = database.parent_path().parent_path();
    std::string err;
    ASSERT_EQ(RunTarnik({"P111", (project / "Layouts" / "Sample.p1.xml").string(),
                         database.string()},
                        home.path(), &err),
              0)
        << err;
    std::istringstream in(ReadFile(project / "Export" / "Sample.p111"));
    std::map<int, std::vector<std::string>> units;
    std::vector<std::string> summary, configuration;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> f = SplitFields(line);
      if (line.rfind("HC,1,1,0,", 0) == 0 && f.size() == 19) units[std::stoi(f[5])] = f;
      if (line.rfind("HC,1,0,0,", 0) == 0) summary = f;
      if (line.rfind("HC,2,0,0,", 0) == 0) configuration = f;
    }
    ASSERT_EQ(summary.size(), 9u);
    EXPECT_EQ(std::stoul(summary[5]), units.size());
    ASSERT_TRUE(units.count(1));
    EXPECT_EQ(Trimmed(units[1][7]), "length");
    EXPECT_EQ(Trimmed(units[1][14]), "SI base unit of length");
    EXPECT_EQ(Trimmed(units[1][15]), "9001");
    // The units of length beside the metre, each from the metre.
    std::vector<int> lengths;
    for (const auto& [number, f] : units)
      if (number != 1 && Trimmed(f[7]) == "length") lengths.push_back(number);
    ASSERT_EQ(configuration.size(), 10u);
    if (unit.metres == 1.0) {
      EXPECT_TRUE(lengths.empty());
      EXPECT_EQ(Trimmed(configuration[8]), "1");
      continue;
    }
    ASSERT_EQ(lengths.size(), 1u);
    const std::vector<std::string>& f = units[lengths.front()];
    EXPECT_EQ(Trimmed(f[9]), "1");  // its base unit: the metre
    const double a = std::stod(f[10]), b = std::stod(f[11]), c = std::stod(f[12]), d = std::stod(f[13]);
    const double metres = ProjMetresOfUnit(Trimmed(f[15]));
    ASSERT_GT(metres, 0.0) << "EPSG code " << f[15] << " of " << f[6];
    // One unit in metres: (A + B) / (C + D).
    EXPECT_NEAR((a + b) / (c + d), metres, 1e-12 * metres);
    EXPECT_NEAR(metres, unit.metres, 1e-12 * metres);
    EXPECT_EQ(Trimmed(configuration[8]), std::to_string(lengths.front()));
  }
}
