#include "dredging/CTerrainProjectDesign.h"

#include "cad/engine/CTMProjectFile.h"

#include <filesystem>

namespace Kve::Dredging {

std::unique_ptr<IDesignTerrainProject> CTerrainProjectDesign::Open(const std::string& path)
{
    // The project adapter creates a missing project; a design must never
    // leave an empty project behind where the named one was expected.
    std::error_code ec;
    if (path.size() < 4 || !std::filesystem::is_regular_file(path, ec))
        return nullptr;
    // Attribute definitions loaded, no message boxes (the calculator runs
    // inside an online program), a default layer for a new project.
    auto project = std::make_unique<CTMProjectFile>(path.c_str(), 1, 0, 1);
    if (project->m_nLastError != 0)
        return nullptr;
    return std::unique_ptr<IDesignTerrainProject>(new CTerrainProjectDesign(path, std::move(project)));
}

CTerrainProjectDesign::CTerrainProjectDesign(std::string fileName, std::unique_ptr<CTMProjectFile> project)
    : m_fileName(std::move(fileName)), m_project(std::move(project))
{
}

CTerrainProjectDesign::~CTerrainProjectDesign() = default;

bool CTerrainProjectDesign::LinkDtm(int layer)
{
    m_dtm = -1;
    if (layer < 0 || layer >= m_project->GetLayerCount())
        return false;
    int dtm = -1;
    if (!m_project->LinkDtm(layer, &dtm))
        return false;
    m_dtm = dtm;
    return true;
}

bool CTerrainProjectDesign::GetDtmElevation(double x, double y, double& elevation)
{
    return m_dtm >= 0 && m_project->GetDtmElevation(m_dtm, x, y, &elevation);
}

} // namespace Kve::Dredging
