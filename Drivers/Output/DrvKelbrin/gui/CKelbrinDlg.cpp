/*
 * Shows the driver's outputs in a grid and passes what the user does there to a view object, which
 * works on the model shared with the driver thread. Driver notices are queued to the window's
 * thread, where the first settings notice loads the stored state and fills the grid, and later
 * ones refresh the output texts or allow closing. Edits follow one pattern: change through the
 * view, refill the grid, select a row, update the buttons. Model data read directly for the wizard
 * or the layout viewer is copied under a ModelLock that is released before anything modal or
 * external runs. Closing is refused until mayClose is set, and the final close writes headers and
 * settings before the dialog ends.
 */
#include "Drivers/Output/DrvKelbrin/gui/CKelbrinDlg.h"

#include "Drivers/Output/DrvKelbrin/gui/CSheetMessageWizard.h"
#include "core/ProductFolders.h"
#include "core/MessageNotifier.h"
#include "online/LayoutWarnings.h"
#include "core/ProgramInfo.h"
#include "layout/LayoutProject.h"
#include "session/CProjectSettings.h"
#include "ui/AboutBoxDlg.h"
#include "ui/GridCell.h"
#include "ui/GridCellCheck.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/SysColours.h"
#include "ui/WindowInScreen.h"

#include <QDesktopServices>
#include <QCloseEvent>
#include <QCursor>
#include <QMessageBox>
#include <QMenu>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Kve::Udp
{

namespace
{

constexpr int kMbYesNo = 0x4;

// The current project's flag; without project settings the cells are coloured.
bool ProjectGridColours()
{
    const LayoutProject project;
    const CProjectSettings* settings = project.Settings();
    return !settings || settings->GetGridColourFlag() == 1;
}

} // namespace

// Works on its own check boxes and leaves the given options alone; the caller reads Options()
// after the dialog was accepted, so Cancel changes nothing.
CDiaSelectOptions::CDiaSelectOptions(const KelbrinOptions& options, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("General Settings"));
    auto* main = new QGroupBox(QStringLiteral("Main dialog"));
    auto* wizard = new QGroupBox(QStringLiteral("Wizard Setup"));
    // The boxes are created without a parent; adding them to the layouts hands them to the group
    // boxes and so to the dialog, which deletes them.
    lockUI_ = new QCheckBox(QStringLiteral("Lock User Interface"));
    showOutput_ = new QCheckBox(QStringLiteral("Show Output Column"));
    showPortUsage_ = new QCheckBox(QStringLiteral("Monitor Port Usage"));
    showTooltips_ = new QCheckBox(QStringLiteral("Allow Tooltips"));
    allowAnimation_ = new QCheckBox(QStringLiteral("Allow Animation"));
    auto* mainLayout = new QVBoxLayout(main);
    for (QCheckBox* box : {lockUI_, showOutput_, showPortUsage_}) mainLayout->addWidget(box);
    auto* wizardLayout = new QVBoxLayout(wizard);
    for (QCheckBox* box : {showTooltips_, allowAnimation_}) wizardLayout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(main);
    layout->addWidget(wizard);
    layout->addWidget(buttons);
    lockUI_->setChecked(options.lockUI);
    showOutput_->setChecked(options.showOutput);
    showPortUsage_->setChecked(options.showPortUsage);
    showTooltips_->setChecked(options.showTooltips);
    allowAnimation_->setChecked(options.allowAnimation);
}

KelbrinOptions CDiaSelectOptions::Options() const
{
    // The values are matched by position and all are bools, so a swapped pair would still compile.
    // Keep this order in step with the fields of KelbrinOptions.
    return {lockUI_->isChecked(), showOutput_->isChecked(), showPortUsage_->isChecked(), showTooltips_->isChecked(),
            allowAnimation_->isChecked()};
}

// Builds the window with an empty grid; the outputs appear only with the SettingsDone notice. The
// view is initialised from the parameter because it is declared before model_, which has no value
// yet at that point.
CKelbrinDlg::CKelbrinDlg(CKelbrinModel& model, CIpcEvent* cycleUi, QWidget* parent)
    : QDialog(parent), view(model, cycleUi), model_(model)
{
    setWindowTitle(QStringLiteral("Kelbrin Driver"));
    // CustomizeWindowHint drops the default title bar buttons, so no close button is asked for.
    // The window system can still send a close, which closeEvent handles.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    grid = new CGridCtrl(1, 5, 1, 1, this);
    grid->setObjectName(QStringLiteral("OutputGrid"));
    grid->SetNotifyHandler([this](const GridNotification& note) { return OnGridNotify(note); });
    add = new QPushButton(QStringLiteral("&Add..."));
    remove = new QPushButton(QStringLiteral("&Remove..."));
    edit = new QPushButton(QStringLiteral("&Edit..."));
    up = new QPushButton(QStringLiteral("Move &Up"));
    down = new QPushButton(QStringLiteral("Move &Dn"));
    settings = new QPushButton(QStringLiteral("&Settings..."));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, edit, up, down}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(settings);
    layoutWarnings = new QLabel(this);
    layoutWarnings->setObjectName(QStringLiteral("LayoutWarnings"));
    layoutWarnings->setWordWrap(true);
    // Plain text keeps characters such as < in a warning from being read as markup.
    layoutWarnings->setTextFormat(Qt::PlainText);
    layoutWarnings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layoutWarnings->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(layoutWarnings);
    layout->addLayout(buttons);
    setMinimumSize(520, 140);
    resize(560, 180);
    // Read once for the life of the window; FillGrid uses the stored flag.
    gridColours = ProjectGridColours();

    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        // The question is asked only if there is something to remove. With a locked interface or
        // no single selected row the user hears just the beep, from the refused Remove below.
        const bool removable = !view.options.lockUI && row >= 0 && row < model_.outputs.GetSize();
        if (removable &&
            Kve::ShowMessage(kRemoveQuestion, windowTitle().toStdString(), kMbYesNo | Kve::kMbIconWarning) == Kve::kIdNo)
            return;
        if (!view.Remove(row))
        {
            QApplication::beep();
            return;
        }
        SaveSettings();
        FillGrid();
        // The row at the same place, or the last one, stays selected.
        if (model_.outputs.GetSize() > 0) SelectOutput(std::min(row, model_.outputs.GetSize() - 1));
        UpdateButtons();
    });
    connect(up, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        // FillGrid puts the selection back on the old row number, so the moved output has to be
        // selected after it. Output 2 moved up is then selected at index 1, and the buttons are
        // set for that place.
        if (view.Move(row, true)) FillGrid(), SelectOutput(row - 1), UpdateButtons();
        else QApplication::beep();
    });
    connect(down, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        if (view.Move(row, false)) FillGrid(), SelectOutput(row + 1), UpdateButtons();
        else QApplication::beep();
    });
    connect(add, &QPushButton::clicked, this, [this] { RunWizard(-1); });
    connect(edit, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        if (row < 0) QApplication::beep();
        else RunWizard(row);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* about = menu.addAction(QStringLiteral("&About Kelbrin Driver..."));
        if (menu.exec(mapToGlobal(at)) == about) ShowAbout();
    });
    connect(settings, &QPushButton::clicked, this, [this] {
        CDiaSelectOptions dialog(view.options, this);
        if (dialog.exec() == QDialog::Accepted) ApplyOptions(dialog.Options());
    });
    connect(&txTimer_, &QTimer::timeout, this, &CKelbrinDlg::UpdateTitle);
    UpdateButtons();
}

// The wizard edits sheet.output, never the model's own output, so a cancelled run leaves the list
// as it was. TakeWizardOutput gets the same row back, with -1 standing for a new output.
void CKelbrinDlg::RunWizard(int row)
{
    CSheetMessageWizard sheet(nullptr, mosvanePath);
    sheet.systems = view.Systems();
    sheet.updateInterval = model_.interval;
    sheet.settingsLocked = view.options.lockUI;
    sheet.tooltipsAllowed = view.options.showTooltips;
    sheet.animationAllowed = view.options.allowAnimation;
    if (row >= 0)
    {
        // Pending header changes go to the layout file before the wizard opens on it. A failed
        // write is only a warning in the sheet; the edit goes on.
        if (!view.WriteBackHeader(row))
            sheet.Warn(SaveFailedText(model_.outputs.GetAt(row)->Layout.header.filePath));
        // Held just for the copy: the block ends before the modal wizard, so the driver thread
        // does not wait for the user. Without the lock the edit is given up.
        ModelLock lock(model_);
        if (!lock.Locked()) return;
        sheet.output.CopyFrom(*model_.outputs.GetAt(row));
    }
    // Called by hand once the sheet's fields and the copied output are in place, and before either
    // way of running the wizard.
    sheet.OnInitDialog();
    const bool finished = runWizard ? runWizard(sheet) : sheet.exec() == QDialog::Accepted;
    if (!finished) return;
    if (view.TakeWizardOutput(row, sheet.output))
    {
        SaveSettings();
        FillGrid();
        // A new output is looked for at the end of the list: with three outputs after the
        // addition, index 2 is selected.
        SelectOutput(row >= 0 ? row : model_.outputs.GetSize() - 1);
    }
    UpdateButtons();
}

// The row is checked and its path copied under the lock; the desktop's handler then runs without
// it, so a slow start of another program does not hold up the driver.
bool CKelbrinDlg::ViewLayout(int row)
{
    std::string path;
    {
        ModelLock lock(model_);
        if (!lock.Locked() || row < 0 || row >= model_.outputs.GetSize()) return false;
        path = model_.outputs.GetAt(row)->Layout.header.filePath;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    return openUrl ? openUrl(url) : QDesktopServices::openUrl(url);
}

void CKelbrinDlg::ShowAbout() { ShowAboutBox("Kelbrin Driver", Kve::GetModulePath(false)); }

// Returns at once to the calling thread. The notice is captured by value, and since this dialog is
// the context object, calls still queued when it is destroyed are dropped.
void CKelbrinDlg::PostNotice(CKelbrinModel::Notice notice)
{
    QMetaObject::invokeMethod(this, [this, notice] { OnNotice(notice); }, Qt::QueuedConnection);
}

void CKelbrinDlg::OnNotice(int notice)
{
    switch (notice)
    {
    case CKelbrinModel::SettingsDone:
        // Loading comes first, as the grid, the buttons, the timer and the title all read the
        // options or outputs it brings in. The report of all changes follows the load for the same
        // reason.
        LoadSettings();
        FillGrid();
        UpdateButtons();
        view.Report(CKelbrinModel::ChangedAll);
        EnableTxTimer(view.options.showPortUsage);
        UpdateTitle();
        break;
    case CKelbrinModel::DatagramComposed: RefreshOutputColumn(); break;
    case CKelbrinModel::ExitHandled: mayClose = true; break;
    default: break;
    }
}

// The range may span several columns but must stay in one row, and row 0 is the header. The result
// is the output index that FillGrid stored in column 0, so grid row 3 gives output 2.
int CKelbrinDlg::SelectedRow() const
{
    const CCellRange range = grid->GetSelectedCellRange();
    if (!grid->IsValid(range) || range.minRow != range.maxRow || range.minRow < 1) return -1;
    return static_cast<int>(grid->GetItemData(range.minRow, 0));
}

void CKelbrinDlg::SelectOutput(int index)
{
    // Output indexes start at 0 and data rows at 1. With two outputs the grid has three rows, so
    // index 2 is refused because 2 + 1 reaches the row count.
    if (index < 0 || index + 1 >= grid->GetRowCount()) return;
    grid->SetFocusCell(index + 1, 1);
    grid->SetSelectedRange(index + 1, 1, index + 1, grid->GetColumnCount() - 1, true);
}

// Clicks and edits arrive here from the handler set in the constructor. Header rows and rows
// outside the grid are filtered by dataRow before any item data is read.
std::intptr_t CKelbrinDlg::OnGridNotify(const GridNotification& note)
{
    const bool dataRow = note.row >= 1 && note.row < grid->GetRowCount();
    switch (note.code)
    {
    case NM_CLICK: UpdateButtons(); break;
    case NM_DBLCLK:
        // Column 1 is left out because a double click there belongs to the check box.
        if (dataRow && note.column >= 2) RunWizard(static_cast<int>(grid->GetItemData(note.row, 0)));
        break;
    case NM_RCLICK:
        if (!dataRow || note.column < 1) break;
        grid->SetFocusCell(note.row, note.column);
        // A right click first moves the selection to the clicked cell, so the buttons and the file
        // menu refer to the same output.
        grid->SetSelectedRange(note.row, note.column, note.row, note.column, true);
        UpdateButtons();
        if (note.column == 3) ShowFileMenu(static_cast<int>(grid->GetItemData(note.row, 0)));
        break;
    case LVN_ENDLABELEDIT:
    {
        // Edits reported while FillGrid rebuilds the cells are not the user's and must not reach
        // the model; with the interface locked there are no boxes to edit.
        if (filling_ || view.options.lockUI || !dataRow || note.column != 1) break;
        // The first row whose box differs from its output's enabled bit.
        const auto rows = view.Rows();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        {
            const auto* check = dynamic_cast<const CGridCellCheck*>(grid->GetCell(r + 1, 1));
            if (!check || check->GetCheck() == rows[static_cast<std::size_t>(r)].isEnabled) continue;
            view.SetEnabled(r, check->GetCheck());
            // The refill gives the row its enabled or grey colours. The scan must end after it,
            // because rows still holds the state from before the change and the cell behind check
            // may have been rebuilt.
            FillGrid();
            grid->SetFocusCell(r + 1, 1);
            grid->SetSelectedRange(r + 1, 1, r + 1, 1, true);
            UpdateButtons();
            break;
        }
        break;
    }
    default: break;
    }
    return 0;
}

// The index comes from item data and is checked against the list as it is now. Dismissing the menu
// yields a null action, which does not match View, so nothing opens.
void CKelbrinDlg::ShowFileMenu(int index)
{
    if (index < 0 || index >= model_.outputs.GetSize()) return;
    QMenu menu(this);
    QAction* viewAction = menu.addAction(QStringLiteral("View"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cancel"));
    // The menu opens a little below and to the left of the cursor.
    if (menu.exec(QCursor::pos() + QPoint(-26, 8)) == viewAction) ViewLayout(index);
}

// Rebuilds the whole grid from the view's rows. Callers that move the selection do so afterwards,
// since this function restores the earlier one.
void CKelbrinDlg::FillGrid()
{
    filling_ = true;
    // Read before the grid is set up anew; it is restored further down if that index still exists.
    const int selected = SelectedRow();
    const auto rows = view.Rows();
    const int count = static_cast<int>(rows.size());
    // One row more than there are outputs, for the header: three outputs need four rows.
    InitGridControl(*grid, 5, count + 1, nullptr, nullptr, 1, 1, true);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    if (CGridDefaultCell* normal = grid->GetDefaultCell(false, false))
    {
        normal->SetBackClr(GetSysColor(COLOR_BTNHIGHLIGHT));
        normal->SetTextClr(GetSysColor(COLOR_BTNTEXT));
    }
    const char* titles[] = {"", "Enabled", "Layout", "Filename", "Output"};
    for (int c = 0; c < 5; ++c)
        SetGridCellKind(*grid, nullptr, 0, c, GCK_FIXED_INFO, titles[c],
                        (c >= 2 ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, 0, -1, nullptr,
                        nullptr, false);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const std::uint32_t left = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    for (int r = 0; r < count; ++r)
    {
        const OutputRow& row = rows[static_cast<std::size_t>(r)];
        SetGridCellKind(*grid, nullptr, r + 1, 0, GCK_FIXED_INFO, row.number, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                        0, -1, nullptr, nullptr, false);
        // A locked interface gets read-only text in place of a check box, so the cast below yields
        // null there and no state is set.
        SetGridCellKind(*grid, nullptr, r + 1, 1, view.options.lockUI ? GCK_READONLY_TEXT : GCK_CHECK, row.enabled,
                        left, view.options.lockUI ? 0 : 20, -1, nullptr, nullptr, false);
        if (auto* check = dynamic_cast<CGridCellCheck*>(grid->GetCell(r + 1, 1))) check->SetCheck(row.isEnabled);
        const std::string texts[] = {row.layout, row.fileName, row.output};
        for (int c = 0; c < 3; ++c)
            SetGridCellKind(*grid, nullptr, r + 1, c + 2, GCK_READONLY_TEXT, texts[c], left, 0, -1, nullptr, nullptr,
                            false);
        // The link from grid cell back to output: SelectedRow and the click handlers read it from
        // column 0.
        for (int c = 0; c < 5; ++c) grid->SetItemData(r + 1, c, r);
        if (!gridColours) continue;
        grid->SetItemBkColour(r + 1, 1, RGB(0xFF, 0xFF, 0xD0));
        grid->SetItemFgColour(r + 1, 1, row.isEnabled ? GetSysColor(COLOR_WINDOWTEXT) : grey);
        for (int c = 2; c < 5; ++c) grid->SetItemFgColour(r + 1, c, row.isEnabled ? kEnabledTextColour : grey);
    }
    grid->SetRedrawEnabled(true);
    // After the last of three outputs is removed, the old selection 2 is not below the count of 2,
    // so nothing is selected here and the remove handler picks the new last row.
    if (selected >= 0 && selected < count) SelectOutput(selected);
    filling_ = false;
    SizeColumns();
    grid->viewport()->update();
}

// Runs after each composed datagram, so it writes and redraws only cells whose text differs and
// leaves selection and widths alone. Three texts must meet a grid of four rows, or the call does
// nothing.
void CKelbrinDlg::RefreshOutputColumn()
{
    const std::vector<std::string> texts = view.OutputTexts();
    // A list that changed since the grid was filled waits for its FillGrid.
    if (texts.empty() || grid->GetRowCount() != static_cast<int>(texts.size()) + 1 || grid->GetColumnCount() < 5)
        return;
    for (int r = 0; r < static_cast<int>(texts.size()); ++r)
        if (grid->GetItemText(r + 1, 4) != texts[static_cast<std::size_t>(r)])
        {
            grid->SetItemText(r + 1, 4, texts[static_cast<std::size_t>(r)]);
            grid->RedrawCell(r + 1, 4);
        }
}

void CKelbrinDlg::SizeColumns()
{
    if (grid->GetRowCount() == 0) return;
    // Starts again from the contents each time, so width added by an earlier call does not pile
    // up.
    grid->AutoSizeColumns();
    // The spare width goes to the output column, or to the layout column
    // while the output column is hidden.
    int used = 0;
    for (int c = 0; c < 5; ++c) used += grid->GetColumnWidth(c);
    const int width = grid->viewport()->width();
    // Five pixels stay free. Columns of 400 in a viewport of 540 leave 135 to give away; columns
    // of 538 would give -3, which the max below turns into 0.
    const int spare = used < width ? width - used - 5 : 0;
    if (view.options.showOutput)
        grid->SetColumnWidth(4, grid->GetColumnWidth(4) + std::max(0, spare));
    else
    {
        // The layout column also takes over the output column's width, which has to be read before
        // the next line sets it to zero.
        grid->SetColumnWidth(2, grid->GetColumnWidth(2) + std::max(0, spare) + grid->GetColumnWidth(4));
        grid->SetColumnWidth(4, 0);
    }
}

// The view decides what is allowed from the selected row, -1 included. Nothing else sets these
// states, so each change of selection, list or options has to be followed by a call.
void CKelbrinDlg::UpdateButtons()
{
    const ButtonState state = view.Buttons(SelectedRow());
    add->setEnabled(state.add);
    remove->setEnabled(state.remove);
    edit->setEnabled(state.edit);
    edit->setText(QString::fromStdString(state.editCaption));
    up->setEnabled(state.up);
    down->setEnabled(state.down);
}

void CKelbrinDlg::UpdateTitle()
{
    // An empty title from the view means the plain program name.
    const std::string title = view.Title();
    setWindowTitle(title.empty() ? QStringLiteral("Kelbrin Driver") : QString::fromStdString(title));
}

// A call that does not change the timer's state leaves it running undisturbed but still clears the
// byte count.
void CKelbrinDlg::EnableTxTimer(bool on)
{
    if (on && !txTimer_.isActive()) txTimer_.start(1000);
    else if (!on && txTimer_.isActive())
    {
        txTimer_.stop();
        // No further timeout will come, so the title is brought up to date once more here.
        UpdateTitle();
    }
    ModelLock lock(model_);
    // Starts the count afresh, so bytes sent earlier are not shown as part of the first second. If
    // the lock is not obtained the count stays as it is.
    if (lock.Locked()) model_.txByteCount = 0;
}

// The options must be in the view first: FillGrid chooses check boxes or text by the lock option,
// SizeColumns shows or hides the output column, and the buttons depend on them too.
void CKelbrinDlg::ApplyOptions(const KelbrinOptions& options)
{
    view.SetOptions(options);
    EnableTxTimer(options.showPortUsage);
    SaveSettings();
    FillGrid();
    UpdateButtons();
}

void CKelbrinDlg::OnCloseCommand()
{
    const QString text = QString::fromLatin1(kCloseWarning);
    if (warningBox)
        warningBox(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void CKelbrinDlg::closeEvent(QCloseEvent* event)
{
    // Spontaneous events come from the window system; they are ignored and answered with the
    // warning, even once mayClose is set. For the program's own close the base class calls
    // reject(), so mayClose still decides.
    if (event->spontaneous())
    {
        event->ignore();
        OnCloseCommand();
        return;
    }
    QDialog::closeEvent(event);
}

void CKelbrinDlg::reject()
{
    // Escape ends up here as well. The program's watch timer sets mayClose right before it calls
    // this, which leads on to done().
    if (mayClose) QDialog::reject();
}

void CKelbrinDlg::accept()
{
    if (mayClose) QDialog::accept();
}

void CKelbrinDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeColumns();
}

void CKelbrinDlg::LoadSettings()
{
    // Without the settings store nothing is loaded, the command line's layouts included; the
    // model's outputs stay as they are.
    if (!useSettingsStore) return;
    std::string definitions;
    Kve::GetProductFolder(kOutputDefinitionsFolder, definitions, false, false);
    view.LoadSettings(commandLine, definitions);
    const std::string warnings = Kve::Online::LayoutWarningsText(model_.outputs.LoadWarnings);
    // Set on each load, also when empty, so warnings of an earlier load do not remain.
    layoutWarnings->setText(QString::fromStdString(warnings));
    layoutWarnings->setVisible(!warnings.empty());
    // A stored placement decides alone; the minimised start below applies only when there is none.
    if (view.placement)
        ApplyPlacement(*view.placement);
    else if (view.startedFromCommandLine)
    {
        // Started by the controller with its layouts: out of the user's way.
        setAttribute(Qt::WA_ShowWithoutActivating);
        // The attribute has to be set before this call, since it takes effect when the window is
        // shown.
        showMinimized();
    }
}

void CKelbrinDlg::SaveSettings()
{
    // The placement is taken at the moment of saving, so any saved change also stores where the
    // window is now.
    if (useSettingsStore) view.SaveSettings(Placement());
}

Kve::WindowPlacement CKelbrinDlg::Placement() const
{
    Kve::WindowPlacement placement;
    // A minimised window keeps the place it is restored to.
    const QRect normal = isMinimized() && !normalGeometry().isEmpty() ? normalGeometry() : geometry();
    placement.showCmd = isMinimized() ? kShowMinimized : kShowNormal;
    // Right and bottom are one past the last pixel, unlike QRect::right(). Left 100 and width 560
    // store 660, and ApplyPlacement gets 560 back by subtraction.
    placement.normalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                normal.top() + normal.height()};
    return placement;
}

// The order matters: geometry first, then the fit into the screen, then minimising, so that the
// window is later restored to the corrected place. An all-zero rectangle is below the minimum of
// 520 by 140 and leaves the size alone.
void CKelbrinDlg::ApplyPlacement(const Kve::WindowPlacement& placement)
{
    const Kve::WindowRect& r = placement.normalPosition;
    // A placement too small for the window's minimum is not one it had.
    if (r.right - r.left >= minimumWidth() && r.bottom - r.top >= minimumHeight())
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A placement stored on a larger screen, or beyond this one's edge,
    // opens inside the screen the window starts on.
    Kve::FitWindowInScreen(*this);
    if (placement.showCmd == kShowMinimized || placement.showCmd == kShowMinNoActive)
    {
        // Set in both cases, so kShowMinimized also clears an attribute left from before.
        setAttribute(Qt::WA_ShowWithoutActivating, placement.showCmd == kShowMinNoActive);
        showMinimized();
    }
}

// Reached through reject() and accept() once mayClose allows it. The base call must come last: it
// hides the dialog and emits finished, on which the program leaves its event loop, so headers,
// settings and placement have to be stored by then.
void CKelbrinDlg::done(int result)
{
    // Header changes (an output enabled or disabled) reach their layout
    // files; one that cannot be written is not reported at close.
    view.WriteBackChangedHeaders();
    SaveSettings();
    EnableTxTimer(false);
    QDialog::done(result);
}

} // namespace Kve::Udp
