// One million points through the grid operations (NTv2 BETA2007, egm96
// whole and in windows) against libproj's hgridshift and vgridshift on the
// same points in the same run. GeoidSmallWindowAgainstProj reports the time
// of the small window (geoid_max_size_mb = 1) over libproj's as ratio_to_proj
// (the aim: at most 2).

#include "geodesy/operations/settings.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/loader_registry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace
{

using namespace Kve::geo2;

// Each benchmark sends one million seeded random points through a single operation and reports
// points per second, with summed heights or the output array handed to the benchmark library as
// the result. Points are held in degrees, and RunOurs and RunProj both turn them into radians
// inside the timed loop, so the two rates carry the same conversion. The geoid runs share
// process-wide state: they set geoid_max_size_mb, release the loader registry, and only then build
// the operation. They put 10 back and release again at the end.
constexpr double deg = 0.017453292519943295;
constexpr int point_count = 1000000;
const double unit_scale[3] = {1.0, 1.0, 1.0};

// Takes latitude bounds before longitude bounds but stores longitude in x and latitude in y, in
// degrees. The fixed seed gives equal bounds equal points, which is what lets separate benchmarks
// be compared.
std::vector<xyz> Points(double lat0, double lat1, double lon0, double lon1)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> lat(lat0, lat1), lon(lon0, lon1);
    std::vector<xyz> points(point_count);
    for (xyz& p : points)
        p = {lon(rng), lat(rng), 100.0};
    return points;
}

// No exception from apply_forward is caught here, so the points must lie where the operation has
// an answer.
void RunOurs(benchmark::State& state, operation& op, const std::vector<xyz>& degrees)
{
    coordinate c("", kinds::geographic_radian, xyz{});
    for (auto _ : state) {
        double sum = 0.0;
        for (const xyz& p : degrees) {
            c.point = {p.x * deg, p.y * deg, p.z};
            sum += op.apply_forward(c).point.z;
        }
        // Using the sum keeps the compiler from dropping the look-ups as dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(degrees.size()));
}

void Ntv2Ours(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the points are then drawn once, outside the timed loop.
    static const auto points = Points(47.5, 55, 6, 15);
    grid_position_operation op(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0,
                               "/usr/share/proj/BETA2007.gsb", "");
    RunOurs(state, op, points);
}

void GeoidOurs(benchmark::State& state)
{
    static const auto points = Points(-89, 89, -180, 180);
    // Argument 1 selects the 1 MB limit, argument 0 the 10 MB one.
    settings::set_value("geoid_max_size_mb", state.range(0) ? "1" : "10");
    release_grid_loader_registry();
    grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, "/usr/share/proj/egm96_15.gtx");
    RunOurs(state, op, points);
    settings::set_value("geoid_max_size_mb", "10");
    release_grid_loader_registry();
}

#ifdef KVE_HAVE_PROJ
void RunProj(benchmark::State& state, const char* definition, const std::vector<xyz>& degrees)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, definition);
    std::vector<PJ_COORD> work(degrees.size());
    for (auto _ : state) {
        // proj_trans_array overwrites its input, so the array is refilled from the degrees in
        // every iteration; otherwise the second pass would shift points already shifted.
        for (std::size_t i = 0; i < degrees.size(); ++i)
            work[i] = proj_coord(degrees[i].x * deg, degrees[i].y * deg, degrees[i].z, 0);
        proj_trans_array(pj, PJ_FWD, work.size(), work.data());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(degrees.size()));
    proj_destroy(pj);
    proj_context_destroy(context);
}

/// Seconds libproj takes for the points through the definition.
double ProjSeconds(const char* definition, const std::vector<xyz>& degrees)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, definition);
    std::vector<PJ_COORD> work(degrees.size());
    for (std::size_t i = 0; i < degrees.size(); ++i)
        work[i] = proj_coord(degrees[i].x * deg, degrees[i].y * deg, degrees[i].z, 0);
    // Warm, as ours is timed: the grid read once before.
    std::vector<PJ_COORD> warm(work);
    // This pass runs on a copy because it replaces coordinates with results, and the timed pass
    // still needs the source points in work.
    proj_trans_array(pj, PJ_FWD, warm.size(), warm.data());
    const auto start = std::chrono::steady_clock::now();
    proj_trans_array(pj, PJ_FWD, work.size(), work.data());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(work.data());
    proj_destroy(pj);
    proj_context_destroy(context);
    return took.count();
}

void GeoidSmallWindowAgainstProj(benchmark::State& state)
{
    static const auto points = Points(-89, 89, -180, 180);
    const double proj = ProjSeconds(
        "+proj=vgridshift +multiplier=-1 +grids=/usr/share/proj/egm96_15.gtx", points);
    settings::set_value("geoid_max_size_mb", "1");
    release_grid_loader_registry();
    {
        // The inner scope destroys the operation before the limit is restored and the registry
        // released below.
        grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0,
                                 "/usr/share/proj/egm96_15.gtx");
        coordinate c("", kinds::geographic_radian, xyz{});
        // An untimed pass first, matching the warm-up in ProjSeconds.
        for (const xyz& p : points) {
            c.point = {p.x * deg, p.y * deg, p.z};
            benchmark::DoNotOptimize(op.apply_forward(c).point.z);
        }
        double ours = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            double sum = 0.0;
            for (const xyz& p : points) {
                c.point = {p.x * deg, p.y * deg, p.z};
                sum += op.apply_forward(c).point.z;
            }
            benchmark::DoNotOptimize(sum);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            ours += took.count();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
        // Mean seconds per iteration over libproj's single timed pass: 3 s in 10 iterations
        // against 0.2 s gives 0.3 / 0.2 = 1.5. Below 1 means faster than libproj.
        state.counters["ratio_to_proj"] = ours / static_cast<double>(state.iterations()) / proj;
    }
    settings::set_value("geoid_max_size_mb", "10");
    release_grid_loader_registry();
}
BENCHMARK(GeoidSmallWindowAgainstProj)->Unit(benchmark::kMillisecond);

void Ntv2Proj(benchmark::State& state)
{
    static const auto points = Points(47.5, 55, 6, 15);
    RunProj(state, "+proj=hgridshift +grids=/usr/share/proj/BETA2007.gsb", points);
}

void GeoidProj(benchmark::State& state)
{
    static const auto points = Points(-89, 89, -180, 180);
    // With multiplier -1 the grid value is subtracted from the height: 100 m over a grid value of
    // 40 m becomes 60 m.
    RunProj(state, "+proj=vgridshift +multiplier=-1 +grids=/usr/share/proj/egm96_15.gtx", points);
}

BENCHMARK(Ntv2Proj)->Unit(benchmark::kMillisecond);
BENCHMARK(GeoidProj)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(Ntv2Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GeoidOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

