/*
 * Builds small layouts in memory, without a file, and checks uids, output order, counting,
 * removal, generated copies and deep copies. The layout owns its top-level items and a group owns
 * its sub-items, while the helpers and the collected lists hand out plain references and pointers
 * into that tree. These stay usable while further items are added, because each item is held by
 * its own unique_ptr, and end when their item is removed.
 */
#include "layout/CRynex.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

namespace
{
CRynexItem& Add(CRynex& layout, int id, int order = 0, int uid = 0)
{
    auto item = std::make_unique<CRynexItem>(id);
    item->order = order;
    item->uid = uid;
    layout.AddItem(std::move(item));
    return *layout.items.back();
}

// The group must be the last top-level item added, because its index is taken as the item count
// less one. With a later item behind it, parentIndex would name that item instead.
CRynexItem& AddSub(CRynex& layout, CRynexItem& group, int id, int order = 0, int uid = 0)
{
    auto item = std::make_unique<CRynexItem>(id);
    item->order = order;
    item->uid = uid;
    item->parentIndex = layout.GetItemCount() - 1;
    return group.AddSubItem(std::move(item));
}
} // namespace

TEST(LayoutTree, Uids)
{
    CRynex layout;
    CRynexItem& a = Add(layout, 70);
    CRynexItem& group = Add(layout, 49);
    CRynexItem& sub = AddSub(layout, group, 51);
    // Each call uses up a number, even though no item takes it: the second call gives 2.
    EXPECT_EQ(layout.NextItemUid(), 1);
    EXPECT_EQ(layout.NextItemUid(), 2);
    layout.Clear();

    CRynexItem& b = Add(layout, 70);
    CRynexItem& g2 = Add(layout, 49);
    CRynexItem& s2 = AddSub(layout, g2, 51);
    // Numbering starts at 1 again for the new tree, and a group gets its uid before its sub-item.
    layout.MakeUidsUnique();
    EXPECT_EQ(b.uid, 1);
    EXPECT_EQ(g2.uid, 2);
    EXPECT_EQ(s2.uid, 3);
    (void)a, (void)sub;

    CRynex dup;
    CRynexItem& first = Add(dup, 70, 0, 7);
    Add(dup, 71, 0, 12);
    CRynexItem& second = Add(dup, 72, 0, 7);
    dup.MakeUidsUnique();
    EXPECT_EQ(first.uid, 7);
    // The first holder of 7 keeps it. The second gets one more than the largest uid, 12 + 1, not
    // the free 8.
    EXPECT_EQ(second.uid, 13);
}

TEST(LayoutTree, OutputOrder)
{
    CRynex layout;
    CRynexItem& single = Add(layout, 70, 0);
    CRynexItem& group = Add(layout, 49);
    CRynexItem& two = AddSub(layout, group, 51, 2);
    CRynexItem& one = AddSub(layout, group, 52, 1);
    CRynexItem& background = Add(layout, 69, 1);
    std::vector<CRynexItem*> list;
    ASSERT_EQ(layout.CollectOutputItems(list), 4);
    // The group itself is not listed, only its sub-items. Orders 1 and 2 lead, the item with order
    // 0 follows, and item 69 comes last in spite of its order 1. Collecting also renumbers from 1,
    // so the background ends with 4.
    EXPECT_EQ(list, (std::vector<CRynexItem*>{&one, &two, &single, &background}));
    EXPECT_EQ(one.order, 1);
    EXPECT_EQ(background.order, 4);
}

TEST(LayoutTree, CountingAndCollecting)
{
    CRynex layout;
    for (int id : {1, 5, 21, 22, 24, 49, 49, 57})
        Add(layout, id);
    EXPECT_EQ(layout.CountItems(-1), 8);
    // Category 0 ends at id 22. Counting leaves the end out and finds 1, 5 and 21; collecting,
    // further down, takes 22 as well.
    EXPECT_EQ(layout.CountItems(0), 3);
    EXPECT_EQ(layout.CountItems(5), 0) << "5 starts no category";
    EXPECT_EQ(layout.CountItems(49), 2);
    std::vector<CRynexItem*> list;
    EXPECT_EQ(layout.CollectItemsOfGroup(0, list), 4) << "the end id is included";
    EXPECT_EQ(layout.CollectItemsOfGroup(49, list), 2);
    EXPECT_EQ(layout.CollectItemsOfGroup(50, list), 0);
}

TEST(LayoutTree, RemovingRenumbersParents)
{
    CRynex layout;
    Add(layout, 70);
    CRynexItem& g1 = Add(layout, 49);
    CRynexItem& g1a = AddSub(layout, g1, 51);
    AddSub(layout, g1, 52);
    CRynexItem& g2 = Add(layout, 57);
    CRynexItem& g2a = AddSub(layout, g2, 59);
    EXPECT_EQ(g2a.parentIndex, 2);
    // Cleared here so that the check below sees the removal alone.
    layout.header.modified = 0;
    layout.RemoveItem(layout.GetItem(0));
    EXPECT_EQ(layout.header.modified, 1);
    // With item 0 gone the groups move from 1 and 2 to 0 and 1, and their sub-items must follow.
    // Removing a sub-item moves no group.
    EXPECT_EQ(g1a.parentIndex, 0);
    EXPECT_EQ(g2a.parentIndex, 1);
    layout.RemoveItem(&g1a);
    EXPECT_EQ(g1.GetSubItemCount(), 1);
    EXPECT_EQ(g2a.parentIndex, 1);
    layout.RemoveItem(nullptr);
    EXPECT_EQ(layout.GetItemCount(), 2);
}

TEST(LayoutTree, ExpansionAndClearingMarks)
{
    CRynex layout;
    CRynexItem& tpl = Add(layout, 49);
    AddSub(layout, tpl, 51);
    for (int source : {10, 11})
    {
        auto copy = std::make_unique<CRynexItem>();
        copy->CopyFrom(tpl);
        copy->sourceIds[CRynexItem::SlotExpansion] = source;
        copy->SetMarkRecursive(true);
        layout.AddItem(std::move(copy));
    }
    // Hidden is set after the copies are made, so they carry the generated flag alone.
    tpl.SetHiddenRecursive(true);
    EXPECT_EQ(layout.GetItem(1)->flags, CRynexItem::FlagGenerated);
    std::vector<CRynexItem*> list;
    layout.CollectOutputItems(list);
    // One sub-item each from the template and its two copies; hidden ones are still collected.
    // Removing the marked ones leaves the template's.
    EXPECT_EQ(list.size(), 3u);
    CRynex::RemoveMarkedFromArray(list);
    EXPECT_EQ(list.size(), 1u);
    layout.ClearItemMarks();
    EXPECT_EQ(layout.GetItemCount(), 1);
    EXPECT_EQ(tpl.flags, 0u);
    EXPECT_EQ(tpl.GetSubItem(0)->flags, 0u);
}

TEST(LayoutTree, InsertSubItemsByOrder)
{
    CRynex layout;
    CRynexItem& a = Add(layout, 70, 1);
    CRynexItem& group = Add(layout, 49);
    AddSub(layout, group, 51, 2);
    CRynexItem& c = Add(layout, 71, 3);
    std::vector<CRynexItem*> list = {&a, group.GetSubItem(0), &c};
    CRynexItem copy;
    copy.CopyFrom(group);
    layout.InsertSubItemsByOrder(copy, list);
    ASSERT_EQ(list.size(), 4u);
    // The new sub-item has order 2 like the one already listed and goes behind it, before order 3.
    // The list points into the copy, which must outlive it.
    EXPECT_EQ(list[2], copy.GetSubItem(0));
    EXPECT_EQ(list[3], &c);
}

TEST(LayoutTree, DeepCopies)
{
    CRynex layout;
    CRynexItem& group = Add(layout, 49);
    AddSub(layout, group, 53).property.nrFormat->type = 5;
    layout.header.name = "Nav";
    layout.creation[CRynex::CreatedDate] = "2021-01-01";
    CRynex copy;
    copy.CopyFrom(layout);
    copy.GetItem(0)->GetSubItem(0)->property.nrFormat->type = 1;
    EXPECT_EQ(group.GetSubItem(0)->property.nrFormat->type, 5);
    EXPECT_EQ(copy.header.name, "Nav");
    EXPECT_EQ(copy.creation[CRynex::CreatedDate], "2021-01-01");
    // Copying a layout onto itself must not empty it first.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.GetItemCount(), 1);
}

TEST(LayoutTree, StoredNamesAndVersion)
{
    CRynexItem item;
    item.SetItemIdByName("USBL Slant Range");
    EXPECT_EQ(item.itemId, 293);
    EXPECT_NE(item.property.flags & CRynexProperty::FlagSlantRange, 0u);
    item.SetItemIdByName("Some Future Item");
    EXPECT_EQ(item.itemId, -1);
    EXPECT_EQ(item.GetStoredName(), "Some Future Item");
    item.SetItemIdByName("vessel name");
    EXPECT_EQ(item.GetStoredName(), "Vessel Name");

    CRynex layout;
    layout.SetLayoutVersion("ABC");
    EXPECT_EQ(layout.header.version, "abc");
    layout.SetLayoutVersion("NOW");
    ASSERT_EQ(layout.header.version.size(), 12u);
    // Ten characters of stamp followed by ".1" make the twelve.
    EXPECT_EQ(layout.header.version.substr(10), ".1");
    std::set<std::int32_t> ids;
    Add(layout, 241).sourceIds[CRynexItem::SlotSystem1] = 4;
    Add(layout, 241).sourceIds[CRynexItem::SlotSystem1] = 4;
    Add(layout, 241).sourceIds[CRynexItem::SlotSystem1] = 9;
    EXPECT_EQ(layout.CollectSourceIds(CRynexItem::SlotSystem1), (std::set<std::int32_t>{4, 9}));
}
