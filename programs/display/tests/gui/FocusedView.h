#pragma once
// The display follows the mouse only in the view that has the keyboard
// focus: tests that hover or drag show the frame, make it the active
// window and give the view the focus, as the user's click on it does.

#include <QApplication>
#include <QWidget>

namespace Kve::test
{

/// True when `view` has the focus afterwards. The frame's layout sizes the
/// view when it is shown: resize the view after this call.
inline bool ShowFocused(QWidget& frame, QWidget& view)
{
    frame.show();
    QApplication::setActiveWindow(&frame);
    view.setFocus(Qt::MouseFocusReason);
    return view.hasFocus();
}

} // namespace Kve::test
