#pragma once
// The display's client area: the background in the display's colour, the
// layout's images and lines, the cell grid when it is switched on (the
// cell under the mouse highlighted in its row and column numbers), the
// layout's text items, and the tip window with what is under the mouse.

#include "programs/display/engine/DisplayCommands.h"
#include "programs/display/gui/CQMatrix.h"
#include "programs/display/gui/DisplayBackground.h"
#include "programs/display/gui/LayoutItemDrawing.h"

#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QRegion>
#include <QWidget>

namespace Kve
{

class CTipWindow;

class COrduneView : public QWidget
{
    Q_OBJECT
public:
    COrduneView(DisplayCommands& document, QWidget* parent = nullptr);

    /// The background: the layout's RGB or S-52 colour, S-52 17 without a layout.
    QColor BackgroundColour() const;
    /// The display's text colour: the layout's RGB or S-52 colour, S-52 1 without a layout.
    QColor TextColour() const;
    const CQMatrix& Matrix() const { return matrix_; }
    /// The item under the mouse in the last drawing, or null.
    const CRynexItem* HoveredItem() const { return hovered_; }
    bool IsDragging() const { return dragging_; }
    bool IsMenuOpen() const { return menuOpen_; }
    /// Fills and places the tip window for the hovered item: its information
    /// lines (flag 4) and the cursor cell (flag 2), below and right of the cursor.
    void UpdateTipWindow();
    void SetTipFlags(int flags) { tipFlags_ = flags; }
    /// Bit values 1 update on every paint, 2 cursor cell, 4 item lines, 8
    /// visible now (the tip option on or Ctrl held; rewritten on refresh hints).
    int TipFlags() const { return tipFlags_; }
    /// Whether Ctrl is held (a test replaces it).
    std::function<bool()> ctrlDown;
    CTipWindow* TipWindow() const { return tip_; }
    /// The mouse position, handed to the matrix while the view has the
    /// keyboard focus ((-1, -1) without one).
    void SetMousePoint(const QPoint& point);
    /// An update hint of the document or the worker: 1 initialised, 4 reset
    /// (forget the hovered item), 5 new data and 7 new fix (evaluate the
    /// layout, then redraw), anything else redraws.
    void OnUpdate(int hint);
    bool IsInitialised() const { return initialised_; }
    /// How often the layout was evaluated for new data or a new fix.
    int Evaluations() const { return evaluations_; }
    /// A double click on an item edits it; elsewhere it asks for the menu
    /// and title back.
    std::function<void(CRynexItem* item)> editItem;
    std::function<void()> showMenuAndTitle;
    /// The right button's popup at a global position.
    std::function<void(const QPoint& global)> contextMenu;
    /// Renders the client area as the screen shows it; with a valid colour
    /// key the pixels of that colour are transparent (what a compositor
    /// shows of a transparent background).
    QImage Render(const QColor& colourKey = QColor());
    /// Room for a few rows of labelled values: what a first start opens at.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// The fonts and colours the view draws its items in.
    ItemDrawingStyle DrawingStyle(const CRynexEncode& output) const;
    /// Draws the view; `onScreen`: the drawing the window shows, of which
    /// `exposed` (when not empty) is to be drawn again.
    void Draw(QPainter& painter, bool onScreen = true, const QRegion& exposed = QRegion());
    /// The background colour, the layout's images and lines and the grid,
    /// where `exposed` (when not empty) reaches.
    void DrawBackground(QPainter& painter, const CRynexEncode* output, const ItemDrawingStyle& style,
                        const QRegion& exposed);
    /// Copies the kept background to `exposed` (the whole view when empty);
    /// false where none can be kept, and the background is to be drawn.
    bool CopyBackground(QPainter& painter, const CRynexEncode* output, const QRegion& exposed);
    void PublishPlaces(const CRynexEncode& output, const std::vector<ItemPlace>& places);
    void EvaluateLayout(int kind);
    /// Asks for a repaint of the items whose drawing the last evaluation
    /// changed, or of the whole view when the items may have moved.
    void UpdateChangedItems();
    /// What the last drawing showed of each item of the display output.
    void RememberDrawnItems(std::vector<std::string> states, const std::vector<ItemPlace>& places);
    /// Keeps the document's text-size delta within the display font's limits.
    void RebuildFont();
    void RefreshTipVisibility();

    DisplayCommands& document_;
    CQMatrix matrix_;
    DisplayBackground background_;
    QPoint mouse_{-1, -1};
    /// The position the matrix got in the last drawing outside the context menu.
    QPoint matrixMouse_{-1, -1};
    CRynexItem* hovered_ = nullptr;
    CTipWindow* tip_ = nullptr;
    int tipFlags_ = 5;
    ItemGrab grab_;
    bool dragging_ = false;
    bool initialised_ = false;
    bool menuOpen_ = false;
    QElapsedTimer lastMouseMove_;
    int evaluations_ = 0;
    /// Per item of the display output as last drawn: its drawn state and
    /// where it was drawn (empty: not drawn).
    std::vector<std::string> drawnStates_;
    std::vector<QRect> drawnRects_;
    std::vector<ItemPlace> drawnPlaces_;
    /// The cells and the size of the view at that drawing.
    CellSize drawnCell_;
    QSize drawnSize_;
    /// The layout as it was before the drag; goes to the undo store when the drag ends.
    std::unique_ptr<CRynexXml> snapshot_;

    void DragTo(const QPoint& point);
};

/// A COLORREF (0x00BBGGRR) as a Qt colour.
QColor ColourOfRef(std::uint32_t colour);

} // namespace Kve
