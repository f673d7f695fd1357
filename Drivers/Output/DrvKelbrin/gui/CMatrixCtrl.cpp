/*
 * Draws an animated text effect into an off-screen image and shows it under the current phrase.
 * Start calls SetUp, then three timers drive TickSweepX, TickSweepY and TickRain; Advance makes
 * the same calls from a millisecond counter instead. The rain persists in rain_ between ticks,
 * since DrawCell changes one cell at a time, while Frame draws the phrase and both sweeps afresh
 * over it. phraseIndex_ picks the next phrase to reveal and fillIndex_ the one that refills the
 * columns; TickSweepX moves both.
 */
#include "Drivers/Output/DrvKelbrin/gui/CMatrixCtrl.h"

#include <QFontMetrics>
#include <QPainter>

#include <chrono>

namespace Kve::Udp
{

namespace
{
// The glyphs of the rain and the sweeps (Windows-1252 bytes, which are
// Latin-1 here); the sweeps take the first 14.
const char kGlyphBytes[] = "\xBF\x50\x41\xA9\xA2\xAA\xA3\xA5\xA7\xA9\x42\xFE\xA7\xBF\xDE\x4C\xE7\x4F\xAA";
constexpr int kSweepGlyphs = 14;
constexpr int kSweepLength = 18;
constexpr int kMaxColumnLength = 75;
} // namespace

// A fixed non-zero seed gives the same random sequence for the same calls. The timers are
// connected here but not started.
CMatrixCtrl::CMatrixCtrl(QWidget* parent, std::uint32_t seed)
    : QWidget(parent),
      random_(seed ? seed
                   : static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
    font_ = QFont(QStringLiteral("Tahoma"));
    font_.setPixelSize(14);
    font_.setBold(true);
    font_.setStyleHint(QFont::SansSerif);
    setFont(font_);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&sweepXTimer_, &QTimer::timeout, this, [this] { TickSweepX(); update(); });
    connect(&sweepYTimer_, &QTimer::timeout, this, [this] { TickSweepY(); update(); });
    connect(&rainTimer_, &QTimer::timeout, this, [this] { TickRain(); update(); });
}

int CMatrixCtrl::Random(int upTo) { return std::uniform_int_distribution<int>(0, std::max(0, upTo))(random_); }

QString CMatrixCtrl::Glyphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) text += QChar(static_cast<unsigned char>(kGlyphBytes[Random(kSweepGlyphs - 1)]));
    return text;
}

QString CMatrixCtrl::PhraseAt(int index) const
{
    return index >= 0 && index < phrases_.size() ? phrases_[index] : QString();
}

// The split keeps empty parts, and TickSweepX takes an empty one as the end of the list: of "a,,b"
// it shows just a.
void CMatrixCtrl::SetPhrases(const QString& text) { phrases_ = text.split(QLatin1Char(',')); }

void CMatrixCtrl::SetTextColour(const QColor& colour)
{
    textColour_ = colour;
    update();
}

void CMatrixCtrl::SetBackColour(const QColor& colour)
{
    backColour_ = colour;
    update();
}

void CMatrixCtrl::ComputePhraseLeft()
{
    phraseLeft_ = width() / 2 - QFontMetrics(font_).horizontalAdvance(PhraseAt(phraseIndex_)) / 2;
}

void CMatrixCtrl::FillColumn(Column& column)
{
    const QString part = PhraseAt(fillIndex_);
    // An empty phrase leaves the old characters in place, except at fillIndex_ -1, the state after
    // the last phrase, where the column is blanked.
    if (part.isEmpty() && fillIndex_ != -1) return;
    const int shift = Random(rowCount_ / 2);
    for (int i = 0; i < static_cast<int>(column.cells.size()); ++i)
    {
        const int at = i - shift;
        column.cells[i].character = at >= 0 && at < part.size() ? part[at] : QLatin1Char(' ');
    }
}

void CMatrixCtrl::SetUp()
{
    const QFontMetrics metrics(font_);
    columnWidth_ = metrics.averageCharWidth() + 10;
    rowHeight_ = std::max(1, metrics.height());
    columnCount_ = width() / columnWidth_;
    rowCount_ = height() / rowHeight_;
    columns_.assign(static_cast<std::size_t>(std::max(0, columnCount_)), Column());
    for (Column& column : columns_)
    {
        column.length = 5 + Random(10);
        column.cells.resize(static_cast<std::size_t>(column.length));
        for (Cell& cell : column.cells) cell.green = 75 + Random(125);
        FillColumn(column);
    }
    activeColumns_ = 0;
    startToggle_ = true;
    rain_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    rain_.fill(Qt::black);
    ComputePhraseLeft();
    StartSweeps();
}

void CMatrixCtrl::StartSweeps()
{
    // The sweeps begin outside the control and slide in; TickSweepY replaces this sweepY_ with one
    // worked out from sweepX_.
    sweepY_ = height() / -3;
    sweepX_ = width() / -2;
    sweepXRunning_ = sweepYRunning_ = true;
}

void CMatrixCtrl::Start()
{
    SetUp();
    sweepXTimer_.start(10);
    sweepYTimer_.start(15);
    rainTimer_.start(120);
}

void CMatrixCtrl::Advance(int ms)
{
    for (int step = 0; step < ms; ++step)
    {
        ++clockMs_;
        // From a multiple of 120, 120 steps make 12 x steps, 8 y steps and 1 rain step. clockMs_
        // runs on between calls, so two calls of 60 match one of 120.
        if (clockMs_ % 10 == 0 && sweepXRunning_) TickSweepX();
        if (clockMs_ % 15 == 0 && sweepYRunning_) TickSweepY();
        if (clockMs_ % 120 == 0) TickRain();
    }
    update();
}

// The row must exist in the column's cells, because any colour but black reads the character
// there. The cell is blacked out first so that glyphs do not pile up.
void CMatrixCtrl::DrawCell(int column, int row, const QColor& colour)
{
    QPainter painter(&rain_);
    painter.setFont(font_);
    const QRect cell(column * columnWidth_, row * rowHeight_, columnWidth_, rowHeight_);
    if (colour == Qt::black)
    {
        painter.fillRect(cell, Qt::black);
        return;
    }
    painter.fillRect(cell, Qt::black);
    painter.setPen(colour);
    painter.drawText(cell, Qt::AlignCenter, QString(columns_[column].cells[row].character));
}

void CMatrixCtrl::TickRain()
{
    if (columnCount_ <= 0) return;
    if (activeColumns_ <= columnCount_ && startToggle_)
    {
        int pick = Random(columnCount_ - 1);
        // The tries are bounded because every column may already be active; the check after the
        // loop covers that case.
        for (int tries = 0; tries <= columnCount_ && columns_[pick].active; ++tries) pick = Random(columnCount_ - 1);
        if (!columns_[pick].active)
        {
            columns_[pick].active = true;
            DrawCell(pick, 0, QColor(255, 255, 255));
            columns_[pick].position = 1;
            ++activeColumns_;
        }
        startToggle_ = false;
    }
    else
        startToggle_ = true;
    for (int c = 0; c < columnCount_; ++c)
    {
        Column& column = columns_[c];
        if (!column.active || column.position >= column.length) continue;
        if (!column.erasing)
        {
            // The head is drawn bright and the cell behind it falls back to its own darker green.
            // A column of length 5 starts at position 1 and draws cells 1 to 4 in four ticks, then
            // turns to erasing from cell 0.
            DrawCell(c, column.position, QColor(0, 255, 0));
            const Cell& previous = column.cells[column.position - 1 >= 0 ? column.position - 1 : 0];
            if (column.position > 0) DrawCell(c, column.position - 1, QColor(0, previous.green, 0));
            ++column.position;
        }
        else if (activeColumns_ > 10)
        {
            // A finished column stays whole until more than 10 columns are active.
            DrawCell(c, column.position, Qt::black);
            if (++column.position >= column.length)
            {
                // Refilled once it is blank, so the text does not change under glyphs still on
                // screen. A moved fillIndex_ takes effect here.
                FillColumn(column);
                column.active = false;
                column.erasing = false;
                --activeColumns_;
                column.position = 0;
            }
            continue;
        }
        if (!column.erasing && (column.position >= column.length || column.position >= kMaxColumnLength))
        {
            DrawCell(c, column.length - 1, QColor(0, column.cells[column.length - 1].green, 0));
            column.erasing = true;
            column.position = 0;
        }
    }
}

void CMatrixCtrl::TickSweepX()
{
    if (!sweepXRunning_) return;
    ++sweepX_;
    sweepLine_ = Glyphs(kSweepLength);
    if (sweepX_ == phraseLeft_)
    {
        const QString next = PhraseAt(phraseIndex_);
        if (!next.isEmpty())
        {
            phrase_ = next;
            ++phraseIndex_;
        }
        else
            phraseIndex_ = 0;
    }
    if (sweepX_ > width())
    {
        // phraseIndex_ is already one past the phrase shown. With two phrases, the first pass
        // leaves it at 1 and starts another; the second leaves it at 2, past the end, so both
        // indexes are reset and the sweeps stop.
        if (phraseIndex_ != 0 && !PhraseAt(phraseIndex_).isEmpty())
        {
            ++fillIndex_;
            ComputePhraseLeft();
        }
        else
        {
            phraseIndex_ = 0;
            fillIndex_ = -1;
        }
        sweepXRunning_ = sweepYRunning_ = false;
        sweepX_ = 0;
        sweepLine_.clear();
        sweepColumn_.clear();
        if (phraseIndex_ != 0) StartSweeps();
    }
}

void CMatrixCtrl::TickSweepY()
{
    if (!sweepYRunning_) return;
    sweepColumn_ = Glyphs(kSweepLength);
    const int half = std::max(1, width() / 2);
    // Tied to sweepX_ so that the glyphs leave the bottom as the other sweep passes mid-width: at
    // 200 by 120, x 50 gives 60, and x 101 gives 121, which ends the sweep.
    sweepY_ = static_cast<int>(static_cast<double>(height()) * sweepX_ / half);
    if (sweepY_ > height())
    {
        sweepYRunning_ = false;
        sweepColumn_.clear();
    }
}

QImage CMatrixCtrl::Frame() const
{
    QImage frame(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    frame.fill(backColour_);
    QPainter painter(&frame);
    if (!rain_.isNull()) painter.drawImage(0, 0, rain_);
    painter.setFont(font_);
    painter.setPen(textColour_);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, phrase_);
    if (!sweepColumn_.isEmpty())
        painter.drawText(QRect(0, sweepY_, width(), QFontMetrics(font_).height()), Qt::AlignHCenter, sweepColumn_);
    if (!sweepLine_.isEmpty())
        painter.drawText(QRect(sweepX_, 0, width() * 2, height()), Qt::AlignLeft | Qt::AlignVCenter, sweepLine_);
    return frame;
}

void CMatrixCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Frame());
}

void CMatrixCtrl::resizeEvent(QResizeEvent*)
{
    // Only the rain image follows the new size here; columns, cell sizes and phraseLeft_ come from
    // SetUp.
    rain_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    rain_.fill(Qt::black);
}

} // namespace Kve::Udp
