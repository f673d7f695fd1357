// Bin lookups in a layered grid of 100 x 100 level-0 partitions (10^4
// partitions of 32 x 32 bins, the record layout {0..5} of 37 bytes, about
// 380 MB on disk): at random points inside a working set the level-0 cache
// holds (warm), at random points over the whole grid (cold: most lookups
// evict a partition and read another), and along a survey track; each
// against the same records in a plain in-memory array. Then the rebuild of
// levels 1 to 5 over the whole grid.

#include "grids/CKVEGrid.h"

#include "geometry/CRealRect.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kSide = 100;           // partitions along x and y
constexpr int kBins = kSide * 32;    // bins along x and y
constexpr int kFirstTile = 32768;    // tile of the origin
constexpr double kOriginX = 1000, kOriginY = 2000;
constexpr int kLookups = 1000000;

struct Fixture
{
    std::string path;
    int recordLength = 0;
    std::vector<unsigned char> plain; // kBins x kBins records, row by row

    Fixture()
    {
        path = (std::filesystem::temp_directory_path() /
                ("kve_layered_bench_" + std::to_string(getpid()) + ".grd"))
                   .string();
        CKVEGrid grid;
        if (!grid.Create(path, 1.0, 0) || !grid.AddLayer("Depth", {0, 1, 2, 3, 4, 5}) ||
            !grid.SetOrigin(kOriginX, kOriginY))
            throw std::runtime_error("cannot create " + path);
        recordLength = grid.GetRecordLength(0);
        plain.assign(static_cast<std::size_t>(kBins) * kBins * recordLength, 0);
        std::vector<unsigned char> tile(1024 * static_cast<std::size_t>(recordLength));
        for (int tr = 0; tr < kSide; ++tr)
            for (int tc = 0; tc < kSide; ++tc)
            {
                for (int i = 0; i < 1024; ++i)
                {
                    unsigned char* record = tile.data() + i * recordLength;
                    grid.GetLayerCodec(0).SetValue(record, GridValue::Mean, tc * 1000.0 + tr + i);
                    const int x = tc * 32 + i % 32, y = tr * 32 + i / 32;
                    std::copy(record, record + recordLength,
                              plain.data() + (static_cast<std::size_t>(y) * kBins + x) * recordLength);
                }
                grid.SetBinRecords(0, 0, kFirstTile + tc, kFirstTile + tr, 0, 0, tile.data(), 1024);
            }
    }
    ~Fixture() { std::filesystem::remove(path); }
};

Fixture& Grid()
{
    static Fixture fixture;
    return fixture;
}

// Points in grid coordinates: x and y in bins from the origin.
std::vector<std::pair<double, double>> RandomPoints(double span)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(0, span);
    std::vector<std::pair<double, double>> points(kLookups);
    for (auto& p : points)
        p = {d(rng), d(rng)};
    return points;
}

// A lawnmower track at half-bin steps across the grid.
std::vector<std::pair<double, double>> TrackPoints()
{
    std::vector<std::pair<double, double>> points;
    points.reserve(kLookups);
    double x = 0.25, y = 0.25, step = 0.5;
    while (static_cast<int>(points.size()) < kLookups)
    {
        points.push_back({x, y});
        x += step;
        if (x >= kBins || x < 0)
        {
            step = -step;
            x += step;
            y += 7;
            if (y >= kBins)
                y = 0.25;
        }
    }
    return points;
}

void GridLookups(benchmark::State& state, const std::vector<std::pair<double, double>>& points)
{
    Fixture& f = Grid();
    CKVEGrid grid;
    if (!grid.Open(f.path, true))
    {
        state.SkipWithError("cannot open the grid");
        return;
    }
    std::vector<unsigned char> out(f.recordLength);
    for (auto _ : state)
    {
        int found = 0;
        for (const auto& [x, y] : points)
            found += grid.GetBinRecordAtPoint(0, 0, kOriginX + x, kOriginY + y, out.data());
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void PlainLookups(benchmark::State& state, const std::vector<std::pair<double, double>>& points)
{
    Fixture& f = Grid();
    std::vector<unsigned char> out(f.recordLength);
    for (auto _ : state)
    {
        int found = 0;
        for (const auto& [x, y] : points)
        {
            const auto c = static_cast<std::size_t>(x), r = static_cast<std::size_t>(y);
            const unsigned char* record = f.plain.data() + (r * kBins + c) * f.recordLength;
            std::copy(record, record + f.recordLength, out.data());
            found += out[0] != 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// 16 x 16 partitions: half the level-0 cache.
const double kWarmSpan = 16 * 32;

void GridRandomWarm(benchmark::State& s) { GridLookups(s, RandomPoints(kWarmSpan)); }
void PlainRandomWarm(benchmark::State& s) { PlainLookups(s, RandomPoints(kWarmSpan)); }
void GridRandomCold(benchmark::State& s) { GridLookups(s, RandomPoints(kBins)); }
void PlainRandomCold(benchmark::State& s) { PlainLookups(s, RandomPoints(kBins)); }
void GridAlongTrack(benchmark::State& s) { GridLookups(s, TrackPoints()); }
void PlainAlongTrack(benchmark::State& s) { PlainLookups(s, TrackPoints()); }

void RebuildLevels(benchmark::State& state)
{
    Fixture& f = Grid();
    struct Quiet : IGridRebuildProgress
    {
        bool Progress(double, const std::string&, const std::string&) override { return true; }
    } sink;
    for (auto _ : state)
    {
        CKVEGrid grid;
        if (!grid.Open(f.path, false))
        {
            state.SkipWithError("cannot open the grid for writing");
            return;
        }
        CRealRectPosUp all;
        benchmark::DoNotOptimize(grid.RebuildLevels(0, all, sink));
    }
    // Level-0 bins read per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBins) * kBins);
}
} // namespace

BENCHMARK(PlainRandomWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(GridRandomWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRandomCold)->Unit(benchmark::kMillisecond);
BENCHMARK(GridRandomCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainAlongTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(GridAlongTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
