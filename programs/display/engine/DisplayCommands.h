#pragma once
// The document's commands on the display layout and its display options,
// with their enabled and checked states and the window title they lead to:
// freeze, lock, log to disk, text size, undo and redo, reset, button size,
// grid, mouse wheel and tip window. The menus and toolbars of the window
// only call these; the tests script them.

#include "programs/display/engine/COrduneDoc.h"
#include "programs/display/engine/DisplayStoredState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kve
{

class DisplayCommands
{
public:
    /// Redraw requests that follow a command (the views' hints).
    enum Hint
    {
        NoHint = 0,
        HintRedraw = 6,
        HintLayout = 22,
    };

    /// The commands act on `document`'s display layout.
    DisplayCommands(COrduneDoc& document, std::string displayName);

    /// The document's display layout; null after "New" (unload).
    CRynexXml* Layout() const;
    /// Puts `layout` into the document's display output (null empties it).
    void SetLayout(std::unique_ptr<CRynexXml> layout);
    /// "New": a modified layout is saved, then the layout is unloaded and
    /// both undo stacks emptied.
    int Unload();

    COrduneDoc& Document() { return document_; }
    bool HasLayout() const { return Layout() != nullptr; }
    bool IsLocked() const;
    bool IsFrozen() const;
    bool IsLogging() const;
    bool IsModified() const;

    int ToggleFreeze();
    int ToggleLog();
    int Lock();
    int Unlock();
    int IncreaseTextSize();
    int DecreaseTextSize();
    int NormalTextSize();
    int Undo();
    int Redo();
    /// Records the layout for undo and marks it modified; the view re-orders the items.
    int ResetLayout();
    int SetButtonSize(std::int32_t size);
    /// The mouse wheel without Ctrl: `steps` notches change the text size,
    /// kept so that the layout's font size plus the delta stays in 6 to 900.
    int WheelTextSize(int steps);
    /// Ctrl and the wheel on a picture item of an unlocked layout: an image's
    /// percentage in 1 to 1000, a line's width in 1 to 8 (values below 1 are
    /// left alone); the layout is marked modified either way.
    int WheelResize(CRynexItem& item, int steps);
    int ToggleGrid();
    int ToggleMouseWheel();
    int ToggleTipWindow();

    bool CanUndo() const { return document_.UndoStore().CanUndo(); }
    bool CanRedo() const { return document_.UndoStore().CanRedo(); }
    bool CanChangeTextSize() const { return HasLayout(); }
    bool CanNormalTextSize() const { return HasLayout() || document_.textSizeDelta == 0; }
    bool CanResetLayout() const { return HasLayout() && !IsLocked(); }

    /// How a menu item or toolbar button of a command shows: enabled,
    /// checked (a check mark only when `checkable`).
    struct CommandState
    {
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
    };
    /// The state of a command this class handles; none for the others
    /// (the window's own commands and those needing a dialog).
    std::optional<CommandState> State(std::uint32_t command) const;
    /// Runs a command of the document that needs no dialog; the views' hint
    /// that follows it (NoHint for none), nothing when it is not one of them.
    std::optional<int> Execute(std::uint32_t command);

    /// The display options as stored, and taken back from the store.
    DisplayOptions Options() const;
    void ApplyOptions(const DisplayOptions& options);

    std::int32_t TextSizeDelta() const { return document_.textSizeDelta; }
    std::int32_t ButtonSize() const { return buttonSize_; }
    bool ShowGrid() const { return showGrid_; }
    bool AllowMouseWheel() const { return allowMouseWheel_; }
    bool ShowTip() const { return showTip_; }
    CRynexUndo& UndoStore() { return document_.UndoStore(); }

    /// "<display name> - <layout name> [locked]" followed by " [ON HOLD]"
    /// or " [LOGGING TO DISK]".
    std::string Title() const;

private:
    void MarkModified();
    int Restore(bool undo);

    COrduneDoc& document_;
    std::string displayName_;
    std::int32_t buttonSize_ = 1;
    bool showGrid_ = false;
    bool allowMouseWheel_ = true;
    bool showTip_ = true;
    DisplayOptions stored_;
};

} // namespace Kve
