#include "ui/TMPainterTarget.h"

#include <QPen>

#include <cstdlib>

TMPainterTarget::TMPainterTarget(QPainter& painter, const QRect& paintRect) : m_painter(painter), m_rect(paintRect) {}

void TMPainterTarget::PaintRect(int rect[4]) const
{
    rect[0] = m_rect.left();
    rect[1] = m_rect.top();
    rect[2] = m_rect.left() + m_rect.width();
    rect[3] = m_rect.top() + m_rect.height();
}

void TMPainterTarget::SetPen(unsigned colour)
{
    QPen pen(QColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF));
    pen.setWidth(0); // cosmetic, as a zero-width pen of the original drawing
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
}

void TMPainterTarget::MoveTo(int x, int y)
{
    m_at = QPoint(x, y);
}

void TMPainterTarget::LineTo(int x, int y)
{
    // Like the original line drawing the end pixel is left out, so a one-
    // pixel move-and-line sets exactly the start pixel.
    const QPoint to(x, y);
    if (to == m_at)
        return;
    if (std::abs(to.x() - m_at.x()) <= 1 && std::abs(to.y() - m_at.y()) <= 1)
        m_painter.drawPoint(m_at);
    else
        m_painter.drawLine(m_at, to);
    m_at = to;
}
