#pragma once
// The state behind the display's five small dialogs, driven by the Qt
// views and by the tests alike. Each model starts from the caller's values;
// the preview models apply every change at once through a callback and
// give the starting values back on cancel.

#include "layout/CRynexHeader.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kve
{

/// The refresh-rate dialog: a rate in Hz between a minimum and a maximum.
struct RefreshRateModel
{
    float rate = 1.0F;
    float minimum = 0.1F;
    float maximum = 10.0F;
    /// Empty when `text` is a rate within the limits (then taken), else the message shown.
    std::string Accept(const std::string& text);
};

/// The transparency dialog.
struct TransparencyModel
{
    std::int32_t mode = 0; ///< 0 normal window, 1 transparent window, 2 transparent background
    std::int32_t percent = 30;
    std::int32_t colourKind = 3; ///< 0 none, 1 or 2 RGB, 3 S-52
    std::uint32_t rgbColour = 0xFFFFFF;
    std::int32_t s52Index = 1;

    bool PercentEnabled() const { return mode == 1; }
    bool ColourEnabled() const { return mode == 2; }
    bool S52ComboShown() const { return colourKind == 3; }
    bool RgbComboShown() const { return colourKind == 1 || colourKind == 2; }
    bool BackgroundModeShown() const { return colourKind != 0; }
    /// Empty when the percentage text is a whole number of 0 to 80 (then taken).
    std::string AcceptPercent(const std::string& text);
};

/// The image-property dialog: brightness and contrast of an image item, 0 to 100.
class ImagePropertyModel
{
public:
    using Apply = std::function<void(std::int32_t brightness, std::int32_t contrast)>;
    ImagePropertyModel(std::int32_t brightness, std::int32_t contrast, Apply apply);

    /// A trackbar moved by line, page or thumb tracking: shown and applied.
    void Scroll(std::int32_t brightness, std::int32_t contrast);
    void Reset() { Scroll(50, 50); }
    void Ok();
    void Cancel();
    std::int32_t Brightness() const { return brightness_; }
    std::int32_t Contrast() const { return contrast_; }
    static std::string PercentText(std::int32_t value);

private:
    std::int32_t startBrightness_;
    std::int32_t startContrast_;
    std::int32_t brightness_;
    std::int32_t contrast_;
    Apply apply_;
};

/// The display-node dialog: the nodes of type 4, "object - node" or "node".
class DisplayNodeModel
{
public:
    struct Entry
    {
        std::int32_t nodeId;
        std::string text;
    };
    /// `objectName` empty when the node's object is unknown.
    void AddNode(std::int32_t nodeId, std::int32_t type, const std::string& nodeName, const std::string& objectName);
    /// Sorts the list (a sorted drop-down) and selects the starting node.
    void Finish(std::int32_t startNodeId);
    const std::vector<Entry>& Entries() const { return entries_; }
    int Selected() const { return selected_; }
    void Select(int index) { selected_ = index; }
    /// Empty and the node id set on success; else the warning shown.
    std::string Ok(std::int32_t& nodeId) const;

private:
    std::vector<Entry> entries_;
    int selected_ = -1;
};

/// The font sizes offered: the fixed list with a starting size that lies
/// strictly between two neighbours inserted; `selected` is its position.
std::vector<std::int32_t> DisplayFontSizes(std::int32_t startSize, int& selected);

/// The display-properties dialog's values.
struct DisplayPropertiesValues
{
    std::string fontName;
    std::int32_t fontSize = 18;
    std::int32_t styleBits = 0;
    std::int32_t fontS52 = 1;
    std::int32_t backS52 = 17;
    std::uint32_t fontRgb = 0xFFFFFF;
    std::uint32_t backRgb = 0x4F4F2F;
    std::int32_t colourColumn = 1;
    bool s52Mode = true;
    bool alignValues = false;
};

/// The dialog's values of a layout's display part, and back.
DisplayPropertiesValues DisplayPropertiesOf(const CQDisplay& display);
void ApplyDisplayProperties(CQDisplay& display, const DisplayPropertiesValues& values);

/// Every change goes to the display at once (hint 22 for the font, 6 for
/// the background and the alignment); cancel gives back the start.
class DisplayPropertiesModel
{
public:
    using Apply = std::function<void(const DisplayPropertiesValues& values, int hint)>;
    DisplayPropertiesModel(DisplayPropertiesValues start, std::vector<std::string> installedFonts, Apply apply);

    const std::vector<std::string>& FontNames() const { return fontNames_; }
    int SelectedFont() const { return selectedFont_; }
    const DisplayPropertiesValues& Values() const { return values_; }

    void SetFontName(int index);
    void SetFontSize(std::int32_t size);
    void SetFontS52(std::int32_t index);
    void SetFontRgb(std::uint32_t colour);
    void SetBackS52(std::int32_t index);
    void SetBackRgb(std::uint32_t colour);
    void SetStyleBit(std::int32_t bit, bool on);
    void SetAlignValues(bool on);
    /// Empty on success; "Please select a Font" without a font name.
    std::string Ok();
    /// The values the caller writes back: the results after OK, the start after cancel.
    const DisplayPropertiesValues& Cancel();

private:
    void Changed(int hint);

    DisplayPropertiesValues start_;
    DisplayPropertiesValues values_;
    std::vector<std::string> fontNames_;
    int selectedFont_ = -1;
    Apply apply_;
};

} // namespace Kve
