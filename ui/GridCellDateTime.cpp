/*
 * Keeps one moment as seconds since the epoch and derives the cell's text from it as local date or
 * time, depending on the style bits. Setting a record or a text stores the seconds, updates an
 * open picker and then rebuilds the text. Editing creates a picker on the grid's viewport that
 * holds a pointer to the cell's seconds. When the picker ends, it writes through that pointer
 * first and then reports its text and last key to the grid, once only.
 */
#include "ui/GridCellDateTime.h"

#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/InPlaceEdit.h"
#include "ui/SysColours.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

namespace
{

QDateTime ToLocal(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

} // namespace

CGridCellDateTime::CGridCellDateTime() : m_time(QDateTime::currentSecsSinceEpoch()) {}

// Delegates first so that `m_time` is set before `Init` runs.
CGridCellDateTime::CGridCellDateTime(std::uint32_t style) : CGridCellDateTime()
{
    Init(style);
}

// The picker belongs to the grid's viewport, so it can outlive the cell. Detaching clears its
// pointer to `m_time`, which would otherwise be written after the cell is gone.
CGridCellDateTime::~CGridCellDateTime()
{
    if (auto* picker = qobject_cast<CInPlaceDateTime*>(m_editWnd.data()))
        picker->DetachCell();
}

// Also resets the time to now, so a time set before this call is lost. The style must be stored
// before `UpdateText`, which reads it.
void CGridCellDateTime::Init(std::uint32_t style)
{
    m_time = QDateTime::currentSecsSinceEpoch();
    m_style = style;
    UpdateText();
    m_format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
}

std::string CGridCellDateTime::TimeText() const
{
    const QString text = QLocale::system().toString(ToLocal(m_time).time(), QLocale::ShortFormat);
    return QStringToAnsi(text.left(259));
}

std::string CGridCellDateTime::DateText() const
{
    const QString text = QLocale::system().toString(ToLocal(m_time).date(), QLocale::ShortFormat);
    return QStringToAnsi(text.left(259));
}

void CGridCellDateTime::UpdateText()
{
    // `DTS_TIMEFORMAT` is 9, two bits, so the whole mask is compared: style 1 (`DTS_UPDOWN`) gives
    // 1 & 9 = 1, not 9, and shows the date.
    m_text = (m_style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? TimeText() : DateText();
}

// The weekday and milliseconds of the record are not used. Month 13, for example, makes the date
// invalid and selects the current time.
void CGridCellDateTime::SetTime(const SystemTime& t)
{
    const QDate date(t.year, t.month, t.day);
    const QTime time(t.hour, t.minute, t.second);
    const QDateTime local(date, time, Qt::LocalTime);
    m_time = local.isValid() ? local.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
    if (QDateTimeEdit* picker = GetDateTimeCtrl())
        picker->setDateTime(ToLocal(m_time));
    UpdateText();
}

int CGridCellDateTime::GetTime(SystemTime& t) const
{
    t = SystemTime();
    const QDateTime local = ToLocal(m_time);
    if (!local.isValid())
        return -1;
    t.year = std::uint16_t(local.date().year());
    t.month = std::uint16_t(local.date().month());
    // Qt counts Monday as 1 to Sunday as 7, while the record counts Sunday as 0: 7 % 7 = 0, and
    // the other days keep their number.
    t.dayOfWeek = std::uint16_t(local.date().dayOfWeek() % 7);
    t.day = std::uint16_t(local.date().day());
    t.hour = std::uint16_t(local.time().hour());
    t.minute = std::uint16_t(local.time().minute());
    t.second = std::uint16_t(local.time().second());
    return 0;
}

// Tries the locale's short date and time, then ISO, then a date alone (midnight), then a time
// alone (today). The first form that parses wins.
void CGridCellDateTime::SetValueFromText(const std::string& text)
{
    const QString q = AnsiToQString(text).trimmed();
    QDateTime parsed = QLocale::system().toDateTime(q, QLocale::ShortFormat);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(q, Qt::ISODate);
    if (!parsed.isValid())
    {
        const QDate date = QLocale::system().toDate(q, QLocale::ShortFormat);
        if (date.isValid())
            parsed = QDateTime(date, QTime(0, 0));
    }
    if (!parsed.isValid())
    {
        const QTime time = QLocale::system().toTime(q, QLocale::ShortFormat);
        if (time.isValid())
            parsed = QDateTime(QDate::currentDate(), time);
    }
    m_time = parsed.isValid() ? parsed.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
    if (QDateTimeEdit* picker = GetDateTimeCtrl())
        picker->setDateTime(ToLocal(m_time));
    UpdateText();
}

QDateTimeEdit* CGridCellDateTime::GetDateTimeCtrl() const
{
    return qobject_cast<QDateTimeEdit*>(m_editWnd.data());
}

bool CGridCellDateTime::Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd)
{
    const int barH = GetHScrollHeight();
    // The drop button is drawn only on an editable cell that is wide and tall enough for it; the
    // text is then narrowed to end at the button's left edge.
    if (!IsFixed() && m_grid && m_grid->IsCellEditable(row, col) && !IsEditing() && rect.Width() > barH &&
        rect.Height() >= barH)
    {
        const CRect button{rect.right - GetVScrollWidth() - 2, rect.top, rect.right, rect.top + barH};
        CRect textRect = rect;
        textRect.right = button.left;
        const bool result = CGridCell::Draw(dc, row, col, textRect, eraseBkgnd);
        GridDrawFrameControl(dc, button, DFC_SCROLL, DFCS_SCROLLDOWN);
        return result;
    }
    // Keeps the old text from being painted while the picker is open; `m_text` stays empty until
    // it is set again.
    if (IsEditing())
        m_text.clear();
    return CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
}

bool CGridCellDateTime::Edit(int row, int col, CRect rect, CPoint, int id, int ch)
{
    if (!m_grid)
        return false;
    m_editing = true;
    auto* picker = new CInPlaceDateTime(m_grid, &m_time, m_style, rect, id, row, col);
    m_editWnd = picker;
    // The character that opened the editor is passed on, so it counts as the first one typed into
    // the picker.
    if (IsGridTypedChar(ch))
    {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, AnsiToQString(std::string(1, GridTypedCharOf(ch))));
        QCoreApplication::sendEvent(picker, &key);
    }
    return true;
}

void CGridCellDateTime::EndEdit()
{
    if (auto* picker = qobject_cast<CInPlaceDateTime*>(m_editWnd.data()))
        picker->EndEdit();
}

// ---- picker ------------------------------------------------------------------------------

CInPlaceDateTime::CInPlaceDateTime(CGridCtrl* grid, std::int64_t* time, std::uint32_t style, CRect rect,
                                   int controlId, int row, int col)
    : QDateTimeEdit(grid->viewport()), m_grid(grid), m_time(time), m_row(row), m_col(col), m_controlId(controlId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const bool timeMode = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    setDisplayFormat(timeMode ? QLocale::system().timeFormat(QLocale::ShortFormat)
                              : QLocale::system().dateFormat(QLocale::ShortFormat));
    setCalendarPopup(!timeMode);
    setDateTime(QDateTime::fromSecsSinceEpoch(*time, Qt::LocalTime));
    setFont(grid->font());
    setGeometry(ToQRect(CRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}));
    show();
    setFocus();
}

void CInPlaceDateTime::keyPressEvent(QKeyEvent* event)
{
    const int vk = VirtualKeyOf(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Plain arrows and page keys stay with the picker, which uses them itself; with Ctrl they
    // leave the cell.
    if (((vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_LEFT && vk <= VK_DOWN)) && ctrl) || vk == VK_TAB ||
        vk == VK_RETURN || vk == VK_ESCAPE)
    {
        // Stored before the focus moves, because losing focus already runs `EndEdit`, which
        // reports this key. The explicit call below then returns at once.
        m_lastKey = vk;
        m_grid->setFocus();
        EndEdit();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void CInPlaceDateTime::focusOutEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusOutEvent(event);
    // Opening the calendar popup also takes the focus; ending here would close the picker before a
    // day is chosen.
    if (event->reason() != Qt::PopupFocusReason)
        EndEdit();
}

void CInPlaceDateTime::EndEdit()
{
    if (m_ended)
        return;
    // Set before the grid is told, since its handler may move the focus and so call this method
    // again.
    m_ended = true;
    if (m_time)
        *m_time = dateTime().toSecsSinceEpoch();
    GridDispInfo info = GridDispInfo::EndOfEdit(this, m_controlId, m_row, m_col, QStringToAnsi(text()), m_lastKey);
    m_grid->OnEndInPlaceEdit(&info);
    // Closing deletes the widget, and this may run inside one of its own event handlers, so it
    // waits for the event loop.
    QTimer::singleShot(0, this, [this] { close(); });
}
