#pragma once
// In-memory rasters the canvases draw from and into. An `rgba_pixel` is four
// bytes blue, green, red, alpha (a little-endian 0xAARRGGBB word, not
// premultiplied); rows are packed top row first.

#include <cstdint>
#include <vector>

namespace Kve::canvas
{
struct rgba_pixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t alpha = 0;
};
static_assert(sizeof(rgba_pixel) == 4);

/// Premultiplied alpha, same byte order.
struct prgba_pixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t alpha = 0;
};
static_assert(sizeof(prgba_pixel) == 4);

struct rgb_pixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
};
static_assert(sizeof(rgb_pixel) == 3);

struct index_pixel {
    std::uint8_t index = 0;
};

/// Any raster with width, height, row stride and pixel memory; the
/// resolution (pixels per metre, 0 = none) sizes it on a canvas.
template <typename Pixel> class bitmap_i
{
public:
    virtual ~bitmap_i() = default;
    virtual std::uint32_t width() const = 0;
    virtual std::uint32_t height() const = 0;
    virtual std::int32_t stride() const { return static_cast<std::int32_t>(width() * sizeof(Pixel)); }
    virtual const Pixel* data() const = 0;
    virtual Pixel* data() = 0;

    double resolution_x = 0.0;
    double resolution_y = 0.0;
};

template <typename Pixel> class bitmap;

/// Owns width x height pixels, all bytes 0 at first. The pixel count is
/// computed in 32 bits and may not exceed 2^30 - 1 (std::length_error).
template <> class bitmap<rgba_pixel> : public bitmap_i<rgba_pixel>
{
public:
    bitmap(std::uint32_t width, std::uint32_t height);

    std::uint32_t width() const override { return columns; }
    std::uint32_t height() const override
    {
        return columns == 0 ? 0 : static_cast<std::uint32_t>(pixels.size() / columns);
    }
    const rgba_pixel* data() const override { return pixels.empty() ? nullptr : pixels.data(); }
    rgba_pixel* data() override { return pixels.empty() ? nullptr : pixels.data(); }

    std::vector<rgba_pixel> pixels;
    std::uint32_t columns = 0;
};
} // namespace Kve::canvas
