/*
 * Collects the available areas of the screens, primary first, lets FitRectInMonitor adjust the
 * window's frame rectangle, and applies only what changed.
 */
#include "ui/WindowInScreen.h"

#include "core/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Kve
{

void FitWindowInScreen(QWidget& window)
{
    std::vector<WindowRect> monitors;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen())
    {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : screens)
    {
        const QRect room = screen->availableGeometry();
        // QRect::right() is left + width - 1, so the +1 gives the outside edge: 1920 for a screen
        // 1920 wide at 0.
        monitors.push_back({room.left(), room.top(), room.right() + 1, room.bottom() + 1});
    }
    // (before the window is shown its frame is not known: no margins)
    const QRect frame = window.frameGeometry();
    // resize() takes the size without the frame: with a frame of 816 around 800, a fitted width of
    // 700 becomes 684.
    const int marginX = frame.width() - window.width();
    const int marginY = frame.height() - window.height();
    WindowRect rect{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
    FitRectInMonitor(rect, monitors);
    if (rect.right - rect.left != frame.width() || rect.bottom - rect.top != frame.height())
        window.resize(rect.right - rect.left - marginX, rect.bottom - rect.top - marginY);
    if (rect.left != frame.left() || rect.top != frame.top())
        window.move(rect.left, rect.top);
}

} // namespace Kve
