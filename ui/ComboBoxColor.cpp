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

namespace
{

QIcon SwatchFor(CGridCellComboColor* cell, std::int32_t data)
{
    QPixmap swatch(24, 12);
    swatch.fill(Qt::transparent);
    if (data < 0 && cell->m_noSwatch)
        return QIcon(swatch);
    QPainter p(&swatch);
    if (data < 0)
    {
        p.fillRect(0, 0, 24, 12, QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
    }
    else
        p.fillRect(0, 0, 24, 12, ToQColor(cell->GetColour(data)));
    p.setPen(Qt::black);
    p.drawRect(0, 0, 23, 11);
    return QIcon(swatch);
}

} // namespace

CComboBoxColor::CComboBoxColor(CGridCellComboColor* cell, QWidget* parent) : QComboBox(parent), m_cell(cell)
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) { TakeChoice(); });
}

void CComboBoxColor::AddEntry(const std::string& text, std::int32_t data)
{
    addItem(SwatchFor(m_cell, data), AnsiToQString(text), QVariant(data));
}

void CComboBoxColor::InsertEntry(int index, const std::string& text, std::int32_t data)
{
    insertItem(index, SwatchFor(m_cell, data), AnsiToQString(text), QVariant(data));
}

std::int32_t CComboBoxColor::EntryData(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toInt() : -1;
}

void CComboBoxColor::TakeChoice()
{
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
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        TakeChoice();
}
