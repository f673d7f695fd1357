#pragma once
// Draws the text items of a display layout on the cell matrix: each at its
// row and column (an item without one continues below the previous one),
// its label part and value part plain or with the values aligned in a
// column, stale values in their stale colour, and the item under the mouse
// highlighted.

#include <QColor>
#include <QFont>

class CRynex;
class CRynexItem;
class QPainter;

namespace Kve
{

class CQMatrix;

struct ItemDrawingStyle
{
    QFont font;
    int colourColumn = 1;
    bool locked = false;
};

/// Draws the image and line items (graphic items with a view property):
/// images from their file with percentage, brightness and contrast; lines
/// in the item's colour, else the display's text colour.
void DrawLayoutGraphics(QPainter& painter, CQMatrix& matrix, const CRynex& layout, int colourColumn);

/// Where the mouse holds the hovered item: its cell relative to the item's cell.
struct ItemGrab
{
    int row = 0;
    int column = 0;
};

/// The item under the mouse, or null; `grab` gets the mouse's offset into
/// it when the layout is not locked.
CRynexItem* DrawLayoutItems(QPainter& painter, const CQMatrix& matrix, CRynex& layout, const ItemDrawingStyle& style,
                            ItemGrab* grab = nullptr);

} // namespace Kve
