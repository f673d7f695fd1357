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
bool IndicatorOn(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on != False;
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
    return LockKeyStates{IndicatorOn(display, "Caps Lock"), IndicatorOn(display, "Num Lock"),
                         IndicatorOn(display, "Scroll Lock")};
#else
    return std::nullopt;
#endif
}

} // namespace Kve
