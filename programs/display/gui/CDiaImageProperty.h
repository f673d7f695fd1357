#pragma once
// "Background Image Property": brightness and contrast of an image item,
// previewed in the display while the trackbars move.

#include "programs/display/engine/DisplayDialogModels.h"

#include <QDialog>

class QLabel;
class QSlider;

namespace Kve
{

class CDiaImageProperty : public QDialog
{
    Q_OBJECT
public:
    CDiaImageProperty(QWidget* parent, std::int32_t brightness, std::int32_t contrast,
                      ImagePropertyModel::Apply apply);
    ImagePropertyModel& Model() { return model_; }
    QSlider* BrightnessBar() const { return brightness_; }
    QSlider* ContrastBar() const { return contrast_; }
    void ResetValues();

private:
    void Show(std::int32_t brightness, std::int32_t contrast);

    ImagePropertyModel model_;
    QSlider* brightness_ = nullptr;
    QSlider* contrast_ = nullptr;
    QLabel* brightnessText_ = nullptr;
    QLabel* contrastText_ = nullptr;
};

} // namespace Kve
