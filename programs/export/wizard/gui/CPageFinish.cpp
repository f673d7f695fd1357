/*
 * Draws the summary on each activation and hands the chosen output settings to the OGP layouts
 * when the user finishes. OnSetActive analyses the application's headers and batches into
 * m_findings, then fills both the grid and the label from that one result, so the two agree. It
 * also starts the layout watch, which OnWizardFinish stops after the OGP layouts have been
 * rewritten.
 */
#include "programs/export/wizard/gui/CPageFinish.h"

#include <QResizeEvent>

#include "programs/export/engine/COGPLayout.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"
#include "programs/export/wizard/gui/FindingIcons.h"
#include "programs/export/wizard/gui/GridFill.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "ui/CLabel.h"
#include "ui/GridCtrl.h"

using namespace Kve::Wizard;

CPageFinish::CPageFinish(CTarnikSheet& sheet) : CWizardPage(sheet, PageFinish) {
  m_label = new CLabel("Select Finish to start exporting using the selected layout", this, 1046);
  m_label->SetPointSize(12).SetForeColor(kActiveCaption);
  m_grid = new CGridCtrl(0, 0, 0, 0, this);
  m_grid->SetDlgCtrlID(1049);
  m_grid->SetEditable(false);
  m_grid->SetListMode(true);
  m_grid->SetBkColor(kWhite);
  // The page owns the image list and the grid gets a plain pointer, so replacing m_icons means
  // giving the grid the new list too.
  m_icons = MakeFindingIcons();
  m_grid->SetImageList(m_icons.get());
}

CPageFinish::~CPageFinish() = default;

std::string CPageFinish::LabelText() const { return m_label->Text().toStdString(); }

void CPageFinish::OnSetActive() {
  CTarnikApp& app = Sheet().App();
  int enabled = 0;
  for (const auto& h : app.headers) enabled += h->header.output.IsEnabled() ? 1 : 0;
  Sheet().SetWizardButtons(enabled > 0 ? 0x5 : 0x9);
  // The focus leaves the hidden Next for Finish, not for Back: Enter
  // finishes. Without a layout to export it stays off the buttons.
  if (QWidget* finish = Sheet().GetDlgItem(CResizablePropertySheet::kIdFinish); finish && enabled > 0)
    finish->setFocus(Qt::OtherFocusReason);
  else if (m_grid)
    m_grid->setFocus(Qt::OtherFocusReason);
  // Reset drops the findings of the last visit. The database and line records go in before the
  // analysis, which learns of the OGP layouts only whether each one exists.
  m_findings.Reset();
  m_findings.SetDatabase(Sheet().Environment().database);
  m_findings.SetMainlines(&app.LineRecords());
  const auto& layouts = Sheet().Environment().ogpLayouts;
  m_findings.AnalyseLayouts(app.headers, app.batches, app.ogpMode,
                            {layouts[0] != nullptr, layouts[1] != nullptr, layouts[2] != nullptr});
  std::vector<Row> rows;
  const auto overview = m_findings.FillOverview();
  // One grid row per entry, in order, so row r below is overview[r] when the icons are set.
  for (const auto& entry : overview) rows.push_back(Row(1, entry.cell));
  FillGrid(*m_grid, rows, 0, 0);
  for (std::size_t r = 0; r < overview.size(); ++r)
    if (m_icons->HasImage(overview[r].icon)) m_grid->SetItemImage(int(r), 0, overview[r].icon);
  if (m_grid->GetColumnCount() > 0) m_grid->FitColumnsToWindow();
  m_label->ChangeText(QString::fromStdString(m_findings.SummarySentence()));
  Sheet().StartLayoutWatch(PageFinish);
}

int CPageFinish::OnWizardBack() { return PageLayout; }

bool CPageFinish::OnWizardFinish() {
  CTarnikApp& app = Sheet().App();
  const auto& layouts = Sheet().Environment().ogpLayouts;
  // The OGP layouts take the output settings chosen on the layout page and
  // rewrite their files.
  if (app.ogpMode == 1 && app.headers.size() == 1 && layouts[0]) {
    layouts[0]->output = app.headers[0]->header.output;
    layouts[0]->header.output = app.headers[0]->header.output;
    layouts[0]->Regenerate();
  } else if (app.ogpMode == 2 && app.headers.size() == 2) {
    // Slot 0 is the P1 layout, so the P2 pair is shifted by one: headers[1] feeds layouts[2]. Both
    // output copies are set before Regenerate; a null slot is passed over.
    for (std::size_t k = 0; k < 2; ++k)
      if (COGPLayout* layout = layouts[k + 1]) {
        layout->output = app.headers[k]->header.output;
        layout->header.output = app.headers[k]->header.output;
        layout->Regenerate();
      }
  }
  Sheet().StopLayoutWatchAndSave();
  return true;
}

void CPageFinish::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_label->setGeometry(0, 0, width(), 40);
  m_grid->setGeometry(0, 44, width(), height() - 44);
  if (m_grid->GetRowCount() > 0) m_grid->FitColumnsToWindow();
}
