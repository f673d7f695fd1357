/*
 * Adds a Help button and a window icon to a generator dialog, both chosen by resource id.
 */
#include "editor/GeneratorDialogFrame.h"

#include "editor/CMosvaneApp.h"
#include "ui/DialogControlHelpers.h"
#include "ui/KveResource.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace
{

constexpr int kIdHelp = 57670;
// Help topics of dialogs are numbered from here by their resource id.
constexpr unsigned kDialogHelpBase = 0x20000;

} // namespace

void AddGeneratorHelpAndIcon(QDialog& dialog, QDialogButtonBox& buttons, int dialogId, int iconId)
{
    QPushButton* help = buttons.addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    SetDlgItemId(help, kIdHelp);
    // The id is captured by value because the handler runs long after this function has returned.
    // Dialog 200 asks for topic 0x20000 + 200 = 131272. With the dialog as context, the connection
    // ends when it is destroyed.
    QObject::connect(help, &QPushButton::clicked, &dialog,
                     [dialogId] { CMosvaneApp::WinHelp(kDialogHelpBase + unsigned(dialogId)); });
    QIcon icon;
    for (int size : {Kve::kButtonSize16, Kve::kButtonSize32})
        icon.addPixmap(QPixmap::fromImage(Kve::DrawResourceImage(iconId, size)));
    dialog.setWindowIcon(icon);
}
