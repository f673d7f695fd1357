// Albers equal-area conic and the American polyconic against PROJ, with
// their edge cases: no cone, the apex, the equator, the central meridian,
// the far side and the 90-degree meridian.

#include "ProjectionOracle.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/meridian_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// Both ellipsoids are shared by the tests below and never modified. Positions are passed as
// longitude, then latitude, in radians, hence the factor deg on values written in degrees.
const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
const datum_ellipsoid clarke66 = datum_ellipsoid::clarke_1866();

TEST(AlbersEqualArea, AgreesWithProj)
{
    // The grid-step factors of a non-conformal method are those along the
    // parallel and the meridian where the meridian runs grid north.
    const factor_checks checks{true, true, true, 1e-8 / deg, 1e-7};
    // NAD83 / Conus Albers (EPSG 5070).
    const albers_equal_area conus(grs80, {-96 * deg, 23 * deg}, {0, 0}, 1.0, 29.5 * deg, 45.5 * deg);
    // The PROJ string repeats the constructor's parameters, with latitudes and longitudes in
    // degrees. A change to one must be made in the other, or the comparison measures the mismatch.
    const std::string conus_proj = "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=0 +y_0=0 +ellps=GRS80";
    {
        SCOPED_TRACE("Conus Albers");
        // The box reads minimum and maximum latitude, minimum and maximum longitude, then the
        // step, in degrees.
        CheckBothDirections(conus, conus_proj, {15, 60, -130, -60, 5});
        // Over the whole area two of the factor checks are switched off, because away from the
        // central meridian the meridians lean from grid north. The next call narrows the box to
        // longitude -96, where they run straight up and all three checks apply.
        CheckFactors(conus, conus_proj, {15, 60, -130, -60, 5}, {true, false, false, 1e-8 / deg, 0});
        CheckFactors(conus, conus_proj, {15, 60, -96, -96, 5}, checks);
    }
    // GDA94 / Australian Albers (EPSG 3577): a southern cone.
    const albers_equal_area australia(grs80, {132 * deg, 0.0}, {0, 0}, 1.0, -18 * deg, -36 * deg);
    // With both standard parallels south of the equator the cone constant is negative, so this
    // case catches sign errors that the northern cone cannot show.
    const std::string australia_proj = "+proj=aea +lat_0=0 +lon_0=132 +lat_1=-18 +lat_2=-36 +x_0=0 +y_0=0 +ellps=GRS80";
    {
        SCOPED_TRACE("Australian Albers");
        CheckBothDirections(australia, australia_proj, {-50, -5, 100, 170, 5});
        CheckFactors(australia, australia_proj, {-50, -5, 100, 170, 5}, {true, false, false, 1e-8 / deg, 0});
        CheckFactors(australia, australia_proj, {-50, -5, 132, 132, 5}, checks);
    }
    // A false origin, far from the central meridian (PROJ's aea has no
    // scale factor).
    const albers_equal_area far(clarke66, {10 * deg, 40 * deg}, {500000, 200000}, 1.0, 35 * deg, 55 * deg);
    {
        SCOPED_TRACE("far");
        // The box reaches 130 degrees to either side of the central meridian at 10.
        CheckBothDirections(far, "+proj=aea +lat_0=40 +lon_0=10 +lat_1=35 +lat_2=55 +x_0=500000 +y_0=200000 +ellps=clrk66", {-20, 80, -120, 140, 5}, 1e-3, 1e-9);
    }
    const albers_equal_area scaled(clarke66, {10 * deg, 40 * deg}, {500000, 200000}, 0.9999, 35 * deg, 55 * deg);
    const vertex3d a = far.apply({50 * deg, 60 * deg, 0});
    const vertex3d b = scaled.apply({50 * deg, 60 * deg, 0});
    // The scale factor multiplies the offset from the false origin, not the false origin itself,
    // so 500000 and 200000 are subtracted before comparing.
    EXPECT_NEAR(b.x - 500000, 0.9999 * (a.x - 500000), 1e-6);
    EXPECT_NEAR(b.y - 200000, 0.9999 * (a.y - 200000), 1e-6);
}

TEST(AlbersEqualArea, WithoutAConeEveryPointIsUndefined)
{
    // Parallels only 5e-9 radians apart count as equal, and the cone constant, a quotient of two
    // differences between the parallels, is then not determined.
    const albers_equal_area equal(grs80, {0.0, 0.5}, {0, 0}, 1.0, 0.6, 0.6 + 5e-9);
    // Parallels at 0.4 and -0.4 have the same radius, so the cone constant is zero and the cone
    // degenerates into a cylinder.
    const albers_equal_area symmetric(grs80, {0.0, 0.0}, {0, 0}, 1.0, 0.4, -0.4);
    const albers_equal_area none;
    for (const albers_equal_area* p : {&equal, &symmetric, &none})
    {
        EXPECT_THROW(p->apply({0.1, 0.2, 0}), undefined_result);
        // Building the reverse must succeed even without a cone; the error belongs to apply, in
        // both directions.
        const std::unique_ptr<transform> reverse(p->create_inverse());
        EXPECT_THROW(reverse->apply({100, 200, 0}), undefined_result);
    }
    try
    {
        equal.apply({0.1, 0.2, 3});
    }
    catch (const undefined_result& error)
    {
        EXPECT_STREQ(error.what(), "geo2::error: result not defined");
        // The exception carries the point that failed, height included, so a caller can tell which
        // input had no result.
        EXPECT_EQ(error.where.z, 3);
    }
}

TEST(AlbersEqualArea, FalseOriginAndApex)
{
    const albers_equal_area cone(grs80, {-96 * deg, 23 * deg}, {1000, 2000}, 0.9996, 29.5 * deg, 45.5 * deg);
    const vertex3d origin = cone.apply({-96 * deg, 23 * deg, 5});
    EXPECT_NEAR(origin.x, 1000, 1e-8);
    EXPECT_NEAR(origin.y, 2000, 1e-8);
    const std::unique_ptr<transform> reverse(cone.create_inverse());
    // The apex reverses to the false origin position, as the method defines.
    const vertex3d apex = reverse->apply({1000, 2000 + 0.9996 * cone.rho_origin(), 5});
    // Every meridian meets at the apex, so no longitude can be computed there. The comparison is
    // exact because the stored origin is returned, not a calculated position.
    EXPECT_EQ(apex.x, -96 * deg);
    EXPECT_EQ(apex.y, 23 * deg);
    EXPECT_EQ(apex.z, 5);
}

TEST(AlbersEqualArea, WorksOnASphere)
{
    // With zero eccentricity the textbook authalic term, which divides by e, becomes 0 / 0, so the
    // sphere needs its own path through the formulas.
    const datum_ellipsoid sphere("sphere", datum_ellipsoid::construct_with_name("s", 6371000.0, 0.0));
    const albers_equal_area cone(sphere, {0.0, 0.0}, {0, 0}, 1.0, 20 * deg, 50 * deg);
    const vertex3d grid = cone.apply({10 * deg, 40 * deg, 0});
    // cct reads longitude, latitude, height and time, with the angles in degrees. The latitude and
    // longitude of origin are left out of the string and default to 0, as passed to the
    // constructor.
    const auto out = RunTool("cct -d 9 +proj=aea +lat_1=20 +lat_2=50 +R=6371000", {"10 40 0 0"});
    // A fatal assertion, because out[0] is read next and would not exist if the tool printed
    // nothing.
    ASSERT_EQ(out.size(), 1u);
    const auto v = Numbers(out[0]);
    EXPECT_NEAR(grid.x, v[0], 1e-3);
    EXPECT_NEAR(grid.y, v[1], 1e-3);
    const std::unique_ptr<transform> reverse(cone.create_inverse());
    const vertex3d back = reverse->apply(grid);
    // In radians: 1e-12 is about 6 micrometres on this sphere.
    EXPECT_NEAR(back.x, 10 * deg, 1e-12);
    EXPECT_NEAR(back.y, 40 * deg, 1e-12);
}

TEST(AmericanPolyconic, AgreesWithProj)
{
    // SIRGAS 2000 / Brazil Polyconic (EPSG 5880).
    const american_polyconic brazil(grs80, {-54 * deg, 0.0}, {5000000, 10000000}, 1.0);
    const std::string brazil_proj = "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=GRS80";
    {
        SCOPED_TRACE("Brazil Polyconic");
        CheckBothDirections(brazil, brazil_proj, {-35, 6, -75, -33, 5}, 1e-3, 1e-9);
        CheckFactors(brazil, brazil_proj, {-35, 6, -75, -33, 5}, {true, false, false, 1e-6 / deg, 0});
        // The box is again reduced to the central meridian, the one straight meridian of this
        // projection, so the remaining two factor checks can be switched on.
        CheckFactors(brazil, brazil_proj, {-35, 6, -54, -54, 5}, {true, true, true, 1e-6 / deg, 2e-7});
    }
    const american_polyconic north(clarke66, {-100 * deg, 40 * deg}, {100000, 50000}, 1.0);
    {
        SCOPED_TRACE("northern");
        CheckBothDirections(north, "+proj=poly +lat_0=40 +lon_0=-100 +x_0=100000 +y_0=50000 +ellps=clrk66", {10, 80, -140, -60, 5}, 1e-3, 1e-9);
    }
}

TEST(AmericanPolyconic, EquatorCentralMeridianAndFarSide)
{
    const american_polyconic poly(grs80, {-54 * deg, 10 * deg}, {5000000, 10000000}, 1.0);
    const double a = grs80.semi_major_axis();
    // A latitude of origin other than 0 makes this arc nonzero, so a northing that forgot to
    // subtract it would show in both checks below.
    const double m0 = meridian_arc(grs80, 10 * deg, 6);
    // The general formula uses the cotangent of the latitude, which is infinite on the equator.
    // There the easting is simply a times the longitude difference, about 445278 m for 4 degrees.
    const vertex3d equator = poly.apply({-50 * deg, 0.0, 0});
    EXPECT_NEAR(equator.x, 5000000 + a * 4 * deg, 1e-6);
    EXPECT_NEAR(equator.y, 10000000 - m0, 1e-6);
    const vertex3d meridian = poly.apply({-54 * deg, 35 * deg, 0});
    EXPECT_NEAR(meridian.x, 5000000, 1e-6);
    EXPECT_NEAR(meridian.y, 10000000 + meridian_arc(grs80, 35 * deg, 6) - m0, 1e-6);

    const american_polyconic zero(grs80, {0.0, 0.0}, {0, 0}, 1.0);
    const std::unique_ptr<transform> reverse(zero.create_inverse());
    // Both longitudes are more than 90 degrees from the central meridian, where the reverse has to
    // settle on the far-side solution. A bound of 1e-8 degrees is about a millimetre on the
    // ground.
    for (const auto& [lon, lat] : {std::pair{100.0, 30.0}, std::pair{-120.0, -40.0}})
    {
        const vertex3d back = reverse->apply(zero.apply({lon * deg, lat * deg, 0}));
        EXPECT_NEAR(back.x / deg, lon, 1e-8) << lon;
        EXPECT_NEAR(back.y / deg, lat, 1e-8) << lat;
    }
    // Just beyond 90 degrees the point is the mirrored near-side one.
    const vertex3d beyond = zero.apply({90.0001 * deg, 20 * deg, 0});
    // The mirror takes both angles from 180 degrees: 180 - 90.0001 = 89.9999 and 180 - 20 = 160.
    // The forward accepts a latitude beyond 90 as it stands, and the results agree to the last
    // bit.
    const vertex3d mirrored = zero.apply({89.9999 * deg, 160 * deg, 0});
    EXPECT_EQ(beyond.x, mirrored.x);
    EXPECT_EQ(beyond.y, mirrored.y);
    EXPECT_THROW(zero.apply({90 * deg, 20 * deg, 0}), undefined_result);
    EXPECT_THROW(zero.apply({-90 * deg, 20 * deg, 0}), undefined_result);
    // M0 + y within 1e-4 m of 0: the equator at lambda0 + x / a.
    const vertex3d on_equator = reverse->apply({1000, 5e-5, 0});
    // The latitude of origin is 0, so M0 vanishes and y = 5e-5 alone falls below the limit. The
    // latitude is then exactly 0, not a small computed value.
    EXPECT_EQ(on_equator.y, 0.0);
    EXPECT_DOUBLE_EQ(on_equator.x, 1000 / grs80.semi_major_axis());
}

TEST(AlbersPolyconic, DescribeThemselves)
{
    const albers_equal_area albers(grs80, {0.0, 0.3}, {0, 0}, 1.0, 0.2, 0.5);
    const american_polyconic poly(grs80, {0.0, 0.3}, {0, 0}, 1.0);
    const std::unique_ptr<transform> ra(albers.create_inverse());
    const std::unique_ptr<transform> rp(poly.create_inverse());
    EXPECT_EQ(albers.method_code(), 9822);
    // A reverse keeps the name of its forward, negates the method code and changes the first
    // letter of the tag from f to r.
    EXPECT_EQ(ra->method_code(), -9822);
    EXPECT_EQ(ra->name(), "Albers Conic Equal Area");
    EXPECT_EQ(albers.tag(), make_tag("faea"));
    EXPECT_EQ(ra->tag(), make_tag("raea"));
    EXPECT_EQ(poly.method_code(), 9818);
    EXPECT_EQ(rp->method_code(), -9818);
    EXPECT_EQ(rp->name(), "Polyconic");
    EXPECT_EQ(poly.tag(), make_tag("fapc"));
    EXPECT_EQ(rp->tag(), make_tag("rapc"));
    EXPECT_FALSE(albers.is_conformal());
    EXPECT_FALSE(poly.is_conformal());
    EXPECT_EQ(rp->input_kind(), 4116);
    EXPECT_EQ(rp->output_kind(), 274);
    // A scale factor of 1.0 given to the constructor does not count as set, while the second
    // standard parallel does.
    EXPECT_FALSE(albers.is_set(projection_scale_factor));
    EXPECT_TRUE(albers.is_set(projection_standard_parallel_2));
    // Reversing twice must lead back to the forward type.
    const std::unique_ptr<transform> back(ra->create_inverse());
    EXPECT_EQ(back->type(), albers.type());
}

} // namespace
