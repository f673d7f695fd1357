/*
 * Draws the caption, measures it in the link font and uses that size to decide where the cursor
 * changes and where a click opens the target. Painting, moving and pressing all call Measure,
 * which works once per caption; SetCaption clears the flag so that the next of them measures
 * again. Opening goes through m_opener, which a caller can replace.
 */
#include "ui/CHyperlinkStatic.h"

#include "core/FileSystemUtilities.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

CHyperlinkStatic::CHyperlinkStatic(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_opener([](const std::string& target) { return Kve::OpenDocument(target); })
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // change the cursor.
    setMouseTracking(true);
}

void CHyperlinkStatic::SetCaption(const QString& caption)
{
    m_caption = caption;
    m_measured = false;
    update();
}

bool CHyperlinkStatic::IsOverCaption(const QPoint& point) const
{
    return m_measured && QRect(0, 0, m_captionWidth, m_captionHeight).contains(point);
}

void CHyperlinkStatic::CreateLinkFont()
{
    // Without a parent there is no dialog font to copy: the caption is then
    // drawn in the widget's own font and never measured.
    if (m_linkFont || !parentWidget())
        return;
    // A copy, so underlining leaves the parent's font alone; it is made once and kept.
    QFont font = parentWidget()->font();
    font.setUnderline(true);
    m_linkFont = font;
}

void CHyperlinkStatic::Measure()
{
    CreateLinkFont();
    if (m_measured || !m_linkFont)
        return;
    const QFontMetrics metrics(*m_linkFont);
    m_captionWidth = metrics.horizontalAdvance(m_caption);
    m_captionHeight = metrics.height();
    m_measured = true;
}

void CHyperlinkStatic::paintEvent(QPaintEvent*)
{
    CreateLinkFont();
    QPainter painter(this);
    if (m_linkFont)
        painter.setFont(*m_linkFont);
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
    Measure();
}

void CHyperlinkStatic::mouseMoveEvent(QMouseEvent* event)
{
    m_tracking = true;
    Measure();
    setCursor(IsOverCaption(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void CHyperlinkStatic::leaveEvent(QEvent* event)
{
    m_tracking = false;
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void CHyperlinkStatic::mousePressEvent(QMouseEvent* event)
{
    // A click can come before any paint or move, so the caption is measured here too.
    Measure();
    if (event->button() == Qt::LeftButton && IsOverCaption(event->position().toPoint()) && !m_target.isEmpty())
        m_opener(m_target.toStdString());
    QWidget::mousePressEvent(event);
}
