// The property window's page table and the item pages' buttons, driven
// through a page host of their own.

#include "editor/CGenericProperty.h"
#include "editor/CPropertyItems.h"
#include "editor/CPropertyLayout.h"
#include "editor/CPropertySubItems.h"
#include "editor/EditorGrids.h"
#include "editor/IEditorPageHost.h"
#include "editor/CPropDelimiter.h"
#include "editor/CPropOperator.h"
#include "editor/CPropertyGeneral.h"
#include "editor/CPropTranslator.h"
#include "editor/CPropViewFormat.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/ItemGridButtons.h"
#include "editor/ItemPropertyView.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTranslator.h"
#include "ui/BtnDataBase.h"
#include "editor/tests/EditorModelSupport.h"
#include "layout/ItemCatalogue.h"
#include "ui/GridCtrl.h"
#include "ui/ComboBoxColor.h"
#include "ui/GridCellComboColor.h"
#include "ui/SysColours.h"
#include "core/ColourTable.h"
#include "ui/tests/GuiTestApp.h"

#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Stands in for the dialog behind the pages: it records what a page reports and answers its
// questions from fields that a test sets. It has to outlive the page, so tests declare it first.
class TestHost : public IEditorPageHost
{
public:
    explicit TestHost(int kind) : edited(kind) {}
    // Builds a fresh document on each call, but with pointers to the same edited layout, so
    // changes made by the test reach the page.
    EditorDocument Document() override { return edited.Document(); }
    void UpdateTitle() override { ++titles; }
    void UpdateItemCounts(int category) override { counted.push_back(category); }
    void RequestItemPage(int action, CRynexItem* item) override { requests.emplace_back(action, item); }
    bool AskYesNo(const std::string& question) override
    {
        questions.push_back(question);
        return answer;
    }
    std::string AskOpenFile(const std::string&, const std::string&, const std::string&,
                            const std::string&) override
    {
        return chosenFile;
    }
    std::string chosenFile;
    void Beep() override { ++beeps; }
    int RequestKind() const override { return -1; }
    std::string TemplateDatabasePath() const override { return {}; }
    std::string ProjectDatabaseFolder() const override { return {}; }
    bool ChooseTemplateDatabase() override { return false; }
    void TakePurpose(int) override {}

    EditedLayout edited;
    int titles = 0;
    int beeps = 0;
    bool answer = true;
    std::vector<int> counted;
    std::vector<std::string> questions;
    std::vector<std::pair<int, CRynexItem*>> requests;
};

} // namespace

TEST(PropertyWindow, PageTable)
{
    struct Case
    {
        int group;
        int entry;
        char page;
        int start;
    };
    // Entry -1 stands for the group itself, which may open another page than its entries: group 8
    // alone gives 'i' with start 23, its entry 11 gives 's' with start 49. Pages without a
    // starting item have start -1, and the unknown group 99 has page 0.
    const Case cases[] = {
        {0, 1, 'g', -1},   {0, -1, 'g', -1}, {0, 2, 'l', -1},   {0, 7, 'i', 0},     {0, 3, 'b', -1},
        {8, -1, 'i', 23},  {8, 11, 's', 49}, {13, 15, 's', 83}, {19, 22, 's', 203}, {28, 42, 'i', 683},
        {28, 43, 'i', 689}, {44, 45, 'b', -1}, {47, 50, 's', 154}, {51, -1, 's', 708}, {8, 30, 'b', -1},
        {99, 1, 0, -1},
    };
    for (const Case& c : cases)
    {
        // No case expects -2, so the check also proves that PageOf sets start, even for an unknown
        // group.
        int start = -2;
        EXPECT_EQ(CGenericProperty::PageOf(c.group, c.entry, start), c.page) << c.group << "/" << c.entry;
        EXPECT_EQ(start, c.start) << c.group << "/" << c.entry;
    }
}

TEST(PropertyWindow, SamePickKeepsThePageForcedRebuilds)
{
    GuiTestApp();
    TestHost host(LayoutKindExport);
    CGenericProperty window(host, nullptr);
    window.ShowPage(8, 9, false, nullptr);
    QWidget* first = window.GetContent();
    ASSERT_NE(qobject_cast<CPropertyItems*>(first), nullptr);
    window.ShowPage(8, 9, false, nullptr);
    EXPECT_EQ(window.GetContent(), first);
    window.ShowPage(8, 9, true, nullptr);
    // Only presence is checked: the rebuilt page may get the address of the deleted one, so
    // comparing pointers would prove nothing.
    EXPECT_NE(window.GetContent(), nullptr);
    // An unknown group leaves the window without a page, and the call after it shows that a page
    // can still be opened from there.
    window.ShowPage(99, 1, false, nullptr);
    EXPECT_EQ(window.GetContent(), nullptr);
    window.ShowPage(0, 2, false, nullptr);
    EXPECT_NE(qobject_cast<CPropertyLayout*>(window.GetContent()), nullptr);
}

TEST(ItemsPageView, ButtonsFollowTheSelectionAndTheLock)
{
    GuiTestApp();
    TestHost host(LayoutKindExport);
    CPropertyItems page(host, 23, nullptr, nullptr);
    page.resize(900, 500);
    // Three catalogue items selected and added: the first of them selected.
    page.AvailableGrid().SetSelectedRange(1, 0, 3, 0);
    page.OnSelect();
    ASSERT_EQ(page.Model().Items().size(), 3u);
    EXPECT_EQ(GetSingleSelectedRow(page.ItemsGrid()), 1);
    EXPECT_EQ(host.counted.back(), 23);
    // The first of three items can go down but not up. Calling OnUp directly, past its disabled
    // button, must beep and leave the item where it is.
    EXPECT_FALSE(page.Button(1005)->isEnabled());
    EXPECT_TRUE(page.Button(1004)->isEnabled());
    page.OnUp();
    EXPECT_EQ(host.beeps, 1);
    page.OnDown();
    EXPECT_EQ(GetSingleSelectedRow(page.ItemsGrid()), 2);

    // Removal asks; No keeps the items.
    host.answer = false;
    page.OnRemove();
    EXPECT_EQ(page.Model().Items().size(), 3u);
    // Grid row 2 is item 1, as row 0 is the header and the items count from 0.
    EXPECT_EQ(host.questions.back(), RemoveItemsQuestion({page.Model().Items()[1]}));
    host.answer = true;
    // The refused removal must have left the selection in place, or there would be nothing to
    // remove here.
    page.OnRemove();
    EXPECT_EQ(page.Model().Items().size(), 2u);

    host.edited.layout.header.readonlyFlags = 1;
    page.OnUnlock();
    EXPECT_EQ(host.edited.layout.header.readonlyFlags, 0);
    host.edited.layout.header.readonlyFlags = 3;
    SelectGridRow(page.ItemsGrid(), 1);
    page.AvailableGrid().SetSelectedRange(1, 0, 1, 0);
    page.OnSelect();
    EXPECT_EQ(page.Model().Items().size(), 2u) << "nothing is added while locked";
}

TEST(SubItemsPageView, OpensOnASubItemAndCopiesOnlyAfterYes)
{
    GuiTestApp();
    TestHost host(LayoutKindExport);
    // Both parents have id 203 and a sub-item 205, so the page has to find the parent that owns
    // the given sub-item, not the first one with that id. The sub-item opened is 206 of the second
    // parent, whose index is 1.
    host.edited.AddParent(203, {205});
    CRynexItem& second = host.edited.AddParent(203, {205, 206, 207});
    CPropertySubItems page(host, 203, second.subItems[1].get(), nullptr);
    page.resize(1000, 600);
    EXPECT_EQ(page.SelectedParent(), 1);
    EXPECT_EQ(page.SelectedSubItem(), second.subItems[1].get());

    host.answer = false;
    page.OnCopyParent();
    EXPECT_EQ(host.edited.layout.GetItemCount(), 2);
    host.answer = true;
    page.OnCopyParent();
    // The copy goes to the end of the layout with its three sub-items and becomes the selected
    // parent, index 2.
    ASSERT_EQ(host.edited.layout.GetItemCount(), 3);
    EXPECT_EQ(host.edited.layout.GetItem(2)->GetSubItemCount(), 3);
    EXPECT_EQ(page.SelectedParent(), 2);

    page.OnLayout();
    EXPECT_EQ(host.beeps, 1) << "no sub-item selected in the copy";
    // Row 2 is sub-item 1, below the header row. The request carries action 1, where OnProperties
    // of the final layout page sends 2.
    SelectGridRow(page.SubItemsGrid(), 2);
    page.OnLayout();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].first, 1);
    EXPECT_EQ(host.requests[0].second, host.edited.layout.GetItem(2)->GetSubItem(1));
}

TEST(FinalLayoutPageView, ControllerLayoutsHaveNoDisplayMenu)
{
    GuiTestApp();
    TestHost host(LayoutKindController);
    // Twelve mask bits are set, yet the controller layout shows three columns, so the kind limits
    // what the mask can switch on.
    host.edited.settings.columnMask = 0x3F7E;
    host.edited.AddParent(1, {});
    CPropertyLayout page(host, nullptr, nullptr);
    EXPECT_EQ(page.ListGrid().GetColumnCount(), 3);
    const auto menu = page.BuildMenu();
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    EXPECT_FALSE(entries.contains(QStringLiteral("Display Columns")));
    EXPECT_TRUE(entries.contains(QStringLiteral("General Columns")));

    TestHost display(LayoutKindDisplay);
    display.edited.AddParent(203, {205});
    CPropertyLayout displayPage(display, nullptr, nullptr);
    QStringList displayEntries;
    // The menu is kept while its actions are read: they die with it.
    const auto displayMenu = displayPage.BuildMenu();
    for (QAction* action : displayMenu->actions())
        displayEntries << action->text();
    EXPECT_TRUE(displayEntries.contains(QStringLiteral("Display Columns")));
    displayPage.OnColumnCommand(-2);
    EXPECT_EQ(displayPage.ListGrid().GetColumnCount(), 8);
    // Nothing is selected yet, so this beeps and sends no request; the single request counted
    // below comes from the second call.
    displayPage.OnProperties();
    EXPECT_EQ(display.beeps, 1);
    SelectGridRow(displayPage.ListGrid(), 1);
    displayPage.OnProperties();
    ASSERT_EQ(display.requests.size(), 1u);
    EXPECT_EQ(display.requests[0].first, 2);
}

TEST(ItemsPageView, FilenameButtonOpensTheFileDialogUnlessLocked)
{
    GuiTestApp();
    TestHost host(LayoutKindDisplay);
    CPropertyItems page(host, 67, nullptr, nullptr);
    page.resize(900, 500);
    const auto& ids = page.Model().AvailableIds();
    // The position in the list becomes a grid row by adding 1 for the header: index 2 is row 3. An
    // id that is not in the list would give the row after the last.
    const int row = static_cast<int>(std::find(ids.begin(), ids.end(), 69) - ids.begin()) + 1;
    page.AvailableGrid().SetSelectedRange(row, 0, row, 0);
    page.OnSelect();
    ASSERT_EQ(page.Model().Items().size(), 1u);
    CRynexItem& image = *page.Model().Items()[0];
    image.property.viewProperty = std::make_unique<CRynexViewProperty>();
    image.property.viewProperty->graphicType = 0;
    SelectGridRow(page.ItemsGrid(), 1);
    // The grid reports a selection change itself; ask for the rows again.
    page.ItemsGrid().NotifyParent(1, 1, LVN_ITEMCHANGED);
    // A hidden property row has height 0, so a positive height means that the row is shown.
    ASSERT_GT(page.PropertiesGrid().GetRowHeight(3), 0);
    EXPECT_EQ(page.PropertiesGrid().GetItemText(3, 1), "[not selected]");

    // A file is ready to be chosen, so a name still empty after the double-click is due to the
    // lock.
    host.edited.layout.header.readonlyFlags = 1;
    host.chosenFile = "/pictures/harbour.png";
    page.PropertiesGrid().NotifyParent(3, 1, NM_DBLCLK);
    EXPECT_TRUE(image.property.fileName.empty());
    host.edited.layout.header.readonlyFlags = 0;
    // Cleared so that the 1 found afterwards must come from this edit.
    host.edited.layout.header.modified = 0;
    page.PropertiesGrid().NotifyParent(3, 1, NM_DBLCLK);
    EXPECT_EQ(image.property.fileName, "/pictures/harbour.png");
    EXPECT_EQ(host.edited.layout.header.modified, 1);
    // The property keeps the full path, while the grid shows the file name alone.
    EXPECT_EQ(page.PropertiesGrid().GetItemText(3, 1), "harbour.png");
}

namespace
{

/// A host that answers the sheets itself.
class SheetHost : public TestHost
{
public:
    using TestHost::TestHost;
    // Notes the sheet's kind, lets the test's answer edit the sheet as a user would, and then
    // returns OK or Cancel. The sheet is edited in both cases, which lets a test check that the
    // changes of a cancelled sheet are dropped.
    int RunSheet(CSheetFormatSpecifier& sheet) override
    {
        kinds.push_back(sheet.GetKind());
        answer(sheet);
        return accept ? QDialog::Accepted : QDialog::Rejected;
    }
    // Hides the bool of the same name in TestHost, which AskYesNo still reads. The default does
    // nothing but must be there, because calling an unset std::function throws.
    std::function<void(CSheetFormatSpecifier&)> answer = [](CSheetFormatSpecifier&) {};
    bool accept = true;
    std::vector<int> kinds;
};

// Looks for the lowest id whose item has a number format but no text format and is no group,
// comment or background. The probe item is built for one id and destroyed before the next. Returns
// -1 if none fits.
int UserDefinedNumberItem()
{
    for (int id = 0; id < kItemCatalogueEnd; ++id)
        if (CRynexItem probe(id); probe.property.nrFormat && !probe.property.textFormat &&
                                  !(GetItemTypeFlags(id) & (ItemFlag::Group | ItemFlag::Comment | ItemFlag::Background)))
            return id;
    return -1;
}

} // namespace

TEST(ItemGridButtons, SheetsWriteBackOnlyAfterOk)
{
    GuiTestApp();
    SheetHost host(LayoutKindDisplay);
    const int id = UserDefinedNumberItem();
    ASSERT_GE(id, 0);
    CRynexItem& item = host.edited.AddParent(id, {});
    // The item is prepared before the grid is filled, as ShowItemProperties takes the rows to show
    // from the model; row 24 has to be among them.
    item.property.nrFormat->type = 7;
    item.property.translator = std::make_unique<CRynexTranslator>();
    ItemPropertyGrid model(host.Document(), &item);
    CGridCtrl grid;
    CBtnDataBase buttons;
    BuildItemGrid(grid, &buttons, model, false);
    ShowItemProperties(grid, &buttons, model);
    ASSERT_GT(grid.GetRowHeight(24), 0);

    host.answer = [](CSheetFormatSpecifier& sheet) { sheet.formatText = "%.3f m"; };
    // The text is filled in but the sheet is rejected, so the call reports no change. The second
    // run with the same text is accepted and reaches both the item and the grid.
    host.accept = false;
    EXPECT_FALSE(OnItemGridButton(grid, &buttons, model, 24, 1, host));
    host.accept = true;
    EXPECT_TRUE(OnItemGridButton(grid, &buttons, model, 24, 1, host));
    EXPECT_EQ(item.property.GetFormatSpecifier(), "%.3f m");
    EXPECT_EQ(grid.GetItemText(24, 1), "%.3f m");

    host.answer = [](CSheetFormatSpecifier& sheet) { sheet.GetPage<CPropTranslator>()->noDataText = "n/a"; };
    EXPECT_TRUE(OnItemGridButton(grid, &buttons, model, 43, 1, host));
    EXPECT_EQ(item.GetNoDataText(), "n/a");

    host.answer = [](CSheetFormatSpecifier& sheet) { sheet.GetPage<CPropViewFormat>()->mask = "#L: #V"; };
    EXPECT_TRUE(OnItemGridButton(grid, &buttons, model, 50, 1, host));
    EXPECT_EQ(item.property.viewProperty->GetViewSpecifier(), "#L: #V");

    host.answer = [](CSheetFormatSpecifier& sheet) {
        CRynexNrFormat::COperator op;
        op.type = CRynexNrFormat::COperator::Mul;
        op.operand = 2;
        sheet.GetPage<CPropOperator>()->item.property.nrFormat->operators.push_back(op);
    };
    EXPECT_TRUE(OnItemGridButton(grid, &buttons, model, 42, 1, host));
    EXPECT_EQ(item.property.nrFormat->operators.size(), 1u);
    // Row 24 opens kind 1, listed twice because the rejected run counts too; rows 43, 50 and 42
    // open kinds 6, 8 and 5.
    EXPECT_EQ(host.kinds, (std::vector<int>{1, 1, 6, 8, 5}));

    // Locked layout settings: no sheet at all.
    host.edited.layout.header.readonlyFlags = 1;
    EXPECT_FALSE(OnItemGridButton(grid, &buttons, model, 24, 1, host));
    EXPECT_EQ(host.kinds.size(), 5u);
}

TEST(GeneralPageView, DelimiterFileNameAndEventSheets)
{
    GuiTestApp();
    SheetHost host(LayoutKindExport);
    CPropertyGeneral page(host, nullptr);
    host.answer = [](CSheetFormatSpecifier& sheet) {
        // The same answer serves sheets 4, 7 and 9, and GetPage gives null on a sheet without a
        // delimiter page.
        if (auto* delimiter = sheet.GetPage<CPropDelimiter>())
            delimiter->codesText = "59 32";
        sheet.fullFileText = "/data/out\\#S_%d.txt";
        sheet.utcTime = false;
        sheet.eventMask = 6;
    };
    EXPECT_TRUE(page.EditWithSheet(4));
    EXPECT_EQ(host.edited.layout.header.output.GetDelimiterCodes(), "59 32");
    EXPECT_TRUE(page.EditWithSheet(7));
    // The full text is split at the backslash: "/data/out\#S_%d.txt" gives the folder "/data/out"
    // and the pattern "#S_%d.txt".
    EXPECT_EQ(host.edited.layout.header.output.folder, "/data/out");
    EXPECT_EQ(host.edited.layout.header.output.fileNamePattern, "#S_%d.txt");
    EXPECT_FALSE(host.edited.layout.header.output.outputFlags & CQOutput::FlagUtcFileTime);
    EXPECT_TRUE(page.EditWithSheet(9));
    EXPECT_EQ(host.edited.layout.header.output.event, 6);
    // Only layout settings locked: the events still open, the others not.
    host.edited.layout.header.readonlyFlags = 1;
    EXPECT_FALSE(page.EditWithSheet(4));
    EXPECT_FALSE(page.EditWithSheet(7));
    host.answer = [](CSheetFormatSpecifier& sheet) { sheet.eventMask = 1; };
    EXPECT_TRUE(page.EditWithSheet(9));
    // The two refused calls leave no entry: 4, 7 and the first 9 come from before the lock, the
    // second 9 from after it.
    EXPECT_EQ(host.kinds, (std::vector<int>{4, 7, 9, 9}));
}

TEST(ItemPropertyView, ColourRowsShowAndTakeTheirSwatches)
{
    GuiTestApp();
    EditedLayout edited(LayoutKindDisplay);
    // Without the RGB flag the colour rows hold palette numbers and use the S52 cell.
    edited.layout.header.display.flags &= ~CQDisplay::FlagRgb;
    CRynexItem& parent = edited.AddParent(203, {205});
    ItemPropertyGrid model(edited.Document(), &parent);
    CGridCtrl grid;
    CBtnDataBase buttons;
    BuildItemGrid(grid, &buttons, model, false);
    ShowItemProperties(grid, &buttons, model);
    ASSERT_TRUE(model.IsVisible(53));
    auto* cell = dynamic_cast<CGridCellComboColorS52*>(grid.GetCell(53, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_value, model.Value(53));
    ASSERT_EQ(cell->ExtraItems().size(), 1u);
    EXPECT_EQ(cell->ExtraItems()[0].text, "[From Display]");

    // Chosen in the drop-down list as the user would.
    grid.resize(420, 1800);
    // The cell rectangle and the drop-down list need a grid that is laid out; the great height
    // keeps row 53 in view.
    grid.show();
    QApplication::processEvents();
    CRect rect;
    ASSERT_TRUE(grid.GetCellRect(53, 1, rect));
    ASSERT_TRUE(cell->Edit(53, 1, rect, {}, 0, 0));
    auto* list = grid.viewport()->findChild<CComboBoxColor*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 25) << "24 palette colours after the special choice";
    // Finds the entry by its colour number and not by position, since the special choice in front
    // shifts the positions.
    for (int i = 0; i < list->count(); ++i)
        if (list->EntryData(i) == 4)
            list->setCurrentIndex(i);
    list->TakeChoice();
    EXPECT_TRUE(grid.GetModified(53, 1));
    // Carries the modified cell into the item. The cell is fetched again afterwards, in case the
    // read has replaced it.
    EXPECT_TRUE(ReadItemGrid(grid, &buttons, model, false).changed);
    EXPECT_EQ(parent.property.viewProperty->fontS52, 4);
    cell = dynamic_cast<CGridCellComboColorS52*>(grid.GetCell(53, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_value, 4);

    // The swatch in the cell's left quarter has the palette colour.
    QApplication::processEvents();
    ASSERT_TRUE(grid.GetCellRect(53, 1, rect));
    const QImage image = grid.viewport()->grab().toImage();
    image.save(QString::fromStdString(std::string(KVE_BINARY_DIR) + "/editor_colour_rows.png"));
    // The sample point is the middle of the left quarter: with left 100 and width 200, x is (100 +
    // 100 + 50) / 2 = 125.
    const QColor swatch = image.pixelColor((rect.left + rect.left + rect.Width() / 4) / 2, (rect.top + rect.bottom) / 2);
    EXPECT_EQ(swatch, ToQColor(GetColourTableEntry(4, 1)));
    grid.hide();
}

TEST(GeneralPageView, ColourRowsAreColourCells)
{
    GuiTestApp();
    TestHost host(LayoutKindDisplay);
    CPropertyGeneral page(host, nullptr);
    auto* mode = page.findChild<CGridCtrl*>(QStringLiteral("ModeGrid"));
    ASSERT_NE(mode, nullptr);
    // Rows 17 and 21 take palette numbers, rows 18 and 22 RGB values.
    EXPECT_NE(dynamic_cast<CGridCellComboColorS52*>(mode->GetCell(17, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CGridCellComboColorRGB*>(mode->GetCell(18, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CGridCellComboColorS52*>(mode->GetCell(21, 1)), nullptr);
    auto* font = dynamic_cast<CGridCellComboColorRGB*>(mode->GetCell(22, 1));
    ASSERT_NE(font, nullptr);
    // An RGB choice is read back from the cell's value, not its colour name.
    font->SetColourValue(0x00102030);
    // Stands for the end of a user's edit: the cell is marked as modified before the notification
    // makes the page read it.
    mode->SetModified(true, 22, 1);
    mode->NotifyParent(22, 1, LVN_ENDLABELEDIT);
    EXPECT_EQ(host.edited.layout.header.display.fontRgb, 0x00102030);
    EXPECT_EQ(dynamic_cast<CGridCellComboColorRGB*>(mode->GetCell(22, 1))->m_value, 0x00102030);
}
