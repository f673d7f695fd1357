// The texts the display composes for an item by its view kind: the label
// and value parts, unit, reference, time-reference and statistic suffixes,
// and the view specifier's codes.
#include "programs/display/engine/ItemDisplayText.h"
#include "programs/display/engine/ItemTextParts.h"

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"

#include <gtest/gtest.h>

using namespace Kve;

namespace
{

// Catalogue ids the cases use, with the flags that make them interesting.
constexpr int kFixTime = 106;           // time format
constexpr int kCompletedLines = 116;    // percentage reference
constexpr int kMainlineLength = 96;     // length unit and reference
constexpr int kFixedNodeHeight = 64;    // length unit and datum
constexpr int kUsblRange = 293;         // length unit and 2-D/3-D
constexpr int kDtmDepth = 717;          // statistic and length unit
constexpr int kSbeSoundVelocity = 185;  // correction and speed unit
constexpr int kSbeDepth = 184;          // correction and length unit
constexpr int kChartDatumName = 42;     // parameter
// Both the short text "[m]" and the long text "Meters" in the expected results come from this one
// unit type.
constexpr int kMetres = 3;

// One item to build, with defaults so that a case names just what it varies. A parentIndex of -1
// makes a top-level item, 0 or more a sub-item.
struct Fixture
{
    // Not explicit, because the case tables write a bare {kMainlineLength} or {kSbeDepth, "8.1",
    // 0x8} where a Fixture is expected; an explicit constructor would not compile there.
    Fixture(int id, std::string text = "12.40", std::uint32_t flags = 0, int parent = -1, std::string from = {})
        : itemId(id), value(std::move(text)), propertyFlags(flags), parentIndex(parent), source(std::move(from))
    {
    }
    int itemId;
    std::string value;
    std::uint32_t propertyFlags;
    int parentIndex;
    std::string source;
};

// Every item gets the same unit type, even one that has no unit, so the cases also show that the
// item id decides whether a unit appears. The no-data text is "-", which makes a fixture value of
// "-" count as no data.
std::unique_ptr<CRynexItem> MakeItem(const Fixture& f)
{
    auto item = std::make_unique<CRynexItem>(f.itemId);
    item->valueText = f.value;
    item->noDataText = "-";
    item->property.flags = f.propertyFlags;
    item->property.unitType = kMetres;
    item->parentIndex = f.parentIndex;
    item->sourceName = f.source;
    return item;
}

// The cases for kinds 0 to 5 leave the specifier at its default; those that pass their own use
// kind 6, where the codes in it build the text.
CRynexViewProperty View(int kind, const std::string& specifier = CRynexViewProperty::kDefaultViewSpecifier)
{
    CRynexViewProperty view;
    view.viewType = kind;
    view.viewSpecifier = specifier;
    return view;
}

// Kind 0 is the bare value and kind 1 adds the suffixes. Kinds 2 and 3 put the item name before
// these two forms, and kinds 4 and 5 do the same but let a sub-item's label start with its source.
TEST(ItemDisplayText, KindsSplitLabelAndValue)
{
    struct Case
    {
        Fixture item;
        int kind;
        std::string label;
        std::string value;
    };
    // The number of tabs depends on the label's length: "Length:" with 7 characters and "Sound
    // Velocity:" with 15 both get three, while labels of 25 and 27 characters get one. Flag 0x4 is
    // read by item: it turns [Grid] into [True] for a length and [Abs] into [Perc] for the
    // completed lines.
    const Case cases[] = {
        {{kMainlineLength}, 0, "", "12.40"},
        {{kMainlineLength}, 1, "", "12.40 [m] [Grid]"},
        {{kMainlineLength, "12.40", 0x4}, 1, "", "12.40 [m] [True]"},
        {{kMainlineLength}, 2, "Length:\t\t\t", "12.40"},
        {{kMainlineLength}, 3, "Length:\t\t\t", "12.40 [m] [Grid]"},
        // A sub-item's label carries its source; a top-level item's is its name.
        {{kMainlineLength, "12.40", 0, 0, "Line A"}, 4, "Line A Length:\t\t\t", "12.40"},
        {{kMainlineLength, "12.40", 0, 0, "Line A"}, 5, "Line A Length:\t\t\t", "12.40 [m] [Grid]"},
        {{kMainlineLength, "12.40", 0, -1, "Line A"}, 4, "Length:\t\t\t", "12.40"},
        {{kMainlineLength, "12.40", 0, 0, "Survey Line 1234567"}, 5, "Survey Line 1234567 Length:\t", "12.40 [m] [Grid]"},
        // No data: the value alone, no suffix; no value: nothing at all.
        {{kMainlineLength, "-"}, 5, "Length:\t\t\t", "-"},
        {{kMainlineLength, ""}, 5, "Length:\t\t\t", ""},
        {{kMainlineLength, "12.40   "}, 2, "Length:\t\t\t", "12.40"},
        {{kCompletedLines, "40"}, 1, "", "40 [Abs]"},
        {{kCompletedLines, "40", 0x4}, 1, "", "40 [Perc]"},
        {{kFixedNodeHeight}, 1, "", "12.40 [m]"},
        {{kDtmDepth}, 1, "", "12.40 [m] [Mean]"},
        {{kSbeSoundVelocity, "1500.0"}, 3, "Sound Velocity:\t\t\t", "1500.0 [m]"},
        {{kChartDatumName, "LAT"}, 5, "Chart Datum Name [Short]:\t", "LAT"},
        {{kChartDatumName, "LAT", 0, 0, "Tide"}, 3, "Chart Datum Name [Short]:\t", "LAT"},
    };
    for (const Case& c : cases)
    {
        auto item = MakeItem(c.item);
        // The parameter is what puts "[Short]" into this item's label, so it is set before the
        // text is composed.
        if (c.item.itemId == kChartDatumName)
            item->property.parameter = 9;
        const ItemDisplayText text = ComposeItemText(*item, 1, View(c.kind));
        EXPECT_EQ(text.label, c.label) << c.item.itemId << " kind " << c.kind;
        EXPECT_EQ(text.value, c.value) << c.item.itemId << " kind " << c.kind;
        // For kinds 0 to 5 the full text is exactly the two parts joined. This does not hold for
        // kind 6, where blanks may stay in the full text and leave the parts.
        EXPECT_EQ(text.full, c.label + c.value);
    }
}

// A time item has a reference where others have a unit. The value form and the #u code must agree,
// except that the offset forms stand in brackets in the value and without them in the code.
TEST(ItemDisplayText, TimeItemsNameTheirReference)
{
    struct Case
    {
        std::uint32_t flags;
        std::int32_t zone;
        double offset;
        std::string value;
        std::string code;
    };
    // The local flag wins over the zone, so zone 3 with the flag is still "LT". Zone 14 gives GPS,
    // zone 15 takes the user offset in seconds, and the remaining zones are signed hours with 0 as
    // UTC. The offset has one decimal: -0.25 lies exactly halfway and comes out as -0.2.
    const Case cases[] = {
        {0, 0, 0, "18:01:30 UTC", "UTC"},
        {CRynexTimeFormat::FlagLocal, 0, 0, "18:01:30 LT", "LT"},
        {CRynexTimeFormat::FlagLocal, 3, 0, "18:01:30 LT", "LT"},
        {0, 14, 0, "18:01:30 GPS", "GPS"},
        {0, 15, 2.5, "18:01:30 [z+2.5sec]", "z+2.5sec"},
        {0, 15, -0.25, "18:01:30 [z-0.2sec]", "z-0.2sec"},
        {0, -3, 0, "18:01:30 [z-3]", "z-3"},
        {0, 2, 0, "18:01:30 [z+2]", "z+2"},
    };
    for (const Case& c : cases)
    {
        auto item = MakeItem({kFixTime, "18:01:30"});
        // The item's constructor has to supply the time format for this id; the test stops here
        // rather than write through a null pointer.
        ASSERT_NE(item->property.timeFormat, nullptr);
        item->property.timeFormat->flags = c.flags;
        item->property.timeFormat->zone = c.zone;
        item->property.timeFormat->userOffset = c.offset;
        EXPECT_EQ(ComposeItemText(*item, 1, View(1)).value, c.value);
        EXPECT_EQ(ComposeItemText(*item, 1, View(6, "#v #u")).full, "18:01:30 " + c.code);
    }
}

// With kind 6 the specifier is copied to the full text with its codes replaced. The value code
// also divides the text: what stands before it becomes the label, the rest the value. A specifier
// without a value code, such as "#r #R", leaves both parts empty.
TEST(ItemDisplayText, UserDefinedCodes)
{
    struct Case
    {
        Fixture item;
        std::string specifier;
        std::string full;
        std::string label;
        std::string value;
    };
    const std::string standard = CRynexViewProperty::kDefaultViewSpecifier;
    // The escapes \r\n, \r and \n each become a single carriage return, and \t a tab. An empty
    // value is not the same as no data: "x #V [#u]" keeps its "[m]" in the full text, while the
    // value "-" loses the unit and leaves just the blanks between the dropped brackets.
    const Case cases[] = {
        {{kMainlineLength, "12.40", 0x4}, standard, "Length:\t12.40 [m] [True]", "Length:\t", "12.40 [m] [True]"},
        // No data drops every unit, reference and datum code with its brackets.
        {{kMainlineLength, "-", 0x4}, standard, "Length:\t-  ", "Length:\t", "-"},
        {{kFixedNodeHeight, "3.2", 0x20}, standard, "Height:\t3.2 [m] [Chart]", "Height:\t", "3.2 [m] [Chart]"},
        {{kFixedNodeHeight, "3.2"}, "#d|#D", "Survey|Survey", "", ""},
        {{kUsblRange, "8.1"}, "#r #R", "2D 2D", "", ""},
        {{kUsblRange, "8.1", 0x200}, "#V #r", "8.1 3D", "", "8.1 3D"},
        {{kDtmDepth, "8.1"}, "#r", "Mean", "", ""},
        {{kSbeDepth, "8.1"}, "#r", "RAW", "", ""},
        {{kSbeDepth, "8.1", 0x8}, "#r", "CORR", "", ""},
        {{kSbeSoundVelocity, "1500"}, "#r", "USED", "", ""},
        // "[#u]" of an item without unit leaves "[]", which goes.
        {{105, "17"}, "#l: #V [#u]", "Fix Number: 17 ", "Fix Number: ", "17"},
        {{kMainlineLength, "5", 0, 0, "L1"}, "#L (#P)=#v #U", "L1 Length (L1)=5 Meters", "L1 Length (L1)=", "5 Meters"},
        {{kMainlineLength, "5"}, "#S|#s|", "7  |7  |", "", ""},
        {{kMainlineLength, "5"}, "a\\tb\\r\\nc\\rd\\ne", "a\tb\rc\rd\re", "", ""},
        // Leading blanks leave the label, trailing blanks the value; an empty
        // value leaves the value part empty.
        {{kMainlineLength, "5"}, "  x #V  ", "  x 5  ", "x ", "5"},
        {{kMainlineLength, ""}, "x #V [#u]", "x  [m]", "x ", ""},
    };
    for (const Case& c : cases)
    {
        auto item = MakeItem(c.item);
        // The item number 7 is what #S and #s print, padded with blanks to three characters, hence
        // "7  |7  |".
        const ItemDisplayText text = ComposeItemText(*item, 7, View(6, c.specifier));
        EXPECT_EQ(text.full, c.full) << c.specifier;
        EXPECT_EQ(text.label, c.label) << c.specifier;
        EXPECT_EQ(text.value, c.value) << c.specifier;
    }
}

// The text of an operator shows its state as well as its settings, so values are pushed before the
// texts are taken.
TEST(ItemDisplayText, OperatorTexts)
{
    CRynexNrFormat format;
    format.SetOperatorText("ADD 2.5,MUL 1000 12,MIN 10,AVE,ABS");
    // The operators are indexed up to 3 below, so a wrong count must end the test here.
    ASSERT_EQ(format.operators.size(), 5U);
    format.operators[2].PushValue(4.0);
    format.operators[2].PushValue(6.0);
    format.operators[3].PushValue(1.0);
    std::vector<std::string> texts;
    for (const auto& op : format.operators)
        texts.push_back(GetOperatorText(op));
    // MIN(2/10) means two values held of a window of ten, and AVE(1) one value with no window
    // given. The second number of "MUL 1000 12" does not appear in the text.
    EXPECT_EQ(texts, (std::vector<std::string>{"ADD[2.5]", "MUL(1000)", "MIN(2/10)", "AVE(1)", "ABS"}));

    auto item = MakeItem({kMainlineLength, "5"});
    // The item owns its format, so it gets a copy. The copy carries the pushed values along, which
    // is why MIN(2/10) and AVE(1) are expected again; #O joins the texts with single blanks.
    item->property.nrFormat = std::make_unique<CRynexNrFormat>(format);
    EXPECT_EQ(ComposeItemText(*item, 1, View(6, "#V {#O}")).full, "5 {ADD[2.5] MUL(1000) MIN(2/10) AVE(1) ABS}");
}

} // namespace
