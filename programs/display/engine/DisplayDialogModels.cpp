/*
 * Keeps the rules and values of the display dialogs apart from their windows. Methods that check
 * input return an empty string on success and otherwise the message to show, leaving the former
 * value in place. The image and properties models report edits at once through an optional
 * callback, so their Cancel has to send the start values again to take the preview back.
 * DisplayPropertiesOf and ApplyDisplayProperties carry the values between a CQDisplay and the
 * properties model, which itself never touches the display.
 */
#include "programs/display/engine/DisplayDialogModels.h"

#include "core/TypedNumber.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kve
{

namespace
{

// Must stay in ascending order, as DisplayFontSizes looks for the gap between neighbours.
const std::int32_t kFontSizes[] = {6,  7,  8,  9,  10, 11, 12, 14,  16,  18,  20,  22,  24,  26,  30,  34,  38,
                                   42, 48, 56, 64, 72, 80, 96, 112, 128, 144, 160, 180, 200, 220, 240, 260, 300};

std::optional<double> ParseNumber(const std::string& text)
{
    return ReadTypedNumber(text);
}

std::string RangeMessage(const char* kind, const std::string& minimum, const std::string& maximum)
{
    return std::string("Please enter ") + kind + " between " + minimum + " and " + maximum + ".";
}

// The %g format drops trailing zeros, so a limit of 10 reads "10" and one of 0.5 reads "0.5".
std::string Decimal(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

std::string RefreshRateModel::Accept(const std::string& text)
{
    const auto value = ParseNumber(text);
    // Narrowed to float before the range test, so the number tested is exactly the one stored. The
    // 0 for unreadable text is never stored, because the missing value is tested first.
    const float rate = value ? static_cast<float>(*value) : 0.0F;
    if (!value || rate < minimum || rate > maximum)
        return RangeMessage("a number", Decimal(minimum), Decimal(maximum));
    // The local variable hides the member of the same name, hence the explicit this.
    this->rate = rate;
    return {};
}

std::string TransparencyModel::AcceptPercent(const std::string& text)
{
    const auto value = ParseNumber(text);
    // A fraction is refused, not rounded: 12.5 gives the message, while 12 and 80 pass. Testing
    // before the cast also matters because converting a double beyond the integer range is
    // undefined.
    if (!value || *value != std::floor(*value) || *value < 0 || *value > 80)
        return RangeMessage("an integer", "0", "80");
    percent = static_cast<std::int32_t>(*value);
    return {};
}

ImagePropertyModel::ImagePropertyModel(std::int32_t brightness, std::int32_t contrast, Apply apply)
    : startBrightness_(brightness), startContrast_(contrast), brightness_(brightness), contrast_(contrast),
      apply_(std::move(apply))
{
}

// Stores the positions as given and limits only what goes to the callback: 120 is kept as 120 but
// applied as 100.
void ImagePropertyModel::Scroll(std::int32_t brightness, std::int32_t contrast)
{
    brightness_ = brightness;
    contrast_ = contrast;
    if (apply_)
        apply_(std::clamp(brightness, 0, 100), std::clamp(contrast, 0, 100));
}

void ImagePropertyModel::Ok()
{
    if (apply_)
        apply_(std::clamp(brightness_, 0, 100), std::clamp(contrast_, 0, 100));
}

// Goes back to the values from construction, however many scrolls came between, and applies them
// so that the preview is undone.
void ImagePropertyModel::Cancel()
{
    brightness_ = startBrightness_;
    contrast_ = startContrast_;
    if (apply_)
        apply_(std::clamp(startBrightness_, 0, 100), std::clamp(startContrast_, 0, 100));
}

std::string ImagePropertyModel::PercentText(std::int32_t value)
{
    return std::to_string(value) + " %";
}

void DisplayNodeModel::AddNode(std::int32_t nodeId, std::int32_t type, const std::string& nodeName,
                               const std::string& objectName)
{
    if (type != 4)
        return;
    entries_.push_back({nodeId, objectName.empty() ? nodeName : objectName + " - " + nodeName});
}

// Call this after the last AddNode: sorting moves the entries, so an index found earlier would
// point at another node. Equal texts keep the order in which they were added. An unknown start id
// leaves nothing selected, and Ok then asks for a choice.
void DisplayNodeModel::Finish(std::int32_t startNodeId)
{
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return ::strcasecmp(a.text.c_str(), b.text.c_str()) < 0; });
    selected_ = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].nodeId == startNodeId)
        {
            selected_ = static_cast<int>(i);
            break;
        }
}

// The out value is written only on success, so the caller's node id survives a refused Ok.
std::string DisplayNodeModel::Ok(std::int32_t& nodeId) const
{
    if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size()))
        return "Please select a node";
    nodeId = entries_[static_cast<std::size_t>(selected_)].nodeId;
    return {};
}

// A start size of 13 lies between 12 and 14, goes in at index 7 and is selected there. Sizes such
// as 5 or 301 lie in no gap: the list stays as it is and selected becomes -1.
std::vector<std::int32_t> DisplayFontSizes(std::int32_t startSize, int& selected)
{
    std::vector<std::int32_t> sizes(std::begin(kFontSizes), std::end(kFontSizes));
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        if (startSize > sizes[i] && startSize < sizes[i + 1])
        {
            sizes.insert(sizes.begin() + static_cast<std::ptrdiff_t>(i + 1), startSize);
            break;
        }
    const auto found = std::find(sizes.begin(), sizes.end(), startSize);
    selected = found == sizes.end() ? -1 : static_cast<int>(found - sizes.begin());
    return sizes;
}

DisplayPropertiesModel::DisplayPropertiesModel(DisplayPropertiesValues start, std::vector<std::string> installedFonts,
                                               Apply apply)
    : start_(std::move(start)), values_(start_), apply_(std::move(apply))
{
    for (auto& name : installedFonts)
        if (name.empty() || name.front() != '@')
            fontNames_.push_back(std::move(name));
    for (std::size_t i = 0; i < fontNames_.size(); ++i)
        if (::strcasecmp(fontNames_[i].c_str(), start_.fontName.c_str()) == 0)
        {
            selectedFont_ = static_cast<int>(i);
            break;
        }
}

// Hands over the complete set of values, not just the changed one. The hints used here equal those
// of DisplayCommands: 22 for a new layout, 6 for a redraw only.
void DisplayPropertiesModel::Changed(int hint)
{
    if (apply_)
        apply_(values_, hint);
}

void DisplayPropertiesModel::SetFontName(int index)
{
    // An index outside the list, such as -1 for no selection, is ignored: the font chosen before
    // stays and no callback is made.
    if (index < 0 || index >= static_cast<int>(fontNames_.size()))
        return;
    selectedFont_ = index;
    values_.fontName = fontNames_[static_cast<std::size_t>(index)];
    Changed(22);
}

void DisplayPropertiesModel::SetFontSize(std::int32_t size)
{
    values_.fontSize = size;
    Changed(22);
}

void DisplayPropertiesModel::SetFontS52(std::int32_t index)
{
    values_.fontS52 = index;
    Changed(22);
}

void DisplayPropertiesModel::SetFontRgb(std::uint32_t colour)
{
    values_.fontRgb = colour;
    Changed(22);
}

void DisplayPropertiesModel::SetBackS52(std::int32_t index)
{
    values_.backS52 = index;
    Changed(6);
}

void DisplayPropertiesModel::SetBackRgb(std::uint32_t colour)
{
    values_.backRgb = colour;
    Changed(6);
}

void DisplayPropertiesModel::SetStyleBit(std::int32_t bit, bool on)
{
    // Touches only the given bit: clearing 4 in 5 leaves 1.
    values_.styleBits = on ? (values_.styleBits | bit) : (values_.styleBits & ~bit);
    Changed(22);
}

void DisplayPropertiesModel::SetAlignValues(bool on)
{
    values_.alignValues = on;
    Changed(6);
}

std::string DisplayPropertiesModel::Ok()
{
    if (selectedFont_ < 0)
        return "Please select a Font";
    // Takes the name as spelled in the font list, since the start font was matched without regard
    // to case and may be written differently. No callback is made here.
    values_.fontName = fontNames_[static_cast<std::size_t>(selectedFont_)];
    return {};
}

const DisplayPropertiesValues& DisplayPropertiesModel::Cancel()
{
    values_ = start_;
    // Uses the stronger hint because the edits taken back may include ones that affect the layout.
    Changed(22);
    return values_;
}

// Both colour sets are copied whatever the mode, so switching between S52 and RGB in the dialog
// loses neither.
DisplayPropertiesValues DisplayPropertiesOf(const CQDisplay& display)
{
    DisplayPropertiesValues values;
    values.fontName = display.fontName;
    values.fontSize = display.fontSize;
    values.styleBits = display.fontProperty;
    values.fontS52 = display.fontS52;
    values.backS52 = display.backS52;
    values.fontRgb = static_cast<std::uint32_t>(display.fontRgb);
    values.backRgb = static_cast<std::uint32_t>(display.backRgb);
    values.s52Mode = (display.flags & CQDisplay::FlagRgb) == 0;
    values.alignValues = display.GetAlignValues() != 0;
    return values;
}

void ApplyDisplayProperties(CQDisplay& display, const DisplayPropertiesValues& values)
{
    display.fontName = values.fontName;
    display.fontSize = values.fontSize;
    display.fontProperty = values.styleBits;
    display.fontS52 = values.fontS52;
    display.backS52 = values.backS52;
    display.fontRgb = static_cast<std::int32_t>(values.fontRgb);
    display.backRgb = static_cast<std::int32_t>(values.backRgb);
    // The mode is the inverse of this one flag; the display's other flags are kept.
    display.flags = values.s52Mode ? (display.flags & ~CQDisplay::FlagRgb) : (display.flags | CQDisplay::FlagRgb);
    // A second alignment style stays as it was when values stay aligned.
    if (values.alignValues != (display.GetAlignValues() != 0))
        display.SetAlignValues(values.alignValues ? 1 : 0);
}

} // namespace Kve
