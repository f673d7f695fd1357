/*
 * Shows the entries of a node selection model in a grid and feeds header clicks and edits back
 * into that model, after which the grid is built again from it. The sheet drives the page:
 * OnSetActive takes a new model if the P1 layout was replaced, fills the grid and asks for the
 * folder watch, and OnKillActive copies the entries back to the layout. Row 0 of the grid holds
 * the titles, so grid row r shows entry r - 1.
 */
#include "programs/export/wizard/gui/CPageNodes.h"

#include <QResizeEvent>

#include "programs/export/engine/COGPLayout.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"
#include "programs/export/wizard/gui/GridFill.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "ui/CHyperlinkStatic.h"
#include "ui/CLabel.h"
#include "ui/GridCellCheck.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"

using namespace Kve::Wizard;

namespace {

// The order fixes the column numbers used below: 0 is the check box, 3 and 4 are the choice lists.
const char* const kTitles[7] = {"Selected", "Node", "Object", "Computation", "Data Record Type", "Node Id",
                                "Object Id"};

}  // namespace

CPageNodes::CPageNodes(CTarnikSheet& sheet) : CWizardPage(sheet, PageNodes) {
  m_label = new CLabel("Select P1 Positioning Records...", this, 1060);
  m_label->SetPointSize(12).SetForeColor(kActiveCaption);
  m_link = new CHyperlinkStatic("More about OGP...", this);
  m_link->SetLinkTarget(QString::fromStdString(sheet.Environment().ogpLink));
  m_link->setVisible(sheet.App().ogpMode == 1);
  m_grid = new CGridCtrl(0, 0, 0, 0, this);
  m_grid->SetDlgCtrlID(1061);
  m_grid->SetNotifyHandler([this](const GridNotification& n) -> std::intptr_t {
    if (n.code == NM_CLICK && n.row == 0) OnHeaderClick(n.column);
    if (n.code == LVN_ENDLABELEDIT && n.row > 0) OnCellEdited(n.row, n.column, m_grid->GetItemText(n.row, n.column));
    return 0;
  });
  CreateModel();
}

void CPageNodes::CreateModel() {
  CTarnikSheet& sheet = Sheet();
  // Replaces any earlier model, so edits that OnKillActive has not yet copied to a layout are
  // dropped here.
  m_model = std::make_unique<CNodeSelection>(sheet.Environment().nodes, sheet.GetComputationChoices());
  m_model->sortColumn = sheet.App().settings.nodesColumn;
  m_model->ascending = sheet.App().settings.nodesAscending;
  m_model->itemAlign = CNodeSelection::AlignmentOf(sheet.App().settings.itemAlignment);
  m_model->propAlign = CNodeSelection::AlignmentOf(sheet.App().settings.propAlignment);
  // Without a P1 layout the model keeps the entries it was constructed with; OnSetActive builds a
  // new one once the pointer differs.
  if (COGPLayout* p1 = sheet.Environment().ogpLayouts[0]) m_model->entries = p1->nodeList;
  m_model->SortEntries();
  m_layout = sheet.Environment().ogpLayouts[0];
}

void CPageNodes::OnSetActive() {
  // A rebuilt P1 layout (the batches were read since) brings its own list.
  if (m_layout != Sheet().Environment().ogpLayouts[0]) CreateModel();
  Sheet().SetWizardButtons(0x3);
  BuildNodeTable();
  // The sheet ignores this unless ogpMode is 0; in other modes it watches for the layout page
  // only.
  Sheet().StartLayoutWatch(PageNodes);
}

bool CPageNodes::OnKillActive() {
  if (COGPLayout* p1 = Sheet().Environment().ogpLayouts[0]) p1->nodeList = m_model->entries;
  Sheet().StopLayoutWatchAndSave();
  return true;
}

int CPageNodes::OnWizardBack() { return Sheet().App().ogpMode == 1 ? int(PageBatch) : kStay; }

int CPageNodes::OnWizardNext() {
  const CNodeSelection::NextResult result = m_model->CheckNext();
  if (result != CNodeSelection::NextOk) {
    Sheet().ShowMessage(0, CNodeSelection::NextMessage(result));
    return kStay;
  }
  return Sheet().App().ogpMode == 1 ? int(PageLayout) : kStay;
}

void CPageNodes::OnTimer(int id) {
  if (id == CTarnikSheet::kTimerLayouts) Sheet().ListProjectLayouts(true);
}

void CPageNodes::BuildNodeTable() {
  std::vector<Row> rows;
  Row titles(7);
  for (int c = 0; c < 7; ++c) {
    titles[std::size_t(c)].text = kTitles[c];
    titles[std::size_t(c)].align = c >= 5 ? Align::Centre : Align::Left;
  }
  rows.push_back(titles);
  for (const Row& row : m_model->TableRows()) rows.push_back(row);
  FillGrid(*m_grid, rows, 1, 0);
  if (!m_model->entries.empty()) Sheet().SetGridBackgroundForMode(*m_grid);
  const Choices& computations = m_model->ComputationChoices();
  const Choices records = CNodeSelection::RecordTypeChoices();
  // The grid takes unsigned values; a negative one wraps modulo 2^32, so -1 is passed as
  // 4294967295.
  auto unsignedValues = [](const std::vector<std::int32_t>& v) { return std::vector<std::uint32_t>(v.begin(), v.end()); };
  const auto computationValues = unsignedValues(computations.values);
  const auto recordValues = unsignedValues(records.values);
  for (std::size_t i = 0; i < m_model->entries.size(); ++i) {
    const int row = int(i) + 1;
    // An entry with an empty Node cell stays plain text, without check box or choice lists.
    if (m_grid->GetItemText(row, 1).empty()) continue;
    SetGridCellKind(*m_grid, nullptr, row, 0, GCK_CHECK, m_grid->GetItemText(row, 0), DT_CENTER, 0, -1, nullptr,
                    nullptr, false);
    if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(row, 0))) check->SetCheck(m_model->entries[i].selected);
    SetGridCellKind(*m_grid, nullptr, row, 3, GCK_COMBO, m_grid->GetItemText(row, 3), DT_LEFT, 0, -1,
                    &computations.names, &computationValues, false);
    SetGridCellKind(*m_grid, nullptr, row, 4, GCK_COMBO, m_grid->GetItemText(row, 4), DT_LEFT, 0, -1, &records.names,
                    &recordValues, false);
    // The kinds reset the looks: the model's colours go back on.
    const Row cells = m_model->EntryRow(i);
    for (int c : {0, 3, 4}) m_grid->SetItemFgColour(row, c, cells[std::size_t(c)].fg);
  }
  m_grid->SetSortColumn(m_model->sortColumn);
  m_grid->SetSortAscending(m_model->ascending);
  if (m_grid->GetColumnCount() > 0) m_grid->FitColumnsToWindow();
  m_grid->update();
}

void CPageNodes::OnHeaderClick(int column) {
  m_model->OnHeaderClick(column);
  // Kept in the settings so that the next CreateModel starts with the same order.
  Sheet().App().settings.nodesColumn = m_model->sortColumn;
  Sheet().App().settings.nodesAscending = m_model->ascending;
  BuildNodeTable();
}

void CPageNodes::OnCellEdited(int row, int column, const std::string& text) {
  // In column 0 the state of the check box counts, not the cell's text; the model gets it as yes
  // or no.
  std::string value = text;
  if (column == 0)
    if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(row, 0))) value = check->GetCheck() ? "yes" : "no";
  // Needs row >= 1, which the notify handler ensures: row 3 edits entry 2, while row 0 would wrap
  // to a huge index.
  m_model->EditCell(std::size_t(row - 1), column, value);
  BuildNodeTable();
}

void CPageNodes::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At the minimum page width of 528 the label ends at 528 * 3 / 4 = 396, just where the link
  // starts (528 - 132), so the two do not overlap at that width or above.
  m_label->setGeometry(0, 0, width() * 3 / 4, 40);
  m_link->setGeometry(width() - 132, 4, 132, 16);
  m_grid->setGeometry(0, 44, width(), height() - 44);
  // The grid is created without columns, and a resize can arrive before the first fill.
  if (m_grid->GetColumnCount() > 0) m_grid->FitColumnsToWindow();
}
