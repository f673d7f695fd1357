#pragma once
// A read-only text cell that shows a name as the file system holds it. The
// other cells hold Windows-1252 text, which has no letter for many names a
// folder can hold (the "Ł" of "Łeba.xml"): this one keeps the disk's UTF-8
// bytes and shows them as they are.

#include "ui/GridCell.h"

class CGridCellDiskName : public CGridCell
{
public:
    static constexpr const char* kClassName = "CGridCellDiskName";
    const char* ClassName() const override { return kClassName; }

    /// The text (`SetText`) is the name's bytes on disk (UTF-8).
    QString GetShownText() const override;
    /// Tips hold Windows-1252 text: the name as near as that comes.
    std::string GetTipText() const override;
    /// Never edited: an editor would hand the bytes back as Windows-1252.
    bool Edit(int, int, CRect, CPoint, int, int) override { return false; }
};

/// Makes the cell at `row`, `col` of `grid` a `CGridCellDiskName` (keeping
/// its format, colours and data) holding `name` (UTF-8, as on disk).
void SetGridCellDiskName(CGridCtrl& grid, int row, int col, const std::string& name);
