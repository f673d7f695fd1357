// One million forward and reverse conversions per method, against libproj's
// proj_trans_generic on the same definition and points. The conversions
// work on a preallocated array: no allocation per point.

#include "geodesy/projections/geocentric.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/molodensky.h"
#include "geodesy/projections/pseudo_mercator.h"
#include "geodesy/projections/transverse_mercator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace
{

using namespace Kve::geo2;

constexpr double deg = 0.017453292519943295;
constexpr int point_count = 1000000;

/// Random points (degrees) in a window of latitudes and longitudes.
std::vector<vertex3d> Points(double lat0, double lat1, double lon0, double lon1)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> lat(lat0, lat1), lon(lon0, lon1), h(-100, 1000);
    std::vector<vertex3d> points(point_count);
    for (vertex3d& p : points)
        p = {lon(rng), lat(rng), h(rng)};
    return points;
}

/// Forward then reverse of every point through the transform and its inverse.
void RunOurs(benchmark::State& state, const transform& forward, const std::vector<vertex3d>& degrees, bool angular)
{
    const std::unique_ptr<transform> reverse(forward.create_inverse());
    const double scale = angular ? deg : 1.0;
    std::vector<vertex3d> work(degrees.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < degrees.size(); ++i)
            work[i] = {degrees[i].x * scale, degrees[i].y * scale, degrees[i].z};
        for (vertex3d& p : work)
            p = forward.apply(p);
        for (vertex3d& p : work)
            p = reverse->apply(p);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(degrees.size()));
}

#ifdef KVE_HAVE_PROJ
void RunProj(benchmark::State& state, const char* definition, const std::vector<vertex3d>& degrees, bool angular)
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

const std::vector<vertex3d>& UtmPoints()
{
    static const auto points = Points(0, 80, -1, 7);
    return points;
}

const std::vector<vertex3d>& WorldPoints()
{
    static const auto points = Points(-80, 80, -179, 179);
    return points;
}

const char* const utm_text = "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=WGS84";
const char* const mercator_text = "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +ellps=bessel";
const char* const web_text = "+proj=webmerc +ellps=WGS84";
const char* const cart_text = "+proj=cart +ellps=WGS84";
const char* const molodensky_text =
    "+proj=molodensky +ellps=WGS84 +dx=84.87 +dy=96.49 +dz=116.95 +da=251 +df=1.41927e-05";

void TransverseMercator(benchmark::State& state)
{
    RunOurs(state, transverse_mercator(datum_ellipsoid::construct_wgs84(), {3 * deg, 0.0}, {500000, 0}, 0.9996),
            UtmPoints(), true);
}
BENCHMARK(TransverseMercator)->Unit(benchmark::kMillisecond);

void Mercator(benchmark::State& state)
{
    RunOurs(state, mercator(datum_ellipsoid::bessel_1841(), {110 * deg, 0.0}, {3900000, 900000}, 0.997),
            WorldPoints(), true);
}
BENCHMARK(Mercator)->Unit(benchmark::kMillisecond);

void PseudoMercator(benchmark::State& state)
{
    RunOurs(state, pseudo_mercator(datum_ellipsoid::construct_wgs84(), {0.0, 0.0}, {0, 0}, 1.0), WorldPoints(), true);
}
BENCHMARK(PseudoMercator)->Unit(benchmark::kMillisecond);

void Geocentric(benchmark::State& state)
{
    RunOurs(state, geographic_to_geocentric(datum_ellipsoid::construct_wgs84()), WorldPoints(), true);
}
BENCHMARK(Geocentric)->Unit(benchmark::kMillisecond);

void Molodensky(benchmark::State& state)
{
    RunOurs(state,
            molodensky(datum_ellipsoid::construct_wgs84(), datum_ellipsoid::international_1924(),
                       {84.87, 96.49, 116.95}),
            WorldPoints(), true);
}
BENCHMARK(Molodensky)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
void ProjTransverseMercator(benchmark::State& state) { RunProj(state, utm_text, UtmPoints(), true); }
BENCHMARK(ProjTransverseMercator)->Unit(benchmark::kMillisecond);
void ProjMercator(benchmark::State& state) { RunProj(state, mercator_text, WorldPoints(), true); }
BENCHMARK(ProjMercator)->Unit(benchmark::kMillisecond);
void ProjPseudoMercator(benchmark::State& state) { RunProj(state, web_text, WorldPoints(), true); }
BENCHMARK(ProjPseudoMercator)->Unit(benchmark::kMillisecond);
void ProjGeocentric(benchmark::State& state) { RunProj(state, cart_text, WorldPoints(), true); }
BENCHMARK(ProjGeocentric)->Unit(benchmark::kMillisecond);
void ProjMolodensky(benchmark::State& state) { RunProj(state, molodensky_text, WorldPoints(), true); }
BENCHMARK(ProjMolodensky)->Unit(benchmark::kMillisecond);
#endif

} // namespace
