/*
 * Checks the ramps that map a value to a colour and the hex conversion beneath them.
 * parse_colour_scale splits a text into a colour for below, value and colour stops, and a colour
 * for above, and returns an interpolate_map keyed by value. The two end colours become extra stops
 * just outside the range, so the clamping in lookup is enough to apply them. Errors in the hex
 * digits come out of the parser as hex_error or hex_overflow.
 */
#include <gtest/gtest.h>

#include "cad/draw2d/ColourScale.h"
#include "cad/draw2d/HexConversion.h"

namespace
{
const Kve::color red{1, 0, 0, 1};
const Kve::color blue{0, 0, 1, 0.5f};

void expect_colour(const Kve::color& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.red, r);
    EXPECT_FLOAT_EQ(c.green, g);
    EXPECT_FLOAT_EQ(c.blue, b);
    EXPECT_FLOAT_EQ(c.alpha, a);
}
} // namespace

TEST(InterpolateMap, ClampsOutsideBlendsInsideWithTheUpperAlpha)
{
    Kve::interpolate_map ramp;
    ramp[0.0f] = red;
    ramp[10.0f] = blue;
    expect_colour(ramp.lookup(-5.0f), 1, 0, 0, 1);
    expect_colour(ramp.lookup(15.0f), 0, 0, 1, 0.5f);
    // Halfway, red and blue blend to 0.5 each, but alpha is taken from the upper stop: blending 1
    // and 0.5 would have given 0.75.
    expect_colour(ramp.lookup(5.0f), 0.5f, 0, 0.5f, 0.5f);
    expect_colour(ramp.lookup(10.0f), 0, 0, 1, 0.5f);
    expect_colour(ramp.lookup(0.0f), 1, 0, 0, 1);
}

TEST(InterpolateMap, EmptyRampThrows)
{
    Kve::interpolate_map ramp;
    // The message is part of what is checked, and EXPECT_THROW looks only at the type, hence the
    // explicit try and catch.
    try {
        ramp.lookup(1.0f);
        FAIL();
    } catch (const Kve::interpolate_map::empty_error& e) {
        EXPECT_STREQ(e.what(), "cannot query empty interpolate_map");
    }
}

TEST(ColourScale, StopsAndEndColours)
{
    const auto ramp = Kve::parse_colour_scale("000000|0:FF0000|10:0000FF|FFFFFF");
    ASSERT_EQ(ramp.size(), 4u);
    auto it = ramp.begin();
    EXPECT_FLOAT_EQ(it->first, -0.00001f);
    expect_colour(it->second, 0, 0, 0, 1);
    ++it;
    EXPECT_FLOAT_EQ(it->first, 0.0f);
    expect_colour(it->second, 1, 0, 0, 1);
    ++it;
    EXPECT_FLOAT_EQ(it->first, 10.0f);
    expect_colour(it->second, 0, 0, 1, 1);
    ++it;
    EXPECT_FLOAT_EQ(it->first, 10.00001f);
    expect_colour(it->second, 1, 1, 1, 1);
}

TEST(ColourScale, RepeatedValueStepsUpAndTheAboveColourOverwritesIt)
{
    const auto ramp = Kve::parse_colour_scale("000000|5:FF0000|5:00FF00|FFFFFF");
    // The second stop at 5 is moved up to 5.00001 to keep its key distinct. The colour for above
    // gets that same key and replaces the green, which leaves three entries out of four colours.
    ASSERT_EQ(ramp.size(), 3u);
    auto it = ramp.begin();
    EXPECT_FLOAT_EQ(it->first, 5.0f - 0.00001f);
    ++it;
    EXPECT_FLOAT_EQ(it->first, 5.0f);
    expect_colour(it->second, 1, 0, 0, 1);
    ++it;
    EXPECT_FLOAT_EQ(it->first, 5.0f + 0.00001f);
    expect_colour(it->second, 1, 1, 1, 1);
}

TEST(ColourScale, ShortTextsSeparatorsAndBadColours)
{
    // Two fields are only the end colours; without a stop between them there is no value to attach
    // them to, so the ramp stays empty.
    EXPECT_TRUE(Kve::parse_colour_scale("FF0000|00FF00").empty());
    EXPECT_TRUE(Kve::parse_colour_scale("").empty());
    // A blank as separator: the first F is taken as the separator.
    const auto blank = Kve::parse_colour_scale("000000|10 FF0000|FFFFFF");
    ASSERT_EQ(blank.count(10.0f), 1u);
    // With one F used up, F0000 remains, which reads as 0x0F0000 and so gives red 15 / 255.
    expect_colour(blank.at(10.0f), 0x0F / 255.0f, 0, 0, 1);
    // Eight digits: the top two are ignored; empty text is black.
    expect_colour(Kve::hex_colour("12FF8000"), 1, 128 / 255.0f, 0, 1);
    expect_colour(Kve::hex_colour(""), 0, 0, 0, 1);
    EXPECT_THROW(Kve::parse_colour_scale("000000|1:#FF0000|FFFFFF"), Kve::hex_error);
    EXPECT_THROW(Kve::parse_colour_scale("123456789|1:FF0000|FFFFFF"), Kve::hex_overflow);
}

TEST(HexConversion, BothWays)
{
    // Upper and lower case mix freely: 1 x 4096 + 10 x 256 + 2 x 16 + 11 = 6699.
    EXPECT_EQ(Kve::hex_to_uint("1a2B"), 6699u);
    EXPECT_EQ(Kve::hex_to_uint(""), 0u);
    EXPECT_EQ(Kve::hex_to_uint("FFFFFFFF"), 4294967295u);
    try {
        Kve::hex_to_uint("123456789");
        FAIL();
    } catch (const Kve::hex_overflow& e) {
        EXPECT_STREQ(e.what(), "value overflow in hex conversion");
    }
    try {
        Kve::hex_to_uint("#FF0000");
        FAIL();
    } catch (const Kve::hex_error& e) {
        EXPECT_STREQ(e.what(), "illegal character in hex conversion");
    }
    EXPECT_EQ(Kve::uint_to_hex(0), "0");
    EXPECT_EQ(Kve::uint_to_hex(255), "FF");
    EXPECT_EQ(Kve::uint_to_hex(4294967295u), "FFFFFFFF");
    // Two of the values have the top bit set, so a signed step in either direction would break the
    // round trip.
    for (std::uint32_t v : {1u, 6699u, 0x80000000u, 0xDEADBEEFu})
        EXPECT_EQ(Kve::hex_to_uint(Kve::uint_to_hex(v)), v);
}
