#pragma once
// Where the display program keeps its per-user and shared settings: XML
// settings files in the project's display settings folder when the
// controller started it (two arguments), else the settings store. A caller
// makes one for a task, takes a store, reads or writes, and deletes the
// provider, which saves the XML files (written aside and renamed).

#include "core/ISettingsProvider.h"
#include "programs/display/engine/DisplayCommandLine.h"

#include <memory>
#include <string>

namespace Kve
{

class CKVESettings;

/// The current project's display settings folder with a trailing '/';
/// empty when no project is current.
std::string GetDisplaySettingsFolder();

class CSettingsProvider
{
public:
    /// This process's command line and the current project's folder.
    CSettingsProvider(int product, int module);
    /// A given command line and display settings folder (trailing '/').
    CSettingsProvider(int product, int module, DisplayCommandLine commandLine, std::string displayFolder);
    virtual ~CSettingsProvider();
    CSettingsProvider(const CSettingsProvider&) = delete;
    CSettingsProvider& operator=(const CSettingsProvider&) = delete;

    /// Never null; owned by the provider. XML mode reuses the open store
    /// and moves its section; registry mode replaces the store.
    ISettingsProvider* GetUserSettings(const std::string& section);
    ISettingsProvider* GetSharedSettings(const std::string& section);
    void SetUseXmlFiles(bool on);
    bool SaveUserSettings();
    bool SaveSharedSettings();
    void DeleteUserSettings(const std::string& section);
    void Refresh();
    std::string GetRegistryKeyName() const;

    bool GetSharedFolder(std::string& folder) const;
    bool GetVborFolder(std::string& folder) const;
    bool GetVborRootFolder(std::string& folder) const;
    std::string MakeVborFolder() const;
    std::string MakeVborRootFolder() const;
    std::string GetVbulFolder() const;

    bool UsesXmlFiles() const { return useXmlFiles_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetUserFolder() const { return userFolder_; }
    const std::string& GetUserFileName() const { return userFileName_; }

private:
    void ParseCommandLine();
    void GetUserFile();
    std::string DisplayFolder() const;
    std::string KeyOf(const std::string& base, const std::string& section) const;
    bool SaveStore(std::unique_ptr<ISettingsProvider>& store, const std::string& folder);

    std::unique_ptr<ISettingsProvider> user_;
    std::unique_ptr<ISettingsProvider> shared_;
    bool useXmlFiles_ = false;
    std::string name_;
    std::string subFolder_;
    std::string section_;
    std::string userFolder_;
    std::string userFileName_;
    int product_;
    int module_;
    bool fixedCommandLine_ = false;
    DisplayCommandLine commandLine_;
    std::string displayFolder_;
};

} // namespace Kve
