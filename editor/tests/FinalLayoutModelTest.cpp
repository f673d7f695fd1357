// The final layout page's model: columns, rows in output order, cell texts
// and the write-back of edited cells.

#include "editor/FinalLayoutModel.h"
#include "editor/tests/EditorModelSupport.h"

#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

// Checks the page's model over an edited layout: which columns a mask gives, which items become
// rows, and how cells are read and written. The model works on the document's own layout and
// settings, so edits made through it are checked in the EditedLayout and direct changes there
// affect later calls. Layouts are filled before the model is built, because the rows are first
// asked for straight after construction. Writes mark the header as modified and are refused while
// the layout is locked.
TEST(FinalLayoutColumns, ColumnListsByKindAndSetting)
{
    using List = std::vector<int>;
    EXPECT_EQ(BuildColumnList(LayoutKindController, 0x3F7E), (List{0, 1, 2}));
    EXPECT_EQ(BuildColumnList(LayoutKindExport, 126), (List{0, 1, 2, 3, 4, 5, 6, 7}));
    // Columns 0 and 1 need no bit. Mask 4 gives column 3, and the display group 0x3F00 adds
    // nothing to an export; on a display the same group gives columns 8 to 13.
    EXPECT_EQ(BuildColumnList(LayoutKindExport, 0x3F00 | 4), (List{0, 1, 3}));
    EXPECT_EQ(BuildColumnList(LayoutKindDisplay, 0x3F00 | 2), (List{0, 1, 2, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(ColumnBit(ColumnTranslation), 64);
    EXPECT_EQ(ColumnBit(ColumnColor), 8192);
    EXPECT_STREQ(ColumnTitle(ColumnOperator), "Operator");
}

TEST(FinalLayoutColumns, DisplayOnlySettingFallsBackOutsideDisplays)
{
    EditedLayout edited(LayoutKindExport);
    edited.settings.columnMask = 0x3F00;
    FinalLayoutModel model(edited.Document());
    // Building the model already rewrites the shared setting: 0x3F00 alone would leave an export
    // with no optional column, so the general set 126 replaces it.
    EXPECT_EQ(edited.settings.columnMask, 126);
    // This replaces the mask instead of adding to it, and the fallback of the constructor does not
    // step in, so an export keeps just its two fixed columns.
    model.ShowAllDisplayColumns();
    EXPECT_EQ(model.Columns(), (std::vector<int>{0, 1}));
    model.ShowAllGeneralColumns();
    EXPECT_EQ(edited.settings.columnMask, 126);
    model.ToggleColumn(ColumnUnit);
    EXPECT_EQ(edited.settings.columnMask, 126 & ~16);
}

TEST(FinalLayoutRows, OutputOrderAndMoves)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddParent(24, {});
    edited.AddParent(203, {205, 206});
    edited.AddParent(25, {});
    // Cleared after the layout is filled, so that the check after construction shows that building
    // the model alone does not count as an edit.
    edited.layout.header.modified = 0;
    FinalLayoutModel model(edited.Document());
    EXPECT_EQ(edited.layout.header.modified, 0);
    ASSERT_EQ(model.Rows().size(), 4u);
    EXPECT_EQ(model.Caption(), "Final Layout (4 items)");
    const auto ids = [&model] {
        std::vector<int> list;
        for (const CRynexItem* item : model.Rows())
            list.push_back(item->itemId);
        return list;
    };
    // A parent with sub-items gets no row of its own: 203 is missing and 205 and 206 stand in its
    // place.
    EXPECT_EQ(ids(), (std::vector<int>{24, 205, 206, 25}));
    // The first row cannot go up nor the last one down; both calls report false and leave the
    // order alone.
    EXPECT_FALSE(model.MoveUp(0));
    EXPECT_FALSE(model.MoveDown(3));
    // Rows of different lists trade places too.
    EXPECT_TRUE(model.MoveDown(0));
    EXPECT_EQ(ids(), (std::vector<int>{205, 24, 206, 25}));
    EXPECT_TRUE(model.MoveUp(3));
    EXPECT_EQ(ids(), (std::vector<int>{205, 24, 25, 206}));
    EXPECT_EQ(edited.layout.header.modified, 1);
    // The result is a row index, not a count: one row goes, and 2 is the last row that remains of
    // the three.
    EXPECT_EQ(model.RemoveRows({3}), 2);
    EXPECT_EQ(ids(), (std::vector<int>{205, 24, 25}));
    // With three rows left, row 0 could still move down, so the refusal comes from the lock. The
    // same lock disables the remove and down commands but leaves the properties available.
    edited.layout.header.readonlyFlags = 1;
    EXPECT_FALSE(model.MoveDown(0));
    const auto states = model.GetStates(true, 0);
    EXPECT_FALSE(states.remove || states.down);
    EXPECT_TRUE(states.properties);
}

TEST(FinalLayoutCellsOfItems, TextsAndWriteBack)
{
    EditedLayout edited(LayoutKindDisplay);
    edited.settings.columnMask = 126 | 0x3F00;
    CRynexItem& parent = edited.AddParent(203, {205});
    // The row shown is sub-item 205, yet its source comes from the parent. No system 9 was added
    // to the layout, so the cell reads as unknown and is red.
    parent.sourceIds[CRynexItem::SlotSystem1] = 9;
    FinalLayoutModel model(edited.Document());
    ASSERT_EQ(model.Rows().size(), 1u);
    EXPECT_EQ(model.CellText(0, ColumnIndex), " 1");
    EXPECT_EQ(model.CellText(0, ColumnItem), GetItemName(205));
    EXPECT_EQ(model.CellText(0, ColumnSource), " [unknown] ");
    EXPECT_TRUE(model.CellIsRed(0, ColumnSource));
    // A display layout gives a sub-item without view settings its own.
    ASSERT_TRUE(model.Rows()[0]->property.viewProperty);
    // Each hex digit 2 stands for taking a value from the parent; the name is in the lowest digit
    // and the size in the third, as the two cells below show.
    EXPECT_EQ(model.Rows()[0]->property.viewProperty->viewFlags, 0x222);
    EXPECT_EQ(model.CellText(0, ColumnSize), "[From Parent]");
    EXPECT_EQ(model.CellText(0, ColumnFont), "[From Parent]");

    edited.layout.header.modified = 0;
    // A negative row reads as 0, which the item already has, so nothing changes.
    EXPECT_TRUE(model.WriteCell(0, ColumnRow, "-3", 0).changed == false);
    EXPECT_TRUE(model.WriteCell(0, ColumnColumn, "4", 0).changed);
    EXPECT_EQ(model.CellText(0, ColumnColumn), "4");
    // Besides the change itself, a new size asks the caller to rebuild the view.
    auto size = model.WriteCell(0, ColumnSize, "12", 0);
    EXPECT_TRUE(size.changed && size.rebuild);
    EXPECT_EQ(model.CellText(0, ColumnSize), "12");
    EXPECT_TRUE(model.WriteCell(0, ColumnFont, "Arial", 0).changed);
    EXPECT_EQ(model.CellText(0, ColumnFont), "Arial");
    // An inherited source is written through the same cell as a font name and takes the place of
    // the own font stored just before.
    EXPECT_TRUE(model.WriteCell(0, ColumnFont, "[From Display]", -1).changed);
    EXPECT_EQ(model.CellText(0, ColumnFont), "[From Display]");
    // For a choice cell the last argument carries the value and the text may be empty. That value
    // is not the view type itself: 9 leads to the name of type 5.
    EXPECT_TRUE(model.WriteCell(0, ColumnDisplay, "", 9).changed);
    EXPECT_EQ(model.CellText(0, ColumnDisplay), GetViewTypeName(5, false));
    EXPECT_EQ(edited.layout.header.modified, 1);

    // S-52 colours, "[From Parent]" only for items that may inherit.
    edited.layout.header.display.flags &= ~CQDisplay::FlagRgb;
    EditorChoices choices;
    ASSERT_TRUE(model.CellChoices(0, ColumnColor, choices));
    EXPECT_EQ(choices.names[0], "[From Parent]");
    EXPECT_EQ(choices.names[1], "[From Display]");
    // Two of the 26 entries are the inherited sources, which leaves 24 others.
    EXPECT_EQ(choices.names.size(), 26u);
    EXPECT_TRUE(model.WriteCell(0, ColumnColor, "", 3).changed);
    EXPECT_EQ(model.Rows()[0]->property.viewProperty->fontS52, 3);
}

TEST(FinalLayoutCellsOfItems, FormatModeRebuildsAndLockedCellsStay)
{
    EditedLayout edited(LayoutKindExport);
    int numberItem = -1;
    // Takes the first catalogue item that has a number format and no text format, so the test does
    // not depend on a fixed id.
    for (int id = 0; id < kItemCatalogueEnd && numberItem < 0; ++id)
        if (CRynexItem probe(id); probe.property.nrFormat && !probe.property.textFormat)
            numberItem = id;
    ASSERT_GT(numberItem, 0);
    edited.AddParent(numberItem, {});
    FinalLayoutModel model(edited.Document());
    EditorChoices choices;
    ASSERT_TRUE(model.CellChoices(0, ColumnFormat, choices));
    EXPECT_FALSE(choices.names.empty());
    // The new type must differ from the current one for the write to be a real change: 3 becomes
    // 2, anything else becomes 3.
    const std::int32_t other = model.Rows()[0]->property.nrFormat->type == 3 ? 2 : 3;
    const auto result = model.WriteCell(0, ColumnFormat, "", other);
    EXPECT_TRUE(result.rebuild);
    EXPECT_EQ(model.CellText(0, ColumnFormat), other == 3 ? "x.xx" : "x.x");
    // Row numbers do not affect which cells exist, so this write needs no rebuild, unlike the
    // format above.
    EXPECT_FALSE(model.WriteCell(0, ColumnRow, "3", 0).rebuild);
    edited.layout.header.readonlyFlags = 1;
    EXPECT_FALSE(model.WriteCell(0, ColumnFormat, "x", 1).changed);
}

TEST(FinalLayoutCellsOfItems, FreeTextSourceIsStoredUpperCase)
{
    EditedLayout edited(LayoutKindExport);
    int textItem = -1;
    // The item needs both the comment flag and a text format, since the test sets the type of that
    // format next. The search stops at the first match.
    for (int id = 0; id < kItemCatalogueEnd && textItem < 0; ++id)
        if (GetItemTypeFlags(id) & ItemFlag::Comment)
            if (CRynexItem probe(id); probe.property.textFormat)
                textItem = id;
    ASSERT_GE(textItem, 0);
    // A binary text: the source cell holds the id-list text.
    edited.AddParent(textItem, {}).property.textFormat->type = 3;
    FinalLayoutModel model(edited.Document());
    EXPECT_TRUE(model.CellEditable(0, ColumnSource));
    EXPECT_TRUE(model.WriteCell(0, ColumnSource, "centre,1", 0).changed);
    EXPECT_EQ(model.Rows()[0]->GetIdListText(), "CENTRE,1");
}
