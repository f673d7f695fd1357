// The layout formats against the C formats they stand for: user masks with
// literal text and up to three conversions, the fixed number types, the
// fixed geographic styles and the time counts, each compared with snprintf
// of the C format over edge values and a seeded sweep.

#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/PrintfMask.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-security"
// Values beyond those the format uses are ignored by C, so callers can pass three for a mask with
// one conversion. snprintf returns the full length even when it cuts the text, so results must
// stay below 2048 characters. The longest single conversion here, -DBL_MAX through "%512.512f",
// takes 823: sign, 309 digits, point and 512 decimals. A result of zero or less becomes an empty
// string.
template <typename... Values>
std::string ByC(const std::string& format, Values... values)
{
    std::vector<char> buffer(2048);
    const int n = std::snprintf(buffer.data(), buffer.size(), format.c_str(), values...);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}
#pragma GCC diagnostic pop

// The mask as C reads it with our argument: the 'l' modifiers that the
// layouts write are dropped, as the argument is no long.
std::string WithoutLongs(std::string mask)
{
    // Drops each 'l' in the mask, so "%-12lld|" becomes "%-12d|". A literal 'l' would go as well,
    // so masks passed through here must not have one in their text.
    for (std::size_t at; (at = mask.find("l")) != std::string::npos;)
        mask.erase(at, 1);
    return mask;
}

// Built once on first use and then shared by the tests. The fixed seed gives the same sweep in
// each run, so a mismatch can be repeated.
const std::vector<double>& Values()
{
    static const std::vector<double> values = [] {
        // 0.125 and 2.5 are exact in binary and so are true ties: "%.2f" and "%.0f" print 0.12 and
        // 2, to the even digit. 0.005 and 0.015 only look like ties. The integer limits matter to
        // the masks that take a wrapped integer.
        std::vector<double> v = {0.0, -0.0, 0.125, 2.5, 1e15 + 0.5, -1.5, 0.005, 0.015, 52.999999999, -4.25,
                                 DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(), static_cast<double>(INT_MAX),
                                 static_cast<double>(INT_MIN), 4294967295.0, 1234.5678};
        std::mt19937_64 rng(65);
        std::uniform_real_distribution<double> survey(-1e7, 1e7);
        // Odd steps add a free value. Even steps round to three decimals and add 0.0005, which
        // puts the value next to the rounding point of a three-decimal format.
        for (int i = 0; i < 2000; ++i)
            v.push_back(i % 2 ? survey(rng) : std::round(survey(rng) * 1000.0) / 1000.0 + 0.0005);
        return v;
    }();
    return values;
}

// Collects differences over thousands of comparisons without flooding the log. The tests end by
// expecting a count of zero.
struct Mismatches
{
    int count = 0;
    void Check(const std::string& got, const std::string& expected, const std::string& what)
    {
        // The count goes up only when the texts differ, as && stops at equal ones. The first 12
        // differences are reported in full and later ones are just counted.
        if (got != expected && ++count <= 12)
            ADD_FAILURE() << what << ": '" << got << "', C '" << expected << "'";
    }
};

} // namespace

TEST(FormatIdentity, UserMasksPrintAsSnprintfOfTheSameMask)
{
    const char* const doubleMasks[] = {"%.2lf",       "x=%10.3lf m",  "%-+12.4f|%e|%G", "%#.0f %%",
                                       "%015.6E",     "% .9lf",       "[%g]",           "%.17g %.0e",
                                       "%512.512f",   "%.3a",         "%-#20.3g"};
    const char* const integerMasks[] = {"%d", "%08X", "%#o|%x|%u", "%+5.3i", "%hd %hhu", "%ld", "%-12lld|", "%.0d"};
    const char* const textMasks[] = {"%s", "[%-12s]", "%.3s!", "%20.5s", "%%%s%%"};
    Mismatches mismatches;
    std::string out;
    for (const char* mask : doubleMasks)
        for (double v : Values())
        {
            MaskValue value;
            // One value feeds all conversions of a mask, up to the three allowed by the last
            // argument of FormatUserMask. ByC therefore gets it three times.
            value.real = v;
            ASSERT_TRUE(FormatUserMask(out, mask, value, 3)) << mask;
            mismatches.Check(out, ByC(WithoutLongs(mask), v, v, v), mask);
        }
    for (const char* mask : integerMasks)
        for (double v : Values())
        {
            MaskValue value;
            value.kind = MaskArgument::Int32;
            // The wrapped number goes to both sides, so this loop compares the printing and says
            // nothing about the wrapping itself. Infinity and NaN pass through the wrap too before
            // anything is printed.
            value.integer = WrapToInt32(v);
            ASSERT_TRUE(FormatUserMask(out, mask, value, 3)) << mask;
            mismatches.Check(out, ByC(WithoutLongs(mask), value.integer, value.integer, value.integer), mask);
            // The same masks run again with an unsigned argument. ByC has to be given the unsigned
            // variable as well, so that both sides start from the same number.
            value.kind = MaskArgument::UInt32;
            value.unsignedInteger = WrapToUInt32(v);
            ASSERT_TRUE(FormatUserMask(out, mask, value, 3)) << mask;
            mismatches.Check(out, ByC(WithoutLongs(mask), value.unsignedInteger, value.unsignedInteger,
                                      value.unsignedInteger),
                             mask);
        }
    for (const char* mask : textMasks)
        for (const char* text : {"", "SBE Depth", "a much longer text than any width"})
        {
            MaskValue value;
            value.kind = MaskArgument::Text;
            value.text = text;
            // Text masks hold one text conversion, hence the limit of 1. The three texts are
            // empty, shorter than the widths and longer than them, which covers padding as well as
            // cutting by precision.
            ASSERT_TRUE(FormatUserMask(out, mask, value, 1)) << mask;
            mismatches.Check(out, ByC(mask, text), mask);
        }
    EXPECT_EQ(mismatches.count, 0);
}

TEST(FormatIdentity, FixedNumberTypesPrintAsTheirCFormat)
{
    Mismatches mismatches;
    for (int type = CRynexNrFormat::TypeDecimals0; type <= CRynexNrFormat::TypeDecimals4; ++type)
    {
        CRynexNrFormat format;
        format.type = type;
        // The distance from TypeDecimals0 is the number of decimals: two types further on gives
        // "%.2lf". The loop relies on the five types being consecutive.
        const std::string c = "%." + std::to_string(type - CRynexNrFormat::TypeDecimals0) + "lf";
        for (double v : Values())
            mismatches.Check(format.Format(v), ByC(c, v), c);
    }
    EXPECT_EQ(mismatches.count, 0);
}

TEST(FormatIdentity, FixedGeographicStylesPrintAsTheirMask)
{
    // The seconds limits of the styles that split the angle.
    const double limits[] = {0, 59.999997, 59.999995, 59.999997, 0, 59.9995, 59.99997, 0};
    // The general values come first, so infinities, NaN and DBL_MAX go through the geographic
    // styles too, followed by ordinary angles and those at the carry.
    std::vector<double> angles = Values();
    std::mt19937_64 rng(107);
    std::uniform_real_distribution<double> angle(-180.0, 180.0);
    for (int i = 0; i < 5000; ++i)
        angles.push_back(angle(rng));
    // Angles whose seconds or minutes sit at the carry.
    for (double degrees : {52.0, 4.0, 179.0})
        for (double seconds : {59.9994, 59.99949, 59.9995, 59.999994, 59.999995, 59.99999999})
            angles.push_back(degrees + (59.0 + seconds / 60.0) / 60.0);
    Mismatches mismatches;
    for (int type = CRynexGeoFormat::TypeNmea; type <= CRynexGeoFormat::TypeRadians; ++type)
        for (std::uint32_t flags : {0u, 1u, 2u, 3u})
        {
            CRynexGeoFormat format;
            format.type = type;
            format.flags = flags;
            // The mask depends on both type and flags, so it is fetched once for each pair and
            // used for all angles.
            const std::string mask = format.GetFixedMask();
            for (double a : angles)
            {
                std::string got;
                format.Format(got, a);
                std::string expected;
                if (type == CRynexGeoFormat::TypeDdd)
                    expected = ByC(mask, a);
                else if (type == CRynexGeoFormat::TypeRadians)
                    expected = ByC(mask, a * 0.017453292519943295);
                else
                {
                    // The limits table is indexed by type, so its order must follow the type
                    // numbers. The limit decides when seconds carry: at 59.9995 a style with three
                    // decimals would otherwise print 60.000.
                    const CRynexGeoFormat::Parts p = format.SplitAngle(a, limits[type]);
                    // The hemisphere comes from a second split with the limit 60. Where the flags
                    // leave the letter out of the mask, h is a surplus argument that snprintf
                    // ignores.
                    const char h = format.SplitAngle(a, 60.0).hemisphere;
                    // Arguments must match the mask in number and type: these two styles take
                    // degrees, minutes and seconds, the remaining ones degrees and decimal
                    // minutes.
                    if (type == CRynexGeoFormat::TypeDms || type == CRynexGeoFormat::TypeUkooa)
                        expected = ByC(mask, p.degrees, p.minutes, p.seconds, h);
                    else
                        expected = ByC(mask, p.degrees, p.DecimalMinutes(), h);
                }
                mismatches.Check(got, expected, mask + " type " + std::to_string(type));
            }
        }
    EXPECT_EQ(mismatches.count, 0);
}

TEST(FormatIdentity, TimeCountsAndClockTextsPrintAsTheirCFormat)
{
    Mismatches mismatches;
    std::mt19937_64 rng(106);
    std::uniform_real_distribution<double> seconds(0.0, 4e9);
    // The set covers a default time, the start of the Unix count, a moment 0.4 ms before midnight
    // at the turn of a year, and a leap day.
    std::vector<CKVETime> times = {CKVETime(), CKVETime::FromUnixSeconds(0.0),
                                   CKVETime::FromDateTime(2026, 12, 31, 23, 59, 59.9996),
                                   CKVETime::FromDateTime(2024, 2, 29, 12, 34, 56.789)};
    // The times are whole milliseconds plus 0, 0.5 or 1 ms in turn, so a third of them lie near
    // the rounding point of the last printed digit.
    for (int i = 0; i < 3000; ++i)
        times.push_back(CKVETime::FromUnixSeconds(std::round(seconds(rng) * 1000.0) / 1000.0 + (i % 3) * 0.0005));
    for (const CKVETime& t : times)
    {
        const auto format = [&t](int type) {
            CRynexTimeFormat f;
            f.type = type;
            std::string text;
            f.Format(text, t);
            return text;
        };
        // Whole seconds are cut, not rounded: 1.9 must print as 1. Without the floor, "%.0lf"
        // would give 2. The millisecond count below leaves the rounding to the format.
        mismatches.Check(format(CRynexTimeFormat::TypeSeconds1970), ByC("%.0lf", std::floor(t.ToUnixSeconds())),
                         "SS70");
        mismatches.Check(format(CRynexTimeFormat::TypeMilliseconds1970), ByC("%.3lf", t.ToUnixSeconds()), "MS70");
        mismatches.Check(format(CRynexTimeFormat::TypeJulianDay), ByC("%d", t.DayOfYear()), "JD");
        // An invalid time is compared for the three counts above, but has no clock parts to
        // compare.
        if (!t.IsValid())
            continue;
        int y, mo, d, wd, h, mi, s, ms;
        t.ToDateTimeMs(y, mo, d, wd, h, mi, s, ms);
        mismatches.Check(format(CRynexTimeFormat::TypeHms), ByC("%02d:%02d:%02d", h, mi, s), "HMS");
        // Integer division cuts the fraction. With ms at 789, this style prints .7, the NMEA style
        // .78 and the last one .789; rounding would give .8 and .79.
        mismatches.Check(format(CRynexTimeFormat::TypeHms1), ByC("%02d:%02d:%02d.%01d", h, mi, s, ms / 100), "HMS1");
        mismatches.Check(format(CRynexTimeFormat::TypeNmea), ByC("%02d%02d%02d.%02d", h, mi, s, ms / 10), "NMEA");
        mismatches.Check(format(CRynexTimeFormat::TypeHms3), ByC("%02d:%02d:%02d.%03d", h, mi, s, ms), "HMS3");
    }
    EXPECT_EQ(mismatches.count, 0);
}
