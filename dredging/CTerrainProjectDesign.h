#pragma once
// The terrain-project design: the DTM of a layer of a terrain-engine
// project, read through the engine's project adapter.

#include "dredging/DesignSources.h"

#include <memory>
#include <string>

class CTMProjectFile;

namespace Kve::Dredging {

class CTerrainProjectDesign : public IDesignTerrainProject
{
public:
    /// Opens an existing project; null when the file is missing or the engine refuses it.
    static std::unique_ptr<IDesignTerrainProject> Open(const std::string& path);

    ~CTerrainProjectDesign() override;
    CTerrainProjectDesign(const CTerrainProjectDesign&) = delete;
    CTerrainProjectDesign& operator=(const CTerrainProjectDesign&) = delete;

    const std::string& GetFileName() const override { return m_fileName; }
    bool LinkDtm(int layer) override;
    bool GetDtmElevation(double x, double y, double& elevation) override;

private:
    CTerrainProjectDesign(std::string fileName, std::unique_ptr<CTMProjectFile> project);

    std::string m_fileName;
    std::unique_ptr<CTMProjectFile> m_project;
    int m_dtm = -1;
};

} // namespace Kve::Dredging
