#include "programs/display/gui/LayoutItemDrawing.h"

#include "core/AnsiText.h"
#include "core/ColourTable.h"
#include "core/StringUtilities.h"
#include "layout/CRynex.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexEncode.h"
#include "programs/display/engine/ItemDisplayText.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/display/gui/CQMatrix.h"
#include "programs/display/gui/ItemTextCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Kve
{

namespace
{

// View flags and colour values that take something from the parent.
constexpr int kInherit = 0x2;
constexpr int kInheritSize = 0x200;
constexpr int kParentColour = -2;
// View kinds without a label part.
constexpr int kKindValue = 0;
constexpr int kKindValueUnit = 1;

/// A Windows-1252 text for drawing; a carriage return breaks the line.
QString Text(const std::string& ansi)
{
    QString text = QString::fromStdString(AnsiToUtf8(ansi));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

/// The parent's view property when the item takes anything from it.
const CRynexViewProperty* ParentView(const CRynex& layout, const CRynexItem& item, const CRynexViewProperty& view)
{
    if (item.parentIndex < 0 || item.parentIndex >= static_cast<int>(layout.items.size()))
        return nullptr;
    const bool inherits = (view.viewFlags & kInherit) || (view.viewFlags & kInheritSize)
                          || view.fontS52 == kParentColour || view.fontRgb == kParentColour;
    return inherits ? layout.items[static_cast<std::size_t>(item.parentIndex)]->property.viewProperty.get() : nullptr;
}

bool IsGraphic(const CRynexItem& item)
{
    return (GetItemTypeFlags(item.itemId) & ItemFlag::Background) != 0;
}

/// The fields of a group item: its sub-items, or the item itself.
template <typename Visit>
void ForEachField(const CRynexItem& group, Visit visit)
{
    if (group.subItems.empty())
        visit(group);
    for (const auto& sub : group.subItems)
        visit(*sub);
}

/// The rows the fields of an expanded group's copies move down by. Each
/// copy is a deep copy of the template, its rows included: the first
/// stands at the template's place, and each further one as many rows below
/// the one before as the template's placed fields span, so that the copies
/// read as a list rather than one heap of texts. Fields that continue
/// below the previous item need no move.
std::map<const CRynexItem*, int> CopyRowShifts(const CRynex& layout)
{
    std::map<const CRynexItem*, int> shifts;
    // The copies of one template share its uid and item id.
    std::map<std::pair<std::int32_t, int>, int> copies;
    for (const auto& top : layout.items)
    {
        if (!(top->flags & CRynexItem::FlagGenerated))
            continue;
        const int copy = copies[{top->uid, top->itemId}]++;
        if (copy == 0)
            continue;
        int first = 0, last = 0;
        ForEachField(*top, [&](const CRynexItem& field) {
            const CRynexViewProperty* view = field.property.viewProperty.get();
            if (!view || view->row < 1)
                return;
            first = first ? std::min(first, view->row) : view->row;
            last = std::max(last, view->row);
        });
        if (first == 0)
            continue;
        ForEachField(*top, [&](const CRynexItem& field) { shifts[&field] = copy * (last - first + 1); });
    }
    return shifts;
}

/// Calls `visit(index, item, view, row, column)` for each shown item that
/// has a cell of the matrix, in list order. An item without a row or column
/// of its own stands at the running one; the visitor may move the running
/// row on (an item of several text lines takes the rows below it).
template <typename Visit>
void ForEachPlacedItem(const CQMatrix& matrix, const CRynexEncode& output, Visit visit)
{
    const std::map<const CRynexItem*, int> shifts = CopyRowShifts(output.Layout);
    int row = 1;
    int column = 1;
    for (std::size_t i = 0; i < output.Items.size(); ++i)
    {
        CRynexItem& item = *output.Items[i];
        const CRynexViewProperty* view = item.property.viewProperty.get();
        if (!view || (item.flags & CRynexItem::FlagHidden))
            continue;
        const auto shift = shifts.find(&item);
        row = view->row >= 1 ? view->row + (shift == shifts.end() ? 0 : shift->second) : row;
        column = view->column >= 1 ? view->column : column;
        if (row > matrix.Rows() + 1 || column > matrix.Columns() + 1)
            continue;
        visit(i, item, *view, row, column);
    }
}

/// The widths an aligned layout lines up by: the widest label per column,
/// each item's value width and the widest value.
struct AlignedColumns
{
    std::map<int, int> widestLabel;
    std::vector<int> valueWidth;
    int widestValue = 0;
};

AlignedColumns MeasureAlignedColumns(const CQMatrix& matrix, const CRynexEncode& output,
                                     const ItemDrawingStyle& style)
{
    AlignedColumns columns;
    columns.valueWidth.assign(output.Items.size(), 0);
    ItemFontSelector fonts(style.defaults);
    int index = 0;
    ForEachPlacedItem(matrix, output, [&](std::size_t i, CRynexItem& item, const CRynexViewProperty& view, int&,
                                          int column) {
        ++index;
        if (view.viewType == kKindValue || view.viewType == kKindValueUnit)
            return;
        fonts.Select(view, ParentView(output.Layout, item, view), view.staleShown);
        const ItemDisplayText text = ComposeItemText(item, index, view);
        if (text.label.empty())
            return;
        std::string measured = text.label;
        string_replace_all(measured, "\t", "___");
        const int valueWidth = ItemTextRect(fonts, 0, 0, Text(text.value)).width();
        columns.valueWidth[i] = valueWidth;
        columns.widestValue = std::max(columns.widestValue, valueWidth);
        int& widest = columns.widestLabel[column];
        widest = std::max(widest, ItemTextRect(fonts, 0, 0, Text(measured)).width());
    });
    return columns;
}

} // namespace

std::vector<QRect> ItemTextRects(const CRynexEncode& output, const ItemDrawingStyle& style,
                                 const std::vector<ItemPlace>& places)
{
    std::vector<QRect> rects;
    rects.reserve(places.size());
    ItemFontSelector fonts(style.defaults);
    for (const ItemPlace& place : places)
    {
        const CRynexItem& item = *output.Items[place.index];
        const CRynexViewProperty& view = *item.property.viewProperty;
        fonts.Select(view, ParentView(output.Layout, item, view), view.staleShown);
        const ItemDisplayText text = ComposeItemText(item, place.ordinal, view);
        rects.push_back(ItemTextRect(fonts, place.origin.x(), place.origin.y(), Text(text.full)));
    }
    return rects;
}

std::string ItemDrawnState(const CRynexEncode& output, const CRynexItem& item)
{
    const CRynexViewProperty* view = item.property.viewProperty.get();
    const CRynexViewProperty* parent = view ? ParentView(output.Layout, item, *view) : nullptr;
    std::string state = item.valueText;
    state += view && view->staleShown ? '\x01' : '\x02';
    state += parent && parent->staleShown ? '\x01' : '\x02';
    return state;
}

void DrawLayoutGraphics(QPainter& painter, CQMatrix& matrix, const CRynexEncode& output,
                        const ItemDrawingStyle& style)
{
    const bool s52 = style.defaults.s52;
    for (const CRynexItem* item : output.Items)
    {
        const CRynexViewProperty* view = item->property.viewProperty.get();
        if (!view || !IsGraphic(*item))
            continue;
        if (view->graphicType == 0)
            matrix.DrawImage(painter, item->property.fileName, view->row, view->column, view->percentage,
                             view->brightness, view->contrast);
        else if (view->graphicType == 1)
        {
            QColor colour = style.defaults.textColour;
            if (!s52 && view->fontRgb != -1 && view->fontRgb != kParentColour)
                colour = ColourOfRef(static_cast<std::uint32_t>(view->fontRgb));
            else if (s52 && view->fontS52 >= 0)
                colour = ColourOfRef(GetColourTableEntry(view->fontS52, style.defaults.colourColumn));
            matrix.DrawLine(painter, view->row, view->column, view->lineType, view->penWidth, colour);
        }
    }
}

CRynexItem* DrawLayoutItems(QPainter& painter, const CQMatrix& matrix, CRynexEncode& output,
                            const ItemDrawingStyle& style, ItemGrab* grab, std::vector<ItemPlace>* places,
                            const QRegion* exposed, const std::vector<ItemPlace>* known)
{
    const int align = output.Layout.header.display.GetAlignValues();
    const AlignedColumns columns = align != 0 ? MeasureAlignedColumns(matrix, output, style) : AlignedColumns();
    painter.save();
    ItemFontSelector fonts(style.defaults);
    const CellSize cell = matrix.Cell();
    const QPalette palette;
    const QPoint mouse = matrix.MousePoint();
    CRynexItem* hovered = nullptr;
    int fontInPainter = -1;
    int index = 0;
    ForEachPlacedItem(matrix, output, [&](std::size_t i, CRynexItem& item, const CRynexViewProperty& view, int& row,
                                          int column) {
        fonts.Select(view, ParentView(output.Layout, item, view), view.staleShown);
        const QFontMetrics& metrics = fonts.Metrics();
        // One cell row per text line of the item's own font.
        auto advance = [&](const QRect& labelRect, const QRect& valueRect, bool aligned) {
            int height = labelRect.height() - metrics.height() / 2;
            if (aligned)
                height += valueRect.height() - metrics.height();
            if (!IsGraphic(item) && cell.height >= 1 && height > 0)
                row = row + height / cell.height + 1;
        };
        ++index;
        const ItemPlace* before = known && i < known->size() && (*known)[i].ordinal == index ? &(*known)[i] : nullptr;
        if (exposed && before && !exposed->intersects(before->label | before->value))
        {
            if (places)
                places->push_back(*before);
            advance(before->label, before->value, before->aligned);
            if (before->label.contains(mouse))
                hovered = &item;
            return;
        }
        const ItemDisplayText text = ComposeItemText(item, index, view);
        const int x = (column - 1) * cell.width;
        const int y = (row - 1) * cell.height;
        const auto widest = columns.widestLabel.find(column);
        const bool aligned = align != 0 && !text.label.empty() && widest != columns.widestLabel.end()
                             && widest->second >= 1;
        const QString label = Text(aligned ? text.label : text.full);
        const QString value = Text(text.value);
        const QRect labelRect = ItemTextRect(fonts, x, y, label);
        QRect valueRect;
        if (aligned)
        {
            const int shift = align == 2 ? columns.widestValue - columns.valueWidth[i] : 0;
            const int top = y + labelRect.height() - metrics.height();
            valueRect = ItemTextRect(fonts, x + widest->second + shift, top, value);
        }
        if (places)
            places->push_back({i, labelRect, valueRect, index, QPoint(x, y), aligned});
        const int itemRow = row;
        advance(labelRect, valueRect, aligned);
        if (labelRect.contains(mouse))
            hovered = &item;
        // A repaint of a few changed items leaves the others' pixels.
        if (exposed && !exposed->intersects(labelRect | valueRect))
            return;
        QColor colour = fonts.Colour();
        if (labelRect.contains(mouse))
        {
            if (!style.locked && !(item.flags & CRynexItem::FlagGenerated))
            {
                if (grab)
                    *grab = {std::max(0, matrix.MouseRow() - itemRow), std::max(0, matrix.MouseColumn() - column)};
                painter.fillRect(labelRect, palette.color(QPalette::Highlight));
                if (aligned)
                    painter.fillRect(valueRect, palette.color(QPalette::Highlight));
                colour = palette.color(QPalette::HighlightedText);
            }
        }
        if (fonts.FontsMade() != fontInPainter)
        {
            painter.setFont(fonts.Font());
            fontInPainter = fonts.FontsMade();
        }
        painter.setPen(colour);
        DrawItemText(painter, fonts, labelRect, label);
        if (aligned)
            DrawItemText(painter, fonts, valueRect, value);
    });
    painter.restore();
    return hovered;
}

} // namespace Kve
