#pragma once
// Copies a page model's rows into a grid control.
#include <vector>

#include "programs/export/wizard/model/WizardCell.h"

class CGridCtrl;

namespace Kve::Wizard {

// Sizes the grid to the rows (all of the same width as the first) and
// writes texts, colours, alignment, tips and item data.
void FillGrid(CGridCtrl& grid, const std::vector<Row>& rows, int fixedRows, int fixedColumns);
void WriteCell(CGridCtrl& grid, int row, int col, const Cell& cell);

}  // namespace Kve::Wizard
