/*
 * Checks the pixel count before the vector allocates, then stores the column count from which
 * height() is derived.
 */
#include "cad/draw2d/Bitmap.h"

#include <stdexcept>

namespace Kve::canvas
{
namespace
{
constexpr std::uint32_t max_pixels = (1u << 30) - 1;

std::size_t checked_count(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t count = width * height; // the product the caller keeps inside 32 bits
    if (count > max_pixels)
        throw std::length_error("cannot create std::vector larger than max_size()");
    return count;
}
} // namespace

// With either side 0, columns is 0 too, so height() never divides by zero.
bitmap<rgba_pixel>::bitmap(std::uint32_t width, std::uint32_t height)
    : pixels(checked_count(width, height)), columns(height == 0 || width == 0 ? 0 : width)
{
}
} // namespace Kve::canvas
