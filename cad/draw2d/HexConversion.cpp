/*
 * Converts between 32-bit values and hexadecimal text.
 */
#include "cad/draw2d/HexConversion.h"

namespace Kve
{
namespace
{
std::uint32_t digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    throw hex_error();
}
} // namespace

std::uint32_t hex_to_uint(const std::string& text)
{
    // Eight digits of 4 bits fill the 32 bits exactly, so the loop cannot wrap; leading zeros
    // count towards the limit.
    if (text.size() > 8)
        throw hex_overflow();
    std::uint32_t value = 0;
    // "1F" runs 0, 1, then 1 * 16 + 15 = 31.
    for (char c : text)
        value = value * 16 + digit_value(c);
    return value;
}

std::string uint_to_hex(std::uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The body runs before the test so that 0 still yields "0".
    do {
        text.insert(text.begin(), digits[value & 15u]);
        value >>= 4;
    } while (value != 0);
    return text;
}
} // namespace Kve
