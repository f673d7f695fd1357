// Boolean operations on two overlapping wavy polygons of n vertices each,
// the subject with a hole (compare with oracle_timings.py, which runs GEOS
// through shapely on the same rings).
#include <benchmark/benchmark.h>

#include "BenchInputs.h"

namespace
{
void BM_AreaBoolean(benchmark::State& state)
{
    const auto [a, b] = bench::RingPair(static_cast<std::size_t>(state.range(1)), 7);
    const int operation = static_cast<int>(state.range(0));
    double measure = 0.0;
    for (auto _ : state) {
        Kve::cg::area r;
        Kve::cg::area_binary_operation(operation, a, b, r);
        measure = Kve::cg::area_measure(r);
        benchmark::DoNotOptimize(measure);
    }
    state.counters["area"] = measure;
}
// Operation codes: 0 intersection, 1 difference, 2 exclusive or, 3 union.
BENCHMARK(BM_AreaBoolean)
    ->ArgsProduct({{0, 1, 2, 3}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);
} // namespace
