#include "core/ScreenPlacement.h"

#include <cstdint>

namespace Kve
{
namespace
{

void Shift(std::int32_t& low, std::int32_t& high, std::int32_t extent)
{
    std::int64_t by = 0;
    if (low < 0)
        by = -std::int64_t(low);
    else if (high >= extent)
        by = std::int64_t(extent) - high;
    low = static_cast<std::int32_t>(low + by);
    high = static_cast<std::int32_t>(high + by);
}

} // namespace

bool IsPointOnScreen(const WindowPoint& point, const std::vector<WindowRect>& monitors)
{
    for (const WindowRect& m : monitors)
        if (point.x >= m.left && point.x < m.right && point.y >= m.top && point.y < m.bottom)
            return true;
    return false;
}

void KeepRectOnScreen(WindowRect& rect, const std::vector<WindowRect>& monitors)
{
    if (monitors.empty() || IsPointOnScreen({rect.left, rect.top}, monitors))
        return;
    const WindowRect& primary = monitors.front();
    Shift(rect.left, rect.right, primary.right - primary.left);
    Shift(rect.top, rect.bottom, primary.bottom - primary.top);
}

} // namespace Kve
