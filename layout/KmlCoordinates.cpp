#include "layout/KmlCoordinates.h"

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"

namespace
{
constexpr const char* kMetres = "Meters";
constexpr const char* kWgs84 = "WGS84";
} // namespace

bool TakesKmlDatum(int itemId)
{
    const std::uint32_t flags = GetItemTypeFlags(itemId);
    // "Position Height" and the other plain heights take the datum a
    // layout names, as the catalogue's datum items do.
    return (flags & (ItemFlag::Geographic | ItemFlag::Datum)) != 0 ||
           ((flags & ItemFlag::LengthUnit) && GetItemName(itemId, true) == "Height");
}

bool TakesKmlUnit(int itemId)
{
    return (GetItemTypeFlags(itemId) & ItemFlag::LengthUnit) != 0;
}

void ApplyKmlCoordinates(CRynexItem& item)
{
    if (TakesKmlUnit(item.itemId))
        item.property.SetUnitByName(kMetres);
    if (TakesKmlDatum(item.itemId))
        item.property.SetHeightReferenceText(kWgs84);
    for (const auto& sub : item.subItems)
        ApplyKmlCoordinates(*sub);
}
