/*
 * Looks up folders through the platform layer and hands them out as 8-bit text. Failures come back
 * as false or an empty string, except in SetCurrentFolder, which reports nothing.
 */
#include "core/KnownFolders.h"

#include "core/AnsiPath.h"
#include "core/FileSystemUtilities.h"
#include "core/PathText.h"
#include "platform/UserFolders.h"

#include <unistd.h>

#include <system_error>

namespace Kve
{
namespace
{

std::string KnownFolderText(int number)
{
    const auto folder = Platform::KnownFolderPath(number);
    return folder ? FsPathToAnsi(*folder) : std::string();
}

} // namespace

bool GetKnownFolderPath(int number, const std::string& sub, std::string& out, bool create)
{
    const auto folder = Platform::KnownFolderPath(number);
    if (!folder)
        return false;
    // From here on `out` is set even when the result is false, for instance when the folder is
    // missing and `create` is off.
    out = JoinPath(FsPathToAnsi(*folder), sub);
    if (IsDirectory(out))
        return true;
    return create && CreateFolderPath(out);
}

std::string GetTempFolderPath()
{
    std::string folder = FsPathToAnsi(Platform::TempFolder());
    // The empty test must come first, as back() on an empty string is undefined; an empty folder
    // becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string GetCurrentFolder(bool trailingSeparator)
{
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec)
        return {};
    std::string text = FsPathToAnsi(current);
    if (trailingSeparator && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

void SetCurrentFolder(const char* path)
{
    if (!path)
        return;
    const std::filesystem::path p = AnsiToFsPath(path);
    // A failed change is ignored and leaves the current directory as it was.
    [[maybe_unused]] const int rc = ::chdir(p.c_str());
}

std::string GetCommonProgramFilesFolder() { return KnownFolderText(Platform::kFolderProgramFilesCommon); }

std::string GetDocumentsFolder() { return KnownFolderText(Platform::kFolderPersonal); }

std::string GetLocalAppDataFolder(bool makerFolder)
{
    std::string folder = KnownFolderText(Platform::kFolderLocalAppData);
    // An unknown folder stays empty, so "KVE" is not created somewhere else.
    if (makerFolder && !folder.empty())
    {
        folder = JoinPath(folder, "KVE");
        if (!IsDirectory(folder))
            CreateFolderPath(folder);
    }
    return folder;
}

} // namespace Kve
