#pragma once
// Kind 9: the events that trigger an output, a check box per event bit
// over the sheet's event mask, changed in place.

#include "editor/CFormatPage.h"

class QListWidget;

class CPropEvent : public CFormatPage
{
    Q_OBJECT
public:
    explicit CPropEvent(CSheetFormatSpecifier& sheet);

    void InitDialog() override;
    QListWidget* List() const { return m_list; }
    /// Checks or clears a row as the user would.
    void SetRowChecked(int row, bool checked);

private:
    void FillChecks();

    QListWidget* m_list;
    bool m_filling = false;
};
