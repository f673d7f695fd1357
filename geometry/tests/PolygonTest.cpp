// Polygon measures, inclusion, hull, simplification, offset and storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "geometry/CRealPolygon.h"
#include "geometry/PlaneGeometry.h"

namespace
{
// Keeps the points in the order given, with z at 0, and doesn't repeat the first one at the end,
// so the closing edge is never stored as points.
CRealPolygon Make(std::initializer_list<std::pair<double, double>> pts)
{
    CRealPolygon p;
    for (auto [x, y] : pts)
        p.AddPoint(x, y, 0);
    return p;
}

// Compares order and starting point as well as positions, but not z. The fatal count check keeps
// p[i] in range; it leaves only this helper, so the calling test carries on after a mismatch.
void ExpectPoints(const CRealPolygon& p, std::initializer_list<std::pair<double, double>> pts)
{
    ASSERT_EQ(p.GetCount(), pts.size());
    size_t i = 0;
    for (auto [x, y] : pts) {
        EXPECT_NEAR(p[i].x, x, 1e-9) << i;
        EXPECT_NEAR(p[i].y, y, 1e-9) << i;
        ++i;
    }
}
} // namespace

TEST(Polygon, AreaOrientationAndInclusion)
{
    CRealPolygon square = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(square.GetArea(), 1);
    EXPECT_FALSE(square.IsClockwise());
    // Area is signed: the same unit square walked clockwise gives -1.
    EXPECT_EQ(Make({{0, 1}, {1, 1}, {1, 0}, {0, 0}}).GetArea(), -1);
    // Three stored edges of length 1; the closing edge from (0, 1) back to (0, 0) isn't counted.
    EXPECT_EQ(square.GetLength(), 3);
    EXPECT_TRUE(square.ContainsAnyPointOf(Make({{0, 0.5}})));
    // Borders count unevenly: a point on the left edge x = 0 is inside, while points on the right
    // edge x = 1 and on the top edge y = 1 are outside. None of the square's own corners counts
    // either.
    EXPECT_FALSE(square.ContainsAnyPointOf(Make({{1, 0.5}})));
    EXPECT_FALSE(square.ContainsAnyPointOf(Make({{0.5, 1}})));
    EXPECT_FALSE(square.ContainsAnyPointOf(square));
    EXPECT_FALSE(square.IntersectsSegment(-1, 0.5, 0.5, 0.5)); // only the closing edge
    // This segment crosses the stored bottom edge from (0, 0) to (1, 0), unlike the one above.
    EXPECT_TRUE(square.IntersectsSegment(0.5, -1, 0.5, 0.5));
    double lo, hi;
    CRealPolygon empty;
    empty.GetHeightRange(&lo, &hi);
    EXPECT_EQ(lo, 1.7976931348623157e308);
    EXPECT_FALSE(empty.GetBounds(&lo, &lo, &hi, &hi));
}

TEST(Polygon, HullCollinearAndAveraging)
{
    CRealPolygon hull;
    // (1, 1) and (1, 0.5) lie inside and drop out. The hull starts at (2, 0) and runs
    // counter-clockwise.
    Make({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 0.5}}).ConvexHull(hull);
    ExpectPoints(hull, {{2, 0}, {2, 2}, {0, 2}, {0, 0}});
    // A triangle comes back in its input order, even though this one runs clockwise. The three
    // points also replace the four left in hull by the previous call.
    Make({{5, 5}, {0, 0}, {1, 3}}).ConvexHull(hull);
    ExpectPoints(hull, {{5, 5}, {0, 0}, {1, 3}});
    CRealPolygon line = Make({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    // Returns the number of points removed, here only (1, 0), which lies between its neighbours on
    // y = 0.
    EXPECT_EQ(line.RemoveCollinearPoints(), 1);
    ExpectPoints(line, {{0, 0}, {2, 0}, {2, 1}});
    CRealPolygon five = Make({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {9, 9}});
    // Points are averaged in consecutive groups of two: x 0 and 2 give 1, 4 and 6 give 5. The
    // fifth point forms a group alone and keeps its place.
    five.AveragePoints(2);
    ExpectPoints(five, {{1, 0}, {5, 0}, {9, 9}});
}

TEST(Polygon, OffsetMovesEdgesOutwards)
{
    CRealPolygon ccw = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ccw.Offset(1);
    ExpectPoints(ccw, {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}});
    // The same positive distance moves a clockwise outline outwards too, so the sign doesn't
    // depend on the winding.
    CRealPolygon cw = Make({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    cw.Offset(1);
    ExpectPoints(cw, {{-1, 2}, {2, 2}, {2, -1}, {-1, -1}});
    // The edges meeting at (1, 0) are parallel, so their shifted lines have no single crossing
    // point to use as the new corner. The vertex must move straight out to (1, -1).
    CRealPolygon withStraightVertex = Make({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    withStraightVertex.Offset(1);
    EXPECT_NEAR(withStraightVertex[1].x, 1, 1e-9);
    EXPECT_NEAR(withStraightVertex[1].y, -1, 1e-9);
}

TEST(Polygon, StorageAndDamagedCounts)
{
    CRealPolygon big;
    // 70000 is more than 16 bits can hold (65535), which forces the long form of the stored count.
    for (int i = 0; i < 70000; ++i)
        big.AddPoint(i, -i, 0.5);
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    big.serialize_to(out, 0);
    // Four leading bytes, then two 0xFF bytes and a 32-bit count, then three doubles (24 bytes)
    // for each point.
    ASSERT_EQ(bytes.size(), 4u + 6u + 70000u * 24u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0xFF);
    std::uint32_t n;
    // Copied out because offset 6 isn't aligned for a 32-bit read.
    std::memcpy(&n, bytes.data() + 6, 4);
    EXPECT_EQ(n, 70000u);
    CRealPolygon back;
    Kve::ByteVectorArchive in(bytes);
    back.serialize_from(in);
    ASSERT_EQ(back.GetCount(), 70000u);
    EXPECT_EQ(back[69999].y, -69999);

    // A count far beyond the data fails at the end of the stream and keeps
    // the polygon as it was.
    std::vector<char> damaged(bytes.begin(), bytes.begin() + 10 + 48);
    // The shortened data holds the ten bytes of header and two points, while the count now claims
    // 4294967280.
    std::uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(damaged.data() + 6, &huge, 4);
    Kve::ByteVectorArchive in2(damaged);
    EXPECT_THROW(back.serialize_from(in2), Kve::IArchiveException);
    EXPECT_EQ(back.GetCount(), 70000u);
}

TEST(Polygon, BuildingAndSimpleMeasures)
{
    CRealPolygon p;
    p.AddPoint(0, 0, 1);
    p.AddPoint(4, 0, 3);
    p.SetRectangle(1, 2, 5, 6); // keeps the z of existing points, new ones 0
    ExpectPoints(p, {{1, 2}, {5, 2}, {5, 6}, {1, 6}});
    EXPECT_EQ(p[0].z, 1);
    EXPECT_EQ(p[1].z, 3);
    EXPECT_EQ(p[3].z, 0);
    // Four points have indexes 0 to 3, so 4 is refused and nothing is added.
    EXPECT_FALSE(p.SetPoint(4, 0, 0, 0));
    EXPECT_TRUE(p.SetPoint(3, 1, 6, 4));
    double x, y, z, lo, hi;
    // The points are now (1, 2, 1), (5, 2, 3), (5, 6, 0) and (1, 6, 4): x 12 / 4 = 3, y 16 / 4 =
    // 4, z 8 / 4 = 2.
    p.GetMeanPoint(&x, &y, &z);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(z, 2);
    EXPECT_EQ(p.GetHeightRange(&lo, &hi), 4);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 4);
    double minX, minY, maxX, maxY;
    EXPECT_TRUE(p.GetBounds(&minX, &minY, &maxX, &maxY));
    EXPECT_EQ(minX, 1);
    EXPECT_EQ(maxY, 6);
    CRealPolygon q = Make({{9, 9}});
    // With true the points are appended last to first, so (1, 6) follows (9, 9).
    q.AppendPoints(p, true);
    ExpectPoints(q, {{9, 9}, {1, 6}, {5, 6}, {5, 2}, {1, 2}});
    q.AppendPoints(CRealPolygon(), false);
    EXPECT_EQ(q.GetCount(), 5u);
    CRealPolygon copy;
    EXPECT_TRUE(copy.Assign(q));
    EXPECT_EQ(copy.GetCount(), 5u);
    EXPECT_TRUE(copy.Assign(copy));
    copy.RemoveAllPoints();
    EXPECT_FALSE(copy.Assign(CRealPolygon()));
    CRealPolygon empty;
    // No points means a mean of 0, not a division by zero; x still held 3 from before.
    empty.GetMeanPoint(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(CRealPolygon(3).GetCount(), 3u);

    // Segment crossings include their end points; parallel ones never meet.
    EXPECT_TRUE(SegmentsIntersect(0, 0, 2, 2, 0, 2, 2, 0));
    // The two segments share only the end point (1, 1).
    EXPECT_TRUE(SegmentsIntersect(0, 0, 1, 1, 1, 1, 2, 0));
    EXPECT_FALSE(SegmentsIntersect(0, 0, 1, 1, 1.01, 1.01, 2, 0));
    EXPECT_FALSE(SegmentsIntersect(0, 0, 1, 1, 0, 1, 1, 2));

    // The pseudo-angle grows with the direction, counter-clockwise from east.
    CRealPolygon::sRealPoint o;
    // Below the smallest allowed angle, so the first direction, due east at 0, also passes the
    // strict comparison.
    double previous = -1;
    for (int deg = 0; deg < 360; deg += 5) {
        CRealPolygon::sRealPoint b(std::cos(deg * M_PI / 180), std::sin(deg * M_PI / 180), 0);
        double a = PseudoAngle(o, b);
        EXPECT_GT(a, previous) << deg;
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 360);
        previous = a;
    }
    EXPECT_EQ(PseudoAngle(o, CRealPolygon::sRealPoint(0, 1, 0)), 90);
    // Two equal points have no direction; the answer is 0.
    EXPECT_EQ(PseudoAngle(o, o), 0);
}

TEST(Polygon, HullMatchesAMonotoneChainHull)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-50, 50);
    for (int k = 0; k < 40; ++k) {
        CRealPolygon p;
        std::vector<std::pair<double, double>> pts;
        // From 5 up to 122 points on a grid of at most 11 by 11 places, so the largest case must
        // contain repeats.
        for (int i = 0; i < 5 + k * 3; ++i) {
            // Integer coordinates make collinear and repeated points common.
            double x = std::round(u(rng) / 10), y = std::round(u(rng) / 10);
            p.AddPoint(x, y, 0);
            pts.emplace_back(x, y);
        }
        // Andrew's monotone chain, strictly convex corners only.
        std::sort(pts.begin(), pts.end());
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
        // Positive when b lies to the left of the line from o to a; zero when the three are in
        // line.
        auto cross = [](auto o, auto a, auto b) {
            return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
        };
        std::vector<std::pair<double, double>> h(2 * pts.size());
        size_t n = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            while (n >= 2 && cross(h[n - 2], h[n - 1], pts[i]) <= 0)
                --n;
            h[n++] = pts[i];
        }
        // The upper chain runs back from the last but one point, as the last already ends the
        // lower chain. The limit t keeps its pops from eating into the lower chain.
        for (size_t i = pts.size() - 1, t = n + 1; i-- > 0;) {
            while (n >= t && cross(h[n - 2], h[n - 1], pts[i]) <= 0)
                --n;
            h[n++] = pts[i];
        }
        // The upper chain ends on the first point again, so that copy is dropped.
        h.resize(n - 1);
        CRealPolygon expected;
        for (auto [x, y] : h)
            expected.AddPoint(x, y, 0);

        CRealPolygon hull;
        p.ConvexHull(hull);
        // Areas are compared, not point lists, because the hull may keep points along a straight
        // side that the strict chain leaves out.
        EXPECT_NEAR(hull.GetArea(), expected.GetArea(), 1e-9) << k;
        // Counter-clockwise and convex: no corner turns right.
        for (size_t i = 0; i < hull.GetCount(); ++i) {
            const auto& a = hull[i];
            const auto& b = hull[(i + 1) % hull.GetCount()];
            const auto& c = hull[(i + 2) % hull.GetCount()];
            EXPECT_NE(SideOfLineTol(a.x, a.y, b.x, b.y, c.x, c.y), 1) << k << " " << i;
        }
        // Every corner of the strict hull is a hull point.
        for (auto [x, y] : h) {
            bool found = false;
            for (const auto& q : hull.Points())
                found = found || (q.x == x && q.y == y);
            EXPECT_TRUE(found) << k;
        }
    }
}
