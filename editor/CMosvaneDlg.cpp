/*
 * Runs the layout editor's main dialog. DoModal reads the stored settings, applies the caller's
 * request, then either runs a requested generator without showing the window or executes the
 * dialog, and writes the settings back. Layout is the document that the menu, the shortcut bar and
 * the property pages share; Mode follows its kind, and SelectedGroup with SelectedPage names the
 * page on display. Commands that replace the layout first go through AskSaveChanges, where true
 * means stop, and finish in AfterLayoutChange, which rebuilds the bar. While code itself changes
 * the bar, m_buildingBar mutes the bar's notifications.
 */
#include "editor/CMosvaneDlg.h"

#include "core/AnsiText.h"
#include "core/MessageNotifier.h"
#include "core/StoredPathOnDisk.h"
#include "ui/WindowInScreen.h"
#include "editor/CGenericProperty.h"
#include "editor/CIMCAGenerator.h"
#include "editor/CMosvaneApp.h"
#include "editor/CSheetGeneralSettings.h"
#include "editor/DatumNames.h"
#include "editor/EditorStart.h"
#include "editor/EditorTitle.h"
#include "editor/GeneratorRuns.h"
#include "editor/GeneratorSources.h"
#include "editor/ItemGroups.h"
#include "layout/LayoutFolders.h"
#include "session/CProjectSettings.h"
#include "ui/AboutBoxDlg.h"
#include "ui/CKveResourceBitmaps.h"
#include "ui/CShortcutBarCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>

namespace
{

bool FileExists(const std::string& path)
{
    // The error_code overload makes an unreadable folder or a broken path count as "no file"
    // instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

QString Ansi(const std::string& text)
{
    // Each byte becomes one character, so UTF-8 text passed here would show its multi-byte
    // characters as several. The text ends at the first null byte.
    return QString::fromLatin1(text.c_str());
}

std::string FileNameOf(const std::string& path)
{
    // Works on the text alone, without touching the disk: "/data/a.xml" gives "a.xml", and a path
    // ending in a slash gives an empty name.
    return std::filesystem::path(path).filename().string();
}

/// Group style of the bar: selectable items with a selection frame.
constexpr std::uint32_t kShortcutGroupStyle = 0x900;

/// An entry's caption as the bar shows it (count on its own line).
QString BarCaption(const std::string& caption)
{
    // A caption such as "Items\r(3)" comes out as two lines, "Items" above "(3)". Trimming keeps a
    // leading or trailing break from adding an empty line.
    QString text = Ansi(caption).trimmed();
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::vector<std::string> InstalledFonts()
{
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toLatin1().toStdString());
    return names;
}

// A file a dialog hands over (a path on disk, UTF-8) as the layouts keep
// their paths and names, in their own character set; one they cannot hold
// there is refused with a message.
bool StoredFromDialog(const std::string& chosen, std::string& stored)
{
    // On true, `stored` holds the path in the layouts' character set. On false the user has
    // already been told, so callers just drop the choice.
    if (Kve::DiskPathToStored(chosen, stored))
        return true;
    Kve::ShowMessage(Kve::StoredPathRefusal(chosen, Kve::StoredPathKind::File), "Mosvane",
                     Kve::kMbOk | Kve::kMbIconWarning);
    return false;
}

// The layout's own reason stays unsaid: one message names the file.
void ReportUnreadableLayout(const std::string& path)
{
    Kve::ShowMessage("Could not retrieve layout settings from " + Kve::Utf8ToAnsi(FileNameOf(path)) +
                         "\nPlease select another XML",
                     "Mosvane", Kve::kMbIconWarning);
}

} // namespace

CMosvaneDlg::CMosvaneDlg(const EditorRequest* request, QWidget* parent) : QDialog(parent)
{
    Request = MakeEditorRequest();
    // The request is copied whole, so the caller's structure need not outlive the constructor.
    // Without one, the defaults from MakeEditorRequest stay in force.
    if (request)
        std::memcpy(&Request, request, sizeof Request);
    setSizeGripEnabled(true);
    // The questions to the user are callables held in members, and the rest of the class asks
    // through them. An empty path from AskSaveAsPath or AskOpenPath means the user cancelled.
    AskSaveAsPath = [this](const std::string& folder, const std::string& name)
    {
        const QString start = QString::fromLocal8Bit((folder + "/" + name).c_str());
        QFileDialog dialog(this, QStringLiteral("Save Generic Layout As"), start,
                           QStringLiteral("Generic Layout XML Files (*.xml)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name given without an extension gets the filter's, as desktop
        // save dialogs do: the programs list only .xml files.
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        // Local 8-bit bytes mirror the fromLocal8Bit used for the start path, so names go into the
        // dialog and come back in the same encoding.
        return dialog.selectedFiles().front().toLocal8Bit().toStdString();
    };
    AskOpenPath =
        [this](const std::string& folder, const std::string& name, const std::string& filter)
    {
        const QString start = QString::fromLocal8Bit((folder + "/" + name).c_str());
        return QFileDialog::getOpenFileName(this, QString(), start, Ansi(filter))
            .toLocal8Bit()
            .toStdString();
    };
    AskSaveChangesAnswer = [this]
    {
        const int answer = Kve::ShowMessage(
            "Current generic layout selection has been changed\n\nDo you want to save the changes?",
            "Mosvane " + GetKindName(Mode) + " Layout Editor",
            Kve::kMbYesNoCancel | Kve::kMbIconWarning | Kve::kMbDefButton3);
        // Whatever is neither Yes nor No counts as Cancel, the answer that loses nothing. Cancel
        // is also the box's default button (the third), so a hasty Enter does not discard the
        // changes.
        return answer == Kve::kIdYes  ? SaveChangesAnswer::Yes
               : answer == Kve::kIdNo ? SaveChangesAnswer::No
                                      : SaveChangesAnswer::Cancel;
    };
    // The lists are built when the callable runs, not here: OnGenerate switches the layout's kind
    // to export first, and the choices have to reflect that.
    SourceChoices = [this] { return MakeKmlSourceChoices(Document().Sources()); };
    VisualEditChoices = [this] { return MakeVisualEditSources(Document().Sources()); };
    ImcaGenerator = std::make_unique<CIMCAGenerator>();
    RunSettingsSheet = [](CSheetGeneralSettings& sheet) { return sheet.exec(); };
    FontNames = InstalledFonts();
    // Names without a database, to start with. LoadTemplateDatabase replaces them once a template
    // database has been read.
    DatumNames = GetDatumNames(nullptr, false);
    setMinimumSize(840, 512);
    BuildControls();
}

CMosvaneDlg::~CMosvaneDlg()
{
    // The pages refer to the layout: they go first.
    if (m_property)
        m_property->DestroyContent();
    // The groups were given the image lists, so they are removed before ReleaseBarImages frees
    // those lists. BuildShortcutBar keeps the same order.
    m_bar->RemoveAllGroups();
    ReleaseBarImages();
    // Detached from the controller's buffer before the dialog goes.
    Monitors.reader.reset();
}

// Called once from the constructor, before the request is known. The button texts and visibility
// set here are therefore provisional, and InitFromRequest settles them from the fixed kind.
void CMosvaneDlg::BuildControls()
{
    m_bar = new CShortcutBarCtrl(this);
    m_bar->setObjectName(QStringLiteral("ShortcutBar"));
    m_bar->setFixedWidth(150);
    // From here on the bar can call back into OnShortcutNotify, which ignores it while
    // m_buildingBar is set.
    m_bar->SetNotifier([this](int message, std::span<const std::int32_t> values)
                       { OnShortcutNotify(message, values); });
    m_property = new CGenericProperty(*this, this);
    auto* upper = new QHBoxLayout;
    upper->addWidget(m_bar);
    upper->addWidget(m_property, 1);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    m_okButton = new QPushButton(QStringLiteral("Close"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_applyButton = new QPushButton(QStringLiteral("Apply"), this);
    m_cancelButton->hide();
    m_applyButton->hide();
    connect(m_okButton, &QPushButton::clicked, this, &CMosvaneDlg::OnOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &CMosvaneDlg::OnCancel);
    connect(m_applyButton, &QPushButton::clicked, this, &CMosvaneDlg::OnApply);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_applyButton);
    buttons->addStretch();

    auto* all = new QVBoxLayout(this);
    BuildMenu();
    // A QDialog has no menu bar of its own, so the layout is told to reserve the room above its
    // other rows.
    all->setMenuBar(m_menu);
    all->addLayout(upper, 1);
    all->addWidget(separator);
    all->addLayout(buttons);
    resize(1100, 680);
    // (a 1024 x 768 screen has no room for that width)
    Kve::FitWindowInScreen(*this);
}

void CMosvaneDlg::BuildMenu()
{
    m_menu = new QMenuBar(this);
    QMenu* file = m_menu->addMenu(QStringLiteral("&File"));
    QMenu* create = file->addMenu(QStringLiteral("New Layout"));
    QMenu* open = file->addMenu(QStringLiteral("&Open Layout"));
    // The kind numbers go straight to NewLayoutOfKind and OpenLayout and are compared with
    // FixedKind. In a menu text, the part after the tab is drawn in the column for shortcuts.
    const struct
    {
        int kind;
        const char* newText;
        const char* openText;
    } kinds[] = {{2, "Display\t(Replay/Online)", "Display...\t(Replay/Online)"},
                 {1, "Driver\t(Online)", "Driver...\t(Online)"},
                 {3, "Log file\t(Online)", "Log file...\t(Online)"},
                 {0, "Export\t(Offline)", "Export...\t(Offline)"}};
    for (const auto& k : kinds)
    {
        // Copied out of the table because the lambdas run long after this function has returned,
        // when the table no longer exists.
        const int kind = k.kind;
        QAction* newAction = create->addAction(QString::fromLatin1(k.newText), this,
                                               [this, kind] { NewLayoutOfKind(kind); });
        QAction* openAction = open->addAction(QString::fromLatin1(k.openText), this,
                                              [this, kind] { OpenLayout(kind); });
        // Enabling waits until the File menu opens, since FixedKind is set by InitFromRequest,
        // after the menu is built. With FixedKind 2, just the Display entries are enabled; with
        // -1, all four are.
        connect(file, &QMenu::aboutToShow, this,
                [this, kind, newAction, openAction]
                {
                    newAction->setEnabled(FixedKind == -1 || FixedKind == kind);
                    openAction->setEnabled(FixedKind == -1 || FixedKind == kind);
                });
    }
    QMenu* generate = file->addMenu(QStringLiteral("Generate Layout"));
    // `generator` picks the branch in OnGenerate, while `kind` just decides whether the entry is
    // enabled. With FixedKind 0, the KML and Visual Works entries are available and the IMCA one
    // is not.
    const struct
    {
        int generator;
        int kind;
        const char* text;
    } generators[] = {
        {2, 1, "IMCA Message..."}, {0, 0, "Google Earth KML..."}, {1, 0, "Visual Works..."}};
    for (const auto& g : generators)
    {
        const int generator = g.generator;
        const int kind = g.kind;
        QAction* action = generate->addAction(QString::fromLatin1(g.text), this,
                                              [this, generator] { OnGenerate(generator); });
        connect(file, &QMenu::aboutToShow, this,
                [this, kind, action] { action->setEnabled(FixedKind == -1 || FixedKind == kind); });
    }
    file->addAction(QStringLiteral("&Save"), this, [this] { SaveLayout(); });
    file->addAction(QStringLiteral("Save &As..."), this, [this] { SaveLayoutAs(); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, [this] { OnExit(); });
    QMenu* view = m_menu->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("&Properties..."), this, [this] { OnSettingsSheet(); });
    view->addAction(QStringLiteral("&XML in Browser..."), this,
                    [this]
                    {
                        // Asking comes first because the answer may save the layout and so give it
                        // a path. IsModified is read afterwards, and a layout still without a path
                        // has no file to show.
                        if (!AskSaveChanges() && !GetLayoutPath().empty())
                            Layout.ShowInBrowser(IsModified());
                    });
    QMenu* help = m_menu->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Help Topics"), this, [] { CMosvaneApp::WinHelp(0); });
    help->addAction(QStringLiteral("&About Mosvane Layout Editor..."), this,
                    [] {
                        ShowAboutBox(CMosvaneApp::ApplicationName,
                                     CMosvaneApp::GetModuleFolder() + "/libmosvane.so");
                    });
}

// The result points at Defaults and FontNames of this dialog rather than holding copies, so use it
// at once and do not keep it beyond the dialog's life.
NewLayoutSettings CMosvaneDlg::MakeNewLayoutSettings() const
{
    NewLayoutSettings settings;
    settings.mode = Mode;
    settings.fixedKind = FixedKind;
    settings.defaults = &Defaults;
    settings.fontNames = &FontNames;
    settings.templateFolder = QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();
    settings.useTemplateXml = Settings.useTemplateXml != 0;
    return settings;
}

// The qualified call reaches the free function of the same name, which this member would otherwise
// hide.
void CMosvaneDlg::NewLayout(CRynexXml& layout)
{
    ::NewLayout(layout, MakeNewLayoutSettings());
}

void CMosvaneDlg::StartNewLayout(int kind)
{
    // Set before NewLayout, because MakeNewLayoutSettings reads Mode to decide what kind of layout
    // to make.
    Mode = kind;
    NewLayout(Layout);
    // An untouched new layout is not a change, so AskSaveChanges must not see it as modified.
    Layout.header.modified = 0;
}

// Relies on ReadSettings having run: Mode, AutoRetrieve, LastLayout and the remembered page are
// its starting values. The request then overrides them step by step, and the controls are filled
// once everything is settled.
void CMosvaneDlg::InitFromRequest()
{
    FixedKind = Request.Kind;
    if (FixedKind != -1)
        Mode = FixedKind;
    // A new layout is in place before any file is tried, so Layout is usable even when there is no
    // file to load.
    StartNewLayout(Mode);
    const std::string path = ChooseStartLayout(Request, AutoRetrieve, LastLayout, FileExists);
    int loadedKind = -1;
    // loadedKind stays -1 unless a file was really loaded, and the steps below use it to tell a
    // loaded layout from a new one.
    if (!path.empty() && Layout.LoadQuietly(path, FixedKind))
        loadedKind = Layout.header.kind;
    else
    {
        SelectedGroup = 0;
        SelectedPage = 1;
        // No path at all is an ordinary start and passes silently. Just a file that was chosen and
        // could not be read is reported.
        if (!path.empty())
        {
            ReportUnreadableLayout(path);
            StartNewLayout(Mode);
        }
    }
    SoundingFile = ReadFixedText(Request.SoundingFile);
    PointDataFile = ReadFixedText(Request.PointDataFile);
    // An empty field in the request leaves the database remembered in the settings as it is.
    if (Request.TemplateDatabase[0] != '\0')
        TemplateDatabase = ReadFixedText(Request.TemplateDatabase);
    const int mode = ChooseStartMode(FixedKind, Mode, loadedKind);
    // A loaded layout is given up when the editor has to start in another mode. If a kind 2 file
    // was loaded but mode 1 is chosen, a new layout of kind 1 takes its place, on the first page.
    if (loadedKind != -1 && mode != loadedKind)
    {
        StartNewLayout(mode);
        SelectedGroup = 0;
        SelectedPage = 1;
    }
    Mode = mode;
    // Done after the layout is final, since StartNewLayout above may have replaced it. A name the
    // layout already has is kept.
    if (Layout.header.kind == LayoutKindDisplay && Layout.header.name.empty())
        Layout.header.name = ReadFixedText(Request.ShortName);

    const EditorButtons buttons = ChooseEditorButtons(FixedKind);
    m_okButton->setText(QString::fromLatin1(buttons.okText));
    m_cancelButton->setVisible(buttons.cancelShown);
    m_applyButton->setVisible(buttons.applyShown);
    // With a fixed kind the page remembered from an earlier session is ignored, as it may belong
    // to another kind of layout.
    if (FixedKind != -1)
    {
        SelectedGroup = 0;
        SelectedPage = 1;
    }
    Generator = DecodeGeneratorFlags(Request.Flags);
    // Comes after the fixed-kind reset to page 1, which would otherwise overwrite page 7.
    if (Generator.controllerViewPage)
    {
        SelectedGroup = 0;
        SelectedPage = 7;
    }
    if (Mode != LayoutKindController && !TemplateDatabase.empty() && FileExists(TemplateDatabase))
        LoadTemplateDatabase(TemplateDatabase);
    // The bar must exist before ShowItemPage below, which selects the entry of the item's page in
    // it.
    FillControls();
    // An item named by the request wins over all the page choices above.
    const StartPage start = ChooseStartPage(Layout, Request.ItemIndex, Request.SubItemIndex);
    if (start.shown)
        ShowItemPage(start.item, 2);
}

void CMosvaneDlg::FillControls()
{
    BuildShortcutBar();
    UpdateItemCounts(-1);
    ShowSelectedPage();
    UpdateTitle();
}

// ------------------------------------------------------------------ navigation

void CMosvaneDlg::BuildShortcutBar()
{
    // Opening groups and selecting items below would otherwise come back through OnShortcutNotify,
    // which would overwrite SelectedGroup and SelectedPage while the bar is half built.
    m_buildingBar = true;
    ShortcutBarState state{Mode, FixedKind, Settings.saveAsSave != 0, Settings.showPpsResults != 0};
    m_groups = BuildShortcutGroups(state);
    m_bar->RemoveAllGroups();
    ReleaseBarImages();
    const std::vector<Kve::RegisteredIcons> icons(CKveResourceBitmaps::kEditorShortcutIcons.begin(),
                                                  CKveResourceBitmaps::kEditorShortcutIcons.end());
    m_smallImages = CKveResourceBitmaps::CreateImageList(icons, 0);
    m_largeImages = CKveResourceBitmaps::CreateImageList(icons, 2);
    for (const ShortcutGroup& group : m_groups)
    {
        const int index =
            m_bar->AddGroup(Ansi(group.caption), m_smallImages, m_largeImages, kShortcutGroupStyle);
        // The page number is stored as the group's data, and SelectBarEntry and ReadBarSelection
        // translate between it and the bar's own index.
        m_bar->SetGroupData(index, group.page);
    }
    // The remembered state is only taken when the bar wrote it: a store
    // without it must not be cleared, it holds the editor's own values.
    if (auto store = EditorSettings::OpenStore())
    {
        std::uint32_t version = 0;
        if (store->ReadDword("SC:Version", version) != 0)
            m_bar->RestoreState(store.get());
    }
    // Bar group g and m_groups[g] belong together, a pairing UpdateItemCounts also relies on. The
    // entries are filled in after RestoreState, so the captions, images and pages come from the
    // current groups and not from the store.
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        if (CBarGroup* barGroup = m_bar->GetGroup(static_cast<int>(g)))
        {
            barGroup->items.clear();
            for (const ShortcutEntry& entry : m_groups[g].entries)
                barGroup->InsertItem(-1, BarCaption(entry.caption), entry.image, entry.page);
            // The restored selection may point at an entry the group no longer has, for instance
            // after a change of mode, so it is checked once the new entries are in.
            if (!barGroup->IsItemValid(barGroup->selectedItem))
                barGroup->selectedItem = -1;
        }
    // The editor's own selection is applied last and so takes precedence over the one the bar
    // restored.
    SelectBarEntry(SelectedGroup, SelectedPage);
    m_buildingBar = false;
    m_bar->update();
}

// Call it after the bar's groups are removed. The pointers are cleared so that no freed list can
// be used again before BuildShortcutBar creates new ones.
void CMosvaneDlg::ReleaseBarImages()
{
    CKveResourceBitmaps::FreeImageList(m_smallImages);
    CKveResourceBitmaps::FreeImageList(m_largeImages);
    m_smallImages = m_largeImages = nullptr;
}

void CMosvaneDlg::SaveBarState() const
{
    if (auto store = EditorSettings::OpenStore())
        m_bar->SaveState(store.get());
}

// Takes page numbers, not bar indexes, and leaves the bar alone when no group carries groupPage.
// It marks the entry without showing the page; that is the caller's part.
void CMosvaneDlg::SelectBarEntry(int groupPage, int page)
{
    // The earlier value is put back at the end instead of false, because BuildShortcutBar calls
    // this with the flag already set and still needs it afterwards.
    const bool building = m_buildingBar;
    m_buildingBar = true;
    const int group = m_bar->FindGroupByData(groupPage);
    if (group >= 0)
    {
        m_bar->OpenGroup(group);
        m_bar->SelectItem(group, m_bar->FindItemByData(group, page));
    }
    m_buildingBar = building;
}

// The reverse of SelectBarEntry: the bar's indexes become page numbers. With no group open both
// members become -1. With a group open but no valid item selected, SelectedPage takes the group's
// own number, which ShowSelectedPage reads as "the group itself".
void CMosvaneDlg::ReadBarSelection()
{
    const int index = m_bar->GetOpenGroup();
    if (index < 0 || index >= m_bar->GetGroupCount())
    {
        SelectedGroup = SelectedPage = -1;
        return;
    }
    SelectedGroup = m_bar->GetGroupData(index);
    const int item = m_bar->GetSelectedItem();
    SelectedPage = item >= 0 && item < m_bar->GetItemCount(index) ? m_bar->GetItemData(index, item)
                                                                  : SelectedGroup;
}

void CMosvaneDlg::OnShortcutNotify(int message, std::span<const std::int32_t> values)
{
    if (m_buildingBar)
        return;
    // The two values are the indexes of the group and the item. The sizes are checked before use,
    // so a shorter notification is ignored.
    if (message == CShortcutBarCtrl::SBN_ITEMSELECTED && values.size() >= 2)
        OnShortcutEntry(m_bar->GetItemData(values[0], values[1]));
    else if (message == CShortcutBarCtrl::SBN_GROUPOPENED)
    {
        ReadBarSelection();
        ShowSelectedPage();
        UpdateTitle();
    }
    else if (message == CShortcutBarCtrl::SBN_RBUTTONUP && !values.empty())
        OnShortcutContextMenu(values[0]);
}

void CMosvaneDlg::OnShortcutContextMenu(int area)
{
    if (area == CShortcutBarCtrl::kHitHeader || area == CShortcutBarCtrl::kHitScrollUp ||
        area == CShortcutBarCtrl::kHitScrollDown)
        return;
    QMenu menu(this);
    const bool small = m_bar->HasSmallIcons();
    QAction* smallIcons = menu.addAction(QStringLiteral("Small Icons"));
    QAction* largeIcons = menu.addAction(QStringLiteral("Large Icons"));
    menu.addAction(QStringLiteral("Cancel"));
    smallIcons->setCheckable(true);
    largeIcons->setCheckable(true);
    smallIcons->setChecked(small);
    largeIcons->setChecked(!small);
    // A dismissed menu returns null, which equals neither action, so the icon size stays as it
    // was. The same goes for the Cancel entry.
    const QAction* chosen = menu.exec(QCursor::pos() + QPoint(-50, -25));
    if (chosen == smallIcons || chosen == largeIcons)
        m_bar->SetSmallIcons(chosen == smallIcons);
}

// SelectBarEntry raises no notification that gets through, so the page and the title have to be
// updated here explicitly.
void CMosvaneDlg::SelectPage(int groupPage, int page)
{
    SelectedGroup = groupPage;
    SelectedPage = page;
    SelectBarEntry(groupPage, page);
    ShowSelectedPage();
    UpdateTitle();
}

void CMosvaneDlg::ShowSelectedPage()
{
    // Equal numbers mean that no single entry is selected, and the page is then passed as -1.
    // Group 0 with page 1 goes through as 0 and 1.
    m_property->ShowPage(SelectedGroup, SelectedPage == SelectedGroup ? -1 : SelectedPage, true,
                         nullptr);
}

// When no page is found for the item, the selection, the bar and the title stay as they are.
// Unlike ShowSelectedPage, it hands the item on, so the page can open at it.
void CMosvaneDlg::ShowItemPage(CRynexItem* item, int action)
{
    const ItemPage page = FindItemPage(item, action);
    if (!page.found)
        return;
    SelectedGroup = page.groupPage;
    SelectedPage = page.page;
    SelectBarEntry(SelectedGroup, SelectedPage);
    m_property->ShowPage(SelectedGroup, SelectedPage, true, item);
    UpdateTitle();
}

// A subItemIndex of -1 stands for the item itself. An index for which the layout returns no item
// or sub-item is ignored.
void CMosvaneDlg::ShowItemPageByIndex(int itemIndex, int subItemIndex)
{
    CRynexItem* item = Layout.GetItem(itemIndex);
    if (!item)
        return;
    if (subItemIndex == -1)
        ShowItemPage(item, 2);
    else if (CRynexItem* sub = item->GetSubItem(subItemIndex))
        ShowItemPage(sub, 2);
}

void CMosvaneDlg::UpdateOverviewItems()
{
    // Taken from the layout before the rebuild, because BuildShortcutGroups chooses the groups by
    // Mode.
    Mode = Layout.header.kind;
    BuildShortcutBar();
    UpdateItemCounts(-1);
}

void CMosvaneDlg::UpdateItemCounts(int category)
{
    // The captions are left as BuildShortcutBar made them when counts are off. That is why
    // OnSettingsSheet rebuilds the bar when this setting changes.
    if (!Settings.showItemCount)
        return;
    ::UpdateItemCounts(m_groups, Layout, category);
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        if (CBarGroup* barGroup = m_bar->GetGroup(static_cast<int>(g)))
            for (CBarItem& item : barGroup->items)
                for (const ShortcutEntry& entry : m_groups[g].entries)
                    if (entry.page == item.data)
                        item.text = BarCaption(entry.caption);
    m_bar->update();
}

void CMosvaneDlg::OnShortcutEntry(int page)
{
    // Saved first, because ReadBarSelection replaces SelectedPage with the entry just clicked,
    // which for entries 3 to 6 is a command and not a page to stay on.
    const int previousPage = SelectedPage;
    ReadBarSelection();
    switch (page)
    {
    case 3:
        // Selects a page even if the user cancels the question about unsaved changes, so the bar
        // does not stay on the New entry.
        NewLayoutOfKind(Layout.header.kind);
        SelectPage(0, Layout.header.kind == LayoutKindController ? 7 : 1);
        return;
    case 4:
        OpenLayout(Layout.header.kind);
        break;
    case 5:
        if (Settings.saveAsSave)
            SaveLayoutAs();
        else
            SaveLayout();
        break;
    case 6:
        OnSettingsSheet();
        break;
    default:
        ShowSelectedPage();
        UpdateTitle();
        return;
    }
    // New, Open, Save and Properties act as buttons.
    SelectPage(0, previousPage >= 1 && previousPage <= 7 ? previousPage : 1);
}

void CMosvaneDlg::RequestItemPage(int action, CRynexItem* item)
{
    // The page that asks is replaced by the new one: after its handler.
    QTimer::singleShot(0, this, [this, action, item] { ShowItemPage(item, action); });
}

// ----------------------------------------------------------------- the title

void CMosvaneDlg::UpdateTitle()
{
    EditorTitleState state;
    state.layoutPath = GetLayoutPath();
    state.modified = IsModified();
    state.mode = Mode;
    state.lockFlags = Layout.header.readonlyFlags;
    state.selectedGroup = SelectedGroup;
    state.selectedPage = SelectedPage;
    state.saveAsSave = Settings.saveAsSave != 0;
    setWindowTitle(QString::fromStdString(FormatEditorTitle(state)));
    // Apply follows the modified flag, so whatever changes that flag should end in UpdateTitle, as
    // SetModified does.
    m_applyButton->setEnabled(IsModified());
}

void CMosvaneDlg::SetModified(bool modified)
{
    Layout.header.modified = modified ? 1 : 0;
    UpdateTitle();
}

// ------------------------------------------------------------------- settings

void CMosvaneDlg::ReadSettings()
{
    if (auto store = EditorSettings::OpenStore())
        Settings.Read(*store);
    SelectedGroup = Settings.selectedGroup;
    SelectedPage = Settings.selectedPage;
    Mode = Settings.mode;
    TemplateDatabase = Settings.templateDatabase;
    // (an entry of an earlier version may name its folders in 8-bit text)
    LastLayout = Kve::StoredPathOnDisk(Settings.lastLayout);
    AutoRetrieve = Settings.autoRetrieve != 0;
}

void CMosvaneDlg::WriteSettings()
{
    // The members are copied back before writing, otherwise the values read at the start would be
    // stored again.
    Settings.selectedGroup = SelectedGroup;
    Settings.selectedPage = SelectedPage;
    Settings.mode = Mode;
    Settings.templateDatabase = TemplateDatabase;
    if (auto store = EditorSettings::OpenStore())
        Settings.Write(*store, GetLayoutPath());
    SaveBarState();
}

// Returns 1 when the dialog was accepted and 2 when it was cancelled. The settings are written on
// both ways out.
int CMosvaneDlg::DoModal()
{
    ReadSettings();
    InitFromRequest();
    // The generator dialogs choose from the template database's lists, so
    // it is loaded first.
    if (Mode != LayoutKindController)
        InitTemplateDatabase(TemplateDatabase);
    // The generators come with the commands of the shortcut bar; a request
    // for one ends the editor through its Cancel path without showing it.
    if (Generator.kind != GeneratorKind::None)
    {
        RunRequestedGenerator(*this);
        WriteSettings();
        // The generator path ends here with the result of a cancelled dialog, whether or not a
        // layout was made.
        return 2;
    }
    const int result = exec();
    WriteSettings();
    return result == QDialog::Accepted ? 1 : 2;
}

// ---------------------------------------------------------------------- files

void CMosvaneDlg::AfterLayoutChange()
{
    // Comes first because it updates Mode from the new layout, and the line below picks the start
    // page by Mode.
    UpdateOverviewItems();
    SelectPage(0, Mode == LayoutKindController ? 7 : 1);
}

void CMosvaneDlg::NewLayoutOfKind(int kind)
{
    if (AskSaveChanges())
        return;
    Mode = kind;
    if (kind == LayoutKindController)
    {
        // A new Controller layout is the controller view of the request's
        // style, saved at once when the request asked for it.
        Layout.Clear();
        RunControllerViewCommand(*this, Generator.style, (Request.Flags & 4) != 0);
        // AfterLayoutChange takes Mode from the header, so the kind has to be set before it is
        // called.
        Layout.header.kind = LayoutKindController;
    }
    else
        StartNewLayout(kind);
    AfterLayoutChange();
}

void CMosvaneDlg::OnSettingsSheet()
{
    // The sheet works on copies of the settings and defaults. Leaving it without accepting returns
    // before anything is copied back.
    CSheetGeneralSettings sheet(SettingsPage, this);
    GeneralSettingsRecord& record = sheet.settings;
    record.itemAlignment = Settings.itemAlignment;
    record.propAlignment = Settings.propertyAlignment;
    record.showTooltips = Settings.showTooltips;
    record.autoRetrieve = Settings.autoRetrieve;
    record.autoUseTemplate = Settings.alwaysLoadTemplate;
    record.autoUseTemplateXml = Settings.useTemplateXml;
    record.saveAsSaveAs = Settings.saveAsSave;
    record.showItemCountInShortcutBar = Settings.showItemCount;
    record.colors = Settings.colours;
    record.fitColumnsInLayout = Settings.fitLayoutColumns;
    record.fitColumnsInProperties = Settings.fitPropertyColumns;
    record.showAllDelimiters = Settings.showAllDelimiters;
    record.showPpsResults = Settings.showPpsResults;
    sheet.DefaultProperty = Defaults;
    sheet.projectSettings = Layout.Project().Settings();
    sheet.fontNames = FontNames;
    if (RunSettingsSheet(sheet) != QDialog::Accepted)
        return;
    // The three comparisons need the old values, so they come before the assignments that
    // overwrite Settings.
    const bool saveAsChanged = record.saveAsSaveAs != Settings.saveAsSave;
    const bool countChanged = record.showItemCountInShortcutBar != Settings.showItemCount;
    const bool ppsChanged = record.showPpsResults != Settings.showPpsResults;
    Settings.itemAlignment = record.itemAlignment;
    Settings.propertyAlignment = record.propAlignment;
    Settings.showTooltips = record.showTooltips;
    Settings.autoRetrieve = record.autoRetrieve;
    AutoRetrieve = record.autoRetrieve != 0;
    Settings.alwaysLoadTemplate = record.autoUseTemplate;
    Settings.useTemplateXml = record.autoUseTemplateXml;
    Settings.saveAsSave = record.saveAsSaveAs;
    Settings.showItemCount = record.showItemCountInShortcutBar;
    Settings.colours = record.colors;
    Settings.fitLayoutColumns = record.fitColumnsInLayout;
    Settings.fitPropertyColumns = record.fitColumnsInProperties;
    Settings.showAllDelimiters = record.showAllDelimiters;
    Settings.showPpsResults = record.showPpsResults;
    Defaults = sheet.DefaultProperty;
    SettingsPage = sheet.ActivePage;
    // These settings affect the bar's entries or captions. The others show up when the current
    // page is shown again below, so the bar need not be rebuilt for them.
    if (saveAsChanged || ppsChanged || countChanged)
    {
        BuildShortcutBar();
        UpdateItemCounts(-1);
    }
    ShowSelectedPage();
    UpdateTitle();
}

void CMosvaneDlg::OnGenerate(int generator)
{
    if (AskSaveChanges())
        return;
    // The dialogs' choice lists follow the mode: an export layout's.
    const int mode = Mode;
    // Both values are kept so that a cancelled or failed generator leaves the old layout with its
    // own kind. They are switched together because the choice lists are made from the document,
    // whose layout carries the kind.
    const int kind = Layout.header.kind;
    Mode = LayoutKindExport;
    Layout.header.kind = LayoutKindExport;
    bool done = false;
    if (generator == 0)
        done = RunKmlCommand(*this, SourceChoices());
    else if (generator == 1)
        done = RunVisualEditCommand(*this, VisualEditChoices());
    else
        done = RunImcaCommand(*this, *ImcaGenerator, MakeImcaSources(Document().Sources()));
    if (!done)
    {
        Mode = mode;
        Layout.header.kind = kind;
        return;
    }
    // The header is read again here, since the command that has just run decides what the layout
    // now is.
    Mode = Layout.header.kind;
    AfterLayoutChange();
}

void CMosvaneDlg::OpenLayout(int kind)
{
    if (AskSaveChanges())
        return;
    // The current file is proposed just when it has the kind asked for: opening a Driver layout
    // while a Display layout is loaded starts with an empty name.
    const std::string current =
        Layout.header.kind == kind ? FileNameOf(GetLayoutPath()) : std::string();
    const std::string chosen = AskOpenPath(Kve::StoredPathOnDisk(GetLayoutFolder(kind, Layout.Project())), current,
                                           "Generic Layout XML Files (*.xml)");
    // (a layout's own file is named as the disk names it: it is not a
    // text of the layout)
    const std::string& path = chosen;
    if (path.empty())
        return;
    // The old layout is dropped only after a file has been chosen, so cancelling the file dialog
    // keeps it.
    Layout.Clear();
    if (Layout.LoadQuietly(path, -1))
    {
        Mode = Layout.header.kind;
        AfterLayoutChange();
        return;
    }
    ReportUnreadableLayout(path);
    // The old layout is already gone, so there is nothing left to save. With the flag cleared,
    // NewLayoutOfKind does not ask again.
    Layout.header.modified = 0;
    NewLayoutOfKind(kind);
}

bool CMosvaneDlg::SaveLayout(const std::string& target)
{
    // An unmodified layout counts as saved and nothing is written, not even to a `target` that was
    // given.
    if (!IsModified())
        return true;
    if (Layout.header.kind == LayoutKindController && !(Request.Flags & 4))
        Layout.header.controller.style = 4;
    const std::string path = target.empty() ? GetLayoutPath() : target;
    // Falls over to Save As when the path does not do for a plain save. The result is then that of
    // SaveLayoutAs, so a cancelled dialog makes this return false as well.
    if (NeedsSaveAs(path, Kve::StoredPathOnDisk(GetLayoutFolder(Layout.header.kind, Layout.Project()))))
        return SaveLayoutAs();
    // The path is held in memory as UTF-8, while the layout keeps its texts in its own character
    // set, hence the conversion.
    Layout.header.database = Kve::Utf8ToAnsi(TemplateDatabase);
    if (!Layout.Save(path))
    {
        Kve::ShowMessage(
            "Could not save to " + Kve::Utf8ToAnsi(path) +
                "\n\nMake sure that the path and filename are correct and that the file is not "
                "write-protected",
            "Mosvane", Kve::kMbIconWarning);
        return false;
    }
    UpdateTitle();
    return true;
}

// Writes even when nothing was modified, unlike SaveLayout. False means either that the user
// cancelled or that the file could not be written.
bool CMosvaneDlg::SaveLayoutAs()
{
    const std::string folder = GetLayoutFolder(Layout.header.kind, Layout.Project());
    const std::string current = GetLayoutPath();
    const std::string name = current.empty() ? Kve::AnsiToUtf8(Layout.header.name) : FileNameOf(current);
    // (the dialog shows the names the disk has; an unnamed layout is named
    // after the file it is saved to)
    const std::string chosen = AskSaveAsPath(Kve::StoredPathOnDisk(folder), name);
    const std::string& path = chosen;
    if (path.empty())
        return false;
    Layout.header.database = Kve::Utf8ToAnsi(TemplateDatabase);
    const bool written = Layout.Save(path);
    if (!written)
        Kve::ShowMessage(
            "Could not save to " + Kve::Utf8ToAnsi(path) +
                "\n\nMake sure that the path and filename are correct and that the file is not "
                "write-protected",
            "Mosvane", Kve::kMbIconWarning);
    UpdateTitle();
    return written;
}

// True tells the caller to give up its command. SaveLayout is passed as a callable so that it runs
// just when the answer asks for it, and its result takes part in the decision.
bool CMosvaneDlg::AskSaveChanges()
{
    return AskSaveChangesStops(IsModified(), AskSaveChangesAnswer, [this] { return SaveLayout(); });
}

bool CMosvaneDlg::LoadTemplateDatabase(const std::string& path)
{
    const bool loaded = Definitions.Load(path);
    // The datum transformation of the database gives the datum rows their names.
    DatumNames = GetDatumNames(Definitions.datumTrafo, false);
    return loaded;
}

std::string CMosvaneDlg::ProjectDatabaseFolder() const
{
    return Layout.Project().GetFolder(1);
}

void CMosvaneDlg::InitTemplateDatabase(const std::string& proposed)
{
    // Stays empty when the project has no settings or names no database.
    std::string active;
    if (const CProjectSettings* project = Layout.Project().Settings())
        if (!project->GetTemplateDatabase().empty())
            active = ProjectDatabaseFolder() + "/" + project->GetTemplateDatabase();
    TemplateDatabaseChoice choice{proposed, active, TemplateDatabase,
                                  Settings.alwaysLoadTemplate != 0};
    // The chosen path becomes the new TemplateDatabase. Loading and asking are passed in as
    // callables, so the message and the file dialog appear just when the free function calls for
    // them.
    TemplateDatabase = ::InitTemplateDatabase(
        choice, [this](const std::string& path) { return LoadTemplateDatabase(path); },
        [this]
        {
            Kve::ShowMessage(
                "No active template database was found, which is needed\nto extract data settings "
                "from for the layout\n\nPlease browse for a database\n(See also View Properties, "
                "General, Always load active template...)",
                "Mosvane", Kve::kMbIconInformation);
            return AskTemplateDatabasePath();
        });
}

std::string CMosvaneDlg::AskTemplateDatabasePath()
{
    const std::string path =
        AskOpenPath(ProjectDatabaseFolder(), FileNameOf(TemplateDatabase), "Database Files (*.db)");
    // (a layout keeps the database's file name)
    std::string stored;
    // The conversion is a test here: `stored` is dropped and the path on disk is returned. A
    // cancelled dialog gives an empty path without a message; a name the layouts cannot hold gives
    // one after the refusal.
    return path.empty() || StoredFromDialog(FileNameOf(path), stored) ? path : std::string();
}

bool CMosvaneDlg::ChooseTemplateDatabase()
{
    const std::string path = AskTemplateDatabasePath();
    if (path.empty())
        return false;
    // A cancelled choice has returned above and keeps the old database. From here on the new path
    // stays in place, and the result says whether it could be loaded.
    TemplateDatabase = path;
    return LoadTemplateDatabase(path);
}

// ------------------------------------------------------------ the page host

EditorDocument CMosvaneDlg::Document()
{
    // Built anew for each call and mostly made of pointers to this dialog's members, so changes
    // made through it reach the dialog directly. It must not outlive the dialog.
    EditorDocument document;
    document.layout = &Layout;
    document.database = &Definitions;
    document.defaults = &Defaults;
    document.settings = &Settings;
    document.fontNames = &FontNames;
    document.datumNames = DatumNames;
    document.grids = &Grids;
    document.soundingFile = SoundingFile;
    document.pointDataFile = PointDataFile;
    document.monitorReader = &Monitors;
    return document;
}

bool CMosvaneDlg::AskYesNo(const std::string& question)
{
    // Tests against No, so any other result counts as agreement.
    return Kve::ShowMessage(question, "Mosvane", Kve::kMbYesNo | Kve::kMbIconQuestion) != Kve::kIdNo;
}

std::string CMosvaneDlg::AskOpenFile(const std::string&, const std::string& folder,
                                     const std::string& name, const std::string& filter)
{
    // AskOpenPath joins folder and name with a slash, so a name that carries a path is cut to its
    // last part: "/db/a.txt" becomes "a.txt". The first argument is not used.
    return AskOpenPath(folder, std::filesystem::path(name).filename().string(), filter);
}

void CMosvaneDlg::Beep()
{
    QApplication::beep();
}

void CMosvaneDlg::TakePurpose(int purpose)
{
    Mode = purpose;
    UpdateOverviewItems();
    SelectBarEntry(0, 1);
    UpdateTitle();
}

// ------------------------------------------------------------------- buttons

void CMosvaneDlg::OnOK()
{
    // A fixed kind saves without asking; free editing asks, and a Cancel
    // there (or a failed save) keeps the dialog open.
    if (FixedKind != -1)
    {
        // A failed or cancelled save keeps the dialog open, so the changes are not lost.
        if (IsModified() && !SaveLayout())
            return;
    }
    else if (AskSaveChanges())
        return;
    QDialog::accept();
}

void CMosvaneDlg::OnCancel()
{
    // Cancel asks as well, so unsaved changes are not dropped without a question. A true answer
    // keeps the dialog open.
    if (AskSaveChanges())
        return;
    QDialog::reject();
}

void CMosvaneDlg::OnExit()
{
    // Exit asks like Close in free editing instead of saving silently.
    const int fixedKind = FixedKind;
    // Clearing FixedKind sends OnOK down its asking branch. The value is put back afterwards
    // because the dialog may stay open, and the File menu and Apply still depend on it.
    FixedKind = -1;
    OnOK();
    FixedKind = fixedKind;
}

void CMosvaneDlg::OnApply()
{
    // Saves and leaves the dialog open. In free editing, with FixedKind -1, it does nothing.
    if (FixedKind != -1 && IsModified())
        SaveLayout();
}
