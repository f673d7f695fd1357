/*
 * Follows a grid lookup from a file on disk to the sub-items of a layout group. WriteGrid makes a
 * small layered grid, Fixture places a node over one of its bins, and Evaluate runs the lookup and
 * returns the status number. Later tests go directly to the grid map and the cell functions, for
 * layered and for surface grids. The grid map caches what it has opened, so several checks depend
 * on the evaluations before them.
 */
#include "EvaluationTestSupport.h"

#include "grids/CKVEGrid.h"
#include "grids/GridCodec.h"
#include "layout/CRynexShared.h"
#include "layout/GridResultItems.h"
#include "surveydb/DefinitionRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

using namespace EvaluationTest;

namespace
{
// Test positions are given as offsets from this origin. With a bin size of 1, an offset of 3.5 is
// the middle of bin 3.
constexpr double kOriginX = 1000.0;
constexpr double kOriginY = 2000.0;

// A layered grid of bin size 1 with the layers "Depth" and "Second"; the
// depths go into the bins at the given offsets from the origin.
void WriteGrid(const std::string& path, const std::vector<std::tuple<int, int, double>>& depths)
{
    // Layers and origin are set before any bin is written, since the record length comes from the
    // layer. The ASSERT macros return from the function, so it has to return void.
    CKVEGrid grid;
    ASSERT_TRUE(grid.Create(path, 1.0, 0));
    ASSERT_TRUE(grid.AddLayer("Depth", {0, 1, 2, 3, 4, 5}));
    // This layer has fewer columns than "Depth". A later test uses it to ask for a statistic that
    // it can't supply.
    ASSERT_TRUE(grid.AddLayer("Second", {0, 1, 2}));
    ASSERT_TRUE(grid.SetOrigin(kOriginX, kOriginY));
    for (auto [c, r, depth] : depths)
    {
        // The record starts as zeros with the length of layer 0, and the codec then enters the
        // depth as its mean. A later check expects a count of 1 from such a bin.
        std::vector<unsigned char> record(grid.GetRecordLength(0), 0);
        grid.GetLayerCodec(0).SetValue(record.data(), GridValue::Mean, depth);
        ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, c, r, record.data()));
    }
    // The bins must be on disk and the file closed before another grid object opens the same path.
    grid.FlushCache();
    grid.Close();
}

// The folder is declared first because path is built from it. Members are destroyed in reverse
// order, so the folder is removed last, after shared is gone.
struct Fixture
{
    TempFolder folder{"kve_grid_items"};
    std::string path = folder / "depths.grd";
    CRynexShared shared;
    sNodeDef node{};
    RynexNodeResult result;
    CKVETime time = CKVETime::FromUnixSeconds(1.7e9);
    std::unique_ptr<CRynexItem> group = MakeGroup(708, {710, 711, 712, 713, 714, 715, 716, 717, 718});

    Fixture()
    {
        WriteGrid(path, {{3, 4, 12.5}, {5, 5, 8.0}});
        std::strcpy(node.szName, "ROV");
        // The node lies in the middle of bin (3, 4), which holds the depth 12.5.
        result.easting = kOriginX + 3.5;
        result.northing = kOriginY + 4.5;
        result.heights[RynexNodeResult::HeightChart] = -2.0;
        result.qualityState = 0;
        result.time = time;
        // With source 2 the grid is found by the file name of the group. Source 1, used further
        // down, goes by the active grid record instead.
        group->property.source = 2;
        group->property.fileName = path;
        group->property.layer = 0;
        // The status as its number, not its translated text.
        Sub(*group, 710).property.translator.reset();
    }
    std::int32_t Evaluate(bool withNode = true)
    {
        // The status is read back from the text of sub-item 710, which is why the constructor
        // removed its translator. atoi would turn a translated text into 0.
        EvaluateGridResultItem(shared, *group, time, withNode ? &node : nullptr, time, result);
        return std::atoi(Sub(*group, 710).valueText.c_str());
    }
};
} // namespace

TEST(GridResultItems, ValueAtTheNodeAndItsAltitude)
{
    Fixture f;
    EXPECT_EQ(f.Evaluate(), GridResultStatus::Found);
    EXPECT_EQ(Sub(*f.group, 711).valueText, f.path);
    EXPECT_EQ(Sub(*f.group, 712).valueText, "Depth");
    EXPECT_EQ(std::stod(Sub(*f.group, 717).valueText), 12.5);
    // The altitude is the chart height less the depth: -2.0 - 12.5 = -14.5.
    EXPECT_EQ(std::stod(Sub(*f.group, 716).valueText), -14.5);
    EXPECT_EQ(std::stod(Sub(*f.group, 715).valueText), -2.0);
    EXPECT_EQ(Sub(*f.group, 714).valueText, "ROV");
    EXPECT_EQ(f.shared.gridMap.GetCount(), 1u);

    // A sub-item with its own attribute reads the grid again: the count.
    Sub(*f.group, 718).property.attribute = 3;
    f.Evaluate();
    EXPECT_EQ(std::stod(Sub(*f.group, 718).valueText), 1.0);

    // A position without data.
    f.result.easting = kOriginX + 20.5;
    // No bin was written at offset 20.5. The values of the evaluation before must be cleared as
    // well, or the layout would go on showing an old depth.
    EXPECT_EQ(f.Evaluate(), GridResultStatus::NoValue);
    EXPECT_FALSE(HasValue(Sub(*f.group, 717)));
    EXPECT_FALSE(HasValue(Sub(*f.group, 716)));

    // A grid closed elsewhere is opened again on the next lookup.
    f.result.easting = kOriginX + 5.5;
    f.result.northing = kOriginY + 5.5;
    CGridMap::GridInfo* info = f.shared.gridMap.GetGridInfo(f.path);
    ASSERT_NE(info, nullptr);
    // Closing through the cached entry leaves that entry in the map with a closed grid, and the
    // next evaluation must notice this.
    info->layeredGrid->Close();
    EXPECT_EQ(f.Evaluate(), GridResultStatus::Found);
    EXPECT_EQ(std::stod(Sub(*f.group, 717).valueText), 8.0);
}

TEST(GridResultItems, StatusOfEachFailure)
{
    Fixture f;
    // The file has the layers 0 and 1, so the count itself is the first index out of range. A
    // layer of -1 has its own status.
    f.group->property.layer = 2; // the layer count
    EXPECT_EQ(f.Evaluate(), GridResultStatus::LayerOutOfRange);
    EXPECT_FALSE(HasValue(Sub(*f.group, 712)));
    f.group->property.layer = -1;
    EXPECT_EQ(f.Evaluate(), GridResultStatus::NoLayer);
    f.group->property.layer = 0;
    // Without a node there is no height to take the depth from and no name to show, so both
    // sub-items stay without a value.
    EXPECT_EQ(f.Evaluate(false), GridResultStatus::NoNode);
    EXPECT_FALSE(HasValue(Sub(*f.group, 716)));
    EXPECT_FALSE(HasValue(Sub(*f.group, 714)));

    f.group->property.fileName = f.folder / "missing.grd";
    EXPECT_EQ(f.Evaluate(), GridResultStatus::OpenFailed);
    f.group->property.fileName.clear();
    EXPECT_EQ(f.Evaluate(), GridResultStatus::NoFile);

    // A damaged grid file fails to open and is not cached.
    const std::string damaged = f.folder / "damaged.grd";
    std::ofstream(damaged) << "not a grid at all";
    f.group->property.fileName = damaged;
    EXPECT_EQ(f.Evaluate(), GridResultStatus::OpenFailed);
    // Asking again must fail again: a failed open may not leave an entry behind.
    EXPECT_EQ(f.shared.gridMap.GetGridInfo(damaged), nullptr);

    // A text file is no grid of either kind.
    const std::string text = f.folder / "depths.txt";
    std::ofstream(text) << "1,2,3";
    EXPECT_EQ(f.shared.gridMap.GetGridInfo(text), nullptr);

    // The active sounding grid without a file name.
    RynexActiveGridRecord active;
    // Only the address is stored, so the file name filled in below takes effect without setting
    // the record again.
    f.shared.activeGrid = &active;
    f.group->property.source = 1;
    EXPECT_EQ(f.Evaluate(), GridResultStatus::NoActiveGrid);
    active.fileName = f.path;
    // The group's own file name still points to the damaged file, so finding a value proves that
    // source 1 reads the path of the active record.
    EXPECT_EQ(f.Evaluate(), GridResultStatus::Found);

    f.shared.Clear();
    EXPECT_EQ(f.shared.gridMap.GetCount(), 0u);
}

TEST(GridResultItems, UpperCaseExtensionOpensAsLayeredGrid)
{
    // The extension picks the kind of grid and must do so regardless of case.
    TempFolder folder("kve_grid_upper");
    const std::string path = folder / "DEPTHS.GRD";
    WriteGrid(path, {{0, 0, 4.0}});
    CGridMap map;
    CGridMap::GridInfo* info = map.GetGridInfo(path);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->layeredGrid != nullptr);
    EXPECT_EQ(info->GetLayerCount(), 2);
    EXPECT_EQ(GetGridLayerName(*info, 1), "Second");
    // An index equal to the layer count gives an empty name.
    EXPECT_EQ(GetGridLayerName(*info, 2), "");
    double value = 0;
    EXPECT_TRUE(GetGridCellValue(value, *info, 0, kOriginX + 0.5, kOriginY + 0.5, 0, 0));
    EXPECT_EQ(value, 4.0);
    EXPECT_FALSE(GetGridCellValue(value, *info, 1, kOriginX + 0.5, kOriginY + 0.5, 0, 4)); // no SumSq column
    // Statistic 5 is refused even on the layer that has all six columns.
    EXPECT_FALSE(GetGridCellValue(value, *info, 0, kOriginX + 0.5, kOriginY + 0.5, 0, 5));
}

TEST(GridResultItems, SurfaceCellStatistics)
{
    double value = -1;
    // Depths 1 and 3 give the count 2, the sum 4 and the sum of squares 10. The sample variance is
    // (10 - 4 * 4 / 2) / (2 - 1) = 2, and statistic 4 is 1.96 times its root, about 2.77.
    ASSERT_TRUE(SurfaceCellStatistic(4, 2, 1 + 3, 1 + 9, value));
    EXPECT_NEAR(value, 1.96 * std::sqrt(2.0), 1e-12);
    // A single depth has no spread. The result must be 0, as the formula would divide by a count
    // less one, which is zero.
    ASSERT_TRUE(SurfaceCellStatistic(4, 1, 5, 25, value));
    EXPECT_EQ(value, 0.0);
    ASSERT_TRUE(SurfaceCellStatistic(0, 1, 5, 25, value));
    EXPECT_EQ(value, 5.0);
    // Statistic 0 is the mean: 10 / 4 = 2.5. Statistic 5 is unknown and returns false.
    ASSERT_TRUE(SurfaceCellStatistic(0, 4, 10, 30, value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(SurfaceCellStatistic(5, 4, 10, 30, value));
}

TEST(GridResultItems, TextTables)
{
    // Numbers outside a table are handled differently: source 0 gives an empty text, while dredge
    // state 9 gives "Unknown".
    EXPECT_EQ(GetGridSourceText(1), "Active Sounding Grid");
    EXPECT_EQ(GetGridSourceText(4), "[ Browse... ]");
    EXPECT_EQ(GetGridSourceText(0), "");
    EXPECT_EQ(GetItemOptionText(620, 1, true), "Vert");
    EXPECT_EQ(GetItemOptionText(130, 0, false), "[Absolute]");
    EXPECT_EQ(GetItemOptionText(720, 1, false), "Validated");
    EXPECT_EQ(GetItemOptionText(494, 0, false), "Unfiltered");
    EXPECT_EQ(GetItemOptionText(84, 1, false), "True");
    EXPECT_EQ(GetDredgeStateText(5), "Pumping Ashore");
    EXPECT_EQ(GetDredgeStateText(9), "Unknown");
}

#include "grids/tests/Ridi5TestGrid.h"

TEST(GridResultItems, SurfaceGridCellStatistics)
{
    using namespace Ridi5Test;
    TempFolder folder("kve_surface_grid");
    const std::string path = folder / "depths.surface";
    test_grid g;
    // The extent names the single partition added below, at column 32769 and row 32767, so the two
    // have to change together.
    g.hb.min_column = 32769, g.hb.max_column = 32769, g.hb.min_row = 32767, g.hb.max_row = 32767;
    g.hb.extent_valid = 1;
    // The standard surface cell: flags, sum, count, sum of squares.
    g.configuration_types = {2};
    g.layers[0].configuration_type = 2;
    test_partition& p = g.add_partition(32769, 32767, 0.0, 2);
    const auto configuration = make_standard_configuration(2);
    // The offset must not be negative, since it is used below as a position inside each cell.
    ASSERT_GE(configuration->offset_of(bin_sigma_x2), 0);
    const std::int32_t size = configuration->record_size();
    // Every cell holds the depths 1 and 3: count 2, sum 4, sum of squares 10.
    for (std::int32_t i = 0; i < cells_per_partition; ++i)
    {
        // Cells lie one after another, each as long as one record, so cell i starts at i times the
        // record size.
        unsigned char* cell = p.cells.data() + static_cast<std::size_t>(i) * size;
        Kve::PutLE<std::uint32_t>(cell, configuration->offset_of(bin_count), 2);
        Kve::PutLE<double>(cell, configuration->offset_of(bin_sigma_x), 4.0);
        Kve::PutLE<double>(cell, configuration->offset_of(bin_sigma_x2), 10.0);
    }
    write_bytes(path, g.region());

    CGridMap map;
    CGridMap::GridInfo* info = map.GetGridInfo(path);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->surfaceGrid != nullptr);
    EXPECT_EQ(GetGridLayerName(*info, 0), "Depth");
    double value = 0;
    // Easting 130.5 and northing -10.5 fall into the one partition. Its mean is 4 / 2 = 2, which
    // happens to equal the count read next as statistic 3.
    ASSERT_TRUE(GetGridCellValue(value, *info, 0, 130.5, -10.5, 0, 0));
    EXPECT_EQ(value, 2.0);
    ASSERT_TRUE(GetGridCellValue(value, *info, 0, 130.5, -10.5, 0, 3));
    EXPECT_EQ(value, 2.0);
    ASSERT_TRUE(GetGridCellValue(value, *info, 0, 130.5, -10.5, 0, 4));
    EXPECT_NEAR(value, 1.96 * std::sqrt(2.0), 1e-12);
    // This position belongs to a partition that was never added, so the lookup must return false.
    EXPECT_FALSE(GetGridCellValue(value, *info, 0, 10.5, 10.5, 0, 0)); // no partition there
}
