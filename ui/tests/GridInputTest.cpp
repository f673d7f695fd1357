// Mouse and keyboard: resizing by the fixed cells' borders, control-clicks,
// the wheel, page keys, the title tip on hover, and typing into editors.
#include "ui/BtnDataBase.h"
#include "ui/GridCellCheck.h"
#include "ui/GridCellCombo.h"
#include "ui/GridCellMaskedEdit.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/InPlaceEdit.h"
#include "GuiTestApp.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace
{

std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int width = 400, int height = 300)
{
    GuiTestApp();
    auto grid = std::make_unique<CGridCtrl>(rows, cols, 1, 1);
    grid->setFrameShape(QFrame::NoFrame);
    grid->resize(width, height);
    grid->show();
    for (int c = 0; c < cols; ++c)
        grid->SetColumnWidth(c, 50);
    for (int r = 0; r < rows; ++r)
        grid->SetRowHeight(r, 20);
    return grid;
}

void Drag(CGridCtrl& grid, QPoint from, QPoint to)
{
    QTest::mouseMove(grid.viewport(), from);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

TEST(GridInput, DraggingAColumnBorderResizesAndMayHide)
{
    auto grid = MakeGrid(4, 4);
    QTest::mouseMove(grid->viewport(), QPoint(99, 10));
    EXPECT_EQ(grid->GetMouseMode(), 8);
    Drag(*grid, QPoint(99, 10), QPoint(60, 10));
    EXPECT_EQ(grid->GetColumnWidth(1), 10);
    EXPECT_EQ(grid->GetMouseMode(), 0);
    Drag(*grid, QPoint(59, 10), QPoint(59, 10)); // released where pressed
    EXPECT_EQ(grid->GetColumnWidth(1), 10);
    Drag(*grid, QPoint(59, 10), QPoint(30, 10)); // left of the column's left edge
    EXPECT_EQ(grid->GetColumnWidth(1), 0);

    // Rows by the fixed column's borders.
    Drag(*grid, QPoint(10, 39), QPoint(10, 70));
    EXPECT_EQ(grid->GetRowHeight(1), 50);
}

TEST(GridInput, ControlClickDeselectsASelectedCell)
{
    auto grid = MakeGrid(4, 4);
    grid->SetSelectedRange(1, 1, 2, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(125, 50));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
    EXPECT_FALSE(grid->IsCellSelected(2, 2));
    EXPECT_TRUE(grid->IsCellSelected(1, 1));

    // A press on the focus cell edits on release; with Ctrl it does not.
    grid->SetSelectedRange(-1, -1, -1, -1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(125, 50));
    EXPECT_FALSE(grid->IsItemEditing(2, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(125, 50));
    EXPECT_TRUE(grid->IsItemEditing(2, 2));
    grid->EndEditing();
    EXPECT_FALSE(grid->IsItemEditing(2, 2));
}

TEST(GridInput, PressesOnFixedCellsSelectRowsColumnsOrAll)
{
    auto grid = MakeGrid(4, 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 10));
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 1, 3, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 50));
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 1, 2, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 1, 3, 3));
}

TEST(GridInput, WheelAndPageKeys)
{
    auto grid = MakeGrid(100, 4, 300, 200);
    grid->SetFocusCell(1, 1);
    grid->SetWheelScrollLines(-1);
    QWheelEvent up(QPointF(75, 50), grid->viewport()->mapToGlobal(QPointF(75, 50)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &up);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 200 - 20);
    grid->OnKeyDown(VK_END, false, true);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(99, 3));
    grid->SetFocusCell(95, 3);
    grid->OnKeyDown(VK_NEXT, false, false); // the last page: the last row
    EXPECT_EQ(grid->GetFocusCell(), CCellID(99, 3));
    grid->OnKeyDown(VK_HOME, false, true);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

TEST(GridInput, EscapeAndTabDoNotStartEditing)
{
    auto grid = MakeGrid(4, 4);
    grid->SetFocusCell(1, 1);
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    EXPECT_FALSE(grid->IsItemEditing(1, 1));
    QTest::keyClick(grid.get(), Qt::Key_Tab);
    EXPECT_FALSE(grid->IsItemEditing(1, 1));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 2));
    grid->OnKeyDown(VK_F2, false, false);
    EXPECT_TRUE(grid->IsItemEditing(1, 2));
    auto* editor = grid->viewport()->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "ab");
    QTest::keyClick(editor, Qt::Key_Escape); // back to the starting text
    EXPECT_EQ(grid->GetItemText(1, 2), "");
    EXPECT_FALSE(grid->GetModified(1, 2));
}

TEST(GridInput, TabEndsAnEditAndEditsTheNextCell)
{
    auto grid = MakeGrid(4, 4);
    grid->SetFocusCell(1, 1);
    QTest::keyClick(grid.get(), Qt::Key_X);
    auto* editor = grid->viewport()->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid->GetItemText(1, 1), "x");
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 2));
    EXPECT_TRUE(grid->IsItemEditing(1, 2));
}

TEST(GridInput, TitleTipOverACellWhoseTextDoesNotFit)
{
    auto grid = MakeGrid(4, 4);
    grid->SetItemText(1, 1, "a text far too long for fifty pixels");
    grid->SetItemText(1, 2, "ok");
    grid->activateWindow();
    grid->setFocus();
    QApplication::setActiveWindow(grid.get());
    QTest::mouseMove(grid->viewport(), QPoint(125, 30));
    EXPECT_FALSE(grid->GetTitleTip().IsVisible());
    QTest::mouseMove(grid->viewport(), QPoint(75, 30));
    if (!QApplication::focusWidget())
        GTEST_SKIP() << "no focus window on this platform";
    EXPECT_TRUE(grid->GetTitleTip().IsVisible());
    QTest::keyClick(grid.get(), Qt::Key_Down); // any key hides it
    EXPECT_FALSE(grid->GetTitleTip().IsVisible());
}

TEST(GridInput, MaskedEditorKeepsTheMaskWhileTyping)
{
    auto grid = MakeGrid(4, 4);
    grid->SetColumnWidth(1, 120);
    grid->SetCellType(1, 1, RuntimeCellClass<CGridCellMaskedEdit>());
    auto* cell = dynamic_cast<CGridCellMaskedEdit*>(grid->GetCell(1, 1));
    ASSERT_NE(cell, nullptr);
    cell->SetDate(2024, 3, 7);
    grid->OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
    auto* editor = grid->viewport()->findChild<CInPlaceMaskedEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "07-03-2024");
    QTest::keyClicks(editor, "15");
    EXPECT_EQ(editor->text().toStdString(), "15-03-2024");
    QTest::keyClick(editor, Qt::Key_X); // not a digit position
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(1, 1), "15-03-2024");
    DateValue date;
    cell->GetDate(date);
    EXPECT_EQ(date.day, 15);
}

// The characters whose codes are also those of page up ... down arrow start
// an edit as what they are in every cell kind that edits text.
TEST(GridInput, TheFirstTypedCharacterIsKeptInEveryEditor)
{
    struct Kind
    {
        const char* name;
        std::function<void(CGridCtrl&, CBtnDataBase&)> make;
    };
    const Kind kinds[] = {
        {"text", [](CGridCtrl& g, CBtnDataBase&) { g.SetItemText(1, 1, "old"); }},
        // (a masked cell given no text has no mask)
        {"masked", [](CGridCtrl& g, CBtnDataBase&) { g.SetCellType(1, 1, RuntimeCellClass<CGridCellMaskedEdit>()); }},
        {"combo", [](CGridCtrl& g, CBtnDataBase&) {
             g.SetCellType(1, 1, RuntimeCellClass<CGridCellCombo>());
             dynamic_cast<CGridCellCombo*>(g.GetCell(1, 1))->SetOptions({"old", "other"});
             g.SetItemText(1, 1, "old");
         }},
        {"spin", [](CGridCtrl& g, CBtnDataBase& b) {
             SetGridCellKind(g, &b, 1, 1, GCK_SPIN, "old", 0, 0, -1, nullptr, nullptr, false);
         }},
    };
    for (const Kind& kind : kinds)
        for (const char typed : std::string("!\"#$%&'("))
        {
            SCOPED_TRACE(std::string(kind.name) + " cell, " + typed);
            auto grid = MakeGrid(3, 3);
            grid->SetColumnWidth(1, 120);
            CBtnDataBase buttons;
            buttons.SetGrid(grid.get());
            kind.make(*grid, buttons);
            grid->SetFocusCell(1, 1);
            QTest::keyClick(grid.get(), typed);
            ASSERT_TRUE(grid->IsItemEditing(1, 1));
            grid->EndEditing();
            EXPECT_EQ(grid->GetItemText(1, 1), std::string(1, typed));
        }
}

// Reached by Tab the grid shows a focus cell the arrows move; Space toggles
// a check box cell and tells the owner as a click on the box does.
TEST(GridInput, KeyboardFocusGivesAFocusCellAndSpaceToggles)
{
    auto grid = MakeGrid(4, 3);
    grid->SetCellType(2, 1, RuntimeCellClass<CGridCellCheck>());
    int toggles = 0;
    grid->SetNotifyHandler([&](const GridNotification& n) -> std::intptr_t {
        toggles += n.code == LVN_ENDLABELEDIT && n.row == 2 && n.column == 1;
        return 0;
    });
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(grid.get(), &tab);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 1));
    QTest::keyClick(grid.get(), Qt::Key_Space);
    auto* check = dynamic_cast<CGridCellCheck*>(grid->GetCell(2, 1));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(grid->IsItemEditing(2, 1));
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_FALSE(check->GetCheck());

    // A selected row is where the focus cell starts.
    grid->SetFocusCell(-1, -1);
    grid->SetSelectedRange(3, 1, 3, 2);
    QApplication::sendEvent(grid.get(), &tab);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 1));
}

// Entered by the keyboard the grid never takes its focus cell on a hidden
// row, wherever it would start (the top row, a selected row): the moves
// pass over such rows too.
TEST(GridInput, KeyboardFocusPassesOverHiddenRows)
{
    const struct
    {
        const char* name;
        bool selectHidden;
    } cases[] = {{"the top rows hidden", false}, {"a hidden row selected", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = MakeGrid(5, 3);
        grid->SetRowHeight(1, 0);
        grid->SetRowHeight(2, 0);
        if (c.selectHidden)
            grid->SetSelectedRange(1, 1, 1, 1);
        QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(grid.get(), &tab);
        EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 1));
    }
}

// A cell the keyboard cannot edit (one its sheet fills): Return, F2 and
// Space ask the owner as a double click does; a typed character does not
// (it is refused with a beep). On a list Space chooses the focus row as a
// click does and Return asks for it as a double click.
TEST(GridInput, KeysOnACellTheKeyboardCannotEditAskTheOwner)
{
    auto grid = MakeGrid(4, 3);
    grid->SetReadOnly(true, 2, 1);
    std::vector<int> codes;
    grid->SetNotifyHandler([&](const GridNotification& n) -> std::intptr_t {
        if (n.code == NM_DBLCLK || n.code == LVN_ITEMCHANGED)
            codes.push_back(n.code);
        return 0;
    });
    grid->SetFocusCell(2, 1);
    codes.clear();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_F2, Qt::Key_Space})
        QTest::keyClick(grid.get(), key);
    QTest::keyClick(grid.get(), 'x');
    EXPECT_EQ(codes, (std::vector<int>{NM_DBLCLK, NM_DBLCLK, NM_DBLCLK}));
    EXPECT_FALSE(grid->IsItemEditing(2, 1));
    EXPECT_EQ(grid->GetItemText(2, 1), "");

    auto list = MakeGrid(4, 3);
    list->SetListMode(true);
    list->SetEditable(false);
    list->SetNotifyHandler([&](const GridNotification& n) -> std::intptr_t {
        if (n.code == NM_DBLCLK || n.code == LVN_ITEMCHANGED)
            codes.push_back(n.code);
        return 0;
    });
    list->SetFocusCell(2, 1);
    codes.clear();
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_TRUE(list->IsCellSelected(2, 1));
    EXPECT_EQ(codes, (std::vector<int>{LVN_ITEMCHANGED}));
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(codes.back(), NM_DBLCLK);
}

// A character typed on a cell the keyboard cannot edit goes to the owner
// (which may open the cell's sheet with it); one the owner does not take
// is refused with a tip at the cell, not dropped unseen. A list's row
// takes no typing and tells the owner nothing.
TEST(GridInput, ACharacterTypedOnACellTheKeyboardCannotEditGoesToTheOwnerOrIsRefusedInSight)
{
    auto grid = MakeGrid(4, 3);
    grid->SetReadOnly(true, 2, 1);
    std::vector<char> typed;
    std::intptr_t answer = 1;
    grid->SetNotifyHandler([&](const GridNotification& n) -> std::intptr_t {
        if (n.code != GVN_TYPEDCHAR)
            return 0;
        EXPECT_EQ(CCellID(n.row, n.column), CCellID(2, 1));
        typed.push_back(n.typed);
        return answer;
    });
    grid->SetFocusCell(2, 1);
    QToolTip::hideText();
    QTest::keyClick(grid.get(), 'x');
    EXPECT_EQ(typed, std::vector<char>{'x'});
    EXPECT_FALSE(QToolTip::isVisible()) << "the owner took it";
    answer = 0;
    QTest::keyClick(grid.get(), '7');
    EXPECT_EQ(typed, (std::vector<char>{'x', '7'}));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_FALSE(QToolTip::text().isEmpty());
    EXPECT_FALSE(grid->IsItemEditing(2, 1));
    EXPECT_EQ(grid->GetItemText(2, 1), "");
    QToolTip::hideText();

    auto list = MakeGrid(4, 3);
    list->SetListMode(true);
    list->SetEditable(false);
    list->SetNotifyHandler([&](const GridNotification& n) -> std::intptr_t {
        if (n.code == GVN_TYPEDCHAR)
            typed.push_back(n.typed);
        return 0;
    });
    list->SetFocusCell(2, 1);
    QTest::keyClick(list.get(), 'q');
    EXPECT_EQ(typed.size(), 2u);
}

// A list that took its focus cell from the keyboard (a dialog's first
// control) has chosen nothing: a click on that cell chooses its row.
TEST(GridInput, AClickOnTheFocusCellOfAListChoosesItsRow)
{
    auto grid = MakeGrid(4, 3);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetEditable(false);
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(grid.get(), &tab);
    ASSERT_EQ(grid->GetFocusCell(), CCellID(1, 1));
    ASSERT_FALSE(grid->IsCellSelected(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 30));
    EXPECT_TRUE(grid->IsCellSelected(1, 1));
    EXPECT_TRUE(grid->IsCellSelected(1, 2));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
}

TEST(GridInput, DoubleClickOnABorderSizesToContents)
{
    auto grid = MakeGrid(4, 4);
    grid->SetItemText(2, 1, "a rather long text for this column");
    QTest::mouseMove(grid->viewport(), QPoint(99, 10));
    ASSERT_EQ(grid->GetMouseMode(), 8);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(99, 10));
    EXPECT_EQ(grid->GetColumnWidth(1), grid->GetCell(2, 1)->GetCellExtent().cx);
    EXPECT_GT(grid->GetColumnWidth(1), 100);
}

TEST(GridInput, MaskCaretSkipsSeparators)
{
    CMaskedEdt edit;
    edit.SetType(MASK_TIME);
    edit.SetMask("", false);
    edit.FormatTime(9, 5);
    EXPECT_EQ(edit.AdjustCaret(2, false), 3); // on the colon: behind it
    EXPECT_EQ(edit.AdjustCaret(9, false), 4); // beyond the mask: its last position
    EXPECT_EQ(edit.AdjustCaret(0, true), 0);
    EXPECT_EQ(edit.DeleteChars(0, 1), 0);
    EXPECT_EQ(edit.GetWorkingText(), "09:00"); // "9:05": minutes from as many characters as the hours
}

TEST(GridInput, ListModeSelectsRowsAndSortsByHeaderClicks)
{
    auto grid = MakeGrid(4, 3);
    grid->SetListMode(true);
    grid->SetHeaderSort(true);
    const char* names[] = {"pear", "apple", "fig"};
    for (int r = 1; r < 4; ++r)
        grid->SetItemText(r, 1, names[r - 1]);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 50));
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 1, 2, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 10));
    EXPECT_EQ(grid->GetSortColumn(), 1);
    EXPECT_TRUE(grid->GetSortAscending());
    EXPECT_EQ(grid->GetItemText(1, 1), "apple");
    EXPECT_EQ(grid->GetItemText(3, 1), "pear");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 10));
    EXPECT_FALSE(grid->GetSortAscending());
    EXPECT_EQ(grid->GetItemText(1, 1), "pear");
}

TEST(GridInput, VirtualGridPaintsTheCallbacksTexts)
{
    GuiTestApp();
    CGridCtrl grid;
    grid.setFrameShape(QFrame::NoFrame);
    grid.resize(300, 200);
    grid.SetVirtualMode(true);
    static int requests = 0;
    grid.SetCallbackFunc([](GridDispInfo* info, LPARAM value) {
        ++requests;
        info->item.text = std::to_string(info->item.row + value);
        return true;
    }, 1000);
    grid.SetRowCount(100000);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.show();
    grid.OnVScroll(7); // to the bottom
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    requests = 0;
    grid.OnDraw(&painter);
    painter.end();
    EXPECT_GT(requests, 10);
    EXPECT_LT(requests, 200); // only the visible cells are asked for
    EXPECT_EQ(grid.GetItemText(99999, 0), "100999");
    const CCellRange visible = grid.GetVisibleNonFixedCellRange();
    EXPECT_EQ(visible.maxRow, 99999);
}

// A real click arrives at the top-level window and Qt routes it to the
// viewport; the release must reach the grid through that route as well,
// or every later click of the program goes to a grid that never lets go.
TEST(GridInput, ClicksThroughTheWindowReleaseTheMouse)
{
    GuiTestApp();
    QWidget window;
    window.resize(440, 340);
    auto* grid = new CGridCtrl(4, 4, 1, 1, &window);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setGeometry(20, 20, 400, 300);
    for (int c = 0; c < 4; ++c)
        grid->SetColumnWidth(c, 50);
    for (int r = 0; r < 4; ++r)
        grid->SetRowHeight(r, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* handle = window.windowHandle();
    const auto click = [&](QPoint inGrid) {
        const QPoint at = grid->viewport()->mapTo(&window, inGrid);
        QTest::mouseMove(handle, at);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    };

    click(QPoint(75, 30)); // cell (1, 1)
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(grid->GetMouseMode(), 0);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));

    click(QPoint(125, 50)); // cell (2, 2)
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(grid->GetMouseMode(), 0);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
    EXPECT_TRUE(grid->IsCellSelected(2, 2));
    EXPECT_FALSE(grid->IsCellSelected(1, 1));
}
