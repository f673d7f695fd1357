/*
 * Fills EditorChoices, whose names and values run in parallel, from the records reached through
 * ChoiceSources, and builds the short source text of a layout item. A fill function clears the
 * list, adds its fixed entries if it has them, then walks a collection and adds a name with an id
 * or a position. A missing record ends a list early, is left out or shows as "[unknown]",
 * depending on the list. Nothing is kept here between calls, so a list shows the sources as they
 * are when it is filled.
 */
#include "editor/DatabaseChoiceLists.h"

#include "editor/MonitorReader.h"

#include "editor/ItemGroups.h"
#include "editor/TemplateDatabase.h"
#include "layout/CGridMap.h"
#include "layout/CRynex.h"
#include "layout/ItemCatalogue.h"
#include "layout/SourceNames.h"
#include "layout/TideSourceChoices.h"
#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/YWDFile.h"
#include "session/TideResultsContainers.h"
#include "session/CMonitorSettings.h"
#include "session/MonitorCollections.h"
#include "session/TideSource.h"
#include "surveydb/FixedText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <strings.h>

namespace
{

// The mask must hold exactly one conversion for an int. Results longer than 95 characters are cut
// by snprintf, so long record names are joined on by the callers and not put through here.
std::string Format(const char* mask, int number)
{
    char text[96];
    std::snprintf(text, sizeof text, mask, number);
    return text;
}

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string SystemName(const TemplateDatabase& database, std::int32_t id)
{
    const sSysDef* system = database.systems.FindSystem(id);
    return system ? FixedText(system->szName) : "[unknown]";
}

// Both used-system lists come from here. The ids are the ones the layout's items hold in
// SlotSystem1, in the order CollectSourceIds returns them. With profilersOnly an id without a
// database record is dropped; without it, id 17 would show as "[unknown] (17)".
void FillUsedSystems(const ChoiceSources& sources, bool profilersOnly, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[not selected]", 0);
    for (const std::int32_t id : sources.layout.CollectSourceIds(CRynexItem::SlotSystem1))
    {
        // Tested before the database lookup because -4 needs no system record; the type test below
        // would drop it for lack of one.
        if (profilersOnly && id == -4)
        {
            choices.Add("Detected Pipe", id);
            continue;
        }
        const sSysDef* system = sources.database.systems.FindSystem(id);
        // The null test must stand first, as the type is read through the pointer.
        if (profilersOnly && (!system || !IsOneOf(system->nSystemType, {1, 20, 26, 35})))
            continue;
        choices.Add(system ? FixedText(system->szName) : Format("[unknown] (%d)", id), id);
    }
}

// A null item may not inherit, so callers need no check of their own.
bool MayInherit(const CRynexItem* item)
{
    return item && (GetItemTypeFlags(item->itemId) & ItemFlag::SubItem) != 0;
}

// Shared start of the three font lists. Without an item the list stays empty, and the caller's own
// entries then begin at the first position.
void AddFontFirstEntries(const CRynexItem* item, EditorChoices& choices)
{
    choices.Clear();
    if (!item)
        return;
    if (MayInherit(item))
        choices.Add("[From Parent]", -2);
    choices.Add("[From Display]", -1);
}

// Compares without regard to case. Without a font list no name counts as installed.
bool IsInstalled(const ChoiceSources& sources, const std::string& name)
{
    if (!sources.fontNames)
        return false;
    return std::any_of(sources.fontNames->begin(), sources.fontNames->end(),
                       [&name](const std::string& font) { return ::strcasecmp(font.c_str(), name.c_str()) == 0; });
}

} // namespace

void FillLayoutSystemChoices(const ChoiceSources& sources, EditorChoices& choices)
{
    FillUsedSystems(sources, false, choices);
}

void FillProfilerSystemChoices(const ChoiceSources& sources, EditorChoices& choices)
{
    FillUsedSystems(sources, true, choices);
}

void FillSystemChoices(const ChoiceSources& sources, int itemId, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[not selected]", 0);
    for (const auto& system : sources.database.systems)
    {
        // The item id decides which system types are offered; GetItemSourceText applies the same
        // test to a group's start id before it shows a system's name.
        if (!SystemTypeFitsCategory(itemId, system->nSystemType))
            continue;
        std::string name = FixedText(system->szName);
        // The suffix goes on before AddDistinctChoice, so the comparison with names already listed
        // sees the full text.
        if (itemId == 708)
            name += " - Bathymetry";
        AddDistinctChoice(choices, name, system->nSystemId);
    }
}

// An unknown system leaves only the placeholder. Otherwise the observations pass three filters,
// which depend on the layout kind and the system's type, before they are added in database order.
void FillObservationChoices(const ChoiceSources& sources, std::int32_t systemId, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[not selected]", 0);
    const sSysDef* system = sources.database.systems.FindSystem(systemId);
    if (!system)
        return;
    for (const auto& observation : sources.database.observations)
    {
        if (observation->nSystemId != systemId)
            continue;
        // Observations with a negative number are left out of Export layouts only.
        if (sources.mode == LayoutKindExport && observation->nObsNumber < 0)
            continue;
        // Systems of type 31 hide the observation types 40, 71 and 72, while the next test lets
        // systems of type 12 offer type 40 alone.
        if (system->nSystemType == 31 && IsOneOf(observation->nObsType, {40, 71, 72}))
            continue;
        if (system->nSystemType == 12 && observation->nObsType != 40)
            continue;
        choices.Add(FixedText(observation->szName), observation->nObsId);
    }
    // Two entries mean the placeholder and one usable observation. Both parallel lists lose their
    // first element together, or names and values would shift against each other. With no usable
    // observation the size is 1 and the placeholder stays.
    if (choices.names.size() == 2)
    {
        choices.names.erase(choices.names.begin());
        choices.values.erase(choices.values.begin());
    }
}

// Works in three steps: fixed entries by item and layout kind, then the matching nodes in a list
// of their own, then the sorted nodes appended. For an itemId of -1 the "[not selected]" entry has
// the value 0 instead of -1.
void FillNodeChoices(const ChoiceSources& sources, int itemId, std::int32_t systemId, bool includeFixed,
                     EditorChoices& choices)
{
    choices.Clear();
    const bool steeredItem = IsOneOf(itemId, {154, 343, 406, 708});
    // For these four items the first entries depend on the layout kind: Export offers "[not
    // selected]", Display both special nodes, a Controller layout none, and other kinds only the
    // steered node. The value -1 therefore means "[not selected]" in Export and "[Steered Node]"
    // elsewhere.
    if (steeredItem)
    {
        if (sources.mode == LayoutKindExport)
            choices.Add("[not selected]", -1);
        else if (sources.mode == LayoutKindDisplay)
        {
            choices.Add("[Steered Node]", -1);
            choices.Add("[From Display]", -2);
        }
        else if (sources.mode != LayoutKindController)
            choices.Add("[Steered Node]", -1);
    }
    else
        choices.Add("[not selected]", itemId == -1 ? 0 : -1);

    const TemplateDatabase& database = sources.database;
    // Kept apart from the result so that sorting cannot move the fixed entries from the top.
    EditorChoices nodes;
    for (const auto& node : database.nodes)
    {
        const int type = node->nNodeType;
        const bool fixed = type == 1 || type == 2;
        bool taken = false;
        // Item 57 takes only node types 1 and 2. The steered items and itemId -1 take type 4, and
        // the fixed types too when includeFixed is set. Item 282 takes type 4 nodes at which an
        // observation of the given system begins or ends, and needs that system in the database.
        // Other items take no node, so their list holds just the first entry.
        if (itemId == 57)
            taken = fixed;
        else if (steeredItem || itemId == -1)
            taken = type == 4 || (includeFixed && fixed);
        else if (itemId == 282 && type == 4 && database.systems.FindSystem(systemId))
            taken = std::any_of(database.observations.begin(), database.observations.end(), [&](const auto& obs) {
                return obs->nSystemId == systemId && (obs->nFromNodeId == node->nNodeId || obs->nToNodeId == node->nNodeId);
            });
        if (!taken)
            continue;
        std::string name = FixedText(node->szName);
        // A node "Bow" of object "Barge" reads "Barge - Bow". "Fixed - " marks nodes without a
        // known object only where they can stand beside type 4 nodes; item 57 lists fixed nodes
        // alone and needs no mark.
        if (const sObjDef* object = database.objects.FindObject(node->nObjectId))
            name = FixedText(object->szName) + " - " + name;
        else if (fixed && includeFixed && itemId != 57)
            name = "Fixed - " + name;
        nodes.Add(name, node->nNodeId);
    }
    // Sorting waits until the object or "Fixed" prefix is part of the name, so the order is that
    // of the texts shown.
    SortChoices(nodes);
    for (std::size_t i = 0; i < nodes.names.size(); ++i)
        choices.Add(nodes.names[i], nodes.values[i]);
}

void FillComputationChoices(const ChoiceSources& sources, bool notSelected, EditorChoices& choices)
{
    choices.Clear();
    if (notSelected)
        choices.Add("[not selected]", 0);
    else
        choices.Add("[Priority List]", -1);
    // Setups follow in database order, since this list is not sorted.
    for (const auto& setup : sources.database.computations.Setups())
        choices.Add(setup->GetName(), setup->GetId());
}

void FillAnchorChoices(const ChoiceSources& sources, int itemId, EditorChoices& choices)
{
    choices.Clear();
    // An anchor id of 0 or less selects every anchor (1 is anchor 1).
    if (itemId == 557)
        choices.Add("[All Anchors]", 0);
    // Anchor 3 named Port reads 3 "Port". The name is joined outside Format, so neither its length
    // nor a percent sign in it matters.
    for (const auto& anchor : sources.database.anchors)
        choices.Add(Format("%d \"", anchor->nAnchorId) + FixedText(anchor->szName) + "\"", anchor->nAnchorId);
}

void FillObjectChoices(const ChoiceSources& sources, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[Reference Vessel]", 0);
    for (const auto& object : sources.database.objects)
        choices.Add(FixedText(object->szName), object->nObjectId);
}

namespace
{
/// The systems of a point-data file; false when there is no such file or
/// its description cannot be read.
bool ReadPointDataSystems(const std::string& path, std::vector<Kve::YWD2::CSystem>& systems)
{
    // The error_code overload makes a failed file query return false instead of throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    Kve::YWD2::YWDFile file;
    Kve::YWD2::MetaData meta;
    if (!file.Open(path, Kve::YWD2::YWDFile::ReadOnly) || !file.ReadMetaData(meta))
        return false;
    // Assigned only after both opening and reading succeed, so on failure the caller's vector is
    // unchanged.
    systems = meta.systems;
    return true;
}
} // namespace

// Takes the systems from the point-data file when it can be read, otherwise from the database's
// systems of types 1, 20, 26 and 35. They are gathered in a separate list first, because the entry
// for an unlisted current system has to come before them.
void FillPointDataSystemChoices(const ChoiceSources& sources, const CRynexItem& item, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[not selected]", 0);
    if (item.itemId != 720)
        return;
    // Gives a name only when the id exists in the database with one of the four profiling types;
    // an id that belongs to another type counts as not found.
    const auto databaseName = [&sources](std::int32_t id) -> std::optional<std::string>
    {
        for (const auto& system : sources.database.systems)
            if (system->nSystemId == id && IsOneOf(system->nSystemType, {1, 20, 26, 35}))
                return FixedText(system->szName);
        return std::nullopt;
    };
    EditorChoices systems;
    // Source 3 uses the file of the request; other sources use the file named in the item itself.
    const std::string file = item.property.source == 3 ? sources.pointDataFile : item.property.fileName;
    std::vector<Kve::YWD2::CSystem> fileSystems;
    if (ReadPointDataSystems(file, fileSystems))
    {
        for (const Kve::YWD2::CSystem& system : fileSystems)
        {
            // The database's name wins over the one in the file. A file system of type 6 keeps its
            // plain name, and any other is marked as foreign to the database: "MB" with id 12
            // reads "[MB] (12)".
            if (auto name = databaseName(system.systemId))
                systems.Add(*name, system.systemId);
            else if (system.systemType == 6)
                systems.Add(system.name, system.systemId);
            else
                systems.Add("[" + system.name + "]" + Format(" (%d)", system.systemId), system.systemId);
        }
    }
    else
    {
        for (const auto& system : sources.database.systems)
            if (IsOneOf(system->nSystemType, {1, 20, 26, 35}))
                systems.Add(FixedText(system->szName), system->nSystemId);
    }
    // Keeps the item's present choice in the list even when no source knows it: id 9 would read
    // "[unknown] (9)". Ids of 0 or less are passed over, 0 being the placeholder above.
    const std::int32_t current = item.sourceIds[CRynexItem::SlotSystem1];
    if (current > 0 && std::find(systems.values.begin(), systems.values.end(), current) == systems.values.end())
        choices.Add(Format("[unknown] (%d)", current), current);
    for (std::size_t i = 0; i < systems.names.size(); ++i)
        choices.Add(systems.names[i], systems.values[i]);
}

void FillGridLayerChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[not Selected]", -1);
    if (!item)
        return;
    // Source 1 reads the request's sounding file; other sources read the item's own file.
    const bool session = item->property.source == 1;
    if (session && sources.mode != LayoutKindExport)
        choices.Add("[From Controller Session Storage Setup]", -2);
    const std::string file = session ? sources.soundingFile : item->property.fileName;
    // Without a grid store or a file name the fixed entries are the whole list, and GetGridInfo is
    // not asked.
    if (!sources.grids || file.empty())
        return;
    // The value is the layer's index from 0, so a stored choice depends on the order of the layers
    // in the grid. A null grid adds nothing.
    if (const CGridMap::GridInfo* grid = sources.grids->GetGridInfo(file))
        for (int layer = 0; layer < grid->GetLayerCount(); ++layer)
            choices.Add(grid->layerNames[static_cast<std::size_t>(layer)], layer);
}

void FillTideSourceChoices(const ChoiceSources& sources, std::int32_t strategyId, EditorChoices& choices)
{
    choices.Clear();
    if (strategyId == -1)
    {
        choices.Add("[not selected]", 0);
        choices.Add("[ALL]", -1);
        return;
    }
    const TemplateDatabase& database = sources.database;
    // An empty results container is passed because this list has only the database's tide
    // definitions to work from.
    const Kve::Tides::CTideSourceResultsContainer noResults;
    TideStrategyView view;
    FindTideStrategy(static_cast<std::uint32_t>(strategyId), database.tides, noResults, view);
    // Tells by the view alone whether there is something to list, as the return value of
    // FindTideStrategy is not used.
    if (view.fileSources.empty() && view.observationSources.empty())
    {
        choices.Add("[not selected]", 0);
        return;
    }
    const auto add = [&](const Kve::Tides::CTideSourceBase* source) {
        const std::string name = GetTideSourceText(source->GetId(), database.tides, &database.nodes,
                                                   &database.observations, &database.systems);
        // Sources without a text are skipped here, so the list can end up empty even though the
        // strategy has sources.
        if (!name.empty())
            choices.Add(name, static_cast<std::int32_t>(source->GetId()));
    };
    for (const auto* source : view.fileSources)
        add(source);
    for (const auto* source : view.observationSources)
        add(source);
}

void FillTideGaugeChoices(const ChoiceSources& sources, EditorChoices& choices)
{
    choices.Clear();
    const TemplateDatabase& database = sources.database;
    for (const auto& source : database.tides.GetSources())
        choices.Add(GetTideSourceText(source->GetId(), database.tides, &database.nodes, &database.observations,
                                      &database.systems),
                    static_cast<std::int32_t>(source->GetId()));
    // Sorted before the "[n/a]" entry is considered, which is added only to an empty list and so
    // always stands alone.
    SortChoices(choices);
    if (choices.names.empty())
        choices.Add("[n/a]", 0);
}

void FillObjectTideChoices(const ChoiceSources& sources, std::int32_t objectId, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[Priority List]", -1);
    const TemplateDatabase& database = sources.database;
    // Ids 0, 1 and below all lead to object 1; from 2 on the id is used as it is.
    const sObjDef* object = database.objects.FindObject(objectId < 2 ? 1 : objectId);
    if (!object)
        return;
    for (int slot = 0; slot < 10; ++slot)
    {
        std::int32_t id = 0;
        // The slots are four elements apart, so slot 3 starts at aTideRef + 12. Copying with
        // memcpy reads the 32-bit id without relying on alignment.
        std::memcpy(&id, object->aTideRef + slot * 4, sizeof id);
        // The sign is tested first, since a negative id would turn into a large number in the
        // unsigned cast. Empty slots and ids without a source leave no gap in the list.
        if (id <= 0 || !database.tides.GetSources().FindById(static_cast<std::uint32_t>(id)))
            continue;
        choices.Add(GetTideSourceText(static_cast<std::uint32_t>(id), database.tides, &database.nodes,
                                      &database.observations, &database.systems),
                    id);
    }
}

void FillMonitorChoices(const ChoiceSources& sources, EditorChoices& choices)
{
    choices.Clear();
    // A running controller's settings are the ones the outputs will meet.
    Kve::Monitor::CMonitorSettingsCollection live;
    // True only when there is a reader and its read succeeds. In every other case the database's
    // settings are listed, so a controller that cannot be read does not empty the list.
    const bool fromController = sources.monitorReader && sources.monitorReader->Get().Read(live);
    // A reference to one of two collections, so `live` has to stay in scope until the loop is
    // done.
    const auto& monitors = fromController ? live : sources.database.monitors;
    for (std::size_t i = 0; i < monitors.GetCount(); ++i)
        choices.Add(monitors.GetAt(i)->GetName(), monitors.GetAt(i)->GetId());
}

void FillFontNameChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices)
{
    AddFontFirstEntries(item, choices);
    const CRynexViewProperty* view = item ? item->property.viewProperty.get() : nullptr;
    // The item's own font goes ahead of the installed ones with the value 0, provided it is
    // installed and bit 4 of viewFlags is clear. The loop below does not leave it out.
    if (view && !view->fontName.empty() && IsInstalled(sources, view->fontName) && (view->viewFlags & 4) == 0)
        choices.Add(view->fontName, 0);
    if (!sources.fontNames)
        return;
    // On Windows a leading "@" marks the variant of a font for vertical writing, which is not
    // offered. The value is the index in the full list: with "@A" at 0 and "B" at 1, "B" keeps the
    // value 1.
    for (std::size_t i = 0; i < sources.fontNames->size(); ++i)
        if (const std::string& name = (*sources.fontNames)[i]; name.empty() || name[0] != '@')
            choices.Add(name, static_cast<std::int32_t>(i));
}

void FillFontSizeChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices)
{
    AddFontFirstEntries(item, choices);
    const CRynexViewProperty* view = item ? item->property.viewProperty.get() : nullptr;
    // The size handed on is the item's own, or the layout's display size when the item has no view
    // property.
    AppendFontSizeChoices(choices, view ? view->fontSize : sources.layout.header.display.fontSize);
}

void FillFontPropertyChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices)
{
    AddFontFirstEntries(item, choices);
    const CRynexViewProperty* view = item ? item->property.viewProperty.get() : nullptr;
    choices.Add("User Defined", view ? view->fontProperty : sources.layout.header.display.fontProperty);
}

// The item's group decides which source slot is read, the group's start id serving as the
// category. An item without a group gets -1 and an empty text. Main-line items (83 and 406) use
// the item's index instead of a slot: 0 is "[main line]", 1 is "[add. mainline 2]", and 9, the
// last one allowed, is "[add. mainline 10]".
std::string GetItemSourceText(const ChoiceSources& sources, const CRynexItem& item)
{
    const ItemGroup* group = FindItemGroup(item.itemId);
    const int category = group ? group->start : -1;
    const TemplateDatabase& database = sources.database;
    const auto& ids = item.sourceIds;
    const std::int32_t systemId = ids[CRynexItem::SlotSystem1];
    std::string text;
    if (IsOneOf(category, {49, 441, 467}))
    {
        const sObjDef* object = database.objects.FindObject(ids[CRynexItem::SlotObject1]);
        // Id 0 is the reference and is tested before the lookup result, so it needs no object
        // record.
        text = ids[CRynexItem::SlotObject1] == 0 ? "[reference]" : object ? FixedText(object->szName) : "[unknown]";
    }
    else if (IsOneOf(category, {83, 406}))
        text = item.index == 0 ? "[main line]" : item.index >= 1 && item.index <= 9 ? Format("[add. mainline %d]", item.index + 1) : "[unknown]";
    else if (category == 166)
    {
        const sObsDef* observation = database.observations.FindObservation(ids[CRynexItem::SlotObservation1]);
        // The observation must belong to the item's system; a leftover id from another system
        // shows as "[unknown]".
        text = observation && observation->nSystemId == systemId ? FixedText(observation->szName) : "[unknown]";
    }
    else if (IsOneOf(category, {179, 203, 241, 266, 282, 297, 307, 500}))
    {
        const sSysDef* system = database.systems.FindSystem(systemId);
        // A system that exists but whose type no longer fits the category is also shown as
        // "[unknown]".
        text = system && SystemTypeFitsCategory(category, system->nSystemType) ? FixedText(system->szName) : "[unknown]";
    }
    else if (category == 332)
    {
        const std::int32_t id = ids[CRynexItem::SlotAdjustment1];
        const CAdjustDef* setup = database.computations.FindAdjustment(id);
        text = id == -1 ? "[priority]" : setup ? setup->GetName() : "[unknown]";
    }
    else if (category == 343 || category == 57)
    {
        const std::int32_t id = ids[CRynexItem::SlotNode1];
        const sNodeDef* node = database.nodes.FindNode(id);
        // The special ids -1 and -2 have a meaning for category 343 only, and not in Export
        // layouts. For category 57 they go through the normal lookup.
        if (category == 343 && (id == -1 || id == -2))
            text = sources.mode == LayoutKindExport ? "[unknown]" : id == -1 ? "[steered]" : "[setup]";
        else
            text = node ? FixedText(node->szName) : "[unknown]";
    }
    else if (category == 522)
    {
        const sSysDef* system = database.systems.FindSystem(systemId);
        // The stored head counts from 0 and the text from 1, so 0 reads "Head 1". A missing system
        // drops only the system's name.
        const int head = ids[CRynexItem::SlotHead] + 1;
        text = system ? FixedText(system->szName) + Format(" - Head %d", head) : Format("Head %d", head);
    }
    else if (category == 557 || category == 583)
    {
        const std::int32_t id = ids[CRynexItem::SlotAnchor];
        const sAnchorDef* anchor = database.anchors.FindAnchor(id);
        text = id == 0 ? "[all anchors]" : anchor ? FixedText(anchor->szName) : "[unknown]";
    }
    else if (category == 611)
        text = "Controller";
    else if (category == 639)
    {
        const sSysDef* system = database.systems.FindSystem(systemId);
        // Only a system of type 28 is accepted here.
        text = system && system->nSystemType == 28 ? FixedText(system->szName) : "[unknown]";
    }
    else if (category == 663)
    {
        const auto* settings = database.monitors.FindSettings(ids[CRynexItem::SlotMonitor]);
        text = settings ? Kve::Monitor::monitoring_type_name(settings->GetType()) + " - " + settings->GetName()
                        : "[unknown]";
    }
    else if (category == 708 || category == 720)
        text = systemId == -4 ? "Detected Pipe" : SystemName(database, systemId);
    else if (category == 490)
        text = GetTideSourceText(static_cast<std::uint32_t>(ids[CRynexItem::SlotTideSource]), database.tides,
                                 &database.nodes, &database.observations, &database.systems);
    else
        return {};
    // Reached by handled categories only; the others have returned an empty string without the
    // blanks.
    return " " + text + " ";
}
