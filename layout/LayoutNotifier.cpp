/*
 * Shows a layout problem through the shared notifier as a warning.
 */
#include "layout/LayoutNotifier.h"

#include "core/MessageNotifier.h"

void NotifyLayoutProblem(const std::string& message)
{
    Kve::ShowMessage(message, "Layout", Kve::kMbIconWarning);
}
