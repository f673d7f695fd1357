/*
 * Prints numbers as short display texts, mostly through Printf and Fixed, which limit or pass on a
 * decimal count. Where a value is split into a whole and a smaller part, the part is compared with
 * its limit as it would print and carried before formatting, so minutes or seconds do not show 60.
 * Trailing zeros are removed from the finished text, not from the number. The symbol table is the
 * only lasting state: it is filled on first use and does not follow a later change of the system
 * language.
 */
#include "core/ValueTexts.h"

#include "core/TextFields.h"
#include "core/StringUtilities.h"
#include "platform/LocaleInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{

// Decimals are printed through "%.*f"; a count outside this range is a
// caller's mistake and must not reach the format.
int ClampDecimals(int decimals) { return std::clamp(decimals, 0, 20); }

// The attribute makes GCC and Clang check the arguments against the format at each call. It sits
// on a separate declaration because GCC rejects it in this position on a definition.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Kve::vformat_string(format, args);
    va_end(args);
    return text;
}

std::string Fixed(double value, int decimals) { return Printf("%.*f", ClampDecimals(decimals), value); }

// Width of a zero-padded minutes or seconds field: two digits, the point and
// the decimals.
int FieldWidth(int decimals) { return decimals > 0 ? decimals + 3 : 2; }

std::string ByteSize(double bytes, bool scaled)
{
    double value = bytes * (1.0 / 1024.0);
    // Rounding up keeps a small file from showing as empty: 1 byte counts as 1 kilobyte.
    if (!scaled)
        return Kve::GroupThousands(Printf("%.0f", std::ceil(value))) + "KB";
    const char* unit = "KB";
    // Each step divides only while the value is at least 1024. GB is the last unit, so larger
    // sizes simply get more digits, as in "2048.0GB".
    for (const char* next : {"MB", "GB"}) {
        if (value < 1024.0)
            break;
        value *= 1.0 / 1024.0;
        unit = next;
    }
    return Printf("%.1f", value) + unit;
}

std::string DegreesMinutes(double degrees, int decimals, int degreeDigits, char positive, char negative)
{
    decimals = ClampDecimals(decimals);
    const double a = std::fabs(degrees);
    double whole = std::floor(a);
    double minutes = (a - whole) * 60.0;
    // The limit lies half a printed step below 60: with 3 decimals it is 59.9995, from where
    // "%.3f" would give 60.000. So 52.99999999 degrees prints as 53 00.000.
    if (minutes >= 60.0 - 0.5 * std::pow(10.0, -decimals)) {
        minutes = 0.0;
        whole += 1.0;
    }
    // The sign is carried by the letter alone, as the digits come from the absolute value. The
    // width of the degrees is passed in: 2 for latitude, 3 for longitude.
    return Printf("%0*.0f %0*.*f %c", degreeDigits, whole, FieldWidth(decimals), decimals, minutes,
                  degrees >= 0 ? positive : negative);
}

} // namespace

std::string GetSymbolText(std::uint16_t languageId, int index)
{
    static const char* const western[] = {"\xA6", "\xA9", "\xAE", "\xB0", "\xB1", "\xDF",
                                          "\xDC", "\xFC", "\xD6", "\xF6", "\xB2"};
    static const char* const other[] = {"|", "(c)", "(r)", "deg", "+/-", "B", "UE", "ue", "OE", "oe", "2"};
    if (index < 0 || index > 10)
        return {};
    // The low byte drops the regional part of the id, so 0x0407 and 0x0807 both select case 7.
    switch (languageId & 0xFF) {
    case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 22: case 29:
        return western[index];
    default:
        return other[index];
    }
}

const std::string& GetSymbol(int index)
{
    // Initialisation of a local static runs once, even with several threads, and the returned
    // references stay valid until the program ends.
    static const std::array<std::string, 11> table = [] {
        std::array<std::string, 11> symbols;
        for (int i = 0; i < 11; ++i)
            symbols[i] = GetSymbolText(Kve::SystemDefaultLanguageId(), i);
        return symbols;
    }();
    static const std::string none;
    return index >= 0 && index < 11 ? table[index] : none;
}

char GetDecimalSeparator()
{
    const std::string separator = Kve::LocaleDecimalSeparator();
    return separator.empty() ? '.' : separator.front();
}

std::string FormatByteSize(std::uint32_t bytes, bool scaled) { return ByteSize(bytes, scaled); }

std::string FormatByteSize64(std::uint64_t bytes, bool scaled)
{
    // An export lists a size each time its records change file, hundreds of
    // thousands in a long run: a byte count over a power of 1024 is an exact
    // binary fraction, so its one decimal is rounded in integers as printf
    // rounds it (to nearest, ties to even), without a float conversion.
    if (!scaled || bytes >= (std::uint64_t(1) << 53))
        return ByteSize(static_cast<double>(bytes), scaled);
    // The unit is chosen on the exact byte count, with the same limits of 1024 as in ByteSize;
    // below 1024 bytes the text is a fraction such as "0.5KB".
    int shift = 10;
    const char* unit = "KB";
    if (bytes >= (std::uint64_t(1) << 30)) {
        shift = 30;
        unit = "GB";
    } else if (bytes >= (std::uint64_t(1) << 20)) {
        shift = 20;
        unit = "MB";
    }
    // Below 2^53 the product fits 64 bits. 1280 bytes give 12800: 12 tenths and a rest of 512,
    // exactly half, so the even 12 stays and "1.2KB" results. 1792 bytes give 17 tenths with the
    // same rest, and the odd 17 goes up to "1.8KB".
    const std::uint64_t tenths = bytes * 10;
    std::uint64_t rounded = tenths >> shift;
    const std::uint64_t rest = tenths & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1)))
        ++rounded;
    std::string text = std::to_string(rounded / 10);
    text += '.';
    text += static_cast<char>('0' + rounded % 10);
    text += unit;
    return text;
}

std::string FormatByteCount(double bytes)
{
    // Fractions are cut, not rounded, so 1023.9 stays "1023 bytes". The lower bound keeps the cast
    // within the range of long long.
    if (bytes < 1024.0)
        return Printf("%lld bytes", static_cast<long long>(std::trunc(std::max(bytes, -9.0e18))));
    static const char* const units[] = {"KB", "MB", "GB"};
    int unit = -1;
    while (bytes >= 1024.0 && unit < 2) {
        bytes /= 1024.0;
        ++unit;
    }
    return Printf("%.1f %s", bytes, units[unit]);
}

std::string FormatMemorySize(std::int32_t bytes)
{
    // The comparison is strict: exactly 1048576 bytes still print as "1024.00 KB". Negative counts
    // fall through to "B".
    if (bytes > 0x100000)
        return Printf("%.2f %s", bytes * (1.0 / 1048576.0), "MB");
    if (bytes > 1023)
        return Printf("%.2f %s", bytes * (1.0 / 1024.0), "KB");
    return Printf("%.2f %s", static_cast<double>(bytes), "B");
}

std::string FormatDistance(double nauticalMiles, int decimals, int unit)
{
    // Chosen before the unit is settled, so the count follows the nautical miles even when metres
    // are printed: 0.5 gives one decimal and "926.0 m".
    if (decimals == -1)
        decimals = AutoDecimals(nauticalMiles);
    if (unit == DistanceAutomatic)
        unit = nauticalMiles < 0.54 ? DistanceMetres : DistanceNauticalMiles;
    switch (unit) {
    case DistanceNauticalMiles: return Fixed(nauticalMiles, decimals) + " NM";
    case DistanceMetres: return Fixed(nauticalMiles * 1852.0, decimals) + " m";
    case DistanceKilometres: return Fixed(nauticalMiles * 1.852, decimals) + " km";
    default: return {};
    }
}

std::string FormatValueWithUnit(double value, int decimals, const std::string& unit)
{
    if (decimals == -1)
        decimals = AutoDecimals(value);
    return Fixed(value, decimals) + " " + unit;
}

std::string FormatAngle(double degrees, int decimals)
{
    double folded = degrees;
    // fmod of an infinity is NaN, so the fold is skipped to keep the infinity visible.
    if (std::isfinite(folded)) {
        folded = std::fmod(folded, 360.0);
        if (folded < 0.0)
            folded += 360.0;
        // Adding 360 to a tiny negative angle such as -1e-20 rounds to exactly 360; this brings it
        // back to 0.
        if (folded >= 360.0)
            folded -= 360.0;
    }
    return Fixed(folded, decimals) + GetSymbol(3);
}

// The sign is ignored: 0.05 and -0.05 both give 2. The count stops at 6 however small the value
// is, and from 1 upwards no decimals are used.
int AutoDecimals(double value)
{
    if (value == 0.0)
        return 1;
    const double a = std::fabs(value);
    if (a < 1e-5) return 6;
    if (a < 1e-4) return 5;
    if (a < 0.001) return 4;
    if (a < 0.01) return 3;
    if (a < 0.1) return 2;
    if (a < 1.0) return 1;
    return 0;
}

std::string FormatLatitude(double degrees, int decimals) { return DegreesMinutes(degrees, decimals, 2, 'N', 'S'); }

std::string FormatLongitude(double degrees, int decimals) { return DegreesMinutes(degrees, decimals, 3, 'E', 'W'); }

std::string FormatLatLong(double latitude, double longitude, int decimals)
{
    return FormatLatitude(latitude, decimals) + "  " + FormatLongitude(longitude, decimals);
}

std::string FormatDms(double degrees, int decimals, bool latitude)
{
    decimals = ClampDecimals(decimals);
    const char letter = degrees >= 0 ? (latitude ? 'N' : 'E') : (latitude ? 'S' : 'W');
    const double a = std::fabs(degrees);
    double d = std::floor(a);
    const double m = (a - d) * 60.0;
    double wholeMinutes = std::floor(m);
    double s = (m - wholeMinutes) * 60.0;
    // Seconds come first because their carry can fill the minutes. 52.9999999 degrees with 2
    // decimals leaves 59.99964 seconds, above the limit of 59.995; they become 0, the minutes
    // reach 60, and the result is 53 degrees.
    if (s >= 60.0 - 0.5 * std::pow(10.0, -decimals)) {
        s = 0.0;
        wholeMinutes += 1.0;
    }
    if (wholeMinutes >= 60.0) {
        wholeMinutes -= 60.0;
        d += 1.0;
    }
    return Printf("%2.0f;%02.0f;%0*.*f%c", d, wholeMinutes, FieldWidth(decimals), decimals, s, letter);
}

std::string FormatChainage(double kilometres, int decimals)
{
    decimals = ClampDecimals(decimals);
    // One tenth of a kilometre is a hundred metres: 1.2345 gives 12 hundreds and a rest of 34.5,
    // printed as "12+34.5".
    const double hundreds = std::trunc(kilometres * 10.0);
    double rest = std::fabs(kilometres) * 1000.0 - std::fabs(hundreds) * 100.0;
    // Whole hundreds print as an integer: never "-0" for a value just below 0.
    long long h = std::isfinite(hundreds) ? static_cast<long long>(std::clamp(hundreds, -9.0e18, 9.0e18)) : 0;
    // Metres that would print as 100 belong to the next hundred.
    const double scale = std::pow(10.0, decimals);
    if (std::round(rest * scale) / scale >= 100.0)
    {
        // The rest is usually just under 100, so the difference is negative and becomes 0. 1.29996
        // with one decimal has a rest of 99.96 and prints as "13+00.0".
        rest = std::max(0.0, rest - 100.0);
        h += kilometres < 0 ? -1 : 1;
    }
    // The separator repeats the sign, which keeps it visible when the hundreds are 0: -0.05 prints
    // as "0-50.0".
    return Printf("%lld%c%0*.*f", h, kilometres < 0 ? '-' : '+', FieldWidth(decimals), decimals, rest);
}

std::string ToBinaryString(std::uint32_t value)
{
    std::string digits;
    // The body runs before the test, so 0 still yields one digit. Digits come lowest first and are
    // put in front: 5 builds "1", "01", "101".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + (value & 1u)));
        value >>= 1;
    } while (value != 0);
    return digits;
}

void TrimTrailingZeros(std::string& text, int minDecimals)
{
    std::size_t separator = text.rfind(GetDecimalSeparator());
    // Texts printed with a point are still found when the locale uses another separator. Without
    // either mark the text is left alone, which protects the zeros of "100".
    if (separator == std::string::npos)
        separator = text.rfind('.');
    if (separator == std::string::npos)
        return;
    std::size_t end = text.size();
    while (end > separator + 1 && text[end - 1] == '0')
        --end;
    const std::size_t kept = end - separator - 1;
    // Puts back zeros cut too far: "1.5000" with a minimum of 2 becomes "1.50". The min() stops
    // resize from lengthening a short text with null characters.
    if (minDecimals > 0 && kept < static_cast<std::size_t>(minDecimals)) {
        text.resize(std::min(text.size(), separator + 1 + static_cast<std::size_t>(minDecimals)));
        return;
    }
    text.resize(kept == 0 ? separator : end);
}

std::string FormatDoubleTrimmed(double value, int minDecimals)
{
    std::string text = Printf("%.10f", value);
    TrimTrailingZeros(text, minDecimals);
    return text;
}

std::string FormatFloatTrimmed(float value, int minDecimals)
{
    // Six decimals hide the noise of single precision: 0.1f prints as 0.100000, where ten would
    // show 0.1000000015 and leave nothing to trim.
    std::string text = Printf("%.6f", static_cast<double>(value));
    TrimTrailingZeros(text, minDecimals);
    return text;
}

void RoundNumberText(std::string& text, int decimals)
{
    // Text that does not qualify is left exactly as it was, including whole numbers without a
    // point.
    if (decimals < 0 || text.find('.') == std::string::npos || !IsNumberText(text.c_str()))
        return;
    // The float step can change long numbers before they are rounded: "16777217.0" with one
    // decimal becomes "16777216.0".
    const float value = static_cast<float>(std::atof(text.c_str()));
    text = Fixed(value, decimals);
}
