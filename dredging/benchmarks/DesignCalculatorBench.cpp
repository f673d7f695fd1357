// The layered-grid design over 10^5 footprints, one per design cell, against
// the bare bin reads of the same cells in the same order in the same run,
// with the footprints in random order (argument 0) and in survey-line order
// (1: ping after ping across the swath). Target: Compute takes at most 1.5
// times the reads in both orders (binning and classification cost at most
// half of the lookups themselves).
//
// The bare reads are GetBinRecordAtPoint, one per footprint. Compute reads
// the same bins through a bin cursor at the cells' centres, column by
// column, which costs less; ComputeOverReads also times those cursor reads
// alone (cursor_ms), so that the figures show both what Compute costs
// against a caller's own reads and what its binning and classification add
// to its own lookups.
#include "dredging/CDesignCalculator.h"
#include "grids/CKVEGrid.h"
#include "grids/GridBinCursor.h"
#include "grids/GridCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Kve::Dredging;
namespace fs = std::filesystem;

namespace {

constexpr int kSide = 317; // 317 x 317 cells: just over 10^5 footprints
constexpr double kOriginX = 1000.0;
constexpr double kOriginY = 2000.0;

// A design grid of 1 m cells, every cell of level 0 holding a mean, written
// once per run with the grid's own writer.
struct DesignGrid
{
    fs::path dir = fs::temp_directory_path() / ("kve-design-bench-" + std::to_string(::getpid()));
    std::string path = (dir / "design.grd").string();

    DesignGrid()
    {
        fs::create_directories(dir);
        CKVEGrid grid;
        grid.Create(path, 1.0, 0);
        grid.AddLayer("Design", {GridField::Flags, GridField::Count, GridField::Sum});
        grid.SetOrigin(kOriginX, kOriginY);
        const CKVEGridCodec& codec = grid.GetLayerCodec(0);
        std::vector<unsigned char> record(codec.GetRecordLength());
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j) {
                const double x = kOriginX + i + 0.5, y = kOriginY + j + 0.5;
                int t = 0, u = 0, c = 0, r = 0;
                grid.PointToTileUnclamped(0, x, y, t, u);
                grid.BinInTile(0, x, y, t, u, c, r);
                codec.PutByte(record.data(), GridField::Flags, 1);
                codec.PutInt32(record.data(), GridField::Count, 1);
                codec.PutDouble(record.data(), GridField::Sum, -10.0 - 0.01 * i - 0.02 * j);
                grid.SetBinRecord(0, 0, t, u, c, r, record.data());
            }
        grid.Close();
    }
    ~DesignGrid() { fs::remove_all(dir); }
};

const DesignGrid& Grid()
{
    static const DesignGrid grid;
    return grid;
}

// One footprint somewhere inside each cell: in random order, or in the order
// a survey line along y records them (a ping across x, then the next ping).
CModelCalcResult MakeFootprints(bool surveyLine)
{
    CModelCalcResult f;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> inCell(0.05, 0.95), z(-12.0, -8.0);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
            f.footprints.push_back({kOriginX + i + inCell(rng), kOriginY + j + inCell(rng), z(rng)});
    if (!surveyLine)
        std::shuffle(f.footprints.begin(), f.footprints.end(), rng);
    f.referenceIndex = surveyLine ? kSide / 2 : 0;
    return f;
}

int g_order = 0; // the order the running benchmark asked for

const CModelCalcResult& Footprints()
{
    static const CModelCalcResult random = MakeFootprints(false), surveyLine = MakeFootprints(true);
    return g_order == 0 ? random : surveyLine;
}

void SetUp(CDesignCalculator& calc)
{
    CDredgingSetup s;
    s.design.type = LayeredGrid;
    s.design.fileName = Grid().path;
    s.design.toleranceAbove = 0.2;
    s.design.toleranceBelow = 0.3;
    calc.SetDesign(s, nullptr);
}

bool RunCompute(CDesignCalculator& calc, std::vector<DesignFootprintResult>& out)
{
    bool ok = calc.Compute(Footprints(), out) && out.size() == Footprints().footprints.size();
    benchmark::DoNotOptimize(out.data());
    return ok;
}

// The footprints' cell centres in the order the binner hands the cells out.
const std::vector<std::pair<double, double>>& CellCentres()
{
    static const std::vector<std::pair<double, double>> centres = [] {
        std::vector<std::pair<double, double>> v;
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                v.emplace_back(kOriginX + i + 0.5, kOriginY + j + 0.5);
        return v;
    }();
    return centres;
}

bool RunCursorReads(CKVEGrid& grid, CKVEGridBinCursor& cursor)
{
    cursor.Start(grid, 0, 0);
    bool ok = true;
    const unsigned char* record = nullptr;
    for (const auto& [x, y] : CellCentres())
        ok = (record = cursor.RecordAt(x, y)) != nullptr && ok;
    benchmark::DoNotOptimize(record);
    return ok;
}

bool RunReads(CKVEGrid& grid, std::vector<unsigned char>& record)
{
    bool ok = true;
    for (const auto& p : Footprints().footprints)
        ok = grid.GetBinRecordAtPoint(0, 0, p.x, p.y, record.data()) && ok;
    benchmark::DoNotOptimize(record.data());
    return ok;
}

void Compute(benchmark::State& state)
{
    g_order = static_cast<int>(state.range(0));
    CDesignCalculator calc;
    SetUp(calc);
    std::vector<DesignFootprintResult> out;
    for (auto _ : state)
        if (!RunCompute(calc, out))
            state.SkipWithError("the design computation failed");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Footprints().footprints.size()));
}

void BinRecordAtPoint(benchmark::State& state)
{
    g_order = static_cast<int>(state.range(0));
    CKVEGrid grid;
    grid.Open(Grid().path, true, false);
    std::vector<unsigned char> record(grid.GetLayerCodec(0).GetRecordLength());
    for (auto _ : state)
        if (!RunReads(grid, record))
            state.SkipWithError("a design cell could not be read");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Footprints().footprints.size()));
}

// The processor time of this thread: on a loaded machine the time others
// take from it would otherwise count against whichever side it fell on.
double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Compute and the bare reads alternate within each iteration, so that a
// loaded machine slows both alike; the ratio of the medians is the figure.
void ComputeOverReads(benchmark::State& state)
{
    g_order = static_cast<int>(state.range(0));
    CDesignCalculator calc;
    SetUp(calc);
    CKVEGrid grid;
    grid.Open(Grid().path, true, false);
    std::vector<unsigned char> record(grid.GetLayerCodec(0).GetRecordLength());
    // The cursor reads a grid object of their own, as Compute does.
    CKVEGrid cursorGrid;
    cursorGrid.Open(Grid().path, true, false);
    CKVEGridBinCursor cursor;
    std::vector<DesignFootprintResult> out;
    std::vector<double> compute, reads, cursorReads;
    for (auto _ : state) {
        const auto t0 = ThreadMilliseconds();
        const bool computed = RunCompute(calc, out);
        const auto t1 = ThreadMilliseconds();
        const bool read = RunReads(grid, record);
        const auto t2 = ThreadMilliseconds();
        const bool cursorRead = RunCursorReads(cursorGrid, cursor);
        const auto t3 = ThreadMilliseconds();
        if (!computed || !read || !cursorRead)
            state.SkipWithError("the design computation or a read failed");
        compute.push_back(t1 - t0);
        reads.push_back(t2 - t1);
        cursorReads.push_back(t3 - t2);
    }
    const double ratio = Median(compute) / Median(reads);
    state.counters["compute_ms"] = Median(compute);
    state.counters["reads_ms"] = Median(reads);
    state.counters["ratio"] = ratio; // target: at most 1.5
    state.counters["cursor_ms"] = Median(cursorReads);
    state.counters["ratio_cursor"] = Median(compute) / Median(cursorReads);
}

BENCHMARK(Compute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BinRecordAtPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ComputeOverReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
