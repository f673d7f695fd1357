// The oblique and polar stereographic projections against PROJ and the
// worked examples of the EPSG guidance, with the UPS tests, the variants'
// hemispheres and the closed-form convergence and scale.

#include "ProjectionOracle.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/stereographic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// The sign comes from the degrees alone and minutes and seconds only add to the magnitude, so they
// are passed as positive numbers: Dms(-66, 36, 18.820) is -(66 + 0.6 + 0.005228) = -66.605228. The
// result is in degrees, and callers multiply by deg for radians.
double Dms(double d, double m, double s) { return (std::fabs(d) + m / 60.0 + s / 3600.0) * (d < 0 ? -1 : 1); }

const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
const datum_ellipsoid intl = datum_ellipsoid::international_1924();

// Points and origins are longitude first, then latitude, in radians. The PROJ string in the first
// test repeats these constants by hand as decimal degrees, so the two must change together.
stereographic Rd()
{
    return stereographic(bessel, {Dms(5, 23, 15.5) * deg, Dms(52, 9, 22.178) * deg}, {155000, 463000}, 0.9999079);
}

TEST(Stereographic, RdNewAgreesWithProj)
{
    const stereographic rd = Rd();
    const vertex3d grid = rd.apply({6 * deg, 53 * deg, 0});
    EXPECT_NEAR(grid.x, 196105.283, 1e-3);
    EXPECT_NEAR(grid.y, 557057.739, 1e-3);
    // The projection origin has to land on the false origin. No published rounding enters here, so
    // the tolerance is a thousand times tighter than for the grid point above.
    const vertex3d origin = rd.apply({Dms(5, 23, 15.5) * deg, Dms(52, 9, 22.178) * deg, 0});
    EXPECT_NEAR(origin.x, 155000, 1e-6);
    EXPECT_NEAR(origin.y, 463000, 1e-6);
    const std::string proj = "+proj=sterea +lat_0=52.1561605555556 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel";
    {
        SCOPED_TRACE("RD New");
        CheckBothDirections(rd, proj, {48, 56, 0, 12, 5}, 1e-3, 1e-9);
        // The bounds give latitudes before longitudes, in degrees, the reverse of the order used
        // for points. 1e-9 / deg is a billionth of a radian expressed in degrees, about 5.7e-8.
        CheckFactors(rd, proj, {48, 56, 0, 12, 5}, {true, true, true, 1e-9 / deg, 1e-8});
    }
    // Negative origin latitude and longitude together, which catches a sign lost in the conformal
    // latitude or in the longitude difference.
    const stereographic south(wgs84, {-60 * deg, -40 * deg}, {0, 0}, 1.0);
    const std::string south_proj = "+proj=sterea +lat_0=-40 +lon_0=-60 +k=1 +x_0=0 +y_0=0 +ellps=WGS84";
    {
        SCOPED_TRACE("southern");
        CheckBothDirections(south, south_proj, {-85, 5, -110, -10, 5}, 1e-3, 1e-9);
        CheckFactors(south, south_proj, {-85, 5, -110, -10, 5}, {true, true, true, 1e-9 / deg, 1e-8});
    }
}

TEST(Stereographic, ReverseOfTheFalseOriginIsTheOrigin)
{
    const stereographic rd = Rd();
    const std::unique_ptr<transform> reverse(rd.create_inverse());
    // The second point lies 0.06 mm off the false origin on each axis, roughly 1e-11 radians on
    // the ground. That is far above rounding, so the exact comparisons below hold only if the
    // reverse treats such a near point as the origin itself. The height must pass through
    // unchanged.
    for (const vertex3d p : {vertex3d{155000, 463000, 4}, vertex3d{155000 + 6e-5, 463000 - 6e-5, 4}})
    {
        const vertex3d origin = reverse->apply(p);
        EXPECT_EQ(origin.x, Dms(5, 23, 15.5) * deg);
        EXPECT_EQ(origin.y, Dms(52, 9, 22.178) * deg);
        EXPECT_EQ(origin.z, 4);
    }
    // Beyond 90 degrees of conformal longitude the one-argument arc
    // tangent brings the point back on the wrong side.
    const vertex3d far = reverse->apply(rd.apply({120 * deg, 10 * deg, 0}));
    // The margin is in radians, so the returned longitude is more than 57 degrees away from the
    // 120 degrees put in.
    EXPECT_GT(std::fabs(far.x - 120 * deg), 1.0);
}

TEST(Stereographic, AntipodeIsUndefined)
{
    // On the conformal sphere the antipode lies at n dlambda = 180 degrees.
    const stereographic equatorial(wgs84, {0.0, 0.0}, {0, 0}, 1.0);
    // For an equatorial origin on this ellipsoid n is about 1.00336, so the antipode is met near
    // longitude 179.4 degrees rather than 180. Dividing by n places the test points by their angle
    // on the conformal sphere.
    const double n = equatorial.gauss_sphere().n;
    EXPECT_THROW(equatorial.apply({std::numbers::pi / n, 0.0, 0}), undefined_result);
    EXPECT_THROW(equatorial.apply({-std::numbers::pi / n, 0.0, 0}), undefined_result);
    // One degree short of the antipode on the conformal sphere the result is huge but still
    // defined.
    EXPECT_NO_THROW(equatorial.apply({179 * deg / n, 0.0, 0}));
}

TEST(Stereographic, DescribesItself)
{
    const stereographic rd = Rd();
    const std::unique_ptr<transform> reverse(rd.create_inverse());
    EXPECT_EQ(rd.method_code(), 9809);
    EXPECT_EQ(reverse->method_code(), -9809);
    // Both directions share the name; the sign of the code and the first letter of the tag tell
    // them apart.
    EXPECT_EQ(reverse->name(), "Oblique Stereographic");
    EXPECT_EQ(rd.tag(), make_tag("fost"));
    EXPECT_EQ(reverse->tag(), make_tag("rost"));
    EXPECT_TRUE(rd.is_conformal());
    EXPECT_FALSE(rd.is_ups());
    const vertex k = rd.scale_factors({6 * deg, 53 * deg});
    // Exact equality is meant: a conformal projection stretches equally in all directions, so both
    // components must be the same number.
    EXPECT_EQ(k.x, k.y);
    // A changed origin rebuilds the Gauss sphere.
    stereographic moved = Rd();
    // A setter that merely stored the new origin would leave c at the value for the old one, and
    // the comparison with a freshly built projection would fail.
    moved.set_origin({0.1, 0.9}, true);
    const stereographic fresh(bessel, {0.1, 0.9}, {155000, 463000}, 0.9999079);
    EXPECT_DOUBLE_EQ(moved.gauss_sphere().c, fresh.gauss_sphere().c);
}

TEST(PolarStereographic, AgreesWithProj)
{
    const factor_checks checks{true, true, true, 1e-9 / deg, 1e-8};
    // WGS 84 / UPS North (EPSG 32661) and South (EPSG 32761).
    const polar_stereographic north(wgs84, {0.0, 90 * deg}, {2000000, 2000000}, 0.994);
    const std::string north_proj = "+proj=stere +lat_0=90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84";
    {
        SCOPED_TRACE("UPS North");
        // The lattice stops at 89.9 because all longitudes meet in one point at the pole, leaving
        // the reverse direction no longitude to compare.
        CheckBothDirections(north, north_proj, {60, 89.9, -180, 180, 5});
        CheckFactors(north, north_proj, {60, 89.9, -180, 180, 5}, checks);
    }
    const polar_stereographic south(wgs84, {0.0, -90 * deg}, {2000000, 2000000}, 0.994);
    const std::string south_proj = "+proj=stere +lat_0=-90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84";
    {
        SCOPED_TRACE("UPS South");
        CheckBothDirections(south, south_proj, {-89.9, -60, -179, 179, 5});
        CheckFactors(south, south_proj, {-89.9, -60, -179, 179, 5}, checks);
    }
    // WGS 84 / Antarctic Polar Stereographic (EPSG 3031), variant B.
    const polar_stereographic antarctic(polar_stereographic::variant_b, wgs84, 0.0, -71 * deg, {0, 0});
    // Variant B is defined by its standard parallel instead of a scale at the pole, so the string
    // carries lat_ts and no k.
    const std::string antarctic_proj = "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84";
    {
        SCOPED_TRACE("Antarctic");
        CheckBothDirections(antarctic, antarctic_proj, {-89, -50, -170, 170, 5});
        CheckFactors(antarctic, antarctic_proj, {-89, -50, -170, 170, 5}, checks);
    }
    // Variant C is variant B's cone with the false origin on the standard
    // parallel: PROJ's northing origin lies a mF further out.
    const polar_stereographic petrels(polar_stereographic::variant_c, intl, 140 * deg, -67 * deg, {300000, 200000});
    // mF is the radius of the standard parallel in units of the semi-major axis, about 0.39185
    // here. Cosine and squared sine are even, so 67 serves for -67. With true scale on the
    // parallel, the pole lies a mF = 2499 km below it on the central meridian, which puts y_0 near
    // -2299 km.
    const double mF = std::cos(67 * deg) / std::sqrt(1 - intl.eccentricity_squared() * std::pow(std::sin(67 * deg), 2));
    char proj[200];
    std::snprintf(proj, sizeof proj, "+proj=stere +lat_0=-90 +lat_ts=-67 +lon_0=140 +x_0=300000 +y_0=%.6f +ellps=intl",
                  200000 - intl.semi_major_axis() * mF);
    {
        SCOPED_TRACE("Petrels");
        CheckBothDirections(petrels, proj, {-89, -60, 100, 179, 5}, 1e-3, 1e-9);
    }
}

TEST(PolarStereographic, WorkedExamples)
{
    const polar_stereographic ups(wgs84, {0.0, 90 * deg}, {2000000, 2000000}, 0.994);
    // The published results are given to the centimetre, hence the tolerance of 0.01 in this test.
    const vertex3d a = ups.apply({44 * deg, 73 * deg, 0});
    EXPECT_NEAR(a.x, 3320416.75, 0.01);
    EXPECT_NEAR(a.y, 632668.43, 0.01);
    const polar_stereographic b(polar_stereographic::variant_b, wgs84, 70 * deg, -71 * deg, {6000000, 6000000});
    const vertex3d pb = b.apply({120 * deg, -75 * deg, 0});
    EXPECT_NEAR(pb.x, 7255380.79, 0.01);
    EXPECT_NEAR(pb.y, 7053389.56, 0.01);
    // True scale on the standard parallel, k0 below 1 at the pole.
    EXPECT_NEAR(b.scale_factors({0.3, -71 * deg}).x, 1.0, 1e-12);
    EXPECT_NEAR(b.get_axis_scales()[0], 0.972769, 1e-6);
    // The pole's scale is held in the axis scales, while the scale factor proper stays 1. Code
    // that reads only the scale factor would miss the reduction.
    EXPECT_EQ(b.get_scale_factor(), 1.0);
    const polar_stereographic c(polar_stereographic::variant_c, intl, 140 * deg, -67 * deg, {300000, 200000});
    const vertex3d pc = c.apply({Dms(140, 4, 17.040) * deg, Dms(-66, 36, 18.820) * deg, 0});
    EXPECT_NEAR(pc.x, 303169.52, 0.01);
    EXPECT_NEAR(pc.y, 244055.72, 0.01);
    const vertex3d on_parallel = c.apply({140 * deg, -67 * deg, 0});
    EXPECT_NEAR(on_parallel.x, 300000, 1e-6);
    EXPECT_NEAR(on_parallel.y, 200000, 1e-6);
    for (const polar_stereographic* p : {&ups, &b, &c})
    {
        const std::unique_ptr<transform> reverse(p->create_inverse());
        // 1.2 radians is about 68.8 degrees; multiplying by the hemisphere's sign gives each
        // projection a point on the side of its own pole.
        const vertex3d back = reverse->apply(p->apply({0.5, 1.2 * (p->hemisphere()), 0}));
        EXPECT_NEAR(back.x, 0.5, 1e-12);
        EXPECT_NEAR(back.y, 1.2 * p->hemisphere(), 1e-12);
    }
}

TEST(PolarStereographic, UniversalPolarStereographic)
{
    const polar_stereographic north(wgs84, {0.0, 90 * deg}, {2000000, 2000000}, 0.994);
    EXPECT_TRUE(north.is_ups());
    EXPECT_TRUE(north.is_ups_north());
    EXPECT_FALSE(north.is_ups_south());
    const polar_stereographic south(wgs84, {0.0, -90 * deg}, {2000000, 2000000}, 0.994);
    EXPECT_TRUE(south.is_ups_south());
    EXPECT_FALSE(south.is_ups_north());
    // A false easting 0.2 mm off already ends the recognition as UPS, so a tolerance in that
    // comparison must stay below this.
    const polar_stereographic off(wgs84, {0.0, 90 * deg}, {2000000.0002, 2000000}, 0.994);
    EXPECT_FALSE(off.is_ups());
    // The longitude is arbitrary: at the pole each one must give the false origin.
    const vertex3d pole = north.apply({1.0, 90 * deg, 0});
    EXPECT_NEAR(pole.x, 2000000, 1e-9);
    EXPECT_NEAR(pole.y, 2000000, 1e-9);
    const vertex3d meridian = north.apply({0.0, 80 * deg, 0});
    EXPECT_NEAR(meridian.x, 2000000, 1e-9);
    // In the north the central meridian runs down the grid from the pole, so northings on it fall
    // below the false northing.
    EXPECT_LT(meridian.y, 2000000);
    // The pole's scale is k0, the axis factor included.
    EXPECT_NEAR(north.scale_factors({0.3, 90 * deg}).x, 0.994, 1e-12);
    // Close to the pole the scale formula divides two vanishing quantities. The true scale grows
    // by about a quarter of the squared polar distance, here 2e-10, so 1e-9 leaves room for that
    // but not for cancellation.
    EXPECT_NEAR(north.scale_factors({0.3, 90 * deg - 3e-5}).x, 0.994, 1e-9);
    const std::unique_ptr<transform> reverse(north.create_inverse());
    EXPECT_EQ(reverse->apply(pole).y, 90 * deg);
    EXPECT_EQ(reverse->method_code(), -9810);
    EXPECT_EQ(reverse->tag(), make_tag("rpst"));
    EXPECT_EQ(reverse->name(), "Polar Stereographic (Variant A)");
    // The opposite pole lies at infinity.
    EXPECT_THROW(north.apply({0.0, -90 * deg, 0}), undefined_result);
}

TEST(PolarStereographic, VariantsAndHemispheres)
{
    const polar_stereographic b(polar_stereographic::variant_b, wgs84, 0.0, -71 * deg, {0, 0});
    // The caller gives only the standard parallel; its sign selects the pole, so -71 degrees
    // yields an origin at -90. That latitude is derived, which is why the latitude of origin is
    // reported as not set below.
    EXPECT_EQ(b.get_origin().second, -90 * deg);
    EXPECT_EQ(b.hemisphere(), -1.0);
    EXPECT_EQ(b.get_orientation(), 2);
    EXPECT_EQ(b.method_code(), 9829);
    EXPECT_EQ(static_cast<const transform&>(b).name(), "Polar Stereographic (Variant B)");
    EXPECT_TRUE(b.is_set(projection_standard_parallel_1));
    EXPECT_FALSE(b.is_set(projection_latitude_of_origin));
    const polar_stereographic c(polar_stereographic::variant_c, wgs84, 0.0, 71 * deg, {0, 0});
    EXPECT_EQ(c.hemisphere(), 1.0);
    EXPECT_EQ(c.get_orientation(), 1);
    EXPECT_EQ(c.method_code(), 9830);
    EXPECT_EQ(static_cast<const transform&>(c).name(), "Polar Stereographic (Variant C)");
    // Polar convergence is s (lambda - lambda0).
    const polar_stereographic north(wgs84, {10 * deg, 90 * deg}, {0, 0}, 1.0);
    const polar_stereographic south(wgs84, {10 * deg, -90 * deg}, {0, 0}, 1.0);
    // 40 - 10 = 30 degrees from the central meridian, taken with a plus sign in the north and a
    // minus sign in the south.
    EXPECT_NEAR(north.convergence({40 * deg, 70 * deg}), 30 * deg, 1e-15);
    EXPECT_NEAR(south.convergence({40 * deg, -70 * deg}), -30 * deg, 1e-15);
    // A changed standard parallel renews variant B's scale.
    polar_stereographic changed(b);
    changed.set_standard_parallel_1(-80 * deg, true);
    const polar_stereographic fresh(polar_stereographic::variant_b, wgs84, 0.0, -80 * deg, {0, 0});
    EXPECT_DOUBLE_EQ(changed.get_axis_scales()[0], fresh.get_axis_scales()[0]);
}

} // namespace
