// A survey written by an older version exports as its current form: the
// sample survey in each old record form that the header upgrade converts
// (and in all of them together), at database version 17, exported by the
// command-line tarnik through the demo's layouts, gives every output line
// of the current form and leaves the database's bytes as they were. A
// version below the oldest the upgrade converts is refused, and an upgrade
// that rewrites the survey keeps its vessel outline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "programs/export/tests/DemoExports.h"
#include "programs/export/tests/OldRecordForms.h"
#include "programs/export/tests/SampleSurveyRun.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/HeaderBlobs.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// The sample project with its chart datum's geoid registered (the demo's
// own), kept in the survey unit `unit`, below `home`; its database.
fs::path MakeDemoSample(const TempDir& home, const std::string& unit = "metre") {
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  const fs::path project = home / "project";
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid --unit " + unit + " " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  EXPECT_EQ(std::system(sample.c_str()), 0) << sample;
  return project / "Database" / "Sample.db";
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The first line where `got` leaves `want`, or empty when they agree.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, x)), moreB = static_cast<bool>(std::getline(b, y));
    if (!moreA && !moreB) return {};
    if (moreA != moreB || x != y)
      return "line " + std::to_string(line) + ": want \"" + (moreA ? x : "<end>") + "\", got \"" +
             (moreB ? y : "<end>") + "\"";
  }
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

constexpr const char* kOlderVersionNote = "the survey was written by an older version (database version 17)";

// An old record form: the records it rewrites, and whether it is made
// from the sample recording its singlebeam in the old raw format (records
// 85, which hold the depth alone), as the recorders of record 190 did.
struct OldForm {
  const char* name;
  std::function<void(CHdrList&)> write;
  bool oldSinglebeamRecords = false;
};

void AllOldForms(CHdrList& h) {
  ChartDatumAs203(h);
  VelocityProfileAs35And36(h);
  AttitudeSensorAs218(h);
  SinglebeamAs190(h);
  VariableNodesAs64(h);
  ObjectsAs25(h);
  ReferencePointsAs182(h);
}

const OldForm kOldForms[] = {
    {"chart datum 203", ChartDatumAs203},
    {"sound velocity 35/36", VelocityProfileAs35And36},
    {"attitude sensor 218", AttitudeSensorAs218},
    {"singlebeam 190 with raw records 85", SinglebeamAs190, true},
    {"variable nodes 64", VariableNodesAs64},
    {"object 25", ObjectsAs25},
    {"reference point 182", ReferencePointsAs182},
    {"every old form together", AllOldForms, true},
};

// The sample's database rewritten by an older version in `form`.
void WriteOldForm(const fs::path& database, const OldForm& form) {
  SurveyLists db(database);
  form.write(db.lists.header);
  db.lists.header.SetVersion(700, 17);
  ASSERT_TRUE(db.Save(database)) << database;
}

// The current sample recording its singlebeam in the old raw format: the
// singlebeam record's format word 0 and its depths as records 85.
void RecordSinglebeamAs85(const fs::path& database) {
  std::int32_t first = -1;
  {
    SurveyLists db(database);
    sHdrEntry* singlebeam = db.lists.header.FindEntry(219, 1);
    ASSERT_TRUE(singlebeam && singlebeam->data.size() >= 4);
    first = singlebeam->nLink;
    std::memset(singlebeam->pData(), 0, 4);
    ASSERT_TRUE(db.Save(database));
  }
  ASSERT_TRUE(SinglebeamRecordsAs85(database, first));
}

}  // namespace

// In metres and in feet (the survey unit the upgrade's default deviations
// and lengths are kept in).
class OlderVersionExportInUnit : public ::testing::TestWithParam<const char*> {};

TEST_P(OlderVersionExportInUnit, EveryOldRecordFormExportsAsTheCurrentForm) {
  TempDir home;
  const fs::path database = MakeDemoSample(home, GetParam());
  const fs::path project = database.parent_path().parent_path();
  // The current form, recording its singlebeam in the raw format of today
  // and in the old one.
  std::string current[2];
  std::map<std::string, std::string> want[2];
  for (const bool oldRaw : {false, true}) {
    SCOPED_TRACE(oldRaw ? "current form, singlebeam records 85" : "current form");
    if (oldRaw) {
      WriteBytes(database, current[0]);
      RecordSinglebeamAs85(database);
    }
    current[oldRaw] = ReadFile(database);
    ASSERT_FALSE(current[oldRaw].empty());
    std::vector<std::string> log;
    want[oldRaw] = ExportThroughDemoLayouts(home.path(), project, database, &log);
    ASSERT_EQ(want[oldRaw].size(), 8u);
    EXPECT_TRUE(ReadFile(database) == current[oldRaw]) << "the export changed the database";
    for (const std::string& run : log) EXPECT_EQ(Count(run, "older version"), 0u) << run;
  }
  for (const OldForm& form : kOldForms) {
    SCOPED_TRACE(form.name);
    const bool oldRaw = form.oldSinglebeamRecords;
    WriteBytes(database, current[oldRaw]);
    WriteOldForm(database, form);
    const std::string old = ReadFile(database);
    std::vector<std::string> log;
    const std::map<std::string, std::string> got = ExportThroughDemoLayouts(home.path(), project, database, &log);
    EXPECT_TRUE(ReadFile(database) == old) << "the export changed the database";
    ASSERT_EQ(got.size(), want[oldRaw].size());
    for (const auto& [name, text] : want[oldRaw]) {
      const auto it = got.find(name);
      ASSERT_NE(it, got.end()) << name << " not written";
      EXPECT_EQ(FirstDifference(text, it->second), "") << name;
    }
    // Each run says once why an upgrade may be wanted.
    for (const std::string& run : log) EXPECT_EQ(Count(run, kOlderVersionNote), 1u) << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Units, OlderVersionExportInUnit, ::testing::Values("metre", "foot"));

// The old settings of a database below version 3 are not converted: its
// export is refused, naming the database and its version, and prints none
// of its values.
TEST(OlderVersionExport, ADatabaseBelowTheOldestConvertedVersionIsRefused) {
  TempDir home;
  const fs::path database = MakeDemoSample(home);
  const fs::path project = database.parent_path().parent_path();
  {
    SurveyLists db(database);
    // A version record of the oldest kind (program 6.20, no database
    // version): version 2.
    db.lists.header.SetVersion(6, 20);
    ASSERT_TRUE(db.Save(database));
  }
  const std::string before = ReadFile(database);
  std::string err, out;
  const int status =
      RunTarnik({(project / "Layouts" / "SampleSession.xml").string(), database.string()}, home.path(), &err, &out);
  EXPECT_NE(status, 0);
  EXPECT_NE((out + err).find(database.string() + ": the survey database is of version 2"), std::string::npos)
      << out << err;
  EXPECT_EQ(ReadFile(project / "Export" / "Sample_session.txt").find("Survey Ship"), std::string::npos);
  EXPECT_TRUE(ReadFile(database) == before);
}

// An upgrade in mode 2 (the steps a rewrite of the file runs) and a
// template made from the survey keep the vessel's outline of 4 points: the
// object is found by its id, as every lookup finds it, and the session
// export prints its width and length.
TEST(OlderVersionExport, TheVesselOutlineSurvivesAnUpgradeAndATemplateCopy) {
  TempDir home;
  const fs::path database = MakeDemoSample(home);
  const fs::path project = database.parent_path().parent_path();
  const auto outline = [](const fs::path& path) {
    CKVEFile f;
    CHdrList header;
    EXPECT_TRUE(f.Open(path, CKVEFile::modeRead) && header.ReadBlock(f, 0, 0)) << path;
    std::vector<ShapePoint> points;
    GetObjectShape(header, 1, points);
    return points.size();
  };
  const fs::path copy = database.parent_path() / "Template.db";
  ASSERT_TRUE(CopyDatabaseDefinitions(database.string(), copy.string(), {}));
  EXPECT_EQ(outline(copy), 4u) << "the template made from the survey";

  WriteOldForm(database, {"object 25", ObjectsAs25});
  ASSERT_TRUE(CKVEDatabase::Upgrade(database.string(), CKVEDatabase::kUpgradeMode2));
  EXPECT_EQ(outline(database), 4u) << "the survey upgraded in mode 2";
  std::string err;
  ASSERT_EQ(RunTarnik({(project / "Layouts" / "SampleSession.xml").string(), database.string()}, home.path(), &err), 0)
      << err;
  const std::string session = ReadFile(project / "Export" / "Sample_session.txt");
  EXPECT_EQ(Count(session, "Survey Ship,10.00,50.00\r\n"), 7u) << session;
}
