/*
 * Checks the command table, the toolbar lists that rest on it, and the button and image sizes of
 * the size classes. A toolbar definition gets a pointer to a command set, which decides whether a
 * stored list can be used: one unknown command makes GetCommands fall back on the list given to
 * AddToolbar. Each test builds its own command set, so the updates made in one do not reach
 * another.
 */
#include "programs/display/engine/CCommandSetBase.h"
#include "programs/display/engine/CToolbarLists.h"

#include <gtest/gtest.h>

using namespace Kve;
using namespace Kve::UI;
using namespace Kve::UI::Customizable;

namespace
{

TEST(CommandSet, ProgramCommandsAndLists)
{
    CCommandSet commands;
    // Starts non-empty, so that the empty name expected below proves the call wrote to it.
    std::string name = "x";
    std::int32_t image = 0;
    std::int32_t kind = 0;
    ASSERT_TRUE(commands.GetCommand(32824, name, image, kind));
    EXPECT_EQ(name, "") << "command 32824 has no name";
    EXPECT_EQ(image, 8952);
    EXPECT_FALSE(commands.GetCommand(1, name, image, kind));
    std::vector<std::uint32_t> ids;
    ASSERT_TRUE(commands.GetCommandIds(ids));
    EXPECT_EQ(ids.size(), 17U);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));

    commands.UpdateCommand(32817, "Freeze", 8003, 1, 1);
    commands.UpdateCommand(32774, "Toggle Grid", 7015, 1, 2);
    ids.clear();
    commands.GetCommandIds(ids);
    EXPECT_EQ(ids.size(), 16U);
    // The vector still holds the 16 ids of the call before, so a count of 15 also shows that the
    // strict call replaces the content instead of appending to it.
    commands.GetCommandIdsStrict(ids);
    EXPECT_EQ(ids.size(), 15U);
    EXPECT_FALSE(commands.UpdateCommand(99, "", 0, 1, 0));

    std::vector<std::string> names;
    // An unknown id makes the call return false, yet the names stay parallel to the ids: 57643
    // gives "Undo" and 99 an empty string.
    EXPECT_FALSE(commands.GetCommandNames({57643, 99}, names));
    EXPECT_EQ(names, (std::vector<std::string>{"Undo", ""}));
}

// Replaces the loading step with a list set by the test. It reports success for whatever toolbar
// id is asked, so only the content of `stored` decides between stored and default list.
class StoredLists : public CToolbarDefinitionBase
{
public:
    using CToolbarDefinitionBase::CToolbarDefinitionBase;
    bool LoadCommands(std::uint32_t, std::vector<std::int32_t>& commands) override
    {
        commands = stored;
        return true;
    }
    std::vector<std::int32_t> stored;
};

TEST(ToolbarLists, DefaultsUnlessAStoredListIsKnown)
{
    CCommandSet commands;
    CToolbarDefinitionBase definition(&commands);
    commands.AddDefaultToolbars(definition);
    std::vector<std::int32_t> list;
    ASSERT_TRUE(definition.GetCommands(128, list));
    EXPECT_EQ(list.size(), 12U);
    EXPECT_EQ(list.back(), -1);
    EXPECT_FALSE(definition.GetCommands(5, list));

    StoredLists stored(&commands);
    stored.stored = {57643, -1, 12345};
    // The 0 ends a default list: 57601 behind it is not returned, neither here nor as part of the
    // fallback.
    stored.AddToolbar(7, {57600, 0, 57601});
    stored.GetCommands(7, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{57600})) << "an unknown command: the defaults";
    // All its commands are known, and the -1 between them does not count as an unknown one, so
    // this list wins over the defaults.
    stored.stored = {57643, -1, 57644};
    stored.AddToolbar(8, {57600, 0});
    stored.GetCommands(8, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{57643, -1, 57644}));
    stored.GetDefaultCommands(8, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{57600}));
}

TEST(ToolbarSizes, SizeClasses)
{
    const ToolbarSizes zero = ToolbarSizesOfClass(0);
    EXPECT_EQ(zero.buttonWidth, 23);
    EXPECT_EQ(zero.buttonHeight, 22);
    EXPECT_EQ(zero.imageWidth, 16);
    EXPECT_EQ(zero.imageHeight, 15);
    EXPECT_EQ(ToolbarSizesOfClass(4).buttonWidth, 71);
    // Each class begins at its own width and runs up to the next: 24 and 31 are both class 1, 32
    // begins class 2. Widths below 24 give 0, and 100 stays in the last class, 4.
    const std::pair<int, int> cases[] = {{0, 0}, {16, 0}, {23, 0}, {24, 1}, {31, 1}, {32, 2}, {48, 3}, {64, 4}, {100, 4}};
    for (const auto& [width, sizeClass] : cases)
        EXPECT_EQ(SizeClassOfImageWidth(width), sizeClass) << width;
}

} // namespace
