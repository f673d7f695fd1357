// A range exported through tarnik shows in the unit its definition's unit
// kind names (metres or feet), corrected or as recorded, in every survey
// unit: the sample survey kept in metres, feet, US feet, links and chains,
// its gyro's observation made a range with an offset. The definition's
// scale takes the corrected range to the survey unit once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CObsDefList.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUnits[] = {"metre", "foot", "us-foot", "link", "chain"};

// The range's unit kinds and the units they name.
struct Kind {
  std::int32_t kind;
  const char* unit;
};
constexpr Kind kKinds[] = {{0, "Meters"}, {1, "Feet"}};

// The offset of the range's calibration, in the unit of its kind.
constexpr double kOffset = 1.25;

// The fields of a record: corrected, as recorded, corrected naming the
// range's own unit.
enum Field { kCorrected, kRecorded, kCorrectedNamed, kFieldCount };

struct Lists {
  AllDatabaseLists lists;
  CKVEDatabase db;
  explicit Lists(const fs::path& database) {
    EXPECT_TRUE(db.Load(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                        &lists.observations, &lists.nodes, lists.Definitions(), 0))
        << database;
  }
  bool Save(const fs::path& database) {
    return db.Save(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                   &lists.observations, &lists.nodes, lists.Definitions());
  }
};

// Makes the gyro's observation record (65) a range of `kind` with its
// calibration record (68): scale 1, offset kOffset. The definitions are
// derived from them whenever the database is read.
void MakeRange(const fs::path& database, std::int32_t kind) {
  Lists db(database);
  sHdrEntry* observation = db.lists.header.FindEntry(65, 1);
  ASSERT_TRUE(observation && observation->data.size() >= 44);
  const std::int32_t range = 1, number = 1;
  std::memcpy(observation->data.data(), &range, 4);
  std::memcpy(observation->data.data() + 4, &number, 4);
  std::memcpy(observation->data.data() + 40, &kind, 4);
  std::vector<std::uint8_t> calibration(64, 0);
  std::memcpy(calibration.data() + 4, &number, 4);
  std::memcpy(calibration.data() + 40, &kOffset, 8);
  db.lists.header.AddRecord(68, static_cast<std::int32_t>(calibration.size()), calibration.data(), -1);
  ASSERT_TRUE(db.Save(database));
}

// The range's definition as the survey reads it back.
sObsDef RangeDefinition(const fs::path& database) {
  Lists db(database);
  for (const auto& o : db.lists.observations)
    if (o->nSystemId == 3 && o->nObsType == 1) return *o;
  ADD_FAILURE() << "no range of system 3 in " << database;
  return sObsDef{};
}

std::unique_ptr<CRynexItem> Value(bool corrected, const char* unit) {
  auto sub = std::make_unique<CRynexItem>(173, nullptr);
  sub->property.SetFormatTypeByShortName("4");
  if (corrected)
    sub->property.flags |= CRynexProperty::FlagApplyCmO;
  else
    sub->property.flags &= ~CRynexProperty::FlagApplyCmO;
  if (unit) sub->property.SetUnitByName(unit);
  return sub;
}

// The sample's survey layout made into one of the range's values.
void WriteLayout(const fs::path& from, const fs::path& to, const Kind& kind, std::int32_t observationId) {
  CRynexXml layout;
  ASSERT_TRUE(layout.Load(from.string(), LayoutKindExport)) << from;
  layout.header.output.fileNamePattern = "#S_range.txt";
  layout.header.output.prefix = "$R,";
  layout.items.clear();
  auto item = std::make_unique<CRynexItem>(166, nullptr);
  item->sourceIds[CRynexItem::SlotSystem1] = 3;
  item->sourceIds[CRynexItem::SlotObservation1] = observationId;
  std::vector<std::unique_ptr<CRynexItem>> subs;
  subs.push_back(Value(true, nullptr));
  subs.push_back(Value(false, nullptr));
  subs.push_back(Value(true, kind.unit));
  for (auto& sub : subs) {
    sub->parentIndex = 0;
    item->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(item));
  ASSERT_TRUE(layout.Save(to.string())) << to;
}

using Records = std::vector<std::vector<double>>;

Records ReadRecords(const fs::path& path) {
  std::istringstream in(ReadFile(path));
  Records records;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("$R,", 0) != 0) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<double> values;
    std::stringstream split(line.substr(3));
    for (std::string f; std::getline(split, f, ',');) {
      char* end = nullptr;
      values.push_back(std::strtod(f.c_str(), &end));
      EXPECT_TRUE(end && *end == '\0' && !f.empty()) << line;
    }
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kFieldCount)) << line;
    if (values.size() == static_cast<std::size_t>(kFieldCount)) records.push_back(values);
  }
  return records;
}

struct Export {
  Records records;
  sObsDef definition{};
};

// The sample in `unit`, its gyro's observation a range of `kind`,
// exported through the layout above.
Export ExportRange(const char* unit, const Kind& kind) {
  TempDir home;
  const fs::path project = home / "project";
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --unit " + unit + " " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  EXPECT_EQ(std::system(sample.c_str()), 0) << sample;
  const fs::path database = project / "Database" / "Sample.db";
  MakeRange(database, kind.kind);
  Export run;
  run.definition = RangeDefinition(database);
  const fs::path layout = project / "Layouts" / "Range.xml";
  WriteLayout(project / "Layouts" / "SampleSurvey.xml", layout, kind, run.definition.nObsId);
  std::string err;
  EXPECT_EQ(RunTarnik({layout.string(), database.string()}, home.path(), &err), 0) << err;
  run.records = ReadRecords(project / "Export" / "Sample_range.txt");
  return run;
}

}  // namespace

TEST(SurveyUnitRange, ARangeShowsInItsOwnUnitCorrectedOrAsRecordedInEverySurveyUnit) {
  // The values recorded: the survey in metres, its range as recorded.
  const Export reference = ExportRange(kUnits[0], kKinds[0]);
  ASSERT_EQ(reference.records.size(), 7u);
  for (const char* unit : kUnits)
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(unit) + ", unit kind " + std::to_string(kind.kind));
      const Export got = ExportRange(unit, kind);
      EXPECT_EQ(got.definition.nUnitKind, kind.kind);
      EXPECT_DOUBLE_EQ(got.definition.dOffset1 + got.definition.dOffset2, kOffset);
      ASSERT_EQ(got.records.size(), reference.records.size());
      for (std::size_t i = 0; i < got.records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const double recorded = reference.records[i][kRecorded];
        ASSERT_GT(recorded, 1.0);
        const std::vector<double>& g = got.records[i];
        EXPECT_NEAR(g[kRecorded], recorded, 1.5e-4);
        EXPECT_NEAR(g[kCorrected], recorded + kOffset, 1.5e-4);
        EXPECT_NEAR(g[kCorrectedNamed], recorded + kOffset, 1.5e-4);
      }
    }
}
