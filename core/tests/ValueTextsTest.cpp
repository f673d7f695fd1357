/*
 * Checks the texts made for symbols, sizes, distances, angles, positions and plain numbers. Most
 * cases sit where rounding meets a unit or field boundary, because there a carry has to reach the
 * next field. Scaled byte sizes are also compared with printf over a large set of values.
 */
#include "core/ValueTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <limits>

TEST(ValueTexts, SymbolTable)
{
    // The symbols are single bytes, not UTF-8: B0 alone is the degree sign.
    EXPECT_EQ(GetSymbolText(0x0409, 3), "\xB0");
    EXPECT_EQ(GetSymbolText(0x0407, 6), "\xDC");
    EXPECT_EQ(GetSymbolText(0x0411, 3), "deg");
    EXPECT_EQ(GetSymbolText(0x0411, 4), "+/-");
    // An index outside the table, on either side, gives an empty text.
    EXPECT_EQ(GetSymbolText(0x0409, 11), "");
    EXPECT_EQ(GetSymbolText(0x0409, -1), "");
    EXPECT_EQ(GetSymbol(3), "\xB0");
    EXPECT_EQ(GetSymbol(42), "");
    EXPECT_EQ(GetDecimalSeparator(), '.');
}

TEST(ValueTexts, ByteSizes)
{
    EXPECT_EQ(FormatByteCount(1023), "1023 bytes");
    EXPECT_EQ(FormatByteCount(1024), "1.0 KB");
    EXPECT_EQ(FormatByteCount(1048576), "1.0 MB");
    EXPECT_EQ(FormatByteCount(1536.0 * 1024 * 1024 * 1024), "1536.0 GB");
    // Here MB starts only above 1048576, while KB already starts at exactly 1024.
    EXPECT_EQ(FormatMemorySize(1048576), "1024.00 KB");
    EXPECT_EQ(FormatMemorySize(1048577), "1.00 MB");
    EXPECT_EQ(FormatMemorySize(1024), "1.00 KB");
    EXPECT_EQ(FormatMemorySize(1023), "1023.00 B");
    EXPECT_EQ(FormatByteSize64(512, true), "0.5KB");
    EXPECT_EQ(FormatByteSize64(1048576, true), "1.0MB");
    EXPECT_EQ(FormatByteSize64(1536ull << 20, true), "1.5GB");
    // GB is the largest unit, so larger sizes just grow in number.
    EXPECT_EQ(FormatByteSize64(5ull << 40, true), "5120.0GB");
    EXPECT_EQ(FormatByteSize(1263616, false), "1,234KB");
    // A part of a KB is shown as a whole one, so one byte does not appear as 0KB.
    EXPECT_EQ(FormatByteSize(1, false), "1KB");
}

// The scaled size is rounded without printf: it must still print what
// printf prints for the size over its power of 1024, ties (256 bytes is
// 0.25 KB) and the unit boundaries included.
TEST(ValueTexts, ScaledByteSizesRoundAsPrintfDoes)
{
    // Dividing by 1024 is exact in a double, so snprintf sees the true quotient and settles ties
    // to the even digit: 0.25 prints 0.2 and 0.75 prints 0.8.
    const auto printfSize = [](std::uint64_t bytes) {
        double value = static_cast<double>(bytes) / 1024.0;
        const char* unit = "KB";
        for (const char* next : {"MB", "GB"}) {
            if (value < 1024.0)
                break;
            value /= 1024.0;
            unit = next;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.1f%s", value, unit);
        return std::string(text);
    };
    EXPECT_EQ(FormatByteSize64(256, true), "0.2KB");
    EXPECT_EQ(FormatByteSize64(768, true), "0.8KB");
    EXPECT_EQ(FormatByteSize64(0, true), "0.0KB");
    std::vector<std::uint64_t> sizes;
    for (std::uint64_t bytes = 0; bytes < 300000; bytes += 1)
        sizes.push_back(bytes);
    // Sizes are packed around each power, on both sides of the unit changes at 20 and 30. The ties
    // stop growing at shift 30, as GB is the last unit.
    for (int shift : {20, 30, 40, 52}) {
        const std::uint64_t power = std::uint64_t(1) << shift;
        for (std::uint64_t k = 0; k < 20000; ++k) {
            sizes.push_back(power + k);
            sizes.push_back(power - 1 - k);
            // Ties: an odd number of twentieths of the unit (x.x5 exactly).
            sizes.push_back((2 * k + 1) << (std::min(shift, 30) - 2));
            // Spreads sizes over a wide range. At shift 52 the product wraps modulo 2^64, which is
            // defined for unsigned values and still gives a usable size.
            sizes.push_back(k * 7919 * (power >> 12));
        }
    }
    // From 2^53 on, a double no longer holds every integer, so the conversion itself may round.
    sizes.push_back((std::uint64_t(1) << 53) - 1);
    sizes.push_back(std::uint64_t(1) << 53);
    sizes.push_back(std::numeric_limits<std::uint64_t>::max());
    int wrong = 0;
    for (std::uint64_t bytes : sizes) {
        const std::string expected = printfSize(bytes);
        const std::string got = FormatByteSize64(bytes, true);
        // Every mismatch is counted, but only the first five are printed.
        if (got != expected && ++wrong <= 5)
            ADD_FAILURE() << bytes << " bytes: " << got << ", printf " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ValueTexts, DistancesValuesAndAngles)
{
    EXPECT_EQ(FormatDistance(0.3, -1, DistanceAutomatic), "555.6 m");
    EXPECT_EQ(FormatDistance(2.0, -1, DistanceAutomatic), "2 NM");
    EXPECT_EQ(FormatDistance(1.0, 3, DistanceKilometres), "1.852 km");
    EXPECT_EQ(FormatDistance(1.0, 1, 7), "");
    // Just enough decimals to reach the first significant digit, whatever the sign; zero gets one.
    for (auto [value, decimals] : {std::pair{0.0, 1}, {0.5, 1}, {0.05, 2}, {12.0, 0}, {-0.003, 3}, {5e-6, 6}})
        EXPECT_EQ(AutoDecimals(value), decimals) << value;

    // The unit is text, not part of the format.
    EXPECT_EQ(FormatValueWithUnit(12.345, 2, "%s%n%%"), "12.35 %s%n%%");
    EXPECT_EQ(FormatValueWithUnit(0.05, -1, "m"), "0.05 m");

    const std::string deg = "\xB0";
    EXPECT_EQ(FormatAngle(-90, 1), "270.0" + deg);
    EXPECT_EQ(FormatAngle(720, 1), "0.0" + deg);
    // Adding 360 to -1e-20 gives exactly 360 in a double, which must still print as 0.0.
    EXPECT_EQ(FormatAngle(-1e-20, 1), "0.0" + deg);
    // Near 1e300 taking off 360 changes nothing, so a loop that subtracts would never end. Only
    // the last character is checked, as the digits carry no meaning.
    EXPECT_EQ(FormatAngle(1e300, 0).back(), '\xB0'); // no endless folding
    EXPECT_EQ(FormatAngle(std::numeric_limits<double>::infinity(), 1), "inf" + deg);
    EXPECT_EQ(FormatAngle(std::nan(""), 1), "nan" + deg);
}

TEST(ValueTexts, LatitudeLongitudeAndDms)
{
    EXPECT_EQ(FormatLatitude(52.5, 3), "52 30.000 N");
    EXPECT_EQ(FormatLongitude(-4.25, 3), "004 15.000 W");
    // The whole degrees are 0 and cannot carry a sign, so S must come from the value itself.
    EXPECT_EQ(FormatLatitude(-0.5, 0), "00 30 S");
    // The minutes, 59.9999994, round to 60.000 and must carry into the degrees.
    EXPECT_EQ(FormatLatitude(52.99999999, 3), "53 00.000 N");
    EXPECT_EQ(FormatLatLong(52.5, 4.25, 1), "52 30.0 N  004 15.0 E");
    EXPECT_EQ(FormatDms(52.5, 2, true), "52;30;00.00N");
    // 59.964 seconds round to 60.0 and carry through minutes and degrees; the 59.28 seconds in the
    // next case do not.
    EXPECT_EQ(FormatDms(10.99999, 1, false), "11;00;00.0E");
    EXPECT_EQ(FormatDms(10.9998, 1, false), "10;59;59.3E");
    EXPECT_EQ(FormatDms(-4.25, 0, false), " 4;15;00W");
}

TEST(ValueTexts, ChainageAndBinary)
{
    // Kilometres become hundreds of metres and a rest: 1234.5 m is 12 hundreds and 34.5.
    EXPECT_EQ(FormatChainage(1.2345, 1), "12+34.5");
    EXPECT_EQ(FormatChainage(-1.2345, 1), "-12-34.5");
    EXPECT_EQ(FormatChainage(0.05, 0), "0+50");
    // With zero hundreds there is no leading minus; the sign shows only in the separator.
    EXPECT_EQ(FormatChainage(-0.05, 0), "0-50");
    EXPECT_EQ(FormatChainage(1.29999, 1), "13+00.0");
    EXPECT_EQ(FormatChainage(-1.29999, 1), "-13-00.0");
    // The rest of 99.9999 m rounds to 100 and carries, and the hundreds, no longer zero, get their
    // minus.
    EXPECT_EQ(FormatChainage(-0.0999999, 0), "-1-00");
    EXPECT_EQ(FormatChainage(1.29994, 1), "12+99.9");
    EXPECT_EQ(ToBinaryString(5), "101");
    EXPECT_EQ(ToBinaryString(0), "0");
    EXPECT_EQ(ToBinaryString(0x80000000u), "1" + std::string(31, '0'));
}

TEST(ValueTexts, TrailingZerosAndRounding)
{
    // min is the number of decimals to keep when trimming; it never adds any, so "12.5" stays as
    // it is with 3.
    struct Case { const char* in; int min; const char* out; };
    const Case cases[] = {
        {"12.3400", 0, "12.34"}, {"12.000", 0, "12"},    {"12.000", 2, "12.00"},
        {"12.5", 3, "12.5"},     {"1200", 0, "1200"},    {"10.0000000000", 3, "10.000"},
        {"0.1234500000", 3, "0.12345"}, {"-0.0", 0, "-0"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        TrimTrailingZeros(text, c.min);
        EXPECT_EQ(text, c.out) << c.in << " " << c.min;
    }
    EXPECT_EQ(FormatDoubleTrimmed(2.5, 3), "2.500");
    EXPECT_EQ(FormatDoubleTrimmed(0.1, 0), "0.1");
    EXPECT_EQ(FormatFloatTrimmed(0.1f, 0), "0.1");

    std::string number = "1.23456";
    RoundNumberText(number, 2);
    EXPECT_EQ(number, "1.23");
    // Text without a decimal part, or that is no number, is left unchanged.
    std::string whole = "123";
    RoundNumberText(whole, 2);
    EXPECT_EQ(whole, "123");
    std::string word = "a.b";
    RoundNumberText(word, 2);
    EXPECT_EQ(word, "a.b");
    std::string precise = "0.1234567891";
    // Floats near 0.123 are about 7.5e-9 apart, so the digits change from the ninth decimal on.
    RoundNumberText(precise, 10); // single precision shows
    EXPECT_EQ(precise, "0.1234567910");
}
