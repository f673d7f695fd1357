// The wizard on the offscreen platform: page flows by mode, the refusals,
// the folder watch, the header saves, the settings dialog with a stand-in
// speech program and the layout page with a stand-in editor library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "programs/export/engine/COGPLayout.h"
#include "programs/export/wizard/gui/CDiaSettings.h"
#include "programs/export/wizard/gui/CPageBatch.h"
#include "programs/export/wizard/gui/CPageFinish.h"
#include "programs/export/wizard/gui/CPageLayout.h"
#include "programs/export/wizard/gui/CPageNodes.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"
#include "programs/export/wizard/gui/GridFill.h"
#include "programs/export/wizard/gui/WizardProgram.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "programs/export/wizard/model/WizardText.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "ui/GridCellCheck.h"
#include "ui/CHyperlinkStatic.h"
#include "ui/GridBtnCell.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/DialogControlHelpers.h"

namespace fs = std::filesystem;
using namespace Kve::Wizard;
using Kve::Export::CBatch;

namespace {

// Creates the one QApplication on the first call and hands the same object to later callers. It is
// allocated with new and not deleted, so no widget outlives it at exit. The platform variable has
// to be set before the constructor runs, because Qt picks its platform plugin there.
QApplication& GuiApp() {
  static int argc = 1;
  static char name[] = "kve_export_wizard_tests";
  // QApplication takes argc by reference and keeps using argv, so all three are static and live as
  // long as the application.
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Returns the file's bytes unchanged. A file that is missing or still empty gives an empty string
// rather than an error, so callers can poll with it or compare a log directly.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Times are offsets from a fixed base at 10:00:00. The sum is made in total seconds, so it carries
// into minutes: At(90) is 10:01:30 and At(400) is 10:06:40.
CKVETime At(double seconds) {
  return CKVETime::FromTotalSeconds(CKVETime::FromDateTime(2024, 3, 1, 10, 0, 0.0).TotalSeconds() + seconds);
}

// Gives a test its own folder tree, an application object with three batches, and a recorder for
// the messages the wizard would show. GoogleTest builds a new fixture per test, so m_app and
// m_messages start fresh.
class WizardGui : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiApp();
    // Process id and test name together keep parallel runs of the test program out of each other's
    // folders.
    m_root = fs::temp_directory_path() / ("tarnik-wizard-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended early may have left under the same name; a path that does not
    // exist is no error here.
    fs::remove_all(m_root);
    fs::create_directories(m_root / "layouts");
    fs::create_directories(m_root / "out");
    fs::create_directories(m_root / "config");
    ::setenv("KVE_CONFIG_HOME", (m_root / "config").c_str(), 1);
    // Batch 2 starts at 90, ten seconds before batch 1 ends at 100, and is marked as its
    // continuation. Batch 3 follows after a gap and is excluded, so two of the three count as
    // selected.
    m_app.batches = {MakeBatch(1, 0, 100), MakeBatch(2, 90, 200), MakeBatch(3, 300, 400)};
    m_app.batches[1].continuesPrevious = true;
    m_app.batches[2].excludedFromExport = true;
  }
  // Sheets are locals of the test body and are gone by now, so none still watches the folder while
  // it is removed.
  void TearDown() override { fs::remove_all(m_root); }

  // Fills in a batch without creating its files: the paths are names under the test folder, and
  // the exists flags are set by hand.
  CBatch MakeBatch(int seq, double start, double end) {
    CBatch b;
    b.sequenceNumber = seq;
    b.databaseFile.path = (m_root / ("Line" + std::to_string(seq) + ".db")).string();
    b.databaseFile.start = At(start);
    b.databaseFile.end = At(end);
    b.databaseFile.exists = true;
    b.databaseFile.value1 = 1;
    b.databaseFile.value2 = 10;
    b.runInSeconds = 10.0;
    b.pointDataFile.path = (m_root / ("Line" + std::to_string(seq) + ".ywd")).string();
    b.templateDatabase.path = "/project/template.db";
    b.templateDatabase.exists = true;
    return b;
  }

  // Writes one export layout into the folder the sheet scans and returns its path. Node,
  // computation and system are left at their defaults, so a test that needs them loads the file
  // again and completes it.
  std::string SaveLayout(const std::string& name, bool enabled, int trigger, double rate = 1.0) {
    CRynexXml layout;
    layout.header.name = name;
    layout.header.kind = LayoutKindExport;
    // A reference into the layout, so the settings below end up in what Save writes.
    CQOutput& o = layout.header.output;
    if (enabled) o.outputFlags |= CQOutput::FlagEnabled;
    o.triggerKind = trigger;
    o.updateRate = rate;
    o.folder = (m_root / "out").string();
    o.fileNamePattern = "x.txt";
    const std::string path = (m_root / "layouts" / (name + ".xml")).string();
    // EXPECT rather than ASSERT, because GoogleTest's fatal checks can't be used in a function
    // that returns a value.
    EXPECT_TRUE(layout.Save(path));
    return path;
  }

  // The base environment has no layout editor, and messages are recorded instead of shown. Tests
  // add to the returned copy what they need before they build the sheet.
  WizardEnvironment Environment() {
    WizardEnvironment env;
    env.layoutFolder = (m_root / "layouts").string();
    env.mosvanePath.clear();
    // The callback holds this, so the environment and the sheets made from it must not outlive the
    // fixture.
    env.message = [this](int id, const std::string& text) { m_messages.emplace_back(id, text); };
    return env;
  }

  fs::path m_root;
  // The sheet works on this object, so tests read headers and settings here after driving the
  // pages.
  CTarnikApp m_app;
  // Message number and text in the order raised. Tests check the size as well, to catch a message
  // too many.
  std::vector<std::pair<int, std::string>> m_messages;
};

}  // namespace

// A page's grid shows a name of the disk as it is (Ł, which the 8-bit text
// lacks; ü as UTF-8) and the 8-bit texts decoded, also where a grid filled
// again swaps the two.
TEST(WizardGrid, NamesOfTheDiskShowAsTheyAreBesideEightBitTexts) {
  // This test has no fixture, so it has to make the application itself before the grid.
  GuiApp();
  CGridCtrl grid;
  Cell disk, text;
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // e, b and a of "eba" would be read as part of \x81.
  disk.text = "K\xC3\xBCste \xC5\x81" "eba.db";
  disk.diskName = true;
  // Here ü is the single byte FC, where the disk name uses the two UTF-8 bytes C3 BC. The split
  // keeps the c out of the escape.
  text.text = "Br\xFC" "cke Ost";
  const QString diskShown = QString::fromUtf8("K\u00fcste \u0141eba.db"), textShown = QString::fromUtf8("Br\u00fccke Ost");
  FillGrid(grid, {{disk, text}}, 0, 0);
  EXPECT_EQ(grid.GetCell(0, 0)->GetShownText(), diskShown);
  EXPECT_EQ(grid.GetCell(0, 1)->GetShownText(), textShown);
  // The same two cells are filled the other way round, so a cell that kept its earlier way of
  // decoding would show the wrong text.
  FillGrid(grid, {{text, disk}}, 0, 0);
  EXPECT_EQ(grid.GetCell(0, 0)->GetShownText(), textShown);
  EXPECT_EQ(grid.GetCell(0, 1)->GetShownText(), diskShown);
}

// Walks the three pages of the generic mode forwards and back, then unchecks the layout to see
// Next refused.
TEST_F(WizardGui, AsciiDataLayoutSummaryAndBack) {
  SaveLayout("Alpha", true, 0);
  SaveLayout("Beta", false, 1);
  CTarnikSheet sheet(m_app, Environment());
  // The sheet is not run as a modal dialog here, so the test makes the initialising call itself.
  sheet.OnInitDialog();
  EXPECT_EQ(sheet.GetDlgItem(CTarnikSheet::kIdCancel)->property("text").toString(), "Close");
  // The window menu's two entries, in order, with their commands.
  std::vector<std::pair<QString, unsigned>> entries;
  for (QAction* action : sheet.SystemMenu().actions())
    if (!action->isSeparator()) entries.emplace_back(action->text(), action->data().toUInt());
  // Must be fatal: with fewer than two entries the unsigned size() - 2 below would wrap around and
  // index far outside the vector.
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[entries.size() - 2], std::make_pair(QString("Settings..."), 17u));
  EXPECT_EQ(entries.back(), std::make_pair(QString("&About Tarnik..."), 16u));
  // Calls the scan timer's handler directly instead of waiting for the timer. This reads the
  // layout folder into m_app.headers, which the later pages depend on.
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  EXPECT_FALSE(sheet.BatchPage().ScanPending());
  ASSERT_EQ(m_app.headers.size(), 2u);
  // Five rows are the heading, the three batches and the summary, which therefore sits in row 4.
  EXPECT_EQ(sheet.BatchPage().Grid().GetRowCount(), 5);
  EXPECT_EQ(sheet.BatchPage().Grid().GetItemText(4, 1), "Summary:   2 of 3 Selected");

  sheet.PressNext();
  EXPECT_EQ(sheet.GetActiveIndex(), PageLayout);
  // The nodes page is not part of this mode, so Next leads from the batches straight to the
  // layouts and the total is three.
  EXPECT_EQ(sheet.windowTitle(), "Tarnik - Layout Selection - Page 2 / 3");
  // Sorted on "Selected": the enabled Alpha first, and selected.
  ASSERT_NE(sheet.LayoutPage().Model().Selected(), nullptr);
  EXPECT_EQ(sheet.LayoutPage().Model().Selected()->name, "Alpha");
  sheet.PressNext();
  EXPECT_EQ(sheet.GetActiveIndex(), PageFinish);
  EXPECT_EQ(sheet.FinishPage().LabelText(), "Select Finish to start exporting");
  EXPECT_TRUE(sheet.GetDlgItem(CTarnikSheet::kIdFinish)->isEnabled());
  sheet.PressBack();
  EXPECT_EQ(sheet.GetActiveIndex(), PageLayout);
  sheet.PressBack();
  EXPECT_EQ(sheet.GetActiveIndex(), PageBatch);
  sheet.PressNext();
  // The model counts layouts from 0 while row 0 of the grid is the heading, hence the + 1.
  sheet.LayoutPage().OnLayoutChecked(sheet.LayoutPage().Model().selected + 1, false);
  sheet.PressNext();
  // A refused Next leaves the page where it is and raises exactly one message.
  EXPECT_EQ(sheet.GetActiveIndex(), PageLayout);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].first, 2000);
  EXPECT_EQ(m_messages[0].second, "Please select a generic layout in order to export");
  sheet.reject();
}

// Runs one sheet per bad setting: an update rate of 0 with trigger 0, and triggers 2 and 3 without
// the further choices they need. The layout page must stay active and name the matching message.
TEST_F(WizardGui, LayoutRefusalsShowTheirMessages) {
  struct Case {
    int trigger;
    double rate;
    int message;
  } cases[] = {{0, 0.0, 2001}, {2, 1.0, 2003}, {3, 1.0, 2004}};  // the file keeps two decimals
  for (const Case& c : cases) {
    // Removes the previous case's file, so the scan finds a single layout and the selected index
    // can only be 0.
    for (const auto& entry : fs::directory_iterator(m_root / "layouts")) fs::remove(entry.path());
    SaveLayout("L", true, c.trigger, c.rate);
    // Cleared per case, since the check below expects exactly one message.
    m_messages.clear();
    CTarnikSheet sheet(m_app, Environment());
    sheet.OnInitDialog();
    sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
    sheet.PressNext();
    // The first Next leaves the batch page; this second one is the call that gets refused.
    sheet.PressNext();
    EXPECT_EQ(sheet.GetActiveIndex(), PageLayout);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].first, c.message);
    // The refusal does not drop the selection, so the user can correct the same layout.
    EXPECT_EQ(sheet.LayoutPage().Model().selected, 0);
    sheet.reject();
  }
}

// Follows the four-page P1 flow: the nodes page refuses Next until a node is selected, has a
// computation and has a record type, and its choices then reach the P1 layout object.
TEST_F(WizardGui, OgpP1DataNodesLayoutSummary) {
  SaveLayout("P1", true, 1);
  CObjDefList objects;
  CNodeDefList nodes;
  CSysDefList systems;
  CObsDefList observations;
  // The four lists are declared before p1, and p1 before the sheet, so what is used is destroyed
  // after its user.
  COGPLayout p1(1, 0, objects, nodes, systems, observations, (m_root / "out").string());
  p1.nodeList = {{false, 20001, 0, 0}, {false, 100001, 0, 0}};
  m_app.ogpMode = 1;
  WizardEnvironment env = Environment();
  // Slot 0 belongs to the P1 layout; the P2 layouts take slots 1 and 2. The environment stores a
  // plain pointer, so p1 stays owned by the test.
  env.ogpLayouts[0] = &p1;
  // Supplies the names shown for a node id, so both ids in p1.nodeList count as defined without
  // any survey database.
  env.nodes = [](std::int32_t id) {
    NodeFacts f;
    f.defined = true;
    f.nodeName = "Node" + std::to_string(id);
    f.objectName = "Vessel";
    return f;
  };
  // Puts "Main" among the computations, so that it can be chosen by name in the node table further
  // down.
  env.computations.Add("Main", 7);
  CTarnikSheet sheet(m_app, env);
  sheet.OnInitDialog();
  for (int page = 0; page < 4; ++page) EXPECT_EQ(sheet.PageTitle(page), PageTitle(page, 1));
  EXPECT_EQ(sheet.PageTitle(0), "Export OGP P1 - Overview Data Selection - Page 1 / 4");
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  sheet.PressNext();
  ASSERT_EQ(sheet.GetActiveIndex(), PageNodes);
  // "More about OGP..." opens the formats' publisher.
  CHyperlinkStatic& link = sheet.NodesPage().OgpLink();
  std::string opened;
  // Catches the link's target instead of starting a browser; returning true reports that it was
  // opened.
  link.SetShellOpener([&](const std::string& target) {
    opened = target;
    return true;
  });
  // isVisible() is true only when the parent window is shown too, so the sheet has to be shown
  // before the check.
  sheet.show();
  QApplication::processEvents();
  EXPECT_TRUE(link.isVisible());
  link.grab();
  QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, link.height() / 2));
  EXPECT_EQ(opened, "https://www.iogp.org/");
  // Three refusals in a row, each cured by the next edit: no node selected, then "yes" in column 0
  // leaves the computation missing, then "Main" in column 3 leaves the record type missing.
  sheet.PressNext();
  sheet.NodesPage().Model().EditCell(0, 0, "yes");
  sheet.PressNext();
  sheet.NodesPage().Model().EditCell(0, 3, "Main");
  sheet.PressNext();
  // Fatal, because the next lines index the first three messages.
  ASSERT_EQ(m_messages.size(), 3u);
  EXPECT_EQ(m_messages[0].second, "Please make one or more nodes selected in order to export");
  EXPECT_EQ(m_messages[1].second, "Please select a computation for the selected node");
  EXPECT_EQ(m_messages[2].second, "Please select a data record type for the selected node");
  EXPECT_EQ(sheet.GetActiveIndex(), PageNodes);
  sheet.NodesPage().Model().EditCell(0, 4, "P1 - Any position record");
  sheet.PressNext();
  EXPECT_EQ(sheet.GetActiveIndex(), PageLayout);
  // Leaving the nodes page hands the choices to the P1 layout.
  ASSERT_EQ(p1.nodeList.size(), 2u);
  // Accepts either node, so the test does not depend on which of them row 0 of the page stands
  // for.
  EXPECT_TRUE(p1.nodeList[0].selected || p1.nodeList[1].selected);
  sheet.PressBack();
  EXPECT_EQ(sheet.GetActiveIndex(), PageNodes);
  sheet.PressBack();
  EXPECT_EQ(sheet.GetActiveIndex(), PageBatch);
  // The choices survive going back, so three calls now pass nodes, layout and finish without
  // another refusal.
  sheet.PressNext();
  sheet.PressNext();
  sheet.PressNext();
  EXPECT_EQ(sheet.GetActiveIndex(), PageFinish);
  sheet.reject();
}

// In P2 mode the nodes page is skipped in both directions, leaving three pages.
TEST_F(WizardGui, OgpP2DataLayoutSummary) {
  SaveLayout("P2e", true, 1);
  SaveLayout("P2t", true, 0);
  m_app.ogpMode = 2;
  CTarnikSheet sheet(m_app, Environment());
  sheet.OnInitDialog();
  // Titles go by page index, not by position in the flow: the skipped nodes page still has a title
  // at index 1, and both it and the layout page at index 2 say page 2 of 3.
  EXPECT_EQ(sheet.PageTitle(1), "Tarnik - Nodes - Page 2 / 3");
  EXPECT_EQ(sheet.PageTitle(2), "Export OGP P2 - Layout Properties - Page 2 / 3");
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  sheet.PressNext();
  EXPECT_EQ(sheet.GetActiveIndex(), PageLayout);
  EXPECT_EQ(sheet.LayoutPage().Button(1044)->text(), "Defaults...");
  // The sheet is not shown in this test, so isVisible() would be false for every control.
  // isHidden() tells whether this button itself was hidden.
  EXPECT_TRUE(sheet.LayoutPage().Button(1043)->isHidden());
  sheet.PressNext();
  EXPECT_EQ(sheet.GetActiveIndex(), PageFinish);
  sheet.PressBack();
  sheet.PressBack();
  EXPECT_EQ(sheet.GetActiveIndex(), PageBatch);
  sheet.reject();
}

TEST_F(WizardGui, WatchedFolderReloadsUntilTheSheetCloses) {
  SaveLayout("Alpha", true, 0);
  // Held by pointer so that the test can destroy the sheet midway and then change the folder once
  // more.
  auto sheet = std::make_unique<CTarnikSheet>(m_app, Environment());
  sheet->OnInitDialog();
  sheet->BatchPage().OnTimer(CPageBatch::kScanTimer);
  sheet->PressNext();
  // Entering the layout page is what starts the watch.
  ASSERT_TRUE(sheet->IsWatching());
  SaveLayout("Beta", true, 0);
  // The macro keeps the event loop running while it waits, up to one second, so the folder's
  // change notice can arrive. The cast gives both sides the same type, which the comparison needs.
  QTRY_COMPARE_WITH_TIMEOUT(int(m_app.headers.size()), 2, 1000);
  // One heading row plus Alpha and Beta.
  EXPECT_EQ(sheet->LayoutPage().LayoutGrid().GetRowCount(), 3);
  // A second start while the watch runs starts nothing; a page index out
  // of range is refused.
  sheet->StartLayoutWatch(PageFinish);
  EXPECT_TRUE(sheet->IsWatching());
  // The four pages have indices 0 to 3, so 4 and -1 are the nearest values outside each end.
  EXPECT_THROW(sheet->StartLayoutWatch(4), std::invalid_argument);
  EXPECT_THROW(sheet->StartLayoutWatch(-1), std::invalid_argument);
  sheet->reject();
  EXPECT_FALSE(sheet->IsWatching());
  SaveLayout("Gamma", true, 0);
  // That nothing happens can only be shown by waiting with the event loop running. Gamma must not
  // be counted, so the number stays at two.
  QTest::qWait(300);
  EXPECT_EQ(m_app.headers.size(), 2u);
  sheet.reset();
  // Changes the folder after the sheet is destroyed, to show that no late notice still reaches it.
  SaveLayout("Delta", true, 0);
  QTest::qWait(100);
  EXPECT_EQ(m_app.headers.size(), 2u);
}

// Covers both results of saving changed headers: a written file clears the modified mark, a failed
// one raises a message and keeps it. Cancelling the sheet saves as well.
TEST_F(WizardGui, ModifiedHeadersAreSavedOrKeepTheirMark) {
  const std::string path = SaveLayout("Alpha", true, 0);
  CTarnikSheet sheet(m_app, Environment());
  sheet.OnInitDialog();
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  sheet.PressNext();
  // The full path goes in, but the header stores the file name alone, as the check for "Line1.db"
  // shows.
  sheet.LayoutPage().Model().SetDatabaseName(m_app.batches[0].databaseFile.path);
  // The name is given without an extension and is stored as "data.txt".
  ASSERT_TRUE(sheet.LayoutPage().Model().EditExportFile("data"));
  // A second header whose file cannot be written.
  auto lost = std::make_unique<CRynexXml>();
  // The folder "gone" is not created, so writing this file has to fail.
  lost->header.filePath = (m_root / "gone" / "Lost.xml").string();
  lost->header.modified = 1;
  m_app.headers.push_back(std::move(lost));
  sheet.StopLayoutWatchAndSave();
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].first, 42288);
  EXPECT_NE(m_messages[0].second.find("Could not save to " + (m_root / "gone" / "Lost.xml").string()), std::string::npos);
  // The mark stays at 1 after the failure, so the change still counts as unsaved.
  EXPECT_EQ(m_app.headers[1]->header.modified, 1);
  EXPECT_EQ(m_app.headers[0]->header.modified, 0);
  CRynexXml back;
  ASSERT_TRUE(back.Load(path, -1));
  EXPECT_EQ(back.header.output.fileNamePattern, "data.txt");
  EXPECT_EQ(back.header.database, "Line1.db");
  // Needs xmllint on the path. Exit status 0 means the file is well-formed XML; the single quotes
  // keep the shell from splitting the path.
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
  // Taken out of the list so that the save on cancelling does not meet the unwritable file again.
  m_app.headers.pop_back();
  // Cancelling on the layout page saves what was changed there.
  sheet.StartLayoutWatch(PageLayout);
  ASSERT_TRUE(sheet.LayoutPage().Model().EditExportFile("cancelled"));
  sheet.reject();
  ASSERT_TRUE(back.Load(path, -1));
  EXPECT_EQ(back.header.output.fileNamePattern, "cancelled.txt");
}

// Finish has two files to write: the layout chosen on the layout page, and the P1 layout's own
// file, which takes over the chosen header's output settings.
TEST_F(WizardGui, FinishSavesHeadersAndRegeneratesTheP1Layout) {
  const std::string path = SaveLayout("P1", true, 1);
  CObjDefList objects;
  CNodeDefList nodes;
  CSysDefList systems;
  CObsDefList observations;
  COGPLayout p1(1, 0, objects, nodes, systems, observations, (m_root / "out").string());
  // This file lies in "out", not in the scanned layout folder, so P1.xml is the one layout the
  // sheet lists.
  const std::string p1File = (m_root / "out" / "p1.xml").string();
  ASSERT_TRUE(p1.Generate(p1File));
  m_app.ogpMode = 1;
  WizardEnvironment env = Environment();
  env.ogpLayouts[0] = &p1;
  CTarnikSheet sheet(m_app, env);
  sheet.OnInitDialog();
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  // Jumps over the nodes page, where Next would be refused because no node is selected.
  sheet.GoToPage(PageLayout);
  sheet.LayoutPage().Model().SetDatabaseName(m_app.batches[0].databaseFile.path);
  ASSERT_TRUE(sheet.LayoutPage().Model().EditExportFile("ogp"));
  sheet.GoToPage(PageFinish);
  // The spy has to exist before Finish is pressed, as it counts only signals sent after it
  // connects.
  QSignalSpy accepted(&sheet, &QDialog::accepted);
  sheet.PressFinish();
  EXPECT_EQ(accepted.count(), 1);
  CRynexXml saved;
  ASSERT_TRUE(saved.Load(path, -1));
  EXPECT_EQ(saved.header.output.fileNamePattern, "ogp.txt");
  CRynexXml regenerated;
  ASSERT_TRUE(regenerated.Load(p1File, -1));
  // The name was edited in the listed header, so finding it here shows that Finish passed it on
  // and generated the file again.
  EXPECT_EQ(regenerated.header.output.fileNamePattern, "ogp.txt");
  EXPECT_EQ(std::system(("xmllint --noout '" + p1File + "'").c_str()), 0);
}

// Checks how the stored settings map onto the controls, and which controls follow the speech check
// box 1051.
TEST_F(WizardGui, SettingsDialog) {
  // Braces, because with round brackets this line would declare a function instead of an object.
  CSpeech silent{std::string()};
  TarnikSettings settings;
  settings.speech = 0;
  settings.skipRunInRawData = 0;
  CDiaSettings dialog(CSettingsValues::From(settings), silent);
  // With speech off, the six controls are disabled. The streamed id tells which one failed.
  for (int id : {1052, 1053, 1054, 1055, 1056, 1057}) EXPECT_FALSE(dialog.Control(id)->isEnabled()) << id;
  static_cast<QCheckBox*>(dialog.Control(1051))->setChecked(true);
  for (int id : {1052, 1053, 1056, 1057}) EXPECT_TRUE(dialog.Control(id)->isEnabled()) << id;
  // Box 1059 shows the opposite of the setting: skipRunInRawData 0 gives a checked box, and 1 an
  // unchecked one, as the second dialog shows.
  EXPECT_TRUE(static_cast<QCheckBox*>(dialog.Control(1059))->isChecked());
  auto* list = static_cast<QComboBox*>(dialog.Control(1058));
  ASSERT_EQ(list->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list->itemText(i), QString::number(i));
  settings.skipRunInRawData = 1;
  CDiaSettings skipped(CSettingsValues::From(settings), silent);
  EXPECT_FALSE(static_cast<QCheckBox*>(skipped.Control(1059))->isChecked());
}

// A label's "&" marks its key only when the label has a control to go to.
TEST_F(WizardGui, SettingsLabelsLeadToTheirControls) {
  CSpeech silent{std::string()};
  CDiaSettings dialog(CSettingsValues::From(TarnikSettings()), silent);
  QLabel* resolution = nullptr;
  // text() returns the label with its "&", so the search string needs it too.
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == "&Time Resolution:") resolution = label;
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(resolution->buddy(), dialog.Control(1058));
}

// The sheet opens at the pages' designed size (264 x 212 dialog units),
// and that is also the smallest it gets. On a first start it may open
// wider: when the folder scan's timer comes due while a slow machine shows
// the sheet, the batch list fills and the sheet widens to show its columns.
TEST_F(WizardGui, TheSheetOpensAtThePagesDesignedSizeAndNeverSmaller) {
  CTarnikSheet sheet(m_app, Environment());
  sheet.OnInitDialog();
  sheet.show();
  // Lets the pending show and layout events run, so the sizes read next are the ones actually
  // reached.
  QApplication::processEvents();
  const QSize opened = sheet.size();
  const QSize smallest = sheet.minimumSize();
  EXPECT_GE(opened.width(), smallest.width());
  // The height must match exactly, while the width may be larger once the batch list has filled.
  EXPECT_EQ(opened.height(), smallest.height());
  for (int page : {PageBatch, PageLayout, PageFinish}) {
    sheet.SetActivePage(page);
    const QWidget* active = sheet.GetActivePage();
    EXPECT_GE(active->width(), CWizardPage::kDesignedSize.width()) << page;
    EXPECT_GE(active->height(), CWizardPage::kDesignedSize.height()) << page;
  }
  sheet.SetActivePage(PageBatch);
  QApplication::processEvents();
  // The picture is for looking at; no check depends on it.
  sheet.grab().save(QString::fromStdString((fs::path(KVE_TEST_OUTPUT_DIR) / "wizard-opening-size.png").string()));
  // Both numbers lie below the minimum, and Qt raises a requested size to the minimum in either
  // direction, so the sheet must end at exactly that size.
  sheet.resize(200, 150);
  EXPECT_EQ(sheet.size(), smallest);
  sheet.reject();
}

// Turning support on raises message 2008, turning it off raises nothing, and the setting follows
// in both cases.
TEST_F(WizardGui, SupportYwdWarnsOnlyWhenSwitchedOn) {
  m_app.settings.supportYwd = 0;
  WizardEnvironment env = Environment();
  bool turnOn = true;
  // Takes the place of showing the dialog: it sets the box and returns true, as if the user had
  // accepted. turnOn is captured by reference, so the second call can switch the other way.
  env.runSettings = [&turnOn](CDiaSettings& dialog) {
    static_cast<QCheckBox*>(dialog.Control(1060))->setChecked(turnOn);
    return true;
  };
  CTarnikSheet sheet(m_app, env);
  sheet.OnInitDialog();
  sheet.OnSysCommand(CTarnikSheet::kCommandSettings);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].first, 2008);
  EXPECT_EQ(m_app.settings.supportYwd, 1);
  turnOn = false;
  sheet.OnSysCommand(CTarnikSheet::kCommandSettings);
  // Still one message: the count has not grown since the first call.
  EXPECT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_app.settings.supportYwd, 0);
  sheet.reject();
}

// Puts a small script named espeak-ng first on the search path. It drops its first argument and
// writes the second, without a line end, to a file the test reads.
TEST_F(WizardGui, SpeakButtonUsesTheSpeechProgramOnThePath) {
  const fs::path bin = m_root / "bin";
  fs::create_directories(bin);
  const fs::path spoken = m_root / "spoken.txt";
  {
    // The inner block closes the script before it is used: this flushes its text, and Linux
    // refuses to run a file that is still open for writing.
    std::ofstream script(bin / "espeak-ng");
    script << "#!/bin/sh\nshift\nprintf '%s' \"$1\" > '" << spoken.string() << "'\n";
  }
  fs::permissions(bin / "espeak-ng", fs::perms::owner_all);
  // Copied into a string before the variable is changed, since setenv may invalidate the pointer
  // getenv returned. An unset variable becomes an empty string.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  // Must be constructed while the changed path is in force. The old path is back before the button
  // is clicked, so the test relies on the program being looked up here.
  CSpeech speech;
  ::setenv("PATH", oldPath.c_str(), 1);
  TarnikSettings settings;
  settings.speech = 1;
  settings.speechOnFinish = "Export ready";
  CDiaSettings dialog(CSettingsValues::From(settings), speech);
  static_cast<QPushButton*>(dialog.Control(1056))->click();
  // The script runs as its own process, so the result is polled for up to five seconds. The text
  // is compared too, because the shell creates the file before printf has written to it.
  QTRY_VERIFY_WITH_TIMEOUT(fs::exists(spoken) && ReadFile(spoken) == "Export ready", 5000);
}

// Uses a stub editor library that logs its calls, then repeats the page without batches and
// without a library.
TEST_F(WizardGui, LayoutEditorRequests) {
  const std::string path = SaveLayout("Alpha", true, 0);
  const fs::path log = m_root / "mosvane.log";
  ::setenv("KVE_STUB_MOSVANE_LOG", log.c_str(), 1);
  WizardEnvironment env = Environment();
  env.mosvanePath = STUB_MOSVANE_PATH;
  CTarnikSheet sheet(m_app, env);
  sheet.OnInitDialog();
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  sheet.PressNext();
  ASSERT_TRUE(sheet.Mosvane().IsLoaded());
  EXPECT_TRUE(sheet.LayoutPage().Button(1043)->isEnabled());
  sheet.LayoutPage().OpenEditor(false);
  sheet.LayoutPage().GenerateLayout(2);
  sheet.LayoutPage().GenerateLayout(1);
  const std::string db = m_app.batches[0].databaseFile.path;
  const std::string ywd = m_app.batches[0].pointDataFile.path;
  // The requests appear in call order: opening passes Alpha's path, while the two generate calls
  // leave the path empty and end with their own argument, 2 and then 1. Database and point data
  // come from the first batch.
  EXPECT_EQ(ReadFile(log), "edit|" + path + "|" + db + "|" + ywd + "|0|-1|-1|0\n" + "edit||" + db + "|" + ywd +
                               "|0|-1|-1|2\n" + "edit||" + db + "|" + ywd + "|0|-1|-1|1\n");
  // The export file through the format specifier: a new folder and name.
  const std::string answer = (m_root / "out" / "renamed.csv").string();
  ::setenv("KVE_STUB_FORMAT_ANSWER", answer.c_str(), 1);
  sheet.LayoutPage().SelectLayout(0);
  sheet.LayoutPage().EditExportFileName();
  ::unsetenv("KVE_STUB_FORMAT_ANSWER");
  const CRynexHeader* h = sheet.LayoutPage().Model().Selected();
  ASSERT_NE(h, nullptr);
  // The answer's full path is split: the last part becomes the file name pattern, the rest the
  // folder.
  EXPECT_EQ(h->output.fileNamePattern, "renamed.csv");
  EXPECT_EQ(h->output.folder, (m_root / "out").string());
  EXPECT_FALSE(h->output.outputFlags & CQOutput::FlagUtcFileTime);
  EXPECT_EQ(h->modified, 1);
  // The logged request still carries x.txt, the name from before the answer was applied.
  EXPECT_NE(ReadFile(log).find("format|7|" + (m_root / "out").string() + "/x.txt|" + path + "\n"), std::string::npos);
  sheet.reject();

  // Without batches the editor gets the project's template database.
  m_app.batches.clear();
  env.projectDatabase = "/project/Database/Template.db";
  CTarnikSheet empty(m_app, env);
  empty.OnInitDialog();
  // With no batches the test goes directly to the layout page instead of pressing Next on the
  // batch page.
  empty.GoToPage(PageLayout);
  ::unlink(log.c_str());
  empty.LayoutPage().GenerateLayout(1);
  // The log was deleted just before, so it holds this one request. The field after the database is
  // empty, as there is no batch to supply point data.
  EXPECT_EQ(ReadFile(log), "edit||/project/Database/Template.db||0|-1|-1|1\n");
  empty.reject();

  CTarnikSheet without(m_app, Environment());
  without.OnInitDialog();
  without.BatchPage().OnTimer(CPageBatch::kScanTimer);
  without.PressNext();
  // Without a library, the three buttons that need the editor are disabled and say why in their
  // tooltip.
  for (int id : {1044, 1043, 1047}) {
    EXPECT_FALSE(without.LayoutPage().Button(id)->isEnabled()) << id;
    EXPECT_EQ(without.LayoutPage().Button(id)->toolTip(), "The layout editor is not installed");
  }
  without.reject();
}

TEST_F(WizardGui, PropertyTableChoicesAndEdits) {
  const std::string path = SaveLayout("Nodes", true, 3);
  {
    CRynexXml layout;
    // SaveLayout takes no node or computation, so the written file is loaded, completed and saved
    // again before the sheet scans it.
    ASSERT_TRUE(layout.Load(path, -1));
    layout.header.output.nodeId = 5;
    layout.header.output.adjustmentId = 7;
    layout.header.output.systemUpdates = {999};  // a code no list offers
    ASSERT_TRUE(layout.Save(path));
  }
  WizardEnvironment env = Environment();
  // These lists turn the stored ids into names: id 5 shows as "Vessel - GPS" and id 7 as "Main".
  env.triggerNodes.Add("Vessel - GPS", 5);
  env.computations.Add("Main", 7);
  CTarnikSheet sheet(m_app, env);
  sheet.OnInitDialog();
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  sheet.PressNext();
  CGridCtrl& grid = sheet.LayoutPage().PropertyGrid();
  EXPECT_EQ(grid.GetItemText(7, 1), "Vessel - GPS");
  EXPECT_EQ(grid.GetItemText(8, 1), "Main");
  // Rows that do not apply stay in the grid with height 0, so the row numbers are the same for
  // every trigger.
  EXPECT_EQ(grid.GetRowHeight(9), 0);   // no system for a node-based trigger
  EXPECT_GT(grid.GetRowHeight(7), 0);
  // The unknown code 999 from the file has been replaced by 0.
  EXPECT_EQ(sheet.LayoutPage().Model().Selected()->output.systemUpdates.front(), 0);
  EXPECT_EQ(sheet.LayoutPage().Model().Selected()->output.updateRate, 1.0);
  // Choosing "Time based" in the trigger row: stored, marked, rows rebuilt.
  grid.SetItemText(6, 1, "Time based");
  // SetItemText changes just the cell. This notice, the one sent when an in-place edit ends, makes
  // the page take the value over.
  grid.NotifyParent(6, 1, LVN_ENDLABELEDIT);
  const CRynexHeader* h = sheet.LayoutPage().Model().Selected();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->output.triggerKind, 0);
  EXPECT_EQ(h->modified, 1);
  EXPECT_EQ(h->database, "Line1.db");
  // The node row is now hidden, because the trigger is no longer node-based.
  EXPECT_EQ(grid.GetRowHeight(7), 0);
  // The list of layouts follows the edit: row 1 is the first layout under the heading.
  EXPECT_EQ(sheet.LayoutPage().LayoutGrid().GetItemText(1, 3), " Time based ");
  // The check box of row 4: the coordinate reference system file is used.
  auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(4, 0));
  ASSERT_NE(check, nullptr);
  EXPECT_FALSE(check->GetCheck());
  check->SetCheck(true);
  grid.NotifyParent(4, 0, LVN_ENDLABELEDIT);
  EXPECT_TRUE(sheet.LayoutPage().Model().Selected()->output.outputFlags & CQOutput::FlagUseCrsFile);
  // Row 5 has a flag of its own, which must not change with row 4.
  EXPECT_FALSE(sheet.LayoutPage().Model().Selected()->output.outputFlags & CQOutput::FlagUseCommentsFile);
  // Ticking the box chooses no file, so the text stays as it was.
  EXPECT_EQ(grid.GetItemText(4, 1), "[not selected]");
  // The export file and the header record files are cells with a button,
  // each keeping its own text.
  for (int row : {1, 4, 5}) {
    auto* buttonCell = dynamic_cast<CGridBtnCellBase*>(grid.GetCell(row, 1));
    ASSERT_NE(buttonCell, nullptr) << row;
    EXPECT_EQ(buttonCell->GetBtnCount(), 1) << row;
  }
  EXPECT_EQ(grid.GetItemText(1, 1), h->output.fileNamePattern);
  EXPECT_NE(grid.GetItemText(1, 1), grid.GetItemText(4, 1));
  EXPECT_EQ(grid.GetItemText(5, 1), "[not selected]");
  sheet.reject();
}

TEST(WizardProgram, ArgumentsThatOpenTheWizard) {
  // Starts at a value no mode uses, so that reading 0 afterwards proves it was written.
  std::int32_t mode = -1;
  EXPECT_TRUE(WizardArguments({}, mode));
  EXPECT_EQ(mode, 0);
  // Upper and lower case are treated alike: "p111" gives mode 1, as "P211" gives mode 2.
  EXPECT_TRUE(WizardArguments({"p111"}, mode));
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(WizardArguments({"P211"}, mode));
  EXPECT_EQ(mode, 2);
  mode = 5;
  // A second argument means the wizard is not wanted; mode must then keep the caller's value, here
  // 5.
  EXPECT_FALSE(WizardArguments({"P111", "layout.xml"}, mode));
  EXPECT_EQ(mode, 5);
}

// Runs the whole wizard as a modal dialog and checks that the export callback sees Alpha alone,
// with the disabled Beta dropped from the headers.
TEST_F(WizardGui, FinishRunsTheExportWithTheEnabledLayouts) {
  SaveLayout("Alpha", true, 0);
  SaveLayout("Beta", false, 0);
  bool driven = false;
  // RunExportWizard blocks in its own event loop, so the steps are queued beforehand and run once
  // the sheet is open.
  QTimer::singleShot(0, [&driven] {
    auto* sheet = qobject_cast<CTarnikSheet*>(QApplication::activeModalWidget());
    if (!sheet) return;
    sheet->BatchPage().OnTimer(CPageBatch::kScanTimer);
    sheet->PressNext();
    sheet->PressNext();
    // Recorded before Finish closes the sheet, and checked after the wizard has returned.
    driven = sheet->GetActiveIndex() == PageFinish;
    sheet->PressFinish();
  });
  bool ranWith = false;
  RunExportWizard(m_app, Environment(), [&] { ranWith = m_app.headers.size() == 1 && m_app.headers[0]->header.name == "Alpha"; });
  EXPECT_TRUE(driven);
  EXPECT_TRUE(ranWith);
  // Beta has to be gone before the run, so no report may complain about a layout that is not
  // enabled.
  for (const std::string& report : m_app.Reports()) EXPECT_EQ(report.find("not enabled"), std::string::npos) << report;
}

TEST_F(WizardGui, CancelEndsWithoutARun) {
  QTimer::singleShot(0, [] {
    if (auto* sheet = qobject_cast<CTarnikSheet*>(QApplication::activeModalWidget())) sheet->PressCancel();
  });
  bool ran = false;
  // Cancelling returns its own status and must not call the export callback.
  EXPECT_EQ(RunExportWizard(m_app, Environment(), [&] { ran = true; }), CTarnikApp::StatusCancelled);
  EXPECT_FALSE(ran);
}

// The two P2 layouts each have a file in the scanned folder; Finish must give each one the output
// of its own header.
TEST_F(WizardGui, FinishHandsBothP2LayoutsTheirOutputs) {
  CObjDefList objects;
  CNodeDefList nodes;
  CSysDefList systems;
  CObsDefList observations;
  // The second argument, 1 here and 2 below, equals the layout's slot in env.ogpLayouts.
  COGPLayout general(1, 1, objects, nodes, systems, observations, (m_root / "out").string());
  COGPLayout timed(1, 2, objects, nodes, systems, observations, (m_root / "out").string());
  const std::string generalFile = (m_root / "layouts" / "T.p2e.xml").string();
  const std::string timedFile = (m_root / "layouts" / "T.p2t.xml").string();
  ASSERT_TRUE(general.Generate(generalFile));
  ASSERT_TRUE(timed.Generate(timedFile));
  m_app.ogpMode = 2;
  WizardEnvironment env = Environment();
  env.ogpLayouts = {nullptr, &general, &timed};
  CTarnikSheet sheet(m_app, env);
  sheet.OnInitDialog();
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  ASSERT_EQ(m_app.headers.size(), 2u);
  // The list is sorted on "Selected" and name: find each layout's header.
  for (auto& h : m_app.headers) h->header.output.fileNamePattern = FilePart(h->header.filePath) + ".out";
  sheet.GoToPage(PageFinish);
  sheet.PressFinish();
  CRynexXml back;
  ASSERT_TRUE(back.Load(generalFile, -1));
  // The pattern was built from the header's own file name, so two outputs handed over the wrong
  // way round would show.
  EXPECT_EQ(back.header.output.fileNamePattern, FilePart(m_app.headers[0]->header.filePath) + ".out");
  ASSERT_TRUE(back.Load(timedFile, -1));
  EXPECT_EQ(back.header.output.fileNamePattern, FilePart(m_app.headers[1]->header.filePath) + ".out");
}

// The data page keeps its known-issues button hidden; pressed, it shows
// the notice over the main window.
TEST_F(WizardGui, TheHiddenBetaButtonShowsTheKnownIssues) {
  // Records popups instead of showing them, and reports a main window of 400 by 200 for placing
  // the notice.
  struct Desktop : IHelpDesktop {
    std::vector<HelpPopup> popups;
    bool MainWindowRect(ScreenRect& rect) override {
      rect = {0, 0, 400, 200};
      return true;
    }
    void ShowHelpPopup(const HelpPopup& popup) override { popups.push_back(popup); }
    bool OpenHelp(const std::string&, std::uint32_t) override { return false; }
  } desktop;
  m_app.SetHelpDesktop(&desktop);
  CTarnikSheet sheet(m_app, Environment());
  sheet.OnInitDialog();
  auto* beta = qobject_cast<QPushButton*>(GetDlgItem(&sheet.BatchPage(), CPageBatch::kIdKnownIssues));
  ASSERT_NE(beta, nullptr);
  // The escape is split from "eta", because e is a hex digit and would be read as part of it.
  EXPECT_EQ(beta->text(), QString::fromUtf8("\xC3\x9F" "eta"));
  EXPECT_TRUE(beta->isHidden());
  // click() also works on a hidden button, which a user's mouse could not reach.
  beta->click();
  ASSERT_EQ(desktop.popups.size(), 1u);
  EXPECT_EQ(desktop.popups[0].text, KnownIssuesNotice());
  // 200 is half the window's width of 400, and 50 a quarter of its height of 200.
  EXPECT_EQ(std::make_pair(desktop.popups[0].x, desktop.popups[0].y), std::make_pair(200, 50));
  // desktop is a local while m_app belongs to the fixture, so the pointer is cleared before it
  // would dangle.
  m_app.SetHelpDesktop(nullptr);
  sheet.reject();
}

// F1 asks for the active page's topic; without a help file the program's
// title stands over the sheet instead.
TEST_F(WizardGui, F1AsksForTheActivePagesTopic) {
  struct Desktop : IHelpDesktop {
    std::vector<HelpPopup> popups;
    std::vector<std::uint32_t> topics;
    bool MainWindowRect(ScreenRect& rect) override {
      rect = {0, 0, 400, 200};
      return true;
    }
    void ShowHelpPopup(const HelpPopup& popup) override { popups.push_back(popup); }
    // Returning true reports that help was opened, and the recorded topic shows which page asked.
    bool OpenHelp(const std::string&, std::uint32_t context) override {
      topics.push_back(context);
      return true;
    }
  } desktop;
  m_app.SetHelpDesktop(&desktop);
  SaveLayout("Alpha", true, 0);
  CTarnikSheet sheet(m_app, Environment());
  sheet.OnInitDialog();
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  // No such file exists, so this first request ends in the title popup and adds no topic.
  m_app.helpFile = (m_root / "missing.chm").string();
  sheet.OnHelp();
  ASSERT_EQ(desktop.popups.size(), 1u);
  EXPECT_EQ(desktop.popups[0].text, "Generic Layout XML File Export");
  m_app.helpFile = (m_root / "Tarnik-en.chm").string();
  // The temporary stream closes at the end of this statement, so the help file is on disk before
  // the next request.
  std::ofstream(m_app.helpFile) << "help";
  sheet.OnHelp();
  sheet.PressNext();  // the layout page
  sheet.OnHelp();
  // Exactly two topics: 0x20000 + 104 for the batch page and 0x20000 + 106 for the layout page.
  EXPECT_EQ(desktop.topics, (std::vector<std::uint32_t>{0x20000 + 104, 0x20000 + 106}));
  m_app.SetHelpDesktop(nullptr);
  sheet.reject();
}
