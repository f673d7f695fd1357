#include "core/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Kve
{

namespace
{

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::optional<double> ReadTypedNumber(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string number(text);
    if (number.size() > 1 && number.front() == '+' && number[1] != '-')
        number.erase(0, 1);
    // One decimal mark, a comma standing for the point; a text with both
    // (or two of either) holds a group separator.
    std::size_t marks = 0;
    for (char& c : number)
    {
        if (c == ',')
            c = '.';
        if (c == '.')
            ++marks;
    }
    if (number.empty() || marks > 1 || number.front() == '+')
        return std::nullopt;
    // Only digits, a leading minus, the mark and an exponent: from_chars
    // would also take "inf", "nan" and hexadecimal forms.
    for (std::size_t at = 0; at < number.size(); ++at)
    {
        const char c = number[at];
        const bool sign = (c == '-' || c == '+') && (at == 0 || number[at - 1] == 'e' || number[at - 1] == 'E');
        if (!(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E' && !sign)
            return std::nullopt;
    }
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view TypedNumberRefusal()
{
    return "Please enter a number (digits with a decimal point or comma, no thousands separators).";
}

} // namespace Kve
