// Node offset positions under a shared resolution code; Bfz child flags.
#include <gtest/gtest.h>

#include "geometry/BfzChildFlag.h"
#include "geometry/ScaledOffset.h"

using namespace Kve::YWD2;
using namespace Kve::YWD2::OffsetCodes;

namespace
{
// Both positions share the resolution held in flags, so a change made for one alters the meaning
// of the other's numbers.
struct Node {
    std::uint32_t flags;
    std::int32_t p1[3];
    std::int32_t p2[3];
};

void ExpectTriple(const std::int32_t* v, std::int32_t x, std::int32_t y, std::int32_t z)
{
    EXPECT_EQ(v[0], x);
    EXPECT_EQ(v[1], y);
    EXPECT_EQ(v[2], z);
}
} // namespace

TEST(ScaledOffset, SettersKeepBothPositionsMeaningful)
{
    Node n{0x5, {1, 2, 3}, {700, 800, 900}};
    // The selector 1 writes p1 only, in centimetres: 1000.25 m becomes 100025.
    SetOffsetPosition(&n.flags, n.p1, n.p2, 1, 1000.25, 2000.5, -3.75);
    ExpectTriple(n.p1, 100025, 200050, -375);
    ExpectTriple(n.p2, 700, 800, 900);
    EXPECT_EQ(n.flags, 0x5u);

    // Coarsening for position 1 re-expresses position 2 in decimetres.
    SetOffsetPosition(&n.flags, n.p1, n.p2, 1, 30000000.0, 2000.5, -3.75);
    ExpectTriple(n.p1, 300000000, 20005, -38);
    ExpectTriple(n.p2, 70, 80, 90);
    EXPECT_EQ(n.flags & ResolutionMask, ResolutionDecimetre);
    EXPECT_EQ(n.flags & ~ResolutionMask, 0x5u);

    Node mm{ResolutionMillimetre, {0, 0, 0}, {0, 0, 0}};
    // The selector 3 writes both positions. 3000000 m is too large in millimetres but fits as
    // 300000000 cm.
    SetOffsetPosition(&mm.flags, mm.p1, mm.p2, 3, 3000000.0, 0, 0);
    ExpectTriple(mm.p1, 300000000, 0, 0);
    ExpectTriple(mm.p2, 300000000, 0, 0);
    EXPECT_EQ(mm.flags, ResolutionCentimetre);

    Node none{ResolutionMillimetre, {5, 5, 5}, {6, 6, 6}};
    SetOffsetPosition(&none.flags, none.p1, none.p2, 0, 3000000.0, 0, 0);
    ExpectTriple(none.p1, 5, 5, 5);
    EXPECT_EQ(none.flags, ResolutionCentimetre);

    // Beyond 32 bits even in metres: rounded under the metre code.
    std::int32_t x, y, z;
    EXPECT_EQ(ToScaledOffset(-3e9, 1, 2, &x, &y, &z, 0), ResolutionMetre);
    // The limit is the same size on both sides, so this is one above the lowest 32-bit value.
    EXPECT_EQ(x, -2147483647);
    EXPECT_EQ(y, 1);
}

TEST(ScaledOffset, ExtendedHeightRecordsStartFromCentimetres)
{
    Node n{ResolutionExtendedHeight, {150, 1, 5}, {0, 0, 0}};
    // Writing position 2 ends the extended height form for the whole record, so position 1 has to
    // be converted in the same call.
    SetOffsetPosition(&n.flags, n.p1, n.p2, 2, 1.5, 2.5, 3.5);
    EXPECT_EQ(n.flags, ResolutionCentimetre);
    ExpectTriple(n.p2, 150, 250, 350);
    // Position 1 (x 1.5 m, height (5 + 32767) cm) is kept in centimetres.
    ExpectTriple(n.p1, 150, 0, 32772);
}

TEST(BfzChildFlag, OnlyBitZeroCounts)
{
    EXPECT_TRUE(bfz::has_children(0x01));
    // Bit one is neither needed nor enough: 0x03 counts and 0x02 doesn't.
    EXPECT_TRUE(bfz::has_children(0x03));
    EXPECT_FALSE(bfz::has_children(0x00));
    EXPECT_FALSE(bfz::has_children(0x02));
}
