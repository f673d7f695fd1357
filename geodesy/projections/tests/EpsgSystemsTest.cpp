// EPSG projected systems of every projection family, built from their
// defining values and checked on a lattice against PROJ's
// definition of the same EPSG code (projinfo, then proj): forward within a
// millimetre, round trip within 1e-9 degrees, convergence and scale.

#include "ProjectionOracle.h"
#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/new_zealand_map_grid.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/pseudo_mercator.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/projections/transverse_mercator_south.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// One row of the table: how to build a projection, where to compare it with PROJ, and how. A row
// that leaves out the last members gets the factor check and unturned axes.
struct EpsgCase
{
    int code;
    // Returns a newly allocated projection that the caller must own. Building it on demand means
    // that a case is constructed inside its own trace, not while the table is filled.
    std::function<map_projection*()> make;
    // Lowest and highest latitude, then lowest and highest longitude, in degrees, while the
    // constructors take radians. {0, 84, 0, 6} is the northern half of the zone around 3 east.
    lattice_bounds bounds;
    // Turned off for the non-conformal families and also for the south-oriented case, which is
    // then checked by position alone.
    bool factors = true;
    // Set to -1 where the grid axes run opposite to those of the reference. Code 2053, with its
    // west and south axes, uses this for both.
    double x_sign = 1, y_sign = 1;
};

// The ellipsoids are locals, so each lambda captures by value. Capturing by reference would leave
// the factories with dangling references once the table is returned.
std::vector<EpsgCase> Cases()
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
    const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
    const datum_ellipsoid airy = datum_ellipsoid::airy_1830();
    const datum_ellipsoid krassowsky = datum_ellipsoid::krassowsky_1940();
    const datum_ellipsoid clarke66 = datum_ellipsoid::clarke_1866();
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    const datum_ellipsoid everest("Everest 1830 (1967 Definition)", 6377298.556, 300.8017);
    // Passing this tag selects the constructor whose false origin lies at the projection centre.
    // Codes 29873 and 2056 pass it; 3079 does not and so gets variant A.
    const hotine_oblique_mercator::variant_b_tag variant_b;
    // Non-conformal methods: their grid-step factors are not PROJ's
    // parallel and meridian scales off the central meridian (the families'
    // own tests compare them on it).
    return {
        {32631, [=] { return new transverse_mercator(wgs84, {3 * deg, 0}, {500000, 0}, 0.9996); }, {0, 84, 0, 6}},
        {32733, [=] { return new transverse_mercator(wgs84, {15 * deg, 0}, {500000, 10000000}, 0.9996); },
         {-80, 0, 12, 18}},
        {25832, [=] { return new transverse_mercator(grs80, {9 * deg, 0}, {500000, 0}, 0.9996); }, {38, 84, 6, 12}},
        {27700,
         [=] { return new transverse_mercator(airy, {-2 * deg, 49 * deg}, {400000, -100000}, 0.9996012717); },
         {49, 61, -8, 2}},
        {31467, [=] { return new transverse_mercator(bessel, {9 * deg, 0}, {3500000, 0}, 1.0); }, {47, 55, 7.5, 10.5}},
        {2193, [=] { return new transverse_mercator(grs80, {173 * deg, 0}, {1600000, 10000000}, 0.9996); },
         {-47, -34, 166, 179}},
        {2053,
         [=] { return new transverse_mercator_south(wgs84, {29 * deg, 0}, std::pair<double, double>{0, 0}, 1.0); },
         {-34, -22, 28, 30}, false, -1, -1},
        {3395, [=] { return new mercator(wgs84, {0, 0}, {0, 0}, 1.0); }, {-80, 80, -179, 179}},
        {3002, [=] { return new mercator(bessel, {110 * deg, 0}, {3900000, 900000}, 0.997); }, {-10, 10, 90, 130}},
        {3388, [=] { return new mercator(krassowsky, 51 * deg, 42 * deg, {0, 0}); }, {36, 48, 46, 56}},
        {3857, [=] { return new pseudo_mercator(wgs84, {0, 0}, {0, 0}, 1.0); }, {-85, 85, -180, 180}, false},
        {24200,
         [=] { return new lambert_conic_conformal_1sp(clarke66, {-77 * deg, 18 * deg}, {250000, 150000}, 1.0); },
         {16, 20, -79, -75}},
        {2154,
         [=] {
             // The false origin's latitude, 46.5 degrees, is separate from the two standard
             // parallels at 49 and 44. The parallels are given with the northern one first.
             return new lambert_conic_conformal_2sp(grs80, {3 * deg, 46.5 * deg}, {700000, 6600000}, 1.0, 49 * deg,
                                                    44 * deg);
         },
         {41, 52, -5, 10}},
        {5070,
         [=] { return new albers_equal_area(grs80, {-96 * deg, 23 * deg}, {0, 0}, 1.0, 29.5 * deg, 45.5 * deg); },
         {20, 50, -125, -65}, false},
        {3577,
         [=] { return new albers_equal_area(grs80, {132 * deg, 0}, {0, 0}, 1.0, -18 * deg, -36 * deg); },
         {-45, -10, 110, 155}, false},
        {5880, [=] { return new american_polyconic(grs80, {-54 * deg, 0}, {5000000, 10000000}, 1.0); },
         {-35, 6, -75, -33}, false},
        {3068,
         [=] {
             return new cassini_soldner(bessel, {13.6272036666667 * deg, 52.4186482777778 * deg}, {40000, 10000},
                                        1.0);
         },
         {52, 53, 13, 14.3}, false},
        {29873,
         [=] {
             // These values have to stay equal to EPSG's to the last digit shown, since PROJ takes
             // its own from the code and not from this row.
             return new hotine_oblique_mercator(variant_b, everest, {115 * deg, 4 * deg}, {590476.87, 442857.65},
                                                0.99984, 53.3158204722222 * deg, 53.1301023611111 * deg);
         },
         {0, 8, 109, 120}},
        {3079,
         [=] {
             // Without the tag the large false values belong to the natural origin, far from the
             // centre. The azimuth is given clockwise over the full circle: 337.25556 degrees is
             // the same direction as -22.74444.
             return new hotine_oblique_mercator(grs80, {-86 * deg, 45.3091666666667 * deg},
                                                {2546731.496, -4354009.816}, 0.9996, 337.25556 * deg,
                                                337.25556 * deg);
         },
         {41, 48, -91, -82}},
        {2056,
         [=] {
             // An azimuth and a rectified angle of exactly 90 degrees turn the oblique Mercator
             // into the Swiss grid, whose false origin is the position of the centre.
             return new hotine_oblique_mercator(variant_b, bessel, {7.43958333333333 * deg, 46.9524055555556 * deg},
                                                {2600000, 1200000}, 1.0, 90 * deg, 90 * deg);
         },
         {45.8, 47.8, 5.9, 10.5}},
        {4088,
         [=] {
             // This method works on a sphere, so it takes a datum_sphere with a radius where the
             // other rows pass an ellipsoid.
             return new equidistant_cylindrical_spherical(datum_sphere("sphere", 6371007.0), {0, 0}, {0, 0}, 1.0);
         },
         {-85, 85, -179, 179}, false},
        {28992,
         [=] {
             return new stereographic(bessel, {5.38763888888889 * deg, 52.1561605555556 * deg}, {155000, 463000},
                                      0.9999079);
         },
         {50.7, 53.6, 3.3, 7.3}},
        {32661, [=] { return new polar_stereographic(wgs84, {0, 90 * deg}, {2000000, 2000000}, 0.994); },
         {60, 88, -180, 180}},
        {32761, [=] { return new polar_stereographic(wgs84, {0, -90 * deg}, {2000000, 2000000}, 0.994); },
         {-88, -60, -180, 180}},
        {3031,
         [=] {
             // Here the scale is fixed by the parallel at 71 south, where it is true, instead of
             // by a factor at the pole such as the 0.994 of the rows above. The arguments are
             // therefore a longitude and a latitude, with no scale factor.
             return new polar_stereographic(polar_stereographic::variant_b, wgs84, 0, -71 * deg, {0, 0});
         },
         {-88, -60, -180, 180}},
        {3035,
         [=] { return new lambert_azimuthal_equal_area(grs80, {10 * deg, 52 * deg}, {4321000, 3210000}, 1.0); },
         {30, 70, -20, 40}, false},
        {3571, [=] { return new lambert_azimuthal_equal_area(wgs84, {180 * deg, 90 * deg}, {0, 0}, 1.0); },
         {45, 88, -180, 180}, false},
        {27200,
         [=] { return new new_zealand_map_grid(intl, {173 * deg, -41 * deg}, {2510000, 6023150}, 1.0); },
         {-47, -34, 166, 179}},
    };
}

TEST(EpsgSystems, AgreeWithProjDefinitions)
{
    // The range-for keeps the returned vector alive for the whole loop, so c stays valid while its
    // projection is built and checked.
    for (const EpsgCase& c : Cases())
    {
        SCOPED_TRACE("EPSG:" + std::to_string(c.code));
        const std::string proj = ProjStringOfEpsg(c.code);
        // An assertion, since an empty definition leaves nothing to compare with. It ends the test
        // at the first such code, and the remaining cases are not run.
        ASSERT_FALSE(proj.empty()) << "projinfo is missing";
        // Takes ownership of the raw pointer from make, so the projection is freed at the end of
        // the pass.
        const std::unique_ptr<map_projection> projection(c.make());
        // Positions are compared for each case, to a millimetre. The two signs let a west or south
        // axis be matched with the reference.
        CheckPositions(*projection, proj, c.bounds, 1e-3, c.x_sign, c.y_sign);
        if (c.factors)
            CheckFactors(*projection, proj, c.bounds);
    }
}

} // namespace
