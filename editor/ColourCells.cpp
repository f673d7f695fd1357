/*
 * Turns a grid cell into a colour cell and reads its value back; both ways find the cell by a
 * dynamic_cast, so a cell of another type is left out.
 */
#include "editor/ColourCells.h"

#include "ui/CellClass.h"
#include "ui/GridCellComboColor.h"
#include "ui/GridCtrl.h"

void SetColourCell(CGridCtrl& grid, int row, int col, const ColourCellSpec& spec)
{
    if (spec.mode == ColourCellMode::None)
        return;
    // Read before the type change and written back last, because the steps between work on the
    // cell's type and colour.
    const std::string text = grid.GetItemText(row, col);
    if (spec.mode == ColourCellMode::Palette)
        grid.SetCellType(row, col, RuntimeCellClass<CGridCellComboColorS52>());
    else
        grid.SetCellType(row, col, RuntimeCellClass<CGridCellComboColorRGB>());
    auto* cell = dynamic_cast<CGridCellComboColor*>(grid.GetCell(row, col));
    if (!cell)
        return;
    int position = 0;
    for (const auto& [name, code] : spec.extras)
        cell->AddExtraItem(position++, name, code);
    cell->SetColourValue(spec.value);
    cell->MeasureItems();
    // The text stays what the grid's readers and tips expect.
    grid.SetItemText(row, col, text);
}

bool GetColourCellValue(const CGridCtrl& grid, int row, int col, std::int32_t& value)
{
    const auto* cell = dynamic_cast<const CGridCellComboColor*>(grid.GetCell(row, col));
    if (!cell)
        return false;
    value = cell->m_value;
    return true;
}
