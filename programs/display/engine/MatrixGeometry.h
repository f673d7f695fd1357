#pragma once
// The arithmetic of the display's character-cell matrix: the mouse cell,
// the placement of an image item and its brightness and contrast levels,
// and where the tip window opens next to a point.

#include <cstdint>

namespace Kve
{

struct CellSize
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// The 1-based cell of a coordinate; 0 when the coordinate or the cell size is 0 or less.
std::int32_t MouseCellOf(std::int32_t coordinate, std::int32_t cellSize);

/// Brightness 0-100 as a level of -250..250, contrast 0-100 as -95..95 (truncated).
std::int32_t BrightnessLevel(std::int32_t brightness);
std::int32_t ContrastLevel(std::int32_t contrast);
/// The levels the effect uses: a brightness beyond 255 or a contrast beyond 100 counts as 0.
std::int32_t EffectBrightness(std::int32_t level);
std::int32_t EffectContrast(std::int32_t level);

struct ImageBox
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// Where an image item goes: at the cell's corner (x, y), `percent` of its
/// size (1 or more), else filling the rest of the area, -1 keeping the
/// aspect by the width, -2 by the height.
ImageBox ImageItemBox(std::int32_t x, std::int32_t y, std::int32_t percent, std::int32_t imageWidth,
                      std::int32_t imageHeight, std::int32_t areaWidth, std::int32_t areaHeight);

/// The tip window's placement towards the middle of its parent (4 to 7).
std::int32_t TipAutoPlacement(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t x, std::int32_t y);
/// The top-left corner of a tip window of size (w, h) at a point for a placement (8: automatic).
void TipTopLeft(std::int32_t placement, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::int32_t& left, std::int32_t& top);

} // namespace Kve
