/*
 * Turns an item's catalogue flags, id and property into the short words that display texts and tip
 * lines share. The item functions test the catalogue flag first and return an empty string when
 * the item is not of that kind, so callers may ask without checking.
 */
#include "programs/display/engine/ItemTextParts.h"

#include "core/StringUtilities.h"
#include "grids/GridCodec.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"

namespace Kve
{
namespace
{

constexpr std::uint32_t kCorrectionApplied = 0x8;
constexpr int kUsedCorrectionItem = 185;

// Both ranges include their ends; 125 and 126 lie between them and are not percentages.
bool IsPercentageId(int itemId)
{
    return (itemId >= 115 && itemId <= 124) || (itemId >= 127 && itemId <= 137);
}

} // namespace

// Percentage excludes both reference and unit, but time is decided independently and can be set
// beside any of them.
ItemTextKinds GetItemTextKinds(const CRynexItem& item)
{
    const std::uint32_t flags = GetItemTypeFlags(item.itemId);
    const bool percentageId = IsPercentageId(item.itemId);
    ItemTextKinds kinds;
    kinds.time = item.property.timeFormat && !(flags & ItemFlag::Duration);
    kinds.percentage = (flags & ItemFlag::Reference) && percentageId;
    kinds.reference = (flags & ItemFlag::Reference) && !percentageId;
    kinds.unit = (flags & kItemUnitFlags) && !percentageId;
    return kinds;
}

std::string GetStatisticName(std::int32_t kind)
{
    return GetGridValueTypeName(kind);
}

std::string GetItemStatisticText(const CRynexItem& item)
{
    // The statistic kind of a grid item is kept in the attribute selector.
    if (!(GetItemTypeFlags(item.itemId) & ItemFlag::GridLayer))
        return {};
    return GetStatisticName(item.property.attribute);
}

std::string GetItemCorrectionText(const CRynexItem& item)
{
    if (!(GetItemTypeFlags(item.itemId) & ItemFlag::ApplyCmO))
        return {};
    // The applied bit is tested first, so item 185 also reads "CORR" when it is set.
    if (item.property.flags & kCorrectionApplied)
        return "CORR";
    return item.itemId == kUsedCorrectionItem ? "USED" : "RAW";
}

std::string GetTimeReferenceCode(const CRynexTimeFormat& format)
{
    // The local flag wins over whatever zone is stored.
    if (format.flags & CRynexTimeFormat::FlagLocal)
        return "LT";
    switch (format.zone)
    {
    case 0: return "UTC";
    case CRynexTimeFormat::kZoneGps: return "GPS";
    case CRynexTimeFormat::kZoneUserOffset: return format_string("z%+.1lfsec", format.userOffset);
    default: return format_string("z%+d", format.zone);
    }
}

std::string GetOperatorText(const CRynexNrFormat::COperator& op)
{
    return op.Describe(true, true);
}

} // namespace Kve
