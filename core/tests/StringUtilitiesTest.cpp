/*
 * Checks the narrow and wide text helpers: numbers to text and back, substrings, comparisons,
 * replacement, folder texts and UTF-8. Most tests are tables of inputs with expected results, and
 * many rows are widened character by character and run through the wide function too, so both
 * forms must agree. That widening is right only for ASCII, so wide cases with other letters are
 * written out separately. The tests share no state and can run in any order.
 */
#include "core/StringUtilities.h"

#include <gtest/gtest.h>


using namespace Kve;

TEST(StringUtilities, NumberTexts)
{
    // Without flags given, the number has a fixed count of decimals. With empty flags the
    // precision counts significant digits instead and trailing zeros go, so 1234.5678 with 3
    // becomes "1.23e+03".
    EXPECT_EQ(double_to_string(2.0, 3), "2.000");
    EXPECT_EQ(double_to_string(2.0, 3, std::ios::fmtflags{}), "2");
    EXPECT_EQ(double_to_string(1234.5678, 3, std::ios::scientific), "1.235e+03");
    EXPECT_EQ(double_to_string(1234.5678, 1, std::ios::fixed), "1234.6");
    EXPECT_EQ(double_to_string(1234.5678, 3, std::ios::fmtflags{}), "1.23e+03");
    EXPECT_EQ(double_to_wstring(-0.125, 2), L"-0.12"); // round half to even in binary
    // Nine digits show the float's own value, which is not exactly 0.1.
    EXPECT_EQ(float_to_string(0.1f, 9, std::ios::fixed), "0.100000001");
    // 2.5 is exact in binary, so it is a true tie and goes to the even 2.
    EXPECT_EQ(float_to_wstring(2.5f, 0), L"2");
    // Written as a difference because 2147483648 does not fit an int, so its negative cannot be
    // written as an int literal.
    EXPECT_EQ(int_to_string(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(uint64_to_wstring(18446744073709551615ull), L"18446744073709551615");
}

// Parsing skips leading blanks, takes the longest number at the start and ignores the rest. The
// default comes back when there is no number or when it is out of the type's range.
TEST(StringUtilities, ParsingFallsBackToTheDefault)
{
    struct Case
    {
        const char* text;
        std::int32_t asInt;
        std::int64_t asInt64;
        double asDouble;
    };
    // The same text can succeed for one type and fail for another. "1e999" is 1 for the integers,
    // which stop at the 'e', but out of range for a double, so that gives -1. "0x1p3" is 0 for the
    // integers and the hexadecimal 8.0 for a double. "99999999999" is too large for 32 bits only.
    const Case cases[] = {
        {" 42abc", 42, 42, 42.0},
        {"abc", -1, -1, -1.0},
        {"", -1, -1, -1.0},
        {"99999999999", -1, 99999999999, 99999999999.0},
        {"-2147483648", -2147483647 - 1, -2147483648LL, -2147483648.0},
        {"\t+7.5e2x", 7, 7, 750.0},
        {"1e999", 1, 1, -1.0},
        {"99999999999999999999", -1, -1, 1e20},
        {"1e-999", 1, 1, -1.0},
        {"0x1p3", 0, 0, 8.0},
        {" \t", -1, -1, -1.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(string_to_int(c.text, -1), c.asInt) << c.text;
        EXPECT_EQ(string_to_int64(c.text, -1), c.asInt64) << c.text;
        EXPECT_DOUBLE_EQ(string_to_double(c.text, -1.0), c.asDouble) << c.text;
        const std::wstring wide(c.text, c.text + std::char_traits<char>::length(c.text));
        EXPECT_EQ(wstring_to_int(wide, -1), c.asInt) << c.text;
        EXPECT_EQ(wstring_to_int64(wide, -1), c.asInt64) << c.text;
        EXPECT_DOUBLE_EQ(wstring_to_double(wide, -1.0), c.asDouble) << c.text;
    }

    // The last run of digits counts, wherever it stands: "a12b34c" gives 34. A text with a line
    // break gives the default although it has digits, and so does a number too large for 32 bits.
    const std::pair<const char*, std::int32_t> last[] = {
        {"EGM2008", 2008}, {"a12b34c", 34}, {"GEOID12B", 12}, {"no digits", -5},
        {"a1\n2", -5}, {"x99999999999", -5}, {"7", 7}};
    for (const auto& [text, expected] : last)
    {
        EXPECT_EQ(extract_last_number(std::string(text), -5), expected) << text;
        EXPECT_EQ(extract_last_number(std::wstring(text, text + std::char_traits<char>::length(text)), -5),
                  expected)
            << text;
    }
}

TEST(StringUtilities, SubstringsAndFormatting)
{
    // Counts beyond the text are cut to what is there, and a start equal to the length is allowed
    // and gives an empty text.
    EXPECT_EQ(string_left("abc", 10), "abc");
    EXPECT_EQ(string_left("abc", 2), "ab");
    EXPECT_EQ(string_right("abc", 2), "bc");
    EXPECT_EQ(string_right("abc", 3), "abc");
    EXPECT_EQ(string_mid("abc", 3), "");
    EXPECT_EQ(string_mid("abc", 3, 1), "");
    EXPECT_EQ(string_mid("abc", 1, 99), "bc");
    EXPECT_EQ(string_mid("abc", 1, 1), "b");

    EXPECT_EQ(format_string("%s", ""), "");
    EXPECT_EQ(format_string("%05.1f|%s|%d", 3.14159, "x", -7), "003.1|x|-7");
    // The result of 5002 characters must come back whole, so the formatted length may not be
    // bounded by a small buffer.
    const std::string big(5000, 'z');
    EXPECT_EQ(format_string("<%s>", big.c_str()), "<" + big + ">");
    // In a wide format "%ls" takes wide text; the standard's plain "%s" would read the argument as
    // narrow characters.
    EXPECT_EQ(format_wstring(L"%ls=%d", L"n", 5), L"n=5");
    const std::wstring wideBig(5000, L'w');
    EXPECT_EQ(format_wstring(L"<%ls>", wideBig.c_str()), L"<" + wideBig + L">");
    EXPECT_EQ(format_wstring(L""), L"");
}

TEST(StringUtilities, ComparisonsAndSearches)
{
    EXPECT_TRUE(string_equals("Abc", "aBC", true));
    EXPECT_FALSE(string_equals("Abc", "aBC"));
    EXPECT_FALSE(string_equals("abc", "abcd", true));
    // The three flags ignore case, white space and hyphens, in that order. Each of the next two
    // lines switches one off and so fails on that difference alone; the tab in "a\tb" counts as
    // white space.
    EXPECT_TRUE(string_equals_ignoring("W G S-84", "wgs84", true, true, true));
    EXPECT_FALSE(string_equals_ignoring("W G S-84", "wgs84", true, true, false));
    EXPECT_FALSE(string_equals_ignoring("W G S-84", "wgs84", false, true, true));
    EXPECT_TRUE(string_equals_ignoring("a\tb", "ab", false, true, false));

    EXPECT_TRUE(string_contains("abc", ""));
    EXPECT_TRUE(string_contains("Geoid", "OID", true));
    EXPECT_FALSE(string_contains("Geoid", "OID"));
    // The third argument asks for all the parts rather than any one of them. For an empty list
    // "all" therefore holds and "any" does not.
    EXPECT_TRUE(string_contains_any("abc", {}, true));
    EXPECT_FALSE(string_contains_any("abc", {}, false));
    EXPECT_TRUE(string_contains_any("abc", {"x", "B"}, false, true));
    EXPECT_FALSE(string_contains_any("abc", {"a", "x"}, true));
    EXPECT_TRUE(string_contains_any("abc", {"a", "C"}, true, true));

    EXPECT_TRUE(string_starts_with("EPSG:4326", "epsg", true));
    EXPECT_FALSE(string_starts_with("EP", "EPSG"));
    // With no candidates nothing can match, so the answer is false here and for the endings below.
    EXPECT_FALSE(string_starts_with_any("abc", {}));
    EXPECT_TRUE(string_starts_with_any("abc", {"x", "ab"}));
    EXPECT_TRUE(string_ends_with("file.GTX", ".gtx", true));
    EXPECT_FALSE(string_ends_with("file.GTX", ".gtx"));
    EXPECT_FALSE(string_ends_with("x", "xx"));
    EXPECT_TRUE(string_ends_with_any("a.tif", {".gtx", ".tif"}));
    EXPECT_FALSE(string_ends_with_any("a.tif", {}));
}

// Case is folded byte by byte in the program's locale: bytes above 0x7f
// (Latin-1 or UTF-8 letters) are compared as they are.
TEST(StringUtilities, CaseIgnoringComparisonsTable)
{
    struct Case
    {
        const char* text;
        const char* part;
        // The expected answers of the four functions, each called with case ignored.
        bool contains, equals, starts, ends;
    };
    // '@' and '`', and '[' and '{', differ by 0x20 just as 'A' and 'a' do, so folding by that bit
    // alone would wrongly match them. In "aab" the search for "AB" fails at the first 'a' and must
    // start again at the second.
    const Case cases[] = {
        {"CHENYX06_etrs.gsb", "CHENyx06_ETRS.gsb", true, true, true, true},
        {"chenyx06_etrs.gsb", "ETRS", true, false, false, false},
        {"ntv2_0.GSB", ".gsb", true, false, false, true},
        {"ab", "abc", false, false, false, false},
        {"", "", true, true, true, true},
        {"abc", "", true, false, true, true},
        {"aab", "AB", true, false, false, true},
        {"a_b", "A-B", false, false, false, false},
        {"@[`{", "`{@[", false, false, false, false},
        {"\xc4rger", "\xe4RGER", false, false, false, false},       // Latin-1 A/a umlaut
        {"Z\xc3\xbcrich", "z\xc3\x9cRICH", false, false, false, false}, // UTF-8 u/U umlaut
        {"Z\xc3\xbcrich", "z\xc3\xbcRICH", true, true, true, true},
        {"x\xff\x80y", "\xFF\x80Y", true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.part);
        EXPECT_EQ(string_contains(c.text, c.part, true), c.contains);
        EXPECT_EQ(string_equals(c.text, c.part, true), c.equals);
        EXPECT_EQ(string_starts_with(c.text, c.part, true), c.starts);
        EXPECT_EQ(string_ends_with(c.text, c.part, true), c.ends);
        std::string replaced = c.text;
        // The replacement must find a match exactly where string_contains does, an empty part
        // included.
        EXPECT_EQ(string_ireplace_first(replaced, c.part, "#"), c.contains);
    }
    // The two words with an umlaut are passed over, since it is no form of 'U'; only the plain
    // "grun" at the end is replaced.
    std::wstring wide = L"Gr\u00fcn GR\u00dcN grun";
    EXPECT_TRUE(string_ireplace_first(wide, L"GRUN", L"-"));
    EXPECT_EQ(wide, L"Gr\u00fcn GR\u00dcN -");
}

TEST(StringUtilities, Replacement)
{
    std::string text = "aaa";
    string_replace_all(text, "a", "aa"); // replacements are not searched again
    EXPECT_EQ(text, "aaaaaa");
    // An empty search text leaves the text as it is.
    string_replace_all(text, "", "x");
    EXPECT_EQ(text, "aaaaaa");
    text = "x.y.z";
    string_replace_all(text, ".", "");
    EXPECT_EQ(text, "xyz");
    // The replacement contains the search text, so looking again at what was just inserted would
    // never end.
    std::wstring wide = L"a-b-c";
    string_replace_all(wide, L"-", L"--");
    EXPECT_EQ(wide, L"a--b--c");

    text = "Datum WGS84 wgs84";
    // Only the first match in the text goes; the later "wgs84" stays although it matches as well.
    EXPECT_TRUE(string_ireplace_first(text, "wGs84", "ETRS89"));
    EXPECT_EQ(text, "Datum ETRS89 wgs84");
    EXPECT_FALSE(string_ireplace_first(text, "NAD83", "x"));
    EXPECT_EQ(text, "Datum ETRS89 wgs84");
    wide = L"ABC";
    EXPECT_TRUE(string_ireplace_first(wide, L"b", L"_"));
    EXPECT_EQ(wide, L"A_C");
}

TEST(StringUtilities, FolderTexts)
{
    // Blanks at both ends are trimmed, and the flag decides whether the result ends in a slash. A
    // blank folder stays empty even with the flag, so it does not turn into the root "/".
    const std::tuple<const char*, bool, const char*> slashes[] = {
        {"  C:\\Data\\Geoid\\  ", false, "C:/Data/Geoid"},
        {"C:\\Data", true, "C:/Data/"},
        {"C:/Data/", true, "C:/Data/"},
        {"/", false, ""},
        {"   ", true, ""},
    };
    for (const auto& [folder, trailing, expected] : slashes)
    {
        EXPECT_EQ(to_forward_slashes(std::string(folder), trailing), expected) << folder;
        const std::string f(folder);
        const std::string e(expected);
        EXPECT_EQ(to_forward_slashes(std::wstring(f.begin(), f.end()), trailing), std::wstring(e.begin(), e.end()));
    }

    // The separator follows the folder's own style and is not doubled. A folder that already ends
    // in the name, in whatever case, is returned unchanged, and an empty folder gives the name
    // alone.
    const std::tuple<const char*, const char*, const char*> joins[] = {
        {"C:\\Data", "a.txt", "C:\\Data\\a.txt"},
        {"/data/x", "a.txt", "/data/x/a.txt"},
        {"/data/", "a.txt", "/data/a.txt"},
        {"C:\\Data\\", "a.txt", "C:\\Data\\a.txt"},
        {"", "a.txt", "a.txt"},
        {"/data/A.TXT", "a.txt", "/data/A.TXT"},
    };
    for (const auto& [folder, name, expected] : joins)
    {
        EXPECT_EQ(join_path(std::string(folder), std::string(name)), expected) << folder;
        const std::string f(folder), n(name), e(expected);
        EXPECT_EQ(join_path(std::wstring(f.begin(), f.end()), std::wstring(n.begin(), n.end())),
                  std::wstring(e.begin(), e.end()));
    }
}

TEST(StringUtilities, WideTextAndCodes)
{
    EXPECT_EQ(wstring_to_utf8(L"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    // wchar_t has 32 bits on Linux, so the character beyond U+FFFF is a single wide character and
    // four bytes of UTF-8.
    EXPECT_EQ(utf8_to_wstring("\xC3\xA9\xF0\x9F\x98\x80"), L"\u00E9\U0001F600");
    // C0 80 is an overlong form of NUL, which UTF-8 forbids; a lone surrogate such as D800 has no
    // UTF-8 form either. Both throw instead of giving a substitute.
    EXPECT_THROW(utf8_to_wstring("\xC0\x80"), std::range_error);
    EXPECT_THROW(wstring_to_utf8(std::wstring(1, static_cast<wchar_t>(0xD800))), std::range_error);

    // The highest byte comes first: 0x67 is 'g'. In the second code the zero byte and the hyphen
    // 0x2D each become a blank.
    EXPECT_EQ(fourcc_to_string(0x67727570), "grup");
    EXPECT_EQ(fourcc_to_string(0x41002D39), "A  9");
}
