// One million forward and reverse conversions of each conic, azimuthal,
// oblique and cylindrical projection, against libproj's proj_trans_generic
// on the same definition and points.

#include "ProjectionBench.h"

#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/new_zealand_map_grid.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/stereographic.h"

namespace
{

using namespace Kve::geo2;
using namespace projection_bench;

// Shared by several projections with central meridians from 3 to 10 degrees; the widest reach is
// 27 degrees, longitude 30 against the meridian 3 of LambertConic2SP.
const std::vector<vertex3d>& EuropePoints()
{
    static const auto points = Points(35, 70, -10, 30);
    return points;
}

// A narrow window for Cassini-Soldner, whose series degrade away from the central meridian: with
// 13.627 degrees as the meridian, longitude 12 is the farthest, about 1.63 degrees off.
const std::vector<vertex3d>& CentralPoints()
{
    static const auto points = Points(50, 55, 12, 15);
    return points;
}

// The full circle of longitudes around the north pole, but only up to latitude 89, so that the
// pole itself, where longitude is undefined, is not among the points.
const std::vector<vertex3d>& PolarPoints()
{
    static const auto points = Points(60, 89, -180, 180);
    return points;
}

// Lies around the grid origin at longitude 173, latitude -41: at most 7 degrees away in either
// coordinate.
const std::vector<vertex3d>& NewZealandPoints()
{
    static const auto points = Points(-47, -34, 166, 179);
    return points;
}

// Surrounds the projection centre at longitude 115, latitude 4, reaching 6 degrees west, 5 east
// and 4 north and south.
const std::vector<vertex3d>& BorneoPoints()
{
    static const auto points = Points(0, 8, 109, 120);
    return points;
}

// Built once at program start and shared by the benchmarks, which run only after main has begun,
// when these objects exist.
const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
const datum_ellipsoid intl = datum_ellipsoid::international_1924();
// Semi-major axis in metres, then inverse flattening. The Hotine definition repeats both as +a and
// +rf, so a change here has to be made there too.
const datum_ellipsoid everest("Everest 1830 (1967 Definition)", 6377298.556, 300.8017);

// One standard parallel: lat_1 equals lat_0, and k_0 below 1 reduces the scale along it. Our class
// takes the latitude once, inside the origin pair.
const char* const lcc_1sp_text = "+proj=lcc +lat_1=46 +lat_0=46 +lon_0=10 +k_0=0.9998 +x_0=600000 +y_0=200000 +ellps=GRS80";
// Two standard parallels fix the cone, while lat_0 only sets where northings start. No scale is
// given, which matches the 1.0 passed to our constructor.
const char* const lcc_2sp_text = "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80";
const char* const albers_text = "+proj=aea +lat_0=30 +lon_0=10 +lat_1=40 +lat_2=60 +ellps=GRS80";
const char* const polyconic_text = "+proj=poly +lat_0=40 +lon_0=10 +x_0=1000000 +ellps=GRS80";
const char* const cassini_text = "+proj=cass +lat_0=52.4186482777778 +lon_0=13.6272036666667 +x_0=40000 +y_0=10000 +ellps=bessel";
// Without +no_uoff libproj counts the false origin from the projection centre, which is why this
// text pairs with the variant B constructor. alpha is the azimuth of the initial line and gamma
// the angle of the rectified grid; they differ by about 0.19 degrees.
const char* const hotine_text = "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.3158204722222 +gamma=53.1301023611111 +k=0.99984 +x_0=590476.87 +y_0=442857.65 +a=6377298.556 +rf=300.8017";
// sterea goes through a conformal sphere; libproj's stere uses other formulas for an oblique
// origin and would give different coordinates.
const char* const stereographic_text = "+proj=sterea +lat_0=52.1561605555556 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel";
// lat_0=90 selects the north polar aspect. With no lat_ts given, k is the scale at the pole
// itself.
const char* const polar_text = "+proj=stere +lat_0=90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=GRS80";
const char* const laea_text = "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80";
// R makes the earth a sphere, so this text pairs with EquidistantCylindricalSpherical.
// EquidistantCylindrical on GRS80 runs without a libproj counterpart here.
const char* const eqc_text = "+proj=eqc +lat_ts=40 +lon_0=10 +R=6371007";
const char* const nzmg_text = "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl";

void LambertConic1SP(benchmark::State& state)
{
    RunOurs(state, lambert_conic_conformal_1sp(grs80, {10 * deg, 46 * deg}, {600000, 200000}, 0.9998), EuropePoints(),
            true);
}
BENCHMARK(LambertConic1SP)->Unit(benchmark::kMillisecond);

void LambertConic2SP(benchmark::State& state)
{
    // After the scale come the two standard parallels, 49 then 44 degrees, in the order of lat_1
    // and lat_2 in the text.
    RunOurs(state,
            lambert_conic_conformal_2sp(grs80, {3 * deg, 46.5 * deg}, {700000, 6600000}, 1.0, 49 * deg, 44 * deg),
            EuropePoints(), true);
}
BENCHMARK(LambertConic2SP)->Unit(benchmark::kMillisecond);

void AlbersEqualArea(benchmark::State& state)
{
    // The latitude of origin, 30 degrees, lies outside the parallels 40 and 60; it moves the
    // northings but does not shape the cone.
    RunOurs(state, albers_equal_area(grs80, {10 * deg, 30 * deg}, {0, 0}, 1.0, 40 * deg, 60 * deg), EuropePoints(),
            true);
}
BENCHMARK(AlbersEqualArea)->Unit(benchmark::kMillisecond);

void AmericanPolyconic(benchmark::State& state)
{
    RunOurs(state, american_polyconic(grs80, {10 * deg, 40 * deg}, {1000000, 0}, 1.0), EuropePoints(), true);
}
BENCHMARK(AmericanPolyconic)->Unit(benchmark::kMillisecond);

void CassiniSoldner(benchmark::State& state)
{
    RunOurs(state, cassini_soldner(bessel, {13.6272036666667 * deg, 52.4186482777778 * deg}, {40000, 10000}, 1.0),
            CentralPoints(), true);
}
BENCHMARK(CassiniSoldner)->Unit(benchmark::kMillisecond);

void HotineObliqueMercator(benchmark::State& state)
{
    // The tag chooses the constructor. The last two angles are the azimuth and the rectified grid
    // angle, alpha and gamma of the text; swapping them would rotate the grid.
    RunOurs(state,
            hotine_oblique_mercator(hotine_oblique_mercator::variant_b_tag{}, everest, {115 * deg, 4 * deg},
                                    {590476.87, 442857.65}, 0.99984, 53.3158204722222 * deg,
                                    53.1301023611111 * deg),
            BorneoPoints(), true);
}
BENCHMARK(HotineObliqueMercator)->Unit(benchmark::kMillisecond);

void Stereographic(benchmark::State& state)
{
    RunOurs(state,
            stereographic(bessel, {5.38763888888889 * deg, 52.1561605555556 * deg}, {155000, 463000}, 0.9999079),
            EuropePoints(), true);
}
BENCHMARK(Stereographic)->Unit(benchmark::kMillisecond);

void PolarStereographic(benchmark::State& state)
{
    // The latitude of origin is the pole, and the longitude 0 is the meridian the grid is aligned
    // to.
    RunOurs(state, polar_stereographic(grs80, {0.0, 90 * deg}, {2000000, 2000000}, 0.994), PolarPoints(), true);
}
BENCHMARK(PolarStereographic)->Unit(benchmark::kMillisecond);

void LambertAzimuthalEqualArea(benchmark::State& state)
{
    RunOurs(state, lambert_azimuthal_equal_area(grs80, {10 * deg, 52 * deg}, {4321000, 3210000}, 1.0),
            EuropePoints(), true);
}
BENCHMARK(LambertAzimuthalEqualArea)->Unit(benchmark::kMillisecond);

void EquidistantCylindrical(benchmark::State& state)
{
    RunOurs(state, equidistant_cylindrical(grs80, {10 * deg, 40 * deg}, {0, 0}, 1.0), EuropePoints(), true);
}
BENCHMARK(EquidistantCylindrical)->Unit(benchmark::kMillisecond);

void EquidistantCylindricalSpherical(benchmark::State& state)
{
    // Unlike the other constructors here, this one takes the standard parallel, 40 degrees,
    // between the origin and the false origin; it matches lat_ts, and the origin latitude stays 0.
    RunOurs(state,
            equidistant_cylindrical_spherical(datum_sphere("sphere", 6371007.0), {10 * deg, 0.0}, 40 * deg, {0, 0},
                                              1.0),
            EuropePoints(), true);
}
BENCHMARK(EquidistantCylindricalSpherical)->Unit(benchmark::kMillisecond);

void NewZealandMapGrid(benchmark::State& state)
{
    // The grid is defined for a single origin and ellipsoid, so both sides are given the same
    // constants.
    RunOurs(state, new_zealand_map_grid(intl, {173 * deg, -41 * deg}, {2510000, 6023150}, 1.0), NewZealandPoints(),
            true);
}
BENCHMARK(NewZealandMapGrid)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
// The point set must be the one used by the counterpart above, since iteration counts and branches
// can depend on where the points lie.
void ProjLambertConic1SP(benchmark::State& state) { RunProj(state, lcc_1sp_text, EuropePoints(), true); }
BENCHMARK(ProjLambertConic1SP)->Unit(benchmark::kMillisecond);
void ProjLambertConic2SP(benchmark::State& state) { RunProj(state, lcc_2sp_text, EuropePoints(), true); }
BENCHMARK(ProjLambertConic2SP)->Unit(benchmark::kMillisecond);
void ProjAlbersEqualArea(benchmark::State& state) { RunProj(state, albers_text, EuropePoints(), true); }
BENCHMARK(ProjAlbersEqualArea)->Unit(benchmark::kMillisecond);
void ProjAmericanPolyconic(benchmark::State& state) { RunProj(state, polyconic_text, EuropePoints(), true); }
BENCHMARK(ProjAmericanPolyconic)->Unit(benchmark::kMillisecond);
void ProjCassiniSoldner(benchmark::State& state) { RunProj(state, cassini_text, CentralPoints(), true); }
BENCHMARK(ProjCassiniSoldner)->Unit(benchmark::kMillisecond);
void ProjHotineObliqueMercator(benchmark::State& state) { RunProj(state, hotine_text, BorneoPoints(), true); }
BENCHMARK(ProjHotineObliqueMercator)->Unit(benchmark::kMillisecond);
void ProjStereographic(benchmark::State& state) { RunProj(state, stereographic_text, EuropePoints(), true); }
BENCHMARK(ProjStereographic)->Unit(benchmark::kMillisecond);
void ProjPolarStereographic(benchmark::State& state) { RunProj(state, polar_text, PolarPoints(), true); }
BENCHMARK(ProjPolarStereographic)->Unit(benchmark::kMillisecond);
void ProjLambertAzimuthalEqualArea(benchmark::State& state) { RunProj(state, laea_text, EuropePoints(), true); }
BENCHMARK(ProjLambertAzimuthalEqualArea)->Unit(benchmark::kMillisecond);
void ProjEquidistantCylindricalSpherical(benchmark::State& state) { RunProj(state, eqc_text, EuropePoints(), true); }
BENCHMARK(ProjEquidistantCylindricalSpherical)->Unit(benchmark::kMillisecond);
void ProjNewZealandMapGrid(benchmark::State& state) { RunProj(state, nzmg_text, NewZealandPoints(), true); }
BENCHMARK(ProjNewZealandMapGrid)->Unit(benchmark::kMillisecond);
#endif

} // namespace
