// Mercator variants A, B and C and the pseudo-Mercator against PROJ.

#include "ProjectionOracle.h"
#include "geodesy/projections/latitude_functions.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/pseudo_mercator.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// Builds each constructor form of the Mercator class and the pseudo-Mercator, and compares them
// with PROJ through CheckPositions and CheckFactors, or with closed formulas where an exact value
// is known. Points go in as {longitude, latitude} in radians, while lattice bounds are {lat0,
// lat1, lon0, lon1} in degrees. The shared checks also build the reverse object, so each call
// covers the round trip too. The last test covers the arc helpers on a sphere of fixed radius.
TEST(Mercator, VariantsAgreeWithProj)
{
    const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
    const datum_ellipsoid krassowsky = datum_ellipsoid::krassowsky_1940();
    const std::string besselText = " +ellps=bessel";
    const std::string krassText = " +ellps=krass";
    {
        SCOPED_TRACE("1SP Makassar");
        const mercator a(bessel, {110 * deg, 0.0}, {3900000, 900000}, 0.997);
        const std::string proj = "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000" + besselText;
        CheckPositions(a, proj, {-60, 60, 90, 130});
        // The flags turn on convergence, k and h; h is off by default. The last two values are
        // tolerances: degrees for the convergence, a plain ratio for the scales.
        CheckFactors(a, proj, {-60, 60, 90, 130}, {true, true, true, 2e-5, 2e-7});
        EXPECT_EQ(a.method_code(), 9804);
        EXPECT_EQ(a.name(), "Mercator 1SP");
    }
    {
        SCOPED_TRACE("2SP Pulkovo");
        // The central meridian (51) comes before the standard parallel (42), as the lon_0 and
        // lat_ts of the PROJ string show.
        const mercator b(krassowsky, 51 * deg, 42 * deg, {0, 0});
        const std::string proj = "+proj=merc +lat_ts=42 +lon_0=51" + krassText;
        CheckPositions(b, proj, {-70, 70, 0, 100});
        CheckFactors(b, proj, {-70, 70, 0, 100}, {true, true, true, 2e-5, 2e-7});
        EXPECT_EQ(b.method_code(), 9805);
        EXPECT_EQ(b.name(), "Mercator 2SP");
        EXPECT_EQ(b.method_name(true), "Mercator (Variant B)");
    }
    {
        SCOPED_TRACE("Variant C");
        const mercator c(krassowsky, 51 * deg, 42 * deg, 42 * deg, {0, 0});
        // PROJ: variant B with the false origin's northing removed.
        const std::string proj = "+proj=merc +lat_ts=42 +lon_0=51" + krassText;
        // Northing of the 42 degree parallel in variant B, k0 * a * psi(42): about 0.74426 *
        // 6378245 * 0.80468, or 3,820 km. Given to b as a negative false northing, it moves b's
        // zero from the equator to that parallel, where c has its own.
        const double offset = c.get_axis_scales()[1] * krassowsky.semi_major_axis() *
                              isometric_latitude(42 * deg, krassowsky.eccentricity());
        const mercator b(krassowsky, 51 * deg, 42 * deg, {0, -offset});
        for (const vertex3d p : {vertex3d{53 * deg, 53 * deg, 0}, vertex3d{40 * deg, -10 * deg, 0}})
        {
            EXPECT_NEAR(c.apply(p).x, b.apply(p).x, 1e-6);
            EXPECT_NEAR(c.apply(p).y, b.apply(p).y, 1e-6);
        }
        // std::to_string keeps six decimals, so the rounding of the offset stays far below the 1
        // mm tolerance.
        CheckPositions(b, proj + " +y_0=" + std::to_string(-offset), {-70, 70, 0, 100});
        // The false origin maps to (EF, NF) and back.
        const mercator shifted(krassowsky, 51 * deg, 42 * deg, 42 * deg, {165704.29, 5171848.07});
        const vertex3d origin = shifted.apply({51 * deg, 42 * deg, 0});
        EXPECT_NEAR(origin.x, 165704.29, 1e-6);
        EXPECT_NEAR(origin.y, 5171848.07, 1e-6);
        // The caller owns the object from create_inverse, hence the unique_ptr.
        std::unique_ptr<transform> reverse(shifted.create_inverse());
        EXPECT_NEAR(reverse->apply(origin).y, 42 * deg, 1e-12);
        EXPECT_EQ(shifted.method_code(), 1044);
        EXPECT_EQ(reverse->method_code(), -1044);
        EXPECT_EQ(reverse->name(), "Mercator (Variant C)");
    }
}

TEST(Mercator, ScaleRules)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const mercator plain(wgs84, {0.0, 0.0}, {0, 0}, 1.0);
    EXPECT_DOUBLE_EQ(plain.scale_factors({0.3, 0.0}).x, 1.0);
    EXPECT_DOUBLE_EQ(plain.scale_factors({0.3, 0.0}).y, 1.0);
    EXPECT_EQ(plain.convergence({0.3, 0.5}), 0.0);
    // The true factor grows without bound towards the pole. The exact comparison pins the result
    // to 0 there, since cos(pi / 2) is about 6e-17 in doubles and a plain division would give a
    // huge number.
    EXPECT_EQ(plain.scale_factors({0.0, std::numbers::pi / 2}).x, 0.0);
    // A latitude of origin with k0 = 1 acts as the standard parallel.
    const mercator thirty(wgs84, {0.0, 30 * deg}, {0, 0}, 1.0);
    const double s = std::sin(30 * deg);
    // k0 = cos(phi) / sqrt(1 - e^2 sin^2(phi)), about 0.86675 at 30 degrees. It shows in the axis
    // scales only; the scale factor as given stays 1.
    EXPECT_NEAR(thirty.get_axis_scales()[0], std::cos(30 * deg) / std::sqrt(1 - wgs84.eccentricity_squared() * s * s),
                1e-15);
    EXPECT_EQ(thirty.get_scale_factor(), 1.0);
    // Variant B given a scale factor instead of a parallel.
    mercator b(wgs84, 0.0, 0.0, {0, 0});
    // A factor of 0.99 fits two parallels, about 8.1 degrees north and south. The negative
    // latitude set first goes with the southern one, which the sign check below expects.
    b.set_value(projection_latitude_of_origin, -0.1, false);
    b.set_scale_factor(0.99, true);
    EXPECT_NEAR(conformal_parallel_factor(b.get_standard_parallel_1(), wgs84.eccentricity()), 0.99, 1e-14);
    EXPECT_LT(b.get_standard_parallel_1(), 0.0);
    EXPECT_NEAR(b.get_axis_scales()[0], 0.99, 0.0);
    // The default object serves the drawing code.
    const mercator drawing;
    EXPECT_EQ(drawing.method_code(), 9804);
    EXPECT_EQ(drawing.name(), "Mercator 1SP");
    // Longitudes across the antimeridian.
    const mercator dateline(wgs84, {180 * deg, 0.0}, {0, 0}, 1.0);
    EXPECT_NEAR(dateline.apply({179 * deg, 0, 0}).x, -wgs84.semi_major_axis() * deg, 1e-6);
    // The raw difference -179 - 180 is -359 degrees and must wrap to +1, which gives x of about
    // +111,319 m. Unwrapped, the point would land some 40,000 km to the west.
    EXPECT_NEAR(dateline.apply({-179 * deg, 0, 0}).x, wgs84.semi_major_axis() * deg, 1e-6);
}

TEST(PseudoMercator, AgreesWithProj)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const pseudo_mercator web(wgs84, {0.0, 0.0}, {0, 0}, 1.0);
    EXPECT_EQ(web.get_radius_of_auxiliary_sphere(), 6378137.0);
    // A factor of 1 counts as not set, while the 0.5 at the end of this test counts as set.
    EXPECT_FALSE(web.is_set(projection_scale_factor));
    const std::string proj = "+proj=webmerc +ellps=WGS84";
    CheckPositions(web, proj, {-80, 80, -179, 179});
    // PROJ's -V takes the sphere's own radii; the closed form here uses the
    // ellipsoid's, so the factors are checked against their definitions.
    const vertex p{0.2, 0.8};
    const vertex k = web.scale_factors(p);
    EXPECT_NEAR(k.x, 6378137.0 / (wgs84.prime_vertical_radius_at(0.8) * std::cos(0.8)), 1e-15);
    EXPECT_NEAR(k.y, 6378137.0 / (wgs84.meridian_radius_at(0.8) * std::cos(0.8)), 1e-15);
    // Azimuth 0 runs along the meridian and must give k.y; pi / 2 runs along the parallel and must
    // give k.x. The two differ because the meridian radius is smaller than the prime vertical
    // radius here, so the angular distortion is above zero.
    EXPECT_NEAR(web.scale_factor_at_azimuth(p, 0.0), k.y, 1e-14);
    EXPECT_NEAR(web.scale_factor_at_azimuth(p, std::numbers::pi / 2), k.x, 1e-14);
    EXPECT_GT(web.max_angular_distortion(p), 0.0);
    EXPECT_NEAR(web.apply({1.0, 0.0, 0.0}).x, 6378137.0, 1e-9);
    EXPECT_EQ(web.method_code(), 1024);
    std::unique_ptr<transform> reverse(web.create_inverse());
    EXPECT_EQ(reverse->tag(), make_tag("rweb"));
    const pseudo_mercator scaled(wgs84, {0.0, 0.0}, {0, 0}, 0.5);
    EXPECT_TRUE(scaled.is_set(projection_scale_factor));
}

TEST(MeanSphere, ArcFunctions)
{
    EXPECT_EQ(arc_length_on_mean_sphere(1.0), 6371007.0);
    EXPECT_EQ(arc_angle_on_mean_sphere(6371007.0), 1.0);
    EXPECT_NEAR(parallel_arc_length_on_mean_sphere(1.0, std::numbers::pi / 3), 3185503.5, 1e-6);
    EXPECT_NEAR(parallel_arc_angle_on_mean_sphere(3185503.5, std::numbers::pi / 3), 1.0, 1e-12);
    // A parallel shrinks to a point at the pole, so no angle fits a length of 1 m; the expected
    // answer is exactly 0, not a quotient by a tiny cosine.
    EXPECT_EQ(parallel_arc_angle_on_mean_sphere(1.0, std::numbers::pi / 2), 0.0);
    EXPECT_NEAR(spherical_latitude_from_isometric(spherical_isometric_latitude(0.7)), 0.7, 1e-15);
}

} // namespace
