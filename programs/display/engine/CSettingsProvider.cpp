/*
 * Turns the command line and the project's display folder into one of two modes, settings files or
 * registry, and hands out a user store and a shared store for the mode in force. Parsing sets the
 * mode, the names and the subfolder; the folder paths and registry keys are then built from these.
 * Stores are opened on first request and owned here, so a pointer given to a caller lasts only
 * until the store is replaced, saved or destroyed with the provider.
 */
#include "programs/display/engine/CSettingsProvider.h"

#include "core/CKVERegistry.h"
#include "core/FileSystemUtilities.h"
#include "core/ProductKeys.h"
#include "programs/display/engine/CKVESettings.h"
#include "session/CProjectSettings.h"

namespace Kve
{

namespace
{

// Project folder kind of the display settings ("Settings/Display").
constexpr std::uint32_t kDisplaySettingsKind = 2097152;
// Serves as the shared store's name in XML mode, as its folder name, and as its base key in
// registry mode.
const char* const kShared = "Shared";

} // namespace

std::string GetDisplaySettingsFolder()
{
    CProjectSettings project(1, 0);
    // Without a current project there is no display settings folder (the
    // folder kind would otherwise point below the file-system root).
    if (project.GetProjectFolder().empty())
        return {};
    return project.GetFolder(kDisplaySettingsKind, true);
}

CSettingsProvider::CSettingsProvider(int product, int module) : product_(product), module_(module)
{
    // The order matters: parsing decides useXmlFiles_ and sets the name and subfolder that
    // GetUserFile builds its paths from.
    ParseCommandLine();
    GetUserFile();
}

CSettingsProvider::CSettingsProvider(int product, int module, DisplayCommandLine commandLine,
                                     std::string displayFolder)
    : product_(product), module_(module), fixedCommandLine_(true), commandLine_(std::move(commandLine)),
      displayFolder_(std::move(displayFolder))
{
    // fixedCommandLine_ is already true here, so parsing keeps the given command line instead of
    // fetching the process's own.
    ParseCommandLine();
    GetUserFile();
}

CSettingsProvider::~CSettingsProvider()
{
    // A store that was never requested is null, and SaveStore then does nothing.
    if (useXmlFiles_)
    {
        SaveStore(user_, userFolder_);
        std::string shared;
        GetSharedFolder(shared);
        SaveStore(shared_, shared);
    }
}

std::string CSettingsProvider::DisplayFolder() const
{
    return fixedCommandLine_ ? displayFolder_ : GetDisplaySettingsFolder();
}

void CSettingsProvider::ParseCommandLine()
{
    if (!fixedCommandLine_)
        commandLine_ = DisplayCommandLine::OfProcess();
    // Settings files need a project to hold them; without one the store serves.
    useXmlFiles_ = commandLine_.useXmlFiles && !DisplayFolder().empty();
    name_ = commandLine_.name;
    if (useXmlFiles_)
        subFolder_ = commandLine_.subFolder;
}

void CSettingsProvider::GetUserFile()
{
    if (!useXmlFiles_)
        return;
    // No separator is added, because the display folder ends in '/': "P/" and "A" give "P/A".
    userFolder_ = DisplayFolder() + subFolder_;
    userFileName_ = MakeSettingsFileName(commandLine_.programName, name_);
}

std::string CSettingsProvider::KeyOf(const std::string& base, const std::string& section) const
{
    // Base "Main" with section "Colors" gives "Main\Colors"; an empty section gives just "Main".
    return section.empty() ? base : base + "\\" + section;
}

ISettingsProvider* CSettingsProvider::GetUserSettings(const std::string& section)
{
    section_ = section;
    if (useXmlFiles_)
    {
        // The cast fails for null and for a registry store, and a new file store is then made. On
        // reuse, pointers handed out earlier see the new section too, since they point to the same
        // object.
        if (auto* store = dynamic_cast<CKVESettings*>(user_.get()))
        {
            store->SetSection(section);
            return store;
        }
        auto store = std::make_unique<CKVESettings>(commandLine_.programName, name_, section);
        store->Load(userFolder_);
        user_ = std::move(store);
        return user_.get();
    }
    // The assignment destroys the previous store, so a pointer from an earlier call must no longer
    // be used.
    user_ = std::make_unique<CKVERegistry>(commandLine_.programName, KeyOf(name_, section), product_, module_);
    return user_.get();
}

ISettingsProvider* CSettingsProvider::GetSharedSettings(const std::string& section)
{
    section_ = section;
    if (useXmlFiles_)
    {
        if (auto* store = dynamic_cast<CKVESettings*>(shared_.get()))
        {
            store->SetSection(section);
            return store;
        }
        auto store = std::make_unique<CKVESettings>(commandLine_.programName, kShared, section);
        std::string folder;
        // Nothing is loaded when the shared folder does not exist yet; SaveStore creates it later.
        if (GetSharedFolder(folder))
            store->Load(folder);
        shared_ = std::move(store);
        return shared_.get();
    }
    shared_ = std::make_unique<CKVERegistry>(commandLine_.programName, KeyOf(kShared, section), product_, module_);
    return shared_.get();
}

bool CSettingsProvider::SaveStore(std::unique_ptr<ISettingsProvider>& store, const std::string& folder)
{
    auto* xml = dynamic_cast<CKVESettings*>(store.get());
    if (!useXmlFiles_ || !xml)
        return false;
    if (!IsDirectory(folder))
        CreateFolderPath(folder);
    const bool saved = xml->SaveToFolder(folder, false);
    // The store is dropped whether or not saving worked. The next request opens a new one and
    // loads it from the folder, and pointers to the old one are dead.
    store.reset();
    return saved;
}

bool CSettingsProvider::SaveUserSettings()
{
    return SaveStore(user_, userFolder_);
}

bool CSettingsProvider::SaveSharedSettings()
{
    std::string folder;
    GetSharedFolder(folder);
    return SaveStore(shared_, folder);
}

void CSettingsProvider::SetUseXmlFiles(bool on)
{
    if (!useXmlFiles_ && on)
    {
        // Only the user store is dropped. A registry store in shared_ may stay, as the cast in
        // GetSharedSettings replaces it on the next request.
        user_.reset();
        useXmlFiles_ = true;
        GetUserFile();
    }
    else if (useXmlFiles_ && !on)
    {
        // Changes are written out before the store is dropped, while userFolder_ still names their
        // place.
        if (auto* xml = dynamic_cast<CKVESettings*>(user_.get()))
            xml->SaveToFolder(userFolder_, false);
        user_.reset();
        useXmlFiles_ = false;
    }
}

void CSettingsProvider::DeleteUserSettings(const std::string& section)
{
    if (useXmlFiles_)
        return;
    const std::string key = KeyOf(name_, section);
    DeleteProductSettings(commandLine_.programName.c_str(), key.c_str(), 2, 2);
}

void CSettingsProvider::Refresh()
{
    ParseCommandLine();
    GetUserFile();
}

std::string CSettingsProvider::GetRegistryKeyName() const
{
    // Uses the section last requested from either getter: program "P", name "Main" and section
    // "Colors" give "P\Main\Colors".
    return commandLine_.programName + "\\" + KeyOf(name_, section_);
}

bool CSettingsProvider::GetSharedFolder(std::string& folder) const
{
    // The path is filled in even when the result is false; the saving code relies on this to
    // create the folder.
    folder = DisplayFolder() + kShared + "/";
    return IsDirectory(folder);
}

bool CSettingsProvider::GetVborFolder(std::string& folder) const
{
    folder = DisplayFolder() + subFolder_ + "/Vbor/" + name_ + "/";
    return IsDirectory(folder);
}

bool CSettingsProvider::GetVborRootFolder(std::string& folder) const
{
    folder = DisplayFolder() + subFolder_ + "/Vbor/";
    return IsDirectory(folder);
}

std::string CSettingsProvider::MakeVborFolder() const
{
    std::string folder;
    if (!GetVborFolder(folder))
        CreateFolderPath(folder);
    // The path is returned whether the folder was there, was created just now or could not be
    // created.
    return folder;
}

std::string CSettingsProvider::MakeVborRootFolder() const
{
    std::string folder;
    if (!GetVborRootFolder(folder))
        CreateFolderPath(folder);
    return folder;
}

std::string CSettingsProvider::GetVbulFolder() const
{
    return DisplayFolder() + subFolder_ + "/Vbul/" + name_ + "/";
}

} // namespace Kve
