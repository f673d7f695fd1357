// Hyperbolic Cassini-Soldner against EPSG's worked example (Vanua Levu
// Grid) and PROJ's cass +hyperbolic over the grid's area.

#include "ProjectionOracle.h"
#include "geodesy/projections/hyperbolic_cassini_soldner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// Sends points through one shared, constant projection and its inverse, then compares the results
// with printed link coordinates, with PROJ and with the starting point. The grid is published in
// links, while the projection works in metres. False origins are therefore multiplied by link on
// the way in, and results are divided by it before they meet the printed figures.
constexpr double link = 0.201168;
const datum_ellipsoid clarke_foot("Clarke 1880 (international foot)", 6378306.3696, 293.4663076556);
// The false easting becomes 1251331.8 * 0.201168 = 251727.9155424 m, the same number that the PROJ
// string below carries as x_0; the two must change together.
const hyperbolic_cassini_soldner vanua_levu(clarke_foot, {(179 + 20 / 60.0) * deg, -16.25 * deg},
                                            {1251331.8 * link, 1662888.5 * link}, 1.0);

TEST(HyperbolicCassiniSoldner, WorkedExample)
{
    // The minus stands outside the bracket so that the minutes and seconds also count southwards.
    const vertex3d p{(179 + 59 / 60.0 + 39.6115 / 3600) * deg, -(16 + 50 / 60.0 + 29.2435 / 3600) * deg, 7.0};
    const vertex3d grid = vanua_levu.apply(p);
    // EPSG gives the links to 0.01 (2 mm).
    EXPECT_NEAR(grid.x / link, 1601528.90, 0.006);
    EXPECT_NEAR(grid.y / link, 1336966.01, 0.006);
    // Heights pass through untouched, so the comparison is exact.
    EXPECT_EQ(grid.z, 7.0);
    // Plain Cassini puts the point 1.16 m further south.
    const cassini_soldner plain(clarke_foot, vanua_levu.get_origin(), {1251331.8 * link, 1662888.5 * link}, 1.0);
    EXPECT_NEAR((grid.y - plain.apply(p).y), 1.16, 0.01);
    const std::unique_ptr<transform> reverse(vanua_levu.create_inverse());
    const vertex3d back = reverse->apply(grid);
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    EXPECT_EQ(back.z, 7.0);
}

TEST(HyperbolicCassiniSoldner, AgreesWithProjOverTheGrid)
{
    // EPSG:3139's area, 178.42 E to 179.77 W, and a margin beyond it.
    CheckBothDirections(vanua_levu,
                        "+proj=cass +hyperbolic +lat_0=-16.25 +lon_0=179.333333333333 +x_0=251727.9155424 "
                        "+y_0=334519.953768 +a=6378306.3696 +rf=293.4663076556",
                        {-17.3, -15.9, 178.2, 180.5, 9}, 1e-3, 1e-9);
}

TEST(HyperbolicCassiniSoldner, CodeNameAndTags)
{
    const std::unique_ptr<transform> reverse(vanua_levu.create_inverse());
    EXPECT_EQ(vanua_levu.method_code(), 9833);
    EXPECT_EQ(reverse->method_code(), -9833);
    EXPECT_EQ(static_cast<const transform&>(vanua_levu).name(), "Hyperbolic Cassini Soldner");
    EXPECT_EQ(reverse->name(), "Hyperbolic Cassini Soldner");
    EXPECT_EQ(vanua_levu.tag(), make_tag("fhcs"));
    EXPECT_EQ(reverse->tag(), make_tag("rhcs"));
    // Reversing twice must lead back to the forward method, not to a second kind of reverse.
    const std::unique_ptr<transform> again(reverse->create_inverse());
    EXPECT_EQ(again->tag(), make_tag("fhcs"));
}

} // namespace
