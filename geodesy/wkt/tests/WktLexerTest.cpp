/*
 * Checks how wkt_lexer splits WKT text into typed tokens, and what it records on the way: the
 * error, the number of keywords and the greatest bracket depth. Two Describe helpers print tokens
 * as type number and text, so a table row can state a whole result. Further tests cover left-out
 * token types, the depth limit, compact_wkt_text and the way tokens point into their source.
 */
#include "geodesy/wkt/wkt_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Kve::geo2::wkt;

namespace
{
/// "type:text" of every token, white space kept.
std::vector<std::string> Describe(const std::string& text, wkt_lexer& lexer)
{
    std::vector<std::string> out;
    for (const wkt_token& t : lexer.tokenize(text))
        out.push_back(std::to_string(t.type) + ":" + t.str());
    return out;
}

std::vector<std::string> Describe(const std::string& text)
{
    // A default lexer leaves nothing out, so white space shows up in the result as type 0.
    wkt_lexer lexer;
    return Describe(text, lexer);
}
} // namespace

TEST(WktLexer, TokenClassesTable)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> tokens;
    };
    // A name is type 1 if an opening bracket follows, even after a space, and type 11 otherwise.
    // Doubled quotes stay doubled inside the quoted text, and an unclosed quote simply lacks its
    // type 6 token. A second point or a sign ends a number: 1.5.2 gives 1.5, a lone point and 2,
    // while 123-4 gives 123 and -4.
    const std::vector<Case> cases = {
        {"A[1]", {"1:A", "2:[", "8:1", "3:]"}},
        {"A(1)", {"1:A", "2:(", "8:1", "3:)"}},
        {"A [ 1 ]", {"1:A", "0: ", "2:[", "0: ", "8:1", "0: ", "3:]"}},
        {"\"a\"\"b\"", {"5:\"", "7:a\"\"b", "6:\""}},
        {"\"\"\"\"", {"5:\"", "7:\"\"", "6:\""}},
        {"\"\"x", {"5:\"", "7:", "6:\"", "11:x"}},
        {"\"open", {"5:\"", "7:open"}},
        {".5", {"13:.", "8:5"}},
        {"-1.5e-3", {"10:-1.5e-3"}},
        {"+2", {"8:+2"}},
        {"1.5.2", {"9:1.5", "13:.", "8:2"}},
        {"2024-01-02T10:00:00Z", {"12:2024-01-02T10:00:00Z"}},
        {"123-4", {"8:123", "8:-4"}},
        {"NORTH_2,x", {"11:NORTH_2", "4:,", "11:x"}},
        {
            "*/ x",
            {"0:*/ "},
        },
        {"a*b", {"11:a", "13:*", "11:b"}},
        {"\xB0"
         "A",
         {"13:\xB0", "11:A"}},
        {"1e5x", {"10:1e5", "11:x"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> expected = c.tokens;
        // The row lists just the first token, in which the characters before the space have merged
        // with it. The word after it is added here to complete the expectation.
        if (c.text == "*/ x")
            expected.push_back("11:x");
        EXPECT_EQ(Describe(c.text), expected) << c.text;
    }
}

TEST(WktLexer, ErrorsKeywordsAndDepth)
{
    struct Case
    {
        std::string text;
        std::int32_t error;
        std::int32_t keywords;
        std::int32_t depth;
    };
    // Scanning goes on after an error, so B still counts as a keyword behind the stray bracket in
    // the third row. In A[1]][ opening and closing brackets are equal in number, yet it counts as
    // open: an unmatched close does not make up for a later open.
    const std::vector<Case> cases = {
        {"A[B[1],C[2]]", no_error, 3, 2},
        {"A[B[1]", brackets_open, 2, 2},
        {"A[1]]B[2]", unmatched_close, 2, 1},
        {"A[1[2]]", open_without_keyword, 1, 2},
        {"A[1]][", brackets_open, 1, 1},
        {"\"A\"[1]", open_without_keyword, 0, 1},
        {"A [1]", no_error, 1, 1},
        {"", no_error, 0, 0},
    };
    for (const Case& c : cases)
    {
        wkt_lexer lexer{space};
        // No row expects -1, so a call that failed to set the depth would be noticed.
        std::int32_t depth = -1;
        lexer.tokenize(c.text, depth);
        EXPECT_EQ(lexer.error(), c.error) << c.text;
        EXPECT_EQ(lexer.keyword_count(), c.keywords) << c.text;
        EXPECT_EQ(lexer.maximum_depth(), c.depth) << c.text;
        EXPECT_EQ(depth, c.depth) << c.text;
    }
}

TEST(WktLexer, KeywordAcrossKeptWhiteSpace)
{
    wkt_lexer lexer; // nothing left out
    const wkt_token_list tokens = lexer.tokenize("A [1]");
    // The five tokens are A, the space, the bracket, 1 and the closing bracket. The kept space
    // must not hide from A that a bracket follows.
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].type, keyword);
    EXPECT_EQ(lexer.error(), no_error);
}

TEST(WktLexer, LeftOutTypesAndUnrecognisedCharactersKept)
{
    // Type 13 is on the list, but the point of that type is still returned. The closing bracket
    // stays because its type is not listed.
    wkt_lexer lexer{
        space, comma, open_quote, close_quote, open, wkt_token_type(13), wkt_token_type(40)};
    EXPECT_EQ(Describe("A[\"x\", .]", lexer),
              (std::vector<std::string>{"1:A", "7:x", "13:.", "3:]"}));
    EXPECT_TRUE(lexer.leaves_out(open));
    EXPECT_FALSE(lexer.leaves_out(none));
}

TEST(WktLexer, TooDeepAndTooLongAreMalformed)
{
    std::string deep;
    for (int i = 0; i < 257; ++i)
        deep += "A[";
    deep += std::string(257, ']');
    wkt_lexer lexer{space};
    lexer.tokenize(deep);
    EXPECT_EQ(lexer.error(), too_deep);
    EXPECT_EQ(lexer.maximum_depth(), 257);
    EXPECT_TRUE(is_malformed(lexer.error()));

    // Each level takes three characters, "A[" in front and "]" at the end. Cutting two from the
    // front and one from the back removes exactly one level and leaves 256, the deepest nesting
    // accepted.
    const std::string at_limit = deep.substr(2, deep.size() - 3);
    // Reuses the lexer that has just failed, so error and depth must start afresh with each call.
    lexer.tokenize(at_limit);
    EXPECT_EQ(lexer.error(), no_error);
    EXPECT_EQ(lexer.maximum_depth(), 256);

    // Errors fall into two groups: a stray closing bracket or a bracket without keyword is
    // reported but does not make the text malformed, while unclosed brackets do.
    EXPECT_FALSE(is_malformed(unmatched_close));
    EXPECT_FALSE(is_malformed(open_without_keyword));
    EXPECT_TRUE(is_malformed(brackets_open));
}

TEST(WktLexer, CompactTextKeepsQuotedWhiteSpace)
{
    EXPECT_EQ(compact_wkt_text(" GEOGCS [ \"WGS 84\" ,\n\tDATUM ( \"a  b\" , 1 ) ] "),
              "GEOGCS[\"WGS 84\",DATUM(\"a  b\",1)]");
    EXPECT_EQ(compact_wkt_text(""), "");
    // Unrecognised characters before white space go with it.
    EXPECT_EQ(compact_wkt_text("A[1,. 2]"), "A[1,2]");
}

TEST(WktLexer, TokensReferToTheirSourceAndStaticPunctuation)
{
    // Must outlive the tokens, as they hold a pointer into this string with a start and do not own
    // their characters.
    const std::string text = "AB[\"x\"]";
    wkt_lexer lexer;
    const wkt_token_list tokens = lexer.tokenize(text);
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].source, text.data());
    // Punctuation does not point into the input, so its position in the text cannot be read from
    // such a token.
    EXPECT_NE(tokens[1].source, text.data());
    EXPECT_EQ(tokens[1], punctuation_token(open, '['));
    EXPECT_EQ(tokens[3].source, text.data());
    // The x stands behind A, B, the bracket and the quote, hence offset 4.
    EXPECT_EQ(tokens[3].start, 4);
    // Equal by text from different sources.
    const std::string other = "xAB";
    EXPECT_EQ(tokens[0], (wkt_token{other.data(), 1, 2, keyword}));
    // Same characters but another type: equality takes in both.
    EXPECT_FALSE(tokens[0] == (wkt_token{other.data(), 1, 2, word}));
    // With nothing left out, joining the tokens restores the input exactly.
    EXPECT_EQ(concatenate_tokens(tokens.begin(), tokens.end()), text);
}
