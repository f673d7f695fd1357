/*
 * Edits a time mask and keeps its preview running against the current UTC time. The first
 * Preview() starts a timer whose timeouts call Preview() again, so the sample follows the clock
 * and the edited mask. Apply(), Cancel() and hiding the page each stop the timer, and the next
 * Preview() starts it again.
 */
#include "editor/CPropTimeFormat.h"

#include "editor/CSheetFormatSpecifier.h"
#include "editor/MaskPreviews.h"

#include <QTimer>

namespace
{

constexpr const char* kDescription =
    "Some format type specifiers you may use:\r\n\r\n"
    "%H\tHour in 24-hour format (00-23)\r\n%I\tHour in 12-hour format (01-12)\r\n%M\tMinute "
    "(00-59)\r\n"
    "%S\tSecond (00-59)\r\n%p\tAM / PM indicator\r\n%j\tDay of year (001-366)\r\n%d\tDay of month "
    "(01-31)\r\n"
    "%m\tMonth (01-12)\r\n%b\tAbbreviated month name\r\n%B\tFull month name\r\n%y\tYear without "
    "century (00-99)\r\n"
    "%Y\tYear with century\r\n%X\tTime representation\r\n%x\tDate representation\r\n"
    "%c\tDate and time representation\r\n%w\tWeekday (0-6; Sunday is 0)\r\n%a\tAbbreviated weekday "
    "name\r\n"
    "%A\tFull weekday name\r\n%U\tWeek of year, Sunday first (00-53)\r\n%W\tWeek of year, Monday "
    "first (00-53)\r\n"
    "%z, %Z\tTime-zone name or abbreviation\r\n%%\tPercent sign\r\n"
    "%s\tTenths of a second (0-9)\r\n%ss\tHundredths of a second (00-99)\r\n%sss\tMilliseconds "
    "(000-999)\r\n\r\n"
    "For example, NMEA time is default formatted as:\r\n%H%M%S.%ss\r\n\r\n"
    "Advanced format type specifiers:\r\n\r\n"
    "#X\tXML dateTime (W3C Simple Type Schema)\r\n#J\tSeconds Since 1970 (1-1-1970 00:00)\r\n"
    "#D\tDays Since 1970 (1-1-1970 00:00)\r\n#M\tSeconds Since Midnight (0-86399)\r\n"
    "#G\tGPS Week Seconds (0-604799)\r\n#W\tGPS Week Number\r\n#S\tGPS Seconds (Seconds since "
    "1-6-1980)\r\n"
    "#Y\tDecimal Year (second resolution)";

constexpr CMaskFormatPage::Shape kShape = {"&Time Format Specifier:", 1, false, kDescription,
                                           "https://en.cppreference.com/w/cpp/chrono/c/strftime"};
constexpr const char* kCaption = "Current UTC becomes";
// Five refreshes a second, so a mask with seconds is seen to change at most 200 ms or so late.
constexpr int kIntervalMs = 200;

} // namespace

CPropTimeFormat::CPropTimeFormat(CSheetFormatSpecifier& sheet)
    : CMaskFormatPage(sheet, kShape), m_timer(new QTimer(this))
{
    m_timer->setInterval(kIntervalMs);
    // The timer is a child of the page, and the page is the connection's context, so neither the
    // timer nor the call outlives it.
    connect(m_timer, &QTimer::timeout, this, [this] { Preview(); });
}

void CPropTimeFormat::InitDialog()
{
    SetMask(Sheet().formatText);
    SetResult(0, kCaption, "");
}

void CPropTimeFormat::Preview()
{
    // Timeouts arrive here too. Starting only an idle timer avoids restarting the interval on each
    // call.
    if (!m_timer->isActive())
        m_timer->start();
    SetResult(0, kCaption, PreviewTimeMask(Mask(), CKVETime::FromSystemClockUtc()));
}

bool CPropTimeFormat::Apply()
{
    // Stopped before the check, so a refused mask also leaves this path with the timer stopped
    // first.
    m_timer->stop();
    if (!PreviewAccepted())
        return false;
    Sheet().formatText = Mask();
    return true;
}

void CPropTimeFormat::Cancel()
{
    m_timer->stop();
}

bool CPropTimeFormat::IsTimerRunning() const
{
    return m_timer->isActive();
}

// Covers the ways of leaving the page that call neither Apply() nor Cancel(), such as a switch to
// another page.
void CPropTimeFormat::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    CMaskFormatPage::hideEvent(event);
}
