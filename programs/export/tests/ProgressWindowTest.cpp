#if KVE_EXPORT_HAS_GUI
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "programs/export/gui/ProgressWindow.h"

namespace {

// Captures the window when the run waits for the user's close.
class CapturingView : public ProgressWindowView {
 public:
  void WaitForClose(CDiaProgress&) override { image = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QImage image;
};

QApplication& App() {
  static int argc = 1;
  static char name[] = "kve_export_tests";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(argc, argv);
  return app;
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

}  // namespace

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
  if (differing > 0.02) view.image.save("progress-window-end.actual.png");
  EXPECT_LE(differing, 0.02) << "see progress-window-end.actual.png";
  EXPECT_EQ(progress.ButtonCaption(), "Close");
}
#endif
