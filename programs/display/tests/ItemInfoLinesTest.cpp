// The tip window's information lines of text and picture items.
#include "programs/display/engine/ItemInfoLines.h"

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

using namespace Kve;

namespace
{

// Takes the lowest id whose type flags mark it as graphic, so the tests need no fixed id. The
// search ends at 2000, which is also the result if no smaller id has the flag.
int GraphicItemId()
{
    int id = 0;
    while (id < 2000 && !(GetItemTypeFlags(id) & 0x8000000))
        ++id;
    return id;
}

// A picture item throws away the lines already collected, whereas a text item adds its own after
// them. The vector therefore starts with a parent line here, which must be gone afterwards.
TEST(ItemInfoLines, PictureItemsReplaceTheLinesBeforeThem)
{
    CRynexItem image(GraphicItemId());
    image.property.viewProperty = std::make_unique<CRynexViewProperty>();
    // The tip shows the name in brackets without its folder.
    image.property.fileName = "/charts/harbour.png";
    image.property.viewProperty->percentage = 40;
    std::vector<std::string> lines{"a parent line"};
    GetItemInfoLines(image, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"IMAGE", "[harbour.png]", "(Use Ctrl+Mousewheel to resize)"}));
    // The resize hint depends on the percentage: 40 gives three lines, 0 leaves the kind and the
    // file name.
    image.property.viewProperty->percentage = 0;
    lines.clear();
    GetItemInfoLines(image, lines);
    EXPECT_EQ(lines.size(), 2U) << "no wheel hint without a percentage";

    CRynexItem line(GraphicItemId());
    line.property.viewProperty = std::make_unique<CRynexViewProperty>();
    // Graphic type 1 is a line and line type 1 makes it vertical. The second line is then the hint
    // about the width, with no file name.
    line.property.viewProperty->graphicType = 1;
    line.property.viewProperty->lineType = 1;
    lines.clear();
    GetItemInfoLines(line, lines);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "VERTICAL LINE");
    EXPECT_EQ(lines[1], "(Use Ctrl+Mousewheel to Increase/Decrease Line Width)");
}

// The first line an item adds is its catalogue name, placed after whatever the caller has already
// collected.
TEST(ItemInfoLines, TextItemsStartWithTheirFullName)
{
    CRynexItem fix(105);
    std::vector<std::string> lines{"parent"};
    GetItemInfoLines(fix, lines);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "parent");
    EXPECT_EQ(lines[1], GetItemName(105));
}

// The whole list is compared, so a case fails on a missing line, an extra one or a changed order.
TEST(ItemInfoLines, EachFlagAddsItsLine)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        int itemId;
        std::uint32_t propertyFlags;
        Lines lines;
    };
    // The flag bits are read by item: 0x4 means true instead of grid for a length, but percentage
    // for the completed lines. 0x14 is 0x10 plus 0x4, which gives both the rotation line and the
    // true reference; with 0 the rotation line is absent.
    const Case cases[] = {
        // Length unit and reference (the reference in its long form).
        {96, 0x4, {"Mainline Length", "Unit: Meters", "Reference: True"}},
        {116, 0x4, {"Completed Lines", "Reference: [Percentage of Total]"}},
        // Rotation only when the rotation flag is chosen.
        {368, 0x14, {"Node Result Heading", "Unit: Meters", "Reference: True", "Rotation: XYZ"}},
        {368, 0, {"Node Result Heading", "Unit: Meters", "Reference: Grid"}},
        // Datum: the chosen height reference, "Survey" by default.
        {64, 0, {"Fixed Node Height", "Unit: Meters", "On Survey Datum"}},
        {64, 0x40, {"Fixed Node Height", "Unit: Meters", "On Actual Water Level Datum"}},
        // Statistic kind (the attribute, 0 = mean) before the unit.
        {717, 0, {"Grid Result DTM Depth", "Mean", "Unit: Meters"}},
        {184, 0x8, {"SBE Depth", "Unit: Meters", "C-O Applied"}},
        {42, 0, {"Chart Datum Name", "Short"}},
    };
    for (const Case& c : cases)
    {
        CRynexItem item(c.itemId);
        item.property.flags = c.propertyFlags;
        // Unit type and parameter are set for every case, though the completed lines show no unit
        // and just item 42 turns the parameter into a line. The others must ignore what does not
        // concern them.
        item.property.unitType = 3;
        item.property.parameter = 9;
        Lines lines;
        GetItemInfoLines(item, lines);
        EXPECT_EQ(lines, c.lines) << c.itemId;
    }
}

TEST(ItemInfoLines, TimeReferenceAndOperators)
{
    struct Case
    {
        std::uint32_t flags;
        std::int32_t zone;
        double offset;
        std::string line;
    };
    // As in the value text, the local flag wins over the zone: with zone 14 set the line is still
    // "Local Time", not "GPS". A plain zone is given in hours, so 2 becomes "UTC+2hr".
    const Case cases[] = {
        {0, 0, 0, "UTC"},
        {CRynexTimeFormat::FlagLocal, 14, 0, "Local Time"},
        {0, 14, 0, "GPS"},
        {0, 15, -1.5, "UTC-1.5sec]"},
        {0, 2, 0, "UTC+2hr"},
    };
    for (const Case& c : cases)
    {
        CRynexItem time(106);
        ASSERT_NE(time.property.timeFormat, nullptr);
        time.property.timeFormat->flags = c.flags;
        time.property.timeFormat->zone = c.zone;
        time.property.timeFormat->userOffset = c.offset;
        std::vector<std::string> lines;
        GetItemInfoLines(time, lines);
        EXPECT_EQ(lines, (std::vector<std::string>{"Fix Time", c.line}));
    }
    CRynexItem duration(111); // time to next fix: a duration has no reference
    std::vector<std::string> lines;
    GetItemInfoLines(duration, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Time To Next Fix"}));

    CRynexItem number(105);
    ASSERT_NE(number.property.nrFormat, nullptr);
    number.property.nrFormat->SetOperatorText("SUB 0.5,MAX 4");
    // Needed because a text item appends; the lines of the duration would otherwise stay in front.
    lines.clear();
    GetItemInfoLines(number, lines);
    // MAX(0/4) is a window of four with no value in it yet. Each operator text is followed by a
    // blank here, so the line ends with one.
    EXPECT_EQ(lines, (std::vector<std::string>{"Fix Number", "Operator: SUB[0.5] MAX(0/4) "}));
}

} // namespace
