#pragma once
// Colour-scale texts (the `cscl` attribute of CAD objects):
//
//   below|value:RRGGBB|value:RRGGBB|...|above
//
// Tokens are split at every "|" (empty tokens kept, no trimming). The first
// and last are the colours below and above the range; each stop between is
// a number, one separator character and a hex colour word. A repeated value
// moves the second stop 0.00001 up, which gives a sharp step.

#include <string>

#include "cad/draw2d/InterpolateMap.h"

namespace Kve
{
/// Fewer than three tokens give an empty ramp. Throws hex_error or
/// hex_overflow for a bad colour text.
interpolate_map parse_colour_scale(const std::string& text);
/// The low 24 bits of the hex text as red, green, blue; alpha 1.
color hex_colour(const std::string& text);
} // namespace Kve
