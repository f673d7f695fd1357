/*
 * Checks the coordinate value type: the tolerance that follows from its kind, the state its
 * constructors and assignments leave behind, how two coordinates are matched by datum and kind,
 * the nearness test, degree and radian conversion, and the text of a point. A kind is a bit word,
 * written here both in decimal and hex (274 is 0x0112, 4116 is 0x1014), and 0xFFFF stands for any
 * kind when matching. Each test builds its own coordinates, so no test depends on another having
 * run.
 */
#include "geodesy/operations/coordinate.h"

#include <gtest/gtest.h>

namespace Kve::geo2
{
namespace
{

TEST(CoordinateTest, ToleranceFollowsTheKind)
{
    struct Case
    {
        coordinate_kind kind;
        double tolerance;
    };
    // The second tolerance is the first times 57.2957795, the same arc in degrees instead of
    // radians. 0x1112 is 274 plus the 0x1000 bit and gets 0.0001, so testing the 0x0100 bit alone
    // would pick the wrong value.
    for (const Case& c : {Case{274, 1.5696105811844188e-11}, Case{530, 8.993206178094346e-10},
                          Case{0, 0.0001}, Case{4113, 0.0001}, Case{0x1112, 0.0001}}) {
        EXPECT_EQ(coordinate("x", c.kind).tolerance, c.tolerance) << c.kind;
        EXPECT_EQ(coordinate("x", 3, c.kind, xyz{1, 2, 3}).tolerance, c.tolerance) << c.kind;
    }
    // The default constructor bypasses the kind rule: passing kind 0 gives 0.0001, a blank
    // coordinate keeps 0.0.
    const coordinate blank;
    EXPECT_EQ(blank.tolerance, 0.0);
    EXPECT_EQ(blank.datum, -1);
    EXPECT_EQ(blank.state, 0);
    EXPECT_FALSE(blank.is_valid());
}

TEST(CoordinateTest, ConstructorsAndAssignmentsSetTheState)
{
    EXPECT_EQ(coordinate("a", 274).state, 0);
    EXPECT_EQ(coordinate("a", 274, xyz{1, 2, 3}).state, state_point);
    const coordinate both("a", 2, 274, xyz{1, 2, 3}, xyz{4, 5, 6});
    EXPECT_EQ(both.aux_point, (xyz{4, 5, 6}));
    EXPECT_TRUE(both.is_valid());

    coordinate c = both;
    c.state = state_failed;
    EXPECT_FALSE(c.is_valid());
    // Assigning without a point clears even a failed state, so an object can be reused after an
    // error.
    c.assign("b", 4116);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.datum, 2); // the name-and-kind form leaves the datum alone
    c.assign("b", 7, 4116, xyz{9, 9, 9});
    EXPECT_EQ(c.state, state_point);
    EXPECT_EQ(c.datum, 7);

    // The old point stays readable after reset_kind but no longer counts as set, and the tolerance
    // is derived again from the new kind.
    c.reset_kind("r", 274);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.point, (xyz{9, 9, 9}));
    EXPECT_EQ(c.tolerance, 1.5696105811844188e-11);

    coordinate keeper("mine", 274);
    keeper.take_values(both);
    EXPECT_EQ(keeper.name, "mine");
    EXPECT_EQ(keeper.datum, 2);
    EXPECT_EQ(keeper.aux_point, (xyz{4, 5, 6}));
    // Taking values from itself must leave the object intact.
    keeper.take_values(keeper);
    EXPECT_EQ(keeper.datum, 2);
}

TEST(CoordinateTest, MatchesWithAndWithoutDatumIndices)
{
    struct Case
    {
        coordinate spec;
        coordinate c;
        bool expected;
    };
    const Case cases[] = {
        {coordinate("A", 1, 274), coordinate("B", 1, 274), true},     // indices win over names
        {coordinate("A", 1, 274), coordinate("A", 2, 274), false},
        {coordinate("A", 1, 274), coordinate("A", 1, 4116), false},
        {coordinate("A", 1, 0xFFFF), coordinate("B", 1, 4116), true},
        {coordinate("A", 274), coordinate("A", 3, 274), true},         // one index unset: names
        {coordinate("A", 274), coordinate("a", 3, 274), false},        // case-sensitive
        {coordinate("A", 0xFFFF), coordinate("A", 4116), true},
        {coordinate("A", 274), coordinate("A", 4116), false},
        {coordinate("", 274), coordinate("", 274), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coordinate::matches(c.spec, c.c), c.expected)
            << c.spec.name << c.spec.datum << " vs " << c.c.name << c.c.datum;
}

TEST(CoordinateTest, MatchesAtNamedAndSameDatum)
{
    const coordinate any("A", -1, 0xFFFF);
    EXPECT_TRUE(any.matches_at(-1, 274));
    EXPECT_FALSE(any.matches_at(0, 274)); // no negative shortcut
    const coordinate c("A", 3, 274);
    EXPECT_TRUE(c.matches_at(3, 0xFFFF));
    EXPECT_FALSE(c.matches_at(3, 4116));
    EXPECT_TRUE(c.matches_named("A", 274));
    EXPECT_FALSE(c.matches_named("a", 274));
    EXPECT_TRUE(c.same_datum(coordinate("B", 3, 4116)));
    EXPECT_FALSE(c.same_datum(coordinate("A", 4, 4116)));
    // The argument has no index, so the names decide; the differing kinds play no part.
    EXPECT_TRUE(c.same_datum(coordinate("A", 4116)));
}

TEST(CoordinateTest, NearIsStrict)
{
    coordinate c("A", 0, 4116, xyz{100, 200, 3});
    EXPECT_TRUE(c.near(xyz{100.00009, 200, 3}));
    EXPECT_FALSE(c.near(xyz{100, 200, 3 + 0.5})); // far on z alone
    c.tolerance = 0.5;
    // 0.5 and 100.5 are exact in binary, so the distance equals the tolerance without rounding and
    // only a strict comparison rejects it.
    EXPECT_FALSE(c.near(xyz{100.5, 200, 3})); // exactly the tolerance
    EXPECT_TRUE(c.near_scaled(xyz{100.5, 200, 3}, 2.0));
    EXPECT_FALSE(c.near_scaled(xyz{100.5, 200, 3}, 0.1)); // the scale never shrinks
}

TEST(CoordinateTest, ConvertAngleUnitLeavesHeights)
{
    // Only x and y are angles: 90 degrees becomes pi/2 while the heights 12 and 7 stay, and the
    // tolerance is divided by the same 57.29577951308232 as the angles.
    coordinate c("A", 0, 530, xyz{90, 45, 12}, xyz{180, -90, 7});
    EXPECT_TRUE(c.convert_angle_unit(274));
    EXPECT_EQ(c.kind, 274);
    EXPECT_DOUBLE_EQ(c.point.x, 1.5707963267948966);
    EXPECT_DOUBLE_EQ(c.point.y, 0.7853981633974483);
    EXPECT_EQ(c.point.z, 12);
    EXPECT_DOUBLE_EQ(c.aux_point.x, 3.141592653589793);
    EXPECT_EQ(c.aux_point.z, 7);
    EXPECT_DOUBLE_EQ(c.tolerance, 8.993206178094346e-10 / 57.29577951308232);

    EXPECT_TRUE(c.convert_angle_unit(530));
    EXPECT_EQ(c.kind, 530);
    EXPECT_DOUBLE_EQ(c.point.x, 90);

    coordinate metres("B", 0, 4116, xyz{1, 2, 3});
    // Going from metres to an angular kind is refused and leaves the point alone; between two
    // kinds in metres the call succeeds.
    EXPECT_FALSE(metres.convert_angle_unit(274));
    EXPECT_EQ(metres.point, (xyz{1, 2, 3}));
    EXPECT_TRUE(metres.convert_angle_unit(4113));
}

TEST(CoordinateTest, PointText)
{
    EXPECT_EQ(coordinate("A", 0, 4116, xyz{1, 2, 0}).point_text(),
              "(1.000000000000000,2.000000000000000,0.000000000000000)");
    // Fifteen decimals in fixed notation, so 1e6 is written out and does not turn into an
    // exponent.
    EXPECT_EQ(coordinate("A", 0, 4116, xyz{-0.5, 1e6, 1.0 / 3}).point_text(),
              "(-0.500000000000000,1000000.000000000000000,0.333333333333333)");
}

} // namespace
} // namespace Kve::geo2
