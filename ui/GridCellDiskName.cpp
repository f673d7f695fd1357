/*
 * Shows a UTF-8 name unchanged in a grid cell, converting it to Windows-1252 only for a tip with
 * no text of its own.
 */
#include "ui/GridCellDiskName.h"

#include "core/AnsiText.h"
#include "ui/CellClass.h"
#include "ui/GridCtrl.h"

#include <QString>

QString CGridCellDiskName::GetShownText() const { return QString::fromStdString(m_text); }

std::string CGridCellDiskName::GetTipText() const { return m_tipText.empty() ? Kve::Utf8ToAnsi(m_text) : m_tipText; }

void SetGridCellDiskName(CGridCtrl& grid, int row, int col, const std::string& name)
{
    // The cell is fetched after the type change; on failure nothing is stored.
    if (!grid.SetCellType(row, col, RuntimeCellClass<CGridCellDiskName>())) return;
    if (CGridCellBase* cell = grid.GetCell(row, col)) cell->SetText(name);
}
