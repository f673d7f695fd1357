/*
 * Drives a display's commands as menu, mouse wheel and title bar would, over a real document but
 * without a window. A layout is handed over with SetLayout; commands then change it and return a
 * hint that tells the view whether to do nothing, redraw or lay out again. Freeze, lock, logging,
 * text size and the undo and redo stacks are state shared by the commands, so most tests run a
 * sequence in which each step builds on the one before.
 */
#include "programs/display/engine/DisplayCommands.h"
#include "programs/display/engine/DisplayMenus.h"

#include "layout/CRynexItem.h"
#include "online/CRynexEncode.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

using namespace Kve;

namespace
{

/// Commands over a document of their own.
struct Commands
{
    explicit Commands(const std::string& name) : commands(document, name) {}
    // The order of these members matters: the document is built on the live data and the commands
    // on the document, so each must exist before the next is built. Destruction runs the other way
    // round.
    DisplayLiveData live;
    COrduneDoc document{live};
    DisplayCommands commands;
};

// Builds a layout without items whose output is enabled. The caller owns it and may still change
// the header or add items before moving it into SetLayout.
std::unique_ptr<CRynexXml> Layout(const std::string& name)
{
    auto layout = std::make_unique<CRynexXml>();
    layout->header.name = name;
    layout->header.kind = 2;
    layout->header.output.outputFlags |= CQOutput::FlagEnabled;
    return layout;
}

TEST(DisplayCommands, TitleFollowsFreezeLockAndLog)
{
    Commands harness("Display 1");
    DisplayCommands& commands = harness.commands;
    EXPECT_EQ(commands.Title(), "Display 1 - [empty] ");
    commands.SetLayout(Layout("Soundings"));
    EXPECT_EQ(commands.Title(), "Display 1 - Soundings ");
    commands.ToggleLog();
    EXPECT_EQ(commands.Title(), "Display 1 - Soundings  [LOGGING TO DISK]");
    // Freezing hides the log tag but does not stop logging: the tag is back below once the freeze
    // has been taken off, this time next to the lock tag.
    commands.ToggleFreeze();
    EXPECT_TRUE(commands.IsFrozen());
    EXPECT_EQ(commands.Title(), "Display 1 - Soundings  [ON HOLD]") << "on hold before logging";
    commands.ToggleFreeze();
    commands.Lock();
    EXPECT_EQ(commands.Title(), "Display 1 - Soundings  [locked] [LOGGING TO DISK]");
    // Logging is on at this point, so the toggle would switch it off if the lock did not hold it.
    commands.ToggleLog();
    EXPECT_TRUE(commands.IsLogging()) << "a locked layout keeps its log bit";
    EXPECT_FALSE(commands.CanResetLayout());
    // The layout's name is Windows-1252 text; the title is UTF-8.
    commands.SetLayout(Layout("Caf\xE9"));
    // The lock and log tags are both gone as well: they belonged to the layout that was replaced.
    // In the name, the single byte E9 becomes the two bytes C3 A9.
    EXPECT_EQ(commands.Title(), "Display 1 - Caf\xC3\xA9 ");
}

TEST(DisplayCommands, LockingAnAlreadyLockedLayoutChangesNothing)
{
    Commands harness("D");
    DisplayCommands& commands = harness.commands;
    auto layout = Layout("L");
    // Set before the layout is handed over, so the lock comes with the layout and not from a
    // command.
    layout->header.readonlyFlags = CRynexHeader::ReadonlyLayout;
    commands.SetLayout(std::move(layout));
    // Nothing changes here, so the layout must not be marked as modified. The Unlock below is a
    // real change and does mark it.
    commands.Lock();
    EXPECT_FALSE(commands.IsModified());
    commands.Unlock();
    EXPECT_TRUE(commands.IsModified());
    EXPECT_FALSE(commands.IsLocked());
}

TEST(DisplayCommands, TextSizeAndOptions)
{
    Commands harness("D");
    DisplayCommands& commands = harness.commands;
    // Without a layout there is nothing to resize, and the hint tells the view to do nothing.
    EXPECT_EQ(commands.IncreaseTextSize(), DisplayCommands::NoHint) << "no layout";
    EXPECT_TRUE(commands.CanNormalTextSize()) << "enabled while the delta is 0";
    commands.SetLayout(Layout("L"));
    EXPECT_EQ(commands.IncreaseTextSize(), DisplayCommands::HintLayout);
    commands.IncreaseTextSize();
    commands.DecreaseTextSize();
    EXPECT_EQ(commands.TextSizeDelta(), 1);
    // The delta of 1 left by two steps up and one down must not carry over to the next layout.
    commands.Unload();
    EXPECT_EQ(commands.TextSizeDelta(), 0) << "unloading resets the text size";
    EXPECT_TRUE(commands.CanNormalTextSize());
    commands.SetLayout(Layout("L"));
    commands.NormalTextSize();
    EXPECT_EQ(commands.TextSizeDelta(), 0);
    EXPECT_EQ(commands.ToggleGrid(), DisplayCommands::HintRedraw);
    EXPECT_TRUE(commands.ShowGrid());
}

TEST(DisplayCommands, MouseWheelKeepsTheFontSizeInRangeAndResizesPictures)
{
    Commands harness("D");
    DisplayCommands& commands = harness.commands;
    auto layout = Layout("L");
    // The limits apply to the font size plus the delta, so this base decides where the delta
    // stops. From 10, the steps -3 and -5 would reach 2, but the sum stops at 6, a delta of -4;
    // upwards it stops at 900, a delta of 890.
    layout->header.display.fontSize = 10;
    commands.SetLayout(std::move(layout));
    EXPECT_EQ(commands.WheelTextSize(-3), DisplayCommands::HintLayout);
    EXPECT_EQ(commands.TextSizeDelta(), -3);
    commands.WheelTextSize(-5);
    EXPECT_EQ(commands.TextSizeDelta(), -4) << "10 + delta stops at 6";
    commands.WheelTextSize(2000);
    EXPECT_EQ(commands.TextSizeDelta(), 890) << "and at 900";

    // Looks up the first item type that carries the graphic flag instead of naming a fixed id. The
    // bound keeps the loop finite.
    int graphicId = 0;
    while (graphicId < 2000 && !(GetItemTypeFlags(graphicId) & 0x8000000))
        ++graphicId;
    // Type 0 changes the percentage and type 1 the pen width. The percentage stays within 1 to
    // 1000, so 5 with nine steps down ends at 1, but a percentage of 0 is left at 0. The pen width
    // moves by one per step within 1 to 8: 3 and two steps give 5, 2 and five steps down give 1.
    const struct
    {
        std::int32_t type, start, steps, end;
    } cases[] = {{0, 1000, 1, 1000}, {0, 5, -9, 1}, {0, 0, 3, 0}, {1, 8, 1, 8}, {1, 3, 2, 5}, {1, 2, -5, 1}};
    for (const auto& c : cases)
    {
        CRynexItem item(graphicId);
        item.property.viewProperty = std::make_unique<CRynexViewProperty>();
        item.property.viewProperty->graphicType = c.type;
        (c.type == 0 ? item.property.viewProperty->percentage : item.property.viewProperty->penWidth) = c.start;
        // The cases share one layout, so the mark of the case before has to be cleared or the
        // check below would prove nothing. The item itself is not part of that layout; the command
        // marks the loaded layout all the same.
        commands.Layout()->header.modified = 0;
        EXPECT_EQ(commands.WheelResize(item, c.steps), DisplayCommands::HintRedraw);
        EXPECT_EQ(c.type == 0 ? item.property.viewProperty->percentage : item.property.viewProperty->penWidth, c.end)
            << c.type << " " << c.start << " " << c.steps;
        EXPECT_TRUE(commands.IsModified()) << "marked even when nothing changed";
    }
    // A view property alone does not make an item resizable: this one has it, but its type is not
    // a graphic one.
    CRynexItem text(105);
    text.property.viewProperty = std::make_unique<CRynexViewProperty>();
    EXPECT_EQ(commands.WheelResize(text, 1), DisplayCommands::NoHint);
    commands.ToggleMouseWheel();
    EXPECT_EQ(commands.WheelTextSize(1), DisplayCommands::NoHint) << "the wheel is switched off";
}

TEST(DisplayCommands, AfterUndoTheOutputEvaluatesTheRestoredItems)
{
    Commands harness("D");
    DisplayCommands& commands = harness.commands;
    // Connects the document's outputs before the layout arrives, so that the display output can be
    // examined after the undo.
    harness.document.BindOutputs();
    auto layout = Layout("L");
    layout->AddItem(std::make_unique<CRynexItem>(105));
    commands.SetLayout(std::move(layout));
    // The reset puts the present state on the undo stack and keeps the item. The view property
    // added next is a change that the undo has to take back.
    commands.ResetLayout();
    commands.Layout()->items[0]->property.viewProperty = std::make_unique<CRynexViewProperty>();
    ASSERT_EQ(commands.Undo(), DisplayCommands::HintLayout);
    // The undo must leave the document out of its loading state.
    EXPECT_FALSE(harness.document.loading);
    const CRynexEncode& output = *harness.document.DisplayOutput();
    ASSERT_FALSE(output.Items.empty());
    // The output refers to the items by bare pointer, so its list has to be rebuilt when an undo
    // replaces them. The layout has a single item, which is why every entry is compared with the
    // first.
    for (const CRynexItem* item : output.Items)
        EXPECT_EQ(item, commands.Layout()->items[0].get()) << "the item list follows the restored layout";
    // Zeroed first, so the fields not filled in below, such as the time of day, are 0.
    SYSTEMTIME pps{};
    pps.wYear = 2026;
    pps.wMonth = 12;
    pps.wDay = 18;
    EXPECT_EQ(harness.document.Evaluate(COrduneDoc::EvaluateData, pps), 1);
}

TEST(DisplayCommands, UndoAndRedoOfALayoutReset)
{
    Commands harness("D");
    DisplayCommands& commands = harness.commands;
    commands.SetLayout(Layout("before"));
    // Loading a layout is not itself a step that can be undone.
    EXPECT_FALSE(commands.CanUndo());
    EXPECT_FALSE(commands.CanRedo());
    EXPECT_EQ(commands.Undo(), DisplayCommands::NoHint);
    commands.ResetLayout();
    // Renamed after the reset had saved its state. Redo still brings "after" back, so Undo saves
    // the layout as it stands when called and not as the reset left it.
    commands.Layout()->header.name = "after";
    EXPECT_EQ(commands.Undo(), DisplayCommands::HintLayout);
    EXPECT_EQ(commands.Layout()->header.name, "before");
    EXPECT_TRUE(commands.CanRedo());
    commands.Redo();
    EXPECT_EQ(commands.Layout()->header.name, "after");
    // Unloading empties the stacks; a step kept from the old layout would otherwise be offered for
    // the next one.
    commands.Unload();
    EXPECT_FALSE(commands.CanUndo());
    EXPECT_FALSE(commands.CanRedo());
}

TEST(DisplayCommands, MenuStatesFollowTheLayoutItsLockAndTheStacks)
{
    namespace Id = DisplayCommandId;
    Commands harness("D");
    DisplayCommands& commands = harness.commands;
    // (enabled, checked) per command: without a layout, with one, locked.
    struct Row
    {
        std::uint32_t id;
        std::pair<bool, bool> empty, loaded, locked;
    };
    // A few rows stand out. Open works without a layout while New does not. NormalSize is enabled
    // from the start because the delta is 0. MouseWheel stays checked even while disabled. A lock
    // disables ResetLayout and DisplayProperties, but not the text size.
    const Row rows[] = {
        {Id::New, {false, false}, {true, false}, {true, false}},
        {Id::Open, {true, false}, {true, false}, {true, false}},
        {Id::LogDisplay, {false, false}, {true, false}, {true, false}},
        {Id::Unlocked, {false, false}, {true, true}, {true, false}},
        {Id::Locked, {false, false}, {true, false}, {true, true}},
        {Id::Increase, {false, false}, {true, false}, {true, false}},
        {Id::NormalSize, {true, false}, {true, false}, {true, false}},
        {Id::Grid, {true, false}, {true, false}, {true, false}},
        {Id::TipWindow, {true, true}, {true, true}, {true, true}},
        {Id::MouseWheel, {false, true}, {true, true}, {true, true}},
        {Id::Freeze, {false, false}, {true, false}, {true, false}},
        {Id::Undo, {false, false}, {false, false}, {false, false}},
        {Id::Redo, {false, false}, {false, false}, {false, false}},
        {Id::ResetLayout, {false, false}, {true, false}, {false, false}},
        {Id::DisplayProperties, {false, false}, {true, false}, {false, false}},
        {Id::ButtonSmall + 1, {true, true}, {true, true}, {true, true}},
        {Id::ButtonSmall, {true, false}, {true, false}, {true, false}},
    };
    // The assertion guards the dereferences after it; when it fails it leaves only this lambda,
    // and the loop goes on with the next row. A command that cannot be checked counts as
    // unchecked.
    const auto check = [&commands](const Row& row, std::pair<bool, bool> expected, const char* when) {
        const auto state = commands.State(row.id);
        ASSERT_TRUE(state) << row.id;
        EXPECT_EQ(state->enabled, expected.first) << row.id << " " << when;
        EXPECT_EQ(state->checkable && state->checked, expected.second) << row.id << " " << when;
    };
    // The three passes run on the same object in this order, since each adds to the state of the
    // one before: empty, loaded, then locked.
    for (const Row& row : rows)
        check(row, row.empty, "empty");
    commands.SetLayout(Layout("L"));
    for (const Row& row : rows)
        check(row, row.loaded, "loaded");
    ASSERT_EQ(commands.Execute(Id::Locked), DisplayCommands::NoHint);
    for (const Row& row : rows)
        check(row, row.locked, "locked");

    // The window's own commands are not the document's.
    EXPECT_FALSE(commands.State(Id::StatusBar));
    EXPECT_FALSE(commands.Execute(Id::AlwaysOnTop));
    // Running them through the command ids.
    EXPECT_EQ(commands.Execute(Id::Unlocked), DisplayCommands::NoHint);
    EXPECT_EQ(commands.Execute(Id::Grid), DisplayCommands::HintRedraw);
    EXPECT_TRUE(commands.State(Id::Grid)->checked);
    // This command is disabled on a locked layout, so the lock set for the third pass had to come
    // off first. The reset also fills the undo stack for the next check.
    EXPECT_EQ(commands.Execute(Id::ResetLayout), DisplayCommands::HintLayout);
    EXPECT_TRUE(commands.State(Id::Undo)->enabled);
    EXPECT_EQ(commands.Execute(Id::Freeze), DisplayCommands::NoHint);
    EXPECT_TRUE(commands.State(Id::Freeze)->checked);
    // New starts over: it drops the undo step made by the reset above, so Undo is disabled again.
    EXPECT_EQ(commands.Execute(Id::New), DisplayCommands::HintLayout);
    EXPECT_TRUE(commands.State(Id::NormalSize)->enabled) << "the delta is 0 after New";
    EXPECT_FALSE(commands.State(Id::Undo)->enabled);
}

} // namespace
