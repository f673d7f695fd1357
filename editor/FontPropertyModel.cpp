#include "editor/FontPropertyModel.h"

#include "editor/EditorChoiceLists.h"
#include "editor/RgbColourText.h"
#include "layout/CRynexHeader.h"
#include "layout/CRynexViewProperty.h"
#include "layout/ChoiceLists.h"
#include "layout/LayoutText.h"

namespace
{

constexpr std::int32_t kFromDisplay = -1;
constexpr std::int32_t kFromParent = -2;
constexpr const char* kFromDisplayText = "[From Display]";
constexpr const char* kFromParentText = "[From Parent]";

// Font flags of the view property.
constexpr std::int32_t kNameFromDisplay = 0x1;
constexpr std::int32_t kNameFromParent = 0x2;
constexpr std::int32_t kOwnName = 0x4;
constexpr std::int32_t kSizeFromDisplay = 0x100;
constexpr std::int32_t kSizeFromParent = 0x200;
constexpr std::int32_t kOwnSize = 0x400;
constexpr std::int32_t kNameBits = kNameFromDisplay | kNameFromParent | kOwnName;
constexpr std::int32_t kSizeBits = kSizeFromDisplay | kSizeFromParent | kOwnSize;
constexpr int kPaletteCount = 24;

constexpr const char* kLabels[] = {"Font Name:", "Size:",   "Color:",     "Color:",
                                   "Style:",     "Italic:", "Underline:", "Strike Through:"};

std::int32_t StyleBit(int row)
{
    return 1 << (row - FontPropertyModel::BoldRow);
}

std::int32_t InheritBits(const std::string& text, std::int32_t displayBit, std::int32_t parentBit)
{
    return (EqualsNoCase(text, kFromDisplayText) ? displayBit : 0) |
           (EqualsNoCase(text, kFromParentText) ? parentBit : 0);
}

// An inherited colour: -2 the parent's unless there is none or it takes
// the display's; any other negative value the display's.
std::int32_t ResolveColour(std::int32_t own, const std::int32_t* parent, std::int32_t display)
{
    if (own == kFromParent && parent && *parent != kFromDisplay && *parent >= 0)
        return *parent;
    return own < 0 ? display : own;
}

} // namespace

std::string FontPropertyModel::Choices::TextOf(std::int32_t value) const
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return texts[i];
    return {};
}

bool FontPropertyModel::Choices::ValueOf(const std::string& text, std::int32_t& value) const
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (EqualsNoCase(texts[i], text))
            return value = values[i], true;
    return false;
}

FontPropertyModel::FontPropertyModel(CRynexViewProperty& view, FontContext context,
                                     const CRynexViewProperty* parent, const CQDisplay& display,
                                     std::vector<std::string> fontNames)
    : m_view(view), m_context(context),
      m_parent(context == FontContext::SubItem ? parent : nullptr), m_display(display),
      m_fontNames(std::move(fontNames))
{
}

std::string FontPropertyModel::Label(int row) const
{
    return row >= 0 && row < kRows ? kLabels[row] : "";
}

bool FontPropertyModel::RgbMode() const
{
    return (m_display.flags & CQDisplay::FlagRgb) != 0;
}

bool FontPropertyModel::RowVisible(int row) const
{
    if (row == PaletteColourRow)
        return !RgbMode();
    if (row == RgbColourRow)
        return RgbMode();
    return row >= 0 && row < kRows;
}

FontPropertyModel::Choices FontPropertyModel::InheritChoices() const
{
    Choices choices;
    if (m_context == FontContext::SubItem)
    {
        choices.texts.push_back(kFromParentText);
        choices.values.push_back(kFromParent);
    }
    if (m_context != FontContext::None)
    {
        choices.texts.push_back(kFromDisplayText);
        choices.values.push_back(kFromDisplay);
    }
    return choices;
}

FontPropertyModel::Choices FontPropertyModel::NameChoices() const
{
    Choices choices = InheritChoices();
    for (std::size_t i = 0; i < m_fontNames.size(); ++i)
    {
        choices.texts.push_back(m_fontNames[i]);
        choices.values.push_back(static_cast<std::int32_t>(i));
    }
    return choices;
}

FontPropertyModel::Choices FontPropertyModel::SizeChoices() const
{
    Choices choices = InheritChoices();
    EditorChoices sizes;
    AppendFontSizeChoices(sizes, m_view.fontSize);
    choices.texts.insert(choices.texts.end(), sizes.names.begin(), sizes.names.end());
    choices.values.insert(choices.values.end(), sizes.values.begin(), sizes.values.end());
    return choices;
}

FontPropertyModel::Choices FontPropertyModel::ColourChoices() const
{
    Choices choices = InheritChoices();
    for (int index = 0; index < kPaletteCount; ++index)
    {
        choices.texts.push_back(GetPaletteColorName(index));
        choices.values.push_back(index);
    }
    return choices;
}

FontPropertyModel::Choices FontPropertyModel::StyleChoices(int row)
{
    if (row == BoldRow)
        return {{"Normal", "Bold"}, {0, 1}};
    return {{"No", "Yes"}, {0, 1}};
}

GridCellView FontPropertyModel::Cell(int row) const
{
    GridCellView cell;
    const std::int32_t flags = m_view.viewFlags;
    switch (row)
    {
    case NameRow:
        cell.choices = NameChoices().texts;
        cell.text = (flags & kOwnName)          ? m_view.fontName
                    : (flags & kNameFromParent) ? kFromParentText
                                                : kFromDisplayText;
        break;
    case SizeRow:
    {
        const Choices sizes = SizeChoices();
        cell.choices = sizes.texts;
        cell.text = sizes.TextOf((flags & kOwnSize)          ? m_view.fontSize
                                 : (flags & kSizeFromParent) ? kFromParent
                                                             : kFromDisplay);
        break;
    }
    case PaletteColourRow:
    {
        const Choices colours = ColourChoices();
        cell.choices = colours.texts;
        cell.text = colours.TextOf(m_view.fontS52);
        break;
    }
    case RgbColourRow:
        cell.text = m_view.fontRgb == kFromParent    ? kFromParentText
                    : m_view.fontRgb == kFromDisplay ? kFromDisplayText
                                                     : RgbColourText(m_view.fontRgb);
        break;
    default:
    {
        const Choices styles = StyleChoices(row);
        cell.choices = styles.texts;
        cell.text = styles.TextOf((m_view.fontProperty & StyleBit(row)) ? 1 : 0);
        break;
    }
    }
    return cell;
}

bool FontPropertyModel::ReadBack(int row, const std::string& text)
{
    std::int32_t value = 0;
    switch (row)
    {
    case NameRow:
    {
        const Choices names = NameChoices();
        if (!names.ValueOf(text, value))
            return false;
        const std::int32_t flags = (m_view.viewFlags & ~kNameBits) |
                                   InheritBits(text, kNameFromDisplay, kNameFromParent) |
                                   (value >= 0 ? kOwnName : 0);
        const std::string name = value >= 0 ? names.TextOf(value) : m_view.fontName;
        const bool changed = flags != m_view.viewFlags || name != m_view.fontName;
        m_view.viewFlags = flags;
        m_view.fontName = name;
        return changed;
    }
    case SizeRow:
    {
        if (!SizeChoices().ValueOf(text, value))
            return false;
        const std::int32_t flags = (m_view.viewFlags & ~kSizeBits) |
                                   InheritBits(text, kSizeFromDisplay, kSizeFromParent) |
                                   (value > 0 ? kOwnSize : 0);
        const std::int32_t size = value > 0 ? value : m_view.fontSize;
        const bool changed = flags != m_view.viewFlags || size != m_view.fontSize;
        m_view.viewFlags = flags;
        m_view.fontSize = size;
        return changed;
    }
    case PaletteColourRow:
    case RgbColourRow:
    {
        std::int32_t& colour = row == PaletteColourRow ? m_view.fontS52 : m_view.fontRgb;
        const bool known = row == PaletteColourRow ? ColourChoices().ValueOf(text, value)
                                                   : (InheritChoices().ValueOf(text, value) ||
                                                      ReadRgbColourText(text, value));
        if (!known || value == colour)
            return false;
        colour = value;
        return true;
    }
    default:
    {
        if (row < BoldRow || row >= kRows || !StyleChoices(row).ValueOf(text, value))
            return false;
        const std::int32_t style =
            value ? (m_view.fontProperty | StyleBit(row)) : (m_view.fontProperty & ~StyleBit(row));
        if (style == m_view.fontProperty)
            return false;
        m_view.fontProperty = style;
        return true;
    }
    }
}

FontSample FontPropertyModel::Sample(int colourScheme) const
{
    const std::int32_t flags = m_view.viewFlags;
    FontSample sample;
    const bool parentName = m_parent && !(m_parent->viewFlags & kNameFromDisplay);
    sample.fontName = (flags & kOwnName)                          ? m_view.fontName
                      : ((flags & kNameFromParent) && parentName) ? m_parent->fontName
                                                                  : m_display.fontName;
    const bool parentSize = m_parent && !(m_parent->viewFlags & kSizeFromDisplay);
    const std::int32_t size = (flags & kOwnSize)                          ? m_view.fontSize
                              : ((flags & kSizeFromParent) && parentSize) ? m_parent->fontSize
                                                                          : m_display.fontSize;
    // Sizes are stored in pixels of a 96 dpi screen; the label takes points.
    sample.points = static_cast<int>(size * 0.75);
    sample.bold = m_view.fontProperty & 1;
    sample.italic = m_view.fontProperty & 2;
    sample.underline = m_view.fontProperty & 4;
    sample.strikeThrough = m_view.fontProperty & 8;
    const std::int32_t palette =
        ResolveColour(m_view.fontS52, m_parent ? &m_parent->fontS52 : nullptr, m_display.fontS52);
    const std::int32_t rgb =
        ResolveColour(m_view.fontRgb, m_parent ? &m_parent->fontRgb : nullptr, m_display.fontRgb);
    if (RgbMode())
    {
        sample.text = static_cast<COLORREF>(rgb);
        sample.background = static_cast<COLORREF>(m_display.backRgb);
    }
    else
    {
        sample.text = GetColourTableEntry(palette, colourScheme);
        sample.background = GetColourTableEntry(m_display.backS52, colourScheme);
    }
    return sample;
}
