#pragma once
// The preview of a CAD Bfz document in a rectangle of a painter. Any
// failure is logged and leaves the rectangle painted in the background.

#include <QPainter>
#include <QRect>

#include "cad/draw2d/CBfzFile.h"

void DrawPreview(const CBfzFile& file, QPainter& painter, const QRect& rect, const Kve::color& background,
                 bool hide_area_labels);
