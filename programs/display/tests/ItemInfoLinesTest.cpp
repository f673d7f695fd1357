// The tip window's information lines of text and picture items.
#include "programs/display/engine/ItemInfoLines.h"

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

namespace Kve
{
namespace
{

int GraphicItemId()
{
    int id = 0;
    while (id < 2000 && !(GetItemTypeFlags(id) & 0x8000000))
        ++id;
    return id;
}

TEST(ItemInfoLines, PictureItemsReplaceTheLinesBeforeThem)
{
    CRynexItem image(GraphicItemId());
    image.property.viewProperty = std::make_unique<CRynexViewProperty>();
    image.property.fileName = "/charts/harbour.png";
    image.property.viewProperty->percentage = 40;
    std::vector<std::string> lines{"a parent line"};
    GetItemInfoLines(image, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"IMAGE", "[harbour.png]", "(Use Ctrl+Mousewheel to resize)"}));
    image.property.viewProperty->percentage = 0;
    lines.clear();
    GetItemInfoLines(image, lines);
    EXPECT_EQ(lines.size(), 2U) << "no wheel hint without a percentage";

    CRynexItem line(GraphicItemId());
    line.property.viewProperty = std::make_unique<CRynexViewProperty>();
    line.property.viewProperty->graphicType = 1;
    line.property.viewProperty->lineType = 1;
    lines.clear();
    GetItemInfoLines(line, lines);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "VERTICAL LINE");
    EXPECT_EQ(lines[1], "(Use Ctrl+Mousewheel to Increase/Decrease Line Width)");
}

TEST(ItemInfoLines, TextItemsStartWithTheirFullName)
{
    CRynexItem fix(105);
    std::vector<std::string> lines{"parent"};
    GetItemInfoLines(fix, lines);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "parent");
    EXPECT_EQ(lines[1], GetItemName(105));
}

} // namespace
} // namespace Kve
