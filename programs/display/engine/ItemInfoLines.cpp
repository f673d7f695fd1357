/*
 * Builds the tip's lines by testing catalogue flags in a fixed order, so the sequence of the tests
 * is the sequence of the lines. Background items leave early through GraphicLines, which throws
 * away what the caller had collected; other items append to it. Flags from the catalogue say
 * whether a line applies to this kind of item, while the bits in the item's own property choose
 * its wording.
 */
#include "programs/display/engine/ItemInfoLines.h"

#include "core/PathHelpers.h"
#include "core/StringUtilities.h"
#include "layout/CGridMap.h"
#include "layout/ChoiceLists.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/ItemCatalogue.h"
#include "programs/display/engine/ItemTextParts.h"

#include <algorithm>
#include <cctype>

namespace Kve
{
namespace
{

// Property flags.
constexpr std::uint32_t kNodeDeskewed = 0x1;
// Picks option text 1 of the item instead of option text 0.
constexpr std::uint32_t kReferenceChoice = 0x4;
constexpr std::uint32_t kCorrectionApplied = 0x8;
constexpr std::uint32_t kRotationXyz = 0x10;

std::string Upper(std::string text)
{
    // The character is taken as unsigned because toupper is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The clearing comes before the view check, so a picture item without view settings leaves an
// empty list.
void GraphicLines(const CRynexItem& item, std::vector<std::string>& lines)
{
    lines.clear();
    const CRynexViewProperty* view = item.property.viewProperty.get();
    if (!view)
        return;
    if (view->graphicType == 0)
    {
        lines.push_back("IMAGE");
        if (!item.property.fileName.empty())
        {
            lines.push_back("[" + path_filename(item.property.fileName) + "]");
            // Below 1 the percentage selects a fitting mode (see ImageItemBox) and there is no
            // size for the wheel to change, so the hint is left out.
            if (view->percentage >= 1)
                lines.push_back("(Use Ctrl+Mousewheel to resize)");
        }
        return;
    }
    // The whole phrase is put in capitals, so a style named "Dash" would read "DASH LINE".
    lines.push_back(Upper(GetGridLineStyleName(view->lineType) + " Line"));
    lines.push_back("(Use Ctrl+Mousewheel to Increase/Decrease Line Width)");
}

// The time reference in the words of the tip (the stray bracket of the
// user-offset text is the display's own).
std::string TimeReferenceLine(const CRynexTimeFormat& format)
{
    // The local flag outranks the zone, whose value is then ignored.
    if (format.flags & CRynexTimeFormat::FlagLocal)
        return "Local Time";
    switch (format.zone)
    {
    case 0: return "UTC";
    case CRynexTimeFormat::kZoneGps: return "GPS";
    case CRynexTimeFormat::kZoneUserOffset: return format_string("UTC%+.1lfsec]", format.userOffset);
    // The sign is always written: zone 3 gives "UTC+3hr" and zone -5 gives "UTC-5hr".
    default: return format_string("UTC%+dhr", format.zone);
    }
}

// Each operator is followed by a blank, so the line ends in one too.
std::string OperatorLine(const CRynexNrFormat& format)
{
    std::string line = "Operator: ";
    for (const auto& op : format.operators)
        line += GetOperatorText(op) + " ";
    return line;
}

} // namespace

void GetItemInfoLines(const CRynexItem& item, std::vector<std::string>& lines)
{
    const std::uint32_t flags = GetItemTypeFlags(item.itemId);
    if (flags & ItemFlag::Background)
    {
        GraphicLines(item, lines);
        return;
    }
    const CRynexProperty& property = item.property;
    lines.push_back(GetItemName(item.itemId));
    if (flags & ItemFlag::GridLayer)
        lines.push_back(GetItemStatisticText(item));
    if (flags & ItemFlag::Parameter)
        lines.push_back(GetItemParameterName(item.itemId, property.parameter));
    // Tests the unit flags alone, whereas GetItemTextKinds also rules out the percentage ids.
    if (flags & kItemUnitFlags)
        lines.push_back("Unit: " + property.GetUnitText());
    if (flags & ItemFlag::Reference)
        lines.push_back("Reference: "
                        + GetItemOptionText(item.itemId, (property.flags & kReferenceChoice) ? 1 : 0, false));
    // A duration has no reference to name, even when it carries a time format.
    if (property.timeFormat && !(flags & ItemFlag::Duration))
        lines.push_back(TimeReferenceLine(*property.timeFormat));
    if ((flags & ItemFlag::Rotation) && (property.flags & kRotationXyz))
        lines.push_back("Rotation: XYZ");
    if (flags & ItemFlag::Deskew)
        lines.push_back(std::string("Node Deskewed: ") + ((property.flags & kNodeDeskewed) ? "Yes" : "No"));
    if (flags & ItemFlag::Datum)
        lines.push_back("On " + property.GetHeightReferenceText() + " Datum");
    if (flags & ItemFlag::ApplyCmO)
        lines.push_back(std::string("C-O ") + ((property.flags & kCorrectionApplied) ? "" : "Not ") + "Applied");
    // An empty operator list is skipped, as it would leave a bare "Operator: " line.
    if ((flags & ItemFlag::Number) && property.nrFormat && !property.nrFormat->operators.empty())
        lines.push_back(OperatorLine(*property.nrFormat));
}

} // namespace Kve
