#pragma once
// The general settings sheet's grid colours: foreground and background of
// the combo cells by value kind (text, numbers, time, geographic), and a
// reset to the editor's default colours.

#include "editor/CSheetGeneralSettings.h"

class CCmbColorSelector;
class QPushButton;

class CPropGenSetColors : public CGeneralSettingsPage
{
    Q_OBJECT
public:
    explicit CPropGenSetColors(CSheetGeneralSettings& sheet);

    void InitDialog() override;
    void Apply() override;

    CCmbColorSelector* Combo(int index) const { return m_combos[index]; }
    QPushButton* ResetButton() const { return m_reset; }

private:
    void SelectColours();
    void Reset();

    CCmbColorSelector* m_combos[12] = {};
    QPushButton* m_reset = nullptr;
};
