#include "programs/display/gui/CMainFrame.h"

#include "core/ConsoleText.h"
#include "core/AnsiText.h"
#include "core/CKVERegistry.h"
#include "core/ColourTable.h"
#include "core/FileSystemUtilities.h"
#include "core/PathHelpers.h"
#include "core/ProductKeys.h"
#include "editor/EditorRequest.h"
#include "layout/CRynexItem.h"
#include "layout/LayoutFolders.h"
#include "layout/LayoutProject.h"
#include "online/LayoutWarnings.h"
#include "programs/display/engine/CCommandSetBase.h"
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/engine/DisplayChoiceLists.h"
#include "programs/display/gui/CDiaDisplayNode.h"
#include "programs/display/gui/CDiaDisplayProperties.h"
#include "programs/display/gui/CDiaDspRefreshRate.h"
#include "programs/display/gui/CDiaDspTransparency.h"
#include "programs/display/gui/CDiaImageProperty.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/display/gui/CToolbarDefinitionKveResource.h"
#include "programs/display/gui/DisplayBitmapMenus.h"
#include "programs/display/gui/DisplayDialogs.h"
#include "programs/export/wizard/model/MosvaneLibrary.h"
#include "session/CProjectSettings.h"
#include "ui/CBitmapMenu.h"
#include "ui/WindowInScreen.h"
#include "ui/CKVEFileDialog.h"
#include "ui/CKveResourceBitmaps.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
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
constexpr int kRebuildBars = 101;
constexpr int kRestored = 9;
constexpr int kColoursChanged = 10;
/// The program's own icon among the product's pictures.
constexpr int kIconId = 128;
/// The toolbar's first creation is at medium size, whatever the options say.
constexpr int kFirstButtonSize = 1;
/// The show commands of a stored window placement.
constexpr std::int32_t kShowMinimized = 2;
constexpr std::int32_t kShowMaximized = 3;
/// The status bar's lock panes: caps, num and scroll lock.
const char* const kLockPaneTexts[3] = {"CAP", "NUM", "SCRL"};

} // namespace

CMainFrame::CMainFrame(DisplayCommandLine commandLine, std::string displayFolder)
    : commandLine_(std::move(commandLine)), displayFolder_(std::move(displayFolder)),
      document_(doc_, commandLine_.name), language_(UserMenuLanguage()),
      editorLibrary_(Wizard::MosvaneLibrary::DefaultPath())
{
    RegisterDisplayMenus(language_);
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
    doc_.showWarning = [this](const std::string& text) { ShowWarning(QString::fromStdString(text)); };
    // The evaluation holds the document's mutex: the box comes after it.
    doc_.reportLogError = [this](const std::string& text) {
        QMetaObject::invokeMethod(this, [this, text] { ShowWarning(QString::fromStdString(AnsiToUtf8(text))); },
                                  Qt::QueuedConnection);
    };
    // A colour key follows the background of the loaded layout.
    doc_.layoutBackgroundChanged = [this](std::int32_t s52) {
        state_.transparency.s52Colour = s52;
        if (state_.transparency.mode == 2)
            SetTransparency(state_.transparency);
    };
    view_ = new COrduneView(document_, this);
    view_->editItem = [this](CRynexItem* item) { EditLayout(item, true); };
    view_->contextMenu = [this](const QPoint& global) {
        const std::unique_ptr<CBitmapMenu> menu = BuildContextMenu();
        if (CBitmapMenu* popup = menu ? menu->GetSubMenu(0) : nullptr)
            if (const std::uint32_t command = popup->TrackPopupMenu(global))
                OnCommand(command);
    };
    view_->showMenuAndTitle = [this] {
        if (!state_.frame.menuAndTitleShown)
            SetMenuAndTitle(true, true);
    };
    view_->installEventFilter(this);
    setCentralWidget(view_);
    // The idle text shows whenever no prompt does.
    statusBar()->addWidget(new QLabel(QString::fromStdString(IdlePrompt(language_)), statusBar()), 1);
    CreateLockPanes();
    RebuildToolbar(kFirstButtonSize);
    InstallMenu();
    UpdateIcon();
    // A layout file dropped on the window is opened.
    setAcceptDrops(true);
    // Keys go through the accelerator tables before any widget sees them.
    qApp->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (tick_)
            tick_();
    });
    UpdateTitle();
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    menuBar()->clear();
    doc_.showWarning = nullptr;
    doc_.KillFileChangeThread();
    doc_.layoutFolderChanged = nullptr;
    doc_.updateAllViews = nullptr;
    doc_.updateTitle = nullptr;
    doc_.layoutBackgroundChanged = nullptr;
}

void CMainFrame::CreateLockPanes()
{
    static const char* const kNames[3] = {"IndicatorCaps", "IndicatorNum", "IndicatorScroll"};
    for (int key = 0; key < 3; ++key)
    {
        auto* pane = new QLabel(statusBar());
        pane->setObjectName(QString::fromLatin1(kNames[key]));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // Each pane is as wide as its text, whether the lock is on or off.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(kLockPaneTexts[key])) + 8);
        statusBar()->addPermanentWidget(pane);
        lockPanes_[key] = pane;
    }
    // The lock keys may change in any window: the panes look again and again.
    connect(&lockTimer_, &QTimer::timeout, this, &CMainFrame::UpdateLockPanes);
    lockTimer_.start(250);
    UpdateLockPanes();
}

void CMainFrame::UpdateLockPanes()
{
    const std::optional<LockKeyStates> states = lockKeys_ ? lockKeys_() : std::nullopt;
    const bool on[3] = {states && states->caps, states && states->num, states && states->scroll};
    for (int key = 0; key < 3; ++key)
        lockPanes_[key]->setText(on[key] ? QString::fromLatin1(kLockPaneTexts[key]) : QString());
}

void CMainFrame::SetButtonSize(int size)
{
    document_.SetButtonSize(size);
    RebuildToolbar(size);
}

void CMainFrame::RebuildToolbar(int size)
{
    // The first toolbar has the plain pictures, later ones the colour
    // variant of the project's scheme.
    const int variant = toolbar_ ? ColourVariant() : 0;
    // The toolbar is built anew where the old one stood.
    const QByteArray bars = saveState();
    const bool visible = !toolbar_ || !toolbar_->isHidden();
    if (toolbar_)
    {
        removeToolBar(toolbar_);
        toolbar_->deleteLater();
    }
    UI::Customizable::CCommandSet commands;
    UI::Customizable::CToolbarDefinitionKveResource definition(&commands, commandLine_.name);
    commands.AddDefaultToolbars(definition);
    toolbar_ = definition.BuildToolbar(this, kMainToolbar, size, nullptr, variant);
    toolbar_->setObjectName(QStringLiteral("MainToolbar"));
    addToolBar(Qt::TopToolBarArea, toolbar_);
    restoreState(bars);
    toolbar_->setVisible(visible);
    for (QAction* action : toolbar_->actions())
    {
        if (action->isSeparator())
            continue;
        // The button's tool tip and, while the mouse is on it, its prompt.
        std::string tip;
        action->setStatusTip(QString::fromStdString(CommandPrompt(action->data().toUInt(), language_, &tip)));
        if (!tip.empty())
            action->setToolTip(QString::fromStdString(tip));
    }
    connect(toolbar_, &QToolBar::actionTriggered, this,
            [this](QAction* action) { OnCommand(action->data().toUInt()); });
    UpdateCommandStates();
}

void CMainFrame::ShowWarning(const QString& text)
{
    DisplayDialogWarning()(this, text);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && !qobject_cast<QMenu*>(widget) &&
            TranslateAccelerator(static_cast<const QKeyEvent&>(*event)))
            return true;
    }
    else if (watched == view_ && event->type() == QEvent::Paint)
        OnViewPaint();
    else if (watched == view_ && event->type() == QEvent::MouseButtonPress && !state_.frame.menuAndTitleShown &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle())
        // Without a title bar the window is moved by its client area.
        windowHandle()->startSystemMove();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnViewPaint()
{
    // The display's one view is always the frame's active view.
    switch (doc_.TakePrintStep(true))
    {
    case COrduneDoc::PrintStep::Redraw: view_->update(); break;
    case COrduneDoc::PrintStep::Print:
        // After the paint under way, so the page shows the complete display.
        QMetaObject::invokeMethod(this, [this] { PrintWindow(); }, Qt::QueuedConnection);
        break;
    case COrduneDoc::PrintStep::None: break;
    }
}

void CMainFrame::UpdateIcon()
{
    if (QIcon* icon = CKveResourceBitmaps::CreateIcon(static_cast<RegisteredIcons>(kIconId)))
    {
        setWindowIcon(*icon);
        CKveResourceBitmaps::DeleteIcon(icon);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    OpenRecentLayout(urls.front().toLocalFile().toStdString());
}

bool CMainFrame::RealizePalette()
{
    if (!doc_.palette || *doc_.palette == realisedPalette_)
        return false;
    realisedPalette_ = *doc_.palette;
    update();
    view_->update();
    return true;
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
    else
    {
        // A first start: menu, tool bar and a display area whole.
        resize(sizeHint());
    }
    ShowAsPlaced();
    SetRefreshRate(state_.frame.refreshRate);
    if (tick_)
        tick_();
    RealizePalette();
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
    // A stored layout that no longer loads as a display layout drops out
    // of the list and is left as it is: nothing saves over it at close.
    storedMissing_.clear();
    for (const std::string& path : doc_.Outputs().ReloadLayouts(LayoutKindDisplay))
    {
        std::fprintf(stderr, "Ordune: the stored layout \"%s\" does not load as a display layout; not shown\n",
                     Kve::ConsoleText(path).c_str());
        // The display would stay empty without a word in the window: said
        // once the window runs, so that the start is not held by a box.
        if (!QFileInfo::exists(QString::fromStdString(path)))
        {
            storedMissing_.push_back(path);
            QTimer::singleShot(0, this, [this, path] {
                ShowWarning(QStringLiteral("The stored layout \"%1\" is not found; it is not shown until it is "
                                           "back, and keeps its entry until another layout is opened.")
                                .arg(QString::fromStdString(path)));
            });
        }
    }
    storedLoaded_.clear();
    for (int i = 0; i < doc_.Outputs().GetSize(); ++i)
        storedLoaded_.push_back(doc_.Outputs().GetAt(i)->Layout.header.GetFilePath());
    const std::vector<std::string> warnings = doc_.Outputs().LoadWarnings;
    Kve::Online::TellLayoutWarnings(warnings);
    if (!warnings.empty())
        QTimer::singleShot(0, this, [this, warnings] {
            ShowWarning(QString::fromStdString(Kve::Online::LayoutWarningsText(warnings)));
        });
    doc_.RefreshLayout();
    if (lock.owns_lock())
        lock.unlock();
    UpdateAllViews(COrduneDoc::HintSettingsLoaded);
}

void CMainFrame::SaveOptions(ISettingsProvider& store)
{
    state_.options = document_.Options();
    state_.Save(store);
    std::vector<std::string> shown;
    for (int i = 0; i < doc_.Outputs().GetSize(); ++i)
        shown.push_back(doc_.Outputs().GetAt(i)->Layout.header.GetFilePath());
    // Opening or closing a layout is the user's removal of a missing one.
    if (storedMissing_.empty() || shown != storedLoaded_)
    {
        doc_.Outputs().SaveToSettings(store, LayoutKindDisplay, LayoutProject());
        return;
    }
    CRynexOutputList kept;
    for (const std::vector<std::string>* paths : {&shown, &storedMissing_})
        for (const std::string& path : *paths)
            kept.AddEncode()->Layout.header.filePath = path;
    kept.SaveToSettings(store, LayoutKindDisplay, LayoutProject());
}

void CMainFrame::changeEvent(QEvent* event)
{
    // New colours or style (the product's notice of changed images and
    // colours): the toolbar is built again and the view redrawn.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && toolbar_)
    {
        UpdateIcon();
        RebuildToolbar(document_.ButtonSize());
        if (menu_)
            InstallMenu();
        RealizePalette();
        UpdateAllViews(COrduneDoc::HintRedraw);
        // The worker's timer code 10 follows, as after the product's notice.
        QMetaObject::invokeMethod(this, [this] { OnWorkerMessage(kColoursChanged); }, Qt::QueuedConnection);
    }
    // A minimised window that comes back first redraws its views.
    if (event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
        UpdateAllViews(kRestored);
    // Gaining the focus realises the palette and draws the window anew.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
    {
        RealizePalette();
        update();
    }
    QMainWindow::changeEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    timer_.stop();
    if (!snapshotPath_.empty() && !view_->Render().save(QString::fromStdString(snapshotPath_), "PNG"))
        std::fprintf(stderr, "Ordune: the display could not be written to \"%s\"\n",
                     Kve::ConsoleText(snapshotPath_).c_str());
    if (!snapshotPath_.empty() && !(std::ofstream(snapshotPath_ + ".txt", std::ios::binary) << doc_.FieldValueTexts()))
        std::fprintf(stderr, "Ordune: the field texts could not be written to \"%s.txt\"\n",
                     Kve::ConsoleText(snapshotPath_).c_str());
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
    // Printing holds the view as it is until the page is out.
    if (!doc_.printing)
    {
        if (code == 5 && !document_.IsFrozen())
            ++evaluations_;
        UpdateAllViews(code);
    }
    if (code == kLayoutFolderChanged)
        doc_.ReloadChangedLayouts();
    else if (code == kRebuildBars)
    {
        RebuildToolbar(document_.ButtonSize());
        if (menu_)
            InstallMenu();
    }
    UpdateCommandStates();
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
    const Wizard::MosvaneLibrary editor(editorLibrary_);
    if (!editor.IsLoaded())
    {
        ShowWarning(QString::fromLatin1(Wizard::MosvaneLibrary::kNotInstalled));
        return;
    }
    const CRynexXml* layout = doc_.Layout();
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindDisplay;
    WriteFixedText(request.ResultPath, layout ? layout->header.filePath : std::string());
    WriteFixedText(request.TemplateDatabase, doc_.EditorTemplateDatabase());
    // A longer display name is cut to the field.
    WriteFixedText(request.ShortName, commandLine_.name.substr(0, sizeof request.ShortName - 1));
    // The session's first line name (settings block 11) for the editor's
    // items that take the controller's storage set-up.
    WriteFixedText(request.SoundingFile, doc_.sessionTexts[5]);
    editor.InvokeMosvane(request, this);
    doc_.EndEditLayout(ReadFixedText(request.ResultPath));
}

bool CMainFrame::ShowLoadResult(COrduneDoc::LoadResult result)
{
    // The document has shown the warning for a layout of another kind.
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

void CMainFrame::EditDisplayNode()
{
    DisplayNodeModel model;
    const GenericHelper& definitions = doc_.Definitions();
    for (const DisplayChoice& choice : NodeChoices(definitions.nodes, definitions.objects, doc_.displayNodeId).entries)
        model.AddNode(choice.data, 4, choice.text, std::string());
    model.Finish(doc_.displayNodeId);
    CDiaDisplayNode dialog(this, model);
    if (dialog.exec() != QDialog::Accepted)
        return;
    doc_.displayNodeId = dialog.NodeId();
    UpdateAllViews(COrduneDoc::HintRedraw);
}

void CMainFrame::SaveLayoutAs()
{
    CRynexXml* layout = doc_.Layout();
    if (!layout)
        return;
    CKVEFileDialog dialog(false, "xml", path_filename(layout->header.filePath), 0,
                          "Generic Layout XML Files (*.xml)|*.xml|", this);
    dialog.SetInitialFolder(doc_.layoutFolder, true);
    dialog.setWindowTitle(QStringLiteral("Save Display Layout As"));
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    std::vector<std::string> paths;
    dialog.GetPathNames(paths);
    if (paths.empty())
        return;
    layout->header.filePath = paths.front();
    layout->header.modified = 1;
    doc_.SaveModifiedLayout();
    doc_.AddRecentFile(paths.front());
    UpdateTitle();
}

void CMainFrame::EditDisplayProperties()
{
    CRynexXml* layout = doc_.Layout();
    if (!layout)
        return;
    CQDisplay& display = layout->header.display;
    DisplayPropertiesValues start = DisplayPropertiesOf(display);
    start.colourColumn = ProjectColourColumn();
    CDiaDisplayProperties dialog(this, start, doc_.FontNames(),
                                 [this, &display](const DisplayPropertiesValues& values, int hint) {
                                     ApplyDisplayProperties(display, values);
                                     UpdateAllViews(hint);
                                 });
    // The layout as it was goes onto the undo stack when the change is kept.
    CRynexXml before;
    CopyLayoutState(*layout, before);
    if (dialog.exec() == QDialog::Accepted)
    {
        layout->header.modified = 1;
        doc_.SaveModifiedLayout();
        doc_.UndoStore().AddUndo(&before, {});
        // A colour key follows the layout's background.
        if (doc_.layoutBackgroundChanged)
            doc_.layoutBackgroundChanged(display.backS52);
    }
    UpdateAllViews(COrduneDoc::HintFontChanged);
}

bool CMainFrame::PrintDisplay(QPrinter& printer)
{
    doc_.printing = true;
    const QImage image = grab().toImage();
    printer.setDocName(QString::fromStdString(commandLine_.programName));
    QPainter painter;
    const bool started = !image.isNull() && painter.begin(&printer);
    if (started)
    {
        // The window keeps its proportions at the largest size the page takes.
        const QRect page = painter.viewport();
        const double scale = std::min(double(page.height()) / image.height(), double(page.width()) / image.width());
        painter.drawImage(QRectF(0, 0, image.width() * scale, image.height() * scale), image);
        painter.end();
        ++prints_;
    }
    doc_.printing = false;
    return started;
}

QPrinter& CMainFrame::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool CMainFrame::PrintWindow()
{
    // Without a printer (none installed, no file) nothing is printed.
    QPrinter& printer = Printer();
    if (!printer.isValid() && printer.outputFileName().isEmpty())
        return false;
    return PrintDisplay(printer);
}

void CMainFrame::EditRefreshRate()
{
    RefreshRateModel model;
    model.rate = state_.frame.refreshRate;
    CDiaDspRefreshRate dialog(this, model);
    if (dialog.exec() == QDialog::Accepted)
        SetRefreshRate(dialog.Model().rate);
}

int CMainFrame::ProjectColourColumn()
{
    // Without readable project settings the dialogs keep the view's column.
    CProjectSettings project(0, 0);
    return project.Reload() ? project.GetS52ColourColumn() : kColourColumn;
}

void CMainFrame::EditTransparency()
{
    TransparencyModel model;
    model.mode = state_.transparency.mode;
    model.percent = state_.transparency.percent;
    model.s52Index = state_.transparency.s52Colour;
    model.rgbColour = state_.transparency.rgbColour;
    CDiaDspTransparency dialog(this, model, ProjectColourColumn());
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetTransparency({dialog.Model().mode, dialog.Model().percent, dialog.Model().s52Index, dialog.Model().rgbColour});
    UpdateAllViews(COrduneDoc::HintRedraw);
}

void CMainFrame::SetRefreshRate(float rate)
{
    state_.frame.refreshRate = UsableRefreshRate(rate);
    timer_.start(RefreshPeriodMs(state_.frame.refreshRate));
}

void CMainFrame::SetAlwaysOnTop(bool on)
{
    const bool wasOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    state_.frame.alwaysOnTop = on;
    ChangeWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Switched off, the window goes behind the other windows at once.
    if (wasOnTop && !on && isVisible())
        lower();
}

void CMainFrame::ChangeWindowFlag(Qt::WindowType flag, bool on, const QSize& size)
{
    // A change of window flags hides the window: it is shown again where
    // the window stood (the position includes the title bar). The widget
    // knows the new window's frame only once the window system reports it,
    // so the new window places its own frame, after the resize.
    const bool visible = isVisible();
    const QPoint place = pos();
    setWindowFlag(flag, on);
    if (visible)
        show();
    if (size.isValid())
        resize(size);
    if (visible && windowHandle())
        windowHandle()->setFramePosition(place);
}

int CMainFrame::MenuBarHeight() const
{
    const QMenuBar* bar = menuBar();
    if (bar->isHidden())
        return 0;
    const int height = bar->heightForWidth(width());
    return height >= 0 ? height : bar->sizeHint().height();
}

void CMainFrame::SetMenuAndTitle(bool shown, bool keepClientHeight)
{
    const QSize before = size();
    const int menuBefore = MenuBarHeight();
    state_.frame.menuAndTitleShown = shown;
    if (shown && !menu_)
        InstallMenu();
    else if (!shown)
    {
        menuBar()->clear();
        menu_.reset();
    }
    menuBar()->setVisible(shown);
    // The window manager sizes a maximised or minimised window itself.
    QSize size;
    if (!isMaximized() && !isMinimized())
        size = QSize(before.width(),
                     keepClientHeight ? before.height() - menuBefore + MenuBarHeight() : before.height());
    ChangeWindowFlag(Qt::FramelessWindowHint, !shown, size);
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
    // A placement stored on a larger screen opens inside this one.
    FitWindowInScreen(*this);
}

void CMainFrame::ShowAsPlaced()
{
    // The window comes back the way it was closed: maximised, minimised or normal.
    const std::int32_t showCmd = state_.placementFound ? state_.frame.placement.showCmd : 1;
    if (showCmd == kShowMaximized)
        showMaximized();
    else if (showCmd == kShowMinimized)
        showMinimized();
    else
        showNormal();
}

WindowPlacement CMainFrame::CurrentPlacement() const
{
    WindowPlacement placement;
    // A maximised window keeps the place it goes back to when restored.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.showCmd = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : 1;
    placement.normalPosition = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return placement;
}

} // namespace Kve
