// One million points through a prepared coordinate transform, against
// libproj's proj_trans_generic on the same pipeline in the same run: ED50 /
// UTM 31N to WGS 84 by a Helmert, and DHDN (Bessel) to ETRS89 / WGS 84 by
// proj-data's NTv2 grid BETA2007.gsb. The transforms count the heap
// allocations of their timed loops: there must be none. The Helmert is the
// one the legacy datum benchmark times (legacy_datum/benchmarks); both
// check their points against cct before timing.

#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/operations/benchmarks/Ed50HelmertCase.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/shifts/shift.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace
{
std::atomic<std::int64_t> allocation_count{0};
} // namespace

// Every heap allocation of the program is counted. (GCC takes the free of
// this replaced operator delete for one of a new-expression's pointer.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    allocation_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{

using namespace Kve::geo2;

using namespace ed50_helmert_bench;

/// The timed loop of a prepared transform, with the heap allocations it
/// made per point as a counter.
void RunTransform(benchmark::State& state, const coordinate_transform& t, const std::vector<vertex3d>& points,
                  std::vector<vertex3d>& out)
{
    const std::int64_t allocations = allocation_count.load();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < points.size(); ++i)
            out[i] = t.apply(points[i]);
        benchmark::DoNotOptimize(out.data());
    }
    const auto items = state.iterations() * static_cast<std::int64_t>(points.size());
    state.SetItemsProcessed(items);
    state.counters["allocs_per_point"] =
        static_cast<double>(allocation_count.load() - allocations) / static_cast<double>(std::max<std::int64_t>(items, 1));
}

void BM_CoordinateTransformEd50(benchmark::State& state)
{
    const auto points = UtmPoints();
    const coordinate_transform t = Ed50ToWgs84();
    if (const double worst = WorstAgainstCct(t, points); !(worst < 0.001))
    {
        state.SkipWithError(("differs from cct by " + std::to_string(worst) + " m").c_str());
        return;
    }
    std::vector<vertex3d> out(points.size());
    RunTransform(state, t, points, out);
}
BENCHMARK(BM_CoordinateTransformEd50)->Unit(benchmark::kMillisecond);

/// DHDN geographic points (radians) inside BETA2007's area.
std::vector<vertex3d> GermanPoints()
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> lon(5.9, 15.0), lat(47.4, 55.0), h(-30.0, 1000.0);
    std::vector<vertex3d> points(point_count);
    for (vertex3d& p : points)
        p = {lon(rng) * deg, lat(rng) * deg, h(rng)};
    return points;
}

constexpr const char* beta_grid = "/usr/share/proj/BETA2007";

coordinate_transform DhdnToWgs84()
{
    const datum_ellipsoid bessel("Bessel 1841", 6377397.155, 299.1528128);
    coordinate_manager m;
    m.add_datum(geodetic_datum("DHDN", bessel, datum_meridian()));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("DHDN");
    const shift_ntv2 beta(beta_grid);
    transformation_grid grid(3, &beta);
    m.add_transformation("DHDN", "WGS 84", &grid, true);
    coordinate_transform t;
    t.add_manager(m);
    t.set_systems("DHDN", kinds::geographic_radian, "WGS 84", kinds::geographic_radian);
    return t;
}

void BM_CoordinateTransformBeta2007(benchmark::State& state)
{
    const auto points = GermanPoints();
    const coordinate_transform t = DhdnToWgs84();
    std::vector<vertex3d> out(points.size());
    RunTransform(state, t, points, out);
}
BENCHMARK(BM_CoordinateTransformBeta2007)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
void BM_LibprojEd50(benchmark::State& state)
{
    const auto points = UtmPoints();
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, proj_pipeline);
    std::vector<double> x(points.size()), y(points.size()), z(points.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < points.size(); ++i)
            x[i] = points[i].x, y[i] = points[i].y, z[i] = points[i].z;
        const std::size_t n = points.size();
        proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, z.data(),
                           sizeof(double), n, nullptr, 0, 0);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    proj_destroy(pj);
    proj_context_destroy(context);
}
BENCHMARK(BM_LibprojEd50)->Unit(benchmark::kMillisecond);

/// The largest distance in metres (on a sphere of 6400 km) between ours and
/// libproj's results of the first `n` points.
double LargestDifference(const coordinate_transform& t, const std::vector<vertex3d>& points, const double* x,
                         const double* y, const double* z, std::size_t n)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const vertex3d r = t.apply(points[i]);
        const double east = (r.x - x[i]) * std::cos(r.y) * 6.4e6;
        const double north = (r.y - y[i]) * 6.4e6;
        largest = std::max({largest, std::hypot(east, north), std::fabs(r.z - z[i])});
        if (!std::isfinite(largest))
            return largest;
    }
    return largest;
}

void BM_LibprojBeta2007(benchmark::State& state)
{
    const auto points = GermanPoints();
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, "+proj=hgridshift +grids=BETA2007.gsb");
    if (pj == nullptr)
    {
        state.SkipWithError("libproj cannot open BETA2007.gsb (proj-data)");
        proj_context_destroy(context);
        return;
    }
    std::vector<double> x(points.size()), y(points.size()), z(points.size());
    const auto load = [&] {
        for (std::size_t i = 0; i < points.size(); ++i)
            x[i] = points[i].x, y[i] = points[i].y, z[i] = points[i].z;
    };
    const std::size_t n = points.size();
    // Once, before timing: both sides agree within 1 mm on a sample.
    load();
    proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, z.data(),
                       sizeof(double), n, nullptr, 0, 0);
    const double difference = LargestDifference(DhdnToWgs84(), points, x.data(), y.data(), z.data(), 10000);
    state.counters["sample_difference_mm"] = difference * 1000.0;
    if (!(difference <= 1e-3))
        state.SkipWithError(("ours and libproj differ by " + std::to_string(difference) + " m").c_str());
    for (auto _ : state)
    {
        load();
        proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, z.data(),
                           sizeof(double), n, nullptr, 0, 0);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    proj_destroy(pj);
    proj_context_destroy(context);
}
BENCHMARK(BM_LibprojBeta2007)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
