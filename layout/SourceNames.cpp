/*
 * Turns the source ids in an item's slots into display text. AssignSourceNames passes the
 * top-level items that have sub-items to SourceText, which chooses by item id the slot to read and
 * the definition list to search, and then spreads the result through the item. GetMainlineName and
 * GetTideSourceText serve that path and can also be called on their own. The definition lists may
 * be null, which reads the same as an id that is not found. UpdateOperandValues stands apart: it
 * moves values from items into number format operators through a map the caller keeps.
 */
#include "layout/SourceNames.h"

#include "layout/CRynex.h"
#include "layout/CRynexShared.h"
#include "layout/ItemCatalogue.h"
#include "session/CMonitorSettings.h"
#include "session/TideSource.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
// The result is cut to 63 characters, which the short masks used here stay well below even with a
// ten-digit number.
std::string Format(const char* mask, int number)
{
    char text[64];
    std::snprintf(text, sizeof(text), mask, number);
    return text;
}

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Ids of zero or less name the reference vessel without a lookup, so that text appears even when
// there is no object list.
std::string VesselName(const CRynexShared& shared, std::int32_t objectId)
{
    if (objectId <= 0)
        return "[Reference Vessel]";
    const sObjDef* object = shared.objects ? shared.objects->FindObject(objectId < 2 ? 1 : objectId) : nullptr;
    return object ? FixedText(object->szName) : "[Unknown Vessel]";
}

std::string SystemText(const CRynexShared& shared, std::int32_t systemId)
{
    // Separates "nothing chosen" from a chosen id that the list no longer resolves; the latter
    // gives the unknown text below.
    if (systemId < 1)
        return "[Not selected]";
    const sSysDef* system = shared.systems ? shared.systems->FindSystem(systemId) : nullptr;
    return system ? FixedText(system->szName) : "[Unknown System]";
}

std::string NodeText(const CRynexShared& shared, const CRynex& layout, std::int32_t nodeId)
{
    // Negative ids -1 and -2 are roles, not keys of the node list, so they are answered before the
    // lookup. The text for -2 depends on the layout's kind.
    if (nodeId == -1)
        return "Steered Node";
    if (nodeId == -2)
    {
        if (layout.header.kind == LayoutKindDisplay)
            return "Display Node";
        return layout.header.kind == 3 ? "Computation Node" : "Export Node";
    }
    const sNodeDef* node = shared.nodes ? shared.nodes->FindNode(nodeId) : nullptr;
    return node ? FixedText(node->szName) : "[Unknown Node]";
}

// An item id without a branch gives an empty name. The ids tested are distinct, so the order of
// the branches does not affect the result.
std::string SourceText(CRynexShared& shared, const CRynex& layout, const CRynexItem& item)
{
    const auto& ids = item.sourceIds;
    const int id = item.itemId;
    if (IsOneOf(id, {49, 441, 467}))
        return VesselName(shared, ids[CRynexItem::SlotObject1]);
    if (id == 57)
    {
        const std::int32_t nodeId = ids[CRynexItem::SlotNode1];
        const sNodeDef* node = shared.nodes ? shared.nodes->FindNode(nodeId) : nullptr;
        // A node that exists but has a type other than 1 or 2 is treated as if it were not found
        // and ends as "[Unknown Node]".
        if (node && (node->nNodeType == 1 || node->nNodeType == 2))
            return FixedText(node->szName);
        return nodeId == -1 ? "[Not selected]" : "[Unknown Node]";
    }
    if (id == 69)
        return GetItemName(id) + " " + std::filesystem::path(item.property.fileName).filename().string();
    // The index counts from zero: 0 gives "[Mainline]", 1 gives "[2nd Mainline]".
    if (id == 83)
        return GetMainlineName(item.index);
    if (id == 154)
        return "Profile";
    if (id == 166)
    {
        const sObsDef* observation =
            shared.observations ? shared.observations->FindObservation(ids[CRynexItem::SlotObservation1]) : nullptr;
        const sSysDef* system = shared.systems ? shared.systems->FindSystem(ids[CRynexItem::SlotSystem1]) : nullptr;
        // Both must resolve: an observation whose system is missing is not named. A system id of 0
        // then reads as not selected, while another id reads as unknown.
        if (observation && system)
            return FixedText(observation->szName);
        return ids[CRynexItem::SlotSystem1] == 0 ? "[Not selected]" : "[Unknown Observation]";
    }
    if (IsOneOf(id, {179, 203, 241, 266, 282, 297, 307, 500}))
        return SystemText(shared, ids[CRynexItem::SlotSystem1]);
    if (id == 332)
    {
        const std::int32_t adjustmentId = ids[CRynexItem::SlotAdjustment1];
        if (adjustmentId < 1)
            return "[Priority]";
        const CAdjustDef* adjustment = shared.adjustments ? shared.adjustments->FindAdjustment(adjustmentId) : nullptr;
        return adjustment ? adjustment->GetName() : "[Unknown Computation]";
    }
    if (IsOneOf(id, {343, 406, 708}))
        return NodeText(shared, layout, ids[CRynexItem::SlotNode1]);
    if (id == 490)
        return GetTideSourceText(static_cast<std::uint32_t>(ids[CRynexItem::SlotTideSource]), shared.tideSettings,
                                 shared.nodes, shared.observations, shared.systems);
    // The head slot counts from zero, so 0 prints "Head1". The anchor slot below counts from one:
    // 2 prints "Anchor2", and values below 1 print the plain "[Anchor]".
    if (id == 522)
        return Format("Head%d", ids[CRynexItem::SlotHead] + 1);
    if (id == 557 || id == 583)
        return ids[CRynexItem::SlotAnchor] < 1 ? "[Anchor]" : Format("Anchor%d", ids[CRynexItem::SlotAnchor]);
    if (id == 611)
        return "Bargetrack";
    if (id == 639)
        return "Eventing";
    if (id == 663)
    {
        bool read = false, changed = false;
        // Settings that could not be read give an empty name, which keeps that case apart from
        // "[unknown]", a monitor absent from settings that were read.
        if (!shared.ReadMonitorSettings(read, changed) || !read)
            return {};
        const auto* settings = shared.monitorSettings.FindSettings(ids[CRynexItem::SlotMonitor]);
        return settings ? settings->GetName() : "[unknown]";
    }
    return {};
}
} // namespace

void AssignSourceNames(CRynexShared& shared, CRynex& layout)
{
    // Items without sub-items are passed over and keep the source name they had.
    for (auto& item : layout.items)
        if (item->GetSubItemCount() > 0)
            item->SetSourceNameRecursive(SourceText(shared, layout, *item));
}

std::string GetMainlineName(int index)
{
    // The ordinal carries its own trailing space, so index 0 leaves no gap in "[Mainline]", while
    // 3 becomes "[4th Mainline]".
    std::string ordinal;
    if (index == 1)
        ordinal = "2nd ";
    else if (index == 2)
        ordinal = "3rd ";
    else if (index != 0)
        ordinal = Format("%dth ", index + 1);
    return "[" + ordinal + "Mainline]";
}

std::string GetTideSourceText(std::uint32_t sourceId, const Kve::Tides::CTideSettingsContainer& tideSettings,
                              const CNodeDefList* nodes, const CObsDefList* observations,
                              const CSysDefList* systems)
{
    // An id without a source gives null, and dynamic_cast of null is null, so it drops through
    // both tests to the empty text at the end.
    const Kve::Tides::CTideSourceBase* source = tideSettings.GetSources().FindById(sourceId);
    if (const auto* file = dynamic_cast<const Kve::Tides::CTideSourceFile*>(source))
    {
        const sNodeDef* node = nodes ? nodes->FindNode(static_cast<std::int32_t>(file->GetNodeId())) : nullptr;
        return "File - " + (node ? FixedText(node->szName) : std::string());
    }
    if (const auto* observationSource = dynamic_cast<const Kve::Tides::CTideSourceObservation*>(source))
    {
        const sObsDef* observation =
            observations ? observations->FindObservation(static_cast<std::int32_t>(observationSource->GetObservationId()))
                         : nullptr;
        // The system is reached through the observation's own system id, so it can only be looked
        // up once the observation is found. Missing parts stay blank around the dash: without the
        // observation the text is just " - ".
        const sSysDef* system = observation && systems ? systems->FindSystem(observation->nSystemId) : nullptr;
        return (system ? FixedText(system->szName) : std::string()) + " - " +
               (observation ? FixedText(observation->szName) : std::string());
    }
    return {};
}

// The category numbers are item ids that SourceText also handles. A category not listed accepts no
// system type, so a new one needs a case here before a system can be offered for it.
bool SystemTypeFitsCategory(int categoryId, std::int32_t t)
{
    switch (categoryId)
    {
    case 166: return IsOneOf(t, {5, 10, 12, 19, 22, 23, 30, 31, 46}) || (t >= 35 && t <= 42);
    case 179: return t == 1;
    case 203: return t == 20 || t == 26;
    case 241: return t == 12;
    case 266: return t == 3;
    case 282: return t == 2;
    case 297: return t == 24;
    case 307:
    case 500: return t == 45;
    case 522: return t == 29;
    case 639: return t == 28;
    case 708: return IsOneOf(t, {1, 20, 26, 29, 35});
    default: return false;
    }
}

// The two vectors are parallel: values[i] belongs to names[i], so "NMEA" in fourth place stands
// for 1. Change both together; earlier contents are replaced.
void FillGeoFormatTypeChoices(std::vector<std::string>& names, std::vector<std::uint32_t>& values)
{
    names = {"DMS", "DMM", "DDD", "NMEA", "UKOOA P2", "UKOOA Veripos", "Radians", "User Defined"};
    values = {2, 3, 4, 1, 5, 6, 7, 8};
}

void UpdateOperandValues(CRynex& layout, std::map<std::int32_t, double>& operands)
{
    // Items and their direct sub-items are gathered into one flat list of borrowed pointers, valid
    // as long as the layout's item lists are not changed.
    std::vector<CRynexItem*> all;
    for (auto& item : layout.items)
    {
        all.push_back(item.get());
        for (auto& sub : item->subItems)
            all.push_back(sub.get());
    }
    // Only uids already in the map are stored, so the caller decides which items matter. The
    // number comes from the item's printed text: "12.5 m" gives 12.5, and text without a leading
    // number gives 0.
    for (CRynexItem* item : all)
        if (item->property.nrFormat)
            if (auto found = operands.find(item->uid); found != operands.end())
                found->second = std::atof(item->valueText.c_str());
    // A second pass is needed because an operator may name an item that comes later in the layout.
    // A key that no item here matched keeps the value the caller passed in, which is how a value
    // from an earlier record still reaches its operators.
    for (CRynexItem* item : all)
        if (item->property.nrFormat)
            for (auto& op : item->property.nrFormat->operators)
                if (op.HasOperandItem())
                    if (auto found = operands.find(op.operandItem); found != operands.end())
                        op.operand = found->second;
}
