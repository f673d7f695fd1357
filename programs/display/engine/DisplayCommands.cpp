#include "programs/display/engine/DisplayCommands.h"

#include "core/PathHelpers.h"

namespace Kve
{

namespace
{

constexpr std::int32_t kLockedBit = CRynexHeader::ReadonlyLayout;
constexpr std::int32_t kEnabledBit = CQOutput::FlagEnabled;
constexpr std::int32_t kLogToDiskBit = 0x100;

} // namespace

DisplayCommands::DisplayCommands(std::string displayName) : displayName_(std::move(displayName)) {}

void DisplayCommands::SetLayout(std::unique_ptr<CRynexXml> layout)
{
    layout_ = std::move(layout);
}

void DisplayCommands::Unload()
{
    layout_.reset();
    undo_.Clear();
}

bool DisplayCommands::IsLocked() const
{
    return layout_ && (layout_->header.readonlyFlags & kLockedBit) != 0;
}

bool DisplayCommands::IsFrozen() const
{
    return layout_ && (layout_->header.output.outputFlags & kEnabledBit) == 0;
}

bool DisplayCommands::IsLogging() const
{
    return layout_ && (layout_->header.output.outputFlags & kLogToDiskBit) != 0;
}

bool DisplayCommands::IsModified() const
{
    return layout_ && layout_->header.modified != 0;
}

void DisplayCommands::MarkModified()
{
    if (layout_)
        layout_->header.modified = 1;
}

int DisplayCommands::ToggleFreeze()
{
    if (!layout_)
        return NoHint;
    layout_->header.output.outputFlags ^= kEnabledBit;
    MarkModified();
    return NoHint;
}

int DisplayCommands::ToggleLog()
{
    if (!layout_ || IsLocked())
        return NoHint;
    layout_->header.output.outputFlags ^= kLogToDiskBit;
    MarkModified();
    return NoHint;
}

int DisplayCommands::Lock()
{
    if (layout_ && !IsLocked())
    {
        layout_->header.readonlyFlags |= kLockedBit;
        MarkModified();
    }
    return NoHint;
}

int DisplayCommands::Unlock()
{
    if (layout_ && IsLocked())
    {
        layout_->header.readonlyFlags &= ~kLockedBit;
        MarkModified();
    }
    return NoHint;
}

int DisplayCommands::IncreaseTextSize()
{
    if (!CanChangeTextSize())
        return NoHint;
    ++textSizeDelta_;
    return HintLayout;
}

int DisplayCommands::DecreaseTextSize()
{
    if (!CanChangeTextSize())
        return NoHint;
    --textSizeDelta_;
    return HintLayout;
}

int DisplayCommands::NormalTextSize()
{
    if (!CanNormalTextSize())
        return NoHint;
    textSizeDelta_ = 0;
    return HintLayout;
}

int DisplayCommands::Restore(bool undo)
{
    if (!layout_ || !(undo ? undo_.CanUndo() : undo_.CanRedo()))
        return NoHint;
    if (undo)
        undo_.Undo(*layout_);
    else
        undo_.Redo(*layout_);
    MarkModified();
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
    undo_.AddUndo(layout_.get(), {});
    MarkModified();
    return HintLayout;
}

int DisplayCommands::SetButtonSize(std::int32_t size)
{
    buttonSize_ = size;
    return NoHint;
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

std::string DisplayCommands::Title() const
{
    std::string layoutName = "[empty]";
    if (layout_)
    {
        if (!layout_->header.name.empty())
            layoutName = layout_->header.name;
        else if (!layout_->header.filePath.empty())
            layoutName = path_filename(layout_->header.filePath);
    }
    std::string title = displayName_ + " - " + layoutName + " " + (IsLocked() ? " [locked]" : "");
    if (IsFrozen())
        title += " [ON HOLD]";
    else if (IsLogging())
        title += " [LOGGING TO DISK]";
    return title;
}

} // namespace Kve
