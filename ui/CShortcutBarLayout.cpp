// Where the shortcut bar puts its headers, items, scroll buttons and drop
// marker, and what lies under a point. Everything is recomputed from the
// items on demand.
#include "ui/CShortcutBarCtrl.h"
#include "ui/WinRect.h"

#include <QFontMetrics>

#include <algorithm>

namespace
{

// Each carriage return and line feed turns into its own space, so a Windows line end gives two;
// CBarGroup::DrawItem replaces them the same way, and the measured width must match the drawn
// text.
QString OneLine(QString text)
{
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return text;
}

} // namespace

// A position outside 0 to the item count appends: with three items, both -1 and 7 insert at 3. The
// return value is the index really used, not the one asked for.
int CBarGroup::InsertItem(int position, const QString& text, int image, int data, int param)
{
    if (position < 0 || position > int(items.size()))
        position = int(items.size());
    CBarItem item;
    item.text = text;
    item.image = image;
    item.data = data;
    item.param = param;
    items.insert(items.begin() + position, item);
    return position;
}

// Only the path and the flag are set here; the file is read when DrawBackground runs, and the path
// is kept even with show false.
void CBarGroup::SetBackgroundImage(const QString& path, bool show)
{
    backgroundImage = path;
    flags = show ? flags | BGF_BACKGROUND : flags & ~BGF_BACKGROUND;
}

CImageList* CBarGroup::GetImageList() const
{
    return SmallMode() ? smallImages : largeImages;
}

// The area lies between the headers stacked at the top and those at the bottom. With four groups,
// group 1 open, headers 20 high and a bar 300 high, it runs from 2 * 20 - 1 = 39 to 300 - 2 * 20 =
// 260. The first group's BGF_NOHEADERS decides for the whole bar; then, or without groups, the
// area is the full widget.
QRect CShortcutBarCtrl::GetItemAreaRect() const
{
    QRect area = rect();
    const int n = GetGroupCount();
    if (n > 0 && !(m_groups.front().flags & BGF_NOHEADERS))
    {
        const int o = m_openGroup;
        area = WinRect(0, (o + 1) * m_headerHeight - 1, width(), height() - (n - o - 1) * m_headerHeight);
    }
    return area;
}

// Headers up to the open group stack from the top, shifted up one pixel, the others from the
// bottom. In a bar 300 high with four headers of 20 and group 1 open, group 1 spans 19 to 39 and
// group 2 spans 260 to 280. On false the rectangle is left as it was.
bool CShortcutBarCtrl::GetGroupHeaderRect(int group, QRect& rect) const
{
    const CBarGroup* g = ValidGroup(group);
    if (!g || (g->flags & BGF_NOHEADERS))
        return false;
    const int n = GetGroupCount(), H = m_headerHeight;
    if (group <= m_openGroup)
        rect = WinRect(0, group * H - 1, width(), (group + 1) * H - 1);
    else
        rect = WinRect(0, height() - (n - group) * H, width(), height() - (n - group - 1) * H);
    return true;
}

QSize CShortcutBarCtrl::GetItemExtent(int group, int item, int part) const
{
    const CBarGroup* g = ValidGroup(group);
    if (!g || !g->IsItemValid(item) || part < kPartImage || part > kPartCell)
        return {0, 0};
    const CBarItem& it = g->items[std::size_t(item)];
    QSize image(0, 0);
    // An absent list or an image index that the list lacks counts as size zero, and the label is
    // still measured.
    if (const CImageList* list = g->GetImageList(); it.image >= 0 && list && list->HasImage(it.image))
        image = QSize(list->Width(), list->Height());
    QSize label(0, 0);
    if (!it.text.isEmpty())
    {
        const QFontMetrics metrics(font());
        if (g->SmallMode())
            label = QSize(metrics.horizontalAdvance(OneLine(it.text)), metrics.height());
        else
        {
            // Large labels wrap at the area's width; the huge height only keeps the box from
            // limiting the text. A Windows line end is folded to one break first, as in DrawItem,
            // so that the measured and drawn lines agree.
            QString text = it.text;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            label = metrics
                        .boundingRect(QRect(0, 0, GetItemAreaRect().width(), 1 << 20),
                                      Qt::AlignHCenter | Qt::TextWordWrap, text)
                        .size();
        }
    }
    if (part == kPartImage)
        return image;
    if (part == kPartLabel)
        return label;
    if (g->SmallMode())
        return {kSmallIconGap + label.width() + image.width(), std::max(image.height(), label.height())};
    // Icon and label are stacked: an icon of 32 by 32 over a label of 70 by 26 is 70 wide and 58
    // plus the two constants high.
    return {std::max(image.width(), label.width()), kLargeItemSpacing + kLargeIconGap + label.height() + image.height()};
}

// The heights of all items from 0 on are summed, then shifted so that m_firstVisible starts at the
// area's top. With cells 20 high, spacing 5 and item 1 first, item 2 lies 50 - 25 = 25 below the
// top, plus kMarginY. Items scrolled past come out above the area. An invalid item leaves rect
// unchanged.
void CShortcutBarCtrl::GetItemRect(int group, int item, QRect& rect) const
{
    const CBarGroup* g = ValidGroup(group);
    if (!g || !g->IsItemValid(item))
        return;
    const QRect area = GetItemAreaRect();
    const int spacing = g->SmallMode() ? kSmallItemSpacing : kLargeItemSpacing;
    int y = area.top(), yFirst = area.top(), yItem = area.top();
    // Runs to the larger of the two indexes, since both offsets are needed even when the item lies
    // above the first visible one.
    for (int k = 0; k <= std::max(item, m_firstVisible) && k < int(g->items.size()); ++k)
    {
        if (k == m_firstVisible)
            yFirst = y;
        if (k == item)
            yItem = y;
        y += GetItemExtent(group, k, kPartCell).height() + spacing;
    }
    const int offset = yFirst - area.top();
    const QSize cell = GetItemExtent(group, item, kPartCell);
    const int top = yItem - offset + kMarginY, bottom = yItem - offset + cell.height() + kMarginY;
    if (g->SmallMode())
        rect = WinRect(area.left() + kMarginX, top, area.left() + cell.width(), bottom);
    else
        rect = WinRect(area.left(), top, WinRight(area), bottom);
}

// The wide cell that the hover, selection and focus frames are drawn around; HitTest also uses it
// for large items.
void CShortcutBarCtrl::GetItemCellRect(int group, int item, QRect& rect) const
{
    const CBarGroup* g = ValidGroup(group);
    if (!g || !g->IsItemValid(item))
        return;
    const QRect area = GetItemAreaRect();
    QRect r;
    GetItemRect(group, item, r);
    const int height = g->SmallMode() ? GetItemExtent(group, item, kPartImage).height() + 5
                                      : GetItemExtent(group, item, kPartCell).height() + 5;
    // Unscrolled, the cell starts two pixels above the item. Once scrolled, an item at 50 gives 50
    // in large mode and 52 in small mode instead of 48.
    int top = r.top() - 2;
    if (m_firstVisible > 0)
        top = g->SmallMode() ? r.top() + 2 : r.top();
    rect = WinRect(area.left() + kMarginX, top, WinRight(area) - kMarginX, top + height);
}

void CShortcutBarCtrl::GetItemLabelRect(int group, int item, QRect& rect) const
{
    const CBarGroup* g = ValidGroup(group);
    if (!g || !g->IsItemValid(item))
        return;
    const QRect area = GetItemAreaRect();
    QRect r;
    GetItemRect(group, item, r);
    const int w = GetItemExtent(group, item, kPartCell).width();
    const int ht = GetItemExtent(group, item, kPartLabel).height();
    const int left = area.left() + (area.width() - w) / 2;
    const int bottom = WinBottom(r) - 7;
    rect = WinRect(left, bottom - ht, left + w, bottom);
}

// Takes positions 0 to the item count, the count meaning behind the last item. The result is 0
// before the first item, 1 between two and 2 after the last, and PaintInsertMark picks the arrow
// halves by it. An open group must exist; both callers check that.
int CShortcutBarCtrl::GetInsertMarkRect(int position, QRect& rect) const
{
    const CBarGroup& g = OpenGroupRef();
    const int m = int(g.items.size());
    const QRect area = GetItemAreaRect();
    QRect r;
    // Behind the end there is no item to measure: with four items, position 4 uses item 3 and its
    // lower edge.
    GetItemRect(m_openGroup, position == m ? position - 1 : position, r);
    const int left = area.left() + 2, right = WinRight(area) - 2;
    if (position == 0 && m > 0)
    {
        const int y = r.top() - 4;
        rect = WinRect(left, y + 2, right, y + 7);
        return 0;
    }
    if (position < m)
    {
        int y = r.top() - 4;
        if (g.SmallMode())
            y += 8;
        rect = WinRect(left, y - 9, right, y);
        return 1;
    }
    const int y = WinBottom(r) + 6;
    rect = WinRect(left, y, right, y + 5);
    return 2;
}

// The scroll buttons lie over the items, so they are tested first, by the rectangles and flags the
// last Paint left. Headers also come before items, because an item may run on below the area.
// index is written only for a header or an item.
int CShortcutBarCtrl::HitTest(const QPoint& point, int& index) const
{
    if (m_groups.empty())
        return kHitNothing;
    if (m_scrollUpShown && m_scrollUpRect.contains(point))
        return kHitScrollUp;
    if (m_scrollDownShown && m_scrollDownRect.contains(point))
        return kHitScrollDown;
    for (int g = 0; g < GetGroupCount(); ++g)
    {
        QRect header;
        if (GetGroupHeaderRect(g, header) && header.contains(point))
        {
            index = g;
            return kHitHeader;
        }
    }
    // An open group outside the groups has no items to hit.
    if (!ValidGroup(m_openGroup))
        return kHitNothing;
    const CBarGroup& open = m_groups[std::size_t(m_openGroup)];
    const QRect area = GetItemAreaRect();
    for (int i = m_firstVisible; i < int(open.items.size()); ++i)
    {
        if (open.SmallMode())
        {
            QRect r;
            GetItemRect(m_openGroup, i, r);
            if (r.contains(point))
            {
                index = i;
                return kHitItem;
            }
            // Items only go downwards, so the first one below the area ends the search.
            if (r.top() > WinBottom(area))
                break;
            continue;
        }
        QRect cell, label;
        GetItemCellRect(m_openGroup, i, cell);
        if (cell.contains(point))
        {
            index = i;
            return kHitItem;
        }
        if (cell.top() > WinBottom(area))
            break;
        GetItemLabelRect(m_openGroup, i, label);
        // Closes the gap between icon and label, so that a click there still hits the item.
        label.setTop(label.top() - kLargeIconGap);
        if (label.contains(point))
        {
            index = i;
            return kHitItem;
        }
        if (label.top() > WinBottom(area))
            break;
    }
    return kHitNothing;
}

// Finds the last item that fits wholly, stopping at the first that sticks out; 0 comes back when
// not even the first visible one fits. The group must be an element of m_groups, since its index
// is taken from its address.
int CShortcutBarCtrl::LastVisibleItem(const CBarGroup& group, const QRect& area) const
{
    const int groupIndex = int(&group - m_groups.data());
    int last = 0;
    for (int i = m_firstVisible; i < int(group.items.size()); ++i)
    {
        QRect r;
        GetItemRect(groupIndex, i, r);
        if (WinBottom(r) > WinBottom(area))
            break;
        last = i;
    }
    return last;
}

// Moves by one item and tells whether it moved. MoveKeyItem loops on that result and
// ScrollTimerTick ends the press on false. Scrolling down stops once the last item's lower edge is
// inside the area.
bool CShortcutBarCtrl::ScrollStep(bool down)
{
    const CBarGroup* g = ValidGroup(m_openGroup);
    if (!g)
        return false;
    const QRect area = GetItemAreaRect();
    if (down)
    {
        if (g->items.empty())
            return false;
        QRect last;
        GetItemRect(m_openGroup, int(g->items.size()) - 1, last);
        if (WinBottom(last) <= WinBottom(area))
            return false;
        ++m_firstVisible;
    }
    else
    {
        if (m_firstVisible == 0)
            return false;
        --m_firstVisible;
    }
    update(area);
    return true;
}
