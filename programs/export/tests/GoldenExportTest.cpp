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
#include <utility>
#include <sstream>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "layout/ChoiceLists.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "programs/export/tests/DemoExports.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(KVE_TEST_DATA_DIR) / "golden";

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

// Runs tarnik-sample with `options` for a project below `home` (the
// process's settings there too) and gives its exit status.
int MakeSample(const TempDir& home, const std::string& options, const std::string& redirect = " >/dev/null") {
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  // (the geoid the chart datum names, in a shared folder of this run's)
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  const std::string command = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid " + options + " " + KVE_SOURCE_DIR +
                              "/layout/samples/SampleExport.xml " + (home / "project").string() + redirect;
  return std::system(command.c_str());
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
  for (std::vector<std::string> run : kDemoRuns) {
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

// Every example layout shipped in layout/samples, with its Folder set to
// the sample project's export folder as a user sets it, exports what the
// demo's layout of the same kind exports, and a second run leaves the same
// files as the first: the examples overwrite.
TEST(GoldenExport, TheShippedExamplesExportAsTheDemoAndOverwrite) {
  TempDir home;
  const fs::path project = home / "project";
  ASSERT_EQ(MakeSample(home, ""), 0);
  const std::string database = (project / "Database" / "Sample.db").string();
  const fs::path exported = project / "Export";
  // What the folder holds, OGP creation times masked.
  const auto contents = [&] {
    std::vector<std::string> files;
    for (const std::string& name : FileNames(exported)) files.push_back(name + "\n" + MaskCreationTime(ReadFile(exported / name)));
    return files;
  };
  const std::pair<const char*, const char*> kinds[] = {{"SampleExport.xml", "SampleExport.xml"},
                                                       {"SampleTrack.xml", "SampleTrack.xml"},
                                                       {"SampleP111.xml", "Sample.p1.xml"},
                                                       {"SampleP211.xml", "Sample.p2t.xml"}};
  std::set<std::string> shipped;
  for (const auto& entry : fs::directory_iterator(fs::path(KVE_SOURCE_DIR) / "layout" / "samples"))
    shipped.insert(entry.path().filename().string());
  std::set<std::string> covered;
  for (const auto& [example, demo] : kinds) covered.insert(example);
  EXPECT_EQ(shipped, covered) << "an example without its demo counterpart";
  for (const auto& [example, demo] : kinds) {
    SCOPED_TRACE(example);
    std::string text = ReadFile(fs::path(KVE_SOURCE_DIR) / "layout" / "samples" / example);
    ASSERT_EQ(text.find("Folder="), std::string::npos) << "an example names no machine's folder";
    const std::size_t output = text.find("<Output ");
    ASSERT_NE(output, std::string::npos);
    text.insert(output + 8, "Folder=\"" + exported.string() + "\" ");
    const fs::path layout = home / example;
    std::ofstream(layout, std::ios::binary) << text;
    const std::string mode = text.find("Header=\"4\"") != std::string::npos   ? "P111"
                             : text.find("Header=\"5\"") != std::string::npos ? "P211"
                                                                              : "";
    const auto run = [&](const fs::path& path) {
      std::vector<std::string> args;
      if (!mode.empty()) args.push_back(mode);
      args.push_back(path.string());
      args.push_back(database);
      std::string err;
      EXPECT_EQ(RunTarnik(args, home.path(), &err), 0) << err;
      EXPECT_EQ(err.find("warning"), std::string::npos) << err;
    };
    fs::remove_all(exported);
    fs::create_directories(exported);
    run(project / "Layouts" / demo);
    const std::vector<std::string> expected = contents();
    ASSERT_FALSE(expected.empty());
    fs::remove_all(exported);
    fs::create_directories(exported);
    run(layout);
    EXPECT_TRUE(contents() == expected) << "the example exports otherwise than the demo's layout";
    run(layout);
    EXPECT_TRUE(contents() == expected) << "a second run changed the files";
  }
}

// The wizard and the editor show a time trigger's interval from the
// layout's update codes, the export runs at its update rate: the sample's
// layouts carry both, and the interval shown is the one they export at.
TEST(GoldenExport, TheSampleLayoutsShowTheIntervalTheyExportAt) {
  TempDir home;
  const fs::path project = home / "project";
  ASSERT_EQ(MakeSample(home, ""), 0);
  const std::pair<const char*, const char*> layouts[] = {{"SampleExport.xml", "Every second"},
                                                         {"SampleTrack.xml", "Every second"},
                                                         {"SampleBeams.xml", "Every 10 seconds"},
                                                         {"SampleSession.xml", "Every 10 minutes"},
                                                         {"SampleSurvey.xml", "Every 10 minutes"}};
  for (const auto& [name, shown] : layouts) {
    CRynexXml layout;
    ASSERT_TRUE(layout.Load((project / "Layouts" / name).string(), LayoutKindExport)) << name;
    const CQOutput& out = layout.header.output;
    ASSERT_FALSE(out.systemUpdates.empty());
    EXPECT_EQ(out.systemUpdates.front(), static_cast<std::int32_t>(out.updateRate)) << name;
    ChoiceTexts texts;
    ChoiceValues values;
    GetUpdateIntervalChoices(1.0, out.triggerKind, texts, values);
    const auto at = std::find(values.begin(), values.end(), static_cast<std::uint32_t>(out.systemUpdates.front()));
    ASSERT_NE(at, values.end()) << name;
    EXPECT_EQ(texts[static_cast<std::size_t>(at - values.begin())], shown) << name;
  }
}

// KML is WGS 84 degrees and metres: the track layouts the suite ships and
// the sample writes ask for them on every position sub-item, whatever the
// survey's datum and unit.
TEST(GoldenExport, EveryKmlLayoutAsksForWgs84AndMetres) {
  TempDir home;
  const fs::path project = home / "project";
  ASSERT_EQ(MakeSample(home, ""), 0);
  std::vector<fs::path> kml;
  for (const fs::path& folder : {fs::path(KVE_SOURCE_DIR) / "layout" / "samples", project / "Layouts"})
    for (const auto& entry : fs::directory_iterator(folder)) {
      CRynexXml layout;
      ASSERT_TRUE(layout.Load(entry.path().string(), -1)) << entry.path();
      if (layout.header.output.headerMode == 3) kml.push_back(entry.path());
    }
  ASSERT_EQ(kml.size(), 2u);
  for (const fs::path& path : kml) {
    CRynexXml layout;
    ASSERT_TRUE(layout.Load(path.string(), -1));
    std::size_t positions = 0;
    for (int i = 0; i < layout.GetItemCount(); ++i)
      for (int j = 0; j < layout.GetItem(i)->GetSubItemCount(); ++j) {
        const CRynexItem& sub = *layout.GetItem(i)->GetSubItem(j);
        EXPECT_EQ(sub.property.flags & CRynexProperty::HeightReferenceFlags, CRynexProperty::FlagHeightWgs84)
            << path << " " << GetItemName(sub.itemId);
        if (GetItemTypeFlags(sub.itemId) & ItemFlag::LengthUnit) {
          EXPECT_EQ(GetUnitTypeName(sub.property.unitType), "Meters") << path << " " << GetItemName(sub.itemId);
        }
        ++positions;
      }
    EXPECT_EQ(positions, 3u) << path;
  }
}

TEST(GoldenExport, TheSampleRefusesABadDurationAndSaysWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "--hours 0 is outside 1 to 512 hours"},       {"-1", "--hours -1 is outside 1 to 512 hours"},
      {"x", "--hours \"x\" is not a whole number of hours"}, {"2x", "--hours \"2x\" is not a whole number of hours"},
      {"513", "--hours 513 is outside 1 to 512 hours"},   {"", "--hours \"\" is not a whole number of hours"}};
  for (const auto& [hours, why] : cases) {
    TempDir home;
    const int status = MakeSample(home, std::string("--hours '") + hours + "'", " 2>" + (home / "err").string());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << hours;
    EXPECT_NE(ReadFile(home / "err").find(std::string("tarnik-sample: ") + why), std::string::npos)
        << hours << ": " << ReadFile(home / "err");
  }
}

// A project folder that holds files is someone's work: replaced only when
// asked.
TEST(GoldenExport, TheSampleKeepsAnExistingProjectUnlessAsked) {
  TempDir home;
  const fs::path project = home / "project";
  const std::string errors = " >/dev/null 2>" + (home / "err").string();
  ASSERT_EQ(MakeSample(home, "", errors), 0);
  const fs::path kept = project / "Export" / "kept.txt";
  std::ofstream(kept) << "someone's file";
  const fs::path database = project / "Database" / "Sample.db";
  fs::resize_file(database, 100);
  const int status = MakeSample(home, "", errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  EXPECT_NE(ReadFile(home / "err").find("already holds files; give --overwrite"), std::string::npos)
      << ReadFile(home / "err");
  EXPECT_EQ(fs::file_size(database), 100u);
  EXPECT_TRUE(fs::exists(kept));
  ASSERT_EQ(MakeSample(home, "--overwrite"), 0);
  EXPECT_GT(fs::file_size(database), 100u);
}

// A day's survey turns past north: every heading it records stays in 0 to
// 360 (the survey layout's gyro heading, every ten minutes), and the
// survey's title says how long it is (the P1/11 header's project record).
TEST(GoldenExport, ADaysSampleKeepsItsHeadingsInRangeAndSaysItsLength) {
  TempDir home;
  const fs::path project = home / "project";
  ASSERT_EQ(MakeSample(home, "--hours 24"), 0);
  const std::string database = (project / "Database" / "Sample.db").string();
  std::string err;
  ASSERT_EQ(RunTarnik({(project / "Layouts" / "SampleSurvey.xml").string(), database}, home.path(), &err), 0) << err;
  std::vector<double> headings;
  for (const auto& entry : fs::directory_iterator(project / "Export")) {
    std::stringstream records(ReadFile(entry.path()));
    for (std::string record; std::getline(records, record);)
      headings.push_back(std::stod(record.substr(record.rfind(',') + 1)));
  }
  ASSERT_EQ(headings.size(), 24u * 6u + 1u);
  for (std::size_t i = 0; i < headings.size(); ++i) {
    // Recorded 45 + 0.01 a second, turned back into 0 to 360.
    const double recorded = std::fmod(45.0 + 0.01 * 600.0 * static_cast<double>(i), 360.0);
    EXPECT_NEAR(headings[i], recorded, 0.0051) << "record " << i + 1;
    EXPECT_TRUE(headings[i] >= 0.0 && headings[i] < 360.0) << headings[i];
  }
  ASSERT_EQ(RunTarnik({"P111", (project / "Layouts" / "Sample.p1.xml").string(), database}, home.path(), &err), 0)
      << err;
  const std::string header = ReadFile(project / "Export" / "Sample.p111").substr(0, 8192);
  EXPECT_NE(header.find("Demo survey_ 24 hours"), std::string::npos) << header;  // a comma is no text of a field
  EXPECT_EQ(header.find("one hour"), std::string::npos);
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
