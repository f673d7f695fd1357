/*
 * Moves window rectangles back into view with plain coordinate arithmetic. KeepRectOnScreen acts
 * only when the top-left corner is off every monitor, and then Shift moves each axis;
 * FitRectInMonitor first picks a home monitor and then clamps each axis to it. With no monitors,
 * both leave the rectangle alone.
 */
#include "core/ScreenPlacement.h"

#include <algorithm>
#include <cstdint>

namespace Kve
{
namespace
{

// For an extent of 1920, -50..750 moves by 50 to 0..800, and 2000..2800 moves by -880 to
// 1120..1920.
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

void FitRectInMonitor(WindowRect& rect, const std::vector<WindowRect>& monitors)
{
    if (monitors.empty())
        return;
    const auto overlap = [&rect](const WindowRect& m) {
        const std::int64_t w = std::int64_t(std::min(rect.right, m.right)) - std::max(rect.left, m.left);
        const std::int64_t h = std::int64_t(std::min(rect.bottom, m.bottom)) - std::max(rect.top, m.top);
        // Both sides must be positive, since two negative ones would multiply to a positive area.
        return w > 0 && h > 0 ? w * h : 0;
    };
    const WindowRect* home = &monitors.front();
    std::int64_t most = 0;
    for (const WindowRect& m : monitors)
    {
        if (rect.left >= m.left && rect.left < m.right && rect.top >= m.top && rect.top < m.bottom)
        {
            home = &m;
            break;
        }
        // The strict comparison keeps the earlier monitor on a tie and the primary when nothing
        // overlaps.
        if (const std::int64_t area = overlap(m); area > most)
        {
            most = area;
            home = &m;
        }
    }
    const auto fit = [](std::int32_t& low, std::int32_t& high, std::int32_t from, std::int32_t to) {
        // On a monitor spanning 0..1920, 1800..2600 keeps its extent of 800 and starts at 1120.
        const std::int64_t extent = std::min<std::int64_t>(std::int64_t(high) - low, std::int64_t(to) - from);
        std::int64_t start = std::clamp<std::int64_t>(low, from, std::int64_t(to) - extent);
        low = static_cast<std::int32_t>(start);
        high = static_cast<std::int32_t>(start + extent);
    };
    fit(rect.left, rect.right, home->left, home->right);
    fit(rect.top, rect.bottom, home->top, home->bottom);
}

} // namespace Kve
