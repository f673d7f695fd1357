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

namespace
{
// An outline with n teeth whose tips lie on one height (many local minima
// and many output contours merged into one), cut by a band across them.
void BM_AreaComb(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Kve::cg::area comb, band;
    Kve::cg::area::edge r;
    for (int i = 0; i < n; ++i) {
        r.vertices.push_back({2.0 * i, 0.0});
        r.vertices.push_back({2.0 * i + 1, 10.0});
    }
    r.vertices.push_back({2.0 * n, 20.0});
    r.vertices.push_back({0.0, 20.0});
    comb.rings.push_back(r);
    band.rings.push_back({{{-1, 5}, {2.0 * n + 1, 5}, {2.0 * n + 1, 15}, {-1, 15}}, false});
    double measure = 0.0;
    for (auto _ : state) {
        Kve::cg::area out;
        Kve::cg::area_binary_operation(Kve::cg::area_op_intersection, comb, band, out);
        measure = Kve::cg::area_measure(out);
        benchmark::DoNotOptimize(measure);
    }
    state.counters["area"] = measure;
}
BENCHMARK(BM_AreaComb)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
