/*
 * Stores a masked value as text plus a type, a mask and a precision flag. Typed setters build a
 * temporary `CMaskedEdt` from those fields, format the value and keep its working text; the
 * getters load the text into another one and parse it. For editing, the line edit receives its own
 * copy of that logic, sends typing and deletion through it and shows the resulting text. The
 * cell's text is not written by the editor, which hands its final text and last key to the grid.
 */
#include "ui/GridCellMaskedEdit.h"

#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/InPlaceEdit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>

namespace
{
/// One guard for every masked editor and cell.
bool g_endingMaskedEdit = false;
} // namespace

// Gives an untyped cell the plain text type but keeps a type already set. The text is stored as it
// comes, without passing through the mask.
void CGridCellMaskedEdit::SetText(const std::string& text)
{
    m_text = text;
    if (m_type == MASK_NONE)
        m_type = MASK_TEXT;
}

void CGridCellMaskedEdit::Reset()
{
    CGridCell::Reset();
    m_mask.clear();
    m_type = MASK_NONE;
    m_highPrecision = false;
}

// Returns a fresh object with no value loaded, so callers must format a value or call
// `SetValueText` before reading or parsing.
CMaskedEdt CGridCellMaskedEdit::Editor() const
{
    CMaskedEdt edit;
    edit.SetType(m_type);
    edit.SetMask(m_mask, m_highPrecision);
    return edit;
}

void CGridCellMaskedEdit::SetLatLon(std::int32_t degrees, std::int32_t minutes, float seconds, char hemisphere,
                                    bool highPrecision, std::int32_t type)
{
    // These fields must be set before `Editor()` copies them. The hemisphere letter alone becomes
    // the mask.
    m_type = type;
    m_mask = std::string(1, hemisphere);
    m_highPrecision = highPrecision;
    CMaskedEdt edit = Editor();
    edit.FormatLatLon(degrees, minutes, seconds, hemisphere);
    m_text = edit.GetWorkingText();
}

void CGridCellMaskedEdit::SetDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    m_type = MASK_DATE;
    CMaskedEdt edit = Editor();
    edit.FormatDate(year, month, day);
    m_text = edit.GetWorkingText();
}

void CGridCellMaskedEdit::SetTime(std::int32_t hours, std::int32_t minutes)
{
    m_type = MASK_TIME;
    CMaskedEdt edit = Editor();
    edit.FormatTime(hours, minutes);
    m_text = edit.GetWorkingText();
}

void CGridCellMaskedEdit::SetDouble(double value)
{
    m_type = MASK_DOUBLE;
    CMaskedEdt edit = Editor();
    edit.FormatDouble(value);
    m_text = edit.GetWorkingText();
}

void CGridCellMaskedEdit::SetFloat(float value)
{
    m_type = MASK_FLOAT;
    CMaskedEdt edit = Editor();
    edit.FormatFloat(value);
    m_text = edit.GetWorkingText();
}

void CGridCellMaskedEdit::SetInt(std::int32_t value)
{
    m_type = MASK_INT;
    CMaskedEdt edit = Editor();
    edit.FormatInt(value);
    m_text = edit.GetWorkingText();
}

// The precision is stored in the cell, not just used for this parse, so later editors take it over
// too.
void CGridCellMaskedEdit::GetLatLon(LatLonValue& value, bool highPrecision)
{
    m_highPrecision = highPrecision;
    CMaskedEdt edit = Editor();
    edit.SetValueText(m_text);
    value = edit.ParseLatLon();
}

void CGridCellMaskedEdit::GetDate(DateValue& value)
{
    CMaskedEdt edit = Editor();
    edit.SetValueText(m_text);
    value = edit.ParseDate();
}

void CGridCellMaskedEdit::GetTime(TimeValue& value)
{
    CMaskedEdt edit = Editor();
    edit.SetValueText(m_text);
    value = edit.ParseTime();
}

bool CGridCellMaskedEdit::Edit(int row, int col, CRect rect, CPoint, int id, int ch)
{
    if (!m_grid)
        return false;
    const std::uint32_t format = GetFormat();
    // Right wins over centre when both bits are set; left is what remains when neither is.
    const std::uint32_t alignment = (format & DT_RIGHT) ? DT_RIGHT : (format & DT_CENTER) ? DT_CENTER : DT_LEFT;
    m_editing = true;
    m_editWnd = new CInPlaceMaskedEdit(m_grid, rect, alignment, id, row, col, Editor(), m_text, ch);
    return true;
}

void CGridCellMaskedEdit::EndEdit()
{
    if (auto* edit = qobject_cast<CInPlaceMaskedEdit*>(m_editWnd.data()))
        edit->EndEdit();
}

// ---- in-place editor -------------------------------------------------------------------

CInPlaceMaskedEdit::CInPlaceMaskedEdit(CGridCtrl* grid, CRect rect, std::uint32_t alignment, int controlId, int row,
                                       int col, const CMaskedEdt& logic, const std::string& text, int firstKey)
    : QLineEdit(grid->viewport()), m_grid(grid), m_logic(logic), m_row(row), m_col(col), m_initialText(text),
      m_rect(rect), m_controlId(controlId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAlignment(alignment == DT_RIGHT ? Qt::AlignRight : alignment == DT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
    setFont(grid->font());
    setGeometry(ToQRect(CRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}));
    // The logic must hold the text before its working text can be shown. An unmasked cell shows
    // the text as given.
    m_logic.SetValueText(text);
    setText(AnsiToQString(m_logic.GetType() == MASK_NONE ? text : m_logic.GetWorkingText()));
    show();
    setFocus();
    // The key that opened the editor places the caret: a click at the start, Backspace or Return
    // at the end. Other keys, apart from Left and Right, select everything, so a typed character
    // applies to the whole text.
    switch (firstKey)
    {
    case VK_LBUTTON: setCursorPosition(0); break;
    case VK_BACK: case VK_RETURN: end(false); break;
    case VK_LEFT: case VK_RIGHT: break;
    default: selectAll(); break;
    }
    // Comes after the caret and selection are placed, because `TypeCharacter` reads both.
    if (firstKey == VK_BACK)
        TypeCharacter('\b');
    else if (IsGridTypedChar(firstKey))
        TypeCharacter(GridTypedCharOf(firstKey));
}

// Without a mask or working text the line edit handles the character itself; otherwise the logic
// decides and the display is refreshed from it.
void CInPlaceMaskedEdit::TypeCharacter(char c)
{
    if (m_logic.GetType() == MASK_NONE || m_logic.GetWorkingText().empty())
    {
        if (c == '\b')
            backspace();
        else
            insert(AnsiToQString(std::string(1, c)));
        return;
    }
    // An empty range stands for the bare caret: with the first two characters selected the range
    // is 0 to 2, with the caret at 3 it is 3 to 3.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? start + int(selectedText().size()) : start;
    const int caret = m_logic.TypeChar(c, start, end);
    // A negative caret means there is no new position to show, so text and caret stay as they are.
    if (caret < 0)
        return;
    setText(AnsiToQString(m_logic.GetWorkingText()));
    setCursorPosition(caret);
    const int width = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
    // Widens the editor to fit the text but stops at the viewport's edge: left 100, width 80 and a
    // viewport of 150 give right 150, not 180.
    if (width > m_rect.Width())
    {
        m_rect.right = std::min(m_rect.left + width, m_grid->viewport()->width());
        setGeometry(ToQRect(m_rect));
    }
}

void CInPlaceMaskedEdit::LeaveWith(int key)
{
    // Must precede the focus change, which can end the edit through `focusOutEvent` and report
    // this key.
    m_lastKey = key;
    m_grid->setFocus();
    EndEdit();
}

void CInPlaceMaskedEdit::keyPressEvent(QKeyEvent* event)
{
    const int vk = VirtualKeyOf(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (vk == VK_ESCAPE)
    {
        // Puts the opening text back first, so the report to the grid carries it instead of the
        // edited text.
        setText(AnsiToQString(m_initialText));
        LeaveWith(vk);
        return;
    }
    if (vk == VK_TAB || vk == VK_RETURN ||
        ((vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_LEFT && vk <= VK_DOWN)) && ctrl))
    {
        LeaveWith(vk);
        return;
    }
    if (vk == VK_BACK)
    {
        TypeCharacter('\b');
        return;
    }
    if (vk == VK_DELETE && m_logic.GetType() != MASK_NONE && !m_logic.GetWorkingText().empty())
    {
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int end = hasSelectedText() ? start + int(selectedText().size()) : start;
        const int caret = m_logic.DeleteChars(start, end);
        if (caret >= 0)
        {
            setText(AnsiToQString(m_logic.GetWorkingText()));
            setCursorPosition(caret);
        }
        // Returns even when nothing was deleted; the line edit's own deletion would change the
        // display without changing the logic.
        return;
    }
    if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END) && m_logic.GetType() != MASK_NONE &&
        !m_logic.GetWorkingText().empty())
    {
        // The mask decides where the caret may stand; the key then moves it.
        const int caret = m_logic.AdjustCaret(cursorPosition(), vk == VK_LEFT);
        setText(AnsiToQString(m_logic.GetWorkingText()));
        // The base class still moves the caret after this. For Left, an allowed position of 3 is
        // set as 4, and the key then brings it back to 3.
        setCursorPosition(vk == VK_LEFT ? caret + 1 : caret);
        QLineEdit::keyPressEvent(event);
        return;
    }
    const std::string typed = QStringToAnsi(event->text());
    // The cast keeps letters above 127 from counting as negative where char is signed. Ctrl
    // combinations fall through to the line edit's shortcuts.
    if (!typed.empty() && static_cast<unsigned char>(typed[0]) >= 32 && !ctrl)
    {
        TypeCharacter(typed[0]);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceMaskedEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    EndEdit();
}

void CInPlaceMaskedEdit::EndEdit()
{
    // `m_ended` limits each editor to one report. The shared guard also stops any other masked
    // editor from ending while the grid handles this one.
    if (m_ended || g_endingMaskedEdit)
        return;
    g_endingMaskedEdit = true;
    m_ended = true;
    GridDispInfo info = GridDispInfo::EndOfEdit(this, m_controlId, m_row, m_col, QStringToAnsi(text()), m_lastKey);
    m_grid->OnEndInPlaceEdit(&info);
    g_endingMaskedEdit = false;
    // Comes last because closing deletes the editor. A focus loss caused by closing finds
    // `m_ended` set and does nothing.
    close();
}
