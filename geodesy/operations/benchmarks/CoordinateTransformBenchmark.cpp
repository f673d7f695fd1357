// One million ED50 / UTM 31N points to WGS 84 through a prepared coordinate
// transform, against libproj's proj_trans_generic on the same pipeline.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/transverse_mercator.h"

#include <benchmark/benchmark.h>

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

std::vector<vertex3d> UtmPoints()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> east(250000.0, 750000.0), north(4000000.0, 7500000.0), h(-30.0, 300.0);
    std::vector<vertex3d> points(point_count);
    for (vertex3d& p : points)
        p = {east(rng), north(rng), h(rng)};
    return points;
}

coordinate_transform Ed50ToWgs84()
{
    const datum_ellipsoid international("International 1924", 6378388.0, 297.0);
    coordinate_manager m;
    m.add_datum(geodetic_datum("ED50", international, datum_meridian()));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("ED50");
    transformation_matrix helmert({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, unit_of_measure::meter(),
                                  unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                  coordinate_frame_rotation, 1);
    m.add_transformation("ED50", "WGS 84", &helmert, true);
    m.set_map_projection(new transverse_mercator(international, {3 * deg, 0}, {500000, 0}, 0.9996), false);
    coordinate_transform t;
    t.add_manager(m);
    t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian);
    return t;
}

void BM_CoordinateTransformEd50(benchmark::State& state)
{
    const auto points = UtmPoints();
    const coordinate_transform t = Ed50ToWgs84();
    std::vector<vertex3d> out(points.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < points.size(); ++i)
            out[i] = t.apply(points[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_CoordinateTransformEd50)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
void BM_LibprojEd50(benchmark::State& state)
{
    const auto points = UtmPoints();
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context,
                         "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
                         "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2 "
                         "+convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84");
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
#endif

} // namespace

BENCHMARK_MAIN();
