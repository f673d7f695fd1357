#pragma once
// A property grid as its model sees it: fixed rows of a label and one
// value cell, rows shown or hidden by the values, and a changed cell read
// back by row. "User Defined:" rows name the format sheet kind that edits
// them.

#include "editor/RowGridModel.h"

#include <string>

class PropertyGridModel
{
public:
    virtual ~PropertyGridModel() = default;

    virtual int RowCount() const = 0;
    virtual std::string Label(int row) const = 0;
    virtual GridCellView Cell(int row) const = 0;
    virtual bool RowVisible(int row) const = 0;
    /// Takes a changed cell over; true when anything changed.
    virtual bool ReadBack(int row, const std::string& text) = 0;
    /// The format sheet kind that edits the row's text; -1 for none.
    virtual int MaskKind(int) const { return -1; }
    /// The help tip of a row's label; empty for none.
    virtual std::string Tip(int) const { return {}; }
};
