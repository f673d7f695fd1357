/*
 * Previews brightness and contrast while the sliders move. A slider action queues a call that
 * hands both positions to model_.Scroll, and Show then writes the model's values back to the
 * sliders and their percent texts. OK commits the final positions, while a rejected dialog ends in
 * model_.Cancel. The model is given the caller's apply callback, so whatever that captures must
 * stay valid while the dialog is in use.
 */
#include "programs/display/gui/CDiaImageProperty.h"

#include "programs/display/gui/DisplayDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace Kve
{

CDiaImageProperty::CDiaImageProperty(QWidget* parent, std::int32_t brightness, std::int32_t contrast,
                                     ImagePropertyModel::Apply apply)
    : QDialog(parent), model_(brightness, contrast, std::move(apply))
{
    setWindowTitle(QStringLiteral("Background Image Property"));
    // Each bar's handler reads both sliders; that works because both members are set before the
    // user can trigger an action.
    auto makeBar = [this] {
        auto* bar = new QSlider(Qt::Horizontal, this);
        bar->setRange(0, 100);
        // Line, page and tracking moves preview; a jump to either end (Home,
        // End) and the final release add nothing.
        connect(bar, &QSlider::actionTriggered, this, [this](int action) {
            if (action == QAbstractSlider::SliderToMinimum || action == QAbstractSlider::SliderToMaximum ||
                action == QAbstractSlider::SliderNoAction)
                return;
            // Qt emits actionTriggered before value() takes the new position, so a direct call
            // would preview the previous one. The queued call runs later and reads the new value.
            QMetaObject::invokeMethod(this, [this] {
                model_.Scroll(brightness_->value(), contrast_->value());
                Show(model_.Brightness(), model_.Contrast());
            }, Qt::QueuedConnection);
        });
        return bar;
    };
    brightness_ = makeBar();
    contrast_ = makeBar();
    brightnessText_ = new QLabel(this);
    contrastText_ = new QLabel(this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Brightness:"), this), 0, 0);
    grid->addWidget(brightness_, 0, 1);
    grid->addWidget(brightnessText_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Contrast:"), this), 1, 0);
    grid->addWidget(contrast_, 1, 1);
    grid->addWidget(contrastText_, 1, 2);
    auto* buttons = MakeOkCancel(this);
    auto* reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    connect(reset, &QPushButton::clicked, this, &CDiaImageProperty::ResetValues);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Takes over positions that were not previewed, such as a jump to 100 with End, before the
        // model is told Ok.
        model_.Scroll(brightness_->value(), contrast_->value());
        model_.Ok();
        accept();
    });
    // rejected also covers Escape and the window's close box.
    connect(this, &QDialog::rejected, this, [this] { model_.Cancel(); });
    grid->addWidget(buttons, 2, 0, 1, 3);
    setFixedWidth(360);
    Show(brightness, contrast);
}

void CDiaImageProperty::Show(std::int32_t brightness, std::int32_t contrast)
{
    const QSignalBlocker blockBrightness(brightness_);
    const QSignalBlocker blockContrast(contrast_);
    brightness_->setValue(brightness);
    contrast_->setValue(contrast);
    brightnessText_->setText(QString::fromStdString(ImagePropertyModel::PercentText(brightness)));
    contrastText_->setText(QString::fromStdString(ImagePropertyModel::PercentText(contrast)));
}

void CDiaImageProperty::ResetValues()
{
    model_.Reset();
    // The model decides the values after a reset; sliders and texts only follow it.
    Show(model_.Brightness(), model_.Contrast());
}

} // namespace Kve
