#pragma once
// "Display Properties": font, size, style, colours and value alignment of
// the display, each change previewed at once; Cancel gives the start back.
// The font and colour lists carry a tip that the mouse wheel steps through
// them.

#include "programs/display/engine/DisplayDialogModels.h"

#include <QDialog>

#include <vector>

class CCmbColorSelector;
class QCheckBox;
class QComboBox;

namespace Kve
{

class CCmbS52ColorSelector;

class CDiaDisplayProperties : public QDialog
{
    Q_OBJECT
public:
    CDiaDisplayProperties(QWidget* parent, DisplayPropertiesValues start, std::vector<std::string> fonts,
                          DisplayPropertiesModel::Apply apply);
    DisplayPropertiesModel& Model() { return model_; }
    QComboBox* FontList() const { return fonts_; }
    QComboBox* SizeList() const { return sizes_; }
    QCheckBox* AlignBox() const { return align_; }
    QCheckBox* StyleBox(int index) const { return styles_[index]; }
    void TryAccept();
    /// The lists the mouse wheel steps through, each with a tip saying so.
    std::vector<QWidget*> WheelControls() const;
    static constexpr int kWheelTipMs = 3000;

private:
    DisplayPropertiesModel model_;
    QComboBox* fonts_ = nullptr;
    QComboBox* sizes_ = nullptr;
    CCmbS52ColorSelector* backS52_ = nullptr;
    CCmbS52ColorSelector* fontS52_ = nullptr;
    CCmbColorSelector* backRgb_ = nullptr;
    CCmbColorSelector* fontRgb_ = nullptr;
    QCheckBox* styles_[4] = {};
    QCheckBox* align_ = nullptr;
};

} // namespace Kve
