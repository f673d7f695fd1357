#include "programs/display/gui/CMainFrame.h"

#include "core/CKVERegistry.h"
#include "editor/EditorRequest.h"
#include "layout/CRynexItem.h"
#include "core/ColourTable.h"
#include "core/FileSystemUtilities.h"
#include "core/PathHelpers.h"
#include "core/ProductKeys.h"
#include "layout/LayoutFolders.h"
#include "layout/LayoutProject.h"
#include "programs/display/engine/CCommandSetBase.h"
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/gui/CDiaDisplayProperties.h"
#include "programs/display/gui/CDiaDspRefreshRate.h"
#include "programs/display/gui/CDiaImageProperty.h"
#include "programs/display/gui/CDiaDspTransparency.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/display/gui/CToolbarDefinitionKveResource.h"
#include "programs/export/wizard/model/MosvaneLibrary.h"
#include "ui/CKVEFileDialog.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>

#include <chrono>
#include <cstdio>
#include <mutex>

namespace Kve
{

namespace
{

constexpr int kProduct = 2;
constexpr int kModule = 2;
constexpr std::uint32_t kMainToolbar = 128;
constexpr int kColourColumn = 1;
constexpr int kLayoutFolderChanged = 100;

} // namespace

CMainFrame::CMainFrame(DisplayCommandLine commandLine, std::string displayFolder)
    : commandLine_(std::move(commandLine)), displayFolder_(std::move(displayFolder)),
      document_(doc_, commandLine_.name)
{
    std::vector<std::string> fonts;
    for (const QString& family : QFontDatabase::families())
        fonts.push_back(family.toStdString());
    // Courier New is seldom installed here: the system's fixed font stands in.
    doc_.SetInstalledFonts(std::move(fonts), QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString());
    doc_.updateAllViews = [this](int hint) { UpdateAllViews(hint); };
    doc_.layoutFolder = GetLayoutFolder(LayoutKindDisplay, LayoutProject());
    // A change in the layout folder reaches the window as message 100.
    doc_.layoutFolderChanged = [this] {
        QMetaObject::invokeMethod(this, [this] { OnWorkerMessage(kLayoutFolderChanged); }, Qt::QueuedConnection);
    };
    doc_.updateTitle = [this] { UpdateTitle(); };
    // A colour key follows the background of the loaded layout.
    doc_.layoutBackgroundChanged = [this](std::int32_t s52) {
        state_.transparency.s52Colour = s52;
        if (state_.transparency.mode == 2)
            SetTransparency(state_.transparency);
    };
    view_ = new COrduneView(document_, this);
    view_->editItem = [this](CRynexItem* item) { EditLayout(item, true); };
    view_->contextMenu = [this](const QPoint& global) {
        QMenu* menu = BuildContextMenu(this);
        menu->exec(global);
        menu->deleteLater();
    };
    view_->showMenuAndTitle = [this] {
        if (!state_.frame.menuAndTitleShown)
            SetMenuAndTitle(true);
    };
    setCentralWidget(view_);
    UI::Customizable::CCommandSet commands;
    UI::Customizable::CToolbarDefinitionKveResource definition(&commands, commandLine_.name);
    commands.AddDefaultToolbars(definition);
    toolbar_ = definition.BuildToolbar(this, kMainToolbar, 0, nullptr, 0);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    statusBar()->showMessage(QStringLiteral("Ready"));
    BuildMenus();
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (tick_)
            tick_();
    });
    UpdateTitle();
}

CMainFrame::~CMainFrame()
{
    doc_.KillFileChangeThread();
    doc_.layoutFolderChanged = nullptr;
    doc_.updateAllViews = nullptr;
    doc_.updateTitle = nullptr;
    doc_.layoutBackgroundChanged = nullptr;
}

void CMainFrame::BuildMenus()
{
    // A document command, then the title and the view follow its hint.
    auto command = [this](QMenu* menu, const char* text, const char* keys, int (DisplayCommands::*run)()) {
        QAction* action = menu->addAction(QString::fromLatin1(text), this, [this, run] {
            const int hint = (document_.*run)();
            if (hint != DisplayCommands::NoHint)
                UpdateAllViews(hint);
            UpdateTitle();
        });
        if (keys)
            action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    command(file, "&New", "Ctrl+N", &DisplayCommands::Unload);
    file->addAction(QStringLiteral("&Open...\tCtrl+O"), this, [this] { OpenLayout(); });
    file->addAction(QStringLiteral("&Layout..."), this, [this] { EditLayout(nullptr, false); });
    command(file, "Unlocked", nullptr, &DisplayCommands::Unlock);
    command(file, "Locked", nullptr, &DisplayCommands::Lock);
    command(file, "&Log Display", nullptr, &DisplayCommands::ToggleLog);
    QMenu* recent = file->addMenu(QStringLiteral("Recent File"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        int number = 0;
        for (const std::string& path : doc_.RecentFiles())
            recent->addAction(QStringLiteral("&%1 %2").arg(++number).arg(QString::fromStdString(path)), this,
                              [this, path] { OpenRecentLayout(path); });
    });
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    command(edit, "&Undo", "Ctrl+Z", &DisplayCommands::Undo);
    command(edit, "&Redo", "Ctrl+Y", &DisplayCommands::Redo);
    command(edit, "Reset Layout", nullptr, &DisplayCommands::ResetLayout);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QMenu* buttons = view->addMenu(QStringLiteral("Toolbar Buttons"));
    const char* sizes[4] = {"&Small", "&Medium", "&Large", "E&xtra Large"};
    for (int size = 0; size < 4; ++size)
        buttons->addAction(QString::fromLatin1(sizes[size]), this, [this, size] { SetButtonSize(size); });
    command(view, "&Increase", "Ctrl++", &DisplayCommands::IncreaseTextSize);
    command(view, "&Decrease", "Ctrl+-", &DisplayCommands::DecreaseTextSize);
    command(view, "&Normal", "Ctrl+0", &DisplayCommands::NormalTextSize);
    QAction* wheel = command(view, "&Allow Mousewheel", nullptr, &DisplayCommands::ToggleMouseWheel);
    QAction* tip = command(view, "Show Tip Window", nullptr, &DisplayCommands::ToggleTipWindow);
    QAction* grid = command(view, "Show &Grid", "Ctrl+G", &DisplayCommands::ToggleGrid);
    QAction* freeze = command(view, "Freeze Display", nullptr, &DisplayCommands::ToggleFreeze);
    view->addAction(QStringLiteral("Display &Properties..."), this, [this] { EditDisplayProperties(); });
    QAction* browser = view->addAction(QStringLiteral("XML in &Browser..."), this, [this] {
        doc_.SaveModifiedLayout();
        if (CRynexXml* layout = doc_.Layout())
            layout->ShowInBrowser(false);
    });
    for (QAction* action : {wheel, tip, grid, freeze})
        action->setCheckable(true);
    // Checked and enabled states follow the document whenever the menu opens.
    connect(view, &QMenu::aboutToShow, this, [this, wheel, tip, grid, freeze, browser] {
        browser->setEnabled(document_.HasLayout());
        wheel->setEnabled(document_.HasLayout());
        wheel->setChecked(document_.AllowMouseWheel());
        tip->setChecked(document_.ShowTip());
        grid->setChecked(document_.ShowGrid());
        freeze->setEnabled(document_.HasLayout());
        freeze->setChecked(document_.IsFrozen());
    });
    view->addSeparator();
    view->addAction(QStringLiteral("&Always on Top"), QKeySequence(QStringLiteral("Ctrl+A")), this,
                    [this] { SetAlwaysOnTop(!state_.frame.alwaysOnTop); });
    view->addAction(QStringLiteral("&Menu and Title"), QKeySequence(QStringLiteral("Ctrl+M")), this,
                    [this] { SetMenuAndTitle(!state_.frame.menuAndTitleShown); });
    view->addAction(QStringLiteral("&Refresh Rate..."), this, [this] {
        RefreshRateModel model;
        model.rate = state_.frame.refreshRate;
        CDiaDspRefreshRate dialog(this, model);
        if (dialog.exec() == QDialog::Accepted)
            SetRefreshRate(dialog.Model().rate);
    });
    view->addAction(QStringLiteral("Transparenc&y..."), this, [this] {
        TransparencyModel model;
        model.mode = state_.transparency.mode;
        model.percent = state_.transparency.percent;
        model.s52Index = state_.transparency.s52Colour;
        model.rgbColour = state_.transparency.rgbColour;
        CDiaDspTransparency dialog(this, model, kColourColumn);
        if (dialog.exec() == QDialog::Accepted)
            SetTransparency({dialog.Model().mode, dialog.Model().percent, dialog.Model().s52Index,
                             dialog.Model().rgbColour});
        UpdateAllViews(COrduneDoc::HintRedraw);
    });
    view->addAction(QStringLiteral("&Print Display"), this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            PrintDisplay(printer);
    });
}

void CMainFrame::SetButtonSize(int size)
{
    document_.SetButtonSize(size);
    // The toolbar is built anew at the new size where the old one stood.
    const QByteArray bars = saveState();
    removeToolBar(toolbar_);
    toolbar_->deleteLater();
    UI::Customizable::CCommandSet commands;
    UI::Customizable::CToolbarDefinitionKveResource definition(&commands, commandLine_.name);
    commands.AddDefaultToolbars(definition);
    toolbar_ = definition.BuildToolbar(this, kMainToolbar, size, nullptr, 0);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    restoreState(bars);
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(QString::fromStdString(document_.Title()));
}

std::string CMainFrame::SettingsFolder() const
{
    return displayFolder_ + commandLine_.subFolder;
}

std::unique_ptr<ISettingsProvider> CMainFrame::OpenStore(bool forWriting)
{
    if (commandLine_.useXmlFiles && !displayFolder_.empty())
    {
        const std::string file = SettingsFolder() + "/" + MakeSettingsFileName(commandLine_.programName, commandLine_.name);
        if (forWriting || QFileInfo::exists(QString::fromStdString(file)))
        {
            auto store = std::make_unique<CKVESettings>(commandLine_.programName, commandLine_.name);
            store->Load(SettingsFolder());
            return store;
        }
    }
    else if (forWriting)
        DeleteProductSettings(commandLine_.programName.c_str(), (commandLine_.name + "\\Settings").c_str(), kProduct,
                              kModule);
    return std::make_unique<CKVERegistry>(commandLine_.programName, commandLine_.name, kProduct, kModule);
}

void CMainFrame::LoadWindowState()
{
    CKVERegistry product(kProduct, 1);
    product.ReadIntOr("Advanced User Support", doc_.advancedUserSupport, 0);
    product.ReadIntOr("Compute Attitude Support", doc_.computeAttitudeSupport, 0);
    auto store = OpenStore(false);
    state_ = DisplayStoredState::Load(*store);
    if (state_.placementFound)
    {
        ApplyPlacement(state_.frame.placement);
        toolbar_->setVisible(state_.frame.toolbarVisible);
        statusBar()->setVisible(state_.frame.statusBarVisible);
        SetMenuAndTitle(state_.frame.menuAndTitleShown);
        SetAlwaysOnTop(state_.frame.alwaysOnTop);
        if (state_.transparency.mode != 0)
            SetTransparency(state_.transparency);
        LoadOptions(*store);
        store->LoadBarState(this, "");
    }
    show();
    SetRefreshRate(state_.frame.refreshRate);
    if (tick_)
        tick_();
}

bool CMainFrame::SaveWindowState()
{
    auto store = OpenStore(true);
    state_.frame.placement = CurrentPlacement();
    state_.frame.toolbarVisible = !toolbar_->isHidden();
    state_.frame.statusBarVisible = !statusBar()->isHidden();
    SaveOptions(*store);
    store->SaveBarState(this, "");
    if (auto* xml = dynamic_cast<CKVESettings*>(store.get()))
    {
        CreateFolderPath(SettingsFolder());
        return xml->SaveToFolder(SettingsFolder(), false);
    }
    return true;
}

void CMainFrame::LoadOptions(ISettingsProvider& store)
{
    document_.ApplyOptions(state_.options);
    view_->SetTipFlags(state_.options.tip);
    UpdateAllViews(COrduneDoc::HintReset);
    // The worker binds the list to the definitions under the same lock.
    std::unique_lock lock(live_.mutex, std::chrono::seconds(2));
    doc_.loading = true;
    const LayoutProject project;
    doc_.Outputs().LoadFromSettings(store, LayoutKindDisplay, project);
    doc_.Outputs().ReloadLayouts();
    doc_.RefreshLayout();
    if (lock.owns_lock())
        lock.unlock();
    UpdateAllViews(COrduneDoc::HintSettingsLoaded);
}

void CMainFrame::SaveOptions(ISettingsProvider& store)
{
    state_.options = document_.Options();
    state_.Save(store);
    doc_.Outputs().SaveToSettings(store);
}

void CMainFrame::changeEvent(QEvent* event)
{
    // New colours or style (the product's notice of changed images and
    // colours): the toolbar is built again and the view redrawn.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && toolbar_)
    {
        SetButtonSize(document_.ButtonSize());
        UpdateAllViews(COrduneDoc::HintRedraw);
    }
    QMainWindow::changeEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    timer_.stop();
    if (!snapshotPath_.empty() && !view_->Render().save(QString::fromStdString(snapshotPath_), "PNG"))
        std::fprintf(stderr, "Ordune: the display could not be written to \"%s\"\n", snapshotPath_.c_str());
    // A display on hold is stored running; a modified layout is saved.
    doc_.KillFileChangeThread();
    if (!saved_)
        doc_.Close();
    if (!saved_)
        SaveWindowState();
    saved_ = true;
    event->accept();
}

void CMainFrame::OnWorkerMessage(int code)
{
    if (code == 1)
    {
        LoadWindowState();
        std::lock_guard lock(live_.mutex);
        live_.viewReady = true;
        // From now on layouts saved by other programs are shown again.
        doc_.CreateFileChangeThread();
    }
    if (code == kLayoutFolderChanged)
    {
        doc_.ReloadChangedLayouts();
        return;
    }
    // Printing holds the view as it is until the page is out.
    if (printing_)
        return;
    if (code == 5 && !document_.IsFrozen())
        ++evaluations_;
    UpdateAllViews(code);
}

void CMainFrame::UpdateAllViews(int hint)
{
    if (view_)
        view_->OnUpdate(hint);
    if (hint == COrduneDoc::HintSettingsLoaded)
        UpdateTitle();
}

void CMainFrame::EditLayout(CRynexItem* item, bool imageFlag)
{
    if (doc_.BeginEditLayout(item, imageFlag) == COrduneDoc::EditTarget::ImageDialog)
    {
        CRynexViewProperty& view = *item->property.viewProperty;
        // The image follows the sliders while the dialog is open.
        CDiaImageProperty dialog(this, view.brightness, view.contrast, [this, &view](std::int32_t b, std::int32_t c) {
            view.brightness = b;
            view.contrast = c;
            UpdateAllViews(COrduneDoc::HintRedraw);
        });
        dialog.exec();
        if (CRynexXml* layout = doc_.Layout())
            layout->header.modified = 1;
        UpdateAllViews(COrduneDoc::HintRedraw);
        return;
    }
    const Wizard::MosvaneLibrary editor;
    if (!editor.IsLoaded())
    {
        QMessageBox::warning(this, windowTitle(), QString::fromLatin1(Wizard::MosvaneLibrary::kNotInstalled));
        return;
    }
    const CRynexXml* layout = doc_.Layout();
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindDisplay;
    WriteFixedText(request.ResultPath, layout ? layout->header.filePath : std::string());
    WriteFixedText(request.TemplateDatabase, doc_.EditorTemplateDatabase());
    WriteFixedText(request.ShortName, commandLine_.name);
    editor.InvokeMosvane(request, this);
    doc_.EndEditLayout(ReadFixedText(request.ResultPath));
}

bool CMainFrame::ShowLoadResult(COrduneDoc::LoadResult result)
{
    if (result == COrduneDoc::LoadResult::NotDisplay)
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Selected layout is not a display layout"));
    UpdateTitle();
    return result == COrduneDoc::LoadResult::Loaded;
}

void CMainFrame::OpenLayout()
{
    for (;;)
    {
        doc_.SaveModifiedLayout();
        const CRynexXml* layout = doc_.Layout();
        CKVEFileDialog dialog(true, "xml", layout ? path_filename(layout->header.filePath) : std::string(), 0,
                                  "Generic Layout XML Files (*.xml)|*.xml|", this);
        dialog.SetInitialFolder(doc_.layoutFolder, true);
        if (dialog.DoModal() != QDialog::Accepted)
            return;
        std::vector<std::string> paths;
        dialog.GetPathNames(paths);
        if (paths.empty() || ShowLoadResult(doc_.OnOpenDocument(paths.front())))
            return;
    }
}

void CMainFrame::OpenRecentLayout(const std::string& path)
{
    doc_.SaveModifiedLayout();
    ShowLoadResult(doc_.OnOpenDocument(path));
}

QMenu* CMainFrame::BuildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const CRynexItem* hovered = view_->HoveredItem();
    const std::string value = hovered ? hovered->valueText : std::string();
    QAction* copy = menu->addAction(QStringLiteral("&Copy Value to Clipboard"), this, [value] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(value));
    });
    copy->setEnabled(!value.empty());
    menu->addAction(QStringLiteral("&Layout..."), this, [this] { EditLayout(nullptr, false); });
    QAction* reset = menu->addAction(QStringLiteral("Reset Layout"), this, [this] {
        UpdateAllViews(document_.ResetLayout());
        UpdateTitle();
    });
    reset->setEnabled(document_.HasLayout() && !document_.IsLocked());
    QAction* freeze = menu->addAction(QStringLiteral("Freeze Display"), this, [this] {
        document_.ToggleFreeze();
        UpdateTitle();
    });
    freeze->setEnabled(document_.HasLayout());
    freeze->setCheckable(true);
    freeze->setChecked(document_.IsFrozen());
    menu->addAction(QStringLiteral("Display &Properties..."), this, [this] { EditDisplayProperties(); });
    return menu;
}

void CMainFrame::EditDisplayProperties()
{
    CRynexXml* layout = doc_.Layout();
    if (!layout)
        return;
    CQDisplay& display = layout->header.display;
    DisplayPropertiesValues start = DisplayPropertiesOf(display);
    start.colourColumn = kColourColumn;
    CDiaDisplayProperties dialog(this, start, doc_.FontNames(),
                                 [this, &display](const DisplayPropertiesValues& values, int hint) {
                                     ApplyDisplayProperties(display, values);
                                     UpdateAllViews(hint);
                                 });
    if (dialog.exec() == QDialog::Accepted)
    {
        layout->header.modified = 1;
        // A colour key follows the layout's background.
        if (doc_.layoutBackgroundChanged)
            doc_.layoutBackgroundChanged(display.backS52);
    }
    UpdateAllViews(COrduneDoc::HintFontChanged);
}

bool CMainFrame::PrintDisplay(QPrinter& printer)
{
    printing_ = true;
    const QImage image = view_->Render();
    QPainter painter;
    const bool started = painter.begin(&printer);
    if (started)
    {
        const QRect page = painter.viewport();
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), size), image);
        painter.end();
    }
    printing_ = false;
    return started;
}

void CMainFrame::SetRefreshRate(float rate)
{
    state_.frame.refreshRate = UsableRefreshRate(rate);
    timer_.start(RefreshPeriodMs(state_.frame.refreshRate));
}

void CMainFrame::SetAlwaysOnTop(bool on)
{
    state_.frame.alwaysOnTop = on;
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void CMainFrame::SetMenuAndTitle(bool shown)
{
    state_.frame.menuAndTitleShown = shown;
    menuBar()->setVisible(shown);
    setWindowFlag(Qt::FramelessWindowHint, !shown);
}

void CMainFrame::SetTransparency(const DisplayTransparency& transparency)
{
    state_.transparency = transparency;
    colourKey_ = QColor();
    setWindowOpacity(1.0);
    if (transparency.mode == 1)
        setWindowOpacity(TransparencyAlpha(transparency.percent) / 255.0);
    else if (transparency.mode == 2)
        // The frame keys an S-52 colour (colour mode 3).
        colourKey_ = ColourOfRef(GetColourTableEntry(transparency.s52Colour, kColourColumn));
}

bool CMainFrame::HasControlBar(std::uint32_t id) const
{
    return id == 0xE800 || id == 0xE801 || id == kMainToolbar;
}

std::vector<std::uint8_t> CMainFrame::SaveDockStateBytes()
{
    const QByteArray bytes = saveState();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool CMainFrame::RestoreDockStateBytes(const std::vector<std::uint8_t>& bytes)
{
    return restoreState(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void CMainFrame::ApplyPlacement(const WindowPlacement& placement)
{
    const WindowRect& r = placement.normalPosition;
    if (r.right > r.left && r.bottom > r.top)
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

WindowPlacement CMainFrame::CurrentPlacement() const
{
    WindowPlacement placement;
    const QRect g = geometry();
    placement.showCmd = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    placement.normalPosition = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return placement;
}

} // namespace Kve
