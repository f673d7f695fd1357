/*
 * Builds dotted group names for layout items and stores them in a map keyed by item address.
 * AssignJsonGroups gives a plain item its catalogue name and sends a group through GroupPath,
 * which picks the parts by group id and joins them; SetPathRecursive then spreads the result over
 * the whole subtree. The Json...Name functions turn source ids into the parts. They differ on
 * failure: node and computation look-ups return a placeholder text, while object and observation
 * look-ups return an empty string that drops out of the path.
 */
#include "online/JsonGroups.h"

#include "layout/CRynex.h"
#include "layout/CRynexShared.h"
#include "layout/ItemCatalogue.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace
{

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The non-empty parts joined with ".".
std::string JoinParts(std::initializer_list<std::string> parts)
{
    std::string path;
    for (const std::string& part : parts)
    {
        if (part.empty())
            continue;
        // The dot goes in only when path already holds something, so "", "A", "", "B" becomes
        // "A.B" with no leading or doubled dot.
        if (!path.empty())
            path += '.';
        path += part;
    }
    return path;
}

// Looks at direct sub-items only, and the first with the id wins. No match gives an empty text,
// which JoinParts leaves out.
std::string SubItemText(const CRynexItem& group, int itemId)
{
    for (const auto& sub : group.subItems)
        if (sub->itemId == itemId)
            return sub->valueText;
    return {};
}

bool HasSubItem(const CRynexItem& group, int itemId)
{
    return std::any_of(group.subItems.begin(), group.subItems.end(),
                       [itemId](const auto& sub) { return sub->itemId == itemId; });
}

void SetPathRecursive(const CRynexItem& item, const std::string& path, JsonGroupMap& groups)
{
    // The key is the item's address, so the entries are meaningful only while the layout's items
    // exist.
    groups[&item] = path;
    for (const auto& sub : item.subItems)
        SetPathRecursive(*sub, path, groups);
}

std::int32_t Source(const CRynexItem& item, CRynexItem::Slot slot)
{
    return item.sourceIds[slot];
}

// Falls back to the id in digits when the list is null, the anchor is not found or its name is
// blank, so the result is never empty.
std::string AnchorName(const CRynexShared& defs, std::int32_t anchorId)
{
    if (defs.anchors)
        if (const auto* anchor = defs.anchors->FindAnchor(anchorId))
        {
            const std::string name = FixedText(anchor->szName);
            if (!name.empty())
                return name;
        }
    return std::to_string(anchorId);
}

// The last part of the joined group rules.
std::string LastPart(const CRynexShared& defs, const CRynexItem& item, int groupId)
{
    switch (groupId)
    {
    case 406:
        return SubItemText(item, 408);
    case 522:
        // Only head source 1 gives "Hd2"; every other value, zero included, gives "Hd1".
        return Source(item, CRynexItem::SlotHead) == 1 ? "Hd2" : "Hd1";
    case 557:
        // The presence of sub-item 559 decides, not its text: if it is there but blank, the part
        // is empty and the anchor id is not used instead.
        return HasSubItem(item, 559) ? SubItemText(item, 559) : std::to_string(Source(item, CRynexItem::SlotAnchor));
    case 583:
        return AnchorName(defs, Source(item, CRynexItem::SlotAnchor));
    case 639:
        return std::to_string(item.property.parameter);
    default:
        return {};
    }
}

// An empty result tells AssignJsonGroups to record nothing for the group.
std::string GroupPath(const CRynexShared& defs, const CRynexItem& item, int id, const std::string& name)
{
    const std::int32_t objectId = Source(item, CRynexItem::SlotObject1);
    const std::int32_t systemId = Source(item, CRynexItem::SlotSystem1);
    const std::string object = JsonObjectName(defs, objectId, systemId);
    // These are lambdas so that a look-up runs only in the cases that use it.
    auto systemGroup = [&](int groupId) { return JsonSystemGroupName(defs, systemId, groupId); };
    auto computation = [&] { return JsonComputationName(defs, Source(item, CRynexItem::SlotAdjustment1)); };
    auto node = [&] { return JsonNodeName(defs, Source(item, CRynexItem::SlotNode1)); };
    const std::string number = std::to_string(item.index);

    if (IsOneOf(id, {23, 34, 67, 103, 114, 126, 139, 149}))
        return name;
    switch (id)
    {
    case 49:
        return object.empty() ? name : object + "." + name;
    case 57: {
        // An unknown node still yields "Unknown Node" here, so the plain name is used only when a
        // node is found and its stored name is blank.
        const std::string nodeName = node();
        return nodeName.empty() ? name : name + "." + nodeName;
    }
    case 83:
        return HasSubItem(item, 84) ? SubItemText(item, 84) : name;
    case 166: {
        const std::string observation = JsonObservationName(defs, Source(item, CRynexItem::SlotObservation1));
        return JoinParts({object, systemGroup(id), observation});
    }
    case 179:
    case 203:
        return JoinParts({object, systemGroup(id), computation()});
    case 241:
    case 266:
    case 297:
        return JoinParts({object, systemGroup(id)});
    case 282:
        return JoinParts({object, systemGroup(282), node()});
    case 307:
        return JoinParts({object, systemGroup(id), computation(), number});
    case 500:
        return JoinParts({object, systemGroup(id), number});
    case 708: {
        const std::string path = JoinParts({object, systemGroup(id), computation(), node(), SubItemText(item, 711),
                                            SubItemText(item, 712)});
        return path.empty() ? "DTM." + name + ".S" + std::to_string(item.property.layer) + ".L" +
                                  std::to_string(item.property.level)
                            : path;
    }
    default:
        break;
    }
    if (IsOneOf(id, {332, 343, 406, 441, 467, 490, 522, 557, 583, 611, 639, 683, 689}))
    {
        // LastPart adds something for only some of these ids. For id 332, with object "A",
        // catalogue name "G", system "S", computation -1 and node -2, the path is
        // "A.G.S.Priority.Export Node".
        const std::string path = JoinParts({object, systemGroup(id), computation(), node(), LastPart(defs, item, id)});
        return path.empty() ? name : path;
    }
    return {};
}

} // namespace

std::string JsonNodeName(const CRynexShared& defs, std::int32_t nodeId)
{
    // The two special negative ids must be tested before the look-up, which accepts positive ids
    // only; zero and other negatives end as "Unknown Node".
    if (nodeId == -1)
        return "Steered Node";
    if (nodeId == -2)
        return "Export Node";
    const sNodeDef* node = nodeId > 0 && defs.nodes ? defs.nodes->FindNode(nodeId) : nullptr;
    return node ? FixedText(node->szName) : "Unknown Node";
}

std::string JsonComputationName(const CRynexShared& defs, std::int32_t computationId)
{
    if (computationId == -1)
        return "Priority";
    const CAdjustDef* computation =
        computationId > 0 && defs.adjustments ? defs.adjustments->FindAdjustment(computationId) : nullptr;
    return computation ? computation->GetName() : "Unknown Computation";
}

std::string JsonObjectName(const CRynexShared& defs, std::int32_t objectId, std::int32_t systemId)
{
    if (!defs.objects)
        return {};
    // The item's own object id has precedence; the object that belongs to the system is tried only
    // when that id finds nothing.
    const sObjDef* object = defs.objects->FindObject(objectId);
    if (!object)
        object = defs.objects->FindObjectOfSystem(systemId, defs.observations, defs.nodes);
    return object ? FixedText(object->szName) : std::string();
}

std::string JsonObservationName(const CRynexShared& defs, std::int32_t observationId)
{
    const sObsDef* observation = defs.observations ? defs.observations->FindObservation(observationId) : nullptr;
    return observation ? FixedText(observation->szName) : std::string();
}

std::string JsonSystemGroupName(const CRynexShared& defs, std::int32_t systemId, int groupId)
{
    // Without a matching system the catalogue name stands alone, so the group part of a path
    // survives a missing system.
    std::string name = GetItemName(groupId, false);
    if (const sSysDef* system = defs.systems ? defs.systems->FindSystem(systemId) : nullptr)
        name += "." + FixedText(system->szName);
    return name;
}

// The map is not cleared here, so entries from an earlier call remain unless overwritten.
// Sub-items of a group with an empty path get no entry either.
void AssignJsonGroups(const CRynexShared& definitions, const CRynex& layout, JsonGroupMap& groups)
{
    for (const auto& item : layout.items)
    {
        const std::string name = GetItemName(item->itemId, false);
        if (item->subItems.empty())
        {
            groups[item.get()] = name;
            continue;
        }
        const std::string path = GroupPath(definitions, *item, item->itemId, name);
        if (!path.empty())
            SetPathRecursive(*item, path, groups);
    }
}
