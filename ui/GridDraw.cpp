/*
 * Carries out Windows-style drawing requests with a QPainter: text with DT_ flags, filled areas,
 * lines, and button or scroll arrow frames. Text arrives either as ANSI bytes, which are converted
 * first, or as a ready QString, and both ways end in the same drawing code. The frames are put
 * together from the fill, line and raised edge helpers. Nothing is kept between calls, and pen,
 * brush and clip changes are undone before returning.
 */
#include "ui/GridDraw.h"

#include "core/AnsiText.h"
#include "ui/SysColours.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

QString AnsiToQString(const std::string& text)
{
    return QString::fromStdString(Kve::AnsiToUtf8(text));
}

std::string QStringToAnsi(const QString& text)
{
    return Kve::Utf8ToAnsi(text.toStdString());
}

void GridDrawText(QPainter* dc, const CRect& rect, const std::string& text, std::uint32_t format)
{
    GridDrawShownText(dc, rect, AnsiToQString(text), format);
}

// Takes the text by value because it may be rewritten before drawing.
void GridDrawShownText(QPainter* dc, const CRect& rect, QString q, std::uint32_t format)
{
    if (rect.Width() <= 0 || q.isEmpty())
        return;
    int flags = 0;
    if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment apply only to single-line text, as with the Windows
    // flags; other text starts at the top.
    const bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if (single && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if ((format & DT_WORDBREAK) && !single)
        flags |= Qt::TextWordWrap;
    // Without DT_NOPREFIX an ampersand is not shown but underlines the next character.
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    // Line breaks become spaces before the text is shortened, so the width is measured on what is
    // really drawn.
    if (single)
        q.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if ((format & DT_END_ELLIPSIS) && single)
        q = QFontMetrics(dc->font()).elidedText(q, Qt::ElideRight, rect.Width());
    dc->save();
    // Intersecting keeps a clip the caller has already set; the text can only be confined further.
    if (!(format & DT_NOCLIP))
        dc->setClipRect(ToQRect(rect), Qt::IntersectClip);
    dc->drawText(ToQRect(rect), flags, q);
    dc->restore();
}

// Empty or inverted rectangles draw nothing, so callers need not check sizes.
void GridFillRect(QPainter* dc, const CRect& rect, COLORREF colour)
{
    if (rect.Width() > 0 && rect.Height() > 0)
        dc->fillRect(ToQRect(rect), ToQColor(colour));
}

void GridLine(QPainter* dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    dc->save();
    dc->setPen(QPen(ToQColor(colour), 0));
    // Windows lines leave out their end point.
    const int dx = x1 > x0 ? -1 : (x1 < x0 ? 1 : 0);
    // A line from x 2 to 10 at the same y covers 2 to 9; drawn backwards from 10 to 2 it covers 10
    // to 3.
    const int dy = y1 > y0 ? -1 : (y1 < y0 ? 1 : 0);
    dc->drawLine(x0, y0, x1 + dx, y1 + dy);
    dc->restore();
}

void GridDrawRaisedEdge(QPainter* dc, const CRect& r)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW),
                   darkest = GetSysColor(COLOR_3DDKSHADOW);
    // The order matters at the corners: the darkest lines come after the light ones and cover
    // their ends at top right and bottom left. The dark lines then run one pixel further in.
    GridLine(dc, r.left, r.bottom - 1, r.left, r.top, light);
    GridLine(dc, r.left, r.top, r.right, r.top, light);
    GridLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, darkest);
    GridLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, darkest);
    GridLine(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, dark);
    GridLine(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, dark);
}

void GridDrawFrameControl(QPainter* dc, const CRect& r, int kind, int state)
{
    if (r.IsRectEmpty())
        return;
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const COLORREF face = GetSysColor(COLOR_BTNFACE), text = inactive ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    // DFCS_BUTTONCHECK is 0, so it cannot be tested as a flag; the type bits must all be clear.
    const bool checkBox = kind == DFC_BUTTON && (state & 0x1F) == DFCS_BUTTONCHECK;
    const bool radio = kind == DFC_BUTTON && (state & DFCS_BUTTONRADIO) && !(state & DFCS_BUTTONPUSH);
    if (checkBox || radio)
    {
        GridFillRect(dc, r, inactive ? face : GetSysColor(COLOR_WINDOW));
        dc->save();
        dc->setPen(QPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)), 1));
        // Qt outlines reach one pixel past the rectangle's width and height, hence the shrinking
        // by one.
        if (radio)
            dc->drawEllipse(ToQRect(r).adjusted(0, 0, -1, -1));
        else
            dc->drawRect(ToQRect(r).adjusted(0, 0, -1, -1));
        if (state & DFCS_CHECKED)
        {
            dc->setPen(QPen(ToQColor(text), 2));
            const QRect q = ToQRect(r).adjusted(3, 3, -3, -3);
            if (radio)
            {
                dc->setBrush(ToQColor(text));
                dc->drawEllipse(q);
            }
            else
            {
                dc->drawLine(q.left(), q.center().y(), q.center().x(), q.bottom());
                dc->drawLine(q.center().x(), q.bottom(), q.right(), q.top());
            }
        }
        dc->restore();
        return;
    }
    GridFillRect(dc, r, face);
    // A pushed control gets shadow only at the top and left, so it looks sunken.
    if (pushed)
    {
        GridLine(dc, r.left, r.top, r.right, r.top, GetSysColor(COLOR_BTNSHADOW));
        GridLine(dc, r.left, r.top, r.left, r.bottom, GetSysColor(COLOR_BTNSHADOW));
    }
    else
        GridDrawRaisedEdge(dc, r);
    if (kind == DFC_SCROLL)
    {
        // A filled arrow in the middle, up or down by the low bits of the state.
        const int s = std::max(2, std::min(r.Width(), r.Height()) / 3);
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        QPolygon tri;
        // DFCS_SCROLLUP is 0 as well, so the low bits are compared; other values point down. In a
        // 16 by 16 square s is 5, and the up arrow has corners (3,10), (13,10) and (8,5).
        if ((state & 0xF) == DFCS_SCROLLUP)
            tri << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2 - 1);
        else
            tri << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2 + 1);
        dc->save();
        dc->setPen(Qt::NoPen);
        dc->setBrush(ToQColor(text));
        dc->drawPolygon(tri);
        dc->restore();
    }
}
