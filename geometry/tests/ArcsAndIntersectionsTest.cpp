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

TEST(ArcGeometry, LengthsBearingsAndSteps)
{
    EXPECT_NEAR(ArcLength(0, 0, 0, 2, 1), M_PI, 1e-12);
    EXPECT_NEAR(ArcLength(0, 0, 0, 2, 0), 2, 1e-12);
    EXPECT_TRUE(std::isnan(ArcLength(0, 0, 0, 2, 0.5))); // no range check, unlike SegmentLength

    // Bearings from the centre (0,0): a clockwise quarter from north to east
    // stays; the other way round the sweep exceeds 180 and the ends swap.
    double x1 = 0, y1 = 1, x2 = 1, y2 = 0, cx = 0, cy = 0, start, end;
    EXPECT_FALSE(ArcBearingsFromCentre(&x1, &y1, &x2, &y2, &cx, &cy, &start, &end));
    EXPECT_NEAR(start, 0, 1e-12);
    EXPECT_NEAR(end, 90, 1e-12);
    EXPECT_TRUE(ArcBearingsFromCentre(&x2, &y2, &x1, &y1, &cx, &cy, &start, &end));
    EXPECT_NEAR(start, 360, 1e-12);
    EXPECT_NEAR(end, 450, 1e-12);

    struct { double b1, b2, r; int minimum; double maxLength, step; } steps[] = {
        {0, 90, 100, 4, 10, 6},       // 157 m of arc in pieces of at most 10 m: 15 pieces
        {0, 90, 100, 30, 10, 3},      // the minimum count wins
        {0, 90, 1, 4, 10, 22.5},
        {10, 10, 1, 4, 1000, 90},     // no sweep counts as a full turn
        {0, 90, 1e6, 1, 1e-3, 0.1},   // never below 0.1 degrees
    };
    for (auto& c : steps)
        EXPECT_NEAR(ArcAngleStep(&c.b1, &c.b2, &c.r, c.minimum, c.maxLength), c.step, 1e-12)
            << c.b1 << " " << c.b2 << " " << c.minimum;
}

TEST(Intersections, LineWithSegmentAndArcs)
{
    double x, y;
    int eastward = -1;
    EXPECT_TRUE(IntersectLineWithSegment(0, 0, 10, 0, 5, -5, 5, 5, &x, &y, &eastward));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    EXPECT_EQ(eastward, 1);
    EXPECT_TRUE(IntersectLineWithSegment(10, 0, 0, 0, 5, -5, 5, 5, &x, &y, &eastward));
    EXPECT_EQ(eastward, 0);
    EXPECT_FALSE(IntersectLineWithSegment(0, 0, 10, 0, 20, -5, 20, 5, &x, &y, &eastward));
    EXPECT_NEAR(x, 20, 1e-12); // the lines' meeting point is still reported

    // A clockwise arc of radius 10 about the origin from bearing 10 to 80:
    // a radial line at 45 degrees hits it at the arc point of that bearing.
    int quadrant = 0;
    EXPECT_TRUE(ArcLineSpecialHit(10, 10, 80, 0, 0, 1, 1, 2, 2, &x, &y, &quadrant));
    EXPECT_EQ(quadrant, 2);
    EXPECT_NEAR(x, 10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(y, 10 * std::sqrt(0.5), 1e-9);
    // A line along the start bearing meets the arc at its start point.
    EXPECT_TRUE(ArcLineSpecialHit(10, 0, 80, 0, 0, 0, 1, 0, 5, &x, &y, &quadrant));
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 10, 1e-12);
    // A radial line outside the arc's bearings, and a line that is not radial.
    EXPECT_FALSE(ArcLineSpecialHit(10, 10, 40, 0, 0, 1, 1, 2, 2, &x, &y, &quadrant));
    EXPECT_FALSE(ArcLineSpecialHit(10, 10, 80, 0, 0, 1, 0, 2, 3, &x, &y, &quadrant));

    EXPECT_TRUE(ArcSideTest(0, 0, 0, 1, 1, 2, 2));
    EXPECT_TRUE(ArcSideTest(2, 0, 0, 0, 1, 1, 0));  // 0 <= 90
    EXPECT_FALSE(ArcSideTest(1, 0, 0, 0, 1, 1, 0)); // 0 >= 90 fails
}

TEST(DeadReckoning, PointsFromOffsets)
{
    double x, y, z;
    PointAtBearing3D(1, 2, 3, 2, 90, 30, &x, &y, &z);
    EXPECT_NEAR(x, 1 + std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_NEAR(z, 4, 1e-12);
    // The offset point (1, 0) from the origin turned 90 degrees clockwise.
    RotateAndShift(10, 10, 0, 0, 1, 0, 90, &x, &y);
    EXPECT_NEAR(x, 10, 1e-12);
    EXPECT_NEAR(y, 9, 1e-12);
    EXPECT_EQ(OriginDistance(7, 8, 9, 3, 4), 5);
    double chord, direction;
    EXPECT_NEAR(ArcChordAndDirection(90, 350, 80, &chord, &direction), 90 * std::sqrt(8.0) / M_PI,
                1e-9);
    EXPECT_NEAR(direction, 35, 1e-12);
    // Along a straight course the offsets simply move sideways.
    ArcOffsetTransfer(-1, 0, 1, 0, 2, 10, 0, 0, &x, &y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 10, 1e-12);
    // Offsets of zero reduce the transfer to the arc's end point.
    double ex, ey;
    ArcEndPoint(0, 0, 50, 20, 70, &ex, &ey);
    ArcOffsetTransfer(0, 0, 0, 0, 0, 50, 20, 70, &x, &y);
    EXPECT_NEAR(x, ex, 1e-12);
    EXPECT_NEAR(y, ey, 1e-12);
    double e = 0, n = 0;
    EXPECT_FALSE(AdvancePosition(&e, &n, 1, 0, 0));
    EXPECT_TRUE(AdvancePosition(&e, &n, 2, 180, 3));
    EXPECT_NEAR(n, -6, 1e-12);
    // A half-degree-per-unit turn on a chart in degrees (scales in metres).
    e = 0, n = 0;
    EXPECT_TRUE(AdvanceOnTurnScaled(&e, &n, 1, 0, 1, 2, 4, 90));
    EXPECT_NEAR(e, R / 2, 1e-9);
    EXPECT_NEAR(n, R / 4, 1e-9);
}

TEST(RelativeMotion, VelocityDifferences)
{
    double m, b;
    // Vector 1: 2 north; vector 2: 2 east projected by cos(f - B).
    VelocityDifference(0, 0, 2, 0, 90, 0, 2, 90, &m, &b, false);
    EXPECT_NEAR(m, std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(b, 315, 1e-9);
    VelocityDifference(0, 0, 2, 0, 90, 0, 2, 0, &m, &b, false);
    EXPECT_NEAR(m, 2, 1e-12);
    EXPECT_NEAR(b, 0, 1e-9);
    // The correction d moves to the second bearing when the flag is set.
    const double chord = 2 * std::sin(22.5 * M_PI / 180);
    VelocityDifferenceDirect(0, 0, 1, 0, 90, 45, 1, &m, &b, false); // 45 minus 90
    EXPECT_NEAR(m, chord, 1e-12);
    EXPECT_NEAR(b, 337.5, 1e-9);
    VelocityDifferenceDirect(0, 0, 1, 0, 90, 45, 1, &m, &b, true); // 0 minus 45
    EXPECT_NEAR(m, chord, 1e-12);
    EXPECT_NEAR(b, 292.5, 1e-9);
    VelocityDifferenceRotated(1, 0, 90, 0, 1, 0, &m, &b, false);
    EXPECT_NEAR(m, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(b, 135, 1e-9);
}
