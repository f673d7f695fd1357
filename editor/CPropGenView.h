/*
 * Declares a page that addresses its controls by enum index, with private helpers that turn such
 * an index into a field of the sheet's settings.
 */
#pragma once
// The general settings sheet's view options: start-up, saving, tool tips,
// column fitting, combo alignment and the advanced switches.

#include "editor/CSheetGeneralSettings.h"

class QCheckBox;
class QComboBox;

class CPropGenView : public CGeneralSettingsPage
{
    Q_OBJECT
public:
    explicit CPropGenView(CSheetGeneralSettings& sheet);

    void InitDialog() override;
    void Apply() override;

    // The order is shared with the text and field tables in the source file. New boxes go before
    // kChecks, which sizes the array, and their place relative to PpsCheck decides the group.
    enum Check
    {
        AutoRetrieveCheck,
        AutoUseTemplateCheck,
        SaveAsCheck,
        TooltipsCheck,
        PpsCheck,
        DelimitersCheck,
        kChecks,
    };
    enum Combo
    {
        ColumnsCombo,
        ItemAlignmentCombo,
        PropAlignmentCombo,
        kCombos,
    };
    QCheckBox* CheckBox(int check) const { return m_checks[check]; }
    QComboBox* ComboBox(int combo) const { return m_combos[combo]; }

private:
    std::int32_t* CheckField(int check) const;
    std::int32_t* ComboField(int combo) const;

    QCheckBox* m_checks[kChecks] = {};
    QComboBox* m_combos[kCombos] = {};
};
