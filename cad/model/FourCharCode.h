#pragma once
// Four-character codes: the first character in the most significant byte,
// so "name" is 0x6E616D65 and codes order like their characters.

#include <cstdint>

namespace Kve::cad
{
constexpr std::uint32_t fourcc(const char (&text)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

/// The integer attribute of a root group that holds the next free object id.
inline constexpr std::uint32_t next_free_id_key = 1500;
} // namespace Kve::cad
