#pragma once
// The general settings sheet's default item properties: a display grid and
// a general grid over the sheet's copy of the default property, the
// "User Defined:" rows edited in the format specifier sheet, and a reset to
// the factory defaults.

#include "editor/CPropertyGridView.h"
#include "editor/CSheetGeneralSettings.h"
#include "editor/DefaultsGridModels.h"

#include <memory>

class QPushButton;

class CPropGenDefaults : public CGeneralSettingsPage
{
    Q_OBJECT
public:
    explicit CPropGenDefaults(CSheetGeneralSettings& sheet);
    ~CPropGenDefaults() override;

    void InitDialog() override;
    void Apply() override {}

    CPropertyGridView* DisplayGrid() const { return m_displayGrid; }
    CPropertyGridView* GeneralGrid() const { return m_generalGrid; }
    QPushButton* ResetButton() const { return m_reset; }
    /// Replaces the format specifier sheet for both grids (tests).
    void SetMaskEditor(const CPropertyGridView::MaskEditor& editor);

private:
    bool EditMask(int kind, std::string& text);
    void Reset();

    std::unique_ptr<GeneralDefaultsModel> m_general;
    std::unique_ptr<DisplayDefaultsModel> m_display;
    CPropertyGridView* m_displayGrid = nullptr;
    CPropertyGridView* m_generalGrid = nullptr;
    QPushButton* m_reset = nullptr;
};
