/*
 * Moves a model's cells into a grid control. FillGrid sizes the grid and then hands the cells one
 * by one to WriteCell, which chooses the cell's class by the kind of text and then sets look, data
 * and tip.
 */
#include "programs/export/wizard/gui/GridFill.h"

#include "ui/CellClass.h"
#include "ui/GridCellBase.h"
#include "ui/GridCellDiskName.h"
#include "ui/GridCtrl.h"
#include "ui/SysColours.h"

namespace Kve::Wizard {

namespace {

std::uint32_t Format(Align align) {
  const std::uint32_t base = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  switch (align) {
    case Align::Centre: return base | DT_CENTER;
    case Align::Right: return base | DT_RIGHT;
    default: return base | DT_LEFT;
  }
}

}  // namespace

void WriteCell(CGridCtrl& grid, int row, int col, const Cell& cell) {
  // The cell's class and text are settled first, so that format, colours, data and tip go to the
  // cell as it stays.
  if (cell.diskName) {
    SetGridCellDiskName(grid, row, col, cell.text);
  } else {
    // (a grid filled again may hold a name of the disk where 8-bit text goes now)
    if (dynamic_cast<const CGridCellDiskName*>(grid.GetCell(row, col)))
      grid.SetCellType(row, col, RuntimeCellClass<CGridCell>());
    grid.SetItemText(row, col, cell.text);
  }
  grid.SetItemFormat(row, col, Format(cell.align));
  grid.SetItemFgColour(row, col, cell.fg);
  grid.SetItemBkColour(row, col, cell.bg);
  grid.SetItemData(row, col, LPARAM(cell.itemData));
  if (CGridCellBase* c = grid.GetCell(row, col)) {
    c->SetTipText(cell.tip);
    c->SetShowTip(!cell.tip.empty());
    // Placed tips open one scroll-bar height (and a pixel) above the cell,
    // so that they do not cover it.
    const int up = -GetHScrollHeight() - 1;
    switch (cell.tipPlace) {
      case Cell::TipPlace::LeftAbove: c->SetTipOffset(-16, up); break;
      case Cell::TipPlace::Above: c->SetTipOffset(0, up); break;
      default: break;
    }
  }
}

void FillGrid(CGridCtrl& grid, const std::vector<Row>& rows, int fixedRows, int fixedColumns) {
  // The first row sets the width: cells of a longer row beyond it are dropped, and no rows at all
  // give zero columns.
  const int columns = rows.empty() ? 0 : int(rows.front().size());
  grid.SetRedrawEnabled(false);
  grid.SetRowCount(int(rows.size()));
  grid.SetColumnCount(columns);
  // Fixed counts are cut to the real size: one row with fixedRows 2 gives one fixed row.
  grid.SetFixedRowCount(std::min(fixedRows, int(rows.size())));
  grid.SetFixedColumnCount(std::min(fixedColumns, columns));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size() && int(c) < columns; ++c) WriteCell(grid, int(r), int(c), rows[r][c]);
  grid.SetRedrawEnabled(true);
}

}  // namespace Kve::Wizard
