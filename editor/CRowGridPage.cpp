/*
 * Shows a list model as an editable table and turns user actions into model changes. A subclass
 * calls BuildGrid once with its model, then Fill to show the rows. Cell edits go through EditCell
 * and button presses through OnButton; both change the model first, then rebuild the table from it
 * with Fill, and call ListChanged last. The m_filling flag keeps the table's own change signals
 * from being taken for user edits during a rebuild. Table rows and columns count from 0, while the
 * model's columns count from 1.
 */
#include "editor/CRowGridPage.h"

#include "editor/EditorBeep.h"
#include "editor/RowListEdits.h"
#include "ui/DialogControlHelpers.h"
#include "ui/GridDraw.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

constexpr int kGridId = 1023;
// The entries follow the button index used by kButtonTexts, m_buttons and OnButton. Up carries
// 1005 and Down 1004, so the ids must not be sorted.
constexpr int kButtonIds[4] = {1002, 1003, 1005, 1004};
constexpr const char* kButtonTexts[4] = {"&Add", "&Remove", "&Up", "&Down"};

} // namespace

CRowGridPage::CRowGridPage(CSheetFormatSpecifier& sheet, const char* caption)
    : CFormatPage(sheet), m_layout(new QVBoxLayout(this))
{
    m_layout->addWidget(new QLabel(QString::fromLatin1(caption), this));
}

// The model is kept by pointer and must outlive the page's use of it. No rows are made here; they
// appear with the first Fill.
void CRowGridPage::BuildGrid(RowGridModel& model)
{
    m_model = &model;
    auto* row = new QHBoxLayout;
    m_grid = new QTableWidget(this);
    SetDlgItemId(m_grid, kGridId);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    const std::vector<std::string> headers = model.Headers();
    m_grid->setColumnCount(static_cast<int>(headers.size()));
    for (int column = 0; column < m_grid->columnCount(); ++column)
    {
        auto* header = new QTableWidgetItem(AnsiToQString(headers[static_cast<std::size_t>(column)]));
        header->setToolTip(AnsiToQString(model.HeaderTip(column + 1)));
        m_grid->setHorizontalHeaderItem(column, header);
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);
    row->addWidget(m_grid, 1);
    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 4; ++i)
    {
        m_buttons[i] = new QPushButton(QString::fromLatin1(kButtonTexts[i]), this);
        SetDlgItemId(m_buttons[i], kButtonIds[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { OnButton(i); });
        buttons->addWidget(m_buttons[i]);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    // Index 1 is just below the caption label, so controls added to the page layout end up under
    // the grid whether they were added before or after this call.
    m_layout->insertLayout(1, row, 1);

    // The signal also fires when code sets an item, so without the flag each cell placed by Fill
    // would start another edit and another Fill.
    connect(m_grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item)
            {
                if (!m_filling)
                    EditCell(item->row(), item->column() + 1,
                             QStringToAnsi(item->text()));
            });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

int CRowGridPage::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    // Several cells side by side in one row still count as that row, but a block over rows 2 and 3
    // gives -1.
    if (ranges.size() != 1 || ranges[0].rowCount() != 1)
        return -1;
    const int row = ranges[0].topRow();
    return row >= 0 && row < m_model->RowCount() ? row : -1;
}

void CRowGridPage::SelectRow(int row)
{
    m_grid->clearSelection();
    m_grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, m_grid->columnCount() - 1),
                             true);
}

void CRowGridPage::SetCellWidget(int row, int column, const GridCellView& cell)
{
    if (cell.choices.empty())
    {
        auto* item = new QTableWidgetItem(AnsiToQString(cell.text));
        item->setTextAlignment(Qt::AlignCenter);
        if (cell.readOnly)
        {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(m_grid->palette().color(QPalette::ToolTipBase));
        }
        // The table takes ownership of the item and drops the one it held at this place.
        m_grid->setItem(row, column, item);
        return;
    }
    m_grid->setItem(row, column, new QTableWidgetItem(AnsiToQString(cell.text)));
    auto* combo = new QComboBox(m_grid);
    for (const std::string& choice : cell.choices)
        combo->addItem(AnsiToQString(choice));
    // findText gives -1 for a text outside the choices; the box then has no current entry and
    // shows the placeholder set next.
    combo->setCurrentIndex(combo->findText(AnsiToQString(cell.text)));
    combo->setPlaceholderText(AnsiToQString(cell.text)); // a value no entry offers
    // textActivated comes only from a user's choice, not from setCurrentIndex, so this path needs
    // no m_filling check. The row and column are fixed at creation, which holds because moving or
    // removing a row refills the grid.
    connect(combo, &QComboBox::textActivated, this,
            [this, row, column](const QString& text)
            { EditCell(row, column + 1, QStringToAnsi(text)); });
    m_grid->setCellWidget(row, column, combo);
}

void CRowGridPage::Fill(int select, bool wholeRow)
{
    m_filling = true;
    const int rows = m_model->RowCount();
    m_grid->clearContents();
    m_grid->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
    {
        m_grid->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
        for (int column = 0; column < m_grid->columnCount(); ++column)
            SetCellWidget(row, column, m_model->Cell(row, column + 1));
    }
    m_grid->clearSelection();
    if (select >= 0 && rows > 0)
    {
        // The clamp serves removal of the last row: with five rows and row 4 removed, four remain
        // and min(4, 3) selects row 3.
        const int row = std::min(select, rows - 1);
        m_grid->setCurrentCell(row, 0);
        m_grid->setRangeSelected(
            QTableWidgetSelectionRange(row, 0, row, wholeRow ? m_grid->columnCount() - 1 : 0),
            true);
        m_grid->setFocus();
    }
    m_grid->resizeColumnsToContents();
    // The sheet opens showing every column.
    FitViewToColumns(m_grid, 900);
    m_filling = false;
    // Called directly because the row count may have changed while the selection did not, and the
    // button states depend on both.
    UpdateButtons();
}

void CRowGridPage::showEvent(QShowEvent* event)
{
    CFormatPage::showEvent(event);
    if (!m_grid)
        return;
    m_grid->resizeColumnsToContents();
    FitViewToColumns(m_grid, 900);
}

void CRowGridPage::EditCell(int row, int column, const std::string& text)
{
    if (!m_model->ReadBack({{row, column, text}}))
        return;
    // The selection must be read before Fill clears it. With -1, Fill selects nothing.
    const int selected = KeepsSelectionOnEdit() ? SelectedRow() : -1;
    Fill(selected, true);
    ListChanged();
}

void CRowGridPage::UpdateButtons()
{
    const RowButtonStates states = GetRowButtonStates(SelectedRow(), m_model->RowCount());
    m_buttons[0]->setEnabled(states.add);
    m_buttons[1]->setEnabled(states.remove);
    m_buttons[2]->setEnabled(states.up);
    m_buttons[3]->setEnabled(states.down);
}

void CRowGridPage::OnButton(int index)
{
    // Read once before the model changes, as Fill moves the selection. It may be -1, which is
    // passed on for the model to refuse.
    const int selected = SelectedRow();
    bool done = true;
    switch (index)
    {
    case 0:
        m_model->AddRow();
        Fill(m_model->RowCount() - 1, false);
        break;
    case 1:
        // The assignment inside the condition is intended: done records whether the model took the
        // step. The same index is selected again, which now holds the row that followed the
        // removed one.
        if ((done = m_model->RemoveRow(selected)))
            Fill(selected, false);
        break;
    case 2:
        // The selection travels with the row: moving row 3 up selects row 2, so pressing the
        // button again moves the same row further.
        if ((done = m_model->MoveRowUp(selected)))
            Fill(selected - 1, true);
        break;
    default:
        if ((done = m_model->MoveRowDown(selected)))
            Fill(selected + 1, true);
        break;
    }
    if (!done)
    {
        EditorBeep();
        return;
    }
    ListChanged();
}
