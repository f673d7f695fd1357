// Geocentric conversion against cct +proj=cart, combine chains and the
// tangent plane.

#include "ProjectionOracle.h"
#include "geodesy/projections/combine.h"
#include "geodesy/projections/geocentric.h"
#include "geodesy/projections/tangent_plane.h"
#include "geodesy/projections/transverse_mercator.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using projection_oracle::deg;

namespace
{

TEST(Geocentric, AgreesWithCctAndRoundTrips)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const geographic_to_geocentric forward(wgs84);
    // The inverse is obtained from the forward object, so the round trip also shows that
    // create_inverse carries the ellipsoid over.
    std::unique_ptr<transform> reverse(forward.create_inverse());
    std::vector<vertex3d> points;
    std::vector<std::string> input;
    // The latitudes come close to both poles and to the equator without touching them; those exact
    // cases have their own test. With five longitudes and four heights this gives 140 points.
    for (double lat : {-89.9, -60.0, -10.0, 0.0005, 33.3, 70.0, 89.99})
        for (double lon : {-179.0, -20.0, 0.0, 45.0, 120.0})
            for (double h : {-10000.0, 0.0, 350.0, 100000.0})
            {
                points.push_back({lon * deg, lat * deg, h});
                char line[128];
                // Each line matches the point just stored, in degrees and in the same order,
                // longitude first. The closing 0 is the time coordinate, as cct reads four values.
                std::snprintf(line, sizeof line, "%.12f %.12f %.6f 0", lon, lat, h);
                input.push_back(line);
            }
    const auto out = RunTool("cct -d 6 +proj=cart +ellps=WGS84", input);
    // This must stop the test, because the loop below indexes out by the positions in points.
    ASSERT_EQ(out.size(), points.size()) << "cct is missing";
    // The alternative conversions belong to the concrete class and not to transform. The cast
    // pointer only borrows the object; reverse still owns it.
    const auto* converter = dynamic_cast<const geocentric_to_geographic*>(reverse.get());
    ASSERT_NE(converter, nullptr);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto xyz = Numbers(out[i]);
        const vertex3d g = forward.apply(points[i]);
        EXPECT_NEAR(g.x, xyz[0], 1e-4) << input[i];
        EXPECT_NEAR(g.y, xyz[1], 1e-4) << input[i];
        EXPECT_NEAR(g.z, xyz[2], 1e-4) << input[i];
        // The default conversion, the closed form and the other iteration must all meet the same
        // limits, so each can stand in for another.
        for (const vertex3d back : {converter->apply(g), converter->convert_closed_form(g),
                                    converter->convert_iterative_alt(g)})
        {
            EXPECT_NEAR(back.y, points[i].y, 1e-11) << input[i];
            // The remainder folds whole turns away, so -179 and 181 degrees count as equal. The
            // cosine then turns the angle into a distance along the parallel, which keeps the
            // limit meaningful at 89.99 degrees, where longitude is poorly determined.
            EXPECT_NEAR(std::remainder(back.x - points[i].x, 2 * std::numbers::pi) * std::cos(points[i].y), 0.0,
                        1e-11)
                << input[i];
            EXPECT_NEAR(back.z, points[i].z, 1e-4) << input[i];
        }
        // Bowring's single step is good to a millimetre near the surface.
        if (std::fabs(points[i].z) <= 10000.0)
        {
            // Height alone is checked here. The condition lets through -10000, 0 and 350 and
            // leaves out the 100 km points.
            EXPECT_NEAR(converter->convert_bowring(g).z, points[i].z, 1e-3) << input[i];
        }
    }
}

// Far from the surface Bowring's start is poorer and the iteration takes
// more passes; satellite heights and points deep inside still come back.
TEST(Geocentric, RoundTripsFarFromTheSurface)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const geographic_to_geocentric forward(wgs84);
    const geocentric_to_geographic reverse(wgs84);
    // The heights run from 1000 km below the surface to the geostationary orbit, at latitudes near
    // the equator, near the poles and between.
    for (double lat : {-85.0, -45.0, 0.01, 30.0, 60.0, 89.9})
        for (double h : {-1000000.0, 1000000.0, 20200000.0, 35786000.0})
        {
            const vertex3d p{10.0 * deg, lat * deg, h};
            const vertex3d back = reverse.apply(forward.apply(p));
            EXPECT_NEAR(back.y, p.y, 1e-11) << lat << " " << h;
            EXPECT_NEAR(back.x, p.x, 1e-12) << lat << " " << h;
            EXPECT_NEAR(back.z, h, 1e-4) << lat << " " << h;
        }
}

// Within 10 km of an earth ellipsoid Bowring's latitude is taken as it
// is: it must still come back to a micrometre, on both sides of the band
// and on a far flatter ellipsoid, which always iterates.
TEST(Geocentric, BowringBandStaysWithinAMicrometre)
{
    // The second number is the inverse flattening: 1/297 is about 0.0034, like the earth, while
    // the 20 below gives 0.05, some fifteen times flatter.
    const datum_ellipsoid earth("International 1924", 6378388.0, 297.0);
    const datum_ellipsoid flat("flat", 6378137.0, 20.0);
    for (const datum_ellipsoid* e : {&earth, &flat})
    {
        const geographic_to_geocentric forward(*e);
        const geocentric_to_geographic reverse(*e);
        // A step of 0.5 is exact in binary, so the loop meets -89.5 to 89.5 without drift: 359
        // latitudes, each at heights just inside and outside 10 km.
        for (double lat = -89.5; lat < 90.0; lat += 0.5)
            for (double h : {-11000.0, -9999.0, -30.0, 0.0, 300.0, 9999.0, 10001.0})
            {
                const vertex3d p{10.0 * deg, lat * deg, h};
                const vertex3d back = reverse.apply(forward.apply(p));
                // 2e-13 radians is about 1.3 micrometres along the meridian, in step with the
                // limit on the height.
                EXPECT_NEAR(back.y, p.y, 2e-13) << lat << " " << h;
                EXPECT_NEAR(back.z, h, 1e-6) << lat << " " << h;
            }
    }
}

TEST(Geocentric, ClosedCases)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const geographic_to_geocentric forward(wgs84);
    const geocentric_to_geographic reverse(wgs84);
    const vertex3d equator = forward.apply({0, 0, 0});
    EXPECT_DOUBLE_EQ(equator.x, 6378137.0);
    const vertex3d pole = forward.apply({0, std::numbers::pi / 2, 0});
    EXPECT_NEAR(pole.z, wgs84.semi_minor_axis(), 1e-9);
    // The cosine of the double nearest to pi/2 is about 6e-17, not zero. Times the radius of some
    // 6.4e6 m it leaves about 4e-10 m, just inside this limit.
    EXPECT_NEAR(pole.x, 0.0, 1e-9);
    const vertex3d back = reverse.apply({0, 0, wgs84.semi_minor_axis()});
    // A point on the axis has no longitude of its own, so zero is returned, with a latitude of
    // exactly pi/2.
    EXPECT_EQ(back.y, std::numbers::pi / 2);
    EXPECT_EQ(back.x, 0.0);
    EXPECT_EQ(back.z, 0.0);
    const vertex3d flat = reverse.apply({6378137.0, 0, 0.0005});
    // Half a millimetre off the equatorial plane is treated as lying on it: latitude and height
    // come back as exact zeros, not as tiny values.
    EXPECT_EQ(flat.y, 0.0);
    EXPECT_EQ(flat.z, 0.0);
    EXPECT_EQ(forward.tag(), make_tag("gtoc"));
    EXPECT_EQ(reverse.method_code(), -9602);
    EXPECT_EQ(reverse.name(), "Geocentric to Geographic");
}

TEST(Combine, ChainsKindsAndInverse)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const transverse_mercator utm(wgs84, {3 * deg, 0.0}, {500000, 0}, 0.9996);
    // The identity is a temporary that is gone after this statement, so the chain has to hold
    // clones of its steps.
    const combine chain = combine::construct_cloned(identity(), utm);
    // The chain's input kind is that of its first step and its output kind that of its last: none
    // from the identity, projected from the Mercator.
    EXPECT_EQ(chain.input_kind(), kind_none);
    EXPECT_EQ(chain.output_kind(), kind_projected);
    std::unique_ptr<transform> inverse(chain.create_inverse());
    // A cast to a reference throws on a wrong type, so no null check is needed. The inverse chain
    // holds the inverted steps in reverse order.
    const auto& back = dynamic_cast<const combine&>(*inverse);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(0).tag(), make_tag("rutm"));
    EXPECT_EQ(back.at(1).tag(), make_tag("iden"));
    const vertex3d p{4 * deg, 50 * deg, 10};
    const vertex3d round = inverse->apply(chain.apply(p));
    EXPECT_NEAR(round.y, p.y, 1e-12);
    const combine empty;
    // An empty chain leaves the point as it is.
    EXPECT_EQ(empty.apply(p).x, p.x);
    EXPECT_EQ(empty.input_kind(), kind_none);

    // The chain takes over both raw pointers, so nothing here deletes them.
    combine edited = combine::construct_owned(new identity, new geographic_to_geocentric(wgs84));
    // Inserting at 1 puts the step before the present second one: iden, futm, gtoc. Erasing index
    // 1 then restores the first pair.
    edited.insert(1, utm);
    EXPECT_EQ(edited.at(1).tag(), make_tag("futm"));
    edited.erase(1);
    edited.erase(7); // out of range: nothing happens
    EXPECT_EQ(edited.size(), 2u);
    // Inverts in place, reversing the order as well, so the converter comes first and the identity
    // last.
    edited.invert();
    EXPECT_EQ(edited.at(0).tag(), make_tag("ctog"));
    combine copy;
    copy.assign(edited);
    EXPECT_EQ(copy.size(), 2u);
    // Emptying the source must not touch the copy, which therefore needs its own steps.
    edited.clear();
    EXPECT_EQ(copy.output_kind(), kind_none); // identity last
    std::unique_ptr<transform> gone(inverse_and_delete(new geographic_to_geocentric(wgs84)));
    EXPECT_EQ(gone->tag(), make_tag("ctog"));
}

// The local east-north-up frame of PROJ's topocentric conversion, shifted,
// turned and scaled as the tangent plane's steps say.
TEST(TangentPlane, AgreesWithProjTopocentric)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const double lambda0 = 5.0, phi0 = 52.0, h0 = 40.0, gamma = 0.3, k0 = 0.9999, fe = 100.0, fn = -50.0;
    const tangent_plane plane(wgs84, {lambda0 * deg, phi0 * deg}, {fe, fn}, k0, h0, gamma);
    std::unique_ptr<transform> reverse(plane.create_inverse());
    std::vector<std::string> input;
    std::vector<vertex3d> points;
    for (double dlat : {-0.2, 0.0, 0.05, 0.3})
        for (double dlon : {-0.4, 0.0, 0.2})
        {
            // At the origin itself the point lies 28 m below the plane's height of 40, giving east
            // 0, north 0, up -28. The steps below turn this into about -110.299, 18.213 and
            // -27.997.
            points.push_back({(lambda0 + dlon) * deg, (phi0 + dlat) * deg, 12.0});
            char line[128];
            std::snprintf(line, sizeof line, "%.12f %.12f 12 0", lambda0 + dlon, phi0 + dlat);
            input.push_back(line);
        }
    char proj[256];
    std::snprintf(proj, sizeof proj,
                  "cct -d 6 +proj=pipeline +step +proj=cart +ellps=WGS84 +step +proj=topocentric +ellps=WGS84 "
                  "+lon_0=%.6f +lat_0=%.6f +h_0=%.6f",
                  lambda0, phi0, h0);
    const auto out = RunTool(proj, input);
    ASSERT_EQ(out.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto enu = Numbers(out[i]);
        // The false origin is subtracted first, in the east-north frame, so it is turned and
        // scaled along with the point. Taking it off after the rotation would give other
        // coordinates.
        const double e = enu[0] - fe, n = enu[1] - fn;
        const vertex3d expected{k0 * (e * std::cos(gamma) - n * std::sin(gamma)),
                                k0 * (e * std::sin(gamma) + n * std::cos(gamma)), k0 * enu[2]};
        const vertex3d grid = plane.apply(points[i]);
        EXPECT_NEAR(grid.x, expected.x, 1e-4) << input[i];
        EXPECT_NEAR(grid.y, expected.y, 1e-4) << input[i];
        EXPECT_NEAR(grid.z, expected.z, 1e-4) << input[i];
        const vertex3d back = reverse->apply(grid);
        EXPECT_NEAR(back.x, points[i].x, 1e-11);
        EXPECT_NEAR(back.y, points[i].y, 1e-11);
        EXPECT_NEAR(back.z, points[i].z, 1e-4);
    }
    // The plane has one rotation and one scale throughout, so these answers do not depend on the
    // points and match exactly.
    EXPECT_EQ(plane.convergence({0.1, 0.2}), gamma);
    EXPECT_EQ(plane.azimuth_correction({0.1, 0.2}, {0.3, 0.4}), gamma);
    EXPECT_EQ(plane.line_scale_factor({0.1, 0.2}, {0.3, 0.4}), k0);
    EXPECT_EQ(reverse->method_code(), -9995);
    EXPECT_EQ(reverse->tag(), make_tag("rtan"));
}

TEST(TangentPlane, OriginAndParameterChanges)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    tangent_plane plane(wgs84, {0.1, 0.9}, {0, 0}, 1.0, 25.0, 0.0);
    const vertex3d origin = plane.apply({0.1, 0.9, 25.0});
    EXPECT_NEAR(origin.x, 0.0, 1e-8);
    EXPECT_NEAR(origin.y, 0.0, 1e-8);
    EXPECT_NEAR(origin.z, 0.0, 1e-8);
    plane.set_false_origin({100.0, 0.0}, true);
    // The changed origin acts on the next call without rebuilding the plane: an easting of 0
    // becomes 0 - 100.
    EXPECT_NEAR(plane.apply({0.1, 0.9, 25.0}).x, -100.0, 1e-8);
    // Built after the change, so it has to undo the new false origin; -100 leads back to the
    // starting point.
    const reverse_tangent_plane reverse(plane);
    const reverse_tangent_plane copied(reverse);
    const vertex3d back = copied.apply({-100.0, 0.0, 0.0});
    EXPECT_NEAR(back.y, 0.9, 1e-12);
    EXPECT_NEAR(back.z, 25.0, 1e-6);
    const vertex k = plane.scale_factors({0.1, 0.9});
    EXPECT_NEAR(k.x, 1.0, 1e-6);
}

} // namespace
