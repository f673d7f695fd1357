#pragma once
// The grid files of one evaluation run, opened on first use and kept by
// their file name (exactly as given: the lookup is case-sensitive): layered
// grids ("grd") and surface grids ("surface").

#include <map>
#include <memory>
#include <string>
#include <vector>

class CChartDatumConverter;
class CKVEGrid;
namespace Kve::Ridi5
{
class grid;
}

class CGridMap
{
public:
    class GridInfo
    {
    public:
        GridInfo();
        virtual ~GridInfo();
        GridInfo(const GridInfo&) = delete;
        GridInfo& operator=(const GridInfo&) = delete;

        /// Whether the layered grid (or, lacking one, the surface grid) is open.
        bool IsOpen() const;
        int GetLayerCount() const { return static_cast<int>(layerNames.size()); }

        /// Converts survey positions into a geographic grid's cells; made
        /// by the first evaluation that needs it.
        std::unique_ptr<CChartDatumConverter> datumConverter;
        bool geographic = false;
        double binSize = 0.0; ///< degrees for geographic grids, else survey units
        std::vector<std::string> layerNames;
        std::unique_ptr<CKVEGrid> layeredGrid;
        std::unique_ptr<Kve::Ridi5::grid> surfaceGrid;
        std::string fileName;
    };

    CGridMap();
    virtual ~CGridMap();
    CGridMap(const CGridMap&) = delete;
    CGridMap& operator=(const CGridMap&) = delete;

    /// The grid of a file, opened when needed; null when the file is
    /// missing, of another kind or cannot be opened (then not cached).
    GridInfo* GetGridInfo(const std::string& fileName);
    void RemoveAllGrids();
    std::size_t GetCount() const { return grids_.size(); }

private:
    std::map<std::string, std::unique_ptr<GridInfo>> grids_;
};

/// The value of one cell attribute (0 mean, 1 deepest, 2 shallowest,
/// 3 count, 4 SD(95%), 7, 8 quality) at a grid position; false when the
/// grid has no such value there. Throws std::out_of_range("Buffer size is
/// too small.") when a surface-grid column lies beyond the cell's data.
bool GetGridCellValue(double& value, CGridMap::GridInfo& grid, int layer, double easting, double northing,
                      int level, int attribute);

/// The layer name at an index; empty when out of range.
std::string GetGridLayerName(const CGridMap::GridInfo& grid, int index);

/// A surface-grid cell's statistic from its depth count, sum and sum of
/// squares: 0 the mean (count below 2 taken as 1), 3 the count, 4 1.96
/// times the sample standard deviation (0 below two depths or for a
/// variance that is not positive). False for other attributes.
bool SurfaceCellStatistic(int attribute, double count, double sum, double sumOfSquares, double& value);

/// Grid sources: 1 "Active Sounding Grid", 2 and 4 "[ Browse... ]",
/// 3 "Default YWD", 5 "Active Dredge Design"; others empty.
std::string GetGridSourceText(int source);
/// The two-way option texts of an item (option 0 or 1, long or short form).
std::string GetItemOptionText(int itemId, int option, bool shortForm);
/// 1 "Sailing Empty" ... 5 "Pumping Ashore"; every other value "Unknown".
std::string GetDredgeStateText(int state);
