// Delaunay triangulation of uniform random points (compare with
// oracle_timings.py, which runs scipy.spatial.Delaunay on the same points).
#include <benchmark/benchmark.h>

#include "BenchInputs.h"
#include "geometry/SweepTriangulation.h"

namespace
{
void BM_SweepTriangulation(benchmark::State& state)
{
    const auto points = bench::RandomPoints(static_cast<std::size_t>(state.range(0)), 42);
    std::size_t triangles = 0;
    for (auto _ : state) {
        Kve::cg::sweep_triangulation t(points);
        triangles = t.triangles.size() / 3;
        benchmark::DoNotOptimize(t.triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SweepTriangulation)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace
