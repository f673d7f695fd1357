#pragma once
// The abstract grid cell: the whole cell interface, the state word, and the
// drawing, measuring and printing every cell kind shares.

#include "ui/GridTypes.h"

#include <string>

class QPainter;
class QString;
class QFont;
class QWidget;
class CGridDefaultCell;

class CGridCellBase
{
public:
    static constexpr const char* kClassName = "CGridCellBase";
    virtual ~CGridCellBase() = default;
    virtual const char* ClassName() const { return kClassName; }

    // Contents; the base keeps only the state word.
    virtual void SetText(const std::string&) {}
    virtual void SetImage(int) {}
    virtual void SetData(LPARAM) {}
    virtual void SetState(std::uint32_t state) { m_state = state; }
    virtual void SetFormat(std::uint32_t) {}
    virtual void SetTextClr(COLORREF) {}
    virtual void SetBackClr(COLORREF) {}
    virtual void SetFont(const LogFont*) {}
    virtual void SetMargin(std::uint32_t) {}
    virtual void SetGrid(CGridCtrl*) {}
    virtual void SetCoords(int, int) {}

    /// Null in the base; cells that hold text never return null.
    virtual const std::string* GetText() const { return nullptr; }
    virtual std::string GetTipText() const;
    virtual int GetImage() const { return -1; }
    virtual LPARAM GetData() const { return 0; }
    virtual std::uint32_t GetState() const { return m_state; }
    virtual std::uint32_t GetFormat() const { return 0; }
    virtual COLORREF GetTextClr() const { return 0; }
    virtual COLORREF GetBackClr() const { return 0; }
    virtual const LogFont* GetFont() const { return nullptr; }
    virtual const QFont* GetFontObject() const { return nullptr; }
    virtual CGridCtrl* GetGrid() const { return nullptr; }
    virtual std::uint32_t GetMargin() const { return 0; }
    virtual CGridDefaultCell* GetDefaultCell() const;
    virtual bool IsDefaultFont() const { return false; }
    virtual bool IsEditing() const { return false; }

    bool IsFocused() const { return (m_state & GRIDCELL_FOCUSED) != 0; }
    bool IsFixed() const { return (m_state & GRIDCELL_FIXED) != 0; }
    bool IsFixedCol() const { return (m_state & GRIDCELL_FIXEDCOL) != 0; }
    bool IsFixedRow() const { return (m_state & GRIDCELL_FIXEDROW) != 0; }
    bool IsSelected() const { return (m_state & GRIDCELL_SELECTED) != 0; }
    bool IsReadOnly() const { return (m_state & GRIDCELL_READONLY) != 0; }
    bool IsModified() const { return (m_state & GRIDCELL_MODIFIED) != 0; }
    bool IsDropHighlighted() const { return (m_state & GRIDCELL_DROPHILITED) != 0; }

    virtual void SetShowTip(bool) {}
    virtual bool GetShowTip() const { return false; }
    virtual void SetTipText(const std::string&) {}
    virtual void SetTipOffset(int, int) {}
    virtual CPoint GetTipOffset() const { return {}; }
    void MarkModified() { m_state |= GRIDCELL_MODIFIED; }

    /// The cell assignment: copies through the virtual setters in the order
    /// grid, text, image, data, state, format, colours, font, margin.
    virtual void CopyFrom(const CGridCellBase& other);
    virtual void Reset();

    virtual bool Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd = true);
    virtual bool GetTextRect(CRect& rect);
    virtual bool GetTipTextRect(CRect& rect) { return GetTextRect(rect); }
    virtual CSize GetTextExtent(const std::string& text, QPainter* dc = nullptr);
    /// The cell's text as it is drawn, measured, mapped and read out: the
    /// Windows-1252 text of most cells, decoded.
    virtual QString GetShownText() const;
    virtual CSize GetCellExtent(QPainter* dc = nullptr);

    virtual bool Edit(int, int, CRect, CPoint, int, int) { return false; }
    virtual void EndEdit() {}
    virtual bool PrintCell(QPainter* dc, int row, int col, CRect rect);
    virtual void OnEndEdit() {}

    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(CPoint) {}
    virtual bool OnClickDown(CPoint) { return false; }
    virtual void OnRClick(CPoint) {}
    virtual void OnDblClick(CPoint) {}
    /// Space on the focus cell: true when the cell acted on it (a check box
    /// toggles); otherwise Space starts editing.
    virtual bool OnSpaceKey(int /*row*/, int /*col*/) { return false; }
    virtual bool OnSetCursor() { return true; }
    virtual bool OnMouseWheel(CPoint, int) { return false; }

    /// Passes a notification to the grid's sender; 0 without a grid.
    std::intptr_t NotifyParent(int row, int col, int code);

protected:
    CSize ShownTextExtent(const QString& text);

    std::uint32_t m_state = 0;
    std::uint32_t m_second = 0;
};
