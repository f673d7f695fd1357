// The grid's structure, focus, selection, sizing, sorting, file, clipboard
// and notifications, driven as the dialogs and the user drive them.
#include "ui/GridAccessible.h"
#include "ui/GridCellCombo.h"
#include "ui/GridCtrl.h"
#include "ui/InPlaceEdit.h"
#include "ui/SysColours.h"
#include "GuiTestApp.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <fstream>

namespace
{

/// Collects what the grid tells its parent.
struct Recorder
{
    // Kept in order of arrival, so Last can search from the back. A pointer that Last gave may
    // dangle once another notification is appended, because the vector can reallocate.
    std::vector<GridNotification> seen;
    // The handler holds a bare this pointer, so the Recorder must not move or go away while the
    // grid still sends notifications. It answers zero to each one.
    CGridCtrl::NotifyHandler Handler()
    {
        return [this](const GridNotification& n) {
            seen.push_back(n);
            return std::intptr_t(0);
        };
    }
    int Count(int code) const
    {
        return int(std::count_if(seen.begin(), seen.end(), [code](const GridNotification& n) { return n.code == code; }));
    }
    // Gives null when no notification with this code has arrived. For that reason callers assert
    // on a pointer or a count before they read row and column through it.
    const GridNotification* Last(int code) const
    {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
};

/// A shown grid with fixed sizes and no frame, so client pixels are exact.
std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int fixedRows, int fixedCols, int width = 400, int height = 300)
{
    // Qt needs its application object before the first widget is constructed, so this call has to
    // stand ahead of the grid.
    GuiTestApp();
    auto grid = std::make_unique<CGridCtrl>(rows, cols, fixedRows, fixedCols);
    grid->setFrameShape(QFrame::NoFrame);
    grid->resize(width, height);
    grid->show();
    // With columns of 50 and rows of 20 pixels, and nothing scrolled, a point maps to its cell by
    // division: (75, 30) is cell (1, 1), (125, 50) is (2, 2) and (75, 70) is (3, 1). The mouse and
    // drop tests depend on these sizes.
    for (int c = 0; c < cols; ++c)
        grid->SetColumnWidth(c, 50);
    for (int r = 0; r < rows; ++r)
        grid->SetRowHeight(r, 20);
    return grid;
}

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("kve_ui_" + std::to_string(getpid()) + "_" + name)).string();
}

} // namespace

TEST(GridCtrl, FocusMovesOutOfFixedCellsAndTellsTheParent)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    Recorder rec;
    grid->SetNotifyHandler(rec.Handler());
    // The requested corner is a fixed cell, so the focus lands on (1, 1). The return value is the
    // earlier focus cell, which is invalid in a grid that has had no focus yet.
    const CCellID previous = grid->SetFocusCell(0, 0);
    EXPECT_FALSE(previous.IsValid());
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
    EXPECT_TRUE(grid->GetItemState(1, 1) & GRIDCELL_FOCUSED);
    ASSERT_NE(rec.Last(LVN_ITEMCHANGED), nullptr);
    EXPECT_EQ(rec.Last(LVN_ITEMCHANGED)->row, 1);
    EXPECT_EQ(rec.Last(LVN_ITEMCHANGED)->column, 1);

    grid->SetFocusCell(2, 3);
    EXPECT_FALSE(grid->GetItemState(1, 1) & GRIDCELL_FOCUSED);
    // The count covers both moves. The first had no focus cell to leave, so only the step from (1,
    // 1) to (2, 3) reports LVN_ITEMCHANGING.
    EXPECT_EQ(rec.Count(LVN_ITEMCHANGING), 1);
}

TEST(GridCtrl, ColourIndexSetsPaletteColoursAndText)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    // The sign is dropped and large indexes wrap round the palette: -3 and 19 both end as 3, with
    // the same text and colours. COLORREF keeps blue in the high byte, so 0x800000 is a dark blue
    // and gets white text. The smallest int is the edge case, since its magnitude does not fit an
    // int.
    struct Case { int index; const char* text; COLORREF back; COLORREF fore; };
    for (const Case& c : {Case{-3, "3", 0x808000, 0x000000}, Case{1, "1", 0x800000, 0xFFFFFF},
                          Case{19, "3", 0x808000, 0x000000}, Case{0, "0", 0x000000, 0xFFFFFF},
                          Case{std::numeric_limits<int>::min(), "0", 0x000000, 0xFFFFFF}})
    {
        GridItem item;
        item.row = 1;
        item.col = 1;
        ASSERT_TRUE(grid->SetItemColourIndex(item, c.index));
        // The call writes the resulting text back into the caller's item as well as into the cell.
        EXPECT_EQ(item.text, c.text);
        EXPECT_EQ(grid->GetItemText(1, 1), c.text);
        EXPECT_EQ(grid->GetItemBkColour(1, 1), c.back) << c.index;
        EXPECT_EQ(grid->GetItemFgColour(1, 1), c.fore) << c.index;
        EXPECT_TRUE(grid->GetModified(1, 1));
    }
    GridItem item;
    item.row = 2;
    item.col = 2;
    // The magnitude 2147483648 is one more than the largest int, so plain negation would overflow;
    // the text must still come out without a sign. The image number is reduced too, from -70 to 6.
    ASSERT_TRUE(grid->SetItemNumberImage(item, std::numeric_limits<int>::min(), -70, false));
    EXPECT_EQ(item.text, "2147483648");
    EXPECT_EQ(grid->GetItemImage(2, 2), 6);
}

TEST(GridCtrl, ExpandColumnsToFitSpreadsTheRemainder)
{
    struct Case { int spare; std::vector<int> widths; };
    // Column 0 keeps its 50 pixels and the other three share the difference. For 10 each gets 3
    // and the first of them the odd pixel: 54, 53, 53. For -5 each loses 1, and the remaining 2
    // come off one at a time from the left: 48, 48, 49.
    for (const Case& c : {Case{10, {50, 54, 53, 53}}, Case{-5, {50, 48, 48, 49}}, Case{0, {50, 50, 50, 50}}})
    {
        // Four columns of 50 need 200 pixels, so the grid's width is exactly the spare amount away
        // from a perfect fit.
        auto grid = MakeGrid(3, 4, 0, 0, 200 + c.spare, 300);
        grid->ExpandColumnsToFit(false, false);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(grid->GetColumnWidth(col), c.widths[std::size_t(col)]) << "spare " << c.spare << " column " << col;
    }
}

TEST(GridCtrl, SelectedRangeStaysOutOfFixedCells)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    Recorder rec;
    grid->SetNotifyHandler(rec.Handler());
    grid->SetSelectedRange(0, 0, 2, 2);
    // The part of the range in the fixed row and column is cut off, so 0,0 to 2,2 becomes 1,1 to
    // 2,2.
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 1, 2, 2));
    EXPECT_FALSE(grid->IsCellSelected(0, 0));
    EXPECT_TRUE(grid->IsCellSelected(2, 2));
    // One notification stands for the whole range, not one for each of its four cells.
    EXPECT_EQ(rec.Count(LVN_ITEMCHANGED), 1);

    grid->ResetSelectedRange();
    EXPECT_FALSE(grid->GetSelectedCellRange().IsValid());
    // With nothing selected this still returns (0, 0), so a caller can't tell an empty selection
    // by it and has to ask GetSelectedCellRange for validity.
    EXPECT_EQ(grid->GetTopLeftSelectedCell(), CCellID(0, 0));
}

// Row 65536 cut to 16 bits would be row 0, and 65600 would be row 64. Selecting the high rows must
// therefore leave (0, 0) and (64, 1) unselected.
TEST(GridCtrl, VirtualSelectionKeepsRowsBeyond65535Apart)
{
    auto grid = MakeGrid(0, 0, 0, 0);
    grid->SetVirtualMode(true);
    // A virtual grid asks this callback for a cell's text when it is needed. Answering with the
    // row number shows that the full row reaches the callback.
    grid->SetCallbackFunc([](GridDispInfo* info, LPARAM) {
        info->item.text = std::to_string(info->item.row);
        return true;
    }, 0);
    grid->SetRowCount(70000);
    grid->SetColumnCount(2);
    grid->SetSelectedRange(65600, 1, 65600, 1);
    grid->SetSelectedRange(65536, 0, 65536, 0, false, true);
    EXPECT_TRUE(grid->IsCellSelected(65536, 0));
    EXPECT_FALSE(grid->IsCellSelected(0, 0));
    EXPECT_FALSE(grid->IsCellSelected(64, 1));
    EXPECT_EQ(grid->GetItemText(65600, 1), "65600");
    // The text of a virtual grid belongs to the callback, so writing to a cell is refused.
    EXPECT_FALSE(grid->SetItemText(1, 1, "x"));
}

TEST(GridCtrl, NumericSortComparesNumbersAndCountsLettersAsZero)
{
    auto grid = MakeGrid(4, 2, 1, 0);
    // Each row gets its own height as a marker: "10" has 21, "9" has 22 and "x" has 23. After the
    // sort the heights show which row went where.
    const char* texts[] = {"10", "9", "x"};
    for (int r = 1; r <= 3; ++r)
    {
        grid->SetItemText(r, 1, texts[r - 1]);
        grid->SetRowHeight(r, 20 + r);
    }
    // The range starts at row 1 to leave the heading row in place, and -1 as its end reaches the
    // last row. "x" counts as 0, which gives the order x, 9, 10.
    ASSERT_TRUE(grid->SortNumeric(1, true, 1, -1));
    EXPECT_EQ(grid->GetItemText(1, 1), "x");
    EXPECT_EQ(grid->GetItemText(2, 1), "9");
    EXPECT_EQ(grid->GetItemText(3, 1), "10");
    // Rows keep their heights when they move.
    EXPECT_EQ(grid->GetRowHeight(1), 23);
    EXPECT_EQ(grid->GetRowHeight(3), 21);

    grid->SortByColumn(1, false, true);
    EXPECT_EQ(grid->GetItemText(1, 1), "10");
    // The grid remembers the column it was last sorted by.
    EXPECT_EQ(grid->GetSortColumn(), 1);

    grid->SortByColumn(1, true, false); // text order: "10" < "9" < "x"
    EXPECT_EQ(grid->GetItemText(1, 1), "10");
    EXPECT_EQ(grid->GetItemText(2, 1), "9");
    EXPECT_EQ(grid->GetItemText(3, 1), "x");
}

TEST(GridCtrl, AutoScrollIntervalHalvesDownTo62Milliseconds)
{
    auto grid = MakeGrid(30, 4, 1, 1, 200, 100);
    // The press lands in cell (1, 1) and starts the drag selection that the timer steps then
    // extend. The mouse mode stays 4 until the release sets it back to 0.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 30));
    EXPECT_EQ(grid->GetMouseMode(), 4);
    EXPECT_EQ(grid->GetAutoScrollInterval(), 1000);
    std::vector<int> intervals;
    for (int i = 0; i < 5; ++i)
    {
        // The timer handler is called directly with a pointer position, so the test neither waits
        // for real time nor depends on the cursor.
        grid->OnAutoScrollTimer({75, 500}); // held below the grid
        intervals.push_back(grid->GetAutoScrollInterval());
    }
    // Integer halving turns 125 into 62. A further step would give 31, but the interval stops at
    // 62.
    EXPECT_EQ(intervals, (std::vector<int>{500, 250, 125, 62, 62}));
    // Each step scrolled down and extended the selection.
    EXPECT_GT(grid->GetSelectedCellRange().maxRow, 3);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 30));
    EXPECT_EQ(grid->GetMouseMode(), 0);
}

TEST(GridCtrl, PasteSplitsAtCommasTrimsAndSkipsReadOnlyTargets)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    Recorder rec;
    grid->SetNotifyHandler(rec.Handler());
    // A block (more than one line) splits its lines at commas too.
    ASSERT_TRUE(grid->PasteText(1, 1, "a , b\nc"));
    EXPECT_EQ(grid->GetItemText(1, 1), "a");
    EXPECT_EQ(grid->GetItemText(1, 2), "b");
    EXPECT_EQ(grid->GetItemText(2, 1), "c");
    // One end-of-edit notification for each cell written: a, b and c.
    EXPECT_EQ(rec.Count(LVN_ENDLABELEDIT), 3);

    grid->SetItemText(2, 2, "keep");
    grid->SetReadOnly(true, 2, 2);
    // The field q falls on the read-only cell and is dropped, but it still uses up its column, so
    // r goes to (2, 3) and not one to the left. The s starts the next line in the column where the
    // paste began.
    ASSERT_TRUE(grid->PasteText(2, 1, "p\tq\tr\ns"));
    EXPECT_EQ(grid->GetItemText(2, 1), "p");
    EXPECT_EQ(grid->GetItemText(2, 2), "keep");
    EXPECT_EQ(grid->GetItemText(2, 3), "r");
    EXPECT_EQ(grid->GetItemText(3, 1), "s");

    // A hidden row pushes the following lines down.
    grid->SetRowHeight(2, 0);
    ASSERT_TRUE(grid->PasteText(1, 1, "x\ny"));
    EXPECT_EQ(grid->GetItemText(3, 1), "y");
    // The target is read-only and its row is hidden, so the single value has no cell to go to and
    // the call reports false.
    EXPECT_FALSE(grid->PasteText(2, 2, "z"));
}

// One value on the clipboard (no tab, no line break but a last one) is
// one field: the cell gets it whole, as typing gives it, and the owner reads
// it at the end of the edit as it reads a typed one (a decimal comma, a
// comma in a text).
TEST(GridCtrl, PasteOfOneValueFillsTheCellWithItWhole)
{
    // Only a last line break is removed. Blanks stay, as " 2 " shows, whereas the fields of a
    // block are trimmed.
    const struct
    {
        // The literal with \xFC is written in two pieces because a hex escape takes every hex
        // digit that follows, and the f of the next letters is one.
        const char* pasted;
        const char* cell;
    } cases[] = {
        {"3,5", "3,5"},
        {"7,25", "7,25"},
        {"Neu 1,5 m; Pr\xFC" "fung", "Neu 1,5 m; Pr\xFC" "fung"},
        {"3,5\n", "3,5"},
        {"3,5\r\n", "3,5"},
        {" 2 ", " 2 "},
        {",", ","},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pasted);
        // A new grid and Recorder for each case let the notification counts start from zero.
        auto grid = MakeGrid(3, 4, 1, 1);
        // The neighbour's text is the guard: a split at the comma would overwrite it with the
        // second half.
        grid->SetItemText(1, 2, "right");
        Recorder rec;
        grid->SetNotifyHandler(rec.Handler());
        ASSERT_TRUE(grid->PasteText(1, 1, c.pasted));
        EXPECT_EQ(grid->GetItemText(1, 1), c.cell);
        EXPECT_EQ(grid->GetItemText(1, 2), "right");
        EXPECT_EQ(rec.Count(LVN_BEGINLABELEDIT), 1);
        // This has to be an ASSERT, since the next lines read through the pointer from Last, which
        // is null when nothing was recorded.
        ASSERT_EQ(rec.Count(LVN_ENDLABELEDIT), 1);
        EXPECT_EQ(rec.Last(LVN_ENDLABELEDIT)->row, 1);
        EXPECT_EQ(rec.Last(LVN_ENDLABELEDIT)->column, 1);
    }
    // Through the clipboard as Ctrl+V takes it.
    auto grid = MakeGrid(3, 4, 1, 1);
    grid->SetFocusCell(1, 1);
    grid->SetSelectedRange(1, 1, 1, 1);
    QApplication::clipboard()->setText(QStringLiteral("3,5"));
    QTest::keyClick(grid.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->GetItemText(1, 1), "3,5");
    EXPECT_EQ(grid->GetItemText(1, 2), "");
}

// A pasted cell leaves the selection; each Ctrl+V after it, without a
// move, goes to the same cell (the focus cell), not to the grid's corner.
TEST(GridCtrl, EveryPasteIntoTheSameCellIsTaken)
{
    auto grid = MakeGrid(3, 4, 1, 1);
    Recorder rec;
    grid->SetNotifyHandler(rec.Handler());
    grid->SetFocusCell(1, 2);
    grid->SetSelectedRange(1, 2, 1, 2);
    // Each paste must add exactly one end-of-edit notification, so the running number catches a
    // paste that was ignored as well as one that was written twice.
    int pastes = 0;
    for (const char* text : {"4,5", "7,25", "3.5", "6,75"})
    {
        SCOPED_TRACE(text);
        QApplication::clipboard()->setText(QString::fromLatin1(text));
        // Focus and selection are set only before the loop. From the second round on the paste has
        // to find its target without any new move.
        QTest::keyClick(grid.get(), Qt::Key_V, Qt::ControlModifier);
        ++pastes;
        EXPECT_EQ(grid->GetItemText(1, 2), text);
        ASSERT_EQ(rec.Count(LVN_ENDLABELEDIT), pastes);
        EXPECT_EQ(rec.Last(LVN_ENDLABELEDIT)->row, 1);
        EXPECT_EQ(rec.Last(LVN_ENDLABELEDIT)->column, 2);
    }
    // These are the cells a wrong target would hit: the first cell outside the fixed ones, and the
    // corner that GetTopLeftSelectedCell returns for an empty selection.
    EXPECT_EQ(grid->GetItemText(1, 1), "");
    EXPECT_EQ(grid->GetItemText(0, 0), "");
}

TEST(GridCtrl, CutClearsPlainCellsButSparesComboAndReadOnlyCells)
{
    auto grid = MakeGrid(3, 4, 1, 1);
    grid->SetItemText(1, 1, "plain");
    grid->SetItemText(1, 2, "combo");
    // Changing the cell's type comes after setting its text, and the text is expected to survive
    // the change.
    grid->SetCellType(1, 2, RuntimeCellClass<CGridCellCombo>());
    grid->SetItemText(1, 3, "fixed");
    grid->SetReadOnly(true, 1, 3);
    grid->SetSelectedRange(1, 1, 1, 3);
    grid->CutSelection();
    EXPECT_EQ(grid->GetItemText(1, 1), "");
    EXPECT_EQ(grid->GetItemText(1, 2), "combo");
    EXPECT_EQ(grid->GetItemText(1, 3), "fixed");
    // The clipboard holds all three texts, including those of the cells that were spared. "plain"
    // is there although its cell is now empty, so the copy is taken before the clearing.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "plain\tcombo\tfixed");
}

TEST(GridCtrl, CopyGivesTabsForEveryVisibleColumnButTextOnlyForSelectedCells)
{
    auto grid = MakeGrid(3, 4, 0, 0);
    // The letters run row by row: a to d in row 0 and e to h in row 1, so each one in the result
    // names its cell.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            grid->SetItemText(r, c, std::string(1, char('a' + r * 4 + c)));
    grid->SetSelectedRange(0, 0, 1, 3);
    // Taking the selected bit off one cell makes a hole inside the range, which the range alone
    // could not express.
    grid->SetItemState(0, 1, grid->GetItemState(0, 1) & ~GRIDCELL_SELECTED);
    grid->SetColumnWidth(2, 0);
    std::string text;
    ASSERT_TRUE(grid->CopySelectionToText(text));
    // The unselected b leaves an empty field between its tabs, so d stays in its column. The
    // hidden column with c and g gives no field at all. The last line ends without a break.
    EXPECT_EQ(text, "a\t\td\ne\tf\th");
}

TEST(GridCtrl, SaveAndLoadRoundTripIncludingLongRows)
{
    auto grid = MakeGrid(2, 3, 0, 0);
    const char* texts[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid->SetItemText(r, c, texts[r][c]);
    const std::string long3000(3000, 'L');
    // Without a position the row is appended, so it becomes row 2, which the next line fills.
    grid->InsertRow("g");
    grid->SetItemText(2, 1, long3000);
    const std::string path = TempPath("grid.csv");
    ASSERT_TRUE(grid->Save(path));
    {
        // Binary mode keeps the line ends as they are in the file. Each of the two short rows
        // takes 7 bytes, five for the text and two for the break, which makes the 14 compared
        // below.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.substr(0, 14), "a,b,c\r\nd,e,f\r\n");
    }
    // The second grid starts without rows or columns, so the counts checked below can only come
    // from the file.
    auto loaded = MakeGrid(0, 0, 0, 0);
    ASSERT_TRUE(loaded->Load(path));
    EXPECT_EQ(loaded->GetColumnCount(), 3);
    ASSERT_EQ(loaded->GetRowCount(), 3);
    EXPECT_EQ(loaded->GetItemText(0, 2), "c");
    EXPECT_EQ(loaded->GetItemText(1, 0), "d");
    EXPECT_EQ(loaded->GetItemText(1, 2), "f");
    EXPECT_EQ(loaded->GetItemText(2, 1), long3000);
    std::filesystem::remove(path);

    loaded->SetVirtualMode(true);
    EXPECT_FALSE(loaded->Load(path));
}

TEST(GridCtrl, InsertionAndDeletionKeepCountsAndCells)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    // A column may be inserted at the index equal to the count, which appends it. Position 0 lies
    // in the fixed column and is refused with -1.
    EXPECT_EQ(grid->InsertColumn("new", DT_CENTER, 3), 3);
    EXPECT_EQ(grid->InsertColumn("bad", DT_CENTER, 0), -1);
    // Rows differ from columns here: with three rows, index 3 is refused, and only -1 appends.
    EXPECT_EQ(grid->InsertRow("r", 3), -1);
    EXPECT_EQ(grid->InsertRow("", -1), 3);
    // The new row takes its height from the default cell, not from the 20 pixels given to its
    // neighbours.
    EXPECT_EQ(grid->GetRowHeight(3), grid->GetDefaultCell(true, false)->GetHeight());
    EXPECT_EQ(grid->GetItemText(0, 3), "new");
    EXPECT_TRUE(grid->DeleteColumn(0));
    // Deleting a fixed column lowers the fixed count with it, so the next column does not become
    // fixed in its place.
    EXPECT_EQ(grid->GetFixedColumnCount(), 0);
    grid->SetItemText(0, 0, "head");
    EXPECT_TRUE(grid->DeleteNonFixedRows());
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->GetItemText(0, 0), "head");
    grid->SetReadOnly(true, 0, 1);
    EXPECT_FALSE(grid->CopyCell(0, 0, 0, 1));
    EXPECT_TRUE(grid->DeleteAllItems());
    EXPECT_EQ(grid->GetRowCount() + grid->GetColumnCount(), 0);
}

TEST(GridCtrl, FixedCountsRecolourCellsAndGrowTheGrid)
{
    auto grid = MakeGrid(2, 3, 0, 0);
    grid->SetItemBkColour(1, 1, RGB(1, 2, 3));
    // More fixed rows than the grid has makes it grow from 2 rows to 3. A cell that becomes fixed
    // loses its own background colour and gains the fixed-row state.
    EXPECT_TRUE(grid->SetFixedRowCount(3));
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemBkColour(1, 1), CLR_DEFAULT);
    EXPECT_TRUE(grid->GetItemState(1, 1) & GRIDCELL_FIXEDROW);
    // Removing all rows must take the fixed count and the focus cell along, or both would refer to
    // rows that are gone.
    grid->SetRowCount(0);
    EXPECT_EQ(grid->GetFixedRowCount(), 0);
    EXPECT_FALSE(grid->GetFocusCell().IsValid());
}

TEST(GridCtrl, AccessibleNamesRolesAndStates)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    grid->SetItemText(1, 2, "value");
    grid->SetFocusCell(1, 2);
    // Qt keeps and owns the returned interface, so the test must not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid.get());
    ASSERT_NE(iface, nullptr);
    auto* access = dynamic_cast<CGridCtrlAccessible*>(iface);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->childCount(), 9);
    EXPECT_EQ(access->GetName(0).toStdString(), "MFCGridCtrl");
    // Child 0 is the grid itself. Cells count from 1, row by row: cell (1, 2) in a grid of 3
    // columns is 1 + 1 * 3 + 2 = 6. The last is 9, so 10 gets an empty name.
    EXPECT_EQ(access->GetName(1).toStdString(), "Row0Col0");
    EXPECT_EQ(access->GetName(6).toStdString(), "Row1Col2");
    EXPECT_EQ(access->GetValue(6).toStdString(), "value");
    EXPECT_EQ(access->GetRole(0), 24);
    EXPECT_EQ(access->GetRole(6), 29);
    EXPECT_EQ(access->GetState(6), 0x300000u | 4u);
    EXPECT_EQ(access->GetFocusChild(), 6);
    EXPECT_TRUE(access->GetName(10).isEmpty());
    EXPECT_EQ(access->GetDescription(0).toStdString(), "KVE Grid Control");
}

TEST(GridCtrl, KeysMoveTheFocusAndTypingStartsEditing)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    grid->SetFocusCell(1, 1);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 2));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
    // Two tabs from (2, 2): the first reaches (2, 3), the second leaves the row and skips the
    // fixed column 0.
    grid->OnKeyDown(VK_TAB, false, false);
    grid->OnKeyDown(VK_TAB, false, false);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 1)); // wrapped to the next row
    grid->OnKeyDown(VK_END, false, true);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 3));
    grid->OnKeyDown(VK_TAB, false, false); // last cell of the last row: no wrap
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 3));

    Recorder rec;
    grid->SetNotifyHandler(rec.Handler());
    // The key that opens the editor must also be its first character, or the cell would end up
    // without the q.
    QTest::keyClick(grid.get(), Qt::Key_Q);
    EXPECT_TRUE(grid->IsItemEditing(3, 3));
    // The editor is a child of the viewport, not of the grid. Return has to go to it directly,
    // because it is the editor that finishes the edit.
    QWidget* editor = grid->viewport()->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(grid->IsItemEditing(3, 3));
    EXPECT_EQ(grid->GetItemText(3, 3), "q");
    EXPECT_EQ(rec.Count(LVN_BEGINLABELEDIT), 1);
    EXPECT_EQ(rec.Count(LVN_ENDLABELEDIT), 1);
}

TEST(GridCtrl, ClickReportsAndNoExceptionLeavesAHandler)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    Recorder rec;
    grid->SetNotifyHandler([&rec](const GridNotification& n) -> std::intptr_t {
        // Recorded before the throw, so that the click is still counted below.
        rec.seen.push_back(n);
        if (n.code == NM_CLICK)
            throw std::out_of_range("bad index from the parent");
        return 0;
    });
    // Qt does not support exceptions passing through its event dispatch, so the grid has to catch
    // what the parent's handler throws. The focus move of the click must hold all the same.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 30));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
    EXPECT_EQ(rec.Count(NM_CLICK), 1);
}

TEST(GridCtrl, DropTargetHighlightsAndPastesButRefusesReadOnlyCells)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    grid->EnableDragAndDrop(true);
    CGridDropTarget& target = grid->GetDropTarget();
    EXPECT_TRUE(target.IsRegistered()); // by the first size message
    // Register answers 0 both for a target that is already registered and, below, for a widget
    // that is not a grid.
    EXPECT_EQ(target.Register(grid.get()), 0);
    CGridDropTarget other;
    QWidget plain;
    EXPECT_EQ(other.Register(&plain), 0);
    EXPECT_EQ(target.OnDragScroll(grid.get(), true), 1);
    EXPECT_EQ(target.OnDragScroll(&plain, true), 0);

    QMimeData data;
    data.setText("p\tq");  // (a block: one value alone would fill one cell)
    // The result is 2 with the flag false and 1 with it true. For a read-only cell it is 0, and
    // the drop is then refused as well.
    EXPECT_EQ(target.OnDragEnter(grid.get(), &data, false, {75, 30}), 2);
    EXPECT_TRUE(grid->GetItemState(1, 1) & GRIDCELL_DROPHILITED);
    // Only the cell under the pointer is highlighted: moving on to (2, 2) takes the mark off (1,
    // 1), and the drop removes the last one.
    EXPECT_EQ(target.OnDragOver(grid.get(), &data, true, {125, 50}), 1);
    EXPECT_FALSE(grid->GetItemState(1, 1) & GRIDCELL_DROPHILITED);
    EXPECT_TRUE(grid->GetItemState(2, 2) & GRIDCELL_DROPHILITED);
    EXPECT_TRUE(target.OnDrop(grid.get(), &data, {125, 50}));
    EXPECT_EQ(grid->GetItemText(2, 2), "p");
    EXPECT_EQ(grid->GetItemText(2, 3), "q");
    EXPECT_FALSE(grid->GetItemState(2, 2) & GRIDCELL_DROPHILITED);

    grid->SetReadOnly(true, 3, 1);
    EXPECT_EQ(target.OnDragOver(grid.get(), &data, false, {75, 70}), 0);
    EXPECT_FALSE(target.OnDrop(grid.get(), &data, {75, 70}));
}

TEST(GridCtrl, FindNextCellByStateAndDirection)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    grid->SetModified(true, 2, 3);
    grid->SetReadOnly(true, 3, 1);
    // Column -1 puts the start just ahead of the first cell. The 0x20 bit finds the modified cell
    // and 0x08 the read-only one.
    EXPECT_EQ(grid->FindNextCell({0, -1}, 0xE00 | 0x20), CCellID(2, 3));
    // The search does not stop at the end of the row: from the last column of row 2 it goes on to
    // row 3.
    EXPECT_EQ(grid->FindNextCell({2, 3}, 0xE00 | 0x08), CCellID(3, 1));
    // With a single direction bit the search keeps to one line: 0x200 goes down the column from
    // (1, 3), 0x400 goes left along the row from (3, 3).
    EXPECT_EQ(grid->FindNextCell({1, 3}, 0x200 | 0x20), CCellID(2, 3));
    EXPECT_EQ(grid->FindNextCell({3, 3}, 0x400 | 0x08), CCellID(3, 1));
    EXPECT_FALSE(grid->FindNextCell({1, 1}, 0xE00).IsValid()); // direction bits alone
}
