#pragma once
// RGB colours (0x00BBGGRR) as the editor's grids show and read them:
// "RGB(r,g,b)".

#include <cstdint>
#include <string>

std::string RgbColourText(std::int32_t rgb);
/// False, leaving `rgb` alone, for a text that is no "RGB(r,g,b)" with
/// parts from 0 to 255.
bool ReadRgbColourText(const std::string& text, std::int32_t& rgb);
