// Geodesics against GeographicLib's GeodSolve, great circles and rhumb
// lines on a sphere against GeodSolve and RhumbSolve.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "core/tests/ExternalTool.h"
#include "geodesy/projections/geodesic.h"
#include "geodesy/projections/great_circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

using namespace Kve::geo2;

namespace
{

// Multiplying by this turns degrees into radians. The tools exchange degrees, while the functions
// under test take and return radians.
constexpr double deg = std::numbers::pi / 180.0;

// End points in degrees, latitude first as GeodSolve reads them. A vertex has the longitude first,
// so the tests swap the order when they build p1 and p2.
struct Line
{
    double lat1, lon1, lat2, lon2;
};

// Short, long, meridional, equatorial, polar and cross-dateline lines;
// none near-antipodal.
const std::vector<Line>& Lines()
{
    // Built once and handed out by reference, so the order stays fixed and result i of a tool
    // belongs to line i.
    static const std::vector<Line> lines{
        {52.0, 4.0, 52.001, 4.002},  {40.0, -74.0, 51.5, 0.0},   {-33.9, 18.4, 35.7, 139.7},
        {0.0, 0.0, 0.0, 60.0},       {10.0, 20.0, 70.0, 20.0},   {60.0, 5.0, -10.0, 5.0},
        {-45.0, 170.0, -40.0, -170.0}, {89.5, 0.0, 80.0, 90.0},  {1.0, 1.0, -1.0, 100.0},
        {-60.0, -60.0, 20.0, 30.0},  {30.0, 10.0, 29.0, 9.0},    {0.0, 10.0, 0.001, 10.0},
    };
    return lines;
}

double AzimuthDifference(double a, double b)
{
    // Gives the difference within half a turn either way, so equal directions written differently
    // compare as zero: 1.5 pi against -0.5 pi differs by one full turn and yields 0.
    return std::remainder(a - b, 2.0 * std::numbers::pi);
}

TEST(Geodesic, InverseAndDirectAgreeWithGeodSolve)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    std::vector<std::string> input;
    for (const Line& l : Lines())
    {
        char text[128];
        std::snprintf(text, sizeof text, "%.9f %.9f %.9f %.9f", l.lat1, l.lon1, l.lat2, l.lon2);
        input.push_back(text);
    }
    const auto out = RunTool("GeodSolve -i -p 9", input);
    // The loop reads Lines() at the index of each result, so the counts must match before it
    // starts.
    ASSERT_EQ(out.size(), Lines().size()) << "GeodSolve is missing";
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const Line& l = Lines()[i];
        const auto reference = Numbers(out[i]); // azi1 azi2 s12
        const vertex p1{l.lon1 * deg, l.lat1 * deg}, p2{l.lon2 * deg, l.lat2 * deg};
        const auto [distance, azimuth] = geodesic_inverse(wgs84, p1, p2);
        EXPECT_NEAR(distance, reference[2], 1e-4) << out[i];
        // GeodSolve gives western azimuths as negative degrees and geodesic_inverse gives them
        // between pi and two pi, so a plain subtraction would be out by a full turn.
        EXPECT_NEAR(AzimuthDifference(azimuth, reference[0] * deg), 0.0, 1e-10) << out[i];
        EXPECT_GE(azimuth, 0.0);
        // The direct problem runs on the reference distance with the azimuth just computed. An
        // error in either function would move the end away from p2.
        const vertex end = geodesic_direct(wgs84, p1, reference[2], azimuth);
        EXPECT_NEAR(end.y, p2.y, 2e-11) << out[i];
        EXPECT_NEAR(AzimuthDifference(end.x, p2.x) * std::cos(p2.y), 0.0, 2e-11) << out[i];
    }
    // Coincident points must give exactly zero and not NaN. Their azimuth is undefined, so it is
    // not checked.
    EXPECT_EQ(geodesic_inverse(wgs84, {0.1, 0.2}, {0.1, 0.2}).first, 0.0);
}

TEST(Geodesic, DirectTakesAnyTurnOfTheAzimuth)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const vertex start{10.0 * deg, 55.0 * deg};
    // One azimuth in each quadrant, so both signs of the sine and cosine occur in each
    // combination.
    for (const double azimuth : {0.3, 2.0, 3.5, 5.9})
    {
        const vertex reference = geodesic_direct(wgs84, start, 4630.0, azimuth);
        for (const double turns : {-2.0, -1.0, 1.0})
        {
            // Two turns back from 0.3 is about -12.27, far outside the usual range, and must still
            // lead to the same end point.
            const vertex end = geodesic_direct(wgs84, start, 4630.0, azimuth + turns * 2.0 * std::numbers::pi);
            EXPECT_NEAR(end.y, reference.y, 1e-12) << azimuth << " " << turns;
            EXPECT_NEAR(AzimuthDifference(end.x, reference.x), 0.0, 1e-12) << azimuth << " " << turns;
        }
    }
}

TEST(Geodesic, SphereUsesGreatCircle)
{
    // An ellipsoid with zero flattening goes through the ellipsoidal entry point and must give
    // great-circle results there.
    const ellipsoid sphere_like(6371000.0, 0.0);
    std::vector<std::string> input;
    for (const Line& l : Lines())
    {
        char text[128];
        std::snprintf(text, sizeof text, "%.9f %.9f %.9f %.9f", l.lat1, l.lon1, l.lat2, l.lon2);
        input.push_back(text);
    }
    const auto out = RunTool("GeodSolve -e 6371000 0 -i -p 9", input);
    const auto rhumb = RunTool("RhumbSolve -e 6371000 0 -i -p 9", input);
    ASSERT_EQ(out.size(), Lines().size());
    ASSERT_EQ(rhumb.size(), Lines().size()) << "RhumbSolve is missing";
    const sphere s(6371000.0);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const Line& l = Lines()[i];
        const vertex p1{l.lon1 * deg, l.lat1 * deg}, p2{l.lon2 * deg, l.lat2 * deg};
        const auto reference = Numbers(out[i]);
        const auto [distance, azimuth] = geodesic_inverse(sphere_like, p1, p2);
        EXPECT_NEAR(distance, reference[2], 1e-4) << out[i];
        EXPECT_NEAR(AzimuthDifference(azimuth, reference[0] * deg), 0.0, 1e-10) << out[i];
        // Feeds back the computed distance and azimuth, so this closes the loop between the two
        // functions; the tool's values were compared above.
        const vertex end = sphere_direct(s, p1, distance, azimuth);
        EXPECT_NEAR(end.y, p2.y, 1e-11);
        EXPECT_NEAR(AzimuthDifference(end.x, p2.x) * std::cos(p2.y), 0.0, 1e-11);

        const auto rhumbReference = Numbers(rhumb[i]); // azi12 s12
        // Leaves out the line starting at latitude 89.5 for the rhumb checks alone. Its
        // great-circle checks have already run by this point.
        if (std::fabs(l.lat1) >= 89.0 || std::fabs(l.lat2) >= 89.0)
            continue;
        const auto [rhumbDistance, rhumbAzimuth] = rhumb_inverse(s, p1, p2);
        EXPECT_NEAR(rhumbDistance, rhumbReference[1], 1e-4) << rhumb[i];
        EXPECT_NEAR(AzimuthDifference(rhumbAzimuth, rhumbReference[0] * deg), 0.0, 1e-10) << rhumb[i];
        const vertex rhumbEnd = rhumb_direct(s, p1, rhumbDistance, rhumbAzimuth);
        EXPECT_NEAR(rhumbEnd.y, p2.y, 1e-11);
        EXPECT_NEAR(AzimuthDifference(rhumbEnd.x, p2.x) * std::cos(p2.y), 0.0, 1e-11);
    }
}

TEST(GreatCircle, MeridiansAndParallels)
{
    EXPECT_EQ(spherical_inverse({0.2, 0.1}, {0.2, 0.3}).second, 0.0);
    // Distances here are angles on a unit sphere, so the latitude difference of 0.2 is itself the
    // answer.
    EXPECT_NEAR(spherical_inverse({0.2, 0.1}, {0.2, 0.3}).first, 0.2, 1e-15);
    EXPECT_EQ(spherical_inverse({0.2, 0.3}, {0.2, 0.1}).second, std::numbers::pi);
    const sphere s(1000.0);
    const auto east = rhumb_inverse(s, {0.1, 0.5}, {0.3, 0.5});
    EXPECT_DOUBLE_EQ(east.second, std::numbers::pi / 2);
    // Along a parallel the rhumb length is radius times cosine of latitude times longitude
    // difference: 1000 * 0.87758 * 0.2, about 175.5.
    EXPECT_NEAR(east.first, 1000.0 * std::cos(0.5) * 0.2, 1e-9);
    // Due west is reported as 1.5 pi and not as -pi/2, in keeping with azimuths that are not
    // negative.
    EXPECT_DOUBLE_EQ(rhumb_inverse(s, {0.3, 0.5}, {0.1, 0.5}).second, 1.5 * std::numbers::pi);
    const vertex pole = spherical_direct({0.4, 1.5}, 0.1, 0.0);
    EXPECT_EQ(pole.y, std::numbers::pi / 2);
    EXPECT_EQ(pole.x, 0.4);
}

} // namespace
