#if KVE_EXPORT_HAS_GUI
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QImage>
#include <QTimer>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "programs/export/gui/ProgressLogList.h"
#include "programs/export/gui/ProgressWindow.h"
#include "programs/export/tests/GuiTestApp.h"

namespace {

// Captures the window when the run waits for the user's close.
class CapturingView : public ProgressWindowView {
 public:
  void WaitForClose(CDiaProgress&) override { image = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QImage image;
};

QApplication& App() { return GuiTestApp(); }

// Pictures a test leaves for a reader go under the build tree, as the GUI
// flows' do, wherever the test program was started.
QString PicturePath(const char* name) {
  const std::filesystem::path folder = std::filesystem::path(KVE_BINARY_DIR) / "gui-tests" / "progress-window";
  std::filesystem::create_directories(folder);
  return QString::fromStdString((folder / name).string());
}

double DifferingFraction(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 48) ++differing;
    }
  return static_cast<double>(differing) / (a.width() * a.height());
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

// A run whose records change files adds two lines per record: hundreds of
// thousands. Only the rows drawn are laid out, and the window repaints at
// its pace, not per line; the horizontal extent follows the widest row
// shown.
TEST(ProgressWindow, AddingALineCostsTheSameAtAnyLength) {
  App();
  ProgressWindowView view;
  view.Window()->show();
  CDiaProgress progress(CDiaProgress::ExportFeatures);
  progress.AddView(&view);
  progress.Open();
  auto* list = view.Window()->findChild<QAbstractScrollArea*>();
  ASSERT_NE(list, nullptr);
  PaintCounter counter;
  list->viewport()->installEventFilter(&counter);
  QElapsedTimer watch;
  watch.start();
  constexpr int kLines = 4000;
  for (int i = 0; i < kLines; ++i) {
    progress.AddLine("\t\tSample_" + std::to_string(i) + ".txt");
    progress.CheckCancel(false);
  }
  QCoreApplication::processEvents();
  const qint64 elapsed = watch.elapsed();
  EXPECT_LE(counter.paints, 3 + elapsed / 10) << "in " << elapsed << " ms";
  auto* log = dynamic_cast<ProgressLogList*>(list);
  ASSERT_NE(log, nullptr);
  const long rowsPerPaint = list->viewport()->height() / log->fontMetrics().height() + 2;
  EXPECT_LE(log->RowsLaidOut(), counter.paints * rowsPerPaint);
  EXPECT_EQ(log->Count(), kLines);
  EXPECT_EQ(log->CurrentRow(), kLines - 1);
  EXPECT_EQ(log->Text(kLines - 1), QString("        Sample_3999.txt"));
  // The newest line is in view.
  EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
  EXPECT_GT(list->verticalScrollBar()->maximum(), kLines - 20);
  // A line wider than the list, once drawn, can be scrolled to.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  progress.AddLine("\t" + std::string(300, 'x'));
  QCoreApplication::processEvents();
  list->viewport()->repaint();
  EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(log->Text(kLines), "    " + QString(300, 'x'));
}

// The window shows the run's own list: a repeated run starts it empty, and
// a window that outlives its run still draws the run's lines.
TEST(ProgressWindow, TheListIsTheRunsOwnBeyondTheRun) {
  App();
  ProgressWindowView view;
  view.Window()->show();
  ProgressLogList* log = view.LogList();
  {
    CDiaProgress progress(CDiaProgress::ExportFeatures);
    progress.AddView(&view);
    progress.Open();
    for (const char* line : {"Start", "\tOutput:\tA.txt", "\tSize:\t0.1KB, 1 lines"}) progress.AddLine(line);
    QCoreApplication::processEvents();
    EXPECT_EQ(log->Count(), 3);
    progress.Restart();
    progress.AddLine("Start");
    QCoreApplication::processEvents();
    EXPECT_EQ(log->Count(), 1);
    progress.AddLine("\tOutput:\tB.txt");
  }
  log->viewport()->repaint();
  ASSERT_EQ(log->Count(), 2);
  EXPECT_EQ(log->Text(1), "    Output:    B.txt");
  EXPECT_EQ(log->CurrentRow(), 1);
  // Lines given to the list itself go after those it showed.
  log->AddLine(std::string_view("Finished"));
  EXPECT_EQ(log->Count(), 3);
  EXPECT_EQ(log->Text(2), "Finished");
}

TEST(ProgressWindow, TheEndOfARunMatchesTheGoldenImage) {
  App();
  CapturingView view;
  view.Window()->show();
  CDiaProgress progress(CDiaProgress::ExportFeatures, "Tarnik Progress");
  progress.AddView(&view);
  progress.Open();
  for (const char* line : {"Layout:\tSampleExport.xml", "1\tInput:\tSample.db", "Start", "\tOutput:\tSample_20261217.txt",
                           "\tSize:\t302.4KB, 3601 lines", "Finished\t(Duration 0.2 s)"})
    progress.AddLine(line);
  progress.SetUpperText("Total");
  progress.SetLowerText("Batch");
  progress.SetUpperProgress(1, 1, false);
  progress.SetLowerProgress(1000, 996, false);
  progress.WaitForClose();
  ASSERT_FALSE(view.image.isNull());
  const std::filesystem::path golden = std::filesystem::path(KVE_TEST_DATA_DIR) / "progress-window-end.png";
  if (std::getenv("KVE_UPDATE_GOLDEN")) view.image.save(QString::fromStdString(golden.string()));
  QImage expected(QString::fromStdString(golden.string()));
  ASSERT_FALSE(expected.isNull()) << golden;
  const double differing = DifferingFraction(view.image, expected.convertToFormat(QImage::Format_RGB32));
  if (differing > 0.02) view.image.save(PicturePath("progress-window-end.actual.png"));
  EXPECT_LE(differing, 0.02) << "see " << PicturePath("progress-window-end.actual.png").toStdString();
  EXPECT_EQ(progress.ButtonCaption(), "Close");
}

TEST(ProgressWindow, AnimationBarStyleAndButtonCaptionShapeTheWindow) {
  App();
  const auto heightOf = [](std::uint32_t features, bool styled, QRect* upperBar, QRect* button) {
    ProgressWindowView view;
    CDiaProgress progress(features);
    progress.SetAnimation(1);
    if (styled) {
      progress.SetBarStyle(0, 1);
      progress.SetButtonText("Stop the export now");
    }
    progress.AddView(&view);
    progress.Open();
    progress.SetUpperProgress(2, 1, false);
    const auto bars = view.Window()->findChildren<QProgressBar*>();
    // The first bar is the animation; it runs without a range.
    EXPECT_EQ(bars[0]->maximum(), 0);
    EXPECT_EQ(bars[0]->isVisibleTo(view.Window()), (features & CDiaProgress::FeatureAnimation) != 0);
    if (upperBar) *upperBar = bars[1]->geometry();
    if (button) *button = view.Window()->findChild<QPushButton*>()->geometry();
    return view.Window()->height();
  };
  const std::uint32_t plain = CDiaProgress::ExportFeatures;
  const std::uint32_t animated = plain | CDiaProgress::FeatureAnimation;
  // The animation takes the space above the list.
  EXPECT_GT(heightOf(animated, false, nullptr, nullptr), heightOf(plain, false, nullptr, nullptr));
  QRect normalBar, tallBar, normalButton, wideButton;
  heightOf(plain, false, &normalBar, &normalButton);
  heightOf(plain, true, &tallBar, &wideButton);
  EXPECT_GT(tallBar.height(), normalBar.height());
  EXPECT_GT(wideButton.width(), normalButton.width());
  EXPECT_NEAR(wideButton.center().x(), normalButton.center().x(), 2);
  // Without the animation feature the id is not taken.
  CDiaProgress none(plain);
  none.SetAnimation(5);
  EXPECT_EQ(none.AnimationId(), 0u);
}

TEST(ProgressWindow, EscapeAndTheCloseBoxAskToStopAndTheWindowStays) {
  App();
  ProgressWindowView view;
  view.Window()->show();
  CDiaProgress progress(CDiaProgress::ExportFeatures);
  progress.AddView(&view);
  progress.Open();
  // Escape calls the dialog's reject.
  QMetaObject::invokeMethod(view.Window(), "reject");
  EXPECT_TRUE(view.Window()->isVisible());
  EXPECT_TRUE(progress.CheckCancel(true));
  view.Window()->close();
  EXPECT_TRUE(view.Window()->isVisible());
  EXPECT_TRUE(progress.CheckCancel(true));
  EXPECT_FALSE(progress.CheckCancel(false));
  // At the end the same request closes the window.
  progress.AddLine("Finished");
  QTimer::singleShot(20, view.Window(), [&view] { view.Window()->close(); });
  progress.WaitForClose();
  EXPECT_FALSE(view.Window()->isVisible());
}
#endif

#if KVE_EXPORT_HAS_GUI
// At the end both choices show their whole text, and "View the results"
// stays clear of the Close button in the same row.
TEST(ProgressWindow, TheEndChoicesShowTheirWholeTextBesideTheButton) {
  App();
  struct EndView : ProgressWindowView {
    void WaitForClose(CDiaProgress&) override {
      for (QCheckBox* box : Window()->findChildren<QCheckBox*>()) {
        boxes.push_back(box->geometry());
        hints.push_back(box->sizeHint());
      }
      button = Window()->findChild<QPushButton*>()->geometry();
      dialog = Window()->rect();
      Window()->grab().save(PicturePath("progress-window-end-choices.png"));
    }
    std::vector<QRect> boxes;
    std::vector<QSize> hints;
    QRect button, dialog;
  } view;
  view.Window()->show();
  CDiaProgress progress(CDiaProgress::ExportFeatures);
  progress.AddView(&view);
  progress.Open();
  progress.AddLine("Finished");
  progress.WaitForClose();
  ASSERT_EQ(view.boxes.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_GE(view.boxes[i].width(), view.hints[i].width()) << i;
    EXPECT_FALSE(view.boxes[i].intersects(view.button)) << i;
  }
  EXPECT_TRUE(view.dialog.contains(view.button));
}
#endif
