#pragma once
// Draws the items of a display output on the cell matrix: each text item at
// its row and column (an item without one continues below the previous
// one) in its own font and colour, its label part and value part plain or
// with the values of a column aligned, and the item under the mouse
// highlighted; and the output's image and line items.

#include "programs/display/gui/ItemFontSelector.h"

#include <QRect>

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
};

/// Draws the text items; returns the item under the mouse, or null. In an
/// unlocked layout the hovered item is highlighted and `grab` gets the
/// mouse's offset into it (not for a generated copy). `places`, when
/// given, gets where each item was drawn.
CRynexItem* DrawLayoutItems(QPainter& painter, const CQMatrix& matrix, CRynexEncode& output,
                            const ItemDrawingStyle& style, ItemGrab* grab = nullptr,
                            std::vector<ItemPlace>* places = nullptr);

} // namespace Kve
