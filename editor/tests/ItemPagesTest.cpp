// The items page and the sub-items page driven through their models, and
// the item group table they share.

#include "editor/ItemGroups.h"
#include "editor/ItemsPageModel.h"
#include "editor/SubItemsPageModel.h"
#include "editor/tests/EditorModelSupport.h"

#include "layout/ItemCatalogue.h"
#include "session/CMonitorSettings.h"

#include <gtest/gtest.h>

// Drives the two page models directly over an in-memory EditedLayout and checks both what a call
// returns and what it leaves in the layout. A test builds a layout of one kind, opens a model on
// it with a group's start id and edits through the model. Header fields are also changed behind
// the model's back, so the model has to read them at the time of a call. Row arguments are
// positions in the model's current list and shift after adds, moves and removals, so the steps
// inside a test depend on their order.
TEST(ItemGroups, TableAndGaps)
{
    const auto& groups = GetItemGroups();
    ASSERT_EQ(groups.size(), 38u);
    // The end of a group is exclusive: the first group ends at 22, and 22 itself is one of the ids
    // found in no group below.
    EXPECT_EQ(groups.front().end, 22);
    EXPECT_EQ(groups.back().start, 720);
    EXPECT_EQ(groups.back().end, 773);
    EXPECT_EQ(GetItemName(203, true), "System MBE");
    // These ids lie between groups. Besides the lookup, a page is opened for each group to prove
    // that none of them offers the id for adding.
    for (const int gap : {22, 33, 48})
    {
        EXPECT_EQ(FindItemGroup(gap), nullptr) << gap;
        for (const ItemGroup& group : groups)
        {
            EditedLayout edited(LayoutKindExport);
            ItemsPageModel model(edited.Document(), group.start);
            const auto& ids = model.AvailableIds();
            EXPECT_EQ(std::find(ids.begin(), ids.end(), gap), ids.end());
        }
    }
    EXPECT_EQ(FindItemGroup(689)->page, 43);
    EXPECT_TRUE(FindItemGroupByStart(203)->subItems);
    EXPECT_FALSE(FindItemGroupByStart(23)->subItems);
    // The lookup by start wants the exact start id: 24 can be added on the page of group 23, yet
    // it finds nothing here.
    EXPECT_EQ(FindItemGroupByStart(24), nullptr);
}

TEST(ItemsPage, AddRemoveMoveAndChange)
{
    EditedLayout edited(LayoutKindExport);
    ItemsPageModel model(edited.Document(), 23);
    EXPECT_EQ(model.Title(), GetItemName(23));
    EXPECT_TRUE(model.Items().empty());
    // AddItems returns the row of the first item it added, or -1 when there was nothing to add.
    // Three items into an empty list give 0, and the next one gives 3.
    EXPECT_EQ(model.AddItems({}), -1);
    EXPECT_EQ(model.AddItems({26, 24, 25}), 0);
    ASSERT_EQ(model.Items().size(), 3u);
    // Items keep the order in which they were passed, not the order of their ids.
    EXPECT_EQ(model.Items()[0]->itemId, 26);
    EXPECT_EQ(edited.layout.header.modified, 1);
    EXPECT_NE(model.Items()[0]->uid, model.Items()[1]->uid);
    EXPECT_EQ(model.AddItems({27}), 3);

    EXPECT_FALSE(model.MoveUp(0));
    EXPECT_FALSE(model.MoveDown(3));
    // Item 26 goes down to row 1 and back up to row 0, so the order is again 26, 24, 25, 27, which
    // the removals below count on.
    EXPECT_TRUE(model.MoveDown(0));
    EXPECT_EQ(model.Items()[1]->itemId, 26);
    EXPECT_TRUE(model.MoveUp(1));
    EXPECT_EQ(model.Items()[0]->itemId, 26);

    std::vector<CRynexItem*> two = {model.Items()[1], model.Items()[2]};
    EXPECT_EQ(RemoveItemsQuestion(two), "Remove the 2 selected items from the layout");
    EXPECT_EQ(RemoveItemsQuestion({model.Items()[0]}), "Remove item \"" + GetItemName(26) + "\" from the layout");
    // Removing rows 1 and 2 takes out 24 and 25 and returns 1, where 27 now stands. Removing row 1
    // again leaves only row 0, so 0 is returned.
    EXPECT_EQ(model.RemoveRows({1, 2}), 1);
    EXPECT_EQ(model.Items().size(), 2u);
    EXPECT_EQ(model.RemoveRows({1}), 0);

    // "[none]" gives the group start id.
    EXPECT_EQ(model.ItemChoices().names.front(), "[none]");
    EXPECT_EQ(model.ItemChoices().values.front(), 23);
    EXPECT_TRUE(model.ChangeItemId(0, 23));
    EXPECT_EQ(model.Items()[0]->itemId, 23);
    // Setting the id the item already has counts as no change.
    EXPECT_FALSE(model.ChangeItemId(0, 23));
    // The new items follow the one existing row, hence the returned row 1 and a final size of one
    // plus the available ids.
    EXPECT_EQ(model.AddAllItems(), 1);
    EXPECT_EQ(model.Items().size(), 1u + model.AvailableIds().size());
}

TEST(ItemsPage, LockedLayoutAndStates)
{
    EditedLayout edited(LayoutKindExport);
    ItemsPageModel model(edited.Document(), 0);
    model.AddItems({1, 2});
    // With the layout locked, edits are refused by their return values and every button state is
    // off, whatever the selection arguments say.
    edited.layout.header.readonlyFlags = 3;
    EXPECT_EQ(model.AddItems({3}), -1);
    EXPECT_FALSE(model.MoveDown(0));
    const auto locked = model.GetStates(true, true, 0);
    EXPECT_FALSE(locked.select || locked.add || locked.remove || locked.up || locked.down);
    // Cleared by hand, so the check after Unlock proves that Unlock itself marks the layout as
    // modified.
    edited.layout.header.modified = 0;
    model.Unlock();
    EXPECT_EQ(edited.layout.header.readonlyFlags, 0);
    EXPECT_EQ(edited.layout.header.modified, 1);
    // With two items, row 0 can only go down and row 1 only up. The select state follows the first
    // argument.
    const auto first = model.GetStates(false, true, 0);
    EXPECT_TRUE(first.add && first.remove && first.down);
    EXPECT_FALSE(first.up || first.select);
    const auto last = model.GetStates(true, true, 1);
    EXPECT_TRUE(last.up && last.select);
    EXPECT_FALSE(last.down);
}

TEST(ItemsPage, NewDisplayItemsTakeFromTheDisplay)
{
    EditedLayout edited(LayoutKindDisplay);
    edited.defaults.viewProperty = std::make_unique<CRynexViewProperty>();
    // The defaults hold values for an item with a parent: -2 is the colour code listed as "[From
    // Parent]". An item on this page has no parent, so -2 becomes -1, "[From Display]", and 0x222
    // becomes 0x111.
    edited.defaults.viewProperty->viewFlags = 0x222;
    edited.defaults.viewProperty->viewType = 5;
    edited.defaults.viewProperty->fontS52 = -2;
    ItemsPageModel model(edited.Document(), 23);
    model.AddItems({24});
    const CRynexViewProperty& view = *model.Items()[0]->property.viewProperty;
    EXPECT_EQ(view.viewFlags, 0x111);
    EXPECT_EQ(view.viewType, 2);
    EXPECT_EQ(view.fontS52, -1);

    // An item in a Controller layout starts with other values, and this test sets no default view
    // property for it.
    EditedLayout controller(LayoutKindController);
    ItemsPageModel controllerModel(controller.Document(), 0);
    controllerModel.AddItems({1});
    EXPECT_EQ(controllerModel.Items()[0]->property.viewProperty->viewFlags, 0x444);
    EXPECT_EQ(controllerModel.Items()[0]->property.viewProperty->fontS52, 6);
}

TEST(SubItemsPage, SelectWithoutParentCreatesOne)
{
    EditedLayout edited(LayoutKindExport);
    SubItemsPageModel model(edited.Document(), 203);
    // Parent row -1 means that no parent is selected. The model then creates one with the group's
    // start id, 203, puts the sub items under it and returns its row.
    EXPECT_EQ(model.AddSubItems(-1, {205, 206}), 0);
    ASSERT_EQ(model.Parents().size(), 1u);
    EXPECT_EQ(model.Parents()[0]->itemId, 203);
    const auto subs = model.SubItems(0);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->parentIndex, 0);
    EXPECT_EQ(model.FindParentRow(subs[1]), 0);
    // Unlike AddSubItems, adding all sub items does not create a parent, so row -1 is refused.
    EXPECT_FALSE(model.AddAllSubItems(-1));
    // The arguments are parent row, sub item row and step. After the swap 206 is at row 0 and 205
    // is last, so a further step down from row 1 fails.
    EXPECT_TRUE(model.MoveSubItem(0, 0, 1));
    EXPECT_EQ(model.SubItems(0)[0]->itemId, 206);
    EXPECT_FALSE(model.MoveSubItem(0, 1, 1));
    EXPECT_FALSE(model.RemoveSubItems(-1, {0}));
    EXPECT_TRUE(model.RemoveSubItems(0, {0}));
    EXPECT_EQ(model.SubItems(0).size(), 1u);
    EXPECT_EQ(model.ParentText(0), GetItemName(203) + "  -  [unknown] ");
}

TEST(SubItemsPage, CopyGivesNewUidsAndNoPositions)
{
    EditedLayout edited(LayoutKindDisplay);
    CRynexItem& parent = edited.AddParent(203, {205, 206, 207});
    // Order and display position are set to non-zero values so that their reset in the copy can be
    // seen.
    for (auto& sub : parent.subItems)
    {
        sub->order = 4;
        sub->property.viewProperty = std::make_unique<CRynexViewProperty>();
        sub->property.viewProperty->row = 3;
        sub->property.viewProperty->column = 2;
    }
    // A parent of another group takes layout index 1. The model's rows and the layout's indexes
    // now differ: the copy is row 1 in the model but index 2 in the layout.
    edited.AddParent(179, {});
    SubItemsPageModel model(edited.Document(), 203);
    EXPECT_EQ(CopyParentQuestion(parent), "Copy current " + GetItemName(203) + " item, inclusive all properties and sub items");
    const int row = model.CopyParent(0);
    ASSERT_EQ(row, 1);
    const CRynexItem& copy = *model.Parents()[1];
    EXPECT_EQ(edited.layout.GetItem(2), &copy);
    std::set<std::int32_t> uids;
    for (int i = 0; i < edited.layout.GetItemCount(); ++i)
    {
        uids.insert(edited.layout.GetItem(i)->uid);
        for (const auto& sub : edited.layout.GetItem(i)->subItems)
            uids.insert(sub->uid);
    }
    // Three parents and two sets of three sub items make nine. A uid shared between original and
    // copy would shrink the set.
    EXPECT_EQ(uids.size(), 9u);
    EXPECT_EQ(copy.order, 0);
    ASSERT_EQ(copy.subItems.size(), 3u);
    for (const auto& sub : copy.subItems)
    {
        EXPECT_EQ(sub->order, 0);
        // parentIndex is the parent's index in the layout, not its row in the model, which is 1
        // here.
        EXPECT_EQ(sub->parentIndex, 2);
        EXPECT_EQ(sub->property.viewProperty->row, 0);
        EXPECT_EQ(sub->property.viewProperty->column, 0);
    }
}

TEST(SubItemsPage, RemovingAParentRenumbersTheOthers)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddParent(203, {205});
    edited.AddParent(203, {206});
    edited.AddParent(203, {207});
    SubItemsPageModel model(edited.Document(), 203);
    EXPECT_EQ(RemoveParentsQuestion({model.Parents()[1]}),
              "Remove parent item \"" + GetItemName(203) + "\" from the layout\nNotice that all sub items will be removed");
    EXPECT_EQ(model.RemoveParents({1}), 1);
    ASSERT_EQ(model.Parents().size(), 2u);
    // The third parent has moved up into the gap. Its sub items must be renumbered from 2 to 1, or
    // they would point past the last parent.
    EXPECT_EQ(model.SubItems(1)[0]->itemId, 207);
    EXPECT_EQ(model.SubItems(1)[0]->parentIndex, 1);
    EXPECT_TRUE(model.MoveParent(1, -1));
    EXPECT_EQ(model.SubItems(0)[0]->parentIndex, 0);
    EXPECT_EQ(model.SubItems(0)[0]->itemId, 207);
}

TEST(SubItemsPage, AvailabilityHints)
{
    EditedLayout edited(LayoutKindDriver);
    auto monitor = std::make_unique<Kve::Monitor::CSeabedCollisionSettings>();
    const std::int32_t id = edited.database.monitors.Add(std::move(monitor));
    edited.AddParent(663, {}).sourceIds[CRynexItem::SlotMonitor] = id;
    SubItemsPageModel monitoring(edited.Document(), 663);
    // Turns an item id into its row among the available ids. An id that is not offered gives the
    // size of the list, one past the last row.
    const auto rowOf = [&monitoring](int itemId) {
        const auto& ids = monitoring.AvailableIds();
        return static_cast<int>(std::find(ids.begin(), ids.end(), itemId) - ids.begin());
    };
    // Availability depends on the parent at row 0, whose monitor slot names the settings added
    // above: 675 is greyed with a hint, while 676 and 670 stay normal.
    const auto moonPool = monitoring.GetAvailability(0, rowOf(675));
    EXPECT_TRUE(moonPool.grey);
    EXPECT_NE(moonPool.tooltip.find("Dynamic Moon Pool Area"), std::string::npos);
    EXPECT_FALSE(monitoring.GetAvailability(0, rowOf(676)).grey);
    EXPECT_FALSE(monitoring.GetAvailability(0, rowOf(670)).grey);

    edited.AddParent(720, {});
    SubItemsPageModel ywd(edited.Document(), 720);
    const auto driver = ywd.GetAvailability(0, 0);
    EXPECT_TRUE(driver.grey);
    EXPECT_EQ(driver.tooltip, GetItemName(720, true) + " sub items are only supported for export");
    // The kind is switched under the existing model, which must answer by the new kind without
    // being rebuilt.
    edited.layout.header.kind = LayoutKindExport;
    EXPECT_FALSE(ywd.GetAvailability(0, 0).grey);
}
