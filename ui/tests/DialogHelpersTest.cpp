// Choice lists filled and searched by value, dialog items switched, and
// child controls kept in place by the resizer.
#include "ui/CDlgItemResizer.h"
#include "ui/DialogControlHelpers.h"
#include "GuiTestApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Exercises helper functions that treat Qt controls in the manner of Windows dialogs: entries
// carry a number, controls are found by id, and a resizer moves children by anchor flags. The fill
// functions pair texts and values by position and then select by value or text, and the find and
// exchange functions search the same item data again. The resizer remembers the layout at the time
// of Add, so geometry has to be set before and window sizes changed after.
TEST(DialogControlHelpers, FillFindAndExchangeByValue)
{
    GuiTestApp();
    QComboBox sorted;
    SetComboSorted(&sorted, true);
    const std::int32_t values[] = {2, 1};
    // Sorting the texts must carry the values along: A comes first with 1 and B second with 2, so
    // selecting value 2 ends on index 1.
    FillComboBox(&sorted, {"B", "A"}, values, false, 2);
    EXPECT_EQ(sorted.itemText(0), "A");
    EXPECT_EQ(sorted.itemData(0).toInt(), 1);
    EXPECT_EQ(sorted.itemData(1).toInt(), 2);
    EXPECT_EQ(sorted.currentIndex(), 1);

    QComboBox combo;
    const std::int32_t three[] = {7, 8, 9};
    // Neither value is in the list, and both fall back to the first entry instead of leaving the
    // combo without a selection.
    for (std::int32_t select : {-1, 42})
    {
        FillComboBox(&combo, {"x", "y", "z"}, three, true, select);
        EXPECT_EQ(combo.currentIndex(), 0);
        EXPECT_TRUE(combo.isEnabled());
    }
    // One entry leaves nothing to choose, so the combo is disabled, though 7 is found.
    FillComboBox(&combo, {"only"}, three, true, 7);
    EXPECT_FALSE(combo.isEnabled());

    combo.setEnabled(true);
    // Selecting ignores case and lands on the second of the two spellings; FindComboItemByText
    // compares exactly and finds no METRE.
    FillComboBoxSelectText(&combo, {"Metre", "metre", "foot"}, nullptr, false, "METRE");
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(FindComboItemByText(&combo, "METRE"), -1);
    EXPECT_EQ(FindComboItemByText(&combo, "foot"), 2);
    EXPECT_EQ(GetComboSelText(&combo), "metre");

    FillComboBox(&combo, {"x", "y", "z"}, three, false, 9);
    std::int32_t value = -5;
    combo.setCurrentIndex(-1);
    // True reads the control into the variable. Without a selection that writes 0 and does not
    // keep the old -5.
    DDX_CBItemData(true, &combo, value);
    EXPECT_EQ(value, 0);
    value = 8;
    DDX_CBItemData(false, &combo, value);
    EXPECT_EQ(combo.currentIndex(), 1);
    value = 99;
    // False writes the variable to the control. An unknown value clears the selection, unlike the
    // fill function, which falls back to the first entry.
    DDX_CBItemData(false, &combo, value);
    EXPECT_EQ(combo.currentIndex(), -1);

    QListWidget list;
    FillListBox(&list, {"a", "b"}, three, false, 8);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(FindListBoxItemByData(&list, 7), 0);

    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"root"});
    auto* child = new QTreeWidgetItem(root, QStringList{"child"});
    auto* grandchild = new QTreeWidgetItem(child, QStringList{"grandchild"});
    auto* sibling = new QTreeWidgetItem(&tree, QStringList{"sibling"});
    grandchild->setData(0, Qt::UserRole, 5);
    sibling->setData(0, Qt::UserRole, 5);
    // The search goes down into a branch before it moves to the next one, so the grandchild wins
    // over the sibling with the same value.
    EXPECT_EQ(FindTreeItemByData(&tree, 5), grandchild);
    EXPECT_EQ(FindTreeItemByData(&tree, 6), nullptr);
    // The list variant looks at top-level rows alone: the root is row 0 and the sibling row 1.
    EXPECT_EQ(FindListCtrlItemByData(&tree, 5), 1);
}

TEST(DialogControlHelpers, ItemsSortingAndColumns)
{
    GuiTestApp();
    QWidget dialog;
    auto* edit = new QLineEdit("secret", &dialog);
    SetDlgItemId(edit, 1001);
    EXPECT_TRUE(SetPasswordMode(&dialog, 1001, true));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(SetPasswordMode(&dialog, 1001, false));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    // An id without a control, like a null dialog below, gives false.
    EXPECT_FALSE(SetPasswordMode(&dialog, 1002, true));
    EXPECT_FALSE(EnableDlgItem(nullptr, 1001, false));
    EXPECT_TRUE(EnableDlgItem(&dialog, 1001, false));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(ShowDlgItem(&dialog, 1001, false));
    // isHidden() reports the control's own state; isVisible() would be false anyway, as the dialog
    // is not shown.
    EXPECT_TRUE(edit->isHidden());

    std::vector<std::string> texts{"zeta", "beta", "\xC4pfel", "alpha"};
    std::vector<std::uint32_t> values{1, 2, 3, 4};
    // With true the first entry keeps its place and the rest is sorted behind it. The values move
    // with their texts, and the byte C4 sorts after the plain letters.
    SortStringsWithData(texts, values, true);
    EXPECT_EQ(texts, (std::vector<std::string>{"zeta", "alpha", "beta", "\xC4pfel"}));
    EXPECT_EQ(values, (std::vector<std::uint32_t>{1, 4, 2, 3}));
    std::vector<std::uint32_t> shorter{1};
    // Two lists of different length are left alone; sorting with false would have brought alpha to
    // the front.
    SortStringsWithData(texts, shorter, false);
    EXPECT_EQ(texts.front(), "zeta");

    QTreeWidget list;
    list.setColumnCount(2);
    list.setHeaderLabels({"Name", ""});
    for (const char* name : {"b", "C", "a"})
        new QTreeWidgetItem(&list, QStringList{name, ""});
    EXPECT_EQ(GetListColumnCount(&list), 2);
    AutoSizeListColumns(&list, -1);
    EXPECT_GE(list.columnWidth(1), 10);
    EXPECT_TRUE(SortListCtrl(&list, 0, false, false));
    // Descending without regard to case gives C, b, a. A comparison by case would have put the
    // capital last.
    EXPECT_EQ(list.topLevelItem(0)->text(0), "C");
    EXPECT_EQ(list.topLevelItem(2)->text(0), "a");
    EXPECT_TRUE(SortListCtrl(&list, 0, true, true));
    EXPECT_EQ(list.topLevelItem(0)->text(0), "C"); // capitals first
}

TEST(CDlgItemResizer, AnchorsMoveAndStretch)
{
    GuiTestApp();
    QWidget window;
    window.resize(300, 200);
    auto* button = new QPushButton("OK", &window);
    button->setGeometry(200, 160, 80, 24);
    auto* tabs = new QWidget(&window);
    tabs->setGeometry(10, 10, 280, 140);
    auto* fixed = new QWidget(&window);
    fixed->setGeometry(5, 5, 10, 10);
    auto* edge = new QWidget(&window);
    edge->setGeometry(250, 20, 40, 20);
    CDlgItemResizer resizer;
    resizer.Add(button, 10);
    resizer.Add(tabs, 15);
    resizer.Add(fixed, 0);
    resizer.Add(edge, CDlgItemResizer::kRight | CDlgItemResizer::kHideOutside);
    // Four controls were added, but the one without anchors is not kept.
    EXPECT_EQ(resizer.Count(), 3u);

    window.resize(340, 230);
    resizer.Resize(&window);
    // The window grew by 40 and 30. Flags 10 shift the button by both, while 15 keeps the corner
    // of the tabs in place and adds both to their size.
    EXPECT_EQ(button->geometry(), QRect(240, 190, 80, 24));
    EXPECT_EQ(tabs->geometry(), QRect(10, 10, 320, 170));
    EXPECT_EQ(fixed->geometry(), QRect(5, 5, 10, 10));
    EXPECT_EQ(edge->geometry(), QRect(290, 20, 40, 20));

    window.resize(250, 200); // the edge control now reaches outside
    resizer.Resize(&window);
    // At width 250 the control is hidden and left at x 290. Later, at 400, it returns at 250 + 100
    // = 350, counted from the first width of 300, so the hidden step leaves no offset behind.
    EXPECT_TRUE(edge->isHidden());
    EXPECT_EQ(edge->geometry(), QRect(290, 20, 40, 20));
    window.resize(400, 200);
    resizer.Resize(&window);
    EXPECT_FALSE(edge->isHidden());
    EXPECT_EQ(edge->geometry(), QRect(350, 20, 40, 20));
}
