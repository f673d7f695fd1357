// Completing the height model ids of a datum definition from a file: a
// geoid id of 0 or below takes its datum from the sum with the reference
// datum, which numbers from a damaged file must not overflow.
#include "geodesy/legacy_survey/CChartDatum.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HeightModelIds, NoGeoidTakesTheDatumFromTheReferenceWithoutOverflow)
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        std::int32_t geoid, reference, datum;
    };
    // The last two sum past 32 bits: the sum wraps as the stored numbers'
    // arithmetic does, and the lowest value stays itself.
    for (const Case& c : {Case{0, 3, 3}, Case{-5, 2, 3}, Case{-1188846948, lowest, 958636700},
                          Case{lowest, 0, lowest}, Case{-1, -highest, lowest}})
    {
        SCOPED_TRACE(std::to_string(c.geoid) + " + " + std::to_string(c.reference));
        std::int32_t geoid = c.geoid, geoidDatum = -7, level = 1500, levelDatum = -7;
        double offset = 2.5;
        EXPECT_EQ(CompleteHeightModelIds(geoid, geoidDatum, level, levelDatum, offset, c.reference), c.geoid);
        EXPECT_EQ(geoidDatum, c.datum);
        EXPECT_EQ(levelDatum, c.datum);
        EXPECT_EQ(level, 1000);
        EXPECT_EQ(offset, 0.0);
    }
}
