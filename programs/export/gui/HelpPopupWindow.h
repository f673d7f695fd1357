#pragma once
// The Qt view of a help pop-up: a frameless window in the pop-up's
// colours with its top centre at the pop-up's point. A click anywhere or a
// key closes it, and it deletes itself when closed.
#include "programs/export/engine/HelpPopup.h"

class QWidget;

namespace HelpPopupWindow {
// Pixels a margin of -1 stands for.
constexpr int kDefaultMargin = 8;
// Shows the pop-up (owned by `parent` when given) and returns it.
QWidget* Show(const HelpPopup& popup, QWidget* parent = nullptr);
}  // namespace HelpPopupWindow
