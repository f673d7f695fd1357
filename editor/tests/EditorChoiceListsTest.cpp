// Choice lists of the editor's pages.

#include "editor/EditorChoiceLists.h"
#include "layout/CRynex.h"

#include <gtest/gtest.h>

#include <algorithm>

// Checks the list builders that need no database: making repeated names distinct, sorting, and the
// fixed lists of main lines, font sizes and reference items. An EditorChoices keeps names and
// values side by side, so a builder that adds, renames or moves an entry must keep the two in
// step. The tests therefore compare both lists, or the values with a few of the names.
TEST(EditorChoiceLists, RepeatedNamesCarryTheirIds)
{
    EditorChoices choices;
    choices.Add("[not selected]", 0);
    AddDistinctChoice(choices, "MBES", 3);
    AddDistinctChoice(choices, "GPS", 5);
    // The second "MBES" also changes the first: the entry already in the list becomes "MBES (3)"
    // and the new one "MBES (7)". "GPS" stays plain.
    AddDistinctChoice(choices, "MBES", 7);
    EXPECT_EQ(choices.names, (std::vector<std::string>{"[not selected]", "MBES (3)", "GPS", "MBES (7)"}));
    EXPECT_EQ(choices.values, (std::vector<std::int32_t>{0, 3, 5, 7}));
}

TEST(EditorChoiceLists, SortedWithoutCaseKeepingValues)
{
    EditorChoices choices;
    choices.Add("beta#x", -2);
    choices.Add("Alpha", 9);
    choices.Add("alpha2", 1);
    SortChoices(choices);
    EXPECT_EQ(choices.names, (std::vector<std::string>{"Alpha", "alpha2", "beta#x"}));
    // The values move with their names: "Alpha" was added second with 9 and is now first, still
    // with 9.
    EXPECT_EQ(choices.values, (std::vector<std::int32_t>{9, 1, -2}));
}

TEST(EditorChoiceLists, MainLines)
{
    EditorChoices choices;
    FillMainlineChoices(choices);
    ASSERT_EQ(choices.names.size(), 10u);
    EXPECT_EQ(choices.names[0], "[Mainline]");
    EXPECT_EQ(choices.names[1], "[2nd Mainline]");
    EXPECT_EQ(choices.names[2], "[3rd Mainline]");
    EXPECT_EQ(choices.names[3], "[4th Mainline]");
    EXPECT_EQ(choices.names[9], "[10th Mainline]");
    // The values count from 0, so the tenth main line has 9.
    EXPECT_EQ(choices.values[9], 9);
}

TEST(EditorChoiceLists, FontSizes)
{
    struct Case
    {
        int current;
        std::size_t count;
        bool listed;
    };
    // The list has 34 sizes of its own. 13 and 299 are not among them and are put in, which makes
    // 35; 12 and 6 are there already and are not repeated; 5 and 301 are out of range and are left
    // out.
    for (const Case& c : {Case{13, 35, true}, Case{12, 34, true}, Case{5, 34, false}, Case{301, 34, false},
                          Case{299, 35, true}, Case{6, 34, true}})
    {
        EditorChoices choices;
        AppendFontSizeChoices(choices, c.current);
        EXPECT_EQ(choices.values.size(), c.count) << c.current;
        EXPECT_TRUE(std::is_sorted(choices.values.begin(), choices.values.end())) << c.current;
        EXPECT_EQ(std::count(choices.values.begin(), choices.values.end(), c.current), c.listed ? 1 : 0) << c.current;
    }
    EditorChoices choices;
    AppendFontSizeChoices(choices, 13);
    EXPECT_EQ(choices.names[6], "12");
    EXPECT_EQ(choices.names[7], "13");
    EXPECT_EQ(choices.names[8], "14");
}

TEST(EditorChoiceLists, ReferenceItemsWithNumberFormatsOtherThanTheAskingOne)
{
    CRynex layout;
    // Of these three, 6 is the item that asks and must not refer to itself, and 0 cannot be
    // offered because that value stands for "[ Manual ]". Only 5 remains.
    for (int uid : {5, 6, 0})
    {
        auto item = std::make_unique<CRynexItem>(2);
        item->uid = uid;
        if (!item->property.nrFormat)
            item->property.nrFormat = std::make_unique<CRynexNrFormat>();
        layout.AddItem(std::move(item));
    }
    auto plain = std::make_unique<CRynexItem>(2);
    plain->uid = 8;
    // Without a number format there is nothing to refer to, so item 8 is missing from the list.
    plain->property.nrFormat.reset();
    layout.AddItem(std::move(plain));
    EditorChoices choices;
    FillReferenceItemChoices(layout, 6, choices);
    ASSERT_EQ(choices.values, (std::vector<std::int32_t>{0, 5}));
    EXPECT_EQ(choices.names[0], "[ Manual ]");
    EXPECT_EQ(choices.names[1].substr(0, 6), "  2 - ");
}
