#include "layout/LayoutFolders.h"

#include "core/FileUtilities.h"
#include "core/ProductFolders.h"
#include "core/StoredPathOnDisk.h"
#include "layout/CRynexHeader.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutProject.h"
#include "layout/LayoutText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// A product folder, created when missing; else the fallback folder, used
// whether it exists or not.
std::string ProductFolderOr(int kind, int fallbackKind, const char* fallbackSub)
{
    std::string folder;
    if (Kve::GetProductFolder(kind, folder, true, false))
        return folder;
    folder.clear();
    Kve::GetProductFolderPath(fallbackKind, fallbackSub, folder, false, false);
    return folder;
}
} // namespace

std::string GetLayoutFolder(int kind, const LayoutProject& project)
{
    switch (kind)
    {
    case LayoutKindExport: return project.GetFolder(LayoutProject::kExportSettingsFolder);
    case LayoutKindDisplay: return project.GetFolder(LayoutProject::kDisplaySettingsFolder);
    case LayoutKindLogFile: return project.GetFolder(LayoutProject::kLogFileSettingsFolder);
    case LayoutKindDriver: return ProductFolderOr(7, 8, "");
    case LayoutKindController: return ProductFolderOr(16, 14, "XML");
    default: return {};
    }
}

bool CRynexXml::ListLayouts(int kind, CRynexHeaderList& list)
{
    list.RemoveAll();
    // (product folders are 8-bit paths, a project's are the disk's: the
    // disk's name of either)
    const std::string folder = Kve::StoredPathOnDisk(GetLayoutFolder(kind, Project()));
    std::vector<std::string> paths;
    std::error_code error;
    if (!folder.empty())
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.is_regular_file(error) && EqualsNoCase(entry.path().extension().string(), ".xml"))
                paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return ToLower(a) < ToLower(b); });
    // Files that are no layouts of the kind are skipped without a message;
    // a layout that does not load is told, with its reason.
    for (const std::string& path : paths)
    {
        CRynex::Clear();
        if (LoadQuietly(path, kind))
            list.headers.push_back(std::make_unique<CRynexHeader>(header));
        else if (std::string failure = LayoutListFailure(*this, path); !failure.empty())
            list.unreadable.push_back(std::move(failure));
    }
    return !list.headers.empty();
}

std::string LayoutListFailure(const CRynexXml& loaded, const std::string& path)
{
    std::string bytes;
    if (Kve::ReadWholeFile(path, bytes) != Kve::WholeFileRead::Read)
        return loaded.GetLoadFailure().empty() ? path + ": the file could not be read" : loaded.GetLoadFailure();
    // (the root tag in any of the encodings a layout file may have)
    const bool layoutFile = bytes.find("<tbl_Generic") != std::string::npos ||
                            bytes.find(std::string("<\0t\0b\0l\0_\0G", 11)) != std::string::npos;
    if (!layoutFile || (loaded.IsWellFormed() && loaded.header.kind != -1))
        return {};
    return loaded.GetLoadFailure();
}
