/*
 * Composes the text shown for one layout item, as a whole and split into a label and a value part.
 * ComposeItemText chooses by view type: the bare value at once, a user-defined specifier through
 * UserDefinedText, the others from ItemLabelPart and, for the kinds with a unit, UnitSuffix.
 * ItemWords gathers the names and classification once for the helpers; it refers to the item,
 * which must outlive it. A value equal to the item's noDataText gets no unit, reference or datum.
 */
#include "programs/display/engine/ItemDisplayText.h"

#include "core/StringUtilities.h"
#include "layout/CGridMap.h"
#include "layout/ChoiceLists.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "programs/display/engine/ItemLabelPart.h"
#include "programs/display/engine/ItemTextParts.h"

namespace Kve
{
namespace
{

// Chooses between option text 1 (bit set) and 0 (bit clear) in ReferenceName.
constexpr std::uint32_t kReferenceChoice = 0x4;
constexpr std::uint32_t kThreeDimensional = 0x200;

enum ViewKind
{
    KindValue = 0,
    KindValueUnit = 1,
    KindLabelValue = 2,
    KindLabelValueUnit = 3,
    KindParentLabelValue = 4,
    KindParentLabelValueUnit = 5,
    KindUserDefined = 6,
};

void TrimRight(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

void TrimLeft(std::string& text)
{
    text.erase(0, text.find_first_not_of(' '));
}

void Remove(std::string& text, const std::string& what)
{
    string_replace_all(text, what, std::string());
}

// Everything the kinds share: the item's names, classification and words.
struct ItemWords
{
    explicit ItemWords(const CRynexItem& item) : item(item), kinds(GetItemTextKinds(item))
    {
        flags = GetItemTypeFlags(item.itemId);
        const bool topLevel = item.parentIndex == -1;
        name = GetItemName(item.itemId, true);
        label = topLevel ? name : item.GetSourceName() + " " + name;
        // With source "A", item "Depth" and parameter "P", a child gets label "A Depth [P]" and
        // name "Depth [P]". A top-level item gets label "Depth [P]", but its name stays "Depth".
        if (flags & ItemFlag::Parameter)
        {
            const std::string parameter = " [" + GetItemParameterName(item.itemId, item.property.parameter) + "]";
            label += parameter;
            if (!topLevel)
                name += parameter;
        }
        statistic = GetItemStatisticText(item);
        correction = GetItemCorrectionText(item);
    }

    std::string ReferenceName() const
    {
        return GetItemOptionText(item.itemId, (item.property.flags & kReferenceChoice) ? 1 : 0, true);
    }

    std::string TimeCode() const
    {
        return item.property.timeFormat ? GetTimeReferenceCode(*item.property.timeFormat) : std::string();
    }

    const CRynexItem& item;
    ItemTextKinds kinds;
    std::uint32_t flags = 0;
    std::string name;
    std::string label;
    std::string statistic;
    std::string correction;
};

// The suffix of kinds 1, 3 and 5.
std::string UnitSuffix(const ItemWords& words)
{
    std::string suffix;
    // The first match wins: percentage, then unit, then time. The statistic is added after
    // whichever applied, or stands alone.
    if (words.kinds.percentage)
        suffix = " [" + words.ReferenceName() + "]";
    else if (words.kinds.unit)
    {
        suffix = " [" + GetUnitAbbreviation(words.item.property.unitType) + "]";
        if (words.kinds.reference)
            suffix += " [" + words.ReferenceName() + "]";
        // An empty abbreviation leaves " []"; without the brackets only a space remains, which
        // ComposeItemText trims when nothing follows.
        Remove(suffix, "[]");
    }
    else if (words.kinds.time)
    {
        const std::string code = words.TimeCode();
        const std::int32_t zone = words.item.property.timeFormat->zone;
        const bool bracketed = !(words.item.property.timeFormat->flags & CRynexTimeFormat::FlagLocal)
                               && zone != 0 && zone != CRynexTimeFormat::kZoneGps;
        suffix = bracketed ? " [" + code + "]" : " " + code;
    }
    if (!words.statistic.empty())
        suffix += " [" + words.statistic + "]";
    return suffix;
}

std::string OperatorsText(const CRynexItem& item)
{
    std::string text;
    if (item.property.nrFormat)
        for (const auto& op : item.property.nrFormat->operators)
            text += GetOperatorText(op) + " ";
    TrimRight(text);
    return text;
}

std::string RangeText(const ItemWords& words)
{
    // The order decides what #r shows when several classifications apply; the correction is what
    // is left.
    if (words.kinds.percentage || words.kinds.reference)
        return words.ReferenceName();
    if (words.flags & ItemFlag::Range)
        return (words.item.property.flags & kThreeDimensional) ? "3D" : "2D";
    if (words.flags & ItemFlag::GridLayer)
        return words.statistic;
    return words.correction;
}

ItemDisplayText UserDefinedText(const ItemWords& words, int runningIndex, const std::string& specifier)
{
    const CRynexItem& item = words.item;
    const std::string& value = item.valueText;
    std::string text = specifier;
    // Codes for unit, reference and datum are removed before the replacements below, which then
    // find nothing to fill in.
    if (value == item.noDataText)
    {
        for (const char* code : {"[#u]", "[#r]", "[#d]", "[#U]", "[#R]", "[#D]", "#u", "#r", "#d", "#U", "#R", "#D"})
            Remove(text, code);
    }
    // Left-aligned in three places: 7 is followed by two spaces, and 1000 is not cut.
    const std::string index = format_string("%-3d", runningIndex);
    string_replace_all(text, "#S", index);
    string_replace_all(text, "#s", index);
    const std::string operators = OperatorsText(item);
    string_replace_all(text, "#O", operators);
    string_replace_all(text, "#o", operators);
    string_replace_all(text, "\\t", "\t");
    // The pair has to go before its halves, else a written \r\n would give two breaks.
    string_replace_all(text, "\\r\\n", "\r");
    string_replace_all(text, "\\r", "\r");
    string_replace_all(text, "\\n", "\r");
    string_replace_all(text, "#L", words.label);
    string_replace_all(text, "#l", words.name);
    string_replace_all(text, "#P", item.GetSourceName());
    string_replace_all(text, "#p", item.GetSourceName());
    const std::string time = words.kinds.time ? words.TimeCode() : std::string();
    string_replace_all(text, "#u", words.kinds.unit ? GetUnitAbbreviation(item.property.unitType) : time);
    string_replace_all(text, "#U", words.kinds.unit ? item.property.GetUnitText() : time);
    const std::string range = RangeText(words);
    string_replace_all(text, "#r", range);
    string_replace_all(text, "#R", range);
    const std::string datum = (words.flags & ItemFlag::Datum) ? item.property.GetHeightReferenceText() : std::string();
    string_replace_all(text, "#d", datum);
    string_replace_all(text, "#D", datum);
    // Codes with an empty replacement can leave such pairs behind. This runs before the value is
    // put in, so brackets in the value itself stay.
    Remove(text, "[]");
    Remove(text, "()");

    ItemDisplayText result;
    // Cuts at the first #V, or at the first #v when there is no #V. With "#l: #V #u", name
    // "Depth", value "12.5" and unit "m", the label is "Depth: ", the value "12.5 m" and the full
    // text "Depth: 12.5 m".
    std::size_t at = text.find("#V");
    if (at == std::string::npos)
        at = text.find("#v");
    if (at == std::string::npos)
    {
        result.full = text;
        return result;
    }
    std::string before = text.substr(0, at);
    std::string from = text.substr(at);
    // A #v ahead of the #V lies in the first part, so both parts are filled.
    for (std::string* part : {&before, &from})
    {
        string_replace_all(*part, "#V", value);
        string_replace_all(*part, "#v", value);
    }
    result.full = before + from;
    result.label = before;
    TrimLeft(result.label);
    // For an empty value the text around it still shows in `full`, but the value part stays empty.
    if (!value.empty())
    {
        result.value = from;
        TrimRight(result.value);
    }
    return result;
}

} // namespace

ItemDisplayText ComposeItemText(const CRynexItem& item, int runningIndex, const CRynexViewProperty& view)
{
    const std::string& value = item.valueText;
    if (view.viewType == KindValue)
        return {value, {}, value};
    const ItemWords words(item);
    if (view.viewType == KindUserDefined)
        return UserDefinedText(words, runningIndex, view.viewSpecifier);

    ItemDisplayText result;
    if (view.viewType == KindLabelValue || view.viewType == KindLabelValueUnit)
        result.label = ItemLabelPart(words.name);
    else if (view.viewType == KindParentLabelValue || view.viewType == KindParentLabelValueUnit)
        result.label = ItemLabelPart(words.label);
    if (!value.empty())
    {
        // An unlisted view type takes this path too and gives the value without label or unit.
        const bool withUnit = view.viewType == KindValueUnit || view.viewType == KindLabelValueUnit
                              || view.viewType == KindParentLabelValueUnit;
        result.value = value;
        if (withUnit && value != item.noDataText)
            result.value += UnitSuffix(words);
        TrimRight(result.value);
    }
    result.full = result.label + result.value;
    return result;
}

} // namespace Kve
