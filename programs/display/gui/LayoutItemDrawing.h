#pragma once
// Draws the items of a display output on the cell matrix: each text item at
// its row and column (an item without one continues below the previous
// one) in its own font and colour, its label part and value part plain or
// with the values of a column aligned, and the item under the mouse
// highlighted; and the output's image and line items.

#include "programs/display/gui/ItemFontSelector.h"

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <string>

#include <cstddef>
#include <vector>

class CRynexEncode;
class CRynexItem;
class QPainter;

namespace Kve
{

class CQMatrix;

struct ItemDrawingStyle
{
    /// The display's font, style, text colour, colour mode and text-size delta.
    ItemFontDefaults defaults;
    bool locked = false;
};

/// Draws the image and line items (graphic items with a view property):
/// images from their file with percentage, brightness and contrast; lines
/// in the item's colour, else the display's text colour.
void DrawLayoutGraphics(QPainter& painter, CQMatrix& matrix, const CRynexEncode& output,
                        const ItemDrawingStyle& style);

/// Where the mouse holds the hovered item: its cell relative to the item's cell.
struct ItemGrab
{
    int row = 0;
    int column = 0;
};

/// Where a text item was drawn: its index in the output's items and its
/// label's rectangle.
struct ItemPlace
{
    std::size_t index = 0;
    QRect label;
    /// The aligned value's rectangle; empty for an item drawn in one piece.
    QRect value;
    /// The item's number among the drawn items (from 1) and the top left
    /// corner of its cell.
    int ordinal = 0;
    QPoint origin;
    /// Whether its value was drawn apart, aligned.
    bool aligned = false;
};

/// Where the text items of an unaligned layout would be drawn now, each at
/// the place given: the rectangle of each place's item's text.
std::vector<QRect> ItemTextRects(const CRynexEncode& output, const ItemDrawingStyle& style,
                                 const std::vector<ItemPlace>& places);

/// What of a text item its drawing shows that the evaluation changes: its
/// value text and whether it (or the parent it takes its look from) is shown
/// stale. Equal states draw equal pixels in the same place.
std::string ItemDrawnState(const CRynexEncode& output, const CRynexItem& item);

/// Draws the text items; returns the item under the mouse, or null. In an
/// unlocked layout the hovered item is highlighted and `grab` gets the
/// mouse's offset into it (not for a generated copy). `places`, when
/// given, gets where each item was drawn. With `exposed` only the items
/// that reach into it are drawn (the others are still placed); `known`
/// (by item index, ordinal 0 for none) holds where the items whose texts
/// did not change since were drawn, which those outside `exposed` keep
/// without their texts being laid out again.
CRynexItem* DrawLayoutItems(QPainter& painter, const CQMatrix& matrix, CRynexEncode& output,
                            const ItemDrawingStyle& style, ItemGrab* grab = nullptr,
                            std::vector<ItemPlace>* places = nullptr, const QRegion* exposed = nullptr,
                            const std::vector<ItemPlace>* known = nullptr);

} // namespace Kve
