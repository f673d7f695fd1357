/*
 * Finds geoid and datum shift files by bare file name in product folders and, for geoids, in a
 * project's folders. The Search functions reduce a path to its name, choose a subfolder and try
 * candidates in order; the Find functions wrap them and drop the list of tried paths. The shared
 * search hands back the bare name when it finds nothing, so a non-empty result does not prove that
 * the file exists.
 */
#include "geodesy/legacy_projections/ModelFileSearch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/FileNameOf.h"
#include "core/ProductFolders.h"

namespace
{
bool Exists(const std::string& path)
{
    // With the error code, a failed lookup counts as absent instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// Backslashes are deleted, not converted, so an inner one joins its neighbours: "a\b" becomes
// "ab".
std::string WithoutBackslashes(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '\\'), s.end());
    return s;
}

/// Candidates in the shared folders: shared documents, common program
/// files, then the current directory.
std::string SearchShared(const std::string& name, std::string* tried, const std::string& sub)
{
    for (int kind : {25, 23, 22})
    {
        std::string folder;
        // A folder that cannot be determined is skipped and leaves no entry in tried.
        if (!Kve::GetProductFolder(kind, folder, false, false))
            continue;
        const std::string candidate = folder + "/" + sub + "/" + name;
        if (Exists(candidate))
            return candidate;
        if (tried)
            *tried += candidate + "\n";
    }
    return name;
}
} // namespace

std::string ExtractFileName(const std::string& path, bool withoutExtension)
{
    std::string name(Kve::FileNameOf(path, "\\/"));
    if (withoutExtension)
    {
        // Only the last extension goes: "a.b.grd" becomes "a.b", and ".grd" becomes empty.
        const auto dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string MakeFileNameWithExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return ExtractFileName(path, false);
    const std::string base = ExtractFileName(path, true);
    // "grd" and ".grd" both turn "egm.bin" into "egm.grd".
    return extension.front() == '.' ? base + extension : base + "." + extension;
}

std::string GetDefaultGeoidFolderName() { return "Geoid"; }

std::string GetDefaultShiftFolderName(const std::string& name)
{
    if (name.size() >= 3)
    {
        std::string e = name.substr(name.size() - 3);
        for (char& c : e)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The dot must stand right before the three letters: "conus.LAS" selects NadCon, "atlas"
        // does not.
        const bool dotted = name.size() >= 4 && name[name.size() - 4] == '.';
        if (dotted && (e == "las" || e == "los"))
            return "NadCon";
    }
    return "Shift";
}

std::string SearchGeoidFile(const std::string& path, std::string& tried,
                            const std::string& subFolder)
{
    const std::string name = ExtractFileName(path, false);
    // An empty name would make the candidate the folder itself, which could pass the existence
    // test.
    if (name.empty())
        return name;
    const std::string sub = WithoutBackslashes(subFolder.empty() ? GetDefaultGeoidFolderName()
                                                                 : subFolder);
    return SearchShared(name, &tried, sub);
}

std::string FindGeoidFile(const std::string& name, const std::string& subFolder)
{
    std::string tried;
    return SearchGeoidFile(name, tried, subFolder);
}

std::string SearchGeoidFileInProject(const std::string& path, std::string& tried,
                                     const IProjectModelFolders* project)
{
    const std::string name = ExtractFileName(path, false);
    if (name.empty())
        return name;
    const std::string shared = SearchGeoidFile(name, tried, "");
    // Needed because the shared search may return just the bare name, which is then accepted if it
    // exists relative to the current directory.
    if (Exists(shared))
        return shared;
    tried += shared + "\n";
    if (!project)
        return "";
    const std::string sub = WithoutBackslashes(project->GeoidSubFolder());
    // The alternate root is tried before the project folder, and only when the geoid folder is not
    // local.
    if (!project->GeoidFolderIsLocal() && !project->AlternateRoot().empty())
    {
        const std::string candidate = project->AlternateRoot() + "/" + sub + "/" + name;
        if (Exists(candidate))
            return candidate;
        tried += candidate + "\n";
    }
    const std::string candidate = project->ProjectFolder() + "/" + sub + "/" + name;
    if (Exists(candidate))
        return candidate;
    tried += candidate + "\n";
    return "";
}

std::string FindGeoidFileInProject(const std::string& name, const IProjectModelFolders* project)
{
    std::string tried;
    return SearchGeoidFileInProject(name, tried, project);
}

std::string SearchShiftFile(const std::string& path, const std::string& subFolder)
{
    const std::string name = ExtractFileName(path, false);
    if (name.empty())
        return name;
    const std::string sub =
        WithoutBackslashes(subFolder.empty() ? GetDefaultShiftFolderName(name) : subFolder);
    return SearchShared(name, nullptr, sub);
}

std::string FindShiftFile(const std::string& name)
{
    const std::string found = SearchShiftFile(name, "");
    // Turns the bare name of a failed search into an empty string, unlike FindGeoidFile, which
    // passes it on.
    return Exists(found) ? found : "";
}
