// Chainage of SETs, cross lines and the names of offset and cross lines.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTest;

namespace
{

// Exercises chainage on small polylines built in a temporary project: values are computed from a
// start, fitted between two ends, scaled or set one by one, then read back per vertex. Coordinates
// are in metres while each vertex's kp is in kilometres, so 100 m adds 0.1. The later tests use
// that chainage to place and name cross lines, so they call ComputeChainage before
// CreateCrossLine. Each test gets its own fixture, and dir must stay declared before p, because
// p's path is built from it.
class Chainage : public ::testing::Test
{
protected:
    TempDir dir;
    CTMProjectFile p{dir.File("c.pro").c_str(), 1, 0, 1};

    // Centre points of arcs sit in the vertex list but are left out here, so index i means the
    // i-th real vertex of the line.
    std::vector<double> Kps(int rec)
    {
        std::vector<double> out;
        for (const TMPointData& v : Vertices(p, rec))
            if (!v.isRadiusPoint)
                out.push_back(v.kp);
        return out;
    }

    /// A quarter circle of radius 50 from (0, 0) to (50, 50), clockwise.
    int QuarterCircle()
    {
        const int set = AddLine(p, {{0, 0}, {50, 50}}, "Arc");
        TMPointData a = {};
        p.GetPolylineVertex(set, &a, 1);
        a.radius1 = 50.0;
        p.SetPolylineVertex(set, &a, 1);
        // Setting radius1 only marks the segment as an arc; this call inserts the centre as vertex
        // 2, which moves the end of the line from 2 to 3.
        p.RecomputeRadiusPoints(set);
        return set;
    }
};

} // namespace

TEST_F(Chainage, StraightLineFromAStartValue)
{
    const int set = AddLine(p, {{0, 0}, {100, 0}, {200, 0}}, "L");
    ASSERT_TRUE(p.ComputeChainage(set, 1.5, -1, -1, false));
    const std::vector<double> kps = Kps(set);
    ASSERT_EQ(kps.size(), 3u);
    EXPECT_NEAR(kps[0], 1.5, 1e-12);
    EXPECT_NEAR(kps[1], 1.6, 1e-12);
    EXPECT_NEAR(kps[2], 1.7, 1e-12);
    EXPECT_DOUBLE_EQ(p.GetChainageScale(set), 1.0);
    EXPECT_EQ(p.GetChainageDirection(set), 1);
    EXPECT_FALSE(p.ComputeChainage(set, 0.0, 2, 2, false)); // an empty range
}

TEST_F(Chainage, ArcAddsItsLength)
{
    const int set = QuarterCircle();
    ASSERT_EQ(p.GetVertexCount(set), 3); // start, centre, end
    EXPECT_EQ(p.GetRadiusPointCount(set), 1);
    TMPointData centre = {};
    ASSERT_TRUE(p.GetPolylineVertex(set, &centre, 2));
    EXPECT_EQ(centre.isRadiusPoint, 1);
    EXPECT_NEAR(centre.x, 50.0, 1e-9);
    EXPECT_NEAR(centre.y, 0.0, 1e-9);
    ASSERT_TRUE(p.ComputeChainage(set, 0.0, -1, -1, false));
    const std::vector<double> kps = Kps(set);
    // A quarter of the circle is 50 * pi / 2 = 78.5398 m, or 0.0785398 km. The chord would give
    // only 0.0707, well outside the tolerance.
    EXPECT_NEAR(kps[1] - kps[0], 0.0785398, 1e-6);
}

TEST_F(Chainage, FitScaleAndValues)
{
    const int set = AddLine(p, {{0, 0}, {500, 0}, {1000, 0}}, "L");
    ASSERT_TRUE(p.FitChainage(set, 0.0, 2.0, -1, -1, false));
    EXPECT_NEAR(Kps(set)[1], 1.0, 1e-12);
    EXPECT_NEAR(Kps(set)[2], 2.0, 1e-12);
    // The line is 1000 m long but has to span 2 km of chainage, hence a factor of 2.
    EXPECT_DOUBLE_EQ(p.GetChainageScale(set), 2.0);
    ASSERT_TRUE(p.ScaleChainage(set, 0.5));
    // The new factor replaces the old one: 1 km * 0.5 = 0.5. Multiplying it onto the fitted 2.0
    // would end at 1.0.
    EXPECT_NEAR(Kps(set)[2], 0.5, 1e-12);
    const double kms[] = {10.0, 10.2, 11.0};
    ASSERT_TRUE(p.SetChainageValues(set, kms, 3, -1, -1));
    // Given values are stored as they are, even where they disagree with the geometry: both
    // segments are 500 m, yet they get 0.2 and 1.0 km.
    EXPECT_EQ(Kps(set), std::vector<double>(kms, kms + 3));
    // A falling line.
    ASSERT_TRUE(p.FitChainage(set, 5.0, 4.0, -1, -1, false));
    EXPECT_EQ(p.GetChainageDirection(set), -1);
    EXPECT_NEAR(Kps(set)[2], 4.0, 1e-12);
}

TEST(ChainageRatio, Table)
{
    struct Case
    {
        double a, b, expected;
    };
    // The smaller magnitude is divided by the larger and the sign is kept. A zero on either side
    // gives 0, and a ratio within a tiny distance of one becomes exactly 1, as 3 / 3.000001 does.
    const Case cases[] = {{-3, 3, -1}, {2, 4, 0.5}, {0, 4, 0}, {4, 0, 0}, {3, 3.000001, 1}, {-2, -2, 1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CTMProjectFile::ChainageRatio(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST_F(Chainage, ScaledFlagOfLineAttributes)
{
    const int set = AddLine(p, {{0, 0}, {10, 0}}, "L");
    // Only a magnitude that clearly differs from one counts as scaled, so -1.0 does not and -2.0
    // does; 0.0 is treated as no scale.
    const std::pair<double, int> cases[] = {{1.0000005, 0}, {1.01, 1}, {0.0, 0}, {-1.0, 0}, {-2.0, 1}};
    for (auto [factor, scaled] : cases)
    {
        TMLineAttr line = {};
        line.kpscalefactor = factor;
        // The scaled field is left at 0 here, so the flag read back is derived from the factor and
        // not taken from the caller.
        ASSERT_TRUE(p.WriteLineAttr(set, line));
        TMLineAttr back = {};
        ASSERT_TRUE(p.ReadLineAttr(set, back));
        EXPECT_EQ(back.scaled, scaled) << factor;
        EXPECT_EQ(CTMProjectFile::IsScaleSignificant(factor), scaled == 1);
    }
}

TEST_F(Chainage, CrossLineNameAndPlace)
{
    const int set = AddLine(p, {{0, 0}, {1000, 0}, {2000, 0}}, "L");
    ASSERT_TRUE(p.ComputeChainage(set, 0.0, -1, -1, false));
    // The position is given in metres along the chainage, while the name shows kilometres.
    const int cross = p.CreateCrossLine(set, 1500.0, 20.0, 30.0, "X-", true, 0.0, 3);
    ASSERT_GT(cross, 0);
    EXPECT_EQ(p.GetRecordName(cross), "X-0001.500");
    const std::vector<TMPointData> v = Vertices(p, cross);
    ASSERT_EQ(v.size(), 2u);
    // Along the line (east) the cross line runs from the left to the right:
    // along (u, v) = (1, 0) it starts 20 m back and ends 30 m ahead.
    EXPECT_NEAR(v[0].x, 1480.0, 1e-9);
    EXPECT_NEAR(v[1].x, 1530.0, 1e-9);
    // A cross line has its own chainage, the signed distance from the base line in kilometres,
    // negative on the side where it starts.
    EXPECT_NEAR(v[0].kp, -0.020, 1e-12);
    EXPECT_NEAR(v[1].kp, 0.030, 1e-12);
    // Across at a bearing of 0 (north).
    const int north = p.CreateCrossLine(set, 500.0, 10.0, 10.0, "", false, 0.0, 1);
    ASSERT_GT(north, 0);
    // The number is padded with zeros to eight characters including the point, so one decimal
    // leaves six digits before it.
    EXPECT_EQ(p.GetRecordName(north), "000000.5");
    const std::vector<TMPointData> n = Vertices(p, north);
    EXPECT_NEAR(n[0].x, 500.0, 1e-9);
    EXPECT_NEAR(n[0].y, -10.0, 1e-9);
    EXPECT_NEAR(n[1].y, 10.0, 1e-9);
    // Beyond the end there is no cross line.
    EXPECT_EQ(p.CreateCrossLine(set, 2500.0, 1.0, 1.0, "", false, 0.0, 3), 0);
}

TEST_F(Chainage, CrossLineDecimalsOutsideTheFormatRangeAreClamped)
{
    const int set = AddLine(p, {{0, 0}, {2000, 0}}, "L");
    ASSERT_TRUE(p.ComputeChainage(set, 0.0, -1, -1, false));
    const int low = p.CreateCrossLine(set, 1500.0, 1.0, 1.0, "P", false, 90.0, -1);
    EXPECT_EQ(p.GetRecordName(low), "P00000002"); // 1.5 with no decimals
    const int high = p.CreateCrossLine(set, 1500.0, 1.0, 1.0, "P", false, 90.0, 40);
    // 40 is cut to nine decimals, and -1 above to none. Eight characters is a minimum width, so
    // the longer number is not shortened.
    EXPECT_EQ(p.GetRecordName(high), "P1.500000000");
}

TEST_F(Chainage, OffsetLineNames)
{
    const int set = AddLine(p, {{0, 0}, {100, 0}, {200, 50}}, "Main");
    ASSERT_TRUE(p.ComputeChainage(set, 0.0, -1, -1, false));
    const int copy = p.CreateOffsetLine(set, 0.0, "A-", -1, -1);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(p.GetRecordName(copy), "A-Main (COPY)");
    const int off = p.CreateOffsetLine(set, 12.6, "", -1, -1);
    ASSERT_GT(off, 0);
    // The distance in the name is rounded to whole metres, 12.6 to 13; a distance of zero gives
    // the COPY suffix instead.
    EXPECT_EQ(p.GetRecordName(off), "Main (13)");
    // The chainage travels with the vertices.
    const std::vector<TMPointData> source = Vertices(p, set);
    const std::vector<TMPointData> moved = Vertices(p, off);
    ASSERT_EQ(source.size(), moved.size());
    for (std::size_t i = 0; i < source.size(); ++i)
        EXPECT_DOUBLE_EQ(moved[i].kp, source[i].kp);
    // Every vertex names its new SET.
    for (const TMPointData& v : moved)
        EXPECT_EQ(v.setrec, off);
    // A name passed in is used unchanged, without a distance, and layer -1 means the current
    // layer.
    const int named = p.OffsetPolyline(set, -5.0, "Left", -1, 3);
    TMRecordInfo info = {};
    ASSERT_TRUE(p.GetRecordInfo(named, &info));
    EXPECT_STREQ(info.name, "Left");
    EXPECT_EQ(info.colour, 3);
    EXPECT_EQ(info.layer, p.m_nCurrentLayer);
}
