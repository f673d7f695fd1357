#include "core/ProductFolders.h"

#include "core/FileSystemUtilities.h"
#include "core/KnownFolders.h"
#include "core/MissingDataFile.h"
#include "core/PathHelpers.h"
#include "core/PathText.h"
#include "core/ProgramInfo.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Kve
{
namespace
{

struct FolderKind
{
    int root;
    const char* sub;
};

const std::map<int, FolderKind>& FolderKinds()
{
    static const std::map<int, FolderKind> kinds = {
        {0, {0, "/Drivers/Settings"}},
        {1, {1, ""}},
        {2, {1, "/Drivers/Settings"}},
        {3, {1, "/Drivers/Definitions/Input"}},
        {4, {0, "/Drivers/Definitions/Input"}},
        {5, {1, "/Ini Files"}},
        {6, {1, "/Drivers/Definitions/Output"}},
        {7, {0, "/Drivers/Definitions/Output"}},
        {8, {1, "/XML/Driver"}},
        {9, {1, "/Drivers"}},
        {10, {0, "/Drivers"}},
        {11, {1, ""}},
        {12, {1, "/XML/Eventing"}},
        {13, {0, "/Eventing"}},
        {14, {1, ""}},
        {15, {1, "/Settings"}},
        {16, {0, "/Settings"}},
        {17, {2, "/Drivers/Settings"}},
        {18, {3, "/Drivers/Settings"}},
        {19, {0, ""}},
        {20, {2, "/CadIcons"}},
        {21, {4, "/CadIcons"}},
        {22, {1, ""}},
        {23, {2, "/Geo"}},
        {24, {4, "/Geo"}},
        {25, {3, "/Geo"}},
        {26, {3, "/Geo/Geoid"}},
        {27, {1, "/XML/Driver/Tide"}},
        {28, {2, "/Tide"}},
        {29, {3, "/Tide"}},
        {30, {1, "/Drivers/Schema"}},
    };
    return kinds;
}

// The catalogue patterns select the file of that name directly in a folder
// because they are matched against whole paths.
const std::map<int, FileSearchDefinition>& SearchDefinitions()
{
    static const std::map<int, FileSearchDefinition> searches = {
        {0, {{"*/DRIVERS.IO", "*/DRIVERS.IO.json"}, {11, 9, 10}}},
        {1, {{"*.ini"}, {5, 3, 4}}},
        {2, {{"*.XML"}, {8, 6, 7}}},
        {3, {{"*.XML"}, {12, 13}}},
        {4, {{"*.json"}, {30}}},
    };
    return searches;
}

bool KnownRoot(int folder, const char* sub, std::string& out)
{
    // The folder is made when it is missing; a folder that cannot be made
    // (a machine-wide folder without the rights) still names the root, and
    // the kinds below it then report that they do not exist.
    std::string path;
    GetKnownFolderPath(folder, "", path, true);
    if (path.empty())
        return false;
    out = path + sub;
    return true;
}

std::string Slashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

bool GetProductRootFolder(int root, std::string& out)
{
    switch (root)
    {
    case 0: return KnownRoot(Platform::kFolderCommonDocuments, "/KVE/TOVRa", out);
    case 1: out = GetCurrentFolder(false); return true;
    case 2: return KnownRoot(Platform::kFolderProgramFilesCommon, "/KVE", out);
    case 3: return KnownRoot(Platform::kFolderCommonDocuments, "/KVE/Shared", out);
    case 4: return KnownRoot(Platform::kFolderProgramFilesCommonX86, "/KVE", out);
    default: out.clear(); return true;
    }
}

bool GetProductFolderPath(int kind, const std::string& sub, std::string& out, bool create,
                          bool trailingSeparator)
{
    const auto found = FolderKinds().find(kind);
    if (found == FolderKinds().end())
        return false;
    std::string path;
    if (!GetProductRootFolder(found->second.root, path) || path.empty())
        return false;
    path += found->second.sub;
    if (!sub.empty())
        path += "/" + sub;
    path = Slashes(path);
    if (create && !IsDirectory(path))
        CreateFolderPath(path);
    const bool exists = IsDirectory(path);
    if (trailingSeparator)
        path += '/';
    out = path;
    return exists;
}

bool GetProductFolder(int kind, std::string& out, bool create, bool trailingSeparator)
{
    return GetProductFolderPath(kind, "", out, create, trailingSeparator);
}

std::vector<int> GetDataFolderKinds() { return {4, 7, 13, 16, 17, 18, 19, 26, 29}; }

FileSearchDefinition GetFileSearchDefinition(int search)
{
    const auto found = SearchDefinitions().find(search);
    if (found == SearchDefinitions().end())
        throw std::invalid_argument("");
    return found->second;
}

void GetSearchFolders(int search, std::vector<std::string>& out)
{
    const auto found = SearchDefinitions().find(search);
    if (found == SearchDefinitions().end())
        return;
    for (int kind : found->second.folderKinds)
    {
        std::string folder;
        if (GetProductFolder(kind, folder, false, true))
            out.push_back(folder);
    }
}

void FindSearchFiles(int search, std::vector<std::string>& out, bool unique)
{
    const auto found = SearchDefinitions().find(search);
    if (found == SearchDefinitions().end())
        return;
    std::vector<std::string> folders;
    GetSearchFolders(search, folders);
    std::vector<std::string> files;
    for (const std::string& folder : folders)
        for (const std::string& pattern : found->second.patterns)
            find_files(files, folder, pattern, false, true);
    if (!unique)
    {
        out = std::move(files);
        return;
    }
    std::map<std::string, std::string> byName;
    for (const std::string& file : files)
        byName[path_filename(file)] = file;
    for (const auto& [name, file] : byName)
        out.push_back(file);
}

bool FindFileInFolderKinds(std::string& out, const std::vector<int>& kinds, const std::string& name)
{
    std::vector<std::string> folders;
    for (int kind : kinds)
    {
        std::string folder;
        if (GetProductFolderPath(kind, "", folder, false, true))
            folders.push_back(folder);
    }
    std::vector<std::string> found;
    if (!find_files_in_folders(found, folders, "*/" + name, false, true, true))
        return false;
    out = found.front();
    return true;
}

std::vector<std::string> ProgramDataFolders(const std::vector<int>& kinds)
{
    std::vector<std::string> folders;
    for (int kind : kinds)
    {
        const auto found = FolderKinds().find(kind);
        if (found == FolderKinds().end())
            continue;
        std::string folder;
        if (found->second.root == 1)
        {
            folder = GetModulePath(true);
            if (!folder.empty() && folder.back() == '/')
                folder.pop_back();
            folder += found->second.sub;
        }
        else if (!GetProductRootFolder(found->second.root, folder) || folder.empty())
            continue;
        else
            folder += found->second.sub;
        folders.push_back(Slashes(folder) + "/");
    }
    return folders;
}

bool FindProgramDataFile(std::string& out, const std::vector<int>& kinds, const std::string& name)
{
    const std::vector<std::string> folders = ProgramDataFolders(kinds);
    for (const std::string& folder : folders)
        if (FileExists((folder + name).c_str()))
        {
            out = folder + name;
            return true;
        }
    ReportMissingDataFile(name, folders);
    return false;
}

bool FindDriverSettingsFile(std::string& out, const std::string& name)
{
    return FindFileInFolderKinds(out, {2, 1, 8}, name);
}

} // namespace Kve
