#pragma once
// A list page's grid as its model sees it: header texts, one row per list
// entry, cells as text (choice cells with their options), edits read back
// by cell, and the list's Add / Remove / Up / Down. Column 0, the row
// number, is the grid's own.

#include <string>
#include <vector>

struct GridCellView
{
    std::string text;
    std::vector<std::string> choices; ///< not empty: a choice cell
    bool readOnly = false;
    /// 0 or 1: a check box beside the text, read back as "0" or "1".
    int check = -1;
};

struct GridCellEdit
{
    int row = 0;
    int column = 0; ///< 1 and up
    std::string text;
};

class RowGridModel
{
public:
    virtual ~RowGridModel() = default;

    /// Headers of columns 1 and up.
    virtual std::vector<std::string> Headers() const = 0;
    /// The tool tip of a header; empty for none.
    virtual std::string HeaderTip(int) const { return {}; }
    virtual int RowCount() const = 0;
    virtual GridCellView Cell(int row, int column) const = 0;
    /// Takes the modified cells over; true when anything changed.
    virtual bool ReadBack(const std::vector<GridCellEdit>& edits) = 0;

    virtual void AddRow() = 0;
    virtual bool RemoveRow(int row) = 0;
    virtual bool MoveRowUp(int row) = 0;
    virtual bool MoveRowDown(int row) = 0;
};
