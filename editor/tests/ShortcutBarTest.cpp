// The shortcut bar's groups, captions and item counts, and the page of an
// item.

#include "editor/ShortcutBar.h"
#include "editor/tests/EditorModelSupport.h"

#include <gtest/gtest.h>

// Checks the shortcut bar as plain data, without a window. BuildShortcutGroups makes the groups
// from a state, UpdateItemCounts then rewrites the captions in place, and FindItemPage leads from
// an item to its group and page. Entries are looked up by page number.
TEST(ShortcutBar, GroupsByKindAndSettings)
{
    ShortcutBarState state;
    state.mode = 0;
    auto groups = BuildShortcutGroups(state);
    std::vector<int> pages;
    for (const auto& group : groups)
        pages.push_back(group.page);
    EXPECT_EQ(pages, (std::vector<int>{0, 8, 13, 47, 19, 28, 51}));
    EXPECT_EQ(groups[0].entries.size(), 6u);
    EXPECT_EQ(groups[0].entries[0].caption, "Export");
    EXPECT_EQ(groups[0].entries[0].image, 18);
    EXPECT_EQ(groups[0].entries[2].caption, "New Export");
    EXPECT_EQ(groups[0].entries[4].caption, "Save As...");
    EXPECT_EQ(groups[5].entries.size(), 14u);
    // The state is reused: showPps adds one entry to group 5, and saveAsSave changes only the
    // caption.
    state.showPps = true;
    state.saveAsSave = false;
    groups = BuildShortcutGroups(state);
    EXPECT_EQ(groups[5].entries.size(), 15u);
    EXPECT_EQ(groups[0].entries[4].caption, " Save");
    EXPECT_EQ(GetShortcutIconIds().size(), 40u);

    state.mode = 4;
    // With this mode and fixed kind a single group of two entries remains.
    state.fixedKind = 4;
    groups = BuildShortcutGroups(state);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].entries.size(), 2u);
    EXPECT_EQ(groups[0].entries[0].page, 7);
    EXPECT_EQ(groups[0].entries[0].caption, " Controller View");
    EXPECT_EQ(groups[0].entries[1].caption, " Layout");
}

TEST(ShortcutBar, CountsAreReplacedNotAppended)
{
    EditedLayout edited(LayoutKindExport);
    // The parents are counted, not the child 205, so the layout shows 3.
    edited.AddParent(203, {205});
    edited.AddParent(203, {});
    edited.AddParent(24, {});
    auto groups = BuildShortcutGroups({});
    UpdateItemCounts(groups, edited.layout, -1);
    // The second call would give "(2)\r(2)" if counts were appended to the caption.
    UpdateItemCounts(groups, edited.layout, -1);
    EXPECT_EQ(FindShortcutEntry(groups, 22)->caption, " Multibeam\rEchosounder\r(2)");
    EXPECT_EQ(FindShortcutEntry(groups, 9)->caption, " General\r(1)");
    EXPECT_EQ(FindShortcutEntry(groups, 2)->caption, " Layout\r(3)");
    EXPECT_EQ(FindShortcutEntry(groups, 21)->caption, " Singlebeam\rEchosounder");
    edited.layout.RemoveItem(edited.layout.GetItem(0));
    // Given an id, the update touches only the entry of that item: 203 drops to 1, while the
    // layout's total stays at 3 although two parents are left.
    UpdateItemCounts(groups, edited.layout, 203);
    EXPECT_EQ(FindShortcutEntry(groups, 22)->caption, " Multibeam\rEchosounder\r(1)");
    EXPECT_EQ(FindShortcutEntry(groups, 2)->caption, " Layout\r(3)");
}

TEST(ShortcutBar, PagesOfItems)
{
    struct Case
    {
        int itemId;
        int action;
        bool found;
        int groupPage;
        int page;
    };
    // The action chooses the target: item 205 leads to its own page 22 with action 2, but to the
    // layout page 2 with action 1. 22 is a page number, not a known item id, so nothing is found
    // and both pages are -1.
    const Case cases[] = {
        {205, 2, true, 19, 22}, {205, 1, true, 0, 2}, {22, 2, false, -1, -1}, {0, 2, true, 0, 7},
        {690, 2, true, 28, 43}, {772, 2, true, 51, 53}, {155, 2, true, 47, 50},
    };
    for (const Case& c : cases)
    {
        CRynexItem item(c.itemId);
        const ItemPage page = FindItemPage(&item, c.action);
        EXPECT_EQ(page.found, c.found) << c.itemId;
        EXPECT_EQ(page.groupPage, c.groupPage) << c.itemId;
        EXPECT_EQ(page.page, c.page) << c.itemId;
    }
    // A null item counts as not found, so callers may pass one.
    EXPECT_FALSE(FindItemPage(nullptr, 2).found);
}
