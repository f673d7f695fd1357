/*
 * Builds items from catalogue defaults; the WGS84 variant starts from the plain one and then
 * replaces its height reference.
 */
#include "editor/GeneratedItems.h"

namespace
{
constexpr int kDecimalDegrees = 4;
} // namespace

std::unique_ptr<CRynexItem> NewGeneratedItem(int id, int formatKind)
{
    auto item = std::make_unique<CRynexItem>(id);
    if (formatKind > 0)
        item->property.SetSubMode(formatKind);
    return item;
}

std::unique_ptr<CRynexItem> NewWgs84Item(int id, bool decimalDegrees)
{
    auto item = NewGeneratedItem(id, decimalDegrees ? kDecimalDegrees : 0);
    // The old reference bits are cleared first, so none of them stays set beside WGS84.
    item->property.flags = (item->property.flags & ~CRynexProperty::HeightReferenceFlags) |
                           CRynexProperty::FlagHeightWgs84;
    return item;
}
