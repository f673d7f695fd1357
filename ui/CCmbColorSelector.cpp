/*
 * Keeps a combo box in which each entry carries one packed colour number as its user data, and
 * draws each row through a delegate that turns that number back into a swatch. Filling happens
 * once, from a colour file or from the built-in table, and both routes end in AddColor. Selecting
 * and removing start with a lookup, by value through findData or by name through FindName; a
 * lookup that finds nothing leaves the list and the selection as they were.
 */
#include "ui/CCmbColorSelector.h"

#include "ui/ColourNamesFile.h"
#include "core/MessageNotifier.h"
#include "ui/GridCellComboColor.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <filesystem>
#include <fstream>

namespace
{

struct StandardColour
{
    const char* name;
    std::uint32_t colour;
};

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // Red sits in the lowest byte, the reverse of Qt's QRgb: Rgb(0, 128, 0) is 128 * 256 = 32768.
    // ToQColor undoes this packing, so the two must change together.
    return r | (g << 8) | (b << 16);
}

// The order here is the order in the list, so the constructor's index 0 means Black when this
// table is used.
constexpr StandardColour kStandard[16] = {
    {"Black", Rgb(0, 0, 0)},         {"Navy", Rgb(0, 0, 128)},       {"Green", Rgb(0, 128, 0)},
    {"Aqua", Rgb(0, 128, 128)},      {"Maroon", Rgb(128, 0, 0)},     {"Purple", Rgb(128, 0, 128)},
    {"Olive", Rgb(128, 128, 0)},     {"Silver", Rgb(192, 192, 192)}, {"Gray", Rgb(128, 128, 128)},
    {"Blue", Rgb(0, 0, 255)},        {"Lime", Rgb(0, 255, 0)},       {"Cyan", Rgb(0, 255, 255)},
    {"Red", Rgb(255, 0, 0)},         {"Fuchsia", Rgb(255, 0, 255)},  {"Yellow", Rgb(255, 255, 0)},
    {"White", Rgb(255, 255, 255)},
};

QColor ToQColor(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Swatch a quarter of the item wide, the name after it.
class SwatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QRect item = option.rect;
        const int w = item.width() / 4;
        QColor text = palette.color(QPalette::Text);
        // Inverts the text colour for the highlighted row: black 0x000000 becomes white 0xFFFFFF.
        // The mask drops the inverted alpha byte.
        if (selected)
            text = QColor::fromRgb(~text.rgb() & 0xFFFFFF);
        painter->fillRect(item, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        QColor swatch = ToQColor(index.data(Qt::UserRole).toUInt());
        // A disabled row gives up its own colour: swatch and name both take the disabled text
        // colour.
        if (!enabled)
            swatch = text = palette.color(QPalette::Disabled, QPalette::Text);
        painter->save();
        painter->setPen(text);
        painter->drawText(QPoint(item.left() + w + 2, item.top() + 2 + option.fontMetrics.ascent()),
                          index.data(Qt::DisplayRole).toString());
        // For an item 100 wide, w is 25: the swatch spans left + 2 to left + 24 and the name
        // starts at left + 27.
        const QRect box(QPoint(item.left() + 2, item.top() + 2), QPoint(item.left() + w - 1, item.bottom() - 2));
        painter->fillRect(box, swatch);
        painter->setPen(Qt::black);
        // drawRect's outline reaches one pixel past the rectangle's size, so shrinking by one
        // keeps the frame on the swatch's own edge.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

CCmbColorSelector::CCmbColorSelector(QWidget* parent, bool fill) : QComboBox(parent)
{
    setItemDelegate(new SwatchDelegate(this));
    if (fill)
    {
        FillColors();
        // The list can still be empty here, because a colour file that opens replaces the standard
        // colours whatever it yields.
        setCurrentIndex(count() > 0 ? 0 : -1);
    }
}

void CCmbColorSelector::FillColors(const std::string& colourFile)
{
    if (m_filled)
        return;
    std::string path = colourFile;
    if (path.empty() && !Kve::FindColourNamesFile(path))
        path.clear();
    // With an error code is_regular_file returns false instead of throwing, so a missing path
    // falls back to the standard colours silently; the message is for a regular file that will not
    // open.
    std::error_code ec;
    bool fromFile = false;
    if (m_useColorFile && !path.empty() && std::filesystem::is_regular_file(path, ec))
    {
        if (std::ifstream(path, std::ios::binary))
        {
            std::vector<RgbInfo> colours;
            CGridCellComboColorRGB::LoadColourFile(path, colours);
            for (const RgbInfo& info : colours)
                AddColor(info.name, static_cast<std::uint32_t>(info.colour));
            fromFile = true;
        }
        else
            Kve::ShowMessage("The colour file " + path + " cannot be read; the standard colours are used.", "",
                             Kve::kMbOk | Kve::kMbIconWarning);
    }
    if (!fromFile)
        for (const StandardColour& c : kStandard)
            AddColor(c.name, c.colour);
    // Set whichever source was used, so a later call adds nothing, even with another file name.
    m_filled = true;
}

int CCmbColorSelector::AddColor(const std::string& name, std::uint32_t colour)
{
    addItem(QString::fromStdString(name), colour);
    return count() - 1;
}

std::uint32_t CCmbColorSelector::GetSelectedColor() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toUInt();
}

std::string CCmbColorSelector::GetSelectedText()
{
    m_selectedText = currentIndex() < 0 ? std::string() : itemText(currentIndex()).toStdString();
    return m_selectedText;
}

void CCmbColorSelector::SelectColor(std::uint32_t colour)
{
    // Where several entries share a colour, the first one is found.
    const int at = findData(colour);
    if (at >= 0)
        setCurrentIndex(at);
}

int CCmbColorSelector::FindName(const std::string& name) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CCmbColorSelector::SelectColorName(const std::string& name)
{
    const int at = FindName(name);
    if (at >= 0)
        setCurrentIndex(at);
}

bool CCmbColorSelector::RemoveColor(std::uint32_t colour)
{
    const int at = findData(colour);
    if (at < 0)
        return false;
    removeItem(at);
    return true;
}

bool CCmbColorSelector::RemoveColorName(const std::string& name)
{
    const int at = FindName(name);
    if (at < 0)
        return false;
    removeItem(at);
    return true;
}
