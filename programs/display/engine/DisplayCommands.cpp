/*
 * Changes the display layout and the view options on behalf of menus and toolbars. A command
 * checks its own conditions, changes the document or an option, and returns the redraw hint for
 * the caller to pass on; it does not send that hint itself. The layout belongs to the document and
 * is fetched anew through Layout() at each use, because unloading or replacing it would leave a
 * kept pointer stale. Changes to the layout mark it modified, while text size and view options
 * live outside it and do not. State and Execute map command ids to these methods.
 */
#include "programs/display/engine/DisplayCommands.h"
#include "programs/display/engine/ResetItemPositions.h"

#include "core/AnsiText.h"
#include "core/PathHelpers.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "programs/display/engine/DisplayMenus.h"

#include <algorithm>

namespace Kve
{

namespace
{

constexpr std::int32_t kLockedBit = CRynexHeader::ReadonlyLayout;
constexpr std::int32_t kEnabledBit = CQOutput::FlagEnabled;
constexpr std::int32_t kLogToDiskBit = 0x100;
constexpr std::uint32_t kGraphicItem = 0x8000000;
constexpr std::int32_t kSmallestFont = 6;
constexpr std::int32_t kLargestFont = 900;

} // namespace

DisplayCommands::DisplayCommands(COrduneDoc& document, std::string displayName)
    : document_(document), displayName_(std::move(displayName))
{
}

CRynexXml* DisplayCommands::Layout() const
{
    return document_.Layout();
}

// The object handed in is destroyed when this call is done, so callers must not keep a pointer to
// it; they get the current layout from Layout().
void DisplayCommands::SetLayout(std::unique_ptr<CRynexXml> layout)
{
    if (layout)
        document_.SetLayout(*layout);
    else
        document_.DeleteContents();
}

int DisplayCommands::Unload()
{
    document_.OnNewDocument();
    return HintLayout;
}

bool DisplayCommands::IsLocked() const
{
    return Layout() && (Layout()->header.readonlyFlags & kLockedBit) != 0;
}

// The stored bit means enabled, so frozen is its absence. Without a layout this is false, as are
// the other three queries.
bool DisplayCommands::IsFrozen() const
{
    return Layout() && (Layout()->header.output.outputFlags & kEnabledBit) == 0;
}

bool DisplayCommands::IsLogging() const
{
    return Layout() && (Layout()->header.output.outputFlags & kLogToDiskBit) != 0;
}

bool DisplayCommands::IsModified() const
{
    return Layout() && Layout()->header.modified != 0;
}

void DisplayCommands::MarkModified()
{
    if (Layout())
        Layout()->header.modified = 1;
}

// Works on a locked layout too, unlike ToggleLog: the lock does not stop a display from being put
// on hold.
int DisplayCommands::ToggleFreeze()
{
    if (!Layout())
        return NoHint;
    Layout()->header.output.outputFlags ^= kEnabledBit;
    MarkModified();
    return NoHint;
}

int DisplayCommands::ToggleLog()
{
    if (!Layout() || IsLocked())
        return NoHint;
    Layout()->header.output.outputFlags ^= kLogToDiskBit;
    MarkModified();
    return NoHint;
}

// Lock and Unlock act only on a real change of state, so choosing the current state again does not
// mark the layout modified.
int DisplayCommands::Lock()
{
    if (Layout() && !IsLocked())
    {
        Layout()->header.readonlyFlags |= kLockedBit;
        MarkModified();
    }
    return NoHint;
}

int DisplayCommands::Unlock()
{
    if (Layout() && IsLocked())
    {
        Layout()->header.readonlyFlags &= ~kLockedBit;
        MarkModified();
    }
    return NoHint;
}

// The step goes into the document's delta, not into the layout's font size. That is why a locked
// layout can still be shown larger and why nothing is marked modified.
int DisplayCommands::IncreaseTextSize()
{
    if (!CanChangeTextSize())
        return NoHint;
    ++document_.textSizeDelta;
    return HintLayout;
}

int DisplayCommands::DecreaseTextSize()
{
    if (!CanChangeTextSize())
        return NoHint;
    --document_.textSizeDelta;
    return HintLayout;
}

int DisplayCommands::NormalTextSize()
{
    if (!CanNormalTextSize())
        return NoHint;
    document_.textSizeDelta = 0;
    return HintLayout;
}

// Shared by Undo and Redo; the flag picks the stack, and an empty one makes this a no-op. The
// order matters: the views let go of their items first, then the content is replaced, then the
// output's item list is rebuilt.
int DisplayCommands::Restore(bool undo)
{
    if (!Layout() || !(undo ? document_.UndoStore().CanUndo() : document_.UndoStore().CanRedo()))
        return NoHint;
    // Items of the view (the hovered one) go with the layout they belong to.
    document_.UpdateAllViews(COrduneDoc::HintReset);
    document_.loading = true;
    if (undo)
        document_.UndoStore().Undo(*Layout());
    else
        document_.UndoStore().Redo(*Layout());
    // Marked after the restore, since a mark set earlier could be replaced together with the
    // layout's old content.
    MarkModified();
    // The restored layout has items of its own: the output's item list
    // must not keep pointing at the ones it replaced.
    document_.RefreshLayout();
    return HintLayout;
}

int DisplayCommands::Undo()
{
    return Restore(true);
}

int DisplayCommands::Redo()
{
    return Restore(false);
}

int DisplayCommands::ResetLayout()
{
    if (!CanResetLayout())
        return NoHint;
    // The undo record has to be taken before the positions are reset, or undo would bring back the
    // reset layout instead of the former one.
    document_.UndoStore().AddUndo(Layout(), {});
    ResetItemPositions(*document_.DisplayOutput());
    MarkModified();
    return HintLayout;
}

int DisplayCommands::SetButtonSize(std::int32_t size)
{
    buttonSize_ = size;
    return NoHint;
}

int DisplayCommands::WheelTextSize(int steps)
{
    if (!allowMouseWheel_ || steps == 0)
        return NoHint;
    // A reference, so both the addition and the limit below change the document's value directly.
    std::int32_t& delta = document_.textSizeDelta;
    delta += steps;
    // The sum is limited and the font size taken off again. With font size 20, delta -10 and -10
    // steps, the delta is first -20, the sum 0 is raised to 6, and the delta ends as -14. Without
    // a layout there is no font size to measure against and the delta stays as added.
    if (const CRynexXml* layout = Layout())
        delta = std::clamp(layout->header.display.fontSize + delta, kSmallestFont, kLargestFont) -
                layout->header.display.fontSize;
    return HintLayout;
}

int DisplayCommands::WheelResize(CRynexItem& item, int steps)
{
    // Not every item has view properties, so the pointer is tested before use along with the lock
    // and the item type.
    CRynexViewProperty* view = item.property.viewProperty.get();
    if (!allowMouseWheel_ || !Layout() || IsLocked() || !view || (GetItemTypeFlags(item.itemId) & kGraphicItem) == 0)
        return NoHint;
    // The lower limit of 1 keeps a value adjustable: 3 percent turned down by 5 steps stops at 1,
    // and the next step up still passes this test.
    if (view->graphicType == 0 && view->percentage >= 1)
        view->percentage = std::clamp(view->percentage + steps, 1, 1000);
    else if (view->graphicType == 1 && view->penWidth >= 1)
        view->penWidth = std::clamp(view->penWidth + steps, 1, 8);
    MarkModified();
    return HintRedraw;
}

int DisplayCommands::ToggleGrid()
{
    showGrid_ = !showGrid_;
    return HintRedraw;
}

int DisplayCommands::ToggleMouseWheel()
{
    allowMouseWheel_ = !allowMouseWheel_;
    return NoHint;
}

int DisplayCommands::ToggleTipWindow()
{
    showTip_ = !showTip_;
    return NoHint;
}

DisplayOptions DisplayCommands::Options() const
{
    // Starts from the options last applied, so a field this class does not manage goes back to the
    // store as it came.
    DisplayOptions options = stored_;
    options.displayNodeId = document_.displayNodeId;
    options.deltaFontSize = document_.textSizeDelta;
    options.buttonSize = buttonSize_;
    options.allowMouseWheel = allowMouseWheel_ ? 1 : 0;
    options.showGrid = showGrid_ ? 1 : 0;
    options.showTip = showTip_ ? 1 : 0;
    return options;
}

// Keeps the whole set in stored_ for Options() and then spreads the managed fields over the
// document and this object. Any non-zero switch counts as on and is written back as 1.
void DisplayCommands::ApplyOptions(const DisplayOptions& options)
{
    stored_ = options;
    document_.displayNodeId = options.displayNodeId;
    document_.textSizeDelta = options.deltaFontSize;
    buttonSize_ = options.buttonSize;
    allowMouseWheel_ = options.allowMouseWheel != 0;
    showGrid_ = options.showGrid != 0;
    showTip_ = options.showTip != 0;
}

// Computes the state from current data at each call, so it has to be asked again after a command.
// An unknown id gives no value, which differs from a disabled state.
std::optional<DisplayCommands::CommandState> DisplayCommands::State(std::uint32_t command) const
{
    namespace Id = DisplayCommandId;
    const bool layout = HasLayout();
    const auto check = [](bool enabled, bool checked) { return CommandState{enabled, true, checked}; };
    // The button size ids must stay consecutive and in order of size, because the distance from
    // the first one is the stored size: the default size 1 checks the second id.
    if (command >= Id::ButtonSmall && command <= Id::ButtonExtraLarge)
        return check(true, buttonSize_ == static_cast<std::int32_t>(command - Id::ButtonSmall));
    switch (command)
    {
    case Id::New:
    case Id::XmlInBrowser:
    case Id::Increase:
    case Id::Decrease: return CommandState{layout};
    case Id::NormalSize: return CommandState{CanNormalTextSize()};
    case Id::Open:
    case Id::EditLayout:
    case Id::DisplayNode: return CommandState{};
    case Id::LogDisplay: return check(layout, IsLogging());
    // The layout test is needed for the check mark: without a layout IsLocked() is false, and the
    // item would otherwise show as checked.
    case Id::Unlocked: return check(layout, layout && !IsLocked());
    case Id::Locked: return check(layout, IsLocked());
    case Id::MouseWheel: return check(layout, allowMouseWheel_);
    case Id::TipWindow: return check(true, showTip_);
    case Id::Grid: return check(true, showGrid_);
    case Id::Freeze: return check(layout, IsFrozen());
    case Id::Undo: return CommandState{CanUndo()};
    case Id::Redo: return CommandState{CanRedo()};
    case Id::ResetLayout:
    case Id::DisplayProperties: return CommandState{CanResetLayout()};
    default: return std::nullopt;
    }
}

// Does not consult State; the methods called do their own checks. Some ids that State knows, such
// as Open, DisplayNode and the button sizes, give no value here, so the caller has to handle them
// itself.
std::optional<int> DisplayCommands::Execute(std::uint32_t command)
{
    namespace Id = DisplayCommandId;
    switch (command)
    {
    case Id::New: return Unload();
    case Id::LogDisplay: return ToggleLog();
    case Id::Unlocked: return Unlock();
    case Id::Locked: return Lock();
    case Id::Increase: return IncreaseTextSize();
    case Id::Decrease: return DecreaseTextSize();
    case Id::NormalSize: return NormalTextSize();
    case Id::MouseWheel: return ToggleMouseWheel();
    case Id::TipWindow: return ToggleTipWindow();
    case Id::Grid: return ToggleGrid();
    case Id::Freeze: return ToggleFreeze();
    case Id::Undo: return Undo();
    case Id::Redo: return Redo();
    case Id::ResetLayout: return ResetLayout();
    default: return std::nullopt;
    }
}

std::string DisplayCommands::Title() const
{
    // Stays in place when there is no layout, and also when a layout has neither a name nor a file
    // path.
    std::string layoutName = "[empty]";
    if (const CRynexXml* layout = Layout())
    {
        // Layout texts are Windows-1252; the title goes to the window as UTF-8.
        if (!layout->header.name.empty())
            layoutName = AnsiToUtf8(layout->header.name);
        else if (!layout->header.filePath.empty())
            layoutName = path_filename(layout->header.filePath);
    }
    std::string title = displayName_ + " - " + layoutName + " " + (IsLocked() ? " [locked]" : "");
    // At most one of these two is shown: a frozen display that also logs reads "[ON HOLD]". The
    // locked mark is independent and can stand before either.
    if (IsFrozen())
        title += " [ON HOLD]";
    else if (IsLogging())
        title += " [LOGGING TO DISK]";
    return title;
}

} // namespace Kve
