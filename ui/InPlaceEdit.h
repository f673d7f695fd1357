#pragma once
// The single-line editor a plain cell opens over itself. It reports the end
// of editing to the grid with the key that ended it (Escape restores the
// starting text) and then closes and deletes itself.

#include "ui/GridTypes.h"

#include <QLineEdit>
#include <string>

class CGridCtrl;

class CInPlaceEdit : public QLineEdit
{
    Q_OBJECT

public:
    /// `style` holds the alignment (DT_RIGHT or DT_CENTER bits); `firstKey`
    /// is the key that started editing (VK_LBUTTON for a click).
    CInPlaceEdit(CGridCtrl* grid, CRect rect, std::uint32_t style, int controlId, int row, int col,
                 const std::string& initialText, int firstKey);
    /// Reports the text to the grid once, then closes the editor.
    void EndEdit();
    int ExitKey() const { return m_exitKey; }
    bool ExitOnArrows() const { return m_exitOnArrows; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void GiveFocusToGrid(int key);
    void GrowToText();

    CGridCtrl* m_grid;
    int m_row, m_col;
    std::string m_initialText;
    int m_exitKey = 0;
    bool m_exitOnArrows;
    CRect m_rect;
    int m_controlId;
    bool m_ended = false;
};

/// Maps a Qt key to the Windows virtual-key code the grid passes around;
/// 0 for keys the grid does not name.
int VirtualKeyOf(int qtKey);
