/*
 * Plain integer arithmetic without state, for cells, image boxes and tip positions. A tip is
 * placed in two steps: TipAutoPlacement picks the quadrant and TipTopLeft turns that number into a
 * corner.
 */
#include "programs/display/engine/MatrixGeometry.h"

#include <cstdlib>

namespace Kve
{

std::int32_t MouseCellOf(std::int32_t coordinate, std::int32_t cellSize)
{
    // With cells 8 wide, coordinates 1 to 7 give cell 1 and coordinate 8 gives cell 2.
    return coordinate <= 0 || cellSize <= 0 ? 0 : coordinate / cellSize + 1;
}

std::int32_t BrightnessLevel(std::int32_t brightness)
{
    return static_cast<std::int32_t>((brightness - 50) * 5.0);
}

std::int32_t ContrastLevel(std::int32_t contrast)
{
    // The cast cuts towards zero: 63 gives 24.7 and so 24, 37 gives -24.
    return static_cast<std::int32_t>((contrast - 50) * 1.9);
}

std::int32_t EffectBrightness(std::int32_t level)
{
    // An excessive level is not clamped but becomes neutral: 300 yields 0, not 255.
    return std::abs(level) > 255 ? 0 : level;
}

std::int32_t EffectContrast(std::int32_t level)
{
    return std::abs(level) > 100 ? 0 : level;
}

ImageBox ImageItemBox(std::int32_t x, std::int32_t y, std::int32_t percent, std::int32_t imageWidth,
                      std::int32_t imageHeight, std::int32_t areaWidth, std::int32_t areaHeight)
{
    ImageBox box{x, y, 0, 0};
    if (percent >= 1)
    {
        box.width = imageWidth * percent / 100;
        box.height = imageHeight * percent / 100;
        return box;
    }
    box.width = areaWidth - x;
    box.height = areaHeight - y;
    // For an 800 x 600 image at (100, 0) in a 500 x 400 area, -1 gives 400 x 300 and -2 gives 533
    // x 400, which may run past the area. The product is formed in 64 bits so that it cannot
    // overflow.
    if (percent == -1 && imageWidth > 0)
        box.height = static_cast<std::int32_t>(static_cast<std::int64_t>(imageHeight) * box.width / imageWidth);
    else if (percent == -2 && imageHeight > 0)
        box.width = static_cast<std::int32_t>(static_cast<std::int64_t>(imageWidth) * box.height / imageHeight);
    return box;
}

std::int32_t TipAutoPlacement(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t x, std::int32_t y)
{
    // A point exactly in the middle counts as upper left and gets placement 7.
    const bool below = y > clientHeight / 2;
    if (x > clientWidth / 2)
        return below ? 4 : 6;
    return below ? 5 : 7;
}

void TipTopLeft(std::int32_t placement, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::int32_t& left, std::int32_t& top)
{
    const std::int32_t leftOf = x - w - 10;
    const std::int32_t rightOf = x + 10;
    const std::int32_t above = y - h / 2 - 10;
    const std::int32_t under = y + h / 2 + 10;
    switch (placement)
    {
    case 0: left = leftOf; top = y; break;
    case 1: left = rightOf; top = y; break;
    case 2: left = x; top = above; break;
    case 3: left = x; top = under; break;
    case 4: left = leftOf; top = above; break;
    case 5: left = rightOf; top = above; break;
    case 6: left = leftOf; top = under; break;
    case 7: left = rightOf; top = under; break;
    // Placement 8 is not resolved here and opens at the point itself; pass TipAutoPlacement's
    // result instead.
    default: left = x; top = y; break;
    }
}

} // namespace Kve
