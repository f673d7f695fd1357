/*
 * Fills a combo box with the chart colours and paints both its closed field and its list entries
 * through one routine, DrawItem. Each entry stores a colour index and no actual colour; DrawItem
 * looks the colour up by index and table kind while painting. Changing the table kind therefore
 * needs only a repaint, and the entries and the selection stay as they are. The list reaches
 * DrawItem through an item delegate, the closed field through paintEvent.
 */
#include "programs/display/gui/CCmbS52ColorSelector.h"

#include "core/ColourTable.h"
#include "programs/display/engine/S52ColourEntries.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace Kve
{

namespace
{

// A COLORREF holds red in the lowest byte, then green, then blue: 0x00FF8000 becomes red 0, green
// 128, blue 255.
QColor ColourOf(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

/// The drop-down list's entries are drawn by the selector.
class S52EntryDelegate : public QStyledItemDelegate
{
public:
    // The selector is also the delegate's Qt parent, so it deletes the delegate and selector_
    // stays valid for as long as the delegate is in use.
    explicit S52EntryDelegate(CCmbS52ColorSelector* selector) : QStyledItemDelegate(selector), selector_(selector) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        selector_->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected,
                            !(option.state & QStyle::State_Enabled), option.state & QStyle::State_HasFocus);
    }

private:
    CCmbS52ColorSelector* selector_;
};

} // namespace

CCmbS52ColorSelector::CCmbS52ColorSelector(int tableKind, QWidget* parent) : QComboBox(parent), tableKind_(tableKind)
{
    setItemDelegate(new S52EntryDelegate(this));
    FillColors();
    setCurrentIndex(0);
}

std::int32_t CCmbS52ColorSelector::GetSelectedColor() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void CCmbS52ColorSelector::SelectColor(std::int32_t colourIndex)
{
    // Searches the user data that AddColor stored with each entry, not the visible text; -1 means
    // not found.
    const int position = findData(colourIndex);
    if (position >= 0)
        setCurrentIndex(position);
}

QString CCmbS52ColorSelector::GetSelectedText()
{
    textBuffer_ = currentIndex() < 0 ? QString() : currentText();
    return textBuffer_;
}

void CCmbS52ColorSelector::SelectByText(const QString& text)
{
    // The whole text has to match, not just its beginning.
    const int position = findText(text, Qt::MatchFixedString);
    if (position >= 0)
        setCurrentIndex(position);
}

void CCmbS52ColorSelector::SetTableKind(int kind)
{
    if (kind < 0 || kind > 3)
        return;
    tableKind_ = kind;
    FillColors();
    RepaintSwatches();
}

void CCmbS52ColorSelector::FillColors()
{
    // A second call must not append the entries again, which would list each colour twice.
    if (filled_)
        return;
    for (const auto& entry : kS52ColourEntries)
        AddColor(entry.text, entry.colourIndex);
    filled_ = true;
}

bool CCmbS52ColorSelector::AddColor(const char* text, std::int32_t colourIndex)
{
    addItem(QString::fromLatin1(text), colourIndex);
    return true;
}

void CCmbS52ColorSelector::RepaintSwatches()
{
    // The open list is painted by a viewport of its own, which an update of the box does not
    // reach.
    update();
    if (view())
        view()->viewport()->update();
}

void CCmbS52ColorSelector::DrawItem(QPainter& painter, const QRect& rect, int item, bool selected, bool disabled,
                                    bool focused) const
{
    const QPalette& colours = palette();
    const QColor background = colours.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
    const QColor text = colours.color(QPalette::Active, QPalette::Text);
    // Selected text takes the inverse of the normal text colour, so black (0, 0, 0) turns white
    // (255, 255, 255).
    QColor textColour = selected ? QColor(255 - text.red(), 255 - text.green(), 255 - text.blue()) : text;
    painter.save();
    painter.fillRect(rect, background);
    if (focused)
    {
        QStyleOptionFocusRect focus;
        focus.rect = rect;
        focus.palette = colours;
        focus.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    // Without a selection the item is -1, and only the background and a possible focus frame are
    // drawn.
    if (item >= 0 && item < count())
    {
        // For an entry 200 pixels wide starting at 0, the quarter is 50: the swatch covers x 2 to
        // 49 and the name starts at 52.
        const int quarter = rect.width() / 4;
        // From 2 pixels inside the entry to a quarter of its width.
        const QRect swatch(QPoint(rect.left() + 2, rect.top() + 2), QPoint(rect.left() + quarter - 1, rect.bottom() - 2));
        QColor swatchColour = ColourOf(GetColourTableEntry(itemData(item).toInt(), tableKind_));
        if (disabled)
        {
            // Replaces the text colour as well, so a disabled entry is grey even when selected.
            swatchColour = colours.color(QPalette::Disabled, QPalette::WindowText);
            textColour = swatchColour;
        }
        painter.fillRect(swatch, swatchColour);
        painter.setPen(Qt::black);
        // With a one-pixel pen drawRect reaches one pixel past the rectangle's width and height;
        // shrinking it keeps the frame on the swatch.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(textColour);
        painter.drawText(QRect(rect.left() + quarter + 2, rect.top() + 2, rect.width() - quarter - 2, rect.height() - 2),
                         Qt::AlignLeft | Qt::AlignTop, itemText(item));
    }
    painter.restore();
}

void CCmbS52ColorSelector::paintEvent(QPaintEvent*)
{
    // The box with its arrow as usual; the selected entry drawn as in the list.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style has no label to draw; DrawItem supplies the
    // entry.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Keyboard focus is passed as the selected state: the field is highlighted while it has focus,
    // and the focus frame is left off.
    DrawItem(painter, field, currentIndex(), hasFocus(), !isEnabled(), false);
}

} // namespace Kve
