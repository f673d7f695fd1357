/*
 * Checks the lookup functions for texts and bitmap names, the choice of an odd width and the id
 * mapping, mostly at the edges of their ranges. Codes outside a table give "Unknown" or an empty
 * name instead of failing.
 */
#include <gtest/gtest.h>

#include "dredging/DredgingTexts.h"

#include <cmath>
#include <limits>

using namespace Kve::Dredging;

TEST(DredgingTexts, CodesOutsideTheTablesAreUnknown)
{
    EXPECT_EQ(GetDredgeStateText(0), "Unknown");
    EXPECT_EQ(GetDredgeStateText(6), "Unknown");
    EXPECT_EQ(GetDredgeStateText(5), "Pumping Ashore");
    EXPECT_EQ(GetDesignStateText(-1), "Unknown");
    EXPECT_EQ(GetDesignStateText(2), "On Target");
    EXPECT_EQ(GetDesignStateText(4), "Unknown");
    EXPECT_EQ(GetDredgerBitmapName(9), "FPROV_Gaussian.bmp");
    EXPECT_EQ(GetDredgerBitmapName(0), "");
    EXPECT_EQ(GetDredgerBitmapName(10), "");
}

TEST(DredgingTexts, ChooseOddWidth)
{
    struct Case { float x; int width; };
    // Zero, negative and NaN inputs fall back to 3, and so do 1e-12 and the smallest denormal,
    // whose reciprocals are beyond the int range.
    for (const Case& c : {Case{0.2f, 5}, Case{0.25f, 3}, Case{0.15f, 7}, Case{1.0f, 3}, Case{0.0f, 3},
                          Case{1e-12f, 3}, Case{-0.2f, 3}, Case{std::numeric_limits<float>::quiet_NaN(), 3},
                          Case{std::numeric_limits<float>::denorm_min(), 3}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ChooseOddWidth(c.x), c.width);
    }
}

TEST(DredgingTexts, IdMapping)
{
    IdMapping m;
    EXPECT_EQ(m.Map(7), 7) << "an empty mapping passes ids through";
    m.Reset();
    EXPECT_EQ(m.count, 5);
    EXPECT_EQ(m.Map(7), 0);
    EXPECT_EQ(m.Map(3), 3);
    // Ids count from 1, so index 2 holds the target of id 3.
    m.toIds[2] = 8;
    EXPECT_EQ(m.Map(3), 8);
    EXPECT_EQ(m.MapBack(8), 3);
    EXPECT_TRUE(m.Contains(8));
    EXPECT_FALSE(m.Contains(3));
    m.toIds[6] = 9;
    EXPECT_FALSE(m.Contains(9)) << "only the first count entries count";
}
