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
#include "programs/export/tests/SampleSurveyRun.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CObsDefList.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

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

std::unique_ptr<CRynexItem> Value(bool corrected, const char* unit) {
  auto sub = ValueItem(173, "4", corrected);
  if (unit) sub->property.SetUnitByName(unit);
  return sub;
}

// One of the range `observationId`'s values: corrected, as recorded, and
// corrected naming the unit of `kind`.
void AddRange(CRynexXml& layout, const Kind& kind, std::int32_t observationId) {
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
}

struct Export {
  NumericRecords records;
  sObsDef definition{};
};

// The sample in `unit`, its gyro's observation a range of `kind`,
// exported through a layout of its values.
Export ExportRange(const SampleUnit& unit, const Kind& kind) {
  TempDir home;
  const fs::path database = MakeSampleSurvey(home.path(), unit);
  MakeGyroARange(database, kind.kind, kOffset);
  Export run;
  run.definition = ObservationDefinition(database, 3, 1);
  run.records = ExportSampleLayout(home.path(), database, "range", "$R,", kFieldCount, [&](CRynexXml& layout) {
    AddRange(layout, kind, run.definition.nObsId);
  });
  return run;
}

// Each of `kinds` in every survey unit shows the value recorded in the
// metre survey as a range of metres, with the offset when corrected.
template <std::size_t N>
void ExpectEachInItsOwnUnit(const Kind (&kinds)[N]) {
  // The values recorded: the survey in metres, its range as recorded.
  const Export reference = ExportRange(kSampleUnits[0], kKinds[0]);
  ASSERT_EQ(reference.records.size(), 7u);
  for (const SampleUnit& unit : kSampleUnits)
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(unit.option) + ", unit kind " + std::to_string(kind.kind));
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

}  // namespace

TEST(SurveyUnitRange, ARangeShowsInItsOwnUnitCorrectedOrAsRecordedInEverySurveyUnit) {
  ExpectEachInItsOwnUnit(kKinds);
}

// A speed is the same: the observation's value shown in its own unit, its
// scale taking it to the survey unit once.
TEST(SurveyUnitRange, ASpeedShowsInItsOwnUnitCorrectedOrAsRecordedInEverySurveyUnit) {
  constexpr Kind kSpeeds[] = {
      {20, "Meters/Second"}, {21, "Feet/Second"}, {22, "Kilometers/Hour"}, {23, "Miles/Hour"}, {24, "Knots"}};
  ExpectEachInItsOwnUnit(kSpeeds);
}
