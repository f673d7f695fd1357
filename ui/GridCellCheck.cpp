/*
 * Puts a check box in front of a cell's text and toggles it by click, double click or Space. Draw
 * must run before mouse input can be placed, since it records the rectangle and position that hit
 * testing, repainting and notifying use. The toggling inputs all end in Toggle, whereas SetCheck
 * changes the value without notifying.
 */
#include "ui/GridCellCheck.h"

#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/SysColours.h"

bool CGridCellCheck::SetCheck(bool checked)
{
    const bool previous = m_checked;
    m_checked = checked;
    // Until the first Draw the rectangle is empty and there is nothing to repaint.
    if (!m_rect.IsRectEmpty() && m_grid)
        m_grid->viewport()->update(ToQRect(m_rect));
    return previous;
}

CRect CGridCellCheck::GetCheckRect() const
{
    CRect box{m_rect.left, m_rect.top, m_rect.left + m_rect.Height(), m_rect.top + GetHScrollArrowWidth()};
    if (box.bottom > m_rect.bottom)
        box.bottom = m_rect.bottom;
    box.DeflateRect(1, 1);
    return box;
}

bool CGridCellCheck::Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd)
{
    // Set before the base draws, so the text starts beyond the box, which is as wide as the cell
    // is high.
    m_margin = std::uint32_t(rect.Height());
    const bool result = CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
    m_row = row;
    m_col = col;
    m_rect = rect;
    if (rect.Height() > 1)
        GridDrawFrameControl(dc, GetCheckRect(), DFC_BUTTON,
                             (m_checked ? DFCS_CHECKED : DFCS_BUTTONCHECK) | (m_enabled ? 0 : DFCS_INACTIVE));
    return result;
}

bool CGridCellCheck::GetTextRect(CRect& rect)
{
    const bool result = CGridCell::GetTextRect(rect);
    rect.left = std::min(rect.left + GetHScrollArrowWidth(), rect.right);
    return result;
}

bool CGridCellCheck::ToggleAt(CPoint point, bool insideBox)
{
    if (!m_enabled)
        return false;
    const CRect box = GetCheckRect();
    // The point is relative to the cell: (5, 5) in a cell drawn at (100, 40) tests (105, 45).
    const bool inBox = box.PtInRect(point.x + m_rect.left, point.y + m_rect.top);
    if (inBox != insideBox)
        return false;
    Toggle();
    return true;
}

void CGridCellCheck::Toggle()
{
    m_checked = !m_checked;
    if (m_grid)
        m_grid->viewport()->update(ToQRect(m_rect));
    MarkModified();
    NotifyParent(m_row, m_col, LVN_ENDLABELEDIT);
}

bool CGridCellCheck::OnSpaceKey(int row, int col)
{
    if (!m_enabled)
        return false;
    m_row = row;
    m_col = col;
    Toggle();
    return true;
}

void CGridCellCheck::OnClick(CPoint point)
{
    ToggleAt(point, true);
}

void CGridCellCheck::OnDblClick(CPoint point)
{
    // The first click of a double click on the box has toggled it already.
    ToggleAt(point, false);
}
