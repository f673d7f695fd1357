#pragma once
// One QApplication for every GUI test of the process (offscreen platform).

#include <QApplication>
#include <cstdlib>

inline QApplication& GuiTestApp()
{
    static int argc = 1;
    static char name[] = "kve_ui_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
