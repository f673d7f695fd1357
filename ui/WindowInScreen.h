#pragma once
// A top-level window kept wholly inside the screen it starts on: a size
// given in code or restored from the settings may be larger than a small
// screen, or lie partly beyond its edge.

class QWidget;

namespace Kve
{

/// Narrows, lowers and moves the window (frame included) into the
/// available area of its screen.
void FitWindowInScreen(QWidget& window);

} // namespace Kve
