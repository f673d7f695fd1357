/*
 * Checks the lookups of the item catalogue by id (name, type flags, end of group, parameter
 * choices) and the way back from a stored name to an id. Ids form one sequence in which a group's
 * opening id is followed by its sub-items and closed by a separator, so several tests depend on
 * the order of the entries. The last test compares ResolveItemName with a plain walk over that
 * sequence.
 */
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "layout/LayoutText.h"

TEST(ItemCatalogue, NamesAndFlags)
{
    EXPECT_EQ(GetItemName(50), "Vessel Comment");
    EXPECT_EQ(GetItemName(50, true), "Comment");
    EXPECT_EQ(GetItemName(75), "Tovra User Name");
    EXPECT_EQ(GetItemName(-1), "");
    EXPECT_EQ(GetItemName(-1, true), "");
    // Separators and ids outside the catalogue share the name "Unknown", while -1, which means no
    // item, has an empty name.
    for (int id : {773, 22, 719, -2, 100000})
        EXPECT_EQ(GetItemName(id), "Unknown") << id;
    // The trailing space belongs to the name; ResolveItemName finds 663 by the text that includes
    // it.
    EXPECT_EQ(GetItemName(663), "Monitoring ");
    EXPECT_EQ(GetItemName(772), "YWD Point Extended Status");
    EXPECT_EQ(GetItemName(417), "Node Position Status");

    EXPECT_EQ(GetItemTypeFlags(773), 0u);
    EXPECT_EQ(GetItemTypeFlags(-1), 0u);
    EXPECT_EQ(GetItemTypeFlags(683), 0u);
    EXPECT_EQ(GetItemTypeFlags(69), 0x8000001u);
    EXPECT_EQ(GetItemTypeFlags(293), 0xa0014u);
    EXPECT_EQ(GetItemTypeFlags(720), 0x2002u);
}

TEST(ItemCatalogue, EveryEntryIsConsistent)
{
    // Every sub-item belongs to the group that opens its category, every
    // group's category ends at a separator, and names are unique apart from
    // the two "General" headings.
    int group = -1;
    std::set<std::string> seen;
    for (int id = 0; id < kItemCatalogueEnd; ++id)
    {
        const std::uint32_t flags = GetItemTypeFlags(id);
        if (flags & ItemFlag::Group)
            group = id;
        // -1 marks an id that opens no group. Otherwise the end must lie after the id, as a group
        // closes behind its opening entry.
        if (GetItemGroupEnd(id) != -1)
        {
            EXPECT_GT(GetItemGroupEnd(id), id);
        }
        if (flags & ItemFlag::SubItem)
        {
            // A sub-item ahead of the first group stops the test here, before the end of group -1
            // is looked up.
            ASSERT_NE(group, -1) << id;
            EXPECT_LT(id, GetItemGroupEnd(group)) << id;
        }
        const std::string name = GetItemName(id);
        if (name != "Unknown" && name != "General" && !name.empty())
        {
            EXPECT_TRUE(seen.insert(name).second) << id << " " << name;
        }
    }
}

TEST(ItemCatalogue, GroupEnds)
{
    // The end is the id of the separator, one past the last member: group 0 covers 1 to 21 and
    // ends at 22. Members such as 5 and separators such as 22 give -1.
    const std::pair<int, int> ends[] = {{0, 22},    {23, 33},   {49, 56},   {67, 82}, {343, 405},
                                        {689, 707}, {708, 719}, {720, 773}, {5, -1},  {22, -1},
                                        {50, -1},   {-1, -1},   {773, -1}};
    for (auto [start, end] : ends)
        EXPECT_EQ(GetItemGroupEnd(start), end) << start;
}

TEST(ItemCatalogue, Parameters)
{
    std::vector<std::string> names;
    std::vector<int> values;
    // Names and values are parallel lists that a call replaces, so one pair can be reused; item
    // 51, which has no parameter, leaves the names empty.
    GetItemParameterChoices(435, names, values);
    EXPECT_EQ(values, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(names, (std::vector<std::string>{"SOL", "EOS", "EOL"}));
    GetItemParameterChoices(388, names, values);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values.back(), 109);
    GetItemParameterChoices(389, names, values);
    EXPECT_EQ(values, (std::vector<int>{0}));
    GetItemParameterChoices(661, names, values);
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(names.back(), "Custom Property 20");
    GetItemParameterChoices(51, names, values);
    EXPECT_TRUE(names.empty());

    EXPECT_EQ(GetItemParameterName(343, 21, true), "S1");
    EXPECT_EQ(GetItemParameterName(343, 21, false), "S1 - Fired energy source record");
    EXPECT_EQ(GetItemParameterName(343, 25, true), "M1");
    EXPECT_EQ(GetItemParameterName(661, 0), "Custom Property 1");
    // A value can have a name without being offered: the choices for 389 hold just 0, yet 3 is
    // still named.
    EXPECT_EQ(GetItemParameterName(389, 3), "Conductivity");
    EXPECT_EQ(GetItemParameterName(388, 110), "Covariance E/H");
    EXPECT_EQ(GetItemParameterName(42, 11), "");
    EXPECT_EQ(GetItemParameterName(51, 0), "");
}

TEST(ItemCatalogue, KpItems)
{
    EXPECT_TRUE(IsKpItem(421));
    EXPECT_TRUE(IsKpItem(770));
    EXPECT_FALSE(IsKpItem(422));
    // The second argument widens the test: 422 counts only with it, and 420 does not count even
    // then.
    EXPECT_TRUE(IsKpItem(422, true));
    EXPECT_FALSE(IsKpItem(420, true));
}

TEST(ItemCatalogue, ResolvingStoredNames)
{
    struct Case
    {
        const char* name;
        int id;
        bool slant;
    };
    // Both USBL names lead to item 293 and the slant flag tells them apart. Renames need their
    // exact case but catalogue names do not, so "vessel name" finds 51. For a name used twice the
    // lowest id wins: 23 for "General" and 22, the first separator, for "Unknown".
    const Case cases[] = {
        {"USBL Slant Range", 293, true},
        {"usbl slant range", -1, false}, // renames are case-sensitive
        {"USBL Horizontal Range", 293, false},
        {"vessel name", 51, false},
        {"General", 23, false},
        {"Unknown", 22, false},
        {"", -1, false},
        {"YWD Depth", 753, false},
        {"Grid Result Sounding Grid", 711, false},
        {"Line DX", 418, false},
        {"No Such Item", -1, false},
        {"Monitoring ", 663, false},
    };
    for (const Case& c : cases)
    {
        const ResolvedItemName resolved = ResolveItemName(c.name);
        EXPECT_EQ(resolved.itemId, c.id) << c.name;
        EXPECT_EQ(resolved.slant, c.slant) << c.name;
    }
}

// A stored name in any case gives the lowest id of that name, over the whole
// catalogue (the separators' "Unknown" among them), as a walk of the
// catalogue from id 0 finds it. The names are given in an alternating case
// that no rename (those are case-sensitive) takes.
TEST(ItemCatalogue, EveryNameInAnyCaseResolvesToItsLowestId)
{
    const auto walk = [](const std::string& name) {
        for (int id = 0; id <= kItemCatalogueEnd; ++id)
            if (EqualsNoCase(GetItemName(id), name))
                return id;
        return -1;
    };
    for (int id = 0; id <= kItemCatalogueEnd; ++id)
    {
        std::string name = GetItemName(id);
        if (name.empty())
            continue; // an empty name is id -1's (ResolvingStoredNames)
        for (std::size_t i = 0; i < name.size(); ++i)
        {
            // std::toupper and std::tolower are undefined for negative values other than EOF,
            // hence the cast. "Vessel Name" becomes "VeSsEl nAmE".
            const int c = static_cast<unsigned char>(name[i]);
            name[i] = static_cast<char>(i % 2 ? std::tolower(c) : std::toupper(c));
        }
        EXPECT_EQ(ResolveItemName(name).itemId, walk(name)) << id << " " << name;
    }
}
