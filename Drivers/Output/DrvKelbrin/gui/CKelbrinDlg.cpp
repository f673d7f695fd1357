#include "Drivers/Output/DrvKelbrin/gui/CKelbrinDlg.h"

#include "Drivers/Output/DrvKelbrin/gui/CSheetMessageWizard.h"
#include "core/ProductFolders.h"
#include "core/ProgramInfo.h"
#include "ui/AboutBoxDlg.h"

#include <QDesktopServices>
#include <QMenu>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace Kve::Udp
{

CDiaSelectOptions::CDiaSelectOptions(const KelbrinOptions& options, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("General Settings"));
    auto* main = new QGroupBox(QStringLiteral("Main dialog"));
    auto* wizard = new QGroupBox(QStringLiteral("Wizard Setup"));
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
    return {lockUI_->isChecked(), showOutput_->isChecked(), showPortUsage_->isChecked(), showTooltips_->isChecked(),
            allowAnimation_->isChecked()};
}

CKelbrinDlg::CKelbrinDlg(CKelbrinModel& model, CIpcEvent* cycleUi, QWidget* parent)
    : QDialog(parent), view(model, cycleUi), model_(model)
{
    setWindowTitle(QStringLiteral("Kelbrin Driver"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    grid = new QTableWidget(0, 4, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Enabled"), QStringLiteral("Layout"), QStringLiteral("Filename"),
                                     QStringLiteral("Output")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    setMinimumSize(520, 140);
    resize(560, 180);

    connect(grid, &QTableWidget::itemSelectionChanged, this, &CKelbrinDlg::UpdateButtons);
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != 0) return;
        if (view.SetEnabled(item->row(), item->checkState() == Qt::Checked)) FillGrid();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        if (!view.Remove(row))
        {
            QApplication::beep();
            return;
        }
        SaveSettings();
        FillGrid();
    });
    connect(up, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        if (view.Move(row, true)) FillGrid(), grid->selectRow(row - 1);
        else QApplication::beep();
    });
    connect(down, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        if (view.Move(row, false)) FillGrid(), grid->selectRow(row + 1);
        else QApplication::beep();
    });
    connect(add, &QPushButton::clicked, this, [this] { RunWizard(-1); });
    connect(edit, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        if (row < 0) QApplication::beep();
        else RunWizard(row);
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column >= 1) RunWizard(row);
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = grid->indexAt(at);
        if (!index.isValid() || index.column() != 2) return;
        QMenu menu(this);
        QAction* viewAction = menu.addAction(QStringLiteral("View"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Cancel"));
        if (menu.exec(grid->viewport()->mapToGlobal(at)) == viewAction) ViewLayout(index.row());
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
        if (!view.WriteBackHeader(row))
            sheet.Warn(SaveFailedText(model_.outputs.GetAt(row)->Layout.header.filePath));
        ModelLock lock(model_);
        if (!lock.Locked()) return;
        sheet.output.CopyFrom(*model_.outputs.GetAt(row));
    }
    sheet.OnInitDialog();
    const bool finished = runWizard ? runWizard(sheet) : sheet.exec() == QDialog::Accepted;
    if (!finished) return;
    if (view.TakeWizardOutput(row, sheet.output))
    {
        SaveSettings();
        FillGrid();
        grid->selectRow(row >= 0 ? row : grid->rowCount() - 1);
    }
    UpdateButtons();
}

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

void CKelbrinDlg::PostNotice(CKelbrinModel::Notice notice)
{
    QMetaObject::invokeMethod(this, [this, notice] { OnNotice(notice); }, Qt::QueuedConnection);
}

void CKelbrinDlg::OnNotice(int notice)
{
    switch (notice)
    {
    case CKelbrinModel::SettingsDone:
        LoadSettings();
        FillGrid();
        UpdateButtons();
        view.Report(CKelbrinModel::ChangedAll);
        EnableTxTimer(view.options.showPortUsage);
        UpdateTitle();
        break;
    case CKelbrinModel::DatagramComposed:
        if (view.options.showOutput) FillGrid();
        break;
    case CKelbrinModel::ExitHandled: mayClose = true; break;
    default: break;
    }
}

int CKelbrinDlg::SelectedRow() const
{
    const auto rows = grid->selectionModel() ? grid->selectionModel()->selectedRows() : QModelIndexList();
    return rows.size() == 1 ? rows.front().row() : -1;
}

void CKelbrinDlg::FillGrid()
{
    filling_ = true;
    const int selected = SelectedRow();
    const auto rows = view.Rows();
    grid->setRowCount(static_cast<int>(rows.size()));
    const QColor enabledText(0, 0, 128), disabledText = palette().color(QPalette::Disabled, QPalette::Text);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        const OutputRow& row = rows[static_cast<std::size_t>(r)];
        grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromStdString(row.number)));
        auto* enabled = new QTableWidgetItem(QString::fromStdString(row.enabled));
        if (!view.options.lockUI)
        {
            enabled->setFlags(enabled->flags() | Qt::ItemIsUserCheckable);
            enabled->setCheckState(row.isEnabled ? Qt::Checked : Qt::Unchecked);
        }
        else
            enabled->setFlags(enabled->flags() & ~Qt::ItemIsUserCheckable); // a plain cell
        enabled->setBackground(QColor(0xFF, 0xFF, 0xD0));
        grid->setItem(r, 0, enabled);
        const QString texts[] = {QString::fromStdString(row.layout), QString::fromStdString(row.fileName),
                                 QString::fromLatin1(row.output.c_str())};
        for (int c = 0; c < 3; ++c)
        {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setForeground(row.isEnabled ? enabledText : disabledText);
            grid->setItem(r, c + 1, item);
        }
    }
    grid->setColumnHidden(3, !view.options.showOutput);
    if (selected >= 0 && selected < grid->rowCount()) grid->selectRow(selected);
    filling_ = false;
    SizeColumns();
}

void CKelbrinDlg::SizeColumns()
{
    grid->resizeColumnsToContents();
    // The spare width goes to the output column, or to the layout column
    // while the output column is hidden.
    grid->horizontalHeader()->setStretchLastSection(false);
    const int last = view.options.showOutput ? 3 : 1;
    int used = grid->verticalHeader()->width() + 5;
    for (int c = 0; c < 4; ++c)
        if (!grid->isColumnHidden(c)) used += grid->columnWidth(c);
    const int spare = std::max(0, grid->viewport()->width() + grid->verticalHeader()->width() - used);
    grid->setColumnWidth(last, grid->columnWidth(last) + spare);
}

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
    const std::string title = view.Title();
    setWindowTitle(title.empty() ? QStringLiteral("Kelbrin Driver") : QString::fromStdString(title));
}

void CKelbrinDlg::EnableTxTimer(bool on)
{
    if (on && !txTimer_.isActive()) txTimer_.start(1000);
    else if (!on && txTimer_.isActive())
    {
        txTimer_.stop();
        UpdateTitle();
    }
    ModelLock lock(model_);
    if (lock.Locked()) model_.txByteCount = 0;
}

void CKelbrinDlg::ApplyOptions(const KelbrinOptions& options)
{
    view.SetOptions(options);
    EnableTxTimer(options.showPortUsage);
    SaveSettings();
    FillGrid();
    UpdateButtons();
}

void CKelbrinDlg::reject()
{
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
    if (!useSettingsStore) return;
    std::string definitions;
    Kve::GetProductFolder(kOutputDefinitionsFolder, definitions, false, false);
    view.LoadSettings(commandLine, definitions);
    if (view.placement)
        ApplyPlacement(*view.placement);
    else if (view.startedFromCommandLine)
    {
        // Started by the controller with its layouts: out of the user's way.
        setAttribute(Qt::WA_ShowWithoutActivating);
        showMinimized();
    }
}

void CKelbrinDlg::SaveSettings()
{
    if (useSettingsStore) view.SaveSettings(Placement());
}

Kve::WindowPlacement CKelbrinDlg::Placement() const
{
    Kve::WindowPlacement placement;
    // A minimised window keeps the place it is restored to.
    const QRect normal = isMinimized() && !normalGeometry().isEmpty() ? normalGeometry() : geometry();
    placement.showCmd = isMinimized() ? kShowMinimized : kShowNormal;
    placement.normalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                normal.top() + normal.height()};
    return placement;
}

void CKelbrinDlg::ApplyPlacement(const Kve::WindowPlacement& placement)
{
    const Kve::WindowRect& r = placement.normalPosition;
    // A placement too small for the window's minimum is not one it had.
    if (r.right - r.left >= minimumWidth() && r.bottom - r.top >= minimumHeight())
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (placement.showCmd == kShowMinimized || placement.showCmd == kShowMinNoActive)
    {
        setAttribute(Qt::WA_ShowWithoutActivating, placement.showCmd == kShowMinNoActive);
        showMinimized();
    }
}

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
