#include "programs/display/gui/CCmbS52ColorSelector.h"

#include "core/ColourTable.h"
#include "programs/display/engine/S52ColourEntries.h"

#include <QPainter>
#include <QPixmap>

namespace Kve
{

namespace
{

QIcon Swatch(std::int32_t colourIndex, int tableKind)
{
    const COLORREF colour = GetColourTableEntry(colourIndex, tableKind);
    QPixmap pixmap(24, 12);
    pixmap.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 23, 11);
    return QIcon(pixmap);
}

} // namespace

CCmbS52ColorSelector::CCmbS52ColorSelector(int tableKind, QWidget* parent) : QComboBox(parent), tableKind_(tableKind)
{
    setIconSize(QSize(24, 12));
    FillColors();
    setCurrentIndex(0);
}

std::int32_t CCmbS52ColorSelector::GetSelectedColor() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void CCmbS52ColorSelector::SelectColor(std::int32_t colourIndex)
{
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
    if (filled_)
        return;
    for (const auto& entry : kS52ColourEntries)
        AddColor(entry.text, entry.colourIndex);
    filled_ = true;
}

bool CCmbS52ColorSelector::AddColor(const char* text, std::int32_t colourIndex)
{
    addItem(Swatch(colourIndex, tableKind_), QString::fromLatin1(text), colourIndex);
    return true;
}

void CCmbS52ColorSelector::RepaintSwatches()
{
    for (int i = 0; i < count(); ++i)
        setItemIcon(i, Swatch(itemData(i).toInt(), tableKind_));
}

} // namespace Kve
