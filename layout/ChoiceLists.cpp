/*
 * Fills pairs of arrays, one with the texts of a choice list and one with the values behind them,
 * where the same index means the same choice. Most functions start with Fill, which empties both
 * arrays, and then Append the choices that depend on an item id, a flag or a mode. The values are
 * what counts, not the positions, since several lists are neither sorted nor gapless. The second
 * half turns single values back into texts, matches colours to a fixed palette, and holds members
 * of the layout classes that label, add and swap items while keeping order numbers and parent
 * indexes consistent.
 */
#include "layout/ChoiceLists.h"

#include "layout/CQOutput.h"
#include "layout/CRynex.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexViewProperty.h"
#include "layout/CGridMap.h"
#include "layout/ItemCatalogue.h"
#include "layout/SourceNames.h"
#include "platform/UnitLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace
{
// One text with its value. GetEventTriggerText uses the same pair as a table of bit masks.
struct Choice
{
    const char* text;
    std::uint32_t value;
};

// Replaces the former contents of both arrays; an empty list just clears them.
void Fill(ChoiceTexts& texts, ChoiceValues& values, std::initializer_list<Choice> choices)
{
    texts.clear();
    values.clear();
    for (const Choice& c : choices)
    {
        texts.emplace_back(c.text);
        values.push_back(c.value);
    }
}

// Adding to both arrays in one place keeps them the same length.
void Append(ChoiceTexts& texts, ChoiceValues& values, const std::string& text, std::uint32_t value)
{
    texts.push_back(text);
    values.push_back(value);
}

// The mask must hold exactly one %s. Results longer than 255 characters are cut.
std::string Format(const char* mask, const std::string& text)
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), mask, text.c_str());
    return buffer;
}

// The mask must take exactly one double; the result is cut at 63 characters.
std::string FormatNumber(const char* mask, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), mask, value);
    return buffer;
}

struct PaletteColour
{
    const char* name;
    int red, green, blue;
};

// The position in this table is the index that FindNearestPaletteColor returns and
// GetPaletteColorName takes, so reordering the rows changes the meaning of existing indexes.
constexpr std::array<PaletteColour, 24> kPalette = {{
    {"Black", 0, 0, 0},           {"White", 255, 255, 255},      {"Red", 219, 0, 8},
    {"Orange Red", 255, 102, 0},  {"Green", 0, 135, 8},          {"Light Green", 150, 210, 179},
    {"Blue", 0, 70, 187},         {"Light Blue", 183, 243, 255}, {"Cyan", 208, 240, 255},
    {"Light Cyan", 239, 245, 255}, {"Dark Yellow", 255, 195, 0}, {"Yellow", 255, 211, 0},
    {"Khaki", 221, 219, 180},     {"Brown", 163, 106, 66},       {"Magenta", 255, 0, 183},
    {"Pink", 255, 171, 203},      {"Beige", 195, 195, 147},      {"Gray", 128, 128, 128},
    {"Light Gray", 192, 192, 192}, {"Steel Blue", 70, 130, 180}, {"Bright Green", 0, 255, 0},
    {"Dark Brown", 128, 64, 0},   {"Orange", 255, 128, 0},       {"Purple", 170, 80, 180},
}};

// Windows-1252: 0xB2 and 0xB3 are the superscript two and three.
const char* const kUnitAbbreviations[] = {
    "",     "mm",      "cm",      "m",       "km",      "ft",      "ftUS",    "NM",
    "kn",   "m/s",     "ft/s",    "km/h",    "mi/h",    "deg",     "rad",     "gon",
    "sec",  "deg/sec", "deg/min", "rad/sec", "rad/min", "rpm",     "m/s\xB2", "in situ m\xB3/s",
    "dry tons/sec", "bar", "psi", "atm", "Pa", "hPa",
};
} // namespace

void GetBaseTriggerKindChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Time based", 0}, {"Fix based", 1}, {"System based", 2}});
}

// Value 4 is left out on purpose of this list: it is the event trigger, which
// GetEventTriggerKindChoices offers instead.
void GetTriggerKindChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    GetBaseTriggerKindChoices(texts, values);
    Append(texts, values, "Node based", 3);
    Append(texts, values, "Distance based", 5);
    Append(texts, values, "Ping based", 6);
}

void GetEventTriggerKindChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    GetBaseTriggerKindChoices(texts, values);
    Append(texts, values, "Event based", 4);
}

// The trigger kind picks the wording, and time is what remains when no words are set. The test for
// a base of 0 comes before the one for kind 6, so pings without a base interval read "updates".
void GetUpdateIntervalList(double base, std::int32_t kind, ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Disabled", 0}});
    std::string singular, plural;
    if (kind == 1)
        singular = "fix", plural = "fixes";
    else if (kind == 5)
        singular = "survey unit", plural = "survey units";
    else if (kind == 2 || kind == 3 || base == 0.0)
        singular = "update", plural = "updates";
    else if (kind == 6)
        singular = "ping", plural = "pings";

    static constexpr std::uint32_t kMultiples[] = {1, 2, 5, 10, 30, 60, 300, 600, 1800, 3600};
    // A time base other than 1 is multiplied out in the text: base 0.5 gives "Every 0.50 seconds",
    // "Every 1.00 seconds", "Every 2.50 seconds", then "Every 5.0 seconds" with one decimal from
    // the multiple 10 on.
    if (base != 0.0 && base != 1.0 && kind == 0)
    {
        for (std::uint32_t m : kMultiples)
            texts.push_back(FormatNumber(m < 10 ? "Every %.2lf seconds" : "Every %.1lf seconds", base * m));
    }
    else
    {
        // Empty words mean plain seconds here.
        const std::string s = singular.empty() ? "second" : singular;
        const std::string p = plural.empty() ? "seconds" : plural;
        texts.push_back(Format("Every %s", s));
        for (const char* n : {"2 ", "5 ", "10 ", "30 "})
            texts.push_back(Format("Every %s", n + p));
        // Both tables run parallel to the last five multiples. Seconds get the spoken form, so
        // 1800 reads "Every half hour", while fixes read "Every 1800 fixes".
        static const char* const kNumbers[] = {"60 ", "300 ", "600 ", "1800 ", "3600 "};
        static const char* const kWords[] = {"minute", "5 minutes", "10 minutes", "half hour", "hour"};
        for (int i = 0; i < 5; ++i)
            texts.push_back(Format("Every %s", plural.empty() ? std::string(kWords[i]) : kNumbers[i] + plural));
    }
    // Both branches added ten texts, so these ten values follow the 0 of "Disabled" in step. They
    // are multiples even where the text shows the product with the base.
    values.insert(values.end(), std::begin(kMultiples), std::end(kMultiples));
}

// For kinds 0 and 6 the value 0 changes its meaning: "Disabled" leaves the front and a bracketed
// entry with the same value goes to the end, so eleven entries remain. Kind 5 keeps nothing but
// "[User Defined]", and other kinds get the list unchanged.
void GetUpdateIntervalChoices(double base, std::int32_t kind, ChoiceTexts& texts, ChoiceValues& values)
{
    GetUpdateIntervalList(base, kind, texts, values);
    if (kind == 0 || kind == 6)
    {
        texts.erase(texts.begin());
        values.erase(values.begin());
        Append(texts, values, kind == 0 ? "[User Defined]" : "[MP Interval]", 0);
    }
    else if (kind == 5)
        Fill(texts, values, {{"[User Defined]", 0}});
}

void GetWriteModeChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Append", 0}, {"Overwrite", 1}});
}

void GetHeaderModeChoices(bool reserved, ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"None", 0}, {"Simple (All in one row)", 1}, {"Simple (Each item one row)", 2}});
    if (!reserved)
        return;
    Append(texts, values, "Reserved (KML)", 3);
    Append(texts, values, "Reserved (P1/11)", 4);
    Append(texts, values, "Reserved (P2/11)", 5);
}

void GetOutputTypeChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"ASCII", 0}, {"JSON", 1}});
}

void GetChecksumChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"No", 0}, {"NMEA (XOR)", 1}, {"MODULO 256", 2}, {"CRC-16", 3}, {"CRC-32", 4}});
}

void GetLineTerminatorChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"[None]", 0}, {"CR+LF", 1}, {"CR", 2}, {"LF", 3}, {"ETX", 4}});
}

// With arrays still filled from an earlier call the three modes would appear twice, so the caller
// empties them first.
void GetTransferModeChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Append(texts, values, "[None]", 0);
    Append(texts, values, "Create Copy after Logging", 1);
    Append(texts, values, "Move after Logging", 2);
}

// The last number is included only when a step lands on it: 1 to 10 by 4 gives 1, 5 and 9.
void GetNumberRangeChoices(ChoiceTexts& texts, ChoiceValues& values, int first, int last, int step)
{
    texts.clear();
    values.clear();
    // A step of zero or less would never reach the end, so it yields empty lists.
    if (step <= 0)
        return;
    // The wide counter can step past the largest int without overflow. Negative numbers keep their
    // sign in the text but are stored as their 32-bit pattern, -1 as 4294967295.
    for (long long v = first; v <= last; v += step)
        Append(texts, values, std::to_string(v), static_cast<std::uint32_t>(v));
}

void GetBackgroundKindChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Image", 0}, {"Line", 1}});
}

void GetGridLineStyleChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Horizontal", 0}, {"Vertical", 1}, {"Cross", 2}});
}

// The names come from the same function as CRynexViewProperty::GetViewTypeText, so the list and
// the shown text agree.
void GetViewTypeChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    texts.clear();
    values.clear();
    for (std::uint32_t type = 0; type <= 6; ++type)
        Append(texts, values, GetViewTypeName(static_cast<std::int32_t>(type), false), type);
}

// The two item groups share one numbering, so the second list starts at 3 and jumps to 8. Other
// items get empty lists.
void GetGridStatisticChoices(int itemId, ChoiceTexts& texts, ChoiceValues& values)
{
    if (itemId == 716 || itemId == 717)
        Fill(texts, values, {{"Mean", 0}, {"Deepest", 1}, {"Shallowest", 2}});
    else if (itemId == 718)
        Fill(texts, values, {{"Count", 3}, {"SD(95%)", 4}, {"Quality", 8}});
    else
        Fill(texts, values, {});
}

// The list grows in stages, and each early return cuts off everything after it. Apart from the
// survey datum's 0, each value is a single bit.
void GetHeightReferenceChoices(ChoiceTexts& texts, ChoiceValues& values, std::uint32_t itemTypeFlags,
                               bool noWaterLevels, const std::vector<std::string>& datumNames)
{
    // A name missing from a short vector counts as empty: the second datum is then dropped, while
    // the survey and chart datum stay with empty brackets.
    const auto name = [&](std::size_t i) { return i < datumNames.size() ? datumNames[i] : std::string(); };
    Fill(texts, values, {});
    Append(texts, values, Format("Survey Datum (%s)", name(0)), 0);
    if (!name(1).empty())
        Append(texts, values, Format("2nd Datum (%s)", name(1)), 2);
    if (itemTypeFlags & 0x100)
        return;
    Append(texts, values, Format("Chart Datum (%s)", name(2)), 32);
    // This also drops the geoid entry, not just the two water levels.
    if (noWaterLevels)
        return;
    Append(texts, values, "Actual Water Level", 64);
    Append(texts, values, "Mean Water Level", 128);
    Append(texts, values, "Geoid Model Level", 256);
}

// Heading has the value 0 but stands second, so a value must be looked up and not used as a
// position.
void GetOrientationChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"COG", 1024}, {"Heading", 0}, {"Heading + Motion (3D)", 2048}, {"[Mainline]", 4096}});
}

void GetRangeKindChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Horizontal", 0}, {"Slant", 1}});
}

void GetReferenceChoices(ChoiceTexts& texts, ChoiceValues& values, int itemId)
{
    Fill(texts, values, {});
    Append(texts, values, GetItemOptionText(itemId, 0, false), 0);
    Append(texts, values, GetItemOptionText(itemId, 1, false), 1);
}

void GetRotationConventionChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Standard", 0}, {"90-Hdg (Righthand rule)", 1}});
}

// `online` matters only for item 708, where it puts the two active sources before the browse
// entry. Items other than 708 and 720 get empty lists.
void GetGridSourceChoices(int itemId, ChoiceTexts& texts, ChoiceValues& values, bool online)
{
    Fill(texts, values, {});
    if (itemId == 708)
    {
        if (online)
        {
            Append(texts, values, "Active Dredge Design", 5);
            Append(texts, values, "Active Sounding Grid", 1);
        }
        Append(texts, values, "[ Browse... ]", 2);
    }
    else if (itemId == 720)
        Fill(texts, values, {{"Default YWD", 3}, {"[ Browse... ]", 4}});
}

void GetStaleValueChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"[Use Last Known Value]", 0}, {"[Use Parent Text]", 1}, {"User Defined Text", 2}});
}

// The first matching flag wins, so an item with both 0x80000 and 0x100000 gets only the first
// group. Without a matching flag both arrays stay empty.
void GetUnitChoices(std::uint32_t flags, ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {});
    std::vector<std::uint32_t> types;
    if (flags & 0x80000)
    {
        Append(texts, values, "Survey Unit", 0);
        // The numbers are unit types, the same ones that index kUnitAbbreviations; type 3, "m", is
        // put ahead of the smaller units.
        types = {3, 1, 2, 4, 5, 6, 7};
    }
    else if (flags & 0x100000)
        types = {9, 8, 10, 11, 12};
    else if (flags & 0x200000)
        types = {13, 14, 15, 16};
    else if (flags & 0x400000)
        types = {17, 18, 19, 20, 21};
    else if (flags & 0x1000000)
        types = {23, 24};
    for (std::uint32_t type : types)
        Append(texts, values, GetUnitTypeName(static_cast<std::int32_t>(type)), type);
}

void GetYesNoChoices(ChoiceTexts& texts, ChoiceValues& values)
{
    Fill(texts, values, {{"Yes", 1}, {"No", 0}});
}

// Repeats the texts of GetBackgroundKindChoices, so a change there is needed here as well.
std::string GetBackgroundKindName(std::int32_t kind)
{
    return kind == 0 ? "Image" : (kind == 1 ? "Line" : "");
}

// Has to match GetGridLineStyleChoices; an unknown style gives an empty text.
std::string GetGridLineStyleName(std::int32_t style)
{
    switch (style)
    {
    case 0: return "Horizontal";
    case 1: return "Vertical";
    case 2: return "Cross";
    default: return {};
    }
}

std::string GetUnitAbbreviation(std::int32_t unitType)
{
    if (unitType == 0)
        return UnitLib::GetUnitAbbr();
    // The limit follows the table's size, so a unit appended to the table is accepted without a
    // change here.
    if (unitType < 1 || unitType >= static_cast<std::int32_t>(std::size(kUnitAbbreviations)))
        return {};
    return kUnitAbbreviations[unitType];
}

// The distance is the mean of the three absolute channel differences. Pure red, 0x0000FF, lies 44
// / 3 = 14.7 from "Red" and 34 from "Orange Red", so index 2 is returned.
std::int32_t FindNearestPaletteColor(std::uint32_t rgb)
{
    const int red = static_cast<int>(rgb & 0xFF);
    const int green = static_cast<int>((rgb >> 8) & 0xFF);
    const int blue = static_cast<int>((rgb >> 16) & 0xFF);
    // Larger than any possible distance, which is at most 255, so the first colour is always taken
    // as a start.
    double best = 9999.0;
    std::int32_t chosen = 0;
    for (std::size_t i = 0; i < kPalette.size(); ++i)
    {
        const PaletteColour& c = kPalette[i];
        const double distance = (std::abs(green - c.green) + std::abs(red - c.red) + std::abs(blue - c.blue)) / 3.0;
        // The strict comparison lets the earlier colour win a tie.
        if (distance < best)
        {
            best = distance;
            chosen = static_cast<std::int32_t>(i);
        }
    }
    return chosen;
}

std::string GetPaletteColorName(std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(kPalette.size()) ? kPalette[static_cast<std::size_t>(index)].name
                                                                              : std::string();
}

// An empty text means the output is not event based, while "[none] " means it is but has no event
// selected. Several bits are joined in table order, each with its trailing space: 0x41 gives
// "[init] [fix] ".
std::string CQOutput::GetEventTriggerText() const
{
    if (triggerKind != 4)
        return {};
    if (event == 0)
        return "[none] ";
    // The table sets the order of the texts, which is not the order of the bits: split (0x20)
    // comes before stop (0x10).
    static constexpr Choice kEvents[] = {{"[init] ", 0x01},  {"[fix] ", 0x40},  {"[record] ", 0x04},
                                         {"[pause] ", 0x08}, {"[split] ", 0x20}, {"[stop] ", 0x10},
                                         {"[exit] ", 0x02},  {"[fired event] ", 0x80}};
    std::string text;
    for (const Choice& e : kEvents)
        if (static_cast<std::uint32_t>(event) & e.value)
            text += e.text;
    return text;
}

std::string CRynexViewProperty::GetViewTypeText() const
{
    return GetViewTypeName(viewType, false);
}

// The first format present decides, and 0 stands for none. GetFormatTypeChoices tests in the same
// order, so its list belongs to the type returned here.
std::int32_t CRynexProperty::GetFormatType() const
{
    if (nrFormat)
        return nrFormat->type;
    if (geoFormat)
        return geoFormat->type;
    if (timeFormat)
        return timeFormat->type;
    if (textFormat)
        return textFormat->type;
    return 0;
}

void CRynexProperty::GetFormatTypeChoices(std::vector<std::string>& texts, std::vector<std::uint32_t>& values,
                                          int itemId) const
{
    texts.clear();
    values.clear();
    std::vector<int> numbers;
    if (nrFormat)
        GetNrFormatTypeChoices(itemId, texts, numbers);
    else if (geoFormat)
    {
        FillGeoFormatTypeChoices(texts, values);
        // The geographic list has already written its values. Going on would overwrite them with
        // the empty `numbers`.
        return;
    }
    else if (timeFormat)
        GetTimeFormatTypeChoices(texts, numbers);
    else if (textFormat)
        GetTextFormatTypeChoices(itemId, texts, numbers);
    // The other three lists deliver int values, which are converted here; with no format at all
    // both arrays end up empty.
    values.assign(numbers.begin(), numbers.end());
}

// Looks through each top-level item and then its sub-items. A uid of 0 is never searched for and
// gives "[unknown]". The order number is padded to three places, as in "[  7 - name]".
std::string CRynex::GetItemLabel(std::int32_t uid) const
{
    if (uid != 0)
        for (const auto& item : items)
        {
            const CRynexItem* found = item->uid == uid ? item.get() : nullptr;
            for (const auto& sub : item->subItems)
                if (!found && sub->uid == uid)
                    found = sub.get();
            if (found)
            {
                char label[300];
                std::snprintf(label, sizeof(label), "[%3d - %s]", found->order, GetItemName(found->itemId).c_str());
                return label;
            }
        }
    return "[unknown]";
}

// The group is found by its address and must be one of the top-level items. Otherwise nothing is
// added, the passed item is destroyed on return, and the result is the unchanged count.
int CRynex::AddSubItem(CRynexItem& group, std::unique_ptr<CRynexItem> item)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == &group)
        {
            // Set before the move, after which `item` is null.
            item->parentIndex = static_cast<std::int32_t>(i);
            group.AddSubItem(std::move(item));
            header.modified = 1;
            break;
        }
    return group.GetSubItemCount();
}

// Items under different parents only exchange their order numbers and stay in their lists. Items
// under the same parent exchange places as well, so each place keeps its order number.
void CRynex::SwapItems(CRynexItem& first, CRynexItem& second)
{
    const auto swapOrders = [&] {
        // Two items without a positive order are left as they are; orders 3 and 0 become 0 and 3.
        if (first.order > 0 || second.order > 0)
            std::swap(first.order, second.order);
    };
    if (first.parentIndex != second.parentIndex)
    {
        if (first.order > 0 || second.order > 0)
        {
            std::swap(first.order, second.order);
            header.modified = 1;
        }
        return;
    }
    std::vector<std::unique_ptr<CRynexItem>>* list = nullptr;
    // A parentIndex of -1 marks a top-level item.
    if (first.parentIndex == -1)
        list = &items;
    else
        for (auto& item : items)
        {
            auto& subs = item->subItems;
            const auto has = [&](const CRynexItem& x) {
                return std::any_of(subs.begin(), subs.end(), [&](const auto& s) { return s.get() == &x; });
            };
            // The list is found by the items' addresses, and both must be in it; if no group holds
            // both, nothing changes.
            if (has(first) && has(second))
            {
                list = &subs;
                break;
            }
        }
    if (!list)
        return;
    const auto at = [&](const CRynexItem& x) {
        return std::find_if(list->begin(), list->end(), [&](const auto& s) { return s.get() == &x; });
    };
    auto a = at(first);
    auto b = at(second);
    if (a == list->end() || b == list->end())
        return;
    // This swaps the owning pointers and not the objects, so `first` and `second` still refer to
    // the same items when their orders are swapped next.
    std::iter_swap(a, b);
    swapOrders();
    // parentIndex is a position in `items`, so a top-level swap makes it stale for the sub-items
    // of both groups. After swapping groups 0 and 2, the sub-items of the one now at 2 get 2. A
    // swap within a group leaves these positions alone.
    if (list == &items)
        for (std::size_t i = 0; i < items.size(); ++i)
            for (auto& sub : items[i]->subItems)
                sub->parentIndex = static_cast<std::int32_t>(i);
    header.modified = 1;
}
