/*
 * Splits decimal degrees into sexagesimal fields, rounds them with carries, prints them, and
 * converts to and from packed numbers. A sexagesimal_angle holds magnitudes plus a sign flag, so
 * output code must add the sign or hemisphere letter itself. Each unit has a whole field and a
 * decimal value, and rounding keeps the two in step only for the chosen level. Converting to a
 * packed form therefore splits first, rounds at the level of its smallest unit, then joins the
 * fields and restores the sign.
 */
#include "geodesy/definitions/angle_text.h"

#include <boost/format.hpp>

#include <cmath>

namespace Kve::geo2
{

namespace
{

/// Nudge before truncating 100·x or 10000·x: a packed value such as -17.4
/// is stored just below its decimal text, and a plain truncation would lose
/// a whole minute (the EPSG dataset reader nudges the same way).
constexpr double packed_nudge = 5e-16;

// Cuts towards zero, so the degrees, minutes and seconds of a negative packed value all come out
// negative or zero and can simply be added.
double truncated(double x) { return std::trunc(x); }

// The nudge is relative, so it moves either sign away from zero and leaves zero alone.
double nudged(double x) { return x + x * packed_nudge; }

double pow10(std::int32_t n) { return n == 2 ? 100.0 : std::pow(10.0, n); }

// Halves go away from zero. The result can reach the next unit (59.9996 with f = 1000 gives 60),
// so callers must check for a carry.
double round_to(double x, double f)
{
    const double sign = x >= 0 ? 1.0 : -1.0;
    return std::round(std::fabs(x) * f) * sign / f;
}

std::string dms_half(const sexagesimal_angle& a, bool latitude)
{
    // The fields carry no sign, so the letter alone shows it.
    const char* hemisphere = latitude ? (a.negative ? "S" : "N") : (a.negative ? "W" : "E");
    // The format rounds seconds to three decimals without a carry: 59.9996 prints as 60.000 unless
    // the angle was rounded first.
    return (boost::format("%1$3d\xC2\xB0%2$02d'%3$06.3f\"%4$s") % a.degrees % a.minutes %
            a.seconds_value % hemisphere)
        .str();
}

std::u16string widened(const std::string& utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // In UTF-8 the lead byte C2 is followed by a byte equal to the code point, so the degree
        // sign C2 B0 becomes 00B0. Other bytes are widened singly, which is right only for ASCII.
        if (c == 0xC2 && i + 1 < utf8.size())
            out += static_cast<char16_t>(static_cast<unsigned char>(utf8[++i]));
        else
            out += static_cast<char16_t>(c);
    }
    return out;
}

} // namespace

// The value must be finite and its whole degrees must fit 32 bits.
sexagesimal_angle::sexagesimal_angle(double value)
{
    degrees_value = std::fabs(value);
    degrees = static_cast<std::uint32_t>(std::floor(degrees_value));
    // Minutes and seconds both come from this one count of millionths of an arc second, so they
    // agree. It stays below 3,600,000,000, which fits an unsigned 32-bit integer but not a signed
    // one. For 10.2578125 it is 928,125,000: 15 minutes and 28.125 seconds.
    const auto micro = static_cast<std::uint32_t>((degrees_value - degrees) * 60 * 60 * 1000000.0);
    seconds_value = (micro % 60000000u) / 1000000.0;
    seconds = static_cast<std::uint32_t>(seconds_value);
    minutes_value = micro / 60000000.0;
    minutes = static_cast<std::uint32_t>(minutes_value);
    // The tolerance keeps tiny negative noise from turning into S, W or a minus sign.
    negative = value < -1e-10;
}

// Rounds all three decimal values, but only the one chosen by level updates its whole field and
// carries. At level 3 with three decimals, 29° 59' 59.9996" becomes 30° 0' 0".
void round_sexagesimal(sexagesimal_angle& a, std::int32_t decimals, std::int32_t level)
{
    const double f = pow10(decimals);
    a.seconds_value = round_to(a.seconds_value, f);
    if (a.seconds_value >= 60)
    {
        a.seconds_value = 0;
        if (level == 3)
        {
            a.seconds = 0;
            if (++a.minutes == 60)
            {
                a.minutes = 0;
                ++a.degrees;
            }
            if (a.degrees >= 360)
                a.degrees = 0;
        }
    }
    else if (level == 3)
        a.seconds = a.seconds_value >= 59.5 ? 0 : static_cast<std::uint32_t>(a.seconds_value + 0.5);

    a.minutes_value = round_to(a.minutes_value, f);
    if (a.minutes_value >= 60)
    {
        // Reset at any level, but only level 2 passes the carry on to the degrees.
        a.minutes_value = 0;
        if (level == 2)
        {
            a.minutes = 0;
            if (++a.degrees == 360)
                a.degrees = 0;
        }
    }
    else if (level == 2)
        a.minutes = a.minutes_value >= 59.5 ? 0 : static_cast<std::uint32_t>(a.minutes_value + 0.5);

    a.degrees_value = round_to(a.degrees_value, f);
    if (a.degrees_value >= 360)
    {
        a.degrees_value = 0;
        if (level == 1)
            a.degrees = 0;
    }
    else if (level == 1)
        a.degrees = a.degrees_value >= 359.5 ? 0 : static_cast<std::uint32_t>(a.degrees_value + 0.5);
}

sexagesimal_position rounded(const sexagesimal_position& position, std::int32_t decimals,
                             std::int32_t level)
{
    sexagesimal_position out = position;
    round_sexagesimal(out.longitude, decimals, level);
    round_sexagesimal(out.latitude, decimals, level);
    return out;
}

void truncation_bias(sexagesimal_angle& a, std::int32_t decimals)
{
    // With two decimals half is 0.005: 59.999 seconds drops to 59.994 and later rounds to 59.99
    // instead of carrying. Use the same decimals in both steps and apply the bias once.
    const double half = 0.5 / pow10(decimals);
    for (double* v : {&a.degrees_value, &a.minutes_value, &a.seconds_value})
        if (*v > half)
            *v -= half;
}

sexagesimal_position truncation_biased(const sexagesimal_position& position, std::int32_t decimals)
{
    sexagesimal_position out = position;
    truncation_bias(out.longitude, decimals);
    truncation_bias(out.latitude, decimals);
    return out;
}

std::string format_lat_lon_dms(const sexagesimal_position& p)
{
    return dms_half(p.latitude, true) + " " + dms_half(p.longitude, false);
}

std::string format_lon_lat_dms(const sexagesimal_position& p)
{
    return dms_half(p.longitude, false) + " " + dms_half(p.latitude, true);
}

std::u16string format_lat_lon_dms_wide(const sexagesimal_position& p)
{
    return widened(format_lat_lon_dms(p));
}

std::u16string format_lon_lat_dms_wide(const sexagesimal_position& p)
{
    return widened(format_lon_lat_dms(p));
}

// For 17.4030 the parts are d = 17, m = 1740 - 1700 = 40 and s = 174030 - 174000 = 30, giving
// 17.675. Minutes or seconds of 60 and more are not refused.
double packed_dms_to_degrees(double value)
{
    const double x = nudged(value);
    const double d = truncated(x);
    const double m = truncated(100.0 * x) - 100.0 * d;
    const double s = 10000.0 * x - (100.0 * m + 10000.0 * d);
    return s / 3600.0 + (m / 60.0 + d);
}

double packed_dms_integer_to_degrees(double value)
{
    const double x = nudged(value);
    const double d = truncated(x / 10000.0);
    const double m = truncated(x / 100.0) - 100.0 * d;
    const double s = x - (100.0 * m + 10000.0 * d);
    return s / 3600.0 + (m / 60.0 + d);
}

// Needs no nudge: the minutes are not truncated, so a tiny storage error stays tiny. 17.405 gives
// 40.5 minutes, hence 17.675.
double packed_dm_to_degrees(double x)
{
    const double d = truncated(x);
    return (100.0 * x - 100.0 * d) / 60.0 + d;
}

double packed_dm_integer_to_degrees(double x)
{
    const double d = truncated(x / 100.0);
    return (x - 100.0 * d) / 60.0 + d;
}

double degrees_to_packed_dms(double degrees, std::int32_t decimals)
{
    sexagesimal_angle a(degrees);
    // Rounding before joining lets 60 seconds carry, so the packed digits never show 60; decimals
    // counts those of the seconds.
    round_sexagesimal(a, decimals, 3);
    const double result = a.minutes / 100.0 + a.degrees + a.seconds_value / 10000.0;
    return a.negative ? -result : result;
}

double degrees_to_packed_dms_integer(double degrees, std::int32_t decimals)
{
    // The rounding came before the scaling, so the product may carry binary noise and need not be
    // an exact integer.
    return degrees_to_packed_dms(degrees, decimals) * 10000.0;
}

double degrees_to_packed_dm(double degrees, std::int32_t decimals)
{
    sexagesimal_angle a(degrees);
    round_sexagesimal(a, decimals, 2);
    // Uses the decimal minutes, whose carry at level 2 has already reached the degrees: 10.99999
    // with two decimals gives 11.0.
    const double result = a.minutes_value / 100.0 + a.degrees;
    return a.negative ? -result : result;
}

double degrees_to_packed_dm_integer(double degrees, std::int32_t decimals)
{
    return degrees_to_packed_dm(degrees, decimals) * 100.0;
}

} // namespace Kve::geo2
