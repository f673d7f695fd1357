// The motion sensor's heave exported through tarnik is a length in the
// survey unit whether corrected or as recorded: the sample survey kept in
// metres, feet, US feet, links and chains, its heave recorded in metres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// The fields of a record: the heave as recorded and corrected.
enum Field { kRecorded, kCorrected, kFieldCount };

// The motion sensor's heave, as recorded and corrected.
void AddHeave(CRynexXml& layout) {
  auto item = std::make_unique<CRynexItem>(266, nullptr);
  item->sourceIds[CRynexItem::SlotSystem1] = 6;
  for (bool corrected : {false, true}) {
    auto sub = ValueItem(273, "UD", corrected);
    sub->parentIndex = 0;
    item->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(item));
}

struct Export {
  NumericRecords records;
  double offset = 0.0;  // the heave definition's, in metres
};

Export ExportHeave(const SampleUnit& unit) {
  TempDir home;
  const fs::path database = MakeSampleSurvey(home.path(), unit);
  Export run;
  const sObsDef heave = ObservationDefinition(database, 6, 48);
  EXPECT_EQ(heave.nUnitKind, 0);
  run.offset = heave.dOffset1 + heave.dOffset2;
  run.records = ExportSampleLayout(home.path(), database, "heave", "$H,", kFieldCount, AddHeave);
  return run;
}

}  // namespace

TEST(SurveyUnitHeave, TheHeaveIsALengthInTheSurveyUnitCorrectedOrAsRecorded) {
  // The metres recorded: the survey kept in metres.
  const Export reference = ExportHeave(kSampleUnits[0]);
  ASSERT_EQ(reference.records.size(), 7u);
  EXPECT_NE(reference.offset, 0.0);
  for (const SampleUnit& unit : kSampleUnits) {
    SCOPED_TRACE(unit.option);
    const Export got = ExportHeave(unit);
    EXPECT_NEAR(got.offset, reference.offset, 1e-9);
    ASSERT_EQ(got.records.size(), reference.records.size());
    bool moved = false;
    for (std::size_t i = 0; i < got.records.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(i + 1));
      const double metres = reference.records[i][kRecorded];
      moved = moved || std::fabs(metres) > 0.01;
      const double tolerance = 5e-7 / unit.metres + 5e-7;
      EXPECT_NEAR(got.records[i][kRecorded], metres / unit.metres, tolerance);
      EXPECT_NEAR(got.records[i][kCorrected], (metres + reference.offset) / unit.metres, tolerance);
    }
    EXPECT_TRUE(moved) << "the sample's heave is about 0 at every record";
  }
}
