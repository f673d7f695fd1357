#pragma once
// The Add / Remove / Up / Down editing the list pages share: rows of a
// vector moved and removed by the selected index, and which buttons the
// selection enables. A refused step changes nothing; the page beeps.

#include <cstddef>
#include <utility>
#include <vector>

struct RowButtonStates
{
    bool add = true;
    bool remove = false;
    bool up = false;
    bool down = false;
};

/// `selected` is -1 without a selection of exactly one row.
RowButtonStates GetRowButtonStates(int selected, int count);

template <class Row> bool RemoveRowAt(std::vector<Row>& rows, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return false;
    rows.erase(rows.begin() + index);
    return true;
}

/// Up moves the row before its neighbour; false on the first row.
template <class Row> bool MoveRowUp(std::vector<Row>& rows, int index)
{
    if (index < 1 || static_cast<std::size_t>(index) >= rows.size())
        return false;
    std::swap(rows[index], rows[index - 1]);
    return true;
}

/// Down moves the row after its neighbour; false on the last row.
template <class Row> bool MoveRowDown(std::vector<Row>& rows, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= rows.size())
        return false;
    std::swap(rows[index], rows[index + 1]);
    return true;
}
