/*
 * Checks the geographic formats against literal texts: the fixed styles, user masks, the type
 * names and angles that can't be split. The Format helper sets up a fresh format object for each
 * case, so no case depends on another. The tables concentrate on angles that round up into the
 * next minute or degree, since a slip there prints 60 seconds.
 */
#include "layout/CRynexGeoFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::string Format(int type, double degrees, bool longitude, const char* mask = nullptr, bool noHemisphere = false)
{
    CRynexGeoFormat format;
    format.type = type;
    format.flags = (longitude ? CRynexGeoFormat::FlagLongitude : 0) |
                   (noHemisphere ? CRynexGeoFormat::FlagNoHemisphere : 0);
    // With a null mask the format keeps the one it was constructed with, which the first user mask
    // cases test.
    if (mask)
        format.mask = mask;
    // The start text makes it visible when Format writes nothing, as the cases with types 0 and 9
    // expect.
    std::string text = "unchanged";
    format.Format(text, degrees);
    return text;
}
} // namespace

TEST(GeoFormat, FixedStyles)
{
    struct Case
    {
        int type;
        double degrees;
        bool longitude;
        bool noHemisphere;
        const char* expected;
    };
    // 52.999999999 degrees is 52 degrees, 59 minutes and 59.9999964 seconds. Five decimals round
    // that to 60.00000, so it must carry through minutes into degrees and print 53;00;00.00000N.
    // With three decimals, 59.99999999 carries in the same way to 0600000.000N.
    const Case cases[] = {
        {1, 52.5, false, false, "5230.0000000,N"},
        {1, 52.5, false, true, "5230.0000000"},
        {1, -4.25, true, false, "00415.0000000,W"},
        {2, 52.999999999, false, false, "53;00;00.00000N"},
        {2, -0.5, true, false, "0;30;00.00000W"},
        {3, 10.5, false, false, "10;30.0000000N"},
        {4, -12.3456789012, false, false, "-12.345678901"},
        {5, 5.5, true, false, "0053000.000E"},
        {5, 59.99999999, false, false, "0600000.000N"},
        {6, 52.25, false, false, "52 15.000000N"},
        {6, 4.25, true, false, "004 15.000000E"},
        {7, 180.0, false, false, "3.14159265358979"},
        {0, 1.0, false, false, "unchanged"},
        {9, 1.0, false, false, "unchanged"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.type, c.degrees, c.longitude, nullptr, c.noHemisphere), c.expected)
            << "type " << c.type << " " << c.degrees;
}

TEST(GeoFormat, UserMask)
{
    struct Case
    {
        const char* mask;
        double degrees;
        bool longitude;
        const char* expected;
    };
    // The degree sign is a separate literal because a hex escape would swallow the digits after
    // it. In the case of 7.9999 degrees, the minutes are 59.994; one decimal rounds them to 60.0,
    // so the result is 8 degrees and 00.0. A placeholder that doesn't fit, such as the "#0m" after
    // decimal degrees, stays in the text.
    const Case cases[] = {
        {nullptr, 52.085416667, false, " 52\xB0" "05'07.50\"N"},
        {nullptr, -4.5, true, "  4\xB0" "30'00.00\"W"},
        {nullptr, 10.999999, false, " 11\xB0" "00'00.00\"N"},
        {"#0dd.ddddd #h", -12.5, false, "-12.50000 S"},
        {"#0dd.ddddd#i", -12.5, false, "-12.50000-"},
        {"#0dd.ddd #0m", 1.5, false, "001.500 #0m"},
        {"#D #0MM.MMM #H", 3.75, true, "3 045.000 E"},
        {"#dd#0m.m#i", 7.9999, false, " 800.0+"},
        {"plain text", 1.0, false, "plain text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(CRynexGeoFormat::TypeUserDefined, c.degrees, c.longitude, c.mask), c.expected)
            << (c.mask ? c.mask : "default");
}

TEST(GeoFormat, TypeNames)
{
    CRynexGeoFormat format;
    format.SetTypeByShortName("ukooa vp");
    EXPECT_EQ(format.type, 6);
    EXPECT_EQ(format.GetTypeName(), "UKOOA Veripos");
    // An unknown code falls back to a format that writes the value.
    format.SetTypeByShortName("xyz");
    EXPECT_EQ(format.type, CRynexGeoFormat::TypeDms);
    std::string written;
    format.Format(written, 52.5);
    EXPECT_FALSE(written.empty());
    format.type = 1;
    format.flags = CRynexGeoFormat::FlagLongitude;
    // Longitude needs three digits for the degrees. The mask below, without that flag, has two,
    // and no "%c" because the hemisphere is left out.
    EXPECT_EQ(format.GetFixedMask(), "%03d%010.7lf,%c");
    format.type = 6;
    format.flags = CRynexGeoFormat::FlagNoHemisphere;
    EXPECT_EQ(format.GetFixedMask(), "%02.2d %09.6lf");
}

TEST(GeoFormat, DamagedAnglesDoNotReachTheIntegerConversion)
{
    // Converting NaN, infinity or a value beyond the integer range to int is undefined in C++, so
    // the format has to catch these first and still write some text.
    for (double angle : {std::nan(""), HUGE_VAL, -1e300})
    {
        for (int type = 1; type <= 8; ++type)
        {
            const std::string text = Format(type, angle, true);
            EXPECT_FALSE(text.empty()) << type;
        }
    }
    // The angle itself becomes zero, while the sign still gives the hemisphere S.
    EXPECT_EQ(Format(2, -1e300, false), "0;00;00.00000S");
}
