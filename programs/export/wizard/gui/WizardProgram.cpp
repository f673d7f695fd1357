#include "programs/export/wizard/gui/WizardProgram.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "layout/LayoutFolders.h"
#include "layout/LayoutProject.h"
#include "programs/export/gui/ProgressWindow.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"

bool CanShowWizard() {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform && *platform && std::strcmp(platform, "offscreen") != 0;
}

int RunWizardProgram(CTarnikApp& app, int& argc, char** argv) {
  std::unique_ptr<QApplication> owned;
  if (!QApplication::instance()) owned = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName("Tarnik");
  WizardEnvironment environment;
  {
    LayoutProject project;
    environment.layoutFolder = GetLayoutFolder(LayoutKindExport, project);
  }
  std::error_code error;
  environment.moduleFile = std::filesystem::read_symlink("/proc/self/exe", error).string();
  // The run shows its progress window; nothing reports to it after the run.
  std::unique_ptr<ProgressWindowView> view;
  return RunExportWizard(app, std::move(environment), [&] {
    view = std::make_unique<ProgressWindowView>();
    view->Window()->show();
    app.Progress().AddView(view.get());
  });
}
