// EPSG projected systems of the transverse Mercator and Mercator families,
// built from their defining values and checked on a lattice against PROJ's
// definition of the same EPSG code (projinfo, then proj): forward within a
// millimetre, round trip within 1e-9 degrees, convergence and scale.

#include "ProjectionOracle.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/pseudo_mercator.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/projections/transverse_mercator_south.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

struct EpsgCase
{
    int code;
    std::function<map_projection*()> make;
    lattice_bounds bounds;
    bool factors = true;
    double x_sign = 1, y_sign = 1;
};

std::vector<EpsgCase> Cases()
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
    const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
    const datum_ellipsoid airy = datum_ellipsoid::airy_1830();
    const datum_ellipsoid krassowsky = datum_ellipsoid::krassowsky_1940();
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
    };
}

TEST(EpsgSystems, AgreeWithProjDefinitions)
{
    for (const EpsgCase& c : Cases())
    {
        SCOPED_TRACE("EPSG:" + std::to_string(c.code));
        const std::string proj = ProjStringOfEpsg(c.code);
        ASSERT_FALSE(proj.empty()) << "projinfo is missing";
        const std::unique_ptr<map_projection> projection(c.make());
        CheckPositions(*projection, proj, c.bounds, 1e-3, c.x_sign, c.y_sign);
        if (c.factors)
            CheckFactors(*projection, proj, c.bounds);
    }
}

} // namespace
