// How the shortcut bar paints: headers, items, background picture, scroll
// buttons, hover frames and the drop marker, all through one off-screen
// image per paint.
#include "ui/CDIB.h"
#include "ui/CShortcutBarCtrl.h"
#include "ui/GuiTestMap.h"
#include "ui/SysColours.h"
#include "ui/WinRect.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <array>
#include <stdexcept>
#include <string>

// Draws one item into r, the rectangle from GetItemRect. An invalid index or a group without an
// owner throws std::out_of_range. The painter's state is saved and restored, so font, pen and
// opacity do not leak into the next item.
void CBarGroup::DrawItem(QPainter& painter, int item, const QRect& r, bool labelHidden) const
{
    if (!IsItemValid(item) || !owner)
        throw std::out_of_range("shortcut bar: no item " + std::to_string(item));
    const CBarItem& it = items[std::size_t(item)];
    // The index comes from the distance to the owner's group 0, so this must be the element held
    // by the bar and not a copy of it.
    const int group = int(this - owner->GetGroup(0));
    painter.save();
    painter.setFont(owner->font());
    painter.setPen(ToQColor(owner->TextColour()));
    if (const CImageList* list = GetImageList())
    {
        const bool hasImage = it.image >= 0 && list->HasImage(it.image);
        const int wi = hasImage ? list->Width() : 0, hi = hasImage ? list->Height() : 0;
        // Only the icon of a dimmed item is half transparent; the opacity goes back to 1 before
        // the label is drawn.
        painter.setOpacity(it.dimmed ? 0.5 : 1.0);
        if (SmallMode())
        {
            if (hasImage)
                painter.drawPixmap(r.left() + 2, r.top() + (r.height() - hi) / 2, list->Image(it.image));
            painter.setOpacity(1.0);
            QString text = it.text;
            text.replace('\r', ' ').replace('\n', ' ');
            // Drawing text at a point places its baseline there, hence the ascent added to the
            // top.
            if (!labelHidden)
                painter.drawText(QPoint(r.left() + 2 + CShortcutBarCtrl::kSmallIconGap + wi,
                                        r.top() + painter.fontMetrics().ascent()),
                                 text);
        }
        else
        {
            if (hasImage)
                painter.drawPixmap(r.left() + (r.width() - wi) / 2, r.top(), list->Image(it.image));
            painter.setOpacity(1.0);
            QString text = it.text;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (!labelHidden)
                painter.drawText(WinRect(r.left(), r.top() + hi + CShortcutBarCtrl::kLargeIconGap, WinRight(r),
                                         WinBottom(r)),
                                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        }
    }
    const CBarGroup* open = owner->GetGroup(owner->GetOpenGroup());
    if (open && (flags & BGF_SELECTIONFRAME) && open->selectedItem == item && item >= 0)
    {
        QRect cell;
        owner->GetItemCellRect(group, item, cell);
        // The frame lies one pixel outside the cell, with the dark colour first, the reverse of
        // the raised hover frame.
        Draw3dRect(painter, cell.adjusted(-1, -1, 1, 1), ToQColor(owner->DarkShadowColour()),
                   ToQColor(owner->HighlightColour()));
    }
    painter.restore();
}

// Paints from the outside in: a shadow line on top, then the edges, with r shrinking by one pixel
// per side after each, and the face fills what is left. Of a header 20 rows high, the face gets 17
// rows when raised and 15 when pressed, which has two edges. An empty rectangle or a group with
// BGF_NOHEADERS draws nothing.
void CShortcutBarCtrl::DrawGroupHeader(QPainter& painter, int group, QRect r, bool pressed) const
{
    const CBarGroup* g = ValidGroup(group);
    if (!g || (g->flags & BGF_NOHEADERS) || r.isEmpty())
        return;
    painter.save();
    painter.fillRect(QRect(r.left() + (pressed ? 1 : 0), r.top(), r.width() - (pressed ? 1 : 0), 1),
                     ToQColor(m_shadow));
    r.setTop(r.top() + 1);
    if (pressed)
    {
        Draw3dRect(painter, r, ToQColor(m_shadow), ToQColor(m_highlight));
        r.adjust(1, 1, -1, -1);
        Draw3dRect(painter, r, ToQColor(m_background), ToQColor(m_light));
        r.adjust(1, 1, -1, -1);
    }
    else
    {
        Draw3dRect(painter, r, ToQColor(m_highlight), ToQColor(m_darkShadow));
        r.adjust(1, 1, -1, -1);
    }
    painter.fillRect(r, ToQColor(m_headerFace));
    painter.setFont(font());
    painter.setPen(ToQColor(GetSysColor(COLOR_BTNTEXT)));
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, g->name);
    painter.restore();
}

void CShortcutBarCtrl::DrawItems(QPainter& painter, int group, const QRect& area, int bottomLimit) const
{
    const CBarGroup* g = ValidGroup(group);
    if (!g)
        return;
    painter.save();
    // Intersecting keeps the clip set by Paint, which leaves out the scroll buttons. Replacing it
    // would let items paint over buttons that are already drawn.
    painter.setClipRect(area, Qt::IntersectClip);
    for (int i = m_firstVisible; i < int(g->items.size()); ++i)
    {
        QRect r;
        GetItemRect(group, i, r);
        // Only an item starting below the limit ends the loop; one that begins inside and sticks
        // out is still drawn and cut off by the clip.
        if (r.top() > bottomLimit)
            break;
        g->DrawItem(painter, i, r);
    }
    painter.restore();
}

// The picture fills the space under the items, stretched to the area's width and down to its lower
// edge. The file is loaded anew on each call, and an empty path, an absent file or a failed load
// leaves the plain background.
void CShortcutBarCtrl::DrawBackground(QPainter& painter) const
{
    const CBarGroup* g = ValidGroup(m_openGroup);
    if (!g || g->backgroundImage.isEmpty() || !QFileInfo(g->backgroundImage).isFile())
        return;
    const QRect area = GetItemAreaRect();
    CDIB picture;
    if (!picture.Load(g->backgroundImage.toStdString()))
        return;
    int y = area.top();
    // The space taken by the items is reckoned from the first one: three items push the picture
    // down by three times its cell height plus kSmallItemSpacing. Without items it starts at the
    // area's top.
    if (!g->items.empty())
        y += (kSmallItemSpacing + GetItemExtent(m_openGroup, 0, kPartCell).height()) * int(g->items.size());
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture.Draw(painter, area.left(), y, area.width(), WinBottom(area) - y);
    painter.restore();
}

// Paints the face, then a raised or sunken edge, then the arrow. The pressed state only changes
// the look here; the caller keeps the flag.
void CShortcutBarCtrl::PaintScrollButton(QPainter& painter, const QRect& r, bool down, bool pressed) const
{
    painter.fillRect(r, ToQColor(m_headerFace));
    if (pressed)
        Draw3dRect(painter, r, ToQColor(m_shadow), ToQColor(m_highlight));
    else
    {
        Draw3dRect(painter, r, ToQColor(m_highlight), ToQColor(m_darkShadow));
        Draw3dRect(painter, r.adjusted(1, 1, -1, -1), ToQColor(m_headerFace), ToQColor(m_shadow));
    }
    // A filled arrow in the middle, one pixel lower and righter when pushed.
    const int d = pressed ? 1 : 0;
    const int cx = r.left() + r.width() / 2 + d, cy = r.top() + r.height() / 2 + d;
    // Half the arrow's width, a quarter of the button but at least 2 so that a tiny button still
    // shows one. A button 17 wide gives 4: for the down arrow, the base runs from cx - 4 to cx + 4
    // at cy - 2 and the tip is at cy + 3.
    const int s = std::max(2, r.width() / 4);
    QPolygon arrow;
    if (down)
        arrow << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2 + 1);
    else
        arrow << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2 - 1);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(m_text));
    painter.drawPolygon(arrow);
    painter.restore();
}

// Marks the hovered header by a heavier lower and right edge over the header already painted: an
// outer line in the dark shadow colour and an inner one in the shadow colour. Its top and left
// edges stay as they are.
void CShortcutBarCtrl::DrawHotHeaderEdge(QPainter& painter) const
{
    QRect r;
    if (!GetGroupHeaderRect(m_hotHeader, r))
        return;
    const int left = r.left(), top = r.top(), right = WinRight(r), bottom = WinBottom(r);
    painter.fillRect(WinRect(left, bottom - 1, right - 1, bottom), ToQColor(m_darkShadow));
    painter.fillRect(WinRect(right - 1, top, right, bottom), ToQColor(m_darkShadow));
    painter.fillRect(WinRect(left + 1, bottom - 2, right - 2, bottom - 1), ToQColor(m_shadow));
    painter.fillRect(WinRect(right - 2, top + 1, right - 1, bottom - 1), ToQColor(m_shadow));
}

void CShortcutBarCtrl::DrawHotItemFrame(QPainter& painter) const
{
    if (!IsItemIndexValid(m_hotItem))
        return;
    QRect cell;
    GetItemCellRect(m_openGroup, m_hotItem, cell);
    painter.save();
    // Without this clip, the frame of an item that is partly out of view would run over the
    // headers.
    painter.setClipRect(GetItemAreaRect(), Qt::IntersectClip);
    if (m_hotDrawnPressed)
        Draw3dRect(painter, cell.adjusted(-1, -1, 1, 1), ToQColor(m_darkShadow), ToQColor(m_highlight));
    else
        Draw3dRect(painter, cell.adjusted(-1, -1, 1, 1), ToQColor(m_highlight), ToQColor(m_darkShadow));
    painter.restore();
}

// Draws a black line across the area with a stepped arrowhead at each end. Nothing is drawn while
// the position is negative or no group is open.
void CShortcutBarCtrl::PaintInsertMark(QPainter& painter) const
{
    if (m_insertMarkPosition < 0 || !ValidGroup(m_openGroup))
        return;
    QRect r;
    const int kind = GetInsertMarkRect(m_insertMarkPosition, r);
    const int left = r.left(), right = WinRight(r), top = r.top();
    const QColor black(0, 0, 0);
    painter.fillRect(WinRect(left, top, right, top + 1), black);
    // Widths of the four arrow rows, counted away from the line: the left ones shrink 7, 5, 3, 1
    // and the right ones 6, 4, 2, 0, so row 4 has a single pixel at the left and none at the
    // right.
    constexpr std::array<int, 4> leftRows{7, 5, 3, 1};
    constexpr std::array<int, 4> rightBelow{6, 4, 2, 0};
    for (int k = 1; k <= 4; ++k)
    {
        const int l = leftRows[std::size_t(k - 1)], rr = rightBelow[std::size_t(k - 1)];
        // The half below the line is left out after the last item and the half above it before the
        // first; between two items both are drawn.
        if (kind != 2)
        {
            painter.fillRect(WinRect(left, top + k, left + l, top + k + 1), black);
            painter.fillRect(WinRect(right - rr, top + k, right, top + k + 1), black);
        }
        if (kind != 0)
        {
            painter.fillRect(WinRect(left, top - k, left + l, top - k + 1), black);
            painter.fillRect(WinRect(right - rr, top - k, right, top - k + 1), black);
        }
    }
}

// The order matters: the area's background comes first, then headers, picture, scroll buttons and
// items, and the hover looks go on top. Painting also sets the scroll button rectangles and flags
// that HitTest and the mouse handlers read, so a button can be hit only after a paint has shown
// it.
void CShortcutBarCtrl::Paint(QPainter& painter)
{
    const QRect area = GetItemAreaRect();
    const CBarGroup* open = ValidGroup(m_openGroup);
    // A group with a hosted window gets neither background fill, items nor scroll buttons.
    const bool showItems = m_groups.empty() || !open || !open->hostedWindow;
    if (showItems)
        painter.fillRect(area, ToQColor(m_background));
    for (int g = 0; g < GetGroupCount(); ++g)
    {
        QRect header;
        if (GetGroupHeaderRect(g, header))
            DrawGroupHeader(painter, g, header, g == m_pressedHeader);
    }
    if (!open || (open->flags & BGF_BACKGROUND))
        DrawBackground(painter);
    // Reset on each paint, so that a button no longer needed cannot be hit; the flags come back on
    // below where a button is drawn.
    m_scrollUpShown = m_scrollDownShown = false;
    if (showItems && open)
    {
        const int count = int(open->items.size());
        // In an empty group last is 0 and count - 1 is -1, so no down button appears. With ten
        // items, first visible 2 and last 6, both buttons show.
        const int last = m_firstVisible < count ? LastVisibleItem(*open, area) : 0;
        const int side = GetVScrollWidth();
        m_scrollUpRect = QRect(WinRight(area) - side - 5, area.top() + 5, side, side);
        m_scrollDownRect = QRect(WinRight(area) - side - 5, WinBottom(area) - side - 5, side, side);
        QRegion clip(area);
        if (m_firstVisible > 0)
        {
            PaintScrollButton(painter, m_scrollUpRect, false, m_scrollUpPressed);
            m_scrollUpShown = true;
            // The button is already painted, so its square is taken out of the clip before items
            // and drop marker are drawn.
            clip -= m_scrollUpRect;
        }
        if (last < count - 1)
        {
            PaintScrollButton(painter, m_scrollDownRect, true, m_scrollDownPressed);
            m_scrollDownShown = true;
            clip -= m_scrollDownRect;
        }
        painter.save();
        painter.setClipRegion(clip);
        DrawItems(painter, m_openGroup, area, WinBottom(area));
        PaintInsertMark(painter);
        painter.restore();
    }
    // A header being pressed keeps its sunken look without the hover edge.
    if (m_hotHeader >= 0 && m_hotHeader != m_pressedHeader)
        DrawHotHeaderEdge(painter);
    if (Kve::GuiTestMapRuns())
        PublishAreas(showItems ? open : nullptr, area);
    if (m_hotItem >= 0)
        DrawHotItemFrame(painter);
}

// For the GUI tests: the group headers and the open group's visible items
// with their labels.
void CShortcutBarCtrl::PublishAreas(const CBarGroup* open, const QRect& area)
{
    QStringList areas;
    // Each entry is one line of name, x, y, width, height and text, separated by tabs. The text is
    // filled in last, so a percent sign with a digit in a label is not taken for a placeholder.
    const auto add = [&areas](const QString& name, const QRect& rect, const QString& text) {
        areas << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                     .arg(name)
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height())
                     .arg(text);
    };
    for (int g = 0; g < GetGroupCount(); ++g)
    {
        QRect header;
        if (GetGroupHeaderRect(g, header))
            add(QStringLiteral("group %1").arg(g), header, m_groups[std::size_t(g)].name);
    }
    // A null group, passed when a window covers the item area, publishes the headers alone.
    for (int i = 0; open && i < int(open->items.size()); ++i)
    {
        QRect rect;
        GetItemRect(m_openGroup, i, rect);
        if (rect.intersects(area))
            add(QStringLiteral("item %1").arg(i), rect, open->items[std::size_t(i)].text);
    }
    // Set only when something changed, as setting a dynamic property sends the widget an event and
    // this runs within a paint.
    if (property(Kve::kGuiTestAreas).toStringList() != areas)
        setProperty(Kve::kGuiTestAreas, areas);
}

// The whole bar is built in memory and copied over in one go, so half-painted stages never show.
void CShortcutBarCtrl::paintEvent(QPaintEvent*)
{
    QImage memory(size(), QImage::Format_RGB32);
    memory.fill(ToQColor(m_background));
    {
        // This painter lives in its own block so that it has finished with the image before the
        // image is drawn on the widget.
        QPainter painter(&memory);
        Paint(painter);
        DrawFocusFrame(painter);
    }
    QPainter(this).drawImage(0, 0, memory);
}

// Paints nothing itself: it stores the position and asks for a repaint, in which PaintInsertMark
// draws the marker. -1 takes it away. An unchanged position returns at once, which spares a
// repaint for each mouse move of a drag.
void CShortcutBarCtrl::DrawInsertMark(int position)
{
    if (position == m_insertMarkPosition)
        return;
    m_insertMarkPosition = position;
    if (position >= 0 && ValidGroup(m_openGroup))
    {
        QRect r;
        m_insertMarkKind = GetInsertMarkRect(position, r);
    }
    update();
}

// True only for a widget inside the bar, not for the bar itself. While it holds, the two functions
// below leave the hover looks as they are.
bool CShortcutBarCtrl::FocusInChild() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus != this && isAncestorOf(focus);
}

// A group of -1 removes the hover look.
void CShortcutBarCtrl::HighlightGroupHeader(int group)
{
    if (FocusInChild() || group == m_hotHeader)
        return;
    m_hotHeader = group;
    update();
}

void CShortcutBarCtrl::HighlightItem(int item, bool pressed)
{
    // The pressed state is compared too, because going from hover to pushed on the same item needs
    // a repaint.
    if (FocusInChild() || (item == m_hotItem && pressed == m_hotDrawnPressed))
        return;
    m_hotDrawnPressed = pressed;
    const CBarGroup* open = ValidGroup(m_openGroup);
    // In such a group the chosen item already has a frame of its own, so it gets no hover frame on
    // top.
    if (open && (open->flags & BGF_SELECTIONFRAME) && item == open->selectedItem)
        m_hotItem = -1;
    else
        m_hotItem = item;
    update();
}
