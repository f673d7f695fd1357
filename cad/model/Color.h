#pragma once
// An RGBA colour of the CAD model, the palettes and the drawing: four
// single-precision channels, each nominally in 0..1.

#include <cstdint>

namespace Kve
{
struct color {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    /// Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31; each channel
    /// times 255 in single precision, truncated, its low eight bits kept.
    std::uint32_t to_packed() const
    {
        return channel_byte(red) | channel_byte(green) << 8 | channel_byte(blue) << 16 |
               channel_byte(alpha) << 24;
    }

    /// The channel's byte: 255 times the channel, truncated toward zero,
    /// taken modulo 256 like the stored words have always been. Values
    /// outside the range of a 32-bit integer (and NaN) give 0 instead of an
    /// undefined conversion.
    static std::uint32_t channel_byte(float channel)
    {
        const float scaled = channel * 255.0f;
        if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
            return 0;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFu;
    }

    bool operator==(const color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const color& o) const { return !(*this == o); }
};
} // namespace Kve
