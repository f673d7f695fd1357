// Great circles and rhumb lines against GeographicLib on a sphere whose
// arc minute is one nautical mile; Fresnel integrals and the clothoid
// motion against numerical integration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/FresnelIntegrals.h"
#include "geometry/GreatCircle.h"
#include "geometry/EllipsoidDifferences.h"
#include "geometry/RhumbLine.h"
#include "geometry/VesselMotion.h"
#include "OracleRows.h"

namespace
{
// Radius in nautical miles of a sphere with 21600 nautical miles round.
const char* Sphere = "-e 3437.7467707849396 0 -p 12";

std::vector<std::vector<double>> RunOracle(const std::string& tool, const std::string& args,
                                           const std::vector<std::vector<double>>& rows)
{
    // Tests run in parallel processes: every call gets a file of its own.
    std::string path = testing::TempDir() + "/kve_oracle_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    close(fd);
    {
        std::ofstream in(path);
        in.precision(17);
        for (const auto& r : rows) {
            for (double v : r)
                in << v << ' ';
            in << '\n';
        }
    }
    const auto out = OracleRows("/usr/bin/" + tool + " " + args + " < " + path);
    std::remove(path.c_str());
    return out;
}

bool HaveTool(const char* tool) { return std::ifstream(std::string("/usr/bin/") + tool).good(); }

double AngleGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

struct RandomCases {
    std::vector<std::vector<double>> pairs; // lat1 lon1 lat2 lon2
    std::vector<std::vector<double>> directs; // lat lon course distance
    RandomCases()
    {
        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), course(0, 360),
            dist(1, 5000);
        for (int i = 0; i < 300; ++i) {
            pairs.push_back({lat(rng), lon(rng), lat(rng), lon(rng)});
            directs.push_back({lat(rng), lon(rng), course(rng), dist(rng)});
        }
    }
};
} // namespace

TEST(SphereNavigation, GreatCirclesAgreeWithGeodSolve)
{
    if (!HaveTool("GeodSolve"))
        FAIL() << "GeodSolve not installed; the oracles come with scripts/setup.sh";
    RandomCases cases;
    auto inverse = RunOracle("GeodSolve", std::string(Sphere) + " -i", cases.pairs);
    auto direct = RunOracle("GeodSolve", Sphere, cases.directs);
    ASSERT_EQ(inverse.size(), cases.pairs.size());
    ASSERT_EQ(direct.size(), cases.directs.size());
    for (size_t i = 0; i < cases.pairs.size(); ++i) {
        const auto& p = cases.pairs[i];
        double d, c, c2;
        GreatCircleCourses(p[0], p[1], p[2], p[3], &d, &c, &c2);
        EXPECT_NEAR(d, inverse[i][2], 1e-6) << i;
        EXPECT_LT(AngleGap(c, inverse[i][0]), 1e-7) << i;
        EXPECT_LT(AngleGap(c2, inverse[i][1]), 1e-7) << i;
        const auto& q = cases.directs[i];
        double lat2, lon2, fc;
        GreatCircleDestination(q[0], q[1], q[2], q[3], &lat2, &lon2, &fc);
        EXPECT_NEAR(lat2, direct[i][0], 1e-9) << i;
        EXPECT_LT(AngleGap(lon2, direct[i][1]), 1e-9) << i;
        EXPECT_LT(AngleGap(fc, direct[i][2]), 1e-7) << i;
    }
}

TEST(SphereNavigation, RhumbLinesAgreeWithRhumbSolve)
{
    if (!HaveTool("RhumbSolve"))
        FAIL() << "RhumbSolve not installed; the oracles come with scripts/setup.sh";
    RandomCases cases;
    auto inverse = RunOracle("RhumbSolve", std::string(Sphere) + " -i", cases.pairs);
    auto direct = RunOracle("RhumbSolve", Sphere, cases.directs);
    ASSERT_EQ(inverse.size(), cases.pairs.size());
    for (size_t i = 0; i < cases.pairs.size(); ++i) {
        const auto& p = cases.pairs[i];
        double d, c;
        EXPECT_TRUE(RhumbLineInverse(p[0], p[1], p[2], p[3], &d, &c));
        EXPECT_NEAR(d, inverse[i][1], 1e-6 * std::max(1.0, d)) << i;
        EXPECT_LT(AngleGap(c, inverse[i][0]), 1e-7) << i;
        const auto& q = cases.directs[i];
        double lat2 = 0, lon2 = 0;
        if (!RhumbLineDestination(q[0], q[1], q[2], q[3], &lat2, &lon2))
            continue; // passed a pole: the great-circle fallback differs by design
        EXPECT_NEAR(lat2, direct[i][0], 1e-9) << i;
        EXPECT_LT(AngleGap(lon2, direct[i][1]), 1e-7) << i;
    }
}

TEST(SphereNavigation, SpecialCases)
{
    double d, c, lat, lon, fc;
    GreatCircleInverse(0, 0, 0, 1, &d, &c);
    EXPECT_NEAR(d, 60, 1e-9);
    EXPECT_NEAR(c, 90, 1e-12);
    GreatCircleInverse(0, 0, 1, 0, &d, &c);
    EXPECT_NEAR(d, 60, 1e-9);
    EXPECT_EQ(c, 0);
    GreatCircleInverse(5, 5, 5, 5, &d, &c);
    EXPECT_EQ(d, 0);
    GreatCircleDestination(0, 0, 90, 60, &lat, &lon, &fc);
    EXPECT_NEAR(lon, 1, 1e-12);
    EXPECT_NEAR(fc, 90, 1e-12);
    GreatCircleDestination(89, 30, 0, 60, &lat, &lon, &fc);
    EXPECT_EQ(lon, 30);
    EXPECT_EQ(fc, 180);
    EXPECT_TRUE(RhumbLineInverse(10, 20, 10, 21, &d, &c));
    EXPECT_EQ(c, 90);
    EXPECT_NEAR(d, 60 * std::cos(10 * M_PI / 180), 1e-12);
    EXPECT_FALSE(RhumbLineDestination(89.999999995, 0, 0, 1, &lat, &lon));
    double cross, along;
    CrossTrackDistance(0, 0, 10, 0, 5, 0.1, &cross, &along);
    EXPECT_GT(cross, 0);
    CrossTrackDistance(0, 0, 10, 0, -1, 0, &cross, &along);
    EXPECT_LT(along, 0);
    EXPECT_TRUE(RhumbCrossTrack(0, 0, 1, 1, 1, 0, &cross, &along));
    EXPECT_LT(cross, 0); // north of a north-east line lies to the left
    EXPECT_TRUE(GreatCircleIntersection(0, 0, 0, 0, 10, 0, &lat, &lon));
    EXPECT_NEAR(lat, 90, 1e-9);
    EXPECT_FALSE(GreatCircleIntersection(0, 0, 30, 0, 0, 60, &lat, &lon));
    EXPECT_EQ(lat, 0);
    EXPECT_TRUE(IsWithinAngle(350, 10, 30));
    EXPECT_FALSE(IsWithinAngle(0, 180, 180));
    double range, time;
    BowCrossingRange(0, 0, -0.001, 0, 10, 0, 0, 0.1, 10, 0, &range, &time);
    EXPECT_EQ(time, -1);
    EXPECT_EQ(range, 0);
}

TEST(SphereNavigation, TurnsAndClosestApproach)
{
    // A target 6 NM north, own vessel heading north: closest approach at it.
    double d, t, lat, lon;
    ClosestApproachToPoint(0, 0, 12, 0, 0.1, 0, &d, &t, &lat, &lon);
    EXPECT_NEAR(d, 0, 1e-9);
    EXPECT_NEAR(t, 1800, 1e-6);
    // Half a full right turn at 3 degrees a minute brings the vessel round
    // to the south, two turn radii east of the start.
    double h, clat, clon;
    PredictTurn(3600, 0, 0, 0, 0, 6, 3, &lat, &lon, &h, &clat, &clon);
    double radius = 6 * 360 / (0.05 * 2 * M_PI * 3600);
    EXPECT_NEAR(h, 180, 1e-9);
    EXPECT_NEAR(lon * 60, 2 * radius, 1e-6);
    EXPECT_NEAR(lat, 0, 1e-9);
}

TEST(FresnelIntegrals, MatchNumericalIntegration)
{
    for (double x : {0.0, 0.3, 1.0, 1.59, 1.61, 2.5, 4.0, 9.0, -2.5}) {
        // Simpson's rule over [0, x].
        const int n = 20000;
        double h = x / n, c = 0, s = 0;
        for (int i = 0; i <= n; ++i) {
            double t = i * h, w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
            c += w * std::cos(M_PI * t * t / 2);
            s += w * std::sin(M_PI * t * t / 2);
        }
        double C, S;
        FresnelIntegrals(x, &C, &S);
        EXPECT_NEAR(C, c * h / 3, 5e-8) << x;
        EXPECT_NEAR(S, s * h / 3, 5e-8) << x;
    }
}

TEST(VesselMotion, ClothoidMatchesIntegratedVelocity)
{
    struct { double u, v, w, a, b, c; } table[] = {
        {5, 0.5, 0, 0.1, 0.02, 0},       // straight with accelerations
        {5, 0.5, 0.01, 0.1, -0.02, 0},   // steady turn
        {5, 0.2, 0.002, 0.05, 0.01, 4e-4}, // clothoid to the right
        {4, -0.3, 0.02, 0, 0.01, -5e-4},  // clothoid unwinding
    };
    const double t = 60, psi0 = 0.4;
    for (const auto& k : table) {
        double north = 0, east = 0;
        const int n = 6000;
        for (int i = 0; i <= n; ++i) {
            double tau = t * i / n, w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
            double psi = psi0 + k.w * tau + k.c * tau * tau / 2;
            double u = k.u + k.a * tau, v = k.v + k.b * tau;
            east += w * (u * std::sin(psi) + v * std::cos(psi));
            north += w * (u * std::cos(psi) - v * std::sin(psi));
        }
        north *= t / n / 3;
        east *= t / n / 3;
        double lat = 0, lon = 0, heading = psi0, u = k.u, v = k.v, w = k.w;
        PredictClothoidMotion(t, &lat, &lon, &heading, &u, &v, &w, k.a, k.b, k.c);
        EXPECT_NEAR(lat * 60 * 1852, north, 0.01) << k.w << " " << k.c;
        EXPECT_NEAR(lon * 60 * 1852, east, 0.01) << k.w << " " << k.c;
        EXPECT_NEAR(heading, psi0 + k.w * t + k.c * t * t / 2, 1e-12);
        EXPECT_NEAR(u, k.u + k.a * t, 1e-12);
    }
}

TEST(SphereNavigation, VerticesMidpointsAndCrossTracks)
{
    // Clairaut: the vertex latitude of a great circle through (lat, course)
    // satisfies cos(vertex) = sin(course) cos(lat); the circle passes through
    // the start point again at its longitude.
    const double D = M_PI / 180;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> lat(-60, 60), lon(-180, 180), course(5, 175),
        offset(-2, 2);
    for (int k = 0; k < 100; ++k) {
        double la = lat(rng), lo = lon(rng), c = course(rng);
        double vlat, vlon;
        GreatCircleVertex(la, lo, c, &vlat, &vlon);
        EXPECT_NEAR(std::cos(vlat * D), std::fabs(std::sin(c * D)) * std::cos(la * D), 1e-12) << k;
        double back;
        GreatCircleLatitudeAt(vlat, vlon, lo, &back);
        EXPECT_NEAR(back, la, 1e-9) << k;
        double lonBack = 999;
        GreatCircleLongitudeAt(lo + 0.1, vlat, vlon, la, &lonBack);
        EXPECT_LT(AngleGap(lonBack, lo), 1e-6) << k;

        // A point a little off the track, a little further along.
        double la3, lo3;
        GreatCircleDestination(la, lo, c + 90, offset(rng) * 60, &la3, &lo3);
        GreatCircleDestination(la3, lo3, c, 30, &la3, &lo3);
        double ahead[2], cross, along, crossFromVertex;
        GreatCircleDestination(la, lo, c, 3000, &ahead[0], &ahead[1]);
        CrossTrackDistance(la, lo, ahead[0], ahead[1], la3, lo3, &cross, &along);
        CrossTrackFromVertex(la, lo, c, la3, lo3, &crossFromVertex);
        EXPECT_NEAR(crossFromVertex, cross, 1e-6) << k;

        // Midpoints: equally far from both ends, half the whole way.
        double la2 = lat(rng), lo2 = lo + offset(rng) * 20, mlat, mlon, d, d1, d2, ignored;
        GreatCircleMidpoint(la, lo, la2, lo2, &mlat, &mlon);
        GreatCircleInverse(la, lo, la2, lo2, &d, &ignored);
        GreatCircleInverse(la, lo, mlat, mlon, &d1, &ignored);
        GreatCircleInverse(mlat, mlon, la2, lo2, &d2, &ignored);
        EXPECT_NEAR(d1, d / 2, 1e-6) << k;
        EXPECT_NEAR(d2, d / 2, 1e-6) << k;
        // The rhumb-line midpoint keeps the line's course.
        double rc, rd, rc1, rd1;
        RhumbLineMidpoint(la, lo, la2, lo2, &mlat, &mlon);
        RhumbLineInverse(la, lo, la2, lo2, &rd, &rc);
        RhumbLineInverse(la, lo, mlat, mlon, &rd1, &rc1);
        EXPECT_LT(AngleGap(rc1, rc), 1e-7) << k;
        EXPECT_NEAR(rd1, rd / 2, 1e-6 * std::max(1.0, rd)) << k;
    }
    double mlat, mlon;
    GreatCircleMidpoint(10, 170, 10, -170, &mlat, &mlon);
    EXPECT_EQ(mlat, 10);
    EXPECT_NEAR(mlon, 180, 1e-12);
    double untouched = 7;
    GreatCircleLongitudeAt(0, 0, 0, 10, &untouched); // equatorial circle
    EXPECT_EQ(untouched, 7);
    EXPECT_NEAR(MeridionalPart(0), 0, 1e-12);
    EXPECT_NEAR(LatitudeFromMeridionalPart(MeridionalPart(63.5)), 63.5, 1e-12);
    EXPECT_NEAR(MeridionalPartsDifference(10, 20), MeridionalPart(20) - MeridionalPart(10), 1e-12);
}

TEST(SphereNavigation, MovingVesselsAndEllipsoidDifferences)
{
    // Head-on along the equator, 60 nm apart at 10 knots each: meet in 3 h.
    double d, t, lat, lon;
    ClosestApproachMoving(0, 0, 10, 90, 0, 1, 10, 270, &d, &t, &lat, &lon);
    EXPECT_NEAR(t, 10800, 1e-6);
    EXPECT_NEAR(d, 0, 1e-9);
    EXPECT_NEAR(lon, 0.5, 1e-9);
    // Parallel at equal speed: no approach, the current distance.
    ClosestApproachMoving(0, 0, 10, 0, 0, 1, 10, 0, &d, &t, &lat, &lon);
    EXPECT_EQ(t, 0);
    EXPECT_NEAR(d, 60, 1e-9);
    EXPECT_EQ(lon, 0);

    double la = 0, lo = 0, value = 5, course = 0, speed = 1;
    EXPECT_TRUE(AdvanceWithAcceleration(10, &la, &lo, &value, &course, &speed, 0.5, 0.2, 1));
    EXPECT_NEAR(la * 60 * 1852, 20, 1e-9); // 10 s at 1 m/s plus 0.2 * 100 / 2
    EXPECT_EQ(value, 10);
    EXPECT_EQ(course, 10);
    EXPECT_NEAR(speed, 3, 1e-12);
    speed = -1;
    EXPECT_FALSE(AdvanceWithAcceleration(10, &la, &lo, &value, &course, &speed, 0, 0, 0));
    EXPECT_EQ(speed, -1);

    const double a = 6378137, invf = 298.257223563, e2 = (2 - 1 / invf) / invf;
    double M, N;
    EllipsoidRadii(0, &M, &N, a, invf);
    EXPECT_NEAR(M, a * (1 - e2), 1e-6);
    EXPECT_NEAR(N, a, 1e-6);
    EllipsoidRadii(45, &M, &N, 6371000, 0);
    EXPECT_EQ(M, 6371000);
    EXPECT_EQ(N, 6371000);
    double east, north;
    DegreeDifferencesToMetres(60, 0.001, 0.002, &east, &north, 6371000, 0);
    EXPECT_NEAR(east, 0.5 * 0.002 * M_PI / 180 * 6371000, 1e-9);
    EXPECT_NEAR(north, 0.001 * M_PI / 180 * 6371000, 1e-9);
    DegreeDifferencesToMetresRadii(0, 1, 1, &east, &north, 100, 200, 10);
    EXPECT_NEAR(east, M_PI / 180 * 210, 1e-12);
    EXPECT_NEAR(north, M_PI / 180 * 110, 1e-12);
    // A point on the ellipsoid's surface gives its geodetic latitude back.
    const double phi = 37 * M_PI / 180, lam = -120 * M_PI / 180;
    const double Nphi = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    double gl, gm;
    GeocentricToLatLon(Nphi * std::cos(phi) * std::cos(lam), Nphi * std::cos(phi) * std::sin(lam),
                       Nphi * (1 - e2) * std::sin(phi), &gl, &gm, invf, true);
    EXPECT_NEAR(gl, 37, 1e-12);
    EXPECT_NEAR(gm, -120, 1e-12);
    GeocentricToLatLon(1, 0, 1, &gl, &gm, 0, false);
    EXPECT_NEAR(gl, M_PI / 4, 1e-15);
}

TEST(SphereNavigation, BowCrossingAheadAlongsideAndAstern)
{
    // Own vessel heading north along the meridian 0 at 10 knots, bow and
    // stern 0.001 degrees either side of the equator; targets 6 nm to the
    // east heading west at 10 knots reach the meridian after 0.6 h, when the
    // bow is at 0.101 degrees north (up to the sphere's curvature over a few
    // miles, hence the tolerances).
    const double bow = 0.001, stern = -0.001;
    double range, time;
    BowCrossingRange(bow, 0, stern, 0, 10, 0, 0.5, 0.1, 10, 270, &range, &time);
    EXPECT_NEAR(time, 2160, 0.1);
    EXPECT_NEAR(range, (0.5 - 0.101) * 60, 1e-3); // crosses ahead of the bow
    BowCrossingRange(bow, 0, stern, 0, 10, 0, -0.5, 0.1, 10, 270, &range, &time);
    EXPECT_NEAR(range, -(0.099 + 0.5) * 60, 1e-3); // crosses astern of the stern
    EXPECT_NEAR(time, 2160, 0.1);
    BowCrossingRange(bow, 0, stern, 0, 10, 0, 0.1, 0.1, 10, 270, &range, &time);
    EXPECT_EQ(range, 0); // between stern and bow
    // A target moving away from the track never crosses it.
    BowCrossingRange(bow, 0, stern, 0, 10, 0, 0.5, 0.1, 10, 90, &range, &time);
    EXPECT_EQ(time, -1);
    EXPECT_EQ(range, 0);
}

TEST(SphereNavigation, IntersectionsAndRhumbFeetLieOnTheirLines)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> lat(-50, 50), lon(-170, 170), course(0, 360), d(10, 300);
    int found = 0;
    for (int k = 0; k < 200; ++k) {
        double la1 = lat(rng), lo1 = lon(rng), c1 = course(rng);
        double la2, lo2;
        GreatCircleDestination(la1, lo1, course(rng), d(rng), &la2, &lo2);
        double c2 = course(rng), la, lo;
        if (!GreatCircleIntersection(la1, lo1, c1, la2, lo2, c2, &la, &lo))
            continue;
        ++found;
        // The point lies on both great circles: no cross track from either.
        for (auto [pla, plo, pc] : {std::tuple{la1, lo1, c1}, {la2, lo2, c2}}) {
            double ala, alo, cross, along;
            GreatCircleDestination(pla, plo, pc, 1000, &ala, &alo);
            CrossTrackDistance(pla, plo, ala, alo, la, lo, &cross, &along);
            EXPECT_NEAR(cross, 0, 1e-6) << k;
        }
    }
    EXPECT_GT(found, 50);

    // Rhumb cross track: the foot lies on the line at the along distance,
    // and the point lies the cross distance from the foot.
    for (int k = 0; k < 200; ++k) {
        double la1 = lat(rng), lo1 = lon(rng), la2, lo2;
        RhumbLineDestination(la1, lo1, course(rng), d(rng) * 3, &la2, &lo2);
        double la3, lo3;
        RhumbLineDestination(la1, lo1, course(rng), d(rng), &la3, &lo3);
        double cross, along, dist, c, footLat, footLon, toPoint, ignored;
        ASSERT_TRUE(RhumbCrossTrack(la1, lo1, la2, lo2, la3, lo3, &cross, &along));
        RhumbLineInverse(la1, lo1, la2, lo2, &dist, &c);
        RhumbLineDestination(la1, lo1, along >= 0 ? c : c + 180, std::fabs(along), &footLat, &footLon);
        RhumbLineInverse(footLat, footLon, la3, lo3, &toPoint, &ignored);
        EXPECT_NEAR(toPoint, std::fabs(cross), 1e-6 * std::max(1.0, toPoint)) << k;
    }
}
