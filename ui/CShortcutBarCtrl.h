#pragma once
// A navigation bar: a column of group headers, one group open, the open
// group's items shown below its header as icons with labels (large: icon
// above a centred wrapped label; small: icon left of a one-line label).
// The owner learns of selections, moves, opened groups and right clicks
// through a notification callback carrying the message number and its
// values. The geometry, the painting and the mouse handling work on the
// model below; hover and drop-marker state are painted with the rest.

#include "core/ISettingsProvider.h"
#include "ui/CBarGroup.h"
#include "ui/GridTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QTimer;

class CShortcutBarCtrl : public QWidget
{
    Q_OBJECT

public:
    // Notifications to the owner.
    static constexpr int SBN_ITEMSELECTED = 1025; ///< {group, item}
    static constexpr int SBN_ITEMMOVED = 1028;    ///< {group, old item, new item}
    static constexpr int SBN_GROUPOPENED = 1029;  ///< {group}
    static constexpr int SBN_RBUTTONUP = 1030;    ///< {hit code}
    using Notifier = std::function<void(int message, std::span<const std::int32_t> values)>;

    // Hit codes.
    static constexpr int kHitNothing = -1;
    static constexpr int kHitHeader = 0;
    static constexpr int kHitItem = 1;
    static constexpr int kHitScrollUp = 2;
    static constexpr int kHitScrollDown = 3;

    // Item parts for GetItemExtent.
    static constexpr int kPartImage = 1;
    static constexpr int kPartLabel = 2;
    static constexpr int kPartCell = 3;

    static constexpr int kHoverTimerMs = 100;
    static constexpr int kScrollTimerMs = 300;

    explicit CShortcutBarCtrl(QWidget* parent = nullptr);
    ~CShortcutBarCtrl() override;

    /// A child of `parent` at `rect` with the given control id, shown.
    bool Create(QWidget* parent, const QRect& rect, int controlId);
    /// Nothing to register here; kept for callers that ask.
    static bool RegisterWindowClass() { return true; }
    int ControlId() const { return m_controlId; }

    void SetNotifier(Notifier notifier) { m_notifier = std::move(notifier); }

    // Groups and items.
    int AddGroup(const QString& name, CImageList* smallImages, CImageList* largeImages, std::uint32_t flags);
    void RemoveAllGroups();
    CBarGroup* GetGroup(int group);
    int GetGroupCount() const { return int(m_groups.size()); }
    int FindGroupByName(const QString& name) const;
    int FindGroupByData(int data) const;
    void SetGroupData(int group, int data);
    int GetGroupData(int group) const;
    int GetItemCount(int group) const;
    int FindItemByData(int group, int data) const;
    int FindItemByParam(int group, int param) const;
    void SetItemData(int group, int item, int data);
    int GetItemData(int group, int item) const;
    void SetItemParam(int group, int item, int param);
    int GetItemParam(int group, int item) const;
    void SetSmallIcons(bool on, int group = -1);
    bool HasSmallIcons(int group = -1) const;
    void ShowBackground(bool on, int group = -1);
    bool IsBackgroundShown(int group = -1) const;
    void OpenGroup(int group);
    int GetOpenGroup() const { return m_openGroup; }
    void SelectItem(int group, int item = -1);
    int GetSelectedItem() const;
    int GetRightClickedItem() const;
    /// The group's hosted window (negative: the open group); throws
    /// std::out_of_range for an index outside the groups.
    QWidget* GetGroupWindow(int group) const;
    bool IsItemIndexValid(int item) const;
    void GetVisibleRange(int group, int& first, int& last) const;
    int GetFirstVisibleItem() const { return m_firstVisible; }

    // Persisted state.
    void SaveState(Kve::ISettingsProvider* settings) const;
    bool RestoreState(Kve::ISettingsProvider* settings);

    // Geometry (client co-ordinates, right and bottom edges outside).
    int HeaderHeight() const { return m_headerHeight; }
    QRect GetItemAreaRect() const;
    bool GetGroupHeaderRect(int group, QRect& rect) const;
    QSize GetItemExtent(int group, int item, int part) const;
    void GetItemRect(int group, int item, QRect& rect) const;
    void GetItemCellRect(int group, int item, QRect& rect) const;
    void GetItemLabelRect(int group, int item, QRect& rect) const;
    /// The drop marker's rectangle for a position among the open group's
    /// items; returns its kind (0 first, 1 between, 2 after the last).
    int GetInsertMarkRect(int position, QRect& rect) const;
    int HitTest(const QPoint& point, int& index) const;

    // Drawing; the bar paints itself through these.
    void Paint(QPainter& painter);
    void PublishAreas(const CBarGroup* open, const QRect& area);
    void DrawGroupHeader(QPainter& painter, int group, QRect rect, bool pressed) const;
    void DrawItems(QPainter& painter, int group, const QRect& area, int bottomLimit) const;
    void DrawBackground(QPainter& painter) const;
    void DrawInsertMark(int position);
    void HighlightGroupHeader(int group);
    void HighlightItem(int item, bool pressed);

    // State the painting shows; tests read it.
    int HotHeader() const { return m_hotHeader; }
    int HotItem() const { return m_hotItem; }
    bool HotItemPressed() const { return m_hotItemPressed; }
    int InsertMarkPosition() const { return m_insertMarkPosition; }
    int InsertMarkKind() const { return m_insertMarkKind; }
    bool ScrollUpShown() const { return m_scrollUpShown; }
    bool ScrollDownShown() const { return m_scrollDownShown; }
    QRect ScrollUpRect() const { return m_scrollUpRect; }
    QRect ScrollDownRect() const { return m_scrollDownRect; }
    /// One step of the scroll buttons and the wheel; false at the end.
    bool ScrollStep(bool down);
    /// The open group's item the keyboard's focus frame is on (-1: none).
    int KeyItem() const { return m_keyItem; }

    COLORREF BackgroundColour() const { return m_background; }
    COLORREF TextColour() const { return m_text; }
    COLORREF HeaderFaceColour() const { return m_headerFace; }
    COLORREF ShadowColour() const { return m_shadow; }
    COLORREF DarkShadowColour() const { return m_darkShadow; }
    COLORREF HighlightColour() const { return m_highlight; }

    /// Pixel metrics of the layout.
    static constexpr int kSmallIconGap = 4;
    static constexpr int kLargeIconGap = 3;
    static constexpr int kSmallItemSpacing = 10;
    static constexpr int kLargeItemSpacing = 8;
    static constexpr int kMarginX = 5;
    static constexpr int kMarginY = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class Press
    {
        None,
        Item,
        Header,
        ScrollUp,
        ScrollDown,
    };

    void Notify(int message, std::initializer_list<std::int32_t> values);
    void LoadColours();
    const CBarGroup* ValidGroup(int group) const;
    /// The open group; throws std::out_of_range when it is outside the groups.
    const CBarGroup& OpenGroupRef() const;
    int ResolveGroup(int group) const;
    int LastVisibleItem(const CBarGroup& group, const QRect& area) const;
    bool FocusInChild() const;
    void PlaceHostedWindows();
    void DrawHotItemFrame(QPainter& painter) const;
    void DrawHotHeaderEdge(QPainter& painter) const;
    void PaintInsertMark(QPainter& painter) const;
    void PaintScrollButton(QPainter& painter, const QRect& rect, bool down, bool pressed) const;
    int DropTarget(const QPoint& point) const;
    void ItemPressMove(const QPoint& point);
    void ItemPressRelease(const QPoint& point);
    void HeaderPressRelease(const QPoint& point);
    void ScrollTimerTick();
    void KeepKeyItem();
    void MoveKeyItem(int item);
    void DrawFocusFrame(QPainter& painter) const;

    COLORREF m_background = 0;
    COLORREF m_text = 0;
    COLORREF m_headerFace = 0;
    COLORREF m_light = 0;
    COLORREF m_highlight = 0;
    COLORREF m_shadow = 0;
    COLORREF m_darkShadow = 0;
    int m_openGroup = 0;
    int m_hotHeader = -1;
    int m_hotItem = -1;
    int m_insertMarkKind = -1;
    int m_insertMarkPosition = -1;
    int m_firstVisible = 0;
    std::vector<CBarGroup> m_groups;
    int m_headerHeight = 0;
    QRect m_scrollUpRect;
    QRect m_scrollDownRect;
    bool m_scrollUpShown = false;
    bool m_scrollDownShown = false;
    bool m_scrollUpPressed = false;
    bool m_scrollDownPressed = false;
    bool m_hotItemPressed = false;
    bool m_hotDrawnPressed = false; ///< how HighlightItem last drew the hot item
    int m_pressedHeader = -1;       ///< header drawn pressed during a header press

    // The press under way (the mouse grab that replaces the press loops).
    Press m_press = Press::None;
    int m_pressIndex = -1;
    bool m_pressed = false;
    bool m_dragging = false;
    QTimer* m_scrollTimer = nullptr;
    QPoint m_lastPoint;
    Notifier m_notifier;
    int m_controlId = 0;
    int m_keyItem = -1;
};
