// The extreme point set against a direct implementation of its rule.

#include "pointdata/ywd2/ExtremePointSet.h"

#include <gtest/gtest.h>

#include <list>
#include <random>

using namespace Kve::YWD2;

namespace
{

// The rule as stated: append, widen the box, drop every point strictly inside.
struct Reference
{
    std::list<ExtremePoint> points;
    double minX = 1.7976931348623157e308, minY = 1.7976931348623157e308;
    double maxX = -1.7976931348623157e308, maxY = -1.7976931348623157e308;
    void Add(double x, double y, std::uint8_t tag)
    {
        points.push_back({tag, x, y});
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        points.remove_if([&](const ExtremePoint& p)
                         { return minX < p.x && p.x < maxX && minY < p.y && p.y < maxY; });
    }
};

} // namespace

TEST(ExtremePointSet, KeepsEdgePointsInInsertionOrder)
{
    ExtremePointSet s;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {5.0, 5.0}, {5.0, -5.0}})
        s.Add(x, y, 0);
    EXPECT_EQ(s.Count(), 4u);
    s.Add(5, 1, 0);
    EXPECT_EQ(s.Count(), 4u);

    ExtremePointSet d;
    d.Add(0, 0, 1);
    d.Add(10, 10, 2);
    d.Add(20, 20, 3);
    EXPECT_EQ(d.Points(), (std::vector<ExtremePoint>{{1, 0, 0}, {3, 20, 20}}));
    double x = -1, y = -1;
    EXPECT_TRUE(d.FindByTag(x, y, 3));
    EXPECT_EQ(x, 20);
    EXPECT_FALSE(d.FindByTag(x, y, 300));
    double x1, y1, x2, y2;
    ASSERT_TRUE(d.FarthestPair(x1, y1, x2, y2));
    EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{20, 20, 0, 0}));
    ExtremePointSet one;
    EXPECT_FALSE(one.FarthestPair(x1, y1, x2, y2));
    one.Add(1, 1, 0);
    EXPECT_FALSE(one.FarthestPair(x1, y1, x2, y2));

    ExtremePointSet a, b;
    a.Add(0, 0, 0);
    a.Add(1, 1, 0);
    b.Add(1, 1, 0);
    b.Add(0, 0, 0);
    EXPECT_NE(a, b);
    ExtremePointSet c;
    c.Merge(a);
    EXPECT_EQ(c, a);
    c.Merge(c);
    EXPECT_EQ(c, a);
}

TEST(ExtremePointSet, AgreesWithTheDirectRuleOnRandomAndCollinearInput)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(-50, 50);
    for (int round = 0; round < 30; ++round)
    {
        ExtremePointSet s;
        Reference r;
        for (int i = 0; i < 300; ++i)
        {
            double x = coord(rng), y = coord(rng);
            if (round % 3 == 1)
                y = 7; // collinear, horizontal
            if (round % 3 == 2)
                x = y * 0.5 + (i % 5); // a band of diagonals with many ties
            s.Add(x, y, static_cast<std::uint8_t>(i));
            r.Add(x, y, static_cast<std::uint8_t>(i));
            ASSERT_EQ(s.Points(), std::vector<ExtremePoint>(r.points.begin(), r.points.end()))
                << "round " << round << " point " << i;
        }
        EXPECT_EQ(s.MinX(), r.minX);
        EXPECT_EQ(s.MaxY(), r.maxY);
    }
    // Collinear input of this size takes a moment only when Add is linear.
    ExtremePointSet big;
    for (int i = 0; i < 200000; ++i)
        big.Add(i, 0, 0);
    EXPECT_EQ(big.Count(), 200000u);
}
