// The item property grid: which rows an item shows, what they show and how
// edited values are written back.

#include "editor/ItemPropertyGrid.h"
#include "editor/tests/EditorModelSupport.h"

#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

namespace
{

// Checks the grid by row number: Read writes typed text into the item, Text gives back what the
// row shows, and the visibility and read-only queries follow the item, the layout kind and the
// header. Tests hold a reference to the item as well as the grid, so the shown text and the stored
// field can be compared. PrepareItem, where it is called, first fills in view settings or source
// choices the item lacks. FindItem avoids fixed ids by trying catalogue ids upwards from 0 with a
// probe item each; it returns the lowest match or -1, which callers must rule out before using it.
int FindItem(const std::function<bool(int, std::uint32_t, const CRynexItem&)>& test)
{
    for (int id = 0; id < kItemCatalogueEnd; ++id)
        if (CRynexItem probe(id); test(id, GetItemTypeFlags(id), probe))
            return id;
    return -1;
}

} // namespace

TEST(ItemPropertyGrid, RowTable)
{
    EXPECT_STREQ(GetPropertyRow(0).label, "Background:");
    EXPECT_STREQ(GetPropertyRow(60).label, "Stale Text:");
    EXPECT_EQ(GetPropertyRow(12).helpId, 3016);
    EXPECT_NE(std::string(GetPropertyHelpText(3041)).find("#V"), std::string::npos);
    EditorChoices zones;
    FillTimeZoneChoices(1.0, zones);
    // The offset passed in, 1.0, appears only in the text of the local time entry, which comes
    // first.
    EXPECT_EQ(zones.names.front(), "[Local Time]  (UTC+1.0hr)");
    // Names and values run in parallel, so the position of value 0 finds the UTC name, and the GPS
    // entry must come directly after it.
    const auto utc = std::find(zones.values.begin(), zones.values.end(), 0) - zones.values.begin();
    EXPECT_EQ(zones.names[static_cast<std::size_t>(utc)], "  0 hr UTC");
    EXPECT_EQ(zones.names[static_cast<std::size_t>(utc) + 1], "  0 hr GPS");
    EXPECT_EQ(zones.names[1], "-13 hr West");
    EXPECT_EQ(zones.values.back(), 15);
}

TEST(ItemPropertyGrid, TypedValuesWrittenBack)
{
    EditedLayout edited(LayoutKindDisplay);
    CRynexItem& mbe = edited.AddParent(203, {});
    ItemPropertyGrid grid(edited.Document(), &mbe);
    grid.PrepareItem();
    ASSERT_TRUE(grid.IsVisible(12));
    struct Case
    {
        const char* typed;
        const char* stored;
    };
    // Two spellings are corrected to the stored keyword, and a list of ids passes through as
    // typed.
    for (const Case& c : {Case{"centre", "CENTER"}, Case{"nader", "NADIR"}, Case{"1-5,7", "1-5,7"}})
    {
        EXPECT_TRUE(grid.Read(12, c.typed).changed);
        EXPECT_EQ(mbe.GetIdListText(), c.stored);
    }
    // The loop ended with this same text, so typing it again must report no change.
    EXPECT_FALSE(grid.Read(12, "1-5,7").changed);

    // Stale age and text on an item that checks its age.
    const int aged = FindItem([](int, std::uint32_t t, const CRynexItem&) { return (t & ItemFlag::Aged) != 0; });
    ASSERT_GE(aged, 0);
    CRynexItem& agedItem = edited.AddParent(aged, {});
    ItemPropertyGrid agedGrid(edited.Document(), &agedItem);
    // The sign of an age is dropped: "-5" is stored as 5 and shown with two decimals and its unit.
    EXPECT_TRUE(agedGrid.Read(57, "-5").changed);
    EXPECT_EQ(agedGrid.Text(57), "5.00 [sec]");
    // The value mark is brought to upper case, and the rest of the text is left as typed.
    EXPECT_TRUE(agedGrid.Read(60, "old #v value").changed);
    EXPECT_EQ(agedItem.property.staleText, "old #V value");
}

TEST(ItemPropertyGrid, ImageSizeAndBrightness)
{
    EditedLayout edited(LayoutKindDisplay);
    const int image = FindItem([](int, std::uint32_t t, const CRynexItem&) { return (t & ItemFlag::Background) != 0; });
    ASSERT_GE(image, 0);
    CRynexItem& item = edited.AddParent(image, {});
    // The view property is made by hand, as this test does not call PrepareItem.
    item.property.viewProperty = std::make_unique<CRynexViewProperty>();
    item.property.viewProperty->graphicType = 0;
    ItemPropertyGrid grid(edited.Document(), &item);
    ASSERT_TRUE(grid.IsVisible(46));
    // Sizes above the limit are cut, so 1500 shows as 1000%.
    grid.Read(46, "1500");
    EXPECT_EQ(grid.Text(46), "1000%");
    // -3 lies below the special codes and falls back to full stretch, while -1 is a code of its
    // own and is kept.
    grid.Read(46, "-3");
    EXPECT_EQ(grid.Text(46), "[Full Stretch]");
    grid.Read(46, "-1");
    EXPECT_EQ(grid.Text(46), "[Horizontal Stretch]");
    // A single number changes only the first value, cut from 120 to 100. The second keeps its 50.
    grid.Read(48, "120");
    EXPECT_EQ(grid.Text(48), "100%, 50%");
    grid.Read(48, "10, 0");
    EXPECT_EQ(grid.Text(48), "10%, 0%");
    // An empty text resets both values to 50. The step before left 10 and 0, so the reset is
    // visible.
    grid.Read(48, "");
    EXPECT_EQ(grid.Text(48), "50%, 50%");
    EXPECT_FALSE(grid.IsVisible(43));
    EXPECT_FALSE(grid.IsVisible(24));
}

TEST(ItemPropertyGrid, Operators)
{
    EditedLayout edited(LayoutKindExport);
    // Any item with a number format will do, as long as it is not a group, comment or background
    // item.
    const int number = FindItem([](int, std::uint32_t t, const CRynexItem& i) {
        return i.property.nrFormat && !(t & (ItemFlag::Group | ItemFlag::Comment | ItemFlag::Background));
    });
    ASSERT_GE(number, 0);
    CRynexItem& item = edited.AddParent(number, {});
    ItemPropertyGrid grid(edited.Document(), &item);
    // Row 41 chooses the operator and row 42 holds its operand, so row 42 stays hidden until there
    // is an operator.
    EXPECT_EQ(grid.Text(41), "[None]");
    EXPECT_FALSE(grid.IsVisible(42));
    EXPECT_TRUE(grid.Read(41, "MOD").changed);
    EXPECT_EQ(item.property.nrFormat->operators.size(), 1u);
    // A newly chosen operator starts with operand 0, even MOD, for which a typed 0 would be
    // refused.
    EXPECT_EQ(item.property.nrFormat->operators[0].operand, 0.0);
    EXPECT_FALSE(grid.IsReadOnly(42));
    // MOD works on whole numbers, so 2.7 is cut to 2 before it is stored.
    EXPECT_TRUE(grid.Read(42, "2.7").changed);
    EXPECT_EQ(grid.Text(42), "2");
    // Changing the operator keeps its operand, which is why 2 is still there after the refused
    // entry below.
    EXPECT_TRUE(grid.Read(41, "DIV").changed);
    // A zero divisor is refused with a beep, and the stored operand stays as it was.
    const auto refused = grid.Read(42, "0");
    EXPECT_TRUE(refused.beep);
    EXPECT_EQ(item.property.nrFormat->operators[0].operand, 2.0);
    EXPECT_EQ(grid.Label(42), "Operator Value:");
    // A second operator is added directly to the item. The grid can only show such a combination,
    // not edit its values, so row 42 becomes read-only.
    item.property.nrFormat->operators.push_back(item.property.nrFormat->operators[0]);
    EXPECT_EQ(grid.Label(42), "Combination:");
    EXPECT_EQ(grid.Text(41), "[Combination]");
    EXPECT_TRUE(grid.IsReadOnly(42));
    // Choosing no operator clears the whole list, both entries of the combination included.
    grid.Read(41, "[None]");
    EXPECT_TRUE(item.property.nrFormat->operators.empty());
    // The number format type through its list.
    const bool wasThree = item.property.nrFormat->type == 3;
    // The found item may start with either type, so the test picks the other one, which guarantees
    // a change: type 2 is "x.x" and type 3 is "x.xx".
    EXPECT_TRUE(grid.Read(21, wasThree ? "x.x" : "x.xx").changed);
    EXPECT_EQ(item.property.nrFormat->type, wasThree ? 2 : 3);
    EXPECT_EQ(grid.Text(21), wasThree ? "x.x" : "x.xx");
}

TEST(ItemPropertyGrid, LockBitsLockTheirRows)
{
    EditedLayout edited(LayoutKindExport);
    CRynexItem& mbe = edited.AddParent(203, {});
    ItemPropertyGrid grid(edited.Document(), &mbe);
    struct Case
    {
        std::int32_t locks;
        bool formatLocked;
        bool systemLocked;
    };
    // Bit 1 locks the format row and bit 2 the system row, so 3 locks both. One grid serves all
    // cases, which shows that the flags are read at each query.
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}})
    {
        edited.layout.header.readonlyFlags = c.locks;
        EXPECT_EQ(grid.IsReadOnly(21), c.formatLocked) << c.locks;
        EXPECT_EQ(grid.IsReadOnly(9), c.systemLocked) << c.locks;
        // Row 3 is read-only with or without lock bits.
        EXPECT_TRUE(grid.IsReadOnly(3));
    }
}

TEST(ItemPropertyGrid, DisplayItemsGetViewSettingsWhenShown)
{
    EditedLayout edited(LayoutKindDisplay);
    CRynexItem& parent = edited.AddParent(203, {205});
    CRynexItem& sub = *parent.subItems.front();
    ItemPropertyGrid grid(edited.Document(), &sub);
    EXPECT_EQ(grid.Title(), GetItemName(205, true) + " Properties");
    grid.PrepareItem();
    ASSERT_TRUE(sub.property.viewProperty);
    // 546 is 0x222, the value that goes with taking settings from the parent. The row below shows
    // it as text.
    EXPECT_EQ(sub.property.viewProperty->viewFlags, 546);
    EXPECT_EQ(grid.Text(51), "[From Parent]");
    EXPECT_TRUE(grid.Read(52, "14").changed);
    EXPECT_EQ(sub.property.viewProperty->fontSize, 14);
    EXPECT_EQ(grid.Text(52), "14");
    EXPECT_TRUE(grid.Read(56, "3, 0").changed);
    EXPECT_EQ(grid.Text(56), "3, 0");
    // A grid without an item is allowed and must hide every row.
    ItemPropertyGrid none(edited.Document(), nullptr);
    for (int row = 0; row < ItemPropertyRowCount; ++row)
        EXPECT_FALSE(none.IsVisible(row));
}

TEST(ItemPropertyGrid, ObservationAndCompareNode)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(4, 12, "GNSS");
    edited.AddObservation(9, 4, 40, "Position");
    CRynexItem& obs = edited.AddParent(166, {});
    // Only the system is chosen here. PrepareItem then fills in observation 9, which was added for
    // system 4.
    obs.sourceIds[CRynexItem::SlotSystem1] = 4;
    ItemPropertyGrid grid(edited.Document(), &obs);
    grid.PrepareItem();
    EXPECT_EQ(obs.sourceIds[CRynexItem::SlotObservation1], 9);
    EXPECT_EQ(grid.Text(11), "Position");

    CRynexItem& node = edited.AddParent(343, {});
    ItemPropertyGrid nodeGrid(edited.Document(), &node);
    // Row 37 depends on the second node's id: hidden for 40000, visible for 40001. The grid picks
    // up the change without a new PrepareItem.
    node.sourceIds[CRynexItem::SlotNode2] = 40000;
    EXPECT_FALSE(nodeGrid.IsVisible(37));
    node.sourceIds[CRynexItem::SlotNode2] = 40001;
    EXPECT_TRUE(nodeGrid.IsVisible(37));
}

TEST(ItemPropertyGrid, LinefeedCommentGetsItsCodes)
{
    EditedLayout edited(LayoutKindExport);
    const int comment = FindItem([](int, std::uint32_t t, const CRynexItem& i) {
        return (t & ItemFlag::Comment) && i.property.textFormat;
    });
    ASSERT_GE(comment, 0);
    CRynexItem& item = edited.AddParent(comment, {});
    // The codes are stored without a space. The "13, 10" expected below shows that choosing
    // "Linefeed" writes the list anew instead of leaving the old one.
    item.SetIdListText("13,10");
    ItemPropertyGrid grid(edited.Document(), &item);
    const auto result = grid.Read(20, "Linefeed");
    // Changing this row also asks for a rebuild of the grid, not just a refresh of one cell.
    EXPECT_TRUE(result.changed && result.rebuild);
    EXPECT_EQ(item.GetIdListText(), "13, 10");
    EXPECT_EQ(grid.Text(20), "Linefeed");
}

TEST(ItemPropertyGrid, ColourRowsAreColourCells)
{
    using Extras = std::vector<std::pair<std::string, std::int32_t>>;
    EditedLayout display(LayoutKindDisplay);
    display.layout.header.display.flags &= ~CQDisplay::FlagRgb;
    CRynexItem& parent = display.AddParent(203, {205});
    CRynexItem& sub = *parent.subItems.front();
    ItemPropertyGrid parentGrid(display.Document(), &parent);
    ItemPropertyGrid subGrid(display.Document(), &sub);
    parentGrid.PrepareItem();
    subGrid.PrepareItem();
    EXPECT_EQ(subGrid.ColourCell(53).mode, ColourCellMode::Palette);
    // Only the sub item can take its colour from a parent. The parent's own list starts with the
    // display entry.
    EXPECT_EQ(subGrid.ColourCell(53).extras, (Extras{{"[From Parent]", -2}, {"[From Display]", -1}}));
    EXPECT_EQ(parentGrid.ColourCell(53).extras, (Extras{{"[From Display]", -1}}));
    EXPECT_EQ(parentGrid.ColourCell(58).mode, ColourCellMode::Palette);
    // The stale colour in row 58 has no inherited choices, and row 52 is the font size and so no
    // colour cell at all.
    EXPECT_TRUE(parentGrid.ColourCell(58).extras.empty());
    EXPECT_EQ(parentGrid.ColourCell(52).mode, ColourCellMode::None);

    // Palette indexes and special codes go back through their list entries.
    EXPECT_TRUE(parentGrid.ReadColour(53, 5).changed);
    EXPECT_EQ(parent.property.viewProperty->fontS52, 5);
    EXPECT_EQ(parentGrid.ColourCell(53).value, 5);
    EXPECT_FALSE(parentGrid.ReadColour(53, 5).changed);
    // The special code -2 is written and read back like a palette index.
    EXPECT_TRUE(subGrid.ReadColour(53, -2).changed);
    EXPECT_EQ(subGrid.ColourCell(53).value, -2);

    // RGB mode: the colour itself is stored.
    display.layout.header.display.flags |= CQDisplay::FlagRgb;
    EXPECT_EQ(parentGrid.ColourCell(53).mode, ColourCellMode::Rgb);
    EXPECT_TRUE(parentGrid.ReadColour(53, 0x123456).changed);
    EXPECT_EQ(parent.property.viewProperty->fontRgb, 0x123456);
    EXPECT_EQ(parentGrid.ColourCell(53).value, 0x123456);
    EXPECT_TRUE(parentGrid.ReadColour(58, 0x00FF00).changed);
    EXPECT_EQ(parent.property.viewProperty->staleRgb, 0x00FF00);

    // A Controller layout's comment: row 53 without special choices.
    EditedLayout controller(LayoutKindController);
    controller.layout.header.display.flags &= ~CQDisplay::FlagRgb;
    CRynexItem& comment = controller.AddParent(21, {});
    ItemPropertyGrid commentGrid(controller.Document(), &comment);
    commentGrid.PrepareItem();
    EXPECT_EQ(commentGrid.ColourCell(53).mode, ColourCellMode::Palette);
    EXPECT_TRUE(commentGrid.ColourCell(53).extras.empty());
    // This comment item has no stale colour, so row 58 is not a colour cell.
    EXPECT_EQ(commentGrid.ColourCell(58).mode, ColourCellMode::None);

    EditedLayout exportLayout(LayoutKindExport);
    CRynexItem& exported = exportLayout.AddParent(203, {});
    // An item in an Export layout offers no font colour.
    EXPECT_EQ(ItemPropertyGrid(exportLayout.Document(), &exported).ColourCell(53).mode, ColourCellMode::None);
}
