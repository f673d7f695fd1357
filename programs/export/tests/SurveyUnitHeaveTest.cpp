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
#include "programs/export/tests/TestSupport.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CObsDefList.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Unit {
  const char* option;
  double metres;
};
constexpr Unit kUnits[] = {
    {"metre", 1.0}, {"foot", 0.3048}, {"us-foot", 1200.0 / 3937.0}, {"link", 0.201168}, {"chain", 20.1168}};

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

using Records = std::vector<std::vector<double>>;

Records ReadRecords(const fs::path& path) {
  std::istringstream in(ReadFile(path));
  Records records;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("$H,", 0) != 0) continue;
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
  double offset = 0.0;  // the heave definition's, in metres
};

Export ExportHeave(const Unit& unit) {
  TempDir home;
  const fs::path project = home / "project";
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --unit " + unit.option + " " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  EXPECT_EQ(std::system(sample.c_str()), 0) << sample;
  const fs::path database = project / "Database" / "Sample.db";
  Export run;
  {
    AllDatabaseLists lists;
    CKVEDatabase db;
    EXPECT_TRUE(db.Load(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                        &lists.observations, &lists.nodes, lists.Definitions(), 0));
    bool found = false;
    for (const auto& o : lists.observations)
      if (o->nSystemId == 6 && o->nObsType == 48) {
        EXPECT_EQ(o->nUnitKind, 0);
        run.offset = o->dOffset1 + o->dOffset2;
        found = true;
      }
    EXPECT_TRUE(found) << "no heave definition of system 6 in " << database;
  }
  const fs::path layout = project / "Layouts" / "Heave.xml";
  WriteLayout(project / "Layouts" / "SampleSurvey.xml", layout);
  std::string err;
  EXPECT_EQ(RunTarnik({layout.string(), database.string()}, home.path(), &err), 0) << err;
  run.records = ReadRecords(project / "Export" / "Sample_heave.txt");
  return run;
}

}  // namespace

TEST(SurveyUnitHeave, TheHeaveIsALengthInTheSurveyUnitCorrectedOrAsRecorded) {
  // The metres recorded: the survey kept in metres.
  const Export reference = ExportHeave(kUnits[0]);
  ASSERT_EQ(reference.records.size(), 7u);
  EXPECT_NE(reference.offset, 0.0);
  for (const Unit& unit : kUnits) {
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
