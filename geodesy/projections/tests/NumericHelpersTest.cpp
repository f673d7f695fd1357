// Normalisation, UTM zones, latitude functions, the conformal sphere and
// the meridian arc; the latitude functions against PROJ where it has them.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "core/tests/ExternalTool.h"
#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/conformal_sphere.h"
#include "geodesy/projections/latitude_functions.h"
#include "geodesy/projections/meridian_arc.h"
#include "geodesy/projections/utm_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

using namespace Kve::geo2;

namespace
{

// Tests the small numeric functions beneath the projections: angle wrapping, UTM zones, latitude
// functions, the conformal sphere and the meridian arc. Edge cases are checked against exact
// values, inverses by round trip, and the isometric and geocentric latitudes and the meridian arc
// against proj, cs2cs and GeodSolve. The tool tests send one text line per latitude and pair the
// answers by index, so they check the line count first.
constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;

TEST(Normalization, WrapsOnceOnly)
{
    // One turn is taken off: 540 - 360 = 180, and the upper bound 180 is kept rather than turned
    // into -180.
    EXPECT_DOUBLE_EQ(normalize_longitude_degrees(540.0), 180.0);
    EXPECT_DOUBLE_EQ(normalize_longitude_degrees(-181.0), 179.0);
    EXPECT_DOUBLE_EQ(normalize_longitude_strict(pi + 1e-9), 1e-9 - pi);
    // The strict form wraps a value 1e-9 above pi, while this one lets such a small excess stand.
    EXPECT_DOUBLE_EQ(normalize_longitude(pi + 1e-9), pi + 1e-9);
    // A single turn is added: -3 pi + 2 pi = -pi.
    EXPECT_DOUBLE_EQ(normalize_longitude(-3.0 * pi), -pi);
    double lat = 100.0, lon = 10.0;
    // Both arguments are changed in place. Latitude 100 lies 10 degrees beyond the pole, so it
    // becomes 180 - 100 = 80 on the opposite meridian: 10 + 180 = 190, wrapped to -170.
    normalize_geographic_degrees(lat, lon);
    EXPECT_DOUBLE_EQ(lat, 80.0);
    EXPECT_DOUBLE_EQ(lon, -170.0);
    lat = -100.0 * deg;
    lon = 0.0;
    normalize_geographic(lat, lon);
    EXPECT_NEAR(lat, -80.0 * deg, 1e-15);
    EXPECT_NEAR(lon, pi, 1e-15);
    EXPECT_DOUBLE_EQ(angle_zero_to_two_pi(-0.5), 2.0 * pi - 0.5);
    EXPECT_DOUBLE_EQ(angle_zero_to_two_pi(2.0 * pi), 0.0);
    // The range is half open: pi itself becomes -pi, just as 2 pi becomes 0 above. Several turns
    // may come off here: 3.5 pi - 4 pi = -0.5 pi.
    EXPECT_DOUBLE_EQ(angle_minus_pi_to_pi(pi), -pi);
    EXPECT_DOUBLE_EQ(angle_minus_pi_to_pi(3.5 * pi), -0.5 * pi);
}

TEST(UtmZones, TableOfCases)
{
    struct Case
    {
        double longitude;
        bool central;
        int zone;
    };
    // With central true, the longitude must be a zone's central meridian, give or take a small
    // tolerance: 3 gives 31, 4 gives 0, and -177.0005 still gives 1. With false, any longitude
    // inside the zone will do. 360 counts as 0, and zone 0 reports failure, as for 361 and NaN.
    for (const Case& c : {Case{3, true, 31}, Case{4, true, 0}, Case{4, false, 31}, Case{-180, false, 1},
                          Case{360, false, 31}, Case{361, false, 0}, Case{-177.0005, true, 1}, Case{179.9, false, 60},
                          Case{std::nan(""), false, 0}, Case{std::nan(""), true, 0}})
        EXPECT_EQ(utm_zone_of_longitude(c.longitude, c.central), c.zone) << c.longitude;
    // The band ends before 84.5 degrees north, while -80 still belongs to it.
    EXPECT_EQ(utm_zone_in_band(3, 84.5, false), 0);
    EXPECT_EQ(utm_zone_in_band(3, -80, false), 31);
    // The result stays in the same turn as the input: 200 lies between 198 and 204, so it gives
    // 201 and not -159.
    EXPECT_DOUBLE_EQ(utm_zone_central_meridian(200), 201);
    EXPECT_DOUBLE_EQ(utm_zone_central_meridian(-100), -99);
    // There is no zone 61, so the result is 0. That is not a real central meridian, since those
    // are 6 * zone - 183, such as -177 for zone 1.
    EXPECT_DOUBLE_EQ(utm_central_meridian(61), 0);
    EXPECT_DOUBLE_EQ(utm_central_meridian(1), -177);
}

TEST(LatitudeFunctions, LimitsAndTinyArguments)
{
    const double e = datum_ellipsoid::construct_wgs84().eccentricity();
    EXPECT_EQ(lambert_t(pi / 2, e), 0.0);
    // t = 0 means the pole, whatever the starting estimate of 0.3.
    EXPECT_EQ(lambert_phi_step(0.3, e, 0.0), pi / 2);
    EXPECT_EQ(parallel_of_scale(1.0, e), 0.0);
    // The sign of the third argument picks the hemisphere; the factor itself is the same for both
    // parallels.
    EXPECT_NEAR(conformal_parallel_factor(parallel_of_scale(0.994, e, -1.0), e), 0.994, 1e-15);
    EXPECT_LT(parallel_of_scale(0.994, e, -1.0), 0.0);
    // Arguments this small must come back unchanged, 1e-8 included. The isometric latitude is
    // really about (1 - e^2) * phi here, but the difference of 7e-11 radians is under half a
    // millimetre on the ground.
    for (double tiny : {1e-8, -1e-8, 5e-9})
    {
        EXPECT_EQ(isometric_latitude(tiny, e), tiny);
        EXPECT_EQ(conformal_latitude(tiny, e), tiny);
        EXPECT_EQ(authalic_latitude(tiny, e), tiny);
        EXPECT_EQ(latitude_from_isometric(tiny, e), tiny);
        EXPECT_EQ(latitude_from_conformal(tiny, e), tiny);
        EXPECT_EQ(latitude_from_authalic(tiny, e), tiny);
    }
    // A sphere takes the limits: q = 2 sin phi, the authalic latitude is the latitude.
    EXPECT_DOUBLE_EQ(authalic_q(0.5, 0.0), 2.0 * std::sin(0.5));
    // The general formula for q divides by e, so a sphere needs its own branch. At the pole, 2
    // sin(90) = 2.
    EXPECT_DOUBLE_EQ(authalic_q_pole(0.0), 2.0);
    EXPECT_DOUBLE_EQ(authalic_latitude(0.5, 0.0), 0.5);
    EXPECT_DOUBLE_EQ(latitude_from_authalic(0.5, 0.0), 0.5);
}

TEST(LatitudeFunctions, InversesReturnTheLatitude)
{
    const double e = datum_ellipsoid::construct_wgs84().eccentricity();
    for (double d = -89.0; d <= 89.0; d += 7.3)
    {
        const double phi = d * deg;
        EXPECT_NEAR(latitude_from_isometric(isometric_latitude(phi, e), e), phi, 1e-12) << d;
        EXPECT_NEAR(latitude_from_conformal(conformal_latitude(phi, e), e), phi, 1e-12) << d;
        EXPECT_NEAR(latitude_from_authalic(authalic_latitude(phi, e), e), phi, 1e-12) << d;
        // Fixed-point iteration from the equator with t held constant. Each round cuts the error
        // by a factor of roughly e^2, or 0.0067, so 30 rounds are ample.
        double iterated = 0.0;
        for (int i = 0; i < 30; ++i)
            iterated = lambert_phi_step(iterated, e, lambert_t(phi, e));
        EXPECT_NEAR(iterated, phi, 1e-12) << d;
    }
}

// PROJ's auxiliary latitudes (geocentric, conformal, authalic) as the
// independent values; +proj=latlon with +R_A etc. is not what is wanted,
// so the closed forms are checked against the series-free definitions of
// PROJ's "geoc" option and the Mercator northing (which is a R psi).
TEST(LatitudeFunctions, AgreeWithProj)
{
    const double a = 6378137.0;
    const double e = datum_ellipsoid::construct_wgs84().eccentricity();
    std::vector<std::string> lines;
    const std::vector<double> latitudes{-75.5, -30.25, 0.5, 12.0, 45.0, 60.125, 84.0};
    for (double d : latitudes)
        lines.push_back("0 " + std::to_string(d));
    const auto merc = RunTool("proj -f %.6f +proj=merc +ellps=WGS84", lines);
    ASSERT_EQ(merc.size(), latitudes.size()) << "proj is missing";
    const auto geoc = RunTool("cs2cs -f %.12f +proj=longlat +ellps=WGS84 +to +proj=longlat +ellps=WGS84 +geoc", lines);
    ASSERT_EQ(geoc.size(), latitudes.size());
    for (std::size_t i = 0; i < latitudes.size(); ++i)
    {
        const double phi = latitudes[i] * deg;
        // With a scale of 1, the Mercator northing is a * psi; it is the second number that proj
        // prints.
        EXPECT_NEAR(a * isometric_latitude(phi, e), Numbers(merc[i])[1], 1e-5) << latitudes[i];
        EXPECT_NEAR(geocentric_latitude(phi, e) / deg, Numbers(geoc[i])[1], 1e-11) << latitudes[i];
    }
}

TEST(ConformalSphere, RoundTripAndOrigin)
{
    const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
    // The latitude of the origin comes first here, unlike in the points, which start with the
    // longitude.
    const conformal_sphere s(bessel, 52.15616055555555 * deg, 5.38763888888889 * deg);
    // The origin latitude maps to the conformal sphere's chi0.
    EXPECT_NEAR(s.to_sphere({0, 52.15616055555555 * deg, 0}).y, std::asin(std::sin(52.15616055555555 * deg) / s.n),
                1e-12);
    // 89.99999 tests the inverse close to the pole, where an isometric latitude grows very large.
    for (double d : {-60.0, 0.0, 10.0, 52.0, 89.99999})
    {
        const vertex3d p{0.1, d * deg, 12.5};
        const vertex3d back = s.from_sphere(s.to_sphere(p));
        EXPECT_NEAR(back.x, p.x, 1e-15);
        EXPECT_NEAR(back.y, p.y, 1e-11);
        EXPECT_EQ(back.z, p.z);
    }
}

// Reference arcs from GeographicLib (GeodSolve along a meridian); the long
// series agree to well below a millimetre, the short ones to a few
// tenths of a millimetre on WGS 84.
TEST(MeridianArc, AgreesWithGeodSolve)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    std::vector<std::string> lines;
    const std::vector<double> latitudes{1.0, 15.5, 33.0, 52.25, 70.0, 89.0};
    for (double d : latitudes)
        lines.push_back("0 0 " + std::to_string(d) + " 0");
    const auto out = RunTool("GeodSolve -i -p 9", lines);
    ASSERT_EQ(out.size(), latitudes.size()) << "GeodSolve is missing";
    for (std::size_t i = 0; i < latitudes.size(); ++i)
    {
        const double phi = latitudes[i] * deg;
        // GeodSolve -i prints two azimuths and then the distance, so index 2 is the arc from the
        // equator in metres.
        const double reference = Numbers(out[i])[2];
        EXPECT_NEAR(meridian_arc(wgs84, phi, 10), reference, 1e-4) << latitudes[i];
        EXPECT_NEAR(meridian_arc_n(wgs84, phi, 10), reference, 1e-4) << latitudes[i];
        // The last argument selects the series length; the short one gets a limit of 2 mm instead
        // of 0.1 mm.
        EXPECT_NEAR(meridian_arc(wgs84, phi, 6), reference, 2e-3) << latitudes[i];
        // The arc is an odd function of latitude: south of the equator it is negative.
        EXPECT_NEAR(meridian_arc(wgs84, -phi, 10), -reference, 1e-4);
        // 1e-11 radians is about 0.06 mm along the meridian; the footpoint series below are
        // allowed ten times that.
        EXPECT_NEAR(meridian_arc_inverse(wgs84, reference, 10), phi, 1e-11) << latitudes[i];
        EXPECT_NEAR(footpoint_latitude(wgs84, reference, 10), phi, 1e-10) << latitudes[i];
        EXPECT_NEAR(footpoint_latitude_n(wgs84, reference, 10), phi, 1e-10) << latitudes[i];
    }
    EXPECT_NEAR(parallel_arc(wgs84, 0.0, 1.0), 6378137.0, 1e-9);
}

} // namespace
