// "Reset Layout": the text items flow again from the top-left, pictures and
// lines stay; undo brings the old places back.
#include "programs/display/engine/DisplayCommands.h"

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

using namespace Kve;

namespace
{

// Gives the item a view property of its own, since row and column live there; PlaceOf relies on it
// being present.
std::unique_ptr<CRynexItem> Placed(int itemId, int row, int column)
{
    auto item = std::make_unique<CRynexItem>(itemId);
    item->property.viewProperty = std::make_unique<CRynexViewProperty>();
    item->property.viewProperty->row = row;
    item->property.viewProperty->column = column;
    return item;
}

std::pair<int, int> PlaceOf(const CRynexItem& item)
{
    return {item.property.viewProperty->row, item.property.viewProperty->column};
}

// Covers the three situations in one layout: a top-level text item, a sub-item inside a group and
// a picture.
TEST(ResetItemPositions, TextItemsFlowAgainPicturesStay)
{
    DisplayLiveData live;
    COrduneDoc document{live};
    DisplayCommands commands(document, "D");
    auto layout = std::make_unique<CRynexXml>();
    layout->header.kind = LayoutKindDisplay;
    layout->AddItem(Placed(105, 3, 4));
    auto group = Placed(83, 0, 0);
    auto sub = Placed(96, 6, 9);
    // The index of the group in the layout: item 105 was added first as 0, the group follows as 1.
    sub->parentIndex = 1;
    group->AddSubItem(std::move(sub));
    layout->AddItem(std::move(group));
    layout->AddItem(Placed(69, 8, 30)); // the background picture
    commands.SetLayout(std::move(layout));

    EXPECT_EQ(commands.ResetLayout(), DisplayCommands::HintLayout);
    const CRynexXml& reset = *commands.Layout();
    EXPECT_EQ(PlaceOf(*reset.items[0]), std::make_pair(0, 0));
    // A sub-item flows within its group, so it lands on 0, 0 although the first top-level item has
    // the same place.
    EXPECT_EQ(PlaceOf(*reset.items[1]->subItems[0]), std::make_pair(0, 0));
    EXPECT_EQ(PlaceOf(*reset.items[2]), std::make_pair(8, 30));
    EXPECT_TRUE(commands.IsModified());

    commands.Undo();
    // The layout is fetched again after the undo, so the check does not rely on the earlier
    // reference still being the current layout.
    const CRynexXml& restored = *commands.Layout();
    EXPECT_EQ(PlaceOf(*restored.items[0]), std::make_pair(3, 4));
    EXPECT_EQ(PlaceOf(*restored.items[1]->subItems[0]), std::make_pair(6, 9));
}

// On a locked layout the command changes nothing and says so with NoHint, so there is nothing to
// redraw.
TEST(ResetItemPositions, ALockedLayoutKeepsItsPlaces)
{
    DisplayLiveData live;
    COrduneDoc document{live};
    DisplayCommands commands(document, "D");
    auto layout = std::make_unique<CRynexXml>();
    layout->AddItem(Placed(105, 3, 4));
    commands.SetLayout(std::move(layout));
    commands.Lock();
    EXPECT_EQ(commands.ResetLayout(), DisplayCommands::NoHint);
    EXPECT_EQ(PlaceOf(*commands.Layout()->items[0]), std::make_pair(3, 4));
}

} // namespace
