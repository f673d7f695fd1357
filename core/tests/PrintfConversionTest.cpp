// Every conversion the layout masks allow, against snprintf itself: a table
// of flags, widths and precisions over edge values, then a randomised sweep.

#include "core/PrintfConversion.h"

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

// The test's own reading of a conversion text, so that a fault of
// PrintfConversionText cannot hide behind the same fault in the oracle.
PrintfConversion Parse(const std::string& text)
{
    PrintfConversion c;
    std::size_t i = 1;
    // strchr also finds the terminating zero of its set, so the second condition is what stops the
    // loop at the end of the text.
    for (; std::strchr("-+ #0", text[i]) && text[i]; ++i)
    {
        // Flags accumulate, so their order and repetition in the text make no difference to the
        // result.
        c.leftAlign |= text[i] == '-';
        c.plusSign |= text[i] == '+';
        c.spaceSign |= text[i] == ' ';
        c.alternate |= text[i] == '#';
        c.zeroPad |= text[i] == '0';
    }
    for (; std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        c.width = c.width * 10 + (text[i] - '0');
    if (text[i] == '.')
    {
        // A dot without digits means precision 0, as in "%.f". Without a dot the default stays,
        // which is how "%f" remains distinct from "%.0f".
        c.precision = 0;
        for (++i; std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            c.precision = c.precision * 10 + (text[i] - '0');
    }
    // Counts the letters: 1 for "%hd", 2 for "%hhu".
    for (; text[i] == 'h'; ++i)
        ++c.shortLength;
    c.conversion = text[i];
    return c;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename Value>
std::string ByC(const std::string& format, Value value)
{
    // The longest result here, -DBL_MAX with 512 decimals, takes 1 + 309 + 1 + 512 = 823
    // characters. The size has to stay above the longest result, because `n` is the full length
    // even when snprintf cuts the text.
    std::vector<char> buffer(4096);
    const int n = std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    // Zero is a valid length, for instance for "%.0u" of 0, and gives an empty string.
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}
#pragma GCC diagnostic pop

// The conversion is appended behind seven characters of other text, which are then cut off. Code
// that pads or measures from the start of the string instead of from its own first character gives
// a different result.
template <typename Value>
std::string Exact(const std::string& format, Value value)
{
    std::string out = "prefix:";
    AppendPrintf(out, Parse(format), value);
    return out.substr(7);
}

// Compares one conversion at a time with snprintf and keeps the totals, so that a test can run
// through millions of cases and assert once at the end.
class Mismatches
{
public:
    // `shown` serves the message only. Doubles are passed as hex text, integers as they are.
    template <typename Value, typename Shown>
    void Check(const std::string& format, Value value, Shown shown)
    {
        const std::string expected = ByC(format, value);
        const std::string got = Exact(format, value);
        ++checked_;
        // Each mismatch is counted, but only the first twelve are printed. The increment sits
        // behind the comparison, so matching results do not use up the limit.
        if (got != expected && ++count_ <= 12)
            ADD_FAILURE() << format << " of " << shown << ": '" << got << "', snprintf '" << expected << "'";
    }
    int Count() const { return count_; }
    long Checked() const { return checked_; }

private:
    int count_ = 0;
    long checked_ = 0;
};

// Hex form shows the exact bits, so neighbouring doubles that look alike in decimal stay distinct
// in a message. The longest text, such as -0x1.fffffffffffffp+1023, has 24 characters.
std::string HexOf(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Every subset of the flags with each width and precision.
std::vector<std::string> Conversions(const std::string& letters, const std::vector<std::string>& lengths)
{
    // Some sets hold flags that override each other: in C "-" cancels "0", and "+" cancels the
    // space.
    static const char* const flagSets[] = {"", "-", "+", " ", "#", "0", "-+", "+0", " 0", "#0", "-#", "+ ", "-0",
                                           "+#0", "- #", "-+ #0"};
    static const char* const widths[] = {"", "1", "8", "25", "512"};
    static const char* const precisions[] = {"", ".", ".0", ".1", ".3", ".17", ".40", ".512"};
    std::vector<std::string> out;
    // Each letter and length gives 16 * 5 * 8 = 640 formats, so the eight letters for doubles make
    // 5120.
    for (char letter : letters)
        for (const std::string& length : lengths)
            for (const char* flags : flagSets)
                for (const char* width : widths)
                    for (const char* precision : precisions)
                        out.push_back(std::string("%") + flags + width + precision + length + letter);
    return out;
}

// Values where rounding is easy to get wrong. 2.5 and 0.125 are exact in binary and so are true
// ties, which go to the even digit: "%.0f" gives 2 and "%.2f" gives 0.12. 0.15 is stored slightly
// below its decimal value and 0.45 slightly above, so one decimal gives 0.1 and 0.5. Others carry
// into a new digit, as 99.5 does to 100, or sit at the limits of the type.
const std::vector<double>& EdgeDoubles()
{
    static const std::vector<double> values = {
        0.0, -0.0, 0.125, 0.375, -0.125, 2.5, 3.5, -2.5, 0.5, 1.5, 1e15 + 0.5, 1e15 - 0.5, 9.5, 99.5, 0.05, 0.15,
        0.25, 0.35, 0.45, 1.0 / 3, -2.0 / 3, 999.9999, 9.999999999999999e22, 1e22, 1e23, 1234.5678,
        123456789.125, 9007199254740992.0, 9007199254740994.0, 4503599627370495.5, 1e-7, -5e-5, 0.000125,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(), DBL_MAX, -DBL_MAX,
        DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        2.2250738585072009e-308, 1e-300, 1e300, 1e-5, 0.0001, 99999.5, 999999.5, 1e6, 1e17, 5e-324 * 3,
        static_cast<double>(INT_MAX), static_cast<double>(INT_MIN), 52.123456789012345, -4.000000000000001};
    return values;
}

// Holds both sides of the limits where the length letters cut: 255 and 256 for "hh", 65535 and
// 65536 for "h". Negative numbers are kept as their 32-bit patterns and cast back where a signed
// argument is needed.
const std::vector<std::uint32_t>& EdgeIntegers()
{
    static const std::vector<std::uint32_t> values = {
        0u, 1u, 7u, 8u, 9u, 10u, 15u, 16u, 127u, 128u, 255u, 256u, 32767u, 32768u, 65535u, 65536u, 999999999u,
        1000000000u, 0xDEADBEEFu, static_cast<std::uint32_t>(INT_MAX), static_cast<std::uint32_t>(INT_MIN),
        static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-128), static_cast<std::uint32_t>(-129),
        static_cast<std::uint32_t>(-32768), static_cast<std::uint32_t>(-32769), static_cast<std::uint32_t>(-10)};
    return values;
}

// Random bit patterns (every class of double), decimal fractions near
// rounding ties, exact binary ties and plain survey-sized values.
double RandomDouble(std::mt19937_64& rng)
{
    switch (rng() % 5)
    {
    case 0:
    {
        const std::uint64_t bits = rng();
        double value;
        // memcpy takes over the bits unchanged; infinities, NaNs and subnormals can come out of
        // this case.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 1:
        // A whole number from -1e9 to 1e9 divided by 10^0 to 10^11.
        return static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) /
               std::pow(10.0, static_cast<int>(rng() % 12));
    case 2:
        // An odd number over 2^n has exactly n decimals, the last one a 5, so rounding to n - 1
        // decimals is a true tie: 5 / 2^3 = 0.625 at two decimals.
        return std::ldexp(static_cast<double>(2 * (rng() % 100000) + 1), -static_cast<int>(1 + rng() % 20));
    case 3:
        // Up to 53 random mantissa bits, scaled by 2^-60 to 2^59.
        return std::ldexp(static_cast<double>(rng() % (1ull << 53)), static_cast<int>(rng() % 120) - 60);
    default:
        // Steps of 0.0001 from -5000 to 4999.9999.
        return (static_cast<double>(rng() % 100000000) - 5e7) * 1e-4;
    }
}

std::uint32_t RandomInteger(std::mt19937_64& rng)
{
    const auto bits = static_cast<std::uint32_t>(rng());
    switch (rng() % 3)
    {
    case 0: return bits;
    case 1: return bits % 100000u;
    // Runs from 0 down to -69999, past -32768, so that "%hd" has to wrap.
    default: return static_cast<std::uint32_t>(-static_cast<std::int32_t>(bits % 70000u));
    }
}

} // namespace

TEST(PrintfConversion, EveryDoubleConversionMatchesSnprintfOnEdgeValues)
{
    Mismatches mismatches;
    for (const std::string& format : Conversions("eEfFgGaA", {""}))
        for (double value : EdgeDoubles())
            mismatches.Check(format, value, HexOf(value));
    EXPECT_EQ(mismatches.Count(), 0) << "of " << mismatches.Checked();
}

TEST(PrintfConversion, EveryIntegerConversionMatchesSnprintfOnEdgeValues)
{
    Mismatches mismatches;
    for (const std::string& format : Conversions("diouxX", {"", "h", "hh"}))
        for (std::uint32_t value : EdgeIntegers())
        {
            // The same bits go in as unsigned and as signed argument; "%u" of -1 must give
            // 4294967295 and "%d" of 0xFFFFFFFF must give -1.
            mismatches.Check(format, value, value);
            mismatches.Check(format, static_cast<std::int32_t>(value), static_cast<std::int32_t>(value));
        }
    EXPECT_EQ(mismatches.Count(), 0) << "of " << mismatches.Checked();
}

TEST(PrintfConversion, TextConversionMatchesSnprintf)
{
    // The layout hands over a text that may hold a zero byte; C stops there.
    const std::string texts[] = {"", "a", "abc", "hello world", std::string("with\0zero", 9), std::string(600, 'x'),
                                 "\x80\xB0\xFF"};
    int mismatches = 0;
    for (const std::string& format : Conversions("s", {""}))
        for (const std::string& text : texts)
        {
            // snprintf stops at the zero byte by itself, while the view carries its full length of
            // nine, so the conversion under test has to find the end on its own.
            const std::string expected = ByC(format, text.c_str());
            const std::string got = Exact(format, std::string_view(text));
            if (got != expected && ++mismatches <= 12)
                ADD_FAILURE() << format << " of '" << text << "': '" << got << "', snprintf '" << expected << "'";
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(PrintfConversion, RandomSweepMatchesSnprintf)
{
    static const char* const doubleMasks[] = {
        "%f", "%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.9f", "%.14f", "%010.7f", "%08.5f", "%+012.3f", "%-#15.0f",
        "% .17F", "%e", "%.0e", "%.3E", "%+#.0e", "%-20.12e", "%g", "%.0g", "%.3g", "%012.17G", "%-+ 10g", "%a",
        "%.3A"};
    static const char* const integerMasks[] = {"%d",   "%i",   "%02d",   "%03d", "%.2d", "%08X",  "%x",
                                               "%#o",  "%u",   "%-+#12.5d", "% 7i", "%hd",  "%hhu", "%#010x",
                                               "%.0u", "%5.3o"};
    // A fixed seed with a generator whose sequence the standard defines. The masks share it in
    // turn, so adding or moving a mask changes the values the later ones get.
    std::mt19937_64 rng(20261219);
    // 25 double masks and 16 integer masks make 4.1 million comparisons.
    constexpr int kValuesPerMask = 100000;
    Mismatches mismatches;
    for (const char* format : doubleMasks)
        for (int i = 0; i < kValuesPerMask; ++i)
        {
            const double value = RandomDouble(rng);
            mismatches.Check(format, value, HexOf(value));
        }
    for (const char* format : integerMasks)
        for (int i = 0; i < kValuesPerMask; ++i)
        {
            const std::uint32_t value = RandomInteger(rng);
            mismatches.Check(format, value, value);
        }
    EXPECT_EQ(mismatches.Count(), 0) << "of " << mismatches.Checked();
}

TEST(PrintfConversion, ConversionTextIsTheMask)
{
    // Parse ignores the order of flags, so the text can only come back equal if it was written in
    // the order "-", "+", space, "#", "0".
    for (const char* text : {"%f", "%-+ #012.5f", "%.0e", "%hhx", "%hd", "%08X", "%.512G"})
        EXPECT_EQ(PrintfConversionText(Parse(text)), text);
    EXPECT_EQ(PrintfConversionText(PrintfConversion::Fixed(3)), "%.3f");
    EXPECT_EQ(PrintfConversionText(PrintfConversion::ZeroPadded(2)), "%02d");
}

TEST(PrintfConversion, ZeroPaddedFieldsMatchSnprintf)
{
    std::vector<std::int32_t> values;
    for (std::uint32_t v : EdgeIntegers())
        values.push_back(static_cast<std::int32_t>(v));
    // Covers the changes from one to four digits on both sides of zero. The width includes the
    // sign, so "%03d" of -7 is "-07".
    for (std::int32_t v = -1100; v <= 1100; ++v)
        values.push_back(v);
    int mismatches = 0;
    // Zero digits makes the format "%00d", where both zeros read as flags and no width is left.
    for (int digits = 0; digits <= 12; ++digits)
        for (std::int32_t v : values)
        {
            const std::string format = "%0" + std::to_string(digits) + "d";
            const std::string expected = ByC(format, v);
            std::string appended = "x";
            AppendZeroPadded(appended, v, digits);
            const std::string got = FormatZeroPadded(v, digits);
            if ((got != expected || appended != "x" + expected) && ++mismatches <= 12)
                ADD_FAILURE() << format << " of " << v << ": '" << got << "', snprintf '" << expected << "'";
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(PrintfConversion, FixedConversionsOfFewDecimalsMatchSnprintfAtEveryBoundary)
{
    // Up to 19 decimals the digits come from integer arithmetic on the
    // double's bits: exact binary ties of each precision, the values on
    // either side of them, the edges of that arithmetic's reach (the digits
    // passing 2^64, the binary point leaving the mantissa) and coordinates.
    std::vector<double> values = EdgeDoubles();
    for (int p = 0; p <= 19; ++p)
    {
        const double unit = std::pow(10.0, -p);
        for (double tie : {0.5, 1.5, 2.5, 12.5, 1e3 + 0.5, 123456.5})
            for (int j = 1; j <= 12; ++j)
            {
                // Gives an odd multiple of 2^-(j+1) close to the decimal tie, which a double holds
                // exactly. For p = 1, tie 2.5 and j = 1 it is (floor(0.5) + 0.5) / 2 = 0.25, a
                // true tie at one decimal.
                const double binary = std::ldexp(std::floor(std::ldexp(tie * unit, j)) + 0.5, -j);
                // The neighbours on either side must round apart: just below 0.25 gives 0.2 and
                // just above gives 0.3.
                for (double v : {tie * unit, binary})
                    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
            }
        // At this value the digits without the point reach 2^64; for two decimals that is about
        // 1.8e17.
        const double reach = std::ldexp(1.0, 64) * unit;
        values.insert(values.end(), {reach, std::nextafter(reach, 0.0), std::nextafter(reach, 1e300)});
    }
    // 2^52 - 0.5 is the largest double with a fraction, and 2^-1022 is the smallest normal one.
    for (double v : {std::ldexp(1.0, 52), std::ldexp(1.0, 52) - 0.5, std::ldexp(1.0, 53) - 1, std::ldexp(1.0, -74),
                     std::ldexp(1.0, -75), std::ldexp(1.0, -127), std::ldexp(1.0, -1022), 52.4312345678905,
                     4.9999999995, 5123456.785, 0.0049999999999999999})
        values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
    std::mt19937_64 rng(65);
    for (int i = 0; i < 3000; ++i)
        values.push_back(std::ldexp(static_cast<double>(rng() % (1ull << 53)), -static_cast<int>(rng() % 80)));
    Mismatches mismatches;
    // The plain conversions print straight from the bits; "-" without a
    // width and every width or sign flag take the general fixed path.
    std::vector<std::string> formats = {"%f", "%F", "%-f", "%.f"};
    // Precision 20 lies one past the integer arithmetic, so the changeover is compared too. The
    // two padded flag sets take turns by parity, which keeps the list at 4 + 21 * 4 * 2 = 172
    // formats.
    for (int p = 0; p <= 20; ++p)
        for (const char* flags : {"", p % 2 ? "+012" : "-#12", "-", " "})
            for (const char* letter : {"f", "F"})
                formats.push_back(std::string("%") + flags + "." + std::to_string(p) + letter);
    for (const std::string& format : formats)
        for (double value : values)
        {
            mismatches.Check(format, value, HexOf(value));
            // A negative value that rounds to zero keeps its sign: "%.0f" of -0.25 is "-0".
            mismatches.Check(format, -value, HexOf(-value));
        }
    EXPECT_EQ(mismatches.Count(), 0) << "of " << mismatches.Checked();
    // The decimals form the layouts' number and angle formats call,
    // appended behind text already there.
    int fixedMismatches = 0;
    // -1 stands for no precision given, which C reads as six decimals.
    for (int p = -1; p <= 20; ++p)
        for (double value : values)
            for (double v : {value, -value})
            {
                const std::string expected = ByC(p < 0 ? std::string("%f") : "%." + std::to_string(p) + "f", v);
                std::string appended = "x";
                AppendFixed(appended, v, p);
                if ((appended != "x" + expected || FormatFixed(v, p) != expected) && ++fixedMismatches <= 12)
                    ADD_FAILURE() << "decimals " << p << " of " << HexOf(v) << ": '" << appended << "', snprintf '"
                                  << expected << "'";
            }
    EXPECT_EQ(fixedMismatches, 0);
}
