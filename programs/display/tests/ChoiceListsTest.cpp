// The choice lists of the display node and display properties dialogs.
#include "programs/display/engine/DisplayChoiceLists.h"

#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kve;

namespace
{

TEST(ChoiceLists, NodesOfTheDisplayTypeNamedWithTheirObjects)
{
    CObjDefList objects;
    // The braces zero the record, so the byte after the six copied ones already ends the name;
    // memcpy itself adds no terminator.
    sObjDef vessel{};
    vessel.nObjectId = 3;
    std::memcpy(vessel.szName, "Vessel", 6);
    objects.Append(vessel);
    CNodeDefList nodes;
    // One record per case: 40001 has type 4 and a known object, 40002 has another type and is left
    // out, and 40003 refers to object 9, which is not in the list, so its entry shows the bare
    // node name.
    const struct
    {
        std::int32_t id, type, object;
        const char* name;
    } records[] = {{40001, 4, 3, "Bridge"}, {40002, 1, 3, "Antenna"}, {40003, 4, 9, "Winch"}};
    for (const auto& r : records)
    {
        sNodeDef node{};
        node.nNodeId = r.id;
        node.nNodeType = r.type;
        node.nObjectId = r.object;
        std::strcpy(node.szName, r.name);
        nodes.Append(node);
    }
    // The third argument is a node id, while `selected` is a position in the entries: 40003 ends
    // up at 1, and the unknown id 5 gives -1.
    const DisplayChoiceList list = NodeChoices(nodes, objects, 40003);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].text, "Vessel - Bridge");
    EXPECT_EQ(list.entries[0].data, 40001);
    EXPECT_EQ(list.entries[1].text, "Winch");
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(NodeChoices(nodes, objects, 5).selected, -1);
}

TEST(ChoiceLists, FontsSkipVerticalOnesAndSelectWithoutCase)
{
    const DisplayChoiceList list = FontChoices({"@Gothic", "Arial", "Consolas"}, "consolas");
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[1].text, "Consolas");
    // The entry's data is not its position: Consolas stands at 1 but carries 2.
    EXPECT_EQ(list.entries[1].data, 2);
    EXPECT_EQ(list.selected, 1);
}

TEST(ChoiceLists, FontSizesInsertACurrentSizeBetweenTwoStandardOnes)
{
    const struct
    {
        std::int32_t current;
        std::size_t count;
        // Size 12 is a standard one at position 6, and 13 goes in behind it at 7, making 35
        // entries. 299 lands at 33, just before the closing 300, while 5 and 301 add nothing and
        // select nothing.
        int selected;
    } cases[] = {{12, 34, 6}, {13, 35, 7}, {301, 34, -1}, {5, 34, -1}, {299, 35, 33}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        const DisplayChoiceList list = FontSizeChoices(c.current);
        EXPECT_EQ(list.entries.size(), c.count);
        EXPECT_EQ(list.selected, c.selected);
        if (c.selected >= 0)
        {
            EXPECT_EQ(list.entries[static_cast<std::size_t>(c.selected)].data, c.current);
        }
    }
    EXPECT_EQ(FontSizeChoices(0).entries.back().text, "300");
}

} // namespace
