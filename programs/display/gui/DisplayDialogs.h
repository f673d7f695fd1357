#pragma once
// Shared pieces of the display's dialogs: the OK/Cancel row and a warning
// that tests can catch instead of a modal box.

#include <QDialog>
#include <QString>

#include <functional>

class QDialogButtonBox;

namespace Kve
{

/// Shows a warning box; a test may replace it to record the text.
using DialogWarning = std::function<void(QWidget* parent, const QString& text)>;
DialogWarning& DisplayDialogWarning();

QDialogButtonBox* MakeOkCancel(QDialog* dialog);

} // namespace Kve
