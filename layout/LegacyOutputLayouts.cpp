/*
 * Moves output layouts from an old folder to a new one and counts them. The version without
 * arguments finds the two product folders and hands them to the other, which lists the XML files,
 * passes over excluded names and names already taken, and moves a file only after it has loaded as
 * a layout.
 */
#include "layout/LegacyOutputLayouts.h"

#include "core/FileSystemUtilities.h"
#include "core/ProductFolders.h"
#include "layout/CRynexXml.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
// The installation's own layouts of two other output drivers stay put.
bool BelongsToAnotherDriver(const std::string& fileName)
{
    return fileName == "DrvDensityLog.xml" || fileName == "DrvAnalogDepth.xml";
}

bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (!error) return true;
    // Another file system: copy, then remove the original only once copied.
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error)) return false;
    std::filesystem::remove(from, error);
    return true;
}
} // namespace

int MoveLegacyOutputLayouts(const std::string& oldFolder, const std::string& newFolder)
{
    if (oldFolder.empty() || newFolder.empty() || !Kve::IsDirectory(oldFolder) || !Kve::IsDirectory(newFolder))
        return 0;
    std::vector<std::string> files;
    Kve::ListFilesRecursive(files, oldFolder, "*.xml", false, true);
    int moved = 0;
    for (const std::string& file : files)
    {
        const std::filesystem::path from(file);
        const std::filesystem::path to = std::filesystem::path(newFolder) / from.filename();
        // The check for an existing target must come before the move, as a rename can replace the
        // file there. Of two listed files with the same name, the second stays once the first has
        // moved.
        if (BelongsToAnotherDriver(from.filename().string()) || std::filesystem::exists(to)) continue;
        // A new object for each file keeps one load from affecting the next.
        CRynexXml layout;
        if (!layout.Load(file, -1)) continue;
        if (MoveFile(from, to)) ++moved;
    }
    return moved;
}

int MoveLegacyOutputLayouts()
{
    std::string oldFolder, newFolder;
    // The old folder is only looked up, while the new one is created when missing.
    if (!Kve::GetProductFolder(6, oldFolder, false, false)) return 0;
    if (!Kve::GetProductFolder(7, newFolder, true, false)) return 0;
    std::error_code error;
    // Two paths can lead to the same folder, for example through a link, and then there is nothing
    // to move. If the comparison fails it gives false and the folder checks of the other version
    // decide.
    if (std::filesystem::equivalent(oldFolder, newFolder, error)) return 0;
    return MoveLegacyOutputLayouts(oldFolder, newFolder);
}
