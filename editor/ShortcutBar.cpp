/*
 * Builds the shortcut bar's groups from a fixed table of page and image numbers, then adapts them
 * to the layout kind, the save mode and the item counts. BuildShortcutGroups makes the list and
 * ends with UpdateOverviewEntries, which can also be run alone on an existing list when the state
 * changes. UpdateItemCounts edits the captions in place afterwards, and FindItemPage goes the
 * other way, from an item to the page that shows it.
 */
#include "editor/ShortcutBar.h"

#include "editor/EditorTitle.h"
#include "editor/ItemGroups.h"
#include "layout/CRynex.h"

#include <algorithm>

namespace
{

// One line of the group table; a group is built only if its bit is set in the mask.
struct GroupRow
{
    int page;
    int bit;
    std::vector<std::pair<int, int>> entries; ///< page, image
};

ShortcutEntry MakeEntry(int page, int image, const ShortcutBarState& state)
{
    return {page, image, GetPageCaption(page, state.mode, state.saveAsSave)};
}

} // namespace

const std::vector<int>& GetShortcutIconIds()
{
    // The image numbers used below are positions in this list, from 0 to 39. Inserting or removing
    // an id shifts the images of all entries after it, so new ids belong at the end.
    static const std::vector<int> ids = {7138, 7095, 7135, 7020, 7139, 7153, 10128, 8951, 1501, 7154,
                                         7157, 10103, 7125, 7149, 7158, 7155, 7000, 7073, 1002, 7133,
                                         1012, 7027, 7114, 1006, 1004, 10101, 7144, 10126, 7140, 7050,
                                         10123, 1502, 7058, 7061, 8202, 8316, 7106, 1500, 7156, 10129};
    return ids;
}

int GetKindImage(int kind)
{
    switch (kind)
    {
    case 1: return 17;
    case 0: return 18;
    case 3: return 20;
    case 2: return 25;
    // Kind 4 lands here too and gets 3, the image its page 7 entry uses.
    default: return 3;
    }
}

std::vector<ShortcutGroup> BuildShortcutGroups(const ShortcutBarState& state)
{
    std::vector<std::pair<int, int>> result = {{29, 6}, {30, 7}, {31, 8}, {32, 9},  {33, 30}, {34, 39}, {35, 35},
                                               {36, 19}, {37, 16}, {38, 34}, {39, 27}, {40, 3}, {41, 36}, {42, 21}};
    // Appended before the table is built, because the table takes a copy of this list.
    if (state.showPps)
        result.push_back({43, 33});
    const std::vector<GroupRow> rows = {
        {0, 1, {}},
        {8, 2, {{9, 0}, {10, 1}, {11, 26}, {12, 2}}},
        {13, 4, {{14, 3}, {15, 4}, {16, 5}, {17, 28}, {18, 32}}},
        {47, 64, {{48, 5}, {49, 19}, {50, 38}}},
        {19, 8, {{20, 10}, {21, 11}, {22, 11}, {23, 12}, {24, 13}, {25, 14}, {26, 15}, {27, 35}}},
        {28, 16, result},
        {51, 128, {{52, 31}, {53, 37}}},
    };
    // Bit 32 is cleared for every mode, leaving 4063. Mode 4 also loses bits 2 to 128, so of the
    // table's rows only the overview with bit 1 remains.
    int mask = 4095 & ~32;
    if (state.mode == 4)
        mask &= ~(2 | 4 | 8 | 16 | 32 | 64 | 128);
    std::vector<ShortcutGroup> groups;
    for (const GroupRow& row : rows)
    {
        if (!(mask & row.bit))
            continue;
        ShortcutGroup group{row.page, row.bit, GetPageCaption(row.page, state.mode, state.saveAsSave), {}};
        // The overview's entries depend on the state, so its table row is empty and they are made
        // here. With kind 4 fixed, pages 1, 3 and 5 do not exist, which is why
        // UpdateOverviewEntries tests each lookup for null.
        if (row.page == 0)
        {
            if (state.fixedKind == 4)
                group.entries = {MakeEntry(7, 3, state), MakeEntry(2, 0, state)};
            else
                group.entries = {MakeEntry(1, GetKindImage(state.mode), state), MakeEntry(2, 0, state),
                                 MakeEntry(3, 24, state),  MakeEntry(4, 22, state),
                                 MakeEntry(5, 23, state),  MakeEntry(6, 29, state)};
        }
        for (const auto& [page, image] : row.entries)
            group.entries.push_back(MakeEntry(page, image, state));
        groups.push_back(std::move(group));
    }
    UpdateOverviewEntries(groups, state);
    return groups;
}

// The pointer leads into the vectors, so it holds only until groups or entries are added or
// removed.
ShortcutEntry* FindShortcutEntry(std::vector<ShortcutGroup>& groups, int page)
{
    for (ShortcutGroup& group : groups)
        for (ShortcutEntry& entry : group.entries)
            if (entry.page == page)
                return &entry;
    return nullptr;
}

void UpdateOverviewEntries(std::vector<ShortcutGroup>& groups, const ShortcutBarState& state)
{
    if (ShortcutEntry* kind = FindShortcutEntry(groups, 1))
    {
        kind->caption = GetKindName(state.mode);
        kind->image = GetKindImage(state.mode);
    }
    if (ShortcutEntry* create = FindShortcutEntry(groups, 3))
    {
        create->caption = "New " + GetKindName(state.mode);
        create->image = 24;
    }
    if (ShortcutEntry* save = FindShortcutEntry(groups, 5))
    {
        save->caption = GetPageCaption(5, state.mode, state.saveAsSave);
        save->image = 23;
    }
}

void UpdateItemCounts(std::vector<ShortcutGroup>& groups, const CRynex& layout, int category)
{
    for (ShortcutGroup& group : groups)
        for (ShortcutEntry& entry : group.entries)
        {
            const ItemGroup* itemGroup = FindItemGroupByPage(entry.page);
            if (entry.page != 2 && !itemGroup)
                continue;
            // Page 2 stands for all items and uses -1 as its category. A call for a single
            // category therefore skips it, and its total changes only with a full update.
            const int first = entry.page == 2 ? -1 : itemGroup->start;
            if (category != -1 && category != first)
                continue;
            // The old count goes first, or repeated updates would pile up: a caption ending in
            // "\r(3)" is cut back and then gets "\r(4)". With no items left the plain caption
            // stays.
            if (const auto cut = entry.caption.find("\r("); cut != std::string::npos)
                entry.caption.erase(cut);
            const int count = layout.CountItems(first);
            if (count > 0)
                entry.caption += "\r(" + std::to_string(count) + ")";
            // A single category is done with its first matching entry.
            if (category != -1)
                return;
        }
}

ItemPage FindItemPage(const CRynexItem* item, int action)
{
    // Tested before the action, so a null item finds no page even with action 1.
    if (!item)
        return {};
    if (action == 1)
        return {true, 0, 2};
    const ItemGroup* group = FindItemGroup(item->itemId);
    if (!group)
        return {};
    return {true, group->groupPage, group->page};
}
