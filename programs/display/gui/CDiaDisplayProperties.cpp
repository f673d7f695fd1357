/*
 * Fills the controls from the starting values and afterwards connects them to the model, so that
 * each later change goes straight into a model setter. Both kinds of colour selector are created,
 * but only the pair that fits the colour mode is shown. OK asks the model and may be refused with
 * a message, while rejecting the dialog calls the model's Cancel.
 */
#include "programs/display/gui/CDiaDisplayProperties.h"

#include "programs/display/gui/CCmbS52ColorSelector.h"
#include "programs/display/gui/DisplayDialogs.h"
#include "ui/CCmbColorSelector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Kve
{

CDiaDisplayProperties::CDiaDisplayProperties(QWidget* parent, DisplayPropertiesValues start,
                                             std::vector<std::string> fonts, DisplayPropertiesModel::Apply apply)
    : QDialog(parent), model_(start, std::move(fonts), nullptr)
{
    setWindowTitle(QStringLiteral("Display Properties"));
    auto* group = new QGroupBox(QStringLiteral("Display"), this);
    auto* grid = new QGridLayout(group);
    const int column = start.colourColumn;
    backS52_ = new CCmbS52ColorSelector(column, group);
    backRgb_ = new CCmbColorSelector(group);
    fonts_ = new QComboBox(group);
    sizes_ = new QComboBox(group);
    fontS52_ = new CCmbS52ColorSelector(column, group);
    fontRgb_ = new CCmbColorSelector(group);
    auto label = [group](const char* text, QWidget* buddy) {
        auto* made = new QLabel(QString::fromLatin1(text), group);
        made->setBuddy(buddy);
        return made;
    };
    grid->addWidget(label("Background &Color:", backS52_), 0, 0);
    // Both background selectors share one grid cell, as the two font colour selectors do further
    // down. This works because one of each pair is hidden below.
    grid->addWidget(backS52_, 0, 1);
    grid->addWidget(backRgb_, 0, 1);
    grid->addWidget(label("Font &Name:", fonts_), 1, 0);
    grid->addWidget(fonts_, 1, 1);
    grid->addWidget(label("Font &Size:", sizes_), 2, 0);
    grid->addWidget(sizes_, 2, 1);
    grid->addWidget(label("&Font Color:", fontS52_), 3, 0);
    grid->addWidget(fontS52_, 3, 1);
    grid->addWidget(fontRgb_, 3, 1);
    const char* styleTexts[4] = {"&Bold", "&Italic", "&Underline", "Strike &out"};
    for (int i = 0; i < 4; ++i)
    {
        styles_[i] = new QCheckBox(QString::fromLatin1(styleTexts[i]), group);
        // The box at index i stands for bit 1 << i, so the order of the texts fixes the meaning of
        // the bits: a styleBits of 5 checks Bold and Underline. The boxes fill two columns from
        // row 4 on, which puts index 2 at row 5, column 0.
        styles_[i]->setChecked((start.styleBits & (1 << i)) != 0);
        grid->addWidget(styles_[i], 4 + i / 2, i % 2);
    }
    align_ = new QCheckBox(QStringLiteral("&Always Align Values"), group);
    align_->setChecked(start.alignValues);
    grid->addWidget(align_, 6, 0, 1, 2);

    for (const auto& name : model_.FontNames())
        fonts_->addItem(QString::fromStdString(name));
    fonts_->setCurrentIndex(model_.SelectedFont());
    int selectedSize = -1;
    for (const std::int32_t size : DisplayFontSizes(start.fontSize, selectedSize))
        sizes_->addItem(QString::number(size), size);
    // Has to follow the loop: adding the first entry to an empty combo box makes it current by
    // itself. A selectedSize still at -1 clears that selection.
    sizes_->setCurrentIndex(selectedSize);
    backS52_->SelectColor(start.backS52);
    fontS52_->SelectColor(start.fontS52);
    backRgb_->SelectColor(start.backRgb);
    fontRgb_->SelectColor(start.fontRgb);
    // Hidden selectors hold their starting values too, so both pairs are set regardless of the
    // mode.
    backS52_->setVisible(start.s52Mode);
    fontS52_->setVisible(start.s52Mode);
    backRgb_->setVisible(!start.s52Mode);
    fontRgb_->setVisible(!start.s52Mode);

    // The preview starts once the controls hold the starting values.
    model_ = DisplayPropertiesModel(start, model_.FontNames(), std::move(apply));
    // The connections are made after all starting values are set; made earlier, filling the lists
    // would already call the setters as if the user had changed something.
    connect(fonts_, &QComboBox::currentIndexChanged, this, [this](int index) { model_.SetFontName(index); });
    connect(sizes_, &QComboBox::currentIndexChanged, this,
            [this](int index) { if (index >= 0) model_.SetFontSize(sizes_->itemData(index).toInt()); });
    connect(fontS52_, &QComboBox::currentIndexChanged, this, [this] { model_.SetFontS52(fontS52_->GetSelectedColor()); });
    connect(backS52_, &QComboBox::currentIndexChanged, this, [this] { model_.SetBackS52(backS52_->GetSelectedColor()); });
    connect(fontRgb_, &QComboBox::currentIndexChanged, this, [this] { model_.SetFontRgb(fontRgb_->GetSelectedColor()); });
    connect(backRgb_, &QComboBox::currentIndexChanged, this, [this] { model_.SetBackRgb(backRgb_->GetSelectedColor()); });
    for (int i = 0; i < 4; ++i)
        connect(styles_[i], &QCheckBox::toggled, this, [this, i](bool on) { model_.SetStyleBit(1 << i, on); });
    connect(align_, &QCheckBox::toggled, this, [this](bool on) { model_.SetAlignValues(on); });

    // The colour and font lists change with the mouse wheel; the tip says so.
    const QString wheelTip = QStringLiteral("<b>Tip</b><br>Use mousewheel to quickly change the selection");
    // WheelControls returns the member pointers as they are now, so all six lists must exist
    // before this loop.
    for (QWidget* control : WheelControls())
    {
        control->setToolTip(wheelTip);
        control->setToolTipDuration(kWheelTipMs);
    }

    auto* buttons = MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaDisplayProperties::TryAccept);
    // QDialog emits rejected for Escape and the window's close button as well as for Cancel, so
    // each of these ways out reaches the model. Accepting does not emit it.
    connect(this, &QDialog::rejected, this, [this] { model_.Cancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setFixedWidth(340);
}

std::vector<QWidget*> CDiaDisplayProperties::WheelControls() const
{
    // Includes the selectors hidden by the current colour mode, so callers get all six whichever
    // pair is visible.
    return {fonts_, sizes_, fontS52_, backS52_, fontRgb_, backRgb_};
}

void CDiaDisplayProperties::TryAccept()
{
    // A refused OK leaves the dialog open with the controls unchanged, and the user can correct
    // the values or still cancel.
    const std::string message = model_.Ok();
    if (!message.empty())
    {
        DisplayDialogWarning()(this, QString::fromStdString(message));
        return;
    }
    accept();
}

} // namespace Kve
