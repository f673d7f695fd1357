/*
 * Checks the readers and writers for dates, times of day and angles, then the colour lookups and
 * the wildcard matching. Most tests walk a table of literal cases and name the failing text in the
 * message. Angles are tested in both directions: text to degrees, degrees to separate fields, and
 * fields to text in numbered styles. The last test has no table of answers; it compares
 * WildcardMatch with the expression that WildcardToRegex builds for the same pattern.
 */
#include "core/ColourTable.h"
#include "core/DmsValue.h"
#include "core/TimeParsing.h"
#include "core/WildcardMatch.h"
#include "core/WildcardToRegex.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

void ExpectDate(const CKVETime& time, int year, int month, int day)
{
    int y, m, d;
    time.ToDate(y, m, d);
    EXPECT_EQ(y, year);
    EXPECT_EQ(m, month);
    EXPECT_EQ(d, day);
    // A text with only a date must not bring a time of day along.
    EXPECT_EQ(time.Seconds(), 0.0);
}

} // namespace

TEST(TimeParsing, DatesAndTimesOfDay)
{
    // Day 5 and month 3 differ, so swapped fields would show. Only the form with a four-digit year
    // in front is read year first; the others are day first, and the year 24 becomes 2024.
    for (const char* text : {"05.03.2024", "2024-03-05", "050324", "05032024", "5/3/24"}) {
        SCOPED_TRACE(text);
        ExpectDate(ParseDateText(text), 2024, 3, 5);
    }
    EXPECT_FALSE(ParseDateText("").IsValid());

    struct Case { const char* text; double seconds; };
    // Digits without separators are split by their count: "1234" is 12 * 3600 + 34 * 60 = 45240,
    // and "93015" is 9:30:15. With a fraction the pairs are taken from the left, so "93015.25" is
    // 93 h, 1 min and 5.25 s = 334865.25, and the leading zero in "093015.25" matters.
    const Case cases[] = {
        {"12:34:56.5", 45296.5}, {"1234", 45240},        {"123456", 45296},   {"093015.25", 34215.25},
        {"93015.25", 334865.25}, {"930", 34200},         {"93015", 34215},    {"t=12h34m", 45240},
    };
    for (const Case& c : cases) {
        // Exact comparison works because .5 and .25 have exact binary forms; ParseTimeToSeconds is
        // only held to half a millisecond.
        EXPECT_EQ(ParseTimeOfDaySeconds(c.text), c.seconds) << c.text;
        EXPECT_NEAR(ParseTimeToSeconds(c.text), c.seconds, 0.0005) << c.text;
    }
    EXPECT_FALSE(ParseTimeOfDayText("").IsValid());
    const SYSTEMTIME t = ParseTimeToSystemTime("12:34:56.789");
    EXPECT_EQ(t.wSecond, 56);
    EXPECT_EQ(t.wMilliseconds, 789);
    EXPECT_EQ(ParseTimeToSystemTime(nullptr).wHour, 0);
}

TEST(TimeParsing, DateOrders)
{
    struct Case { SYSTEMTIME parsed; int y, m, d; };
    // The function fixes the field order, so the same digits mean different days to different
    // parsers. Unreadable or null text gives a date of zeros, which callers can test for.
    const Case cases[] = {
        {ParseDateYmd("2024-03-05"), 2024, 3, 5}, {ParseDateYmd("20240305"), 2024, 3, 5},
        {ParseDateYmd("240305"), 2024, 3, 5},     {ParseDateDmy("05.03.2024"), 2024, 3, 5},
        {ParseDateDmy("05032024"), 2024, 3, 5},   {ParseDateMdy("3/5/24"), 2024, 3, 5},
        {ParseDateMdy("03052024"), 2024, 3, 5},   {ParseDateYmd("no date"), 0, 0, 0},
        {ParseDateYmd(nullptr), 0, 0, 0},         {ParseDottedDate("2024.3.5.17"), 2024, 3, 5},
        {ParseDottedDate("2024.3"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.parsed.wYear, c.y);
        EXPECT_EQ(c.parsed.wMonth, c.m);
        EXPECT_EQ(c.parsed.wDay, c.d);
    }
    // The fourth dotted field lands in the seconds, not in the hour.
    EXPECT_EQ(ParseDottedDate("2024.3.5.17").wSecond, 17);
}

TEST(TimeParsing, IsoStampsAndTimeFields)
{
    SYSTEMTIME t;
    double offset = 0;
    // The offset is in hours with its sign: +01:30 becomes 1.5.
    ASSERT_TRUE(ParseIsoDateTime("2024-03-05T06:07:08.009+01:30", t, &offset));
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wDay, 5);
    EXPECT_EQ(t.wHour, 6);
    EXPECT_EQ(t.wSecond, 8);
    EXPECT_EQ(t.wMilliseconds, 9);
    EXPECT_EQ(offset, 1.5);

    SYSTEMTIME timeOnly;
    timeOnly.wYear = 1999;
    ASSERT_TRUE(ParseIsoDateTime("06:07:08-05:00", timeOnly, &offset));
    EXPECT_EQ(timeOnly.wYear, 1999); // fields not in the text stay
    EXPECT_EQ(timeOnly.wMinute, 7);
    EXPECT_EQ(offset, -5.0);

    SYSTEMTIME dateOnly;
    ASSERT_TRUE(ParseIsoDateTime("2024-03-05 06:07:08", dateOnly));
    EXPECT_EQ(dateOnly.wDay, 5);
    // With a blank in place of the "T" the call still succeeds, but only the date is taken: the
    // hour is 0, not 6.
    EXPECT_EQ(dateOnly.wHour, 0);
    // Months and days need two digits and hyphens, so neither a short, a slashed nor a packed date
    // passes.
    for (const char* refused : {"2024-3-5", "2024/03/05", "20240305T0607", "06-07-08-09"})
        EXPECT_FALSE(ParseIsoDateTime(refused, t)) << refused;

    int h, m, s, f;
    EXPECT_TRUE(ParseTimeFields("12:34", h, m, s, f));
    EXPECT_EQ((std::vector<int>{h, m, s, f}), (std::vector<int>{12, 34, 0, 0}));
    EXPECT_TRUE(ParseTimeFields("1:02:03.25", h, m, s, f));
    // The fraction comes back as the number formed by its digits, 25 for ".25", not scaled to 250
    // milliseconds.
    EXPECT_EQ((std::vector<int>{h, m, s, f}), (std::vector<int>{1, 2, 3, 25}));
    EXPECT_FALSE(ParseTimeFields(":12", h, m, s, f));
    EXPECT_FALSE(ParseTimeFields("1234", h, m, s, f));
}

TEST(DmsText, LatitudesAndLongitudes)
{
    struct Case { const char* text; bool latitude; bool ok; double value; };
    // A comma works as a decimal point, and the letter may be lower case. Minutes must stay below
    // 60. Longitudes run up to 360 and are not wrapped, so 350 stays 350. 52 30.5 N is 52 + 30.5 /
    // 60 = 52.50833.
    const Case cases[] = {
        {"52 30.5 N", true, true, 52.508333333333333}, {"-52.5", true, true, -52.5},
        {"52,5 s", true, true, -52.5},                 {"91", true, false, 0},
        {"52 60", true, false, 0},                     {"north", true, false, 0},
        {"350", false, true, 350.0},                   {"4 15 W", false, true, -4.25},
        {"-181", false, true, -181.0}, // the range applies to the unsigned value
        {"361", false, false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        const bool ok = c.latitude ? ParseLatitudeText(c.text, v) : ParseLongitudeText(c.text, v);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_NEAR(v, c.value, 1e-12) << c.text;
        }
    }
    // The hemisphere may also come first: 52 + 30 / 60 + 36 / 3600 = 52.51, negative for S.
    EXPECT_NEAR(ParseDmsDegrees("S 52 30 36"), -52.51, 1e-12);
    EXPECT_NEAR(ParseDmsDegrees("4d15'E"), 4.25, 1e-12);
    EXPECT_EQ(ParseDmsDegrees(static_cast<const char*>(nullptr)), 0.0);
    EXPECT_NEAR(ParseDmsRadians("-180"), -M_PI, 1e-15);
}

TEST(DmsText, SemicolonTexts)
{
    struct Case { const char* text; int ok; double value; };
    // A minus sign and S cancel out, so "-52;30 S" is +52.5. Only the last field may have
    // decimals, which is why "52;30.5;10" is refused, and a sign is allowed on the degrees only.
    const Case cases[] = {
        {"52;30;00.0N", 1, 52.5}, {"-52;30 S", 1, 52.5},  {" 4;15 w ", 1, -4.25}, {"52.25", 1, 52.25},
        {"52;30.5;10", 0, 0},     {"1;2;3;4", 0, 0},      {"52;-30", 0, 0},       {"52;x", 0, 0},
        {"nan", 0, 0},            {"", 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        double v = -1;
        EXPECT_EQ(ParseDmsTextToDegrees(text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    std::string text = " 52;30;00.0s";
    DmsValue dms;
    EXPECT_EQ(ParseDmsText(text, dms, true), 1);
    // The parser changes its argument, trimming it and raising the letter to upper case, so
    // callers must pass a string they can let go of. The parsed fields stay positive; the
    // hemisphere alone carries the sign until DmsToDegrees applies it.
    EXPECT_EQ(text, "52;30;00.0S");
    EXPECT_EQ(dms.degrees, 52);
    EXPECT_EQ(dms.minutes, 30);
    EXPECT_EQ(dms.hemisphere, 'S');
    EXPECT_EQ(DmsToDegrees(dms), -52.5);
}

TEST(DmsText, SplitsAndCarries)
{
    DmsValue v;
    // The last argument is the number of seconds from which the value is carried. 10.9999999 is 10
    // 59 59.99964: above 59.9995 it rolls over to 11 0 0, while the limit 59.999995 below leaves
    // it alone.
    DegreesToDms(10.9999999, false, v, 59.9995f);
    EXPECT_EQ((std::vector<double>{double(v.degrees), double(v.minutes), v.seconds}), (std::vector<double>{11, 0, 0}));
    DegreesToDms(10.9999999, false, v, 59.999995f);
    EXPECT_EQ(v.degrees, 10);
    EXPECT_EQ(v.minutes, 59);
    EXPECT_NEAR(v.seconds, 59.99964f, 1e-4);
    for (float limit : {59.9995f, 59.999995f}) {
        // 59.9964 seconds lie under both limits, so neither carries.
        DegreesToDms(10.999999, false, v, limit);
        EXPECT_EQ(v.minutes, 59);
        EXPECT_NEAR(v.seconds, 59.9964f, 1e-3);
    }
    EXPECT_EQ(DegreesToDms(-1.5, true, v, 59.9995f), 'S');

    EXPECT_EQ(DmsFieldsToDegrees(4, 15, 0.0f, 'w'), -4.25);
    EXPECT_NEAR(DmsPartsToRadians(180, 0, 0, '-'), -M_PI, 1e-15);
    // The pole itself is valid, but one second beyond it is not, although the degrees field is
    // still 90.
    EXPECT_EQ(IsValidLatitudeDms({90, 0, 0.0f, 's'}), 1);
    EXPECT_EQ(IsValidLatitudeDms({90, 0, 1.0f, 'N'}), 0);
    EXPECT_EQ(IsValidLatitudeDms({10, 0, 0.0f, 'E'}), 0);
    EXPECT_EQ(IsValidLongitudeDms({180, 0, 0.0f, 'W'}), 1);
    EXPECT_TRUE(IsValidLongitude(-180));
    EXPECT_FALSE(IsValidLatitude(90.0001));
    // Years before 1980 are refused, even for a real calendar day.
    EXPECT_EQ(IsValidDateRecord({1980, 1, 31}), 1);
    EXPECT_EQ(IsValidDateRecord({1979, 12, 31}), 0);
    EXPECT_EQ(IsValidDateRecord({2024, 13, 1}), 0);
}

TEST(DmsText, GeographicStyles)
{
    struct Case { int style; double degrees; bool latitude; bool high; const char* text; };
    // 52.99999999 is 52 59 59.999964, which three decimals would print as 60.000 seconds; the
    // carry makes it 53;00;00.000. Style 14 writes radians: -4.25 * pi / 180 = -0.0741764932. An
    // unknown style such as 15 gives an empty text.
    const Case cases[] = {
        {8, -4.25, false, false, "  -4;15;00.000"},
        {14, -4.25, false, false, "-0.0741764932"},
        {0, 52.5, true, false, "52;30;00.000 N"},
        {0, 52.99999999, true, false, "53;00;00.000 N"},
        {1, -4.25, false, true, "  4;15.0000000 W"},
        {2, 52.123456789, true, false, " 52.1234568"},
        {3, -4.25, false, false, "0041500.000W"},
        {4, 52.5, true, false, "52;30;00.0 N"},
        {9, -52.5, true, false, "-52;30.00000"},
        {10, 4.25, false, false, "004;15;00.000E"},
        {11, 52.5, true, true, "+52;30;00.0000000"},
        {12, 52.5, true, false, "5230.000000,N"},
        {13, -4.25, false, false, "  4 15.0000W"},
        {15, 1.0, true, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDegreesByStyle(c.style, c.degrees, c.latitude, c.high), c.text) << c.style;

    // Picture, mask and printf format use the same style numbers as the formatter. In the picture,
    // H stands for the hemisphere letter: style 13 printed "  4 15.0000W" above.
    EXPECT_EQ(GetGeoFormatPicture(13, false, true), "ddd mm.mmmmH");
    EXPECT_EQ(GetGeoFormatMask(5, true, true), "##;##;##.####### N");
    EXPECT_EQ(GetGeoFormatPrintf(7, false, true), "%16.11lf");
    EXPECT_EQ(GetGeoFormatPicture(15, true, false), "");
    const DmsValue south{52, 30, 0.0f, 's'};
    // The letter is printed as it was given, in lower case here.
    EXPECT_EQ(FormatDmsValueAuto(0, south, false), "52;30;00.000 s");
    EXPECT_EQ(FormatDmsStd(52.5, 2, true), "52;30;00.00N");

    std::vector<std::pair<std::string, int>> items = {{"old", 9}};
    FillGeoFormatCombo(items, 0);
    // The old entry is gone: filling replaces the list. The number in each pair is the style to
    // pass to the formatter, which need not be its position in the list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2], (std::pair<std::string, int>{"+ddd.ddddddd", 2}));
    FillGeoFormatCombo(items, 2);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], (std::pair<std::string, int>{"ddd;mm;ss.sssssss H", 5}));
}

TEST(ColourTable, EntriesAndFallbacks)
{
    EXPECT_EQ(GetColourName(0), "Black");
    EXPECT_EQ(GetColourName(23), "Purple");
    EXPECT_EQ(GetColourName(24), "");
    EXPECT_EQ(GetColourRgb(2), 0x0800DBu);
    EXPECT_EQ(GetColourTableEntry(1, 0), 0x787387u);
    EXPECT_EQ(GetColourTableEntry(19, 3), 0x5E4200u);
    EXPECT_EQ(GetColourTableEntry(25, 1), 0x00FF00u);
    EXPECT_EQ(GetColourTableEntry(-1, 2), 0xAAA0B9u);
    EXPECT_EQ(GetColourTableEntry(3, 4), 0u);
    EXPECT_EQ(GetStandardColour(1), 0x800000u);
    // Index 17 gives the colour of index 1 again, while a negative index gives 0. In
    // GetColourTableEntry a negative first index still yields a colour, and it is the second index
    // 4 that gives 0.
    EXPECT_EQ(GetStandardColour(17), 0x800000u);
    EXPECT_EQ(GetStandardColour(12), 0x0000FFu);
    EXPECT_EQ(GetStandardColour(-1), 0u);
}

TEST(WildcardToRegex, EscapesEveryMetacharacter)
{
    // An empty pattern means no filter, so it matches every name.
    EXPECT_EQ(WildcardToRegex(""), ".*");
    EXPECT_EQ(WildcardToRegex("*.xml"), ".*\\.xml");
    EXPECT_EQ(WildcardToRegex("a?b"), "a.b");
    struct Case { const char* pattern; const char* name; bool matches; };
    // Several cases would turn out the other way without escaping: a bare dot would let "*.xml"
    // match "layoutxml", and "a{2,3}" would match "aa". The wildcard "?" takes exactly one
    // character, so "x?" does not match "x".
    const Case cases[] = {
        {"*.xml", "layout.xml", true},       {"*.xml", "layoutxml", false},
        {"run{1}.txt", "run{1}.txt", true},  {"run{1}.txt", "run1.txt", false},
        {"a{2,3}", "aa", false},             {"a+b(c)[d]^$|", "a+b(c)[d]^$|", true},
        {"C:\\data\\*.db", "C:\\data\\x.db", true}, {"x?", "xy", true}, {"x?", "x", false},
    };
    for (const Case& c : cases) {
        const boost::regex regex(WildcardToRegex(c.pattern));
        EXPECT_EQ(boost::regex_match(std::string(c.name), regex), c.matches) << c.pattern << " " << c.name;
    }
}

// The folder listings match wildcards without an expression engine: the
// same answers as the escaped expression matched ignoring case, over
// patterns with several "*" (one that must give back what it took), "?",
// expression metacharacters, separators, case and bytes past ASCII.
TEST(WildcardMatch, AgreesWithItsExpressionIgnoringCase)
{
    // "*a*b" on "axbyab" needs the step back: the second star first stops before the b at index 2,
    // which leaves "yab" over, and must then grow to "xbya" to end on the last b. "*.*" asks for a
    // real dot, so "name." matches and "layoutxml" does not. Bytes above 0x7F are negative where
    // char is signed, so code that folds case must convert them to unsigned char first.
    const char* const patterns[] = {"", "*", "*.*", "*.xml", "*.XML", "a?b", "?", "??", "*a*b", "a*b*c*",
                                    "run{1}.txt", "a+b(c)[d]^$|", "C:\\data\\*.db", "/srv/*/x.db", "*\\*",
                                    "x*", "*x", "**", "*?", "?*?", "\xe9*", "*\xc9"};
    const char* const names[] = {"", "a", "ab", "aXb", "axbyab", "aXbYcZ", "layout.xml", "LAYOUT.Xml",
                                 "layoutxml", "run{1}.txt", "run1.txt", "a+b(c)[d]^$|", "C:\\data\\x.db",
                                 "c:\\DATA\\y.DB", "/srv/a/x.db", "/srv/a/b/x.db", "x", "xx", "\\",
                                 "\xe9t\xc9", "\xc9t\xe9", "name.", ".hidden"};
    for (const char* pattern : patterns)
    {
        const boost::regex expression(WildcardToRegex(pattern), boost::regex::icase);
        // The name comes first and the pattern second; both are plain strings, so swapped
        // arguments would still compile.
        for (const char* name : names)
            EXPECT_EQ(WildcardMatch(name, pattern), boost::regex_match(std::string(name), expression))
                << "'" << pattern << "' against '" << name << "'";
    }
}
