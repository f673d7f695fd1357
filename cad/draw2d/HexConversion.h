#pragma once
// Unsigned 32-bit values as hexadecimal text (colour texts of colour scales).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Kve
{
class hex_error : public std::runtime_error
{
public:
    hex_error() : std::runtime_error("illegal character in hex conversion") {}
};

class hex_overflow : public std::runtime_error
{
public:
    hex_overflow() : std::runtime_error("value overflow in hex conversion") {}
};

/// Digits 0-9, A-F, a-f, at most eight of them; the empty text is 0. Throws
/// hex_overflow for more than eight characters, hex_error for any other
/// character.
std::uint32_t hex_to_uint(const std::string& text);
/// Upper-case digits, most significant first, no leading zeros ("0" for 0).
std::string uint_to_hex(std::uint32_t value);
} // namespace Kve
