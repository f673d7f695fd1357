/*
 * Clears system references that an item cannot use, then copies source ids into layback items.
 * ValidateItemSystems walks the top-level items, asks ItemSystemFits about the type of the system
 * found, and lets TakeLaybackObservations run only for an accepted layback system. The item's
 * sourceIds array is both input and output, so the system slot is settled before the observation
 * slots are filled from it.
 */
#include "online/ItemSystems.h"

#include "layout/CRynex.h"
#include "layout/CRynexItem.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

#include <algorithm>
#include <initializer_list>

namespace
{
constexpr std::int32_t kLaybackItem = 297;
constexpr std::int32_t kLaybackSystem = 24;
constexpr std::int32_t kRangeObservation = 97;
constexpr std::int32_t kBearingObservation = 11;

bool OneOf(std::initializer_list<std::int32_t> list, std::int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A later match overwrites an earlier one, so of two range observations the last in list order
// supplies the ids. Slots without a match keep their values.
void TakeLaybackObservations(CRynexItem& item, std::int32_t systemId, const CObsDefList& observations)
{
    for (const auto& observation : observations)
    {
        if (observation->nSystemId != systemId)
            continue;
        if (observation->nObsType == kRangeObservation)
        {
            item.sourceIds[CRynexItem::SlotObservation1] = observation->nObsId;
            item.sourceIds[CRynexItem::SlotNode1] = observation->nFromNodeId;
            item.sourceIds[CRynexItem::SlotNode2] = observation->nToNodeId;
            // JsonComputationName words an adjustment id of -1 as "Priority".
            item.sourceIds[CRynexItem::SlotAdjustment1] = -1;
            item.sourceIds[CRynexItem::SlotAdjustment2] = -1;
        }
        else if (observation->nObsType == kBearingObservation)
            item.sourceIds[CRynexItem::SlotObservation2] = observation->nObsId;
    }
}
} // namespace

bool ItemSystemFits(std::int32_t itemId, std::int32_t type, bool otherItems)
{
    switch (itemId)
    {
    case 166: return OneOf({5, 10, 12, 19, 22, 23, 30, 31, 35, 36, 37, 38, 39, 40, 41, 42, 46}, type);
    case 179: return type == 1;
    case 203: return type == 20 || type == 26;
    case 241: return type == 12;
    case 266: return type == 3;
    case 282: return type == 2;
    case kLaybackItem: return type == kLaybackSystem;
    case 307: case 500: return type == 45;
    case 639: return type == 28;
    default: return otherItems;
    }
}

void ValidateItemSystems(CRynex& layout, const CSysDefList& systems, const CObsDefList* observations)
{
    for (auto& item : layout.items)
    {
        // Taken by reference, so the zero assigned below lands in the item itself. Ids already at
        // zero or below stay as they are.
        std::int32_t& id = item->sourceIds[CRynexItem::SlotSystem1];
        if (id <= 0)
            continue;
        const sSysDef* system = systems.FindSystem(id);
        if (!system || !ItemSystemFits(item->itemId, system->nSystemType))
        {
            id = 0;
            continue;
        }
        if (item->itemId == kLaybackItem && observations)
            TakeLaybackObservations(*item, system->nSystemId, *observations);
    }
}
