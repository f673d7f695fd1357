/*
 * Offers three window modes, with a percentage beside the second and a colour beside the third. A
 * click on a mode button writes model_.mode at once, and UpdateControls then enables the fields
 * the model allows. Colour and percentage are read from their widgets only in TryAccept. Since
 * model_ is the dialog's own copy, the caller takes the values over after an accepted exec().
 */
#include "programs/display/gui/CDiaDspTransparency.h"

#include "programs/display/gui/CCmbS52ColorSelector.h"
#include "programs/display/gui/DisplayDialogs.h"
#include "ui/CCmbColorSelector.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Kve
{

CDiaDspTransparency::CDiaDspTransparency(QWidget* parent, const TransparencyModel& start, int colourColumn)
    : QDialog(parent), model_(start)
{
    setWindowTitle(QStringLiteral("Display Transparency"));
    auto* group = new QGroupBox(QStringLiteral("Opaque / Transparent Mode"), this);
    const char* texts[3] = {"Normal Window", "Transparent Window", "Transparent Background"};
    auto* grid = new QGridLayout(group);
    for (int mode = 0; mode < 3; ++mode)
    {
        modes_[mode] = new QRadioButton(QString::fromLatin1(texts[mode]), group);
        grid->addWidget(modes_[mode], mode, 0);
        // clicked comes from a click, not from setChecked(), so checking the start button below
        // does not write to the model.
        connect(modes_[mode], &QRadioButton::clicked, this, [this, mode] {
            model_.mode = mode;
            UpdateControls();
        });
    }
    percentLabel_ = new QLabel(QStringLiteral("Percentage:"), group);
    percent_ = new QLineEdit(QString::number(model_.percent), group);
    percentUnit_ = new QLabel(QStringLiteral("%"), group);
    // The grid row is the mode number: the percentage stands beside mode 1, the colour beside mode
    // 2.
    grid->addWidget(percentLabel_, 1, 1);
    grid->addWidget(percent_, 1, 2);
    grid->addWidget(percentUnit_, 1, 3);
    colourLabel_ = new QLabel(QStringLiteral("Color:"), group);
    s52_ = new CCmbS52ColorSelector(colourColumn, group);
    rgb_ = new CCmbColorSelector(group);
    grid->addWidget(colourLabel_, 2, 1);
    // Both selectors take the same grid cells; the model's answers below decide which is visible.
    grid->addWidget(s52_, 2, 2, 1, 2);
    grid->addWidget(rgb_, 2, 2, 1, 2);
    if (model_.RgbComboShown())
        rgb_->SelectColor(model_.rgbColour);
    if (model_.S52ComboShown())
        s52_->SelectColor(model_.s52Index);
    s52_->setVisible(model_.S52ComboShown());
    rgb_->setVisible(model_.RgbComboShown());
    modes_[2]->setVisible(model_.BackgroundModeShown());
    colourLabel_->setVisible(model_.BackgroundModeShown());
    // A mode outside 0 to 2 would index past modes_; no button starts checked then.
    if (model_.mode >= 0 && model_.mode < 3)
        modes_[model_.mode]->setChecked(true);
    auto* buttons = MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaDspTransparency::TryAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    UpdateControls();
}

void CDiaDspTransparency::UpdateControls()
{
    // The casts give the braced list one element type, which could not be deduced from QLabel and
    // QLineEdit pointers mixed.
    for (QWidget* widget : {static_cast<QWidget*>(percentLabel_), static_cast<QWidget*>(percent_),
                            static_cast<QWidget*>(percentUnit_)})
        widget->setEnabled(model_.PercentEnabled());
    for (QWidget* widget : {static_cast<QWidget*>(colourLabel_), static_cast<QWidget*>(s52_), static_cast<QWidget*>(rgb_)})
        widget->setEnabled(model_.ColourEnabled());
}

void CDiaDspTransparency::TryAccept()
{
    // The colour is stored before the percentage is checked, so model_ already holds it after a
    // refusal; the next OK reads it again.
    if (model_.RgbComboShown())
        model_.rgbColour = rgb_->GetSelectedColor();
    else if (model_.S52ComboShown())
        model_.s52Index = s52_->GetSelectedColor();
    const std::string message = model_.AcceptPercent(percent_->text().trimmed().toStdString());
    if (!message.empty())
    {
        DisplayDialogWarning()(this, QString::fromStdString(message));
        return;
    }
    accept();
}

} // namespace Kve
