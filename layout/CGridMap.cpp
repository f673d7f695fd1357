/*
 * Opens grid files on demand, caches them by file name and reads single cell values out of them,
 * hiding which of two grid classes serves a file. GetGridInfo picks the opener from the file
 * extension and hands out a GridInfo; GetGridCellValue then passes the position to the layered or
 * the surface reader, depending on which grid is open. Both openers fill the same layer names,
 * cell size and geographic mark, so callers need not tell the kinds apart. The text functions at
 * the end turn stored numbers into labels and touch no grid.
 */
#include "layout/CGridMap.h"

#include "grids/CKVEGrid.h"
#include "grids/GridCodec.h"
#include "grids/Ridi5CellData.h"
#include "grids/Ridi5Grid.h"
#include "grids/Ridi5Sampling.h"
#include "geodesy/legacy_survey/CChartDatumConverter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace
{
constexpr int kGeographicCellMode = 1;

// Yields "grd" for "Area.GRD". Case is ignored for the extension alone; the cache key stays the
// name as given.
std::string LowerExtension(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    // std::tolower is undefined for negative values other than EOF, so the character has to arrive
    // as unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Serves the first open and a reopen alike: an existing grid object is used again. On failure the
// object is dropped, because GetGridInfo takes a null layeredGrid as the sign that the open did
// not work.
bool OpenLayered(CGridMap::GridInfo& info)
{
    if (!info.layeredGrid)
        info.layeredGrid = std::make_unique<CKVEGrid>();
    if (!info.layeredGrid->Open(info.fileName, true))
    {
        info.layeredGrid.reset();
        return false;
    }
    // Without this a reopen would append the names a second time and double GetLayerCount.
    info.layerNames.clear();
    for (int layer = 0; layer < info.layeredGrid->GetLayerCount(); ++layer)
    {
        std::string name;
        info.layeredGrid->GetLayerName(layer, name);
        info.layerNames.push_back(name);
    }
    info.geographic = info.layeredGrid->GetCellMode() == kGeographicCellMode;
    info.binSize = info.layeredGrid->GetLevelCellSize(0);
    return true;
}

// Opens into a local grid and moves it into info as the last step, so a failed open, by return
// value or by exception, leaves info as it was.
bool OpenSurface(CGridMap::GridInfo& info)
{
    auto grid = std::make_unique<Kve::Ridi5::grid>();
    try
    {
        if (!grid->open(info.fileName, true))
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    info.layerNames.clear();
    for (const Kve::Ridi5::grid_layer& layer : grid->layers().layers())
        info.layerNames.push_back(layer.name);
    // A surface grid in a geographic coordinate system names it so.
    const std::string crs = grid->coordinate_system();
    // The keyword has to stand at position 0: the text of a projected system can hold a nested
    // GEOGCS and must not pass as geographic.
    info.geographic = crs.rfind("GEOGCS", 0) == 0 || crs.rfind("GEOGCRS", 0) == 0;
    info.binSize = grid->header_b_fields().cell_size;
    info.surfaceGrid = std::move(grid);
    return true;
}

// A column of a surface-grid cell that its record data does not hold.
void CheckColumn(const Kve::Ridi5::grid_cell_data& cell, std::int32_t bin)
{
    const auto* property = cell.configuration() ? cell.configuration()->property(bin) : nullptr;
    if (!property)
        return;
    // A column the configuration lacks has passed already, as it has no bytes to miss. One it does
    // have must end inside the cell: offset 12 with size 4 needs at least 16 bytes.
    const std::int32_t size = Kve::Ridi5::bin_type_size(property->type);
    if (size < 0 || static_cast<std::size_t>(property->offset + size) > cell.byte_size())
        throw std::out_of_range("Buffer size is too small.");
}

// Samples one cell into a buffer of a single record, checks the columns, then reads the attribute.
// The value may be written even when the result is false, so callers must test the result first.
bool SurfaceValue(double& value, CGridMap::GridInfo& grid, int layer, double x, double y, int level,
                  int attribute)
{
    Kve::Ridi5::configuration_ptr configuration;
    // Layers count from 0 in this program's calls and from 1 in the surface grid, hence layer + 1
    // here and in the sampling below.
    if (!grid.surfaceGrid->layer_configuration(layer + 1, configuration))
        return false;
    Kve::Ridi5::grid_cell_data buffer(configuration, 1);
    if (!Kve::Ridi5::grid_sample(*grid.surfaceGrid, buffer, layer + 1, level, x, y))
        return false;
    // The check runs before the attribute is looked at, so a cell that is too short throws even if
    // the column asked for would fit.
    for (std::int32_t bin : {Kve::Ridi5::bin_flags, Kve::Ridi5::bin_sigma_x, Kve::Ridi5::bin_sigma_x2,
                             Kve::Ridi5::bin_count, Kve::Ridi5::bin_minimum, Kve::Ridi5::bin_maximum,
                             Kve::Ridi5::bin_time, Kve::Ridi5::bin_quality})
        CheckColumn(buffer, bin);
    const Kve::Ridi5::surface_grid_cell_data cell(buffer);
    const double count = cell.count(0);
    if (count < 1)
        return false;
    // The mean needs no more than a count of at least 1; the other attributes also need the cell
    // marked as populated.
    const bool populated = attribute == 0 || cell.is_populated(0);
    switch (attribute)
    {
    case 0:
    case 3:
    case 4: SurfaceCellStatistic(attribute, count, cell.sigma_x(0), cell.sigma_x2(0), value); break;
    case 1: value = configuration->has_property(Kve::Ridi5::bin_minimum) ? cell.minimum(0) : 0.0; break;
    case 2: value = configuration->has_property(Kve::Ridi5::bin_maximum) ? cell.maximum(0) : 0.0; break;
    case 7: value = static_cast<double>(static_cast<std::int64_t>(cell.time(0))); break;
    case 8: value = cell.quality(0); break;
    default: return false;
    }
    return populated;
}

bool LayeredValue(double& value, CGridMap::GridInfo& grid, int layer, double x, double y, int level,
                  int attribute)
{
    CKVEGrid& g = *grid.layeredGrid;
    const CKVEGridCodec& codec = g.GetLayerCodec(layer);
    int field = -1;
    // The field number serves the codec.Has test alone; GetValue below takes the attribute number
    // itself. The mean keeps -1 and skips that test, and attribute 7 is refused for layered grids.
    switch (attribute)
    {
    case 0: break;
    case 1: field = GridField::Min; break;
    case 2: field = GridField::Max; break;
    case 3: field = GridField::Count; break;
    case 4: field = GridField::SumSq; break;
    case 8: field = GridField::Quality; break;
    default: return false;
    }
    if (field >= 0 && !codec.Has(field))
        return false;
    // Holds at least one byte, so data() can be passed on even if the codec reports a length of 0.
    std::vector<unsigned char> record(static_cast<std::size_t>(std::max(codec.GetRecordLength(), 1)));
    if (!g.GetBinRecordAtPoint(layer, level, x, y, record.data()) || !codec.HoldsData(record.data()))
        return false;
    value = codec.GetValue(record.data(), attribute);
    return true;
}
} // namespace

// Defined here because the header only forward-declares the grid and converter classes, and
// unique_ptr needs the complete types to destroy them.
CGridMap::GridInfo::GridInfo() = default;
CGridMap::GridInfo::~GridInfo() = default;

bool CGridMap::GridInfo::IsOpen() const
{
    if (layeredGrid)
        return layeredGrid->IsOpen();
    return surfaceGrid && surfaceGrid->is_open();
}

CGridMap::CGridMap() = default;

CGridMap::~CGridMap()
{
    RemoveAllGrids();
}

// Destroys the GridInfo objects, so pointers obtained from GetGridInfo must not be used
// afterwards.
void CGridMap::RemoveAllGrids()
{
    for (auto& [name, info] : grids_)
    {
        info->geographic = false;
        info->binSize = 0.0;
        info->layerNames.clear();
        if (info->layeredGrid && info->layeredGrid->IsOpen())
            info->layeredGrid->Close();
        info->layeredGrid.reset();
        if (info->surfaceGrid)
            info->surfaceGrid->close();
        info->surfaceGrid.reset();
        info->datumConverter.reset();
    }
    grids_.clear();
}

// The pointer stays valid until RemoveAllGrids or destruction, since entries are held by
// unique_ptr and adding others does not move them. The file is looked up on disk at each call, so
// a cached grid whose file has gone gives null too.
CGridMap::GridInfo* CGridMap::GetGridInfo(const std::string& fileName)
{
    std::error_code error;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error))
        return nullptr;
    const std::string extension = LowerExtension(fileName);
    auto found = grids_.find(fileName);
    if (found == grids_.end())
    {
        auto info = std::make_unique<GridInfo>();
        info->fileName = fileName;
        // The extension decides alone: a "grd" file that fails to open is not tried as a surface
        // grid.
        if (!(extension == "grd" && OpenLayered(*info)) && extension == "surface")
            OpenSurface(*info);
        if (!info->layeredGrid && !info->surfaceGrid)
            return nullptr;
        found = grids_.emplace(fileName, std::move(info)).first;
    }
    GridInfo& info = *found->second;
    if (info.IsOpen())
        return &info;
    // Another part of the program may have closed the grid: open it again.
    if (info.layeredGrid && OpenLayered(info))
        return &info;
    if (info.surfaceGrid && OpenSurface(info))
        return &info;
    return nullptr;
}

bool SurfaceCellStatistic(int attribute, double count, double sum, double sumOfSquares, double& value)
{
    switch (attribute)
    {
    case 0: value = sum / (count < 2 ? 1.0 : count); return true;
    case 3: value = count; return true;
    case 4:
    {
        value = 0.0;
        if (count < 2)
            return true;
        // Depths 10 and 12 give count 2, sum 22 and sum of squares 244: the mean is 11, the
        // variance (244 - 2 * 121) / 1 = 2, and the result 1.96 * 1.414, about 2.77.
        const double mean = sum / count;
        const double variance = (sumOfSquares - count * mean * mean) / (count - 1);
        // Rounding can push the variance of nearly equal depths just below zero, where sqrt would
        // return NaN.
        if (variance > 0)
            value = 1.96 * std::sqrt(variance);
        return true;
    }
    default: return false;
    }
}

// Does not reopen a closed grid; that happens in GetGridInfo, so fetch the info there first. An
// open layered grid takes precedence over a surface grid.
bool GetGridCellValue(double& value, CGridMap::GridInfo& grid, int layer, double easting, double northing,
                      int level, int attribute)
{
    if (grid.layeredGrid && grid.layeredGrid->IsOpen())
        return LayeredValue(value, grid, layer, easting, northing, level, attribute);
    if (grid.surfaceGrid && grid.surfaceGrid->is_open())
        return SurfaceValue(value, grid, layer, easting, northing, level, attribute);
    return false;
}

std::string GetGridLayerName(const CGridMap::GridInfo& grid, int index)
{
    if (index < 0 || index >= grid.GetLayerCount())
        return {};
    return grid.layerNames[static_cast<std::size_t>(index)];
}

std::string GetGridSourceText(int source)
{
    switch (source)
    {
    case 1: return "Active Sounding Grid";
    case 2:
    case 4: return "[ Browse... ]";
    case 3: return "Default YWD";
    case 5: return "Active Dredge Design";
    default: return {};
    }
}

std::string GetItemOptionText(int itemId, int option, bool shortForm)
{
    // Any nonzero option selects the second text. The short form matters for the first two groups
    // alone: item 115 with option 1 gives "Perc" or "[Percentage of Total]", while item 720 gives
    // "Validated" either way.
    const bool second = option != 0;
    if ((itemId >= 612 && itemId <= 637) || itemId == 234)
        return shortForm ? (second ? "Vert" : "Hor") : (second ? "Vertical" : "Horizontal");
    if ((itemId >= 115 && itemId <= 124) || (itemId >= 127 && itemId <= 137))
        return shortForm ? (second ? "Perc" : "Abs") : (second ? "[Percentage of Total]" : "[Absolute]");
    if (itemId == 720)
        return second ? "Validated" : "Raw";
    if (itemId == 494)
        return second ? "Filtered" : "Unfiltered";
    return second ? "True" : "Grid";
}

std::string GetDredgeStateText(int state)
{
    switch (state)
    {
    case 1: return "Sailing Empty";
    case 2: return "Dredging";
    case 3: return "Sailing Loaded";
    case 4: return "Dumping";
    case 5: return "Pumping Ashore";
    default: return "Unknown";
    }
}
