/*
 * Turns attribute texts into numbers and compares attributes. The readers rest on std::from_chars,
 * which ignores the locale, so a decimal point is read the same everywhere. The comparisons build
 * on each other: the tolerant forms settle quoted texts first and leave the rest to the numeric
 * one.
 */
#include "geodesy/wkt/wkt_attribute.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Kve::geo2::wkt
{
namespace
{
// std::from_chars does not skip leading blanks itself, so both readers call this first.
std::string_view SkipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\v' || text[i] == '\f' || text[i] == '\r'))
        ++i;
    return text.substr(i);
}
} // namespace

std::int32_t wkt_text_to_int(std::string_view text)
{
    text = SkipBlanks(text);
    // std::from_chars takes a minus sign but refuses a plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Trailing text is no error, so "12abc" gives 12, while "abc" and "3000000000" both give 0.
    return result.ec == std::errc() ? value : 0;
}

double wkt_text_to_double(std::string_view text)
{
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return 0.0; // "--1" is no number
    }
    double value = 0.0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // As strtod: overflow gives infinity, underflow zero.
        const std::string copy(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
        // from_chars leaves value untouched when out of range. strtod needs a terminated string,
        // hence the copy, cut at the end of the number: "1e999" gives infinity.
        value = std::strtod(copy.c_str(), nullptr);
    }
    else if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

std::string wkt_attribute::written() const
{
    return kind == quoted ? "\"" + text + "\"" : text;
}

bool wkt_attribute::equals_numerically(const wkt_attribute& other) const
{
    if (kind != other.kind)
        return false;
    // The tolerance is absolute and the comparison strict: "1" matches "1.0000001" but not
    // "1.00001".
    if (kind == value)
        return std::fabs(wkt_text_to_double(text) - wkt_text_to_double(other.text)) <
               wkt_number_tolerance;
    return text == other.text;
}

bool wkt_attribute::equals_tolerantly(const wkt_attribute& other) const
{
    return equals_tolerantly(other, false);
}

bool wkt_attribute::equals_tolerantly(const wkt_attribute& other, bool compare_quoted) const
{
    if (kind != other.kind)
        return false;
    // The kinds already agree here, so a name such as "metre" matches "meter" unless the caller
    // asks for names to count.
    if (kind == quoted && !compare_quoted)
        return true;
    return equals_numerically(other);
}

} // namespace Kve::geo2::wkt
