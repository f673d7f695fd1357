/*
 * Shows the selected data as a grid of batches and, shortly after the page is built, reads the
 * databases behind it. A timer or an early press of Next starts the scan, and a pending flag keeps
 * it from running twice. The scan fills the application's batch list if it is empty, then the
 * table model, then the grid. Batches and view settings live in the application object, so a
 * change of columns alters the setting there and fills the table again.
 */
#include "programs/export/wizard/gui/CPageBatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include "core/TimeTexts.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"
#include "programs/export/wizard/gui/GridFill.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "ui/CLabel.h"
#include "ui/DialogControlHelpers.h"
#include "ui/GridCtrl.h"

using namespace Kve::Wizard;

CPageBatch::CPageBatch(CTarnikSheet& sheet) : CWizardPage(sheet, PageBatch) {
  m_note = new QLabel("Selected data sorted on Start Time. All times listed in UTC", this);
  m_grid = new CGridCtrl(0, 0, 0, 0, this);
  m_grid->SetDlgCtrlID(1011);
  m_grid->SetEditable(false);
  m_grid->EnableTitleTips(true);
  m_grid->SetNotifyHandler([this](const GridNotification& n) -> std::intptr_t {
    if (n.code == NM_RCLICK) ShowContextMenu(QCursor::pos());
    return 0;
  });
  m_wait = new CLabel("Please wait...", this, 1029);
  m_wait->SetPointSize(16).SetEmbossed(true);
  m_progress = new QProgressBar(this);
  m_elapsed = new QLabel("Static", this);
  m_elapsed->hide();
  // The known issues: a button the page keeps hidden.
  auto* beta = new QPushButton(QString::fromUtf8("\xC3\x9F" "eta"), this);
  SetDlgItemId(beta, kIdKnownIssues);
  beta->hide();
  connect(beta, &QPushButton::clicked, this, [this] { Sheet().App().ShowKnownIssues(); });
  const bool none = sheet.App().batches.empty();
  m_wait->setVisible(none);
  m_progress->setVisible(none);
  // The databases are read once the sheet is on screen.
  QTimer::singleShot(100, this, [this] { OnTimer(kScanTimer); });
}

void CPageBatch::OnSetActive() { Sheet().SetWizardButtons(m_scanPending ? 0x8 : 0x2); }

// Returning true lets the user leave the page in every case.
bool CPageBatch::OnKillActive() {
  Sheet().StopLayoutWatchAndSave();
  return true;
}

int CPageBatch::OnWizardNext() {
  // Next can come before the timer fires. The scan then runs here, so that the following page
  // finds the batches, and the timer later does nothing.
  if (m_scanPending) Scan();
  m_elapsed->hide();
  return NextPage(PageBatch, Sheet().App().ogpMode);
}

void CPageBatch::OnTimer(int id) {
  if (id == kScanTimer && m_scanPending) Scan();
}

void CPageBatch::Scan() {
  // Cleared before the work starts, so a timer or Next that comes later finds nothing pending.
  m_scanPending = false;
  QElapsedTimer watch;
  watch.start();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CTarnikApp& app = Sheet().App();
  // Batches that are already there are kept and not read again; the rest of the scan still runs to
  // show them.
  if (app.batches.empty())
    app.AddBatchesFromList(
        [this](int position, int range) {
          m_progress->setRange(0, range);
          m_progress->setValue(position);
        },
        Sheet().Environment().databaseListPath);
  // The hook is optional and runs before the table is filled, so changes it makes to the batches
  // appear in the grid.
  if (Sheet().Environment().batchesRead) Sheet().Environment().batchesRead(Sheet());
  FillBatchTable();
  Sheet().ListProjectLayouts(false);  // the data were read anew
  // The buttons belong to the sheet, so they are left alone when another page is active by now.
  if (Sheet().ActiveWizardPage() == this) Sheet().SetWizardButtons(app.batches.empty() ? 0x8 : 0x2);
  // Milliseconds to seconds, 2350 giving 2.35. The time covers filling the table and listing the
  // layouts as well as the reading.
  const double seconds = double(watch.elapsed()) / 1000.0;
  m_elapsed->setText(QString::fromStdString("Elapsed time scanning selected data: " +
                                            FormatDuration(seconds, false)));
  m_elapsed->show();
  m_wait->hide();
  m_progress->hide();
  // Qt stacks override cursors, so each one set must be restored; a return added above would leave
  // the wait cursor on.
  QApplication::restoreOverrideCursor();
}

void CPageBatch::FillBatchTable() {
  CTarnikApp& app = Sheet().App();
  BatchTableOptions options;
  options.formatTime = app.settings.formatTime;
  options.showAllColumns = app.settings.showAllColumns != 0;
  options.showBatchSummary = app.settings.showBatchSummary != 0;
  options.supportYwd = app.settings.supportYwd != 0;
  options.ogpMode = app.ogpMode;
  options.now = CKVETime::FromSystemClockUtc();
  options.database = Sheet().Environment().database;
  m_table.FillBatchTable(app.batches, options);
  FillGrid(*m_grid, m_table.Rows(), 1, 1);
  if (!app.batches.empty()) Sheet().SetGridBackgroundForMode(*m_grid);
  // Column widths are settled first, because the sheet is widened to them next.
  ApplyColumnView();
  Sheet().WidenToShowColumns(*m_grid);
}

void CPageBatch::ApplyColumnView() {
  // Resize events can arrive before the first fill, while the grid still has no columns.
  if (m_grid->GetColumnCount() == 0) return;
  m_grid->AutoSizeColumns();
  // Hidden columns stay in the grid with width 0. Auto-sizing gives them a width again, so this
  // has to follow it each time.
  for (int c = 0; c < CBatchTable::kColumns; ++c)
    if (m_table.IsColumnHidden(c)) m_grid->SetColumnWidth(c, 0);
  m_grid->update();
}

void CPageBatch::SetShowAllColumns(bool all) {
  Sheet().App().settings.showAllColumns = all ? 1 : 0;
  // Drops the focus cell before the refill, so it cannot stay in a column that is about to be
  // hidden.
  m_grid->SetFocusCell(-1, -1);
  FillBatchTable();
}

void CPageBatch::ShowContextMenu(const QPoint& global) {
  QMenu menu(this);
  QMenu* toggle = menu.addMenu("Quick Toggle");
  QAction* all = toggle->addAction("Show All Columns");
  QAction* standard = toggle->addAction("Standard Columns");
  all->setCheckable(true);
  standard->setCheckable(true);
  const bool showAll = Sheet().App().settings.showAllColumns != 0;
  all->setChecked(showAll);
  standard->setChecked(!showAll);
  menu.addSeparator();
  menu.addAction("Cancel");
  // A menu closed without a choice returns null, which matches neither action, and "Cancel"
  // matches neither as well, so the view stays as it is.
  QAction* chosen = menu.exec(global);
  if (chosen == all) SetShowAllColumns(true);
  if (chosen == standard) SetShowAllColumns(false);
}

void CPageBatch::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  m_note->setGeometry(0, 0, w, 16);
  // The grid ends 24 pixels above the bottom: at h = 400 it covers 20 to 376. The progress bar and
  // the elapsed time share the strip below, and Scan() hides the one after showing the other.
  m_grid->setGeometry(0, 20, w, h - 44);
  m_wait->setGeometry(30, 30, w - 60, 120);
  m_progress->setGeometry(0, h - 20, w, 18);
  m_elapsed->setGeometry(0, h - 22, w, 20);
  ApplyColumnView();
}
