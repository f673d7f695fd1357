// The cell kinds: check, combo, colour, date/time, masked, button cells, the
// set-up functions and the title tip.
#include "ui/ComboBoxColor.h"
#include "ui/GridBtnCell.h"
#include "ui/GridAccessible.h"
#include "ui/GridCellCheck.h"
#include "ui/GridCellDiskName.h"
#include "ui/GridCellCombo.h"
#include "ui/GridCellComboColor.h"
#include "ui/GridCellDateTime.h"
#include "ui/GridCellMaskedEdit.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/InPlaceList.h"
#include "ui/SysColours.h"
#include "ui/TitleTip.h"
#include "GuiTestApp.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

namespace
{

// Tests grid cells by driving a real grid, by calling cell and mask objects directly, and in two
// places by comparing their output with that of a Python script. MakeGrid supplies a shown grid
// with fixed cell sizes; a test then changes the type of a cell, fetches the new cell object and
// opens its editor, which appears as a child of the grid's viewport. Cell pointers are fetched
// after SetCellType, because that call puts another object in the cell's place. RunPython passes
// script and input through temporary files and returns what was printed.
std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int fixedRows, int fixedCols)
{
    GuiTestApp();
    auto grid = std::make_unique<CGridCtrl>(rows, cols, fixedRows, fixedCols);
    grid->setFrameShape(QFrame::NoFrame);
    grid->resize(500, 300);
    grid->show();
    for (int c = 0; c < cols; ++c)
        grid->SetColumnWidth(c, 80);
    for (int r = 0; r < rows; ++r)
        grid->SetRowHeight(r, 20);
    return grid;
}

std::string RunPython(const std::string& script, const std::string& input)
{
    const std::string base = (std::filesystem::temp_directory_path() / ("kve_ui_py_" + std::to_string(getpid()))).string();
    // The unnamed stream closes at the end of its statement, so the script is complete on disk
    // before Python starts. The input below relies on the same.
    std::ofstream(base + ".py") << script;
    std::ofstream(base + ".in", std::ios::binary) << input;
    const std::string command = "/usr/bin/python3 " + base + ".py < " + base + ".in";
    std::string output;
    // If the shell cannot be started the output stays empty, which is why callers first assert
    // that it is not.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t n;
        // Appends the number of bytes read, not up to a null, and ends when fread returns 0.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    std::filesystem::remove(base + ".py");
    std::filesystem::remove(base + ".in");
    return output;
}

} // namespace

TEST(GridCellCombo, LookupsPairTextsAndValues)
{
    GuiTestApp();
    CGridCellCombo combo;
    ASSERT_TRUE(combo.SetOptionsAndValues({"Metre", "Foot"}, {1, 2}));
    EXPECT_EQ(combo.FindValueByText("metre"), 1);
    EXPECT_EQ(combo.FindValueByText("FOOT"), 2);
    EXPECT_EQ(combo.FindValueByText("yard"), -1);
    EXPECT_EQ(combo.FindTextByValue(2), "Foot");
    combo.SetOptions({"Metre", "Foot", "Yard"}); // three texts, two values
    // SetOptions replaces the texts but keeps the two old values. Three texts and two values can
    // no longer be paired, so no lookup succeeds, not even for the first text.
    EXPECT_EQ(combo.FindValueByText("metre"), -1);
    // Differs from the plain lookup just in its answer for a miss: 0 in place of -1.
    EXPECT_EQ(combo.FindValueByTextOrZero("metre"), 0);
    EXPECT_FALSE(combo.SetOptionsAndValues({"a"}, {1, 2}));
    std::uint32_t value;
    std::string text;
    EXPECT_FALSE(combo.GetFirstOption(value, text));
}

TEST(GridCellCombo, FortyOptionsOpenAListOfThirty)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    // Gives the cell its new class; the pointer is fetched afterwards and the cast confirms that
    // the change took place.
    grid->SetCellType(1, 1, RuntimeCellClass<CGridCellCombo>());
    auto* combo = dynamic_cast<CGridCellCombo*>(grid->GetCell(1, 1));
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> options;
    for (int i = 0; i < 40; ++i)
        options.push_back("option " + std::to_string(i));
    combo->SetOptions(options);
    grid->SetItemText(1, 1, "option 7");
    // Opens the editor as a left click would, but with (-1, -1) in place of a position inside the
    // cell.
    grid->OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
    auto* list = grid->viewport()->findChild<CInPlaceList*>();
    ASSERT_NE(list, nullptr);
    // The open list is limited to 30 rows, while all 40 options stay reachable in it.
    EXPECT_EQ(list->ShownItems(), 30);
    EXPECT_EQ(list->count(), 40);
    EXPECT_EQ(list->currentText().toStdString(), "option 7");
    EXPECT_LE(list->GetDropWidth(), 200);
    list->setCurrentIndex(3);
    QTest::keyClick(list, Qt::Key_Return);
    // Return writes the text of the current row to the cell and closes the editor.
    EXPECT_EQ(grid->GetItemText(1, 1), "option 3");
    EXPECT_FALSE(combo->IsEditing());
}

// A choice from the open list (Return or a click there: the list's
// activation) ends on the grid's cell: the keyboard stays there, not on the
// dialog's next control.
TEST(GridCellCombo, AChoiceFromTheOpenListGivesTheFocusBackToTheGrid)
{
    GuiTestApp();
    QWidget window;
    auto* grid = new CGridCtrl(3, 3, 1, 1);
    auto* next = new QPushButton(QStringLiteral("OK"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(next);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    for (int c = 0; c < 3; ++c)
        grid->SetColumnWidth(c, 80);
    grid->SetCellType(1, 1, RuntimeCellClass<CGridCellCombo>());
    auto* combo = dynamic_cast<CGridCellCombo*>(grid->GetCell(1, 1));
    combo->SetOptions({"one", "two", "three"});
    combo->SetStyle(CBS_DROPDOWNLIST);
    grid->SetItemText(1, 1, "one");
    grid->setFocus();
    grid->SetFocusCell(1, 1);
    // The check at the end needs real keyboard focus, which some platforms never grant to a test
    // window.
    if (!grid->hasFocus())
        GTEST_SKIP() << "no focus window on this platform";
    grid->OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
    auto* list = grid->viewport()->findChild<CInPlaceList*>();
    ASSERT_NE(list, nullptr);
    // Focus changes arrive through the event loop, so it has to run before they can be checked.
    QTest::qWait(50);
    // An open combo can hand the focus to its popup view, and either place counts.
    ASSERT_TRUE(list->hasFocus() || list->view()->hasFocus());
    list->setCurrentIndex(1);
    list->hidePopup();
    // Hiding the popup and emitting the signal repeats by hand what a choice in the list causes.
    Q_EMIT list->activated(1);
    // Gives the editor time to close and the focus time to move before both are checked.
    QTest::qWait(100);
    EXPECT_EQ(grid->GetItemText(1, 1), "two");
    EXPECT_TRUE(grid->hasFocus()) << "focus on "
                                  << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                  : "nothing");
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
}

TEST(GridCellCheck, ClicksOnTheBoxToggleDoubleClicksOnTheText)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    grid->SetCellType(1, 1, RuntimeCellClass<CGridCellCheck>());
    auto* check = dynamic_cast<CGridCellCheck*>(grid->GetCell(1, 1));
    ASSERT_NE(check, nullptr);
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    check->Draw(&painter, 1, 1, CRect{0, 0, 79, 19}, true);
    painter.end();
    check->OnClick({5, 5});
    EXPECT_TRUE(check->GetCheck());
    // On the text a single click leaves the state alone and a double click changes it, so the
    // check is on until OnDblClick switches it off.
    check->OnClick({60, 5}); // the text part
    EXPECT_TRUE(check->GetCheck());
    check->OnDblClick({60, 5});
    EXPECT_FALSE(check->GetCheck());
    EXPECT_TRUE(check->IsModified());
    // Disabled, the box ignores the click that would have turned it on again.
    check->SetCheckEnabled(false);
    check->OnClick({5, 5});
    EXPECT_FALSE(check->GetCheck());
}

// A name of the disk beside 8-bit texts: each cell is sized for, read out
// and tipped with what it shows; Ł, which the 8-bit text lacks, is kept.
TEST(GridCellDiskName, ShowsMeasuresAndReadsOutTheNameAsOnDisk)
{
    auto grid = MakeGrid(2, 2, 1, 0);
    // The literal is split because a hex escape takes in every hex digit that follows: the e of
    // "eba" and the c of "cke" would become part of the byte before them.
    const std::string name = "\xC5\x81" "eba Br\xC3\xBC" "cke.xml"; // "Łeba Brücke.xml"
    const QString shown = QString::fromUtf8("\u0141eba Br\u00fccke.xml");
    // An ordinary cell for comparison, with one byte per letter: FC is ü.
    grid->SetItemText(1, 0, "Br\xFC" "cke Ost");
    SetGridCellDiskName(*grid, 1, 1, name);
    ASSERT_NE(dynamic_cast<CGridCellDiskName*>(grid->GetCell(1, 1)), nullptr);
    EXPECT_EQ(grid->GetItemText(1, 1), name) << "the disk's bytes are kept";
    EXPECT_EQ(grid->GetCell(1, 1)->GetShownText(), shown);
    EXPECT_EQ(grid->GetCell(1, 0)->GetShownText(), QString::fromUtf8("Br\u00fccke Ost"));
    grid->AutoSizeColumns();
    const QFontMetrics metrics(grid->font());
    // The column is sized for the letters shown. Measuring the raw bytes would count two of them
    // for Ł and two for ü.
    EXPECT_GE(grid->GetColumnWidth(1), metrics.horizontalAdvance(shown));
    auto* access = dynamic_cast<CGridCtrlAccessible*>(QAccessible::queryAccessibleInterface(grid.get()));
    ASSERT_NE(access, nullptr);
    // Cells are numbered from 1, row by row: one full row of 2, plus column 1, plus 1 makes 4.
    EXPECT_EQ(access->GetValue(2 + 1 + 1), shown) << "row 1, column 1";
    // Converting to 8-bit text turns Ł into a question mark and keeps ü as the single byte FC.
    EXPECT_EQ(grid->GetCell(1, 1)->GetTipText(), "?eba Br\xFC" "cke.xml") << "tips are 8-bit text";
    // The cell refuses to open an editor, so a typed letter cannot change the name.
    EXPECT_FALSE(grid->GetCell(1, 1)->Edit(1, 1, CRect{}, CPoint{}, 0, 'x'));
}

TEST(GridSetup, KindFlagsGiveTheCellKindAndLook)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    CBtnDataBase buttons;
    SetGridCellKind(*grid, &buttons, 1, 1, GCK_TEXT | GCK_IMAGE, "19", 0, 0, -1, nullptr, nullptr, false);
    // The image number is the text taken as a number, without its sign, modulo 16: 19 gives 3, and
    // -35 gives 35 - 32 = 3 as well.
    EXPECT_EQ(grid->GetItemImage(1, 1), 3);
    EXPECT_EQ(grid->GetItemBkColour(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    SetGridCellKind(*grid, &buttons, 1, 2, GCK_TEXT | GCK_IMAGE, "-35", 0, 0, -1, nullptr, nullptr, false);
    EXPECT_EQ(grid->GetItemImage(1, 2), 3);

    SetGridCellKind(*grid, &buttons, 2, 1, GCK_BROWSE | GCK_INFO, "path", 0, 0, -1, nullptr, nullptr, false);
    auto* browse = dynamic_cast<CGridBtnCell*>(grid->GetCell(2, 1));
    ASSERT_NE(browse, nullptr);
    // The text of a browse cell cannot be typed over; the cell has a single button, marked with
    // three dots.
    EXPECT_TRUE(grid->IsReadOnly(2, 1));
    EXPECT_EQ(browse->GetBtnCount(), 1);
    EXPECT_EQ(browse->GetBtnText(0), "...");
    EXPECT_EQ(browse->GetBtnAlign(0), 2);
    // One pixel wider than a scroll bar, so the expected value follows the platform's metrics.
    EXPECT_EQ(browse->GetBtnWidth(0), GetVScrollWidth() + 1);
    EXPECT_EQ(browse->GetBtnState(0), 0x10);
    EXPECT_EQ(grid->GetItemBkColour(2, 1), GetSysColor(COLOR_INFOBK));

    SetGridCellKind(*grid, &buttons, 2, 2, GCK_CHECK | GCK_DISABLED, "", 0, 0, -1, nullptr, nullptr, false);
    auto* check = dynamic_cast<CGridCellCheck*>(grid->GetCell(2, 2));
    ASSERT_NE(check, nullptr);
    // Disabling works on three levels: the check box refuses clicks, the cell becomes read-only
    // and the text turns grey.
    EXPECT_FALSE(check->GetCheckEnabled());
    EXPECT_EQ(grid->GetItemState(2, 2), GRIDCELL_READONLY);
    EXPECT_EQ(grid->GetItemFgColour(2, 2), GetSysColor(COLOR_GRAYTEXT));

    const std::vector<std::string> options{"One", "Two"};
    const std::vector<std::uint32_t> values{1, 2};
    // Texts and values are passed as pointers to two parallel lists; the other kinds above pass
    // null for both.
    SetGridCellKind(*grid, &buttons, 3, 1, GCK_COMBO, "Two", 0, 0, -1, &options, &values, true);
    auto* combo = dynamic_cast<CGridCellCombo*>(grid->GetCell(3, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetStyle(), CBS_DROPDOWNLIST | CBS_SORT);
    EXPECT_TRUE(combo->GetShowDropDownButtonAlways());

    // A fixed cell keeps its class change but only takes the fixed look.
    SetGridCellKind(*grid, &buttons, 0, 2, GCK_CHECK, "Head", 0, 0, -1, nullptr, nullptr, false);
    EXPECT_EQ(grid->GetItemState(0, 2), GRIDCELL_FIXED);
    EXPECT_EQ(grid->GetItemText(0, 2), "Head");
    EXPECT_EQ(grid->GetItemBkColour(0, 2), GetSysColor(COLOR_INACTIVEBORDER));
}

TEST(GridBtnCell, SpinPairSplitsTheCellHeight)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    CBtnDataBase buttons;
    SetGridCellKind(*grid, &buttons, 1, 1, GCK_SPIN, "5", 0, 0, -1, nullptr, nullptr, false);
    auto* spin = dynamic_cast<CGridBtnCell*>(grid->GetCell(1, 1));
    ASSERT_NE(spin, nullptr);
    std::vector<CRect> rects;
    CRect text;
    // Computes the button areas for a given cell rectangle without painting, and returns the space
    // left for the text.
    ASSERT_TRUE(spin->CalcBtnRects(rects, text, CRect{0, 0, 80, 20}));
    ASSERT_EQ(rects.size(), 2u);
    // The pair shares the last 16 columns (64 to 80) and each button takes half of the height of
    // 20.
    EXPECT_EQ(rects[0], (CRect{64, 0, 80, 10}));
    EXPECT_EQ(rects[1], (CRect{64, 10, 80, 20}));
    EXPECT_GT(text.Width(), 0);
    // A wheel turn marks the upper button for a positive delta.
    EXPECT_TRUE(spin->OnMouseWheel({75, 5}, 120));
    EXPECT_EQ(spin->GetPressedBtn(), 0);
    // A negative delta over the lower half selects button 1.
    EXPECT_TRUE(spin->OnMouseWheel({75, 15}, -120));
    EXPECT_EQ(spin->GetPressedBtn(), 1);
}

TEST(GridBtnCell, StateMachineOfButtons)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    CBtnDataBase data;
    data.SetGrid(grid.get());
    grid->SetCellType(1, 1, RuntimeCellClass<CGridBtnCell>());
    auto* cell = dynamic_cast<CGridBtnCell*>(grid->GetCell(1, 1));
    ASSERT_NE(cell, nullptr);
    // Buttons live in the shared data base, so the cell needs it before SetupBtn can store
    // anything.
    cell->SetBtnDataBase(&data);
    EXPECT_FALSE(cell->SetupBtn(1, 4, 0x10, 0, 0, false, "x")); // alignment 0 only for button 0
    EXPECT_FALSE(cell->SetupBtn(4, 4, 0x10, 1, 0, false, "x"));
    // The three buttons behave differently on a click: this one toggles by itself, while the next
    // two form a group in which one at most is checked.
    ASSERT_TRUE(cell->SetupBtn(0, 4, 0, 1, 16, false, "&Check"));
    ASSERT_TRUE(cell->SetupBtn(1, 4, 0x10, 1, 16, true, "&One"));
    ASSERT_TRUE(cell->SetupBtn(2, 4, 0x10, 1, 16, true, "&Two"));
    EXPECT_TRUE(cell->ClickBtn(CGridBtnCellBase::WM_LBUTTONUP, 0));
    EXPECT_TRUE(cell->GetBtnState(0) & 0x400); // check box toggled on
    EXPECT_TRUE(cell->ClickBtn(CGridBtnCellBase::WM_LBUTTONUP, 1));
    // Clicking the second member has to clear the first, which was checked by the line before.
    EXPECT_TRUE(cell->ClickBtn(CGridBtnCellBase::WM_LBUTTONUP, 2));
    EXPECT_FALSE(cell->GetBtnState(1) & 0x400); // the other member was unchecked
    EXPECT_TRUE(cell->GetBtnState(2) & 0x400);
    cell->SetBtnState(0, 0x100);
    // State 0x100 blocks the button: the click is refused and reported as not handled.
    EXPECT_FALSE(cell->ClickBtn(CGridBtnCellBase::WM_LBUTTONUP, 0));
    // The letter after the ampersand is matched in either case: t finds "&Two" and O finds "&One".
    EXPECT_EQ(cell->FindMnemonic('t'), 2);
    EXPECT_EQ(cell->FindMnemonic('O'), 1);
}

TEST(GridCellComboColor, RgbNamesMatchWithinOneStep)
{
    GuiTestApp();
    CGridCellComboColorRGBCustom cell;
    EXPECT_TRUE(cell.SetColourName(RGB(10, 20, 30), "Ink"));
    // False means that the colour was already there; its name is replaced all the same, as the
    // lookups below show.
    EXPECT_FALSE(cell.SetColourName(RGB(10, 20, 30), "Deep ink"));
    EXPECT_EQ(cell.GetColourName(std::int32_t(RGB(11, 20, 30))), "Deep ink");
    // Two channels are off by one each and still match, since the limit applies per channel. An
    // offset of two in red, as in the next line, gives "?".
    EXPECT_EQ(cell.GetColourName(std::int32_t(RGB(10, 19, 31))), "Deep ink");
    EXPECT_EQ(cell.GetColourName(std::int32_t(RGB(12, 20, 30))), "?");
    COLORREF found = 0;
    EXPECT_TRUE(cell.FindColourByName("Deep ink", found));
    EXPECT_EQ(found, RGB(10, 20, 30));
    EXPECT_TRUE(cell.RemoveColour(RGB(10, 20, 30)));
    EXPECT_EQ(cell.GetColourName(std::int32_t(RGB(10, 20, 30))), "?");

    CGridCellComboColorVGA vga;
    EXPECT_EQ(vga.GetColour(1), RGB(0, 0, 128));
    EXPECT_EQ(vga.GetColourName(13), "Light Magenta");
    CGridCellComboColorS52 s52;
    EXPECT_EQ(s52.GetColourName(5), "Light Green");
    s52.AddExtraItem(0, "None", -1);
    // Position 0 is taken by then, so the second item is dropped and the first keeps its name and
    // value.
    s52.AddExtraItem(0, "Ignored", 3);
    EXPECT_EQ(s52.ExtraItems().size(), 1u);
    // The extra item's value of -1 lies outside the colours, yet the cell shows its name.
    s52.SetColourValue(-1);
    EXPECT_EQ(s52.ValueText(), "None");
}

TEST(GridCellComboColor, ColourFileColumns)
{
    std::vector<RgbInfo> list;
    EXPECT_EQ(CGridCellComboColorRGB::LoadColourFile(KVE_TEST_DATA_DIR "/Rgb.txt", list), 3);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Deep Orange");
    EXPECT_EQ(list[0].colour, RGB(255, 128, 0));
    EXPECT_EQ(list[1].name, "Navy Blue");
    EXPECT_EQ(list[2].name, "Tabbed");
    // The result is the size of the list, not the number of lines read: a missing file adds
    // nothing, and the three earlier entries remain.
    EXPECT_EQ(CGridCellComboColorRGB::LoadColourFile("/nonexistent/Rgb.txt", list), 3);
}

TEST(GridCellComboColor, TheShippedColourNamesNameTheLayoutsColours)
{
    // The table the setup installs: every line read, one name a line, and
    // the colours the layouts start with named.
    std::vector<RgbInfo> list;
    const int count = CGridCellComboColorRGB::LoadColourFile(KVE_SHIPPED_COLOUR_NAMES, list);
    EXPECT_GT(count, 400);
    std::ifstream in(KVE_SHIPPED_COLOUR_NAMES);
    int lines = 0;
    // Counts the lines that are neither empty nor comments. If this equals the loader's count, no
    // line was skipped or split.
    for (std::string line; std::getline(in, line);)
        lines += !line.empty() && line[0] != '!';
    EXPECT_EQ(lines, count);
    // Returns the first name listed for a colour, so the order in the file decides between
    // synonyms.
    const auto named = [&list](COLORREF colour) {
        for (const RgbInfo& info : list)
            if (info.colour == colour)
                return info.name;
        return std::string("?");
    };
    EXPECT_EQ(named(RGB(255, 0, 255)), "magenta");
    EXPECT_EQ(named(RGB(255, 0, 0)), "red");
    EXPECT_EQ(named(RGB(0, 0, 0)), "black");
    EXPECT_EQ(named(RGB(255, 255, 255)), "white");
    EXPECT_EQ(named(RGB(0, 0, 128)), "navy");
}

TEST(GridCellComboColor, AnRgbCellFindsTheShippedNamesWhereTheSetupPutsThem)
{
    // The shared documents' Settings folder (folder kind 16) of a fresh
    // setup holds the table: a colour cell names the layouts' default pen
    // colour instead of "?".
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("kve-colours-" + std::to_string(::getpid()));
    const std::filesystem::path settings = home / "Documents" / "KVE" / "TOVRa" / "Settings";
    std::filesystem::create_directories(settings);
    std::filesystem::copy_file(KVE_SHIPPED_COLOUR_NAMES, settings / "Rgb.txt");
    const char* before = std::getenv("KVE_COMMON_HOME");
    // Copied into a string, as the pointer from getenv may become invalid once the variable is
    // changed.
    const std::string kept = before ? before : "";
    ::setenv("KVE_COMMON_HOME", home.c_str(), 1);
    {
        // Made in its own block, after the variable is set and gone before it is restored.
        CGridCellComboColorRGB cell;
        EXPECT_EQ(cell.GetColourName(std::int32_t(RGB(255, 0, 255))), "magenta");
        EXPECT_EQ(cell.GetColourName(std::int32_t(RGB(0, 0, 128))), "navy");
    }
    // An unset variable is not the same as an empty one, so it is removed again instead of being
    // set to an empty text.
    if (before)
        ::setenv("KVE_COMMON_HOME", kept.c_str(), 1);
    else
        ::unsetenv("KVE_COMMON_HOME");
    std::filesystem::remove_all(home);
}

TEST(GridCellComboColor, ColourFileAgreesWithPythonOnTheX11Names)
{
    const char* path = "/etc/X11/rgb.txt";
    ASSERT_TRUE(std::filesystem::exists(path)) << "x11-common's colour names are needed";
    std::vector<RgbInfo> list;
    CGridCellComboColorRGB::LoadColourFile(path, list);
    std::ostringstream mine;
    // Written in the same form as the script prints, red, green and blue, a bar and the name, so
    // that both outputs can be compared as one text.
    for (const RgbInfo& info : list)
        mine << GetRValue(info.colour) << ' ' << GetGValue(info.colour) << ' ' << GetBValue(info.colour) << '|'
             << info.name << '\n';
    // An independent reader of the same file: it takes the numbers from the first three words and
    // the name from column 12 on.
    const std::string script = R"(
import sys
for line in open('/etc/X11/rgb.txt', encoding='latin-1'):
    line = line.rstrip('\r\n')
    if not line or line.startswith('!'):
        continue
    parts = line.split(None, 3)
    name = line[12:].strip()
    if not name:
        continue
    r, g, b = (int(x) for x in parts[:3])
    print(f"{r} {g} {b}|{name}")
)";
    const std::string python = RunPython(script, "");
    ASSERT_FALSE(python.empty());
    EXPECT_GT(list.size(), 700u);
    // Comparing everything at once also covers the order of the entries and repeated colours.
    EXPECT_EQ(mine.str(), python);
}

TEST(MaskedEdit, FixedFormatsOfPositionsDatesAndTimes)
{
    GuiTestApp();
    CGridCellMaskedEdit cell;
    cell.SetLatLon(52, 5, 30.25f, 'N', false, MASK_DMS);
    // Minutes are padded to two digits and seconds carry three decimals: 5 becomes 05 and 30.25
    // becomes 30.250.
    EXPECT_EQ(*cell.GetText(), "52;05;30.250 N");
    LatLonValue v;
    cell.GetLatLon(v, false);
    EXPECT_EQ(v.degrees, 52);
    EXPECT_EQ(v.minutes, 5);
    EXPECT_FLOAT_EQ(v.seconds, 30.25f);
    EXPECT_EQ(v.hemisphere, 'N');
    // The flag true selects longitude, whose degrees take three places, so 4 is padded with two
    // blanks.
    cell.SetLatLon(4, 30, 0.0f, 'W', true, MASK_DM);
    EXPECT_EQ(*cell.GetText(), "  4;30.0000000 W");
    cell.SetLatLon(12, 30, 0.0f, 'S', false, MASK_DEG);
    // In degrees alone the minutes become a fraction: 12 + 30 / 60 = 12.5.
    EXPECT_EQ(*cell.GetText(), "12.5000000 S");
    cell.SetDate(2024, 3, 7);
    // Day first, then month and year; GetDate reads the same order back.
    EXPECT_EQ(*cell.GetText(), "07-03-2024");
    DateValue d;
    cell.GetDate(d);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 7);
    cell.SetTime(9, 5);
    EXPECT_EQ(*cell.GetText(), "09:05");

    CMaskedEdt edit;
    edit.SetType(MASK_DOUBLE);
    edit.SetMask("###.##", false);
    // The mask is translated to a printf format: three places before the point and two after it
    // become 3.2.
    EXPECT_EQ(edit.GetFormat(), "%3.2f");
    edit.SetType(MASK_INT);
    edit.SetMask("+####", false);
    EXPECT_EQ(edit.GetFormat(), "%+4d");
    // A type changed after the mask never hands printf the wrong argument.
    edit.SetType(MASK_DMS);
    edit.FormatLatLon(1, 2, 3.0, 'N');
    EXPECT_EQ(edit.GetWorkingText(), "#error");
}

TEST(MaskedEdit, TypingFollowsTheMask)
{
    CMaskedEdt edit;
    edit.SetType(MASK_DMS);
    edit.SetMask("N", false);
    // The mask N stands for a whole template, with the first degree position blank and the
    // separators already in place.
    EXPECT_EQ(edit.GetWorkingText(), " 0;00;00.000 N");
    // The arguments are the character and the selected range; the result is the new caret
    // position, or -1 if the character is refused.
    EXPECT_EQ(edit.TypeChar('5', 0, 1), 1);
    EXPECT_EQ(edit.GetWorkingText(), "50;00;00.000 N");
    EXPECT_EQ(edit.TypeChar('x', 1, 1), -1); // a digit position
    // The hemisphere stands at position 13. Lower case is accepted and kept, and the caret moves
    // behind the last character.
    EXPECT_EQ(edit.TypeChar('s', 13, 13), 14);
    EXPECT_EQ(edit.GetWorkingText(), "50;00;00.000 s");
    // Typing the separator jumps past the next one instead of inserting it: the first semicolon
    // stands at 2, so the caret goes to 3.
    EXPECT_EQ(edit.TypeChar(';', 0, 0), 3);
    // E belongs to longitudes, and the mask here is a latitude.
    EXPECT_FALSE(edit.IsCharAllowed(13, 'E'));
}

TEST(MaskedEdit, CallerMasksFormatLikePythonPercent)
{
    GuiTestApp();
    // The fixed seed makes the same 4000 cases come up on each run, so a failure can be repeated.
    std::mt19937 random(20241218);
    std::ostringstream input, mine;
    // The number sign is listed twice and so drawn twice as often as the others; s is a plain
    // letter that the mask has to carry along.
    const char* alphabet = "##0.+s";
    for (int i = 0; i < 4000; ++i)
    {
        std::string mask;
        const int length = 1 + int(random() % 12);
        for (int k = 0; k < length; ++k)
            mask += alphabet[random() % 6];
        const int type = 2 + int(random() % 3);
        // Dividing by up to 10 to the fifth spreads the sizes, and no value leaves the range that
        // an int32 can hold.
        const double value = std::uniform_real_distribution<double>(-1e6, 1e6)(random) / std::pow(10.0, double(random() % 6));
        CMaskedEdt edit;
        edit.SetType(type);
        edit.SetMask(mask, false);
        if (type == MASK_INT)
            edit.FormatInt(std::int32_t(value));
        else if (type == MASK_FLOAT)
            edit.FormatFloat(float(value));
        else
            edit.FormatDouble(value);
        char exact[64];
        // Seventeen significant digits bring a double back exactly, so Python starts from the same
        // value.
        std::snprintf(exact, sizeof exact, "%.17g", value);
        // The mask length goes along because the output is cut to it; the script applies the same
        // cut.
        input << edit.GetFormat() << '\t' << type << '\t' << exact << '\t' << mask.size() << '\n';
        mine << edit.GetWorkingText() << '\n';
    }
    // Kind 3 is packed to a 4-byte float and back, to lose the same digits as the float argument
    // on the C++ side.
    const std::string script = R"(
import struct, sys
for line in sys.stdin:
    fmt, kind, value, length = line.rstrip('\n').split('\t')
    kind, value, length = int(kind), float(value), int(length)
    if kind == 2:
        arg = int(value)
    elif kind == 3:
        arg = struct.unpack('f', struct.pack('f', value))[0]
    else:
        arg = value
    print((fmt % arg)[:length])
)";
    const std::string python = RunPython(script, input.str());
    ASSERT_FALSE(python.empty());
    EXPECT_EQ(mine.str(), python);
}

TEST(TitleTip, BrokenBarMakesTwoLinesGrowingUpwards)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    // The byte A6, the broken bar, separates lines, and each line gets a blank on both sides.
    EXPECT_EQ(CTitleTip::SplitLines("depth\xA6" "contour"), (std::vector<std::string>{" depth ", " contour "}));
    // A tab turns into a blank. The carriage return and the line feed each end a line, which
    // leaves an empty one, just its two blanks, between them.
    EXPECT_EQ(CTitleTip::SplitLines("a\tb\r\nc"), (std::vector<std::string>{" a b ", "  ", " c "}));
    // Text made of blanks alone yields no lines, so there is nothing to show.
    EXPECT_TRUE(CTitleTip::SplitLines("   ").empty());

    grid->activateWindow();
    grid->setFocus();
    // The tip appears only while the application has the focus, so the grid is made active first.
    QApplication::setActiveWindow(grid.get());
    CTitleTip& tip = grid->GetTitleTip();
    tip.Show(CRect{40, 60, 60, 80}, "depth\xA6" "contour", 0, nullptr, nullptr, CLR_DEFAULT, CLR_DEFAULT, false);
    if (!QApplication::focusWidget())
        GTEST_SKIP() << "no focus window on this platform";
    ASSERT_NE(tip.Window(), nullptr);
    EXPECT_TRUE(tip.IsVisible());
    EXPECT_EQ(tip.Lines().size(), 2u);
    // The cell is 20 high and two lines need 40. The extra line is added above, which moves the
    // top from 60 to 40.
    EXPECT_EQ(tip.Window()->height(), 40);
    EXPECT_EQ(tip.HoverRect().top, 40);
    EXPECT_TRUE(tip.Hide());
    // A text that fits shows nothing unless forced.
    tip.Show(CRect{0, 60, 400, 80}, "x", 0, nullptr, nullptr, CLR_DEFAULT, CLR_DEFAULT, false);
    EXPECT_FALSE(tip.IsVisible());
    // The same text and rectangle as before; the last argument alone makes the tip appear.
    tip.Show(CRect{0, 60, 400, 80}, "x", 0, nullptr, nullptr, CLR_DEFAULT, CLR_DEFAULT, true);
    EXPECT_TRUE(tip.IsVisible());
}

TEST(GridCellDateTime, InitAndTimeRecords)
{
    GuiTestApp();
    CGridCellDateTime cell;
    SystemTime t;
    t.year = 2024;
    t.month = 3;
    t.day = 7;
    t.hour = 13;
    t.minute = 45;
    cell.Init(DTS_SHORTDATEFORMAT);
    cell.SetTime(t);
    SystemTime back;
    // 0 reports success.
    EXPECT_EQ(cell.GetTime(back), 0);
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.day, 7);
    // The short date format displays no time, but the hour is kept in the record.
    EXPECT_EQ(back.hour, 13);
    EXPECT_EQ(*cell.GetText(), cell.DateText());
    cell.Init(DTS_TIMEFORMAT);
    // Changing the format rewrites the cell's text from the stored time, without another SetTime.
    EXPECT_EQ(*cell.GetText(), cell.TimeText());
    SystemTime bad;
    bad.month = 13;
    cell.SetTime(bad); // not a date: the current time
    EXPECT_EQ(cell.GetTime(back), 0);
    // The current year cannot be pinned down in a test, so a lower limit stands in for it.
    EXPECT_GE(back.year, 2024);
}

TEST(GridCellComboColor, ListOpensOnTheValueAndEscapeKeepsTheChoice)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    grid->SetCellType(1, 1, RuntimeCellClass<CGridCellComboColorS52>());
    auto* cell = dynamic_cast<CGridCellComboColorS52*>(grid->GetCell(1, 1));
    ASSERT_NE(cell, nullptr);
    cell->SetColourValue(5);
    cell->AddExtraItem(0, "Default", -1);
    // Has to follow AddExtraItem, since the extra text counts towards the width as well.
    cell->MeasureItems();
    EXPECT_GT(cell->m_dropWidth, 32);
    grid->AutoSizeColumn(1);
    // The column takes the widest item plus the arrow, so no name is cut while the list is closed.
    EXPECT_EQ(grid->GetColumnWidth(1), std::int16_t(cell->m_dropWidth) + GetHScrollArrowWidth());
    grid->OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
    auto* list = grid->viewport()->findChild<CComboBoxColor*>();
    ASSERT_NE(list, nullptr);
    // The count includes the extra item, which sits at index 0 before the colours.
    EXPECT_EQ(list->count(), 25);
    EXPECT_EQ(list->currentText().toStdString(), "Light Green");
    list->setCurrentIndex(0); // the extra item
    QTest::keyClick(list, Qt::Key_Escape);
    // Escape closes the list but does not bring back the old value 5: the row made current before
    // it is stored.
    EXPECT_EQ(cell->m_value, -1);
    EXPECT_EQ(grid->GetItemText(1, 1), "Default");
    EXPECT_FALSE(cell->IsEditing());
}

TEST(GridCellDateTime, PickerOutlivingItsCellWritesNothing)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    grid->SetCellType(1, 1, RuntimeCellClass<CGridCellDateTime>());
    auto* cell = dynamic_cast<CGridCellDateTime*>(grid->GetCell(1, 1));
    ASSERT_NE(cell, nullptr);
    cell->Init(DTS_SHORTDATEFORMAT);
    grid->OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
    auto* picker = grid->viewport()->findChild<CInPlaceDateTime*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(cell->GetDateTimeCtrl(), picker);
    // The cell is replaced while its picker is open.
    grid->SetCellType(1, 1, RuntimeCellClass<CGridCell>());
    // The picker still exists but its cell is gone, so ending the edit must write nothing and
    // touch no freed object.
    picker->EndEdit();
    EXPECT_FALSE(grid->IsItemEditing(1, 1));
    // The date text survives the change of class and is not emptied by the late EndEdit.
    EXPECT_FALSE(grid->GetItemText(1, 1).empty());
}

TEST(MaskedEdit, ADecimalCommaIsTheDecimalPoint)
{
    // As typed under a comma locale: never cut at the comma.
    CMaskedEdt edit;
    edit.SetType(MASK_DOUBLE);
    edit.SetMask("###.##", false);
    // The comma is read as a point and the output uses a point, with the two decimals that the
    // mask asks for.
    EXPECT_EQ(edit.SetValueText("1,5"), "1.50");
    EXPECT_EQ(edit.SetValueText("2.25"), "2.25");
    edit.SetType(MASK_FLOAT);
    EXPECT_EQ(edit.SetValueText("-0,75"), "-0.75");
    edit.SetType(MASK_DMS);
    edit.SetMask("N", false);
    edit.SetWorkingText("12;30;05,500 N");
    // The comma within the seconds belongs to the number; a cut there would give 5 instead of 5.5.
    EXPECT_FLOAT_EQ(edit.ParseLatLon().seconds, 5.5f);
    edit.SetType(MASK_DEG);
    edit.SetMask("N", false);
    edit.SetWorkingText("12,5000000 S");
    const LatLonValue v = edit.ParseLatLon();
    EXPECT_EQ(v.degrees, 12);
    // The half degree from 12,5 comes back as 30 minutes.
    EXPECT_EQ(v.minutes, 30);
    EXPECT_EQ(v.hemisphere, 'S');
}

TEST(MaskedEdit, OversizedNumbersAreHeldTo32Bits)
{
    CMaskedEdt edit;
    edit.SetType(MASK_INT);
    // Eleven places, just enough for the longest 32-bit number with its sign, so the result is not
    // cut by the mask.
    edit.SetMask("###########", false);
    // Too large a number stops at the nearest end of the range and does not wrap around; the same
    // holds below it.
    EXPECT_EQ(edit.SetValueText("99999999999999999999"), "2147483647");
    EXPECT_EQ(edit.SetValueText("-99999999999999999999"), "-2147483648");
    edit.SetType(MASK_DEG);
    edit.SetMask("N", false);
    edit.SetWorkingText("1e300 N");
    const LatLonValue v = edit.ParseLatLon();
    // 1e300 is a valid double, but converting it to an integer unchecked would be undefined, so it
    // is limited first.
    EXPECT_EQ(v.degrees, std::numeric_limits<std::int32_t>::max());
    edit.SetType(MASK_DATE);
    edit.SetMask("", false);
    edit.SetWorkingText("99999999999-1-2");
    // The first field is the day, and it is held to the same limit.
    EXPECT_EQ(edit.ParseDate().day, std::numeric_limits<std::int32_t>::max());

    auto grid = MakeGrid(3, 3, 1, 1);
    SetGridCellKind(*grid, nullptr, 1, 1, GCK_TEXT | GCK_IMAGE, "-2147483648", 0, 0, -1, nullptr, nullptr, false);
    // The lowest 32-bit number has no positive counterpart in 32 bits. Its magnitude, 2 to the
    // power of 31, is a multiple of 16, hence image 0.
    EXPECT_EQ(grid->GetItemImage(1, 1), 0);
    SetGridCellKind(*grid, nullptr, 1, 2, GCK_TEXT | GCK_IMAGE, "123456789012345", 0, 0, -1, nullptr, nullptr, false);
    // The text is first limited to 2147483647, and that modulo 16 is 15.
    EXPECT_EQ(grid->GetItemImage(1, 2), 2147483647 % 16);
}
