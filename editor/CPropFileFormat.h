#pragma once
// Kind 7: where an output writes its files, a folder and a file-name
// pattern, with the name the pattern gives now. The sheet's file-name
// members carry the full path and the two time flags in and out.

#include "editor/CMaskFormatPage.h"
#include "editor/FileNameSample.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CPropFileFormat : public CMaskFormatPage
{
    Q_OBJECT
public:
    explicit CPropFileFormat(CSheetFormatSpecifier& sheet);

    void InitDialog() override;
    void SetActive() override;
    bool Apply() override;

    QLineEdit* FolderEdit() const { return m_folder; }
    QCheckBox* UtcBox() const { return m_utc; }
    QCheckBox* StaticBox() const { return m_static; }
    QPushButton* BrowseButton() const { return m_browse; }

    /// Picks a folder starting from the given one; false when cancelled.
    using FolderBrowser = std::function<bool(std::string& folder)>;
    void SetFolderBrowser(FolderBrowser browser) { m_browser = std::move(browser); }

protected:
    void Preview() override;

private:
    void Browse();

    FileNameSampler m_sampler;
    char m_separator = '\\';
    QLineEdit* m_folder;
    QPushButton* m_browse;
    QCheckBox* m_utc;
    QCheckBox* m_static;
    FolderBrowser m_browser;
};
