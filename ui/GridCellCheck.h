#pragma once
// A cell with a check box in front of its text, toggled by the mouse or
// by Space on the focus cell.

#include "ui/GridCell.h"

class CGridCellCheck : public CGridCell
{
public:
    static constexpr const char* kClassName = "CGridCellCheck";
    const char* ClassName() const override { return kClassName; }

    bool SetCheck(bool checked = true);
    bool GetCheck() const { return m_checked; }
    void SetCheckEnabled(bool enabled) { m_enabled = enabled; }
    bool GetCheckEnabled() const { return m_enabled; }
    /// The box: at the cell's top left, as wide as the cell is high and as
    /// high as a scroll arrow, less one pixel on every side.
    CRect GetCheckRect() const;

    bool Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd = true) override;
    bool GetTextRect(CRect& rect) override;
    void OnClick(CPoint point) override;
    void OnDblClick(CPoint point) override;
    bool OnSpaceKey(int row, int col) override;

private:
    bool ToggleAt(CPoint point, bool insideBox);
    void Toggle();

    bool m_checked = false;
    CRect m_rect;
    bool m_enabled = true;
    int m_row = 0, m_col = 0;
};
