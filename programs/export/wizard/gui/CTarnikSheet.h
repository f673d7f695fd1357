#pragma once
// Tarnik's wizard: a resizable sheet in wizard mode with the data, nodes,
// layout and summary pages, the settings and about entries of its window
// menu, the watch of the layout folder and the saving of modified layout
// headers.
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/wizard/model/CNodeSelection.h"
#include "programs/export/wizard/model/MosvaneLibrary.h"
#include "ui/CResizablePropertySheet.h"

class QFileSystemWatcher;
class COGPLayout;
class CWizardPage;
class CPageBatch;
class CPageNodes;
class CPageLayout;
class CPageFinish;

// What the wizard takes from its surroundings; tests replace the parts.
struct WizardEnvironment {
  std::string layoutFolder;      // the export layouts' folder
  std::string databaseListPath;  // the user's database list (empty: the per-user one)
  std::string mosvanePath = Kve::Wizard::MosvaneLibrary::DefaultPath();
  std::string moduleFile;        // shown by the about box
  std::string projectDatabase;   // the project's template database (the editor's, without batches)
  // The OGP layouts of the mode: [0] P1, [1] P2 general event, [2] P2 time-related.
  std::array<COGPLayout*, 3> ogpLayouts{};
  Kve::Wizard::NodeLookup nodes = [](std::int32_t) { return Kve::Wizard::NodeFacts(); };
  Kve::Wizard::Choices computations;  // without "[not selected]", which the sheet adds
  // The database's nodes of type 4 ("object - node"), sorted; without "[not selected]".
  Kve::Wizard::Choices triggerNodes;
  // The first batch's definitions (the summary's item checks); none: not checked.
  const struct AllDatabaseLists* database = nullptr;
  // Where "More about OGP..." leads: the OGP formats' publisher.
  std::string ogpLink = "https://www.iogp.org/";
  // After the batches were read (the program loads the first batch's
  // definitions here and fills the lists above).
  std::function<void(class CTarnikSheet&)> batchesRead;
  // In the OGP modes: the default OGP layouts replace the header list
  // (with the stored records and the user's choices kept, or afresh).
  std::function<void(class CTarnikSheet&, bool keepRecords)> createOgpLayouts;
  // A warning for the user: message id and text. Empty: a message box.
  std::function<void(int id, const std::string& text)> message;
  // The settings dialog's run (tests answer it); empty: the dialog, modally.
  std::function<bool(class CDiaSettings&)> runSettings;
};

class CTarnikSheet : public CResizablePropertySheet {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kCommandAbout = 16;
  static constexpr std::uint32_t kCommandSettings = 17;
  static constexpr int kTimerLayouts = 100;

  CTarnikSheet(CTarnikApp& app, WizardEnvironment environment, QWidget* parent = nullptr);
  ~CTarnikSheet() override;

  // Lays the sheet out, hooks the wizard buttons and activates page 0.
  bool OnInitDialog();
  int DoModal();

  CTarnikApp& App() const { return m_app; }
  const WizardEnvironment& Environment() const { return m_env; }
  WizardEnvironment& Environment() { return m_env; }
  const Kve::Wizard::MosvaneLibrary& Mosvane() const { return m_mosvane; }
  CPageBatch& BatchPage() const { return *m_batch; }
  CPageNodes& NodesPage() const { return *m_nodes; }
  CPageLayout& LayoutPage() const { return *m_layout; }
  CPageFinish& FinishPage() const { return *m_finish; }
  CWizardPage* ActiveWizardPage() const;

  // Moves as the buttons do (tests press them through these too).
  void PressNext();
  void PressBack();
  void PressFinish();
  void PressCancel();
  // F1: the help topic of the active page (its dialog id above the
  // dialogs' help base).
  void OnHelp();
  void GoToPage(int index);
  // Back 0x1, Next 0x2, Finish 0x4, disabled Finish 0x8.
  void SetWizardButtons(int flags);
  std::string PageTitle(int index) const;

  void StartLayoutWatch(int pageIndex);
  void StopLayoutWatchAndSave();
  bool IsWatching() const { return m_watcher != nullptr; }
  void SaveModifiedHeaders();
  // The layout header list reloaded from the layout folder; in the OGP
  // modes the OGP layouts set up again, keeping their records or not.
  void ListProjectLayouts(bool keepRecords);

  // Cancel, Escape and the window's close all cancel through the page.
  void reject() override;

  Kve::Wizard::Choices GetComputationChoices() const;
  void ShowMessage(int id, const std::string& text);
  void OnSysCommand(std::uint32_t command);
  void RunSettingsCommand();
  void SetGridBackgroundForMode(class CGridCtrl& grid) const;
  // On a first start (no stored placement) the sheet grows, as far as the
  // screen allows, until the grid shows all its columns; a size the user
  // gave the sheet is kept.
  void WidenToShowColumns(const class CGridCtrl& grid);

 protected:
  std::string LoadMenuText(std::uint32_t id) const override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void HookButtons();

  CTarnikApp& m_app;
  WizardEnvironment m_env;
  Kve::Wizard::MosvaneLibrary m_mosvane;
  CPageBatch* m_batch;
  CPageNodes* m_nodes;
  CPageLayout* m_layout;
  CPageFinish* m_finish;
  std::vector<std::string> m_toldUnreadable;  // the layout files the user was told do not load
  std::unique_ptr<QFileSystemWatcher> m_watcher;
  QPointer<CWizardPage> m_watchPage;
  bool m_widenToColumns = false;
  QSize m_widenedSize;  // the size the sheet gave itself last
};

// The wizard run of the program: shows the sheet and, on Finish, runs the
// export with the enabled layouts (`beforeRun` first, when given: the
// program shows its progress window there); returns the run's exit status
// (cancelled when the wizard was).
int RunExportWizard(CTarnikApp& app, WizardEnvironment environment, const std::function<void()>& beforeRun = {});
