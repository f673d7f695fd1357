#pragma once
// Rectangles given as left, top, right, bottom with the right and bottom
// edges outside (the way the layout rules of the controls count them), and
// the 3-D frames drawn around such rectangles.

#include <QColor>
#include <QPainter>
#include <QRect>

inline QRect WinRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}
inline int WinRight(const QRect& r) { return r.x() + r.width(); }
inline int WinBottom(const QRect& r) { return r.y() + r.height(); }

/// One-pixel frame inside `r`: top and left in `topLeft`, bottom and right
/// in `bottomRight`.
inline void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.fillRect(QRect(r.x(), r.y(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.x(), r.y(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(WinRight(r) - 1, r.y(), 1, r.height()), bottomRight);
    painter.fillRect(QRect(r.x(), WinBottom(r) - 1, r.width(), 1), bottomRight);
}
