/*
 * Paints, measures and prints a grid cell through its virtual getters, so cell kinds with
 * different storage share one look. Draw and PrintCell first settle the colours between the cell
 * and its default cell, then paint background, edges, image and text, narrowing one rectangle as
 * they go. The measuring methods follow the same font, margins and image so that sizes agree with
 * what is painted. Painting needs a grid, as the default cell, image list, focus and sort column
 * all come from it. Drawing also shares one font record between cells, which ties it to a single
 * thread.
 */
#include "ui/GridCellBase.h"

#include "ui/FontRecord.h"
#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/ImageList.h"
#include "ui/SysColours.h"

#include <QFontMetrics>
#include <QPainter>

std::string CGridCellBase::GetTipText() const
{
    const std::string* t = GetText();
    return t ? *t : std::string();
}

// The cell's fixed-row and fixed-column bits pick the default cell, so a cell whose bits change
// also changes the defaults it falls back on. The result is null without a grid, and callers have
// to test for it.
CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return nullptr;
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

// Tip text, tip offset and m_second are not copied here. A source without text gives the target an
// empty string, and copying a cell onto itself does nothing.
void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    if (this == &other)
        return;
    SetGrid(other.GetGrid());
    const std::string* text = other.GetText();
    SetText(text ? *text : std::string());
    SetImage(other.GetImage());
    SetData(other.GetData());
    SetState(other.GetState());
    SetFormat(other.GetFormat());
    SetTextClr(other.GetTextClr());
    SetBackClr(other.GetBackClr());
    // Null keeps the target on the default font. Passing GetFont here would turn the default into
    // a font of the target's own.
    SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
    SetMargin(other.GetMargin());
}

void CGridCellBase::Reset()
{
    m_state = 0;
    m_second = 0;
}

std::intptr_t CGridCellBase::NotifyParent(int row, int col, int code)
{
    CGridCtrl* grid = GetGrid();
    return grid ? grid->NotifyParent(row, col, code) : 0;
}

namespace
{

/// The font buffer all cells draw from (the grid runs on one thread).
LogFont& SharedDrawFont()
{
    static LogFont font;
    return font;
}

} // namespace

bool CGridCellBase::Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !dc || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    // From here on each way out restores the painter, so pens, brushes and fonts set for one cell
    // do not leak into the next.
    dc->save();
    CGridDefaultCell* def = GetDefaultCell();
    if (!def)
    {
        dc->restore();
        return false;
    }
    COLORREF textClr = GetTextClr() == CLR_DEFAULT ? def->GetTextClr() : GetTextClr();
    COLORREF backClr = def->GetBackClr();
    // A background of the cell's own is painted even if the caller asked for no erasing.
    if (GetBackClr() != CLR_DEFAULT)
    {
        backClr = GetBackClr();
        eraseBkgnd = true;
    }
    const bool gridLines = grid->GetGridLines() != 0;
    if ((GetState() & GRIDCELL_FOCUSED) || (GetState() & GRIDCELL_DROPHILITED))
    {
        if (GetState() & GRIDCELL_SELECTED)
        {
            backClr = GetSysColor(COLOR_HIGHLIGHT);
            textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
            eraseBkgnd = true;
        }
        // The fill reaches one pixel further right and down than the cell. With grid lines the
        // rectangle shrinks back before the focus frame is drawn, and without them only
        // afterwards, so the frame then takes in the extra pixel. Both ways end at the original
        // size.
        rect.right++;
        rect.bottom++;
        if (eraseBkgnd)
            GridFillRect(dc, rect, backClr);
        if (gridLines)
        {
            rect.right--;
            rect.bottom--;
        }
        if (grid->GetFrameFocusCell())
        {
            dc->save();
            dc->setPen(QPen(ToQColor(textClr), 1));
            dc->setBrush(Qt::NoBrush);
            // With a one-pixel pen drawRect covers one pixel more than the given width, hence the
            // - 1: a rectangle 50 wide passes 49 and paints 50.
            dc->drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
            dc->restore();
        }
        if (!gridLines)
        {
            rect.right--;
            rect.bottom--;
        }
        // Done with or without a visible frame, so the text keeps its place when the frame is
        // switched off.
        rect.DeflateRect(1, 1);
    }
    else if (GetState() & GRIDCELL_SELECTED)
    {
        rect.right++;
        rect.bottom++;
        GridFillRect(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
        rect.right--;
        rect.bottom--;
        textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    else if (eraseBkgnd)
    {
        rect.right++;
        rect.bottom++;
        GridFillRect(dc, rect, backClr);
        rect.right--;
        rect.bottom--;
    }

    LogFont& font = SharedDrawFont();
    // The record is overwritten for each cell drawn. The bold weight set below therefore changes
    // this copy, not the cell's own font, and is gone at the next cell.
    font = GetFont() ? *GetFont() : LogFont();

    if (IsFixed() && gridLines)
    {
        const CCellID focus = grid->GetFocusCell();
        // Headers in line with the focus cell are drawn raised and bold. With the focus at row 5,
        // column 2, these are the fixed cells of row 5 and of column 2. In list mode row 0 is left
        // out.
        bool highlighted = grid->IsValid(focus) && (focus.row == row || focus.col == col);
        if (grid->GetListMode() && row == 0)
            highlighted = false;
        const COLORREF line = GetSysColor(COLOR_INFOTEXT);
        const bool many = grid->GetRowCount() > 1;
        const COLORREF dark = GetSysColor(many ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
        const COLORREF light = GetSysColor(many ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
        if (highlighted)
        {
            rect.right++;
            rect.bottom++;
            GridDrawRaisedEdge(dc, rect);
            rect.DeflateRect(1, 1);
            if (row == 0)
                GridLine(dc, rect.left - 1, rect.top - 1, rect.right + 1, rect.top - 1, line);
            else
                GridLine(dc, rect.left - 1, rect.top - 1, rect.left - 1, rect.bottom, dark);
            font.weight = 700;
        }
        else
        {
            if (row == 0)
            {
                GridLine(dc, rect.left, rect.top, rect.right, rect.top, line);
                GridLine(dc, rect.right, rect.top, rect.right, rect.bottom, dark);
                GridLine(dc, rect.right, rect.bottom, rect.left, rect.bottom, dark);
                GridLine(dc, rect.left, rect.bottom, rect.left, rect.top, col == 0 ? line : light);
            }
            else
            {
                GridLine(dc, rect.left + 1, rect.top, rect.right, rect.top, light);
                GridLine(dc, rect.right, rect.top, rect.right, rect.bottom, dark);
                GridLine(dc, rect.right, rect.bottom, rect.left, rect.bottom, dark);
                GridLine(dc, rect.left, rect.bottom, rect.left, rect.top, light);
            }
            rect.DeflateRect(1, 1);
        }
    }

    // Converted after the header branch, because that branch may have set the weight to 700.
    QFont qfont = ToQFont(font);
    dc->setFont(qfont);
    dc->setPen(ToQColor(textClr));
    const int margin = int(GetMargin());
    rect.DeflateRect(margin, 0);

    CImageList* images = grid->GetImageList();
    if (images && GetImage() >= 0 && images->HasImage(GetImage()))
    {
        const int w = images->Width(), h = images->Height();
        // An image too large for the cell is skipped, yet the text still moves right by the image
        // width plus the margin. With left at 4, a margin of 4 and a 16-pixel image, the text
        // starts at 24.
        if (rect.left + w <= rect.right + 2 * margin && rect.top + h <= rect.bottom + 2 * margin)
            dc->drawPixmap(rect.left, rect.top + (rect.bottom - h - rect.top) / 2 + 1, images->Image(GetImage()));
        rect.left += margin + w;
    }

    if (row == 0 && col == grid->GetSortColumn())
    {
        QFontMetrics metrics(qfont);
        // The arrow's size follows the font height: 16 gives 12. In a rectangle only 10 high, 12
        // does not fit and becomes 6. A size of zero or less, or too little width, leaves the
        // arrow out.
        int s = metrics.height() - 4;
        if (s >= rect.Height())
            s = rect.Height() - 4;
        if (rect.left + s < rect.right + 2 * margin && s > 0)
        {
            const int y = rect.bottom - s - 2;
            // Escapement counts tenths of a degree, so 900 is text turned upright. The arrow is
            // then centred and takes no width from the text; otherwise it sits at the right edge
            // and the text rectangle ends before it.
            const int x = font.escapement == 900 ? (rect.left + rect.right - s) / 2 : rect.right - s;
            QPolygon shape;
            if (grid->GetSortAscending())
                shape << QPoint(x, y + s) << QPoint(x + s / 2, y) << QPoint(x + s, y + s) << QPoint(x, y + s);
            else
                shape << QPoint(x, y) << QPoint(x + s / 2, y + s) << QPoint(x + s, y) << QPoint(x, y);
            dc->save();
            dc->setBrush(Qt::NoBrush);
            dc->setPen(QPen(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)), 0));
            // The light outline goes first, shifted by one pixel, so that the dark one drawn next
            // lies on top and looks raised.
            dc->drawPolyline(shape.translated(1, 1));
            dc->setPen(QPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)), 0));
            dc->drawPolyline(shape);
            dc->restore();
            if (font.escapement != 900)
                rect.right -= s;
        }
    }

    // Null text means the cell kind has none to draw. DT_NOPREFIX has ampersands shown as they are
    // rather than taken as underline marks.
    if (GetText())
        GridDrawShownText(dc, rect, GetShownText(), GetFormat() | DT_NOPREFIX);
    dc->restore();
    return true;
}

// Moves the left edge past the image and leaves the other edges alone. The result is true even
// when there is no grid or image.
bool CGridCellBase::GetTextRect(CRect& rect)
{
    CGridCtrl* grid = GetGrid();
    CImageList* images = grid ? grid->GetImageList() : nullptr;
    if (GetImage() >= 0 && images && images->HasImage(GetImage()))
        rect.left += int(GetMargin()) + images->Width();
    return true;
}

QString CGridCellBase::GetShownText() const
{
    const std::string* text = GetText();
    return text ? AnsiToQString(*text) : QString();
}

// The painter is ignored, as the metrics come from the cell's own font record.
CSize CGridCellBase::GetTextExtent(const std::string& text, QPainter*) { return ShownTextExtent(AnsiToQString(text)); }

CSize CGridCellBase::ShownTextExtent(const QString& q)
{
    CGridDefaultCell* def = GetDefaultCell();
    if (!GetGrid())
        return def ? CSize{def->GetWidth(), def->GetHeight()} : CSize{};
    LogFont font = GetFont() ? *GetFont() : LogFont();
    // Draw makes a header bold while it lines up with the focus cell. Measuring fixed cells in
    // bold leaves room for that.
    if (GetState() & GRIDCELL_FIXED)
        font.weight = 700;
    const QFont qfont = ToQFont(font);
    QFontMetrics metrics(qfont);
    CSize size;
    const std::uint32_t format = GetFormat();
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
    {
        // The longest line between explicit line breaks sets the wrapping width, so wrapping is
        // not forced by a narrower column. The minimum of 1 keeps the width positive for empty
        // text.
        int widest = 0;
        for (const QString& line : q.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QRect r = metrics.boundingRect(QRect(0, 0, std::max(widest, 1), 0), Qt::TextWordWrap, q);
        size = {r.width(), r.height()};
    }
    else
        size = {metrics.horizontalAdvance(q), metrics.height()};
    const int margin = int(GetMargin());
    // Upright text swaps width and height. Text of 40 by 12 with a margin of 3 needs 52 by 18
    // lying flat and 18 by 64 upright.
    if (font.escapement == 900 || font.escapement == -900)
        return {size.cy + 2 * margin, size.cx + 4 * margin + 4 * margin};
    return {size.cx + 4 * margin, size.cy + 2 * margin};
}

// The image adds its width, but height is the larger of the two: text needing 52 by 18 beside a 16
// by 24 image gives 68 by 24.
CSize CGridCellBase::GetCellExtent(QPainter*)
{
    CSize size = ShownTextExtent(GetShownText());
    CGridCtrl* grid = GetGrid();
    CImageList* images = grid ? grid->GetImageList() : nullptr;
    if (images && GetImage() >= 0 && images->HasImage(GetImage()))
    {
        size.cx += images->Width();
        size.cy = std::max(size.cy, images->Height());
    }
    return size;
}

bool CGridCellBase::PrintCell(QPainter* dc, int, int, CRect rect)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !dc || rect.IsRectEmpty())
        return false;
    dc->save();
    // Stays black unless the grid prints in colour.
    COLORREF textClr = 0;
    if (grid->GetPrintColours())
    {
        CGridDefaultCell* def = GetDefaultCell();
        if (!def)
        {
            dc->restore();
            return false;
        }
        bool hasBack = false;
        COLORREF back = 0;
        if (IsFixed())
        {
            back = GetBackClr() != CLR_DEFAULT ? GetBackClr() : def->GetBackClr();
            hasBack = true;
            // A fixed cell's own text colour counts only together with a background of its own.
            // Otherwise the default text colour goes with the default background.
            textClr = GetBackClr() != CLR_DEFAULT && GetTextClr() != CLR_DEFAULT ? GetTextClr() : def->GetTextClr();
        }
        else
        {
            // A background equal to the default is not painted on ordinary cells, and a text
            // colour equal to the default prints black unless such a fill was chosen.
            if (GetBackClr() != CLR_DEFAULT && GetBackClr() != def->GetBackClr())
            {
                back = GetBackClr();
                hasBack = true;
            }
            if (hasBack && GetTextClr() != CLR_DEFAULT)
                textClr = GetTextClr();
            else if (GetTextClr() == CLR_DEFAULT || GetTextClr() == def->GetTextClr())
                textClr = 0;
            else
                textClr = GetTextClr();
        }
        // Applies to two-colour devices when no background is filled. The channels are scaled
        // separately, so 255, 255, 255 becomes 76, 150, 28.
        if (!hasBack && dc->device() && dc->device()->colorCount() == 2)
            textClr = RGB(int(GetRValue(textClr) * 0.3), int(GetGValue(textClr) * 0.59), int(GetBValue(textClr) * 0.11));
        if (hasBack)
            GridFillRect(dc, CRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}, back);
    }
    dc->setPen(ToQColor(textClr));
    if (const QFont* font = GetFontObject())
        dc->setFont(*font);
    if (IsFixed() && grid->GetGridLines() != 0)
    {
        GridLine(dc, rect.right, rect.top, rect.left, rect.top, GetSysColor(COLOR_BTNHIGHLIGHT));
        GridLine(dc, rect.left, rect.top, rect.left, rect.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
        GridLine(dc, rect.right, rect.top, rect.right, rect.bottom, GetSysColor(COLOR_3DDKSHADOW));
        GridLine(dc, rect.right, rect.bottom, rect.left, rect.bottom, GetSysColor(COLOR_3DDKSHADOW));
        rect.DeflateRect(1, 1);
        // The edges were drawn in colours of their own, so the text pen is set again.
        dc->setPen(ToQColor(textClr));
    }
    const int margin = int(GetMargin());
    rect.DeflateRect(margin, 0);
    CImageList* images = grid->GetImageList();
    if (images && GetImage() >= 0 && images->HasImage(GetImage()))
    {
        dc->drawPixmap(rect.left, rect.top, images->Image(GetImage()));
        rect.left += images->Width() - 1 + margin;
    }
    // DT_NOCLIP lets long text run past the cell on paper, unlike in Draw.
    if (GetText())
        GridDrawShownText(dc, rect, GetShownText(), GetFormat() | DT_NOPREFIX | DT_NOCLIP);
    dc->restore();
    return true;
}
