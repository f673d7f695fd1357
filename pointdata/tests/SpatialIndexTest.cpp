// The quad tree of ping footprints: building, queries against a brute-force
// scan, growth, pruning and the stored form.

#include "pointdata/ywd2/SpatialIndex.h"
#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/FileFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Kve::YWD2;

namespace
{

std::vector<std::uint32_t> Offsets(const FilePointerSet& s)
{
    std::vector<std::uint32_t> v;
    for (const auto& p : s)
        v.push_back(p.recordOffset);
    return v;
}

// The structure of a tree as text, for comparing two trees.
void Describe(const QTNode& n, std::string& out)
{
    out += std::to_string(n.values.size()) + "(" + std::to_string(n.rectangle.minX) + "," +
           std::to_string(n.rectangle.minY) + "," + std::to_string(n.rectangle.maxX) + "," +
           std::to_string(n.rectangle.maxY) + ")[";
    for (const auto& c : n.children)
    {
        if (c)
            Describe(*c, out);
        out += ";";
    }
    out += "]";
}

} // namespace

TEST(SpatialIndex, CollectingPhaseAndInitialBounds)
{
    struct Case
    {
        double w, h;
        QTRect expected;
    } cases[] = {
        {100, 10, {0, 0, 100, 100}}, // ratio 10: square of the longer side
        {100, 60, {0, 0, 100, 60}},  // bounding box
        {10, 10, {0, 0, 25, 25}},    // below 25: 25 m square
        {0, 0, {0, 0, 25, 25}},      // one repeated point
    };
    for (const Case& c : cases)
    {
        QuadTree t(64);
        for (std::uint32_t i = 0; i < 65; ++i)
        {
            const double f = (i % 2) ? 1.0 : 0.0;
            t.AddPoint(1000 + c.w * f, 2000 + c.h * f, {1, 1, i});
            if (i == 63)
            {
                EXPECT_FALSE(t.Root().HasBounds());
            }
        }
        const QTRect expected{c.expected.minX + 1000, c.expected.minY + 2000,
                              c.expected.maxX + 1000, c.expected.maxY + 2000};
        EXPECT_EQ(t.Root().rectangle, expected) << c.w << "x" << c.h;
        EXPECT_EQ(t.Root().values.size(), 65u);
    }
    // 65 values with 10 distinct offsets never leave the collecting phase.
    QuadTree t(64);
    for (std::uint32_t i = 0; i < 65; ++i)
        t.AddPoint(i, i * 0.5, {1, 1, i % 10});
    EXPECT_FALSE(t.Root().HasBounds());
    t.Finalize();
    EXPECT_EQ(t.Root().rectangle, (QTRect{0, 0, 64, 32}));
    EXPECT_TRUE(t.IsFinalized());
}

TEST(SpatialIndex, GrowthTowardAPointAndPrune)
{
    QuadTree t(0);
    t.AddPoint(0, 0, {1, 1, 1}); // sets a 25 m square at the origin
    ASSERT_EQ(t.Root().rectangle, (QTRect{0, 0, 25, 25}));
    t.AddPoint(10, 10, {1, 1, 2});
    EXPECT_EQ(t.Root().values.size(), 2u); // depth 0: the root's own set
    t.AddPoint(30, 20, {1, 1, 3});         // east, above mid y: north-east
    EXPECT_EQ(t.Depth(), 1u);
    EXPECT_EQ(t.Root().rectangle, (QTRect{0, 0, 50, 50}));
    ASSERT_TRUE(t.Root().children[0]);
    ASSERT_TRUE(t.Root().children[1]);
    EXPECT_EQ(Offsets(t.Root().children[1]->values), (std::vector<std::uint32_t>{3}));
    QuadTree s(0);
    s.AddPoint(0, 0, {1, 1, 1});
    s.AddPoint(30, 5, {1, 1, 3}); // east, below mid y: south-east
    EXPECT_EQ(s.Root().rectangle, (QTRect{0, -25, 50, 25}));
    EXPECT_TRUE(s.Root().children[2]);

    // Far away: about 20 doublings.
    t.AddPoint(25e6, 25e6, {1, 1, 4});
    EXPECT_GE(t.Depth(), 20u);
    FilePointerSet found;
    t.Root().CollectInRect({25e6 - 1, 25e6 - 1, 25e6 + 1, 25e6 + 1}, found);
    EXPECT_EQ(Offsets(found), (std::vector<std::uint32_t>{4}));
    // Not a number: logged and dropped, the tree stays usable.
    t.AddPoint(std::numeric_limits<double>::quiet_NaN(), 1, {1, 1, 5});
    t.Finalize();
    EXPECT_EQ(t.CountFilePointers(), 4u);
    CPing ping;
    EXPECT_THROW(t.AddPing(1, 1, 9, ping), exQuadTreeFinalized);
    // After pruning no empty leaf is left.
    std::vector<QTRect> leaves;
    t.Root().CollectLeafBounds(leaves);
    EXPECT_LE(leaves.size(), 4u);
}

TEST(SpatialIndex, QueriesEqualABruteForceScan)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coord(0, 5000);
    struct Point
    {
        double x, y;
        std::uint32_t offset;
    };
    std::vector<Point> points;
    QuadTree t(64);
    for (std::uint32_t i = 0; i < 4000; ++i)
    {
        Point p{coord(rng), coord(rng) * 0.6, i};
        points.push_back(p);
        t.AddPoint(p.x, p.y, {1, 2, p.offset});
    }
    t.Finalize();
    EXPECT_EQ(t.CountFilePointers(), 4000u);
    for (int q = 0; q < 50; ++q)
    {
        const double x = coord(rng), y = coord(rng) * 0.6, w = 10 + coord(rng) / 10;
        const QTRect r{x, y, x + w, y + w};
        FilePointerSet found;
        t.Root().CollectInRect(r, found);
        // Leaves are whole: a query returns every point of a touched leaf, so
        // it must hold every point inside the rectangle.
        std::size_t inside = 0;
        for (const Point& p : points)
            if (r.Contains(p.x, p.y))
            {
                ++inside;
                EXPECT_EQ(found.count({0, 0, p.offset}), 1u)
                    << "query " << q << " misses " << p.offset;
            }
        EXPECT_GE(found.size(), inside);
        // Nothing is found from a leaf that does not overlap the rectangle.
        std::vector<QTRect> leaves;
        t.Root().CollectLeafBounds(leaves);
        for (const Point& p : points)
            if (found.count({0, 0, p.offset}))
            {
                bool inOverlappingLeaf = false;
                for (const QTRect& leaf : leaves)
                    inOverlappingLeaf |= leaf.Contains(p.x, p.y) && leaf.Overlaps(r);
                EXPECT_TRUE(inOverlappingLeaf);
            }
        EXPECT_EQ(t.Root().Intersects(r), !found.empty());
    }
    // A polygon query agrees with the rectangle query for a rectangle.
    Kve::cg::area poly;
    Kve::cg::area::edge ring;
    ring.vertices = {{1000, 1000}, {1400, 1000}, {1400, 1400}, {1000, 1400}};
    poly.rings.push_back(ring);
    FilePointerSet byPolygon, byRect;
    t.Root().CollectInPolygon(poly, byPolygon);
    t.Root().CollectInRect({1000, 1000, 1400, 1400}, byRect);
    EXPECT_EQ(Offsets(byPolygon), Offsets(byRect));
}

TEST(SpatialIndex, StoredFormRoundTripsAndDamageIsRefused)
{
    SpatialIndex t;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-300, 300);
    for (std::uint32_t i = 0; i < 500; ++i)
        t.AddPoint(coord(rng), coord(rng), {static_cast<std::int32_t>(i % 3), 1, i * 10});
    t.Finalize();
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, t, 1024);
    SpatialIndex back;
    Kve::DeserializeFromBytes(back, bytes);
    std::string a, b;
    Describe(t.Root(), a);
    Describe(back.Root(), b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(back.Depth(), t.Depth());
    EXPECT_TRUE(back.IsFinalized());
    std::vector<char> again;
    Kve::SerializeToBytes(again, back, 1024);
    EXPECT_EQ(again, bytes);

    FileFormat format;
    Json::Value meta;
    const std::string text = format.DescribeRecord(18, 1, bytes, meta);
    EXPECT_NE(text.find("Spatial index\n\nBounds: ("), std::string::npos) << text;
    EXPECT_NE(text.find("Number of file pointers: 500\n"), std::string::npos) << text;

    // A crafted record nesting far deeper than its stored depth (0) is
    // refused instead of recursing without bound.
    std::vector<char> crafted;
    Kve::ByteVectorArchive out(crafted);
    out.WriteInt32(1).WriteUInt32(0);
    for (int level = 0; level < 100000; ++level)
    {
        out.WriteUInt32(0);
        for (int k = 0; k < 4; ++k)
            out.WriteDouble(0);
        out.WriteUInt8(1);
    }
    SpatialIndex bad;
    EXPECT_THROW(Kve::DeserializeFromBytes(bad, crafted), Kve::IArchiveException);
    // A count beyond the data runs out of bytes.
    std::vector<char> shortRecord;
    Kve::ByteVectorArchive s(shortRecord);
    s.WriteInt32(1).WriteUInt32(0).WriteUInt32(1000000);
    SpatialIndex bad2;
    EXPECT_THROW(Kve::DeserializeFromBytes(bad2, shortRecord), Kve::IArchiveException);
}
