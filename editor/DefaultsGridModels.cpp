/*
 * Supplies the rows of the two defaults grids, general and display, and writes edited texts back
 * into the CRynexDefaultProperty that both models refer to. A row number selects the label, the
 * cell view, the visibility and the field to write, so the switches and the label tables have to
 * agree. Choice rows go through Options, which turns a stored value into a text for Cell and a
 * text into a value for ReadBack. Visibility follows from other rows' values, such as a format
 * type or the colour source, and has to be asked again after a change. A reset of the defaults is
 * done here too.
 */
#include "editor/DefaultsGridModels.h"

#include "core/MessageNotifier.h"
#include "core/TypedNumber.h"
#include "editor/EditorFiles.h"
#include "editor/ItemValueRules.h"

#include "editor/EditorChoiceLists.h"
#include "editor/RgbColourText.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/ChoiceLists.h"
#include "layout/LayoutText.h"

#include <cmath>

namespace
{

// Texts and values are matched by index, so they must be filled in step. Both lookups return the
// first match.
struct Options
{
    std::vector<std::string> texts;
    std::vector<std::int32_t> values;

    // A value without an option gives an empty text, so the cell shows blank.
    std::string TextOf(std::int32_t value) const
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] == value)
                return texts[i];
        return {};
    }
    /// -1 when no option has the text.
    std::int32_t ValueOf(const std::string& text) const
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (EqualsNoCase(texts[i], text))
                return values[i];
        return -1;
    }
};

Options FromChoices(const ChoiceTexts& texts, const ChoiceValues& values)
{
    Options options{texts, {}};
    for (std::uint32_t value : values)
        options.values.push_back(static_cast<std::int32_t>(value));
    return options;
}

// Asks nameOf for the text of each type. The order of `types` becomes the order of the drop-down
// and need not be numeric: the geo formats begin with 2, 3, 4 and then 1.
template <class NameOf>
Options TypeOptions(std::initializer_list<std::int32_t> types, NameOf nameOf)
{
    Options options;
    for (std::int32_t type : types)
    {
        options.texts.push_back(nameOf(type, false));
        options.values.push_back(type);
    }
    return options;
}

Options YesNo()
{
    ChoiceTexts texts;
    ChoiceValues values;
    GetYesNoChoices(texts, values);
    return FromChoices(texts, values);
}

// The two fixed entries come first because both lookups take the first match: the flag's values 0
// and 1 thus show as "Grid" and "True", whatever values the added texts carry.
Options References()
{
    // "Grid" and "True", then the reference texts of the grid-convergence item.
    constexpr int kReferenceItem = 368;
    Options options{{"Grid", "True"}, {0, 1}};
    ChoiceTexts texts;
    ChoiceValues values;
    GetReferenceChoices(texts, values, kReferenceItem);
    const Options more = FromChoices(texts, values);
    options.texts.insert(options.texts.end(), more.texts.begin(), more.texts.end());
    options.values.insert(options.values.end(), more.values.begin(), more.values.end());
    return options;
}

Options TextTypes()
{
    return TypeOptions({1, 2}, GetTextFormatTypeName);
}

Options NrTypes()
{
    return TypeOptions({1, 2, 3, 4, 5, 7}, GetNrFormatTypeName);
}

Options GeoTypes()
{
    return TypeOptions({2, 3, 4, 1, 5, 6, 7, 8}, GetGeoFormatTypeName);
}

Options TimeTypes()
{
    return TypeOptions({1, 2, 3, 4, 11, 12, 13, 14, 5, 6, 7, 8, 9, 10, 15}, GetTimeFormatTypeName);
}

Options ViewTypes()
{
    ChoiceTexts texts;
    ChoiceValues values;
    GetViewTypeChoices(texts, values);
    return FromChoices(texts, values);
}

// "Use RGB colors" is 0 and "Use S52 colors" is 1, the reverse of RgbMode(). Cell and ReadBack
// both turn the value round.
Options ColourSources()
{
    return {{"Use S52 colors", "Use RGB colors"}, {1, 0}};
}

GridCellView ChoiceCell(const Options& options, std::int32_t value)
{
    return {options.TextOf(value), options.texts, false};
}

// Writes only when the value differs, and the result tells whether the field has changed.
template <class Field, class Value> bool Store(Field& field, const Value& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Only 1 and 0 touch the bit. Other values leave it alone, among them the -1 that ValueOf gives
// for an unknown text and those of the additional reference entries.
bool SetFlag(std::uint32_t& flags, std::uint32_t bit, std::int32_t value)
{
    if (value == 1)
        flags |= bit;
    else if (value == 0)
        flags &= ~bit;
    return true;
}

// Indexed by row, so the order must follow the row constants and the table needs kRows entries.
// Each format label is followed by the label of its mask row.
constexpr const char* kGeneralLabels[] = {
    "Deskew:",       "Apply C-O:",  "Reference:",    "Text Format:", "User Defined:", "Nr Format:",
    "User Defined:", "Geo Format:", "User Defined:", "Time Format:", "User Defined:",
};

// Also indexed by row. The repeated labels belong to pairs of palette and RGB rows, of which
// RowVisible shows one at a time.
constexpr const char* kDisplayLabels[] = {
    "Color Source:", "Background:", "Background:", "Font Name:",    "Font Size:",
    "Font Color:",   "Font Color:", "Display:",    "User Defined:", "Font Name:",
    "Font Size:",    "Font Color:", "Font Color:", "Stale Age:",    "Stale Text:",
};

// Palette indexes run from 0 to 23, both when the choices are listed and when a name is looked up.
constexpr int kPaletteCount = 24;

} // namespace

// ------------------------------------------------------------------ general

GeneralDefaultsModel::GeneralDefaultsModel(CRynexDefaultProperty& defaults) : m_defaults(defaults)
{
}

std::string GeneralDefaultsModel::Label(int row) const
{
    // The range test keeps a foreign row number from reading outside the table.
    return row >= 0 && row < kRows ? kGeneralLabels[row] : "";
}

GridCellView GeneralDefaultsModel::Cell(int row) const
{
    // The base class has to be named, since CRynexDefaultProperty also has `flags` from CQDisplay.
    const std::uint32_t flags = m_defaults.CRynexProperty::flags;
    switch (row)
    {
    case DeskewRow:
        return ChoiceCell(YesNo(), (flags & CRynexProperty::FlagDeskew) ? 1 : 0);
    case ApplyCmORow:
        return ChoiceCell(YesNo(), (flags & CRynexProperty::FlagApplyCmO) ? 1 : 0);
    case ReferenceRow:
        // The flag yields just 0 or 1, so the cell shows "Grid" or "True" even though the list
        // offers more entries.
        return ChoiceCell(References(), (flags & CRynexProperty::FlagReferenceTrue) ? 1 : 0);
    case TextFormatRow:
        return ChoiceCell(TextTypes(), m_defaults.textFormat->type);
    case NrFormatRow:
        return ChoiceCell(NrTypes(), m_defaults.nrFormat->type);
    case GeoFormatRow:
        return ChoiceCell(GeoTypes(), m_defaults.geoFormat->type);
    case TimeFormatRow:
        return ChoiceCell(TimeTypes(), m_defaults.timeFormat->type);
    case TextMaskRow:
        return {m_defaults.textFormat->mask, {}, true};
    case NrMaskRow:
        return {m_defaults.nrFormat->GetMask(), {}, true};
    case GeoMaskRow:
        return {m_defaults.geoFormat->mask, {}, true};
    case TimeMaskRow:
        return {m_defaults.timeFormat->mask, {}, true};
    default:
        return {};
    }
}

// A mask row appears only while its format's type is user defined. The mask itself stays stored
// when the row is hidden and is there again when the type is switched back.
bool GeneralDefaultsModel::RowVisible(int row) const
{
    switch (row)
    {
    case TextMaskRow:
        return m_defaults.textFormat->type == CRynexTextFormat::TypeUserDefined;
    case NrMaskRow:
        return m_defaults.nrFormat->type == CRynexNrFormat::TypeUserDefined;
    case GeoMaskRow:
        return m_defaults.geoFormat->type == CRynexGeoFormat::TypeUserDefined;
    case TimeMaskRow:
        return m_defaults.timeFormat->type == CRynexTimeFormat::TypeUserDefined;
    default:
        return row >= 0 && row < kRows;
    }
}

// The numbers do not follow the row order: geo is 3 and time is 2, although the geo row comes
// first. Rows without a mask give -1.
int GeneralDefaultsModel::MaskKind(int row) const
{
    switch (row)
    {
    case TextMaskRow:
        return 0;
    case NrMaskRow:
        return 1;
    case GeoMaskRow:
        return 3;
    case TimeMaskRow:
        return 2;
    default:
        return -1;
    }
}

// Takes the text of an edited cell and writes it to the field that Cell reads for the same row. A
// new row therefore needs a case in both.
bool GeneralDefaultsModel::ReadBack(int row, const std::string& text)
{
    std::uint32_t& flags = m_defaults.CRynexProperty::flags;
    switch (row)
    {
    case DeskewRow:
        return SetFlag(flags, CRynexProperty::FlagDeskew, YesNo().ValueOf(text));
    case ApplyCmORow:
        return SetFlag(flags, CRynexProperty::FlagApplyCmO, YesNo().ValueOf(text));
    case ReferenceRow:
        return SetFlag(flags, CRynexProperty::FlagReferenceTrue, References().ValueOf(text));
    case TextFormatRow:
        return Store(m_defaults.textFormat->type, TextTypes().ValueOf(text));
    case NrFormatRow:
        return Store(m_defaults.nrFormat->type, NrTypes().ValueOf(text));
    case GeoFormatRow:
        return Store(m_defaults.geoFormat->type, GeoTypes().ValueOf(text));
    case TimeFormatRow:
        return Store(m_defaults.timeFormat->type, TimeTypes().ValueOf(text));
    case TextMaskRow:
        return Store(m_defaults.textFormat->mask, text);
    case NrMaskRow:
        // The number mask is reached through a getter and a setter, so the comparison that Store
        // makes is done by hand.
        if (m_defaults.nrFormat->GetMask() == text)
            return false;
        m_defaults.nrFormat->SetMask(text);
        return true;
    case GeoMaskRow:
        return Store(m_defaults.geoFormat->mask, text);
    case TimeMaskRow:
        return Store(m_defaults.timeFormat->mask, text);
    default:
        return false;
    }
}

// ------------------------------------------------------------------ display

DisplayDefaultsModel::DisplayDefaultsModel(CRynexDefaultProperty& defaults,
                                           std::vector<std::string> fontNames)
    : m_defaults(defaults), m_fontNames(std::move(fontNames))
{
}

// Built anew for each use from the present view property, display part and font names, so that the
// four font rows of the view share one model with nothing to keep up to date.
FontPropertyModel DisplayDefaultsModel::ViewFont() const
{
    return FontPropertyModel(*m_defaults.viewProperty, FontContext::SubItem, nullptr,
                             static_cast<const CQDisplay&>(m_defaults), m_fontNames);
}

std::string DisplayDefaultsModel::Label(int row) const
{
    return row >= 0 && row < kRows ? kDisplayLabels[row] : "";
}

bool DisplayDefaultsModel::RgbMode() const
{
    return (m_defaults.CQDisplay::flags & CQDisplay::FlagRgb) != 0;
}

// A palette colour offers the 24 palette names; an RGB colour is shown as plain text without
// choices.
GridCellView DisplayDefaultsModel::ColourCell(std::int32_t colour, bool palette) const
{
    if (!palette)
        return {RgbColourText(colour), {}, false};
    GridCellView cell;
    for (int index = 0; index < kPaletteCount; ++index)
        cell.choices.push_back(GetPaletteColorName(index));
    cell.text = GetPaletteColorName(colour);
    return cell;
}

bool DisplayDefaultsModel::ReadColour(std::int32_t& colour, const std::string& text, bool palette)
{
    // Starts at -1, which stands for no match, and is set back to -1 when the RGB text cannot be
    // read, as the failed call may have written to it.
    std::int32_t value = -1;
    if (palette)
    {
        for (int index = 0; index < kPaletteCount; ++index)
            if (EqualsNoCase(text, GetPaletteColorName(index)))
                value = index;
    }
    else if (!ReadRgbColourText(text, value))
        value = -1;
    return Store(colour, value);
}

GridCellView DisplayDefaultsModel::Cell(int row) const
{
    // Binds the CQDisplay part of the defaults, so that its members are reached without naming the
    // base class each time.
    const CQDisplay& display = m_defaults;
    const CRynexViewProperty& view = *m_defaults.viewProperty;
    switch (row)
    {
    case ColourSourceRow:
        return ChoiceCell(ColourSources(), RgbMode() ? 0 : 1);
    case PaletteBackgroundRow:
        return ColourCell(display.backS52, true);
    case RgbBackgroundRow:
        return ColourCell(display.backRgb, false);
    case FontNameRow:
    {
        // The values are only there for the ValueOf test below, which looks for the shown name
        // without regard to case.
        Options names;
        for (std::size_t i = 0; i < m_fontNames.size(); ++i)
            names.texts.push_back(m_fontNames[i]),
                names.values.push_back(static_cast<std::int32_t>(i));
        // Without a default of its own a new display layout takes the
        // fallback font: that is the default shown.
        const std::string shown = display.fontName.empty() ? ChooseResetFontName(m_fontNames) : display.fontName;
        // A name the machine lacks (a reset's fallback) is still offered.
        if (names.ValueOf(shown) < 0)
            names.texts.insert(names.texts.begin(), shown);
        // From here on only the texts count: a name inserted at the front has no value and leaves
        // the two lists out of step.
        return {shown, names.texts, false};
    }
    case FontSizeRow:
    {
        EditorChoices sizes;
        // The current size is handed over together with the list to fill.
        AppendFontSizeChoices(sizes, display.fontSize);
        return {std::to_string(display.fontSize), sizes.names, false};
    }
    case PaletteFontColourRow:
        return ColourCell(display.fontS52, true);
    case RgbFontColourRow:
        return ColourCell(display.fontRgb, false);
    case DisplayModeRow:
        return ChoiceCell(ViewTypes(), view.viewType);
    case ViewSpecifierRow:
        return {view.viewSpecifier, {}, true};
    case ViewFontNameRow:
        return ViewFont().Cell(FontPropertyModel::NameRow);
    case ViewFontSizeRow:
        return ViewFont().Cell(FontPropertyModel::SizeRow);
    case ViewPaletteColourRow:
        return ViewFont().Cell(FontPropertyModel::PaletteColourRow);
    case ViewRgbColourRow:
        return ViewFont().Cell(FontPropertyModel::RgbColourRow);
    case StaleAgeRow:
        // An age of 2.5 reads "2.50 [sec]". ReadBack takes the number out of such a text again
        // with StaleAgeNumber.
        return {FormatText("%.2lf [sec]", m_defaults.staleAge), {}, false};
    case StaleTextRow:
        return {m_defaults.staleText, {}, false};
    default:
        return {};
    }
}

// Background, font colour and view font colour each have a palette row and an RGB row. The colour
// source picks one of them, and the hidden row keeps its own stored colour.
bool DisplayDefaultsModel::RowVisible(int row) const
{
    switch (row)
    {
    case PaletteBackgroundRow:
    case PaletteFontColourRow:
    case ViewPaletteColourRow:
        return !RgbMode();
    case RgbBackgroundRow:
    case RgbFontColourRow:
    case ViewRgbColourRow:
        return RgbMode();
    case ViewSpecifierRow:
        // The specifier row is shown only while the display mode is user defined.
        return m_defaults.viewProperty->viewType == CRynexViewProperty::kUserDefinedViewType;
    default:
        return row >= 0 && row < kRows;
    }
}

bool DisplayDefaultsModel::ReadBack(int row, const std::string& text)
{
    CQDisplay& display = m_defaults;
    CRynexViewProperty& view = *m_defaults.viewProperty;
    switch (row)
    {
    case ColourSourceRow:
    {
        const std::int32_t source = ColourSources().ValueOf(text);
        // An unknown text is refused here; without this test -1 would count as palette mode and
        // clear the RGB flag.
        if (source < 0)
            return false;
        // The complete new flag word is worked out first, so Store can compare it with the old
        // one, and the other bits are carried over.
        return Store(display.flags, source == 0 ? (display.flags | CQDisplay::FlagRgb)
                                                : (display.flags & ~CQDisplay::FlagRgb));
    }
    case PaletteBackgroundRow:
        return ReadColour(display.backS52, text, true);
    case RgbBackgroundRow:
        return ReadColour(display.backRgb, text, false);
    case FontNameRow:
        return Store(display.fontName, text);
    case FontSizeRow:
        return Store(display.fontSize, ReadInt(text));
    case PaletteFontColourRow:
        return ReadColour(display.fontS52, text, true);
    case RgbFontColourRow:
        return ReadColour(display.fontRgb, text, false);
    case DisplayModeRow:
        return Store(view.viewType, ViewTypes().ValueOf(text));
    case ViewSpecifierRow:
        return Store(view.viewSpecifier, text);
    case ViewFontNameRow:
        return ViewFont().ReadBack(FontPropertyModel::NameRow, text);
    case ViewFontSizeRow:
        return ViewFont().ReadBack(FontPropertyModel::SizeRow, text);
    case ViewPaletteColourRow:
        return ViewFont().ReadBack(FontPropertyModel::PaletteColourRow, text);
    case ViewRgbColourRow:
        return ViewFont().ReadBack(FontPropertyModel::RgbColourRow, text);
    case StaleAgeRow:
    {
        // A text that gives no number brings up a warning and leaves the stored age as it was.
        const std::optional<double> age = ReadFieldNumber(StaleAgeNumber(text));
        if (!age)
        {
            Kve::ShowMessage(std::string(Kve::TypedNumberRefusal()), "Mosvane", Kve::kMbOk | Kve::kMbIconWarning);
            return false;
        }
        // The sign is dropped, so -5 is stored as 5 and a stale age is never negative.
        return Store(m_defaults.staleAge, std::fabs(*age));
    }
    case StaleTextRow:
    {
        // Works on a copy, and before the comparison: with "#V" stored, typing "#v" is not a
        // change.
        std::string stale = text;
        ReplaceAll(stale, "#v", "#V");
        return Store(m_defaults.staleText, stale);
    }
    default:
        return false;
    }
}

// Asks with an empty preferred name, so the choice depends on the installed fonts alone. The font
// name row and the reset both use it and therefore agree on the fallback.
std::string ChooseResetFontName(const std::vector<std::string>& fontNames)
{
    return ChooseDisplayFont("", fontNames);
}

void ResetDefaultProperty(CRynexDefaultProperty& defaults,
                          const std::vector<std::string>& fontNames)
{
    // Must come first, because it would otherwise undo the view flags and font name set below.
    defaults.Reset();
    // New items take their font, size and colours from their parent.
    defaults.viewProperty->viewFlags = 0x222;
    defaults.CQDisplay::fontName = ChooseResetFontName(fontNames);
}
