// The shortcut bar by the keyboard: it takes the focus by Tab as by a
// click; the arrows, Home and End move a focus frame over the open group's
// items, Return, Enter and Space choose the framed item as a click does,
// Page Up and Page Down open the group above or below.
#include "ui/CShortcutBarCtrl.h"

#include "ui/SysColours.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

void CShortcutBarCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    KeepKeyItem();
    update();
}

void CShortcutBarCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// The framed item stays in the open group: its chosen item, else its first.
void CShortcutBarCtrl::KeepKeyItem()
{
    const CBarGroup* g = ValidGroup(m_openGroup);
    if (!g || g->items.empty())
        m_keyItem = -1;
    else if (!g->IsItemValid(m_keyItem))
        m_keyItem = g->IsItemValid(g->selectedItem) ? g->selectedItem : 0;
}

void CShortcutBarCtrl::MoveKeyItem(int item)
{
    const CBarGroup* g = ValidGroup(m_openGroup);
    if (!g || g->items.empty())
        return;
    m_keyItem = std::clamp(item, 0, int(g->items.size()) - 1);
    // Scrolled until the framed item shows.
    while (m_keyItem < m_firstVisible && ScrollStep(false))
    {
    }
    while (m_keyItem > LastVisibleItem(*g, GetItemAreaRect()) && ScrollStep(true))
    {
    }
    update();
}

void CShortcutBarCtrl::keyPressEvent(QKeyEvent* event)
{
    KeepKeyItem();
    CBarGroup* g = ValidGroup(m_openGroup) ? &m_groups[std::size_t(m_openGroup)] : nullptr;
    const int count = g ? int(g->items.size()) : 0;
    switch (event->key())
    {
    case Qt::Key_Up:
    case Qt::Key_Left: MoveKeyItem(m_keyItem - 1); return;
    case Qt::Key_Down:
    case Qt::Key_Right: MoveKeyItem(m_keyItem + 1); return;
    case Qt::Key_Home: MoveKeyItem(0); return;
    case Qt::Key_End: MoveKeyItem(count - 1); return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    {
        const int group = m_openGroup + (event->key() == Qt::Key_PageUp ? -1 : 1);
        if (ValidGroup(group))
        {
            OpenGroup(group);
            m_keyItem = -1;
            KeepKeyItem();
        }
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (g && g->IsItemValid(m_keyItem))
        {
            g->selectedItem = m_keyItem;
            update();
            Notify(SBN_ITEMSELECTED, {m_openGroup, m_keyItem});
        }
        return;
    default: QWidget::keyPressEvent(event); return;
    }
}

void CShortcutBarCtrl::DrawFocusFrame(QPainter& painter) const
{
    if (!hasFocus() || !ValidGroup(m_openGroup) || !ValidGroup(m_openGroup)->IsItemValid(m_keyItem))
        return;
    QRect cell;
    GetItemCellRect(m_openGroup, m_keyItem, cell);
    if (cell.isEmpty())
        return;
    QPen pen(ToQColor(m_text));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
}
