/*
 * Checks the text and value lists that the choice functions fill, the event trigger text, the
 * nearest palette colour, and the labels and order of layout items. The list tests pass the same
 * two vectors to one call after another, so an exact expectation after the first call also shows
 * that the old entries were replaced. The item test builds a small tree inside a CRynex and goes
 * on using references to items whose ownership has moved into it.
 */
#include "layout/CRynex.h"
#include "layout/ChoiceLists.h"

#include <gtest/gtest.h>

namespace
{
// Ends each text with a bar, so one comparison covers wording, order and number of entries, and an
// empty list gives an empty string.
std::string Joined(const ChoiceTexts& texts)
{
    std::string all;
    for (const auto& t : texts)
        all += t + "|";
    return all;
}
} // namespace

TEST(ChoiceLists, UpdateIntervals)
{
    ChoiceTexts t;
    ChoiceValues v;
    GetUpdateIntervalList(1.0, 0, t, v);
    EXPECT_EQ(Joined(t), "Disabled|Every second|Every 2 seconds|Every 5 seconds|Every 10 seconds|Every 30 seconds|"
                         "Every minute|Every 5 minutes|Every 10 minutes|Every half hour|Every hour|");
    // The extra parentheses keep the commas of the brace list within one macro argument.
    EXPECT_EQ(v, (ChoiceValues{0, 1, 2, 5, 10, 30, 60, 300, 600, 1800, 3600}));
    // This form has no "Disabled" entry, and its 0 belongs to the last entry instead of the first.
    GetUpdateIntervalChoices(1.0, 0, t, v);
    EXPECT_EQ(t.front(), "Every second");
    EXPECT_EQ(t.back(), "[User Defined]");
    EXPECT_EQ(v.back(), 0u);

    GetUpdateIntervalList(1.0, 1, t, v);
    EXPECT_EQ(Joined(t), "Disabled|Every fix|Every 2 fixes|Every 5 fixes|Every 10 fixes|Every 30 fixes|"
                         "Every 60 fixes|Every 300 fixes|Every 600 fixes|Every 1800 fixes|Every 3600 fixes|");
    // Values count updates, texts show count times 0.5 s: 5 gives 2.50 and 3600 gives 1800.0. The
    // count 60 reads "30.0 seconds", not a minute text.
    GetUpdateIntervalList(0.5, 0, t, v);
    EXPECT_EQ(Joined(t), "Disabled|Every 0.50 seconds|Every 1.00 seconds|Every 2.50 seconds|Every 5.0 seconds|"
                         "Every 15.0 seconds|Every 30.0 seconds|Every 150.0 seconds|Every 300.0 seconds|"
                         "Every 900.0 seconds|Every 1800.0 seconds|");
    EXPECT_EQ(v.back(), 3600u);
    GetUpdateIntervalList(0.0, 6, t, v);
    EXPECT_EQ(t[1], "Every update");
    GetUpdateIntervalChoices(1.0, 6, t, v);
    EXPECT_EQ(t[0], "Every ping");
    EXPECT_EQ(t.back(), "[MP Interval]");
    GetUpdateIntervalChoices(1.0, 5, t, v);
    EXPECT_EQ(Joined(t), "[User Defined]|");
    GetUpdateIntervalList(1.0, 4, t, v);
    EXPECT_EQ(t[6], "Every minute");
}

TEST(ChoiceLists, OutputAndPropertyLists)
{
    ChoiceTexts t;
    ChoiceValues v;
    GetHeaderModeChoices(false, t, v);
    EXPECT_EQ(t.size(), 3u);
    GetHeaderModeChoices(true, t, v);
    EXPECT_EQ(t.back(), "Reserved (P2/11)");
    GetNumberRangeChoices(t, v, 1, 6, 1);
    EXPECT_EQ(Joined(t), "1|2|3|4|5|6|");
    // A start above the end must empty both vectors, which still hold the range 1 to 6.
    GetNumberRangeChoices(t, v, 5, 4, 1);
    EXPECT_TRUE(t.empty() && v.empty());
    GetGridStatisticChoices(718, t, v);
    EXPECT_EQ(v, (ChoiceValues{3, 4, 8}));
    GetGridStatisticChoices(700, t, v);
    EXPECT_TRUE(t.empty());
    GetGridSourceChoices(708, t, v, false);
    EXPECT_EQ(Joined(t), "[ Browse... ]|");
    EXPECT_EQ(v, ChoiceValues{2});
    GetGridSourceChoices(708, t, v, true);
    EXPECT_EQ(v, (ChoiceValues{5, 1, 2}));

    GetHeightReferenceChoices(t, v, 0, false, {"ED50", "", "LAT"});
    EXPECT_EQ(Joined(t), "Survey Datum (ED50)|Chart Datum (LAT)|Actual Water Level|Mean Water Level|Geoid Model Level|");
    EXPECT_EQ(v, (ChoiceValues{0, 32, 64, 128, 256}));
    // With 0x100 the chart, water level and geoid entries drop out.
    GetHeightReferenceChoices(t, v, 0x100, false, {"ED50", "WGS84", "LAT"});
    EXPECT_EQ(v, (ChoiceValues{0, 2}));

    GetUnitChoices(0x80000, t, v);
    EXPECT_EQ(t[0], "Survey Unit");
    // A value is not the entry's index: value 3 stands second.
    EXPECT_EQ(v, (ChoiceValues{0, 3, 1, 2, 4, 5, 6, 7}));
    GetUnitChoices(0x1000000, t, v);
    EXPECT_EQ(v, (ChoiceValues{23, 24}));
    GetUnitChoices(0, t, v);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(GetUnitAbbreviation(22), "m/s\xB2");
    EXPECT_EQ(GetUnitAbbreviation(30), "");
    GetReferenceChoices(t, v, 620);
    EXPECT_EQ(Joined(t), "Horizontal|Vertical|");
    GetViewTypeChoices(t, v);
    EXPECT_EQ(t.back(), "User Defined");
    GetTransferModeChoices(t, v);
    EXPECT_EQ(t.size(), 10u); // appended after the seven view types: never emptied
}

TEST(ChoiceLists, EventTriggerText)
{
    CQOutput out;
    out.triggerKind = 4;
    out.event = 0x41;
    EXPECT_EQ(out.GetEventTriggerText(), "[init] [fix] ");
    out.event = 0;
    EXPECT_EQ(out.GetEventTriggerText(), "[none] ");
    // A bit without a word gives an empty text; "[none] " is for 0 alone.
    out.event = 0x100;
    EXPECT_EQ(out.GetEventTriggerText(), "");
    out.triggerKind = 0;
    out.event = 0x41;
    EXPECT_EQ(out.GetEventTriggerText(), "");
}

TEST(ChoiceLists, NearestPaletteColour)
{
    // Red is the low byte: 0x00FFFF is full red and green, hence entry 11, "Yellow".
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0x0000FF, 2}, {0xFF0000, 6}, {0x7F7F7F, 17}, {0x00FFFF, 11}, {0x000000, 0}, {0xFFFFFF, 1},
    };
    for (auto [rgb, index] : cases)
        EXPECT_EQ(FindNearestPaletteColor(rgb), index) << std::hex << rgb;
    EXPECT_EQ(GetPaletteColorName(11), "Yellow");
}

TEST(ChoiceLists, ItemLabelsAndEdits)
{
    CRynex layout;
    auto group = std::make_unique<CRynexItem>(406);
    // Stays valid after the move below, since the unique_ptr hands over the same object.
    CRynexItem& g = *group;
    layout.AddItem(std::move(group));
    auto first = std::make_unique<CRynexItem>(408);
    first->uid = 11;
    first->order = 7;
    EXPECT_EQ(layout.AddSubItem(g, std::move(first)), 1);
    EXPECT_EQ(g.subItems[0]->parentIndex, 0);
    // The order number is padded to three columns, so 7 gives "[  7 -".
    EXPECT_EQ(layout.GetItemLabel(11).substr(0, 6), "[  7 -");
    EXPECT_EQ(layout.GetItemLabel(0), "[unknown]");
    // This parent was never added to the layout, so the sub-item is refused with 0.
    CRynexItem loose(409);
    EXPECT_EQ(layout.AddSubItem(loose, std::make_unique<CRynexItem>(410)), 0);

    // Two top-level groups: their sub-items follow them.
    auto other = std::make_unique<CRynexItem>(83);
    CRynexItem& o = *other;
    layout.AddItem(std::move(other));
    layout.AddSubItem(o, std::make_unique<CRynexItem>(84));
    g.order = 1;
    o.order = 2;
    // parentIndex is the parent's position in items, so a swap must renumber the sub-items of both
    // groups. The order numbers change hands too: o had 2 and gets 1.
    layout.SwapItems(g, o);
    EXPECT_EQ(layout.items[0].get(), &o);
    EXPECT_EQ(o.subItems[0]->parentIndex, 0);
    EXPECT_EQ(g.subItems[0]->parentIndex, 1);
    EXPECT_EQ(o.order, 1);

    // A top-level item and a sub-item only exchange order numbers.
    layout.SwapItems(o, *g.subItems[0]);
    EXPECT_EQ(layout.items[0].get(), &o);
    EXPECT_EQ(o.order, 7);
}
