#include "programs/display/gui/LayoutItemDrawing.h"

#include "core/ColourTable.h"
#include "layout/CRynex.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "programs/display/engine/ItemLabelPart.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/display/gui/CQMatrix.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <map>

namespace Kve
{

namespace
{

struct ItemTexts
{
    QString label;
    QString value;
};

// The label part by the view kind: 2 and 3 the name, 4 and 5 the label
// (the name of a top-level item), 0 and 1 none.
ItemTexts ComposeTexts(const CRynexItem& item, const CRynexViewProperty& view)
{
    ItemTexts texts;
    std::string value = item.valueText;
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    texts.value = QString::fromStdString(value);
    if (view.viewType >= 2 && view.viewType <= 5)
        texts.label = QString::fromStdString(ItemLabelPart(item.GetName(-1, true)));
    return texts;
}

QColor ItemColour(const CRynex& layout, const CRynexViewProperty& view, int column)
{
    const CQDisplay& display = layout.header.display;
    const bool rgb = (display.flags & CQDisplay::FlagRgb) != 0;
    if (view.staleShown)
        return rgb ? ColourOfRef(static_cast<std::uint32_t>(view.staleRgb))
                   : ColourOfRef(GetColourTableEntry(view.staleS52, column));
    if (rgb)
        return ColourOfRef(static_cast<std::uint32_t>(view.fontRgb >= 0 ? view.fontRgb : display.fontRgb));
    return ColourOfRef(GetColourTableEntry(view.fontS52 >= 0 ? view.fontS52 : display.fontS52, column));
}

QRect TextRect(const QFontMetrics& metrics, int x, int y, const QString& text)
{
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text);
    return QRect(x, y, bounds.width(), std::max(bounds.height(), metrics.height()));
}

} // namespace

void DrawLayoutGraphics(QPainter& painter, CQMatrix& matrix, const CRynex& layout, int colourColumn)
{
    constexpr std::uint32_t kGraphicItem = 0x8000000;
    const bool rgb = (layout.header.display.flags & CQDisplay::FlagRgb) != 0;
    for (const auto& item : layout.items)
    {
        const CRynexViewProperty* view = item->property.viewProperty.get();
        if (!view || !(GetItemTypeFlags(item->itemId) & kGraphicItem))
            continue;
        if (view->graphicType == 0)
            matrix.DrawImage(painter, item->property.fileName, view->row, view->column, view->percentage,
                             view->brightness, view->contrast);
        else if (view->graphicType == 1)
        {
            QColor colour = Qt::white;
            if (rgb && view->fontRgb != -1 && view->fontRgb != -2)
                colour = ColourOfRef(static_cast<std::uint32_t>(view->fontRgb));
            else if (!rgb && view->fontS52 >= 0)
                colour = ColourOfRef(GetColourTableEntry(view->fontS52, colourColumn));
            matrix.DrawLine(painter, view->row, view->column, view->lineType, view->penWidth, colour);
        }
    }
}

CRynexItem* DrawLayoutItems(QPainter& painter, const CQMatrix& matrix, CRynex& layout, const ItemDrawingStyle& style,
                            ItemGrab* grab)
{
    painter.save();
    painter.setFont(style.font);
    const QFontMetrics metrics(style.font);
    const CellSize cell = matrix.Cell();
    const int align = layout.header.display.GetAlignValues();
    // Widest label per column and widest value of the aligned items.
    std::map<int, int> widestLabel;
    int widestValue = 0;
    if (align != 0)
    {
        int row = 1;
        int column = 1;
        for (const auto& item : layout.items)
        {
            const CRynexViewProperty* view = item->property.viewProperty.get();
            if (!view || (item->flags & CRynexItem::FlagHidden))
                continue;
            column = view->column >= 1 ? view->column : column;
            row = view->row >= 1 ? view->row : row;
            const ItemTexts texts = ComposeTexts(*item, *view);
            if (texts.label.isEmpty())
                continue;
            QString measured = texts.label;
            measured.replace(QLatin1Char('\t'), QStringLiteral("___"));
            widestLabel[column] = std::max(widestLabel[column], TextRect(metrics, 0, 0, measured).width());
            widestValue = std::max(widestValue, TextRect(metrics, 0, 0, texts.value).width());
        }
    }
    const QPalette palette;
    CRynexItem* hovered = nullptr;
    const QPoint mouse = matrix.MousePoint();
    int row = 1;
    int column = 1;
    for (const auto& item : layout.items)
    {
        const CRynexViewProperty* view = item->property.viewProperty.get();
        if (!view || (item->flags & CRynexItem::FlagHidden))
            continue;
        row = view->row >= 1 ? view->row : row;
        column = view->column >= 1 ? view->column : column;
        if (row > matrix.Rows() + 1 || column > matrix.Columns() + 1)
            continue;
        const ItemTexts texts = ComposeTexts(*item, *view);
        const int x = (column - 1) * cell.width;
        const int y = (row - 1) * cell.height;
        QColor colour = ItemColour(layout, *view, style.colourColumn);
        const bool aligned = align != 0 && !texts.label.isEmpty() && widestLabel[column] >= 1;
        QRect labelRect = TextRect(metrics, x, y, aligned ? texts.label : texts.label + texts.value);
        QRect valueRect;
        if (aligned)
        {
            const int valueWidth = TextRect(metrics, 0, 0, texts.value).width();
            const int shift = align == 2 ? widestValue - valueWidth : 0;
            valueRect = TextRect(metrics, x + widestLabel[column] + shift, y, texts.value);
        }
        const bool underMouse = matrix.MouseRow() > 0 && matrix.MouseColumn() > 0
                                && (labelRect.contains(mouse) || valueRect.contains(mouse));
        if (underMouse)
        {
            hovered = item.get();
            if (!style.locked)
            {
                if (grab)
                    *grab = {std::max(0, matrix.MouseRow() - row), std::max(0, matrix.MouseColumn() - column)};
                painter.fillRect(labelRect, palette.color(QPalette::Highlight));
                if (aligned)
                    painter.fillRect(valueRect, palette.color(QPalette::Highlight));
                colour = palette.color(QPalette::HighlightedText);
            }
        }
        painter.setPen(colour);
        if (aligned)
        {
            painter.drawText(labelRect, Qt::TextExpandTabs, texts.label);
            painter.drawText(valueRect, Qt::TextExpandTabs, texts.value);
        }
        else
            painter.drawText(labelRect, Qt::TextExpandTabs, texts.label + texts.value);
        const bool graphic = (GetItemTypeFlags(item->itemId) & 0x8000000) != 0;
        const int height = labelRect.height() - metrics.height() / 2;
        if (!graphic && cell.height >= 1 && height > 0)
            row = row + height / cell.height + 1;
    }
    painter.restore();
    return hovered;
}

} // namespace Kve
