// Sizing to contents and to the window, visibility, redrawing single cells,
// the selection, and the comma-separated text file.
#include "ui/GridCtrl.h"

#include "core/MessageNotifier.h"
#include "core/ReplaceFile.h"
#include "ui/GridCellCombo.h"
#include "ui/GridCellComboColor.h"
#include "ui/GridDraw.h"
#include "ui/SysColours.h"

#include <QApplication>
#include <QScrollBar>
#include <cmath>
#include <fstream>

namespace
{

/// The width a cell asks for when a column is sized to its contents.
int ContentWidth(CGridCellBase* cell, bool addComboArrow)
{
    // An empty slot asks for no room, so callers can pass the result of GetCell unchecked.
    if (!cell)
        return 0;
    int width;
    // The colour combo takes its width from the low 16 bits of m_dropWidth, read as a signed
    // number: 0x10078 gives 120.
    if (auto* colour = dynamic_cast<CGridCellComboColor*>(cell))
        width = std::int16_t(colour->m_dropWidth & 0xFFFF);
    else
        width = cell->GetCellExtent().cx;
    // AutoSizeColumn asks for the arrow's room; the proportional branch of ExpandColumnsToFit
    // compares bare contents.
    if (addComboArrow && dynamic_cast<CGridCellCombo*>(cell))
        width += GetHScrollArrowWidth();
    return width;
}

} // namespace

// Sets the column to its widest cell among the rows chosen by style. With skipHidden, a column of
// width 0 is left hidden and false is returned. Pass resetScroll as false when sizing several
// columns and recalculate once at the end, as AutoSizeColumns does.
bool CGridCtrl::AutoSizeColumn(int col, int style, bool resetScroll, bool skipHidden)
{
    if (col < 0 || col >= m_cols || (skipHidden && GetColumnWidth(col) < 1))
        return false;
    if (style == 0)
        style = m_autoSizeStyle;
    // Bit 1 of style takes in the fixed rows and bit 2 the others. With one fixed row out of ten,
    // style 1 covers row 0, style 2 rows 1 to 9 and style 3 rows 0 to 9.
    const int first = (style & 1) ? 0 : m_fixedRows;
    const int last = (style & 2) ? m_rows - 1 : m_fixedRows - 1;
    // In virtual mode the range about to be read is announced before the first GetCell, and a
    // range of -1 follows when reading is done.
    if (m_virtualMode)
        SendCacheHint({first, col, last, col});
    int width = 0;
    // A hidden row keeps its texts for when it shows again; they take no
    // room while it is hidden.
    for (int r = first; r <= last; ++r)
        if (!skipHidden || m_rowHeights[std::size_t(r)] > 0)
            width = std::max(width, ContentWidth(GetCell(r, col), true));
    if (m_virtualMode)
        SendCacheHint({-1, -1, -1, -1});
    m_colWidths[std::size_t(col)] = width;
    if (resetScroll)
        RecalcScrollBars();
    return true;
}

// Each column is sized without touching the scroll bars, which are then worked out once for the
// final widths.
void CGridCtrl::AutoSizeColumns(bool skipHidden, int style)
{
    for (int c = 0; c < m_cols; ++c)
        AutoSizeColumn(c, style, false, skipHidden);
    RecalcScrollBars();
    viewport()->update();
}

// Takes the tallest cell of the row. A row of height 0 counts as hidden and is refused, so sizing
// never brings it back.
bool CGridCtrl::AutoSizeRow(int row, bool resetScroll)
{
    if (row < 0 || row >= m_rows || GetRowHeight(row) <= 0)
        return false;
    if (m_virtualMode)
        SendCacheHint({row, 0, row, m_cols - 1});
    int height = 0;
    for (int c = 0; c < m_cols; ++c)
        if (CGridCellBase* cell = GetCell(row, c))
            height = std::max(height, cell->GetCellExtent().cy);
    if (m_virtualMode)
        SendCacheHint({-1, -1, -1, -1});
    m_rowHeights[std::size_t(row)] = height;
    if (resetScroll)
        RecalcScrollBars();
    return true;
}

// Hidden rows keep their height of 0, and the scroll bars are recalculated once after the loop.
void CGridCtrl::AutoSizeRows()
{
    for (int r = 0; r < m_rows; ++r)
        if (GetRowHeight(r) > 0)
            AutoSizeRow(r, false);
    RecalcScrollBars();
}

// Fits columns and rows in one pass, so each cell's extent is asked for only once. Style picks the
// rows as in AutoSizeColumn; rows outside that range keep their height.
void CGridCtrl::AutoSize(int style)
{
    if (style == 0)
        style = m_autoSizeStyle;
    const int first = (style & 1) ? 0 : m_fixedRows;
    const int last = (style & 2) ? m_rows - 1 : m_fixedRows - 1;
    if (m_virtualMode)
        SendCacheHint({first, 0, last, m_cols - 1});
    // Visible rows restart at 1 and not 0, because the loop below takes a height of 0 as hidden
    // and would skip them.
    for (int r = first; r <= last; ++r)
        if (m_rowHeights[std::size_t(r)] > 0)
            m_rowHeights[std::size_t(r)] = 1;
    for (int c = 0; c < m_cols; ++c)
    {
        // This test must come before the reset to 0 below, which would make every column look
        // hidden.
        if (m_colWidths[std::size_t(c)] <= 0)
            continue;
        m_colWidths[std::size_t(c)] = 0;
        for (int r = first; r <= last; ++r)
        {
            if (m_rowHeights[std::size_t(r)] <= 0)
                continue;
            CGridCellBase* cell = GetCell(r, c);
            if (!cell)
                continue;
            const CSize size = cell->GetCellExtent();
            m_colWidths[std::size_t(c)] = std::max(m_colWidths[std::size_t(c)], size.cx);
            m_rowHeights[std::size_t(r)] = std::max(m_rowHeights[std::size_t(r)], size.cy);
        }
    }
    if (m_virtualMode)
        SendCacheHint({-1, -1, -1, -1});
    RecalcScrollBars();
    viewport()->update();
}

// Makes the columns from first onwards fill the client width. Without proportional the difference
// is shared equally, so columns keep their relative sizes in pixels; with it, widths are set anew
// from the contents.
void CGridCtrl::ExpandColumnsToFit(bool includeFixed, bool proportional)
{
    if (m_cols <= 0)
        return;
    m_scrollBarState &= ~1;
    // Without includeFixed at least column 0 keeps its width, even in a grid with no fixed
    // columns. A grid with one column then has nothing to change.
    const int first = includeFixed ? 0 : std::max(m_fixedCols, 1);
    const int n = m_cols - first;
    if (n <= 0)
        return;
    const CRect client = GetClientRect();
    if (!proportional)
    {
        // Positive d is free room, negative d is overhang. Division rounds towards zero, so the
        // remainder is handed out apart: 20 pixels over 3 columns give 7, 7, 6, and -20 gives -7,
        // -7, -6.
        const int d = client.Width() - GetVirtualWidth();
        for (int c = first; c < m_cols; ++c)
            m_colWidths[std::size_t(c)] += d / n;
        if (d > 0)
        {
            for (int i = 0; i < d % n; ++i)
                m_colWidths[std::size_t(first + i)] += 1;
        }
        else
        {
            for (int i = 0; i < (-d) % n; ++i)
                m_colWidths[std::size_t(first + i)] -= 1;
        }
    }
    else
    {
        // Collects the widest content per column over all rows, hidden ones included.
        std::vector<int> content(std::size_t(m_cols), 0);
        for (int c = first; c < m_cols; ++c)
            for (int r = 0; r < m_rows; ++r)
                content[std::size_t(c)] = std::max(content[std::size_t(c)], ContentWidth(GetCell(r, c), false));
        int available = client.Width();
        // Columns before first keep their width, so only what they leave over is shared out.
        for (int c = 0; c < first; ++c)
            available -= m_colWidths[std::size_t(c)];
        long long total = 0;
        for (int c = first; c < m_cols; ++c)
            total += content[std::size_t(c)];
        // All columns empty: equal shares instead of a division by zero.
        int used = 0;
        for (int c = first; c < m_cols; ++c)
        {
            // With 300 pixels available and contents of 50 and 100, the columns get 100 and 200.
            // The cast drops fractions, so the sum can fall a little short.
            const int w = total > 0 ? int(double(available) / double(total) * content[std::size_t(c)]) : available / n;
            m_colWidths[std::size_t(c)] = w;
            used += w;
        }
        // Pixels lost to rounding go one each to the leading columns: 100 shared by three equal
        // contents gives 33 each, and the first becomes 34.
        const int left = available - used;
        if (left > 0)
            for (int i = 0; i < left % n; ++i)
                m_colWidths[std::size_t(first + i)] += 1;
    }
    // Very small windows must not give negative widths.
    for (int c = first; c < m_cols; ++c)
        m_colWidths[std::size_t(c)] = std::max(0, m_colWidths[std::size_t(c)]);
    viewport()->update();
    RecalcScrollBars();
}

// Gives the free width to the last column alone. When the columns already fill the client area or
// reach beyond it, no width changes.
void CGridCtrl::ExpandLastColumn()
{
    if (m_cols <= 0)
        return;
    m_scrollBarState &= ~1;
    const CRect client = GetClientRect();
    int d = client.Width() - GetVirtualWidth();
    if (d > 0)
    {
        if (client.Height() < GetVirtualHeight())
            d -= GetHScrollHeight();
        m_colWidths[std::size_t(m_cols - 1)] += d;
        viewport()->update();
    }
    RecalcScrollBars();
}

// The row counterpart of ExpandColumnsToFit. The flag spread decides whether pixels left over from
// the division are handed out when there is room to grow.
void CGridCtrl::ExpandRowsToFit(bool includeFixed, bool spread)
{
    if (m_rows <= 0)
        return;
    m_scrollBarState &= ~2;
    const int first = includeFixed ? 0 : m_fixedRows;
    const int n = m_rows - first;
    if (n <= 0)
        return;
    const int d = GetClientRect().Height() - GetVirtualHeight();
    if (spread)
    {
        for (int r = first; r < m_rows; ++r)
            m_rowHeights[std::size_t(r)] += d / n;
        // With 20 spare pixels and three rows, the first two get 7 and the last gets 6.
        if (d > 0)
            for (int i = 0; i < d % n; ++i)
                m_rowHeights[std::size_t(first + i)] += 1;
    }
    else
    {
        // Rounding down, and not towards zero, keeps the rows inside the client area when they
        // shrink: -20 over three rows takes 7 from each, where plain division would take only 6.
        const int share = int(std::floor(double(d) / n));
        for (int r = first; r < m_rows; ++r)
            m_rowHeights[std::size_t(r)] += share;
    }
    // A share larger than a row's height would turn it negative, so it stops at 0.
    for (int r = first; r < m_rows; ++r)
        m_rowHeights[std::size_t(r)] = std::max(0, m_rowHeights[std::size_t(r)]);
    viewport()->update();
    RecalcScrollBars();
}

void CGridCtrl::ExpandToFit(bool includeFixed)
{
    ExpandColumnsToFit(includeFixed, false);
    ExpandRowsToFit(includeFixed, true);
    // Fitting the rows can change which scroll bars are needed and with them the client width, so
    // the columns are fitted a second time.
    ExpandColumnsToFit(includeFixed, false);
    viewport()->update();
}

// Column 0 is first sized to its contents. With keepFirstColumn it stays at that width and the
// other columns take up the difference; otherwise it shares in the change too.
void CGridCtrl::FitColumnsToWindow(bool keepFirstColumn)
{
    if (m_rows <= 0)
        return;
    AutoSizeColumn(0, m_autoSizeStyle, true, true);
    ExpandColumnsToFit(!keepFirstColumn, false);
    viewport()->update();
}

void CGridCtrl::ResetSizesToWindow()
{
    if (m_rows <= 0)
        return;
    // From zero sizes the whole client area counts as free room, so former sizes have no
    // influence: 500 pixels over three columns give 167, 167, 166.
    std::fill(m_colWidths.begin(), m_colWidths.end(), 0);
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), 0);
    ExpandColumnsToFit(true, false);
    ExpandRowsToFit(true, true);
    ExpandColumnsToFit(true, false);
    viewport()->update();
}

// Chooses as many default-sized cells as cover the client area, then stretches them evenly to its
// edges.
void CGridCtrl::FillClientArea()
{
    const CRect client = GetClientRect();
    // A width of 640 with default cells of 100 gives 7 columns. The lower bound of 1 prevents a
    // division by zero, and the added 1 leaves at least one column to become fixed below.
    SetColumnCount(client.Width() / std::max(1, GetDefaultCell(false, false)->GetWidth()) + 1);
    SetRowCount(client.Height() / std::max(1, GetDefaultCell(false, false)->GetHeight()) + 1);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    std::fill(m_colWidths.begin(), m_colWidths.end(), 0);
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), 0);
    ExpandColumnsToFit(true, false);
    ExpandRowsToFit(true, true);
    ExpandColumnsToFit(true, false);
    viewport()->update();
}

// Scrolls in two stages: first by whole columns and rows until the cell enters the visible range,
// then step by step until its right and bottom edges fit as well.
void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!IsValid(row, col))
        return;
    CCellRange visible = GetVisibleNonFixedCellRange();
    const int right = col - visible.maxCol, left = visible.minCol - col;
    const int down = row - visible.maxRow, up = visible.minRow - row;
    // One step is sent for each column with a width, since hidden ones take no room. With columns
    // 3 to 6 visible and column 9 wanted, the steps are for 7, 8 and 9.
    for (int c = visible.maxCol + 1; c <= col && right > 0; ++c)
        if (GetColumnWidth(c) > 0)
            OnHScroll(1);
    for (int c = visible.minCol - 1; c >= col && left > 0; --c)
        if (GetColumnWidth(c) > 0)
            OnHScroll(0);
    for (int r = visible.maxRow + 1; r <= row && down > 0; ++r)
        if (GetRowHeight(r) > 0)
            OnVScroll(1);
    for (int r = visible.minRow - 1; r >= row && up > 0; --r)
        if (GetRowHeight(r) > 0)
            OnVScroll(0);
    const CRect client = GetClientRect();
    CRect rect;
    for (int guard = 0; guard < m_cols && GetCellRect(row, col, rect); ++guard)
    {
        // Stops when the right edge fits or when the cell's left edge has reached the fixed
        // columns; a cell wider than the window could never fit entirely.
        if (!(rect.right > client.right && GetFixedColumnWidth() < rect.left))
            break;
        const int before = horizontalScrollBar()->value();
        OnHScroll(1);
        // A bar that no longer moves is at its end, so further steps would change nothing.
        if (horizontalScrollBar()->value() == before)
            break;
    }
    const int caption = 20;
    if (client.Height() > caption)
        for (int guard = 0; guard < m_rows && GetCellRect(row, col, rect); ++guard)
        {
            if (!(rect.bottom > client.bottom && GetFixedRowHeight() < rect.top))
                break;
            const int before = verticalScrollBar()->value();
            OnVScroll(1);
            if (verticalScrollBar()->value() == before)
                break;
        }
}

// Adds up sizes to find the cell's left and top edge, so a cell that is only partly in view still
// counts as visible. Fixed cells are measured from the window's corner, the others from the end of
// the fixed area and the first scrolled cell.
bool CGridCtrl::IsCellVisible(int row, int col)
{
    if (!IsValid(row, col))
        return false;
    const CCellID tl = GetTopleftNonFixedCell();
    // Cells scrolled out above or to the left are sorted out here, because the sums below run only
    // forwards from that first cell.
    if ((row >= m_fixedRows && row < tl.row) || (col >= m_fixedCols && col < tl.col))
        return false;
    const CRect client = GetClientRect();
    int x = 0;
    if (col < m_fixedCols)
    {
        for (int c = 0; c < col; ++c)
        {
            x += GetColumnWidth(c);
            if (x >= client.right)
                return false;
        }
    }
    else
    {
        x = GetFixedColumnWidth();
        for (int c = tl.col; c < col; ++c)
        {
            x += GetColumnWidth(c);
            if (x >= client.right)
                return false;
        }
    }
    int y = 0;
    if (row < m_fixedRows)
    {
        for (int r = 0; r < row; ++r)
            y += GetRowHeight(r);
    }
    else
    {
        y = GetFixedRowHeight();
        for (int r = tl.row; r < row; ++r)
            y += GetRowHeight(r);
    }
    return y < client.bottom;
}

// Only marks the area for painting and returns false when drawing is off or the cell is out of
// view. The painter argument is not used.
bool CGridCtrl::RedrawCell(int row, int col, QPainter*)
{
    if (!m_allowDraw || !IsCellVisible(row, col))
        return false;
    CRect rect;
    if (!GetCellRect(row, col, rect))
        return false;
    // Qt paints on its own schedule: the cell's area is repainted from the
    // model at the next paint event.
    viewport()->update(ToQRect(CRect{rect.left, rect.top, rect.right + 2, rect.bottom + 2}));
    return true;
}

bool CGridCtrl::RedrawRow(int row)
{
    bool all = true;
    // RedrawCell stands before the && so that it still runs for later cells after one has returned
    // false. The result is true only if every cell of the row was in view.
    for (int c = 0; c < m_cols; ++c)
        all = RedrawCell(row, c) && all;
    return all;
}

bool CGridCtrl::RedrawColumn(int col)
{
    bool all = true;
    for (int r = 0; r < m_rows; ++r)
        all = RedrawCell(r, col) && all;
    return all;
}

// Changes made while drawing was off were not marked cell by cell, so switching it back on
// repaints the whole viewport.
void CGridCtrl::SetRedrawEnabled(bool allow, bool resetScrollBars)
{
    if (allow && !m_allowDraw)
        viewport()->update();
    m_allowDraw = allow;
    if (resetScrollBars)
        RecalcScrollBars();
}

bool CGridCtrl::IsCellEditable(int row, int col)
{
    return m_editable && !IsReadOnly(row, col);
}

bool CGridCtrl::IsCellSelected(int row, int col) const
{
    if (!m_enableSelection)
        return false;
    // In virtual mode the selection lives only in the map m_selected; otherwise the cell's own
    // state flag decides.
    if (m_virtualMode)
        return m_selected.count(SelectionKey(row, col)) != 0;
    CGridCellBase* cell = GetCell(row, col);
    return cell && (cell->GetState() & GRIDCELL_SELECTED);
}

// Returns the smallest rectangle around the selected cells, which may contain unselected ones:
// (2,5) and (4,1) give rows 2 to 4 and columns 1 to 5. With nothing selected the maxima stay at
// -1.
CCellRange CGridCtrl::GetSelectedCellRange() const
{
    CCellRange range(m_rows, m_cols, -1, -1);
    for (const auto& [key, cell] : m_selected)
    {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

// The corner of that rectangle need not itself be selected. An empty selection gives (0,0), so
// callers who must tell the two apart have to check the selection first.
CCellID CGridCtrl::GetTopLeftSelectedCell() const
{
    const CCellRange range = GetSelectedCellRange();
    if (!range.IsValid())
        return {0, 0};
    return {range.minRow, range.minCol};
}

// Adds to the sets without clearing them; a row with several selected cells appears once.
void CGridCtrl::GetSelectedRowsAndColumns(std::set<int>& rows, std::set<int>& cols) const
{
    for (const auto& [key, cell] : m_selected)
    {
        rows.insert(cell.row);
        cols.insert(cell.col);
    }
}

// With select, replaces the old selection by the range; without it, only takes the range out of
// the selection. Negative bounds with select clear everything. The parent is notified with the
// focus cell even if no cell changed.
std::intptr_t CGridCtrl::SetSelectedRange(const CCellRange& wanted, bool, bool select)
{
    if (!m_enableSelection)
        return 0;
    CCellRange range = wanted;
    // Bounds inside the fixed area are moved to the first normal row or column: with two fixed
    // rows, 0 becomes 2. Negative bounds are left alone, because they mean no range.
    if (range.minRow >= 0 && range.minRow < m_fixedRows)
        range.minRow = m_fixedRows;
    if (range.maxRow >= 0 && range.maxRow < m_fixedRows)
        range.maxRow = m_fixedRows;
    if (range.minCol >= 0 && range.minCol < m_fixedCols)
        range.minCol = m_fixedCols;
    if (range.maxCol >= 0 && range.maxCol < m_fixedCols)
        range.maxCol = m_fixedCols;
    if (select)
    {
        // Loops over a copy, because entries are erased from m_selected on the way.
        const auto current = m_selected;
        for (const auto& [key, cell] : current)
        {
            // Entries for cells that no longer exist are dropped without touching any cell state.
            if (!IsValid(cell))
            {
                m_selected.erase(key);
                continue;
            }
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GRIDCELL_SELECTED);
            // Cells inside the new range are not redrawn here, as the last loop selects and
            // redraws them again.
            if (!range.InRange(cell.row, cell.col))
                RedrawCell(cell.row, cell.col);
        }
        // Cells remembered in m_previousSelected are selected again beside the new range, except
        // when single rows are selected in list mode or the call only clears.
        if (!(m_listMode && m_singleRowSelection) && range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 &&
            range.maxCol >= 0)
        {
            for (const auto& [key, cell] : m_previousSelected)
            {
                if (!IsValid(cell))
                    continue;
                SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GRIDCELL_SELECTED);
                RedrawCell(cell.row, cell.col);
            }
        }
    }
    if (IsValid(range))
    {
        for (int r = range.minRow; r <= range.maxRow; ++r)
            for (int c = range.minCol; c <= range.maxCol; ++c)
            {
                // Cells already in the wanted state are passed over, which spares their repaint.
                const bool selected = IsCellSelected(r, c);
                if (select && !selected)
                {
                    SetItemState(r, c, GetItemState(r, c) | GRIDCELL_SELECTED);
                    RedrawCell(r, c);
                }
                else if (!select && selected)
                {
                    SetItemState(r, c, GetItemState(r, c) & ~GRIDCELL_SELECTED);
                    RedrawCell(r, c);
                }
            }
    }
    return NotifyParent(m_focus.row, m_focus.col, LVN_ITEMCHANGED);
}

// Returns the focus cell as it was, so it must be read before SetFocusCell clears it.
CCellID CGridCtrl::ResetSelectedRange()
{
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1);
    const CCellID previous = m_focus;
    SetFocusCell(-1, -1);
    return previous;
}

CCellID CGridCtrl::SetFocusCellFromPoint(int x, int y, bool allowFixed)
{
    const CCellID cell = GetCellFromPt({x, y}, allowFixed);
    if (IsValid(cell) && !(cell == m_focus))
    {
        // OnSelecting runs while m_focus still holds the old cell; the focus moves only after it.
        OnSelecting(cell);
        SetFocusCell(cell);
    }
    return m_focus;
}

// ---- text file ------------------------------------------------------------------------------

bool CGridCtrl::Save(const std::string& fileName)
{
    // The whole text is built in memory first, so the file is replaced in one call. Row 0 comes
    // first, and Load reads it back as the column headings.
    std::string bytes;
    for (int r = 0; r < m_rows; ++r)
    {
        for (int c = 0; c < m_cols; ++c)
        {
            if (c > 0)
                bytes += ',';
            bytes += GetItemText(r, c);
        }
        bytes += "\r\n";
    }
    std::string error;
    if (!Kve::ReplaceFileContents(fileName, bytes, error))
    {
        Kve::ShowMessage("Unable to save grid list", "", 0);
        return false;
    }
    return true;
}

namespace
{

std::vector<std::string> SplitFields(const std::string& line)
{
    // Yields at least one field, so Load may use fields[0] unchecked: an empty line gives one
    // empty field, and "a,,b" gives "a", "" and "b".
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;)
    {
        const auto comma = line.find(',', start);
        if (comma == std::string::npos)
        {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

} // namespace

bool CGridCtrl::Load(const std::string& fileName)
{
    if (m_virtualMode)
        return false;
    // Binary mode keeps the carriage returns that Save writes; they are cut off by hand below, so
    // lines with or without them load alike.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
    {
        Kve::ShowMessage("Unable to open grid file " + fileName, "", 0);
        return false;
    }
    // The grid is emptied only after the file has opened, so a wrong name leaves the present
    // contents alone.
    DeleteAllItems();
    std::string line;
    bool first = true;
    // Whole lines, however long: a row written by Save comes back as one row.
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> fields = SplitFields(line);
        if (first)
        {
            // The first line defines the columns. The first InsertColumn also creates row 0, which
            // holds the headings.
            for (const std::string& field : fields)
                InsertColumn(field, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            first = false;
            continue;
        }
        const int row = InsertRow(fields[0]);
        if (row < 0)
            continue;
        // InsertRow has already stored field 0, so this starts at 1. Fields beyond the number of
        // headings are ignored.
        for (std::size_t i = 1; i < fields.size() && int(i) < m_cols; ++i)
            SetItemText(row, int(i), fields[i]);
    }
    // The loop ends alike at the end of the file and on a read error; bad() tells the error apart.
    // Rows read until then stay in the grid.
    if (in.bad())
    {
        Kve::ShowMessage("Unable to load grid data", "", 0);
        return false;
    }
    AutoSizeColumns(true, m_autoSizeStyle);
    return true;
}
