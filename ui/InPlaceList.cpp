/*
 * Runs a combo box over a grid cell, either as a fixed list or with an editable text line. The
 * constructor fills it, selects the cell's present text and queues the opening of the list. Exit
 * keys, a choice from a fixed list, or loss of focus by an editable one lead to EndEdit. That
 * reports the current text once and leaves the closing to the next pass of the event loop.
 */
#include "ui/InPlaceList.h"

#include "ui/GridCellCombo.h"
#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/InPlaceEdit.h"
#include "ui/SysColours.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

CInPlaceList::CInPlaceList(CGridCtrl* grid, CRect rect, std::uint32_t style, int controlId, int row, int col,
                           COLORREF, COLORREF, const std::vector<std::string>& options, const std::string& initialText,
                           int firstKey)
    : QComboBox(grid->viewport()), m_grid(grid), m_row(row), m_col(col), m_initialText(initialText),
      m_shownItems(std::min<int>(int(options.size()), 30)), m_controlId(controlId),
      m_dropDownList((style & 3) == CBS_DROPDOWNLIST)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setEditable(!m_dropDownList);
    // Without this, Return in an editable box would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    setFont(grid->font());
    // An empty option list still asks for one visible row.
    setMaxVisibleItems(std::max(1, m_shownItems));
    for (const std::string& option : options)
        addItem(AnsiToQString(option));
    if (style & CBS_SORT)
        model()->sort(0);
    setGeometry(ToQRect(CRect{rect.left, rect.top, rect.right, rect.bottom + 1}));
    // MatchFixedString ignores case, so "abc" selects an item "ABC". Text that matches no item can
    // be shown only by an editable box.
    const int found = findText(AnsiToQString(initialText), Qt::MatchFixedString);
    if (found >= 0)
        setCurrentIndex(found);
    else if (isEditable())
        setEditText(AnsiToQString(initialText));
    // This measures the items in the current font, so it has to follow both setFont and the
    // addItem loop.
    view()->setMinimumWidth(GetDropWidth());
    show();
    setFocus();
    if (isEditable())
    {
        QLineEdit* edit = lineEdit();
        switch (firstKey)
        {
        case VK_LBUTTON:
        case VK_RETURN:
            edit->end(false);
            break;
        case VK_BACK:
            edit->end(false);
            edit->backspace();
            break;
        case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
            edit->selectAll();
            break;
        default:
            edit->selectAll();
            if (IsGridTypedChar(firstKey))
                edit->insert(AnsiToQString(std::string(1, GridTypedCharOf(firstKey))));
            break;
        }
    }
    // The activated signal comes from the user's choice only, so the setCurrentIndex call above
    // cannot end the editing. An editable box stays open after a choice so that the text can still
    // be changed.
    if (m_dropDownList)
        connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            // A choice from the list (Return or a click) ends on the grid's cell.
            m_grid->setFocus();
            EndEdit();
        });
    // The list opens with the editor, once the window is placed.
    QTimer::singleShot(0, this, [this] {
        // Editing may have ended before the queued call runs, and a list must not pop up then.
        if (!m_ended && isVisible())
            showPopup();
    });
}

int CInPlaceList::GetDropWidth() const
{
    QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    // With a widest item of 120, a scroll bar of 17 and a digit of 7 the result is 144; a widest
    // item of 190 would give 214 and is cut to 200.
    return std::min(200, widest + GetVScrollWidth() + metrics.horizontalAdvance(QStringLiteral("0")));
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    const int vk = VirtualKeyOf(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // VK_END to VK_DOWN are consecutive codes for End, Home and the four arrows. As m_exitOnArrows
    // starts false, these keys reach the combo box unless Ctrl is held.
    if ((vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_END && vk <= VK_DOWN)) && (m_exitOnArrows || ctrl))
    {
        // Set before the focus moves, since an editable box may run EndEdit from focusOutEvent and
        // report this key.
        m_lastKey = vk;
        m_grid->setFocus();
        EndEdit();
        return;
    }
    if (vk == VK_ESCAPE || vk == VK_TAB || vk == VK_RETURN)
    {
        if (vk == VK_ESCAPE)
        {
            const int found = findText(AnsiToQString(m_initialText), Qt::MatchFixedString);
            if (found >= 0)
                setCurrentIndex(found);
            // This comes after setCurrentIndex, which puts the item's own spelling in the text
            // line. A starting text "abc" that matched "ABC" is thus restored exactly.
            if (isEditable())
                setEditText(AnsiToQString(m_initialText));
        }
        m_lastKey = vk;
        m_grid->setFocus();
        // A fixed list does not end in focusOutEvent, so this call is needed; for an editable box
        // that has already ended it does nothing.
        EndEdit();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Focus passing to the drop-down list is not the end of editing.
    if (isEditable() && event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_ended)
        return;
    // Set before the grid is called, so a focus change during the report cannot start a second
    // one.
    m_ended = true;
    GridDispInfo info = GridDispInfo::EndOfEdit(this, m_controlId, m_row, m_col, QStringToAnsi(currentText()), m_lastKey);
    m_grid->OnEndInPlaceEdit(&info);
    // With this object as context, Qt drops the queued call if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // The closed list's popup hands the focus back to the list itself;
        // closing it then would pass the keyboard on to the dialog's next
        // control (or to none).
        if (hasFocus() || view()->hasFocus())
            m_grid->setFocus();
        close();
    });
}
