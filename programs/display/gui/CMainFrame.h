#pragma once
// The display's top-level window: the toolbar, the status bar and the view;
// the window state, transparency and options restored from the display's
// settings (an XML settings file when the controller started the program
// with a settings folder, else the settings store) and written back at
// close; the refresh timer that asks the worker for new data.

#include "core/BarStateFrame.h"
#include "programs/display/engine/DisplayCommandLine.h"
#include "programs/display/engine/DisplayCommands.h"
#include "programs/display/engine/DisplayLiveData.h"
#include "programs/display/engine/DisplayMenus.h"
#include "programs/display/engine/DisplayStoredState.h"
#include "programs/display/engine/IDockStateBytes.h"
#include "programs/display/gui/LockKeyStates.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class CBitmapMenu;
class QKeyEvent;
class QLabel;
class QPrinter;

namespace Kve
{

class COrduneView;
namespace UI::Customizable
{
class CDynamicToolBar;
}

class CMainFrame : public QMainWindow, public IBarStateFrame, public IDockStateBytes
{
    Q_OBJECT
public:
    /// `displayFolder`: the project's display settings folder (trailing '/').
    CMainFrame(DisplayCommandLine commandLine, std::string displayFolder);
    ~CMainFrame() override;

    /// The window-state load of the worker's initialisation message:
    /// placement, bars, menu and title, always on top, refresh rate,
    /// transparency and options from the display's store.
    void LoadWindowState();
    /// Writes the window state into the display's store (done at close).
    bool SaveWindowState();
    /// At close the display as the view shows it is also written to this
    /// PNG file (empty: none).
    void SetSnapshotPath(std::string path) { snapshotPath_ = std::move(path); }
    /// Called on every refresh tick (the frame sets the read-data event there).
    void SetRefreshTick(std::function<void()> tick) { tick_ = std::move(tick); }

    void SetRefreshRate(float rate);
    /// Toolbar button size 0 to 3: the toolbar is rebuilt, keeping its place.
    void SetButtonSize(int size);
    void SetAlwaysOnTop(bool on);
    /// Shows or hides the menu bar and the title. The window keeps its
    /// place and width; its height stays, or, keeping the client height
    /// (not when maximised), changes by the menu bar's height so that the
    /// area below the menu keeps its size. The title bar belongs to the
    /// window manager, outside the window's geometry.
    void SetMenuAndTitle(bool shown, bool keepClientHeight = false);
    void SetTransparency(const DisplayTransparency& transparency);
    void UpdateTitle();

    const DisplayStoredState& State() const { return state_; }
    int RefreshPeriod() const { return timer_.interval(); }
    bool RefreshRunning() const { return timer_.isActive(); }
    DisplayCommands& Document() { return document_; }
    /// The document the worker fills and the view evaluates.
    COrduneDoc& Doc() { return doc_; }
    /// The records the worker fills.
    DisplayLiveData& LiveData() { return live_; }
    /// A code of the worker (1 initialised, 5 new data to show, ...): the
    /// view gets it as its update hint.
    void OnWorkerMessage(int code);
    /// Sends `hint` to the view (the document's redraw requests).
    void UpdateAllViews(int hint);
    /// Edits `item` (may be null): the image property dialog for an image
    /// item when `imageFlag` is set, else the layout editor on the layout's
    /// file; a different file chosen there is loaded.
    void EditLayout(CRynexItem* item, bool imageFlag);
    /// "Open": a layout chosen in the display layout folder replaces the
    /// current one; a file that is not a display layout asks again.
    void OpenLayout();
    /// Opens a layout of the recent-file list.
    void OpenRecentLayout(const std::string& path);
    /// The view's popup (copy value, layout, reset layout, freeze, display
    /// properties) as a bitmap menu with the commands' pictures; its first
    /// popup carries the enabled and checked states.
    std::unique_ptr<CBitmapMenu> BuildContextMenu();
    /// The display properties dialog on the layout's display part.
    void EditDisplayProperties();
    /// The display node dialog; on OK the display node takes the choice.
    void EditDisplayNode();
    /// "Save As": the layout gets the chosen path and is written there.
    void SaveLayoutAs();
    /// Prints an image of the main window scaled to the page; view updates
    /// wait meanwhile. False when the printer could not start.
    bool PrintDisplay(QPrinter& printer);
    /// Prints on the printer of the printer set-up (the default printer).
    bool PrintWindow();
    /// The printer "Print Display" uses.
    QPrinter& Printer();
    /// How often the display was printed.
    int Prints() const { return prints_; }
    bool IsPrinting() const { return doc_.printing; }

    /// The main menu as built from the menu tables with the commands'
    /// pictures and the frame's items; null while menu and title are hidden.
    std::unique_ptr<CBitmapMenu> BuildMenu();
    CBitmapMenu* Menu() const { return menu_.get(); }
    MenuLanguage Language() const { return language_; }
    /// Runs a command of a menu, a toolbar button or a key; false when
    /// nothing handles it.
    bool OnCommand(std::uint32_t command);
    /// How a command's menu item and button show; none when nothing handles it.
    std::optional<DisplayCommands::CommandState> CommandState(std::uint32_t command) const;
    /// Menu items and toolbar buttons take the states of their commands.
    void UpdateCommandStates();
    /// The accelerators: the frame's table first (a key whose command
    /// nothing handles goes on to the main table), then the main table.
    /// True when the key was one of them.
    bool TranslateAccelerator(const QKeyEvent& event);
    /// The layout editor library (the program folder's by default).
    void SetEditorLibrary(std::string path) { editorLibrary_ = std::move(path); }
    /// Realises the document's palette: true when its colours changed (the
    /// window is then drawn anew).
    bool RealizePalette();
    /// How often new data was shown (code 5 on a layout that is not on hold).
    int Evaluations() const { return evaluations_; }
    COrduneView* View() const { return view_; }
    UI::Customizable::CDynamicToolBar* MainToolbar() const { return toolbar_; }
    /// The key colour of a transparent background (mode 2), else invalid.
    QColor ColourKey() const { return colourKey_; }
    /// Where the status bar's caps, num and scroll lock panes read the keys.
    void SetLockKeyReader(std::function<std::optional<LockKeyStates>()> reader) { lockKeys_ = std::move(reader); }
    /// The panes show "CAP", "NUM" and "SCRL" while the lock is on (done
    /// every quarter second).
    void UpdateLockPanes();
    /// The pane of lock key 0 (caps), 1 (num) or 2 (scroll).
    QLabel* LockPane(int key) const { return lockPanes_[key]; }

    // IBarStateFrame and IDockStateBytes: Qt's docking state as bytes.
    void SaveBarState(const std::string&) override {}
    void LoadBarState(const std::string&) override {}
    std::vector<std::optional<DockBarEntry>> LoadDockState(const std::string&) override { return {}; }
    bool HasControlBar(std::uint32_t id) const override;
    bool IsStatusBar(std::uint32_t id) const override { return id == 0xE801; }
    void EnableDocking(std::uint32_t, std::uint32_t) override {}
    std::vector<std::uint8_t> SaveDockStateBytes() override;
    bool RestoreDockStateBytes(const std::vector<std::uint8_t>& bytes) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void OnActionTriggered();

private:
    /// The menu bar's height in the window's layout, 0 while it is hidden.
    int MenuBarHeight() const;
    void InstallMenu();
    /// Items run their commands when chosen (once per item).
    void ConnectMenu(CBitmapMenu& menu);
    /// Popups update their states when they open (once per popup).
    void ConnectPopups(CBitmapMenu& menu);
    void UpdateMenuStates(CBitmapMenu& popup);
    void UpdateRecentFiles(CBitmapMenu& popup);
    void RebuildToolbar(int size);
    /// The picture variant of the project's S-52 colour scheme.
    static int ColourVariant();
    /// The colour-table column of the project's S-52 colours, which the
    /// colour lists of the dialogs show.
    static int ProjectColourColumn();
    void EditRefreshRate();
    void EditTransparency();
    /// The window icon from the product's pictures (again when they change).
    void UpdateIcon();
    void CopyValue();
    void ShowWarning(const QString& text);
    /// The view's paint serves a print request (the print follows a full redraw).
    void OnViewPaint();
    std::unique_ptr<ISettingsProvider> OpenStore(bool forWriting);
    std::string SettingsFolder() const;
    bool ShowLoadResult(COrduneDoc::LoadResult result);
    /// The display options and the stored output list with its layouts.
    void LoadOptions(ISettingsProvider& store);
    void SaveOptions(ISettingsProvider& store);
    void ApplyPlacement(const WindowPlacement& placement);
    void CreateLockPanes();
    /// Sets or clears a window flag; a shown window stays shown at its place.
    /// Sets or clears a window flag; a window on screen is shown again in
    /// its place, with the given size when there is one.
    void ChangeWindowFlag(Qt::WindowType flag, bool on, const QSize& size = QSize());
    /// Shows the window as its stored placement says (normally without one).
    void ShowAsPlaced();
    WindowPlacement CurrentPlacement() const;

    DisplayCommandLine commandLine_;
    std::string displayFolder_;
    DisplayLiveData live_;
    COrduneDoc doc_{live_};
    DisplayCommands document_;
    DisplayStoredState state_;
    COrduneView* view_ = nullptr;
    UI::Customizable::CDynamicToolBar* toolbar_ = nullptr;
    QTimer timer_;
    std::function<void()> tick_;
    QColor colourKey_;
    int evaluations_ = 0;
    bool saved_ = false;
    std::string snapshotPath_;
    MenuLanguage language_ = MenuLanguage::English;
    std::unique_ptr<CBitmapMenu> menu_;
    std::string editorLibrary_;
    std::unique_ptr<QPrinter> printer_;
    int prints_ = 0;
    std::vector<std::uint32_t> realisedPalette_;
    QString recentPlaceholder_;
    std::function<std::optional<LockKeyStates>()> lockKeys_ = ReadLockKeyStates;
    QLabel* lockPanes_[3] = {};
    QTimer lockTimer_;
    /// The stored layouts that loaded and those not found (a share not
    /// mounted yet): the missing keep their entries while the window shows
    /// what it loaded from the store, so they are found again once back.
    std::vector<std::string> storedLoaded_, storedMissing_;
};

} // namespace Kve
