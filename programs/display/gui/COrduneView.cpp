#include "programs/display/gui/COrduneView.h"

#include "core/AnsiText.h"
#include "core/ColourTable.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "online/GetPpsTime.h"
#include "programs/display/engine/ItemInfoLines.h"
#include "programs/display/gui/CTipWindow.h"
#include "ui/GuiTestMap.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QRegion>

#include <algorithm>
#include <chrono>

namespace Kve
{

namespace
{

constexpr int kColourColumn = 1;
constexpr int kDefaultTextS52 = 1;
constexpr qint64 kHoverFollowMs = 25;
constexpr std::int32_t kSmallestFont = 6;
constexpr std::int32_t kLargestFont = 900;

constexpr int kTipVisible = 8;
constexpr int kTipEveryPaint = 1;
constexpr int kTipCursorCell = 2;
constexpr int kTipItemLines = 4;

/// The display's text height: its size plus the text-size delta.
int DisplayTextHeight(const DisplayCommands& document)
{
    const CRynexXml* layout = document.Layout();
    const int size = layout ? layout->header.display.fontSize : 18;
    return std::clamp(size + document.TextSizeDelta(), kSmallestFont, kLargestFont);
}

/// The display font that sets the cell size: the layout's face at the text
/// height, of normal weight and plain (the items draw their own styles).
QFont DisplayFont(const DisplayCommands& document)
{
    const CRynexXml* layout = document.Layout();
    const QString face = layout && !layout->header.display.fontName.empty()
                             ? QString::fromStdString(layout->header.display.fontName)
                             : QStringLiteral("DejaVu Sans Mono");
    return MakeItemFont(face, DisplayTextHeight(document), 0);
}

} // namespace

QColor ColourOfRef(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

COrduneView::COrduneView(DisplayCommands& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setMouseTracking(true);
    tip_ = new CTipWindow(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The display takes the keyboard focus with its window, as the tip
    // window follows the mouse only in the view that has it.
    setFocusPolicy(Qt::StrongFocus);
    ctrlDown = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; };
}

QColor COrduneView::TextColour() const
{
    const CRynexXml* layout = document_.Layout();
    if (!layout)
        return ColourOfRef(GetColourTableEntry(kDefaultTextS52, kColourColumn));
    const CQDisplay& display = layout->header.display;
    if (display.flags & CQDisplay::FlagRgb)
        return ColourOfRef(static_cast<std::uint32_t>(display.fontRgb));
    return ColourOfRef(GetColourTableEntry(display.fontS52, kColourColumn));
}

void COrduneView::RefreshTipVisibility()
{
    if (document_.ShowTip() || (ctrlDown && ctrlDown()))
        tipFlags_ |= kTipVisible;
    else
        tipFlags_ &= ~kTipVisible;
}

QColor COrduneView::BackgroundColour() const
{
    const CRynexXml* layout = document_.Layout();
    // Without a layout the client area is a plain window part.
    if (!layout)
        return palette().color(QPalette::Button);
    const CQDisplay& display = layout->header.display;
    if (display.flags & CQDisplay::FlagRgb)
        return ColourOfRef(static_cast<std::uint32_t>(display.backRgb));
    return ColourOfRef(GetColourTableEntry(display.backS52, kColourColumn));
}

void COrduneView::OnUpdate(int hint)
{
    switch (hint)
    {
    case COrduneDoc::HintInitialised:
        initialised_ = true;
        RebuildFont();
        break;
    case COrduneDoc::HintReset:
        hovered_ = nullptr;
        break;
    case COrduneDoc::HintNewData:
    case COrduneDoc::HintFix:
        // A live display changes a few values per fix: only those are
        // drawn again, not the whole window.
        if (initialised_)
            EvaluateLayout(hint == COrduneDoc::HintFix ? COrduneDoc::EvaluateFix : COrduneDoc::EvaluateData);
        UpdateChangedItems();
        return;
    case 9:
        // A full redraw that also takes the refresh path.
        RefreshTipVisibility();
        break;
    case COrduneDoc::HintFontChanged:
        RebuildFont();
        break;
    case 2:
    case COrduneDoc::HintRedraw:
    case COrduneDoc::HintSettingsLoaded:
        break;
    default:
        // Timer hints redraw only while the mouse moves, so that the hover
        // highlight follows it; data changes redraw through hints 5 and 7.
        if (lastMouseMove_.isValid() && lastMouseMove_.elapsed() < kHoverFollowMs)
            update();
        RefreshTipVisibility();
        return;
    }
    update();
}

void COrduneView::RebuildFont()
{
    const CRynexXml* layout = document_.Layout();
    if (!layout)
        return;
    // The text-size delta never takes the display font past its limits, so
    // that the first step back changes the size again.
    const std::int32_t size = layout->header.display.fontSize;
    std::int32_t& delta = document_.Document().textSizeDelta;
    delta = std::clamp(size + delta, kSmallestFont, kLargestFont) - size;
}

void COrduneView::EvaluateLayout(int kind)
{
    // The worker writes the records the evaluation reads under this lock;
    // a worker that holds it too long costs this one evaluation, not the GUI.
    DisplayLiveData& live = document_.Document().Live();
    std::unique_lock lock(live.mutex, std::chrono::milliseconds(200));
    if (!lock.owns_lock())
        return;
    SYSTEMTIME pps{};
    GetPpsTime(&pps);
    evaluations_ += document_.Document().Evaluate(kind, pps);
}

void COrduneView::SetMousePoint(const QPoint& point)
{
    if (point != mouse_)
        lastMouseMove_.start();
    mouse_ = point;
    update();
}

void COrduneView::DrawBackground(QPainter& painter, const CRynexEncode* output, const ItemDrawingStyle& style,
                                 const QRegion& exposed)
{
    painter.fillRect(rect(), BackgroundColour());
    // The item resolution flags a layout with a line or an image whose
    // file exists.
    if (output && (output->EvalFlags & CRynexEncode::EvalBackground))
        DrawLayoutGraphics(painter, matrix_, *output, style);
    if (document_.ShowGrid() && exposed.isEmpty())
        matrix_.DrawGrid(painter);
    else if (document_.ShowGrid())
        for (const QRect& area : exposed)
            matrix_.DrawGrid(painter, area);
}

bool COrduneView::CopyBackground(QPainter& painter, const CRynexEncode* output, const QRegion& exposed)
{
    // An image may change on disk from one paint to the next: a layout
    // with images or lines draws its background every time.
    if (output && (output->EvalFlags & CRynexEncode::EvalBackground))
        return false;
    // The kept pixels are those the window's own surface would get.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image || target->devicePixelRatio() != 1)
        return false;
    const bool grid = document_.ShowGrid() != 0;
    const QPalette palette;
    const DisplayBackground::Key key{size(),
                                     static_cast<const QImage*>(target)->format(),
                                     BackgroundColour().rgba(),
                                     matrix_.Cell().width,
                                     matrix_.Cell().height,
                                     grid,
                                     grid ? matrix_.MouseRow() : 0,
                                     grid ? matrix_.MouseColumn() : 0,
                                     palette.color(QPalette::Highlight).rgba(),
                                     palette.color(QPalette::HighlightedText).rgba()};
    const QImage& image = background_.For(key, [&](QPainter& kept) { DrawBackground(kept, output, {}, QRegion()); });
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (exposed.isEmpty())
        painter.drawImage(QPoint(0, 0), image);
    for (const QRect& area : exposed)
        painter.drawImage(area.topLeft(), image, area);
    painter.restore();
    return true;
}

void COrduneView::Draw(QPainter& painter, bool onScreen, const QRegion& exposed)
{
    const QFont font = DisplayFont(document_);
    const QColor textColour = TextColour();
    matrix_.Setup(font, textColour, rect(), document_.TextSizeDelta(), kColourColumn, CQMatrix::DefaultFlags);
    // Only the view with the keyboard focus follows the mouse; while the
    // context menu is up the position of the click stays.
    if (!menuOpen_)
        matrixMouse_ = hasFocus() ? mouse_ : QPoint(-1, -1);
    matrix_.SetMousePosition(matrixMouse_.x(), matrixMouse_.y());
    CRynexEncode* output = document_.Document().DisplayOutput();
    ItemDrawingStyle style;
    if (output)
        style = DrawingStyle(*output);
    if (!onScreen || !CopyBackground(painter, output, exposed))
        DrawBackground(painter, output, style, exposed);
    painter.setFont(font);
    if (!output)
    {
        hovered_ = nullptr;
        return;
    }
    ItemGrab grab;
    std::vector<ItemPlace> places;
    std::vector<std::string> states;
    std::vector<ItemPlace> known;
    if (onScreen)
    {
        states.reserve(output->Items.size());
        for (const CRynexItem* item : output->Items)
            states.push_back(ItemDrawnState(*output, *item));
        // The places of the last drawing hold while the cells do.
        if (states.size() == drawnStates_.size() && matrix_.Cell().width == drawnCell_.width &&
            matrix_.Cell().height == drawnCell_.height && size() == drawnSize_)
        {
            known.resize(states.size());
            for (const ItemPlace& place : drawnPlaces_)
                if (states[place.index] == drawnStates_[place.index])
                    known[place.index] = place;
        }
    }
    CRynexItem* hovered = DrawLayoutItems(painter, matrix_, *output, style, &grab, &places,
                                          exposed.isEmpty() ? nullptr : &exposed, known.empty() ? nullptr : &known);
    if (onScreen)
        RememberDrawnItems(std::move(states), places);
    if (GuiTestMapRuns())
        PublishPlaces(*output, places);
    // The dragged item stays hovered.
    if (!dragging_)
    {
        hovered_ = hovered;
        grab_ = grab;
    }
}

ItemDrawingStyle COrduneView::DrawingStyle(const CRynexEncode& output) const
{
    const CQDisplay& display = output.Layout.header.display;
    ItemDrawingStyle style;
    style.defaults = {DisplayFont(document_), display.fontProperty,     TextColour(), !(display.flags & CQDisplay::FlagRgb),
                      kColourColumn,          document_.TextSizeDelta(), DisplayTextHeight(document_)};
    style.locked = document_.IsLocked();
    return style;
}

void COrduneView::RememberDrawnItems(std::vector<std::string> states, const std::vector<ItemPlace>& places)
{
    drawnStates_ = std::move(states);
    drawnRects_.assign(drawnStates_.size(), QRect());
    for (const ItemPlace& place : places)
        drawnRects_[place.index] = place.label | place.value;
    drawnPlaces_ = places;
    drawnCell_ = matrix_.Cell();
    drawnSize_ = size();
}

void COrduneView::UpdateChangedItems()
{
    const CRynexEncode* output = document_.Document().DisplayOutput();
    // Aligned values move with the widest value, and an item that was not
    // drawn may now be: then everything may have moved.
    if (!output || output->Items.size() != drawnStates_.size() || output->Layout.header.display.GetAlignValues() != 0)
    {
        update();
        return;
    }
    std::vector<ItemPlace> places;
    for (const ItemPlace& place : drawnPlaces_)
    {
        const std::string state = ItemDrawnState(*output, *output->Items[place.index]);
        const std::string& drawn = drawnStates_[place.index];
        if (state == drawn)
            continue;
        // A text of more or fewer lines moves the items below it.
        if (std::count(state.begin(), state.end(), '\n') != std::count(drawn.begin(), drawn.end(), '\n'))
        {
            update();
            return;
        }
        places.push_back(place);
    }
    // Whether an item is drawn follows from its place and the lines of the
    // drawn items before it, never from its own text: a new value of an
    // item beyond the window (most of a wide layout in a narrow window)
    // draws nothing.
    if (places.empty())
        return;
    // What the old text covered, and what the new one will.
    QRegion changed;
    const std::vector<QRect> rects = ItemTextRects(*output, DrawingStyle(*output), places);
    for (std::size_t p = 0; p < places.size(); ++p)
        changed += drawnRects_[places[p].index] | rects[p];
    update(changed);
}

// For the GUI tests: each drawn item by its index, with its id, row and
// column in the layout.
void COrduneView::PublishPlaces(const CRynexEncode& output, const std::vector<ItemPlace>& places)
{
    QStringList areas;
    for (const ItemPlace& place : places)
    {
        const CRynexItem& item = *output.Items[place.index];
        const CRynexViewProperty& view = *item.property.viewProperty;
        areas << QStringLiteral("%1\t%2\t%3\t%4\t%5\tid %6 row %7 column %8")
                     .arg(place.index)
                     .arg(place.label.x())
                     .arg(place.label.y())
                     .arg(place.label.width())
                     .arg(place.label.height())
                     .arg(item.itemId)
                     .arg(view.row)
                     .arg(view.column);
    }
    if (property(kGuiTestAreas).toStringList() != areas)
        setProperty(kGuiTestAreas, areas);
}

QImage COrduneView::Render(const QColor& colourKey)
{
    QImage image(size(), QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        Draw(painter, false);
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

void COrduneView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        Draw(painter, true, event->region());
    }
    if (!menuOpen_ && hasFocus() && (tipFlags_ & kTipEveryPaint))
        UpdateTipWindow();
}

QSize COrduneView::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 64, metrics.height() * 20};
}

void COrduneView::UpdateTipWindow()
{
    const QPoint cursor = mouse_;
    // Not every display gets refresh hints between paints (a time-triggered
    // one gets only new-data hints), so the visibility is brought up to date
    // here as well.
    RefreshTipVisibility();
    if (!(tipFlags_ & kTipVisible) || !rect().contains(cursor))
    {
        tip_->Hide();
        return;
    }
    tip_->ClearLines();
    const CRynexXml* layout = document_.Layout();
    if ((tipFlags_ & kTipItemLines) && hovered_ && layout)
    {
        std::vector<std::string> lines;
        const int parent = hovered_->parentIndex;
        if (parent >= 0 && parent < static_cast<int>(layout->items.size()))
            GetItemInfoLines(*layout->items[static_cast<std::size_t>(parent)], lines);
        GetItemInfoLines(*hovered_, lines);
        for (const std::string& line : lines)
            tip_->AddLine(QString(), QString::fromStdString(AnsiToUtf8(line)));
    }
    const CellSize cell = matrix_.Cell();
    if (tipFlags_ & kTipCursorCell)
        tip_->AddLine(QString(), QString::asprintf("Cursor at %3d,%3d ", MouseCellOf(cursor.x(), cell.width),
                                                    MouseCellOf(cursor.y(), cell.height)));
    tip_->ShowAt(cursor.x() + cell.width, cursor.y() + cell.height, 7);
}

void COrduneView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton))
        dragging_ = false;
    else if (hovered_ && !document_.IsLocked())
    {
        dragging_ = true;
        DragTo(point);
    }
    SetMousePoint(point);
}

void COrduneView::DragTo(const QPoint& point)
{
    CRynexViewProperty* view = hovered_->property.viewProperty.get();
    if (!view || !(GetItemTypeFlags(hovered_->itemId) & 0x5))
        return;
    const CellSize cell = matrix_.Cell();
    const int row = std::max(1, MouseCellOf(point.y(), cell.height) - grab_.row);
    const int column = std::max(1, MouseCellOf(point.x(), cell.width) - grab_.column);
    if (row == view->row && column == view->column)
        return;
    CRynexXml* layout = document_.Layout();
    if (!snapshot_)
    {
        snapshot_ = std::make_unique<CRynexXml>();
        CopyLayoutState(*layout, *snapshot_);
    }
    view->row = row;
    view->column = column;
    layout->header.modified = 1;
    update();
}

void COrduneView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void COrduneView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && contextMenu)
    {
        dragging_ = false;
        menuOpen_ = true;
        contextMenu(event->globalPosition().toPoint() + QPoint(4, -12));
        menuOpen_ = false;
        return;
    }
    if (event->button() == Qt::LeftButton)
    {
        if (dragging_ && snapshot_)
            document_.UndoStore().AddUndo(snapshot_.get(), {});
        snapshot_.reset();
        dragging_ = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void COrduneView::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0)
        return;
    const int hint = (event->modifiers() & Qt::ControlModifier)
                         ? (hovered_ ? document_.WheelResize(*hovered_, steps) : DisplayCommands::NoHint)
                         : document_.WheelTextSize(steps);
    if (hint != DisplayCommands::NoHint)
        OnUpdate(hint);
    event->accept();
}

void COrduneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (hovered_)
    {
        dragging_ = false;
        tip_->Hide();
        if (editItem)
            editItem(hovered_);
    }
    else if (showMenuAndTitle)
        showMenuAndTitle();
}

void COrduneView::leaveEvent(QEvent*)
{
    SetMousePoint(QPoint(-1, -1));
}

} // namespace Kve
