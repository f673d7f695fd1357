/*
 * Collects label and value pairs and shows them as a two-column popup. Callers clear and add
 * lines, then call ShowAt, which measures, resizes, places and repaints in that order. MeasureSize
 * also stores the label column's width, which painting and the published test areas both read, so
 * it has to run after the last line was added.
 */
#include "programs/display/gui/CTipWindow.h"

#include "programs/display/engine/MatrixGeometry.h"
#include "ui/GuiTestMap.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace Kve
{

namespace
{

const char* const kNoData = "No Data";

// An empty label takes the width of a space, in measuring and painting alike, so the two agree.
QString Shown(const QString& label)
{
    return label.isEmpty() ? QStringLiteral(" ") : label;
}

} // namespace

// Shown without activation and without a focus policy, so the keyboard stays with the window the
// user is working in.
CTipWindow::CTipWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    const QPalette palette;
    textColour_ = palette.color(QPalette::ToolTipText);
    backgroundColour_ = palette.color(QPalette::ToolTipBase);
    frameColour_ = palette.color(QPalette::Disabled, QPalette::Text);
    hide();
}

void CTipWindow::ClearLines()
{
    lines_.clear();
}

int CTipWindow::AddLine(const QString& label, const QString& value)
{
    lines_.emplace_back(label, value);
    return 1;
}

QSize CTipWindow::MeasureSize()
{
    const QFontMetrics metrics(font());
    labelColumnWidth_ = 0;
    int width = 0;
    const int lineHeight = metrics.height();
    for (const auto& [label, value] : lines_)
    {
        width = std::max(width, metrics.horizontalAdvance(Shown(label) + value));
        labelColumnWidth_ = std::max(labelColumnWidth_, metrics.horizontalAdvance(Shown(label)));
    }
    // With no lines there is still room for one, the "No Data" text.
    int count = static_cast<int>(lines_.size());
    if (lines_.empty())
    {
        width = metrics.horizontalAdvance(QString::fromLatin1(kNoData));
        count = 1;
    }
    return {width + 8, count * lineHeight + 2};
}

int CTipWindow::GetAutoPlacement(const QRect& client, const QPoint& point)
{
    return TipAutoPlacement(client.width(), client.height(), point.x(), point.y());
}

// Without a parent the window is sized and shown but not moved, as there is no client area to
// convert the point from.
void CTipWindow::ShowAt(int x, int y, int placement)
{
    if (lines_.empty())
    {
        hide();
        return;
    }
    const QSize size = MeasureSize();
    resize(size);
    // Only after MeasureSize, whose label column width goes into the published places.
    if (GuiTestMapRuns())
        PublishLines();
    if (QWidget* owner = parentWidget())
    {
        // Placement 8 is resolved here to a concrete one, from where the point lies in the owner's
        // area.
        if (placement == 8)
            placement = GetAutoPlacement(owner->rect(), QPoint(x, y));
        int left = 0;
        int top = 0;
        TipTopLeft(placement, x, y, size.width(), size.height(), left, top);
        // A tool tip is a top-level window, so its position must be in screen coordinates.
        move(owner->mapToGlobal(QPoint(left, top)));
    }
    if (!isVisible())
        show();
    // Needed when the window is already visible at the same size and only its text changed.
    update();
}

// For the GUI tests: each line's place and text as painted.
void CTipWindow::PublishLines()
{
    const QFontMetrics metrics(font());
    QStringList parts;
    for (std::size_t i = 0; i < lines_.size(); ++i)
    {
        const QString text = Shown(lines_[i].first) + lines_[i].second;
        parts << QStringLiteral("line%1\t%2\t%3\t%4\t%5\t%6")
                     .arg(i)
                     .arg(2)
                     .arg(static_cast<int>(i) * metrics.height())
                     .arg(labelColumnWidth_ + metrics.horizontalAdvance(lines_[i].second))
                     .arg(metrics.height())
                     .arg(text);
    }
    setProperty(kGuiTestAreas, parts);
}

void CTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColour_);
    painter.setPen(textColour_);
    const QFontMetrics metrics(font());
    if (lines_.empty())
        painter.drawText(0, metrics.ascent(), QString::fromLatin1(kNoData));
    for (std::size_t i = 0; i < lines_.size(); ++i)
    {
        const QString label = Shown(lines_[i].first);
        const int y = static_cast<int>(i) * metrics.height() + metrics.ascent();
        // Right-aligns the label: in a column 60 wide, a label of 40 starts at x = 22 and ends at
        // 62, where the value begins.
        painter.drawText(labelColumnWidth_ - metrics.horizontalAdvance(label) + 2, y, label);
        painter.drawText(labelColumnWidth_ + 2, y, lines_[i].second);
    }
    painter.setPen(frameColour_);
    // drawRect covers one pixel more than the rectangle's width and height, so it is shrunk to
    // keep the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace Kve
