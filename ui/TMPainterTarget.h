#pragma once
// Plots of CAD-engine projects onto a QPainter: the pen colours come as
// 0x00BBGGRR, lines are cosmetic (one pixel whatever the transform).
#include "cad/engine/TMPlot.h"

#include <QPainter>
#include <QPoint>
#include <QRect>

class TMPainterTarget : public TMPlotTarget
{
public:
    /// Draws with `painter` within `paintRect` (the rectangle a plot given
    /// none fills).
    TMPainterTarget(QPainter& painter, const QRect& paintRect);

    void PaintRect(int rect[4]) const override;
    void SetPen(unsigned colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    QPainter& m_painter;
    QRect m_rect;
    QPoint m_at;
};
