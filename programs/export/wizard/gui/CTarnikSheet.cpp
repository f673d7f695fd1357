/*
 * Runs the wizard dialog around four pages and lets the active page decide where Next and Back
 * lead. PressNext and PressBack ask that page for an index, and GoToPage makes the move: the old
 * page may refuse, then the new one is shown and activated. The pages share the application data
 * and the environment through the sheet, as well as one folder watcher that reports to the page it
 * was started for. RunExportWizard shows a sheet, runs the export once it is accepted, and repeats
 * both on request.
 */
#include "programs/export/wizard/gui/CTarnikSheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

#include "programs/export/engine/COGPLayout.h"
#include "programs/export/wizard/gui/CDiaSettings.h"
#include "programs/export/wizard/gui/CPageBatch.h"
#include "programs/export/wizard/gui/CPageFinish.h"
#include "programs/export/wizard/gui/CPageLayout.h"
#include "programs/export/wizard/gui/CPageNodes.h"
#include "programs/export/wizard/model/WizardLayouts.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "ui/AboutBoxDlg.h"
#include "ui/GridCtrl.h"
#include "ui/KveResource.h"
#include "ui/SysColours.h"

using namespace Kve::Wizard;

namespace {

constexpr Kve::RegisteredIcons kSmallIcon = 128;

}  // namespace

// Members are initialised in declaration order, so m_mosvane reads its path from m_env, which
// already holds the moved environment. The pages come after both, as the node page reads the
// application and the environment in its constructor.
CTarnikSheet::CTarnikSheet(CTarnikApp& app, WizardEnvironment environment, QWidget* parent)
    : CResizablePropertySheet(QString("Wizard"), parent),
      m_app(app),
      m_env(std::move(environment)),
      m_mosvane(m_env.mosvanePath) {
  m_batch = new CPageBatch(*this);
  m_nodes = new CPageNodes(*this);
  m_layout = new CPageLayout(*this);
  m_finish = new CPageFinish(*this);
  SetRegistryKeys(2, 8, "Wizard");
  // The order of adding gives the page indices that GoToPage, PageTitle and OnHelp rely on.
  AddPage(m_batch, QString::fromStdString(PageTitle(0)));
  AddPage(m_nodes, QString::fromStdString(PageTitle(1)));
  AddPage(m_layout, QString::fromStdString(PageTitle(2)));
  AddPage(m_finish, QString::fromStdString(PageTitle(3)));
  SetWizardMode(true);
}

CTarnikSheet::~CTarnikSheet() { m_watcher.reset(); }

std::string CTarnikSheet::PageTitle(int index) const { return Kve::Wizard::PageTitle(index, m_app.ogpMode); }

bool CTarnikSheet::OnInitDialog() {
  // An existing Next button means the sheet is laid out already. DoModal calls this again, and
  // without the check the menu entries and connections would be made twice.
  if (GetDlgItem(kIdNext)) return true;
  CResizablePropertySheet::OnInitDialog();
  // The window menu's two entries, shown as a visible menu of the sheet.
  AppendSystemMenuEntry({102, kCommandSettings, true});
  AppendSystemMenuEntry({101, kCommandAbout, true});
  connect(this, &Kve::QDialog::SystemCommand, this, [this](std::uint32_t command) { OnSysCommand(command); });
  // Icon 128: the program's small icon.
  setWindowIcon(QIcon(QPixmap::fromImage(Kve::DrawResourceImage(kSmallIcon, Kve::kButtonSize16))));
  m_widenToColumns = !LoadDialogRectangle();
  // The starting size counts as the sheet's own, so a resize event with this size does not switch
  // the widening off in resizeEvent.
  m_widenedSize = size();
  if (!m_app.batches.empty())
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(kIdCancel))) cancel->setText("Close");
  HookButtons();
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &CTarnikSheet::OnHelp);
  // Comes last because activating a page can set button states, and the buttons exist only after
  // the base class has laid out the sheet.
  GoToPage(PageBatch);
  return true;
}

void CTarnikSheet::WidenToShowColumns(const CGridCtrl& grid) {
  if (!m_widenToColumns) return;
  const int lacking = grid.GetVirtualWidth() - grid.viewport()->width();
  if (lacking <= 0) return;
  int width = this->width() + lacking;
  const QScreen* shown = screen();
  const QRect room = shown ? shown->availableGeometry() : QRect();
  // The cap leaves room for the window frame: with a screen 1280 wide and a frame adding 16, the
  // sheet grows to 1264 at most.
  if (room.isValid()) width = std::min(width, room.width() - (frameGeometry().width() - this->width()));
  if (width <= this->width()) return;
  // Recorded before the resize, so that resizeEvent does not take the new size for the user's.
  m_widenedSize = QSize(width, height());
  resize(m_widenedSize);
  // QRect::right() is the last column inside, hence the + 1. On a screen from 0 to 1919, a frame
  // 600 wide at x = 1500 moves to 1320; the left screen edge is the limit.
  if (room.isValid() && x() + frameGeometry().width() > room.right() + 1)
    move(std::max(room.left(), room.right() + 1 - frameGeometry().width()), y());
}

void CTarnikSheet::resizeEvent(QResizeEvent* event) {
  // A size the sheet did not give itself is the user's.
  if (isVisible() && event->size() != m_widenedSize) m_widenToColumns = false;
  CResizablePropertySheet::resizeEvent(event);
}

int CTarnikSheet::DoModal() {
  OnInitDialog();
  return exec();
}

void CTarnikSheet::OnHelp() {
  // The pages' dialogs, by page index, and the help base of dialogs.
  constexpr std::uint32_t kPageDialogs[] = {104, 136, 106, 105};
  constexpr std::uint32_t kDialogHelpBase = 0x20000, kHelpContext = 1;
  const int page = GetActiveIndex();
  if (page < 0 || page > 3) return;
  // On the layout page, index 2, the topic is 0x20000 + 106 = 131178.
  m_app.WinHelp(kDialogHelpBase + kPageDialogs[page], kHelpContext);
}

void CTarnikSheet::HookButtons() {
  const std::pair<int, void (CTarnikSheet::*)()> hooks[] = {{kIdBack, &CTarnikSheet::PressBack},
                                                            {kIdNext, &CTarnikSheet::PressNext},
                                                            {kIdFinish, &CTarnikSheet::PressFinish},
                                                            {kIdCancel, &CTarnikSheet::PressCancel}};
  for (const auto& [id, handler] : hooks)
    if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id))) {
      // The pages decide every move: the sheet's own moves are replaced.
      disconnect(button, &QPushButton::clicked, this, nullptr);
      // Must follow the disconnect, which removes every slot of this sheet from the button's
      // click, this one included.
      connect(button, &QPushButton::clicked, this, handler);
    }
}

CWizardPage* CTarnikSheet::ActiveWizardPage() const { return qobject_cast<CWizardPage*>(GetActivePage()); }

// An index other than the three named ones leads to the finish page. The old page is left before
// the new one is activated, so that it can stop its folder watch first; StartLayoutWatch does
// nothing while a watch exists. If the target is active already, OnKillActive is skipped but
// OnSetActive still runs.
void CTarnikSheet::GoToPage(int index) {
  CWizardPage* target = qobject_cast<CWizardPage*>(index == PageBatch    ? static_cast<QWidget*>(m_batch)
                                                   : index == PageNodes  ? static_cast<QWidget*>(m_nodes)
                                                   : index == PageLayout ? static_cast<QWidget*>(m_layout)
                                                                         : static_cast<QWidget*>(m_finish));
  CWizardPage* current = ActiveWizardPage();
  if (current && current != target && !current->OnKillActive()) return;
  SetActivePage(index);
  setWindowTitle(QString::fromStdString(PageTitle(index)));
  target->OnSetActive();
}

void CTarnikSheet::PressNext() {
  CWizardPage* page = ActiveWizardPage();
  if (!page) return;
  const int to = page->OnWizardNext();
  // A page that answers its own index stays as it is and is not activated again.
  if (to != CWizardPage::kStay && to != page->Index()) GoToPage(to);
}

void CTarnikSheet::PressBack() {
  CWizardPage* page = ActiveWizardPage();
  if (!page) return;
  const int to = page->OnWizardBack();
  if (to != CWizardPage::kStay && to != page->Index()) GoToPage(to);
}

void CTarnikSheet::PressFinish() {
  CWizardPage* page = ActiveWizardPage();
  if (page && page->OnWizardFinish()) accept();
}

void CTarnikSheet::PressCancel() { reject(); }

void CTarnikSheet::reject() {
  if (CWizardPage* page = ActiveWizardPage()) page->OnCancel();
  CResizablePropertySheet::reject();
}

// Next and Finish are never shown together: 0x3 enables Back and Next and hides Finish, 0x5
// replaces Next with an enabled Finish, and 0x9 shows Finish disabled.
void CTarnikSheet::SetWizardButtons(int flags) {
  if (QWidget* back = GetDlgItem(kIdBack)) back->setEnabled(flags & 0x1);
  if (QWidget* next = GetDlgItem(kIdNext)) {
    next->setEnabled(flags & 0x2);
    next->setVisible(!(flags & 0xC));
  }
  if (QWidget* finish = GetDlgItem(kIdFinish)) {
    finish->setVisible(flags & 0xC);
    finish->setEnabled(flags & 0x4);
    // Enter finishes: an enabled Finish is the default button. A disabled
    // one is no default, and Enter then does not finish.
    if (auto* button = qobject_cast<QPushButton*>(finish)) button->setDefault((flags & 0x4) && (flags & 0xC));
  }
}

void CTarnikSheet::StartLayoutWatch(int pageIndex) {
  if (pageIndex < 0 || pageIndex >= GetPageCount()) throw std::invalid_argument("no wizard page with that index");
  if (m_app.ogpMode != 0 && pageIndex != PageLayout) return;
  // A running watch keeps its page; StopLayoutWatchAndSave has to come first to change it.
  if (m_watcher) return;
  m_watcher = std::make_unique<QFileSystemWatcher>();
  m_watchPage = qobject_cast<CWizardPage*>(pageIndex == PageBatch    ? static_cast<QWidget*>(m_batch)
                                           : pageIndex == PageNodes  ? static_cast<QWidget*>(m_nodes)
                                           : pageIndex == PageLayout ? static_cast<QWidget*>(m_layout)
                                                                     : static_cast<QWidget*>(m_finish));
  // With no folder the watcher still exists, so IsWatching() is true although no change is
  // reported.
  if (!m_env.layoutFolder.empty()) m_watcher->addPath(QString::fromStdString(m_env.layoutFolder));
  connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this] {
    if (m_watchPage) m_watchPage->OnTimer(kTimerLayouts);
  });
}

void CTarnikSheet::StopLayoutWatchAndSave() {
  // In mode 0 the headers are saved only if a watch was running. In other modes StartLayoutWatch
  // ignores all pages but the layout page, so a missing watch does not prevent the save.
  if (m_app.ogpMode == 0 && !m_watcher) return;
  // The watch is stopped in every mode: nothing may reach a page after it
  // is gone, and the layout page starts it again when it becomes active.
  m_watcher.reset();
  m_watchPage = nullptr;
  SaveModifiedHeaders();
}

void CTarnikSheet::SaveModifiedHeaders() {
  Kve::Wizard::SaveModifiedHeaders(m_app.headers, [this](const std::string& text) { ShowMessage(42288, text); });
}

void CTarnikSheet::ListProjectLayouts(bool keepRecords) {
  std::vector<std::string> unreadable;
  HeaderList headers = ListLayoutsInFolder(m_env.layoutFolder, &unreadable);
  // Told once, not at each reading of the folder while nothing changed.
  if (!unreadable.empty() && unreadable != m_toldUnreadable) {
    std::string text = "These layout files of the project could not be read and are not listed:\n";
    for (const std::string& reason : unreadable) text += "\n" + reason;
    ShowMessage(0, text);
  }
  // Stored even when empty: a file that becomes readable and later fails again is reported again.
  m_toldUnreadable = std::move(unreadable);
  // Works on the old and the new list together, so it must run before the old one is replaced.
  KeepUnsavedHeaders(m_app.headers, headers);
  m_app.headers = std::move(headers);
  SortLayouts(m_app.headers, m_app.settings.layoutColumn, m_app.settings.layoutAscending);
  if (m_app.ogpMode != 1 && m_app.ogpMode != 2)
    RemoveOgpDefaultLayouts(m_app.headers);
  else if (m_env.createOgpLayouts)
    m_env.createOgpLayouts(*this, keepRecords);
}

Choices CTarnikSheet::GetComputationChoices() const {
  Choices choices;
  choices.Add("[not selected]", 0);
  // Relies on values being at least as long as names.
  for (std::size_t i = 0; i < m_env.computations.names.size(); ++i)
    choices.Add(m_env.computations.names[i], m_env.computations.values[i]);
  return choices;
}

void CTarnikSheet::ShowMessage(int id, const std::string& text) {
  if (m_env.message) {
    m_env.message(id, text);
    return;
  }
  QMessageBox::warning(this, QApplication::applicationName(), QString::fromStdString(text));
}

void CTarnikSheet::OnSysCommand(std::uint32_t command) {
  switch (command & 0xFFFF) {
    case kCommandAbout: ShowAboutBox(QApplication::applicationName().toStdString(), m_env.moduleFile); break;
    case kCommandSettings: RunSettingsCommand(); break;
    default: break;
  }
}

void CTarnikSheet::RunSettingsCommand() {
  // The dialog gets its values from the settings, and they are written back by ApplyTo only after
  // an OK, so a cancelled dialog changes no setting here.
  CDiaSettings dialog(CSettingsValues::From(m_app.settings), m_app.speech, this);
  const bool ok = m_env.runSettings ? m_env.runSettings(dialog) : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  const CSettingsValues::Outcome outcome = dialog.Values().ApplyTo(m_app.settings);
  if (outcome.refillBatchTable) m_batch->FillBatchTable();
  if (outcome.warnSupportYwd) ShowMessage(2008, CSettingsValues::kSupportYwdWarning);
}

void CTarnikSheet::SetGridBackgroundForMode(CGridCtrl& grid) const {
  if (m_app.ogpMode == 2)
    grid.SetBkColor(RGB(166, 157, 181));
  else if (m_app.ogpMode == 1)
    grid.SetBkColor(RGB(182, 142, 113));
  else
    grid.SetBkColor(Kve::Wizard::kButtonShadow);
}

std::string CTarnikSheet::LoadMenuText(std::uint32_t id) const {
  if (id == 102) return "Settings...";
  if (id == 101) return "&About Tarnik...";
  return CResizablePropertySheet::LoadMenuText(id);
}

void CTarnikSheet::closeEvent(QCloseEvent* event) {
  m_watcher.reset();
  CResizablePropertySheet::closeEvent(event);
}

void CTarnikSheet::done(int result) {
  // Whatever ends the sheet, the folder watch ends with it.
  m_watcher.reset();
  m_watchPage = nullptr;
  // Stored on Finish and Cancel alike; a later sheet that loads this placement does not widen
  // itself to the columns.
  SaveDialogRectangle();
  CResizablePropertySheet::done(result);
}

int RunExportWizard(CTarnikApp& app, WizardEnvironment environment, const std::function<void()>& beforeRun) {
  // Wizard and run again, with the data of the run before, while the user
  // asks for a repeat at a run's end.
  int status = CTarnikApp::StatusCancelled;
  do {
    {
      // Each pass gets its own copy of the environment, while app is shared, so what the pages
      // change in app carries over to a repeat. The inner block destroys the sheet before the
      // export runs.
      CTarnikSheet sheet(app, environment);
      // Cancelling the first wizard returns StatusCancelled; cancelling a repeated one returns the
      // status of the run before it.
      if (sheet.DoModal() != QDialog::Accepted) return status;
    }
    DropDisabledLayouts(app.headers);
    if (beforeRun) beforeRun();
    status = app.Run(true);
  } while (app.RepeatRequested());
  return status;
}
