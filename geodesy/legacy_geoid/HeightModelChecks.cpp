/*
 * Checks that the geoid and level models chosen by id are defined and usable and that their files
 * can be found, and splits, joins and edits combined ids. The model checks all go through RunCheck
 * and return bit flags, with 0 for no problem. The functions for combined ids can run the same
 * check on each part, silently and without a project. File names passed by reference may come back
 * resolved, even when a check fails.
 */
#include "geodesy/legacy_geoid/HeightModelChecks.h"

#include "geodesy/legacy_geoid/CGeoidInfo.h"

#include "core/Klog.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/legacy_projections/ModelSettings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

namespace
{
std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Extension(const std::string& file)
{
    const std::string name = ExtractFileName(file, false);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The message text is itself the format, so its only placeholder must be one for a string. As in
// FormatText, the first call measures and the second writes.
std::string NotFoundText(const std::string& name)
{
    const std::string format = GetSetupMessage(43003);
    const int n = std::snprintf(nullptr, 0, format.c_str(), name.c_str());
    std::string out(std::size_t(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, format.c_str(), name.c_str());
    return out;
}

// Log entries of the checks go to the log and, where the program shows
// them, to a message box.
constexpr std::int32_t kReportFlags = 1;

// A model id that the model source does not know leaves the heights without
// that model. Set-ups are checked again and again, so each id is reported
// once.
void ReportUndefinedModel(int id)
{
    static std::mutex lock;
    static std::set<int> reported;
    {
        // The lock covers only the set and is released before logging, so a slow log or an open
        // message box does not hold up other threads.
        const std::lock_guard guard(lock);
        if (!reported.insert(id).second)
            return;
    }
    Klog::WriteWithFlags(kReportFlags, Klog::Warning,
                         "Height model %d is not defined by the model source; its heights are not applied.",
                         id);
}

struct ModelCheck
{
    bool defined, usable, found;
    CGeoidInfo info;
};

// The file works in both directions. A model with its own file overwrites it, while a model with a
// project file takes the caller's name, resolves it and stores it in the record. This happens
// before IsUsable and ResolveFile, so both see the project's file.
ModelCheck RunCheck(int id, std::string& file, const IProjectModelFolders* project)
{
    ModelCheck c{false, false, false, CGeoidInfo(id)};
    if (!IsProjectFileMethod(c.info.CalcOption))
        file = c.info.GeoidFile;
    else if (!file.empty())
    {
        // The result can be ignored: on failure the name is kept, and ResolveFile below decides
        // whether the file is found.
        ResolveProjectModelFile(id, file, project, 0);
        c.info.GeoidFile = file;
    }
    // A model counts as defined only if the loaded record carries the id that was asked for.
    c.defined = c.info.Id == id;
    c.usable = c.info.IsUsable();
    // An empty name counts as found, as there is no file to look for.
    c.found = file.empty() || c.info.ResolveFile(file, project);
    return c;
}

bool Fails(int id) { return CheckGeoidModelId(id, nullptr, 0) != 0; }
} // namespace

// An empty name succeeds, as nothing needs resolving. The first parameter, the id, is not used.
std::uint32_t ResolveProjectModelFile(int, std::string& file, const IProjectModelFolders* project,
                                      int)
{
    if (file.empty())
        return 0;
    const std::string ext = GetProjectGeoidFileExt();
    // Only the three letters after the dot are replaced, so with the extension "abc" the name
    // "site.PRO" becomes "site.abc".
    if (Lower(Extension(file)) == "pro" && Lower(ext) != "pro")
        file = file.substr(0, file.size() - 3) + ext;
    const std::string copy = file;
    file = FindGeoidFileInProject(file, project);
    if (file.empty())
    {
        // Restores the name for messages and later searches. It is the one after the change of
        // extension, not necessarily the caller's.
        file = copy;
        return 0x400;
    }
    return 0;
}

// Here 0x400 stands for the geoid file and 0x800 for the level file, unlike in CheckHeightModels,
// where 0x400 covers both. With both names empty the result is 1 whatever the ids are. An id that
// calls for a file fails at once if its name is empty.
std::uint32_t ResolveHeightModelFiles(int geoidId, int levelId, std::string& geoidFile,
                                      std::string& levelFile,
                                      const IProjectModelFolders* project, int)
{
    if (geoidFile.empty() && levelFile.empty())
        return 0x1;
    std::uint32_t result = 0;
    if (geoidId >= 2 && (geoidFile.empty() || ResolveProjectModelFile(geoidId, geoidFile, project, 0)))
        result = 0x400;
    if (levelId > 1000 && (levelFile.empty() || ResolveProjectModelFile(levelId, levelFile, project, 0)))
        result |= 0x800;
    return result;
}

// An undefined model ends the check with 0x40, also for a level id, before usability or file
// matter. Only report level 1 writes to the log; the flags do not depend on it.
std::uint32_t CheckGeoidModel(int id, std::string& file, const IProjectModelFolders* project,
                              int reportLevel)
{
    ModelCheck c = RunCheck(id, file, project);
    if (!c.defined)
    {
        if (reportLevel == 1)
            ReportUndefinedModel(id);
        return 0x40;
    }
    if (c.usable && c.found)
        return 0;
    if (reportLevel == 1)
    {
        const std::string name = !c.usable ? c.info.GeoidFile : ExtractFileName(file, false);
        const std::string text = NotFoundText(name) + "\n" + GetSetupMessage(43008) + "\n\n" +
                                 GetSetupMessage(43001);
        Klog::WriteWithFlags(kReportFlags, Klog::Warning, "%s", text.c_str());
    }
    return 0x400;
}

std::uint32_t CheckGeoidModelId(int id, const IProjectModelFolders* project, int reportLevel)
{
    std::string file;
    return CheckGeoidModel(id, file, project, reportLevel);
}

// Unlike CheckGeoidModel, this goes on after a problem and collects all flags: an undefined geoid
// model (0x40) and a missing level file (0x400) give at least 0x440. Any report level but 0 fills
// the text, and only 1 logs it. The file names are copies, so resolved paths do not reach the
// caller.
std::uint32_t CheckHeightModels(int geoidId, int levelId, std::string geoidFile,
                                std::string levelFile, const IProjectModelFolders* project,
                                std::string& text, int reportLevel)
{
    text.clear();
    std::uint32_t flags = 0;
    auto check = [&](int id, std::string& file, std::uint32_t undefined) {
        ModelCheck c = RunCheck(id, file, project);
        if (!c.defined)
        {
            flags |= undefined;
            if (reportLevel == 1)
                ReportUndefinedModel(id);
        }
        if (!c.usable)
        {
            flags |= 0x400;
            if (reportLevel != 0)
                text += NotFoundText(c.info.GeoidFile) + "\n";
        }
        if (!c.found)
        {
            flags |= 0x400;
            if (reportLevel != 0)
                text += NotFoundText(ExtractFileName(file, false)) + "\n";
        }
    };
    // Geoid ids up to 1 and level ids up to 1000 are not checked and add no flags.
    if (geoidId > 1)
        check(geoidId, geoidFile, 0x40);
    if (levelId > 1000)
        check(levelId, levelFile, 0x80);
    if (!text.empty())
    {
        text += GetSetupMessage(43008) + "\n\n" + GetSetupMessage(43001);
        if (reportLevel == 1)
            Klog::WriteWithFlags(kReportFlags, Klog::Warning, "%s", text.c_str());
    }
    return flags;
}

std::uint32_t CheckHeightModelFiles(int geoidId, int levelId, const std::string& geoidFile,
                                    const std::string& levelFile,
                                    const IProjectModelFolders* project, int reportLevel)
{
    std::string dropped;
    return CheckHeightModels(geoidId, levelId, geoidFile, levelFile, project, dropped, reportLevel);
}

std::uint32_t UsesHeightModels(int geoidId, int levelId, const std::string& geoidFile,
                               const std::string& levelFile, const IProjectModelFolders* project,
                               int reportLevel)
{
    if (geoidId <= 1 && levelId <= 1000)
        return 0;
    // Bit 4 says that at least one id calls for a model. Problems are added only when reporting is
    // on: a missing geoid file then gives 0x404, and otherwise the result stays 4.
    std::uint32_t flags = 4;
    if (reportLevel != 0)
        flags |= CheckHeightModelFiles(geoidId, levelId, geoidFile, levelFile, project, reportLevel);
    return flags;
}

// Both parts are set even when the check fails, so the result must be tested before they are used.
bool SplitHeightModelId(std::int32_t combined, std::int32_t& geoid, std::int32_t& level, bool check)
{
    geoid = GetGeoidModelId(combined);
    level = GetLevelModelId(combined);
    return !check || (!Fails(geoid) && !Fails(level));
}

// Built in stages, so a failure leaves a defined value: 0 if the geoid model fails, or the geoid
// id joined with level 1000 if the level model fails.
bool JoinHeightModelId(std::int32_t& combined, std::int32_t geoid, std::int32_t level, bool check)
{
    combined = 0;
    if (check && Fails(geoid))
        return false;
    combined = MakeHeightModelId(geoid, 1000);
    if (check && Fails(level))
        return false;
    combined = MakeHeightModelId(geoid, level);
    return true;
}

bool GetCheckedGeoidModelId(std::int32_t combined, std::int32_t& geoid, bool check)
{
    geoid = GetGeoidModelId(combined);
    return !check || !Fails(geoid);
}

bool GetCheckedLevelModelId(std::int32_t combined, std::int32_t& level, bool check)
{
    level = GetLevelModelId(combined);
    return !check || !Fails(level);
}

bool ReplaceGeoidModelId(std::int32_t& combined, std::int32_t geoid, bool check)
{
    // The level part is read before the combined id is overwritten. If the check fails, the
    // combined id keeps only that part. ReplaceLevelModelId does the same with the geoid part.
    const std::int32_t level = GetLevelModelId(combined);
    combined = level;
    if (check && Fails(geoid))
        return false;
    combined = MakeHeightModelId(geoid, level);
    return true;
}

bool ReplaceLevelModelId(std::int32_t& combined, std::int32_t level, bool check)
{
    const std::int32_t geoid = GetGeoidModelId(combined);
    combined = geoid;
    if (check && Fails(level))
        return false;
    combined = MakeHeightModelId(geoid, level);
    return true;
}

double GetModelStDev(int id) { return CGeoidInfo(id).StDev; }

// Adds the two deviations as independent errors: 0.03 and 0.04 give 0.05. Ids below each range are
// raised to 0 and 1000 first.
double GetHeightModelsStDev(int geoidId, int levelId)
{
    const double g = CGeoidInfo(geoidId < 0 ? 0 : geoidId).StDev;
    const double l = CGeoidInfo(levelId < 1000 ? 1000 : levelId).StDev;
    return std::sqrt(g * g + l * l);
}

double GetHeightModelStDev(std::int32_t combined)
{
    return GetHeightModelsStDev(GetGeoidModelId(combined), GetLevelModelId(combined));
}

std::int32_t GetModelFileDatum(int id) { return CGeoidInfo(id).FileDatum; }
std::string GetModelFileName(int id) { return CGeoidInfo(id).GeoidFile; }

bool GeoidModelCheckPasses(int id, std::string& file, const IProjectModelFolders* project)
{
    return CheckGeoidModel(id, file, project, 0) == 0;
}

// The id passed is 0 because the resolver ignores it. An empty name passes as well.
bool ProjectModelFileResolves(std::string& file, const IProjectModelFolders* project)
{
    return ResolveProjectModelFile(0, file, project, 0) == 0;
}
