/*
 * Pins the text helpers with literal inputs: picking and splitting fields, guessing a delimiter,
 * comparing without case, padding, checking numbers and making unique names. The flag arguments
 * are bare booleans, so the pairs of calls that differ in one flag are what shows its meaning. In
 * the splitting test one vector serves call after call, so each content check belongs to the call
 * just above it.
 */
#include "core/TextFields.h"

#include "platform/ResourceText.h"

#include <gtest/gtest.h>

using Fields = std::vector<std::string>;

TEST(TextFields, FieldsAndBrackets)
{
    // Indexes start at 0. An index past the end, a negative index and an empty field give the same
    // "", so a caller cannot tell them apart by the result.
    EXPECT_EQ(GetField("a,b,c", 0, ','), "a");
    EXPECT_EQ(GetField("a,b,c", 2, ','), "c");
    EXPECT_EQ(GetField("a,b,c", 3, ','), "");
    EXPECT_EQ(GetField("a,,c", 1, ','), "");
    EXPECT_EQ(GetField("a,b,c", -1, ','), "");
    EXPECT_EQ(TextBetween("x[abc]y", '[', ']'), "abc");
    // The closing bracket only counts after an opening one; in the wrong order there is nothing
    // between them.
    EXPECT_EQ(TextBetween("]abc[", '[', ']'), "");
    EXPECT_EQ(TextBetween("abc]", '[', ']'), "");
    EXPECT_EQ(AppendInParentheses("Depth"), "Depth");
    EXPECT_EQ(AppendInParentheses("Depth", "m"), "Depth (m)");
    EXPECT_EQ(CountChar("a;b;;c", ';'), 3);
}

TEST(TextFields, Splitting)
{
    Fields f;
    EXPECT_EQ(SplitString("", f, ',', true), 0);
    EXPECT_EQ(SplitString(",,,", f, ',', true), 0);
    // With true, empty fields are dropped: 2 remain. With false, "1,,2," gives 4, since the gap
    // and the end after the last comma count too.
    EXPECT_EQ(SplitString("1,,2,", f, ',', true), 2);
    EXPECT_EQ(f, (Fields{"1", "2"}));
    EXPECT_EQ(SplitString("1,,2,", f, ',', false), 4);
    EXPECT_EQ(f, (Fields{"1", "", "2", ""}));
    EXPECT_EQ(SplitString(",a", f, ',', false), 2);
    EXPECT_EQ(f, (Fields{"", "a"}));
    EXPECT_EQ(SplitString("13 10", f, ' ', true), 2);
    EXPECT_EQ(f, (Fields{"13", "10"}));

    // The first flag keeps empty fields, the opposite sense to SplitString's flag; the second
    // trims blanks. Blank-only text gives 0 fields even with empty ones kept.
    EXPECT_EQ(SplitByAny("  a, b;;c  ", f, ",;", false, true), 3);
    EXPECT_EQ(f, (Fields{"a", "b", "c"}));
    EXPECT_EQ(SplitByAny("a,;b", f, ",;", true, false), 3);
    EXPECT_EQ(f, (Fields{"a", "", "b"}));
    EXPECT_EQ(SplitByAny("   ", f, ",", true, true), 0);

    EXPECT_EQ(SplitStdString("a;b;", ';'), (Fields{"a", "b", ""}));
    EXPECT_TRUE(SplitStdString("", ';').empty());
    EXPECT_EQ(SplitStdStringAny("k=v;x", "=;"), (Fields{"k", "v", "x"}));
}

TEST(TextFields, GuessDelimiter)
{
    struct Case { const char* text; bool found; char delimiter; };
    const Case cases[] = {
        {"1.5;2.5;3.5", true, ';'}, {"1 2 3", true, ' '},  {"1,2\t3\t4", true, '\t'},
        {"a,b;c", true, ','},       {"-1.5+2", false, 0},  {"", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from 'x' proves that a failed guess writes 0 instead of leaving the variable
        // alone.
        char d = 'x';
        EXPECT_EQ(GuessDelimiter(c.text, d), c.found) << c.text;
        EXPECT_EQ(d, c.delimiter) << c.text;
    }
}

TEST(TextFields, CaseInsensitiveComparisonAndSearch)
{
    EXPECT_EQ(CompareNoCaseStd("abc", "ABD"), -1);
    EXPECT_EQ(CompareNoCaseStd("abc", "AB"), 1);
    EXPECT_EQ(CompareNoCaseStd("abc", "ABC"), 0);
    // Upper- and lower-casing order "_" differently against letters.
    EXPECT_EQ(CompareNoCaseStd("a_", "aB"), 1);
    // "_" is 0x5F, between 'B' (0x42) and 'b' (0x62), so the two functions sort this pair in
    // opposite ways and must not be mixed over one sorted list.
    EXPECT_EQ(CompareNoCase("a_", "aB"), -1);
    EXPECT_EQ(CompareNoCase("Geoid.GRD", "geoid.grd"), 0);
    EXPECT_EQ(FindNoCase("C:/Data/NTv2.GSB", "ntv2.gsb"), 8);
    EXPECT_EQ(FindNoCase("abc", "x"), -1);
    EXPECT_EQ(HexTextToInt("ff"), 255u);
    EXPECT_EQ(HexTextToInt("1A2b"), 0x1A2Bu);
    EXPECT_NE(HexTextToIntRaw("ff"), 255u);
    EXPECT_EQ(HexTextToIntRaw("FF"), 255u);
}

TEST(TextFields, PaddingAndCutting)
{
    EXPECT_EQ(PadText("abc", 5, false, false), "abc  ");
    // Right alignment also decides which end is cut: "abcdefg" keeps its last five characters, not
    // its first.
    EXPECT_EQ(PadText("abc", 5, false, true), "  abc");
    EXPECT_EQ(PadText("abcdefg", 5, true, false), "abcde");
    EXPECT_EQ(PadText("abcdefg", 5, true, true), "cdefg");
    EXPECT_EQ(PadText("abcdefg", 5, false, true), "abcdefg");
    EXPECT_EQ(CutAtWord("hello world foo", 8), "hello");
    EXPECT_EQ(CutAtWord("abcdefghij", 5), "abcde");
    EXPECT_EQ(CutAtWord("hello world", 11), "hello world");
    // The only blank is at index 0; cutting there would leave nothing, so the text is cut at the
    // length.
    EXPECT_EQ(CutAtWord(" abcdefgh", 4), " abc");
}

TEST(TextFields, NumberChecks)
{
    for (const char* yes : {"12.5", "-3", "+7", " 42 ", ".5"})
        EXPECT_TRUE(IsNumberText(yes)) << yes;
    for (const char* no : {"1-2", "--1", "1.2.3", "1e5", "", "  ", "1+", "12a"})
        EXPECT_FALSE(IsNumberText(no)) << no;
    EXPECT_FALSE(IsNumberText(nullptr));
    EXPECT_TRUE(IsIntegerText(" -12 "));
    EXPECT_TRUE(IsIntegerText("1-2"));
    EXPECT_FALSE(IsIntegerText("1.2"));
    EXPECT_FALSE(IsIntegerText(""));

    struct Case { const char* text; bool found; double value; };
    const Case cases[] = {
        {"depth: -12.5 m", true, -12.5}, {"abc", false, 0}, {"7", true, 7}, {"x", false, 0},
        {"a-b 3.25", true, 3.25},        {"depth 5", true, 5}, {"-", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(ExtractNumber(c.text, v), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(TextFields, UniqueNames)
{
    const Fields names = {"Layout", "LAYOUT1"};
    // Ignoring case, "Layout1" is taken by "LAYOUT1", so the number goes on to 2.
    EXPECT_EQ(MakeUniqueName(names, false, "Layout"), "Layout2");
    EXPECT_EQ(MakeUniqueName(names, true, "Layout"), "Layout1");
    EXPECT_EQ(MakeUniqueName(names, true, "Other"), "Other");
}

TEST(TextFields, ResourceStrings)
{
    EXPECT_FALSE(LoadResourceString(20115).empty());
    EXPECT_EQ(LoadResourceString(20115), WKJS_GetString(20115));
    EXPECT_EQ(LoadResourceString(-12345), "");
}
