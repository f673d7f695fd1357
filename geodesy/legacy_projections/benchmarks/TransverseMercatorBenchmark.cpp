// One million transverse Mercator forwards and inverses, against libproj's
// proj_trans_generic on the same projection and points.

#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/ProjectionFactory.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace
{
constexpr double kDeg = 0.017453292519943295;
constexpr int kPoints = 1000000;

// The fixed seed makes both benchmarks work on the same points and repeats them from run to run
// with the same standard library.
struct Lattice
{
    std::vector<double> lat, lon;
    Lattice()
    {
        std::mt19937 rng(1);
        // Longitudes from -1 to 7 degrees stay within 4 degrees of the central meridian at 3 that
        // both projections use.
        std::uniform_real_distribution<double> dLat(0, 80), dLon(-1, 7);
        for (int i = 0; i < kPoints; ++i)
            lat.push_back(dLat(rng)), lon.push_back(dLon(rng));
    }
};

const Lattice& Points()
{
    static const Lattice lattice;
    return lattice;
}

void LegacyTransverseMercator(benchmark::State& state)
{
    // The false easting below is in the storage unit, so metres must be in force for 500000 to
    // match the x_0 given to PROJ.
    UnitLib::SetUnit(UnitLib::kMeters);
    auto wgs = sEllipsoid::FromInverseFlattening("WGS 84", 6378137, 0, 298.257223563, 1, 1);
    auto utm = CreateProjection(1, 0, 0, 0, {0, 3 * kDeg, 500000, 0, 0.9996, 0, 0}, {}, wgs.get());
    // Fetched before the timed loop, so generating the points on first use is not measured.
    const Lattice& pts = Points();
    sGeoPoint geo(wgs.get()), back(wgs.get());
    sGridPoint grid(utm.get());
    for (auto _ : state)
    {
        double sum = 0;
        // One item is a forward plus an inverse; summing the latitudes and handing the sum to
        // DoNotOptimize keeps the work from being discarded.
        for (int i = 0; i < kPoints; ++i)
        {
            geo.latitude = pts.lat[i] * kDeg;
            geo.longitude = pts.lon[i] * kDeg;
            utm->Forward(geo, grid);
            utm->Inverse(grid, back);
            sum += back.latitude;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(LegacyTransverseMercator)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
void ProjTransverseMercator(benchmark::State& state)
{
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* utm = proj_create(ctx, "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 "
                               "+ellps=WGS84");
    const Lattice& pts = Points();
    std::vector<double> x(kPoints), y(kPoints);
    for (auto _ : state)
    {
        // The transforms below overwrite x and y in place, so each pass refills them, in radians
        // with longitude in x. The degree conversion is thus timed here as it is in the other
        // benchmark.
        for (int i = 0; i < kPoints; ++i)
            x[i] = pts.lon[i] * kDeg, y[i] = pts.lat[i] * kDeg;
        proj_trans_generic(utm, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(),
                           sizeof(double), kPoints, nullptr, 0, 0, nullptr, 0, 0);
        // Reads the grid coordinates the forward call left in the same arrays; the null z and t
        // arrays have count 0.
        proj_trans_generic(utm, PJ_INV, x.data(), sizeof(double), kPoints, y.data(),
                           sizeof(double), kPoints, nullptr, 0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    // The projection was created in this context, so it is destroyed first.
    proj_destroy(utm);
    proj_context_destroy(ctx);
}
BENCHMARK(ProjTransverseMercator)->Unit(benchmark::kMillisecond);
#endif
} // namespace
