#pragma once
// The one Qt application of the test program, on the offscreen platform.
#include <QApplication>

#include <cstdlib>

inline QApplication& GuiTestApp() {
  static int argc = 1;
  static char name[] = "kve_export_tests";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(argc, argv);
  return app;
}
