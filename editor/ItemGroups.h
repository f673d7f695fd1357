#pragma once
// The item groups of the editor: consecutive ranges of catalogue ids, each
// with the page its items are edited on and the navigation entry (group
// page and page id) that shows it.

#include <vector>

struct ItemGroup
{
    int start;
    /// One past the group's last available id (the layout collects its
    /// items from start to end, both included).
    int end;
    /// True when the group's items are parents holding sub-items.
    bool subItems;
    int groupPage;
    int page;
};

/// The 38 groups in catalogue order.
const std::vector<ItemGroup>& GetItemGroups();
/// The group whose range (start to end - 1) holds the id; null for ids
/// between groups and outside the catalogue.
const ItemGroup* FindItemGroup(int itemId);
/// The group that starts at the id; null for any other id.
const ItemGroup* FindItemGroupByStart(int startId);
/// The group shown on a page id; null for pages without items.
const ItemGroup* FindItemGroupByPage(int page);
