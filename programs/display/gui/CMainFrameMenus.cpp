// The main window's menus and commands: the bitmap menus built from the
// menu tables, the states of items and buttons, the commands they run and
// the accelerator tables.
#include "programs/display/gui/CMainFrame.h"

#include "core/ProgramInfo.h"
#include "layout/CRynexItem.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/display/gui/CDynamicToolBar.h"
#include "programs/display/gui/DisplayBitmapMenus.h"
#include "session/CProjectSettings.h"
#include "ui/AboutBoxDlg.h"
#include "ui/CBitmapMenu.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QUrl>

namespace Kve
{

namespace
{

namespace Id = DisplayCommandId;

// Size of the id range that starts at Id::RecentFile: with 4, the ids RecentFile to RecentFile + 3
// count as recent files and RecentFile + 4 does not.
constexpr std::uint32_t kRecentFiles = 4;

bool IsRecentFile(std::uint32_t command)
{
    return command >= Id::RecentFile && command < Id::RecentFile + kRecentFiles;
}

// Overwrites all three properties of the action, because Qt toggles a checkable action by itself
// when it is triggered; the computed state has the last word. Checkable is set before checked, as
// a check mark shows only on a checkable action.
void ShowState(QAction& action, const DisplayCommands::CommandState& state)
{
    action.setEnabled(state.enabled);
    action.setCheckable(state.checkable);
    action.setChecked(state.checkable && state.checked);
}

} // namespace

// Works the variant out afresh on each call. A menu keeps the pictures it was built with, so a
// changed scheme shows only once the menu is built again.
int CMainFrame::ColourVariant()
{
    return ColourVariantOfScheme(CProjectSettings(1, 0).GetColourScheme());
}

// Returns null when the menu cannot be loaded; ExtendFrameMenu runs only on a loaded menu.
std::unique_ptr<CBitmapMenu> CMainFrame::BuildMenu()
{
    auto menu = std::make_unique<CBitmapMenu>();
    if (!LoadDisplayMenu(*menu, kMainMenuId, commandLine_.name, ColourVariant()))
        return nullptr;
    ExtendFrameMenu(*menu);
    return menu;
}

// Can be called again to replace the menu. The bar is emptied before menu_ changes, so that it no
// longer lists popups of the menu being replaced. If the build fails, menu_ is null and the bar
// stays empty.
void CMainFrame::InstallMenu()
{
    menuBar()->clear();
    menu_ = BuildMenu();
    if (!menu_)
        return;
    // Top-level items without a popup are left out of the bar.
    for (int i = 0; i < menu_->GetMenuItemCount(); ++i)
        if (CBitmapMenu* popup = menu_->GetSubMenu(i))
            menuBar()->addMenu(popup->Menu());
    ConnectMenu(*menu_);
    ConnectPopups(*menu_);
}

void CMainFrame::ConnectMenu(CBitmapMenu& menu)
{
    ForEachCommandItem(menu, [this](QAction* action, std::uint32_t) {
        // UpdateRecentFiles connects the same popup again each time it opens. Without
        // UniqueConnection the items that stayed would gain a second connection and run their
        // command twice per click. Qt supports this flag only for member functions, not lambdas,
        // which is why the slot takes the command from sender().
        connect(action, &QAction::triggered, this, &CMainFrame::OnActionTriggered, Qt::UniqueConnection);
    });
}

// Walks the popups at every depth. It must run only once per built menu: these connections are
// lambdas, so a second run would repeat every update. The lambda keeps a plain pointer to the
// popup, which has to live as long as its QMenu can open.
void CMainFrame::ConnectPopups(CBitmapMenu& menu)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    {
        CBitmapMenu* popup = menu.GetSubMenu(i);
        if (!popup)
            continue;
        QMenu* qmenu = popup->Menu();
        // States follow the document whenever a popup opens; the status bar
        // shows the prompt of the item under the mouse.
        connect(qmenu, &QMenu::aboutToShow, this, [this, popup] { UpdateMenuStates(*popup); });
        connect(qmenu, &QMenu::hovered, this, [this](QAction* action) {
            statusBar()->showMessage(QString::fromStdString(CommandPrompt(action->data().toUInt(), language_)));
        });
        connect(qmenu, &QMenu::aboutToHide, this,
                [this] { statusBar()->clearMessage(); });
        ConnectPopups(*popup);
    }
}

void CMainFrame::OnActionTriggered()
{
    // A disabled item cannot be chosen, whoever triggers it.
    if (const auto* action = qobject_cast<QAction*>(sender()); action && action->isEnabled())
        OnCommand(action->data().toUInt());
}

// An item whose command has no state here keeps the one it already has, for example from the menu
// template.
void CMainFrame::UpdateMenuStates(CBitmapMenu& popup)
{
    UpdateRecentFiles(popup);
    // Read after UpdateRecentFiles, which removes and inserts items; an earlier list would hold
    // removed actions. The loop relies on action i and menu item i being the same entry.
    const QList<QAction*> actions = popup.Menu()->actions();
    for (int i = 0; i < actions.size(); ++i)
    {
        QAction* action = actions[i];
        if (action->isSeparator() || popup.GetSubMenu(i))
            continue;
        if (const auto state = CommandState(action->data().toUInt()))
            ShowState(*action, *state);
    }
}

void CMainFrame::UpdateRecentFiles(CBitmapMenu& popup)
{
    // The recent files stand in the menu where "Recent File" stood.
    int at = -1;
    // Runs backwards because removing by position shifts the items after it. With recent files at
    // 5, 6 and 7, the removals go 7, 6, 5 and leave at = 5, the place where the new items start.
    for (int i = popup.GetMenuItemCount() - 1; i >= 0; --i)
    {
        const CBitmapMenuData* record = popup.Record(i);
        if (record && IsRecentFile(record->command) && !popup.GetSubMenu(i))
        {
            // The text is kept once, before the first removal. Later the same id carries a file
            // name such as "&1 name", which must not replace it.
            if (recentPlaceholder_.isEmpty() && record->command == Id::RecentFile)
                recentPlaceholder_ = record->Text();
            popup.RemoveMenu(static_cast<std::uint32_t>(i), MF_BYPOSITION);
            at = i;
        }
    }
    if (at < 0)
        return;
    const auto& files = doc_.RecentFiles();
    // The greyed placeholder also marks the place: without an item carrying a recent file id, the
    // next call would not find where to insert.
    if (files.empty())
        popup.InsertItem(at, recentPlaceholder_, MF_BYPOSITION | MF_GRAYED, Id::RecentFile);
    // Two files with at = 5 become "&1 ..." at position 5 with id RecentFile, and "&2 ..." at
    // position 6 with id RecentFile + 1. OnCommand subtracts RecentFile again to get the index.
    for (std::size_t i = 0; i < files.size(); ++i)
        popup.InsertItem(at + static_cast<int>(i),
                         QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])), MF_BYPOSITION,
                         Id::RecentFile + static_cast<std::uint32_t>(i));
    ConnectMenu(popup);
}

// The document's commands answer first and the frame's own follow. An empty result means that
// neither knows a state for the command, which differs from a disabled one: TranslateAccelerator
// depends on that difference.
std::optional<DisplayCommands::CommandState> CMainFrame::CommandState(std::uint32_t command) const
{
    if (auto state = document_.State(command))
        return state;
    using State = DisplayCommands::CommandState;
    const auto check = [](bool checked) { return State{true, true, checked}; };
    if (IsRecentFile(command))
        return State{command - Id::RecentFile < doc_.RecentFiles().size()};
    switch (command)
    {
    // isHidden tells whether the bar itself was hidden, so it still counts as shown while the main
    // window is not visible.
    case Id::Toolbar: return check(toolbar_ && !toolbar_->isHidden());
    case Id::StatusBar: return check(!statusBar()->isHidden());
    case Id::AlwaysOnTop: return check(state_.frame.alwaysOnTop != 0);
    case Id::MenuAndTitle: return check(state_.frame.menuAndTitleShown != 0);
    case Id::Transparency: return check(state_.transparency.mode != 0);
    case Id::CopyValue: return State{view_ && view_->HoveredItem() && !view_->HoveredItem()->valueText.empty()};
    case Id::Save:
    case Id::SaveAs: return State{document_.HasLayout()};
    case Id::RefreshRate:
    case Id::PrintDisplay:
    case Id::PrintSetup:
    case Id::Print:
    case Id::Exit:
    case Id::About:
    case Id::HelpTopics: return State{};
    default: return std::nullopt;
    }
}

// Serves the toolbar only, since menu popups refresh themselves on opening.
void CMainFrame::UpdateCommandStates()
{
    if (!toolbar_)
        return;
    for (QAction* action : toolbar_->actions())
    {
        if (action->isSeparator())
            continue;
        if (const auto state = CommandState(action->data().toUInt()))
            ShowState(*action, *state);
    }
}

// Offers the command to the document first, then to the frame. The result is false only for a
// command that neither handles, and then title and buttons are not refreshed.
bool CMainFrame::OnCommand(std::uint32_t command)
{
    if (const auto hint = document_.Execute(command))
    {
        // NoHint means the command ran but the views need no update; the title and the buttons are
        // still refreshed.
        if (*hint != DisplayCommands::NoHint)
            UpdateAllViews(*hint);
        UpdateTitle();
        UpdateCommandStates();
        return true;
    }
    // The button size ids are consecutive, so the offset is the size: ButtonSmall gives 0.
    if (command >= Id::ButtonSmall && command <= Id::ButtonExtraLarge)
        SetButtonSize(static_cast<int>(command - Id::ButtonSmall));
    else if (IsRecentFile(command))
    {
        const std::size_t index = command - Id::RecentFile;
        // An id past the end of the list opens nothing but still counts as handled.
        if (index < doc_.RecentFiles().size())
            OpenRecentLayout(std::string(doc_.RecentFiles()[index]));
    }
    else
        switch (command)
        {
        case Id::Open: OpenLayout(); break;
        case Id::Save: doc_.SaveModifiedLayout(); break;
        case Id::SaveAs: SaveLayoutAs(); break;
        case Id::PrintSetup: {
            QPrintDialog dialog(&Printer(), this);
            dialog.exec();
            break;
        }
        case Id::Print: {
            // The usual print command: the printer is asked for first.
            QPrintDialog dialog(&Printer(), this);
            // Cancelling prints nothing, and the command still counts as handled.
            if (dialog.exec() == QDialog::Accepted)
                PrintDisplay(Printer());
            break;
        }
        case Id::Exit: close(); break;
        case Id::Toolbar: toolbar_->setVisible(toolbar_->isHidden()); break;
        case Id::StatusBar: statusBar()->setVisible(statusBar()->isHidden()); break;
        case Id::XmlInBrowser:
            doc_.SaveModifiedLayout();
            if (CRynexXml* layout = doc_.Layout())
                layout->ShowInBrowser(false);
            break;
        case Id::EditLayout: EditLayout(nullptr, false); break;
        case Id::DisplayNode: EditDisplayNode(); break;
        case Id::DisplayProperties: EditDisplayProperties(); break;
        case Id::CopyValue: CopyValue(); break;
        case Id::AlwaysOnTop: SetAlwaysOnTop(!state_.frame.alwaysOnTop); break;
        case Id::MenuAndTitle: SetMenuAndTitle(!state_.frame.menuAndTitleShown, true); break;
        case Id::RefreshRate: EditRefreshRate(); break;
        case Id::Transparency: EditTransparency(); break;
        case Id::PrintDisplay:
            // The view prints after its next complete redraw.
            doc_.printRequest = COrduneDoc::PrintRequest::Requested;
            // Only schedules the paint, so the request set above is still pending when this
            // command returns.
            view_->update();
            break;
        case Id::About: ShowAboutBox(commandLine_.programName, GetModulePath(false)); break;
        case Id::HelpTopics:
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(GetHelpFilePath(GetModulePath(false)))));
            break;
        default: return false;
        }
    UpdateTitle();
    UpdateCommandStates();
    return true;
}

// True means that the key is used up, which includes a key whose command is disabled.
bool CMainFrame::TranslateAccelerator(const QKeyEvent& event)
{
    const QKeySequence pressed(event.keyCombination());
    const auto find = [&pressed](const std::vector<AcceleratorEntry>& table) -> std::uint32_t {
        // The first matching entry of a table wins. Keys are parsed as portable text, so the
        // tables do not depend on the user's language.
        for (const AcceleratorEntry& entry : table)
            if (QKeySequence(QString::fromLatin1(entry.keys), QKeySequence::PortableText) == pressed)
                return entry.command;
        // Zero stands for no match, so no table entry may use it as a command.
        return 0;
    };
    std::uint32_t command = find(FrameAccelerators());
    // A key of the frame's table that nothing handles (Ctrl+Y) would hide
    // the main table's use of it (redo): it goes on to the main table.
    if (command == 0 || !CommandState(command))
        command = find(MainAccelerators());
    if (command == 0)
        return false;
    // As with the menu, a disabled command does not run.
    if (const auto state = CommandState(command); state && state->enabled)
        OnCommand(command);
    return true;
}

void CMainFrame::CopyValue()
{
    const CRynexItem* hovered = view_->HoveredItem();
    // An empty value leaves the clipboard as it was.
    if (hovered && !hovered->valueText.empty())
        QGuiApplication::clipboard()->setText(QString::fromStdString(hovered->valueText));
}

// The caller owns the result, or gets null if the menu or its first popup is missing. Unlike
// InstallMenu, this connects nothing, so the states are those at the time of building.
std::unique_ptr<CBitmapMenu> CMainFrame::BuildContextMenu()
{
    auto menu = std::make_unique<CBitmapMenu>();
    const int variant = ColourVariant();
    // The popup's pictures come at the toolbar's button size.
    if (!LoadDisplayMenu(*menu, kContextMenuId, commandLine_.name, variant, document_.ButtonSize()) ||
        !menu->GetSubMenu(0))
        return nullptr;
    // The popup's own states: the others keep those of the menu template.
    CBitmapMenu& popup = *menu->GetSubMenu(0);
    // Turns a reason to disable into the menu flag: with no hovered item, CopyValue gets
    // MF_GRAYED, otherwise 0 enables it.
    const auto grey = [](bool on) { return on ? MF_GRAYED : 0u; };
    const CRynexItem* hovered = view_->HoveredItem();
    popup.EnableMenuItem(Id::CopyValue, grey(!hovered || hovered->valueText.empty()));
    popup.EnableMenuItem(Id::ResetLayout, grey(!document_.CanResetLayout()));
    popup.EnableMenuItem(Id::Freeze, grey(!document_.HasLayout()));
    popup.CheckMenuItem(Id::Freeze, document_.IsFrozen() ? MF_CHECKED : 0u);
    return menu;
}

} // namespace Kve
