/*
 * Times a projection by filling a work array from shared degree points, converting it forward and
 * then back in place, and repeating this for as long as the benchmark library asks. Points makes
 * the input; RunOurs and RunProj go through the same refill, forward and reverse steps, so that
 * their times compare. The reverse pass reads the forward results out of the same array.
 */
#pragma once
// The harness of the projection benchmarks: one million random points, our
// forward and reverse over a preallocated array, and libproj's
// proj_trans_generic on the same definition and points.

#include "geodesy/projections/transform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace projection_bench
{

using namespace Kve::geo2;

inline constexpr double deg = 0.017453292519943295;
inline constexpr int point_count = 1000000;

/// Random points (degrees) in a window of latitudes and longitudes.
inline std::vector<vertex3d> Points(double lat0, double lat1, double lon0, double lon1)
{
    // A fixed seed gives the same points on every run with one standard library, so that two
    // timings differ by the code and not by the input.
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> lat(lat0, lat1), lon(lon0, lon1), h(-100, 1000);
    std::vector<vertex3d> points(point_count);
    for (vertex3d& p : points)
        p = {lon(rng), lat(rng), h(rng)};
    return points;
}

/// Forward then reverse of every point through the transform and its inverse.
inline void RunOurs(benchmark::State& state, const transform& forward, const std::vector<vertex3d>& degrees, bool angular)
{
    const std::unique_ptr<transform> reverse(forward.create_inverse());
    const double scale = angular ? deg : 1.0;
    std::vector<vertex3d> work(degrees.size());
    for (auto _ : state)
    {
        // Refilled in each iteration because both passes overwrite the array; the copy and the
        // degree conversion count in the time.
        for (std::size_t i = 0; i < degrees.size(); ++i)
            work[i] = {degrees[i].x * scale, degrees[i].y * scale, degrees[i].z};
        for (vertex3d& p : work)
            p = forward.apply(p);
        for (vertex3d& p : work)
            p = reverse->apply(p);
        benchmark::DoNotOptimize(work.data());
    }
    // A point counts once though it is converted twice: 3 iterations over 1000000 points report
    // 3000000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(degrees.size()));
}

#ifdef KVE_HAVE_PROJ
inline void RunProj(benchmark::State& state, const char* definition, const std::vector<vertex3d>& degrees, bool angular)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, definition);
    const double scale = angular ? deg : 1.0;
    std::vector<double> x(degrees.size()), y(degrees.size()), z(degrees.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < degrees.size(); ++i)
            x[i] = degrees[i].x * scale, y[i] = degrees[i].y * scale, z[i] = degrees[i].z;
        const std::size_t n = degrees.size();
        // Three separate arrays, each stepped by one double; the null fourth array with count 0
        // leaves time out. Results overwrite the input, which the PJ_INV call then reads.
        proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, z.data(),
                           sizeof(double), n, nullptr, 0, 0);
        proj_trans_generic(pj, PJ_INV, x.data(), sizeof(double), n, y.data(), sizeof(double), n, z.data(),
                           sizeof(double), n, nullptr, 0, 0);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(degrees.size()));
    proj_destroy(pj);
    proj_context_destroy(context);
}
#endif

} // namespace projection_bench
