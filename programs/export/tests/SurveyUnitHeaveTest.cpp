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

std::unique_ptr<CRynexItem> Heave(bool corrected) {
  auto sub = std::make_unique<CRynexItem>(273, nullptr);
  sub->property.SetFormatTypeByShortName("UD");
  if (sub->property.nrFormat) sub->property.nrFormat->SetMask("%.6lf");
  if (corrected)
    sub->property.flags |= CRynexProperty::FlagApplyCmO;
  else
    sub->property.flags &= ~CRynexProperty::FlagApplyCmO;
  return sub;
}

// The sample's survey layout made into one of the motion sensor's heave.
void WriteLayout(const fs::path& from, const fs::path& to) {
  CRynexXml layout;
  ASSERT_TRUE(layout.Load(from.string(), LayoutKindExport)) << from;
  layout.header.output.fileNamePattern = "#S_heave.txt";
  layout.header.output.prefix = "$H,";
  layout.items.clear();
  auto item = std::make_unique<CRynexItem>(266, nullptr);
  item->sourceIds[CRynexItem::SlotSystem1] = 6;
  for (bool corrected : {false, true}) {
    auto sub = Heave(corrected);
    sub->parentIndex = 0;
    item->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(item));
  ASSERT_TRUE(layout.Save(to.string())) << to;
}

struct Export {
  NumericRecords records;
  double offset = 0.0;  // the heave definition's, in metres
};

Export ExportHeave(const SampleUnit& unit) {
  TempDir home;
  const fs::path database = MakeSampleSurvey(home.path(), unit);
  Export run;
  {
    SurveyLists db(database);
    bool found = false;
    for (const auto& o : db.lists.observations)
      if (o->nSystemId == 6 && o->nObsType == 48) {
        EXPECT_EQ(o->nUnitKind, 0);
        run.offset = o->dOffset1 + o->dOffset2;
        found = true;
      }
    EXPECT_TRUE(found) << "no heave definition of system 6 in " << database;
  }
  const fs::path project = database.parent_path().parent_path();
  const fs::path layout = project / "Layouts" / "Heave.xml";
  WriteLayout(project / "Layouts" / "SampleSurvey.xml", layout);
  std::string err;
  EXPECT_EQ(RunTarnik({layout.string(), database.string()}, home.path(), &err), 0) << err;
  run.records = ReadNumericRecords(project / "Export" / "Sample_heave.txt", "$H,", kFieldCount);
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
