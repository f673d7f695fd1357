/*
 * Edits one number, the display's refresh rate, on the dialog's own copy of the model. OK runs
 * TryAccept, which has the model check the text and closes the dialog only when there is no
 * objection. The caller reads the new rate through Model() after exec() has returned Accepted.
 */
#include "programs/display/gui/CDiaDspRefreshRate.h"

#include "programs/display/gui/DisplayDialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kve
{

CDiaDspRefreshRate::CDiaDspRefreshRate(QWidget* parent, const RefreshRateModel& start)
    : QDialog(parent), model_(start)
{
    setWindowTitle(QStringLiteral("Display Refresh Rate"));
    auto* group = new QGroupBox(QStringLiteral("&Refresh Rate"), this);
    // Six significant digits hide float noise: 0.1 held as a float widens to about 0.1000000015
    // and still shows as 0.1.
    edit_ = new QLineEdit(QString::number(static_cast<double>(model_.rate), 'g', 6), group);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_);
    row->addWidget(new QLabel(QStringLiteral("Hertz"), group));
    auto* note = new QLabel(QStringLiteral("Specify the refresh rate, how fast the display will refresh itself per "
                                           "second.\n\nNotice that higher rates will consume more processor capacity."),
                            group);
    note->setWordWrap(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(row);
    groupLayout->addWidget(note);
    auto* buttons = MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaDspRefreshRate::TryAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setFixedWidth(320);
}

void CDiaDspRefreshRate::TryAccept()
{
    const std::string message = model_.Accept(edit_->text().trimmed().toStdString());
    // An empty message means the model took the rate; otherwise the typed text stays in the field
    // to be corrected.
    if (!message.empty())
    {
        DisplayDialogWarning()(this, QString::fromStdString(message));
        return;
    }
    accept();
}

} // namespace Kve
