// Where a chart datum's models come from: the model file search with the
// current project's folders, and temporary copies of project model files
// (extension pro) named after the calling thread:
//   <project>/TEMP/<thread id, 8 upper-case hex digits>_<file name>

#include "geodesy/legacy_survey/CChartDatum.h"

#include "geodesy/legacy_geoid/HeightModelChecks.h"
#include "geodesy/legacy_projections/ModelSettings.h"
#include "geodesy/legacy_survey/ProjectModelFolders.h"
#include "session/CProjectSettings.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
constexpr std::uint32_t kTempFolder = 0x2000;
}

// The path is returned even when the search fails; the status bit kGeoidModelProblem is what tells
// the caller, and a later success does not clear it here.
std::string CChartDatum::ResolveGeoidFile(bool fromList)
{
    std::string path = m_def.geoidFileName;
    if (!ResolveModelFile(path, m_def.geoidModelId, fromList))
        m_status |= kGeoidModelProblem;
    return path;
}

std::string CChartDatum::ResolveLevelFile(bool fromList)
{
    std::string path = m_def.levelFileName;
    if (!ResolveModelFile(path, m_def.levelModelId, fromList))
        m_status |= kLevelModelProblem;
    return path;
}

// An empty path counts as success, because a datum set up without this model has no file to look
// for. With fromList the name kept for the id replaces the path passed in.
bool CChartDatum::ResolveModelFile(std::string& path, std::int32_t id, bool fromList)
{
    if (fromList)
        path = GetModelFileName(id);
    if (path.empty())
        return true;
    EnsureProjectSettings();
    const ProjectModelFolders folders(m_settings);
    const bool found = ResolveProjectModelFile(id, path, &folders, 0) == 0;
    if (found && m_settings)
        CopyModelFileToTemp(path, id);
    return found;
}

bool CChartDatum::ResolveModelFileInProject(std::string& path, std::int32_t id, bool fromList)
{
    if (fromList)
        path = GetModelFileName(id);
    if (path.empty())
        return true;
    EnsureProjectSettings();
    const ProjectModelFolders folders(m_settings);
    // The search result overwrites the path, so an empty string here means the file was not found.
    path = FindGeoidFileInProject(path, &folders);
    if (!path.empty() && m_settings)
        CopyModelFileToTemp(path, id);
    return !path.empty();
}

bool CChartDatum::CopyModelFileToTemp(std::string& path, std::int32_t id)
{
    if (!IsTerrainProjectFile(path) || !m_settings)
        return false;
    char thread[16];
    // Thread id 4660 gives the prefix 00001234, so two threads opening the same model at once
    // write to different files.
    std::snprintf(thread, sizeof thread, "%08X", static_cast<unsigned>(::syscall(SYS_gettid)));
    const std::string target = m_settings->GetFolder(kTempFolder, false) + "/" + thread + "_" +
                               std::filesystem::path(path).filename().string();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    std::filesystem::copy_file(path, target, std::filesystem::copy_options::overwrite_existing, ec);
    path = target;
    // Id 998 sets bit 2 and id 999 sets bit 4; the bits accumulate, so both can be set.
    m_copyFlags |= id >= 999 ? 4u : 2u;
    return true;
}

bool CChartDatum::EnsureProjectSettings()
{
    if (!m_settings)
    {
        m_settings = new CProjectSettings(1, 0);
        m_ownsSettings = 1;
    }
    return m_settings != nullptr;
}

bool CChartDatum::ReleaseProjectSettings()
{
    // A borrowed settings object is neither deleted nor forgotten, so the result is true while one
    // is still attached.
    if (m_ownsSettings)
        delete m_settings;
    if (m_ownsSettings)
        m_settings = nullptr;
    m_ownsSettings = 0;
    return m_settings != nullptr;
}

// The object is borrowed: the caller keeps ownership and must keep it alive while this datum uses
// it.
bool CChartDatum::SetProjectSettings(CProjectSettings* settings)
{
    ReleaseProjectSettings();
    m_settings = settings;
    m_ownsSettings = 0;
    return m_settings != nullptr;
}

bool CChartDatum::UseProjectSettingsCopy(const CProjectSettings* settings)
{
    ReleaseProjectSettings();
    // Releasing leaves a borrowed pointer in place, so it is cleared here; a null source then ends
    // with no settings at all.
    m_settings = nullptr;
    if (!settings)
        return false;
    m_settings = new CProjectSettings(*settings, 1, 0);
    m_ownsSettings = 1;
    return true;
}
