// One batch written to its output files: the file headers (once per new
// file, several layouts' headers in list order when they share the file),
// and KML track points without a position left out and listed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class BatchExport : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MakeSampleProject(m_dir.path(), Project())); }

  fs::path Project() const { return m_dir.path() / "project"; }
  fs::path Export() const { return Project() / "Export"; }
  std::string Database() const { return (Project() / "Database" / "Sample.db").string(); }

  // A copy of a sample layout with attributes replaced.
  std::string Variant(const char* layout, const char* name,
                      const std::vector<std::pair<std::string, std::string>>& replacements) {
    std::string text = ReadFile(Project() / "Layouts" / layout);
    for (const auto& [pattern, by] : replacements) text = std::regex_replace(text, std::regex(pattern), by);
    const fs::path copy = m_dir.path() / name;
    std::ofstream(copy, std::ios::binary) << text;
    return copy.string();
  }

  // Runs the layouts over the sample database; the status.
  int Export(const std::vector<std::string>& layouts, CTarnikApp& app) {
    if (!app.ReadCommandLine({layouts.front(), Database()})) return -1;
    for (std::size_t i = 1; i < layouts.size(); ++i) {
      auto layout = std::make_unique<CRynexXml>();
      if (!layout->Load(layouts[i], -1)) return -1;
      app.headers.push_back(std::move(layout));
    }
    return app.Run();
  }

  TempDir m_dir;
};

}  // namespace

// The common header of a new file clears each layout's pending header:
// the first record does not repeat it.
TEST_F(BatchExport, EachHeaderOnceAtTheTopOfItsFile) {
  for (const char* mode : {"1", "2"}) {
    fs::remove_all(Export());
    fs::create_directories(Export());
    CTarnikApp app;
    const std::string layout =
        Variant("SampleExport.xml", "Header.xml", {{"Filename=\"[^\"]*\"", "Filename=\"header.txt\" Header=\"" + std::string(mode) + "\""}});
    ASSERT_EQ(Export({layout}, app), CTarnikApp::StatusFinished) << mode;
    const std::string text = ReadFile(Export() / "header.txt");
    const std::string firstLine = text.substr(0, text.find('\n') + 1);
    EXPECT_EQ(Count(text, firstLine), 1u) << mode << ": " << text.substr(0, 300);
    EXPECT_EQ(Count(text, "$KVPOS,2026-"), 3601u) << mode;
  }
}

// Two layouts writing one file name (without the layout-name code) start
// it with both headers, in list order, and nothing else repeats them.
TEST_F(BatchExport, LayoutsSharingAFileStartItWithTheirHeadersInOrder) {
  const std::string first = Variant("SampleExport.xml", "First.xml",
                                    {{"Filename=\"[^\"]*\"", "Filename=\"shared.txt\" Header=\"2\""},
                                     {"Name=\"Sample Position Export\"", "Name=\"First\""}});
  const std::string second = Variant("SampleExport.xml", "Second.xml",
                                     {{"Filename=\"[^\"]*\"", "Filename=\"shared.txt\" Header=\"2\""},
                                      {"Name=\"Sample Position Export\"", "Name=\"Second\""},
                                      {"UpdateRate=\"1.00\"", "UpdateRate=\"600.00\""}});
  CTarnikApp app;
  ASSERT_EQ(Export({first, second}, app), CTarnikApp::StatusFinished);
  const std::string text = ReadFile(Export() / "shared.txt");
  EXPECT_EQ(Count(text, "Layout  = "), 2u);
  const std::size_t a = text.find("Layout  = First"), b = text.find("Layout  = Second");
  ASSERT_NE(a, std::string::npos) << text.substr(0, 400);
  ASSERT_NE(b, std::string::npos) << text.substr(0, 400);
  EXPECT_LT(a, b);
  EXPECT_LT(b, text.find("$KVPOS,2026-"));
  EXPECT_EQ(Count(text, "$KVPOS,2026-"), 3601u + 7u);  // every second, and every ten minutes
}

// Track points without a position are listed and left out; the document
// stays whole.
TEST_F(BatchExport, KmlPointsWithoutAPositionAreListedAndLeftOut) {
  const std::string layout = Variant("SampleTrack.xml", "NoTrack.xml", {{"SysId1=\"1\"", "SysId1=\"9\""}});
  CTarnikApp app;
  // System 9 gives no position: the track is written without a point, and
  // the run that lost them all fails.
  ASSERT_EQ(Export({layout}, app), CTarnikApp::StatusError);
  std::size_t invalid = 0;
  for (const std::string_view line : app.Progress().Lines()) invalid += line.rfind("Invalid position found: ", 0) == 0;
  EXPECT_EQ(invalid, 3601u);
  // Most of them read back from the list's temporary file.
  EXPECT_GT(app.Progress().Lines().SpilledLines(), 1000u);
  const std::string kml = ReadFile(Export() / "Sample_track.kml");
  const std::size_t from = kml.find("<coordinates>"), to = kml.find("</coordinates>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(kml.substr(from, to - from).find_first_not_of(" \r\n", 13), std::string::npos) << kml.substr(from, 200);
  const std::string check = "xmllint --noout " + (Export() / "Sample_track.kml").string();
  EXPECT_EQ(std::system(check.c_str()), 0);
}

// A continued part does not write again the record at the last trigger of
// the part before; an excluded batch is listed, not exported, and keeps
// its number in the list.
TEST_F(BatchExport, ContinuedAndExcludedBatches) {
  CTarnikApp app;
  ASSERT_TRUE(app.ReadCommandLine({(Project() / "Layouts" / "SampleExport.xml").string(), Database()}));
  Kve::Export::CBatch continued = app.batches.front(), excluded = app.batches.front();
  continued.continuesPrevious = true;
  excluded.excludedFromExport = true;
  app.batches.push_back(continued);
  app.batches.push_back(excluded);
  ASSERT_EQ(app.Run(), CTarnikApp::StatusFinished);
  const std::string text = ReadFile(Export() / "Sample_20261217.txt");
  EXPECT_EQ(Count(text, "$KVPOS,"), 3601u + 3600u);
  std::vector<std::string> inputs;
  for (const std::string_view line : app.Progress().Lines())
    if (line.find("Input:") != std::string::npos || line.find("excluded") != std::string::npos) inputs.emplace_back(line);
  EXPECT_EQ(inputs, (std::vector<std::string>{"1\tInput:\tSample.db", "2\tInput:\tSample.db",
                                              "File Sample.db excluded from export"}));
}

// Batches of other lines, databases or sequence numbers name their own
// files: a name held from the batch before is not taken for the next.
TEST_F(BatchExport, EachBatchNamesItsFilesFromItsOwnLineAndDatabase) {
  const fs::path other = Project() / "Database" / "Other.db";
  fs::copy_file(Database(), other);
  fs::copy_file(Project() / "Database" / "Sample.res", Project() / "Database" / "Other.res");
  const std::string layout =
      Variant("SampleExport.xml", "Named.xml", {{"Filename=\"[^\"]*\"", "Filename=\"#L_#S_#Q.txt\""}});
  CTarnikApp app;
  ASSERT_TRUE(app.ReadCommandLine({layout, Database()}));
  Kve::Export::CBatch first = app.batches.front();
  first.lineInfo.name = "North";
  first.sequenceNumber = 3;
  Kve::Export::CBatch line = first, database = first, sequence = first;
  line.lineInfo.name = "South";
  database.databaseFile.path = other.string();
  sequence.sequenceNumber = first.sequenceNumber + 1;
  app.batches = {first, line, database, sequence};
  ASSERT_EQ(app.Run(), CTarnikApp::StatusFinished);
  for (const char* name : {"North_Sample_3", "South_Sample_3", "North_Other_3", "North_Sample_4"}) {
    const fs::path file = Export() / (std::string(name) + ".txt");
    ASSERT_TRUE(fs::exists(file)) << name;
    EXPECT_EQ(Count(ReadFile(file), "$KVPOS,2026-"), 3601u) << name;
  }
}

// An output that could not be opened is tried again by the next run of
// the same program (the wizard's repeat).
TEST_F(BatchExport, ARepeatedRunTriesARefusedOutputAgain) {
  const fs::path output = Export() / "Sample_20261217.txt";
  fs::create_directories(output);  // a folder in the file's place
  CTarnikApp app;
  ASSERT_TRUE(app.ReadCommandLine({(Project() / "Layouts" / "SampleExport.xml").string(), Database()}));
  EXPECT_EQ(app.Run(), CTarnikApp::StatusError);
  ASSERT_FALSE(app.Reports().empty());
  EXPECT_NE(app.Reports().front().find(output.string()), std::string::npos) << app.Reports().front();
  fs::remove(output);
  app.Run();
  ASSERT_TRUE(fs::is_regular_file(output));
  EXPECT_EQ(Count(ReadFile(output), "$KVPOS,"), 3601u);
}

namespace {

// The user answers every repeat question with Yes.
struct RepeatingDesktop : IRunDesktop {
  void SetClipboardText(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return true; }
  void ShellExecute(const std::string&, const std::string&) override {}
};

}  // namespace

// The wizard's repeated runs, each with its own status and reports: a run
// after a failed one that goes through ends with success and lists
// nothing, and a failure again is listed once.
TEST_F(BatchExport, EachRepeatedRunHasItsOwnStatusAndReports) {
  const fs::path output = Export() / "Sample_20261217.txt";
  struct Step {
    bool blocked;  // a folder in the output file's place
    int status;
    std::size_t reports;
  };
  const Step steps[] = {{true, CTarnikApp::StatusError, 1},
                        {false, CTarnikApp::StatusFinished, 0},
                        {true, CTarnikApp::StatusError, 1},
                        {false, CTarnikApp::StatusFinished, 0}};
  CTarnikApp app;
  RepeatingDesktop desktop;
  app.SetDesktop(&desktop);
  app.settings.speech = 0;
  ASSERT_TRUE(app.ReadCommandLine({(Project() / "Layouts" / "SampleExport.xml").string(), Database()}));
  std::size_t run = 0;
  do {
    const Step& step = steps[run];
    SCOPED_TRACE("run " + std::to_string(run + 1));
    std::error_code ec;
    fs::remove_all(output, ec);
    if (step.blocked) fs::create_directories(output);
    EXPECT_EQ(app.Run(true), step.status);
    ASSERT_EQ(app.Reports().size(), step.reports) << ::testing::PrintToString(app.Reports());
    if (step.reports > 0) {
      EXPECT_NE(app.Reports().front().find(output.string()), std::string::npos);
    } else {
      EXPECT_EQ(Count(ReadFile(output), "$KVPOS,"), 3601u);
    }
  } while (app.RepeatRequested() && ++run < std::size(steps));
  EXPECT_EQ(run, std::size(steps));
}
