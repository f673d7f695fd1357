#pragma once
// DrvKelbrin's window: a thin view over the shared model. It lists the
// outputs with their last texts, shows the transmit rate in its title and
// lets the user remove, reorder, enable and disable outputs and change the
// options. The driver's notices arrive as queued calls.
#include "Drivers/Output/DrvKelbrin/KelbrinView.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <functional>

class CGridCtrl;
struct GridNotification;

namespace Kve::Udp
{

class CSheetMessageWizard;

class CDiaSelectOptions : public QDialog
{
    Q_OBJECT

public:
    CDiaSelectOptions(const KelbrinOptions& options, QWidget* parent = nullptr);
    KelbrinOptions Options() const;

private:
    QCheckBox *lockUI_, *showOutput_, *showPortUsage_, *showTooltips_, *allowAnimation_;
};

class CKelbrinDlg : public QDialog
{
    Q_OBJECT

public:
    CKelbrinDlg(CKelbrinModel& model, CIpcEvent* cycleUi, QWidget* parent = nullptr);

    /// The driver's notice (any thread): queued to the window's thread.
    void PostNotice(CKelbrinModel::Notice notice);
    void OnNotice(int notice);

    /// The driver's first settings: the stored options and outputs, or the
    /// command line's layouts (then the window starts minimised).
    void LoadSettings();
    void SaveSettings();
    void FillGrid();
    /// After each composed datagram: the output column's texts only (the
    /// rest of the grid and the columns the user sized stay).
    void RefreshOutputColumn();
    /// The project's grid colour flag: colour the cells (the default).
    bool gridColours = true;
    static constexpr const char* kRemoveQuestion = "Remove selected output message";
    void UpdateButtons();
    void UpdateTitle();
    void EnableTxTimer(bool on);
    void ApplyOptions(const KelbrinOptions& options);

    /// "&Add..." (`row` -1) and "&Edit...": the output wizard on a copy of
    /// the output; the list takes the copy back only after Finish.
    void RunWizard(int row);
    /// Runs the wizard modally; true on Finish. Tests replace it.
    std::function<bool(CSheetMessageWizard&)> runWizard;
    std::string mosvanePath; ///< empty: the editor library of the program's folder

    /// "View" of the file-name menu: opens the row's layout file with the
    /// desktop's handler; false without such a row.
    bool ViewLayout(int row);
    /// The desktop's "open"; tests replace it.
    std::function<bool(const QUrl&)> openUrl;
    /// "&About Kelbrin Driver..." of the window's menu.
    void ShowAbout();

    /// The output of the only selected data row; -1 for none or several.
    int SelectedRow() const;
    /// Selects the data row of output `index` (the number column aside).
    void SelectOutput(int index);
    /// The grid's notices: clicks, the check boxes' edits, double clicks
    /// and the file-name menu.
    std::intptr_t OnGridNotify(const GridNotification& note);
    /// Text colour of the enabled outputs' texts (red 128).
    static constexpr std::uint32_t kEnabledTextColour = 0x000080;

    KelbrinView view;
    /// Header row and number column fixed; then "Enabled", "Layout",
    /// "Filename" and "Output".
    CGridCtrl* grid;
    QPushButton *add, *remove, *edit, *up, *down, *settings;
    /// Under the grid: what the reader could not use in the layouts of the
    /// last load, hidden while there is nothing to say.
    QLabel* layoutWarnings;
    bool mayClose = false;
    /// Whether the window reads and writes the driver's settings store.
    bool useSettingsStore = true;
    /// The program's layout arguments: folders of layouts, layout files or
    /// files of the output definitions folder.
    std::vector<std::string> commandLine;
    /// The product folder kind of "Drivers/Definitions/Output".
    static constexpr int kOutputDefinitionsFolder = 6;

    /// The window's own close button (the close command of its menu): the
    /// driver is hidden from the controller, so this only warns.
    void OnCloseCommand();
    static constexpr const char* kCloseWarning =
        "Please use the Controller's Driver Settings to hide this driver from the Windows Taskbar";
    /// Shows a warning; tests replace it.
    std::function<void(const QString&)> warningBox;

    /// Enter, Escape and the window's close close only after the exit command.
    void reject() override;
    void accept() override;
    /// The window closes: changed headers are written to their layouts,
    /// the settings and the window placement are stored.
    void done(int result) override;

    /// The window's placement as stored: its normal geometry and whether
    /// it is minimised (show commands 1 and 2).
    Kve::WindowPlacement Placement() const;
    /// Restores a stored placement; a minimised one shows minimised.
    void ApplyPlacement(const Kve::WindowPlacement& placement);
    static constexpr std::int32_t kShowNormal = 1;
    static constexpr std::int32_t kShowMinimized = 2;
    static constexpr std::int32_t kShowMinNoActive = 7;

protected:
    void resizeEvent(QResizeEvent* event) override;
    /// A close from the window system is the close command; a close of the
    /// program's own (after the exit command) closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void SizeColumns();
    void ShowFileMenu(int index);

    CKelbrinModel& model_;
    QTimer txTimer_;
    bool filling_ = false;
};

} // namespace Kve::Udp
