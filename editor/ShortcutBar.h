#pragma once
// The editor's navigation: the groups and entries of the shortcut bar,
// each naming a page by id, with their images and captions, the item counts
// in the captions, and which page shows an item.

#include <string>
#include <vector>

class CRynex;
class CRynexItem;

struct ShortcutEntry
{
    int page;
    int image;
    std::string caption;
};

struct ShortcutGroup
{
    int page;
    int maskBit;
    std::string caption;
    std::vector<ShortcutEntry> entries;
};

struct ShortcutBarState
{
    int mode = 1;
    int fixedKind = -1;
    bool saveAsSave = true;
    bool showPps = false;
};

/// The icon ids of the bar's image lists; image index = position.
const std::vector<int>& GetShortcutIconIds();
/// The OVERVIEW image of a layout kind.
int GetKindImage(int kind);

/// The groups in bar order: a Controller layout has only OVERVIEW (with
/// "Controller View" and "Layout" when the kind is fixed to Controller);
/// COMPARISONS is never built; "PPS" only with the setting.
std::vector<ShortcutGroup> BuildShortcutGroups(const ShortcutBarState& state);

/// Finds the entry of a page id in any group; null when none.
ShortcutEntry* FindShortcutEntry(std::vector<ShortcutGroup>& groups, int page);

/// The overview captions of the current kind: page 1 its name and image,
/// page 3 "New <kind>", page 5 "Save As..." or " Save".
void UpdateOverviewEntries(std::vector<ShortcutGroup>& groups, const ShortcutBarState& state);

/// With the show-item-count setting: every entry of a page with items of a
/// category (page 2: all items) gets "\r(<count>)" when the layout has any,
/// replacing an earlier count. `category` -1 updates all, else only that
/// category's entry.
void UpdateItemCounts(std::vector<ShortcutGroup>& groups, const CRynex& layout, int category);

struct ItemPage
{
    bool found = false;
    int groupPage = -1;
    int page = -1;
};
/// The page that edits an item: action 1 the layout overview (group 0,
/// page 2), else the page of the item's category; nothing for a null item
/// or an id between categories.
ItemPage FindItemPage(const CRynexItem* item, int action);
