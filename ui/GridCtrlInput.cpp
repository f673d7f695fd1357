// Mouse, keyboard, wheel, auto-scroll and in-place editing.
#include "ui/GridCtrl.h"

#include "core/Klog.h"
#include "ui/GridCellCombo.h"
#include "ui/GridDraw.h"
#include "ui/InPlaceEdit.h"
#include "ui/SysColours.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QTimerEvent>
#include <QWheelEvent>
#include <stdexcept>

namespace
{

CPoint PointOf(const QPointF& p)
{
    // The conversion truncates towards zero, so a fractional position of 12.9 becomes pixel 12.
    return {int(p.x()), int(p.y())};
}

/// No exception may leave a Qt event handler: a bad index is logged and the
/// event dropped.
template <class F> void Guarded(const char* what, F&& f)
{
    try
    {
        // Nothing is rolled back when this throws: state the handler had already changed, such as
        // m_mouseMode or m_focus, keeps its new value for the next event.
        f();
    }
    catch (const std::exception& e)
    {
        Klog::Write(Klog::Warning, "Grid %s ignored: %s", what, e.what());
    }
}

} // namespace

// ---- selection ------------------------------------------------------------------------------

void CGridCtrl::SelectAllCells()
{
    if (!m_enableSelection)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetSelectedRange(m_fixedRows, m_fixedCols, m_rows - 1, m_cols - 1, false, true);
    QApplication::restoreOverrideCursor();
}

// Selects whole columns between the anchor m_selectionStart and the given cell, in either
// direction: anchor 5 and cell 2 give columns 2 to 5. The lower end is clamped so that an anchor
// in the fixed columns cannot pull headers into the selection. With m_singleColSelection the
// anchor is ignored. Passing select as false takes the range out of the selection instead.
void CGridCtrl::SelectColumns(CCellID cell, bool forceRepaint, bool select)
{
    if (!m_enableSelection || !IsValid(cell) || cell.col < m_fixedCols)
        return;
    const int from = m_singleColSelection ? cell.col : std::min(m_selectionStart.col, cell.col);
    const int to = m_singleColSelection ? cell.col : std::max(m_selectionStart.col, cell.col);
    SetSelectedRange(m_fixedRows, std::max(from, m_fixedCols), m_rows - 1, to, forceRepaint, select);
}

// The row counterpart of SelectColumns, except that m_singleRowSelection counts only in list mode;
// in an ordinary grid the rows from the anchor to the cell are taken whatever that flag says.
void CGridCtrl::SelectRows(CCellID cell, bool forceRepaint, bool select)
{
    if (!m_enableSelection || !IsValid(cell) || cell.row < m_fixedRows)
        return;
    const bool single = m_listMode && m_singleRowSelection;
    const int from = single ? cell.row : std::min(m_selectionStart.row, cell.row);
    const int to = single ? cell.row : std::max(m_selectionStart.row, cell.row);
    SetSelectedRange(std::max(from, m_fixedRows), m_fixedCols, to, m_cols - 1, forceRepaint, select);
}

// Takes the rectangle spanned by the anchor and the cell, whichever corner each of them is: anchor
// (5,2) and cell (3,4) give rows 3 to 5 and columns 2 to 4. Without a valid anchor the cell stands
// alone. A fixed cell is refused, so a drag over a header leaves the selection as it was.
void CGridCtrl::SelectCells(CCellID cell, bool forceRepaint, bool select)
{
    if (!m_enableSelection || !IsValid(cell) || IsCellFixed(cell.row, cell.col))
        return;
    const CCellID start = IsValid(m_selectionStart) ? m_selectionStart : cell;
    SetSelectedRange(std::min(start.row, cell.row), std::min(start.col, cell.col), std::max(start.row, cell.row),
                     std::max(start.col, cell.col), forceRepaint, select);
}

// Picks the kind of selection from m_mouseMode, so callers must set the mode first. The mouse code
// leaves it at 1 to 4 for the length of a drag, and OnKeyDown sets it just around its call. In any
// other mode, such as resizing or dragging, this does nothing.
void CGridCtrl::OnSelecting(const CCellID& cell)
{
    switch (m_mouseMode)
    {
    case 1: SelectAllCells(); break;
    case 2: SelectColumns(cell, false); break;
    case 3: SelectRows(cell, false); break;
    case 4: SelectCells(cell, false); break;
    default: break;
    }
}

// True near a vertical edge inside the fixed rows. With a capture range of 3 and a column from x =
// 100 that is 50 wide, x = 100 to 102 and 147 to 149 hit. The first group means the border of the
// column before, which is why column 0 has no left border; callers repeat the left edge test to
// find the column that is really meant.
bool CGridCtrl::IsOnColumnBorder(CPoint p)
{
    if (p.y >= GetFixedRowHeight())
        return false;
    const CCellID cell = GetCellFromPt(p, true);
    CPoint origin;
    if (!IsValid(cell) || !GetCellOrigin(cell.row, cell.col, origin))
        return false;
    if (p.x - origin.x < m_resizeCaptureRange && cell.col != 0)
        return true;
    return origin.x + GetColumnWidth(cell.col) - p.x <= m_resizeCaptureRange;
}

// Works as IsOnColumnBorder does, turned by a quarter: the point must lie in the fixed columns,
// and a hit at the top edge means the row above.
bool CGridCtrl::IsOnRowBorder(CPoint p)
{
    if (p.x >= GetFixedColumnWidth())
        return false;
    const CCellID cell = GetCellFromPt(p, true);
    CPoint origin;
    if (!IsValid(cell) || !GetCellOrigin(cell.row, cell.col, origin))
        return false;
    if (p.y - origin.y < m_resizeCaptureRange && cell.row != 0)
        return true;
    return origin.y + GetRowHeight(cell.row) - p.y <= m_resizeCaptureRange;
}

// Turns a viewport point into one relative to the cell's top left corner. It may be negative or
// beyond the cell's size when the point lies outside the cell. A cell without an origin gives (0,
// 0), which callers cannot tell from a hit on its corner.
CPoint CGridCtrl::PointInCell(int row, int col, CPoint p)
{
    CPoint origin;
    if (!GetCellOrigin(row, col, origin))
        return {0, 0};
    return {p.x - origin.x, p.y - origin.y};
}

// ---- mouse ---------------------------------------------------------------------------------

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    Guarded("press", [&] {
        const CPoint p = PointOf(event->position());
        // A press settles the focus cell itself, so the one focusInEvent may still owe must not be
        // handed out later by TakeFocusCell.
        m_focusCellOwed = false;
        if (event->button() == Qt::LeftButton)
            LeftButtonDown(p, event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
    });
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("release", [&] {
        const CPoint p = PointOf(event->position());
        if (event->button() == Qt::LeftButton)
            LeftButtonUp(p);
        else if (event->button() == Qt::RightButton)
            RightButtonUp(p);
    });
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    Guarded("move", [&] { MouseMove(PointOf(event->position()), event->buttons() & Qt::LeftButton); });
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded("double click", [&] {
        if (event->button() == Qt::LeftButton)
            DoubleClick(PointOf(event->position()));
    });
}

// Decides what a press begins and records it in m_mouseMode, which MouseMove and LeftButtonUp then
// act on. The cases are tried in order: a combo's button, the focus cell (edit on release), an
// already selected cell (deselect or drag), then any other cell. Those that have not returned go
// on to resizing, a header click or a new selection.
void CGridCtrl::LeftButtonDown(CPoint point, bool shift, bool ctrl)
{
    m_titleTip.Hide();
    setFocus();
    m_buttonDownInGrid = true;
    m_mouseDownPoint = point;
    m_mouseDownCell = GetCellFromPt(point, true);
    if (!IsValid(m_mouseDownCell))
        return;
    // Without Shift the pressed cell becomes the anchor that the Select methods extend from. With
    // Shift the old anchor stays, so the press extends the selection, and the focus cell stands in
    // when there is no anchor.
    if (!shift)
        m_selectionStart = m_mouseDownCell;
    else if (!IsValid(m_selectionStart))
        m_selectionStart = m_focus;
    // This must come before any SetFocusCell below: EndEditing finds the cell being edited through
    // m_focus.
    EndEditing();
    CGridCellBase* cell = GetCell(m_mouseDownCell.row, m_mouseDownCell.col);
    // A cell that returns true here keeps the press for itself: the focus cell shortcut to editing
    // below is skipped, and the auto-scroll timer repeats NM_CLICK instead of scrolling.
    if (cell)
        m_cellHoldsMouse = cell->OnClickDown(PointInCell(m_mouseDownCell.row, m_mouseDownCell.col, point));
    m_lastMousePoint = point;

    // A press on a combo cell's button opens the list at once.
    if (dynamic_cast<CGridCellCombo*>(cell))
    {
        // The button is taken to be a strip at the right edge, as wide as a vertical scroll bar:
        // with the right edge at 200 and a width of 16, x from 185 up hits it.
        CRect rect;
        if (!IsCellFixed(m_mouseDownCell.row, m_mouseDownCell.col) && GetCellRect(m_mouseDownCell, rect) &&
            point.x > rect.right - GetVScrollWidth() && IsCellEditable(m_mouseDownCell.row, m_mouseDownCell.col))
        {
            // LeftButtonUp in mode 10 edits m_focus, so the focus has to be on this cell first.
            // That call also clears m_buttonDownInGrid and the mode, so the real release that
            // follows sends neither NM_CLICK nor GVN_COMMAND.
            SetFocusCell(m_mouseDownCell);
            m_mouseMode = 10;
            LeftButtonUp(point);
            return;
        }
    }
    // (A list's focus cell the keyboard gave it is not a chosen row yet:
    // the press chooses it below.)
    const bool unchosenListFocus = m_listMode && !IsCellSelected(m_focus.row, m_focus.col);
    // A press on the cell that already has the focus only arms editing: mode 10 opens the editor
    // on release, unless MouseMove turns it into mode 11 first. Selection and focus stay as they
    // are, and neither the mouse grab nor the auto-scroll timer is started.
    if (!m_cellHoldsMouse && m_mouseDownCell == m_focus && !ctrl && !unchosenListFocus)
    {
        if (m_editable && !IsReadOnly(m_focus.row, m_focus.col))
            m_mouseMode = 10;
        return;
    }
    if (IsCellSelected(m_mouseDownCell.row, m_mouseDownCell.col) && !IsCellFixed(m_mouseDownCell.row, m_mouseDownCell.col))
    {
        // Ctrl on a selected cell takes it out of the selection. Without Shift the anchor has just
        // moved to this cell, so only the cell, or its row in a list, is dropped.
        if (ctrl)
        {
            SetFocusCell(m_mouseDownCell);
            if (m_listMode)
                SelectRows(m_mouseDownCell, true, false);
            else
                SelectCells(m_mouseDownCell, true, false);
            return;
        }
        // Mode 11 skips the selection code further down, so that pressing inside a larger
        // selection keeps all of it for the drag.
        if (m_dragAndDrop)
            m_mouseMode = 11;
        // A row the program selected has no focus cell yet: the press gives
        // it one, or the release would click no cell (a check box would
        // not toggle).
        if (!IsValid(m_focus))
            SetFocusCell(m_mouseDownCell);
    }
    else if (m_mouseMode != 6 && m_mouseMode != 8)
    {
        SetFocusCell(-1, -1);
        // A press on a header gives the focus to the nearest data cell: with one fixed row, a
        // press on (0,3) focuses (1,3). The condition above ensures that such a cell exists.
        if (m_rows > m_fixedRows && m_cols > m_fixedCols)
            SetFocusCell(std::max(m_mouseDownCell.row, m_fixedRows), std::max(m_mouseDownCell.col, m_fixedCols));
    }
    // The viewport is what Qt delivers the mouse to: a grab on the scroll
    // area itself would take the release away from mouseReleaseEvent.
    viewport()->grabMouse();
    // MouseMove normally has set mode 8 or 6 while hovering; testing again here covers a press
    // that no move came before.
    if (m_mouseMode == 0)
    {
        if (m_allowColumnResize && IsOnColumnBorder(point))
            m_mouseMode = 8;
        else if (m_allowRowResize && IsOnRowBorder(point))
            m_mouseMode = 6;
    }
    if (m_mouseMode == 8)
    {
        m_mouseMode = 9;
        CPoint origin;
        GetCellOrigin(m_mouseDownCell.row, m_mouseDownCell.col, origin);
        // Near its left edge a cell stands for the border of the column before it, so
        // m_mouseDownCell is moved to the column that LeftButtonUp will resize.
        if (point.x - origin.x < m_resizeCaptureRange && m_mouseDownCell.col > 0)
            m_mouseDownCell.col--;
        // Zero-width columns are passed over, so the drag changes a column the user can see. If
        // column 3 is hidden, a press at the left edge of column 4 goes to 3 and then on to 2.
        // With m_hiddenColUnhide set it stays at 3, and dragging makes that column visible again.
        while (!m_hiddenColUnhide && m_mouseDownCell.col > 0 && GetColumnWidth(m_mouseDownCell.col) == 0)
            m_mouseDownCell.col--;
    }
    else if (m_mouseMode == 6)
    {
        m_mouseMode = 7;
        CPoint origin;
        GetCellOrigin(m_mouseDownCell.row, m_mouseDownCell.col, origin);
        if (point.y - origin.y < m_resizeCaptureRange && m_mouseDownCell.row > 0)
            m_mouseDownCell.row--;
        // The same choice for rows: without m_hiddenRowUnhide the drag goes to the nearest shown
        // row above, and row 0 ends the search.
        while (!m_hiddenRowUnhide && m_mouseDownCell.row > 0 && GetRowHeight(m_mouseDownCell.row) == 0)
            m_mouseDownCell.row--;
    }
    else if (m_mouseMode != 11)
    {
        // The copy has to be taken before OnSelecting changes m_selected. Without Ctrl it is left
        // empty, so no earlier selection is carried over.
        m_previousSelected.clear();
        if (ctrl)
            m_previousSelected = m_selected;
        if (m_mouseDownCell.row < m_fixedRows)
            OnFixedRowClick(m_mouseDownCell);
        else if (m_mouseDownCell.col < m_fixedCols)
            OnFixedColumnClick(m_mouseDownCell);
        else
        {
            // OnSelecting reads the mode, so it is set first. It stays set until the release,
            // which lets MouseMove and the timer extend the selection. Only a press on a data cell
            // starts auto-scroll; header selections do not.
            m_mouseMode = m_listMode ? 3 : 4;
            OnSelecting(m_mouseDownCell);
            StartAutoScroll();
        }
    }
}

void CGridCtrl::StartAutoScroll()
{
    // Stopping first keeps at most one timer alive, since m_autoScrollTimer can hold only one id.
    StopAutoScroll();
    m_autoScrollInterval = 1000;
    m_autoScrollTimer = startTimer(m_autoScrollInterval);
}

void CGridCtrl::StopAutoScroll()
{
    if (m_autoScrollTimer)
        killTimer(m_autoScrollTimer);
    // Zero means that no timer runs; Qt uses it for no valid timer id, and timerEvent relies on
    // it.
    m_autoScrollTimer = 0;
}

// In a grid, the corner selects everything (mode 1) and other headers select columns (mode 2). In
// a list a header click sorts, if m_headerSort allows it, and leaves the mode unchanged.
void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (!m_listMode)
    {
        m_mouseMode = cell.col < m_fixedCols ? 1 : 2;
        OnSelecting(cell);
    }
    else if (m_headerSort)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Another click on the sorted column reverses the order: with column 3 sorted ascending, a
        // click on 3 asks for descending. A click on any other column starts ascending.
        const bool ascending = !(cell.col == m_sortColumn && m_sortAscending);
        SortByColumn(cell.col, ascending);
        QApplication::restoreOverrideCursor();
        viewport()->update();
    }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValid(cell) || !m_fixedColumnSelection)
        return;
    m_mouseMode = cell.row < m_fixedRows ? 1 : 3;
    OnSelecting(cell);
}

// Has two halves. With the button held after a press in the grid and a mode set, the move
// continues that action and returns. Otherwise it is hovering: border cursors, title tips and the
// cell under the mouse are brought up to date, and the mode becomes 8, 6 or 0 to suit.
void CGridCtrl::MouseMove(CPoint point, bool buttonHeld)
{
    const CRect client = GetClientRect();
    if (!client.PtInRect(point.x, point.y) && m_mouseMode != 12 && !buttonHeld)
        return;
    if (m_buttonDownInGrid && buttonHeld && m_mouseMode != 0 && IsValid(m_mouseDownCell))
    {
        switch (m_mouseMode)
        {
        case 2: case 3: case 4:
        {
            const CCellID cell = GetCellFromPt(point, true);
            if (!IsValid(cell))
                break;
            // The selection is worked out again only when the mouse reaches a cell other than the
            // focus cell, not for every pixel moved.
            if (!(cell == m_focus))
            {
                OnSelecting(cell);
                // SelectCells refuses fixed cells, so in mode 4 the focus does not go to them
                // either and stays on the last data cell reached.
                if (!(m_mouseMode == 4 && IsCellFixed(cell.row, cell.col)))
                    SetFocusCell(cell);
            }
            break;
        }
        case 7: case 9:
            // Moves only repaint; the new size is set once, in LeftButtonUp.
            viewport()->update();
            break;
        case 10: case 11:
            // Moving turns an armed edit (10) into a drag (11), so the release no longer opens the
            // editor.
            m_mouseMode = 11;
            if (m_dragAndDrop)
                BeginDrag();
            break;
        default:
            break;
        }
        m_lastMousePoint = point;
        return;
    }
    if (m_allowColumnResize && IsOnColumnBorder(point))
    {
        viewport()->setCursor(Qt::SizeHorCursor);
        // The mode doubles as hover state: 8 and 6 tell the next press to start resizing, and tell
        // DoubleClick to fit the column or row to its contents.
        m_mouseMode = 8;
    }
    else if (m_allowRowResize && IsOnRowBorder(point))
    {
        viewport()->setCursor(Qt::SizeVerCursor);
        m_mouseMode = 6;
    }
    else
    {
        if (m_mouseMode != 0)
        {
            viewport()->setCursor(Qt::ArrowCursor);
            m_mouseMode = 0;
        }
        if (m_titleTip.IsVisible())
        {
            const CRect hover = m_titleTip.HoverRect();
            if (!hover.PtInRect(point.x, point.y))
                m_titleTip.Hide();
        }
        // Outside virtual mode the cell under the mouse decides the cursor.
        if (!m_virtualMode)
        {
            const CCellID cell = GetCellFromPt(point, true);
            if (CGridCellBase* c = GetCell(cell.row, cell.col))
                if (c->OnSetCursor())
                    viewport()->setCursor(Qt::ArrowCursor);
        }
        // In virtual mode the cell is looked up for OnMouseOver and tips only if one of the two
        // tip flags is set; outside it, always.
        if (!(m_virtualMode && !m_titleTips && !m_cellTitleTips))
        {
            const CCellID cell = GetCellFromPt(point, true);
            if (CGridCellBase* c = GetCell(cell.row, cell.col))
            {
                c->OnMouseOver();
                ShowTitleTipFor(cell);
            }
        }
    }
    m_lastMousePoint = point;
}

void CGridCtrl::ShowTitleTipFor(const CCellID& cell)
{
    CGridCellBase* c = GetCell(cell.row, cell.col);
    // m_titleTips allows tips on every cell, while m_cellTitleTips also needs the cell's own
    // consent through GetShowTip. A cell being edited shows none, as the tip would cover its
    // editor.
    if (!c || !(m_titleTips || (m_cellTitleTips && c->GetShowTip())) || c->IsEditing())
        return;
    const std::string tip = c->GetTipText();
    if (tip.empty())
        return;
    CRect rect;
    if (!GetCellRect(cell, rect))
        return;
    // The cell may adjust this copy to where its text lies. The height is then cut to that of a
    // horizontal scroll bar and the whole moved by the cell's offset. The unchanged cell rectangle
    // is passed to the tip as well.
    CRect textRect = rect;
    c->GetTipTextRect(textRect);
    textRect.bottom = textRect.top + GetHScrollHeight();
    const CPoint offset = c->GetTipOffset();
    textRect.OffsetRect(offset.x, offset.y);
    m_titleTip.Show(textRect, tip, 0, &rect, c->GetFont(), m_tipTextColour, m_tipBackColour, m_cellTitleTips);
}

// Finishes what the press and the moves left in m_mouseMode, then resets it to 0. It is also
// called straight from LeftButtonDown for a combo's button, so it cannot count on the mouse being
// grabbed.
void CGridCtrl::LeftButtonUp(CPoint point)
{
    const bool wasInGrid = m_buttonDownInGrid;
    m_buttonDownInGrid = false;
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    StopAutoScroll();
    m_cellHoldsMouse = false;
    // Taken before the switch, because opening the editor may scroll the grid and so move the
    // cell's origin.
    const CPoint inFocus = IsValid(m_focus) ? PointInCell(m_focus.row, m_focus.col, point) : CPoint{};
    switch (m_mouseMode)
    {
    case 10:
        // Opening the editor replaces the click: neither OnClick nor NM_CLICK follows in this
        // mode, though GVN_COMMAND still does.
        OnEditCell(m_focus.row, m_focus.col, inFocus, VK_LBUTTON);
        break;
    case 11:
        // The button came up in drag mode, so it counts as a click on the focus cell. OnClick and
        // the notification come first, since the focus cell is given up right after them.
        if (CGridCellBase* cell = GetCell(m_focus.row, m_focus.col))
            cell->OnClick(inFocus);
        if (wasInGrid)
            NotifyParent(m_mouseDownCell.row, m_mouseDownCell.col, NM_CLICK);
        m_previousSelected.clear();
        SetSelectedRange(-1, -1, -1, -1);
        SetFocusCell(-1, -1);
        break;
    case 9:
    {
        CPoint origin;
        // Only origin.x matters here, so row 0 serves for any cell of the column; the pressed row
        // is tried if row 0 gives no origin.
        if (!GetCellOrigin(0, m_mouseDownCell.col, origin) && !GetCellOrigin(m_mouseDownCell.row, m_mouseDownCell.col, origin))
            return;
        // A release at the very point of the press is a plain click on the border and must not
        // change the width.
        if (!(point == m_mouseDownPoint) && !(point == CPoint{0, 0}))
        {
            int width = point.x - origin.x;
            // With the column's left edge at 100, a release at 160 gives a width of 60. A release
            // at 80 gives -20, which becomes 1, or 0 if m_allowColHide lets the drag hide the
            // column.
            width = std::max(width, m_allowColHide ? 0 : 1);
            if (IsValid(0, m_mouseDownCell.col))
                SetColumnWidth(m_mouseDownCell.col, width);
            RecalcScrollBars();
            viewport()->update();
        }
        break;
    }
    case 7:
    {
        CPoint origin;
        if (!GetCellOrigin(m_mouseDownCell.row, 0, origin) && !GetCellOrigin(m_mouseDownCell.row, m_mouseDownCell.col, origin))
            return;
        if (!(point == m_mouseDownPoint) && !(point == CPoint{0, 0}))
        {
            int height = point.y - origin.y;
            height = std::max(height, m_allowRowHide ? 0 : 1);
            if (IsValid(m_mouseDownCell.row, 0))
                SetRowHeight(m_mouseDownCell.row, height);
            RecalcScrollBars();
            viewport()->update();
        }
        break;
    }
    default:
        if (CGridCellBase* cell = GetCell(m_focus.row, m_focus.col))
            cell->OnClick(inFocus);
        if (wasInGrid)
            NotifyParent(m_mouseDownCell.row, m_mouseDownCell.col, NM_CLICK);
        break;
    }
    m_mouseMode = 0;
    viewport()->setCursor(Qt::ArrowCursor);
    // Sent last, when the mode is already 0, so the owner finds the grid at rest. A release
    // without a press in the grid sends nothing here.
    if (IsValid(m_mouseDownCell) && wasInGrid)
        NotifyParent(m_mouseDownCell.row, m_mouseDownCell.col, GVN_COMMAND);
}

void CGridCtrl::DoubleClick(CPoint point)
{
    const CCellID cell = GetCellFromPt(point, true);
    if (!IsValid(cell))
        return;
    if (m_mouseMode == 8)
    {
        CPoint origin;
        int col = cell.col;
        if (GetCellOrigin(cell.row, cell.col, origin) && point.x - origin.x < m_resizeCaptureRange && col > 0)
            --col;
        // Hidden columns are passed over whatever m_hiddenColUnhide says, so a double click fits
        // the nearest shown column to the left. If there is none, col reaches -1 and nothing
        // happens.
        while (col >= 0 && GetColumnWidth(col) == 0)
            --col;
        if (col < 0)
            return;
        AutoSizeColumn(col, m_autoSizeStyle);
        viewport()->update();
    }
    else if (m_mouseMode == 6)
    {
        CPoint origin;
        int row = cell.row;
        if (GetCellOrigin(cell.row, cell.col, origin) && point.y - origin.y < m_resizeCaptureRange && row > 0)
            --row;
        while (row >= 0 && GetRowHeight(row) == 0)
            --row;
        if (row < 0)
            return;
        AutoSizeRow(row);
        viewport()->update();
    }
    else if (m_mouseMode == 0)
    {
        const CPoint inCell = PointInCell(cell.row, cell.col, point);
        // Besides data cells, a list also lets the fixed cells beside its rows be edited.
        // OnEditCell makes the final decision and refuses read-only cells.
        if (!IsCellFixed(cell.row, cell.col) && IsValid(m_mouseDownCell))
            OnEditCell(cell.row, cell.col, inCell, VK_LBUTTON);
        else if (m_listMode && cell.row >= m_fixedRows && cell.col < m_fixedCols)
            OnEditCell(cell.row, cell.col, inCell, VK_LBUTTON);
        if (CGridCellBase* c = GetCell(cell.row, cell.col))
            c->OnDblClick(inCell);
        // Sent whether or not an editor opened, so the owner can react to cells that are not
        // edited in place; KeyOnCellNotEditable sends the same code for keys.
        NotifyParent(cell.row, cell.col, NM_DBLCLK);
    }
}

// Moves the focus to the cell hit, so that a menu the owner opens acts on it. A click on a header
// counts for the nearest data cell: with one fixed row, (0,3) is reported as (1,3). A click
// outside the cells is reported as (-1, -1).
void CGridCtrl::RightButtonUp(CPoint point)
{
    EndEditing();
    const CCellID cell = GetCellFromPt(point, true);
    if (!IsValid(cell))
    {
        NotifyParent(-1, -1, NM_RCLICK);
        return;
    }
    SetFocusCell(-1, -1);
    SetFocusCell(std::max(cell.row, m_fixedRows), std::max(cell.col, m_fixedCols));
    if (CGridCellBase* c = GetCell(m_focus.row, m_focus.col))
        c->OnRClick(PointInCell(m_focus.row, m_focus.col, point));
    NotifyParent(m_focus.row, m_focus.col, NM_RCLICK);
}

void CGridCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_autoScrollTimer || m_autoScrollTimer == 0)
        return;
    Guarded("timer", [&] {
        // The cursor is polled because a mouse held still beyond the edge sends no move events,
        // yet scrolling has to go on.
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        OnAutoScrollTimer({p.x(), p.y()});
    });
}

// Scrolls by one step per tick while the cursor is outside the data area, and extends the
// selection to the cell that has come to the edge. The two directions are handled separately, so a
// cursor beyond a corner scrolls both ways.
void CGridCtrl::OnAutoScrollTimer(CPoint cursor)
{
    // Each tick halves the wait, so scrolling speeds up: 1000, 500, 250, 125, then 62 ms, where it
    // stays because 62 is no longer above 100. A running Qt timer id keeps its interval, hence the
    // new timer.
    if (m_autoScrollInterval > 100)
    {
        m_autoScrollInterval /= 2;
        if (m_autoScrollTimer)
            killTimer(m_autoScrollTimer);
        m_autoScrollTimer = startTimer(m_autoScrollInterval);
    }
    if (m_cellHoldsMouse)
    {
        // Holding the button on such a cell acts as repeated clicks, ever faster as the interval
        // shrinks.
        NotifyParent(m_mouseDownCell.row, m_mouseDownCell.col, NM_CLICK);
        return;
    }
    const CRect client = GetClientRect();
    // The clamped position finds a cell even when the cursor is far outside. The inner max keeps
    // the upper bound from falling below 0, which std::clamp does not allow.
    const int cx = std::clamp(cursor.x, 0, std::max(0, client.right - 1));
    const int cy = std::clamp(cursor.y, 0, std::max(0, client.bottom - 1));
    if (cursor.y > client.bottom)
    {
        OnVScroll(1);
        // Looked up after scrolling, so this is the row that has just come into view.
        const CCellID cell = GetCellFromPt({cx, client.bottom - 1}, true);
        if (IsValid(cell))
            OnSelecting(cell);
    }
    else if (cursor.y < GetFixedRowHeight())
    {
        OnVScroll(0);
        const CCellID cell = GetCellFromPt({cx, GetFixedRowHeight() + 1}, true);
        if (IsValid(cell))
            OnSelecting(cell);
    }
    if (cursor.x > client.right)
    {
        OnHScroll(1);
        const CCellID cell = GetCellFromPt({client.right - 1, cy}, true);
        if (IsValid(cell))
            OnSelecting(cell);
    }
    else if (cursor.x < GetFixedColumnWidth())
    {
        OnHScroll(0);
        const CCellID cell = GetCellFromPt({GetFixedColumnWidth() + 1, cy}, true);
        if (IsValid(cell))
            OnSelecting(cell);
    }
}

// Offers the turn to the cell under the mouse first; if the cell uses it, the owner gets NM_CLICK
// and the grid does not scroll.
void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    Guarded("wheel", [&] {
        const CPoint p = PointOf(event->position());
        const CCellID cell = GetCellFromPt(p, true);
        const int delta = event->angleDelta().y();
        if (CGridCellBase* c = GetCell(cell.row, cell.col))
            if (c->OnMouseWheel(PointInCell(cell.row, cell.col, p), delta))
            {
                NotifyParent(cell.row, cell.col, NM_CLICK);
                return;
            }
        if (m_wheelScrollLines == -1)
        {
            // With -1 each full notch of 120 scrolls a page: a delta of -240 gives n = -2, which
            // is two pages down.
            const int n = delta / 120;
            for (int i = 0; i < std::abs(n); ++i)
                OnVScroll(n > 0 ? 2 : 3);
        }
        else
        {
            // Multiplying first lets part of a notch count: with 3 lines per notch, 120 scrolls 3
            // lines and 40 still scrolls 1.
            const int n = delta * m_wheelScrollLines / 120;
            for (int i = 0; i < std::abs(n); ++i)
                OnVScroll(n > 0 ? 0 : 1);
        }
    });
    // Placed outside Guarded so that the wheel is accepted even after an exception, and does not
    // go on to scroll a parent widget.
    event->accept();
}

// ---- keyboard ------------------------------------------------------------------------------

void CGridCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Reached other than by a click without a focus cell (by the keyboard,
    // or holding the focus when its window opens), the grid takes one (the
    // first selected cell, else the first cell), so that the user sees
    // where the keys act and the arrows have a place to move from. A click
    // sets the cell it hits itself.
    m_focusCellOwed = false;
    if (event->reason() == Qt::MouseFocusReason || IsValid(m_focus))
        return;
    // (a window that opens with the grid focused may fill it only later)
    m_focusCellOwed = true;
    TakeFocusCell(true);
}

// Gives the owed focus cell once the grid has a cell to take it. The focusIn argument stands in
// for hasFocus() when called from focusInEvent.
void CGridCtrl::TakeFocusCell(bool focusIn)
{
    if (!m_focusCellOwed || !(focusIn || hasFocus()) || IsValid(m_focus))
        return;
    const CCellRange selected = GetSelectedCellRange();
    CCellID cell = selected.IsValid() ? CCellID(selected.minRow, selected.minCol) : GetTopleftNonFixedCell();
    // A hidden row cannot hold the focus (the moves pass over it too): the
    // first shown row from there on takes it.
    while (IsValid(cell) && GetRowHeight(cell.row) <= 0)
        ++cell.row;
    // m_focusCellOwed stays set here, so a later call, such as the one for the next key, tries
    // again once the grid has rows.
    if (!IsValid(cell))
        return;
    m_focusCellOwed = false;
    SetFocusCell(cell);
    EnsureVisible(cell.row, cell.col);
}

bool CGridCtrl::focusNextPrevChild(bool next)
{
    // Tab moves between cells while the grid handles it.
    if (m_handleTabKey)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Sorts keys by priority: leaving the grid, Escape, clipboard and select-all shortcuts, movement
// keys for OnKeyDown, and last those that start editing. The order matters, because Ctrl+Home must
// pass the shortcuts and still reach OnKeyDown, while Return, Backspace and Space must not go
// there.
void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    Guarded("key", [&] {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        m_titleTip.Hide();
        int vk = VirtualKeyOf(event->key());
        if (event->key() == Qt::Key_Backtab)
            vk = VK_TAB;
        // Ctrl+Tab leaves the grid for the dialog's next control (plain Tab
        // moves between the cells), Ctrl+Shift+Tab for the one before.
        if (ctrl && vk == VK_TAB)
        {
            // Calls the base class directly, since the grid's own focusNextPrevChild would refuse
            // while m_handleTabKey is set.
            QAbstractScrollArea::focusNextPrevChild(!(shift || event->key() == Qt::Key_Backtab));
            return;
        }
        // Escape belongs to the dialog (its Cancel); while a cell is edited
        // its editor takes it to restore the cell.
        if (vk == VK_ESCAPE && m_mouseMode == 0)
        {
            event->ignore();
            return;
        }
        // Comes after the keys that leave the grid, so that those do not set a focus cell on the
        // way out.
        TakeFocusCell();
        if (!IsValid(m_focus))
            return QAbstractScrollArea::keyPressEvent(event);
        if (ctrl)
        {
            switch (event->key())
            {
            case Qt::Key_C: case Qt::Key_Insert: CopySelection(); return;
            case Qt::Key_X: CutSelection(); return;
            case Qt::Key_V: PasteClipboard(); return;
            case Qt::Key_A: SelectAllCells(); return;
            default: break;
            }
        }
        if (shift && vk == VK_INSERT)
        {
            PasteClipboard();
            return;
        }
        if (vk != 0 && vk != VK_ESCAPE && vk != VK_RETURN && vk != VK_BACK && vk != VK_SPACE)
        {
            OnKeyDown(vk, shift || event->key() == Qt::Key_Backtab, ctrl);
            return;
        }
        // Ctrl combinations not handled above must not be typed into a cell, and no editing starts
        // while a mouse action is under way.
        if (ctrl || m_mouseMode != 0 || vk == VK_ESCAPE)
            return;
        // Return, Backspace and Space start editing as keys; any other
        // text as the character typed, which the editor then inserts.
        if (vk == VK_SPACE)
            if (CGridCellBase* cell = GetCell(m_focus.row, m_focus.col))
                if (cell->OnSpaceKey(m_focus.row, m_focus.col))
                    return;
        const std::string typed = QStringToAnsi(event->text());
        // The cast matters: where char is signed, a byte such as 0xE9 would be -23 and fail the
        // test against 32. Control characters are left out, and Space is handled as a key.
        const bool typedChar = !typed.empty() && static_cast<unsigned char>(typed[0]) >= 32 && vk != VK_SPACE;
        // Backspace is not offered here; on a read-only cell it goes on to OnEditCell, which
        // refuses it quietly.
        if ((vk == VK_RETURN || vk == VK_SPACE || typedChar) &&
            KeyOnCellNotEditable(vk, typedChar ? static_cast<unsigned char>(typed[0]) : 0))
            return;
        if (vk == VK_RETURN || vk == VK_BACK || vk == VK_SPACE)
        {
            // The point (-1, -1) says that the keyboard started the edit, so there is no mouse
            // position to pass on.
            OnEditCell(m_focus.row, m_focus.col, {-1, -1}, vk);
            return;
        }
        if (typedChar)
            OnEditCell(m_focus.row, m_focus.col, {-1, -1}, GridTypedChar(static_cast<unsigned char>(typed[0])));
    });
}

// A focus cell the keyboard cannot edit (a list's row, a value a sheet or
// a dialog fills): Space chooses a list's row as a click does; Return, F2
// and Space elsewhere ask the owner as a double click on the cell does (it
// opens the cell's sheet). A character typed there goes to the owner, which
// may open the sheet with it; one it does not take is refused with a sign
// the user sees (a list's row only beeps: typing there searches nothing).
// False for a cell that edits, which the keys then edit.
bool CGridCtrl::KeyOnCellNotEditable(int vk, int typed)
{
    if (!IsValid(m_focus) || (m_editable && !IsReadOnly(m_focus.row, m_focus.col)))
        return false;
    if (m_listMode && vk == VK_SPACE)
    {
        // The anchor moves along, so that a later Shift selection extends from this row.
        m_selectionStart = m_focus;
        SelectRows(m_focus, true, true);  // (which tells the owner)
        return true;
    }
    if (typed != 0 && m_listMode)
        QApplication::beep();
    else if (typed != 0)
    {
        // Stays 0 when no owner is connected, so the character is then refused as well.
        std::intptr_t taken = 0;
        if (m_notify)
        {
            GridNotification n;
            n.code = GVN_TYPEDCHAR;
            n.row = m_focus.row;
            n.column = m_focus.col;
            n.typed = static_cast<char>(typed);
            taken = m_notify(n);
        }
        if (taken == 0)
            RefuseTypingAtFocusCell(QStringLiteral("This value is not typed in."));
    }
    else if (!m_listMode || vk == VK_RETURN)
        NotifyParent(m_focus.row, m_focus.col, NM_DBLCLK);
    return true;
}

void CGridCtrl::RefuseTypingAtFocusCell(const QString& why)
{
    // The beep comes first, so the user gets a sign even when the focus cell has no rectangle to
    // show a tip at.
    QApplication::beep();
    CRect cell;
    if (!IsValid(m_focus) || !GetCellRect(m_focus, cell))
        return;
    const QRect area(cell.left, cell.top, cell.Width(), cell.Height());
    // The tip appears at the cell's bottom left corner for up to five seconds; the area makes Qt
    // hide it sooner if the mouse moves out of the cell.
    QToolTip::showText(viewport()->mapToGlobal(area.bottomLeft()), why, viewport(), area, 5000);
}

// Works out the target cell from the focus cell, then selects, moves the focus and scrolls, in
// that order. Where no shown cell lies in the direction asked for, next stays equal to m_focus and
// nothing changes. OnEndInPlaceEdit also calls this, to move on after an edit.
void CGridCtrl::OnKeyDown(int vk, bool shift, bool ctrl)
{
    if (!IsValid(m_focus))
        return;
    CCellID next = m_focus;
    bool changeSelection = true;
    int scrollCode = -1; // line scroll toward an arrow's direction: 0 up/left ...
    bool horizontal = false;
    switch (vk)
    {
    case VK_DELETE:
        CutSelection();
        return;
    case VK_F2:
        if (!KeyOnCellNotEditable(VK_F2, 0))
            OnEditCell(m_focus.row, m_focus.col, {-1, -1}, VK_LBUTTON);
        return;
    case VK_DOWN:
        // Hidden rows have height 0 and are passed over: from row 4, with row 5 hidden, Down goes
        // to row 6.
        for (int r = next.row + 1; r < m_rows; ++r)
            if (GetRowHeight(r) > 0) { next.row = r; break; }
        scrollCode = 1;
        break;
    case VK_UP:
        for (int r = next.row - 1; r >= m_fixedRows; --r)
            if (GetRowHeight(r) > 0) { next.row = r; break; }
        scrollCode = 0;
        break;
    case VK_RIGHT:
        for (int c = next.col + 1; c < m_cols; ++c)
            if (GetColumnWidth(c) > 0) { next.col = c; break; }
        scrollCode = 1;
        horizontal = true;
        break;
    case VK_LEFT:
        for (int c = next.col - 1; c >= m_fixedCols; --c)
            if (GetColumnWidth(c) > 0) { next.col = c; break; }
        scrollCode = 0;
        horizontal = true;
        break;
    case VK_TAB:
        if (!shift)
        {
            // At the end of a row Tab wraps to the first data column of the next row and scrolls
            // fully left. In the last cell the loop below finds nothing, so the focus stays.
            if (next.col == m_cols - 1 && next.row < m_rows - 1)
            {
                next.row++;
                next.col = m_fixedCols;
                OnHScroll(6);
            }
            else
                for (int c = next.col + 1; c < m_cols; ++c)
                    if (GetColumnWidth(c) > 0) { next.col = c; break; }
            scrollCode = 1;
            horizontal = true;
        }
        else
        {
            if (next.col == m_fixedCols && next.row > m_fixedRows)
            {
                next.row--;
                next.col = m_cols - 1;
                OnHScroll(7);
            }
            else
                for (int c = next.col - 1; c >= m_fixedCols; --c)
                    if (GetColumnWidth(c) > 0) { next.col = c; break; }
            scrollCode = 0;
            horizontal = true;
        }
        break;
    case VK_NEXT:
    {
        const CCellID before = GetTopleftNonFixedCell();
        OnVScroll(3);
        const CCellID after = GetTopleftNonFixedCell(true);
        // The focus moves by as many rows as the view did and so keeps its place on the screen: if
        // the top row goes from 1 to 11, focus row 4 becomes 14. If the view did not move, or the
        // target lies past the end, the last row is taken.
        const int moved = after.row - before.row;
        next.row = (moved == 0 || next.row + moved > m_rows - 1) ? m_rows - 1 : next.row + moved;
        break;
    }
    case VK_PRIOR:
    {
        const CCellID before = GetTopleftNonFixedCell();
        OnVScroll(2);
        const CCellID after = GetTopleftNonFixedCell(true);
        const int moved = before.row - after.row;
        // The same going up: without movement, or when the target would fall among the headers,
        // the first data row is taken.
        next.row = (moved == 0 || next.row - moved < m_fixedRows) ? m_fixedRows : next.row - moved;
        break;
    }
    case VK_HOME:
        OnHScroll(6);
        if (ctrl)
        {
            OnVScroll(6);
            next.row = m_fixedRows;
        }
        next.col = m_fixedCols;
        // Home may land on a hidden column or row, so it moves forward to the first shown one,
        // stopping at the last at the latest.
        while (next.col < m_cols - 1 && GetColumnWidth(next.col) == 0)
            next.col++;
        while (next.row < m_rows - 1 && GetRowHeight(next.row) == 0)
            next.row++;
        break;
    case VK_END:
        OnHScroll(7);
        if (ctrl)
        {
            OnVScroll(7);
            next.row = m_rows - 1;
        }
        next.col = m_cols - 1;
        while (next.col > m_fixedCols + 1 && GetColumnWidth(next.col) == 0)
            next.col--;
        while (next.row > m_fixedRows + 1 && GetRowHeight(next.row) == 0)
            next.row--;
        break;
    default:
        return;
    }
    if (next == m_focus)
        return;
    // The selection follows the keys only when no mouse action is under way; otherwise just the
    // focus cell moves.
    if (m_mouseMode == 0 && changeSelection)
    {
        m_previousSelected.clear();
        // Borrows the mouse mode because OnSelecting chooses by it; it must be back at 0
        // afterwards, or the next mouse event would take it for a drag.
        m_mouseMode = m_listMode ? 3 : 4;
        // Shift keeps the anchor, so the selection grows from it. With Tab, Shift means backwards
        // instead, so the anchor moves along.
        if (!shift || vk == VK_TAB)
            m_selectionStart = next;
        OnSelecting(next);
        m_mouseMode = 0;
    }
    SetFocusCell(next);
    // Arrows and Tab first scroll one step in their direction, and EnsureVisible then makes up
    // what is still missing. Page keys, Home and End have already scrolled and leave scrollCode at
    // -1.
    if (!IsCellVisible(next.row, next.col) && scrollCode >= 0)
    {
        if (horizontal)
            OnHScroll(scrollCode);
        else
            OnVScroll(scrollCode);
        viewport()->update();
    }
    EnsureVisible(next.row, next.col);
}

// ---- editing -------------------------------------------------------------------------------

void CGridCtrl::OnEditCell(int row, int col, CPoint point, int ch)
{
    m_titleTip.Hide();
    if (!IsValid(row, col) || !m_editable || IsReadOnly(row, col))
        return;
    // Scrolling comes before GetCellRect, since it moves the cell and the editor would otherwise
    // open at the old place.
    EnsureVisible(row, col);
    CRect rect;
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, rect))
        return;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    // Tells the owner before the editor exists; the result is not used, so the owner cannot stop
    // the edit by what it returns.
    NotifyParent(row, col, LVN_BEGINLABELEDIT);
    cell->Edit(row, col, rect, point, IDC_INPLACE_CONTROL, ch);
}

void CGridCtrl::EndEditing()
{
    if (CGridCellBase* cell = GetCell(m_focus.row, m_focus.col))
        cell->EndEdit();
}

void CGridCtrl::OnEndEditCell(int row, int col, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    // Unchanged text neither marks the cell as modified nor is written back. In virtual mode the
    // text is not stored here; the owner receives LVN_ENDLABELEDIT afterwards. OnEndEdit runs in
    // every case.
    if (GetItemText(row, col) != text)
    {
        SetModified(true, row, col);
        if (!m_virtualMode)
            SetItemText(row, col, text);
    }
    cell->OnEndEdit();
}

// Takes over the editor's result: the text is stored first, so that the owner can read it when
// notified, and only then may the key that ended the edit move the focus.
std::intptr_t CGridCtrl::OnEndInPlaceEdit(GridDispInfo* info)
{
    if (!info)
        return 0;
    Guarded("end of editing", [&] {
        const int row = info->item.row, col = info->item.col;
        OnEndEditCell(row, col, info->item.text);
        NotifyParent(row, col, LVN_ENDLABELEDIT);
        const int key = int(info->item.data);
        // The key codes from VK_PRIOR to VK_DOWN are consecutive and cover the page keys, End,
        // Home and the four arrows.
        if (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN))
        {
            const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
            OnKeyDown(key, shift, false);
            // Editing goes on in the new cell only if the focus really moved; Tab in the last cell
            // therefore ends editing instead of opening the same cell again.
            if (IsValid(m_focus) && !(m_focus == CCellID(row, col)))
                OnEditCell(m_focus.row, m_focus.col, {-1, -1}, key);
        }
    });
    // Stands outside Guarded, so the area the editor covered is repainted even if handling the
    // result failed.
    viewport()->update();
    return 0;
}

bool CGridCtrl::viewportEvent(QEvent* event)
{
    // Once the mouse has left, no move reaches MouseMove to take the tip away, so it is hidden
    // here.
    if (event->type() == QEvent::Leave)
        m_titleTip.Hide();
    return QAbstractScrollArea::viewportEvent(event);
}
