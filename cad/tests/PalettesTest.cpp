// The fixed colour palettes.

#include "cad/model/Palettes.h"

#include <gtest/gtest.h>

TEST(Palettes, EntriesFallbacksAndErrors)
{
    // Channels are bytes divided by 255, so 170 and 85 are checked as fractions, and the colour is
    // fully opaque.
    const Kve::color brown = Kve::ega_color(6);
    EXPECT_FLOAT_EQ(brown.red, 170 / 255.0f);
    EXPECT_FLOAT_EQ(brown.green, 85 / 255.0f);
    EXPECT_EQ(brown.blue, 0.0f);
    EXPECT_EQ(brown.alpha, 1.0f);
    try
    {
        Kve::ega_color(16);
        FAIL();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "ega_color: palette index must be 0..15");
    }
    EXPECT_THROW(Kve::vga_rgb(256), std::out_of_range);
    // With a second argument, an index outside the palette returns that fallback instead of
    // throwing.
    EXPECT_EQ(Kve::ega_rgb(16, 7), 7u);
    EXPECT_EQ(Kve::vga_rgb(300, 9), 9u);
    EXPECT_EQ(Kve::vga_color(256, Kve::color{0.1f, 0, 0, 0}).red, 0.1f);
    EXPECT_EQ(Kve::vga_color(1), Kve::vga_color(10));
    EXPECT_EQ(Kve::vga_rgb(255), 0xFFFFFFu);
    EXPECT_EQ(Kve::vga_rgb(8), 0x414141u);
    EXPECT_EQ(Kve::vga_rgb(137), 0x456868u);
}

TEST(Palettes, NearestEntryInSinglePrecision)
{
    // Entries 1 and 10 are the same colour, so a tie goes to the lower index.
    EXPECT_EQ(Kve::nearest_vga_index({1, 0, 0, 1}), 1u);
    // Alpha does not affect the choice: transparent and opaque grey both give 8.
    EXPECT_EQ(Kve::nearest_ega_index({0.5f, 0.5f, 0.5f, 0.0f}), 8u);
    EXPECT_EQ(Kve::nearest_ega_index({0.5f, 0.5f, 0.5f, 1.0f}), 8u);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(Kve::nearest_ega_index(Kve::ega_color(i)), i);
    // With a palette of no entries the result is 0.
    EXPECT_EQ(Kve::nearest_palette_index({1, 1, 1, 1}, 0, [](unsigned i) { return Kve::ega_color(i); }), 0u);
}
