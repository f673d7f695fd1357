// How the shortcut bar answers the mouse: hover looks, clicking and
// dragging items, opening groups, the scroll buttons, the wheel and the
// right click. A press lasts while the mouse is grabbed, from the button
// going down to it coming up (or a scroll reaching the end).
#include "ui/CShortcutBarCtrl.h"
#include "ui/WinRect.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace
{

/// True when another widget holds the mouse grab.
bool GrabbedElsewhere(const QWidget* self)
{
    const QWidget* grabber = QWidget::mouseGrabber();
    return grabber && grabber != self;
}

} // namespace

// A running press takes the move for itself, and hover looks change only when there is none.
void CShortcutBarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Kept for ScrollTimerTick, which gets no mouse position of its own.
    m_lastPoint = point;
    switch (m_press)
    {
    case Press::Item:
        ItemPressMove(point);
        return;
    case Press::Header:
    {
        QRect header;
        const bool over = GetGroupHeaderRect(m_pressIndex, header) && header.contains(point);
        // The header looks pushed only while the cursor is over it, and a repaint is asked for
        // only when that changes.
        if (over != (m_pressedHeader == m_pressIndex))
        {
            m_pressedHeader = over ? m_pressIndex : -1;
            update();
        }
        return;
    }
    case Press::ScrollUp:
    case Press::ScrollDown:
    {
        const bool up = m_press == Press::ScrollUp;
        const bool inside = (up ? m_scrollUpRect : m_scrollDownRect).contains(point);
        bool& pushed = up ? m_scrollUpPressed : m_scrollDownPressed;
        // Leaving the button pauses the scrolling and coming back resumes it, because the timer
        // keeps running and ScrollTimerTick skips its step while the button is not pushed.
        if (inside != pushed)
        {
            pushed = inside;
            (up ? m_scrollUpShown : m_scrollDownShown) = inside;
            update();
        }
        return;
    }
    case Press::None: break;
    }
    int index = -1;
    const int hit = HitTest(point, index);
    // The old hover look goes before a new one is set, so moving from an item to a header never
    // leaves both lit.
    if (hit != kHitHeader && m_hotHeader >= 0)
        HighlightGroupHeader(-1);
    if (hit != kHitItem && m_hotItem >= 0)
        HighlightItem(-1, false);
    if (hit == kHitHeader)
        HighlightGroupHeader(index);
    else if (hit == kHitItem)
        HighlightItem(index, false);
    QWidget::mouseMoveEvent(event);
}

void CShortcutBarCtrl::leaveEvent(QEvent* event)
{
    // The cursor left the bar: both hover looks go.
    HighlightGroupHeader(-1);
    HighlightItem(-1, false);
    QWidget::leaveEvent(event);
}

// Only the left button starts a press. What was hit is stored in m_press and m_pressIndex, and
// moves, timer ticks and the release act on those two.
void CShortcutBarCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    m_lastPoint = point;
    int index = -1;
    const int hit = HitTest(point, index);
    if (hit == kHitItem)
    {
        m_insertMarkPosition = -1;
        m_pressed = true;
        m_dragging = false;
        // With the grab held by another widget no press begins, so the later release finds
        // Press::None and chooses nothing.
        if (GrabbedElsewhere(this))
        {
            m_hotItemPressed = false;
            return QWidget::mousePressEvent(event);
        }
        m_press = Press::Item;
        m_pressIndex = index;
        HighlightItem(index, true);
        return;
    }
    if (hit == kHitHeader)
    {
        m_pressed = true;
        if (GrabbedElsewhere(this))
            return update();
        CBarGroup& g = m_groups[std::size_t(index)];
        // Pressing the header of a group with items but no choice selects its first item, without
        // a notification.
        if (!g.items.empty() && g.selectedItem < 0)
            g.selectedItem = 0;
        m_press = Press::Header;
        m_pressIndex = index;
        m_pressedHeader = index;
        update();
    }
    else if (hit == kHitScrollUp || hit == kHitScrollDown)
    {
        if (!GrabbedElsewhere(this))
        {
            const bool up = hit == kHitScrollUp;
            m_press = up ? Press::ScrollUp : Press::ScrollDown;
            (up ? m_scrollUpPressed : m_scrollDownPressed) = true;
            // The first step comes with a timer tick or with the release, not with the press
            // itself.
            m_scrollTimer->start();
            update();
        }
    }
    m_hotItem = -1;
    QWidget::mousePressEvent(event);
}

// Gives the index of the item under the point, the item count for the free space below the last
// item, and -1 where a drop is refused. With three items, the space below them gives 3.
int CShortcutBarCtrl::DropTarget(const QPoint& point) const
{
    int index = -1;
    if (HitTest(point, index) == kHitItem)
        return index;
    const CBarGroup& g = OpenGroupRef();
    if (g.items.empty())
        return -1;
    QRect last;
    GetItemRect(m_openGroup, int(g.items.size()) - 1, last);
    const QRect area = GetItemAreaRect();
    if (point.y() > WinBottom(last) && point.y() < WinBottom(area))
        return int(g.items.size());
    return -1;
}

// Before a drag, moving onto another item lifts the pushed look and coming back restores it. A
// drag starts only when the cursor leaves the items altogether in a group with BGF_DRAGITEMS, and
// then lasts until the release, even over items.
void CShortcutBarCtrl::ItemPressMove(const QPoint& point)
{
    const int i = m_pressIndex;
    if (m_dragging)
    {
        const int target = DropTarget(point);
        DrawInsertMark(target);
        setCursor(target >= 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return;
    }
    int index = -1;
    if (HitTest(point, index) == kHitItem)
    {
        if (index != i && m_pressed)
        {
            HighlightItem(i, false);
            m_pressed = m_hotItemPressed = false;
        }
        else if (index == i && !m_pressed)
        {
            HighlightItem(i, true);
            m_pressed = m_hotItemPressed = true;
        }
        return;
    }
    if (OpenGroupRef().flags & BGF_DRAGITEMS)
    {
        HighlightItem(i, true);
        m_pressed = m_dragging = m_hotItemPressed = true;
        setCursor(Qt::DragMoveCursor);
    }
}

// Ends the press as a drop or as a click. m_press is already cleared by now, but m_pressIndex
// still names the item.
void CShortcutBarCtrl::ItemPressRelease(const QPoint& point)
{
    const int i = m_pressIndex;
    if (m_pressed)
        HighlightItem(-1, false);
    CBarGroup& g = m_groups.at(std::size_t(m_openGroup));
    if (m_dragging)
    {
        const int target = DropTarget(point);
        const int count = int(g.items.size());
        if (target >= 0 && target != i)
        {
            // Removing the item shifts those behind it down by one. With four items and item 1
            // dragged, target 4 (the end) gives 3, target 3 gives 2 and target 0 stays 0.
            const int position = target == count ? count - 1 : (i < target ? target - 1 : target);
            CBarItem moved;
            // Copied before the erase, which destroys the original.
            moved.Copy(g.items[std::size_t(i)]);
            g.items.erase(g.items.begin() + i);
            g.items.insert(g.items.begin() + position, moved);
            Notify(SBN_ITEMMOVED, {m_openGroup, i, position});
        }
        DrawInsertMark(-1);
        unsetCursor();
        update();
    }
    else
    {
        int index = -1;
        // A click counts only if the button comes up over the item it went down on.
        if (HitTest(point, index) == kHitItem && index == i)
        {
            g.selectedItem = i;
            update(GetItemAreaRect());
            Notify(SBN_ITEMSELECTED, {m_openGroup, i});
        }
    }
    m_hotItemPressed = false;
    m_dragging = false;
    update();
}

// The header under the release point decides, even if the press began on another one. Releasing
// over the open group's header, or beside all headers, opens nothing.
void CShortcutBarCtrl::HeaderPressRelease(const QPoint& point)
{
    m_pressedHeader = -1;
    update();
    for (int g = 0; g < GetGroupCount(); ++g)
    {
        QRect header;
        if (GetGroupHeaderRect(g, header) && header.contains(point))
        {
            if (g != m_openGroup)
                OpenGroup(g);
            break;
        }
    }
}

// Repeats the scrolling while a scroll button is held, one item per tick.
void CShortcutBarCtrl::ScrollTimerTick()
{
    const bool up = m_press == Press::ScrollUp;
    if (m_press != Press::ScrollUp && m_press != Press::ScrollDown)
        return m_scrollTimer->stop();
    bool& pushed = up ? m_scrollUpPressed : m_scrollDownPressed;
    // The timer is left running here, so that mouseMoveEvent can resume the scrolling by setting
    // the flag again.
    if (!pushed)
        return;
    if (!(up ? m_scrollUpRect : m_scrollDownRect).contains(m_lastPoint))
    {
        pushed = false;
        return;
    }
    if (!ScrollStep(!up))
    {
        // The end of the list: the press ends here.
        m_scrollTimer->stop();
        m_scrollUpPressed = m_scrollDownPressed = false;
        m_scrollUpShown = m_scrollDownShown = false;
        // The release that follows finds no press and takes no further step.
        m_press = Press::None;
        update(GetItemAreaRect());
    }
}

void CShortcutBarCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton)
    {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        int index = -1;
        const int hit = HitTest(point, index);
        // Stored before the notification, so that its receiver can already read which item was
        // clicked; -1 means none.
        if (CBarGroup* open = GetGroup(m_openGroup))
            open->rightClickedItem = hit == kHitItem ? index : -1;
        Notify(SBN_RBUTTONUP, {hit});
        return QWidget::mouseReleaseEvent(event);
    }
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const Press press = m_press;
    // Cleared before the handlers run, so that code called through their notifications sees no
    // press in progress.
    m_press = Press::None;
    if (press == Press::Item)
        ItemPressRelease(point);
    else if (press == Press::Header)
        HeaderPressRelease(point);
    else if (press == Press::ScrollUp || press == Press::ScrollDown)
    {
        const bool up = press == Press::ScrollUp;
        // This extra step makes a quick click scroll by one item even when it ends before the
        // first tick.
        if ((up ? m_scrollUpRect : m_scrollDownRect).contains(point))
            ScrollStep(!up);
        m_scrollTimer->stop();
        m_scrollUpPressed = m_scrollDownPressed = false;
        m_scrollUpShown = m_scrollDownShown = false;
        update(GetItemAreaRect());
    }
    QWidget::mouseReleaseEvent(event);
}

void CShortcutBarCtrl::wheelEvent(QWheelEvent* event)
{
    // One step per message, whatever its size.
    const int delta = event->angleDelta().y();
    // A negative delta scrolls down; a purely horizontal turn has delta 0 and moves nothing.
    if (delta != 0)
        ScrollStep(delta < 0);
    // Accepted even at the end of the list, so that the turn does not pass on to the parent
    // widget.
    event->accept();
}
