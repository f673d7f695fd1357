/*
 * Keeps the edited TransparencyModel and plain pointers to the controls, which their Qt parents
 * own and delete. A mode click changes the model at once, so Model() counts as a result only after
 * exec() has returned Accepted.
 */
#pragma once
// "Display Transparency": normal window, transparent window (a percentage)
// or transparent background (a key colour, S-52 or RGB).

#include "programs/display/engine/DisplayDialogModels.h"

#include <QDialog>

class CCmbColorSelector;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace Kve
{

class CCmbS52ColorSelector;

class CDiaDspTransparency : public QDialog
{
    Q_OBJECT
public:
    CDiaDspTransparency(QWidget* parent, const TransparencyModel& start, int colourColumn);
    const TransparencyModel& Model() const { return model_; }
    // mode must be 0 to 2, as it indexes modes_ directly.
    QRadioButton* ModeButton(int mode) const { return modes_[mode]; }
    QLineEdit* PercentEdit() const { return percent_; }
    CCmbS52ColorSelector* S52Combo() const { return s52_; }
    void TryAccept();

private:
    void UpdateControls();

    TransparencyModel model_;
    // Indexed by model_.mode: 0 normal, 1 transparent window, 2 transparent background.
    QRadioButton* modes_[3] = {};
    QLabel* percentLabel_ = nullptr;
    QLineEdit* percent_ = nullptr;
    QLabel* percentUnit_ = nullptr;
    QLabel* colourLabel_ = nullptr;
    CCmbS52ColorSelector* s52_ = nullptr;
    CCmbColorSelector* rgb_ = nullptr;
};

} // namespace Kve
