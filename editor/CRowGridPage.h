#pragma once
// A list page: a grid over a RowGridModel and the buttons Add, Remove, Up
// and Down. The selected row is the one row the grid's selection covers;
// a step the model refuses beeps. Cell edits are read back one by one.

#include "editor/CFormatPage.h"
#include "editor/RowGridModel.h"

class QPushButton;
class QTableWidget;
class QVBoxLayout;

class CRowGridPage : public CFormatPage
{
    Q_OBJECT
public:
    QTableWidget* Grid() const { return m_grid; }
    QPushButton* Button(int index) const { return m_buttons[index]; } ///< Add, Remove, Up, Down
    /// The row the selection covers alone; -1 for none.
    int SelectedRow() const;
    /// Fills the grid; `select` >= 0 selects that row (clamped), across all
    /// columns with `wholeRow`.
    void Fill(int select, bool wholeRow);
    /// Edits one cell as the user would, and reads it back.
    void EditCell(int row, int column, const std::string& text);
    void SelectRow(int row);

protected:
    CRowGridPage(CSheetFormatSpecifier& sheet, const char* caption);

    /// Builds the grid and buttons over `model` (the page's own).
    void BuildGrid(RowGridModel& model);
    /// Lays out extra controls below the grid.
    QVBoxLayout* PageLayout() const { return m_layout; }
    /// After every change of the list.
    virtual void ListChanged() {}
    /// Whether a read-back keeps the selection (else none is selected).
    virtual bool KeepsSelectionOnEdit() const { return true; }
    void UpdateButtons();
    /// Columns measured again once the cell widgets are polished.
    void showEvent(QShowEvent* event) override;

private:
    void OnButton(int index);
    void SetCellWidget(int row, int column, const GridCellView& cell);

    RowGridModel* m_model = nullptr;
    QVBoxLayout* m_layout;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_buttons[4] = {};
    bool m_filling = false;
};
