/*
 * Prepares a whole grid and then its single cells from flag words. InitGridControl sets the
 * grid-wide options and the counts, then lets the caller's IGridSetup fill the cells.
 * SetGridCellKind chooses the cell class, sets up buttons, list or date format, and ends in
 * SetGridCellLook for text, colours and the read-only bit; cells in fixed rows and columns it
 * finishes itself. SetGridCellLook can also be called alone on a cell that already has its class,
 * as it skips the parts whose cast fails.
 */
#include "ui/GridSetup.h"

#include "core/MessageNotifier.h"
#include "ui/GridBtnCell.h"
#include "ui/GridCellCheck.h"
#include "ui/GridCellCombo.h"
#include "ui/GridCellDateTime.h"
#include "ui/GridCellMaskedEdit.h"
#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/SysColours.h"

#include <cstdlib>
#include <new>

// With a `setup` its answer is the result and that of SetRowCount is dropped. Redraw is left
// switched off on every return.
bool InitGridControl(CGridCtrl& grid, int columns, int rows, IGridSetup* setup, CImageList* images, int fixedRows,
                     int fixedColumns, bool rowHeightFromScrollBar)
{
    grid.SetRedrawEnabled(false, false);
    grid.SetBkColor(GetSysColor(COLOR_BTNFACE));
    grid.SetEditable(true);
    grid.SetListMode(false);
    grid.SetHeaderSort(false);
    grid.EnableGridLines(true, true);
    grid.EnableDragAndDrop(false);
    grid.EnableTitleTips(false);
    if (images)
        grid.SetImageList(images);
    // There are four default cells, one for each pairing of fixed and plain row and column; with a
    // scroll bar 16 high each gets height 17.
    if (rowHeightFromScrollBar)
        for (bool fixedRow : {false, true})
            for (bool fixedCol : {false, true})
                grid.GetDefaultCell(fixedRow, fixedCol)->SetHeight(GetHScrollHeight() + 1);
    bool result = false;
    try
    {
        grid.DeleteAllItems();
        grid.SetFixedColumnCount(fixedColumns);
        grid.SetColumnCount(columns);
        grid.SetFixedRowCount(fixedRows);
        result = grid.SetRowCount(rows);
    }
    catch (const std::bad_alloc&)
    {
        // Only the clearing and the counts are guarded; an exception from SetupGrid goes on to the
        // caller.
        Kve::ShowMessage("Out of memory.", "", 0);
        return false;
    }
    if (setup)
        return setup->SetupGrid(grid);
    return result;
}

void SetGridCellKind(CGridCtrl& grid, CBtnDataBase* buttonData, int row, int col, std::uint32_t flags,
                     std::string text, std::uint32_t format, int margin, int image,
                     const std::vector<std::string>* options, const std::vector<std::uint32_t>* values, bool sorted)
{
    // The tests run in order and a later one replaces the class set before: GCK_TEXT | GCK_BROWSE
    // (0x0022) first gives a CGridCell and ends as a CGridBtnCell.
    if (flags & (GCK_TEXT | GCK_READONLY_TEXT))
        grid.SetCellType(row, col, RuntimeCellClass<CGridCell>());
    if (flags & GCK_CHECK)
        grid.SetCellType(row, col, RuntimeCellClass<CGridCellCheck>());
    if (flags & GCK_COMBO)
        grid.SetCellType(row, col, RuntimeCellClass<CGridCellCombo>());
    if (flags & GCK_MASKED)
        grid.SetCellType(row, col, RuntimeCellClass<CGridCellMaskedEdit>());
    if (flags & (GCK_TIME | GCK_DATE))
        grid.SetCellType(row, col, RuntimeCellClass<CGridCellDateTime>());
    if (flags & (GCK_BROWSE | GCK_SPIN | GCK_BUTTON_TEXT))
        grid.SetCellType(row, col, RuntimeCellClass<CGridBtnCell>());
    // Fetched after the last SetCellType, so the casts below see the final class.
    CGridCellBase* cell = grid.GetCell(row, col);
    if (!cell)
        return;
    auto* buttons = dynamic_cast<CGridBtnCellBase*>(cell);
    if (buttons && buttonData)
    {
        buttons->SetBtnDataBase(buttonData);
        buttonData->SetGrid(&grid);
    }
    // The caller's format only adds to the fixed flags: DT_CENTER (0x0001) is stored as 0x8825.
    cell->SetFormat(format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);

    if (row < grid.GetFixedRowCount() || col < grid.GetFixedColumnCount())
    {
        const bool fixedRow = row < grid.GetFixedRowCount();
        // GCK_FIXED_INFO colours only the fixed cells beside the plain rows; a cell in a fixed row
        // keeps the border colour even with the flag.
        cell->SetBackClr(GetSysColor((flags & GCK_FIXED_INFO) && !fixedRow ? COLOR_INFOBK : COLOR_INACTIVEBORDER));
        cell->SetState(GRIDCELL_FIXED);
        cell->SetText(text);
        if (image != -1)
            grid.SetItemImage(row, col, image);
        return;
    }
    // A margin of 0 means 20 for a check box and no change for read-only text; other kinds ignore
    // it.
    if (flags & GCK_CHECK)
        cell->SetMargin(std::uint32_t(margin ? margin : 20));
    if ((flags & GCK_READONLY_TEXT) && margin)
        cell->SetMargin(std::uint32_t(margin));
    if ((flags & GCK_COMBO) && options && !options->empty())
        if (auto* combo = dynamic_cast<CGridCellCombo*>(cell))
        {
            combo->SetStyle(CBS_DROPDOWNLIST | (sorted ? CBS_SORT : 0));
            combo->SetOptionsAndValues(*options, values ? *values : std::vector<std::uint32_t>());
            combo->SetShowDropDownButtonAlways(true);
        }
    if (buttons)
    {
        // Browse, text button and spin all set up button 0, so with flags combined the last block
        // decides what it shows.
        if (flags & GCK_BROWSE)
        {
            if (flags & (GCK_TEXT | GCK_INFO))
                buttons->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, 2, GetVScrollWidth() + 1, false, "...");
            else
                buttons->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, 0, 0, false, "Browse...");
        }
        if (flags & GCK_BUTTON_TEXT)
            buttons->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, 0, 0, false, text.empty() ? "..." : text);
        if (flags & GCK_SPIN)
        {
            buttons->SetupBtn(0, DFC_SCROLL, DFCS_SCROLLUP, 2, 16, false, "");
            buttons->SetupBtn(1, DFC_SCROLL, DFCS_SCROLLDOWN, 2, 16, false, "");
        }
    }
    if (auto* dateTime = dynamic_cast<CGridCellDateTime*>(cell))
    {
        // With both flags set the time format wins.
        if (flags & GCK_TIME)
            dateTime->Init(DTS_TIMEFORMAT);
        else if (flags & GCK_DATE)
            dateTime->Init(DTS_SHORTDATEFORMAT);
    }
    // A check box starts unticked and a date cell gets no value here; a later SetGridCellLook call
    // supplies them.
    SetGridCellLook(cell, flags, text, false, nullptr);
    if (image != -1)
        grid.SetItemImage(row, col, image);
}

void SetGridCellLook(CGridCellBase* cell, std::uint32_t flags, const std::string& text, bool check,
                     const std::string* date)
{
    if (!cell)
        return;
    if (!text.empty())
    {
        cell->SetText(text);
        // "-18" gives image 2 (18 % 16), and text without a leading number gives image 0.
        // SetGridCellKind's own `image`, unless -1, is set after this and overrides it.
        if (flags & GCK_IMAGE)
            cell->SetImage(std::abs(std::atoi(text.c_str())) % 16);
    }
    if (flags & GCK_CHECK)
        if (auto* box = dynamic_cast<CGridCellCheck*>(cell))
            box->SetCheck(check);
    if ((flags & (GCK_TIME | GCK_DATE)) && date)
        if (auto* dateTime = dynamic_cast<CGridCellDateTime*>(cell))
            dateTime->SetValueFromText(*date);
    cell->SetTextClr(GetSysColor((flags & GCK_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // Each test overrides the one before, so the order is the priority: GCK_TEXT | GCK_DISABLED
    // goes from highlight to button face, and GCK_INFO beats them all. Without a matching flag the
    // cell keeps its colour.
    COLORREF back = cell->GetBackClr();
    if (flags & (GCK_TEXT | GCK_COMBO | GCK_IMAGE | GCK_TIME | GCK_DATE | GCK_MASKED))
        back = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (flags & GCK_INACTIVE)
        back = GetSysColor(COLOR_INACTIVECAPTION);
    if (flags & GCK_CHECK)
        back = GetSysColor(COLOR_INFOBK);
    if (flags & (GCK_READONLY_TEXT | GCK_DISABLED))
        back = GetSysColor(COLOR_BTNFACE);
    if (flags & GCK_INFO)
        back = GetSysColor(COLOR_INFOBK);
    cell->SetBackClr(back);
    if (flags & (GCK_READONLY_TEXT | GCK_CHECK | GCK_INFO | GCK_DISABLED | GCK_INACTIVE))
        cell->SetState(GRIDCELL_READONLY);
    else
        cell->SetState(cell->GetState() & ~GRIDCELL_READONLY);
    // GCK_CHECK marks the cell read-only above in either case, so the box learns separately
    // whether it is enabled.
    if (flags & GCK_CHECK)
        if (auto* box = dynamic_cast<CGridCellCheck*>(cell))
            box->SetCheckEnabled(!(flags & GCK_DISABLED));
    // Spin buttons are left as they were. A disabled push button gets 0x10 | 0x100 = 0x110.
    if (flags & (GCK_BROWSE | GCK_BUTTON_TEXT))
        if (auto* buttons = dynamic_cast<CGridBtnCellBase*>(cell))
            buttons->SetBtnState(0, DFCS_BUTTONPUSH | ((flags & GCK_DISABLED) ? DFCS_INACTIVE : 0));
}
