/*
 * Checks how wkt_layout reformats WKT text: line breaks, indentation, spacing around commas and
 * bracket style. Each case sets a few options on a default or indented layout and compares the
 * result of format_text with the full expected string.
 */
#include "geodesy/wkt/wkt_layout.h"

#include <gtest/gtest.h>

using namespace Kve::geo2::wkt;

namespace
{
// The compiler joins the two literals, so the number reads 298.257223563 without a gap.
const char* const kProjected = "PROJCS[\"P\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137,298."
                               "257223563]]],UNIT[\"metre\",1]]";
}

TEST(WktLayout, IndentedLayout)
{
    // A nested keyword starts a new line, four spaces deeper per level, while plain values stay
    // beside their keyword.
    EXPECT_EQ(wkt_layout::indented().format_text(kProjected),
              "PROJCS[\"P\",\n"
              "    GEOGCS[\"G\",\n"
              "        DATUM[\"D\",\n"
              "            SPHEROID[\"S\",6378137,298.257223563]]],\n"
              "    UNIT[\"metre\",1]]");
}

TEST(WktLayout, WhiteSpaceOfTheInputIsIgnored)
{
    const std::string spaced =
        "PROJCS [ \"P\" ,\n GEOGCS[\"G\" , DATUM[\"D\",SPHEROID[\"S\",6378137, 298.257223563]] ] ,"
        "UNIT[\"metre\",1]]";
    EXPECT_EQ(wkt_layout::indented().format_text(spaced),
              wkt_layout::indented().format_text(kProjected));
    // The default layout puts everything on one line without spaces, which gives the constant
    // back.
    EXPECT_EQ(wkt_layout().format_text(spaced), kProjected);
}

TEST(WktLayout, BracketStyles)
{
    wkt_layout layout;
    // Style 2 makes all brackets round and 1 makes them square, nested ones included. With 0 a
    // mixed text stays mixed.
    layout.bracket_style = 2;
    EXPECT_EQ(layout.format_text("A[1,B(2)]"), "A(1,B(2))");
    layout.bracket_style = 1;
    EXPECT_EQ(layout.format_text("A(1,B[2])"), "A[1,B[2]]");
    layout.bracket_style = 0;
    EXPECT_EQ(layout.format_text("A(1,B[2])"), "A(1,B[2])");
}

TEST(WktLayout, OptionsTable)
{
    struct Case
    {
        const char* name;
        wkt_layout layout;
        const char* expected;
    };
    wkt_layout spaced;
    spaced.space_after_comma = true;
    spaced.space_before_comma = true;
    wkt_layout broken = wkt_layout::indented();
    // Values now get lines of their own too, so the 2 inside B lands at eight spaces, two levels
    // deep.
    broken.values_inline = false;
    wkt_layout closing = wkt_layout::indented();
    // The closing bracket moves to its own line, at the indentation of its keyword.
    closing.break_before_close = true;
    wkt_layout opening = wkt_layout::indented();
    opening.break_before_open = true;
    wkt_layout inlined = wkt_layout::indented();
    // Written in lower case, yet it matches DATUM in the text. Everything nested in that node
    // stays on its line.
    inlined.inline_keywords = {"datum"};
    wkt_layout tabs = wkt_layout::indented();
    tabs.indent_char = '\t';
    tabs.indent_width = 1;
    const Case cases[] = {
        {"spaces", spaced, "A[\"a\" , 1 , B[2]]"},
        {"values on lines", broken, "A[\n    \"a\",\n    1,\n    B[\n        2]]"},
        {"break before close", closing, "A[\"a\",1,\n    B[2\n    ]\n]"},
        {"break before open", opening, "A\n[\"a\",1,\n    B\n    [2]]"},
        {"tabs", tabs, "A[\"a\",1,\n\tB[2]]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.format_text("A[\"a\",1,B[2]]"), c.expected) << c.name;

    // Kept out of the table because it needs a DATUM in the input. P breaks again, so the inlining
    // ends with the node.
    EXPECT_EQ(inlined.format_text("G[\"g\",DATUM[\"d\",S[\"s\",1]],P[2]]"),
              "G[\"g\",\n    DATUM[\"d\",S[\"s\",1]],\n    P[2]]");
}
