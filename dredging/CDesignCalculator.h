#pragma once
// Compares measured heights with the active dredge design of a set-up: per
// footprint the design height there, the difference and a design state.
// Footprints are reduced to one per design cell before any lookup.

#include "dredging/CDredgingSetup.h"
#include "dredging/CModelCalcResult.h"
#include "dredging/DesignSources.h"
#include "geometry/CBinner.h"
#include "grids/GridBinCursor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKVEGrid;
class CChartDatumConverter;
struct sDatumTrafoSetup;

namespace Kve::Dredging {

enum DesignState : std::int32_t
{
    NotUsed = 0,
    Above = 1,
    OnTarget = 2,
    OverDredge = 3
};

struct DesignFootprintResult
{
    double x = 0.0;
    double y = 0.0;
    double designHeight = 0.0;
    double measuredHeight = 0.0;
    double difference = 0.0;
    std::int32_t designState = NotUsed;
};

class CDesignCalculator
{
public:
    /// The square cell size of terrain-project and Bfz designs.
    static constexpr double kSurfaceCellSize = 0.075;

    CDesignCalculator();
    virtual ~CDesignCalculator();
    CDesignCalculator(const CDesignCalculator&) = delete;
    CDesignCalculator& operator=(const CDesignCalculator&) = delete;

    /// How terrain projects and Bfz files are opened. Terrain projects open through
    /// the terrain engine by default; Bfz files have no default opener (such designs fail).
    void SetTerrainProjectOpener(TerrainProjectOpener opener) { m_openTerrain = std::move(opener); }
    void SetBfzFileOpener(BfzFileOpener opener) { m_openBfz = std::move(opener); }

    /// True when the design changed, false when it equals the current one.
    bool SetDesign(const CDredgingSetup& setup, const sDatumTrafoSetup* datum);
    bool Compute(const CModelCalcResult& footprints, std::vector<DesignFootprintResult>& out);
    bool ComputePoint(double x, double y, double z, DesignFootprintResult& out);
    bool ComputeManual(const CModelCalcResult& footprints, std::vector<DesignFootprintResult>& out) const;
    bool GetResolution(double& r) const;
    static void PickDeepest(const std::vector<DesignFootprintResult>& results, DesignFootprintResult& out);
    bool OpenGrid(const std::string& path, const sDatumTrafoSetup* datum);
    void CloseGrid();
    void CloseSources();

    /// Classifies a measured height against a found design height.
    DesignFootprintResult Classify(double x, double y, double measured, double design) const;

    const CDredgingSetup& GetSetup() const { return m_setup; }
    CKVEGrid& Grid() { return *m_grid; }

private:
    bool ComputeLayeredGrid(const CModelCalcResult& f, std::vector<DesignFootprintResult>& out);
    bool ComputeTerrain(const CModelCalcResult& f, std::vector<DesignFootprintResult>& out);
    bool ComputeBfz(const CModelCalcResult& f, std::vector<DesignFootprintResult>& out);
    /// Bins with `cellSize` cells centred on (cx, cy), keeping the lowest footprint per
    /// cell, and asks `lookup` for each kept footprint's design height.
    template <class Lookup>
    void BinAndClassify(const CModelCalcResult& f, double cx, double cy, double cellSize,
                        Lookup lookup, std::vector<DesignFootprintResult>& out);
    inline double RaiseToMinimum(double design) const;

    std::unique_ptr<CKVEGrid> m_grid;
    std::unique_ptr<CChartDatumConverter> m_datumConverter;
    std::unique_ptr<IDesignTerrainProject> m_terrainProject;
    std::unique_ptr<IDesignBfzFile> m_bfzFile;
    CDredgingSetup m_setup;
    TerrainProjectOpener m_openTerrain;
    BfzFileOpener m_openBfz;
    // Scratch space of Compute, kept across calls: the cells of one call's
    // footprints fill a grid of several MB, which a fresh binner would
    // allocate, fault in and regrow on every ping. The cells are used where
    // they lie in it.
    CBinner m_binner{0.0, 0.0, 1.0, 0, 1};
    // A layered-grid design is read at its finest levels, finest first.
    static constexpr int kDesignLevels = 4;
    CKVEGridBinCursor m_designBins[kDesignLevels];
};

} // namespace Kve::Dredging
