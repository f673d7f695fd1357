#pragma once
// What the display shows under its text items when the layout has no
// images or lines: the background colour and the grid with its numbers,
// kept as an image of the view's size. A fix changes a few values, and a
// repaint of their cells copies these pixels instead of drawing the grid's
// lines and numbers again; the image is drawn anew whenever anything it
// shows changes (size, colour, cell, grid, the mouse cell the numbers
// highlight, the target's pixel format).

#include <QImage>
#include <QRgb>
#include <QSize>

#include <functional>

class QPainter;

namespace Kve
{

class DisplayBackground
{
public:
    /// Everything the kept image shows depends on.
    struct Key
    {
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        QRgb colour = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        bool grid = false;
        int mouseRow = 0;
        int mouseColumn = 0;
        QRgb highlight = 0;
        QRgb highlightedText = 0;

        bool operator==(const Key& other) const = default;
    };

    /// The image for `key`; `draw` paints it when the kept one shows another key.
    const QImage& For(const Key& key, const std::function<void(QPainter&)>& draw);

private:
    Key key_;
    QImage image_;
};

} // namespace Kve
