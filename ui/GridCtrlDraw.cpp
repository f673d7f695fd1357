// Painting, scroll bars and scrolling, invalidation, printing and the drag image.
#include "ui/GridCtrl.h"

#include "ui/FontRecord.h"
#include "ui/GridDraw.h"
#include "ui/SysColours.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <ctime>

// ---- painting -------------------------------------------------------------------------------

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    if (!m_allowDraw)
        return;
    // A scroll area paints on its viewport, not on itself. The event's region becomes the clip,
    // which OnDraw reads back to decide which cells need drawing.
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    OnDraw(&painter);
    // A focus cell owed since the grid took the keyboard empty: taken once
    // it shows cells, outside the painting.
    if (m_focusCellOwed && hasFocus() && !IsValid(m_focus))
        QMetaObject::invokeMethod(this, [this] { TakeFocusCell(); }, Qt::QueuedConnection);
}

// Draws cells first, then the sizing line on top. A painter without a clip reports an empty box,
// which is taken to mean the whole client area.
void CGridCtrl::OnDraw(QPainter* dc)
{
    if (!m_allowDraw)
        return;
    const QRect clipBox = dc->clipBoundingRect().toAlignedRect();
    const CRect client = GetClientRect();
    // QRect's right() and bottom() name the last pixel inside, while this clip wants the edge
    // after it. A box at x 10 of width 5 has right() 14 and gives 15 here.
    CRect clip = clipBox.isEmpty() ? client : CRect{clipBox.left(), clipBox.top(), clipBox.right() + 1, clipBox.bottom() + 1};
    DrawGridLinesAndCells(dc, clip);
    // The tracker line of a row or column being sized, inverted over the cells.
    if (m_mouseMode == 7 || m_mouseMode == 9)
    {
        // XOR with white flips each colour, so the line shows on light and dark cells alike. Mode
        // 9 draws it upright at the last mouse x, mode 7 level at the last mouse y. The save and
        // restore keep the XOR mode from leaking into later drawing.
        dc->save();
        dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (m_mouseMode == 9)
            dc->fillRect(QRect(m_lastMousePoint.x, 0, 2, client.Height()), Qt::white);
        else
            dc->fillRect(QRect(0, m_lastMousePoint.y, client.Width(), 2), Qt::white);
        dc->restore();
    }
}

// Paints back to front: area fills, then cells in four blocks, then grid lines. The visible
// rectangle filled in by GetVisibleNonFixedCellRange marks where the cells end, and the range says
// which scrolled rows and columns to walk.
void CGridCtrl::DrawGridLinesAndCells(QPainter* dc, const CRect& clip)
{
    const CRect client = GetClientRect();
    CRect visible;
    const CCellRange range = GetVisibleNonFixedCellRange(&visible);
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();

    // Background beyond the cells, and the default fills of each area.
    GridFillRect(dc, CRect{visible.right, client.top, client.right, client.bottom}, m_backColour);
    // Stops at visible.right because the fill before it already covered everything to the right,
    // down to the bottom.
    GridFillRect(dc, CRect{client.left, visible.bottom, visible.right, client.bottom}, m_backColour);
    // GetDefaultCell takes the fixed-row flag first and the fixed-column flag second. Where
    // GetCell returns null, nothing is drawn over these fills, so they are what shows there.
    GridFillRect(dc, CRect{fixedW, fixedH, visible.right, visible.bottom}, GetDefaultCell(false, false)->GetBackClr());
    GridFillRect(dc, CRect{0, fixedH, fixedW, visible.bottom}, GetDefaultCell(false, true)->GetBackClr());
    GridFillRect(dc, CRect{fixedW, 0, visible.right, fixedH}, GetDefaultCell(true, false)->GetBackClr());
    GridFillRect(dc, CRect{0, 0, fixedW, fixedH}, GetDefaultCell(true, true)->GetBackClr());

    // Draws one cell at a given pixel position, or nothing if it is hidden or lies outside the
    // clip. The rectangle holds the last pixel rather than the edge after it: a column 80 wide at
    // x 100 gives 100 to 179. A hidden row or column has size 0 and would give a right or bottom
    // edge before its start.
    auto drawCell = [&](int row, int col, int x, int y) {
        const int w = GetColumnWidth(col), h = GetRowHeight(row);
        if (w <= 0 || h <= 0)
            return;
        const CRect rect{x, y, x + w - 1, y + h - 1};
        if (rect.right < clip.left || rect.left > clip.right || rect.bottom < clip.top || rect.top > clip.bottom)
            return;
        if (CGridCellBase* cell = GetCell(row, col))
            cell->Draw(dc, row, col, rect, false);
    };

    // Fixed corner, fixed rows, fixed columns, then the scrolled cells.
    for (int r = 0, y = 0; r < m_fixedRows; y += GetRowHeight(r++))
        for (int c = 0, x = 0; c < m_fixedCols; x += GetColumnWidth(c++))
            drawCell(r, c, x, y);
    // The first scrolled column in the range is drawn flush against the fixed area, so x starts at
    // fixedW whatever the scroll position. The step expression adds the height of the row just
    // drawn before moving r on.
    for (int r = 0, y = 0; r < m_fixedRows; y += GetRowHeight(r++))
        for (int c = range.minCol, x = fixedW; c <= range.maxCol && x < client.right; x += GetColumnWidth(c++))
            drawCell(r, c, x, y);
    for (int r = range.minRow, y = fixedH; r <= range.maxRow && y < client.bottom; y += GetRowHeight(r++))
        for (int c = 0, x = 0; c < m_fixedCols; x += GetColumnWidth(c++))
            drawCell(r, c, x, y);
    for (int r = range.minRow, y = fixedH; r <= range.maxRow && y < client.bottom; y += GetRowHeight(r++))
        for (int c = range.minCol, x = fixedW; c <= range.maxCol && x < client.right; x += GetColumnWidth(c++))
            drawCell(r, c, x, y);

    // Grid lines over the scrolled cells.
    if (m_gridLines & 2)
        for (int c = range.minCol, x = fixedW; c <= range.maxCol && x < client.right; ++c)
        {
            // Advancing x first puts the line on the column's last pixel, the same x as rect.right
            // in drawCell. A hidden column adds 0, so its line falls on the previous one. Bit 2 of
            // m_gridLines turns on upright lines, bit 1 level ones.
            x += GetColumnWidth(c);
            GridLine(dc, x - 1, fixedH, x - 1, visible.bottom, m_gridLineColour);
        }
    if (m_gridLines & 1)
        for (int r = range.minRow, y = fixedH; r <= range.maxRow && y < client.bottom; ++r)
        {
            y += GetRowHeight(r);
            GridLine(dc, fixedW, y - 1, visible.right, y - 1, m_gridLineColour);
        }
}

// Schedules a repaint of one cell, and does nothing for a cell off the grid or scrolled out of
// view. Qt merges pending updates, so calling this for many cells in a row still leads to a
// combined paint later.
void CGridCtrl::InvalidateCellRect(int row, int col)
{
    if (!m_allowDraw || !IsValid(row, col) || !IsCellVisible(row, col))
        return;
    CRect rect;
    // GetCellRect gives the cell's last pixel, not the edge after it, so the added 2 makes the
    // update reach past that pixel and takes in the line along the cell's edge.
    if (GetCellRect(row, col, rect))
        viewport()->update(ToQRect(CRect{rect.left, rect.top, rect.right + 2, rect.bottom + 2}));
}

// Goes cell by cell, so the range may run past the grid or the view: the single-cell overload
// drops what doesn't apply. A range whose minimum exceeds its maximum does nothing.
void CGridCtrl::InvalidateCellRect(const CCellRange& range)
{
    for (int r = range.minRow; r <= range.maxRow; ++r)
        for (int c = range.minCol; c <= range.maxCol; ++c)
            InvalidateCellRect(r, c);
}

// ---- scroll bars and scrolling --------------------------------------------------------------

void CGridCtrl::RecalcScrollBars()
{
    if (!m_allowDraw)
        return;
    static bool busy = false; // showing a bar resizes the viewport, which comes back here
    if (busy)
        return;
    // From here to the reset at the end there must be no early return, or later calls would find
    // the flag set and do nothing.
    busy = true;
    m_topLeftCache = {};
    const int virtualW = GetVirtualWidth(), virtualH = GetVirtualHeight();
    // The outer size less the frame doesn't depend on which bars are showing now, so the decision
    // below can't flip back and forth with them.
    const QSize full = size() - QSize(2 * frameWidth(), 2 * frameWidth());
    // Each bar takes room from the other axis, so the vertical need is tested twice. With 400 by
    // 300 available, 16-pixel bars and content of 410 by 290, the height fits at first; the width
    // doesn't, and the horizontal bar leaves 284, so the vertical bar is needed too. No third test
    // is needed, since the second one can only turn the vertical bar on when the horizontal one is
    // already on.
    bool needV = virtualH > full.height();
    bool needH = virtualW > full.width() - (needV ? GetVScrollWidth() : 0);
    needV = virtualH > full.height() - (needH ? GetHScrollHeight() : 0);
    setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scrollBarState = (needH ? 1 : 0) | (needV ? 2 : 0);
    // Read after the policies are set, because showing or hiding a bar changes the viewport and
    // the ranges must match its final size.
    const CRect client = GetClientRect();
    // Positions are in pixels: content 1000 high in a client 400 high scrolls from 0 to 600.
    // Setting a smaller range makes Qt pull the current value back inside it.
    const int vRange = needV ? std::max(0, virtualH - client.Height()) : 0;
    const int hRange = needH ? std::max(0, virtualW - client.Width()) : 0;
    verticalScrollBar()->setRange(0, vRange);
    horizontalScrollBar()->setRange(0, hRange);
    // Fixed rows stay on screen, so a page is only the part of the client that scrolls.
    verticalScrollBar()->setPageStep(vRange ? client.Height() - GetFixedRowHeight() : 0);
    horizontalScrollBar()->setPageStep(hRange ? client.Width() - GetFixedColumnWidth() : 0);
    busy = false;
}

// The guard covers only the base class call. RecalcScrollBars runs after it is cleared, so a
// resize caused by a bar comes through the full path again and stops at the busy flag there.
void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    static bool inSize = false; // showing a scroll bar resizes again
    if (inSize)
        return QAbstractScrollArea::resizeEvent(event);
    inSize = true;
    m_dropTarget.Register(this);
    EndEditing();
    QAbstractScrollArea::resizeEvent(event);
    inSize = false;
    RecalcScrollBars();
}

// Qt calls this when a bar's value changes. The deltas are ignored and the whole viewport is
// repainted, because fixed rows and columns must stay put while the other cells move.
void CGridCtrl::scrollContentsBy(int, int)
{
    m_topLeftCache = {};
    viewport()->update();
}

namespace
{
/// One scroll-bar command on one axis: line steps skip hidden (zero-size)
/// rows or columns, page steps move by the client size less the fixed
/// cells. `first` is the top-left non-fixed index on this axis.
void ApplyScrollCode(QScrollBar* bar, int code, int trackPos, int first, int fixedCount, int count,
                     int page, const std::function<int(int)>& sizeOf)
{
    const int pos = bar->value();
    switch (code)
    {
    case 0: // SB_LINEUP
        if (pos > 0 && first > fixedCount)
        {
            // Steps back over hidden entries to the nearest one with a size, but not into the
            // fixed ones. If first is 6, entries 5 and 4 are hidden and entry 3 is 20 high, the
            // bar moves back by 20.
            int i = first - 1;
            while (i > fixedCount && sizeOf(i) == 0)
                --i;
            bar->setValue(std::max(0, pos - sizeOf(i)));
        }
        break;
    case 1: // SB_LINEDOWN
        if (pos < bar->maximum())
        {
            // Moves by the size of the first shown entry from the top-left one on. The minimum of
            // 1 keeps the bar moving even if the scan ends on a hidden entry.
            int i = first;
            while (i < count - 1 && sizeOf(i) == 0)
                ++i;
            bar->setValue(std::min(bar->maximum(), pos + std::max(1, sizeOf(i))));
        }
        break;
    // Page steps are clamped to the bar's range. Codes 4 and 5 jump to trackPos, 6 to the start
    // and 7 to the end.
    case 2: bar->setValue(std::max(0, pos - page)); break;
    case 3: bar->setValue(std::min(bar->maximum(), pos + page)); break;
    case 4:
    case 5: bar->setValue(trackPos); break;
    case 6: bar->setValue(0); break;
    case 7: bar->setValue(bar->maximum()); break;
    default: break;
    }
}
} // namespace

// Ends editing and hides the title tip before anything moves. Codes above 7 do only that.
void CGridCtrl::OnVScroll(int code, int trackPos)
{
    EndEditing();
    m_titleTip.Hide();
    if (code > 7)
        return;
    ApplyScrollCode(verticalScrollBar(), code, trackPos, GetTopleftNonFixedCell().row, m_fixedRows, m_rows,
                    GetClientRect().Height() - GetFixedRowHeight(), [this](int r) { return GetRowHeight(r); });
    // Changing the bar's value already reaches scrollContentsBy, but Qt skips that when the value
    // stays the same. Repeating the reset and repaint here covers both cases.
    m_topLeftCache = {};
    viewport()->update();
}

// The same steps as OnVScroll, with columns and widths in place of rows and heights.
void CGridCtrl::OnHScroll(int code, int trackPos)
{
    EndEditing();
    m_titleTip.Hide();
    if (code > 7)
        return;
    ApplyScrollCode(horizontalScrollBar(), code, trackPos, GetTopleftNonFixedCell().col, m_fixedCols, m_cols,
                    GetClientRect().Width() - GetFixedColumnWidth(), [this](int c) { return GetColumnWidth(c); });
    m_topLeftCache = {};
    viewport()->update();
}

// ---- printing --------------------------------------------------------------------------------

namespace
{

/// The window origin of the page mapping: logical (ox, oy) lands on the
/// printer's top-left corner, the page size fills the printer page.
struct PageMapping
{
    // A negative origin pushes the drawing inwards: with ox at -30, logical x 0 lands 30 units
    // from the left edge of the page.
    int ox = 0, oy = 0;
    void Apply(QPainter* dc, int pageW, int pageH, int printerW, int printerH) const
    {
        // Each call replaces the painter's window outright, so the offsets don't add up over
        // several calls; callers keep the running origin in ox and oy.
        dc->setWindow(ox, oy, pageW, pageH);
        dc->setViewport(0, 0, printerW, printerH);
    }
};

// Returns the first non-empty window title, starting at the widget and going up through its
// parents, or an empty string if none has one.
std::string WindowTitleUp(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return QStringToAnsi(w->windowTitle());
    return {};
}

} // namespace

// Header, footer and gap are counted in text lines, left and right in average character widths.
// Set them before BeginPrinting, which turns them into page sizes and page counts that PrintPage
// then relies on.
void CGridCtrl::SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap)
{
    m_headerLines = header;
    m_footerLines = footer;
    m_leftMargin = left;
    m_rightMargin = right;
    m_topMargin = top;
    m_bottomMargin = bottom;
    m_printGap = gap;
}

// Works out the scale and the page count, and must run before PrintPage, which does nothing
// without the font made here. All layout below is in logical units; PageMapping stretches them to
// the printer's pixels.
void CGridCtrl::BeginPrinting(QPainter* dc, CPrintInfo& info)
{
    if (!dc || !dc->device())
        return;
    QPaintDevice* device = dc->device();
    m_printFont = std::make_unique<QFont>(QStringLiteral("Arial"));
    m_printFont->setPixelSize(10);
    // Measured in logical units of a 96-dpi screen, as the grid's widths are.
    QFontMetrics metrics(*m_printFont);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    m_charHeight = metrics.height();
    // The average width over the 52 letters: a total advance of 312 gives 6.
    m_charWidth = metrics.horizontalAdvance(alphabet) / 52;
    m_printerWidth = device->width();
    m_printerHeight = device->height();
    if (!m_screenScalePrint)
    {
        // Fits every column on one page across by making the logical page as wide as the grid plus
        // its margins. The height follows the paper's shape: 700 wide on a 2100 by 2970 device
        // gives 990. The product is formed in 64 bits because a wide grid at a high resolution
        // could overflow an int.
        m_pageWidth = GetVirtualWidth() + (m_leftMargin + m_rightMargin) * m_charWidth;
        m_pageHeight = int((long long)m_pageWidth * m_printerHeight / std::max(1, m_printerWidth));
    }
    else
    {
        // Converts device pixels to 96-dpi units, then keeps three quarters, which prints
        // everything a third larger. A page of 4800 pixels at 600 dpi is 768 units, then 576.
        m_pageWidth = m_printerWidth * 96 / std::max(1, device->logicalDpiX()) * 3 / 4;
        m_pageHeight = m_printerHeight * 96 / std::max(1, device->logicalDpiY()) * 3 / 4;
    }
    // What is left for scrolled rows. The gap counts twice, below the header and above the footer,
    // and the fixed rows are taken off because they repeat on each page.
    m_usableHeight = m_pageHeight - (m_headerLines + m_footerLines + 2 * m_printGap) * m_charHeight - GetFixedRowHeight();
    m_rowPages = 1;
    int sum = 0;
    // The row that overflows a page opens the next one and starts its sum. With 100 usable and
    // rows of 40, the sums are 40, 80, 120, so the third row begins page 2. PrintPage repeats this
    // walk to find a page's first row, so change both together.
    for (int r = m_fixedRows; r < m_rows; ++r)
    {
        sum += GetRowHeight(r);
        if (sum > m_usableHeight)
        {
            ++m_rowPages;
            sum = GetRowHeight(r);
        }
    }
    m_usableWidth = m_pageWidth - GetFixedColumnWidth() - (m_leftMargin + m_rightMargin) * m_charWidth;
    m_colPages = 1;
    // Columns are split over pages only at screen scale; otherwise the page was made wide enough
    // for all of them.
    if (m_screenScalePrint)
    {
        sum = 0;
        for (int c = m_fixedCols; c < m_cols; ++c)
        {
            sum += GetColumnWidth(c);
            if (sum > m_usableWidth)
            {
                ++m_colPages;
                sum = GetColumnWidth(c);
            }
        }
    }
    info.maxPage = m_rowPages * m_colPages;
    info.currentPage = 1;
}

// Draws one page in the order header, fixed columns, fixed rows, cells, footer. Each part draws
// from logical (0, 0), and the window origin is moved between them. The current page number comes
// from info and is one-based.
void CGridCtrl::PrintPage(QPainter* dc, CPrintInfo& info)
{
    if (!dc || !m_printFont)
        return;
    dc->save();
    dc->setFont(*m_printFont);
    PageMapping map{-m_leftMargin * m_charWidth, 0};
    map.Apply(dc, m_pageWidth, m_pageHeight, m_printerWidth, m_printerHeight);

    CPrintInfo pageInfo = info;
    // The header sets a bold font and its own pen, which must not carry over to the cells.
    dc->save();
    PrintPageHeader(dc, pageInfo);
    dc->restore();
    // Lowering oy moves logical y 0 down the page, here to just below the header, the gap and the
    // fixed rows.
    map.oy -= m_headerLines * m_charHeight + m_printGap * m_charHeight + GetFixedRowHeight();
    map.Apply(dc, m_pageWidth, m_pageHeight, m_printerWidth, m_printerHeight);

    // Pages run across the columns first, then down the rows; rowPage counts from 1 and colPage
    // from 0. With three column pages, page 5 gives rowPage 2 and colPage 1, and page 6 gives
    // rowPage 2 and colPage 2.
    const int rowPage = (info.currentPage + m_colPages - 1) / m_colPages;
    const int colPage = (info.currentPage % m_colPages == 0 ? m_colPages : info.currentPage % m_colPages) - 1;
    m_printCurrentRow = m_fixedRows;
    int page = 1, sum = 0;
    for (int r = m_fixedRows; r < m_rows; ++r)
    {
        sum += GetRowHeight(r);
        if (sum > m_usableHeight)
        {
            ++page;
            sum = GetRowHeight(r);
        }
        if (page == rowPage)
        {
            m_printCurrentRow = r;
            break;
        }
    }
    m_printFirstColumn = m_fixedCols;
    // Skips the columns that earlier pages took. With 300 usable and widths 100, 120, 90, the
    // first two make 220 and the third would make 310, so the next page starts at the third.
    for (int p = 0; p < colPage; ++p)
    {
        int width = 0;
        while (m_printFirstColumn < m_cols && width + GetColumnWidth(m_printFirstColumn) <= m_usableWidth)
            width += GetColumnWidth(m_printFirstColumn++);
    }

    // Needs m_printCurrentRow from the walk above, and the origin still at the left margin, before
    // it moves right past the fixed columns.
    PrintFixedColumns(dc, pageInfo);
    if (colPage == 0)
    {
        map.oy += GetFixedRowHeight();
        map.Apply(dc, m_pageWidth, m_pageHeight, m_printerWidth, m_printerHeight);
        // PrintFixedRows takes its start column and width limit from these members. On the first
        // column page they are widened for one call so the corner cells print too, then put back
        // for the scrolled cells.
        const int savedFirst = m_printFirstColumn, savedUsable = m_usableWidth;
        m_printFirstColumn = 0;
        m_usableWidth += GetFixedColumnWidth();
        PrintFixedRows(dc, pageInfo);
        m_printFirstColumn = savedFirst;
        m_usableWidth = savedUsable;
        map.ox -= GetFixedColumnWidth();
        map.oy -= GetFixedRowHeight();
    }
    else
    {
        // Later column pages move right past the fixed columns before printing the fixed rows, so
        // the headings line up with this page's own columns and the corner is left out.
        map.ox -= GetFixedColumnWidth();
        map.oy += GetFixedRowHeight();
        map.Apply(dc, m_pageWidth, m_pageHeight, m_printerWidth, m_printerHeight);
        PrintFixedRows(dc, pageInfo);
        map.oy -= GetFixedRowHeight();
    }
    map.Apply(dc, m_pageWidth, m_pageHeight, m_printerWidth, m_printerHeight);

    // The cells of this page.
    int top = 0;
    for (int r = m_printCurrentRow; r < m_rows; ++r)
    {
        const int h = GetRowHeight(r);
        // The first row is exempt from the limit, so a row taller than the page still prints. The
        // column test below does the same for a very wide column.
        if (top + h > m_usableHeight && r != m_printCurrentRow)
            break;
        int left = 0;
        for (int c = m_printFirstColumn; c < m_cols; ++c)
        {
            const int w = GetColumnWidth(c);
            if (left + w > m_usableWidth && c != m_printFirstColumn)
                break;
            const CRect rect{left, top, left + w - 1, top + h - 1};
            if (CGridCellBase* cell = GetCell(r, c))
                cell->PrintCell(dc, r, c, rect);
            // Lines start one unit early to join the neighbouring cell's line, except in column 0
            // and, for upright lines, in the page's first row.
            if (m_gridLines & 1)
                GridLine(dc, c == 0 ? rect.left : rect.left - 1, rect.bottom, rect.right + 1, rect.bottom, 0);
            if (m_gridLines & 2)
                GridLine(dc, rect.right, r == m_printCurrentRow ? rect.top : rect.top - 1, rect.right, rect.bottom + 1, 0);
            left += w;
        }
        top += h;
    }

    // Puts logical y 0 at the top of the footer. With a page 990 high and a footer of 24, oy is
    // -966, so drawing starts 966 units down.
    map = PageMapping{-m_leftMargin * m_charWidth, m_footerLines * m_charHeight - m_pageHeight};
    map.Apply(dc, m_pageWidth, m_pageHeight, m_printerWidth, m_printerHeight);
    PrintPageFooter(dc, pageInfo);
    dc->restore();
}

// Prints the fixed rows for the columns from m_printFirstColumn on. The width test must match the
// one in PrintPage, or headings and cells would end at different columns.
void CGridCtrl::PrintFixedRows(QPainter* dc, CPrintInfo&)
{
    int top = 0;
    for (int r = 0; r < m_fixedRows; ++r)
    {
        const int h = GetRowHeight(r);
        int left = 0;
        for (int c = m_printFirstColumn; c < m_cols; ++c)
        {
            const int w = GetColumnWidth(c);
            if (left + w > m_usableWidth && c != m_printFirstColumn)
                break;
            const CRect rect{left, top, left + w - 1, top + h - 1};
            if (CGridCellBase* cell = GetCell(r, c))
                cell->PrintCell(dc, r, c, rect);
            if (m_gridLines & 1)
                GridLine(dc, rect.left, rect.bottom, rect.right + 1, rect.bottom, 0);
            if (m_gridLines & 2)
                GridLine(dc, rect.right, rect.top, rect.right, rect.bottom + 1, 0);
            left += w;
        }
        top += h;
    }
}

void CGridCtrl::PrintFixedColumns(QPainter* dc, CPrintInfo&)
{
    int top = 0;
    for (int r = m_printCurrentRow; r < m_rows; ++r)
    {
        const int h = GetRowHeight(r);
        // The same cut-off as the cell loop in PrintPage, so row headings and rows end together.
        // There is no width test, since the fixed width was already taken off the usable width.
        if (top + h > m_usableHeight && r != m_printCurrentRow)
            break;
        int left = 0;
        for (int c = 0; c < m_fixedCols; ++c)
        {
            const int w = GetColumnWidth(c);
            const CRect rect{left, top, left + w - 1, top + h - 1};
            if (CGridCellBase* cell = GetCell(r, c))
                cell->PrintCell(dc, r, c, rect);
            if (m_gridLines & 1)
                GridLine(dc, rect.left, rect.bottom, rect.right + 1, rect.bottom, 0);
            left += w;
        }
        top += h;
    }
}

// Centres the window title, puts the application's name at the right and rules a line below. The
// rectangle spans the width between the side margins.
void CGridCtrl::PrintPageHeader(QPainter* dc, CPrintInfo&)
{
    const CRect rect{0, 0, m_pageWidth - (m_leftMargin + m_rightMargin) * m_charWidth, m_headerLines * m_charHeight};
    QFont bold = *m_printFont;
    bold.setWeight(QFont::Bold);
    dc->setFont(bold);
    dc->setPen(Qt::black);
    GridDrawText(dc, rect, WindowTitleUp(this), DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    GridDrawText(dc, rect, QStringToAnsi(QApplication::applicationDisplayName()),
                 DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    GridLine(dc, rect.left, rect.bottom, rect.right, rect.bottom, 0);
}

void CGridCtrl::PrintPageFooter(QPainter* dc, CPrintInfo& info)
{
    const CRect rect{0, 0, m_pageWidth - (m_leftMargin + m_rightMargin) * m_charWidth, m_footerLines * m_charHeight};
    GridLine(dc, rect.left, rect.top, rect.right, rect.top, 0);
    // A bold copy, so that m_printFont stays unchanged for the next page.
    QFont bold = *m_printFont;
    bold.setWeight(QFont::Bold);
    dc->setFont(bold);
    dc->setPen(Qt::black);
    char page[64];
    std::snprintf(page, sizeof page, "Page %d of %d", info.currentPage, info.maxPage);
    GridDrawText(dc, rect, page, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // "%c" of the C locale, as the footer always showed it.
    char now[64] = {};
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(now, sizeof now, "%c", &local);
    GridDrawText(dc, rect, now, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// Without the font, PrintPage returns at once until BeginPrinting runs again.
void CGridCtrl::EndPrinting(QPainter*, CPrintInfo&)
{
    m_printFont.reset();
}

// Prints without a dialog. Returns the number of pages laid out, or 0 if the painter can't start
// on the output.
int CGridCtrl::PrintToPdf(const std::string& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    CPrintInfo info;
    BeginPrinting(&painter, info);
    for (int page = info.minPage; page <= info.maxPage; ++page)
    {
        // The printer already stands on an empty first page, so a new one is asked for only from
        // the second page on.
        if (page > info.minPage && !printer.newPage())
            break;
        info.currentPage = page;
        PrintPage(&painter, info);
    }
    EndPrinting(&painter, info);
    painter.end();
    return info.maxPage;
}

void CGridCtrl::Print(QPrinter* printer)
{
    // Declared outside the branch because printer may point to it until the end. It is used only
    // when the caller passes none, and then the user chooses its settings in the dialog.
    QPrinter own(QPrinter::HighResolution);
    if (!printer)
    {
        QPrintDialog dialog(&own, this);
        // The loop below prints every page, so the dialog offers no selection or page range.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted)
            return;
        printer = &own;
    }
    std::string title = QStringToAnsi(QApplication::applicationDisplayName());
    if (title.empty())
        title = WindowTitleUp(this);
    printer->setDocName(AnsiToQString(title));
    QPainter painter;
    if (!painter.begin(printer))
        return;
    CPrintInfo info;
    BeginPrinting(&painter, info);
    for (int page = info.minPage; page <= info.maxPage; ++page)
    {
        if (page > info.minPage && !printer->newPage())
        {
            // Drops the job instead of leaving it partly printed. The font and painter are still
            // released below.
            printer->abort();
            break;
        }
        info.currentPage = page;
        PrintPage(&painter, info);
    }
    EndPrinting(&painter, info);
    painter.end();
}

// ---- fonts and the drag image ----------------------------------------------------------------

void CGridCtrl::SetGridFont(const LogFont& font)
{
    for (auto& d : m_defaults)
        d->SetFont(&font);
    setFont(ToQFont(font));
    if (m_allowDraw)
        viewport()->update();
}

// Renders the focus cell into an image of its own size. Without a rectangle for that cell it
// returns a null image and leaves size untouched.
QImage CGridCtrl::CreateDragImage(CSize* size)
{
    CRect rect;
    if (!GetCellRect(m_focus, rect))
        return {};
    // The cell rectangle ends on its last pixel, so 1 is added for the true width and height. The
    // new image's pixels are undefined until filled, hence the background fill before drawing.
    const int w = rect.Width() + 1, h = rect.Height() + 1;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(ToQColor(GetDefaultCell(false, false)->GetBackClr()));
    QPainter painter(&image);
    if (CGridCellBase* cell = GetCell(m_focus.row, m_focus.col))
        cell->Draw(&painter, m_focus.row, m_focus.col, CRect{0, 0, w - 1, h - 1}, false);
    if (size)
        *size = {w, h};
    return image;
}

void CGridCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::ApplicationPaletteChange)
        return;
    // System colours changed: defaults that followed the old ones follow the new.
    for (auto& d : m_defaults)
    {
        // Compares with the system colours stored earlier, so this loop must run before they are
        // replaced below. A default colour that differs from the stored one was set separately and
        // is kept.
        if (d->GetTextClr() == m_sysTextColour)
            d->SetTextClr(GetSysColor(COLOR_WINDOWTEXT));
        if (d->GetBackClr() == m_sysWindowColour)
            d->SetBackClr(GetSysColor(COLOR_WINDOW));
    }
    m_sysTextColour = GetSysColor(COLOR_WINDOWTEXT);
    m_sysWindowColour = GetSysColor(COLOR_WINDOW);
    m_sysFixedColour = GetSysColor(COLOR_BTNFACE);
    m_sysFixedShadow = GetSysColor(COLOR_BTNSHADOW);
    // These two are taken from the system without a comparison, unlike the default cells' colours.
    m_backColour = GetSysColor(COLOR_BTNFACE);
    m_gridLineColour = GetSysColor(COLOR_BTNSHADOW);
    m_wheelScrollLines = GetWheelScrollLines();
}
