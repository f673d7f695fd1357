/*
 * Holds the fixed table of item groups and finds a group by item id, start id or page. The table
 * gives the start of each range, and the catalogue supplies the end when GetItemGroups is first
 * called; the finders search that one shared list.
 */
#include "editor/ItemGroups.h"

#include "layout/ItemCatalogue.h"

#include <algorithm>

const std::vector<ItemGroup>& GetItemGroups()
{
    // start, sub-items, group page, page; each group ends where the
    // catalogue closes its category.
    struct Row
    {
        int start;
        bool subItems;
        int groupPage;
        int page;
    };
    static const Row rows[] = {
        {0, false, 0, 7},     {23, false, 8, 9},    {34, false, 8, 10},   {49, true, 8, 11},
        {57, true, 8, 12},    {67, false, 13, 14},  {83, true, 13, 15},   {103, false, 13, 16},
        {114, false, 13, 17}, {126, false, 13, 18}, {139, false, 47, 48}, {149, false, 47, 49},
        {154, true, 47, 50},  {166, true, 19, 20},  {179, true, 19, 21},  {203, true, 19, 22},
        {241, true, 19, 23},  {266, true, 19, 24},  {282, true, 19, 25},  {297, true, 19, 26},
        {307, true, 19, 27},  {332, true, 28, 29},  {343, true, 28, 30},  {406, true, 28, 31},
        {441, true, 28, 32},  {467, true, 28, 33},  {490, true, 28, 34},  {500, true, 28, 35},
        {522, true, 28, 36},  {557, true, 28, 37},  {583, true, 28, 38},  {611, true, 28, 39},
        {639, true, 28, 40},  {663, true, 28, 41},  {683, false, 28, 42}, {689, false, 28, 43},
        {708, true, 51, 52},  {720, true, 51, 53},
    };
    // Built once and then constant, so the pointers the finders return stay valid for the rest of
    // the program.
    static const std::vector<ItemGroup> groups = [] {
        std::vector<ItemGroup> list;
        for (const Row& row : rows)
            list.push_back({row.start, GetItemGroupEnd(row.start), row.subItems, row.groupPage, row.page});
        return list;
    }();
    return groups;
}

const ItemGroup* FindItemGroup(int itemId)
{
    // The end is exclusive here, so an id equal to it belongs to no group or to the next one.
    for (const ItemGroup& group : GetItemGroups())
        if (itemId >= group.start && itemId < group.end)
            return &group;
    return nullptr;
}

const ItemGroup* FindItemGroupByStart(int startId)
{
    // An id inside a group but past its first one finds the group and is then refused.
    const ItemGroup* group = FindItemGroup(startId);
    return group && group->start == startId ? group : nullptr;
}

const ItemGroup* FindItemGroupByPage(int page)
{
    const auto& groups = GetItemGroups();
    // Compares the page, not the group page: 8 is just a group page and gives null.
    const auto found = std::find_if(groups.begin(), groups.end(), [page](const ItemGroup& g) { return g.page == page; });
    return found == groups.end() ? nullptr : &*found;
}
