#include "programs/display/gui/LockKeyStates.h"

#include <QGuiApplication>
#include <QtGui/qtguiglobal.h>

#if defined(KVE_HAVE_X11) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Last: Xlib's macros (None, Bool, Status) would clash with Qt's names.
#include <X11/XKBlib.h>
#define KVE_LOCK_KEYS_FROM_X11 1
#endif

namespace Kve
{

#ifdef KVE_LOCK_KEYS_FROM_X11
namespace
{

/// The named indicator's state; false when the keymap has no such indicator.
bool IndicatorOn(Display* display, Atom indicator)
{
    Bool on = False;
    if (indicator == 0 || !XkbGetNamedIndicator(display, indicator, nullptr, &on, nullptr, nullptr))
        return false;
    return on != False;
}

/// The indicators' names, asked from the server once per connection.
const Atom* IndicatorNames(Display* display)
{
    static Display* known = nullptr;
    static Atom names[3] = {};
    if (known != display)
    {
        names[0] = XInternAtom(display, "Caps Lock", True);
        names[1] = XInternAtom(display, "Num Lock", True);
        names[2] = XInternAtom(display, "Scroll Lock", True);
        known = display;
    }
    return names;
}

} // namespace
#endif

std::optional<LockKeyStates> ReadLockKeyStates()
{
#ifdef KVE_LOCK_KEYS_FROM_X11
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const Atom* names = IndicatorNames(display);
    return LockKeyStates{IndicatorOn(display, names[0]), IndicatorOn(display, names[1]),
                         IndicatorOn(display, names[2])};
#else
    return std::nullopt;
#endif
}

} // namespace Kve
