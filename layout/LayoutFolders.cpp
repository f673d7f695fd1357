#include "layout/LayoutFolders.h"

#include "layout/CRynexHeader.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutProject.h"
#include "layout/LayoutText.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The product's folder in the machine's shared documents.
fs::path SharedDataRoot()
{
    const auto documents = Kve::Platform::KnownFolderPath(Kve::Platform::kFolderCommonDocuments);
    return documents.value_or(fs::path(".")) / "Kve" / "TOVRa";
}
} // namespace

std::string GetLayoutProductFolder(int kind, bool create)
{
    std::error_code error;
    fs::path folder;
    switch (kind)
    {
    case 7: folder = SharedDataRoot() / "Drivers" / "Definitions" / "Output"; break;
    case 8: folder = fs::current_path(error) / "XML" / "Driver"; break;
    case 14: folder = fs::current_path(error); break;
    case 16: folder = SharedDataRoot() / "Settings"; break;
    default: return {};
    }
    if (create && !fs::is_directory(folder, error))
        fs::create_directories(folder, error);
    return fs::is_directory(folder, error) ? folder.string() : std::string();
}

std::string GetLayoutFolder(int kind, const LayoutProject& project)
{
    switch (kind)
    {
    case LayoutKindExport: return project.GetFolder(LayoutProject::kExportSettingsFolder);
    case LayoutKindDisplay: return project.GetFolder(LayoutProject::kDisplaySettingsFolder);
    case LayoutKindLogFile: return project.GetFolder(LayoutProject::kLogFileSettingsFolder);
    case LayoutKindDriver:
    {
        const std::string folder = GetLayoutProductFolder(7, true);
        if (!folder.empty())
            return folder;
        std::error_code error;
        return (fs::current_path(error) / "XML" / "Driver").string();
    }
    case LayoutKindController:
    {
        const std::string folder = GetLayoutProductFolder(16, true);
        if (!folder.empty())
            return folder;
        std::error_code error;
        return (fs::current_path(error) / "XML").string();
    }
    default: return {};
    }
}

bool CRynexXml::ListLayouts(int kind, CRynexHeaderList& list)
{
    list.RemoveAll();
    const std::string folder = GetLayoutFolder(kind, Project());
    std::vector<std::string> paths;
    std::error_code error;
    if (!folder.empty())
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.is_regular_file(error) && EqualsNoCase(entry.path().extension().string(), ".xml"))
                paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return ToLower(a) < ToLower(b); });
    // Files that are no layouts of the kind are skipped without a message.
    reportFailures_ = false;
    for (const std::string& path : paths)
    {
        if (!Load(path, kind))
            continue;
        list.headers.push_back(std::make_unique<CRynexHeader>(header));
    }
    reportFailures_ = true;
    return !list.headers.empty();
}
