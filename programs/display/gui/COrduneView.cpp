#include "programs/display/gui/COrduneView.h"

#include "core/ColourTable.h"
#include "programs/display/gui/LayoutItemDrawing.h"

#include <QMouseEvent>
#include <QPainter>

namespace Kve
{

namespace
{

constexpr int kColourColumn = 1;
constexpr int kDefaultBackgroundS52 = 17;

QFont DisplayFont(const DisplayCommands& document)
{
    const CRynexXml* layout = const_cast<DisplayCommands&>(document).Layout();
    QFont font(layout && !layout->header.display.fontName.empty()
                   ? QString::fromStdString(layout->header.display.fontName)
                   : QStringLiteral("DejaVu Sans Mono"));
    const int size = layout ? layout->header.display.fontSize : 18;
    font.setPixelSize(std::max(4, size + document.TextSizeDelta()));
    return font;
}

} // namespace

QColor ColourOfRef(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

COrduneView::COrduneView(DisplayCommands& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor COrduneView::BackgroundColour() const
{
    const CRynexXml* layout = document_.Layout();
    if (!layout)
        return ColourOfRef(GetColourTableEntry(kDefaultBackgroundS52, kColourColumn));
    const CQDisplay& display = layout->header.display;
    if (display.flags & CQDisplay::FlagRgb)
        return ColourOfRef(static_cast<std::uint32_t>(display.backRgb));
    return ColourOfRef(GetColourTableEntry(display.backS52, kColourColumn));
}

void COrduneView::SetMousePoint(const QPoint& point)
{
    mouse_ = point;
    update();
}

void COrduneView::Draw(QPainter& painter)
{
    painter.fillRect(rect(), BackgroundColour());
    const QFont font = DisplayFont(document_);
    painter.setFont(font);
    matrix_.Setup(font, Qt::white, rect(), document_.TextSizeDelta(), kColourColumn, CQMatrix::DefaultFlags);
    matrix_.SetMousePosition(mouse_.x(), mouse_.y());
    if (document_.ShowGrid())
        matrix_.DrawGrid(painter);
    if (const CRynexXml* layout = document_.Layout())
        DrawLayoutGraphics(painter, matrix_, *layout, kColourColumn);
    if (const CRynexXml* layout = document_.Layout())
        hovered_ = DrawLayoutItems(painter, matrix_, *layout, {font, kColourColumn, document_.IsLocked()});
    else
        hovered_ = nullptr;
}

QImage COrduneView::Render(const QColor& colourKey)
{
    QImage image(size(), QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        Draw(painter);
    }
    if (colourKey.isValid())
    {
        const QRgb key = colourKey.rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
    }
    return image;
}

void COrduneView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

void COrduneView::mouseMoveEvent(QMouseEvent* event)
{
    SetMousePoint(event->position().toPoint());
}

void COrduneView::leaveEvent(QEvent*)
{
    SetMousePoint(QPoint(-1, -1));
}

} // namespace Kve
