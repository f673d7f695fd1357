#pragma once
// The drop-down list of a colour cell: entries with a colour swatch beside
// their name; the choice goes back to the owning cell.

#include "ui/GridTypes.h"

#include <QComboBox>

class CGridCellComboColor;

class CComboBoxColor : public QComboBox
{
    Q_OBJECT

public:
    CComboBoxColor(CGridCellComboColor* cell, QWidget* parent);
    /// Adds an entry with its item data (a colour value or special code).
    void AddEntry(const std::string& text, std::int32_t data);
    void InsertEntry(int index, const std::string& text, std::int32_t data);
    std::int32_t EntryData(int index) const;
    /// The current entry's data becomes the cell's value and editing ends.
    void TakeChoice();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCellComboColor* m_cell;
    bool m_taken = false;
};
