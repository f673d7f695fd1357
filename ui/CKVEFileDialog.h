#pragma once
// The file dialog of all programs: a non-native QFileDialog whose initial
// folder, default extension and filter may come from the project settings
// for a file type, and which can keep the user in its initial folder
// (folders hidden from the list, the folder navigation switched off).
// Beside it: choosing a folder, and the line-type choice of a combo box.

#include <QFileDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;

/// What the project settings give for one file type.
struct ProjectFileType
{
    std::string folder;
    std::string extension;
    std::string filter; // "|"-separated: text|patterns|...||
};
/// The project settings' answer for a file type (nullopt: unknown).
using ProjectFileTypes = std::function<std::optional<ProjectFileType>(std::uint32_t type)>;

class CKVEFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr std::uint32_t kAllowMultiSelect = 0x200;

    CKVEFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                   std::uint32_t flags, const std::string& filter, QWidget* parent = nullptr);

    /// The project settings the file types are looked up in (borrowed).
    void SetProjectSettings(ProjectFileTypes settings) { m_settings = std::move(settings); }
    void SetFileType(std::uint32_t type, bool navigationAllowed, bool setFilter);
    void SetInitialFolder(const std::string& folder, bool navigationAllowed);
    void GetPathNames(std::vector<std::string>& paths) const;
    /// Runs the dialog modally (tests replace the runner).
    int DoModal();

    bool NavigationAllowed() const { return m_navigationAllowed; }
    std::string PresetFileName() const { return m_fileName; }
    std::uint32_t FileType() const { return m_fileType; }

    /// The filter's "|" form as Qt's name filters.
    static QStringList NameFilters(const std::string& filter);

    using Runner = std::function<int(CKVEFileDialog&)>;
    static Runner SetRunner(Runner runner);

private:
    void ReduceFileName();
    void ApplyLock();

    ProjectFileTypes m_settings;
    std::uint32_t m_fileType = 0;
    bool m_navigationAllowed = true;
    std::string m_fileName;
    std::string m_initialFolder;
    std::string m_defaultExtension;
    std::string m_filter;
};

/// Lets the user pick a folder starting at `folder`; on a choice `folder`
/// becomes it and the answer is true; a cancel keeps the caller's text.
bool BrowseForFolder(std::string& folder, const std::string& title, QWidget* owner, bool newFolderAllowed);
using FolderBrowser = std::function<std::optional<std::string>(const std::string& start, const std::string& title,
                                                               bool newFolderAllowed)>;
FolderBrowser SetFolderBrowser(FolderBrowser browser);

/// "Point", "Single Line", "Route" with their types 0, 1, 2 as item data;
/// the entry of `selected` is selected (none outside 0 to 2).
void FillLineTypeCombo(QComboBox* combo, std::int32_t selected);
