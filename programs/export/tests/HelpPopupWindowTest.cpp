#if KVE_EXPORT_HAS_GUI
// The help pop-up on the screen: its text, its place and its colours, and
// the desktop that shows it over the active window.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

#include "programs/export/gui/DesktopServices.h"
#include "programs/export/gui/HelpPopupWindow.h"
#include "programs/export/tests/GuiTestApp.h"

namespace {

QLabel* ShownPopup() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "HelpPopup" && w->isVisible()) return qobject_cast<QLabel*>(w);
  return nullptr;
}

}  // namespace

TEST(HelpPopupWindow, TextPlaceAndColours) {
  GuiTestApp();
  auto popup = MakeHelpPopup(400, 150, 0, KnownIssuesNotice());
  ASSERT_TRUE(popup);
  QWidget* shown = HelpPopupWindow::Show(*popup);
  auto* label = qobject_cast<QLabel*>(shown);
  ASSERT_NE(label, nullptr);
  // Lines end with "\n"; the notice's last line end adds no empty line.
  const QString text = label->text();
  EXPECT_TRUE(text.startsWith("\n PLEASE NOTICE SOME"));
  EXPECT_TRUE(text.contains(QString::fromUtf8("\n\xC2\xBB Interpolation of data\n")));
  EXPECT_TRUE(text.endsWith("can not be exported\n"));
  EXPECT_FALSE(text.contains('\r'));
  // Its top centre at the point.
  const QRect frame = label->geometry();
  EXPECT_LE(std::abs(frame.center().x() - 400), 1);
  EXPECT_EQ(frame.top(), 150);
  EXPECT_GE(frame.width(), label->sizeHint().width());  // the longest line is not cut
  const QMargins margins = label->contentsMargins();
  EXPECT_EQ(margins, QMargins(HelpPopupWindow::kDefaultMargin, 0, HelpPopupWindow::kDefaultMargin,
                              HelpPopupWindow::kDefaultMargin));
  // Pale green behind the desktop's text colour (0xD0FFDA is blue D0, green FF, red DA).
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xDA, 0xFF, 0xD0));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
  const QImage image = label->grab().toImage();
  if (const char* png = std::getenv("KVE_HELP_POPUP_PNG")) image.save(png);
  EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() - 3)), QColor(0xDA, 0xFF, 0xD0));
  label->close();  // deletes itself
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ShownPopup(), nullptr);
}

TEST(HelpPopupWindow, AGivenForegroundColour) {
  GuiTestApp();
  HelpPopup popup;
  popup.text = "red";
  popup.foreground = 0x0000FF;
  std::unique_ptr<QWidget> shown(HelpPopupWindow::Show(popup));
  EXPECT_EQ(shown->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
}

TEST(HelpPopupWindow, TheDesktopShowsItOverItsWindow) {
  GuiTestApp();
  QWidget window;
  window.setGeometry(200, 100, 600, 400);
  window.show();
  DesktopServices desktop(&window);
  ScreenRect rect;
  ASSERT_TRUE(desktop.MainWindowRect(rect));
  const QRect frame = window.frameGeometry();
  EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.width, rect.height}),
            (std::vector<int>{frame.left(), frame.top(), frame.width(), frame.height()}));
  int x = 0, y = 0;
  HelpPopupPoint(rect, x, y);
  desktop.ShowHelpPopup(*MakeHelpPopup(x, y, 1100, ""));
  QLabel* shown = ShownPopup();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), "Generic Layout XML File Export");
  EXPECT_EQ(shown->geometry().top(), frame.top() + frame.height() / 4);
  shown->close();
  // A topic of a compiled help file is not reachable on this desktop.
  EXPECT_FALSE(desktop.OpenHelp("/nonexistent/Tarnik-en.chm", 0x20068));
}
#endif
