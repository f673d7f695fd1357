#pragma once
// Helpers the editor's pages share for their grids: the look of a grid,
// the header row of an item list, cell colours of an item's value kind,
// selections read by row, and cells filled from choice lists.

#include "editor/EditorChoiceLists.h"
#include "ui/GridTypes.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CBtnDataBase;
class CGridCtrl;
class CRynexItem;
struct EditorSettings;

/// Column kinds of the item list grids.
constexpr int ListColumnIndex = 0;
constexpr int ListColumnItem = 1;
constexpr int ListColumnAvailable = 4;

/// Per-cell tips and single-row selection; kinds 2 to 7 also take the
/// button-face background.
void PrepareGrid(CGridCtrl& grid, int kind);
/// The header row of an item list by its column kinds ("Selected %sItem",
/// " Available %sItems" with "Sub " for sub-item lists).
void SetListHeaders(CGridCtrl& grid, const std::vector<int>& kinds, bool subItems, bool tooltips);

/// Switches drawing back on after a fill (the grid set-up switches it off)
/// and fits the columns to the window.
void FinishGrid(CGridCtrl& grid);
/// Every column as wide as its contents; the last one takes the room the
/// others leave in the grid's width.
void FitGridColumns(CGridCtrl& grid);

/// The rows with at least one selected data cell, in order.
std::vector<int> GetSelectedRows(const CGridCtrl& grid);
/// The only selected row, -1 when none or several.
int GetSingleSelectedRow(const CGridCtrl& grid);
/// Selects a row's data cells and scrolls it into view; -1 clears.
void SelectGridRow(CGridCtrl& grid, int row);

/// Text and background colour of an item's cells (black on white without
/// a format).
void GetItemColours(const EditorSettings* settings, const CRynexItem& item, COLORREF& fore, COLORREF& back);

/// Holds a page's "filling" flag while its grids are rebuilt: the grids'
/// selection reports during a fill are not answered.
class FillingGuard
{
public:
    explicit FillingGuard(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~FillingGuard() { m_flag = m_was; }
    FillingGuard(const FillingGuard&) = delete;
    FillingGuard& operator=(const FillingGuard&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

/// Calls `fit` whenever the grid's size changed (the columns follow the
/// window); the watcher belongs to the grid.
void FitColumnsOnResize(CGridCtrl& grid, std::function<void()> fit);

/// A list cell with its choices, or a text/read-only cell with its text.
void SetChoiceCell(CGridCtrl& grid, CBtnDataBase* buttons, int row, int col, std::uint32_t flags,
                   const std::string& text, const EditorChoices* choices, std::uint32_t format);
/// The value of a list cell's text among its choices (case ignored); -1.
std::int32_t FindChoiceValue(const EditorChoices& choices, const std::string& text);
