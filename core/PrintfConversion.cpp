#include "core/PrintfConversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

namespace
{

// Room for the longest fixed or exponent text of a double with this many
// decimals (309 integer digits, the point, the decimals); beyond it the
// C routine prints.
constexpr int kMaxExactPrecision = 600;
constexpr std::size_t kDigitRoom = 330 + kMaxExactPrecision;

bool IsUpper(char conversion) { return conversion >= 'A' && conversion <= 'Z'; }

// printf prints the locale's radix character; to_chars always a '.'.
bool LocalePointIsDot()
{
    const char* radix = nl_langinfo(RADIXCHAR);
    return radix && radix[0] == '.' && radix[1] == '\0';
}

std::size_t Width(const PrintfConversion& c) { return static_cast<std::size_t>(std::max(c.width, 0)); }

void Pad(std::string& out, std::string_view prefix, std::string_view body, const PrintfConversion& c,
         bool zeroFill)
{
    const std::size_t length = prefix.size() + body.size();
    const std::size_t fill = Width(c) > length ? Width(c) - length : 0;
    if (fill == 0 && prefix.empty())
    {
        out.append(body); // the plain "%.2f" of most fields
        return;
    }
    if (c.leftAlign)
    {
        out.append(prefix).append(body).append(fill, ' ');
        return;
    }
    if (zeroFill)
    {
        out.append(prefix).append(fill, '0').append(body);
        return;
    }
    out.append(fill, ' ').append(prefix).append(body);
}

void AppendByC(std::string& out, const PrintfConversion& c, double value)
{
    const std::string format = PrintfConversionText(c);
    char buffer[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    if (length <= 0)
        return;
    if (static_cast<std::size_t>(length) < sizeof buffer)
    {
        out.append(buffer, static_cast<std::size_t>(length));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length) + 1);
    std::snprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format.c_str(), value);
#pragma GCC diagnostic pop
    out.resize(start + static_cast<std::size_t>(length));
}

bool DoubleIsExact(const PrintfConversion& c)
{
    // to_chars prints no hexadecimal floats with printf's "0x1.8p+1"
    // spelling, and cannot keep the trailing zeros that '#' asks %g for.
    if (c.conversion == 'a' || c.conversion == 'A' || (c.alternate && (c.conversion == 'g' || c.conversion == 'G')))
        return false;
    return c.precision <= kMaxExactPrecision && LocalePointIsDot();
}

// Moves [at, end) one place on for the decimal point; the new end.
char* InsertPoint(char* at, char* end)
{
    std::memmove(at + 1, at, static_cast<std::size_t>(end - at));
    *at = '.';
    return end + 1;
}

constexpr int kMaxShortFixedPrecision = 19;

constexpr std::uint64_t kPowersOfTen[kMaxShortFixedPrecision + 1] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
    1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
    10000000000000000000ull};

// "%.<precision>f" of a value below 2^53 with few decimals, the layouts'
// every coordinate and depth: the double is m * 2^-s exactly, so m * 10^p
// shifted right by s is the text's digits and the bits shifted out decide
// the rounding, half to even on the exact value as C rounds. False where the
// digits or the shift leave 64 and 128 bits; to_chars prints those.
bool ShortFixedScaled(double magnitude, int precision, std::uint64_t& digits)
{
    if (precision > kMaxShortFixedPrecision)
        return false;
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((1ull << 52) - 1);
    int shift;
    if (biased == 0)
    {
        if (mantissa != 0)
            return false; // subnormal
        shift = 1;        // zero
    }
    else
    {
        mantissa |= 1ull << 52;
        shift = 1075 - biased;
    }
    if (shift < 1 || shift > 127)
        return false;
    using Wide = unsigned __int128;
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[precision];
    Wide whole = scaled >> shift;
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0))
        ++whole;
    if ((whole >> 64) != 0)
        return false;
    digits = static_cast<std::uint64_t>(whole);
    return true;
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the scaled digits as "<whole>.<precision decimals>" backwards from
// `end` (at least one digit before the point, as C prints); the text's start.
// Room: 20 digits and the point.
char* FixedTextBefore(char* end, std::uint64_t digits, int precision)
{
    char* p = end;
    int decimals = precision;
    for (; decimals >= 2; decimals -= 2)
    {
        const std::uint64_t rest = digits / 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (digits - rest * 100), 2);
        digits = rest;
    }
    if (decimals == 1)
    {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (precision > 0)
        *--p = '.';
    while (digits >= 100)
    {
        const std::uint64_t rest = digits / 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (digits - rest * 100), 2);
        digits = rest;
    }
    if (digits >= 10)
    {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * digits, 2);
    }
    else
        *--p = static_cast<char>('0' + digits);
    return p;
}

// Null where the integer arithmetic cannot print the value.
char* ShortFixedDigits(char* first, double magnitude, int precision)
{
    std::uint64_t digits;
    if (!ShortFixedScaled(magnitude, precision, digits))
        return nullptr;
    char text[24];
    const char* start = FixedTextBefore(text + sizeof text, digits, precision);
    return std::copy(start, static_cast<const char*>(text + sizeof text), first);
}

// "%.<precision>f" of a finite value the integer arithmetic reaches,
// appended with its sign; false for any other.
bool AppendShortFixed(std::string& out, double value, int precision)
{
    std::uint64_t digits;
    // Infinities and NaNs have no scaled digits.
    if (!std::isfinite(value) || !ShortFixedScaled(std::fabs(value), precision, digits) || !LocalePointIsDot())
        return false;
    char text[24];
    char* const end = text + sizeof text;
    char* start = FixedTextBefore(end, digits, precision);
    if (std::signbit(value))
        *--start = '-';
    out.append(start, static_cast<std::size_t>(end - start));
    return true;
}

// The plain "%.<precision>f" (no width, no flags) of a finite value the
// integer arithmetic reaches; false for any other.
bool AppendPlainShortFixed(std::string& out, const PrintfConversion& c, double value)
{
    if ((c.conversion != 'f' && c.conversion != 'F') || c.width > 0 || c.plusSign || c.spaceSign || c.alternate)
        return false;
    return AppendShortFixed(out, value, c.precision < 0 ? 6 : c.precision);
}

// The digits of a finite, non-negative value; the end of the text.
char* FiniteDigits(char* first, char* last, const PrintfConversion& c, double magnitude)
{
    const int precision = c.precision < 0 ? 6 : c.precision;
    switch (c.conversion)
    {
    case 'f': case 'F':
    {
        char* end = ShortFixedDigits(first, magnitude, precision);
        if (!end)
            end = std::to_chars(first, last, magnitude, std::chars_format::fixed, precision).ptr;
        return c.alternate && precision == 0 ? InsertPoint(end, end) : end;
    }
    case 'e': case 'E':
    {
        char* end = std::to_chars(first, last, magnitude, std::chars_format::scientific, precision).ptr;
        return c.alternate && precision == 0 ? InsertPoint(first + 1, end) : end;
    }
    default:
        return std::to_chars(first, last, magnitude, std::chars_format::general, std::max(precision, 1)).ptr;
    }
}

char SignOf(bool negative, const PrintfConversion& c)
{
    return negative ? '-' : c.plusSign ? '+' : c.spaceSign ? ' ' : '\0';
}

std::string_view SignText(const char& sign) { return sign ? std::string_view(&sign, 1) : std::string_view(); }

} // namespace

PrintfConversion PrintfConversion::Fixed(int precision)
{
    PrintfConversion c;
    c.precision = precision;
    return c;
}

PrintfConversion PrintfConversion::ZeroPadded(int width)
{
    PrintfConversion c;
    c.zeroPad = true;
    c.width = width;
    c.conversion = 'd';
    return c;
}

void AppendPrintf(std::string& out, const PrintfConversion& c, double value)
{
    switch (c.conversion)
    {
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': break;
    default: return;
    }
    if (AppendPlainShortFixed(out, c, value))
        return;
    if (!DoubleIsExact(c))
    {
        AppendByC(out, c, value);
        return;
    }
    const char sign = SignOf(std::signbit(value), c);
    if (!std::isfinite(value))
    {
        const bool upper = IsUpper(c.conversion);
        const char* word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // C fills an infinity or NaN with blanks, never with zeros.
        Pad(out, SignText(sign), word, c, false);
        return;
    }
    std::array<char, kDigitRoom> digits;
    char* end = FiniteDigits(digits.data(), digits.data() + digits.size(), c, std::fabs(value));
    if (IsUpper(c.conversion))
        std::replace(digits.data(), end, 'e', 'E');
    Pad(out, SignText(sign), std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())), c,
        c.zeroPad);
}

void AppendPrintf(std::string& out, const PrintfConversion& c, std::uint32_t bits)
{
    const bool isSigned = c.conversion == 'd' || c.conversion == 'i';
    if (!isSigned && !std::strchr("ouxX", c.conversion))
        return;
    // The argument as C converts it for "h" and "hh".
    std::uint32_t magnitude = bits;
    bool negative = false;
    if (isSigned)
    {
        const std::int32_t v = c.shortLength == 2   ? static_cast<signed char>(bits)
                               : c.shortLength == 1 ? static_cast<short>(bits)
                                                    : static_cast<std::int32_t>(bits);
        negative = v < 0;
        magnitude = negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    }
    else if (c.shortLength == 2)
        magnitude = static_cast<unsigned char>(bits);
    else if (c.shortLength == 1)
        magnitude = static_cast<unsigned short>(bits);

    const int base = c.conversion == 'o' ? 8 : (c.conversion == 'x' || c.conversion == 'X') ? 16 : 10;
    char raw[16];
    char* rawEnd = std::to_chars(raw, raw + sizeof raw, magnitude, base).ptr;
    if (c.conversion == 'X')
        std::transform(raw, rawEnd, raw, [](char d) { return d >= 'a' ? static_cast<char>(d - 'a' + 'A') : d; });
    std::string_view digits(raw, static_cast<std::size_t>(rawEnd - raw));
    // A precision of 0 prints no digit for 0.
    if (c.precision == 0 && magnitude == 0)
        digits = {};
    std::string body;
    const std::size_t minimum = c.precision > 0 ? static_cast<std::size_t>(c.precision) : 0;
    if (digits.size() < minimum)
        body.assign(minimum - digits.size(), '0');
    if (c.alternate && c.conversion == 'o' && body.empty() && (digits.empty() || digits[0] != '0'))
        body += '0';
    body.append(digits);

    char prefix[2] = {};
    std::string_view prefixText;
    if (isSigned)
    {
        prefix[0] = SignOf(negative, c);
        prefixText = SignText(prefix[0]);
    }
    else if (c.alternate && (c.conversion == 'x' || c.conversion == 'X') && magnitude != 0)
    {
        prefix[0] = '0';
        prefix[1] = c.conversion;
        prefixText = std::string_view(prefix, 2);
    }
    Pad(out, prefixText, body, c, c.zeroPad && c.precision < 0);
}

void AppendPrintf(std::string& out, const PrintfConversion& c, std::int32_t value)
{
    AppendPrintf(out, c, static_cast<std::uint32_t>(value));
}

void AppendPrintf(std::string& out, const PrintfConversion& c, std::string_view text)
{
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    if (c.precision >= 0)
        text = text.substr(0, static_cast<std::size_t>(c.precision));
    Pad(out, {}, text, c, false);
}

void AppendFixed(std::string& out, double value, int decimals)
{
    // The layouts' coordinates and depths, several in every record: the
    // conversion's fields need not be looked at.
    if (decimals >= 0 && AppendShortFixed(out, value, decimals))
        return;
    AppendPrintf(out, PrintfConversion::Fixed(decimals), value);
}

std::string FormatFixed(double value, int decimals)
{
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

std::string FormatZeroPadded(std::int32_t value, int digits)
{
    std::string text;
    AppendZeroPadded(text, value, digits);
    return text;
}

void AppendZeroPadded(std::string& out, std::int32_t value, int digits)
{
    // Clock and calendar fields, once per field of every record: short and
    // never negative.
    if (value >= 0 && value < 1000 && digits <= 3)
    {
        const int length = value >= 100 ? 3 : value >= 10 ? 2 : 1;
        if (digits > length)
            out.append(static_cast<std::size_t>(digits - length), '0');
        if (length == 3)
            out += static_cast<char>('0' + value / 100);
        if (length >= 2)
            out += static_cast<char>('0' + value / 10 % 10);
        out += static_cast<char>('0' + value % 10);
        return;
    }
    AppendPrintf(out, PrintfConversion::ZeroPadded(digits), value);
}

std::string PrintfConversionText(const PrintfConversion& c)
{
    std::string text = "%";
    if (c.leftAlign)
        text += '-';
    if (c.plusSign)
        text += '+';
    if (c.spaceSign)
        text += ' ';
    if (c.alternate)
        text += '#';
    if (c.zeroPad)
        text += '0';
    if (c.width > 0)
        text += std::to_string(c.width);
    if (c.precision >= 0)
        text += '.' + std::to_string(c.precision);
    text.append(static_cast<std::size_t>(std::clamp(c.shortLength, 0, 2)), 'h');
    text += c.conversion;
    return text;
}
