#pragma once
// The character-cell grid on which a display layout is laid out: a cell is
// as wide as the display font's average character and as high as its line,
// so a layout keeps its arrangement when the text size changes. Set up from
// the display font at the start of every paint; draws the optional grid
// with row and column numbers, line items and image items (scaled, with a
// brightness and contrast effect). Images are cached by path and file time.

#include "programs/display/engine/MatrixGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <map>
#include <string>

class QPainter;

namespace Kve
{

class CQMatrix
{
public:
    enum Flags
    {
        RowLines = 0x1,
        ColumnLines = 0x2,
        Numbers = 0x4,
        HoverHighlight = 0x100,
        DefaultFlags = 0x1107,
    };

    CQMatrix();
    virtual ~CQMatrix();

    void Reset();
    void Setup(const QFont& displayFont, const QColor& textColour, const QRect& rectangle, int textSizeDelta,
               int colourColumn, int flags);
    void SetMousePosition(int x, int y);

    /// The grid lines and numbers; with an `area` only those that reach
    /// into it, drawn inside it.
    void DrawGrid(QPainter& painter, const QRect& area = QRect()) const;
    /// Type 0 horizontal to the right edge, 1 vertical to the bottom, 2 a
    /// full cross through the cell's corner; others draw nothing.
    void DrawLine(QPainter& painter, int row, int column, int lineType, int penWidth, const QColor& colour) const;
    /// `path` is Windows-1252 text with '\' or '/' separators. A file that
    /// does not load draws nothing.
    void DrawImage(QPainter& painter, const std::string& path, int row, int column, int percent, int brightness,
                   int contrast);

    CellSize Cell() const { return cell_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    QPoint MousePoint() const { return mousePoint_; }
    int MouseRow() const { return mouseRow_; }
    int MouseColumn() const { return mouseColumn_; }
    int Flags() const { return flags_; }
    int GridStep() const { return gridStep_; }

    /// Brightness shifts every channel by the level; contrast scales it
    /// about mid-grey by (100 + level) / 100.
    static QImage ApplyBrightnessContrast(const QImage& image, int brightnessLevel, int contrastLevel);

private:
    const QImage* LoadImage(const std::string& path);

    struct CachedImage
    {
        qint64 fileTime = 0;
        QImage image;
    };

    int flags_ = DefaultFlags;
    QFont numberFont_;
    QColor gridColour_{0xC0, 0xC0, 0xC0};
    QColor textColour_{0xFF, 0xFF, 0xFF};
    QString faceName_;
    int fontHeight_ = 18;
    int textSizeDelta_ = 0;
    int colourColumn_ = 1;
    QRect rectangle_;
    int gridStep_ = 0;
    CellSize cell_;
    int rows_ = 0;
    int columns_ = 0;
    QPoint mousePoint_;
    int mouseRow_ = 0;
    int mouseColumn_ = 0;
    std::map<std::string, CachedImage> images_;
};

} // namespace Kve
