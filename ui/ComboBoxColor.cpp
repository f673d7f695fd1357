/*
 * Lets the user pick a colour cell's value from a drop-down list. Each entry stores a number as
 * its item data, which the delegate reads to paint it: zero and above is a colour, below zero a
 * special code. Picking an entry, an ending key and loss of focus lead to the same hand-over,
 * which passes the entry's number and text to the cell a single time.
 */
#include "ui/ComboBoxColor.h"

#include "ui/GridCellComboColor.h"
#include "ui/GridDraw.h"
#include "ui/InPlaceEdit.h"
#include "ui/SysColours.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace
{

/// Draws each entry as the cell draws its value: a swatch in the left
/// quarter and the name beside it; special codes get a grey cross-hatch,
/// and the code -1 a dotted line under it that parts it from the colours.
class ColourItemDelegate : public QStyledItemDelegate
{
public:
    explicit ColourItemDelegate(CGridCellComboColor* cell, QObject* parent) : QStyledItemDelegate(parent), m_cell(cell) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        // Inverting gives selected text its contrast: black 0x000000 becomes 0xFFFFFF. The mask
        // clears the top byte that the inversion sets.
        const COLORREF text = selected ? (~GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF) : GetSysColor(COLOR_WINDOWTEXT);
        p->save();
        p->fillRect(r, ToQColor(selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW)));
        if (option.state & QStyle::State_HasFocus)
        {
            p->setPen(QPen(ToQColor(text), 1, Qt::DotLine));
            // A one-pixel pen draws one pixel past a rectangle's width and height, so the outline
            // is pulled in to stay inside the row.
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
        const std::int32_t data = index.data(Qt::UserRole).toInt();
        // A row 200 pixels wide gives a quarter of 50: the swatch is 46 wide from 2, and the name
        // starts at 52.
        const int quarter = r.width() / 4;
        QRect swatch(r.left() + 2, r.top() + 2, quarter - 4, r.height() - 4);
        int textLeft = r.left() + quarter + 2;
        const QColor inactive = ToQColor(GetSysColor(COLOR_INACTIVECAPTIONTEXT));
        if (data < 0)
        {
            if (m_cell->m_noSwatch)
                textLeft = r.left() + 4;
            else
            {
                p->fillRect(swatch, QBrush(enabled ? QColor(128, 128, 128) : inactive, Qt::DiagCrossPattern));
                p->setPen(Qt::black);
                p->drawRect(swatch.adjusted(0, 0, -1, -1));
            }
            if (data == -1)
            {
                p->setPen(QPen(QColor(30, 144, 255), 1, Qt::DotLine));
                p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            }
        }
        else
        {
            p->fillRect(swatch, enabled ? ToQColor(m_cell->GetColour(data)) : inactive);
            p->setPen(Qt::black);
            p->drawRect(swatch.adjusted(0, 0, -1, -1));
        }
        p->setPen(enabled ? ToQColor(text) : inactive);
        p->drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

private:
    CGridCellComboColor* m_cell;
};

} // namespace

CComboBoxColor::CComboBoxColor(CGridCellComboColor* cell, QWidget* parent) : QComboBox(parent), m_cell(cell)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setItemDelegate(new ColourItemDelegate(cell, this));
    // Qt sends activated for a user's pick, not for setCurrentIndex, so preselecting an entry does
    // not end the edit.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) { TakeChoice(); });
}

void CComboBoxColor::AddEntry(const std::string& text, std::int32_t data)
{
    addItem(AnsiToQString(text), QVariant(data));
}

void CComboBoxColor::InsertEntry(int index, const std::string& text, std::int32_t data)
{
    insertItem(index, AnsiToQString(text), QVariant(data));
}

std::int32_t CComboBoxColor::EntryData(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toInt() : -1;
}

void CComboBoxColor::TakeChoice()
{
    // Handing over the choice can move the focus and so lead back here; the flag is set before the
    // call to the cell so that the second pass stops.
    if (m_taken || !m_cell)
        return;
    m_taken = true;
    const int index = currentIndex();
    m_cell->TakeChoice(index >= 0 ? EntryData(index) : -1, QStringToAnsi(currentText()));
}

void CComboBoxColor::keyPressEvent(QKeyEvent* event)
{
    const int vk = VirtualKeyOf(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Escape takes the current choice too. VK_LEFT to VK_DOWN covers all four arrows; without Ctrl
    // they go to the combo box and move through the entries.
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE ||
        ((vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_LEFT && vk <= VK_DOWN)) && ctrl))
    {
        TakeChoice();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CComboBoxColor::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list moves the focus to its popup, which must not count as leaving the cell.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        TakeChoice();
}
