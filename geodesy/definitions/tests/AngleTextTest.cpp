/*
 * Pins down the conversions between decimal degrees and packed sexagesimal numbers, where minutes
 * and seconds sit in the decimal digits of an ordinary double. Values are read from packed form to
 * degrees, written back the other way, and split into degree, minute and second fields that can be
 * rounded with carry. The last test turns a position into display text, in UTF-8 and in UTF-16.
 * The tests share no state, so they can run in any order.
 */
#include "geodesy/definitions/angle_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Kve::geo2;

TEST(AngleText, PackedToDegrees)
{
    // The digits after the point are minutes, not a fraction: 53.3 is read as 53°30', which is
    // 53.5 degrees. The sign covers the whole angle, so -10.33 becomes -(10 + 33/60) = -10.55.
    EXPECT_NEAR(packed_dms_to_degrees(53.3), 53.5, 1e-12);
    EXPECT_NEAR(packed_dms_to_degrees(-10.33), -10.55, 1e-12);
    EXPECT_EQ(packed_dms_to_degrees(0), 0);
    EXPECT_NEAR(packed_dms_to_degrees(-17.4), -17.666666666666667, 1e-12); // Ferro
    EXPECT_NEAR(packed_dm_integer_to_degrees(5330), 53.5, 1e-12);
    EXPECT_NEAR(packed_dm_to_degrees(-7.42), -7.7, 1e-12);
    EXPECT_NEAR(packed_dms_integer_to_degrees(534500.5), 53.75 + 0.5 / 3600, 1e-12);
}

// Every whole second of ±0…180°, written as its decimal text, comes back
// exactly from both packed forms.
TEST(AngleText, EveryWholeSecondRoundTrips)
{
    int failures = 0;
    char text[64];
    for (int total = 0; total <= 180 * 3600 && failures < 10; ++total)
    {
        const int d = total / 3600, m = total / 60 % 60, s = total % 60;
        const double expected = d + m / 60.0 + s / 3600.0;
        for (int sign : {1, -1})
        {
            // The sign is written as text because %d would print 0 for a zero degree part and lose
            // the minus of an angle such as -0°30'.
            std::snprintf(text, sizeof text, "%s%d.%02d%02d", sign < 0 ? "-" : "", d, m, s);
            const double packed = std::strtod(text, nullptr);
            std::snprintf(text, sizeof text, "%s%d%02d%02d", sign < 0 ? "-" : "", d, m, s);
            const double packed_integer = std::strtod(text, nullptr);
            if (std::fabs(packed_dms_to_degrees(packed) - sign * expected) > 1e-9 ||
                std::fabs(packed_dms_integer_to_degrees(packed_integer) - sign * expected) > 1e-9)
            {
                ADD_FAILURE() << text;
                ++failures;
            }
        }
    }
}

TEST(AngleText, SplitRoundAndPack)
{
    // 10.999999 is 10°59'59.9964". At two decimals the seconds reach 60.00, which has to carry
    // through the minutes into 11°0'0".
    sexagesimal_angle a(10.999999);
    round_sexagesimal(a, 2, 3);
    EXPECT_EQ(a.degrees, 11u);
    EXPECT_EQ(a.minutes, 0u);
    EXPECT_EQ(a.seconds_value, 0.0);
    EXPECT_EQ(degrees_to_packed_dms(10.999999, 2), 11.0);

    const sexagesimal_angle half(-0.5);
    EXPECT_EQ(half.degrees, 0u);
    EXPECT_EQ(half.minutes, 30u);
    EXPECT_EQ(half.seconds, 0u);
    EXPECT_TRUE(half.negative);
    EXPECT_DOUBLE_EQ(degrees_to_packed_dms(-0.5, 2), -0.3);
    EXPECT_FALSE(sexagesimal_angle(-5e-11).negative);

    // Here the carry runs past the full circle: 59.999964" rounds up, 360 degrees is reached, and
    // the result wraps to 0. The next value, 359°59'59.64", needs no carry and stays put.
    sexagesimal_angle b(359.99999999);
    round_sexagesimal(b, 2, 3);
    EXPECT_EQ(b.degrees, 0u);
    sexagesimal_angle c(359.9999);
    round_sexagesimal(c, 2, 3);
    EXPECT_EQ(c.degrees, 359u);
    EXPECT_EQ(c.minutes, 59u);
    EXPECT_NEAR(c.seconds_value, 59.64, 1e-9);
    EXPECT_EQ(c.seconds, 0u);

    EXPECT_NEAR(degrees_to_packed_dms_integer(53.5, 2), 533000, 1e-6);
    EXPECT_NEAR(degrees_to_packed_dm(53.5, 2), 53.3, 1e-12);
    EXPECT_NEAR(degrees_to_packed_dm_integer(53.5, 2), 5330, 1e-9);
    // The bias takes half a unit of the second decimal off the value: 0.5 - 0.005 = 0.495.
    const sexagesimal_position biased = truncation_biased(sexagesimal_position(0.5, 0.25), 2);
    EXPECT_NEAR(biased.longitude.degrees_value, 0.495, 1e-12);
}

TEST(AngleText, DmsTexts)
{
    const sexagesimal_position p(4.5, -33.25);
    // The literal is split after the degree sign because a hex escape would otherwise swallow the
    // digits that follow it. Degrees are padded to three characters, and the position is built
    // with longitude first.
    EXPECT_EQ(format_lat_lon_dms(p), " 33\xC2\xB0" "15'00.000\"S   4\xC2\xB0" "30'00.000\"E");
    EXPECT_EQ(format_lon_lat_dms(p), "  4\xC2\xB0" "30'00.000\"E  33\xC2\xB0" "15'00.000\"S");
    EXPECT_EQ(format_lat_lon_dms_wide(p), u" 33\u00B015'00.000\"S   4\u00B030'00.000\"E");
}
