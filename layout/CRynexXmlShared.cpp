/*
 * Brings stored folder and file paths, which may use backslashes, into local form and checks or
 * compares them with the disk. An empty stored path fails both folder checks.
 */
#include "layout/CRynexXmlShared.h"

#include "layout/LayoutText.h"
#include "core/FileNameOf.h"
#include "core/StoredPathOnDisk.h"

#include <filesystem>
#include <system_error>

namespace LayoutXml
{

std::string FileNameOf(const std::string& path)
{
    return std::string(Kve::FileNameOf(path));
}

std::string LocalPath(std::string path)
{
    ReplaceAll(path, "\\", "/");
    return path;
}

bool IsExistingFolder(const std::string& stored)
{
    std::error_code error;
    return !stored.empty() && std::filesystem::is_directory(Kve::StoredPathOnDisk(LocalPath(stored)), error);
}

bool IsSameFolder(const std::string& stored, const std::string& disk)
{
    // Trailing slashes go but a lone "/" stays, so "/data/out//" compares as "/data/out" and the
    // root never becomes empty.
    const auto bare = [](std::string path) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    };
    return !stored.empty() && !disk.empty() &&
           EqualsNoCase(bare(Kve::StoredPathOnDisk(LocalPath(stored))), bare(LocalPath(disk)));
}

} // namespace LayoutXml
