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

/// The item under the mouse, or null.
const CRynexItem* DrawLayoutItems(QPainter& painter, const CQMatrix& matrix, const CRynex& layout,
                                  const ItemDrawingStyle& style);

} // namespace Kve
