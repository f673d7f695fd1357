/*
 * Shows a cell's full text in a pop-up that is created on the first Show and reused after Hide.
 * Show splits the text into lines, places and measures them, and fills the window's public fields,
 * from which paintEvent draws. The window is a child of the parent widget, so it may be deleted
 * with it; the QPointers then turn null and the other methods check for that.
 */
#include "ui/TitleTip.h"

#include "core/AnsiText.h"
#include "core/TextTrim.h"
#include "ui/FontRecord.h"
#include "ui/SysColours.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace
{

/// The pop-up itself: paints its lines and lets all input pass through.
class TitleTipWindow : public QWidget
{
public:
    explicit TitleTipWindow(QWidget* parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                              Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    std::vector<QString> lines;
    int lineHeight = 0;
    QColor text;
    QColor back;
    bool fill = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), fill ? back : QColor(ToQColor(GetSysColor(COLOR_INFOBK))));
        p.setPen(text);
        p.setFont(font());
        // Line i starts at i * lineHeight, so with a height of 18 the third line starts at 36.
        for (std::size_t i = 0; i < lines.size(); ++i)
            p.drawText(QRect(0, int(i) * lineHeight, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       lines[i]);
    }
};

std::string Trim(const std::string& s)
{
    return Kve::TrimText(s, " \t\r\n\v\f");
}

} // namespace

CTitleTip::~CTitleTip()
{
    DestroyWindow();
}

// Trims first, so breaks and tabs at the ends add no lines: "one\ttwo\nthree\n" gives " one two "
// and " three ".
std::vector<std::string> CTitleTip::SplitLines(const std::string& text)
{
    std::string t = Trim(text);
    if (t.empty())
        return {};
    for (char& c : t)
    {
        // Plain char may be signed, in which case byte 166 would compare as -90 without the cast.
        if (static_cast<unsigned char>(c) == 166 || c == '\r')
            c = '\n';
        else if (c == '\t')
            c = ' ';
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;)
    {
        const auto end = t.find('\n', start);
        lines.push_back(" " + t.substr(start, end == std::string::npos ? std::string::npos : end - start) + " ");
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void CTitleTip::Show(CRect rect, const std::string& text, int xOffset, const CRect* hover, const LogFont* font,
                     COLORREF textColour, COLORREF backColour, bool force)
{
    if (!m_parent)
        return;
    if (!m_window)
        m_window = new TitleTipWindow(m_parent);
    // A visible tip is left as it is; to show another text, Hide must come first.
    if (rect.IsRectEmpty() || m_window->isVisible())
        return;
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return;
    const int h = rect.Height();
    // The rectangle grows upwards and its bottom stays: three lines of height 18 move the top up
    // by 36, and the height becomes 54. `h` keeps the height of one line for painting.
    rect.top -= int(lines.size() - 1) * h;
    m_hover = hover ? *hover : rect;
    m_hover.right += 1;
    m_hover.bottom += 1;
    // Without a focus widget in this application no tip appears, though the hover rectangle is
    // already updated.
    if (!QApplication::focusWidget())
        return;

    // Screen placement: never above or left of the screen.
    const QPoint topLeft = m_parent->mapToGlobal(QPoint(rect.left, rect.top));
    const QRect screen = m_parent->screen() ? m_parent->screen()->geometry() : QRect();
    int sx = topLeft.x(), sy = topLeft.y();
    if (sy < screen.top())
        sy = screen.top();
    if (sx < screen.left())
        sx = screen.left();

    QFont qfont = font ? ToQFont(*font) : m_parent->font();
    QFontMetrics metrics(qfont);
    int widest = 0;
    auto* window = static_cast<TitleTipWindow*>(m_window.data());
    window->lines.clear();
    for (const std::string& line : lines)
    {
        window->lines.push_back(QString::fromStdString(Kve::AnsiToUtf8(line)));
        widest = std::max(widest, metrics.horizontalAdvance(window->lines.back()));
    }
    const int overhang = 0; // Qt's metrics include the italic overhang already.
    m_lines = lines;
    // With left 10, right 110 and xOffset 3, a widest line of 92 gives 108 > 107 and is shown; 91
    // gives 107 and counts as fitting, so only `force` shows it.
    if (!(rect.left + 2 * xOffset + widest + overhang > rect.right - xOffset) && !force)
        return;
    window->setFont(qfont);
    window->lineHeight = h;
    window->text = textColour == CLR_DEFAULT ? ToQColor(GetSysColor(COLOR_INFOTEXT)) : ToQColor(textColour);
    // paintEvent uses `back` only when `fill` is set, so the colour converted from CLR_DEFAULT is
    // not painted.
    window->fill = backColour != CLR_DEFAULT;
    window->back = ToQColor(backColour);
    window->setGeometry(sx + xOffset, sy, widest + overhang + xOffset, rect.Height());
    window->show();
    window->raise();
}

bool CTitleTip::Hide()
{
    if (!m_window)
        return false;
    m_window->hide();
    return true;
}

void CTitleTip::DestroyWindow()
{
    // Deleting the widget clears the QPointer, so a second call does nothing and a later Show
    // creates a new window.
    delete m_window.data();
}

bool CTitleTip::IsVisible() const
{
    return m_window && m_window->isVisible();
}
