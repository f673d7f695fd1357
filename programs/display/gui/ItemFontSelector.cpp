/*
 * Settles face, height, style and colour independently, each from the item, its parent or the
 * display defaults. Select has to run before Metrics is read, because the metrics do not exist
 * until the first font is made. The parent is consulted one level up only; what it would itself
 * inherit is not followed.
 */
#include "programs/display/gui/ItemFontSelector.h"

#include "core/ColourTable.h"
#include "layout/CRynexViewProperty.h"
#include "programs/display/gui/COrduneView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace Kve
{
namespace
{

// View flags.
constexpr int kInherit = 0x2;
constexpr int kOwnFace = 0x4;
constexpr int kInheritStyle = 0x20;
constexpr int kOwnStyle = 0x40;
constexpr int kInheritSize = 0x200;
constexpr int kOwnSize = 0x400;
// Colour values.
constexpr int kNoColour = -1;
constexpr int kParentColour = -2;

constexpr int kSmallestHeight = 6;
constexpr int kLargestHeight = 900;

} // namespace

namespace
{

// The largest pixel (em) size whose character cell (ascent plus descent)
// is at most `height`. Layouts give heights as cell heights; Qt sizes
// fonts by their em, whose cell is some 15 % higher.
int PixelSizeForCellHeight(QFont font, int height)
{
    // Items change fonts as often as every item: each face, height and
    // style is measured once.
    static std::map<std::tuple<QString, int, bool, bool>, int> known;
    // Underline and strike-out are absent from the key because they do not alter the cell height.
    const auto key = std::make_tuple(font.family(), height, font.bold(), font.italic());
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    // Changes only this function's own copy of the font, which was passed by value.
    const auto cellOf = [&font](int pixels)
    {
        font.setPixelSize(pixels);
        return QFontMetrics(font).height();
    };
    int pixels = height;
    const int first = cellOf(pixels);
    // Scales the first guess by the measured ratio so that the loops need few steps. For height 20
    // and a measured cell of 23 the guess is 20 * 20 / 23, rounded to 17.
    if (first > height)
        pixels = std::max(1, int(std::lround(double(height) * height / first)));
    // Rounding and hinting can put the guess off either way, so it is first lowered until the cell
    // fits, then raised while the next size still fits. The result stays between 1 and `height`,
    // even when a face's cell is smaller than its em.
    while (pixels > 1 && cellOf(pixels) > height)
        --pixels;
    while (pixels < height && cellOf(pixels + 1) <= height)
        ++pixels;
    known.emplace(key, pixels);
    return pixels;
}

} // namespace

QFont MakeItemFont(const QString& face, int height, int styleBits)
{
    QFont font(face);
    font.setBold((styleBits & 1) != 0);
    font.setItalic((styleBits & 2) != 0);
    font.setUnderline((styleBits & 4) != 0);
    font.setStrikeOut((styleBits & 8) != 0);
    // Comes after bold and italic, since the measurement uses them.
    font.setPixelSize(PixelSizeForCellHeight(font, std::clamp(height, kSmallestHeight, kLargestHeight)));
    return font;
}

ItemFontSelector::ItemFontSelector(ItemFontDefaults defaults) : defaults_(std::move(defaults))
{
    // A cell height of zero or less means the default font's own cell; Select limits the value
    // later.
    defaultHeight_ = defaults_.cellHeight > 0 ? defaults_.cellHeight : QFontMetrics(defaults_.font).height();
}

void ItemFontSelector::Select(const CRynexViewProperty& view, const CRynexViewProperty* parent, bool ownStale)
{
    QString face = defaults_.font.family();
    // The parent's face counts only when the item has the inherit bit and the parent has the own
    // bit. Size and style follow the same pattern with their own pairs of bits.
    if (view.viewFlags & kOwnFace)
        face = QString::fromStdString(view.fontName);
    else if (parent && (view.viewFlags & kInherit) && (parent->viewFlags & kOwnFace))
        face = QString::fromStdString(parent->fontName);

    int height = defaultHeight_;
    // The delta shifts sizes given by the layout, not the display's default height. A font size of
    // 14 with a delta of 2 gives 16; 3 with the same delta gives 5, which is then raised to 6.
    if (view.viewFlags & kOwnSize)
        height = defaults_.textSizeDelta + view.fontSize;
    else if (parent && (view.viewFlags & kInheritSize) && (parent->viewFlags & kOwnSize))
        height = defaults_.textSizeDelta + parent->fontSize;
    height = std::clamp(height, kSmallestHeight, kLargestHeight);

    int style = defaults_.styleBits;
    if (view.viewFlags & kOwnStyle)
        style = view.fontProperty;
    else if (parent && (view.viewFlags & kInheritStyle) && (parent->viewFlags & kOwnStyle))
        style = parent->fontProperty;

    // Worked out on every call, outside the font check, because items sharing a font may differ in
    // colour.
    colour_ = ItemColour(view, parent, ownStale);
    // The empty metrics force a font on the first call, whatever the values are.
    if (!metrics_ || height != height_ || face != face_ || style != style_)
    {
        font_ = MakeItemFont(face, height, style);
        metrics_.emplace(font_);
        height_ = height;
        face_ = face;
        style_ = style;
        ++fontsMade_;
    }
}

QColor ItemFontSelector::S52(int index) const
{
    return ColourOfRef(GetColourTableEntry(index, defaults_.colourColumn));
}

QColor ItemFontSelector::ItemColour(const CRynexViewProperty& view, const CRynexViewProperty* parent,
                                    bool ownStale) const
{
    // With a parent given, only the parent's stale state counts and the item's own is ignored. A
    // stale colour outranks the translator's and the item's colours in both modes.
    const CRynexViewProperty* stale = parent ? (parent->staleShown ? parent : nullptr) : (ownStale ? &view : nullptr);
    if (defaults_.s52)
    {
        if (stale)
            return S52(stale->staleS52);
        if (view.translatedColourSet && view.translatedS52 != kNoColour)
            return S52(view.translatedS52);
        if (view.fontS52 >= 0)
            return S52(view.fontS52);
        // A parent without a table index of its own, including one that refers to its parent in
        // turn, leads to the display's text colour.
        if (view.fontS52 == kParentColour && parent && parent->fontS52 >= 0)
            return S52(parent->fontS52);
        return defaults_.textColour;
    }
    if (stale)
        return ColourOfRef(static_cast<std::uint32_t>(stale->staleRgb));
    // The set flag alone is not enough: a rule may leave this mode's colour at -1, and the item's
    // own colour then applies.
    if (view.translatedColourSet && view.translatedRgb != kNoColour)
        return ColourOfRef(static_cast<std::uint32_t>(view.translatedRgb));
    if (view.fontRgb == kParentColour)
    {
        // Both special values are excluded, since converting -1 or -2 to unsigned would yield a
        // meaningless colour.
        if (parent && parent->fontRgb != kNoColour && parent->fontRgb != kParentColour)
            return ColourOfRef(static_cast<std::uint32_t>(parent->fontRgb));
        return defaults_.textColour;
    }
    if (view.fontRgb != kNoColour)
        return ColourOfRef(static_cast<std::uint32_t>(view.fontRgb));
    return defaults_.textColour;
}

} // namespace Kve
