#include "editor/CMosvaneDlg.h"

#include "editor/EditorStart.h"
#include "editor/EditorTitle.h"
#include "editor/GeneratorRuns.h"
#include "layout/LayoutFolders.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>

namespace
{

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

QString Ansi(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

} // namespace

CMosvaneDlg::CMosvaneDlg(const EditorRequest* request, QWidget* parent) : QDialog(parent)
{
    Request = MakeEditorRequest();
    if (request)
        std::memcpy(&Request, request, sizeof Request);
    setSizeGripEnabled(true);
    AskSaveAsPath = [this](const std::string& folder, const std::string& name) {
        // The maker's file dialog comes with the dialog controls of ui/;
        // until then Qt's own.
        const QString start = QString::fromLocal8Bit((folder + "/" + name).c_str());
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save Generic Layout As"), start,
                                            QStringLiteral("Generic Layout XML Files (*.xml)"))
            .toLocal8Bit()
            .toStdString();
    };
    setMinimumSize(840, 512);
    BuildControls();
}

void CMosvaneDlg::BuildControls()
{
    m_shortcutBar = new QListWidget(this);
    m_shortcutBar->setObjectName(QStringLiteral("ShortcutBar"));
    m_shortcutBar->setFixedWidth(120);
    for (const char* group : {"Layout", "Items", "Final Layout"})
        m_shortcutBar->addItem(QString::fromLatin1(group));
    m_pageTitle = new QLabel(this);
    m_itemTable = new QTableWidget(0, 3, this);
    m_itemTable->setObjectName(QStringLiteral("PropertyWindow"));
    m_itemTable->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Item"), QStringLiteral("Sub-Items")});
    m_itemTable->horizontalHeader()->setStretchLastSection(true);
    auto* pageLayout = new QVBoxLayout;
    pageLayout->addWidget(m_pageTitle);
    pageLayout->addWidget(m_itemTable);
    auto* upper = new QHBoxLayout;
    upper->addWidget(m_shortcutBar);
    upper->addLayout(pageLayout, 1);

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
    all->addLayout(upper, 1);
    all->addWidget(separator);
    all->addLayout(buttons);
    resize(920, 560);
}

void CMosvaneDlg::StartNewLayout(int kind)
{
    Layout.Clear();
    Layout.header.kind = kind;
    Mode = kind;
    m_modified = false;
}

void CMosvaneDlg::InitFromRequest()
{
    FixedKind = Request.Kind;
    if (FixedKind != -1)
        Mode = FixedKind;
    StartNewLayout(Mode);
    const std::string path = ChooseStartLayout(Request, AutoRetrieve, LastLayout, FileExists);
    int loadedKind = -1;
    if (!path.empty() && Layout.Load(path, FixedKind))
        loadedKind = Layout.header.kind;
    else
    {
        SelectedGroup = 0;
        SelectedPage = 1;
        if (!path.empty())
            StartNewLayout(Mode);
    }
    SoundingFile = ReadFixedText(Request.SoundingFile);
    PointDataFile = ReadFixedText(Request.PointDataFile);
    if (Request.TemplateDatabase[0] != '\0')
        TemplateDatabase = ReadFixedText(Request.TemplateDatabase);
    const int mode = ChooseStartMode(FixedKind, Mode, loadedKind);
    if (loadedKind != -1 && mode != loadedKind)
    {
        StartNewLayout(mode);
        SelectedGroup = 0;
        SelectedPage = 1;
    }
    Mode = mode;
    if (Layout.header.kind == LayoutKindDisplay && Layout.header.name.empty())
        Layout.header.name = ReadFixedText(Request.ShortName);

    const EditorButtons buttons = ChooseEditorButtons(FixedKind);
    m_okButton->setText(QString::fromLatin1(buttons.okText));
    m_cancelButton->setVisible(buttons.cancelShown);
    m_applyButton->setVisible(buttons.applyShown);
    if (FixedKind != -1)
    {
        SelectedGroup = 0;
        SelectedPage = 1;
    }
    Generator = DecodeGeneratorFlags(Request.Flags);
    if (Generator.controllerViewPage)
    {
        SelectedGroup = 0;
        SelectedPage = 7;
    }
    FillControls();
}

void CMosvaneDlg::FillControls()
{
    m_pageTitle->setText(Ansi(Layout.header.GetKindText()) + QStringLiteral(" Layout: ") + Ansi(Layout.header.name));
    m_itemTable->setRowCount(Layout.GetItemCount());
    for (int row = 0; row < Layout.GetItemCount(); ++row)
    {
        const CRynexItem* item = Layout.GetItem(row);
        m_itemTable->setItem(row, 0, new QTableWidgetItem(QString::number(item->itemId)));
        m_itemTable->setItem(row, 1, new QTableWidgetItem(Ansi(item->GetName())));
        m_itemTable->setItem(row, 2, new QTableWidgetItem(QString::number(item->GetSubItemCount())));
    }
    m_shortcutBar->setCurrentRow(SelectedGroup);
    UpdateTitle();
}

void CMosvaneDlg::UpdateTitle()
{
    EditorTitleState state;
    state.layoutPath = GetLayoutPath();
    state.modified = m_modified;
    state.mode = Mode;
    state.lockFlags = Layout.header.readonlyFlags;
    state.selectedGroup = SelectedGroup;
    state.selectedPage = SelectedPage;
    state.saveAsSave = Settings.saveAsSave != 0;
    setWindowTitle(QString::fromLatin1(FormatEditorTitle(state).c_str()));
    m_applyButton->setEnabled(m_modified);
}

void CMosvaneDlg::ReadSettings()
{
    if (auto store = EditorSettings::OpenStore())
        Settings.Read(*store);
    SelectedGroup = Settings.selectedGroup;
    SelectedPage = Settings.selectedPage;
    Mode = Settings.mode;
    TemplateDatabase = Settings.templateDatabase;
    LastLayout = Settings.lastLayout;
    AutoRetrieve = Settings.autoRetrieve != 0;
}

void CMosvaneDlg::WriteSettings()
{
    Settings.selectedGroup = SelectedGroup;
    Settings.selectedPage = SelectedPage;
    Settings.mode = Mode;
    Settings.templateDatabase = TemplateDatabase;
    if (auto store = EditorSettings::OpenStore())
        Settings.Write(*store, GetLayoutPath());
}

int CMosvaneDlg::DoModal()
{
    ReadSettings();
    InitFromRequest();
    // The generators come with the commands of the shortcut bar; a request
    // for one ends the editor through its Cancel path, as after a run.
    if (Generator.kind != GeneratorKind::None)
    {
        RunRequestedGenerator(*this);
        WriteSettings();
        return 2;
    }
    const int result = exec();
    WriteSettings();
    return result == QDialog::Accepted ? 1 : 2;
}

void CMosvaneDlg::SetModified(bool modified)
{
    m_modified = modified;
    UpdateTitle();
}

bool CMosvaneDlg::SaveLayout()
{
    const std::string path = Layout.GetFileName();
    if (NeedsSaveAs(path, GetLayoutFolder(Layout.header.kind, Layout.Project())))
        return SaveLayoutAs();
    if (!Layout.Save(path))
        return false;
    SetModified(false);
    return true;
}

bool CMosvaneDlg::SaveLayoutAs()
{
    const std::string folder = GetLayoutFolder(Layout.header.kind, Layout.Project());
    const std::string current = Layout.GetFileName();
    const std::string name =
        current.empty() ? Layout.header.name : std::filesystem::path(current).filename().string();
    const std::string path = AskSaveAsPath(folder, name);
    if (path.empty() || !Layout.Save(path))
        return false;
    SetModified(false);
    return true;
}

void CMosvaneDlg::OnOK()
{
    if (FixedKind != -1 && m_modified && !SaveLayout())
        return;
    QDialog::accept();
}

void CMosvaneDlg::OnCancel()
{
    QDialog::reject();
}

void CMosvaneDlg::OnApply()
{
    if (FixedKind != -1 && m_modified)
        SaveLayout();
}
