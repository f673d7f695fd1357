// Inserting and deleting rows and columns, numeric sorting, editing a cell
// from code and copying one cell onto another.
#include "ui/GridCtrl.h"

#include <cstdlib>

// Insert and delete call this before they touch the cells, since the selection and focus hold row
// and column numbers that would point at other cells afterwards.
void CGridCtrl::ClearSelectionAndFocus()
{
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}

// A negative col or one equal to m_cols appends; a place among the fixed columns is refused. With
// one fixed column and four columns, 1 to 4 and negative values work, while 0 and 5 return -1. On
// success the result is the new column's index.
int CGridCtrl::InsertColumn(const std::string& heading, std::uint32_t format, int col)
{
    if (col >= 0 && (col < m_fixedCols || col > m_cols))
        return -1;
    ClearSelectionAndFocus();
    m_topLeftCache = {};
    // The heading is stored in row 0, so a grid without rows gets one first.
    if (m_rows < 1)
        SetRowCount(1);
    const bool append = col < 0 || col == m_cols;
    if (append)
        col = m_cols;
    m_colWidths.insert(m_colWidths.begin() + col, 0);
    ++m_cols;
    if (!m_virtualMode)
        for (int r = 0; r < m_rows; ++r)
        {
            CellRow& cells = *m_rowData[std::size_t(r)];
            cells.insert(cells.begin() + col, nullptr);
            cells[std::size_t(col)] = CreateCell(r, col);
        }
    if (!m_virtualMode)
    {
        // Cells right of the new column learn their new column.
        for (int r = 0; r < m_rows; ++r)
            for (int c = col + 1; c < m_cols; ++c)
                if (CGridCellBase* cell = GetCell(r, c))
                    cell->SetCoords(r, c);
        SetItemText(0, col, heading);
        for (int r = 0; r < m_rows; ++r)
            SetItemFormat(r, col, format);
    }
    CGridCellBase* head = GetCell(0, col);
    // The width was inserted as 0 because it can only be measured once the heading cell exists.
    m_colWidths[std::size_t(col)] = head ? head->GetTextExtent(heading).cx : 0;
    if (m_focus.col >= col && m_focus.col >= 0 && !append)
        m_focus.col++;
    RecalcScrollBars();
    // The old sort column's heading cell is invalidated first, because its index is lost when
    // m_sortColumn becomes -1.
    if (m_sortColumn >= 0)
        InvalidateCellRect(0, m_sortColumn);
    m_sortColumn = -1;
    m_modified = true;
    return col;
}

// Appending needs a negative row here: a row equal to m_rows returns -1, unlike the column case in
// InsertColumn.
int CGridCtrl::InsertRow(const std::string& heading, int row)
{
    if (row >= 0 && (row < m_fixedRows || row >= m_rows))
        return -1;
    ClearSelectionAndFocus();
    m_topLeftCache = {};
    if (m_cols < 1)
        SetColumnCount(1);
    const bool append = row < 0;
    if (append)
        row = m_rows;
    m_rowHeights.insert(m_rowHeights.begin() + row, 0);
    // The row starts with null slots; CreateCell fills them once m_rows counts the new row.
    if (!m_virtualMode)
        m_rowData.insert(m_rowData.begin() + row, std::make_unique<CellRow>(std::size_t(m_cols), nullptr));
    ++m_rows;
    if (!m_virtualMode)
    {
        for (int c = 0; c < m_cols; ++c)
            (*m_rowData[std::size_t(row)])[std::size_t(c)] = CreateCell(row, c);
        // The rows below moved down by one, but their cells still carry the old row number until
        // SetCoords corrects it.
        for (int r = row + 1; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                if (CGridCellBase* cell = GetCell(r, c))
                    cell->SetCoords(r, c);
        SetItemText(row, 0, heading);
    }
    CGridCellBase* head = GetCell(row, 0);
    // An empty heading has no text to measure, so the default cell's height is used.
    if (!heading.empty())
        m_rowHeights[std::size_t(row)] = head ? head->GetTextExtent(heading).cy : 0;
    else
        m_rowHeights[std::size_t(row)] = GetDefaultCell(true, false)->GetHeight();
    if (m_focus.row >= row && m_focus.row >= 0 && !append)
        m_focus.row++;
    RecalcScrollBars();
    SetModified(true);
    return row;
}

bool CGridCtrl::DeleteColumn(int col)
{
    if (col < 0 || col >= m_cols)
        return false;
    ClearSelectionAndFocus();
    if (!m_virtualMode)
        for (int r = 0; r < m_rows; ++r)
        {
            if (!m_rowData[std::size_t(r)])
                return false;
            // DestroyCell finds the cell by row and column, so it must run before the slot is
            // erased and later cells move into it.
            DestroyCell(r, col);
            CellRow& cells = *m_rowData[std::size_t(r)];
            cells.erase(cells.begin() + col);
            // m_cols is lowered only after this loop, so the shortened row ends at m_cols - 1.
            for (int c = col; c < m_cols - 1; ++c)
                if (cells[std::size_t(c)])
                    cells[std::size_t(c)]->SetCoords(r, c);
        }
    m_colWidths.erase(m_colWidths.begin() + col);
    --m_cols;
    // Removing a fixed column also shrinks the fixed area; otherwise the next normal column would
    // become fixed.
    if (col < m_fixedCols)
        --m_fixedCols;
    m_topLeftCache = {};
    RecalcScrollBars();
    SetModified(true);
    return true;
}

bool CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= m_rows)
        return false;
    ClearSelectionAndFocus();
    if (!m_virtualMode)
    {
        if (!m_rowData[std::size_t(row)])
            return false;
        for (int c = 0; c < m_cols; ++c)
            DestroyCell(row, c);
        m_rowData.erase(m_rowData.begin() + row);
    }
    m_rowHeights.erase(m_rowHeights.begin() + row);
    --m_rows;
    if (row < m_fixedRows)
        --m_fixedRows;
    // m_rows is already lowered here, so the loop covers just the rows that moved up into the gap.
    if (!m_virtualMode)
        for (int r = row; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                if (CGridCellBase* cell = GetCell(r, c))
                    cell->SetCoords(r, c);
    m_topLeftCache = {};
    RecalcScrollBars();
    SetModified(true);
    return true;
}

bool CGridCtrl::DeleteNonFixedRows()
{
    // Going from the bottom up keeps the remaining indices valid and leaves DeleteRow no rows
    // below to renumber.
    for (int r = m_rows - 1; r >= m_fixedRows; --r)
        DeleteRow(r);
    return true;
}

bool CGridCtrl::DeleteAllItems()
{
    // The selection goes first, while the cells whose state it clears still exist. The row and
    // column counts are zeroed last, because the destroying loop runs over them.
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1);
    m_focus = {};
    m_colWidths.clear();
    m_rowHeights.clear();
    if (!m_virtualMode)
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                DestroyCell(r, c);
        m_rowData.clear();
    }
    m_selected.clear();
    m_focus = {};
    m_rows = m_fixedRows = m_cols = m_fixedCols = 0;
    m_topLeftCache = {};
    RecalcScrollBars();
    SetModified(true);
    return true;
}

// Swaps the row pointers, not the cell contents, then tells the cells their new row. Both indices
// must be valid, as they are not checked. In virtual mode only the heights change places.
void CGridCtrl::SwapRows(int a, int b)
{
    if (!m_virtualMode)
    {
        std::swap(m_rowData[std::size_t(a)], m_rowData[std::size_t(b)]);
        for (int c = 0; c < m_cols; ++c)
        {
            if (CGridCellBase* cell = GetCell(a, c))
                cell->SetCoords(a, c);
            if (CGridCellBase* cell = GetCell(b, c))
                cell->SetCoords(b, c);
        }
    }
    std::swap(m_rowHeights[std::size_t(a)], m_rowHeights[std::size_t(b)]);
}

// Quicksort in place over rows low to high, where high -1 means the last row. Fixed rows are not
// skipped by themselves, so low must start below them. A range of fewer than two rows returns
// false.
bool CGridCtrl::SortNumeric(int col, bool ascending, int low, int high)
{
    if (col < 0 || col >= m_cols)
        return false;
    if (high == -1)
        high = m_rows - 1;
    if (low < 0 || low >= high || high >= m_rows)
        return false;
    // atof gives 0 for text that does not start with a number, so such cells sort as zero.
    auto value = [&](int row) { return std::atof(GetItemText(row, col).c_str()); };
    // The pivot is kept as a value because its row may move. Ascending rows 1 to 4 with 30, 10,
    // 20, 5 take pivot 10 from row 2; swapping rows 1 and 4 gives 5, 10, 20, 30, and only rows 3
    // to 4 are left to sort.
    const double pivot = value((low + high) / 2);
    int m = low, l = high;
    while (m <= l)
    {
        if (ascending)
        {
            while (m < high && value(m) < pivot)
                ++m;
            while (l > low && value(l) > pivot)
                --l;
        }
        else
        {
            while (m < high && value(m) > pivot)
                ++m;
            while (l > low && value(l) < pivot)
                --l;
        }
        if (l < m)
            break;
        if (value(m) != value(l))
            SwapRows(m, l);
        ++m;
        --l;
    }
    if (low < l)
        SortNumeric(col, ascending, low, l);
    if (m < high)
        SortNumeric(col, ascending, m, high);
    return true;
}

// Opens the editor even on a read-only cell by lifting its flag for the call and setting it again
// afterwards. A grid that is not editable as a whole still refuses.
void CGridCtrl::EditCell(int row, int col)
{
    if (!IsValid(row, col) || !m_editable)
        return;
    const bool readOnly = IsReadOnly(row, col);
    if (readOnly)
        SetItemState(row, col, GetItemState(row, col) & ~GRIDCELL_READONLY);
    OnEditCell(row, col, {-1, -1}, VK_LBUTTON);
    if (readOnly)
        SetItemState(row, col, GetItemState(row, col) | GRIDCELL_READONLY);
}

// Reads the whole source cell into one item, then changes only its coordinates and writes it back.
// The source may be read-only, the target may not.
bool CGridCtrl::CopyCell(int srcRow, int srcCol, int dstRow, int dstCol)
{
    if (!IsValid(srcRow, srcCol) || !IsValid(dstRow, dstCol) || IsReadOnly(dstRow, dstCol))
        return false;
    GridItem item;
    item.row = srcRow;
    item.col = srcCol;
    item.mask = GVIF_ALL;
    if (!GetItem(&item))
        return false;
    item.row = dstRow;
    item.col = dstCol;
    return SetItem(&item);
}
