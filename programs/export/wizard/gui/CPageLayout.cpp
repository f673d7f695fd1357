/*
 * Lets the user choose, switch on, create and delete export layouts and edit the output settings
 * of the selected one. The selection is an index into App().headers kept in m_model, and row
 * numbers carry meaning: layout row i + 1 is headers[i], property row r is setting r. Grid
 * notifications and buttons change the model or the header; SetupLayoutList then redraws the upper
 * table, and UpdateSelection or FillPropertyValues the lower one. That order matters because
 * SetupLayoutList may pick a default selection. While the layout watch runs, OnTimer relists the
 * layouts and restores the selection by file path.
 */
#include "programs/export/wizard/gui/CPageLayout.h"

#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <filesystem>

#include "core/AnsiText.h"
#include "core/FileSystemUtilities.h"
#include "core/StoredPathOnDisk.h"
#include "layout/ChoiceLists.h"
#include "ui/CKVEFileDialog.h"
#include "programs/export/engine/COGPLayout.h"
#include "programs/export/wizard/gui/CTarnikSheet.h"
#include "programs/export/wizard/gui/CellButtonData.h"
#include "programs/export/wizard/gui/GridFill.h"
#include "programs/export/wizard/model/MosvaneLibrary.h"
#include "programs/export/wizard/model/WizardDatabase.h"
#include "programs/export/wizard/model/WizardLayouts.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "programs/export/wizard/model/WizardText.h"
#include "ui/CLabel.h"
#include "ui/GridCellCheck.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/SysColours.h"

using namespace Kve::Wizard;

namespace {

// The index is the property row number that PropertyValue, RowChoices, the grid handler and the
// model calls use, so an entry moved here has to move in all of them. Row 9 is relabelled
// "Transducer:" for trigger kind 6.
const char* const kPropertyLabels[CLayoutSelection::kPropertyRows] = {
    "Export Folder:", "Export File:", "File Mode:",   "File Header:",   "Coordinate Reference System File",
    "Comment Records File", "Trigger:", "Node:", "Computation:", "System:", "Update Rate:", "User Defined:"};

// The stored path is what the user sees, but the existence test runs on its on-disk form. The
// error_code overload does not throw on a file system error; exists then returns false and the
// path is shown as not found.
std::string HeaderFileText(const std::string& path) {
  if (path.empty()) return "[not selected]";
  std::error_code error;
  return std::filesystem::exists(Kve::StoredPathOnDisk(path), error) ? path : path + " (FILE NOT FOUND)";
}

// Columns as wide as their contents; a last column that leaves the table
// short of the window takes up the rest (again whenever the page is resized).
void FitColumns(CGridCtrl& grid) {
  grid.AutoSizeColumns();
  grid.ExpandLastColumn();
}

}  // namespace

CPageLayout::~CPageLayout() = default;

// Whether the mouse is on the button at the right end of a value cell (the
// cell's text is edited in place, the button opens the dialog).
bool CPageLayout::OnCellButton(int row) const {
  CRect cell;
  // Without a cell rectangle there is no button to hit. Otherwise the strip is one scroll bar
  // width plus a pixel: with cell.right at 300 and a width of 17, x from 282 to 300 counts. The
  // mouse is read from QCursor and mapped to the viewport, as the caller passes only a row.
  if (!m_properties->GetCellRect(row, 1, cell)) return false;
  const QPoint at = m_properties->viewport()->mapFromGlobal(QCursor::pos());
  return at.y() >= cell.top && at.y() <= cell.bottom && at.x() <= cell.right &&
         at.x() >= cell.right - GetVScrollWidth() - 1;
}

CPageLayout::CPageLayout(CTarnikSheet& sheet) : CWizardPage(sheet, PageLayout) {
  const std::int32_t mode = sheet.App().ogpMode;
  const char* title = mode == 1   ? "OGP P1 Layout"
                      : mode == 2 ? "OGP P2 General Event and Time-related Event Layout"
                                  : "Available Layouts";
  m_title = new CLabel(title, this, 1063);
  // Both tables start with no rows. Their handlers use m_model, which is created only at the end
  // of this constructor, so nothing before that point may fill them.
  m_layouts = new CGridCtrl(0, 0, 0, 0, this);
  m_layouts->SetDlgCtrlID(1012);
  m_layouts->SetListMode(true);
  m_layouts->SetSingleRowSelection(true);
  m_layouts->SetNotifyHandler([this](const GridNotification& n) -> std::intptr_t {
    // Row 0 is the heading and sorts; the rows below it are layouts.
    if (n.code == NM_CLICK && n.row == 0) OnHeaderClick(n.column);
    if (n.code == NM_CLICK && n.row > 0) SelectLayout(int(m_layouts->GetItemData(n.row, 0)));
    // The arrow keys move the focus cell and select its row: the layout follows.
    if (n.code == LVN_ITEMCHANGED && n.row > 0 && m_layouts->IsCellSelected(n.row, n.column) &&
        int(m_layouts->GetItemData(n.row, 0)) != m_model->selected)
      SelectLayout(int(m_layouts->GetItemData(n.row, 0)));
    // Column 1 is left out because it carries the enable check box, where a quick double click
    // should not open the editor.
    if (n.code == NM_DBLCLK && n.row > 0 && n.column >= 2) OpenEditor(false);
    if (n.code == NM_RCLICK) {
      // In an OGP mode a right click leaves the selection as it is. UpdateSelection runs before
      // the menu opens, so the property table already shows the layout that the menu will act on.
      if (!Sheet().App().ogpMode && n.row > 0) m_model->selected = int(m_layouts->GetItemData(n.row, 0));
      UpdateSelection();
      ShowLayoutMenu(QCursor::pos(), false);
    }
    if (n.code == LVN_ENDLABELEDIT && n.row > 0 && n.column == 1)
      if (auto* check = dynamic_cast<CGridCellCheck*>(m_layouts->GetCell(n.row, 1)))
        OnLayoutChecked(n.row, check->GetCheck());
    return 0;
  });
  m_group = new QGroupBox("Properties", this);
  m_properties = new CGridCtrl(0, 0, 0, 0, this);
  m_properties->SetDlgCtrlID(1013);
  m_properties->SetNotifyHandler([this](const GridNotification& n) -> std::intptr_t {
    if (n.code == LVN_ENDLABELEDIT && n.column == 1) OnPropertyEdited(n.row);
    if (n.code == LVN_ENDLABELEDIT && n.column == 0 && (n.row == 4 || n.row == 5)) {
      auto checked = [this](int row) {
        auto* check = dynamic_cast<CGridCellCheck*>(m_properties->GetCell(row, 0));
        return check && check->GetCheck();
      };
      // The two check boxes are passed on together, whichever was clicked, and the table is
      // refilled only if the model returns true.
      if (m_model->SetHeaderRecordFilesUsed(checked(4), checked(5))) FillPropertyValues();
    }
    if (n.code == NM_DBLCLK && (n.row == 0 || n.row == 1)) EditExportFileName();
    if (n.code == NM_DBLCLK && (n.row == 4 || n.row == 5)) BrowseHeaderRecordsFile(n.row);
    if (n.code == NM_CLICK && n.column == 1 && (n.row == 1 || n.row == 4 || n.row == 5) && OnCellButton(n.row))
      n.row == 1 ? EditExportFileName() : BrowseHeaderRecordsFile(n.row);
    if (n.code == NM_RCLICK) ShowLayoutMenu(QCursor::pos(), true);
    return 0;
  });
  m_buttons = std::make_unique<CellButtonData>();
  m_new = new QPushButton(mode ? "Defaults..." : "New...", this);
  m_edit = new QPushButton("Edit...", this);
  m_delete = new QPushButton("Delete...", this);
  m_generate = new QPushButton("Generate", this);
  // The loop numbers the buttons 1044 to 1047, then Edit is moved to 1043. The final ids are New
  // 1044, Edit 1043, Delete 1046 and Generate 1047, so Button(1045) returns null.
  int id = 1044;
  for (QPushButton* b : {m_new, m_edit, m_delete, m_generate}) b->setProperty("controlId", id++);
  m_edit->setProperty("controlId", 1043);
  m_delete->setProperty("controlId", 1046);
  m_generate->setProperty("controlId", 1047);
  // With an OGP mode this button reads "Defaults..." and goes through DeleteLayout, which asks for
  // a reset instead of a deletion.
  connect(m_new, &QPushButton::clicked, this, [this] {
    if (Sheet().App().ogpMode) DeleteLayout();
    else OpenEditor(true);
  });
  connect(m_edit, &QPushButton::clicked, this, [this] { OpenEditor(false); });
  connect(m_delete, &QPushButton::clicked, this, [this] { DeleteLayout(); });
  auto* generators = new QMenu(m_generate);
  connect(generators->addAction("Google Earth KML..."), &QAction::triggered, this, [this] { GenerateLayout(2); });
  connect(generators->addAction("Visual Works..."), &QAction::triggered, this, [this] { GenerateLayout(1); });
  m_generate->setMenu(generators);
  if (!sheet.Mosvane().IsLoaded())
    for (QPushButton* b : {m_new, m_edit, m_generate}) b->setToolTip(MosvaneLibrary::kNotInstalled);
  m_model = std::make_unique<CLayoutSelection>(sheet.App().headers, mode);
}

QPushButton* CPageLayout::Button(int id) const {
  for (QPushButton* b : {m_new, m_edit, m_delete, m_generate})
    if (b->property("controlId").toInt() == id) return b;
  return nullptr;
}

void CPageLayout::OnSetActive() {
  Sheet().SetWizardButtons(0x3);
  // An edited header names the database it was edited for.
  m_model->SetDatabaseName(TemplateDatabase());
  // The list comes first since it settles the default selection that UpdateSelection then shows.
  // The watch starts last, when the page is complete.
  SetupLayoutList();
  UpdateSelection();
  Sheet().StartLayoutWatch(PageLayout);
}

// Only the P1 mode goes back by way of the nodes page; the other modes return straight to the data
// selection.
int CPageLayout::OnWizardBack() { return Sheet().App().ogpMode == 1 ? int(PageNodes) : int(PageBatch); }

int CPageLayout::OnWizardNext() {
  // Message id 0 means there is no objection. Otherwise the layout concerned is selected first, so
  // that its properties are on view behind the message; a negative header index leaves the
  // selection alone. The page then stays.
  const CheckResult result = m_model->CheckLayouts();
  if (result.messageId == 0) return PageFinish;
  if (result.headerIndex >= 0) SelectLayout(result.headerIndex);
  Sheet().ShowMessage(result.messageId, result.text);
  return kStay;
}

void CPageLayout::OnCancel() { Sheet().StopLayoutWatchAndSave(); }

void CPageLayout::OnTimer(int id) {
  if (id != CTarnikSheet::kTimerLayouts) return;
  const CRynexHeader* selected = m_model->Selected();
  // The path is copied before the relisting, which may replace the header objects. An index would
  // not do either, since layouts can appear, vanish or change places. If the path is no longer
  // listed, the selection stays at -1 and SetupLayoutList asks the model for a default.
  const std::string path = selected ? selected->filePath : std::string();
  Sheet().ListProjectLayouts(true);
  m_model->selected = -1;
  const auto& headers = Sheet().App().headers;
  for (std::size_t i = 0; i < headers.size() && !path.empty(); ++i)
    if (headers[i]->header.filePath == path) {
      m_model->selected = int(i);
      break;
    }
  SetupLayoutList();
  UpdateSelection();
}

// Redraws only the upper table. A caller that may have changed the selection or the settings has
// to follow it with UpdateSelection or FillPropertyValues.
void CPageLayout::SetupLayoutList() {
  m_model->SelectDefault();
  const std::vector<Row> rows = m_model->LayoutRows();
  FillGrid(*m_layouts, rows, 1, 1);
  const bool ogp = Sheet().App().ogpMode != 0;
  const auto& headers = Sheet().App().headers;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // Row 0 of both the grid and the row list is the heading, so headers[0] sits in row 1 and its
    // text is rows[1][1].
    const int row = int(i) + 1;
    // Only free layouts can be switched on and off here; in the OGP modes column 1 stays the plain
    // cell that FillGrid made.
    if (!ogp) {
      SetGridCellKind(*m_layouts, nullptr, row, 1, GCK_CHECK, rows[i + 1][1].text, DT_LEFT, 0, -1, nullptr, nullptr,
                      false);
      if (auto* check = dynamic_cast<CGridCellCheck*>(m_layouts->GetCell(row, 1)))
        check->SetCheck(headers[i]->header.output.IsEnabled());
    }
    m_layouts->SetItemData(row, 1, LPARAM(i));
  }
  if (!headers.empty()) Sheet().SetGridBackgroundForMode(*m_layouts);
  m_layouts->SetSortColumn(Sheet().App().settings.layoutColumn);
  m_layouts->SetSortAscending(Sheet().App().settings.layoutAscending);
  // Marks the whole row from column 1 on: a selected index of 2 highlights grid row 3. With
  // nothing selected no range is set.
  if (m_model->selected >= 0)
    m_layouts->SetSelectedRange(m_model->selected + 1, 1, m_model->selected + 1, CLayoutSelection::kLayoutColumns - 1);
  FitColumns(*m_layouts);
  Sheet().WidenToShowColumns(*m_layouts);
  m_layouts->update();
}


void CPageLayout::SelectLayout(int index) {
  // Any index outside the header list becomes -1, meaning no selection, so callers need not check
  // the range.
  m_model->selected = index >= 0 && index < int(Sheet().App().headers.size()) ? index : -1;
  UpdateSelection();
}

// Brings the buttons and the property table in line with the model. It ends in FillPropertyValues,
// so callers need no refill of their own.
void CPageLayout::UpdateSelection() {
  const bool selected = m_model->Selected() != nullptr;
  const bool editor = Sheet().Mosvane().IsLoaded();
  m_edit->setEnabled(selected && editor);
  m_delete->setEnabled(selected);
  // In an OGP mode this button resets to defaults, which needs no editor, so it stays available
  // when the editor is not loaded.
  m_new->setEnabled(editor || Sheet().App().ogpMode != 0);
  m_generate->setEnabled(editor);
  if (Sheet().App().ogpMode) {
    m_new->setText("Defaults...");
    for (QPushButton* b : {m_edit, m_delete, m_generate}) {
      b->setEnabled(false);
      b->hide();
    }
  }
  FillPropertyValues();
}

// Needs a selected layout, as the header is dereferenced without a test; FillPropertyValues calls
// it only when there is one.
std::string CPageLayout::PropertyValue(int row) const {
  const CRynexHeader* h = m_model->Selected();
  const CQOutput& o = h->output;
  // An empty update list reads as code 1, the same default that FillPropertyValues uses for its
  // lookup.
  const std::int32_t firstCode = o.systemUpdates.empty() ? 1 : o.systemUpdates.front();
  switch (row) {
    // (the folder as the disk names it: a cell of the disk's names)
    case 0: return Kve::StoredPathOnDisk(o.folder);
    case 1: return o.fileNamePattern;
    case 2: return ChoiceText(2, (o.outputFlags & CQOutput::FlagOverwrite) ? 1 : 0);
    case 3: return ChoiceText(3, o.headerMode);
    case 4: return HeaderFileText(o.crsFileName);
    case 5: return HeaderFileText(o.commentsFileName);
    case 6: return ChoiceText(6, o.triggerKind);
    case 7: return o.nodeId > 0 ? ChoiceText(7, o.nodeId) : "[not selected]";
    case 8: return o.adjustmentId > 0 ? ChoiceText(8, o.adjustmentId) : "[not selected]";
    case 9: {
      const std::int32_t id = o.systemIds.empty() ? 0 : o.systemIds.front();
      if (id == 0) return "[not selected]";
      const std::string text = ChoiceText(9, id);
      // -3 is a system of its own kind, not an unknown one.
      return id == -3 && text == "[unknown]" ? Format("%d", id) : text;
    }
    case 10: return ChoiceText(10, firstCode);
    // Row 11 shows the rate with two decimals: 1.5 gives "1.50 seconds" for trigger kind 0, and
    // "1.50 " without a unit for the others.
    default: return Format("%.2lf %s", o.updateRate, o.triggerKind == 0 ? "seconds" : "");
  }
}

// Rebuilds the lower table from the selected header, or empties it when there is none. Drawing can
// also change the header: an update code that is not offered is replaced before any row text is
// made, so the table shows the corrected value.
void CPageLayout::FillPropertyValues() {
  CRynexHeader* h = m_model->Selected();
  // An update code the trigger kind does not offer becomes "no code" with
  // a rate of one.
  if (h && ChoiceText(10, h->output.systemUpdates.empty() ? 1 : h->output.systemUpdates.front()) == "[unknown]") {
    // An empty list gets an element first, because front() needs one. A list {5, 2} whose 5 is not
    // offered becomes {0, 2}; the later entries are not touched.
    if (h->output.systemUpdates.empty()) h->output.systemUpdates.push_back(0);
    h->output.systemUpdates.front() = 0;
    SetUpdateRate(h->output, 1.0);
  }
  // (the layout's name is its own 8-bit text)
  m_group->setTitle(h ? QString::fromStdString(Kve::AnsiToUtf8(Format("Properties Layout %s", h->name.c_str())))
                      : "Properties");
  std::vector<Row> rows;
  if (h) {
    std::vector<std::string> systemTexts;
    std::vector<std::uint32_t> systemValues;
    // The number of systems on offer decides how many extra rows the model asks for. It is counted
    // for trigger kind 2 only; for the other kinds the model is given 0.
    if (h->output.triggerKind == 2) RowChoices(9, systemTexts, systemValues);
    const std::vector<bool> shown = m_model->PropertyRowsShown(int(systemTexts.size()));
    for (int r = 0; r < CLayoutSelection::kPropertyRows; ++r) {
      Row row(2);
      row[0].text = kPropertyLabels[r];
      if (r == 9 && h->output.triggerKind == 6) row[0].text = "Transducer:";
      row[1].text = PropertyValue(r);
      row[1].diskName = r == 0;
      row[1].fg = h->output.IsEnabled() ? m_model->PropertyValueColour(r, row[1].text) : kGreyText;
      rows.push_back(row);
    }
    for (std::size_t r = CLayoutSelection::kPropertyRows; r < shown.size(); ++r) {
      Row row(2);
      // Extra rows come in pairs after the twelve fixed ones, a system and then its update rate.
      // Rows 12 and 13 give j = 1, rows 14 and 15 give j = 2; entry 0 of both lists is already
      // shown in rows 9 and 10.
      const std::size_t j = (r - CLayoutSelection::kPropertyRows) / 2 + 1;
      const bool systemRow = (r - CLayoutSelection::kPropertyRows) % 2 == 0;
      row[0].text = systemRow ? "Another System:" : "Update Rate:";
      const auto& o = h->output;
      const std::int32_t system = j < o.systemIds.size() ? o.systemIds[j] : 0;
      const std::int32_t code = j < o.systemUpdates.size() ? o.systemUpdates[j] : 1;
      row[1].text = systemRow ? (system == 0 ? std::string("[not selected]") : ChoiceText(9, system))
                              : ChoiceText(int(r), code);
      // Both rows of a pair are tinted while the pair has no positive system id, which marks the
      // slot as still free.
      if (!(j < o.systemIds.size() && o.systemIds[j] > 0)) row[0].bg = row[1].bg = Rgb(255, 220, 220);
      rows.push_back(row);
    }
    m_buttons->Clear();
    FillGrid(*m_properties, rows, 0, 1);
    const bool editable = h->output.IsEnabled();
    const bool readOnlyLayout = (h->readonlyFlags & CRynexHeader::ReadonlyLayout) != 0;
    for (int r = 0; r < int(rows.size()); ++r) {
      std::vector<std::string> texts;
      std::vector<std::uint32_t> values;
      RowChoices(r, texts, values);
      // A disabled layout locks every row. A read-only one locks rows 1 to 5 and leaves the
      // trigger and the rows after it open, and an OGP mode locks the file header row. Locked rows
      // fall through to the read-only branches below.
      const bool locked = !editable || (readOnlyLayout && r >= 1 && r <= 5) || (r == 3 && Sheet().App().ogpMode != 0);
      // Having choices is what makes a row a drop-down, so this test comes before the fixed row
      // numbers. Rows 7 to 9 can therefore be lists for one trigger kind and plain text for
      // another.
      if (!texts.empty() && !locked)
        SetGridCellKind(*m_properties, nullptr, r, 1, GCK_COMBO, rows[std::size_t(r)][1].text, DT_LEFT, 0, -1, &texts,
                        &values, false);
      else if (r == 1 && !locked)
        SetGridCellKind(*m_properties, m_buttons.get(), r, 1, GCK_TEXT | GCK_BROWSE, rows[1][1].text, DT_LEFT, 0, -1,
                        nullptr, nullptr, false);
      else if ((r == 4 || r == 5) && !locked)
        SetGridCellKind(*m_properties, m_buttons.get(), r, 1, GCK_READONLY_TEXT | GCK_BROWSE | GCK_INFO,
                        rows[std::size_t(r)][1].text, DT_LEFT, 0, -1, nullptr, nullptr, false);
      else if (r == 11 && !locked)
        SetGridCellKind(*m_properties, nullptr, r, 1, GCK_TEXT, rows[11][1].text, DT_LEFT, 0, -1, nullptr, nullptr, false);
      else if (rows[std::size_t(r)][1].diskName)
        m_properties->SetReadOnly(true, r, 1);  // (a cell of the disk's names, as FillGrid made it)
      else
        SetGridCellKind(*m_properties, nullptr, r, 1, GCK_READONLY_TEXT, rows[std::size_t(r)][1].text, DT_LEFT, 0, -1,
                        nullptr, nullptr, false);
      m_properties->SetItemFgColour(r, 1, rows[std::size_t(r)][1].fg);
      if (rows[std::size_t(r)][1].bg != kDefaultColour) m_properties->SetItemBkColour(r, 1, rows[std::size_t(r)][1].bg);
    }
    // Rows 4 and 5 carry the "use the file" check boxes in their labels.
    const std::int32_t useFlags[2] = {CQOutput::FlagUseCrsFile, CQOutput::FlagUseCommentsFile};
    for (int r = 4; r <= 5; ++r) {
      // The label cell itself becomes the check box; its edit arrives in the grid handler as
      // column 0 of row 4 or 5.
      SetGridCellKind(*m_properties, nullptr, r, 0, GCK_CHECK, kPropertyLabels[r], DT_LEFT, 0, -1, nullptr, nullptr,
                      false);
      if (auto* check = dynamic_cast<CGridCellCheck*>(m_properties->GetCell(r, 0)))
        check->SetCheck((h->output.outputFlags & useFlags[r - 4]) != 0);
    }
    // A row hidden for the layout shown before comes back when this one
    // shows it (the grid keeps its heights while the count stays).
    const int rowHeight = m_properties->GetDefaultCell(false, false)->GetHeight();
    // Unwanted rows get height 0 instead of being left out. Removing one would shift those below
    // it, and a row number would no longer name its property.
    for (std::size_t r = 0; r < shown.size(); ++r) m_properties->SetRowHeight(int(r), shown[r] ? rowHeight : 0);
  } else {
    FillGrid(*m_properties, rows, 0, 0);
  }
  FitColumns(*m_properties);
  Sheet().WidenToShowColumns(*m_properties);
  m_properties->update();
}

// Empty lists mean that the row offers no choice: FillPropertyValues then makes no drop-down, and
// OnPropertyEdited takes the text as typed. The lists are cleared first, so an early break leaves
// nothing from an earlier call.
void CPageLayout::RowChoices(int row, std::vector<std::string>& texts, std::vector<std::uint32_t>& values) const {
  texts.clear();
  values.clear();
  const CRynexHeader* h = m_model->Selected();
  const std::int32_t kind = h ? h->output.triggerKind : 0;
  switch (row) {
    case 2: GetWriteModeChoices(texts, values); break;
    case 3: GetHeaderModeChoices(true, texts, values); break;
    case 6: GetTriggerKindChoices(texts, values); break;
    case 10: GetUpdateIntervalChoices(1.0, kind, texts, values); break;
    case 9: {
      CRynexXml layout;
      // The systems are read from the layout file on each call, not from the header in memory. If
      // the file cannot be loaded the lists stay empty, and ChoiceText then answers "[unknown]".
      if (!h || !layout.Load(h->filePath, -1)) break;
      const Choices systems = WizardDatabase::LayoutSystemChoices(layout, kind, Sheet().Environment().database);
      texts = systems.names;
      values.assign(systems.values.begin(), systems.values.end());
      break;
    }
    case 7:
    case 8: {
      // Node and computation can be chosen for trigger kinds 3 and 5 only. The node list gets an
      // explicit "[not selected]" entry with value 0, which is the way to clear a node again.
      if (kind != 3 && kind != 5) break;
      Choices choices = row == 8 ? Sheet().GetComputationChoices() : Choices();
      if (row == 7) {
        choices.Add("[not selected]", 0);
        const Choices& nodes = Sheet().Environment().triggerNodes;
        for (std::size_t i = 0; i < nodes.names.size(); ++i) choices.Add(nodes.names[i], nodes.values[i]);
      }
      texts = choices.names;
      values.assign(choices.values.begin(), choices.values.end());
      break;
    }
    default:
      if (row < CLayoutSelection::kPropertyRows) break;
      // Past the fixed rows an odd offset is an update rate and an even one a system: row 13 lists
      // intervals, row 12 takes the list of row 9. The recursion goes one level deep, as row 9 has
      // its own case.
      if ((row - CLayoutSelection::kPropertyRows) % 2 == 1)
        GetUpdateIntervalList(1.0, kind, texts, values);
      else
        RowChoices(9, texts, values);  // another system: the same systems
      break;
  }
}

std::string CPageLayout::ChoiceText(int row, std::int32_t value) const {
  std::vector<std::string> texts;
  std::vector<std::uint32_t> values;
  RowChoices(row, texts, values);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (std::int32_t(values[i]) == value) return texts[i];
  return "[unknown]";
}

void CPageLayout::OnPropertyEdited(int row) {
  const std::string text = m_properties->GetItemText(row, 1);
  std::vector<std::string> texts;
  std::vector<std::uint32_t> values;
  RowChoices(row, texts, values);
  std::int32_t value = -1;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) value = std::int32_t(values[i]);
  // Read before the edit is stored, as StorePropertyEdit may change it. A new trigger kind later
  // redraws the layout list as well as the properties.
  const std::int32_t triggerBefore = m_model->Selected() ? m_model->Selected()->output.triggerKind : -1;
  // On a row with choices, text that matches none of them leaves value at -1 and nothing is
  // stored. Rows without choices carry on with -1 and are judged by their text.
  if (!texts.empty() && value < 0) return;
  if (const std::string refusal = m_model->PropertyTextRefusal(row, text); !refusal.empty()) {
    Sheet().ShowMessage(0, refusal);
    // Refilling puts the stored value back in place of the refused text.
    FillPropertyValues();
    return;
  }
  if (!m_model->StorePropertyEdit(row, text, value)) return;
  if (m_model->Selected() && m_model->Selected()->output.triggerKind != triggerBefore) SetupLayoutList();
  FillPropertyValues();
}

// The first batch decides the database; without batches the project database stands in.
std::string CPageLayout::TemplateDatabase() const {
  const auto& batches = Sheet().App().batches;
  return batches.empty() ? Sheet().Environment().projectDatabase : batches.front().databaseFile.path;
}

void CPageLayout::OpenEditor(bool newLayout) {
  if (!Sheet().Mosvane().IsLoaded()) return;
  // A new layout is requested by clearing the selection: Selected() then gives null and the
  // request carries an empty layout path.
  if (newLayout) m_model->selected = -1;
  // Stopping the watch also saves, so settings changed on this page are written before the editor
  // is given the file. The watch is restarted at once, so that OnTimer can bring in what the
  // editor changes.
  Sheet().StopLayoutWatchAndSave();
  Sheet().StartLayoutWatch(PageLayout);
  const CRynexHeader* h = m_model->Selected();
  const auto& batches = Sheet().App().batches;
  EditorRequest request = MakeLayoutEditorRequest(h ? h->filePath : std::string(), TemplateDatabase(),
                                                  batches.empty() ? std::string() : batches.front().pointDataFile.path,
                                                  0);
  Sheet().Mosvane().InvokeMosvane(request, &Sheet());
  UpdateSelection();
}

// The flags pick the generator, 2 for the KML menu entry and 1 for the Visual Works one. The
// selection is dropped because the request starts from no existing layout.
void CPageLayout::GenerateLayout(std::uint32_t flags) {
  if (!Sheet().Mosvane().IsLoaded()) return;
  m_model->selected = -1;
  Sheet().StopLayoutWatchAndSave();
  Sheet().StartLayoutWatch(PageLayout);
  const auto& batches = Sheet().App().batches;
  EditorRequest request = MakeLayoutEditorRequest(
      std::string(), TemplateDatabase(), batches.empty() ? std::string() : batches.front().pointDataFile.path, flags);
  Sheet().Mosvane().InvokeMosvane(request, &Sheet());
  UpdateSelection();
}

void CPageLayout::DeleteLayout() {
  const std::int32_t mode = Sheet().App().ogpMode;
  const CRynexHeader* h = m_model->Selected();
  // An OGP mode asks for a reset, even with nothing selected; otherwise a question is put only
  // when there is a layout to delete. Any answer but the confirming one leaves the file alone.
  if (mode) {
    const QString text = QString::fromStdString(
        Format("Select OK to reset all layout settings to default OGP %s settings", mode == 1 ? "P1" : "P2"));
    if (QMessageBox::warning(this, "Tarnik", text, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) return;
  } else if (h) {
    const QString text = QString::fromStdString("Do you want to move \"" + FilePart(h->filePath) + "\" to the trash?");
    if (QMessageBox::question(this, "Tarnik", text) != QMessageBox::Yes) return;
  }
  // Only the file goes. The header list and the tables are not changed here; they follow when
  // OnTimer relists the project's layouts.
  if (h) Kve::DeleteToRecycleBin(h->filePath);
}

void CPageLayout::EditExportFileName() {
  CRynexHeader* h = m_model->Selected();
  if (!h || !Sheet().Mosvane().HasFormatSpecifier()) return;
  FormatSpecifierRequest request{};
  request.Kind = 7;
  request.LayoutKind = 0;
  const std::string joined = h->output.folder + "/" + h->output.fileNamePattern;
  // The request starts zeroed and copy() adds no terminator, so the strict comparison leaves room
  // for at least one zero at the end. Text that is too long is not copied and its field stays
  // empty.
  if (joined.size() < sizeof request.Text) joined.copy(request.Text, joined.size());
  if (h->filePath.size() < sizeof request.LayoutPath) h->filePath.copy(request.LayoutPath, h->filePath.size());
  request.UtcTime = (h->output.outputFlags & CQOutput::FlagUtcFileTime) ? 1 : 0;
  request.StaticTime = (h->output.outputFlags & CQOutput::FlagStaticFileName) ? 1 : 0;
  // Any result but 1 leaves the layout as it was. On success the joined text is split again into
  // file name and folder, the reverse of the join above.
  if (Sheet().Mosvane().InvokeFormatSpecifier(request) != 1) return;
  const std::string text = ReadFixedText(request.Text);
  h->output.fileNamePattern = FilePart(text);
  h->output.folder = FolderPart(text);
  auto setFlag = [&](std::int32_t flag, bool on) {
    h->output.outputFlags = on ? (h->output.outputFlags | flag) : (h->output.outputFlags & ~flag);
  };
  setFlag(CQOutput::FlagUtcFileTime, request.UtcTime != 0);
  setFlag(CQOutput::FlagStaticFileName, request.StaticTime != 0);
  // Marks the header as changed. Both tables are redrawn, since SetupLayoutList does not touch the
  // properties.
  h->modified = 1;
  SetupLayoutList();
  FillPropertyValues();
}

void CPageLayout::BrowseHeaderRecordsFile(int row) {
  CRynexHeader* h = m_model->Selected();
  if (!h || (row != 4 && row != 5)) return;
  // (the dialog shows the file as the disk names it)
  const std::string file = Kve::StoredPathOnDisk(row == 4 ? h->output.crsFileName : h->output.commentsFileName);
  CKVEFileDialog dialog(true, "*", FilePart(file), 0, "User-defined ASCII OGP file (*.*)|*.*|", this);
  if (!file.empty()) dialog.SetInitialFolder(FolderPart(file), true);
  if (dialog.DoModal() != 1) return;
  std::vector<std::string> paths;
  dialog.GetPathNames(paths);
  if (paths.empty()) return;
  // An empty refusal means the file was accepted. The table is refilled either way, so it shows
  // what the header now holds.
  if (const std::string refusal = m_model->EditHeaderRecordsFile(row, paths.front()); !refusal.empty())
    Sheet().ShowMessage(0, refusal);
  FillPropertyValues();
}

void CPageLayout::OpenExportFolder() {
  const CRynexHeader* h = m_model->Selected();
  if (h) Kve::OpenDocument(h->output.folder);
}

void CPageLayout::ShowLayoutMenu(const QPoint& global, bool propertyTable) {
  const bool ogp = Sheet().App().ogpMode != 0;
  const bool selected = m_model->Selected() != nullptr;
  const bool editor = Sheet().Mosvane().IsLoaded();
  QMenu menu(this);
  QAction* add = menu.addAction("New Layout...");
  QAction* edit = menu.addAction("Edit Layout...");
  QAction* remove = menu.addAction(ogp ? "     Defaults..." : "Delete Layout...");
  menu.addSeparator();
  QAction* kml = menu.addAction("Google Earth KML...");
  QAction* works = menu.addAction("Visual Works...");
  menu.addSeparator();
  QAction* extra = propertyTable ? menu.addAction("Open Export Folder...") : menu.addAction("View in Browser...");
  add->setEnabled(!ogp && editor);
  kml->setEnabled(!ogp && editor);
  works->setEnabled(!ogp && editor);
  edit->setEnabled(selected && editor);
  remove->setEnabled(selected || ogp);
  if (!propertyTable) extra->setEnabled(selected);
  // A dismissed menu returns null, which equals none of the actions, so nothing below runs.
  QAction* chosen = menu.exec(global);
  if (chosen == add) OpenEditor(true);
  if (chosen == edit) OpenEditor(false);
  if (chosen == remove) DeleteLayout();
  if (chosen == kml) GenerateLayout(2);
  if (chosen == works) GenerateLayout(1);
  if (chosen == extra) {
    if (propertyTable)
      OpenExportFolder();
    else if (selected)
      Kve::OpenDocument(m_model->Selected()->filePath);
  }
}

void CPageLayout::OnHeaderClick(int column) {
  auto& settings = Sheet().App().settings;
  // Columns 0 and 1 share one sort key. Clicking the current column flips the direction, and a
  // different column starts ascending: sorted by 3 ascending, a click on 3 gives descending, then
  // one on 4 gives ascending.
  const int c = column < 2 ? 1 : column;
  settings.layoutAscending = c == settings.layoutColumn ? !settings.layoutAscending : true;
  settings.layoutColumn = c;
  // The headers themselves are sorted, so the old index may name another layout afterwards. The
  // object's address does not change when its owning pointer moves, and it is used to find the
  // layout again.
  const CRynexXml* selected = m_model->selected >= 0 ? Sheet().App().headers[std::size_t(m_model->selected)].get() : nullptr;
  SortLayouts(Sheet().App().headers, settings.layoutColumn, settings.layoutAscending);
  m_model->selected = -1;
  for (std::size_t i = 0; i < Sheet().App().headers.size(); ++i)
    if (Sheet().App().headers[i].get() == selected) m_model->selected = int(i);
  SetupLayoutList();
  UpdateSelection();
}

void CPageLayout::OnLayoutChecked(int row, bool checked) {
  // Grid rows count from 1 below the heading, header indices from 0. The properties are refreshed
  // too, because a disabled layout shows them grey and locked.
  m_model->SetEnabled(row - 1, checked);
  SetupLayoutList();
  UpdateSelection();
}

void CPageLayout::ArrangeControls() {
  const int w = width(), h = height();
  const int buttonsY = 20, buttonWidth = 90;
  m_title->setGeometry(0, 0, w - 4 * (buttonWidth + 4), 18);
  int x = w - 4 * (buttonWidth + 4);
  for (QPushButton* b : {m_new, m_edit, m_delete, m_generate}) {
    b->setGeometry(x, 0, buttonWidth, buttonsY);
    x += buttonWidth + 4;
  }
  // The tables share the height below the buttons. For h = 420 each half is 200: the list spans 24
  // to 216, the group box 220 to 420, and the property table inside it 238 to 412.
  const int tableHeight = (h - buttonsY) / 2;
  m_layouts->setGeometry(0, buttonsY + 4, w, tableHeight - 8);
  m_group->setGeometry(0, buttonsY + tableHeight, w, h - buttonsY - tableHeight);
  m_properties->setGeometry(8, buttonsY + tableHeight + 18, w - 16, h - buttonsY - tableHeight - 26);
  // The last column fills the remaining width, so the columns are fitted after the tables have
  // their new size.
  FitColumns(*m_layouts);
  FitColumns(*m_properties);
}

void CPageLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeControls();
}
