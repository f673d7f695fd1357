#pragma once
// The in-place combo box of a combo cell: opens over the cell with the
// cell's options, reports the chosen text to the grid with the key that
// ended editing, then closes and deletes itself.

#include "ui/GridTypes.h"

#include <QComboBox>
#include <string>
#include <vector>

class CGridCtrl;

class CInPlaceList : public QComboBox
{
    Q_OBJECT

public:
    CInPlaceList(CGridCtrl* grid, CRect rect, std::uint32_t style, int controlId, int row, int col,
                 COLORREF textColour, COLORREF backColour, const std::vector<std::string>& options,
                 const std::string& initialText, int firstKey);
    void EndEdit();
    /// Widest item plus a scroll bar plus "0", at most 200 pixels.
    int GetDropWidth() const;
    /// The number of list items shown at once (at most 30).
    int ShownItems() const { return m_shownItems; }
    int LastKey() const { return m_lastKey; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCtrl* m_grid;
    int m_row, m_col;
    std::string m_initialText;
    int m_shownItems;
    int m_lastKey = 0;
    bool m_exitOnArrows = false;
    bool m_ended = false;
    int m_controlId;
    bool m_dropDownList;
};
