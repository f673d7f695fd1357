/*
 * Presents one layout item as a property grid of 61 rows and writes edited cells back into it. The
 * row number is the key that ties everything together: the row table, visibility, stored value,
 * shown text, choice list and read-back each switch on it. For a list row, Value gives the stored
 * code, Choices gives the names with their codes, ListText turns the code into a name, and Read
 * looks the name up again to get the code to store. PrepareItem fills in what the other methods
 * expect, such as the view settings of a display item, so it belongs before the first display.
 * Read changes the item directly and tells the caller through its result what to do next.
 */
#include "editor/ItemPropertyGrid.h"

#include "core/TextTrim.h"
#include "editor/DatabaseChoiceLists.h"
#include "editor/ItemValueRules.h"
#include "layout/ChoiceLists.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/CRynexTranslator.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "layout/SourceNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace
{

using Slot = CRynexItem::Slot;

// The position in this table is the row number used in the switches below and by the button
// handler, so inserting or moving an entry shifts the meaning of their case labels. The number in
// each entry is the help id, 0 for none. Labels do not identify a row: "Computation:" stands at 18
// and 37, "Size:" at 46 and 52, "User Defined:" at 24, 50 and 55.
const PropertyRowInfo kRows[ItemPropertyRowCount] = {
    {"Background:", 0, PropertyCell::List},
    {"Line Type:", 0, PropertyCell::List},
    {"Source:", 0, PropertyCell::List},
    {"Filename:", 0, PropertyCell::ReadOnlyButton},
    {"Layer:", 0, PropertyCell::List},
    {"Attribute:", 0, PropertyCell::List},
    {"Vessel:", 0, PropertyCell::List},
    {"Line:", 0, PropertyCell::List},
    {"Anchor:", 0, PropertyCell::List},
    {"System:", 0, PropertyCell::List},
    {"Transducer:", 0, PropertyCell::List},
    {"Observation:", 0, PropertyCell::List},
    {"Beam Number:", 3016, PropertyCell::Text},
    {"Cell Number:", 3038, PropertyCell::Text},
    {"Monitor:", 0, PropertyCell::List},
    {"Tide Strategy:", 0, PropertyCell::List},
    {"Tide Gauge:", 0, PropertyCell::List},
    {"Node:", 0, PropertyCell::List},
    {"Computation:", 0, PropertyCell::List},
    {"Head:", 0, PropertyCell::List},
    {"Text Format:", 3032, PropertyCell::List},
    {"Nr Format:", 0, PropertyCell::List},
    {"Geo Format:", 0, PropertyCell::List},
    {"Time Format:", 0, PropertyCell::List},
    {"User Defined:", 0, PropertyCell::ReadOnlyButton},
    {"Comment:", 3032, PropertyCell::Text},
    {"Time Zone:", 0, PropertyCell::List},
    {"Time Offset:", 0, PropertyCell::Text},
    {"Datum:", 0, PropertyCell::List},
    {"P1 Data Record:", 0, PropertyCell::List},
    {"Deskew:", 0, PropertyCell::List},
    {"Apply C-O:", 0, PropertyCell::List},
    {"Show Full Path:", 0, PropertyCell::List},
    {"Unit:", 0, PropertyCell::List},
    {"Range:", 0, PropertyCell::List},
    {"Parameter:", 0, PropertyCell::List},
    {"Compare to:", 3026, PropertyCell::List},
    {"Computation:", 0, PropertyCell::List},
    {"Orientation:", 3031, PropertyCell::List},
    {"Reference:", 0, PropertyCell::List},
    {"Rotation:", 0, PropertyCell::List},
    {"Operator:", 0, PropertyCell::List},
    {"Operator Value:", 0, PropertyCell::TextButton},
    {"Translation:", 0, PropertyCell::ReadOnlyButton},
    {"Event Id:", 3035, PropertyCell::Text},
    {"Point Id:", 3042, PropertyCell::Text},
    {"Size:", 3043, PropertyCell::Text},
    {"Line Width:", 0, PropertyCell::List},
    {"Brightness, Contrast:", 3044, PropertyCell::Text},
    {"Display:", 0, PropertyCell::List},
    {"User Defined:", 0, PropertyCell::ReadOnlyButton},
    {"Font:", 0, PropertyCell::List},
    {"Size:", 0, PropertyCell::List},
    {"Color:", 0, PropertyCell::Colour},
    {"More:", 3030, PropertyCell::List},
    {"User Defined:", 0, PropertyCell::ReadOnlyButton},
    {"Row, Column:", 3027, PropertyCell::Text},
    {"Stale Age:", 3025, PropertyCell::Text},
    {"Stale Color:", 0, PropertyCell::Colour},
    {"Stale Value:", 3046, PropertyCell::List},
    {"Stale Text:", 3041, PropertyCell::Text},
};

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The mask must take exactly one double. Output longer than 95 characters is cut, not overrun.
std::string Format(const char* mask, double value)
{
    char text[96];
    std::snprintf(text, sizeof text, mask, value);
    return text;
}

// Pairs the two lists by position and stops at the end of the shorter one, so a name without a
// value is dropped. Earlier entries of the target are discarded.
void FromLayoutLists(const ChoiceTexts& texts, const ChoiceValues& values, EditorChoices& choices)
{
    choices.Clear();
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i)
        choices.Add(texts[i], static_cast<std::int32_t>(values[i]));
}

void FromIntLists(const std::vector<std::string>& texts, const std::vector<int>& values, EditorChoices& choices)
{
    choices.Clear();
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i)
        choices.Add(texts[i], values[i]);
}

// Prints 14 decimals and strips the zeros at the end, then a point left bare: 2.5 becomes
// "2.50000000000000" and then "2.5", while 3 passes through "3." to "3". The test for a point
// keeps text such as "inf" out of the stripping.
std::string TrimZeros(double value)
{
    std::string text = Format("%.14f", value);
    if (text.find('.') != std::string::npos)
    {
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

// Looks at each top-level item and then at its direct sub-items, and returns the first match. The
// pointer refers into the layout. Null means that no item carries the uid, and callers must expect
// that, because an operator can hold the uid of an item that is not in the layout.
const CRynexItem* FindByUid(const CRynex& layout, std::int32_t uid)
{
    for (int i = 0; i < layout.GetItemCount(); ++i)
    {
        const CRynexItem* item = layout.GetItem(i);
        if (item->uid == uid)
            return item;
        for (const auto& sub : item->subItems)
            if (sub->uid == uid)
                return sub.get();
    }
    return nullptr;
}

/// Sets exactly one bit of a group (or none for a value outside it).
void SetOneOf(std::uint32_t& flags, std::initializer_list<std::uint32_t> group, std::int32_t value)
{
    // The whole group is cleared before the new bit is set, and bits outside the group stay. With
    // the datum group, flags 0x21 and value 0x40 give 0x41: 0x20 goes, 0x1 stays. A value of -1
    // equals none of the bits and leaves the group empty.
    for (const std::uint32_t bit : group)
        flags &= ~bit;
    for (const std::uint32_t bit : group)
        if (static_cast<std::uint32_t>(value) == bit)
            flags |= bit;
}

void SetBit(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    flags = on ? flags | bit : flags & ~bit;
}

// Bits 0 to 3 stand for the four names in order, so style 3 gives "BOLD ITALIC " with a blank at
// the end. Zero is handled first because it would otherwise yield an empty text.
std::string FontStyleText(std::int32_t style)
{
    if (style == 0)
        return "NORMAL";
    std::string text;
    const char* names[] = {"BOLD ", "ITALIC ", "UNDERLINE ", "STRIKE "};
    for (int bit = 0; bit < 4; ++bit)
        if (style & (1 << bit))
            text += names[bit];
    return text;
}

} // namespace

const PropertyRowInfo& GetPropertyRow(int row)
{
    // A row outside the table gets the nearest end instead of failing: -5 gives "Background:" and
    // 99 gives "Stale Text:".
    return kRows[std::clamp(row, 0, ItemPropertyRowCount - 1)];
}

// The ids come from the row table, where rows can share one: 3032 serves both the text format and
// the comment. Id 0 and unknown ids give an empty text, not null. The texts are literals, so the
// caller has nothing to free.
const char* GetPropertyHelpText(int helpId)
{
    switch (helpId)
    {
    case 3016: return "Enter NADIR, CENTER or ALL,\nor define the beam numbers individually (comma and hyphen separated),\n or leave blank for no beam information";
    case 3025: return "Item will become stale when its last update exceeds the age threshold\nLeave the age value zero to omitt stale age checking";
    case 3026: return "A selected 'Compare to' node affects only sub item:\nCompare Name,\nDelta Easting/Northing/Height,\nRange and Bearing to Node,\nDelta Heading/Roll/Pitch and X/Y/Z";
    case 3027: return "Separate row and column value by comma\nTip: Set both to zero to 'follow' the previous item automatically";
    case 3030: return "Additional font properties, like bold, italic or underlined";
    case 3031: return "Orientation and Reference property are only used by sub item:\nNode Comparision Delta X and Delta Y";
    case 3032: return "Normal Text:\nEnter your own free plain text\nBinary:\nEnter one or more ASCII character codes (1..255), comma or space separated\nFor example enter '2' for <STX>, '3' for <ETX>, '13, 10' for <CR><LF> character\nNew Line:\nSame as Binary, but without possible field delimiter. Default pre-formatted as <CR><LF>";
    case 3035: return "Enter ANY (or leave blank) or define the event ids individually (comma and hyphen separated)";
    case 3038: return "Enter ALL (or leave blank) or define the cell numbers individually (comma and hyphen separated)";
    case 3041: return "Define your own text that will replace the item's last known value when becoming stale\n- You may use format specifier #V to include the last known value\n- Leave empty to clear the last known value";
    case 3042: return "Enter CENTER or ALL,\nor define the point numbers individually (comma and hyphen separated),\nor leave empty for no point information.\nWhen Transducer is Detected Pipe, use the following Point Id:\nTP for Top of Pipe\nSL for Seabed Left, SR for Seabed Right\nTL for Trench Left, TR for Trench Right";
    case 3043: return "Percentage of the original image size.\nEnter a value between 1 and 1000% or:\n   0: Full Stretch without aspect ratio\n  -1: Horizontal Stretch with aspect ratio\n  -2: Vertical Stretch with aspect ratio\n100: Original image size with aspect ratio";
    case 3044: return "Enter comma (or space) separated value for both brightness and contrast\nBrightness range: 0% (dark) - 100% (light). 50% (default) means normal image\nContrast range: 0% (low) - 100% (heavy). 50% (default) means normal contrast";
    case 3045: return "Enter your own free text\nYou may also use a combination of the following format specifiers:\n#P: Project Name\n#J:  Job Number\n#U: Tovra User Name";
    case 3046: return "Select what to do when item becomes stale:\n- Continue with the last known value\n- Replace the last know value with your own text";
    default: return "";
    }
}

// With one operator, the cell shows its operand or its period, depending on the type. With
// several, it shows a chain in which each operator is followed by a blank. No operator, or a
// single one of another type, gives "n/a".
std::string GetOperatorValueText(const CRynex& layout, const CRynexItem& item)
{
    // As one branch is a temporary, this is a copy of the operators, kept alive by the const
    // reference. Without a number format it is empty, and "n/a" follows.
    const auto& operators = item.property.nrFormat ? item.property.nrFormat->operators
                                                   : std::vector<CRynexNrFormat::COperator>();
    if (operators.empty())
        return "n/a";
    if (operators.size() == 1)
    {
        const auto& op = operators.front();
        if (op.type >= 1 && op.type <= 6)
        {
            // An operand item that cannot be found falls through to the constant, so the cell then
            // shows the stored number instead of a name.
            if (op.HasOperandItem())
                if (const CRynexItem* operand = FindByUid(layout, op.operandItem))
                    return operand->GetName();
            return TrimZeros(op.operand);
        }
        if (op.type >= 10 && op.type <= 13)
            return "(Period " + std::to_string(op.WindowLength()) + ")";
        return "n/a";
    }
    std::string text;
    for (const auto& op : operators)
    {
        // When the operand is a constant or its item is not found, the operator describes itself.
        const CRynexItem* operand = op.HasOperandItem() ? FindByUid(layout, op.operandItem) : nullptr;
        text += (operand ? GetOperatorTypeName(op.type, false) + operand->GetName() : op.Describe(false, false)) + " ";
    }
    return text;
}

// The values are zone codes, not plain hours throughout: -14 is local time, -13 to 13 are hours,
// 14 is GPS and 15 is a user-defined offset in seconds. Value, IsVisible and Read rely on -14 and
// 15. An offset of 2 hours makes the first entry "[Local Time]  (UTC+2.0hr)".
void FillTimeZoneChoices(double localOffsetHours, EditorChoices& choices)
{
    choices.Clear();
    choices.Add(Format("[Local Time]  (UTC%+.1lfhr)", localOffsetHours), -14);
    char text[64];
    for (int hours = -13; hours <= 13; ++hours)
    {
        const char* side = hours == -13 ? "West" : hours == 0 ? "UTC" : hours == 13 ? "East" : "";
        std::snprintf(text, sizeof text, "%3d hr %s", hours, side);
        choices.Add(text, hours);
        // Zero hours has two entries, UTC with code 0 and GPS with code 14, so the name alone
        // would not tell them apart by hours.
        if (hours == 0)
        {
            std::snprintf(text, sizeof text, "%3d hr %s", 0, "GPS");
            choices.Add(text, 14);
        }
    }
    choices.Add("[User Defined] (Offset in Seconds)", 15);
}

// The item is kept as a pointer, not copied, so edits act on the layout's own item; it must
// outlive the grid or not be used through it. It may be null, which the methods treat as a grid
// without content. The hosted page influences the datum list in Choices.
ItemPropertyGrid::ItemPropertyGrid(EditorDocument document, CRynexItem* item, int hostedPage)
    : m_document(document), m_item(item), m_hostedPage(hostedPage)
{
}

std::uint32_t ItemPropertyGrid::TypeFlags() const
{
    // A null item has no flags, so flag tests on it fail without a check of their own.
    return m_item ? GetItemTypeFlags(m_item->itemId) : 0;
}

bool ItemPropertyGrid::HasValue() const
{
    // Flag words 0 and 1 both count as no value; any higher bit makes the item one with a value.
    return TypeFlags() > 1;
}

bool ItemPropertyGrid::IsDisplay() const
{
    return m_document.Kind() == LayoutKindDisplay;
}

bool ItemPropertyGrid::IsGraphic() const
{
    return (TypeFlags() & ItemFlag::Background) != 0;
}

bool ItemPropertyGrid::IsImage() const
{
    // IsGraphic is false for a null item, which is what makes the access to m_item after it valid.
    // An item without view settings is neither an image nor a line.
    return IsGraphic() && m_item->property.viewProperty && m_item->property.viewProperty->graphicType == 0;
}

bool ItemPropertyGrid::IsLine() const
{
    return IsGraphic() && m_item->property.viewProperty && m_item->property.viewProperty->graphicType == 1;
}

const CRynexItem* ItemPropertyGrid::Parent() const
{
    // The parent is looked up by its index in the layout on each call. A negative index means a
    // top-level item.
    return m_item && m_item->parentIndex >= 0 ? m_document.layout->GetItem(m_item->parentIndex) : nullptr;
}

std::string ItemPropertyGrid::Title() const
{
    if (!m_item)
        return " Properties";
    return m_item->GetName(-1, m_item->parentIndex >= 0) + " Properties";
}

// Brings the item into a state the grid can show and edit: it creates missing view settings and
// picks an observation where none fits. Existing view settings are left alone, so calling it again
// does not reset them.
void ItemPropertyGrid::PrepareItem()
{
    if (!m_item)
        return;
    const std::uint32_t t = TypeFlags();
    CRynexProperty& p = m_item->property;
    if (IsDisplay() && HasValue() && !p.viewProperty)
    {
        p.viewProperty = std::make_unique<CRynexViewProperty>();
        // Each hex digit describes one font trait: font in the lowest, style in the middle, size
        // in the highest; 1 means from the display, 2 from the parent, 4 its own. 546 is 0x222, so
        // a sub-item inherits each trait from its parent; 273 is 0x111, so other items take them
        // from the display.
        p.viewProperty->viewFlags = (t & ItemFlag::SubItem) ? 546 : 273;
        // The stale defaults are applied just when the view settings are created, so an item that
        // already has them keeps its own age and text, even an age of zero.
        if ((t & ItemFlag::Aged) && m_document.defaults)
        {
            p.staleAge = m_document.defaults->staleAge;
            p.staleText = m_document.defaults->staleText;
        }
    }
    else if (m_document.Kind() == LayoutKindController && m_item->itemId == 21 && !p.viewProperty)
    {
        p.viewProperty = std::make_unique<CRynexViewProperty>();
        // 1092 is 0x444: on a controller, font, style and size are the item's own, with nothing
        // inherited.
        p.viewProperty->viewFlags = 1092;
    }
    // An observation-system item without observation takes the only one its
    // system has (a list of two entries), else the first entry.
    auto& observation = m_item->sourceIds[Slot::SlotObservation1];
    // An empty list text means that the stored observation is not among those of the current
    // system, for example after the system was changed, so it is replaced just like a missing one.
    // The visibility test comes first and ensures that a system is set.
    if (IsVisible(11) && (observation == 0 || ListText(11).empty()))
    {
        EditorChoices choices;
        Choices(11, choices);
        observation = choices.values.size() == 2 ? choices.values[1] : choices.values.front();
    }
}

// Decides from the item's id, flags, formats and stored values and from the kind of layout.
// Several rows depend on the value of another row, which is why Read asks for a rebuild after such
// a change. Rows 50 and 55 first ask whether the row they detail, 49 or 51, is visible. Unknown
// rows and a null item give false.
bool ItemPropertyGrid::IsVisible(int row) const
{
    if (!m_item)
        return false;
    const CRynexItem& item = *m_item;
    const CRynexProperty& p = item.property;
    const CRynexViewProperty* v = p.viewProperty.get();
    const std::uint32_t t = TypeFlags();
    const int id = item.itemId;
    const int kind = m_document.Kind();
    const bool display = IsDisplay();
    const auto& ids = item.sourceIds;
    // A value that is neither a group nor a comment nor a graphic; the user-defined format and the
    // translation apply to these.
    const bool plainValue = HasValue() && !(t & (ItemFlag::Group | ItemFlag::Comment | ItemFlag::Background));
    switch (row)
    {
    case 0: return display && IsGraphic();
    case 1: return display && IsLine();
    case 2: return id == 708 || id == 720;
    // The file matters just for one source of each grid item: 2 for item 708 and 4 for item 720.
    // Image items show the row whatever their source, but on a display.
    case 3: return (id == 708 && p.source == 2) || (id == 720 && p.source == 4) || (display && IsImage());
    case 4: return id == 708 && p.source != 5;
    case 5: return (t & ItemFlag::GridLayer) != 0;
    case 6: return IsOneOf(id, {49, 441, 467});
    case 7: return id == 406 || id == 83;
    case 8: return id == 557 || id == 583;
    case 9:
        return IsOneOf(id, {166, 179, 203, 241, 266, 282, 297, 307, 500, 522, 639}) ||
               (id == 708 && p.source == 1 && p.layer == -2);
    case 10: return id == 720;
    case 11: return id == 166 && ids[Slot::SlotSystem1] != 0;
    case 12: return id == 203;
    case 13: return id == 307 || id == 500;
    case 14: return id == 663;
    case 15: return id == 467;
    case 16: return id == 490;
    case 17: return IsOneOf(id, {57, 282, 343, 406, 708});
    // The first four ids need no node. The other three show a computation just when the node is
    // not negative, because a negative value there does not name a node.
    case 18: return IsOneOf(id, {179, 203, 307, 332}) || (IsOneOf(id, {343, 406, 708}) && ids[Slot::SlotNode1] >= 0);
    case 19: return id == 522;
    case 20: return p.textFormat && kind != LayoutKindController;
    case 21: return p.nrFormat != nullptr;
    case 22: return p.geoFormat != nullptr;
    case 23: return p.timeFormat != nullptr;
    case 24:
    {
        if (!plainValue)
            return false;
        // Each format the item has must be at its user-defined type: 2 for text, 7 for number, 15
        // for time, 8 for geographic. A format it lacks does not count against it. With just a
        // number format, type 7 shows the row and type 3 hides it.
        return (!p.textFormat || p.textFormat->type == 2) && (!p.nrFormat || p.nrFormat->type == 7) &&
               (!p.timeFormat || p.timeFormat->type == 15) && (!p.geoFormat || p.geoFormat->type == 8);
    }
    case 25: return (t & ItemFlag::Comment) != 0;
    case 26: return p.timeFormat && !(t & ItemFlag::Duration);
    case 27:
        // An offset can be typed just for zone 15. The local flag is tested as well because it
        // overrides the stored zone.
        return p.timeFormat && !(t & ItemFlag::Duration) && !(p.timeFormat->flags & CRynexTimeFormat::FlagLocal) &&
               p.timeFormat->zone == 15;
    case 28: return (t & ItemFlag::Datum) != 0;
    case 29: return kind == LayoutKindExport && id == 343 && m_document.layout->header.output.headerMode == 4;
    case 30: return (t & ItemFlag::Deskew) != 0;
    case 31: return (t & ItemFlag::ApplyCmO) != 0;
    case 32: return (t & ItemFlag::FileName) != 0;
    case 33:
        return (t & (ItemFlag::LengthUnit | ItemFlag::SpeedUnit | ItemFlag::AngleUnit | ItemFlag::RateUnit |
                     ItemFlag::ProductionUnit)) != 0;
    case 34: return (t & ItemFlag::Range) != 0;
    case 35: return (t & ItemFlag::Parameter) != 0;
    case 36: return id == 343;
    case 37: return id == 343 && ids[Slot::SlotNode2] > 40000;
    case 38: return (t & ItemFlag::Orientation) && ids[Slot::SlotNode2] != 0;
    case 39: return (t & ItemFlag::Reference) != 0;
    case 40: return (t & ItemFlag::Rotation) != 0;
    case 41: return p.nrFormat != nullptr;
    case 42: return p.nrFormat && !p.nrFormat->operators.empty();
    case 43: return plainValue;
    case 44: return id == 639;
    case 45: return id == 720;
    case 46: return IsImage();
    case 47: return display && IsLine();
    case 48: return IsImage();
    case 49: return display && HasValue() && !(t & (ItemFlag::Group | ItemFlag::Background));
    // Missing view settings count as user-defined here; otherwise view type 6 is needed.
    case 50: return IsVisible(49) && (!v || v->viewType == 6);
    case 51:
    case 52:
    case 54: return display && HasValue() && !(t & ItemFlag::Background);
    // Item 21 has a colour outside displays as well; PrepareItem creates the view settings it
    // needs on a controller.
    case 53: return (display && HasValue() && !IsImage()) || id == 21;
    // 0x40 is the "own" bit of the font style, so the detail row appears when the style is not
    // inherited.
    case 55: return IsVisible(51) && v && (v->viewFlags & 0x40);
    case 56: return display && HasValue() && !(t & ItemFlag::Group);
    case 57: return (t & ItemFlag::Aged) && kind != LayoutKindExport;
    case 58: return (t & ItemFlag::Aged) && display && p.staleAge != 0;
    case 59:
    case 60:
    {
        // For sub-items, the choice of stale value depends on whether the parent ages, since the
        // age belongs to the parent, while the stale text depends on the sub-item's own mode being
        // 2. A sub-item without a parent shows neither row.
        if ((t & ItemFlag::SubItem) && !(t & ItemFlag::StaleExempt))
        {
            const CRynexItem* parent = Parent();
            if (!parent)
                return false;
            if (row == 59)
                return (GetItemTypeFlags(parent->itemId) & ItemFlag::Aged) && kind != LayoutKindExport;
            return p.staleMode == 2;
        }
        // A group item has no stale mode row; its text row appears as soon as its age is above
        // zero.
        if (row == 60 && (t & ItemFlag::Group))
            return (t & ItemFlag::Aged) && p.staleAge > 0 && kind != LayoutKindExport;
        return false;
    }
    default: return false;
    }
}

std::string ItemPropertyGrid::Label(int row) const
{
    // More than one operator can't be shown as one value, so the label changes together with the
    // text from GetOperatorValueText.
    if (row == 42 && m_item && m_item->property.nrFormat && m_item->property.nrFormat->operators.size() > 1)
        return "Combination:";
    return GetPropertyRow(row).label;
}

// Returns the stored setting as the code that Choices lists for the row, so ListText can match the
// two. Rows edited as plain text have no code and give 0, as does a null item. A new list row
// needs a case here, in Choices and in Read.
std::int32_t ItemPropertyGrid::Value(int row) const
{
    if (!m_item)
        return 0;
    const CRynexItem& item = *m_item;
    const CRynexProperty& p = item.property;
    const CRynexViewProperty* v = p.viewProperty.get();
    const auto& ids = item.sourceIds;
    const std::uint32_t flags = p.flags;
    switch (row)
    {
    case 0: return v ? v->graphicType : 0;
    case 1: return v ? v->lineType : 0;
    case 2: return p.source;
    case 4: return p.layer;
    case 5: return p.attribute;
    case 6: return ids[Slot::SlotObject1];
    case 7: return item.index;
    case 8: return ids[Slot::SlotAnchor];
    case 9:
    case 10: return ids[Slot::SlotSystem1];
    case 11: return ids[Slot::SlotObservation1];
    case 14: return ids[Slot::SlotMonitor];
    case 15: return ids[Slot::SlotStrategy];
    case 16: return ids[Slot::SlotTideSource];
    case 17: return ids[Slot::SlotNode1];
    case 18: return ids[Slot::SlotAdjustment1];
    case 19: return ids[Slot::SlotHead];
    case 20: return p.textFormat ? p.textFormat->type : 0;
    case 21: return p.nrFormat ? p.nrFormat->type : 0;
    case 22: return p.geoFormat ? p.geoFormat->type : 0;
    case 23: return p.timeFormat ? p.timeFormat->type : 0;
    case 26:
        if (!p.timeFormat)
            return 0;
        // The local flag wins over the stored zone, and -14 is the code of the local entry in the
        // zone list.
        return (p.timeFormat->flags & CRynexTimeFormat::FlagLocal) ? -14 : p.timeFormat->zone;
    case 28:
        // The code of a datum is its flag bit, so 0x20 is returned as 32. If several were set, the
        // first in this order would win; Read keeps at most one through SetOneOf.
        for (const std::uint32_t bit : {0x2u, 0x20u, 0x40u, 0x80u, 0x100u})
            if (flags & bit)
                return static_cast<std::int32_t>(bit);
        return 0;
    case 29:
    case 35: return p.parameter;
    case 30: return (flags & 0x1) ? 1 : 0;
    case 31: return (flags & 0x8) ? 1 : 0;
    case 32: return p.textFormat && (p.textFormat->flags & 1) ? 1 : 0;
    case 33: return p.unitType;
    case 34: return (flags & 0x200) ? 1 : 0;
    case 36: return ids[Slot::SlotNode2];
    case 37: return ids[Slot::SlotAdjustment2];
    case 38:
        for (const std::uint32_t bit : {0x400u, 0x800u, 0x1000u, 0x2000u})
            if (flags & bit)
                return static_cast<std::int32_t>(bit);
        return 0;
    case 39: return (flags & 0x4) ? 1 : 0;
    case 40: return (flags & 0x10) ? 1 : 0;
    case 41:
    {
        const std::size_t count = p.nrFormat ? p.nrFormat->operators.size() : 0;
        // Any number of operators above one is shown as 26, the "[Combination]" entry.
        return count == 0 ? 0 : count == 1 ? p.nrFormat->operators.front().type : 26;
    }
    case 47: return v ? v->penWidth : 0;
    case 49: return v ? v->viewType : 0;
    case 51:
        if (!v)
            return -1;
        // The own bit is tested first, then the parent bit; what remains counts as from the
        // display. The codes -2 and -1 are those of the inherited entries, and an own font gives
        // 0. The size and style rows follow the same order with their bits shifted by 8 and 4, but
        // return the own value itself.
        return (v->viewFlags & 0x4) ? 0 : (v->viewFlags & 0x2) ? -2 : -1;
    case 52:
        if (!v)
            return -1;
        return (v->viewFlags & 0x400) ? v->fontSize : (v->viewFlags & 0x200) ? -2 : -1;
    case 53:
    {
        // A colour is stored twice, as an RGB value and as a palette index, and FlagRgb of the
        // display selects which one is in use. Without view settings the result is -1, the code of
        // "[From Display]".
        const bool rgb = m_document.layout->header.display.flags & CQDisplay::FlagRgb;
        return v ? (rgb ? v->fontRgb : v->fontS52) : -1;
    }
    case 54:
        if (!v)
            return -1;
        return (v->viewFlags & 0x40) ? v->fontProperty : (v->viewFlags & 0x20) ? -2 : -1;
    case 58:
    {
        const bool rgb = m_document.layout->header.display.flags & CQDisplay::FlagRgb;
        return v ? (rgb ? v->staleRgb : v->staleS52) : 0;
    }
    case 59: return p.staleMode;
    default: return 0;
    }
}

// Builds the choices afresh on each call, so the name reflects the current lists. Empty means that
// the stored code is not listed; Text turns this into a placeholder for some rows, and PrepareItem
// takes it as a sign to choose anew.
std::string ItemPropertyGrid::ListText(int row) const
{
    EditorChoices choices;
    Choices(row, choices);
    const std::int32_t value = Value(row);
    for (std::size_t i = 0; i < choices.values.size(); ++i)
        if (choices.values[i] == value)
            return choices.names[i];
    return {};
}

// Text rows format their value here, and list and colour rows fall through to the name of their
// code. The bracketed placeholders are also what IsRed and IsGrey compare against, so a changed
// wording must be changed there too.
std::string ItemPropertyGrid::Text(int row) const
{
    if (!m_item)
        return {};
    const CRynexItem& item = *m_item;
    const CRynexProperty& p = item.property;
    const CRynexViewProperty* v = p.viewProperty.get();
    switch (row)
    {
    case 3:
        // Shows the file name without its folder, although the full path is stored.
        return p.fileName.empty() ? "[not selected]"
                                  : std::filesystem::path(p.fileName).filename().string();
    case 12:
    case 13:
    case 44:
    // These four rows edit the same id list of the item, and a comment that is not normal text
    // uses it too. The visibility rules keep the four from appearing together.
    case 45: return item.GetIdListText();
    case 24: return p.GetFormatSpecifier();
    case 25:
        return p.textFormat && p.textFormat->type == 1 ? item.GetValueText() : item.GetIdListText();
    case 27: return p.timeFormat ? Format("%.3lf", p.timeFormat->userOffset) : std::string();
    case 42: return GetOperatorValueText(*m_document.layout, item);
    case 43:
        if (p.HasTranslatorRules())
            return p.translator->Describe();
        return item.GetNoDataText().empty() ? "[None]" : "[" + item.GetNoDataText() + "]";
    case 46:
        if (!v)
            return {};
        // Sizes from 1 up are percentages, so 80 gives "80%". -1 and -2 name a stretch direction,
        // and what remains, such as 0, reads "[Full Stretch]".
        if (v->percentage >= 1)
            return std::to_string(v->percentage) + "%";
        return std::string("[") + (v->percentage == -1 ? "Horizontal" : v->percentage == -2 ? "Vertical" : "Full") +
               " Stretch]";
    case 48: return v ? std::to_string(v->brightness) + "%, " + std::to_string(v->contrast) + "%" : std::string();
    case 50: return v ? v->GetViewSpecifier() : std::string();
    case 55: return v ? FontStyleText(v->fontProperty) : std::string();
    case 56: return v ? std::to_string(v->row) + ", " + std::to_string(v->column) : std::string();
    case 57: return FormatStaleAge(p.staleAge);
    case 60: return p.staleText;
    default: break;
    }
    if (GetPropertyRow(row).cell != PropertyCell::List && GetPropertyRow(row).cell != PropertyCell::Colour)
        return {};
    std::string text = ListText(row);
    // In these rows, an unlisted code points to something the lists do not contain, so it is shown
    // as unknown instead of blank.
    const bool unknownWhenEmpty = IsOneOf(row, {4, 9, 10, 11, 17, 18, 36, 37});
    if (text.empty() && unknownWhenEmpty)
        return "[unknown]";
    if (text.empty() && (row == 29 || row == 35))
        return "[not selected]";
    return text;
}

// Red marks a setting that is missing or refers to something not listed. The judgement is made on
// the shown text as well as on the stored value, so it follows the lists as they are at the moment
// of the call.
bool ItemPropertyGrid::IsRed(int row) const
{
    if (!m_item)
        return false;
    const std::string text = Text(row);
    switch (row)
    {
    case 3:
    {
        std::error_code error;
        // The overload with an error code does not throw; a path that can't be examined is treated
        // like a missing file and shown red.
        return m_item->property.fileName.empty() || !std::filesystem::exists(m_item->property.fileName, error);
    }
    case 4: return m_item->property.layer == -1 || text == "[unknown]" || text == "[not selected]";
    case 9:
    case 10: return Value(row) == 0 || text == "[unknown]";
    case 11:
    case 17: return Value(row) == 0 || text == "[unknown]" || text == "[not selected]";
    case 18:
    case 37: return text == "[unknown]";
    case 29:
    case 35: return text == "[not selected]";
    default: return false;
    }
}

// The comparison node is optional, so its absence is grey, not red. Code 0 is "[none]";
// "[Unfiltered]" with code -3 is a real choice and stays normal.
bool ItemPropertyGrid::IsGrey(int row) const
{
    if (row != 36 || !m_item)
        return false;
    const std::string text = Text(row);
    return Value(row) == 0 || text == "[unknown]" || text == "[not selected]";
}

bool ItemPropertyGrid::IsReadOnly(int row) const
{
    const PropertyCell cell = GetPropertyRow(row).cell;
    if (cell == PropertyCell::ReadOnlyButton)
        return true;
    if (row == 42 && m_item)
    {
        // A typed operand makes sense just for a single operator of type 1 to 6. For a combination
        // or a period the text is a summary that could not be read back, so the cell is closed and
        // the change goes through the button's editor.
        const auto* nr = m_item->property.nrFormat.get();
        if (!nr || nr->operators.size() != 1 || nr->operators.front().type < 1 || nr->operators.front().type > 6)
            return true;
    }
    const std::int32_t locks = m_document.layout->header.readonlyFlags;
    // There are two locks: rows that choose where the data comes from follow the data lock, the
    // others the layout lock. The system row 9 is thus closed by ReadonlyData, while the colour
    // row 53 is closed by ReadonlyLayout.
    const bool dataRow = (row >= 6 && row <= 19) || IsOneOf(row, {29, 36, 37, 44, 45, 46});
    return dataRow ? (locks & CRynexHeader::ReadonlyData) != 0 : (locks & CRynexHeader::ReadonlyLayout) != 0;
}

// Fills the names and codes of a list row in the order shown. There are two kinds of case: those
// that fill the result themselves return, and those that fill texts and values break, so that the
// conversion at the end runs. A case that ends the wrong way loses its entries.
void ItemPropertyGrid::Choices(int row, EditorChoices& choices) const
{
    choices.Clear();
    if (!m_item)
        return;
    const CRynexItem& item = *m_item;
    const std::uint32_t t = TypeFlags();
    const int id = item.itemId;
    const ChoiceSources sources = m_document.Sources();
    ChoiceTexts texts;
    ChoiceValues values;
    std::vector<std::string> names;
    std::vector<int> numbers;
    switch (row)
    {
    case 0: GetBackgroundKindChoices(texts, values); break;
    case 1: GetGridLineStyleChoices(texts, values); break;
    case 2: GetGridSourceChoices(id, texts, values, m_document.Kind() != LayoutKindExport); break;
    case 4: FillGridLayerChoices(sources, &item, choices); return;
    case 5: GetGridStatisticChoices(id, texts, values); break;
    case 6: FillObjectChoices(sources, choices); return;
    case 7: FillMainlineChoices(choices); return;
    case 8: FillAnchorChoices(sources, id, choices); return;
    case 9: FillSystemChoices(sources, id, choices); return;
    case 10: FillPointDataSystemChoices(sources, item, choices); return;
    case 11: FillObservationChoices(sources, item.sourceIds[Slot::SlotSystem1], choices); return;
    case 14: FillMonitorChoices(sources, choices); return;
    case 15: FillObjectTideChoices(sources, item.sourceIds[Slot::SlotObject1], choices); return;
    case 16: FillTideGaugeChoices(sources, choices); return;
    case 17:
        FillNodeChoices(sources, id, item.sourceIds[Slot::SlotSystem1], id == 406, choices);
        return;
    case 18:
    case 37: FillComputationChoices(sources, m_document.Kind() == LayoutKindExport, choices); return;
    case 19: choices.Add("Head 1", 0); choices.Add("Head 2", 1); return;
    case 20:
        // The codes must agree with the other methods: 1 is plain text, 2 opens the user-defined
        // row, 3 and 4 keep the comment as character codes in the id list. Comments have no entry
        // for 2, and other items none for 3 and 4.
        if (t & ItemFlag::Comment)
        {
            choices.Add("Normal Text", 1);
            choices.Add("Binary", 3);
            choices.Add("Linefeed", 4);
        }
        else
        {
            choices.Add("Normal Text", 1);
            choices.Add("User Defined", 2);
        }
        return;
    case 21: GetNrFormatTypeChoices(id, names, numbers); FromIntLists(names, numbers, choices); return;
    case 22: FillGeoFormatTypeChoices(texts, values); break;
    case 23: GetTimeFormatTypeChoices(names, numbers); FromIntLists(names, numbers, choices); return;
    case 26:
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        // tm_gmtoff is in seconds east of UTC and includes daylight saving: 7200 gives 2.0 and
        // 19800 gives 5.5.
        FillTimeZoneChoices(static_cast<double>(local.tm_gmtoff) / 3600.0, choices);
        return;
    }
    case 28:
    {
        const bool noWaterLevels = IsOneOf(m_hostedPage, {32, 12, 23});
        const auto& d = m_document.datumNames;
        GetHeightReferenceChoices(texts, values, t, noWaterLevels, {d[0], d[1], d[2]});
        break;
    }
    case 29:
    case 35: GetItemParameterChoices(id, names, numbers, false); FromIntLists(names, numbers, choices); return;
    case 30:
    case 31:
    case 32: GetYesNoChoices(texts, values); break;
    case 33: GetUnitChoices(t, texts, values); break;
    case 34: GetRangeKindChoices(texts, values); break;
    case 36:
    {
        EditorChoices nodes;
        FillNodeChoices(sources, id, 0, true, nodes);
        choices.Add("[none]", 0);
        choices.Add("[Unfiltered]", -3);
        // Entries of the node list that are not positive are skipped, because this row supplies
        // its own special entries, 0 and -3, ahead of the real nodes.
        for (std::size_t i = 0; i < nodes.names.size(); ++i)
            if (nodes.values[i] > 0)
                choices.Add(nodes.names[i], nodes.values[i]);
        return;
    }
    case 38: GetOrientationChoices(texts, values); break;
    case 39: GetReferenceChoices(texts, values, id); break;
    case 40: GetRotationConventionChoices(texts, values); break;
    case 41:
        choices.Add("[None]", 0);
        GetOperatorChoices(true, names, numbers);
        for (std::size_t i = 0; i < names.size(); ++i)
            choices.Add(names[i], numbers[i]);
        // 26 is a display state: it names what is there when the item has several operators, and
        // choosing it leaves them as they are.
        choices.Add("[Combination]", 26);
        return;
    case 47: for (int width = 1; width <= 8; ++width) choices.Add(std::to_string(width), width); return;
    case 49: GetViewTypeChoices(texts, values); break;
    case 51: if (IsDisplay()) FillFontNameChoices(sources, &item, choices); return;
    case 52: if (IsDisplay()) FillFontSizeChoices(sources, &item, choices); return;
    case 54: if (IsDisplay()) FillFontPropertyChoices(sources, &item, choices); return;
    case 53:
    case 58:
        // The stale colour cannot be inherited, so the negative entries belong to the font colour
        // of a display, and "[From Parent]" to sub-items alone.
        if (row == 53 && IsDisplay())
        {
            if (t & ItemFlag::SubItem)
                choices.Add("[From Parent]", -2);
            choices.Add("[From Display]", -1);
        }
        // With RGB colours there is no list to choose from, so a real colour matches no entry and
        // ReadColour has to store its number. Otherwise the 24 palette indices 0 to 23 are the
        // codes.
        if (!(m_document.layout->header.display.flags & CQDisplay::FlagRgb))
            for (int index = 0; index < 24; ++index)
                choices.Add(GetPaletteColorName(index), index);
        return;
    case 59: GetStaleValueChoices(texts, values); break;
    default: return;
    }
    FromLayoutLists(texts, values, choices);
}

// Describes how a colour cell is to be drawn and picked. Rows that hold no colour in this kind of
// layout get the default specification, which ReadColour checks for by its mode.
ColourCellSpec ItemPropertyGrid::ColourCell(int row) const
{
    ColourCellSpec spec;
    if (!m_item)
        return spec;
    const bool colourRow = IsDisplay() ? (row == 53 || row == 58)
                                       : (row == 53 && m_document.Kind() == LayoutKindController);
    if (!colourRow)
        return spec;
    const bool rgb = m_document.layout->header.display.flags & CQDisplay::FlagRgb;
    spec.mode = rgb ? ColourCellMode::Rgb : ColourCellMode::Palette;
    spec.value = Value(row);
    if (IsDisplay())
    {
        EditorChoices choices;
        Choices(row, choices);
        // Negative codes are the inherited entries, which a colour picker can't offer by itself.
        // The font colour of a sub-item gets two of them, -2 and -1; the stale colour gets none.
        for (std::size_t i = 0; i < choices.names.size(); ++i)
            if (choices.values[i] < 0)
                spec.extras.emplace_back(choices.names[i], choices.values[i]);
    }
    return spec;
}

// A value that is in the list is passed to Read by its name, so both ways of entry end in the same
// code. An RGB number is not in the list and is stored directly: -1 goes through "[From Display]",
// while 255 is written to fontRgb.
ItemPropertyGrid::ReadResult ItemPropertyGrid::ReadColour(int row, std::int32_t value)
{
    EditorChoices choices;
    Choices(row, choices);
    for (std::size_t i = 0; i < choices.names.size(); ++i)
        if (choices.values[i] == value)
            return Read(row, choices.names[i]);
    ReadResult result;
    CRynexViewProperty* v = m_item ? m_item->property.viewProperty.get() : nullptr;
    const bool rgb = m_document.layout->header.display.flags & CQDisplay::FlagRgb;
    // Without view settings, in palette mode, for a negative value or for a row without a colour,
    // nothing is stored and the result reports no change.
    if (!v || !rgb || value < 0 || ColourCell(row).mode == ColourCellMode::None)
        return result;
    std::int32_t& target = row == 53 ? v->fontRgb : v->staleRgb;
    result.changed = target != value;
    target = value;
    return result;
}

// Turns the text of a cell into a setting of the item. List and colour rows first get the code of
// the name; text rows parse the text in their case. The result says whether the item changed,
// whether the rows must be rebuilt because others depend on this one, and whether the entry was
// refused.
ItemPropertyGrid::ReadResult ItemPropertyGrid::Read(int row, const std::string& text)
{
    ReadResult result;
    if (!m_item)
        return result;
    CRynexItem& item = *m_item;
    CRynexProperty& p = item.property;
    CRynexViewProperty* v = p.viewProperty.get();
    auto& ids = item.sourceIds;
    std::int32_t value = -1;
    if (GetPropertyRow(row).cell == PropertyCell::List || GetPropertyRow(row).cell == PropertyCell::Colour)
    {
        EditorChoices choices;
        Choices(row, choices);
        // Names are compared without regard to case and the first match wins. If none matches, the
        // value stays -1.
        for (std::size_t i = 0; i < choices.names.size(); ++i)
            if (::strcasecmp(choices.names[i].c_str(), text.c_str()) == 0)
            {
                value = choices.values[i];
                break;
            }
    }
    // Reports a change just when the value differs. The lambda after it reports one without
    // comparing, so cases that call it with no test of their own count re-entering the same value
    // as a change.
    const auto store = [&result](std::int32_t& target, std::int32_t newValue) {
        if (target != newValue)
        {
            target = newValue;
            result.changed = true;
        }
    };
    const auto always = [&result] { result.changed = true; };
    switch (row)
    {
    case 0: if (v) store(v->graphicType, value); break;
    case 1: if (v) store(v->lineType, value); break;
    // The source decides whether the file, layer and system rows are visible, so the grid must be
    // rebuilt. Codes outside 1 to 5 are stored as 0.
    case 2: store(p.source, value >= 1 && value <= 5 ? value : 0); result.rebuild = true; break;
    case 4: store(p.layer, value); result.rebuild = true; break;
    case 5: store(p.attribute, value); break;
    // Item 467 also has a tide strategy row, whose list is filled for the chosen vessel, so that
    // list has to be made again.
    case 6: store(ids[Slot::SlotObject1], value); result.rebuild = item.itemId == 467; break;
    case 7: store(item.index, value); break;
    case 8: store(ids[Slot::SlotAnchor], value); break;
    case 9:
    // The observation row appears just when a system is set, and its list is made for that system.
    case 10: store(ids[Slot::SlotSystem1], value); result.rebuild = true; break;
    case 11: store(ids[Slot::SlotObservation1], value); break;
    case 12:
    case 13:
    case 44:
    case 45:
        // Compared with the shown text before normalising, so that leaving a cell untouched does
        // not rewrite the list.
        if (text != item.GetIdListText())
        {
            item.SetIdListText(NormalizeIdListText(text));
            always();
        }
        break;
    case 14: store(ids[Slot::SlotMonitor], value); break;
    case 15: store(ids[Slot::SlotStrategy], value); break;
    case 16: store(ids[Slot::SlotTideSource], value); break;
    case 17: store(ids[Slot::SlotNode1], value); break;
    case 18: store(ids[Slot::SlotAdjustment1], value); break;
    case 19: store(ids[Slot::SlotHead], value); break;
    case 20:
        if (!p.textFormat)
            break;
        store(p.textFormat->type, value);
        // A linefeed has fixed content, carriage return and line feed, so the codes are set to
        // "13, 10" and any previous comment codes are replaced. The trimmed comparison avoids
        // rewriting a list that differs just in outer blanks. The rebuild lets the comment row
        // show the new codes.
        if (value == 4)
        {
            const std::string list = Kve::TrimText(item.GetIdListText(), " \t");
            if (list != "13, 10")
            {
                item.SetIdListText("13, 10");
                result.changed = result.rebuild = true;
            }
        }
        break;
    case 21: if (p.nrFormat) store(p.nrFormat->type, value); break;
    case 22: if (p.geoFormat) store(p.geoFormat->type, value); break;
    case 23: if (p.timeFormat) store(p.timeFormat->type, value); break;
    case 24:
        if ((p.nrFormat || p.geoFormat || p.timeFormat) && text != p.GetFormatSpecifier())
        {
            p.SetFormatSpecifier(text);
            always();
        }
        break;
    case 25:
        if (!(TypeFlags() & ItemFlag::Comment) || !p.textFormat)
            break;
        // Type 1 keeps the comment as plain text in its original case; the other types keep it in
        // the id list, in upper case. Text chooses between the same two places by the same test.
        if (p.textFormat->type == 1)
        {
            if (text != item.GetValueText())
            {
                item.SetValueText(text);
                always();
            }
        }
        else if (text != item.GetIdListText())
        {
            std::string upper = text;
            // Taking the character as unsigned matters, since toupper is undefined for negative
            // values other than EOF.
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            item.SetIdListText(upper);
            always();
        }
        break;
    case 26:
        if (!p.timeFormat)
            break;
        // Flag and zone are written together: choosing local time sets the flag, and any other
        // entry clears it, so that the stored zone takes effect again.
        SetBit(p.timeFormat->flags, CRynexTimeFormat::FlagLocal, value == -14);
        store(p.timeFormat->zone, value);
        break;
    case 27:
        // Text that is not a number is refused before anything is written, so the old offset
        // stays.
        if (p.timeFormat && !ReadFieldNumber(text))
            result.refused = true;
        else if (p.timeFormat && ReadRealNumber(text) != p.timeFormat->userOffset)
        {
            p.timeFormat->userOffset = ReadRealNumber(text);
            always();
        }
        break;
    case 28: SetOneOf(p.flags, {0x2, 0x20, 0x40, 0x80, 0x100}, value); always(); break;
    case 29:
    case 35: p.parameter = value; result.reload = true; always(); break;
    case 30: SetBit(p.flags, 0x1, value == 1); always(); break;
    case 31: SetBit(p.flags, 0x8, value == 1); always(); break;
    case 32: if (p.textFormat) { SetBit(p.textFormat->flags, 1, value == 1); always(); } break;
    case 33:
        // Units outside 1 to 29 are stored as 0. The factor must be updated after the unit is set.
        p.unitType = value >= 1 && value <= 29 ? value : 0;
        p.UpdateUnitFactor();
        always();
        break;
    case 34: SetBit(p.flags, 0x200, value == 1); always(); break;
    case 36: store(ids[Slot::SlotNode2], value); break;
    case 37: store(ids[Slot::SlotAdjustment2], value); break;
    case 38: SetOneOf(p.flags, {0x400, 0x800, 0x1000, 0x2000}, value); always(); break;
    case 39: SetBit(p.flags, 0x4, value == 1); always(); break;
    case 40: SetBit(p.flags, 0x10, value == 1); always(); break;
    case 41: return ReadOperatorChoice(value);
    case 42: return ReadOperatorValue(text);
    case 46: if (v) store(v->percentage, ClampImageSize(ReadWholeNumber(text))); break;
    case 47: if (v) store(v->penWidth, value); break;
    case 48:
        if (v)
        {
            std::tie(v->brightness, v->contrast) = ReadBrightnessContrast(text, v->brightness, v->contrast);
            always();
        }
        break;
    case 49: if (v) store(v->viewType, value); break;
    case 51:
    case 52:
    case 54: return ReadInheritance(row, text, value);
    case 53:
        // Just the field of the active colour mode is written; the colour of the other mode keeps
        // its value.
        if (v)
            store((m_document.layout->header.display.flags & CQDisplay::FlagRgb) ? v->fontRgb : v->fontS52, value);
        break;
    case 56:
        if (v)
        {
            std::tie(v->row, v->column) = ReadRowColumn(text);
            always();
        }
        break;
    case 57:
        if (!ReadFieldNumber(StaleAgeNumber(text)))
            result.refused = true;
        else if (StaleAgeOfText(text) != p.staleAge)
        {
            p.staleAge = StaleAgeOfText(text);
            always();
        }
        // Requested even when the age is refused or unchanged. The stale colour and, for groups,
        // the stale text appear or vanish with an age of zero.
        result.rebuild = true;
        break;
    case 58:
        if (v)
            store((m_document.layout->header.display.flags & CQDisplay::FlagRgb) ? v->staleRgb : v->staleS52, value);
        break;
    case 59: store(p.staleMode, value); break;
    case 60:
        if (text != p.staleText)
        {
            p.staleText = NormalizeStaleText(text);
            always();
        }
        break;
    default: break;
    }
    return result;
}

// Changes the list of operators to fit the chosen type. "[None]" empties it, and "[Combination]"
// leaves it alone. A single operator keeps its operand, while none or several are replaced by one
// new operator. Read has already ruled out a null item.
ItemPropertyGrid::ReadResult ItemPropertyGrid::ReadOperatorChoice(std::int32_t value)
{
    ReadResult result;
    auto* nr = m_item->property.nrFormat.get();
    if (!nr)
        return result;
    result.changed = true;
    auto& operators = nr->operators;
    if (value == 0)
        operators.clear();
    else if (value == 26)
        return result;
    else if (operators.size() == 1)
    {
        auto& op = operators.front();
        op.type = value;
        // Truncation must come before the test for zero. Switching to OperatorMod with operand 0.4
        // first gives 0, which is then raised to 1 with a beep, as dividing by zero has no result;
        // 2.7 simply becomes 2.
        if (value == OperatorMod || value == OperatorWhole)
            op.operand = std::trunc(op.operand);
        if ((value == OperatorDiv || value == OperatorMod) && op.operand == 0)
        {
            op.operand = 1;
            result.beep = true;
        }
    }
    else
    {
        operators.clear();
        CRynexNrFormat::COperator op;
        op.type = value;
        operators.push_back(op);
    }
    return result;
}

ItemPropertyGrid::ReadResult ItemPropertyGrid::ReadOperatorValue(const std::string& text)
{
    ReadResult result;
    auto* nr = m_item->property.nrFormat.get();
    // A combination has no single operand to set, so nothing happens unless there is exactly one
    // operator.
    if (!nr || nr->operators.size() != 1)
        return result;
    auto& op = nr->operators.front();
    result.changed = true;
    // Three outcomes: a constant that suits the operator type is stored, text that is not a number
    // is refused, and a number that does not suit the type leaves the operand as it was and beeps.
    if (const auto constant = OperatorConstantOfText(op.type, text))
        op.operand = *constant;
    else if (!ReadFieldNumber(text))
        result.refused = true;
    else
        result.beep = true;
    return result;
}

// Handles font, size and style alike: each is taken from the display, taken from the parent or set
// on the item, and the choice is kept as one of three bits in viewFlags.
ItemPropertyGrid::ReadResult ItemPropertyGrid::ReadInheritance(int row, const std::string& text, std::int32_t value)
{
    ReadResult result;
    CRynexViewProperty* v = m_item->property.viewProperty.get();
    if (!v)
        return result;
    // The shift moves the three bits to the trait's own hex digit: font 0, style 4, size 8. For
    // size they become 0x100, 0x200 and 0x400, the bits Value tests.
    const std::int32_t shift = row == 51 ? 0 : row == 52 ? 8 : 4;
    const std::int32_t display = 0x1 << shift, parent = 0x2 << shift, own = 0x4 << shift;
    const std::int32_t flags = v->viewFlags;
    const std::string name = v->fontName;
    const std::int32_t size = v->fontSize, style = v->fontProperty;
    // Clears the digit of this trait alone. Choosing style code 1 with flags 0x111 gives 0x101
    // here and 0x141 after the own bit is set; font and size still come from the display.
    v->viewFlags &= ~(display | parent | own);
    if (text == "[From Display]")
        v->viewFlags |= display;
    if (text == "[From Parent]")
        v->viewFlags |= parent;
    // The inherited entries have negative codes and set no own bit. A size must be at least 1,
    // whereas 0 is valid for the font and for the style, where it means normal.
    if (value >= (row == 52 ? 1 : 0))
    {
        v->viewFlags |= own;
        if (row == 51)
            v->fontName = text;
        else if (row == 52)
            v->fontSize = value;
        else
            v->fontProperty = value;
    }
    // Compared with the values saved before the edit, so choosing the current setting again
    // reports no change. An inherited choice leaves the item's own font, size and style stored.
    result.changed = flags != v->viewFlags || name != v->fontName || size != v->fontSize || style != v->fontProperty;
    return result;
}

// Gives the name, file extension and project folder code for the file dialog. Other items have no
// file to choose: the result is false and kind is left as it was.
bool ItemPropertyGrid::GetFileKind(FileKind& kind) const
{
    if (!m_item)
        return false;
    switch (m_item->itemId)
    {
    case 69: kind = {"Image", "*", 128}; return true;
    case 708: kind = {"Sounding Grid", "grd", 4}; return true;
    case 720: kind = {"Tovra Processing", "ywd", 256}; return true;
    default: return false;
    }
}

// The full path is stored as given, without checking that the file exists; IsRed shows that later.
// An empty path cannot be used to clear the file name.
bool ItemPropertyGrid::SetChosenFile(const std::string& path)
{
    if (!m_item || path.empty() || path == m_item->property.fileName)
        return false;
    m_item->property.fileName = path;
    return true;
}

// Just the layout lock counts here, not the data lock, and visibility is not tested. The rows must
// match the cases in OnItemGridButton, which also relies on the null check made here.
bool ItemPropertyGrid::ButtonAllowed(int row) const
{
    if (!m_item || !IsOneOf(row, {3, 24, 42, 43, 50, 55}))
        return false;
    return (m_document.layout->header.readonlyFlags & CRynexHeader::ReadonlyLayout) == 0;
}
