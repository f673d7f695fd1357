#pragma once
// The named colours of the colour pickers in four palettes (palette 1 is
// the base; the S-52 colour cells pick one of 0-3), and the sixteen
// standard colours. Values are COLORREF: 0x00BBGGRR, red in the low byte.

#include <cstdint>
#include <string>

using COLORREF = std::uint32_t;

/// Index 0-23; an index outside gives the fallback entry, a palette outside
/// 0-3 gives 0.
COLORREF GetColourTableEntry(int index, int palette);
/// "Black", "White", … ; empty for an index outside 0-23.
std::string GetColourName(int index);
/// Palette 1 of the table.
COLORREF GetColourRgb(int index);
/// The sixteen standard colours; 16 and above wrap, a negative index gives 0.
COLORREF GetStandardColour(int index);
