/*
 * Turns the display font and client rectangle into a grid of character cells and draws grid, lines
 * and images in that grid's pixels. Setup must come first: it sets gridStep_ above zero, and the
 * three drawing methods return at once while it is zero. SetMousePosition needs the cell size from
 * Setup too, and DrawGrid later compares the resulting row and column with the ones it numbers.
 * Rows and columns count from 1, so cell (1, 1) starts at pixel (0, 0). LoadImage keeps decoded
 * files between paints for DrawImage.
 */
#include "programs/display/gui/CQMatrix.h"

#include "core/AnsiText.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace Kve
{

CQMatrix::CQMatrix() : numberFont_(QStringLiteral("DejaVu Sans"))
{
    // A fixed pixel size keeps the grid numbers the same when the display font grows or shrinks.
    numberFont_.setPixelSize(12);
    numberFont_.setBold(true);
    Reset();
}

CQMatrix::~CQMatrix() = default;

// Brings back the state in which nothing is drawn until the next Setup; the loaded images and the
// text colour are kept.
void CQMatrix::Reset()
{
    flags_ = DefaultFlags;
    rectangle_ = QRect();
    gridStep_ = 0;
    cell_ = {};
    rows_ = columns_ = 0;
    mouseRow_ = mouseColumn_ = 0;
    mousePoint_ = QPoint();
    colourColumn_ = 1;
}

void CQMatrix::Setup(const QFont& displayFont, const QColor& textColour, const QRect& rectangle, int textSizeDelta,
                     int colourColumn, int flags)
{
    gridStep_ = 8;
    rectangle_ = rectangle;
    const QFontMetrics metrics(displayFont);
    // The minimum of 1 protects the two divisions below. They count whole cells only: 800 pixels
    // at 9 per cell give 88 columns and leave 8 pixels over at the right.
    cell_.width = std::max(1, metrics.averageCharWidth());
    cell_.height = std::max(1, metrics.height());
    columns_ = rectangle.width() / cell_.width;
    rows_ = rectangle.height() / cell_.height;
    textColour_ = textColour;
    fontHeight_ = cell_.height;
    faceName_ = displayFont.family().left(256);
    textSizeDelta_ = textSizeDelta;
    colourColumn_ = colourColumn;
    flags_ = flags;
}

// Converts with the current cell size, so after a Setup with another font the position has to be
// handed in again.
void CQMatrix::SetMousePosition(int x, int y)
{
    mousePoint_ = QPoint(x, y);
    mouseRow_ = MouseCellOf(y, cell_.height);
    mouseColumn_ = MouseCellOf(x, cell_.width);
}

void CQMatrix::DrawGrid(QPainter& painter, const QRect& area) const
{
    if (gridStep_ < 1)
        return;
    painter.save();
    // A repaint of a few items draws the grid only where they are: the
    // numbers are texts, laid out anew each time.
    const QRect within = area.isNull() ? QRect(QPoint(0, 0), rectangle_.size()) : area;
    // Intersecting keeps a clip the caller has already set, where replacing it would let the grid
    // spill out of it.
    if (!area.isNull())
        painter.setClipRect(area, Qt::IntersectClip);
    const auto reaches = [&within](const QRect& place) { return within.intersects(place); };
    painter.setPen(QPen(gridColour_, 0));
    painter.setFont(numberFont_);
    const QPalette palette;
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor highlightText = palette.color(QPalette::HighlightedText);
    const int width = rectangle_.width();
    const int height = rectangle_.height();
    const QFontMetrics numbers(numberFont_);
    // drawText wants the baseline, hence the added ascent. The grid pen is put back because the
    // next line is drawn with it.
    auto writeNumber = [&](int x, int y, int number, bool highlighted) {
        painter.setPen(highlighted ? highlightText : gridColour_);
        painter.drawText(x, y + numbers.ascent(), QString::number(number));
        painter.setPen(QPen(gridColour_, 0));
    };
    if (flags_ & RowLines)
        for (int r = 1; r <= rows_; ++r)
        {
            const int y = (r - 1) * cell_.height;
            // One pixel wider than the view, since the line runs to x = width inclusive.
            if (!reaches(QRect(0, y, width + 1, cell_.height)))
                continue;
            painter.drawLine(0, y, width, y);
            if (!(flags_ & Numbers) || !reaches(QRect((columns_ - 2) * cell_.width, y, width, cell_.height)))
                continue;
            const bool mouse = r == mouseRow_;
            // The fill leaves the grid lines visible: with cells 18 high, row 3 starts at y = 36
            // and is filled from 37 to 52, both included.
            if (mouse)
                painter.fillRect(QRect(QPoint((columns_ - 2) * cell_.width, y + 1), QPoint(width - 1, r * cell_.height - 2)),
                                 highlight);
            writeNumber(width - 2 * cell_.width, y + 3, r, mouse);
        }
    if (flags_ & ColumnLines)
        for (int c = 1; c <= columns_ - 1; ++c)
        {
            const int x = (c - 1) * cell_.width;
            // Two cells wide, because a number may run over into the next cell.
            if (!reaches(QRect(x, 0, 2 * cell_.width, height + 1)))
                continue;
            painter.drawLine(x, 0, x, height);
            if (!(flags_ & Numbers) || !reaches(QRect(x, height - cell_.height, 2 * cell_.width, cell_.height)))
                continue;
            const bool mouse = c == mouseColumn_;
            if (mouse)
                painter.fillRect(QRect(QPoint(x + 1, height - cell_.height), QPoint(c * cell_.width - 2, height - 1)),
                                 highlight);
            // Only odd columns are numbered, which gives each number two cells of room; an even
            // column gets its number while the mouse is in it.
            if (c % 2 == 1 || mouse)
                writeNumber(x + 2, height - cell_.height, c, mouse);
        }
    painter.restore();
}

// The cell's top left corner is the origin: row 3, column 5 with cells of 9 by 18 starts at (36,
// 36). Rebuilding the colour from its three channels drops any alpha, so lines are opaque.
void CQMatrix::DrawLine(QPainter& painter, int row, int column, int lineType, int penWidth, const QColor& colour) const
{
    if (gridStep_ < 1)
        return;
    const int x = (column - 1) * cell_.width;
    const int y = (row - 1) * cell_.height;
    const int width = rectangle_.width();
    const int height = rectangle_.height();
    painter.save();
    painter.setPen(QPen(QColor(colour.red(), colour.green(), colour.blue()), penWidth));
    switch (lineType)
    {
    case 0: painter.drawLine(x, y, width, y); break;
    case 1: painter.drawLine(x, y, x, height); break;
    case 2:
        painter.drawLine(0, y, width, y);
        painter.drawLine(x, 0, x, height);
        break;
    default: break;
    }
    painter.restore();
}

// The result points into the cache, and a later call for the same path may replace the image
// behind it, so use it at once and don't store it. A changed file time forces a reload; a file
// that failed to decode is tried again on each call.
const QImage* CQMatrix::LoadImage(const std::string& path)
{
    std::string utf8 = AnsiToUtf8(path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    const QString file = QString::fromStdString(utf8);
    const QFileInfo info(file);
    if (!info.exists())
        return nullptr;
    const qint64 time = info.lastModified().toMSecsSinceEpoch();
    auto& cached = images_[utf8];
    if (cached.image.isNull() || cached.fileTime != time)
    {
        cached.image = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        cached.fileTime = time;
    }
    return cached.image.isNull() ? nullptr : &cached.image;
}

QImage CQMatrix::ApplyBrightnessContrast(const QImage& image, int brightnessLevel, int contrastLevel)
{
    // Straight alpha is needed here: in the cache's premultiplied format the channels are already
    // scaled by alpha, and shifting them would distort translucent pixels.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const double scale = (100.0 + contrastLevel) / 100.0;
    auto adjust = [&](int channel) {
        // With contrast 50 and brightness 30 a channel of 200 becomes 72 * 1.5 + 128 + 30 = 266,
        // clamped to 255. Contrast -100 flattens every channel to 128 plus the brightness.
        const double value = (channel - 128) * scale + 128 + brightnessLevel;
        return std::clamp(static_cast<int>(value + 0.5), 0, 255);
    };
    for (int y = 0; y < out.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(adjust(qRed(line[x])), adjust(qGreen(line[x])), adjust(qBlue(line[x])), qAlpha(line[x]));
    }
    return out;
}

void CQMatrix::DrawImage(QPainter& painter, const std::string& path, int row, int column, int percent,
                         int brightness, int contrast)
{
    if (gridStep_ < 1)
        return;
    const QImage* image = LoadImage(path);
    if (!image)
        return;
    const ImageBox box = ImageItemBox((column - 1) * cell_.width, (row - 1) * cell_.height, percent, image->width(),
                                      image->height(), rectangle_.width(), rectangle_.height());
    const QRect target(box.x, box.y, box.width, box.height);
    const int brightnessLevel = EffectBrightness(BrightnessLevel(brightness));
    const int contrastLevel = EffectContrast(ContrastLevel(contrast));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Without an effect the cached image is drawn directly; otherwise an adjusted copy is drawn
    // and the cached one stays as loaded.
    if (brightnessLevel == 0 && contrastLevel == 0)
        painter.drawImage(target, *image);
    else
        painter.drawImage(target, ApplyBrightnessContrast(*image, brightnessLevel, contrastLevel));
    painter.restore();
}

} // namespace Kve
