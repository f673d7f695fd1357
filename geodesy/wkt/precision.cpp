/*
 * Turns a double into WKT number text in two stages. A policy first chooses the decimals and
 * notation from the absolute value, by magnitude bands or from a unit's tolerance. Then the shared
 * `format_number` limits that count, prints through `std::to_chars` and trims fixed text. No state
 * is kept between calls.
 */
#include "geodesy/wkt/precision.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace Kve::geo2::wkt
{
namespace
{
constexpr double kZero = 1e-16;
constexpr double kLengthTolerance = 1e-4;                  // metre
constexpr double kTimeTolerance = 5e-7;                    // second
constexpr double kAngleTolerance = 1.5696105811844188e-11; // radian

// The tests run upwards, so each relies on the ones before. Exactly 1e-5 gets 12 decimals and
// exactly 1e8 gets 4, matching the fixed range in `notation_for`.
std::int32_t BalancedDecimals(double m)
{
    if (m <= kZero)
        return 12;
    if (m < 1e-5)
        return 8;
    if (m <= 1.0)
        return 12;
    if (m <= 1000.0)
        return 10;
    if (m <= 100000.0)
        return 6;
    if (m <= 1e8)
        return 4;
    return 8;
}
} // namespace

number_format precision::notation_for(double value) const
{
    const double m = std::fabs(value);
    if (m <= kZero)
        return {0, number_notation::fixed};
    const bool scientific = m < 1e-5 || m > 1e8;
    return {decimals(m), scientific ? number_notation::scientific : number_notation::fixed};
}

std::int32_t balanced_precision::decimals(double magnitude) const
{
    return BalancedDecimals(magnitude) + extra_decimals();
}

std::int32_t unit_based_precision::decimals(double magnitude) const
{
    if (unit_type_ == 0 || unit_type_ == 10)
        return BalancedDecimals(magnitude) + extra_decimals();
    double tolerance = kAngleTolerance;
    if (unit_type_ == 1 || unit_type_ == 11)
        tolerance = kLengthTolerance;
    else if (unit_type_ == 4 || unit_type_ == 14)
        tolerance = kTimeTolerance;
    // Rounds down, so the last decimal is no finer than the tolerance: a foot (0.3048) gives 3.484
    // - 0.5 = 2.984, hence 3. A unit smaller than its tolerance gives a negative count.
    const double count = std::round(-std::log10(tolerance / factor_) - 0.5);
    // A factor of 0, a negative or a non-finite one gives no sensible count.
    if (!std::isfinite(count))
        return BalancedDecimals(magnitude) + extra_decimals();
    return static_cast<std::int32_t>(std::clamp(count, -1000.0, 1000.0)) + extra_decimals();
}

std::string format_number(double value, const precision& policy)
{
    // Negated so that NaN, which fails every comparison, enters here too; negative zero loses its
    // sign.
    if (!(std::fabs(value) > kZero))
    {
        if (std::isnan(value))
            return "nan";
        return "0";
    }
    const number_format format = policy.notation_for(value);
    // A negative count writes no decimals; more than 400 say nothing more
    // about a double and would only grow the text.
    const int decimals = std::clamp(format.decimals, 0, 400);
    // Fixed notation ends at 1e8, so sign, nine digits, point and 400 decimals fit.
    std::array<char, 512> buffer{};
    const auto style = format.notation == number_notation::scientific
                           ? std::chars_format::scientific
                           : std::chars_format::fixed;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, style, decimals);
    std::string text(buffer.data(), result.ec == std::errc() ? result.ptr : buffer.data());
    // Without a point, trimming would turn 1500 into 15; in scientific text it would eat the
    // exponent, e-10 becoming e-1.
    if (format.notation == number_notation::fixed && text.find('.') != std::string::npos)
    {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string format_number(double value, std::int32_t decimals, std::int32_t extra_decimals)
{
    if (decimals >= 0)
        return format_number(value, fixed_precision(decimals));
    return format_number(value, balanced_precision(extra_decimals));
}

} // namespace Kve::geo2::wkt
