/*
 * Add records a control's geometry and the parent's starting size; Resize moves or stretches each
 * control by the difference from that size. Anchored axes are worked out from the recorded
 * geometry, not the last result, so repeated resizes do not add up. Register the controls while
 * the window still has its starting size.
 */
#include "ui/CDlgItemResizer.h"

void CDlgItemResizer::Add(QWidget* control, std::int32_t anchors)
{
    if (!control || anchors == 0)
        return;
    m_items.push_back({anchors, control, control->geometry()});
    // Retried by later registrations until both sizes are non-zero; Resize does nothing before
    // that.
    if ((m_initialWidth == 0 || m_initialHeight == 0) && control->parentWidget())
    {
        m_initialWidth = control->parentWidget()->width();
        m_initialHeight = control->parentWidget()->height();
    }
}

void CDlgItemResizer::Resize(QWidget* window)
{
    if (!window || m_initialWidth == 0 || m_initialHeight == 0 || window->isMinimized())
        return;
    const QRect client = window->rect();
    // Differences of the right and bottom edges (exclusive, as the client
    // rectangle counts them).
    const int dx = client.width() - m_initialWidth;
    const int dy = client.height() - m_initialHeight;
    for (Item& item : m_items)
    {
        // The QPointer turns null when its control is destroyed.
        if (!item.control)
            continue;
        const QRect current = item.control->geometry();
        window->update(current);
        int left = current.x(), width = current.width();
        const bool l = item.anchors & kLeft, r = item.anchors & kRight;
        // If the window grew from 400 to 500, dx is 100: a control at x 10, 80 wide, becomes 180
        // wide with both anchors, or moves to x 110 with kRight alone. With neither, the current
        // values stay.
        if (l && r)
        {
            left = item.initial.x();
            width = item.initial.width() + dx;
        }
        else if (r)
        {
            left = item.initial.x() + dx;
            width = item.initial.width();
        }
        else if (l)
        {
            left = item.initial.x();
            width = item.initial.width();
        }
        int top = current.y(), height = current.height();
        const bool t = item.anchors & kTop, b = item.anchors & kBottom;
        if (t && b)
        {
            top = item.initial.y();
            height = item.initial.height() + dy;
        }
        else if (t)
        {
            top = item.initial.y();
            height = item.initial.height();
        }
        else if (b)
        {
            top = item.initial.y() + dy;
            height = item.initial.height();
        }
        const QRect target(left, top, std::max(0, width), std::max(0, height));
        if (!(item.anchors & kHideOutside))
        {
            item.control->setGeometry(target);
            item.control->update();
        }
        else if (client.contains(current))
        {
            // The test used the place before the move. A hidden control keeps that place and
            // reappears once the client area contains it again.
            item.control->setGeometry(target);
            item.control->show();
        }
        else
            item.control->hide();
    }
}
