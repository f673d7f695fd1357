#pragma once
// Positions stored as integers with a resolution. The resolution lives in
// three bits of a status word (mask 0x11800000) or, stored on its own, as a
// one-byte code (1 mm, 2 cm, 3 dm, 4 m, 5 extended height).
//
// Extended height: x in cm, y unused, z = (second * 32767 + third) cm, so
// that a height beyond the 16-bit range still fits two 16-bit values.

#include <array>
#include <cstdint>

namespace Kve::YWD2
{

inline constexpr std::uint32_t ResolutionCentimetre = 0;
inline constexpr std::uint32_t ResolutionDecimetre = 0x800000;
inline constexpr std::uint32_t ResolutionMetre = 0x1000000;
inline constexpr std::uint32_t ResolutionMillimetre = 0x10000000;
inline constexpr std::uint32_t ResolutionExtendedHeight = 0x1800000;
inline constexpr std::uint32_t ResolutionMask = 0x11800000;

struct Position
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    bool operator==(const Position&) const = default;
};

// In metres; a value that names no resolution gives (0, 0, 0).
Position DecodeOffset(std::int32_t a, std::int32_t b, std::int32_t c, std::uint32_t resolution);
// Adds the decoded triple to p; a value that names no resolution adds nothing.
void AddScaledOffset(Position& p, const std::int16_t v[3], std::uint32_t resolution);
// Encodes at the resolution or a coarser one when a value does not fit;
// returns the resolution used. At metre a value that still does not fit is
// saturated with its sign.
std::uint32_t EncodeOffset(double x, double y, double z, std::int32_t& a, std::int32_t& b,
                           std::int32_t& c, std::uint32_t resolution);
std::uint32_t EncodeOffset16(double x, double y, double z, std::int16_t& a, std::int16_t& b,
                             std::int16_t& c, std::uint32_t resolution);

std::uint32_t ResolutionFromCode(std::uint8_t code);
std::uint8_t ResolutionToCode(std::uint32_t resolution);

} // namespace Kve::YWD2
