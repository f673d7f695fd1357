#pragma once
// Keeping windows where the user can see them. The monitors come from the
// user interface (the primary first, its top-left corner at 0, 0), so this
// stays free of any window system.

#include "core/WindowPlacement.h"

#include <vector>

namespace Kve
{

/// True when the point lies on one of the monitors.
bool IsPointOnScreen(const WindowPoint& point, const std::vector<WindowRect>& monitors);
/// When the rectangle's top-left corner lies on no monitor, shifts it onto
/// the primary screen: a negative left edge to 0, else a right edge at or
/// beyond the screen width back to that width; the same vertically. The
/// size is kept; a rectangle on a monitor is left as it is.
void KeepRectOnScreen(WindowRect& rect, const std::vector<WindowRect>& monitors);
/// Puts the rectangle wholly inside the monitor it starts on (the one
/// holding its top-left corner, else the one it overlaps most, else the
/// primary): narrowed and lowered to the monitor's size where larger, then
/// shifted inside. A rectangle inside its monitor is left as it is.
void FitRectInMonitor(WindowRect& rect, const std::vector<WindowRect>& monitors);

} // namespace Kve
