/*
 * Supplies the replaceable warning function and the button row. Only Cancel is connected here; the
 * caller connects `accepted`, so it can check the input before closing.
 */
#include "programs/display/gui/DisplayDialogs.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

namespace Kve
{

DialogWarning& DisplayDialogWarning()
{
    // Returned by reference, so an assignment replaces it for later callers too.
    static DialogWarning warning = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QString(), text);
    };
    return warning;
}

QDialogButtonBox* MakeOkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace Kve
