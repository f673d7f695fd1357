/*
 * Runs the export wizard inside a Qt application and returns its status. RunWizardProgram gathers
 * folders and paths into an environment and adds two callbacks, which read the first batch's
 * database and create the OGP layouts once there is a sheet to work on. Both callbacks share one
 * WizardDatabase. The app object outlives the desktop and the progress view made here, so its
 * pointers to them are taken back before the return.
 */
#include "programs/export/wizard/gui/WizardProgram.h"
#include "ui/GuiTestMap.h"
#include "ui/KeepDataLocale.h"
#include "ui/MessageBoxHandler.h"

#include <QApplication>
#include <QWidget>
#include <filesystem>

#include "layout/LayoutFolders.h"
#include "layout/LayoutProject.h"
#include "session/CProjectSettings.h"
#include "programs/export/gui/DesktopServices.h"
#include "programs/export/gui/ProgressWindow.h"
#include "programs/export/gui/WizardRunControl.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"
#include "programs/export/wizard/model/WizardDatabase.h"

using Kve::Wizard::WizardDatabase;

namespace {

// The first batch's definitions serve the pages' choices and the OGP layouts.
void ReadFirstDatabase(CTarnikSheet& sheet, WizardDatabase& database) {
  const auto& batches = sheet.App().batches;
  // With no batch, or when loading fails, the environment keeps what it had.
  if (batches.empty() || !database.Load(batches.front().databaseFile.path)) return;
  WizardEnvironment& env = sheet.Environment();
  // The environment now refers into the database object, which must therefore outlive its use; the
  // shared pointers in RunWizardProgram see to that.
  env.nodes = [&database](std::int32_t id) { return database.Node(id); };
  env.computations = database.Computations();
  env.triggerNodes = database.TriggerNodes();
  env.database = &database.lists;
}

void CreateOgpLayouts(CTarnikSheet& sheet, WizardDatabase& database, const std::string& folder,
                      const std::string& exportFolder, bool keepRecords) {
  const auto& batches = sheet.App().batches;
  if (batches.empty() || batches.front().excludedFromExport) return;
  // The base name is the template file's name without folder and extension: /a/b/survey.db gives
  // survey.
  const std::string base = std::filesystem::path(batches.front().templateDatabase.path).stem().string();
  database.CreateOgpLayouts(sheet.App().ogpMode, folder, exportFolder, base, sheet.App().headers, keepRecords);
  for (int k = 0; k < 3; ++k) sheet.Environment().ogpLayouts[std::size_t(k)] = database.Ogp(k);
}

}  // namespace

int RunWizardProgram(CTarnikApp& app, int& argc, char** argv) {
  // Declared first so that Qt's application object is destroyed after the windows below; an
  // existing one is used and left alone.
  std::unique_ptr<QApplication> owned;
  if (!QApplication::instance()) owned = std::make_unique<QApplication>(argc, argv);
  Kve::KeepDataLocale();
  QApplication::setApplicationName("Tarnik");
  const Kve::MessageBoxHandlerScope messageBoxes;
  Kve::StartGuiTestMap();
  WizardRunControl control(app);
  WizardEnvironment environment;
  std::string settingsFolder, exportFolder;
  {
    LayoutProject project;
    environment.layoutFolder = GetLayoutFolder(LayoutKindExport, project);
    settingsFolder = project.GetFolder(LayoutProject::kExportSettingsFolder);
    exportFolder = project.GetFolder(LayoutProject::kExportFolder);
    if (const CProjectSettings* settings = project.Settings()) environment.projectDatabase = settings->GetDatabasePath();
  }
  std::error_code error;
  // With the error code, a link that cannot be read gives an empty path instead of an exception.
  environment.moduleFile = std::filesystem::read_symlink("/proc/self/exe", error).string();
  auto database = std::make_shared<WizardDatabase>();
  environment.batchesRead = [database](CTarnikSheet& sheet) { ReadFirstDatabase(sheet, *database); };
  environment.createOgpLayouts = [database, settingsFolder, exportFolder](CTarnikSheet& sheet, bool keepRecords) {
    CreateOgpLayouts(sheet, *database, settingsFolder, exportFolder, keepRecords);
  };
  // Each run shows a fresh progress window; the desktop asks its questions
  // over it.
  std::unique_ptr<ProgressWindowView> view;
  DesktopServices desktop;
  app.SetDesktop(&desktop);
  app.SetHelpDesktop(&desktop);
  const int status = RunExportWizard(app, std::move(environment), [&] {
    // The old view leaves the progress before the assignment below destroys it; otherwise the
    // progress would keep a pointer to a destroyed view.
    if (view) app.Progress().RemoveView(view.get());
    view = std::make_unique<ProgressWindowView>();
    view->Window()->show();
    app.Progress().AddView(view.get());
    desktop.SetParent(view->Window());
  });
  if (view) app.Progress().RemoveView(view.get());
  app.SetDesktop(nullptr);
  app.SetHelpDesktop(nullptr);
  return status;
}
