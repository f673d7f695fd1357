/*
 * Keeps one grid cell's text, image, colours, font, margin and tip in plain members behind the
 * virtual setters and getters that the shared drawing code calls. A value left unset is filled in
 * from the grid's default cell, which is itself a cell of the second class here and answers with
 * its own members. The cell's state word stays in the base class, and the default cell freezes its
 * own by ignoring writes to it.
 */
#pragma once
// The plain cell, which stores every value itself and leaves unset ones to
// its grid's default cells, and the per-grid default cell.

#include "ui/GridCellBase.h"

#include <QFont>
#include <QPointer>
#include <memory>

class QWidget;

class CGridCell : public CGridCellBase
{
public:
    static constexpr const char* kClassName = "CGridCell";
    CGridCell() = default;
    ~CGridCell() override;
    const char* ClassName() const override { return kClassName; }

    void SetText(const std::string& text) override { m_text = text; }
    void SetImage(int image) override { m_image = image; }
    void SetData(LPARAM data) override { m_data = data; }
    void SetFormat(std::uint32_t format) override { m_format = format; }
    void SetTextClr(COLORREF c) override { m_textColour = c; }
    void SetBackClr(COLORREF c) override { m_backColour = c; }
    void SetFont(const LogFont* font) override;
    void SetMargin(std::uint32_t margin) override { m_margin = margin; }
    void SetGrid(CGridCtrl* grid) override { m_grid = grid; }

    const std::string* GetText() const override { return &m_text; }
    // The cell text stands in while no tip text is set, so clearing the tip text brings the cell
    // text back.
    std::string GetTipText() const override { return m_tipText.empty() ? m_text : m_tipText; }
    int GetImage() const override { return m_image; }
    LPARAM GetData() const override { return m_data; }
    std::uint32_t GetFormat() const override;
    // Handed out as stored, CLR_DEFAULT included. The base Draw and PrintCell test for that value
    // and then ask the default cell.
    COLORREF GetTextClr() const override { return m_textColour; }
    COLORREF GetBackClr() const override { return m_backColour; }
    const LogFont* GetFont() const override;
    const QFont* GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_grid; }
    std::uint32_t GetMargin() const override;
    // A null font means the cell has none of its own. CopyFrom relies on this to pass null on
    // instead of copying a default font into the target.
    bool IsDefaultFont() const override { return !m_font; }
    bool IsEditing() const override { return m_editing; }

    void SetShowTip(bool show) override { m_showTip = show; }
    bool GetShowTip() const override { return m_showTip; }
    void SetTipText(const std::string& text) override { m_tipText = text; }
    void SetTipOffset(int x, int y) override { m_tipOffset = {x, y}; }
    CPoint GetTipOffset() const override { return m_tipOffset; }

    void Reset() override;
    bool Edit(int row, int col, CRect rect, CPoint point, int id, int ch) override;
    void EndEdit() override;
    void OnEndEdit() override;

    /// The open in-place editor, null when none.
    QWidget* GetEditWnd() const { return m_editWnd.data(); }

protected:
    std::string m_text;
    LPARAM m_data = 0;
    int m_image = -1;
    std::uint32_t m_format = 0xFFFFFFFFu;
    COLORREF m_textColour = CLR_DEFAULT;
    COLORREF m_backColour = CLR_DEFAULT;
    std::unique_ptr<LogFont> m_font;
    std::uint32_t m_margin = 0xFFFFFFFFu;
    bool m_editing = false;
    CGridCtrl* m_grid = nullptr;
    // A QPointer turns null by itself when the editor widget is destroyed, so GetEditWnd cannot
    // return a dangling pointer.
    QPointer<QWidget> m_editWnd;
    bool m_showTip = false;
    std::string m_tipText;
    CPoint m_tipOffset;
};

class CGridDefaultCell : public CGridCell
{
public:
    static constexpr const char* kClassName = "CGridDefaultCell";
    CGridDefaultCell();
    const char* ClassName() const override { return kClassName; }

    // The read-only bit is added on each read, as SetState below stores nothing.
    std::uint32_t GetState() const override { return m_state | GRIDCELL_READONLY; }
    void SetState(std::uint32_t) override {}
    void SetData(LPARAM) override {}
    /// A default cell's font cannot be removed; a new one is measured again.
    void SetFont(const LogFont* font) override;
    const QFont* GetFontObject() const override { return &m_fontObject; }
    // This getter, like those for margin and font, returns the member directly, because the lookup
    // for unset values ends at the default cell.
    std::uint32_t GetFormat() const override { return m_format; }
    std::uint32_t GetMargin() const override { return m_margin; }
    const LogFont* GetFont() const override { return m_font.get(); }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetWidth(int width) { m_width = width; }
    void SetHeight(int height) { m_height = height; }

private:
    void Measure();
    int m_width = 40;
    int m_height = 16;
    QFont m_fontObject;
};
