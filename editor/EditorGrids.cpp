#include "editor/EditorGrids.h"

#include "editor/EditorDocument.h"
#include "editor/EditorSettings.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/SysColours.h"

#include <QEvent>
#include <QObject>

#include <strings.h>

namespace
{

class ResizeWatcher : public QObject
{
public:
    ResizeWatcher(QObject* parent, std::function<void()> fit) : QObject(parent), m_fit(std::move(fit)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_fit();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fit;
};

} // namespace

void FitColumnsOnResize(CGridCtrl& grid, std::function<void()> fit)
{
    // The viewport: its size is the client area the columns are fitted to.
    grid.viewport()->installEventFilter(new ResizeWatcher(&grid, std::move(fit)));
}

void PrepareGrid(CGridCtrl& grid, int kind)
{
    grid.EnableCellTitleTips(true);
    grid.SetSingleRowSelection(true);
    if (kind >= 2 && kind <= 7)
        grid.SetBkColor(GetSysColor(COLOR_BTNFACE));
}

void SetListHeaders(CGridCtrl& grid, const std::vector<int>& kinds, bool subItems, bool tooltips)
{
    const std::string sub = subItems ? "Sub " : "";
    bool leftAligned = false;
    for (int col = 0; col < grid.GetColumnCount() && col < static_cast<int>(kinds.size()); ++col)
    {
        std::string text;
        switch (kinds[static_cast<std::size_t>(col)])
        {
        case 1: text = "Selected " + sub + "Item"; break;
        case 2: text = "Properties"; break;
        case 3: text = "Type"; break;
        case 4: text = " Available " + sub + "Items"; leftAligned = true; break;
        default: break;
        }
        SetGridCellKind(grid, nullptr, 0, col, GCK_READONLY_TEXT, text, leftAligned ? DT_LEFT : DT_CENTER, 0, -1,
                        nullptr, nullptr, false);
        if (kinds[static_cast<std::size_t>(col)] == 4 && tooltips)
            if (CGridCellBase* cell = grid.GetCell(0, col))
            {
                cell->SetTipText("Double click on an item to make it selected");
                cell->SetShowTip(true);
            }
    }
}

void FinishGrid(CGridCtrl& grid)
{
    grid.SetRedrawEnabled(true, true);
    FitGridColumns(grid);
}

void FitGridColumns(CGridCtrl& grid)
{
    // A value cut to the window's width reads as another value ("Survey
    // D..."): the columns keep what their texts need and the grid scrolls
    // when they need more room than it has.
    grid.AutoSizeColumns();
    grid.ExpandLastColumn();
}

std::vector<int> GetSelectedRows(const CGridCtrl& grid)
{
    std::vector<int> rows;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        for (int col = grid.GetFixedColumnCount(); col < grid.GetColumnCount(); ++col)
            if (grid.IsCellSelected(row, col))
            {
                rows.push_back(row);
                break;
            }
    return rows;
}

int GetSingleSelectedRow(const CGridCtrl& grid)
{
    const std::vector<int> rows = GetSelectedRows(grid);
    return rows.size() == 1 ? rows.front() : -1;
}

void SelectGridRow(CGridCtrl& grid, int row)
{
    if (row < grid.GetFixedRowCount() || row >= grid.GetRowCount())
    {
        grid.SetSelectedRange(-1, -1, -1, -1);
        return;
    }
    const int firstCol = grid.GetFixedColumnCount();
    grid.SetSelectedRange(row, firstCol, row, grid.GetColumnCount() - 1, true);
    grid.SetFocusCell(row, grid.GetColumnCount() - 1 > firstCol ? firstCol : firstCol);
    grid.EnsureVisible(row, firstCol);
}

void GetItemColours(const EditorSettings* settings, const CRynexItem& item, COLORREF& fore, COLORREF& back)
{
    fore = RGB(0, 0, 0);
    back = RGB(255, 255, 255);
    static const int pairs[] = {0, 2, 6, 4}; // text, number, geographic, time
    const int kind = GetItemValueKind(item);
    if (!settings || kind < 0)
        return;
    const int index = pairs[kind];
    fore = static_cast<COLORREF>(settings->colours[static_cast<std::size_t>(index)]);
    back = static_cast<COLORREF>(settings->colours[static_cast<std::size_t>(index + 1)]);
}

void SetChoiceCell(CGridCtrl& grid, CBtnDataBase* buttons, int row, int col, std::uint32_t flags,
                   const std::string& text, const EditorChoices* choices, std::uint32_t format)
{
    std::vector<std::uint32_t> values;
    if (choices)
        for (const std::int32_t value : choices->values)
            values.push_back(static_cast<std::uint32_t>(value));
    SetGridCellKind(grid, buttons, row, col, flags, text, format, 0, -1, choices ? &choices->names : nullptr,
                    choices ? &values : nullptr, false);
    grid.SetItemText(row, col, text);
}

std::int32_t FindChoiceValue(const EditorChoices& choices, const std::string& text)
{
    for (std::size_t i = 0; i < choices.names.size(); ++i)
        if (::strcasecmp(choices.names[i].c_str(), text.c_str()) == 0)
            return choices.values[i];
    return -1;
}
