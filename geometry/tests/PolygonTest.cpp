// Polygon measures, inclusion, hull, simplification, offset and storage.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "geometry/CRealPolygon.h"

namespace
{
CRealPolygon Make(std::initializer_list<std::pair<double, double>> pts)
{
    CRealPolygon p;
    for (auto [x, y] : pts)
        p.AddPoint(x, y, 0);
    return p;
}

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
    EXPECT_EQ(Make({{0, 1}, {1, 1}, {1, 0}, {0, 0}}).GetArea(), -1);
    EXPECT_EQ(square.GetLength(), 3);
    EXPECT_TRUE(square.ContainsAnyPointOf(Make({{0, 0.5}})));
    EXPECT_FALSE(square.ContainsAnyPointOf(Make({{1, 0.5}})));
    EXPECT_FALSE(square.ContainsAnyPointOf(Make({{0.5, 1}})));
    EXPECT_FALSE(square.ContainsAnyPointOf(square));
    EXPECT_FALSE(square.IntersectsSegment(-1, 0.5, 0.5, 0.5)); // only the closing edge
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
    Make({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 0.5}}).ConvexHull(hull);
    ExpectPoints(hull, {{2, 0}, {2, 2}, {0, 2}, {0, 0}});
    Make({{5, 5}, {0, 0}, {1, 3}}).ConvexHull(hull);
    ExpectPoints(hull, {{5, 5}, {0, 0}, {1, 3}});
    CRealPolygon line = Make({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    EXPECT_EQ(line.RemoveCollinearPoints(), 1);
    ExpectPoints(line, {{0, 0}, {2, 0}, {2, 1}});
    CRealPolygon five = Make({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {9, 9}});
    five.AveragePoints(2);
    ExpectPoints(five, {{1, 0}, {5, 0}, {9, 9}});
}

TEST(Polygon, OffsetMovesEdgesOutwards)
{
    CRealPolygon ccw = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ccw.Offset(1);
    ExpectPoints(ccw, {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}});
    CRealPolygon cw = Make({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    cw.Offset(1);
    ExpectPoints(cw, {{-1, 2}, {2, 2}, {2, -1}, {-1, -1}});
    CRealPolygon withStraightVertex = Make({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    withStraightVertex.Offset(1);
    EXPECT_NEAR(withStraightVertex[1].x, 1, 1e-9);
    EXPECT_NEAR(withStraightVertex[1].y, -1, 1e-9);
}

TEST(Polygon, StorageAndDamagedCounts)
{
    CRealPolygon big;
    for (int i = 0; i < 70000; ++i)
        big.AddPoint(i, -i, 0.5);
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    big.serialize_to(out, 0);
    ASSERT_EQ(bytes.size(), 4u + 6u + 70000u * 24u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0xFF);
    std::uint32_t n;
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
    std::uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(damaged.data() + 6, &huge, 4);
    Kve::ByteVectorArchive in2(damaged);
    EXPECT_THROW(back.serialize_from(in2), Kve::IArchiveException);
    EXPECT_EQ(back.GetCount(), 70000u);
}
