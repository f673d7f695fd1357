// Clipboard, drag and drop, the edit commands, sorting by a column and the
// cell search. Text crosses the Qt edge as UTF-8 and lives in the cells as
// Windows-1252.
#include "ui/GridCtrl.h"

#include "core/TextTrim.h"
#include "ui/GridCellCombo.h"
#include "ui/GridDraw.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace
{

// Applied to the fields of a pasted block. As lines are split at the line feed alone, it also
// removes the carriage return of a Windows line end: "7\r" becomes "7".
std::string TrimBlanks(const std::string& s)
{
    return Kve::TrimText(s, " \t\r\n\v\f");
}

// Cuts at each single separator and keeps empty parts, so n separators give n + 1 parts: "a,,b"
// gives "a", "" and "b". An empty text gives one empty part, so the result is never empty.
std::vector<std::string> SplitAny(const std::string& text, const char* separators)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const auto at = text.find_first_of(separators, start);
        if (at == std::string::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        // After a separator at the very end this equals the length, which substr accepts; the last
        // part is then an empty string.
        start = at + 1;
    }
}

} // namespace

bool CGridCtrl::CopySelectionToText(std::string& text)
{
    // Taken before `text` is cleared: without a valid selection the caller's string stays as it
    // was.
    const CCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return false;
    if (m_virtualMode)
        SendCacheHint(range);
    text.clear();
    for (int r = range.minRow; r <= range.maxRow; ++r)
    {
        // A hidden row leaves out its line feed as well, so no blank line marks its place.
        if (GetRowHeight(r) == 0)
            continue;
        for (int c = range.minCol; c <= range.maxCol; ++c)
        {
            if (GetColumnWidth(c) == 0)
                continue;
            CGridCellBase* cell = GetCell(r, c);
            // An unselected cell inside the range adds no text but still gets its tab, so the
            // columns stay aligned: A and C selected without B gives "A\t\tC".
            if (cell && (cell->GetState() & GRIDCELL_SELECTED) && cell->GetText())
                text += *cell->GetText();
            if (c != range.maxCol)
                text += '\t';
        }
        if (r != range.maxRow)
            text += '\n';
    }
    if (m_virtualMode)
        SendCacheHint({-1, -1, -1, -1});
    return true;
}

bool CGridCtrl::PasteText(int row, int col, const std::string& text)
{
    // A read-only start cell refuses the whole paste, even if cells further on could be written.
    if (!IsValid(row, col) || !m_editable || IsReadOnly(row, col))
        return false;
    // One value (no tab, no line break but a last one) is one field, taken
    // whole as typing takes it: a comma in it is the value's own, a decimal
    // comma or a word's, never a field break.
    std::string single = text;
    // Works on a copy and removes every line break at the end: "12,5\r\n" becomes "12,5" and is
    // pasted as one value. The block path below still uses the full text.
    while (!single.empty() && (single.back() == '\n' || single.back() == '\r'))
        single.pop_back();
    if (single.find_first_of("\t\n\r") == std::string::npos)
    {
        // Unlike a field of a block, the single value is not trimmed, so blanks around it are
        // kept.
        PasteField(row, col, single);
        viewport()->update();
        return true;
    }
    const std::vector<std::string> lines = SplitAny(text, "\n");
    int targetRow = row;
    for (const std::string& line : lines)
    {
        // Skips hidden rows without using up a line: starting at row 3 with row 4 hidden, two
        // lines go to rows 3 and 5.
        while (targetRow < m_rows && GetRowHeight(targetRow) <= 0)
            ++targetRow;
        // The grid does not grow; lines beyond the last row are dropped, as are fields beyond the
        // last column.
        if (targetRow >= m_rows)
            break;
        // In a block a comma separates as a tab does: "1,5\t2" fills three cells with 1, 5 and 2.
        const std::vector<std::string> fields = SplitAny(line, "\t,");
        int targetCol = col;
        for (std::size_t k = 0; k < fields.size(); ++k)
        {
            while (targetCol < m_cols && GetColumnWidth(targetCol) <= 0)
                ++targetCol;
            if (targetCol >= m_cols)
                break;
            // A separator at the end of a line gives one more, empty field; skipping it leaves the
            // next cell alone, so "5\t6\t" writes two cells. An empty field further left does
            // clear its cell.
            const bool lastEmpty = k + 1 == fields.size() && fields[k].empty();
            // Every read-only target keeps its text, not only the first one.
            if (!lastEmpty && !IsReadOnly(targetRow, targetCol))
                PasteField(targetRow, targetCol, TrimBlanks(fields[k]));
            // A read-only cell uses up its field too, so the fields after it still land in their
            // own columns.
            ++targetCol;
        }
        ++targetRow;
    }
    viewport()->update();
    return true;
}

// The caller has checked that the cell is valid and not read-only. The order matches an edit by
// hand: begin notice, text, modified mark, end notice, so a parent reading the cell on the end
// notice finds the new state.
void CGridCtrl::PasteField(int row, int col, const std::string& text)
{
    NotifyParent(row, col, LVN_BEGINLABELEDIT);
    if (!m_virtualMode)
        SetItemText(row, col, text);
    SetModified(true, row, col);
    NotifyParent(row, col, LVN_ENDLABELEDIT);
    // The state is read again after the end notice, so bits the parent's handler set are kept and
    // only the selection goes.
    SetItemState(row, col, GetItemState(row, col) & ~GRIDCELL_SELECTED);
}

void CGridCtrl::ClearSelectedCells()
{
    if (!m_editable)
        return;
    // Walks a copy, because the notices and writes below may change m_selected, and erasing the
    // current entry would break the loop. The map has no order, so cells are cleared in no
    // particular sequence.
    const auto selected = m_selected;
    for (const auto& [key, cell] : selected)
    {
        // Tested for each cell in turn, since a handler called for an earlier one may have removed
        // rows or made cells read-only.
        if (!IsValid(cell) || IsReadOnly(cell.row, cell.col))
            continue;
        // Combo cells keep their text. A null cell gives a null cast and goes on to be cleared.
        if (dynamic_cast<CGridCellCombo*>(GetCell(cell.row, cell.col)))
            continue;
        // Hidden cells are left out of the copied text too, so a cut does not destroy text that
        // never reached the clipboard.
        if (GetRowHeight(cell.row) == 0 || GetColumnWidth(cell.col) == 0)
            continue;
        NotifyParent(cell.row, cell.col, LVN_BEGINLABELEDIT);
        SetItemText(cell.row, cell.col, "");
        SetModified(true, cell.row, cell.col);
        NotifyParent(cell.row, cell.col, LVN_ENDLABELEDIT);
    }
    if (m_allowDraw)
        viewport()->update();
}

void CGridCtrl::CutSelection()
{
    if (!m_editable)
        return;
    // Must come before the clearing, which empties the cells the copy reads.
    CopySelection();
    ClearSelectedCells();
}

void CGridCtrl::CopySelection()
{
    std::string text;
    // Without a valid selection the clipboard keeps what it had.
    if (!CopySelectionToText(text))
        return;
    QApplication::clipboard()->setText(AnsiToQString(text));
}

void CGridCtrl::PasteClipboard()
{
    if (!m_editable)
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // A pasted cell leaves the selection: a paste after it, without a move,
    // goes to the focus cell, which is still the cell pasted into.
    const CCellRange range = GetSelectedCellRange();
    // The top left of the selection comes first, then the focus cell, then cell (0, 0); in an
    // empty grid even that one is invalid, hence the test after it.
    const CCellID at = IsValid(range)      ? CCellID(range.minRow, range.minCol)
                       : IsValid(m_focus) ? m_focus
                                          : CCellID(0, 0);
    if (!IsValid(at))
        return;
    PasteText(at.row, at.col, QStringToAnsi(data->text()));
}

bool CGridCtrl::IsCommandEnabled(int commandId)
{
    const CCellRange range = GetSelectedCellRange();
    const bool hasSelection = IsValid(range) && range.Count() > 0;
    switch (commandId)
    {
    case 57634: return hasSelection;
    case 57635: return m_editable && hasSelection;
    case 57637:
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return IsValid(m_focus) && m_editable && !IsReadOnly(m_focus.row, m_focus.col) && data && data->hasText();
    }
    case 57642: return m_enableSelection;
    default: return false;
    }
}

void CGridCtrl::OnCommand(int commandId)
{
    switch (commandId)
    {
    case 57634: CopySelection(); break;
    case 57635: CutSelection(); break;
    case 57637: PasteClipboard(); break;
    case 57642: SelectAllCommand(); break;
    default: break;
    }
}

// ---- drag and drop --------------------------------------------------------------------

void CGridCtrl::EnableDragAndDrop(bool on)
{
    m_dragAndDrop = on;
    setAcceptDrops(on);
    // The viewport is the child that lies under the pointer, so it needs the setting as well as
    // the scroll area around it.
    viewport()->setAcceptDrops(on);
}

void CGridCtrl::BeginDrag()
{
    if (!m_dragAndDrop)
        return;
    std::string text;
    // Doubles as the test for a selection: once it succeeds, the range read next is valid for the
    // notice.
    if (!CopySelectionToText(text))
        return;
    const CCellRange range = GetSelectedCellRange();
    NotifyParent(range.minRow, range.minCol, LVN_BEGINDRAG);
    m_mouseMode = 12;
    // The drag loop takes the button release, so the grid would otherwise go on believing the
    // button is held.
    m_buttonDownInGrid = false;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(AnsiToQString(text));
    // The drag takes ownership of the data, so it is not deleted here.
    drag->setMimeData(data);
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction);
    // The source is emptied only after a move; a copy, or a drag dropped nowhere, leaves the cells
    // as they are.
    if (result == Qt::MoveAction)
        ClearSelectedCells();
    m_mouseMode = 0;
}

int CGridCtrl::OnDragEnter(const QMimeData* data, bool ctrl, CPoint point)
{
    if (!m_dragAndDrop || !data || !data->hasText())
        return 0;
    const CCellID cell = GetCellFromPt(point, false);
    // Forgets the former target before the tests, so a refused entry leaves no cell for OnDrop to
    // use.
    m_dropCell = {};
    if (!IsValid(cell) || !IsCellEditable(cell.row, cell.col))
        return 0;
    m_dropCell = cell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GRIDCELL_DROPHILITED);
    RedrawCell(cell.row, cell.col);
    return ctrl ? 1 : 2;
}

int CGridCtrl::OnDragOver(const QMimeData* data, bool ctrl, CPoint point)
{
    if (!m_dragAndDrop || !m_editable || !data || !data->hasText())
        return 0;
    const CCellID cell = GetCellFromPt(point, false);
    if (IsValid(cell))
    {
        if (!IsCellEditable(cell.row, cell.col))
            return 0;
        // The highlight moves only when the pointer reaches another cell, which saves two redraws
        // on each small mouse move.
        if (!(cell == m_dropCell))
        {
            if (IsValid(m_dropCell))
            {
                SetItemState(m_dropCell.row, m_dropCell.col,
                             GetItemState(m_dropCell.row, m_dropCell.col) & ~GRIDCELL_DROPHILITED);
                RedrawCell(m_dropCell.row, m_dropCell.col);
            }
            m_dropCell = cell;
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GRIDCELL_DROPHILITED);
            RedrawCell(cell.row, cell.col);
        }
        return ctrl ? 1 : 2;
    }
    OnDragLeave();
    return 0;
}

void CGridCtrl::OnDragLeave()
{
    // The test makes a second call harmless: the first one resets the drop cell.
    if (IsValid(m_dropCell))
    {
        SetItemState(m_dropCell.row, m_dropCell.col, GetItemState(m_dropCell.row, m_dropCell.col) & ~GRIDCELL_DROPHILITED);
        RedrawCell(m_dropCell.row, m_dropCell.col);
    }
    m_dropCell = {};
}

bool CGridCtrl::OnDrop(const QMimeData* data, CPoint)
{
    m_mouseMode = 0;
    if (!m_dragAndDrop || !m_editable || !IsValid(m_dropCell) || IsReadOnly(m_dropCell.row, m_dropCell.col))
        return false;
    // Copied because OnDragLeave, called next to remove the highlight, also resets m_dropCell.
    const CCellID at = m_dropCell;
    OnDragLeave();
    if (!data || !data->hasText())
        return false;
    return PasteText(at.row, at.col, QStringToAnsi(data->text()));
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    const QPoint p = viewport()->mapFrom(this, event->position().toPoint());
    const int effect = m_dropTarget.OnDragEnter(this, event->mimeData(), event->modifiers() & Qt::ControlModifier, {p.x(), p.y()});
    if (effect)
    {
        event->setDropAction(effect == 1 ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    }
    else
        event->ignore();
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint p = viewport()->mapFrom(this, event->position().toPoint());
    // Asked again on every move with the current modifiers, so pressing or releasing Ctrl during
    // the drag switches between copy and move.
    const int effect = m_dropTarget.OnDragOver(this, event->mimeData(), event->modifiers() & Qt::ControlModifier, {p.x(), p.y()});
    if (effect)
    {
        event->setDropAction(effect == 1 ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    }
    else
        event->ignore();
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropTarget.OnDragLeave(this);
}

void CGridCtrl::dropEvent(QDropEvent* event)
{
    const QPoint p = viewport()->mapFrom(this, event->position().toPoint());
    // An ignored drop makes the source's exec return no move, so BeginDrag in a source grid then
    // keeps its cells.
    if (m_dropTarget.OnDrop(this, event->mimeData(), {p.x(), p.y()}))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---- sorting ----------------------------------------------------------------------------

void CGridCtrl::SortByColumn(int col, bool ascending, bool numeric)
{
    SetSortColumn(col);
    m_sortAscending = ascending;
    // Stored cell ids are row numbers; after the sort they would point at other contents, so
    // selection and focus are dropped before any row moves.
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
    if (numeric)
        SortNumeric(col, ascending, m_fixedRows, -1);
    else
        SortTextRange(col, ascending, m_fixedRows, -1);
    viewport()->update();
}

bool CGridCtrl::SortByColumnWith(CompareFunc compare, int col, bool ascending, LPARAM user)
{
    SetSortColumn(col);
    m_sortAscending = ascending;
    m_previousSelected.clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
    // Starts below the fixed rows so that headings stay in place. With fewer than two data rows
    // this is false, though the sort column and direction are already set.
    const bool result = SortRangeWith(compare, col, ascending, user, m_fixedRows, -1);
    viewport()->update();
    return result;
}

bool CGridCtrl::SortTextRange(int col, bool ascending, int low, int high)
{
    if (col < 0 || col >= m_cols)
        return false;
    if (high == -1)
        high = m_rows - 1;
    if (low < 0 || low >= high || high >= m_rows)
        return false;
    return SortTextRangeImpl(col, ascending, low, high);
}

bool CGridCtrl::SortTextRangeImpl(int col, bool ascending, int first, int last)
{
    // A copy of the text, since the swaps below may move the row it came from. For rows 1 to 6 the
    // middle is row 3.
    const std::string pivot = GetItemText((first + last) / 2, col);
    int lo = first, hi = last;
    while (lo <= hi)
    {
        if (ascending)
        {
            // Texts compare byte by byte, so "10" comes before "9"; numbers need SortNumeric.
            while (lo < last && GetItemText(lo, col) < pivot)
                ++lo;
            while (hi > first && GetItemText(hi, col) > pivot)
                --hi;
        }
        else
        {
            while (lo < last && GetItemText(lo, col) > pivot)
                ++lo;
            while (hi > first && GetItemText(hi, col) < pivot)
                --hi;
        }
        if (hi < lo)
            break;
        // Equal texts are not swapped, but both indices still step on below, so the loop ends even
        // if every row is equal. Equal rows elsewhere may change their order.
        if (GetItemText(lo, col) != GetItemText(hi, col))
            SwapRows(lo, hi);
        ++lo;
        --hi;
    }
    // The indices have crossed, so the two parts can be sorted apart. Rows 1 to 3 holding C, A, B:
    // the pivot is A, one swap gives A, C, B, and only rows 2 and 3 are sorted again.
    if (first < hi)
        SortTextRangeImpl(col, ascending, first, hi);
    if (lo < last)
        SortTextRangeImpl(col, ascending, lo, last);
    return true;
}

bool CGridCtrl::SortRangeWith(CompareFunc compare, int col, bool ascending, LPARAM user, int low, int high)
{
    if (!compare || col < 0 || col >= m_cols)
        return false;
    if (high == -1)
        high = m_rows - 1;
    // A range of a single row counts as refused, not as sorted.
    if (low < 0 || low >= high || high >= m_rows)
        return false;
    return SortRangeWithImpl(compare, col, ascending, user, low, high);
}

bool CGridCtrl::SortRangeWithImpl(CompareFunc compare, int col, bool ascending, LPARAM user, int first, int last)
{
    // The pivot is the item data itself and not a row number, so swaps do not disturb it.
    const LPARAM pivot = GetItemData((first + last) / 2, col);
    int lo = first, hi = last;
    while (lo <= hi)
    {
        if (ascending)
        {
            while (lo < last && compare(GetItemData(lo, col), pivot, user) < 0)
                ++lo;
            while (hi > first && compare(GetItemData(hi, col), pivot, user) > 0)
                --hi;
        }
        else
        {
            // A descending sort reverses the sign tests and passes the arguments in the same
            // order, so one compare function serves both directions.
            while (lo < last && compare(GetItemData(lo, col), pivot, user) > 0)
                ++lo;
            while (hi > first && compare(GetItemData(hi, col), pivot, user) < 0)
                --hi;
        }
        if (hi < lo)
            break;
        if (compare(GetItemData(lo, col), GetItemData(hi, col), user) != 0)
            SwapRows(lo, hi);
        ++lo;
        --hi;
    }
    if (first < hi)
        SortRangeWithImpl(compare, col, ascending, user, first, hi);
    if (lo < last)
        SortRangeWithImpl(compare, col, ascending, user, lo, last);
    return true;
}

// ---- search -------------------------------------------------------------------------------

CCellID CGridCtrl::FindNextCell(CCellID start, std::uint32_t flags) const
{
    const std::uint32_t filter = flags & 0xFF;
    auto matches = [&](int row, int col) {
        const std::uint32_t state = GetItemState(row, col);
        // The five low bits are used as state bits directly, while 0x20 stands for the modified
        // mark. One matching bit is enough, and a filter of 0 matches no cell.
        std::uint32_t wanted = filter & 0x1F;
        if (filter & 0x20)
            wanted |= GRIDCELL_MODIFIED;
        return (state & wanted) != 0;
    };
    // These combinations must be tested before the single directions, since they contain the bits
    // 0x200 and 0x800 that would be taken for plain down or right.
    if ((flags & 0xE00) == 0xE00 || (flags & 0xA00) == 0xA00)
    {
        const bool readingOrder = (flags & 0xE00) == 0xE00;
        int row = start.row <= 0 ? m_fixedRows : start.row;
        // The search begins one column after the start cell, so the start itself is not returned;
        // -1 begins at the first column that is not fixed.
        int col = start.col <= -1 ? m_fixedCols : start.col + 1;
        for (; row < m_rows; ++row)
        {
            for (; col < m_cols; ++col)
                if (matches(row, col))
                    return {row, col};
            // From (2, 3) with one fixed column, reading order goes on at (3, 1), whereas the
            // other mode stays right of the start and goes on at (3, 4).
            col = readingOrder ? m_fixedCols : (start.col <= -1 ? m_fixedCols : start.col + 1);
        }
        return {};
    }
    // Up, down, left and right are tried in this order and only the first bit found counts. Up and
    // left stop before the fixed cells.
    if (flags & 0x100)
    {
        for (int row = start.row - 1; row >= m_fixedRows; --row)
            if (matches(row, start.col))
                return {row, start.col};
    }
    else if (flags & 0x200)
    {
        for (int row = start.row + 1; row < m_rows; ++row)
            if (matches(row, start.col))
                return {row, start.col};
    }
    else if (flags & 0x400)
    {
        for (int col = start.col - 1; col >= m_fixedCols; --col)
            if (matches(start.row, col))
                return {start.row, col};
    }
    else if (flags & 0x800)
    {
        for (int col = start.col + 1; col < m_cols; ++col)
            if (matches(start.row, col))
                return {start.row, col};
    }
    return {};
}
