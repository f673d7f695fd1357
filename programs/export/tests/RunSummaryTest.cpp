// The end of an export run: a run of the wizard speaks its notice, puts
// its list on the clipboard, waits for the window to be closed, asks
// whether to repeat and opens the folder or the files as the user chose;
// a command-line run does none of it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct FakeDesktop : IRunDesktop {
  bool answer = true;
  std::string clipboard;
  std::vector<std::string> questions;
  // Verb, path and, for "open", the file's bytes at that moment.
  std::vector<std::tuple<std::string, std::string, std::string>> shell;

  void SetClipboardText(const std::string& text) override { clipboard = text; }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }
  void ShellExecute(const std::string& verb, const std::string& path) override {
    shell.emplace_back(verb, path, verb == "open" ? ReadFile(path) : std::string());
  }
};

// The user ticks the two end choices before closing the window.
struct ClosingView : IProgressView {
  std::int32_t explore = 0, viewResult = 0;
  std::string caption;
  void Update(const CDiaProgress&, Change) override {}
  void WaitForClose(CDiaProgress& progress) override {
    caption = progress.ButtonCaption();
    progress.exploreChecked = explore;
    progress.viewResultChecked = viewResult;
  }
};

class RunSummary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeSampleProject(m_dir.path(), Project()));
    // The voice writes what it was given, the file appearing whole.
    const fs::path script = m_dir / "speak";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$2\" > '" << Spoken().string() << ".part' && mv '"
                          << Spoken().string() << ".part' '" << Spoken().string() << "'\n";
    ::chmod(script.c_str(), 0755);
    m_voice = script.string();
  }

  fs::path Project() const { return m_dir.path() / "project"; }
  fs::path Spoken() const { return m_dir.path() / "spoken"; }
  std::string Database() const { return (Project() / "Database" / "Sample.db").string(); }
  std::string Layout(const char* name) const { return (Project() / "Layouts" / name).string(); }

  // What the voice said (the run does not wait for it); empty when it said
  // nothing within the alarm, which a starved machine's shell is far inside.
  std::string WaitForSpeech() const {
    const auto alarm = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(Spoken()) && std::chrono::steady_clock::now() < alarm)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(Spoken());
  }

  TempDir m_dir;
  std::string m_voice;
};

}  // namespace

TEST_F(RunSummary, AWizardRunEndsWithTheUsersChoices) {
  CTarnikApp app;
  ASSERT_TRUE(app.ReadCommandLine({Layout("SampleTrack.xml"), Database()}));
  // A point-data file of the batch is listed under its database.
  app.batches.front().pointDataFile.path = (m_dir / "Sample.ywd").string();
  app.batches.front().pointDataFile.exists = true;
  app.speech = CSpeech(m_voice);
  app.settings.speech = 1;
  FakeDesktop desktop;
  ClosingView view;
  view.explore = 1;
  view.viewResult = 1;
  app.SetDesktop(&desktop);
  app.Progress().AddView(&view);

  EXPECT_EQ(app.Run(true), CTarnikApp::StatusFinished);
  EXPECT_TRUE(app.RepeatRequested());
  EXPECT_EQ(WaitForSpeech(), "Ready");
  EXPECT_EQ(view.caption, "Close");

  const std::string& list = desktop.clipboard;
  EXPECT_EQ(list.rfind("Tarnik - ", 0), 0u) << list;
  EXPECT_NE(list.find(" (lt)\r\nLayout:\tSampleTrack.xml\r\n"), std::string::npos) << list;
  // The sample project records a results file too: listed before the point data.
  EXPECT_NE(list.find("1\tInput:\tSample.db\r\n\t\tSample.res\r\n\t\tSample.ywd\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("Finished\t(Duration "), std::string::npos) << list;
  EXPECT_NE(list.find("sec)\r\n\r\nFolder:\t" + (Project() / "Export").string() + "/\t \t \r\n"), std::string::npos)
      << list;

  ASSERT_EQ(desktop.questions.size(), 1u);
  EXPECT_EQ(desktop.questions[0].rfind("Do you want to repeat the export?\r\r", 0), 0u);
  // The choices read back, the folder explored, the KML closed (renamed
  // into place, its end written) before it is opened.
  EXPECT_EQ(app.settings.explore, 1);
  EXPECT_EQ(app.settings.viewResult, 1);
  ASSERT_EQ(desktop.shell.size(), 2u);
  EXPECT_EQ(std::get<0>(desktop.shell[0]), "explore");
  EXPECT_EQ(std::get<1>(desktop.shell[0]), (Project() / "Export").string() + "/");
  EXPECT_EQ(std::get<0>(desktop.shell[1]), "open");
  EXPECT_EQ(std::get<1>(desktop.shell[1]), (Project() / "Export" / "Sample_track.kml").string());
  const std::string& kml = std::get<2>(desktop.shell[1]);
  EXPECT_NE(kml.find("<name>Sample_track</name>"), std::string::npos);
  EXPECT_EQ(kml.substr(kml.size() - 6), "</kml>");
  app.Progress().RemoveView(&view);
}

// Without the repeat question, or on a command line, nothing is asked and
// the run is not repeated; the command line also speaks and opens nothing.
TEST_F(RunSummary, NoQuestionWithoutTheSettingOrOnTheCommandLine) {
  for (const bool wizard : {true, false}) {
    CTarnikApp app;
    ASSERT_TRUE(app.ReadCommandLine({Layout("SampleExport.xml"), Database()}));
    app.speech = CSpeech(m_voice);
    app.settings.speech = wizard ? 0 : 1;
    app.settings.askRepeatExport = wizard ? 0 : 1;
    app.settings.explore = 1;
    FakeDesktop desktop;
    ClosingView view;
    view.explore = 1;
    app.SetDesktop(&desktop);
    app.Progress().AddView(&view);
    EXPECT_EQ(app.Run(wizard), CTarnikApp::StatusFinished) << wizard;
    EXPECT_FALSE(app.RepeatRequested()) << wizard;
    EXPECT_TRUE(desktop.questions.empty()) << wizard;
    EXPECT_EQ(desktop.clipboard.empty(), !wizard);
    // The command line leaves the window and the folder alone.
    EXPECT_EQ(view.caption.empty(), !wizard);
    EXPECT_EQ(desktop.shell.size(), wizard ? 1u : 0u) << wizard;
    app.Progress().RemoveView(&view);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(Spoken()));
}
