// Real rectangles in both y conventions, and the binner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "geometry/CBinner.h"
#include "geometry/CRealRect.h"

TEST(RealRect, BothConventions)
{
    // The arguments are left, top, right, bottom. With y downwards top is the smaller number; in
    // CRealRectPosUp below it is the larger, and Height is positive in both.
    CRealRect down(0, 0, 10, 20);
    double x, y;
    down.Center(&x, &y);
    EXPECT_EQ(down.Height(), 20);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 10);
    // The border belongs to the rectangle, the far corner included.
    EXPECT_TRUE(down.Contains(10, 20));
    CRealRectPosUp up(0, 20, 10, 0);
    up.Center(&x, &y);
    EXPECT_EQ(up.Height(), 20);
    EXPECT_EQ(y, 10);
    EXPECT_TRUE(up.Contains(5, 0));
    EXPECT_FALSE(up.Contains(5, 21));
    CRealRect big(0, 0, 100, 50);
    // The percentage comes off each side, not off the total: 10 from the left and 10 from the
    // right leave a width of 80.
    big.DeflatePercent(10);
    EXPECT_EQ(big.left, 10);
    EXPECT_EQ(big.top, 5);
    EXPECT_EQ(big.Width(), 80);
    EXPECT_EQ(big.Height(), 40);
    // Resizing keeps the centre at (5, 10), so x runs from 3 to 7 and y from 9 to 11.
    up.SetSize(4, 2);
    EXPECT_TRUE(up == CRealRectPosUp(3, 11, 7, 9));
}

TEST(RealRect, IntersectionsExtentsAndValidity)
{
    // Sharing only the edge x = 10 leaves no area and counts as empty.
    EXPECT_TRUE(CRealRect(0, 0, 10, 10).Intersection(CRealRect(10, 0, 20, 10)).IsEmpty());
    EXPECT_TRUE(CRealRect(0, 0, 10, 10).Intersection(CRealRect(5, 5, 20, 20)) == CRealRect(5, 5, 10, 10));
    CRealRectPosUp out;
    // With y upwards the common top is the smaller one, 10, and the common bottom the larger one,
    // 5.
    EXPECT_TRUE(CRealRectPosUp(0, 10, 10, 0).GetIntersection(CRealRectPosUp(5, 20, 20, 5), out));
    EXPECT_TRUE(out == CRealRectPosUp(5, 10, 10, 5));
    EXPECT_FALSE(CRealRectPosUp(0, 10, 10, 0).GetIntersection(CRealRectPosUp(10, 10, 20, 0), out));
    CRealRectPosUp e;
    // An empty rectangle takes the first point as its whole extent, with zero width and height.
    e.ExtendToPoint(3, 4);
    EXPECT_TRUE(e == CRealRectPosUp(3, 4, 3, 4));
    e.ExtendToPoint(1, 9);
    EXPECT_TRUE(e == CRealRectPosUp(1, 9, 3, 4));
    // Extending by an empty rectangle changes nothing.
    e.ExtendToRect(CRealRectPosUp());
    EXPECT_TRUE(e == CRealRectPosUp(1, 9, 3, 4));
    EXPECT_TRUE(CRealRect(0, 0, 0, 0).IsEmpty());
    // Zero width is enough to be invalid, and so is an edge at the largest double.
    EXPECT_FALSE(CRealRect(0, 0, 0, 5).IsValid());
    EXPECT_FALSE(CRealRect(0, 0, 1.7976931348623157e308, 5).IsValid());
    EXPECT_TRUE(CRealRect(0, 0, 1, 5).IsValid());
    CRealRect k(0, 0, 10, 5);
    // The width doubles from 10 to 20, so the height goes from 5 to 10 about the centre y = 2.5.
    k.SetXRangeKeepAspect(0, 20);
    EXPECT_TRUE(k == CRealRect(0, -2.5, 20, 7.5));
}

TEST(RealRect, StoredForm)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    CRealRectPosUp(1, 2, 3, 4).serialize_to(out, 0);
    // Four leading bytes and four doubles. Both rectangle types share this form, and the numbers
    // are read back in stored order without swapping top and bottom.
    ASSERT_EQ(bytes.size(), 36u);
    CRealRect back;
    Kve::ByteVectorArchive in(bytes);
    back.serialize_from(in);
    EXPECT_TRUE(back == CRealRect(1, 2, 3, 4));
    bytes[0] = 2;
    Kve::ByteVectorArchive bad(bytes);
    EXPECT_THROW(back.serialize_from(bad), Kve::IArchiveException);
}

TEST(Binner, ModesAndSpreading)
{
    // Mode 0 keeps the point with the lowest z, with its own position and tag, while count covers
    // all three. Cells are centred on the origin given, so this one has its centre at x = 100.
    CBinner low(100, 200, 10, 0, 3);
    for (auto [x, y, z] : {std::tuple{100.0, 200.0, 5.0}, {101.0, 201.0, 3.0}, {102.0, 202.0, 4.0}})
        low.Add(x, y, z, static_cast<int>(z));
    std::vector<CBinner::Cell> cells;
    low.GetCells(cells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].x, 101);
    EXPECT_EQ(cells[0].value, 3);
    EXPECT_EQ(cells[0].tag, 3);
    EXPECT_EQ(cells[0].count, 3);
    EXPECT_EQ(cells[0].centreX, 100);

    // Mode 2 adds up the z values, 2 + 4, and gives the plain mean position, (1 + 3) / 2.
    CBinner sum(0, 0, 10, 2, 1);
    sum.Add(1, 1, 2, 1);
    sum.Add(3, 3, 4, 2);
    sum.GetCells(cells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].value, 6);
    EXPECT_EQ(cells[0].x, 2);
    EXPECT_EQ(cells[0].count, 2);

    CBinner spread(0, 0, 10, 2, 2);
    // The point sits exactly on a cell centre, so its own cell gets the full 7. The four
    // neighbours get almost nothing but still count it.
    spread.Add(0, 0, 7, 1);
    spread.GetCells(cells);
    ASSERT_EQ(cells.size(), 5u);
    for (const auto& c : cells) {
        EXPECT_EQ(c.count, 1);
        if (c.centreX == 0 && c.centreY == 0)
            EXPECT_NEAR(c.value, 7, 1e-9);
        else
            EXPECT_NEAR(c.value, 0, 1e-9);
    }
    // Ordered by x index, then y index.
    EXPECT_EQ(cells[0].centreX, -10);
    EXPECT_EQ(cells[1].centreY, -10);
    EXPECT_EQ(cells[4].centreX, 10);
    EXPECT_EQ(spread.IndexOf(-15, -5), -2); // a negative cell boundary
}

TEST(RealRect, ResizingNormalisingAndRounding)
{
    CRealRect down(0, 0, 10, 20);
    // The ratio is height over width, 20 / 10; a zero width gives 0 without dividing.
    EXPECT_EQ(down.AspectRatio(), 2);
    EXPECT_EQ(CRealRect(5, 0, 5, 20).AspectRatio(), 0);
    down.SetYRangeKeepAspect(0, 40); // twice as high, so twice as wide about x = 5
    EXPECT_TRUE(down == CRealRect(-5, 0, 15, 40));
    CRealRect swapped(10, 20, 0, 0);
    swapped.Normalize();
    EXPECT_TRUE(swapped == CRealRect(0, 0, 10, 20));
    CRealRectPosUp up(10, 0, 0, 20);
    up.Normalize();
    EXPECT_TRUE(up == CRealRectPosUp(0, 20, 10, 0));
    // Unlike the percentage calls, these are totals: 2 off the width is 1 from each side, 4 off
    // the height is 2.
    up.Deflate(2, 4);
    EXPECT_TRUE(up == CRealRectPosUp(1, 18, 9, 2));
    up.SetSize(4, 6);
    EXPECT_TRUE(up == CRealRectPosUp(3, 13, 7, 7));
    up.SetSquareSize(2);
    EXPECT_TRUE(up == CRealRectPosUp(4, 11, 6, 9));
    CRealRect pct(0, 0, 100, 50);
    pct.DeflatePercentXY(10, 20);
    EXPECT_TRUE(pct == CRealRect(10, 10, 90, 40));
    // Taken from the current size: 10 percent of 80 adds 8 on the left and right, 10 percent of 30
    // adds 3 at the top and bottom.
    pct.DeflatePercent(-10); // a negative percentage inflates
    EXPECT_TRUE(pct == CRealRect(2, 7, 98, 43));
    CRealRect r(0.5, -0.5, 1.49, 2.5);
    // Halves go upwards, also below zero: 0.5 becomes 1, -0.5 becomes 0 and 2.5 becomes 3.
    r.Round();
    EXPECT_TRUE(r == CRealRect(1, 0, 1, 3));
    r.OffsetX(5);
    r.OffsetY(-2);
    EXPECT_TRUE(r == CRealRect(6, -2, 6, 1));
    CRealRect copy;
    EXPECT_TRUE(copy.Assign(r));
    EXPECT_TRUE(copy == r);
    // An empty source returns false but is still copied, so the target ends up empty.
    EXPECT_FALSE(copy.Assign(CRealRect()));
    EXPECT_TRUE(copy.IsEmpty());
    copy.Set(1, 2, 3, 4);
    copy.SetEmpty();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(Binner, HighestValueCountsAndSpreadWeights)
{
    std::vector<CBinner::Cell> cells;
    CBinner high(0, 0, 10, 1, 2);
    for (auto [x, z] : {std::pair{1.0, 5.0}, {2.0, 9.0}, {3.0, 7.0}})
        high.Add(x, 0, z, static_cast<int>(x));
    high.GetCells(cells);
    ASSERT_EQ(cells.size(), 1u); // the spread is forced to 1 outside mode 2
    EXPECT_EQ(cells[0].value, 9);
    EXPECT_EQ(cells[0].x, 2);
    EXPECT_EQ(cells[0].tag, 2);
    EXPECT_EQ(cells[0].count, 3);

    // With mode 7 the second point only raises the count; the value and tag of the first stay,
    // although 50 is higher.
    CBinner hits(0, 0, 10, 7, 1);
    hits.Add(1, 1, 5, 1);
    hits.Add(2, 2, 50, 2);
    hits.GetCells(cells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].value, 5);
    EXPECT_EQ(cells[0].count, 2);
    EXPECT_EQ(cells[0].tag, 1);

    // Spread over nine cells, the weighted values of each point add up to
    // its z, also for a second point in the same cell (reused cell list).
    CBinner nine(0, 0, 10, 2, 3);
    // Both points fall in the cell centred on (0, 0) and spread over the same nine cells, so each
    // cell counts two and the values total 6 + 4.
    nine.Add(3, 1, 6, 1);
    nine.Add(-2, 4, 4, 2);
    nine.GetCells(cells);
    ASSERT_EQ(cells.size(), 9u);
    double total = 0;
    for (const auto& c : cells) {
        EXPECT_EQ(c.count, 2);
        EXPECT_GT(c.value, 0);
        total += c.value;
    }
    EXPECT_NEAR(total, 10, 1e-12);
    // The nearest centre carries the largest share.
    auto own = std::find_if(cells.begin(), cells.end(),
                            [](const CBinner::Cell& c) { return c.centreX == 0 && c.centreY == 0; });
    // Must stop the test here, as own is dereferenced below.
    ASSERT_NE(own, cells.end());
    for (const auto& c : cells)
        EXPECT_LE(c.value, own->value);
}
