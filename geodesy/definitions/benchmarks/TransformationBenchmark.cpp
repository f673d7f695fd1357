// One million points through the seven-parameter Helmert affine (geocentric)
// and through the Molodensky transform (geographic) that the definitions
// build, against libproj's proj_trans_generic on +proj=helmert and
// +proj=molodensky with the same values and points. The transforms work
// on a preallocated array: no allocation per point.

#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/projections/transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace
{

using namespace Kve::geo2;

// Radians per degree, π/180. The angles are drawn in degrees and stored in radians.
constexpr double deg = 0.017453292519943295;
constexpr int point_count = 1000000;

const std::vector<vertex3d>& GeographicPoints()
{
    // The static local is filled once, on the first call, so later benchmarks share the same array
    // and pay nothing for generating it.
    static const std::vector<vertex3d> points = []
    {
        // The fixed seed gives the same points on each run with a given standard library, which
        // keeps timings comparable.
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> lat(-80, 80), lon(-179, 179), h(-100, 1000);
        std::vector<vertex3d> result(point_count);
        // x holds longitude, y latitude and z height. The braces evaluate left to right, so the
        // draws come in that order; swapping them would change the data set.
        for (vertex3d& p : result)
            p = {lon(rng) * deg, lat(rng) * deg, h(rng)};
        return result;
    }();
    return points;
}

const std::vector<vertex3d>& GeocentricPoints()
{
    static const std::vector<vertex3d> points = []
    {
        std::vector<vertex3d> result;
        result.reserve(point_count);
        for (const vertex3d& p : GeographicPoints())
        {
            // The height is added to a sphere of radius 6378137 m, so these are points near the
            // Earth's surface rather than exact conversions of the geographic ones. Longitude 0,
            // latitude 0, height 0 gives (6378137, 0, 0).
            const double r = 6378137.0 + p.z;
            result.push_back({r * std::cos(p.y) * std::cos(p.x), r * std::cos(p.y) * std::sin(p.x), r * std::sin(p.y)});
        }
        return result;
    }();
    return points;
}

void RunOurs(benchmark::State& state, const transformation& definition, const std::vector<vertex3d>& points)
{
    const std::unique_ptr<transform> t(definition.create_transform());
    // Allocated before the timed loop, so that the loop measures the transform and the store
    // alone.
    std::vector<vertex3d> work(points.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < points.size(); ++i)
            work[i] = t->apply(points[i]);
        // Without this the compiler could drop the stores, since nothing reads work afterwards.
        benchmark::DoNotOptimize(work.data());
    }
    // Makes the report show points per second: 20 iterations over 1000000 points count as 20000000
    // items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

const transformation_matrix& Helmert()
{
    // The shifts are metres, the rotations arcseconds and the scale parts per million. ProjHelmert
    // repeats these numbers in its string, so change both together.
    static const transformation_matrix definition({-84.68, -19.42, 99.61}, {-0.413, 5.4, -1.283}, 4.21,
                                                  unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                                  unit_of_measure::part_per_million(), 1, 1);
    return definition;
}

const transformation_geographic& Molodensky()
{
    // The two ellipsoids determine the da and df that ProjMolodensky has to spell out by hand.
    static const transformation_geographic definition(datum_ellipsoid::construct_wgs84(),
                                                      datum_ellipsoid::international_1924(), 84.87, 96.49, 116.95,
                                                      false, false);
    return definition;
}

void SevenParameterAffine(benchmark::State& state) { RunOurs(state, Helmert(), GeocentricPoints()); }
BENCHMARK(SevenParameterAffine)->Unit(benchmark::kMillisecond);

void MolodenskyTransform(benchmark::State& state) { RunOurs(state, Molodensky(), GeographicPoints()); }
BENCHMARK(MolodenskyTransform)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
void RunProj(benchmark::State& state, const char* definition, const std::vector<vertex3d>& points)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, definition);
    std::vector<double> x(points.size()), y(points.size()), z(points.size());
    for (auto _ : state)
    {
        // proj_trans_generic overwrites its input, so the arrays are refilled on each iteration;
        // otherwise the second pass would transform points already shifted. This copy is part of
        // the measured time.
        for (std::size_t i = 0; i < points.size(); ++i)
            x[i] = points[i].x, y[i] = points[i].y, z[i] = points[i].z;
        const std::size_t n = points.size();
        proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, z.data(),
                           sizeof(double), n, nullptr, 0, 0);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    // The PJ was created in the context, so it is destroyed before it.
    proj_destroy(pj);
    proj_context_destroy(context);
}

void ProjHelmert(benchmark::State& state)
{
    RunProj(state,
            "+proj=helmert +x=-84.68 +y=-19.42 +z=99.61 +rx=-0.413 +ry=5.4 +rz=-1.283 +s=4.21 "
            "+convention=position_vector",
            GeocentricPoints());
}
BENCHMARK(ProjHelmert)->Unit(benchmark::kMillisecond);

void ProjMolodensky(benchmark::State& state)
{
    // da is 6378388 - 6378137 = 251 and df is 1/297 - 1/298.257223563 = 1.41927e-05, target minus
    // source, matching the ellipsoids in Molodensky().
    RunProj(state, "+proj=molodensky +ellps=WGS84 +dx=84.87 +dy=96.49 +dz=116.95 +da=251 +df=1.41927e-05",
            GeographicPoints());
}
BENCHMARK(ProjMolodensky)->Unit(benchmark::kMillisecond);
#endif

} // namespace
