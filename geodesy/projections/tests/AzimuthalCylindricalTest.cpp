// Lambert azimuthal equal area, the equidistant cylindrical projections and
// plate carree, and the New Zealand map grid against PROJ and the worked
// examples of the EPSG guidance.

#include "ProjectionOracle.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/authalic_series.h"
#include "geodesy/projections/latitude_functions.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/new_zealand_map_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// These ellipsoids are shared by the tests below. Each one has to match the +ellps in the PROJ
// string it is compared with.
const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
const datum_ellipsoid intl = datum_ellipsoid::international_1924();

// PROJ's reverse takes the latitude from the authalic one by a short
// series, good to about 1.5 mm; ours iterates to 0.1 mm and its round trips
// hold to 1e-9 degrees.
TEST(LambertAzimuthalEqualArea, AgreesWithProj)
{
    // ETRS89-extended / LAEA Europe (EPSG 3035).
    const lambert_azimuthal_equal_area europe(grs80, {10 * deg, 52 * deg}, {4321000, 3210000}, 1.0);
    const std::string europe_proj = "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80";
    {
        SCOPED_TRACE("LAEA Europe");
        // The last tolerance, 2e-3, widens the comparison with PROJ's reverse to cover its series
        // error, while 1e-9 still holds our own round trip.
        CheckBothDirections(europe, europe_proj, {25, 85, -30, 60, 5}, 1e-3, 1e-9, 2e-3);
        CheckFactors(europe, europe_proj, {25, 85, -30, 60, 5}, {true, false, false, 1e-6 / deg, 0});
        // Only along longitude 10 does the meridian coincide with grid north, so the two checks
        // that are off in the wide box are on here.
        CheckFactors(europe, europe_proj, {25, 85, 10, 10, 5}, {true, true, true, 1e-6 / deg, 1e-7});
    }
    const vertex3d grid = europe.apply({5 * deg, 50 * deg, 0});
    // The guidance prints these coordinates to the centimetre, which sets the tolerance.
    EXPECT_NEAR(grid.x, 3962799.45, 0.01);
    EXPECT_NEAR(grid.y, 2999718.85, 0.01);
    // North polar (EPSG 3571) and south polar aspects, and the equator.
    const lambert_azimuthal_equal_area north(wgs84, {180 * deg, 90 * deg}, {0, 0}, 1.0);
    {
        // A central meridian of 180 gives longitude differences down to -360 degrees, so the box
        // also exercises the wrap. It stops at latitude 89, short of the pole, where the longitude
        // would be lost on the way back.
        SCOPED_TRACE("north polar");
        CheckBothDirections(north, "+proj=laea +lat_0=90 +lon_0=180 +ellps=WGS84", {-30, 89, -180, 180, 5}, 1e-3, 1e-9, 2e-3);
    }
    const lambert_azimuthal_equal_area south(wgs84, {0.0, -90 * deg}, {100, 200}, 1.0);
    {
        SCOPED_TRACE("south polar");
        CheckBothDirections(south, "+proj=laea +lat_0=-90 +lon_0=0 +x_0=100 +y_0=200 +ellps=WGS84", {-89, 30, -179, 179, 5}, 1e-3, 1e-9, 2e-3);
    }
    const lambert_azimuthal_equal_area equator(wgs84, {-20 * deg, 0.0}, {0, 0}, 1.0);
    {
        SCOPED_TRACE("equatorial");
        CheckBothDirections(equator, "+proj=laea +lat_0=0 +lon_0=-20 +ellps=WGS84", {-80, 80, -100, 60, 5}, 1e-3, 1e-9, 2e-3);
    }
}

// The series start with its Newton steps lands where the plain Newton
// iteration does, and on a sphere; at the poles exactly on the pole (where
// the plain iteration stalls some 0.4 m short).
TEST(AuthalicSeries, AgreesWithTheNewtonIteration)
{
    // Zero is the sphere. An eccentricity of 0.2 means a flattening of about 0.02, some six times
    // that of an earth ellipsoid, and shows that the result does not depend on e being small.
    for (const double e : {0.0, 0.0818191908426, 0.2})
    {
        const authalic_series series(e);
        EXPECT_DOUBLE_EQ(series.q_pole(), authalic_q_pole(e));
        for (double beta = -90; beta <= 90; beta += 0.5)
        {
            const double phi = series.from_authalic(beta * deg);
            // The exact comparison is sound because steps of 0.5 are represented without error, so
            // the loop really reaches -90 and 90.
            if (std::fabs(beta) == 90)
            {
                // Equality to the bit is required at the poles. The comparisons below are skipped
                // there because the plain iteration does not converge fully.
                EXPECT_EQ(phi, beta * deg);
                continue;
            }
            EXPECT_NEAR(phi, latitude_from_authalic(beta * deg, e), 1e-13) << e << " " << beta;
            // This goes back from the latitude to the authalic one by the definition sin(beta) = q
            // / q_pole, so it does not rely on the other iteration being right.
            EXPECT_NEAR(std::asin(authalic_q(phi, e) / authalic_q_pole(e)), beta * deg, 1e-13) << e << " " << beta;
        }
        // A tiny latitude comes back unchanged for each of the eccentricities.
        EXPECT_EQ(series.from_authalic(5e-9), 5e-9);
    }
}

TEST(LambertAzimuthalEqualArea, AspectsAndOrigin)
{
    // The orientation is 0 for an oblique aspect, 1 for the north pole and 2 for the south pole.
    // An origin 0.001 degrees from the pole, about 110 m, already counts as polar, while 0.1
    // degrees does not.
    EXPECT_EQ(lambert_azimuthal_equal_area(wgs84, {0.0, 89.9 * deg}, {0, 0}, 1.0).get_orientation(), 0);
    EXPECT_EQ(lambert_azimuthal_equal_area(wgs84, {0.0, 89.999 * deg}, {0, 0}, 1.0).get_orientation(), 1);
    EXPECT_EQ(lambert_azimuthal_equal_area(wgs84, {0.0, -90 * deg}, {0, 0}, 1.0).get_orientation(), 2);
    const lambert_azimuthal_equal_area north(wgs84, {0.0, 90 * deg}, {1000, 2000}, 1.0);
    // The longitude of 1.0 must not matter: at the pole the radius is zero and each longitude
    // gives the false origin.
    const vertex3d pole = north.apply({1.0, 90 * deg, 0});
    EXPECT_NEAR(pole.x, 1000, 1e-6);
    EXPECT_NEAR(pole.y, 2000, 1e-6);
    const vertex3d meridian = north.apply({0.0, 60 * deg, 0});
    EXPECT_NEAR(meridian.x, 1000, 1e-9);
    // Seen from above the north pole, the meridian of origin runs down the grid, so latitude 60
    // lies below the false northing. In the south polar aspect it runs up.
    EXPECT_LT(meridian.y, 2000);
    const lambert_azimuthal_equal_area south(wgs84, {0.0, -90 * deg}, {1000, 2000}, 1.0);
    EXPECT_GT(south.apply({0.0, -60 * deg, 0}).y, 2000);
    const lambert_azimuthal_equal_area europe(grs80, {10 * deg, 52 * deg}, {4321000, 3210000}, 0.9996);
    const std::unique_ptr<transform> reverse(europe.create_inverse());
    // The second point is offset by 5e-5 m on both axes, about 7e-5 m from the centre, and must
    // still return the origin exactly. The direction from the centre carries no meaning at that
    // distance, and at zero distance it does not exist.
    for (const vertex3d p : {vertex3d{4321000, 3210000, 3}, vertex3d{4321000 + 5e-5, 3210000 + 5e-5, 3}})
    {
        const vertex3d origin = reverse->apply(p);
        EXPECT_EQ(origin.x, 10 * deg);
        EXPECT_EQ(origin.y, 52 * deg);
        EXPECT_EQ(origin.z, 3);
    }
    // +190 degrees is -170 degrees.
    const vertex3d east = europe.apply({200 * deg, 40 * deg, 0});
    const vertex3d west = europe.apply({-160 * deg, 40 * deg, 0});
    EXPECT_NEAR(east.x, west.x, 1e-6);
    EXPECT_EQ(europe.method_code(), 9820);
    EXPECT_EQ(reverse->method_code(), -9820);
    EXPECT_EQ(reverse->name(), "Lambert Azimuthal Equal Area");
    EXPECT_EQ(reverse->tag(), make_tag("rlea"));
    EXPECT_EQ(europe.tag(), make_tag("flea"));
    EXPECT_FALSE(europe.is_conformal());
}

TEST(LambertAzimuthalEqualArea, AntipodeAndOutsideTheCircleAreUndefined)
{
    const lambert_azimuthal_equal_area equator(wgs84, {0.0, 0.0}, {0, 0}, 1.0);
    // The antipode of the origin spreads out into the whole bounding circle, so no single grid
    // point belongs to it.
    EXPECT_THROW(equator.apply({180 * deg, 0.0, 0}), undefined_result);
    const std::unique_ptr<transform> reverse(equator.create_inverse());
    // The map ends at twice the authalic radius, which is slightly less than 2 a. At 2.1 a the
    // reverse would need the arcsine of a value above 1.
    EXPECT_THROW(reverse->apply({2.1 * wgs84.semi_major_axis(), 0, 0}), undefined_result);
    // The polar aspects use formulas of their own, so the limit is checked separately here.
    const lambert_azimuthal_equal_area north(wgs84, {0.0, 90 * deg}, {0, 0}, 1.0);
    const std::unique_ptr<transform> north_reverse(north.create_inverse());
    EXPECT_THROW(north_reverse->apply({0, 2.1 * wgs84.semi_major_axis(), 0}), undefined_result);
    // The south pole is the outer circle of the north polar aspect.
    EXPECT_NO_THROW(north.apply({0.0, -90 * deg, 0}));
}

TEST(LambertAzimuthalEqualArea, WorksOnASphere)
{
    const datum_ellipsoid sphere("sphere", datum_ellipsoid::construct_with_name("s", 6371000.0, 0.0));
    const lambert_azimuthal_equal_area laea(sphere, {10 * deg, 40 * deg}, {0, 0}, 1.0);
    {
        SCOPED_TRACE("sphere");
        // The wider tolerance for PROJ's reverse is not needed on a sphere, where authalic and
        // geodetic latitude are the same.
        CheckBothDirections(laea, "+proj=laea +lat_0=40 +lon_0=10 +R=6371000", {0, 80, -30, 50, 5}, 1e-3, 1e-9);
    }
}

TEST(EquidistantCylindrical, WorkedExampleAndMeridianArc)
{
    const equidistant_cylindrical world(wgs84, {0.0, 0.0}, {0, 0}, 1.0);
    const vertex3d grid = world.apply({10 * deg, 55 * deg, 0});
    // True scale is on the equator, so the easting is a times 10 degrees in radians: 6378137 *
    // 0.1745329 = 1113194.91.
    EXPECT_NEAR(grid.x, 1113194.91, 0.01);
    EXPECT_NEAR(grid.y, 6097230.31, 0.01);
    // The northing is the meridian arc: GeodSolve's distance along the meridian.
    std::vector<std::string> lines;
    for (double lat = 15; lat <= 90; lat += 15)
    {
        char line[64];
        // GeodSolve takes latitude before longitude, the opposite of the points used here. Start
        // and end share longitude 10, so the geodesic between them is the meridian itself.
        std::snprintf(line, sizeof line, "0 10 %.1f 10", lat);
        lines.push_back(line);
    }
    // The option -i solves the inverse problem and prints two azimuths and then the distance,
    // hence v[2] below. The tool defaults to the WGS84 ellipsoid, the one world is built on.
    const auto out = RunTool("GeodSolve -i -p 6", lines);
    ASSERT_EQ(out.size(), lines.size());
    const std::unique_ptr<transform> reverse(world.create_inverse());
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        // The latitude is rebuilt from the index, 15 for the first line and 90 for the sixth, so
        // it has to follow the start and step of the loop above.
        const double lat = 15.0 * static_cast<double>(i + 1);
        const auto v = Numbers(out[i]);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(world.apply({10 * deg, lat * deg, 0}).y, v[2], 1e-3) << lat;
        EXPECT_NEAR(world.apply({10 * deg, -lat * deg, 0}).y, -v[2], 1e-3) << lat;
        // The closed reverse returns the latitude within 0.1 mm of arc.
        const vertex3d back = reverse->apply(world.apply({10 * deg, lat * deg, 0}));
        // Multiplying by 6.4e6 turns radians of latitude into approximate metres, so 1e-4 is the
        // 0.1 mm.
        EXPECT_NEAR((back.y - lat * deg) * 6.4e6, 0.0, 1e-4) << lat;
        EXPECT_NEAR(back.x, 10 * deg, 1e-15);
    }
}

TEST(EquidistantCylindrical, TrueScaleAndWrap)
{
    const equidistant_cylindrical origin_form(wgs84, {0.0, 30 * deg}, {100, 200}, 1.0);
    EXPECT_NEAR(origin_form.parallel_radius(), wgs84.parallel_radius_at(30 * deg), 1e-9);
    // The latitude of origin sets only the parallel of true scale here. The northing still counts
    // from the equator, so latitude 0 gives the false northing of 200.
    EXPECT_NEAR(origin_form.apply({0.3, 0.0, 0}).y, 200, 1e-9);
    EXPECT_FALSE(origin_form.is_set(projection_standard_parallel_1));
    equidistant_cylindrical both(origin_form);
    both.set_standard_parallel_1(45 * deg, true);
    // When both latitudes are set, the latitude of origin wins: the radius stays that of 30
    // degrees, not 45.
    EXPECT_NEAR(both.parallel_radius(), wgs84.parallel_radius_at(30 * deg), 1e-9);
    // The tag selects the constructor that leaves the latitude of origin unset, which lets the
    // standard parallel decide the radius.
    const equidistant_cylindrical parallel_form(equidistant_cylindrical::standard_parallel_tag{}, wgs84, 0.0,
                                                45 * deg, {0, 0});
    EXPECT_NEAR(parallel_form.parallel_radius(), wgs84.parallel_radius_at(45 * deg), 1e-9);
    EXPECT_TRUE(parallel_form.is_set(projection_standard_parallel_1));
    EXPECT_FALSE(parallel_form.is_set(projection_latitude_of_origin));
    // One wrap only: +190 is -170, +560 is +200.
    EXPECT_NEAR(origin_form.apply({190 * deg, 0.0, 0}).x, origin_form.apply({-170 * deg, 0.0, 0}).x, 1e-6);
    EXPECT_NEAR(origin_form.apply({560 * deg, 0.0, 0}).x - 100, origin_form.parallel_radius() * 200 * deg, 1e-6);
    // A latitude of true scale at a pole leaves the reverse undefined.
    const equidistant_cylindrical polar(wgs84, {0.0, 90 * deg}, {0, 0}, 1.0);
    const std::unique_ptr<transform> reverse(polar.create_inverse());
    // The parallel radius at the pole is zero, and the reverse would have to divide the easting by
    // it.
    EXPECT_THROW(reverse->apply({10, 10, 0}), undefined_result);
    EXPECT_EQ(origin_form.convergence({1.0, 0.5}), 0.0);
    EXPECT_EQ(origin_form.method_code(), 1028);
    EXPECT_EQ(reverse->method_code(), -1028);
    EXPECT_EQ(reverse->tag(), make_tag("redc"));
    EXPECT_EQ(reverse->name(), "Equidistant Cylindrical");
}

TEST(EquidistantCylindricalSpherical, AgreesWithProj)
{
    // World Equidistant Cylindrical (Sphere) (EPSG 4088) on its sphere.
    const equidistant_cylindrical_spherical world(datum_sphere("sphere", 6371007.0), {0.0, 0.0}, {0, 0}, 1.0);
    {
        SCOPED_TRACE("sphere");
        CheckBothDirections(world, "+proj=eqc +lat_ts=0 +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +R=6371007", {-89, 89, -180, 179, 5}, 1e-3, 1e-9);
    }
    // Variant B on an ellipsoid: R the Gaussian radius at phi1.
    const equidistant_cylindrical_spherical b(wgs84, {10 * deg, 20 * deg}, 40 * deg, {500, 600}, 1.0);
    // Variant B is given an ellipsoid and derives its sphere from it. The radius must be taken at
    // the standard parallel 40, not at the latitude of origin 20.
    const double r = wgs84.gaussian_radius_at(40 * deg);
    EXPECT_DOUBLE_EQ(b.get_radius_of_auxiliary_sphere(), r);
    // A derived radius is not reported as set; that flag is kept for one given by the caller.
    EXPECT_FALSE(b.is_set(projection_radius_of_auxiliary_sphere));
    EXPECT_TRUE(b.is_set(projection_standard_parallel_1));
    char proj[160];
    // Six decimals keep the rounding of the radius near a micrometre, far below the 1e-3
    // tolerance.
    std::snprintf(proj, sizeof proj, "+proj=eqc +lat_ts=40 +lat_0=20 +lon_0=10 +x_0=500 +y_0=600 +R=%.6f", r);
    {
        SCOPED_TRACE("variant B");
        CheckBothDirections(b, proj, {-80, 80, -170, 180, 5}, 1e-3, 1e-9);
    }
}

TEST(EquidistantCylindricalSpherical, VariantsAndScale)
{
    const datum_sphere sphere("sphere", 6371000.0);
    const equidistant_cylindrical_spherical a(sphere, {0.0, 40 * deg}, {1000, 2000}, 1.0);
    const vertex3d p1 = a.apply({10 * deg, 40 * deg, 0});
    const vertex3d p2 = a.apply({12 * deg, 40 * deg, 0});
    // Two degrees of longitude at true scale: 6371000 * cos 40 * 0.0349066, about 170360 m.
    EXPECT_NEAR(p2.x - p1.x, 6371000.0 * std::cos(40 * deg) * 2 * deg, 1e-6);
    // In the spherical method the latitude of origin does shift the northing, unlike in the
    // ellipsoidal one above: latitude 40 falls on the false northing.
    EXPECT_NEAR(p1.y, 2000, 1e-9);
    EXPECT_EQ(a.get_variant(), 1);
    const vertex k = a.scale_factors({0.0, 60 * deg});
    // The parallel factor is cos 40 / cos 60 = 0.766 / 0.5, about 1.53, while meridians keep their
    // length.
    EXPECT_NEAR(k.x, std::cos(40 * deg) / std::cos(60 * deg), 1e-12);
    EXPECT_EQ(k.y, 1.0);
    // In doubles cos(90 * deg) is about 6e-17 rather than zero, so a plain quotient would be huge.
    // The pole is a special case that reports 0.
    EXPECT_EQ(a.scale_factors({0.0, 90 * deg}).x, 0.0);
    // Variant C measures the parallel factor from the latitude of origin.
    equidistant_cylindrical_spherical c(a);
    c.set_standard_parallel_1(50 * deg, false);
    c.set_variant(3, true);
    // Both angles are measured from the latitude of origin 40: 50 - 40 gives cos 10 for the axis
    // scale, and latitude 45 gives cos 10 / cos 5, about 0.989. The first setter passes false and
    // the last one true, and the scales then show both changes.
    EXPECT_NEAR(c.get_axis_scales()[0], std::cos(10 * deg), 1e-15);
    EXPECT_NEAR(c.scale_factors({0.0, 45 * deg}).x, std::cos(10 * deg) / std::cos(5 * deg), 1e-12);
    // The derived radius stays once set.
    equidistant_cylindrical_spherical e(wgs84, {0.0, 0.0}, {0, 0}, 1.0);
    const double r = e.get_radius_of_auxiliary_sphere();
    e.set_standard_parallel_1(30 * deg, true);
    // The radius was derived at construction for latitude 0. Setting the parallel to 30 changes
    // the axis scale but not the sphere, so a radius for the new parallel does not come from this
    // setter.
    EXPECT_EQ(e.get_radius_of_auxiliary_sphere(), r);
    EXPECT_NEAR(e.get_axis_scales()[0], std::cos(30 * deg), 1e-15);
    EXPECT_EQ(a.method_code(), 1029);
    const std::unique_ptr<transform> reverse(a.create_inverse());
    EXPECT_EQ(reverse->tag(), make_tag("reds"));
    EXPECT_EQ(reverse->name(), "Equidistant Cylindrical Spherical");
}

TEST(PlateCarree, PassesCoordinatesThrough)
{
    const plate_carree pc(wgs84);
    plate_carree shifted(pc);
    // The false origin is stored but must not move the output: both objects return the angles in
    // radians, and the height, exactly as given.
    shifted.set_false_origin({1000, 2000}, true);
    // The cast gives both list elements the same type, a pointer to const, so the range of the
    // loop can be deduced.
    for (const plate_carree* p : {&pc, static_cast<const plate_carree*>(&shifted)})
    {
        const vertex3d q = p->apply({0.5, 0.7, 12.0});
        EXPECT_EQ(q.x, 0.5);
        EXPECT_EQ(q.y, 0.7);
        EXPECT_EQ(q.z, 12.0);
        const std::unique_ptr<transform> reverse(p->create_inverse());
        const vertex3d r = reverse->apply({0.5, 0.7, 12.0});
        EXPECT_EQ(r.x, 0.5);
        EXPECT_EQ(r.y, 0.7);
        EXPECT_EQ(reverse->method_code(), -9825);
        EXPECT_EQ(reverse->tag(), make_tag("rppc"));
    }
    EXPECT_EQ(pc.convergence({0.5, 0.7}), 0.0);
    EXPECT_EQ(pc.method_code(), 9825);
    EXPECT_EQ(static_cast<const transform&>(pc).name(), "Plate Carree");
    EXPECT_FALSE(pc.is_set(projection_false_easting));
    const plate_carree on_sphere(datum_sphere("sphere", 6371000.0));
    // A sphere is held as an ellipsoid whose semi-major axis is the radius.
    EXPECT_EQ(on_sphere.get_ellipsoid().semi_major_axis(), 6371000.0);
}

TEST(NewZealandMapGrid, AgreesWithProj)
{
    // NZGD49 / New Zealand Map Grid (EPSG 27200).
    const new_zealand_map_grid nzmg(intl, {173 * deg, -41 * deg}, {2510000, 6023150}, 1.0);
    {
        SCOPED_TRACE("NZMG");
        // The box stays around New Zealand because the method is a polynomial fitted to that area,
        // and its error grows quickly outside it.
        CheckBothDirections(nzmg, "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl", {-47.5, -34, 166, 179, 5}, 1e-3, 1e-9);
    }
    const vertex3d origin = nzmg.apply({173 * deg, -41 * deg, 5});
    // Equality is exact: zero offsets from the origin make each polynomial term zero, and only the
    // false origin remains. The reverse returns the stored origin in the same way.
    EXPECT_EQ(origin.x, 2510000);
    EXPECT_EQ(origin.y, 6023150);
    const std::unique_ptr<transform> reverse(nzmg.create_inverse());
    const vertex3d back = reverse->apply(origin);
    EXPECT_EQ(back.x, 173 * deg);
    EXPECT_EQ(back.y, -41 * deg);
    EXPECT_EQ(back.z, 5);
}

TEST(NewZealandMapGrid, ScaleWrapAndDescription)
{
    const new_zealand_map_grid nzmg(intl, {173 * deg, -41 * deg}, {2510000, 6023150}, 1.0);
    const new_zealand_map_grid scaled(intl, {173 * deg, -41 * deg}, {2510000, 6023150}, 0.9999);
    const vertex3d p = nzmg.apply({175 * deg, -39 * deg, 0});
    const vertex3d q = scaled.apply({175 * deg, -39 * deg, 0});
    // As with the other projections, the scale acts on the offset from the false origin, so the
    // false coordinates come off first.
    EXPECT_NEAR(q.x - 2510000, 0.9999 * (p.x - 2510000), 1e-6);
    EXPECT_NEAR(q.y - 6023150, 0.9999 * (p.y - 6023150), 1e-6);
    EXPECT_TRUE(scaled.is_set(projection_scale_factor));
    // Passing 1.0 leaves the scale factor unset; only a different value marks it.
    EXPECT_FALSE(nzmg.is_set(projection_scale_factor));
    // The longitude difference is not brought into range.
    const vertex3d west = nzmg.apply({-187 * deg, -41 * deg, 0});
    const vertex3d east = nzmg.apply({173 * deg, -41 * deg, 0});
    EXPECT_GT(std::fabs(west.x - east.x), 1e6);
    EXPECT_EQ(nzmg.method_code(), 9811);
    EXPECT_EQ(nzmg.tag(), make_tag("fnzm"));
    const std::unique_ptr<transform> reverse(nzmg.create_inverse());
    EXPECT_EQ(reverse->method_code(), -9811);
    EXPECT_EQ(reverse->tag(), make_tag("rnzm"));
    EXPECT_EQ(reverse->name(), "New Zealand Map Grid");
    EXPECT_TRUE(nzmg.is_conformal());
    // A parameter change shows at the next apply.
    new_zealand_map_grid moved(nzmg);
    moved.set_false_origin({0, 0}, true);
    EXPECT_NEAR(moved.apply({175 * deg, -39 * deg, 0}).x, p.x - 2510000, 1e-9);
}

} // namespace
