/*
 * Checks the latitude functions, geodesics, angle formatting and small matrix and interpolation
 * helpers that work beside the ellipsoid. Inverse functions are tested by undoing their forwards,
 * and geodesics by comparison with GeographicLib's GeodSolve, which must be installed, and then by
 * running the direct problem on the inverse result. The remaining expectations are small cases
 * that can be worked out by hand. Angles go to the functions in radians and to the tool in
 * degrees.
 */
#include "core/tests/ExternalTool.h"
#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace
{
constexpr double kDeg = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

class LatitudeFunctions : public ::testing::Test
{
protected:
    void SetUp() override { UnitLib::SetUnit(UnitLib::kMeters); }
    // Built before SetUp runs, so the storage unit is given as 1.0 and does not depend on the
    // current unit.
    std::unique_ptr<sEllipsoid> wgs84 =
        sEllipsoid::FromInverseFlattening("WGS 84", 6378137.0, 0, 298.257223563, 1.0, 1.0);
    // The latitude functions take the eccentricity itself, while the ellipsoid stores its square.
    double e() const { return std::sqrt(wgs84->eccentricity2); }
};

TEST_F(LatitudeFunctions, InversesUndoTheirForwards)
{
    // Runs from -89.5 to 85.7 degrees in 25 steps, staying off the poles, where the isometric
    // latitude is infinite.
    for (double deg = -89.5; deg <= 89.5; deg += 7.3)
    {
        const double phi = deg * kDeg;
        EXPECT_NEAR(InverseIsometricLatitude(IsometricLatitude(phi, e()), e()), phi, 1e-11);
        EXPECT_NEAR(InverseConformalLatitude(ConformalLatitude(phi, e()), e()), phi, 1e-11);
        // The last argument must be the same in the forward and inverse call for them to cancel;
        // with 6 the looser limit of 1e-9 applies.
        EXPECT_NEAR(InverseAuthalicLatitude(AuthalicLatitude(phi, e(), 0), e(), 0), phi, 1e-11);
        EXPECT_NEAR(InverseAuthalicLatitude(AuthalicLatitude(phi, e(), 6), e(), 6), phi, 1e-9);
        EXPECT_NEAR(InverseIsometricLatitudeSphere(IsometricLatitudeSphere(phi)), phi, 1e-14);
    }
    // Below 1e-8 every function returns its argument.
    EXPECT_EQ(IsometricLatitude(5e-9, e()), 5e-9);
    EXPECT_EQ(InverseConformalLatitude(-5e-9, e()), -5e-9);
}

TEST_F(LatitudeFunctions, GeodesicsAgreeWithGeodSolve)
{
    double d = 0, a12 = 0, a21 = 0;
    // One degree along the equator is a * pi / 180, about 111319.49 m. The line leaves due east,
    // and the azimuth at the far end looks back due west, 3 pi / 2.
    GeodesicInverse(*wgs84, 0, 0, 0, 1 * kDeg, LegacyGeodesy::kGeodesicTolerance, d, a12, a21);
    EXPECT_NEAR(d, 111319.49, 0.005);
    EXPECT_NEAR(a12, kPi / 2, 1e-12);
    EXPECT_NEAR(a21, 3 * kPi / 2, 1e-12);
    // Coincident points must give exactly zero distance.
    GeodesicInverse(*wgs84, 0.5, 0.5, 0.5, 0.5, LegacyGeodesy::kGeodesicTolerance, d, a12, a21);
    EXPECT_EQ(d, 0);

    // Random lines up to about 5000 km, away from near-antipodal ones.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-40, 40);
    std::vector<std::string> input;
    std::vector<std::array<double, 4>> lines;
    for (int i = 0; i < 200; ++i)
    {
        // Values in braces are drawn from left to right, which fixes the order of the random
        // numbers. Halving the second latitude keeps it within 40 degrees of the equator.
        const std::array<double, 4> l{lat(rng), lon(rng), lat(rng) / 2, lon(rng)};
        lines.push_back(l);
        char text[128];
        std::snprintf(text, sizeof text, "%.12f %.12f %.12f %.12f", l[0], l[1], l[2], l[3]);
        input.push_back(text);
    }
    const auto out = RunTool("GeodSolve -i -p 9", input);
    ASSERT_EQ(out.size(), lines.size()) << "GeodSolve must be installed (scripts/setup.sh)";
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto ref = Numbers(out[i]); // azi1 azi2 s12
        const auto& l = lines[i];
        GeodesicInverse(*wgs84, l[0] * kDeg, l[1] * kDeg, l[2] * kDeg, l[3] * kDeg,
                        LegacyGeodesy::kGeodesicTolerance, d, a12, a21);
        EXPECT_NEAR(d, ref[2], 1e-4) << input[i];
        // The two sides may state one azimuth a full turn apart, such as 270 and -90, so the
        // difference is reduced modulo 360 before it is compared with 0.
        EXPECT_NEAR(std::remainder(a12 / kDeg - ref[0], 360.0), 0, 1e-8) << input[i];
        // GeodSolve gives the forward azimuth at point 2; ours points back.
        EXPECT_NEAR(std::remainder(a21 / kDeg - ref[1] - 180, 360.0), 0, 1e-8) << input[i];

        double phi2 = 0, lam2 = 0, back = 0;
        // Starting from the first point with the azimuth and distance just found must lead to the
        // second point, which ties the direct and inverse solutions together.
        GeodesicDirect(*wgs84, l[0] * kDeg, l[1] * kDeg, a12, d, LegacyGeodesy::kGeodesicTolerance,
                       phi2, lam2, back);
        EXPECT_NEAR(phi2 / kDeg, l[2], 1e-9) << input[i];
        EXPECT_NEAR(std::remainder(lam2 / kDeg - l[3], 360.0), 0, 1e-9) << input[i];
    }
}

TEST_F(LatitudeFunctions, GeodesicDirectReachesThePole)
{
    double phi2 = 0, lam2 = 0, back = 0;
    // The pole is about 11.2 km away along the meridian, so 20 km due north is more than enough to
    // get there. The expected latitude is pi / 2 and the back azimuth pi.
    GeodesicDirect(*wgs84, 89.9 * kDeg, 0.3, 0, 20000, LegacyGeodesy::kGeodesicTolerance, phi2,
                   lam2, back);
    EXPECT_DOUBLE_EQ(phi2, kPi / 2);
    EXPECT_DOUBLE_EQ(back, kPi);
}

TEST_F(LatitudeFunctions, GeodesicIntersectionOfTwoMeridianCrossings)
{
    // A parallel-ish line and a meridian cross near (10N, 5E).
    double phi = 9.5 * kDeg, lam = 4.5 * kDeg;
    GeodesicIntersection(*wgs84, 10 * kDeg, 0, 10 * kDeg, 10 * kDeg, 0, 5 * kDeg, 20 * kDeg,
                         5 * kDeg, 1, 1, phi, lam);
    EXPECT_NEAR(lam, 5 * kDeg, 1e-9);
    double d = 0, a = 0, b = 0, az = 0;
    GeodesicInverse(*wgs84, 10 * kDeg, 0, 10 * kDeg, 10 * kDeg, LegacyGeodesy::kGeodesicTolerance,
                    d, az, b);
    // The geodesic between two points at 10N runs north of the parallel, so the latitude found is
    // not compared with 10 degrees. Instead the azimuth to the crossing must equal that of the
    // whole line.
    GeodesicInverse(*wgs84, 10 * kDeg, 0, phi, lam, LegacyGeodesy::kGeodesicTolerance, d, a, b);
    EXPECT_NEAR(a, az, 1e-9);
}

TEST_F(LatitudeFunctions, AnglesAndValues)
{
    // Packed angles read as DD.MMSS: 52.3045 is 52 degrees 30 minutes 45 seconds, and -4.3 is
    // minus 4 degrees 30 minutes.
    EXPECT_NEAR(DmsPackedToDegrees(52.3045), 52 + 30.0 / 60 + 45.0 / 3600, 1e-9);
    EXPECT_NEAR(DmsPackedToDegrees(-4.3), -4.5, 1e-9);
    // The range includes pi but not -pi, so the lower end moves to the upper.
    double a = -kPi;
    NormalizeAnglePi(a);
    EXPECT_EQ(a, kPi);
    a = -0.5;
    NormalizeAngle2Pi(a);
    EXPECT_NEAR(a, 2 * kPi - 0.5, 1e-15);

    // Kinds 1 and 2 show the sign as a hemisphere letter and kind 3 as a leading minus. Kind 2
    // pads degrees to three places, and kind 9 yields a question mark in front.
    struct Row
    {
        int kind;
        double degrees;
        const char* text;
    } table[] = {{2, 179.999999, "179:59:59.9964E"}, {1, -0.5, " 0:30:00.0000S"},
                 {2, -4.5, "  4:30:00.0000W"},       {0, 12.5, "12:30:00.0000"},
                 {3, -1.25, "-1:15:00.0000"},         {4, 1.25, " 1:15:00.0000"},
                 {9, 1.25, "?1:15:00.0000"}};
    for (const auto& row : table)
        EXPECT_EQ(FormatDms(row.kind, row.degrees * kDeg), row.text) << row.degrees;
    // Six bytes hold five characters and the terminator, so the text is cut short but still ends
    // properly.
    char small[6];
    FormatDms(2, 179.999999 * kDeg, small, sizeof small);
    EXPECT_STREQ(small, "179:5");
}

TEST_F(LatitudeFunctions, EllipsoidParametersAndMatrices)
{
    // An inverse flattening of 0 stands for a sphere in both directions: equal axes give 0, and 0
    // gives equal axes.
    EXPECT_DOUBLE_EQ(SemiMinorFromInverseFlattening(10, 0), 10);
    EXPECT_DOUBLE_EQ(InverseFlatteningFromAxes(10, 10), 0);
    EXPECT_NEAR(InverseFlatteningFromAxes(wgs84->semiMajor, wgs84->semiMinor), 298.257223563,
                1e-6);
    // With true as second argument the result is compared with the squared eccentricity.
    EXPECT_NEAR(FirstEccentricity(298.257223563, true), wgs84->eccentricity2, 1e-15);
    EXPECT_NEAR(SecondEccentricity(298.257223563, true), wgs84->secondEccentricity2, 1e-15);
    EXPECT_EQ(FirstEccentricity(0, true), 0);

    // M C M^T with a rotation keeps the trace.
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double m[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    const double cov[6] = {4, 1, 9, 0, 0, 2}; // packed lower triangle
    double out[6];
    TransformPackedMatrix(3, m, cov, out);
    // The diagonal sits at positions 0, 2 and 5 of the packed form, and 4 + 9 + 2 = 15 must
    // survive the rotation.
    EXPECT_NEAR(out[0] + out[2] + out[5], 15, 1e-12);
    EXPECT_NEAR(out[0], c * c * 4 - 2 * c * s * 1 + s * s * 9, 1e-12);

    // Cubes at nodes 0 to 3; at a node the spline must return the node's own value.
    const double ys[4] = {0, 1, 8, 27};
    EXPECT_DOUBLE_EQ(FourNodeSpline(ys, 1), 1);
    EXPECT_DOUBLE_EQ(FourNodeSpline(ys, 2), 8);
    // The three corners define z = 1 + x + 2y, which is 4 at (1, 1).
    const double xs3[3] = {0, 1, 0}, ys3[3] = {0, 0, 1}, zs3[3] = {1, 2, 3};
    EXPECT_DOUBLE_EQ(PlaneInterpolate(1, 1, xs3, ys3, zs3), 4);
    // Points on one line define no plane, and the function answers 0.
    const double line[3] = {0, 1, 2};
    EXPECT_EQ(PlaneInterpolate(1, 1, line, line, zs3), 0);
}

} // namespace
