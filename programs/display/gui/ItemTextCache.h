#pragma once
// Item texts laid out once per font and kept across paints: a display shows
// the same labels and most of the same values paint after paint, and laying
// a text out (tab stops, line breaks, shaping) is most of what drawing it
// costs. The cache lives on the GUI thread and is emptied when it grows
// past a few thousand texts.

#include <QFontMetrics>
#include <QRect>
#include <QString>

class QPainter;

namespace Kve
{

class ItemFontSelector;

/// Tab stops as Windows expands tabs by default: every eight average characters.
int ItemTabStop(const QFontMetrics& metrics);

/// The rectangle of `text` at (x, y) in the selected item font: its tabbed
/// extent, widened to the size of all its lines, at least one line high.
QRect ItemTextRect(const ItemFontSelector& fonts, int x, int y, const QString& text);

/// Draws `text` in the painter's pen with tabs expanded, clipped to `rect`
/// (from `ItemTextRect`); the painter's font must be the selected one.
void DrawItemText(QPainter& painter, const ItemFontSelector& fonts, const QRect& rect, const QString& text);

} // namespace Kve
