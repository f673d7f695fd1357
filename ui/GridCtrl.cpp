// Construction, rows and columns, geometry, focus, modes and cell access.
#include "ui/GridCtrl.h"

#include "core/ColourTable.h"
#include "core/Klog.h"
#include "core/StringUtilities.h"
#include "platform/ResourceText.h"
#include "ui/GridAccessible.h"
#include "ui/SysColours.h"

#include <QApplication>
#include <QScrollBar>
#include <cstdarg>
#include <cstdlib>

namespace
{
// Indices into m_defaults. GetDefaultCell picks one by whether the row and the column are fixed,
// and the corner entry serves cells where both are.
enum DefaultIndex { kNormal = 0, kFixedCol = 1, kFixedRow = 2, kCorner = 3 };
} // namespace

// Builds an empty grid first and then grows it to the requested size through the public setters,
// so cells, heights and widths come from the same code that later resizes use.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_cellClass(RuntimeCellClass<CGridCell>())
{
    // The default cells must exist before any setter runs, because SetRowCount and SetColumnCount
    // read their height and width for new rows and columns.
    for (auto& d : m_defaults)
        d = std::make_unique<CGridDefaultCell>();
    InstallGridAccessibility();
    m_backColour = GetSysColor(COLOR_BTNFACE);
    m_gridLineColour = GetSysColor(COLOR_BTNSHADOW);
    m_sysTextColour = GetSysColor(COLOR_WINDOWTEXT);
    m_sysWindowColour = GetSysColor(COLOR_WINDOW);
    m_sysFixedColour = GetSysColor(COLOR_BTNFACE);
    m_sysFixedShadow = GetSysColor(COLOR_BTNSHADOW);
    m_wheelScrollLines = GetWheelScrollLines();
    SetupDefaultCells();
    setFocusPolicy(Qt::StrongFocus);
    // The policy hides Qt's own bars, but their values still hold the scroll position that
    // GetTopleftNonFixedCell reads.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt reports mouse moves over the viewport only while a button is held.
    viewport()->setMouseTracking(true);
    m_titleTip.SetParentWnd(viewport());
    // Rows come first and are created with no columns; SetColumnCount then fills them with cells.
    // The fixed counts follow the totals, since a fixed count above the total would enlarge the
    // grid.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
    m_selected.clear();
    m_previousSelected.clear();
    // The setters above have marked the grid as modified, so the flag is cleared last to let a new
    // grid start unmodified.
    m_modified = false;
}

CGridCtrl::~CGridCtrl()
{
    // The handler is dropped before the cells go, so that nothing done while deleting them can
    // call back into an owner that may itself be closing down.
    m_notify = nullptr;
    DeleteAllItems();
    m_titleTip.DestroyWindow();
}

// Ties the four default cells to this grid and gives them system colours: window background for
// normal cells, button face for the three fixed kinds.
void CGridCtrl::SetupDefaultCells()
{
    for (int i = 0; i < 4; ++i)
    {
        m_defaults[i]->SetGrid(this);
        m_defaults[i]->SetTextClr(GetSysColor(COLOR_WINDOWTEXT));
        m_defaults[i]->SetBackClr(GetSysColor(i == kNormal ? COLOR_WINDOW : COLOR_BTNFACE));
    }
}

// Attaches the constructed grid to its parent and position, and always returns true. Qt hides a
// widget that is given a new parent, so the caller has to show it afterwards.
bool CGridCtrl::Create(const CRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    m_controlId = id;
    // All heights and widths go back to those of the normal default cell, so sizes set before this
    // call are lost. This also replaces the fixed-column width that SetColumnCount gave the
    // columns.
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), m_defaults[kNormal]->GetHeight());
    std::fill(m_colWidths.begin(), m_colWidths.end(), m_defaults[kNormal]->GetWidth());
    RecalcScrollBars();
    return true;
}

// ---- parent link --------------------------------------------------------------

std::intptr_t CGridCtrl::NotifyParent(int row, int col, int code)
{
    if (!m_notify)
        return 0;
    GridNotification n;
    n.code = code;
    n.row = row;
    n.column = col;
    return m_notify(n);
}

// Asks the owner for the content of one cell in virtual mode. The handler gets the caller's own
// record through dispInfo and must fill it before returning, because GetCell reads the answer
// straight afterwards.
std::intptr_t CGridCtrl::SendDisplayRequestToParent(GridDispInfo* info)
{
    if (!m_notify)
        return 0;
    info->window = this;
    info->controlId = m_controlId;
    info->code = LVN_GETDISPINFOA;
    GridNotification n;
    n.code = LVN_GETDISPINFOA;
    n.row = info->item.row;
    n.column = info->item.col;
    n.dispInfo = info;
    return m_notify(n);
}

std::intptr_t CGridCtrl::SendCacheHint(const CCellRange& range)
{
    if (!m_notify)
        return 0;
    GridNotification n;
    n.code = LVN_ODCACHEHINT;
    n.cacheHint = range;
    return m_notify(n);
}

// ---- rows and columns -----------------------------------------------------------

bool CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        rows = 0;
    if (rows == m_rows)
        return true;
    // The cached top-left cell may lie outside the new size, so it is dropped and worked out again
    // on the next request.
    m_topLeftCache = {};
    // Keeps the fixed rows within the total. A focus on a removed row is cleared, not moved to a
    // neighbouring row.
    if (rows < m_fixedRows)
        m_fixedRows = rows;
    if (m_focus.row >= rows)
        m_focus = {};
    const int old = m_rows;
    if (rows < old && !m_virtualMode)
    {
        // Cells are destroyed while m_rows still has the old value, because DestroyCell refuses
        // coordinates outside the grid. The row vectors may shrink only after that, as they hold
        // plain pointers and would not delete the cells.
        for (int r = rows; r < old; ++r)
        {
            for (int c = 0; c < m_cols; ++c)
                DestroyCell(r, c);
        }
        m_rowData.resize(std::size_t(rows));
    }
    // Heights are kept in virtual mode too, where no cells are stored. Existing rows keep their
    // height and only added ones get the default.
    m_rowHeights.resize(std::size_t(rows), m_defaults[kNormal]->GetHeight());
    if (!m_virtualMode)
    {
        m_rowData.resize(std::size_t(rows));
        for (int r = old; r < rows; ++r)
        {
            // The slots start as null so that a lookup of a cell not yet created in this row finds
            // nothing instead of an undefined pointer.
            m_rowData[std::size_t(r)] = std::make_unique<CellRow>(std::size_t(m_cols), nullptr);
            m_rows = r + 1; // CreateCell reads the counts
            for (int c = 0; c < m_cols; ++c)
                (*m_rowData[std::size_t(r)])[std::size_t(c)] = CreateCell(r, c);
        }
    }
    m_rows = rows;
    // Called without a cell, this marks the whole grid as modified and also drops the sort column,
    // since added or removed rows may break the order.
    SetModified(true);
    RecalcScrollBars();
    viewport()->update();
    return true;
}

bool CGridCtrl::SetColumnCount(int cols)
{
    if (cols < 0)
        cols = 0;
    if (cols == m_cols)
        return true;
    m_topLeftCache = {};
    if (cols < m_fixedCols)
        m_fixedCols = cols;
    if (m_focus.col >= cols)
        m_focus = {};
    const int old = m_cols;
    if (cols < old && !m_virtualMode)
    {
        // As with rows, the cells go while m_cols still covers them and before the row vectors are
        // cut.
        for (int r = 0; r < m_rows; ++r)
            for (int c = cols; c < old; ++c)
                DestroyCell(r, c);
    }
    // Added columns take the fixed-column default's width.
    m_colWidths.resize(std::size_t(cols), m_defaults[kFixedCol]->GetWidth());
    if (!m_virtualMode)
    {
        for (int r = 0; r < m_rows; ++r)
        {
            CellRow& row = *m_rowData[std::size_t(r)];
            row.resize(std::size_t(cols), nullptr);
        }
        // The new count must be in place before cells are created, and the rows must already have
        // their new length, so that a cell can be looked up by its coordinates from the start.
        m_cols = cols;
        for (int r = 0; r < m_rows; ++r)
            for (int c = old; c < cols; ++c)
                (*m_rowData[std::size_t(r)])[std::size_t(c)] = CreateCell(r, c);
    }
    m_cols = cols;
    // The old sort column's header is repainted before the column is forgotten. The new count
    // already applies here.
    if (m_sortColumn >= 0 && m_rows > 0 && m_allowDraw)
        InvalidateCellRect(0, m_sortColumn);
    m_sortColumn = -1;
    m_modified = true;
    RecalcScrollBars();
    viewport()->update();
    return true;
}

// Changes how many top rows are fixed and converts the rows that cross the border. Selection and
// focus are cleared in any case, even in virtual mode, where there are no stored cells to convert.
bool CGridCtrl::SetFixedRowCount(int fixedRows)
{
    if (fixedRows == m_fixedRows)
        return true;
    if (fixedRows < 0)
        return false;
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1, false);
    m_focus = {};
    m_topLeftCache = {};
    // A grid with too few rows grows to fit. The added rows are created under the old fixed count,
    // so the loop below is what marks them as fixed.
    if (m_rows < fixedRows)
        SetRowCount(fixedRows);
    if (!m_virtualMode)
    {
        if (fixedRows > m_fixedRows)
        {
            for (int r = m_fixedRows; r < fixedRows; ++r)
                for (int c = 0; c < m_cols; ++c)
                {
                    // The old state is read and extended, not replaced, because SetItemState
                    // writes the complete set of flags. The colours return to the default so that
                    // the cell takes on the look of its new kind.
                    SetItemState(r, c, GetItemState(r, c) | GRIDCELL_FIXED | GRIDCELL_FIXEDROW);
                    SetItemBkColour(r, c, CLR_DEFAULT);
                    SetItemFgColour(r, c, CLR_DEFAULT);
                }
        }
        else
        {
            for (int r = fixedRows; r < m_fixedRows; ++r)
                for (int c = 0; c < m_cols; ++c)
                {
                    // A cell in a fixed column stays fixed and loses just the row flag. For
                    // example, going from 2 fixed rows to 1 with 1 fixed column leaves cell (1,0)
                    // fixed, while (1,1) becomes an ordinary cell.
                    if (c < m_fixedCols)
                        SetItemState(r, c, GetItemState(r, c) & ~GRIDCELL_FIXEDROW);
                    else
                    {
                        SetItemState(r, c, GetItemState(r, c) & ~(GRIDCELL_FIXED | GRIDCELL_FIXEDROW));
                        SetItemBkColour(r, c, CLR_DEFAULT);
                        SetItemFgColour(r, c, CLR_DEFAULT);
                    }
                }
        }
    }
    m_fixedRows = fixedRows;
    viewport()->update();
    return true;
}

// The column counterpart of SetFixedRowCount: it grows the grid if needed, clears selection and
// focus, and converts the cells in the columns that cross the border.
bool CGridCtrl::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols == m_fixedCols)
        return true;
    if (fixedCols < 0)
        return false;
    if (m_cols < fixedCols && !SetColumnCount(fixedCols))
        return false;
    if (m_focus.col < fixedCols)
        m_focus = {};
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1, false);
    m_focus = {};
    m_topLeftCache = {};
    if (!m_virtualMode)
    {
        if (fixedCols > m_fixedCols)
        {
            for (int r = 0; r < m_rows; ++r)
                for (int c = m_fixedCols; c < fixedCols; ++c)
                {
                    SetItemState(r, c, GetItemState(r, c) | GRIDCELL_FIXED | GRIDCELL_FIXEDCOL);
                    SetItemBkColour(r, c, CLR_DEFAULT);
                    SetItemFgColour(r, c, CLR_DEFAULT);
                }
        }
        else
        {
            for (int r = 0; r < m_rows; ++r)
                for (int c = fixedCols; c < m_fixedCols; ++c)
                {
                    // Cells in fixed rows remain fixed and keep their colours; the others lose
                    // both flags and return to default colours.
                    if (r < m_fixedRows)
                        SetItemState(r, c, GetItemState(r, c) & ~GRIDCELL_FIXEDCOL);
                    else
                    {
                        SetItemState(r, c, GetItemState(r, c) & ~(GRIDCELL_FIXED | GRIDCELL_FIXEDCOL));
                        SetItemBkColour(r, c, CLR_DEFAULT);
                        SetItemFgColour(r, c, CLR_DEFAULT);
                    }
                }
        }
    }
    m_fixedCols = fixedCols;
    viewport()->update();
    return true;
}

// Returns -1 for a row outside the grid, so a sum over unchecked rows would come out wrong.
int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < m_rows ? m_rowHeights[std::size_t(row)] : -1;
}

// Zero is accepted and gives a row that GetCellFromPt can never hit, since its bottom edge is also
// its top edge. Negative heights are refused.
bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows || height < 0)
        return false;
    m_rowHeights[std::size_t(row)] = height;
    RecalcScrollBars();
    return true;
}

int CGridCtrl::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_colWidths[std::size_t(col)] : -1;
}

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_cols || width < 0)
        return false;
    m_colWidths[std::size_t(col)] = width;
    RecalcScrollBars();
    return true;
}

int CGridCtrl::GetFixedRowHeight() const
{
    int h = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        h += m_rowHeights[std::size_t(r)];
    return h;
}

int CGridCtrl::GetFixedColumnWidth() const
{
    int w = 0;
    for (int c = 0; c < m_fixedCols; ++c)
        w += m_colWidths[std::size_t(c)];
    return w;
}

// Sums all rows, fixed ones included; this is the height of the whole content, not of the visible
// part.
int CGridCtrl::GetVirtualHeight() const
{
    int h = 0;
    for (int v : m_rowHeights)
        h += v;
    return h;
}

int CGridCtrl::GetVirtualWidth() const
{
    int w = 0;
    for (int v : m_colWidths)
        w += v;
    return w;
}

// ---- geometry -------------------------------------------------------------------

CRect CGridCtrl::GetClientRect() const
{
    return CRect{0, 0, viewport()->width(), viewport()->height()};
}

// Translates the scroll position into the first scrollable cell shown. The result is cached until
// a change of layout resets it; force works it out anew regardless.
CCellID CGridCtrl::GetTopleftNonFixedCell(bool force)
{
    if (m_topLeftCache.IsValid() && !force)
        return m_topLeftCache;
    const int vpos = verticalScrollBar()->value(), hpos = horizontalScrollBar()->value();
    int col = m_fixedCols, right = 0;
    // Steps over whole columns until their widths reach the scroll position, so a partly passed
    // column counts as scrolled off. With columns 50 wide and a position of 60, the sum goes 50,
    // 100 and two columns are skipped. The last column is never skipped.
    while (right < hpos && col < m_cols - 1)
        right += GetColumnWidth(col++);
    int row = m_fixedRows, bottom = 0;
    while (bottom < vpos && row < m_rows - 1)
        bottom += GetRowHeight(row++);
    m_topLeftCache = {row, col};
    return m_topLeftCache;
}

// Finds the block of scrollable cells in view, starting at the top-left cell. A last row or column
// that is only partly visible is included.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(CRect* rect, bool force)
{
    const CRect client = GetClientRect();
    const CCellID tl = GetTopleftNonFixedCell(force);
    int bottom = GetFixedRowHeight(), maxRow = tl.row;
    for (int r = tl.row; r < m_rows; ++r)
    {
        maxRow = r;
        bottom += GetRowHeight(r);
        if (bottom >= client.bottom)
            break;
    }
    int right = GetFixedColumnWidth(), maxCol = tl.col;
    for (int c = tl.col; c < m_cols; ++c)
    {
        maxCol = c;
        right += GetColumnWidth(c);
        if (right >= client.right)
            break;
    }
    // The rectangle starts at the client's origin and so covers the fixed area too. Its far edges
    // are those of the last cells counted and may lie beyond the client area.
    if (rect)
        *rect = CRect{0, 0, right, bottom};
    // With no scrollable rows the end is set one before the start, which makes the range empty, so
    // a loop from start to end runs zero times. Columns are treated likewise.
    if (m_rows <= m_fixedRows)
        maxRow = tl.row - 1;
    if (m_cols <= m_fixedCols)
        maxCol = tl.col - 1;
    return {tl.row, tl.col, maxRow, maxCol};
}

// Computes a cell's upper left corner in viewport coordinates. It fails for cells scrolled off
// above or to the left, but succeeds for cells beyond the right or bottom edge, so success does
// not mean that the cell is visible.
bool CGridCtrl::GetCellOrigin(int row, int col, CPoint& p)
{
    if (!IsValid(row, col))
        return false;
    CCellID tl;
    // A corner cell does not depend on scrolling, so the top-left lookup is skipped; tl is then
    // never used below.
    if (col >= m_fixedCols || row >= m_fixedRows)
        tl = GetTopleftNonFixedCell();
    if ((row >= m_fixedRows && row < tl.row) || (col >= m_fixedCols && col < tl.col))
        return false;
    p.x = 0;
    if (col < m_fixedCols)
        for (int c = 0; c < col; ++c)
            p.x += GetColumnWidth(c);
    else
    {
        // A scrollable cell lies behind the fixed columns, followed by the columns from the first
        // one in view. Columns scrolled off add nothing.
        p.x = GetFixedColumnWidth();
        for (int c = tl.col; c < col; ++c)
            p.x += GetColumnWidth(c);
    }
    p.y = 0;
    if (row < m_fixedRows)
        for (int r = 0; r < row; ++r)
            p.y += GetRowHeight(r);
    else
    {
        p.y = GetFixedRowHeight();
        for (int r = tl.row; r < row; ++r)
            p.y += GetRowHeight(r);
    }
    return true;
}

bool CGridCtrl::GetCellRect(int row, int col, CRect& rect)
{
    CPoint p;
    if (!GetCellOrigin(row, col, p))
        return false;
    // The right and bottom edges are the last pixels inside the cell: a cell at x 100 with width
    // 50 spans 100 to 149. Width() of this rectangle is therefore not to be taken for the column
    // width without care.
    rect = CRect{p.x, p.y, p.x + GetColumnWidth(col) - 1, p.y + GetRowHeight(row) - 1};
    return true;
}

bool CGridCtrl::GetTextRect(int row, int col, CRect& rect)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || !GetCellRect(row, col, rect))
        return false;
    return cell->GetTextRect(rect);
}

// Finds the cell under a viewport point, handling column and row separately, so one coordinate may
// be set while the other stays invalid. Callers have to check the result with IsValid.
CCellID CGridCtrl::GetCellFromPt(CPoint point, bool allowFixed)
{
    const CCellID tl = GetTopleftNonFixedCell();
    CCellID cell;
    if (!IsValid(tl))
        return cell;
    const int fixedW = GetFixedColumnWidth();
    if (point.x < 0)
        cell.col = -1;
    else if (point.x < fixedW)
    {
        // When fixed cells are not wanted, the column keeps its initial value, while the row is
        // still searched below.
        if (allowFixed)
        {
            int x = 0, c = 0;
            for (; c < m_fixedCols; ++c)
            {
                x += GetColumnWidth(c);
                if (x > point.x)
                    break;
            }
            cell.col = c < m_fixedCols ? c : -1;
        }
    }
    else
    {
        // The walk ends at the first column whose right edge lies past the point, so a boundary
        // pixel belongs to the next column. With a fixed width of 50 and a first column of 80, x
        // from 50 to 129 hits that column and 130 the one after. A point behind the last column
        // gives -1.
        int x = fixedW, c = tl.col;
        for (; c < m_cols; ++c)
        {
            x += GetColumnWidth(c);
            if (x > point.x)
                break;
        }
        cell.col = c < m_cols ? c : -1;
    }
    const int fixedH = GetFixedRowHeight();
    if (point.y < 0)
        cell.row = -1;
    else if (point.y < fixedH)
    {
        if (allowFixed)
        {
            int y = 0, r = 0;
            for (; r < m_fixedRows; ++r)
            {
                y += GetRowHeight(r);
                if (y > point.y)
                    break;
            }
            cell.row = r < m_fixedRows ? r : -1;
        }
    }
    else
    {
        int y = fixedH, r = tl.row;
        for (; r < m_rows; ++r)
        {
            y += GetRowHeight(r);
            if (y > point.y)
                break;
        }
        cell.row = r < m_rows ? r : -1;
    }
    return cell;
}

CSize CGridCtrl::GetTextExtent(int row, int col, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextExtent(text) : CSize{};
}

// ---- focus, modes and states ------------------------------------------------------

CCellID CGridCtrl::SetFocusCell(int row, int col)
{
    if (CCellID(row, col) == m_focus)
        return m_focus;
    // The focus cannot sit on a fixed cell, so such a request moves to the first scrollable row or
    // column. The value -1 is let through because it means no focus.
    if (row != -1 && row < m_fixedRows)
        row = m_fixedRows;
    if (col != -1 && col < m_fixedCols)
        col = m_fixedCols;
    const CCellID previous = m_focus;
    // The member changes before the notifications go out, so a handler for LVN_ITEMCHANGING
    // already sees the new focus in the grid and learns the old cell from the row and column it is
    // given.
    m_focus = {row, col};
    if (IsValid(previous))
    {
        NotifyParent(previous.row, previous.col, LVN_ITEMCHANGING);
        SetItemState(previous.row, previous.col, GetItemState(previous.row, previous.col) & ~GRIDCELL_FOCUSED);
        RedrawCell(previous.row, previous.col);
        if (m_trackFocusCell)
        {
            // With focus tracking on, the headers of the old position are repainted too, but just
            // along the direction that changed: a move within one column leaves the column headers
            // alone.
            if (previous.col != col)
                for (int r = 0; r < m_fixedRows; ++r)
                    RedrawCell(r, previous.col);
            if (previous.row != row)
                for (int c = 0; c < m_fixedCols; ++c)
                    RedrawCell(previous.row, c);
        }
    }
    if (IsValid(m_focus))
    {
        SetItemState(row, col, GetItemState(row, col) | GRIDCELL_FOCUSED);
        RedrawCell(row, col);
        if (m_trackFocusCell)
        {
            if (previous.col != col)
                for (int r = 0; r < m_fixedRows; ++r)
                    RedrawCell(r, col);
            if (previous.row != row)
                for (int c = 0; c < m_fixedCols; ++c)
                    RedrawCell(row, c);
        }
        NotifyParent(row, col, LVN_ITEMCHANGED);
    }
    return previous;
}

// Switches between stored cells and cells supplied on request. Existing cells are deleted before
// the flag changes, because DestroyCell does nothing once virtual mode is on.
void CGridCtrl::SetVirtualMode(bool on)
{
    DeleteAllItems();
    m_virtualMode = on;
    if (on)
    {
        // These features need stored cells and are switched off. Leaving virtual mode does not
        // bring the earlier settings back.
        m_editable = false;
        m_headerSort = false;
        m_fixedColumnSelection = false;
        m_autoSizeStyle = 1;
    }
}

void CGridCtrl::SetGridLines(int lines)
{
    // Only the two lowest bits are kept, so a value of 6 is stored as 2.
    m_gridLines = lines & 3;
    viewport()->update();
}

void CGridCtrl::SetListMode(bool on)
{
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1, false);
    m_focus = {};
    // The header is repainted while m_sortColumn still names it; after the reset the column would
    // be unknown.
    if (m_sortColumn >= 0)
        InvalidateCellRect(0, m_sortColumn);
    m_listMode = on;
    m_sortColumn = -1;
    viewport()->update();
}

// Records the column and repaints the old and new header cells. It does not sort anything; a
// negative column means unsorted.
void CGridCtrl::SetSortColumn(int col)
{
    if (m_sortColumn >= 0)
        InvalidateCellRect(0, m_sortColumn);
    m_sortColumn = col;
    if (col >= 0)
        InvalidateCellRect(0, col);
}

// Sets or clears the modified mark, for one cell or, with a negative row or column, for the grid.
// The result tells whether the grid or the given cell is modified afterwards.
bool CGridCtrl::SetModified(bool modified, int row, int col)
{
    // A change to the sort column, or one that is not tied to a column, may break the order, so
    // the grid no longer counts as sorted. Changes in other columns keep the sort mark.
    if (col < 0 || col == m_sortColumn)
    {
        if (m_sortColumn >= 0)
            InvalidateCellRect(0, m_sortColumn);
        m_sortColumn = -1;
    }
    bool outcome = modified;
    if (row < 0 || col < 0)
        m_modified = modified;
    else
    {
        CGridCellBase* cell = GetCell(row, col);
        if (!cell || m_virtualMode)
            return false;
        if (modified)
        {
            cell->SetState(cell->GetState() | GRIDCELL_MODIFIED);
            m_modified = true;
        }
        else
        {
            cell->SetState(cell->GetState() & ~GRIDCELL_MODIFIED);
            // Clearing one cell leaves the grid's own flag alone. The sweep below follows only if
            // that flag is already false, so other cells keep their marks as long as the grid
            // counts as modified.
            outcome = m_modified;
        }
    }
    // An unmodified grid must not contain cells still marked as modified, so they are all cleared
    // here.
    if (!outcome && !m_virtualMode)
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                if (CGridCellBase* cell = GetCell(r, c))
                    cell->SetState(cell->GetState() & ~GRIDCELL_MODIFIED);
    }
    if (row < 0 || col < 0)
        return m_modified;
    return m_modified || GetModified(row, col);
}

bool CGridCtrl::GetModified(int row, int col)
{
    if (row < 0 || col < 0)
        return m_modified;
    CGridCellBase* cell = GetCell(row, col);
    return cell && (cell->GetState() & GRIDCELL_MODIFIED);
}

// Works on the grid or, with valid coordinates, on one cell. Either way the sort mark is dropped.
// A single cell cannot be changed in virtual mode.
void CGridCtrl::SetReadOnly(bool readOnly, int row, int col)
{
    if (m_sortColumn >= 0)
        InvalidateCellRect(0, m_sortColumn);
    m_sortColumn = -1;
    if (row < 0 || col < 0)
        m_editable = !readOnly;
    else if (CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col))
    {
        if (readOnly)
            cell->SetState(cell->GetState() | GRIDCELL_READONLY);
        else
        {
            cell->SetState(cell->GetState() & ~GRIDCELL_READONLY);
            // Releasing one cell makes the grid editable as a whole, since the cell could not be
            // edited otherwise; the other cells keep their own read-only flags.
            m_editable = true;
        }
    }
    // For a read-only grid the flag is also written into the cells, so a per-cell query through
    // IsReadOnly gives the same answer.
    if (!m_editable && !m_virtualMode)
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                if (CGridCellBase* cell = GetCell(r, c))
                    cell->SetState(cell->GetState() | GRIDCELL_READONLY);
}

bool CGridCtrl::IsReadOnly(int row, int col)
{
    if (row < 0 || col < 0)
        return !m_editable;
    CGridCellBase* cell = GetCell(row, col);
    return cell && (cell->GetState() & GRIDCELL_READONLY);
}

bool CGridCtrl::IsItemEditing(int row, int col)
{
    CGridCellBase* cell = GetCell(row, col);
    return cell && cell->IsEditing();
}

int CGridCtrl::GetWheelScrollLines() const
{
    // The desktop's setting, as the platform reports it.
    const int lines = QApplication::wheelScrollLines();
    // A setting of zero or less would leave the wheel without effect, so 3 lines are used then.
    return lines > 0 ? lines : 3;
}

// ---- default cells and factory ------------------------------------------------------

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    if (fixedRow && fixedCol)
        return m_defaults[kCorner].get();
    if (fixedRow)
        return m_defaults[kFixedRow].get();
    if (fixedCol)
        return m_defaults[kFixedCol].get();
    return m_defaults[kNormal].get();
}

// Chooses the class for cells created from now on; existing cells stay as they are. Only the
// pointer is kept, so the class record must outlive its use by the grid.
bool CGridCtrl::SetDefaultCellType(const CellClass* cls)
{
    if (!cls || !cls->create)
        return false;
    m_cellClass = cls;
    return true;
}

// Makes a cell on the heap and prepares it, but does not store it. The caller puts it in the row
// table, where DestroyCell later deletes it. The fixed flags follow the fixed counts valid at this
// moment.
CGridCellBase* CGridCtrl::CreateCell(int row, int col)
{
    if (!m_cellClass || !m_cellClass->create)
        return nullptr;
    CGridCellBase* cell = m_cellClass->create();
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    if (col < m_fixedCols)
        cell->SetState(cell->GetState() | GRIDCELL_FIXED | GRIDCELL_FIXEDCOL);
    if (row < m_fixedRows)
        cell->SetState(cell->GetState() | GRIDCELL_FIXED | GRIDCELL_FIXEDROW);
    if (CGridDefaultCell* def = cell->GetDefaultCell())
        cell->SetFormat(def->GetFormat());
    return cell;
}

void CGridCtrl::DestroyCell(int row, int col)
{
    if (!IsValid(row, col) || m_virtualMode || std::size_t(row) >= m_rowData.size() || !m_rowData[std::size_t(row)])
        return;
    CellRow& cells = *m_rowData[std::size_t(row)];
    if (std::size_t(col) >= cells.size())
        return;
    // Clearing the state first also removes the cell from the selection map. It has to happen
    // before the delete, because SetItemState writes to the cell itself.
    SetItemState(row, col, 0);
    delete cells[std::size_t(col)];
    cells[std::size_t(col)] = nullptr;
}

// Replaces a cell by one of another class and carries its content over. The new cell is stored
// before the old one is deleted, so the table never holds a dangling pointer.
bool CGridCtrl::SetCellType(int row, int col, const CellClass* cls)
{
    if (m_virtualMode || !IsValid(row, col) || !cls || !cls->create)
        return false;
    CGridCellBase* cell = cls->create();
    CGridCellBase* old = GetCell(row, col);
    if (old)
        cell->CopyFrom(*old);
    cell->SetGrid(this);
    SetCell(row, col, cell);
    delete old;
    return true;
}

// Stores the pointer without deleting the cell that was there; a caller that replaces a cell has
// to do that, as SetCellType does. Null is allowed and empties the slot.
bool CGridCtrl::SetCell(int row, int col, CGridCellBase* cell)
{
    if (m_virtualMode || !IsValid(row, col))
        return false;
    if (cell)
        cell->SetCoords(row, col);
    (*m_rowData[std::size_t(row)])[std::size_t(col)] = cell;
    return true;
}

// ---- item access ---------------------------------------------------------------------

CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return nullptr;
    if (!m_virtualMode)
    {
        if (std::size_t(row) >= m_rowData.size() || !m_rowData[std::size_t(row)])
            return nullptr;
        return (*m_rowData[std::size_t(row)])[std::size_t(col)];
    }
    // Virtual mode: one record and one cell for every request of the process.
    static GridDispInfo info;
    static CGridCell cell;
    // Starting from a fresh record keeps text or attributes of the previous request from showing
    // up in this cell.
    info = GridDispInfo();
    GridItem& item = info.item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_ALL;
    const bool fixedRow = row < m_fixedRows, fixedCol = col < m_fixedCols;
    const CGridDefaultCell* def = GetDefaultCell(fixedRow, fixedCol);
    item.format = def->GetFormat();
    item.image = def->GetImage();
    item.backColour = def->GetBackClr();
    item.textColour = def->GetTextClr();
    item.data = def->GetData();
    if (def->GetFont())
        item.font = *def->GetFont();
    item.margin = def->GetMargin();
    // The state is built from the grid's own selection, fixed counts and focus, as there is no
    // stored cell that could remember it.
    item.state = 0;
    if (IsCellSelected(row, col))
        item.state |= GRIDCELL_SELECTED;
    if (fixedRow)
        item.state |= GRIDCELL_FIXED | GRIDCELL_FIXEDROW;
    if (fixedCol)
        item.state |= GRIDCELL_FIXED | GRIDCELL_FIXEDCOL;
    if (m_focus == CCellID(row, col))
        item.state |= GRIDCELL_FOCUSED;
    // The lookup is const, but the request to the owner and the link from cell to grid need a
    // non-const pointer.
    auto* self = const_cast<CGridCtrl*>(this);
    // A registered callback takes precedence, and the parent is then not asked. Either may
    // override the defaults filled in above; what they leave alone is used as it stands.
    if (m_callback)
        m_callback(&info, m_callbackValue);
    else
        self->SendDisplayRequestToParent(&info);
    cell.SetState(item.state);
    cell.SetFormat(item.format);
    cell.SetImage(item.image);
    cell.SetBackClr(item.backColour);
    cell.SetTextClr(item.textColour);
    cell.SetData(item.data);
    cell.SetFont(&item.font);
    cell.SetMargin(item.margin);
    cell.SetText(item.text);
    cell.SetGrid(self);
    return &cell;
}

// Writes the fields selected by the mask and leaves the others unchanged. Virtual mode is refused
// because there is no stored cell to write to.
bool CGridCtrl::SetItem(const GridItem* item)
{
    if (!item || m_virtualMode)
        return false;
    CGridCellBase* cell = GetCell(item->row, item->col);
    if (!cell)
        return false;
    SetModified(true, item->row, item->col);
    if (item->mask & GVIF_TEXT)
        cell->SetText(item->text);
    if (item->mask & GVIF_PARAM)
        cell->SetData(item->data);
    if (item->mask & GVIF_IMAGE)
        cell->SetImage(item->image);
    // This goes through SetItemState, not to the cell directly, so that the selection map follows
    // the selected flag.
    if (item->mask & GVIF_STATE)
        SetItemState(item->row, item->col, item->state);
    if (item->mask & GVIF_FORMAT)
        cell->SetFormat(item->format);
    if (item->mask & GVIF_BKCLR)
        cell->SetBackClr(item->backColour);
    if (item->mask & GVIF_FGCLR)
        cell->SetTextClr(item->textColour);
    if (item->mask & GVIF_FONT)
        cell->SetFont(&item->font);
    if (item->mask & GVIF_MARGIN)
        cell->SetMargin(item->margin);
    // The mark is set again because a state written above replaces all flags, including the
    // modified one set at the start.
    SetModified(true, item->row, item->col);
    return true;
}

// Reads the masked fields of the cell named by row and col in the record; the rest of the record
// is untouched. It works in virtual mode too, where GetItemText asks for the same cell again and
// so refills the shared one with the same position.
bool CGridCtrl::GetItem(GridItem* item)
{
    if (!item)
        return false;
    CGridCellBase* cell = GetCell(item->row, item->col);
    if (!cell)
        return false;
    if (item->mask & GVIF_TEXT)
        item->text = GetItemText(item->row, item->col);
    if (item->mask & GVIF_PARAM)
        item->data = cell->GetData();
    if (item->mask & GVIF_IMAGE)
        item->image = cell->GetImage();
    if (item->mask & GVIF_STATE)
        item->state = cell->GetState();
    if (item->mask & GVIF_FORMAT)
        item->format = cell->GetFormat();
    if (item->mask & GVIF_BKCLR)
        item->backColour = cell->GetBackClr();
    if (item->mask & GVIF_FGCLR)
        item->textColour = cell->GetTextClr();
    if (item->mask & GVIF_FONT)
        item->font = cell->GetFont() ? *cell->GetFont() : LogFont();
    if (item->mask & GVIF_MARGIN)
        item->margin = cell->GetMargin();
    return true;
}

bool CGridCtrl::SetItemText(int row, int col, const std::string& text)
{
    if (m_virtualMode)
        return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetText(text);
    SetModified(true, row, col);
    return true;
}

bool CGridCtrl::SetItemTextFmt(int row, int col, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Kve::vformat_string(format, args);
    va_end(args);
    return SetItemText(row, col, text);
}

bool CGridCtrl::SetItemTextFmtID(int row, int col, int id, ...)
{
    // The resource text serves as a printf format, so its placeholders must match the number and
    // types of the arguments passed.
    const std::string format = WKJS_GetString(id);
    va_list args;
    va_start(args, id);
    const std::string text = Kve::vformat_string(format.c_str(), args);
    va_end(args);
    return SetItemText(row, col, text);
}

std::string CGridCtrl::GetItemText(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return {};
    const std::string* text = cell->GetText();
    // A cell may have no text at all; that reads as an empty string, just like a missing cell.
    return text ? *text : std::string();
}

bool CGridCtrl::SetItemData(int row, int col, LPARAM data)
{
    CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return false;
    cell->SetData(data);
    SetModified(true, row, col);
    return true;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetData() : 0;
}

bool CGridCtrl::SetItemImage(int row, int col, int image)
{
    CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return false;
    cell->SetImage(image);
    SetModified(true, row, col);
    return true;
}

int CGridCtrl::GetItemImage(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetImage() : -1;
}

// Replaces all flags of a cell and keeps the selection map in step. Callers who want to change one
// flag must combine it with GetItemState first, or they lose the others.
bool CGridCtrl::SetItemState(int row, int col, std::uint32_t state)
{
    const bool selected = IsCellSelected(row, col);
    if (selected && !(state & GRIDCELL_SELECTED))
        m_selected.erase(SelectionKey(row, col));
    else if (!selected && (state & GRIDCELL_SELECTED))
        m_selected[SelectionKey(row, col)] = CCellID(row, col);
    // In virtual mode the selection has been recorded by now, yet the result is false because no
    // cell holds the remaining flags.
    if (m_virtualMode)
        return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetState(state);
    return true;
}

std::uint32_t CGridCtrl::GetItemState(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

bool CGridCtrl::IsItemSelected(int row, int col) const
{
    return IsValid(row, col) && (GetItemState(row, col) & GRIDCELL_SELECTED);
}

bool CGridCtrl::SetItemFormat(int row, int col, std::uint32_t format)
{
    CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return false;
    cell->SetFormat(format);
    return true;
}

std::uint32_t CGridCtrl::GetItemFormat(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetFormat() : 0;
}

bool CGridCtrl::SetItemBkColour(int row, int col, COLORREF c)
{
    CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return false;
    cell->SetBackClr(c);
    return true;
}

// Returns the value held by the cell, which may be CLR_DEFAULT and not a drawable colour. A
// missing cell gives 0.
COLORREF CGridCtrl::GetItemBkColour(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetBackClr() : 0;
}

bool CGridCtrl::SetItemFgColour(int row, int col, COLORREF c)
{
    CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return false;
    cell->SetTextClr(c);
    return true;
}

COLORREF CGridCtrl::GetItemFgColour(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextClr() : 0;
}

bool CGridCtrl::SetItemFont(int row, int col, const LogFont* font)
{
    CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return false;
    cell->SetFont(font);
    return true;
}

const LogFont* CGridCtrl::GetItemFont(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    // Without a cell, the default cell for that kind of position supplies the font.
    if (!cell)
        return GetDefaultCell(row < m_fixedRows, col < m_fixedCols)->GetFont();
    return cell->GetFont();
}

// Colours a cell by palette index and shows the index as its text. The sign is dropped and the
// index wraps at 16: -17 becomes 1.
bool CGridCtrl::SetItemColourIndex(GridItem& item, int index)
{
    if (m_virtualMode)
        return false;
    const int i = std::abs(index) % 16;
    if (!SetItemBkColour(item.row, item.col, GetStandardColour(i)))
        return false;
    // Indices 0 and 1 get text in standard colour 15, the others in colour 0, so the text never
    // has the same index as its background.
    SetItemFgColour(item.row, item.col, GetStandardColour(i <= 1 ? 15 : 0));
    item.text = Kve::format_string("%d", i);
    SetItemText(item.row, item.col, item.text);
    return true;
}

// Shows a number without its sign, together with an image. For number -20 and image 40, the small
// palette gives text 4 and image 8; otherwise the text is 20 and the image 40, which wraps at 64.
bool CGridCtrl::SetItemNumberImage(GridItem& item, int number, int image, bool smallPalette)
{
    if (m_virtualMode)
        return false;
    const int n = smallPalette ? std::abs(number) % 16 : std::abs(number);
    item.text = Kve::format_string("%d", n);
    if (!SetItemText(item.row, item.col, item.text))
        return false;
    SetItemImage(item.row, item.col, smallPalette ? std::abs(image % 16) : std::abs(image % 64));
    return true;
}

// Numbers the scrollable cells from 1, row by row from left to right; fixed cells give 0. With 3
// scrollable columns, the first cell of the second row is 3 * 1 + 0 + 1 = 4.
int CGridCtrl::GetCellSerialNumber(int row, int col) const
{
    if (row < m_fixedRows || col < m_fixedCols)
        return 0;
    const int w = m_cols - m_fixedCols;
    return w * (row - m_fixedRows) + (col - m_fixedCols) + 1;
}

int CGridCtrl::GetCellSerpentineNumber(int row, int col) const
{
    if (row < m_fixedRows || col < m_fixedCols)
        return 0;
    const int w = m_cols - m_fixedCols, r = row - m_fixedRows, c = col - m_fixedCols;
    // Every second row counts from right to left. With 4 columns, 1 of them fixed, the second
    // scrollable row gives 3 + (4 - 3) = 4 for column 3 and 3 + (4 - 1) = 6 for column 1, so 4
    // lies directly below 3.
    return w * r + (r % 2 == 0 ? c + 1 : m_cols - col);
}
