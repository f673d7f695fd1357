#pragma once
// The two fixed colour palettes: 16 entries (the one in use for survey-line
// colour indexes) and 256 entries. A palette colour is the entry's
// 0xRRGGBB value, each channel divided by 255 in single precision, alpha 1.

#include <cstdint>
#include <functional>

#include "cad/model/Color.h"

namespace Kve
{
/// Throws std::out_of_range "ega_color: palette index must be 0..15".
color ega_color(unsigned index);
color ega_color(unsigned index, const color& fallback);
std::uint32_t ega_rgb(unsigned index);
std::uint32_t ega_rgb(unsigned index, std::uint32_t fallback);

/// Throws std::out_of_range "vga_color: palette index must be 0..255".
color vga_color(unsigned index);
color vga_color(unsigned index, const color& fallback);
std::uint32_t vga_rgb(unsigned index);
std::uint32_t vga_rgb(unsigned index, std::uint32_t fallback);

/// The entry with the smallest squared RGB distance (single precision,
/// alpha ignored); an exact match at once, ties to the lower index; 0 for
/// a count of 0 or less.
unsigned nearest_palette_index(const color& c, int count, const std::function<color(unsigned)>& palette);
unsigned nearest_ega_index(const color& c);
unsigned nearest_vga_index(const color& c);
} // namespace Kve
