/*
 * Finds a design height for measured footprints from a manual depth, a layered grid, a terrain
 * project or a Bfz file, and rates the difference. SetDesign comes first: it opens the source the
 * design names and keeps it open for later calls. Compute then picks the method for the design
 * type; the three file-based methods differ in cell size, cell origin and lookup, and share the
 * binning and rating. The binner and grid cursors are members reused by each call, so one
 * calculator must not run two computations at the same time.
 */
#include "dredging/CDesignCalculator.h"

#include "dredging/CTerrainProjectDesign.h"
#include "geodesy/legacy_survey/CChartDatumConverter.h"
#include "geometry/CBinner.h"
#include "grids/CKVEGrid.h"

#include <algorithm>

namespace Kve::Dredging {

namespace {

// Tolerances are compared with this slack so that a difference equal to a
// tolerance in decimal (5.2 - 5.0 against 0.2) counts as on target.
constexpr double kToleranceSlack = 1e-9;

// The classification of Classify, which the per-cell loops call inline.
DesignFootprintResult ClassifyAgainst(const CDredgingDesign& d, double x, double y, double measured, double design)
{
    DesignFootprintResult r;
    r.x = x;
    r.y = y;
    r.designHeight = design;
    r.measuredHeight = measured;
    r.difference = measured - design;
    // The sign tests keep a zero difference on target even if a tolerance is negative. For
    // example, -10.5 measured against -10.0 gives -0.5, which is OverDredge with toleranceBelow
    // 0.3 and OnTarget with 0.6.
    if (r.difference > 0 && r.difference > d.toleranceAbove + kToleranceSlack)
        r.designState = Above;
    else if (r.difference < 0 && r.difference < -(d.toleranceBelow + kToleranceSlack))
        r.designState = OverDredge;
    else
        r.designState = OnTarget;
    return r;
}

} // namespace

// The converter gets a raw pointer to the grid, so m_grid has to be declared before
// m_datumConverter: it is then built first and destroyed last.
CDesignCalculator::CDesignCalculator()
    : m_grid(std::make_unique<CKVEGrid>()),
      m_datumConverter(std::make_unique<CChartDatumConverter>(m_grid.get())),
      m_openTerrain(&CTerrainProjectDesign::Open)
{
    m_grid->Close();
}

CDesignCalculator::~CDesignCalculator() { CloseSources(); }

DesignFootprintResult CDesignCalculator::Classify(double x, double y, double measured,
                                                  double design) const
{
    return ClassifyAgainst(m_setup.design, x, y, measured, design);
}

// The higher of the two heights wins. With a manual depth of -10.0, a design of -12.0 becomes
// -10.0 and one of -8.0 stays. Only designs found by a lookup pass through here.
inline double CDesignCalculator::RaiseToMinimum(double design) const
{
    const auto& d = m_setup.design;
    return d.manualDepthIsMinimum ? std::max(design, d.manualDepth) : design;
}

bool CDesignCalculator::SetDesign(const CDredgingSetup& s, const sDatumTrafoSetup* datum)
{
    // Only the design part is compared. When it is equal, the stored set-up and the open source
    // stay as they are, whatever else is passed in.
    if (s.design == m_setup.design)
        return false;
    if (s.design.type != m_setup.design.type)
        CloseSources();
    const std::string& file = s.design.fileName;
    switch (s.design.type) {
    case LayeredGrid:
        // A change of tolerance or layer alone keeps the open file; it is opened again only for
        // another name or when it is closed.
        if (m_grid->GetName() != file || !m_grid->IsOpen())
            OpenGrid(file, datum);
        break;
    case TerrainProject:
        if (!m_terrainProject || m_terrainProject->GetFileName() != file) {
            CloseSources();
            if (m_openTerrain)
                m_terrainProject = m_openTerrain(file);
        }
        break;
    case BfzGrid:
        if (!m_bfzFile || m_bfzFile->GetFileName() != file) {
            CloseSources();
            // Without an opener the pointer stays null, and ComputeBfz returns false on it.
            if (m_openBfz)
                m_bfzFile = m_openBfz(file);
        }
        break;
    default:
        break;
    }
    // Stored even when the file could not be opened. The return value reports a changed design,
    // not a usable one; that shows in the result of Compute.
    m_setup = s;
    return true;
}

bool CDesignCalculator::OpenGrid(const std::string& path, const sDatumTrafoSetup* datum)
{
    m_datumConverter->SetDatum(datum);
    m_grid->Close();
    if (m_grid->Open(path, true, false))
        m_datumConverter->UpdateCallbacks();
    return m_grid->IsOpen();
}

void CDesignCalculator::CloseGrid() { m_grid->Close(); }

void CDesignCalculator::CloseSources()
{
    m_grid->Close();
    m_terrainProject.reset();
    m_bfzFile.reset();
}

// Gives one result per footprint in the same order, without binning, so no reference footprint is
// needed here.
bool CDesignCalculator::ComputeManual(const CModelCalcResult& f,
                                      std::vector<DesignFootprintResult>& out) const
{
    out.clear();
    for (const auto& p : f.footprints)
        out.push_back(Classify(p.x, p.y, p.z, m_setup.design.manualDepth));
    return true;
}

bool CDesignCalculator::Compute(const CModelCalcResult& f, std::vector<DesignFootprintResult>& out)
{
    bool ok = false;
    switch (m_setup.design.type) {
    case ManualDepth: return ComputeManual(f, out);
    case LayeredGrid: ok = ComputeLayeredGrid(f, out); break;
    case BfzGrid: ok = ComputeBfz(f, out); break;
    default: ok = ComputeTerrain(f, out); break;
    }
    // The methods return false before they touch the list, so results of an earlier call have to
    // be removed here.
    if (!ok)
        out.clear();
    return ok;
}

template <class Lookup>
void CDesignCalculator::BinAndClassify(const CModelCalcResult& f, double cx, double cy,
                                       double cellSize, Lookup lookup,
                                       std::vector<DesignFootprintResult>& out)
{
    m_binner.Reset(cx, cy, cellSize, 0, 1);
    // The cells of footprints a few ahead are fetched while one is added:
    // in random order and across a swath each footprint meets a cell far
    // from the last one's.
    constexpr std::size_t kAhead = 8;
    const std::size_t n = f.footprints.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The last eight footprints have nothing left to fetch ahead.
        if (i + kAhead < n)
            m_binner.Prefetch(f.footprints[i + kAhead].x, f.footprints[i + kAhead].y);
        m_binner.Add(f.footprints[i].x, f.footprints[i].y, f.footprints[i].z, static_cast<std::int32_t>(i));
    }
    out.clear();
    out.reserve(m_binner.CellCount());
    m_binner.TakeCells([&](const CBinner::Cell& cell) {
        double design = 0.0;
        if (lookup(cell, design)) {
            out.push_back(ClassifyAgainst(m_setup.design, cell.x, cell.y, cell.value, RaiseToMinimum(design)));
        } else {
            // No design height here: the cell is still reported with its position and measured
            // height, and its state stays NotUsed.
            DesignFootprintResult r;
            r.x = cell.x;
            r.y = cell.y;
            r.measuredHeight = cell.value;
            out.push_back(r);
        }
    });
}

bool CDesignCalculator::ComputeLayeredGrid(const CModelCalcResult& f,
                                           std::vector<DesignFootprintResult>& out)
{
    const int layer = m_setup.design.layerIndex;
    sFootPrint ref;
    if (!m_grid->IsOpen() || m_grid->GetCellMode() != 0 || layer < 0 ||
        layer >= m_grid->GetLayerCount() || !f.GetReference(ref))
        return false;
    int tileColumn = 0, tileRow = 0, c = 0, r = 0;
    // The reference footprint must lie on the grid, since the bin that holds it fixes where the
    // binner's cells lie.
    if (!m_grid->PointToTile(0, ref.x, ref.y, tileColumn, tileRow) ||
        !m_grid->PointToBin(layer, 0, ref.x, ref.y, c, r))
        return false;
    double originX = 0.0, originY = 0.0;
    // Centring the binner on a bin centre, with the cell size of level 0, makes its cells coincide
    // with the grid's finest bins.
    m_grid->BinCentre(0, tileColumn, tileRow, c, r, originX, originY);
    const CKVEGridCodec& codec = m_grid->GetLayerCodec(layer);
    for (int level = 0; level < kDesignLevels; ++level)
        m_designBins[level].Start(*m_grid, layer, level);
    auto lookup = [&](const CBinner::Cell& cell, double& design) {
        // The first level with a record whose lowest flag bit is set gives the height. If level 0
        // has no such record and level 1 has one, the mean of level 1 is used.
        for (CKVEGridBinCursor& bins : m_designBins) {
            std::uint8_t flags = 0;
            // Asked at the cell's centre and not at the kept footprint, because the record stands
            // for the whole bin.
            const unsigned char* record = bins.RecordAt(cell.centreX, cell.centreY);
            if (record != nullptr && codec.GetByte(record, GridField::Flags, flags) && (flags & 1) != 0) {
                design = codec.Mean(record);
                return true;
            }
        }
        return false;
    };
    BinAndClassify(f, originX, originY, m_grid->GetLevelCellSize(0), lookup, out);
    return true;
}

bool CDesignCalculator::ComputeTerrain(const CModelCalcResult& f, std::vector<DesignFootprintResult>& out)
{
    sFootPrint ref;
    if (!m_terrainProject || !m_terrainProject->LinkDtm(m_setup.design.layerIndex) || !f.GetReference(ref))
        return false;
    // A surface has a height at each point, so it is asked at the kept footprint itself and not at
    // the centre of its cell.
    auto lookup = [&](const CBinner::Cell& cell, double& design) {
        return m_terrainProject->GetDtmElevation(cell.x, cell.y, design);
    };
    BinAndClassify(f, ref.x, ref.y, kSurfaceCellSize, lookup, out);
    return true;
}

bool CDesignCalculator::ComputeBfz(const CModelCalcResult& f, std::vector<DesignFootprintResult>& out)
{
    const int layer = m_setup.design.layerIndex;
    sFootPrint ref;
    if (!m_bfzFile || !m_bfzFile->IsValidSurfaceLayer(layer) || !f.GetReference(ref))
        return false;
    auto lookup = [&](const CBinner::Cell& cell, double& design) {
        return m_bfzFile->GetSurfaceHeight(layer, cell.x, cell.y, design);
    };
    BinAndClassify(f, ref.x, ref.y, kSurfaceCellSize, lookup, out);
    return true;
}

// Runs the point through Compute as a model with one footprint, so the same rules apply as for a
// full set. True does not mean that a design height was found: the state can still be NotUsed.
bool CDesignCalculator::ComputePoint(double x, double y, double z, DesignFootprintResult& out)
{
    CModelCalcResult single;
    single.footprints.push_back({x, y, z});
    // The file-based designs place their cells by the reference, so the single point has to be its
    // own.
    single.referenceIndex = 0;
    std::vector<DesignFootprintResult> results;
    if (!Compute(single, results) || results.empty()) {
        out = DesignFootprintResult{};
        return false;
    }
    out = results.front();
    return true;
}

// Gives 0 and false for a manual depth, which has no cells, and for a grid that is closed or in
// another cell mode.
bool CDesignCalculator::GetResolution(double& r) const
{
    switch (m_setup.design.type) {
    case LayeredGrid:
        r = m_grid->IsOpen() && m_grid->GetCellMode() == 0 ? m_grid->GetLevelCellSize(0) : 0.0;
        break;
    case TerrainProject:
    case BfzGrid: r = kSurfaceCellSize; break;
    default: r = 0.0; break;
    }
    return r > 0;
}

// Goes by the difference to the design, not by the measured height: -11 against -9 (difference -2)
// is picked before -12 against -11 (difference -1). The first of equal results is kept, and with
// no rated result out is a default one.
void CDesignCalculator::PickDeepest(const std::vector<DesignFootprintResult>& results,
                                    DesignFootprintResult& out)
{
    out = DesignFootprintResult{};
    const DesignFootprintResult* best = nullptr;
    for (const auto& r : results)
        if (r.designState != NotUsed && (best == nullptr || r.difference < best->difference))
            best = &r;
    if (best != nullptr)
        out = *best;
}

} // namespace Kve::Dredging
