/*
 * Keeps a table in a scrolling Qt widget: one vector of cell pointers per row, with arrays of row
 * heights and column widths beside it, where a size of 0 means hidden. Indices run over the whole
 * table, so the fixed rows and columns take the lowest ones. Qt events enter through the protected
 * overrides, while copying, pasting, dragging and the edit commands share a few public methods
 * that work on the selection and the focus cell. Pasting and clearing tell the parent before and
 * after each cell they change. Sorting drops the selection and the focus first, since both name
 * positions and not contents, and then swaps rows.
 */
#pragma once
// The editable table window of the wizard, editor and dialog pages: fixed
// rows and columns at the top and left, cells of several kinds, a focus
// cell and a selection, sizing to contents or window, a comma-separated
// text file, insertion, deletion and sorting, drawing, printing,
// accessibility, mouse and keyboard handling, clipboard and drag and drop.
//
// The parent hears of everything through one notification handler that
// receives the list-view codes (and GVN_COMMAND after each left click);
// its return value is the parent's answer.

#include "ui/CellClass.h"
#include "ui/GridCell.h"
#include "ui/GridDropTarget.h"
#include "ui/GridTypes.h"
#include "ui/TitleTip.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class CImageList;
class QMimeData;
class QPrinter;
class QTimer;

/// What one print job keeps between its page calls.
struct CPrintInfo
{
    // The defaults describe a job of a single page; pages are numbered from 1.
    int minPage = 1;
    int maxPage = 1;
    int currentPage = 1;
};

class CGridCtrl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using NotifyHandler = std::function<std::intptr_t(const GridNotification&)>;
    using GridCallback = bool (*)(GridDispInfo* info, LPARAM value);
    using CompareFunc = int (*)(LPARAM a, LPARAM b, LPARAM user);

    // With the default counts the grid is empty: IsValid then fails for every row and column, so
    // callers must be ready for a grid without a cell (0, 0).
    explicit CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0,
                       QWidget* parent = nullptr);
    ~CGridCtrl() override;

    /// Places the grid in `parent` at `rect` with control id `id` and sizes
    /// the row and column arrays with the normal default cell's sizes.
    bool Create(const CRect& rect, QWidget* parent, int id);

    // ---- parent link ---------------------------------------------------
    void SetNotifyHandler(NotifyHandler handler) { m_notify = std::move(handler); }
    // The id is only stored for the parent link; setting it does nothing to the Qt widget itself.
    void SetDlgCtrlID(int id) { m_controlId = id; }
    int GetDlgCtrlID() const { return m_controlId; }
    // Pasting, clearing and starting a drag call this and drop the answer, so a parent cannot stop
    // those three by what it returns. Its handler runs in the middle of them and may call back
    // into the grid.
    std::intptr_t NotifyParent(int row, int col, int code);
    /// Refuses what was typed on the focus cell: a beep and `why` shown at
    /// the cell for a few seconds.
    void RefuseTypingAtFocusCell(const QString& why);
    std::intptr_t SendDisplayRequestToParent(GridDispInfo* info);
    // CopySelectionToText sends the range it is about to read in virtual mode and, when it has
    // finished, a range with -1 in all four places.
    std::intptr_t SendCacheHint(const CCellRange& range);

    // ---- rows and columns ----------------------------------------------
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int fixedRows);
    bool SetFixedColumnCount(int fixedCols);
    // A height of 0 marks a hidden row. Copying and clearing pass over such rows, and pasting
    // moves its line on to the next visible row.
    int GetRowHeight(int row) const;
    bool SetRowHeight(int row, int height);
    // A width of 0 marks a hidden column, with the same effect on copy, clear and paste as a
    // hidden row.
    int GetColumnWidth(int col) const;
    bool SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetVirtualHeight() const;
    int GetVirtualWidth() const;
    // There is no range check: with one fixed row, row -1 also counts as fixed because -1 < 1.
    // Test IsValid first where the cell may be missing.
    bool IsCellFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    // ---- geometry --------------------------------------------------------
    bool GetCellOrigin(int row, int col, CPoint& p);
    bool GetCellRect(int row, int col, CRect& rect);
    bool GetCellRect(const CCellID& cell, CRect& rect) { return GetCellRect(cell.row, cell.col, rect); }
    bool GetTextRect(int row, int col, CRect& rect);
    // The result has to be tested with IsValid, since the point may lie on no cell. The drag
    // handlers pass false for allowFixed because headers are no place to drop on.
    CCellID GetCellFromPt(CPoint point, bool allowFixed = true);
    CSize GetTextExtent(int row, int col, const std::string& text);
    CCellID GetTopleftNonFixedCell(bool forceRecalculation = false);
    CCellRange GetVisibleNonFixedCellRange(CRect* rect = nullptr, bool forceRecalculation = false);
    CRect GetClientRect() const;

    // ---- focus, modes and states --------------------------------------
    CCellID SetFocusCell(int row, int col);
    CCellID SetFocusCell(CCellID cell) { return SetFocusCell(cell.row, cell.col); }
    CCellID GetFocusCell() const { return m_focus; }
    // In virtual mode the grid does not store pasted text; it marks the cell modified and sends
    // the parent the two edit notices.
    void SetVirtualMode(bool on);
    bool GetVirtualMode() const { return m_virtualMode; }
    // The callback is a plain function pointer and cannot carry state, so whatever context it
    // needs has to travel in `value`. Both are replaced together.
    void SetCallbackFunc(GridCallback callback, LPARAM value) { m_callback = callback; m_callbackValue = value; }
    void SetGridLines(int lines);
    int GetGridLines() const { return m_gridLines; }
    // Bit 1 stands for the horizontal lines and bit 2 for the vertical ones: (true, false) gives
    // 1, (false, true) gives 2, and both give 3, the value a new grid starts with.
    void EnableGridLines(bool horizontal, bool vertical) { SetGridLines((horizontal ? 1 : 0) | (vertical ? 2 : 0)); }
    void SetListMode(bool on);
    bool GetListMode() const { return m_listMode; }
    void SetSingleRowSelection(bool on) { m_singleRowSelection = on; }
    void SetSingleColSelection(bool on) { m_singleColSelection = on; }
    // IsCommandEnabled also reports this flag as the state of the select-all command.
    void EnableSelection(bool on) { m_enableSelection = on; }
    bool IsSelectable() const { return m_enableSelection; }
    void SetFixedColumnSelection(bool on) { m_fixedColumnSelection = on; }
    void SetHeaderSort(bool on) { m_headerSort = on; }
    void SetTrackFocusCell(bool on) { m_trackFocusCell = on; }
    void SetFrameFocusCell(bool on) { m_frameFocus = on; }
    bool GetFrameFocusCell() const { return m_frameFocus; }
    void SetAutoSizeStyle(int style) { m_autoSizeStyle = style; }
    int GetAutoSizeStyle() const { return m_autoSizeStyle; }
    // Off in a new grid. Until it is switched on, BeginDrag returns at once and the enter, over
    // and drop handlers refuse.
    void EnableDragAndDrop(bool on);
    void SetPrintColours(bool on) { m_printColours = on; }
    bool GetPrintColours() const { return m_printColours; }
    // The switch for the whole grid: when it is off, paste, cut, clear and drop return without
    // changing a cell, while copying still works. Read-only cells are a second, separate test.
    void SetEditable(bool on) { m_editable = on; }
    bool IsEditable() const { return m_editable; }
    void EnableTitleTips(bool on) { m_titleTips = on; }
    bool GetTitleTips() const { return m_titleTips; }
    void EnableCellTitleTips(bool on) { m_cellTitleTips = on; }
    void SetTitleTipColours(COLORREF text, COLORREF back) { m_tipTextColour = text; m_tipBackColour = back; }
    // The sort methods set this themselves before they move any row, and keep the direction in
    // m_sortAscending beside it.
    void SetSortColumn(int col);
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortAscending(bool ascending) { m_sortAscending = ascending; }
    bool GetSortAscending() const { return m_sortAscending; }
    bool SetModified(bool modified = true, int row = -1, int col = -1);
    bool GetModified(int row = -1, int col = -1);
    // With row and column given it marks one cell. Paste, clear and drop ask IsReadOnly for each
    // cell they would write.
    void SetReadOnly(bool readOnly = true, int row = -1, int col = -1);
    bool IsReadOnly(int row = -1, int col = -1);
    bool IsItemEditing(int row, int col);
    // Only the pointer is kept, so the list must live as long as the grid may draw with it, or be
    // replaced here before it goes.
    void SetImageList(CImageList* list) { m_imageList = list; }
    CImageList* GetImageList() const { return m_imageList; }
    // The inline setters around here store the value and ask for no repaint; a caller that wants
    // the change seen at once has to update the viewport.
    void SetBkColor(COLORREF c) { m_backColour = c; }
    COLORREF GetBkColor() const { return m_backColour; }
    void SetGridLineColor(COLORREF c) { m_gridLineColour = c; }
    COLORREF GetGridLineColor() const { return m_gridLineColour; }
    void SetDoubleBuffering(bool on) { m_doubleBuffer = on; }
    void SetRowResize(bool on) { m_allowRowResize = on; }
    void SetColumnResize(bool on) { m_allowColumnResize = on; }
    void SetHiddenColUnhide(bool on) { m_hiddenColUnhide = on; }
    void SetHiddenRowUnhide(bool on) { m_hiddenRowUnhide = on; }
    void SetHandleTabKey(bool on) { m_handleTabKey = on; }
    void SetWheelScrollLines(int lines) { m_wheelScrollLines = lines; }
    int GetWheelScrollLines() const;

    // ---- default cells and cell factory ------------------------------
    CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;
    bool SetDefaultCellType(const CellClass* cls);
    // Rows hold plain pointers, so a cell made here is not deleted by the row that holds it; an
    // override of this method and one of DestroyCell have to agree on how cells are allocated and
    // freed.
    virtual CGridCellBase* CreateCell(int row, int col);
    virtual void DestroyCell(int row, int col);
    bool SetCellType(int row, int col, const CellClass* cls);
    bool SetCell(int row, int col, CGridCellBase* cell);

    // ---- item access -----------------------------------------------------
    CGridCellBase* GetCell(int row, int col) const;
    bool SetItem(const GridItem* item);
    bool GetItem(GridItem* item);
    bool SetItemText(int row, int col, const std::string& text);
    // In the attribute `this` counts as argument 1, so the format is argument 4 and the values
    // start at 5. The numbers must follow if a parameter is added or removed.
    bool SetItemTextFmt(int row, int col, const char* format, ...) __attribute__((format(printf, 4, 5)));
    /// The format is the resource text `id` (a compiled-in text, never one
    /// read from a file).
    bool SetItemTextFmtID(int row, int col, int id, ...);
    std::string GetItemText(int row, int col) const;
    // This value is also the sort key of SortRangeWith, which hands it to the compare function in
    // place of the cell text.
    bool SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    bool SetItemImage(int row, int col, int image);
    int GetItemImage(int row, int col) const;
    // Replaces the whole set of state bits. To change one bit, read the state and combine it, as
    // AddItemState and RemoveItemState do; otherwise selection, drop highlight and the other marks
    // are lost.
    bool SetItemState(int row, int col, std::uint32_t state);
    std::uint32_t GetItemState(int row, int col) const;
    // A read followed by a write, so the bits not named in `bits` survive: state 4 with bits 1
    // becomes 5.
    bool AddItemState(int row, int col, std::uint32_t bits) { return SetItemState(row, col, GetItemState(row, col) | bits); }
    // Clears the named bits and keeps the rest: state 5 with bits 1 becomes 4. Clearing a bit that
    // is not set changes nothing.
    bool RemoveItemState(int row, int col, std::uint32_t bits) { return SetItemState(row, col, GetItemState(row, col) & ~bits); }
    bool IsItemSelected(int row, int col) const;
    bool SetItemFormat(int row, int col, std::uint32_t format);
    std::uint32_t GetItemFormat(int row, int col) const;
    bool SetItemBkColour(int row, int col, COLORREF c);
    COLORREF GetItemBkColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, COLORREF c);
    COLORREF GetItemFgColour(int row, int col) const;
    bool SetItemFont(int row, int col, const LogFont* font);
    const LogFont* GetItemFont(int row, int col) const;
    bool SetItemColourIndex(GridItem& item, int index);
    bool SetItemNumberImage(GridItem& item, int number, int image, bool smallPalette);
    int GetCellSerialNumber(int row, int col) const;
    int GetCellSerpentineNumber(int row, int col) const;

    // ---- sizing, visibility, selection and files ------------------------
    /// With skipHidden a hidden column keeps its width and hidden rows are not measured.
    bool AutoSizeColumn(int col, int style = 0, bool resetScroll = true, bool skipHidden = true);
    void AutoSizeColumns(bool skipHidden = true, int style = 0);
    bool AutoSizeRow(int row, bool resetScroll = true);
    void AutoSizeRows();
    void AutoSize(int style = 0);
    void ExpandColumnsToFit(bool includeFixed = true, bool proportional = false);
    void ExpandLastColumn();
    void ExpandRowsToFit(bool includeFixed = true, bool spread = true);
    void ExpandToFit(bool includeFixed = true);
    void FitColumnsToWindow(bool keepFirstColumn = false);
    void ResetSizesToWindow();
    void FillClientArea();
    void EnsureVisible(int row, int col);
    bool IsCellVisible(int row, int col);
    bool RedrawCell(int row, int col, QPainter* dc = nullptr);
    bool RedrawRow(int row);
    bool RedrawColumn(int col);
    // ClearSelectedCells looks at this flag before it asks for a repaint, so a caller can switch
    // drawing off around a longer job.
    void SetRedrawEnabled(bool allow, bool resetScrollBars = false);
    bool IsRedrawEnabled() const { return m_allowDraw; }
    bool IsCellEditable(int row, int col);
    bool IsCellSelected(int row, int col) const;
    // Both ends are inclusive: 5 rows and 3 columns give (0, 0) to (4, 2). An empty grid gives -1
    // for both upper ends.
    CCellRange GetCellRange() const { return {0, 0, m_rows - 1, m_cols - 1}; }
    // The range spans the selection and may enclose cells that are not selected, so
    // CopySelectionToText still tests the selected bit of each cell. Without a selection the range
    // fails IsValid.
    CCellRange GetSelectedCellRange() const;
    CCellID GetTopLeftSelectedCell() const;
    void GetSelectedRowsAndColumns(std::set<int>& rows, std::set<int>& cols) const;
    // The sort methods pass -1 for all four places to drop the selection before the rows change
    // places.
    std::intptr_t SetSelectedRange(const CCellRange& range, bool forceRepaint = false, bool select = true);
    std::intptr_t SetSelectedRange(int r0, int c0, int r1, int c1, bool forceRepaint = false, bool select = true)
    {
        return SetSelectedRange(CCellRange(r0, c0, r1, c1), forceRepaint, select);
    }
    CCellID ResetSelectedRange();
    CCellID SetFocusCellFromPoint(int x, int y, bool allowFixed);
    // Counts are exclusive limits, so with 4 rows the valid indices are 0 to 3. Fixed cells are
    // valid too.
    bool IsValid(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    bool IsValid(const CCellID& c) const { return IsValid(c.row, c.col); }
    // Only the upper ends are compared with the grid here; the lower ends and their order are left
    // to the range's own test.
    bool IsValid(const CCellRange& r) const { return r.IsValid() && r.maxRow < m_rows && r.maxCol < m_cols; }
    bool Save(const std::string& fileName);
    bool Load(const std::string& fileName);

    // ---- insertion, deletion, numeric sorting ---------------------------
    int InsertColumn(const std::string& heading, std::uint32_t format = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int col = -1);
    int InsertRow(const std::string& heading, int row = -1);
    // Deleting or inserting shifts the indices behind it, so cell ids a caller has kept may
    // afterwards name other cells.
    bool DeleteColumn(int col);
    bool DeleteRow(int row);
    bool DeleteNonFixedRows();
    bool DeleteAllItems();
    bool SortNumeric(int col, bool ascending, int low, int high = -1);
    void EditCell(int row, int col);
    bool CopyCell(int srcRow, int srcCol, int dstRow, int dstCol);

    // ---- clipboard, drag and drop, sorting, search -----------------------
    virtual void ClearSelectedCells();
    /// The selection as text (cells by tab, rows by line feed); false for an
    /// invalid selection.
    virtual bool CopySelectionToText(std::string& text);
    /// Pastes at (row, col): a text without tab or line break (a last line
    /// break aside) into that cell whole, as typed; a block split into lines
    /// and each line into fields at tabs and commas, from that cell on.
    virtual bool PasteText(int row, int col, const std::string& text);
    // Copies first and clears afterwards, both through virtual methods, so a derived class that
    // overrides one of them changes the cut as well.
    virtual void CutSelection();
    virtual void CopySelection();
    virtual void PasteClipboard();
    // The command goes through this virtual method, so a derived class can replace what the
    // command does while SelectAllCells stays as it is for direct callers.
    virtual void SelectAllCommand() { SelectAllCells(); }
    // Serves to show commands as available. OnCommand does not ask it; copy, cut and paste make
    // their own tests when they run.
    bool IsCommandEnabled(int commandId);
    void OnCommand(int commandId);
    // Returns only when the drag has ended, since it runs the drag inside the call.
    void BeginDrag();
    // The result is the drop effect: 0 refuses, 1 copies (Ctrl held) and 2 moves. An accepted cell
    // becomes the drop cell, which OnDrop later uses.
    int OnDragEnter(const QMimeData* data, bool ctrl, CPoint point);
    int OnDragOver(const QMimeData* data, bool ctrl, CPoint point);
    void OnDragLeave();
    // The point is not used: the text goes to the cell the last enter or over call chose, so a
    // drop without one of those before it is refused.
    bool OnDrop(const QMimeData* data, CPoint point);
    // Selection and focus are gone afterwards, and the fixed rows stay on top. A caller that wants
    // to keep the focus has to find its row again by content.
    void SortByColumn(int col, bool ascending, bool numeric = false);
    // The compare function gets two item data values and `user`, and answers negative, zero or
    // positive like strcmp. It always compares in rising order; a descending sort turns the test
    // round, not the arguments.
    bool SortByColumnWith(CompareFunc compare, int col, bool ascending, LPARAM user);
    // Sorts the rows from `low` to `high`, both included; -1 for `high` means the last row. It
    // leaves the selection and focus alone, which SortByColumn does not.
    bool SortTextRange(int col, bool ascending, int low, int high = -1);
    bool SortRangeWith(CompareFunc compare, int col, bool ascending, LPARAM user, int low, int high = -1);
    // Returns a default cell id when nothing matches, so test the result with IsValid. The low 8
    // bits of `flags` choose the states looked for and the bits from 0x100 up choose the
    // direction.
    CCellID FindNextCell(CCellID start, std::uint32_t flags) const;

    // ---- input ----------------------------------------------------------
    void SelectAllCells();
    void SelectColumns(CCellID cell, bool forceRepaint = true, bool select = true);
    void SelectRows(CCellID cell, bool forceRepaint = true, bool select = true);
    void SelectCells(CCellID cell, bool forceRepaint = true, bool select = true);
    void OnSelecting(const CCellID& cell);
    bool IsOnRowBorder(CPoint p);
    bool IsOnColumnBorder(CPoint p);
    CPoint PointInCell(int row, int col, CPoint p);
    virtual void OnFixedColumnClick(CCellID& cell);
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnEndEditCell(int row, int col, const std::string& text);
    virtual void OnEditCell(int row, int col, CPoint point, int ch);
    virtual void EndEditing();
    /// The end-of-edit report of an in-place editor (control 8).
    std::intptr_t OnEndInPlaceEdit(GridDispInfo* info);
    // Returns 12 while a drag begun by this grid is running and 0 once it has ended.
    int GetMouseMode() const { return m_mouseMode; }
    /// The auto-scroll step: halves the interval (above 100 ms) and extends
    /// the selection toward the pointer.
    void OnAutoScrollTimer(CPoint cursor);
    int GetAutoScrollInterval() const { return m_autoScrollInterval; }
    CTitleTip& GetTitleTip() { return m_titleTip; }
    CGridDropTarget& GetDropTarget() { return m_dropTarget; }
    /// Scrolls as the Windows scroll-bar codes say (SB_LINEUP = 0 ... SB_BOTTOM = 7).
    void OnVScroll(int code, int trackPos = 0);
    void OnHScroll(int code, int trackPos = 0);
    /// Handles a key press as the grid's key handler does (virtual key code).
    void OnKeyDown(int vk, bool shift, bool ctrl);

    // ---- drawing and printing --------------------------------------------
    virtual void OnDraw(QPainter* dc);
    void RecalcScrollBars();
    void InvalidateCellRect(int row, int col);
    void InvalidateCellRect(const CCellRange& range);
    void Print(QPrinter* printer = nullptr);
    // The same CPrintInfo goes by reference to this call, to PrintPage and to EndPrinting, so they
    // share the page numbers.
    virtual void BeginPrinting(QPainter* dc, CPrintInfo& info);
    virtual void PrintPage(QPainter* dc, CPrintInfo& info);
    virtual void EndPrinting(QPainter* dc, CPrintInfo& info);
    /// Prints every page to a PDF file without the print dialog; the page count.
    int PrintToPdf(const std::string& path);
    void SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap);
    void SetScreenScalePrinting(bool on) { m_screenScalePrint = on; }

    // ---- window font -----------------------------------------------------
    void SetGridFont(const LogFont& font);
    QImage CreateDragImage(CSize* size);

signals:
    void cellsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    /// The focus cell a grid takes when it gets the keyboard other than by
    /// a click; owed until the grid has a cell to take.
    void TakeFocusCell(bool focusIn = false);

    virtual void PrintFixedRows(QPainter* dc, CPrintInfo& info);
    virtual void PrintPageHeader(QPainter* dc, CPrintInfo& info);
    virtual void PrintPageFooter(QPainter* dc, CPrintInfo& info);
    virtual void PrintFixedColumns(QPainter* dc, CPrintInfo& info);

private:
    // One field pasted into one cell, with the notifications an edit gives.
    void PasteField(int row, int col, const std::string& text);
    // Takes both the key code and the typed character, since the two differ with the keyboard
    // layout.
    bool KeyOnCellNotEditable(int vk, int typed);
    friend class CGridCtrlAccessible;
    using CellRow = std::vector<CGridCellBase*>;

    // Packs a cell into one map key with the row in the upper 32 bits and the column in the lower:
    // row 2, column 5 gives 2 * 4294967296 + 5 = 8589934597. The casts to 32 bits without sign
    // matter, because a column of -1 widened directly would fill the upper half and wipe out the
    // row.
    static std::uint64_t SelectionKey(int row, int col)
    {
        return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(col);
    }
    void SetupDefaultCells();
    void ResetScrollBars() { RecalcScrollBars(); }
    void ClearSelectionAndFocus();
    // The sort methods move rows only through this, and read items again by row index after each
    // swap, so text and item data must both travel with the row.
    void SwapRows(int a, int b);
    // Expects a range already checked by SortTextRange and calls itself on the two parts.
    bool SortTextRangeImpl(int col, bool ascending, int low, int high);
    bool SortRangeWithImpl(CompareFunc compare, int col, bool ascending, LPARAM user, int low, int high);
    void LeftButtonDown(CPoint point, bool shift, bool ctrl);
    void LeftButtonUp(CPoint point);
    void MouseMove(CPoint point, bool buttonHeld);
    void DoubleClick(CPoint point);
    void RightButtonUp(CPoint point);
    void ShowTitleTipFor(const CCellID& cell);
    int SelectionWidth(int col) const;
    void DrawGridLinesAndCells(QPainter* dc, const CRect& clip);
    void StartAutoScroll();
    void StopAutoScroll();

    // Calling an empty std::function throws, so a grid whose parent has set no handler needs a
    // test before the call.
    NotifyHandler m_notify;
    int m_controlId = 0;
    // The row and column counts include the fixed ones: with 10 rows and 2 fixed, the data rows
    // are 2 to 9.
    int m_rows = 0, m_cols = 0, m_fixedRows = 0, m_fixedCols = 0;
    // One entry per row and per column, indexed like the cells, so every change of a count has to
    // keep these in step with it.
    std::vector<int> m_rowHeights, m_colWidths;
    // The unique_ptr frees the row's vector but not the cells, which are plain pointers inside it;
    // they have to be destroyed before their row goes.
    std::vector<std::unique_ptr<CellRow>> m_rowData;
    const CellClass* m_cellClass;
    std::array<std::unique_ptr<CGridDefaultCell>, 4> m_defaults; // normal, fixed col, fixed row, corner
    CCellID m_focus;
    // Keyed by SelectionKey, with the cell id as value. The keys are positions, so a sort must
    // empty the selection or it would mark whatever rows land there.
    std::unordered_map<std::uint64_t, CCellID> m_selected, m_previousSelected;
    // -1 means that no column is sorted.
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    CImageList* m_imageList = nullptr;
    COLORREF m_backColour, m_gridLineColour;
    COLORREF m_sysTextColour, m_sysWindowColour, m_sysFixedColour, m_sysFixedShadow;
    int m_gridLines = 3;
    bool m_editable = true, m_modified = false, m_virtualMode = false;
    GridCallback m_callback = nullptr;
    LPARAM m_callbackValue = 0;
    bool m_listMode = false, m_singleRowSelection = false, m_singleColSelection = false;
    bool m_allowDraw = true, m_enableSelection = true, m_fixedColumnSelection = true, m_headerSort = false;
    bool m_trackFocusCell = true, m_frameFocus = true;
    int m_autoSizeStyle = 3;
    bool m_dragAndDrop = false, m_printColours = true;
    // drawing
    bool m_doubleBuffer = true;
    int m_scrollBarState = 0;
    CCellID m_topLeftCache;
    // printing
    bool m_screenScalePrint = false;
    std::unique_ptr<QFont> m_printFont;
    int m_charWidth = 0, m_charHeight = 0;
    int m_pageWidth = 0, m_pageHeight = 0, m_printerWidth = 0, m_printerHeight = 0;
    int m_usableWidth = 0, m_usableHeight = 0;
    int m_printFirstColumn = 0, m_printCurrentRow = 0;
    int m_rowPages = 1, m_colPages = 1;
    int m_headerLines = 2, m_footerLines = 2, m_leftMargin = 4, m_rightMargin = 4, m_topMargin = 1,
        m_bottomMargin = 1, m_printGap = 1;
    // input
    int m_mouseMode = 0;
    // BeginDrag clears m_buttonDownInGrid, since the drag takes the button release away from the
    // grid.
    bool m_buttonDownInGrid = false, m_cellHoldsMouse = false;
    CPoint m_mouseDownPoint, m_lastMousePoint;
    CCellID m_mouseDownCell, m_selectionStart;
    int m_autoScrollTimer = 0;
    int m_autoScrollInterval = 1000;
    int m_resizeCaptureRange = 3;
    bool m_allowRowResize = true, m_allowColumnResize = true;
    bool m_hiddenRowUnhide = true, m_hiddenColUnhide = true;
    bool m_allowRowHide = true, m_allowColHide = true;
    bool m_handleTabKey = true;
    bool m_focusCellOwed = false;
    bool m_titleTips = true, m_cellTitleTips = false;
    COLORREF m_tipTextColour = CLR_DEFAULT, m_tipBackColour = CLR_DEFAULT;
    int m_wheelScrollLines = 3;
    CTitleTip m_titleTip;
    // drag and drop
    CCellID m_dropCell;
    // A direct member, so it lives exactly as long as the grid; the drag events hand it the grid
    // with each call.
    CGridDropTarget m_dropTarget;
};
