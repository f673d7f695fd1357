#include "core/AnsiText.h"

#include <gtest/gtest.h>

using namespace Kve;

TEST(AnsiText, DegreeSignIsOneByte)
{
    EXPECT_EQ(AnsiToUtf8("52\xB0"), "52\xC2\xB0");
    EXPECT_EQ(Utf8ToAnsi("52\xC2\xB0"), "52\xB0");
}

TEST(AnsiText, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(AnsiText, HighControlsUseWindowsTable)
{
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(AnsiToUtf8("\x9F"), "\xC5\xB8");     // Y with diaeresis
    EXPECT_EQ(AnsiByteToCodePoint(0x81), U'\x81');
}

TEST(AnsiText, UnmappableAndMalformedBecomeReplacement)
{
    EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD" "b"), "a?b");     // CJK has no byte
    EXPECT_EQ(Utf8ToAnsi("a\xC0\xAF" "b"), "a??b");        // overlong form
    EXPECT_EQ(Utf8ToAnsi("a\xED\xA0\x80" "b", '#'), "a###b"); // surrogate
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82"), "??");               // cut short
}
