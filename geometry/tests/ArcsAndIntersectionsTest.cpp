// Dead reckoning, arcs, intersections and station/offset on segments.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ArcGeometry.h"
#include "geometry/DeadReckoning.h"
#include "geometry/Intersections.h"
#include "geometry/RelativeMotion.h"

namespace
{
constexpr double R = 180.0 / M_PI;
}

TEST(DeadReckoning, TurnsEndOnTheCircle)
{
    struct { double rate, time, x, y; } table[] = {
        {1, 90, R, R}, {-1, 90, -R, R}, {1, 270, R, -R}, {-1, 270, -R, -R}, {0, 10, 0, 10},
        {1, 360, 0, 0}};
    for (auto& c : table) {
        double e = 0, n = 0;
        EXPECT_TRUE(AdvanceOnTurn(&e, &n, 1, 0, c.rate, c.time));
        EXPECT_NEAR(e, c.x, 1e-9) << c.rate << " " << c.time;
        EXPECT_NEAR(n, c.y, 1e-9) << c.rate << " " << c.time;
    }
    double e = 5, n = 5;
    EXPECT_FALSE(AdvanceOnTurn(&e, &n, 0, 0, 1, 10));
    EXPECT_FALSE(AdvancePositionScaled(&e, &n, 1, 0, 0.0001, 1, 10));
    EXPECT_EQ(e, 5);
    EXPECT_TRUE(AdvancePositionScaled(&e, &n, 2, 90, 0.5, 1, 10));
    EXPECT_DOUBLE_EQ(e, 45);
}

TEST(DeadReckoning, ArcEndPointMatchesTurn)
{
    // A quarter turn of length 90 from bearing 0 to 90 is the same step.
    double x, y;
    ArcEndPoint(0, 0, 90, 0, 90, &x, &y);
    EXPECT_NEAR(x, R, 1e-9);
    EXPECT_NEAR(y, R, 1e-9);
    ArcEndPointOffset(0, 0, 2, 90, 0, 90, &x, &y);
    EXPECT_NEAR(x, R, 1e-9);
    EXPECT_NEAR(y, R - 2, 1e-9);
    LocalToGrid(0, 0, 1, 2, 90, &x, &y);
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
}

TEST(Intersections, LinesCirclesAndSegments)
{
    double x, y;
    EXPECT_TRUE(IntersectLinesByBearing(0, 0, 0, 10, 5, 270, &x, &y));
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
    EXPECT_FALSE(IntersectLinesByBearing(0, 0, 45, 10, 5, 225, &x, &y));
    EXPECT_TRUE(IntersectLinesByBearing(0, 0, 45, 10, 0, 315, &x, &y));
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    EXPECT_TRUE(IntersectLines(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_TRUE(IntersectSegments(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    EXPECT_FALSE(IntersectSegments(0, 0, 10, 10, 0, 30, 30, 0, &x, &y));
    double xa, ya, xb, yb;
    EXPECT_EQ(IntersectLineCircle(-5, 0, 5, 0, 0, 0, 1, &xa, &ya, &xb, &yb), 2);
    EXPECT_DOUBLE_EQ(xa, 1);
    EXPECT_DOUBLE_EQ(xb, -1);
    EXPECT_EQ(IntersectLineCircle(-5, 2, 5, 2, 0, 0, 1, &xa, &ya, nullptr, nullptr), 0);
    EXPECT_EQ(IntersectLineCircle(-5, 1, 5, 1, 0, 0, 1, &xa, &ya, nullptr, nullptr), 1);
    EXPECT_DOUBLE_EQ(xa, 0);
}

TEST(ArcGeometry, CentresCirclesAndBisectors)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 2;
    struct { double r, cx, cy; } table[] = {{std::sqrt(2.0), 1, 1}, {-std::sqrt(2.0), -1, 1}, {1, 0, 1}};
    for (auto& c : table)
        for (bool fromStart : {true, false}) {
            double cx, cy;
            ArcCentre(&x1, &y1, &x2, &y2, &c.r, &cx, &cy, fromStart);
            EXPECT_NEAR(cx, c.cx, 1e-7) << c.r << fromStart;
            EXPECT_NEAR(cy, c.cy, 1e-7) << c.r << fromStart;
        }
    double cx = 7, cy = 7;
    EXPECT_EQ(CircleThroughPoints(0, 0, 1, 1, 2, 2, &cx, &cy), -1);
    EXPECT_EQ(cx, 7);
    EXPECT_NEAR(CircleThroughPoints(1, 0, 0, 1, -1, 0, &cx, &cy), 1, 1e-12);
    EXPECT_NEAR(cy, 0, 1e-12);
    EXPECT_DOUBLE_EQ(CornerBisector(0, 0, 0, 10, 0, 10, 10, 10), 135);
    EXPECT_EQ(CornerBisector(0, 0, 0, 10, 0, 11, 10, 10), -1);
    double mx, my;
    ArcMidPoint(0, 0, 0, 2, 1, &mx, &my);
    EXPECT_NEAR(mx, -1, 1e-12);
    EXPECT_NEAR(my, 1, 1e-12);
    double a = 5, b = 350, c = 20;
    EXPECT_TRUE(IsAngleBetween(&a, &b, &c));
    a = 30;
    EXPECT_FALSE(IsAngleBetween(&a, &b, &c));
}

TEST(ArcGeometry, StationOffsetOnStraightAndArc)
{
    double along, remaining, offset, length, bearing;
    StationOffset(0, 0, 0, 10, 0, 3, 4, &along, &remaining, &offset, &length, &bearing);
    EXPECT_NEAR(along, 4, 1e-12);
    EXPECT_NEAR(remaining, 6, 1e-12);
    EXPECT_NEAR(offset, 3, 1e-12);
    EXPECT_NEAR(length, 10, 1e-12);
    EXPECT_NEAR(bearing, 0, 1e-12);
    StationOffset(0, 0, 0, 10, 0, -3, 4, nullptr, nullptr, &offset, nullptr, nullptr);
    EXPECT_NEAR(offset, -3, 1e-12);
    // Clockwise quarter circle (0,0)->(100,100), centre (100,0): the point
    // at 45 degrees lies 10 inside the circle (offset to the right).
    double px = 100 - 90 * std::cos(M_PI / 4), py = 90 * std::sin(M_PI / 4);
    StationOffset(0, 0, 100, 100, 100, px, py, &along, &remaining, &offset, &length, &bearing);
    EXPECT_NEAR(length, 50 * M_PI, 1e-9);
    EXPECT_NEAR(along, 25 * M_PI, 1e-9);
    EXPECT_NEAR(offset, 10, 1e-9);
    EXPECT_NEAR(bearing, 45, 1e-9);
}

TEST(ArcGeometry, PointAtChainageWalksTheArcAndReverses)
{
    // Clockwise quarter circle, chainage 0..L.
    const double L = 50 * M_PI;
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
        double x, y;
        double b = PointAtChainage(f * L, 0, 0, 0, 100, 100, L, 100, &x, &y);
        double phi = f * M_PI / 2; // angle turned from the start
        EXPECT_NEAR(x, 100 - 100 * std::cos(phi), 1e-7) << f;
        EXPECT_NEAR(y, 100 * std::sin(phi), 1e-7) << f;
        EXPECT_NEAR(b, phi, 1e-7) << f;
        double xr, yr;
        double br = PointAtChainage(f * L, 100, 100, L, 0, 0, 0, -100, &xr, &yr);
        EXPECT_NEAR(xr, x, 1e-7);
        EXPECT_NEAR(yr, y, 1e-7);
        EXPECT_NEAR(std::fabs(std::remainder(br - b, 2 * M_PI)), M_PI, 1e-7);
    }
    double x, y;
    PointAtChainage(15, 0, 0, 10, 0, 10, 20, 0, &x, &y);
    EXPECT_NEAR(y, 5, 1e-12);
}

TEST(RelativeMotion, ClosestApproach)
{
    double t, d;
    ClosestApproach(0, 0, 1, 0, 10, 0, 1, 0, &t, &d, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(t, 0);
    EXPECT_DOUBLE_EQ(d, 10);
    // Head-on on crossing tracks: meet after 5 units of time.
    ClosestApproach(0, 0, 1, 90, 10, 0, 1, 270, &t, &d, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(t, 5, 1e-12);
    EXPECT_NEAR(d, 0, 1e-12);
    double m, b;
    VelocityDifferenceDirect(0, 0, 2, 0, 90, 0, 2, &m, &b, false);
    EXPECT_NEAR(m, std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(b, 315, 1e-9);
}
