// A corrected length exported through tarnik is the recorded value with
// its definition's calibration, brought from the unit its definition's
// unit kind names (metres or feet) to the survey unit once: the motion
// sensor's heave and a layback's slant range of the sample survey kept in
// metres, feet, US feet, links and chains. A unit the value's own item
// names converts it from the survey unit once more; one named on the
// group, which has no value of its own, changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "programs/export/tests/SampleSurveyRun.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// The unit kinds of the definitions and the metres of the units they name.
struct Kind {
  std::int32_t kind;
  double metres;
};
constexpr Kind kKinds[] = {{0, 1.0}, {1, 0.3048}};

// The range's calibration offset, in the unit of its kind.
constexpr double kRangeOffset = 1.25;

// The units named on a layback group and on its corrected slant range,
// and the metres of the range's unit (0: the survey unit).
struct LaybackUnits {
  const char* group;
  const char* range;
  double metres;
};
constexpr LaybackUnits kLaybackUnits[] = {{"", "", 0.0},         {"", "Meters", 1.0},        {"", "Feet", 0.3048},
                                          {"Feet", "", 0.0},     {"Feet", "Feet", 0.3048},   {"Meters", "Feet", 0.3048},
                                          {"Feet", "Meters", 1.0}};
constexpr std::size_t kLaybackCount = std::size(kLaybackUnits);

// The fields of a record: the heave and the range as recorded, the
// corrected heave, then the corrected range of each kLaybackUnits entry.
enum Field { kHeaveRecorded, kHeaveCorrected, kRangeRecorded, kRangeCorrected };
constexpr std::size_t kFieldCount = kRangeCorrected + kLaybackCount;

std::unique_ptr<CRynexItem> Value(int id, bool corrected, bool slant) {
  auto sub = ValueItem(id, "UD", corrected);
  if (slant) sub->property.flags |= CRynexProperty::FlagSlantRange;
  return sub;
}

// The motion sensor's heave and the gyro's range `rangeId` taken as a
// layback, each as recorded and corrected, the corrected range in one group
// for each kLaybackUnits entry.
void AddLengths(CRynexXml& layout, std::int32_t rangeId) {
  auto motion = std::make_unique<CRynexItem>(266, nullptr);
  motion->sourceIds[CRynexItem::SlotSystem1] = 6;
  for (bool corrected : {false, true}) {
    auto sub = Value(273, corrected, false);
    sub->parentIndex = 0;
    motion->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(motion));
  for (std::size_t i = 0; i < kLaybackCount; ++i) {
    const LaybackUnits& units = kLaybackUnits[i];
    const int index = static_cast<int>(layout.items.size());
    auto layback = std::make_unique<CRynexItem>(297, nullptr);
    layback->sourceIds[CRynexItem::SlotSystem1] = 3;
    layback->sourceIds[CRynexItem::SlotObservation1] = rangeId;
    if (*units.group) layback->property.SetUnitByName(units.group);
    if (i == 0) {
      auto recorded = Value(302, false, true);
      recorded->parentIndex = index;
      layback->AddSubItem(std::move(recorded));
    }
    auto sub = Value(302, true, true);
    if (*units.range) sub->property.SetUnitByName(units.range);
    sub->parentIndex = index;
    layback->AddSubItem(std::move(sub));
    layout.AddItem(std::move(layback));
  }
}

// The types of a layback system and of its range.
constexpr std::int32_t kLaybackSystem = 24, kLaybackRange = 97;

// Gives the motion sensor's heave (record 226, its unit kind at 36) and
// the gyro's range the unit kind `kind`, the gyro made a layback system.
void SetKinds(const fs::path& database, std::int32_t kind) {
  MakeGyroARange(database, kind, kRangeOffset, kLaybackRange);
  SurveyLists db(database);
  sSysDef* system = db.lists.systems.FindSystem(3);
  ASSERT_TRUE(system);
  system->nSystemType = kLaybackSystem;
  sHdrEntry* motion = db.lists.header.FindEntry(226, 1);
  ASSERT_TRUE(motion && motion->data.size() >= 40);
  std::memcpy(motion->data.data() + 36, &kind, 4);
  ASSERT_TRUE(db.Save(database));
}

struct Export {
  NumericRecords records;
  double heaveOffset = 0.0;
};

Export ExportLengths(const SampleUnit& unit, const Kind& kind) {
  TempDir home;
  const fs::path database = MakeSampleSurvey(home.path(), unit);
  SetKinds(database, kind.kind);
  Export run;
  const sObsDef heave = ObservationDefinition(database, 6, 48);
  EXPECT_EQ(heave.nUnitKind, kind.kind);
  run.heaveOffset = heave.dOffset1 + heave.dOffset2;
  const sObsDef range = ObservationDefinition(database, 3, kLaybackRange);
  EXPECT_EQ(range.nUnitKind, kind.kind);
  EXPECT_DOUBLE_EQ(range.dOffset1 + range.dOffset2, kRangeOffset);
  EXPECT_NE(range.nObsId, 0) << database;
  run.records = ExportSampleLayout(home.path(), database, "lengths", "$L,", kFieldCount,
                                   [&](CRynexXml& layout) { AddLengths(layout, range.nObsId); });
  return run;
}

}  // namespace

TEST(SurveyUnitCorrectedLength, HeaveAndLaybackAreTheCorrectedLengthInTheSurveyUnitOnce) {
  // The values recorded: the survey in metres, its definitions in metres.
  const Export reference = ExportLengths(kSampleUnits[0], kKinds[0]);
  ASSERT_EQ(reference.records.size(), 7u);
  EXPECT_NE(reference.heaveOffset, 0.0);
  for (const SampleUnit& unit : kSampleUnits)
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(unit.option) + ", unit kind " + std::to_string(kind.kind));
      const Export got = ExportLengths(unit, kind);
      EXPECT_NEAR(got.heaveOffset, reference.heaveOffset, 1e-9);
      ASSERT_EQ(got.records.size(), reference.records.size());
      // Survey units of one unit of the definitions' kind.
      const double toSurvey = kind.metres / unit.metres;
      const double tolerance = 5e-7 * toSurvey + 5e-7;
      for (std::size_t i = 0; i < got.records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const std::vector<double>& recorded = reference.records[i];
        const std::vector<double>& g = got.records[i];
        ASSERT_GT(recorded[kRangeRecorded], 1.0);
        EXPECT_NEAR(g[kHeaveRecorded], recorded[kHeaveRecorded] * toSurvey, tolerance);
        EXPECT_NEAR(g[kHeaveCorrected], (recorded[kHeaveRecorded] + reference.heaveOffset) * toSurvey, tolerance);
        for (std::size_t u = 0; u < kLaybackCount; ++u) {
          const LaybackUnits& units = kLaybackUnits[u];
          SCOPED_TRACE(std::string("layback unit \"") + units.group + "\", range unit \"" + units.range + "\"");
          const double toNamed = units.metres != 0.0 ? unit.metres / units.metres : 1.0;
          EXPECT_NEAR(g[kRangeCorrected + u], (recorded[kRangeRecorded] + kRangeOffset) * toSurvey * toNamed,
                      tolerance * toNamed);
        }
      }
    }
}
