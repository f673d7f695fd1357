/*
 * Paints a text label from stored properties, flashes it on a timer and answers clicks. Setters
 * that change the look store a value, then reach Redraw directly or through RecreateFont or
 * UpdateFrame; paintEvent later combines background, text and frame. One timer serves both kinds
 * of flash: m_flashKind says what blinks (1 text, 2 background) and m_flashPhase which half of the
 * cycle is showing. A click opens a link or notifies only while m_style contains SS_NOTIFY.
 */
#include "ui/CLabel.h"

#include "core/FileSystemUtilities.h"
#include "ui/SysColours.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

CLabel::CLabel(const QString& text, QWidget* parent, int controlId)
    : QFrame(parent)
    , m_textColour(GetSysColor(COLOR_WINDOWTEXT))
    , m_faceColour(GetSysColor(COLOR_BTNFACE))
    , m_description(font())
    , m_controlId(controlId)
    , m_timer(new QTimer(this))
    , m_opener([](const std::string& target) { return Kve::OpenDocument(target); })
{
    m_text = text;
    // Promises Qt that paintEvent covers every pixel, so nothing is erased first; the off-screen
    // buffer keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_timer, &QTimer::timeout, this, &CLabel::OnFlashTimer);
    RecreateFont();
}

CLabel::~CLabel() = default;

CLabel& CLabel::SetBackground(COLORREF colour, COLORREF gradientEnd, bool gradient)
{
    m_gradientStart = colour;
    m_gradientEnd = gradientEnd;
    m_gradient = gradient;
    m_background.reset();
    if (!gradient)
        m_background = colour;
    Redraw();
    return *this;
}

CLabel& CLabel::SetForeColor(COLORREF colour)
{
    m_textColour = colour;
    Redraw();
    return *this;
}

CLabel& CLabel::ChangeText(const QString& text)
{
    m_text = text;
    Redraw();
    return *this;
}

CLabel& CLabel::SetBold(bool bold)
{
    m_description.setWeight(bold ? QFont::Bold : QFont::Normal);
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetFaceName(const QString& face, int charSet)
{
    m_description.setFamily(face.left(31));
    m_charSet = charSet;
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetUnderlined(bool on)
{
    m_description.setUnderline(on);
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetStrikeThrough(bool on)
{
    m_description.setStrikeOut(on);
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetItalic(bool on)
{
    m_description.setItalic(on);
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetPointSize(int points)
{
    // QFont takes only sizes above zero; other values keep the current size.
    if (points > 0)
        m_description.setPointSize(points);
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetLogFont(const QFont& description)
{
    // Replaces the whole description, so a weight, slant or face set earlier is lost.
    m_description = description;
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetAngle(int degrees, bool rotated)
{
    m_angle = degrees;
    m_rotated = rotated;
    RecreateFont();
    return *this;
}

CLabel& CLabel::SetStaticEdge(bool on)
{
    m_staticEdge = on;
    UpdateFrame();
    return *this;
}

CLabel& CLabel::SetFrame(bool on)
{
    m_border = on;
    UpdateFrame();
    return *this;
}

CLabel& CLabel::SetSeeThrough(bool on)
{
    m_seeThrough = on;
    // The attributes go opposite ways: a see-through label leaves pixels unpainted, and calling it
    // opaque could leave old content there.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    setAttribute(Qt::WA_TranslucentBackground, on);
    Redraw();
    return *this;
}

CLabel& CLabel::BlinkText(bool on)
{
    StopFlash();
    // Kind 0 matters as much as the stopped timer: a text stopped in the off phase would otherwise
    // keep its off colour.
    if (on)
        StartFlash(1);
    else
        m_flashKind = 0;
    Redraw();
    return *this;
}

CLabel& CLabel::BlinkBackground(bool on)
{
    // Both flashes share the timer, so starting or stopping one also ends the other.
    StopFlash();
    if (on)
        StartFlash(2);
    else
        m_flashKind = 0; // a stopped background flash shows the background again
    Redraw();
    return *this;
}

CLabel& CLabel::EnableWebLink(bool on, bool notify)
{
    m_linkMode = on ? 1 : 0;
    m_notify = notify;
    // mousePressEvent acts only with this bit set. SetStaticStyle overwrites the whole style, so a
    // later call must include the bit to keep the link working.
    m_style = on ? (m_style | SS_NOTIFY) : (m_style & ~SS_NOTIFY);
    return *this;
}

CLabel& CLabel::EnableMailLink(bool on, bool notify)
{
    // Web and mail links share this field: the last call wins, and switching either off clears
    // both.
    m_linkMode = on ? 2 : 0;
    m_notify = notify;
    m_style = on ? (m_style | SS_NOTIFY) : (m_style & ~SS_NOTIFY);
    return *this;
}

CLabel& CLabel::SetLinkTarget(const QString& target)
{
    m_linkTarget = target;
    return *this;
}

CLabel& CLabel::SetHandCursor(std::optional<QCursor> cursor)
{
    if (cursor)
        setCursor(*cursor);
    else
        unsetCursor();
    return *this;
}

CLabel& CLabel::SetEmbossed(bool on, bool raised)
{
    m_emboss = on;
    m_embossRaised = raised;
    Redraw();
    return *this;
}

CLabel& CLabel::SetEmbossColor(COLORREF colour)
{
    m_embossColour = colour;
    Redraw();
    return *this;
}

void CLabel::Redraw()
{
    // A see-through label shows the parent's background, so that is redrawn too.
    update();
    if (parentWidget())
        parentWidget()->update(geometry());
}

void CLabel::RecreateFont()
{
    setFont(m_description);
    Redraw();
}

void CLabel::UpdateFrame()
{
    // The border wins over the static edge; switching it off brings back an edge that is still
    // set.
    if (m_border)
        setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (m_staticEdge)
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else
        setFrameStyle(QFrame::NoFrame);
    setLineWidth(1);
    Redraw();
}

void CLabel::StopFlash()
{
    if (m_timerRunning)
        m_timer->stop();
    m_timerRunning = false;
}

void CLabel::StartFlash(int kind)
{
    // A flash begins in the off phase, which lasts until the first tick after 500 ms; a full cycle
    // takes two ticks.
    m_flashPhase = false;
    m_timer->start(kFlashMs);
    m_timerRunning = true;
    m_flashKind = kind;
}

void CLabel::OnFlashTimer()
{
    m_flashPhase = !m_flashPhase;
    Redraw();
}

int CLabel::FillGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end, int bands)
{
    const int width = rect.width();
    // Keeps each band at least one pixel wide; the check below stops an empty rectangle or zero
    // bands from causing a division by zero.
    bands = std::min(bands, width);
    if (bands <= 0)
        return 0;
    // Channels in 8.8 fixed point, as the bands step evenly from start to end.
    int r = GetRValue(start) << 8, g = GetGValue(start) << 8, b = GetBValue(start) << 8;
    // From 0 to 255 in 100 bands the step is 65280 / 100 = 652, and the last band gets 99 * 652 >>
    // 8 = 252, one step short of the end colour.
    const int dr = ((GetRValue(end) - GetRValue(start)) << 8) / bands;
    const int dg = ((GetGValue(end) - GetGValue(start)) << 8) / bands;
    const int db = ((GetBValue(end) - GetBValue(start)) << 8) / bands;
    const int bandWidth = width / bands;
    int left = rect.left();
    for (int i = 0; i < bands; ++i)
    {
        // The last band takes what the division left over: 205 pixels in 100 bands make 2 each,
        // and 7 for the last.
        const int right = i + 1 == bands ? rect.left() + width : left + bandWidth;
        painter.fillRect(QRect(left, rect.top(), right - left, rect.height()), QColor(r >> 8, g >> 8, b >> 8));
        left = right;
        r += dr;
        g += dg;
        b += db;
    }
    return bands;
}

void CLabel::PaintBackground(QPainter& painter, const QRect& rect) const
{
    const bool flashOff = m_flashKind == 2 && !m_flashPhase; // a flashing background shows the face
    if (m_gradient && !flashOff)
        FillGradient(painter, rect, m_gradientStart, m_gradientEnd);
    else
        painter.fillRect(rect, ToQColor(m_background && !flashOff ? *m_background : m_faceColour));
}

int CLabel::TextFlags() const
{
    const QString text = m_text;
    // Overrides the alignment below. Text with a "\r\n" starts at the top; other text is centred
    // both ways on a single line.
    if (m_style & SS_CENTERIMAGE)
        return text.contains("\r\n") ? int(Qt::AlignHCenter | Qt::AlignTop)
                                     : int(Qt::AlignCenter | Qt::TextSingleLine);
    int flags = 0;
    // The mask leaves out flags such as SS_NOTIFY: style 0x102 gives 2, SS_RIGHT.
    switch (m_style & 0x1F)
    {
    case SS_CENTER: flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap; break;
    case SS_RIGHT: flags = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap; break;
    case SS_LEFTNOWORDWRAP: flags = Qt::AlignLeft | Qt::AlignTop; break;
    default: flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap; break;
    }
    if (text.contains('\t'))
        flags |= Qt::TextExpandTabs;
    return flags;
}

void CLabel::PaintText(QPainter& painter, const QRect& rect) const
{
    COLORREF colour = m_textColour;
    if (m_flashKind == 1 && !m_flashPhase)
        colour = m_background.value_or(0); // the text vanishes every other tick
    QString text = m_text;
    // Changes only the copy; TextFlags still finds "\r\n" in m_text.
    text.replace("\r\n", "\n");
    painter.setFont(m_description);
    if (m_rotated)
    {
        // Rotated text starts at the rectangle's centre, without alignment flags or embossing. At
        // 90 degrees it reads upwards.
        painter.save();
        painter.translate(rect.center());
        painter.rotate(-m_angle); // escapement turns counter-clockwise
        painter.setPen(ToQColor(colour));
        painter.drawText(QPoint(0, 0), text);
        painter.restore();
        return;
    }
    const int flags = TextFlags();
    painter.setPen(ToQColor(colour));
    painter.drawText(rect, flags, text);
    if (m_emboss)
    {
        // Raised puts the second copy one pixel right and down, over the text; otherwise it goes
        // left and up.
        const int d = m_embossRaised ? 1 : -1;
        painter.setPen(ToQColor(m_embossColour));
        painter.drawText(rect.translated(d, d), flags, text);
    }
}

void CLabel::paintEvent(QPaintEvent*)
{
    const QRect client = contentsRect();
    if (m_seeThrough)
    {
        QPainter painter(this);
        PaintText(painter, TextRect(client));
    }
    else
    {
        // Drawn off screen first so the label does not flicker.
        QPixmap buffer(size());
        QPainter memory(&buffer);
        // A new pixmap's content is undefined and PaintBackground fills only inside the frame, so
        // the face colour goes down first.
        memory.fillRect(buffer.rect(), ToQColor(m_faceColour));
        PaintBackground(memory, client);
        PaintText(memory, TextRect(client));
        memory.end();
        QPainter painter(this);
        painter.drawPixmap(0, 0, buffer);
    }
    // The painters above have ended with their blocks, as a widget takes one active painter at a
    // time. The frame goes on last, over the content.
    QPainter framePainter(this);
    drawFrame(&framePainter);
}

void CLabel::mousePressEvent(QMouseEvent* event)
{
    if ((m_style & SS_NOTIFY) && event->button() == Qt::LeftButton)
    {
        // Notifying replaces opening. A web link without a target opens the label's text; a mail
        // link uses the text as its address.
        if (m_notify)
            emit Notify(m_controlId, kNotifyCode);
        else if (m_linkMode == 1)
            m_opener((m_linkTarget.isEmpty() ? m_text : m_linkTarget).toStdString());
        else if (m_linkMode == 2)
            m_opener(("mailto:" + m_text).toStdString());
    }
    QFrame::mousePressEvent(event);
}

void CLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
    {
        // The face colour is cached, so a palette change has to read it again.
        m_faceColour = GetSysColor(COLOR_BTNFACE);
        Redraw();
    }
    QFrame::changeEvent(event);
}
