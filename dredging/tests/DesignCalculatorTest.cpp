// The dredge design calculator: the classification rule, set-up changes,
// layered-grid designs written with the grid's own writer, and the terrain
// and Bfz designs through their seams.
#include <gtest/gtest.h>

#include "dredging/CDesignCalculator.h"
#include "grids/CKVEGrid.h"
#include "geometry/CRealRect.h"
#include "grids/GridCodec.h"

#include <filesystem>
#include <random>
#include <tuple>
#include <unistd.h>

using namespace Kve::Dredging;
namespace fs = std::filesystem;

namespace {

// Leaves the type at its default, ManualDepth. The grid tests start from this too and then set
// type and file name, so the tolerances carry over.
CDredgingSetup Manual(double depth, double above, double below)
{
    CDredgingSetup s;
    s.design.manualDepth = depth;
    s.design.toleranceAbove = above;
    s.design.toleranceBelow = below;
    return s;
}

// The name depends only on the process id, so two of these must not be alive at once in one
// process. Tests declare it before the calculator: locals are destroyed in reverse order, so the
// directory goes last, after the objects that use files in it.
struct TempDir
{
    TempDir() : path(fs::temp_directory_path() / ("kve-design-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// A bin record of `level` at (x, y) holding a mean of `mean`.
void PutMean(CKVEGrid& grid, int level, double x, double y, double mean)
{
    // The tile is found first because the bin is looked up within it. A failed ASSERT leaves only
    // this helper; the test is marked as failed but its caller carries on.
    int t = 0, u = 0, c = 0, r = 0;
    ASSERT_TRUE(grid.PointToTileUnclamped(level, x, y, t, u));
    ASSERT_TRUE(grid.BinInTile(level, x, y, t, u, c, r));
    const CKVEGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<unsigned char> record(codec.GetRecordLength());
    codec.PutByte(record.data(), GridField::Flags, 1);
    // With a count of 1 the stored sum is itself the mean.
    codec.PutInt32(record.data(), GridField::Count, 1);
    codec.PutDouble(record.data(), GridField::Sum, mean);
    ASSERT_TRUE(grid.SetBinRecord(0, level, t, u, c, r, record.data()));
}

// Uses EXPECT rather than ASSERT because ASSERT needs a function returning void. The cell mode is
// part of the file name, so grids of different modes can share a directory.
std::string MakeGrid(const fs::path& dir, int cellMode)
{
    const std::string path = (dir / ("design" + std::to_string(cellMode) + ".grd")).string();
    CKVEGrid grid;
    EXPECT_TRUE(grid.Create(path, 1.0, cellMode));
    EXPECT_TRUE(grid.AddLayer("Design", {GridField::Flags, GridField::Count, GridField::Sum}));
    EXPECT_TRUE(grid.SetOrigin(1000, 2000));
    // Only mode 0 gets data. The bin at x = 1000.5 is filled at level 0, while the one at x =
    // 1001.5 is filled only at level 2, so a design height there has to come from the coarser
    // level.
    if (cellMode == 0) {
        PutMean(grid, 0, 1000.5, 2000.5, -5.0);
        PutMean(grid, 2, 1001.5, 2000.5, -7.0);
    }
    return path;
}

class FakeTerrain : public IDesignTerrainProject
{
public:
    explicit FakeTerrain(std::string name) : m_name(std::move(name)) {}
    const std::string& GetFileName() const override { return m_name; }
    bool LinkDtm(int layer) override { return layer == 1; }
    bool GetDtmElevation(double x, double, double& e) override
    {
        // The height is written even when the point is refused, so a calculator that ignored the
        // return value would show -4.0 beyond x = 10 instead of a cell without design.
        e = -4.0;
        return x < 10.0;
    }

private:
    std::string m_name;
};

class FakeBfz : public IDesignBfzFile
{
public:
    explicit FakeBfz(std::string name) : m_name(std::move(name)) {}
    const std::string& GetFileName() const override { return m_name; }
    bool IsValidSurfaceLayer(int layer) override { return layer == 0; }
    bool GetSurfaceHeight(int, double, double, double& h) override
    {
        // Every point has a height here, unlike in the terrain fake, so the footprint at x = 20
        // does get a design.
        h = -9.0;
        return true;
    }

private:
    std::string m_name;
};

} // namespace

TEST(DesignCalculator, ManualDepthClassification)
{
    CDesignCalculator calc;
    // The on-target band runs from 4.7 to 5.2 with both ends included. The end cases are sensitive
    // to rounding: in doubles 5.2 - 5.0 is slightly more than 0.2, so comparing the difference
    // with the tolerance would report Above, while comparing 5.2 with 5.0 + 0.2 finds them equal.
    ASSERT_TRUE(calc.SetDesign(Manual(5.0, 0.2, 0.3), nullptr));
    struct Case { double z; std::int32_t state; };
    for (const Case& c : {Case{5.25, Above}, Case{5.2, OnTarget}, Case{4.7, OnTarget},
                          Case{4.69, OverDredge}, Case{5.0, OnTarget}}) {
        DesignFootprintResult r;
        ASSERT_TRUE(calc.ComputePoint(1, 2, c.z, r));
        EXPECT_EQ(r.designState, c.state) << c.z;
        // The difference is measured minus design, so it is positive above the design and negative
        // below it.
        EXPECT_DOUBLE_EQ(r.difference, c.z - 5.0);
        EXPECT_EQ(r.designHeight, 5.0);
    }
    // With both tolerances at zero only the exact depth is on target, and the negative depth shows
    // that a larger number still means higher.
    calc.SetDesign(Manual(-3.0, 0.0, 0.0), nullptr);
    for (const Case& c : {Case{-2.99, Above}, Case{-3.01, OverDredge}, Case{-3.0, OnTarget}}) {
        DesignFootprintResult r;
        calc.ComputePoint(0, 0, c.z, r);
        EXPECT_EQ(r.designState, c.state) << c.z;
    }
}

TEST(DesignCalculator, SetDesignReportsChanges)
{
    CDesignCalculator calc;
    CDredgingSetup s = Manual(2.0, 0.1, 0.1);
    EXPECT_TRUE(calc.SetDesign(s, nullptr));
    // SetDesign returns whether the design differs from the one already held, so repeating the
    // same set-up must give false.
    EXPECT_FALSE(calc.SetDesign(s, nullptr));
    s.production.integer1 = 9;
    EXPECT_FALSE(calc.SetDesign(s, nullptr)) << "only the design counts";
    s.design.toleranceAbove = 0.4;
    EXPECT_TRUE(calc.SetDesign(s, nullptr));
    // Starts at 1 so that the reset to 0 can be seen; a manual depth has no cells and therefore no
    // resolution.
    double r = 1;
    EXPECT_FALSE(calc.GetResolution(r));
    EXPECT_EQ(r, 0.0);
}

TEST(DesignCalculator, PickDeepest)
{
    std::vector<DesignFootprintResult> results(3);
    DesignFootprintResult out;
    // A leftover value shows that the output is cleared even when no result qualifies, as here,
    // where all three are NotUsed.
    out.x = 4;
    CDesignCalculator::PickDeepest(results, out);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.designState, NotUsed);
    // Entries 1 and 2 tie at -0.5 and the earlier one must win. Entry 0 is deeper at -2.0 but has
    // no design, so it must be passed over.
    results[1] = {1, 1, 0, 0, -0.5, OverDredge};
    results[2] = {2, 2, 0, 0, -0.5, OverDredge};
    results[0] = {3, 3, 0, 0, -2.0, NotUsed};
    CDesignCalculator::PickDeepest(results, out);
    EXPECT_EQ(out.x, 1.0);
}

TEST(DesignCalculator, LayeredGridDesignFallsBackToCoarserLevels)
{
    TempDir dir;
    const std::string path = MakeGrid(dir.path, 0);
    CDesignCalculator calc;
    CDredgingSetup s = Manual(0.0, 0.1, 0.1);
    s.design.type = LayeredGrid;
    s.design.fileName = path;
    ASSERT_TRUE(calc.SetDesign(s, nullptr));
    ASSERT_TRUE(calc.Grid().IsOpen());
    double resolution = 0;
    EXPECT_TRUE(calc.GetResolution(resolution));
    EXPECT_EQ(resolution, 1.0);

    // The first two footprints share a 1 m cell and the lower, -4.8, stands for it: 0.2 above the
    // design of -5.0, beyond the 0.1 tolerance. The third is 0.05 below -7.0 and on target. The
    // fourth lies where the grid holds nothing, yet still yields a result, which makes three.
    CModelCalcResult f;
    f.footprints = {{1000.5, 2000.5, -4.5}, {1000.6, 2000.4, -4.8}, {1001.5, 2000.5, -7.05},
                    {1090.5, 2090.5, -1.0}};
    f.referenceIndex = 0;
    std::vector<DesignFootprintResult> out;
    ASSERT_TRUE(calc.Compute(f, out));
    ASSERT_EQ(out.size(), 3u) << "one result per occupied cell";
    EXPECT_EQ(out[0].measuredHeight, -4.8) << "the lowest footprint of a cell is kept";
    EXPECT_DOUBLE_EQ(out[0].designHeight, -5.0);
    EXPECT_EQ(out[0].designState, Above);
    EXPECT_DOUBLE_EQ(out[1].designHeight, -7.0) << "empty at level 0, filled at level 2";
    EXPECT_EQ(out[1].designState, OnTarget);
    EXPECT_EQ(out[2].designState, NotUsed);

    // The minimum of -6.0 now replaces the deeper grid mean of -7.0. The same footprint at -7.05
    // is then 1.05 too low, and its state turns from on target to over dredge.
    s.design.manualDepthIsMinimum = 1;
    s.design.manualDepth = -6.0;
    EXPECT_TRUE(calc.SetDesign(s, nullptr));
    ASSERT_TRUE(calc.Compute(f, out));
    EXPECT_DOUBLE_EQ(out[1].designHeight, -6.0);
    EXPECT_EQ(out[1].designState, OverDredge);

    // The grid has a single layer, so index 1 does not exist. The output still holds the previous
    // results at this point, which shows that a failing Compute empties it.
    s.design.layerIndex = 1;
    calc.SetDesign(s, nullptr);
    EXPECT_FALSE(calc.Compute(f, out));
    EXPECT_TRUE(out.empty());
    // The valid layer is restored first, so that the next failure can come only from the missing
    // reference footprint.
    s.design.layerIndex = 0;
    calc.SetDesign(s, nullptr);
    f.referenceIndex = -1;
    EXPECT_FALSE(calc.Compute(f, out));
}

TEST(DesignCalculator, GeographicGridsAreRefused)
{
    TempDir dir;
    CDesignCalculator calc;
    CDredgingSetup s;
    s.design.type = LayeredGrid;
    // Cell mode 1 makes the grid geographic. The calculator must then report no resolution and
    // refuse points, clearing the output as it does so.
    s.design.fileName = MakeGrid(dir.path, 1);
    calc.SetDesign(s, nullptr);
    double r = 1;
    EXPECT_FALSE(calc.GetResolution(r));
    DesignFootprintResult out;
    out.x = 3;
    EXPECT_FALSE(calc.ComputePoint(1000.5, 2000.5, 0, out));
    EXPECT_EQ(out.x, 0.0);
}

TEST(DesignCalculator, TerrainAndBfzDesignsGoThroughTheirSources)
{
    CDesignCalculator calc;
    CModelCalcResult f;
    // The first two footprints are 0.01 apart in x and y and share a cell, where the lower, -3.5,
    // is kept. The third lies past x = 10, where the fake terrain ends.
    f.footprints = {{1.0, 1.0, -3.0}, {1.01, 1.01, -3.5}, {20.0, 1.0, -1.0}};
    f.referenceIndex = 0;
    std::vector<DesignFootprintResult> out;

    CDredgingSetup s;
    s.design.type = TerrainProject;
    s.design.fileName = "site.prj";
    s.design.layerIndex = 1;
    // No opener has been set yet, so the project is looked for as a real file and Compute must
    // fail.
    calc.SetDesign(s, nullptr);
    EXPECT_FALSE(calc.Compute(f, out)) << "the project does not exist";

    int opened = 0;
    calc.SetTerrainProjectOpener([&](const std::string& name) {
        ++opened;
        return std::make_unique<FakeTerrain>(name);
    });
    calc.SetBfzFileOpener([](const std::string& name) { return std::make_unique<FakeBfz>(name); });
    // A different name makes the design count as changed; the same one would make SetDesign return
    // false.
    s.design.fileName = "other.prj";
    ASSERT_TRUE(calc.SetDesign(s, nullptr));
    ASSERT_TRUE(calc.Compute(f, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].measuredHeight, -3.5);
    EXPECT_EQ(out[0].designState, Above);
    EXPECT_EQ(out[1].designState, NotUsed);
    // Only the file, not the tolerances, decides whether the project is opened, so the counter
    // must stay at 1.
    s.design.toleranceBelow = 1.0;
    calc.SetDesign(s, nullptr);
    EXPECT_EQ(opened, 1) << "a tolerance change keeps the project";
    double r = 0;
    EXPECT_TRUE(calc.GetResolution(r));
    EXPECT_EQ(r, 0.075);
    // The fake links a DTM for layer 1 only, so SetDesign can take layer 2 but Compute must fail.
    s.design.layerIndex = 2;
    calc.SetDesign(s, nullptr);
    EXPECT_FALSE(calc.Compute(f, out)) << "the layer has no DTM";

    s.design.type = BfzGrid;
    s.design.layerIndex = 0;
    ASSERT_TRUE(calc.SetDesign(s, nullptr));
    ASSERT_TRUE(calc.Compute(f, out));
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].designHeight, -9.0);
    s.design.layerIndex = 3;
    calc.SetDesign(s, nullptr);
    EXPECT_FALSE(calc.Compute(f, out));
}

namespace {
// A sloping design surface that ends at x = 60.
class SlopedBfz : public IDesignBfzFile
{
public:
    explicit SlopedBfz(std::string name) : m_name(std::move(name)) {}
    const std::string& GetFileName() const override { return m_name; }
    bool IsValidSurfaceLayer(int layer) override { return layer == 0; }
    bool GetSurfaceHeight(int, double x, double y, double& h) override
    {
        // The slope gives neighbouring cells different design heights, so a height taken from the
        // wrong cell shows up in the comparison.
        h = -10.0 + 0.01 * x - 0.02 * y;
        return x < 60.0;
    }

private:
    std::string m_name;
};

void UseSlopedBfz(CDesignCalculator& calc)
{
    calc.SetBfzFileOpener([](const std::string& name) { return std::make_unique<SlopedBfz>(name); });
    CDredgingSetup s;
    s.design.type = BfzGrid;
    s.design.fileName = "sloped.bfz";
    s.design.toleranceAbove = 0.2;
    s.design.toleranceBelow = 0.3;
    ASSERT_TRUE(calc.SetDesign(s, nullptr));
}
} // namespace

TEST(DesignCalculator, ComputeKeepsItsScratchSpaceAndNothingElseAcrossPings)
{
    // Pings of swaths that move, grow, shrink and jump far away (so that the
    // kept cells' grid is outgrown, left unused and given up for a sparse
    // store): each gives, bit for bit, what a new calculator gives.
    CDesignCalculator kept;
    UseSlopedBfz(kept);
    // A fixed seed repeats the same footprints on every run, so a failing ping can be reproduced.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2), z(-11.0, -8.0);
    // Starts and widths are parallel lists indexed by ping, and must keep the same length.
    // Footprints are 0.05 apart, so the third ping runs 35 m from x = 40 and crosses the end of
    // the design at 60, while the fourth lies wholly beyond it.
    const double starts[][2] = {{0, 0}, {5, 3}, {40, -20}, {1e5, 2e5}, {2, 1}, {-3e6, 10}, {1, 1}};
    const int widths[] = {300, 120, 700, 50, 300, 10, 1};
    for (std::size_t ping = 0; ping < std::size(starts); ++ping) {
        CModelCalcResult f;
        for (int k = 0; k < widths[ping]; ++k)
            for (int along = 0; along < 4; ++along)
                f.footprints.push_back({starts[ping][0] + 0.05 * k + jitter(rng),
                                        starts[ping][1] + 0.1 * along + jitter(rng), z(rng)});
        // One footprint kilometres away stretches the extent of an otherwise tiny ping, which is
        // what forces the sparse store.
        if (ping == 5)
            f.footprints.push_back({starts[ping][0] + 5e3, starts[ping][1] - 7e3, -9.0});
        // The middle footprint is the reference. In ping 5 that is number 20 of 41, so the distant
        // one, added last, is not chosen.
        f.referenceIndex = static_cast<int>(f.footprints.size() / 2);
        CDesignCalculator fresh;
        UseSlopedBfz(fresh);
        std::vector<DesignFootprintResult> a, b;
        ASSERT_TRUE(kept.Compute(f, a)) << "ping " << ping;
        ASSERT_TRUE(fresh.Compute(f, b)) << "ping " << ping;
        ASSERT_EQ(a.size(), b.size()) << "ping " << ping;
        // Two empty results would compare equal, so this keeps the comparison from passing on
        // nothing.
        ASSERT_GT(a.size(), 0u);
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto fields = [](const DesignFootprintResult& r) {
                return std::tuple(r.x, r.y, r.designHeight, r.measuredHeight, r.difference, r.designState);
            };
            // The tuples are compared with exact equality, not within a tolerance, since reused
            // scratch space must not change even the last digit.
            EXPECT_EQ(fields(a[i]), fields(b[i])) << "ping " << ping << " cell " << i;
        }
    }
}

namespace {
// A layered-grid design of 0.3 m bins from an origin off the bin lattice:
// 8 x 8 tiles at level 0 but for two, the coarser levels built from them,
// and then a band of level 0 emptied, which the coarser levels still cover.
std::string MakeHoledGrid(const fs::path& dir)
{
    const std::string path = (dir / "holed.grd").string();
    CKVEGrid grid;
    EXPECT_TRUE(grid.Create(path, 0.3, 0));
    EXPECT_TRUE(grid.AddLayer("Design", {GridField::Flags, GridField::Count, GridField::Sum}));
    EXPECT_TRUE(grid.SetOriginExact(500.07, -200.41, false));
    const CKVEGridCodec& codec = grid.GetLayerCodec(0);
    const int length = codec.GetRecordLength();
    // One row of a tile, 32 records, is written per call. The zeroed row has its flags clear,
    // which marks its bins as empty.
    std::vector<unsigned char> row(32 * static_cast<std::size_t>(length)), empty(row.size(), 0);
    for (int t = 0; t < 8; ++t)
        for (int u = 0; u < 8; ++u) {
            // These two tiles are left out before the coarser levels are built, so those levels
            // get no data from them either.
            if ((t == 2 && u == 5) || (t == 6 && u == 1))
                continue;
            for (int r = 0; r < 32; ++r) {
                for (int c = 0; c < 32; ++c) {
                    unsigned char* record = row.data() + c * length;
                    codec.PutByte(record, GridField::Flags, 1);
                    // Counts run from 1 to 3 so that sum and mean differ. In the first tile,
                    // column 0 of row 1 has count 2 and sum -10.02, hence a mean of -5.01; reading
                    // the sum as the height would be noticed.
                    codec.PutInt32(record, GridField::Count, 1 + (c + r) % 3);
                    codec.PutDouble(record, GridField::Sum, -10.0 - 0.01 * (32 * t + c) - 0.02 * (32 * u + r));
                }
                EXPECT_TRUE(grid.SetBinRecords(0, 0, GridFormat::kTileCentre + t, GridFormat::kTileCentre + u, 0, r,
                                               row.data(), 32));
            }
        }
    struct Quiet : IGridRebuildProgress {
        bool Progress(double, const std::string&, const std::string&) override { return true; }
    } sink;
    CRealRectPosUp all;
    EXPECT_TRUE(grid.RebuildLevels(0, all, sink));
    // This must follow RebuildLevels: emptied earlier, the band would be missing from the coarser
    // levels as well, and there would be nothing to fall back to.
    for (int t = 0; t < 8; ++t)
        for (int r = 10; r < 17; ++r)
            EXPECT_TRUE(grid.SetBinRecords(0, 0, GridFormat::kTileCentre + t, GridFormat::kTileCentre + 3, 0, r,
                                           empty.data(), 32));
    return path;
}

// What Compute gives for `f`, worked out from the cells of a binner of the
// same lattice and the bin reads of their centres, finest level first.
std::vector<DesignFootprintResult> ReadEachCell(CKVEGrid& grid, const CDesignCalculator& calc,
                                                const CModelCalcResult& f)
{
    sFootPrint ref;
    EXPECT_TRUE(f.GetReference(ref));
    int t = 0, u = 0, c = 0, r = 0;
    EXPECT_TRUE(grid.PointToTile(0, ref.x, ref.y, t, u));
    EXPECT_TRUE(grid.PointToBin(0, 0, ref.x, ref.y, c, r));
    double cx = 0, cy = 0;
    grid.BinCentre(0, t, u, c, r, cx, cy);
    // The binner starts from the centre of the reference footprint's bin and uses the level 0 cell
    // size, so its cells coincide with the bins and each cell centre falls in the middle of one
    // bin.
    CBinner binner(cx, cy, grid.GetLevelCellSize(0), 0, 1);
    for (std::size_t i = 0; i < f.footprints.size(); ++i)
        binner.Add(f.footprints[i].x, f.footprints[i].y, f.footprints[i].z, static_cast<std::int32_t>(i));
    std::vector<CBinner::Cell> cells;
    binner.GetCells(cells);
    const CKVEGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<unsigned char> record(codec.GetRecordLength());
    std::vector<DesignFootprintResult> out;
    for (const CBinner::Cell& cell : cells) {
        // The default result stays NotUsed. Position and measured height are filled in first, so a
        // cell without design at any level still reports them.
        DesignFootprintResult result;
        result.x = cell.x;
        result.y = cell.y;
        result.measuredHeight = cell.value;
        for (int level = 0; level < 4; ++level) {
            std::uint8_t flags = 0;
            if (grid.GetBinRecordAtPoint(0, level, cell.centreX, cell.centreY, record.data()) &&
                codec.GetByte(record.data(), GridField::Flags, flags) && (flags & 1) != 0) {
                // Classification is borrowed from the calculator under test, so this comparison
                // checks binning and lookup; the manual depth test covers the rule itself.
                result = calc.Classify(cell.x, cell.y, cell.value, codec.GetValue(record.data(), GridValue::Mean));
                break;
            }
        }
        out.push_back(result);
    }
    return out;
}
} // namespace

TEST(DesignCalculator, LayeredGridDesignGivesWhatTheBinReadsOfItsCellsGivePingAfterPing)
{
    // Pings in survey-line order across the design, over its missing tiles,
    // the band only the coarser levels cover, over its edge and (with one
    // footprint far away) with the cells gone sparse.
    TempDir dir;
    const std::string path = MakeHoledGrid(dir.path);
    CDesignCalculator calc;
    CDredgingSetup s = Manual(0.0, 0.2, 0.3);
    s.design.type = LayeredGrid;
    s.design.fileName = path;
    ASSERT_TRUE(calc.SetDesign(s, nullptr));
    // The expected values are read through a separate grid object, so they do not depend on what
    // the calculator has read or kept.
    CKVEGrid grid;
    ASSERT_TRUE(grid.Open(path, true, false));
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-0.04, 0.04), z(-13.0, -8.0);
    // The design spans 8 x 9.6 = 76.8 m each way from its origin, and each ping covers about 70 m
    // by 3.5 m. The second starts at y = -170 and sweeps the emptied band, its far end running
    // past x = 576.87, the design's edge. The last crosses the missing tile at t = 2, u = 5.
    const double starts[][2] = {{501.0, -199.0}, {520.0, -170.0}, {540.3, -180.2}, {560.0, -150.0}, {505.0, -150.0}};
    int coarse = 0, notUsed = 0;
    for (std::size_t ping = 0; ping < std::size(starts); ++ping) {
        CModelCalcResult f;
        for (int along = 0; along < 30; ++along)
            for (int k = 0; k < 700; ++k)
                f.footprints.push_back({starts[ping][0] + 0.1 * k + jitter(rng),
                                        starts[ping][1] + 0.12 * along + jitter(rng), z(rng)});
        if (ping == 3)
            f.footprints.push_back({starts[ping][0] + 4e4, starts[ping][1] - 3e4, -9.0});
        // Index 100 is on the first line, about 10 m from its start, which lies on filled level 0
        // bins in each of the pings. ReadEachCell needs that, as it locates the reference bin on
        // the grid.
        f.referenceIndex = 100;
        std::vector<DesignFootprintResult> out;
        ASSERT_TRUE(calc.Compute(f, out)) << "ping " << ping;
        const std::vector<DesignFootprintResult> expected = ReadEachCell(grid, calc, f);
        ASSERT_EQ(out.size(), expected.size()) << "ping " << ping;
        const auto fields = [](const DesignFootprintResult& r) {
            return std::tuple(r.x, r.y, r.designHeight, r.measuredHeight, r.difference, r.designState);
        };
        for (std::size_t i = 0; i < out.size(); ++i) {
            // ASSERT stops at the first mismatch, because one shifted cell would otherwise report
            // thousands.
            ASSERT_EQ(fields(out[i]), fields(expected[i])) << "ping " << ping << " cell " << i;
            // Both counters add a comparison result as 0 or 1. The band counted below runs from y
            // = -168.61 to -166.51, rows 10 to 16 of the fourth tile row, where level 0 is empty
            // and a design height can only be a coarser one.
            notUsed += out[i].designState == NotUsed;
            // Design heights of the coarser levels carry no 0.01 step of a column.
            coarse += out[i].designState != NotUsed && out[i].y > -200.41 + 3 * 9.6 + 10 * 0.3 &&
                      out[i].y < -200.41 + 3 * 9.6 + 17 * 0.3;
        }
    }
    // These minimums prove that the pings really met the fallback and the empty areas; without
    // them the cell-by-cell agreement could hold without testing either.
    EXPECT_GT(coarse, 500) << "the band that only coarser levels cover";
    EXPECT_GT(notUsed, 500) << "cells off the design";
}
