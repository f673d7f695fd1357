/*
 * Splits button cells into a base class with the layout, drawing, input and editing, and a derived
 * class that holds the button records. The base class reads and changes button values through
 * virtual accessors, whose default versions describe a cell that accepts no buttons.
 * SetBtnDataBase and SetCoords must both have been called before contents can be read from or
 * written to the store.
 */
#pragma once
// Cells carrying up to four small buttons (push buttons, check boxes, radio
// buttons, scroll arrows) left or right of a text area or covering the
// cell. Their contents live in a shared CBtnDataBase.

#include "ui/BtnDataBase.h"
#include "ui/GridCellBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A derived class that wants buttons has to override GetMaxBtns together with the accessors for
// type, state, width, alignment, text and radio membership. With the defaults, SetupBtn and
// ClickBtn refuse every index.
class CGridBtnCellBase : public CGridCellBase
{
public:
    static constexpr const char* kClassName = "CGridBtnCellBase";
    const char* ClassName() const override { return kClassName; }

    // Contents through the shared store.
    void SetText(const std::string& text) override;
    void SetImage(int image) override;
    void SetData(LPARAM data) override;
    void SetFormat(std::uint32_t format) override;
    void SetTextClr(COLORREF c) override;
    void SetBackClr(COLORREF c) override;
    void SetFont(const LogFont* font) override;
    void SetMargin(std::uint32_t margin) override;
    void SetGrid(CGridCtrl* grid) override;
    // Row and column select the entry in the store and also the rectangle asked of the grid. A
    // cell that moves needs new coordinates, or it shows and changes the contents of its old
    // place.
    void SetCoords(int row, int col) override
    {
        m_row = row;
        m_col = col;
    }
    const std::string* GetText() const override;
    int GetImage() const override;
    LPARAM GetData() const override;
    std::uint32_t GetFormat() const override;
    COLORREF GetTextClr() const override;
    COLORREF GetBackClr() const override;
    const LogFont* GetFont() const override;
    const QFont* GetFontObject() const override;
    std::uint32_t GetMargin() const override;
    CGridCtrl* GetGrid() const override;
    bool IsDefaultFont() const override;
    bool IsEditing() const override { return m_editing; }
    void Reset() override;

    bool Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd = true) override;
    bool GetTextRect(CRect& rect) override;
    bool GetTipTextRect(CRect& rect) override;
    CSize GetCellExtent(QPainter* dc = nullptr) override;
    bool Edit(int row, int col, CRect rect, CPoint point, int id, int ch) override;
    void EndEdit() override;
    bool PrintCell(QPainter* dc, int row, int col, CRect rect) override { return Draw(dc, row, col, rect, true); }
    void OnEndEdit() override;
    void OnClick(CPoint point) override;
    bool OnClickDown(CPoint point) override;
    void OnDblClick(CPoint point) override;
    bool OnMouseWheel(CPoint point, int delta) override;

    virtual int GetBtnCount() const { return m_btnCount; }
    virtual int GetPressedBtn() const { return m_pressed; }
    virtual int GetMaxBtns() const { return 0; }
    virtual int GetBtnCtrlType(int) const { return 0; }
    virtual int SetBtnCtrlType(int, int) { return 0; }
    virtual int GetBtnState(int) const { return 0; }
    virtual int SetBtnState(int, int) { return 0; }
    // Any width below 1, such as this default, means that the layout chooses the width.
    virtual int GetBtnWidth(int) const { return -1; }
    virtual int SetBtnWidth(int, int) { return 0; }
    // 3 is none of the alignments the layout knows (0 covering, 1 left, 2 right), so such a button
    // is never placed.
    virtual int GetBtnAlign(int) const { return 3; }
    virtual int SetBtnAlign(int, int) { return 0; }
    virtual std::string GetBtnText(int) const { return {}; }
    virtual int SetBtnText(int, const std::string&) { return 0; }
    virtual bool GetBtnRadioMember(int) const { return false; }
    virtual int SetBtnRadioMember(int, bool) { return 0; }
    // Changes only how many buttons the loops visit. The values of buttons beyond n stay stored
    // and reappear when the count grows again.
    virtual void SetBtnCount(int n) { m_btnCount = std::int16_t(n); }
    std::string GetBtnTipText() const;

    // The cell does not own the store and never deletes it, so the store must outlive the cell or
    // be replaced by nullptr first.
    void SetBtnDataBase(CBtnDataBase* data) { m_data = data; }
    CBtnDataBase* GetBtnDataBase() const { return m_data; }

    bool SetupBtn(int index, int ctrlType, int state, int align, int width, bool radioMember,
                  const std::string& text);
    bool ClickBtn(int message, int index);
    bool ClickBtnAt(int message, CPoint point);
    bool MarkBtn(int message, int index);
    bool MarkBtnAt(int message, CPoint point, int delta);
    /// The button under a point relative to the cell, -1 for none.
    int HitTest(CPoint point) const;
    /// Button rectangles (one per button) and the text rectangle; false
    /// without buttons.
    bool CalcBtnRects(std::vector<CRect>& buttons, CRect& text, const CRect& cell) const;
    bool HasTextArea() const;
    int FindMnemonic(int ch) const;

    // These have the values of the Windows messages of the same names.
    static constexpr int WM_LBUTTONDOWN = 0x201, WM_LBUTTONUP = 0x202, WM_LBUTTONDBLCLK = 0x203,
                         WM_MOUSEWHEEL = 0x20A;

protected:
    CRect CellRect() const;
    void RedrawSelf() const;
    void PressFor200ms(int index);

    // The button last clicked or marked, -1 after a miss or a reset. It is not cleared on release,
    // so it does not show that the mouse is still down; kStatePushed in the button's state does
    // that.
    std::int16_t m_pressed = -1;
    std::int16_t m_btnCount = 0;
    int m_row = -1, m_col = -1;
    bool m_editing = false;
    CBtnDataBase* m_data = nullptr;
};

// Keeps its text, format and four button records in the cell itself. Image, colours, font, margin
// and the open editor still go through the store, so a cell without a store has no grid and does
// not draw.
class CGridBtnCell : public CGridBtnCellBase
{
public:
    static constexpr const char* kClassName = "CGridBtnCell";
    const char* ClassName() const override { return kClassName; }

    void SetText(const std::string& text) override { m_text = text; }
    void SetFormat(std::uint32_t format) override { m_format = format; }
    const std::string* GetText() const override { return &m_text; }
    std::uint32_t GetFormat() const override { return m_format; }
    void Reset() override;

    int GetMaxBtns() const override { return 4; }
    int GetBtnCtrlType(int i) const override { return Ok(i) ? m_buttons[std::size_t(i)].ctrlType : 0; }
    // The setters return the index they were given, or 0 if it is out of range. A result of 0 can
    // therefore mean button 0 or a refusal.
    int SetBtnCtrlType(int i, int t) override { return Ok(i) ? (m_buttons[std::size_t(i)].ctrlType = std::uint8_t(t), i) : 0; }
    int GetBtnState(int i) const override { return Ok(i) ? m_buttons[std::size_t(i)].state : 0; }
    int SetBtnState(int i, int s) override { return Ok(i) ? (m_buttons[std::size_t(i)].state = std::uint16_t(s), i) : 0; }
    int GetBtnWidth(int i) const override { return Ok(i) ? m_buttons[std::size_t(i)].width : -1; }
    int SetBtnWidth(int i, int w) override { return Ok(i) ? (m_buttons[std::size_t(i)].width = w, i) : 0; }
    int GetBtnAlign(int i) const override { return Ok(i) ? m_buttons[std::size_t(i)].flags >> 1 : 3; }
    int SetBtnAlign(int i, int a) override;
    std::string GetBtnText(int i) const override { return Ok(i) ? m_texts[std::size_t(i)] : std::string(); }
    int SetBtnText(int i, const std::string& t) override { return Ok(i) ? (m_texts[std::size_t(i)] = t, i) : 0; }
    bool GetBtnRadioMember(int i) const override { return Ok(i) && (m_buttons[std::size_t(i)].flags & 1); }
    int SetBtnRadioMember(int i, bool on) override;

private:
    static bool Ok(int i) { return i >= 0 && i < 4; }
    struct Button
    {
        // In pixels; 0 leaves the width to the layout.
        int width = 0;
        std::uint16_t state = 0;
        // Bit 0 is the radio member flag, the bits above it the alignment. The initial 0 thus
        // means alignment 0, a button covering the cell.
        std::uint8_t flags = 0;
        std::uint8_t ctrlType = 0;
    };
    std::string m_text;
    // Reset assigns the same combination, so the two places have to be changed together.
    std::uint32_t m_format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    std::array<Button, 4> m_buttons{};
    std::array<std::string, 4> m_texts;
};
