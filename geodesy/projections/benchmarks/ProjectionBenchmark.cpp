// One million forward and reverse conversions per method, against libproj's
// proj_trans_generic on the same definition and points. The conversions
// work on a preallocated array: no allocation per point.

#include "geodesy/projections/geocentric.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/molodensky.h"
#include "geodesy/projections/pseudo_mercator.h"
#include "geodesy/projections/transverse_mercator.h"

#include "ProjectionBench.h"

namespace
{

using namespace Kve::geo2;
using namespace projection_bench;

// The static local is filled on the first call, while the arguments of RunOurs or RunProj are
// evaluated, so the generation stays out of the timed loop and later calls reuse the array.
// Longitudes -1 to 7 keep within 4 degrees of the central meridian 3.
const std::vector<vertex3d>& UtmPoints()
{
    static const auto points = Points(0, 80, -1, 7);
    return points;
}

// Latitudes stop at 80 degrees because the Mercator northing grows without bound towards a pole.
const std::vector<vertex3d>& WorldPoints()
{
    static const auto points = Points(-80, 80, -179, 179);
    return points;
}

// A definition has to carry the same numbers as the constructor call of its counterpart below,
// else the two times belong to different projections. The text takes degrees, the constructors
// radians.
const char* const utm_text = "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=WGS84";
const char* const mercator_text = "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +ellps=bessel";
const char* const web_text = "+proj=webmerc +ellps=WGS84";
const char* const cart_text = "+proj=cart +ellps=WGS84";
// libproj takes the change of ellipsoid as differences, target minus source: da = 6378388 -
// 6378137 = 251 m and df = 1/297 - 1/298.257223563, about 1.41927e-05. The class below is given
// both ellipsoids instead.
const char* const molodensky_text =
    "+proj=molodensky +ellps=WGS84 +dx=84.87 +dy=96.49 +dz=116.95 +da=251 +df=1.41927e-05";

void TransverseMercator(benchmark::State& state)
{
    // The origin pair is longitude first, then latitude. The temporary projection lives until
    // RunOurs returns, so the reference stays valid throughout.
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
// Angular is true here too, because proj_trans_generic takes geographic input of these definitions
// in radians.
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
