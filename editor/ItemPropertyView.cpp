/*
 * Lays out a two-column grid from an ItemPropertyGrid, refreshes it, and hands edited cells back
 * to the model. A row has the same index in the grid and in the model, so a row the item does not
 * use stays in place at height 0 instead of being removed. Building sets labels, tints and cell
 * kinds but leaves the values empty; showing fills in text, colours and read-only state. Reading
 * passes on the modified cells and then shows the whole grid again, so the cells end up with what
 * the model holds.
 */
#include "editor/ItemPropertyView.h"

#include "editor/ColourCells.h"
#include "editor/EditorGrids.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/SysColours.h"

namespace
{

std::uint32_t CellFlags(PropertyCell cell)
{
    switch (cell)
    {
    case PropertyCell::Text: return GCK_TEXT;
    case PropertyCell::ReadOnlyButton: return GCK_READONLY_TEXT | GCK_BROWSE | GCK_INFO;
    case PropertyCell::TextButton: return GCK_TEXT | GCK_BROWSE;
    default: return GCK_COMBO;
    }
}

int ShownRowHeight()
{
    return GetVScrollWidth() + 1;
}

} // namespace

void BuildItemGrid(CGridCtrl& grid, CBtnDataBase* buttons, const ItemPropertyGrid& model, bool tooltips)
{
    // Without an item the grid is set up with no rows, and it needs building again once there is
    // an item to show.
    const int rows = model.Item() ? ItemPropertyRowCount : 0;
    InitGridControl(grid, 2, rows, nullptr, nullptr, 0, 1, true);
    PrepareGrid(grid, 2);
    for (int row = 0; row < rows; ++row)
    {
        const PropertyRowInfo& info = GetPropertyRow(row);
        SetGridCellKind(grid, nullptr, row, 0, GCK_READONLY_TEXT, model.Label(row), DT_LEFT, 0, -1, nullptr, nullptr,
                        false);
        if (CGridCellBase* label = grid.GetCell(row, 0))
        {
            if (tooltips && info.helpId != 0)
            {
                label->SetTipText(GetPropertyHelpText(info.helpId));
                label->SetShowTip(true);
            }
            // Rows 49 to 56 get a pale cyan label and rows 57 to 60 a pale pink one; lower rows
            // keep the default.
            if (row >= 49 && row <= 56)
                label->SetBackClr(RGB(224, 255, 255));
            else if (row >= 57)
                label->SetBackClr(RGB(255, 240, 240));
        }
        EditorChoices choices;
        model.Choices(row, choices);
        SetChoiceCell(grid, buttons, row, 1, CellFlags(info.cell), "", &choices, DT_LEFT);
        SetColourCell(grid, row, 1, model.ColourCell(row));
    }
    grid.SetRedrawEnabled(true);
    FitGridColumns(grid);
}

void ShowItemProperties(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model)
{
    grid.SetRedrawEnabled(false);
    if (!model.Item())
    {
        for (int row = 0; row < grid.GetRowCount(); ++row)
            grid.SetRowHeight(row, 0);
        grid.SetRedrawEnabled(true);
        return;
    }
    // Must run before the rows are queried, as it can add the view property to the item; this is
    // why the model is not const here.
    model.PrepareItem();
    for (int row = 0; row < ItemPropertyRowCount && row < grid.GetRowCount(); ++row)
    {
        if (!model.IsVisible(row))
        {
            grid.SetRowHeight(row, 0);
            continue;
        }
        grid.SetRowHeight(row, ShownRowHeight());
        grid.SetItemText(row, 0, model.Label(row));
        EditorChoices choices;
        model.Choices(row, choices);
        const bool readOnly = model.IsReadOnly(row);
        std::uint32_t flags = CellFlags(GetPropertyRow(row).cell);
        // Swaps the editable kinds for read-only text but keeps the browse bit: GCK_TEXT |
        // GCK_BROWSE becomes GCK_READONLY_TEXT | GCK_BROWSE | GCK_INFO, and a list turns into
        // plain text.
        if (readOnly)
            flags = (flags & ~(GCK_TEXT | GCK_COMBO)) | GCK_READONLY_TEXT | GCK_INFO;
        SetChoiceCell(grid, buttons, row, 1, flags, model.Text(row), &choices, DT_LEFT);
        SetColourCell(grid, row, 1, model.ColourCell(row));
        grid.SetReadOnly(readOnly, row, 1);
        if (readOnly)
            grid.SetItemBkColour(row, 1, GetSysColor(COLOR_INFOBK));
        // Red wins when a row is both red and grey.
        const COLORREF colour = model.IsRed(row)    ? RGB(255, 0, 0)
                                : model.IsGrey(row) ? RGB(128, 128, 128)
                                                    : GetSysColor(COLOR_WINDOWTEXT);
        grid.SetItemFgColour(row, 1, colour);
    }
    grid.SetRedrawEnabled(true);
    FitGridColumns(grid);
    // Filling the cells must not count as editing: ReadItemGrid picks its rows by this mark.
    grid.SetModified(false);
}

ItemPropertyGrid::ReadResult ReadItemGrid(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model,
                                          bool tooltips)
{
    ItemPropertyGrid::ReadResult total;
    if (!model.Item())
        return total;
    for (int row = 0; row < ItemPropertyRowCount && row < grid.GetRowCount(); ++row)
    {
        if (!grid.GetModified(row, 1))
            continue;
        std::int32_t colour = 0;
        // A colour cell yields a number for ReadColour; any other cell goes through its text.
        const auto result = GetColourCellValue(grid, row, 1, colour) ? model.ReadColour(row, colour)
                                                                      : model.Read(row, grid.GetItemText(row, 1));
        // Results are merged over the rows, so a refused value does not stop later rows from being
        // read.
        total.changed |= result.changed;
        total.rebuild |= result.rebuild;
        total.reload |= result.reload;
        total.beep |= result.beep;
        total.refused |= result.refused;
    }
    // Has to come before the refresh, because building leaves the value cells empty.
    if (total.rebuild)
        BuildItemGrid(grid, buttons, model, tooltips);
    // Runs even when nothing changed, so refused text gives way to the stored value.
    ShowItemProperties(grid, buttons, model);
    return total;
}
