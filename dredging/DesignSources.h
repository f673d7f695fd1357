#pragma once
// The design surfaces the calculator reads besides layered grids: the DTM of
// a terrain-engine project layer and the surface layer of a Bfz grid file.
// The calculator reaches them through these seams: terrain projects open
// through the terrain engine by default (CTerrainProjectDesign); a program
// that carries the Bfz document installs a Bfz opener.

#include <functional>
#include <memory>
#include <string>

namespace Kve::Dredging {

class IDesignTerrainProject
{
public:
    virtual ~IDesignTerrainProject() = default;
    virtual const std::string& GetFileName() const = 0;
    /// Links the DTM of a project layer; false when the layer has none.
    virtual bool LinkDtm(int layer) = 0;
    /// The linked DTM's elevation at (x, y); false outside it.
    virtual bool GetDtmElevation(double x, double y, double& elevation) = 0;
};

class IDesignBfzFile
{
public:
    virtual ~IDesignBfzFile() = default;
    virtual const std::string& GetFileName() const = 0;
    /// True when the layer is described as a valid surface.
    virtual bool IsValidSurfaceLayer(int layer) = 0;
    /// The surface height of the layer at (x, y); false without one.
    virtual bool GetSurfaceHeight(int layer, double x, double y, double& height) = 0;
};

/// Open a design source for a file; null when it cannot be opened.
using TerrainProjectOpener = std::function<std::unique_ptr<IDesignTerrainProject>(const std::string&)>;
using BfzFileOpener = std::function<std::unique_ptr<IDesignBfzFile>(const std::string&)>;

} // namespace Kve::Dredging
