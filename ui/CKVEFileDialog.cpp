/*
 * Builds a Qt file dialog from a "|"-separated filter string and, on request, points it at a
 * folder and locks it there. SetFileType takes folder, extension and filter from the settings
 * callback, so SetProjectSettings has to come first; SetInitialFolder is given the folder
 * directly. ApplyLock then filters the list through FilesOnlyProxy and switches off the navigation
 * widgets. Running the dialog and browsing for folders go through two replaceable functions shared
 * by the whole program.
 */
#include "ui/CKVEFileDialog.h"

#include "core/FileNameOf.h"
#include "geometry/LineTypeNames.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QToolButton>

namespace
{

// Hides the folders inside the locked folder from the file list.
class FilesOnlyProxy : public QSortFilterProxyModel
{
public:
    FilesOnlyProxy(QString folder, QObject* parent) : QSortFilterProxyModel(parent), m_folder(std::move(folder)) {}
    void SetFolder(const QString& folder)
    {
        m_folder = folder;
        // The proxy remembers which rows it accepted; without this the old folder's result would
        // stay.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QModelIndex index = model->index(row, 0, parent);
        // Only folders directly inside the locked folder are rejected. Those above it must pass,
        // or the view could not reach the locked folder through the proxy.
        return !(model->isDir(index) && QDir(model->filePath(parent)) == QDir(m_folder));
    }

private:
    QString m_folder;
};

CKVEFileDialog::Runner& RunnerSlot()
{
    // Built on first use and shared by every dialog until SetRunner replaces it.
    static CKVEFileDialog::Runner runner = [](CKVEFileDialog& dialog) { return dialog.exec(); };
    return runner;
}

FolderBrowser& BrowserSlot()
{
    static FolderBrowser browser = [](const std::string& start, const std::string& title, bool newFolderAllowed) {
        QFileDialog dialog(nullptr, QString::fromStdString(title), QString::fromStdString(start));
        // The button looked up below exists only in Qt's own dialog, not in a native one.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (auto* button = dialog.findChild<QToolButton*>("newFolderButton"); button && !newFolderAllowed)
            button->hide();
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::optional<std::string>();
        return std::optional<std::string>(dialog.selectedFiles().front().toStdString());
    };
    return browser;
}

std::string AfterLastSeparator(const std::string& name)
{
    return std::string(Kve::FileNameOf(name, "\\/"));
}

} // namespace

QStringList CKVEFileDialog::NameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Parts go in pairs of text and patterns: "Plans (*.a;*.b)|*.a;*.b||" gives "Plans (*.a *.b)".
    // The empty pair at the end is skipped, and a last part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        // The text may show its patterns already; Qt reads them from the
        // last parentheses, so they are written there once, as Qt spells them.
        QString text = parts[i];
        if (text.isEmpty())
            continue;
        if (text.endsWith(')') && text.contains('('))
            text = text.left(text.lastIndexOf('(')).trimmed();
        filters << text + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    }
    return filters;
}

CKVEFileDialog::CKVEFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                               std::uint32_t flags, const std::string& filter, QWidget* parent)
    : QFileDialog(parent), m_fileName(fileName), m_defaultExtension(defaultExtension), m_filter(filter)
{
    // ApplyLock finds Qt's child widgets by name, which a native dialog does not have.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open)
        setFileMode((flags & kAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    setDefaultSuffix(QString::fromStdString(defaultExtension));
    if (!filter.empty())
        setNameFilters(NameFilters(filter));
    selectFile(QString::fromStdString(fileName));
}

void CKVEFileDialog::ReduceFileName()
{
    m_fileName = AfterLastSeparator(m_fileName);
    selectFile(QString::fromStdString(m_fileName));
}

void CKVEFileDialog::SetFileType(std::uint32_t type, bool navigationAllowed, bool setFilter)
{
    m_fileType = type;
    m_navigationAllowed = navigationAllowed;
    // Without settings, or for a type they do not know, only the type and the flag change.
    if (!m_settings)
        return;
    const std::optional<ProjectFileType> settings = m_settings(type);
    if (!settings)
        return;
    // Done before setDirectory, because selecting a name with a path can also move the dialog to
    // that path's folder.
    if (!navigationAllowed)
        ReduceFileName();
    m_initialFolder = settings->folder;
    // "/plans//" becomes "/plans", but a lone "/" stays, as it is the root.
    while (m_initialFolder.size() > 1 && (m_initialFolder.back() == '/' || m_initialFolder.back() == '\\'))
        m_initialFolder.pop_back();
    m_defaultExtension = settings->extension;
    setDirectory(QString::fromStdString(m_initialFolder));
    setDefaultSuffix(QString::fromStdString(m_defaultExtension));
    if (setFilter)
    {
        m_filter = settings->filter;
        setNameFilters(NameFilters(m_filter));
    }
    // Comes last, as the lock reads m_initialFolder.
    ApplyLock();
}

void CKVEFileDialog::SetInitialFolder(const std::string& folder, bool navigationAllowed)
{
    m_fileType = 0;
    m_navigationAllowed = navigationAllowed;
    if (!navigationAllowed)
        ReduceFileName();
    m_initialFolder = folder;
    setDirectory(QString::fromStdString(folder));
    ApplyLock();
}

void CKVEFileDialog::ApplyLock()
{
    if (m_navigationAllowed)
        return;
    // FilesOnlyProxy has no Q_OBJECT, so qobject_cast could not identify it. A proxy already in
    // place only gets the new folder.
    if (auto* proxy = dynamic_cast<FilesOnlyProxy*>(proxyModel()))
        proxy->SetFolder(QString::fromStdString(m_initialFolder));
    else
        setProxyModel(new FilesOnlyProxy(QString::fromStdString(m_initialFolder), this));
    // These are object names inside Qt's dialog; one that is not found is skipped. The combo box
    // stays visible but disabled, while tool buttons are hidden as well.
    for (const char* name : {"lookInCombo", "backButton", "forwardButton", "toParentButton", "newFolderButton"})
        if (auto* widget = findChild<QWidget*>(name))
        {
            widget->setEnabled(false);
            if (qobject_cast<QToolButton*>(widget))
                widget->hide();
        }
    setSidebarUrls({});
}

void CKVEFileDialog::GetPathNames(std::vector<std::string>& paths) const
{
    paths.clear();
    for (const QString& path : selectedFiles())
        paths.push_back(path.toStdString());
    // Only the multi-select mode may return more than one path.
    if (fileMode() != QFileDialog::ExistingFiles && paths.size() > 1)
        paths.resize(1);
}

int CKVEFileDialog::DoModal()
{
    return RunnerSlot()(*this);
}

CKVEFileDialog::Runner CKVEFileDialog::SetRunner(Runner runner)
{
    Runner previous = RunnerSlot();
    // An empty runner restores the plain exec. The previous one is returned so that a caller can
    // put it back.
    RunnerSlot() = runner ? std::move(runner) : Runner([](CKVEFileDialog& d) { return d.exec(); });
    return previous;
}

FolderBrowser SetFolderBrowser(FolderBrowser browser)
{
    FolderBrowser previous = BrowserSlot();
    // Unlike in SetRunner, an empty function leaves the current browser in place.
    if (browser)
        BrowserSlot() = std::move(browser);
    return previous;
}

bool BrowseForFolder(std::string& folder, const std::string& title, QWidget* /*owner*/, bool newFolderAllowed)
{
    const std::optional<std::string> chosen = BrowserSlot()(folder, title, newFolderAllowed);
    if (!chosen)
        return false;
    folder = *chosen;
    return true;
}

void FillLineTypeCombo(QComboBox* combo, std::int32_t selected)
{
    combo->clear();
    for (std::int32_t type = 0; type <= 2; ++type)
        combo->addItem(QString::fromStdString(GetLineTypeName(type)), type);
    // Items were added in type order, so a type is also its index. Qt selects the first item added
    // to an empty combo box, so −1 must be set explicitly to show no choice.
    combo->setCurrentIndex(selected >= 0 && selected <= 2 ? selected : -1);
}
