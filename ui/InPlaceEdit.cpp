/*
 * Runs a one-line text editor laid over a grid cell, from the key that opened it to the single
 * report of its result. The constructor places the caret or selection to suit that key, and key
 * presses then either edit the text or leave through GiveFocusToGrid. Leaving by key and losing
 * the focus both arrive in EndEdit, which hands the grid the text and the exit key and then closes
 * the widget.
 */
#include "ui/InPlaceEdit.h"

#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

namespace
{
/// One guard for every editor: a second end-edit during the sequence is a no-op.
bool g_endingEdit = false;
} // namespace

// Both Tab and Backtab give VK_TAB, so the code alone does not tell Shift+Tab from Tab.
int VirtualKeyOf(int qtKey)
{
    switch (qtKey)
    {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_F2: return VK_F2;
    default: return 0;
    }
}

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, CRect rect, std::uint32_t style, int controlId, int row, int col,
                           const std::string& initialText, int firstKey)
    : QLineEdit(grid->viewport()), m_grid(grid), m_row(row), m_col(col), m_initialText(initialText),
      m_exitOnArrows(firstKey != VK_LBUTTON), m_rect(rect), m_controlId(controlId)
{
    // close() then also deletes the widget, which is why nothing here deletes it explicitly.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrame(true);
    setAlignment((style & DT_RIGHT) ? Qt::AlignRight : (style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    setFont(grid->font());
    setGeometry(ToQRect(rect));
    setText(AnsiToQString(initialText));
    show();
    setFocus();
    switch (firstKey)
    {
    case VK_LBUTTON:
    case VK_RETURN:
        end(false);
        break;
    case VK_BACK:
        end(false);
        backspace();
        break;
    case VK_TAB:
    case VK_SPACE: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        selectAll();
        break;
    default:
        selectAll();
        // The text is selected at this point, so the inserted character replaces it: opening "abc"
        // by typing x leaves "x".
        if (IsGridTypedChar(firstKey))
            insert(AnsiToQString(std::string(1, GridTypedCharOf(firstKey))));
        break;
    }
}

bool CInPlaceEdit::event(QEvent* event)
{
    // The editor wants every key, Tab included.
    if (event->type() == QEvent::KeyPress)
    {
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so both tab
        // keys are passed on by hand.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int vk = VirtualKeyOf(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (vk == VK_ESCAPE)
    {
        // The text must be restored before the focus moves, because EndEdit reads text().
        setText(AnsiToQString(m_initialText));
        GiveFocusToGrid(vk);
        return;
    }
    if (vk == VK_TAB || vk == VK_RETURN)
    {
        GiveFocusToGrid(vk);
        return;
    }
    // VK_LEFT to VK_DOWN are four consecutive codes: left, up, right, down. Home and End lie
    // outside the range and keep moving the caret. After a mouse click the arrows do too, unless
    // Ctrl is held.
    if ((vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_LEFT && vk <= VK_DOWN)) && (m_exitOnArrows || ctrl))
    {
        GiveFocusToGrid(vk);
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty())
        GrowToText();
}

void CInPlaceEdit::GrowToText()
{
    // Two spaces leave room beyond the last character. With left 100, a needed width of 80 and a
    // viewport 150 wide, right becomes min(180, 150) = 150.
    const int width = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= m_rect.Width())
        return;
    const int limit = m_grid->viewport()->width();
    m_rect.right = std::min(m_rect.left + width, limit);
    setGeometry(ToQRect(m_rect));
}

void CInPlaceEdit::GiveFocusToGrid(int key)
{
    // The key must be stored before setFocus, which can run focusOutEvent and EndEdit at once.
    m_exitKey = key;
    m_grid->setFocus();
    // Focus changes are delivered at once on most platforms; end here in
    // case the focus did not move (an unfocused offscreen window).
    EndEdit();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    if (g_endingEdit || m_ended)
        return;
    g_endingEdit = true;
    // This stays set after the shared guard is cleared, so a focus loss caused by close() cannot
    // report a second time.
    m_ended = true;
    GridDispInfo info = GridDispInfo::EndOfEdit(this, m_controlId, m_row, m_col, QStringToAnsi(text()), m_exitKey);
    m_grid->OnEndInPlaceEdit(&info);
    g_endingEdit = false;
    // Qt defers the deletion, so callers such as focusOutEvent can still return through this
    // object.
    close();
}
