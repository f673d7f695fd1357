// The demo's sample exported through every demo layout by the command line,
// as a user runs it, compared byte for byte with the committed exports
// (tests/data/golden): whatever is changed for speed, no byte of an output
// moves. Two things belong to the run, not to the export: the OGP headers'
// creation date and time (the clock of the run, which no setting fixes),
// compared masked, and the project's folder, which the session layout's
// storage-database field names: the golden files hold "<project>" where
// the export wrote the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(KVE_TEST_DATA_DIR) / "golden";

// The demo's exports (scripts/run-sample-export.sh): a kind of OGP layout
// first where the layout asks for one.
const std::vector<std::vector<std::string>> kRuns = {
    {"SampleExport.xml"}, {"SampleTrack.xml"},     {"SampleSession.xml"},   {"SampleBeams.xml"},
    {"SampleSurvey.xml"}, {"P111", "Sample.p1.xml"}, {"P211", "Sample.p2t.xml"}, {"P211", "Sample.p2e.xml"}};

// The OGP header record that names the file's creation: "OGP,OGP P1,P1,
// 1.1,1,<date>,<time>,…" (lines end CR LF).
std::string MaskCreationTime(std::string text) {
  const std::string head = "OGP,OGP P";
  for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    std::size_t field = at;
    for (int comma = 0; comma < 5 && field != std::string::npos; ++comma) field = text.find(',', field + 1);
    if (field == std::string::npos) break;
    const std::size_t end = text.find(',', text.find(',', field + 1) + 1);
    if (end == std::string::npos) break;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(field) + 1, text.begin() + static_cast<std::ptrdiff_t>(end),
              '#');
  }
  return text;
}

std::string ReplaceFolder(std::string text, const std::string& folder) {
  const std::string mark = "<project>";
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + mark.size()))
    text.replace(at, folder.size(), mark);
  return text;
}

std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(GoldenExport, EveryDemoLayoutExportsTheSampleAsCommitted) {
  TempDir home;
  const fs::path project = home / "project";
  // The sample registers its chart datum's geoid in the shared folder: this
  // run's own.
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  ASSERT_EQ(std::system(sample.c_str()), 0);
  const std::string database = (project / "Database" / "Sample.db").string();
  for (std::vector<std::string> run : kRuns) {
    run.back() = (project / "Layouts" / run.back()).string();
    run.push_back(database);
    std::string err;
    ASSERT_EQ(RunTarnik(run, home.path(), &err), 0) << run[run.size() - 2] << ": " << err;
  }
  const fs::path exported = project / "Export";
  ASSERT_EQ(FileNames(exported), FileNames(kGolden));
  for (const std::string& name : FileNames(kGolden)) {
    const std::string got = ReplaceFolder(ReadFile(exported / name), project.string());
    const std::string want = ReadFile(kGolden / name);
    ASSERT_FALSE(want.empty()) << name;
    EXPECT_TRUE(MaskCreationTime(got) == MaskCreationTime(want)) << name << " differs from its golden copy";
  }
}

// A longer sample is the same recording going on: its first hour exports
// as the one-hour sample, and past midnight its records carry the next
// day's date (the ASCII layout then opens the next day's file).
TEST(GoldenExport, ALongerSampleIsTheSameRecordingGoingOn) {
  TempDir home;
  const fs::path project = home / "project";
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --hours 15 " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  ASSERT_EQ(std::system(sample.c_str()), 0);
  std::string err;
  ASSERT_EQ(RunTarnik({(project / "Layouts" / "SampleExport.xml").string(),
                       (project / "Database" / "Sample.db").string()},
                      home.path(), &err),
            0)
      << err;
  const std::string firstDay = ReadFile(project / "Export" / "Sample_20261217.txt");
  const std::string hour = ReadFile(kGolden / "Sample_20261217.txt");
  ASSERT_FALSE(hour.empty());
  EXPECT_EQ(firstDay.substr(0, hour.size()), hour);
  EXPECT_EQ(std::count(firstDay.begin(), firstDay.end(), '\n'), 14 * 3600);
  const std::string nextDay = ReadFile(project / "Export" / "Sample_20261218.txt");
  EXPECT_EQ(std::count(nextDay.begin(), nextDay.end(), '\n'), 3601);
  EXPECT_EQ(nextDay.rfind("$KVPOS,2026-12-18 00:00:00.00,", 0), 0u) << nextDay.substr(0, 80);
}

TEST(GoldenExport, TheSampleRefusesABadDuration) {
  for (const char* hours : {"0", "-1", "x", "2x", "513", ""}) {
    TempDir home;
    const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --hours '" + hours + "' " + KVE_SOURCE_DIR +
                               "/layout/samples/SampleExport.xml " + (home / "project").string() + " 2>/dev/null";
    const int status = std::system(sample.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << hours;
  }
}

// The mask hides the creation date and time of an OGP header and nothing
// else: a changed byte beside them still shows.
TEST(GoldenExport, MaskHidesOnlyTheCreationTime) {
  const std::string a = "H,x\r\nOGP,OGP P1,P1,1.1,1,2026:12:19,11:02:03.000000,Tarnik\r\nP1,1\r\n";
  const std::string b = "H,x\r\nOGP,OGP P1,P1,1.1,1,2027:01:01,00:00:00.999999,Tarnik\r\nP1,1\r\n";
  EXPECT_EQ(MaskCreationTime(a), MaskCreationTime(b));
  EXPECT_NE(MaskCreationTime(a), MaskCreationTime("H,x\r\nOGP,OGP P1,P1,1.1,1,2026:12:19,11:02:03.000000,Tarnix\r\nP1,1\r\n"));
  EXPECT_NE(MaskCreationTime(a), MaskCreationTime("H,x\r\nOGP,OGP P1,P1,1.1,2,2026:12:19,11:02:03.000000,Tarnik\r\nP1,1\r\n"));
}

}  // namespace
