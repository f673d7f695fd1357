// Stopping a run the wizard started: the user's Cancel is asked about and
// the answer decides; SIGTERM stops the run without a question, keeps what
// was written and closes the program's windows.
#if KVE_EXPORT_HAS_GUI
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <csignal>
#include <filesystem>

#include "core/MessageNotifier.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/RunDesktop.h"
#include "programs/export/gui/ProgressWindow.h"
#include "programs/export/gui/WizardRunControl.h"
#include "programs/export/tests/GuiTestApp.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Question {
  std::string text;
  int type;
};

// Records the questions and answers them from a list (then OK).
class AnsweringHandler {
 public:
  explicit AnsweringHandler(std::vector<int> answers) : m_answers(std::move(answers)) {
    m_previous = Kve::SetMessageHandler([this](const std::string& text, const std::string&, int type) {
      questions.push_back({text, type});
      if (m_next < m_answers.size()) return m_answers[m_next++];
      return int(Kve::kIdOk);
    });
  }
  ~AnsweringHandler() { Kve::SetMessageHandler(m_previous); }
  std::vector<Question> questions;

 private:
  std::vector<int> m_answers;
  std::size_t m_next = 0;
  Kve::MessageHandler m_previous;
};

// Acts once the export of the records (after the trigger generation) has
// passed `percent`, as a user (or the system) would while the run goes on;
// remembers whether the run waited for the window's close.
class ActingView : public IProgressView {
 public:
  ActingView(int percent, std::function<void(CDiaProgress&)> act) : m_percent(percent), m_act(std::move(act)) {}
  void Update(const CDiaProgress& progress, Change change) override {
    if (change == Line && progress.Lines().back() == "Start") m_exporting = true;
    if (change == LowerBar && m_exporting && progress.Lower().position >= m_percent && !m_acted) {
      m_acted = true;
      m_act(const_cast<CDiaProgress&>(progress));
    }
  }
  void WaitForClose(CDiaProgress&) override { waited = true; }
  bool waited = false;

 private:
  int m_percent;
  std::function<void(CDiaProgress&)> m_act;
  bool m_acted = false;
  bool m_exporting = false;
};

class WizardRunControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    ASSERT_TRUE(MakeSampleProject(m_dir.path(), m_dir.path() / "project"));
    ASSERT_TRUE(m_app.ReadCommandLine({(m_dir.path() / "project" / "Layouts" / "SampleExport.xml").string(),
                                       (m_dir.path() / "project" / "Database" / "Sample.db").string()}));
  }
  std::size_t OutputLines() const {
    std::size_t lines = 0;
    for (const auto& entry : fs::directory_iterator(m_dir.path() / "project" / "Export")) {
      const std::string text = ReadFile(entry.path());
      lines += std::size_t(std::count(text.begin(), text.end(), '\n'));
    }
    return lines;
  }

  TempDir m_dir;
  CTarnikApp m_app;
};

}  // namespace

TEST_F(WizardRunControlTest, TheUsersCancelIsAskedAndTheAnswerDecides) {
  // Cancel the question at 30 %: the run goes on; OK at 60 %: it stops.
  AnsweringHandler handler({Kve::kIdCancel, Kve::kIdOk});
  WizardRunControl control(m_app);
  ActingView first(30, [](CDiaProgress& p) { p.OnCancel(); });
  ActingView second(60, [](CDiaProgress& p) { p.OnCancel(); });
  m_app.Progress().AddView(&first);
  m_app.Progress().AddView(&second);
  EXPECT_EQ(m_app.Run(true), CTarnikApp::StatusCancelled);
  m_app.Progress().RemoveView(&first);
  m_app.Progress().RemoveView(&second);
  ASSERT_EQ(handler.questions.size(), 2u);
  for (const Question& q : handler.questions) {
    EXPECT_EQ(q.text, "Select OK to stop the current export operation");
    EXPECT_EQ(q.type & 0xF, 1) << "OK and Cancel";
    EXPECT_EQ(q.type & 0xF0, Kve::kMbIconWarning);
    EXPECT_EQ(q.type & 0xF00, Kve::kMbDefButton2) << "Cancel is the default";
  }
  // The run went past the first request; the user's run ends as always.
  const TextLines& lines = m_app.Progress().Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](std::string_view l) { return l.rfind("Export cancelled after ", 0) == 0; }));
  EXPECT_TRUE(first.waited);
  EXPECT_GT(OutputLines(), 0u);
}

TEST_F(WizardRunControlTest, SigtermStopsTheRunWithoutAQuestionAndEndsTheProgram) {
  AnsweringHandler handler({});
  WizardRunControl control(m_app);
  m_app.settings.askRepeatExport = 1;
  ProgressWindowView window;
  window.Window()->show();
  // The signal reaches the run through the event loop, which the progress
  // window pumps at most every 20 ms; the fixture's export can end sooner,
  // so the loop runs once right after the signal, as the window's next pump
  // would on a longer run.
  ActingView terminate(40, [](CDiaProgress&) {
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
  });
  m_app.Progress().AddView(&window);
  m_app.Progress().AddView(&terminate);
  EXPECT_EQ(m_app.Run(true), CTarnikApp::StatusCancelled);
  m_app.Progress().RemoveView(&terminate);
  m_app.Progress().RemoveView(&window);
  EXPECT_TRUE(handler.questions.empty());
  EXPECT_TRUE(control.Ending());
  // Nothing waits for the user and nothing is repeated; what was written stays.
  EXPECT_FALSE(terminate.waited);
  EXPECT_FALSE(m_app.RepeatRequested());
  const std::size_t written = OutputLines();
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, 3600u);
}

// The window waits for the user's close at the end of a run: SIGTERM ends
// the wait, and the repeat question is not asked.
TEST_F(WizardRunControlTest, SigtermAtTheEndOfARunAsksNothingMore) {
  struct Desktop : IRunDesktop {
    std::vector<std::string> questions;
    void SetClipboardText(const std::string&) override {}
    bool AskYesNo(const std::string& text) override {
      questions.push_back(text);
      return true;
    }
    void ShellExecute(const std::string&, const std::string&) override {}
  } desktop;
  struct Waiting : ProgressWindowView {
    void WaitForClose(CDiaProgress& progress) override {
      std::raise(SIGTERM);
      ProgressWindowView::WaitForClose(progress);
    }
  } window;
  WizardRunControl control(m_app);
  m_app.settings.askRepeatExport = 1;
  m_app.SetDesktop(&desktop);
  window.Window()->show();
  m_app.Progress().AddView(&window);
  EXPECT_EQ(m_app.Run(true), CTarnikApp::StatusFinished);
  m_app.Progress().RemoveView(&window);
  m_app.SetDesktop(nullptr);
  EXPECT_TRUE(control.Ending());
  EXPECT_TRUE(desktop.questions.empty());
  EXPECT_FALSE(m_app.RepeatRequested());
}

TEST_F(WizardRunControlTest, SigtermClosesTheWizardWhileNoRunIsGoing) {
  WizardRunControl control(m_app);
  QDialog wizard;
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  // A second timer ends a wizard the signal did not reach.
  QTimer::singleShot(5000, &wizard, [&wizard] { wizard.accept(); });
  EXPECT_EQ(wizard.exec(), QDialog::Rejected);
  EXPECT_TRUE(control.Ending());
}
#endif
