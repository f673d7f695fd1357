// Generic driver items: the code tables, pairing and slot numbering.
#include <gtest/gtest.h>

#include "session/CGenericItemList.h"

TEST(GenericItem, NamesAndCodes)
{
    CGenericItem item(4, 10);
    // Names must match exactly, in case and blanks. A failed lookup does not keep the old kind 10
    // but sets -1.
    item.SetKindFromName("value");
    EXPECT_EQ(item.valueKind, -1);
    item.SetKindFromName("Value ");
    EXPECT_EQ(item.valueKind, -1);
    item.SetKindFromName("System Date");
    EXPECT_EQ(item.valueKind, 1);
    item.SetFormatFromName("NONE");
    EXPECT_EQ(item.format, 0);
    // An unknown format falls back to 0, the same code as "NONE", while an unknown encoding
    // becomes -1.
    item.SetFormatFromName("hhmmssnxs");
    EXPECT_EQ(item.format, 0);
    item.SetFormatFromName("YYYY-DD-MM");
    EXPECT_EQ(item.GetMaskName(), "YYYY-DD-MM");
    item.SetEncodingFromName("crc16");
    EXPECT_EQ(item.encoding, -1);
    for (int code : {0, 9, 20, 54})
        EXPECT_EQ(ItemFormatName(code), "") << code;
    EXPECT_EQ(ItemKindName(105), "Quality Indicator Angle Z");
    EXPECT_EQ(ItemEncodingName(4), "Sine of Angle");

    // The constructor takes the observation name from the kind where there is one; kind 5 below
    // gets none.
    const CGenericItem tide(3, 12);
    EXPECT_EQ(tide.obsName, "Tide Value");
    EXPECT_EQ(tide.factor, 1.0);
    EXPECT_EQ(tide.position, 1);
    EXPECT_EQ(tide.slotNumber, -1);
    EXPECT_EQ(tide.encoding, 0);
    EXPECT_EQ(CGenericItem(3, 5).obsName, "");
    auto clone = tide.Clone();
    EXPECT_EQ(clone->obsName, "Tide Value");
}

TEST(GenericItem, KindClasses)
{
    EXPECT_FALSE(IsSingleValueKind(11));
    EXPECT_TRUE(IsSingleValueKind(19));
    EXPECT_FALSE(IsSingleValueKind(20));
    EXPECT_TRUE(IsNumericKind(-1));
    EXPECT_FALSE(IsNumericKind(44));
    EXPECT_TRUE(InSystemTypeSetB(41));
    EXPECT_FALSE(InSystemTypeSetA(41));
    // Kind 23 is no value item, although it pairs with a quality item like one in the last test.
    for (int kind : {-1, 0, 1, 15, 23, 24, 25, 31, 103, 104, 105})
        EXPECT_FALSE(CGenericItem(1, kind).IsValueItem()) << kind;
    for (int kind : {11, 7})
        EXPECT_TRUE(CGenericItem(1, kind).IsValueItem()) << kind;
}

TEST(GenericItemList, NumbersSlotsAndPairs)
{
    CGenericItemList list;
    auto three = std::make_unique<CGenericItem>(4, 10);
    three->number = 3;
    three->position = 5;
    list.Add(std::move(three));
    auto seven = std::make_unique<CGenericItem>(4, 10);
    seven->number = 7;
    seven->position = 2;
    list.Add(std::move(seven));
    // A new item continues after number 7, so the gap between 3 and 7 is not filled.
    const auto quality = list.AddNew(4, 15);
    EXPECT_EQ(list.At(quality).number, 8);
    list.At(quality).position = 9;
    // Slots follow position, not number: item 7 at position 2 gets slot 0 and item 3 at position 5
    // gets slot 1. Quality items are counted separately, so item 8 starts at 0 too.
    list.AssignSlots();
    EXPECT_EQ(list.Find(3)->slotNumber, 1);
    EXPECT_EQ(list.Find(7)->slotNumber, 0);
    EXPECT_EQ(list.Find(8)->slotNumber, 0);

    list.AddNew(4, 15); // a second quality item, slot -1
    list.Find(9)->slotNumber = 0;
    // Items pair when their slots agree. Items 8 and 9 both claim slot 0, and the first one wins;
    // item 3 in slot 1 has no quality item.
    list.PairQualityItems();
    EXPECT_TRUE(list.IsPairedWith(list.Find(7), list.Find(8)));
    EXPECT_FALSE(list.IsPaired(list.Find(9)));
    EXPECT_FALSE(list.IsPaired(list.Find(3)));
    list.Find(8)->slotNumber = 5;
    // The value item's slot is the one kept, so the 5 set on its partner returns to 0.
    list.CopySlotsToPartners();
    EXPECT_EQ(list.Find(8)->slotNumber, 0);

    // Removing an item must release its partner, which would otherwise refer to an item that is
    // gone.
    EXPECT_TRUE(list.Remove(7));
    EXPECT_FALSE(list.IsPaired(list.Find(8)));
    EXPECT_FALSE(list.Remove(7));
    // Closes the gaps in list order: 3, 8, 9 become 1, 2, 3.
    list.Renumber();
    EXPECT_EQ(list.GetLastNumber(), 3);
    EXPECT_EQ(list.At(2).number, 3);
}

TEST(GenericItemList, HeaveQualityPairsLikeAValue)
{
    CGenericItemList list;
    list.AddNew(2, 23);
    list.AddNew(2, 15);
    // No slots have been assigned, so pairing here works with the slots the new items start with.
    list.PairQualityItems();
    EXPECT_TRUE(list.IsPairedWith(list.Find(1), list.Find(2)));
    // Unpairing works from the quality side as well and returns whether there was a pair to undo.
    EXPECT_EQ(list.Unpair(list.Find(2)), 1);
    EXPECT_EQ(list.Unpair(list.Find(2)), 0);
}
