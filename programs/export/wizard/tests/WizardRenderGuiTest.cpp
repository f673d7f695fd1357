// Every page drawn offscreen in ASCII and OGP P1 mode with three batches
// (one excluded, one continuing the one before), against golden pictures,
// and pixel probes of the batch table's colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <filesystem>
#include <unistd.h>

#include "programs/export/engine/COGPLayout.h"
#include "programs/export/wizard/gui/CPageBatch.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/SysColours.h"

namespace fs = std::filesystem;
using namespace Kve::Wizard;
using Kve::Export::CBatch;

namespace {

// The application is made on the first call and never deleted, so both parameter runs share it.
// The name and argv are static because QApplication goes on using them after its constructor
// returns, and the platform variable is set first because Qt reads it during construction.
QApplication& RenderApp() {
  static int argc = 1;
  static char name[] = "kve_export_wizard_tests";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Times are offsets from 10:00:00 on 1 March 2024, so At(90) is 10:01:30.
CKVETime At(double seconds) {
  return CKVETime::FromTotalSeconds(CKVETime::FromDateTime(2024, 3, 1, 10, 0, 0.0).TotalSeconds() + seconds);
}

// The share of pixels whose colour differs clearly.
double DifferingShare(const QImage& a, const QImage& b) {
  // Pictures of unequal size count as wholly different, which also keeps b.pixel within its
  // bounds.
  if (a.size() != b.size()) return 1.0;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // The three channel differences are summed: a grey shift of 16 per channel gives 48 and is
      // tolerated, one of 17 gives 51 and counts.
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 48)
        ++differing;
    }
  return double(differing) / double(a.width() * a.height());
}

// The rectangle is clipped to the image, with right and bottom exclusive, so one lying wholly
// outside yields false instead of an invalid read.
bool AnyPixel(const QImage& image, const CRect& r, const std::function<bool(QRgb)>& test) {
  for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
      if (test(image.pixel(x, y))) return true;
  return false;
}

class WizardRender : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    RenderApp();
    // The process id and the mode in the folder name keep parallel runs, and the two modes of one
    // run, out of each other's files.
    m_root = fs::temp_directory_path() / ("tarnik-render-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(GetParam()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "layouts");
    fs::create_directories(m_root / "out");
    ::setenv("KVE_CONFIG_HOME", (m_root / "layouts").c_str(), 1);
    std::vector<CBatch> batches;
    for (int k = 0; k < 3; ++k) {
      CBatch b;
      b.sequenceNumber = k + 1;
      b.databaseFile.path = "/survey/Line" + std::to_string(k + 1) + ".db";
      // The batches run from 0 to 100 s, 90 to 200 s and 600 to 710 s. The second starts 10 s
      // before the first ends, and this overlap is what the red text probe depends on.
      const double start = k == 1 ? 90.0 : k * 300.0;
      b.databaseFile.start = At(start);
      b.databaseFile.end = At(k == 0 ? 100.0 : start + 110.0);
      b.databaseFile.size = 4096;
      b.databaseFile.value1 = 1;
      b.databaseFile.value2 = 20;
      b.runInSeconds = 12.0;
      b.lineInfo.name = "L" + std::to_string(k + 1);
      b.lineInfo.lineNameText = b.lineInfo.name;
      batches.push_back(b);
    }
    batches[1].continuesPrevious = true;
    batches[2].excludedFromExport = true;
    m_app.batches = batches;
    m_app.ogpMode = GetParam();
    CRynexXml layout;
    layout.header.name = "Positions";
    layout.header.kind = LayoutKindExport;
    layout.header.output.outputFlags |= CQOutput::FlagEnabled;
    // P1 mode gets a layout triggered by fixes (1), ASCII mode one triggered by time (0).
    layout.header.output.triggerKind = GetParam() == 1 ? 1 : 0;
    layout.header.output.folder = (m_root / "out").string();
    // A failed assertion here keeps the test body from running; TearDown still removes the folder.
    ASSERT_TRUE(layout.Save((m_root / "layouts" / "Positions.xml").string()));
  }
  void TearDown() override { fs::remove_all(m_root); }

  fs::path m_root;
  CTarnikApp m_app;
};

}  // namespace

TEST_P(WizardRender, PagesMatchTheirPicturesAndColours) {
  CObjDefList objects;
  CNodeDefList nodes;
  CSysDefList systems;
  CObsDefList observations;
  COGPLayout p1(1, 0, objects, nodes, systems, observations, (m_root / "out").string());
  p1.nodeList = {{true, 20001, 7, 20}, {false, 100001, 0, 0}};
  WizardEnvironment env;
  env.layoutFolder = (m_root / "layouts").string();
  env.mosvanePath.clear();
  env.message = [](int, const std::string&) {};
  // The environment holds a bare pointer, so p1 must outlive the sheet. Being declared earlier, it
  // is destroyed later.
  env.ogpLayouts[0] = &p1;
  env.nodes = [](std::int32_t id) {
    NodeFacts f;
    f.defined = true;
    f.nodeName = "Node" + std::to_string(id);
    f.objectName = "Vessel";
    f.objectId = 1;
    return f;
  };
  env.computations.Add("Main", 7);
  CTarnikSheet sheet(m_app, env);
  sheet.OnInitDialog();
  // The size is fixed because DifferingShare rejects a picture whose size is not that of its
  // golden one.
  sheet.resize(900, 560);
  sheet.show();
  // The scan handler is called directly, so the table is filled without waiting for a real timer.
  sheet.BatchPage().OnTimer(CPageBatch::kScanTimer);
  QApplication::processEvents();

  EXPECT_FALSE(sheet.windowIcon().isNull());  // icon 128

  // Probes of the batch table.
  CGridCtrl& grid = sheet.BatchPage().Grid();
  // Cell tips open a scroll-bar height above their cells; only the run-in
  // tip keeps the cell's left edge.
  const int up = -GetHScrollHeight() - 1;
  ASSERT_NE(grid.GetCell(1, 5), nullptr);
  EXPECT_EQ(grid.GetCell(1, 5)->GetTipOffset(), CPoint(0, up));
  ASSERT_NE(grid.GetCell(3, 1), nullptr);  // the excluded batch's tip
  EXPECT_EQ(grid.GetCell(3, 1)->GetTipOffset(), CPoint(-16, up));
  EXPECT_EQ(grid.GetCell(1, 2)->GetTipOffset(), CPoint(0, 0));
  // The viewport is grabbed rather than the whole grid, so that the cell rectangles can serve as
  // pixel positions without a frame offset.
  const QImage table = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  CRect first, continuing, excluded, lineChange;
  ASSERT_TRUE(grid.GetCellRect(1, 3, first));
  ASSERT_TRUE(grid.GetCellRect(2, 3, continuing));
  ASSERT_TRUE(grid.GetCellRect(3, 1, excluded));
  ASSERT_TRUE(grid.GetCellRect(1, 12, lineChange));
  // Two pixels in from the corner gives the cell's background, clear of its border.
  const QRgb firstBack = table.pixel(first.left + 2, first.top + 2);
  EXPECT_EQ(table.pixel(continuing.left + 2, continuing.top + 2), firstBack);
  EXPECT_EQ(QColor(firstBack), QColor(255, 255, 255));
  EXPECT_EQ(QColor(table.pixel(excluded.left + 2, excluded.top + 2)), QColor(244, 248, 255));
  // Each channel may lie between 137 and 183, since smoothing blends the text's edges with the
  // background; one matching pixel is enough.
  EXPECT_TRUE(AnyPixel(table, excluded, [](QRgb p) {
    return std::abs(qRed(p) - 160) < 24 && std::abs(qGreen(p) - 160) < 24 && std::abs(qBlue(p) - 160) < 24;
  })) << "grey text of the excluded batch";
  EXPECT_TRUE(AnyPixel(table, lineChange, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; }))
      << "red text of the overlapping line change";

  const std::string mode = GetParam() == 1 ? "p1" : "ascii";
  // Page 1 is visited in P1 mode only.
  const std::vector<int> pages = GetParam() == 1 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 2, 3};
  for (int page : pages) {
    sheet.GoToPage(page);
    QApplication::processEvents();
    const QImage image = sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string name = "wizard-" + mode + "-page" + std::to_string(page) + ".png";
    // The picture is saved before the comparison, so a missing or differing golden picture still
    // leaves the drawn one to look at.
    image.save(QString::fromStdString((fs::path(KVE_TEST_OUTPUT_DIR) / name).string()));
    const QImage golden(QString::fromStdString((fs::path(KVE_TEST_DATA_DIR) / "golden" / name).string()));
    if (golden.isNull()) {
      // This failure does not end the test, so the remaining pages are still drawn and compared.
      ADD_FAILURE() << name << " has no golden picture";
      continue;
    }
    // At 900 by 560 there are 504000 pixels, so fewer than 10080 may differ clearly.
    EXPECT_LT(DifferingShare(image, golden.convertToFormat(QImage::Format_RGB32)), 0.02) << name;
  }
  sheet.reject();
}

INSTANTIATE_TEST_SUITE_P(Modes, WizardRender, ::testing::Values(0, 1));
