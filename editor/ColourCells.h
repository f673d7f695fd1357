#pragma once
// Colour rows of the editor's grids: a cell over the S-52 palette or over
// named RGB colours, with a swatch beside the name and the row's special
// choices ("[From Display]" and the like) first.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CGridCtrl;

enum class ColourCellMode
{
    None,
    Palette,
    Rgb
};

struct ColourCellSpec
{
    ColourCellMode mode = ColourCellMode::None;
    std::int32_t value = 0;
    /// Special choices (text, code -10 to -1), in list order.
    std::vector<std::pair<std::string, std::int32_t>> extras;
};

/// Makes the cell a colour cell showing `spec.value`; a spec of mode None
/// leaves the cell alone.
void SetColourCell(CGridCtrl& grid, int row, int col, const ColourCellSpec& spec);
/// The value of a colour cell; false when the cell is no colour cell.
bool GetColourCellValue(const CGridCtrl& grid, int row, int col, std::int32_t& value);
