/*
 * Checks how the CRynexItem setters turn a value into its display text and record in valueKind
 * which sort of value was stored. Formatting happens inside the setter with the formats held in
 * item.property, so a changed format shows only after the value is set again. The remaining tests
 * cover the no-data text, the ageing of values and the line terminators.
 */
#include "layout/CRynexItem.h"

#include <gtest/gtest.h>

TEST(ItemValues, NumberSettersAndUnitFactor)
{
    CRynexItem item(53); // Vessel Width, a real in a length unit
    // The factor applies to the double and the 64-bit setter, 1.5 giving 1500.00 and 3 giving
    // 3000.00, but not to the 32-bit ones.
    item.property.unitFactor = 1000;
    item.SetValueDouble(1.5);
    EXPECT_EQ(item.GetValueText(), "1500.00");
    EXPECT_EQ(item.property.valueKind, 1);
    item.SetValueInt(2);
    EXPECT_EQ(item.GetValueText(), "2.00") << "integers are not scaled";
    EXPECT_EQ(item.property.valueKind, 0);
    item.SetValueInt64(3);
    EXPECT_EQ(item.GetValueText(), "3000.00");
    EXPECT_EQ(item.property.valueKind, 2);
    // The 32 bits show as a signed number and are not scaled, hence -1.00 and not -1000.00.
    item.SetValueUInt(0xFFFFFFFFu);
    EXPECT_EQ(item.GetValueText(), "-1.00");
    EXPECT_EQ(item.property.valueKind, 3);

    item.SetValueText("text");
    EXPECT_EQ(item.GetValueText(), "-1.00") << "no text format: nothing changes";
    EXPECT_EQ(item.property.valueKind, 3);
}

TEST(ItemValues, TextSetterAndFileNames)
{
    CRynexItem file(77); // Storage Db, a file-name item
    file.SetValueText("C:\\Data\\Survey\\Line12.db");
    EXPECT_EQ(file.GetValueText(), "Line12.db");
    EXPECT_EQ(file.property.valueKind, 4);
    // Without this flag a file-name item keeps the part after the last backslash. The value is set
    // again because the cut is made when it is stored.
    file.property.textFormat->flags |= CRynexTextFormat::FlagFullPath;
    file.SetValueText("C:\\Data\\Survey\\Line12.db");
    EXPECT_EQ(file.GetValueText(), "C:\\Data\\Survey\\Line12.db");
    CRynexItem name(51);
    name.SetValueText("A\\B");
    EXPECT_EQ(name.GetValueText(), "A\\B");
    name.SetValueTextPtr(nullptr);
    EXPECT_EQ(name.GetValueText(), "");
}

TEST(ItemValues, TranslatorRunsAfterTheFormat)
{
    CRynexItem item(74); // Recording Status with its value table
    // The formatted number is what the value table is searched with, so 1 ends as "Recording".
    item.SetValueInt(1);
    EXPECT_EQ(item.GetValueText(), "Recording");
}

TEST(ItemValues, TimeSetterShifts)
{
    const CKVETime t = CKVETime::FromDateTime(2021, 3, 4, 23, 30, 0);
    struct Case
    {
        int zone;
        double offset;
        const char* text;
        int kind;
    };
    // Zones 2 and -1 shift by whole hours, across midnight in the first case; zone 15 applies
    // userOffset in seconds and zone 14 adds 18 seconds. valueKind tells these shifts apart, with
    // 7 for an unshifted time.
    const Case cases[] = {
        {0, 0, "2021-03-04 23:30:00", 7},  {2, 0, "2021-03-05 01:30:00", 6},
        {-1, 0, "2021-03-04 22:30:00", 6}, {15, -3600, "2021-03-04 22:30:00", 10},
        {14, 0, "2021-03-04 23:30:18", 9},
    };
    for (const Case& c : cases)
    {
        CRynexItem item(71);
        item.property.timeFormat->type = CRynexTimeFormat::TypeUserDefined;
        item.property.timeFormat->SetMask("%Y-%m-%d %H:%M:%S");
        item.property.timeFormat->zone = c.zone;
        item.property.timeFormat->userOffset = c.offset;
        item.SetValueTime(t);
        EXPECT_EQ(item.GetValueText(), c.text) << c.zone;
        EXPECT_EQ(item.property.valueKind, c.kind) << c.zone;
        item.SetValueTime(CKVETime());
        EXPECT_EQ(item.GetValueText(), "Invalid") << "an invalid time is not shifted into a valid one";
    }
    CRynexItem fromRecord(71);
    SYSTEMTIME record{};
    // A zeroed record has month 0 and day 0, which is no date, so it must not show as midnight.
    fromRecord.SetValueTimeFrom(record);
    EXPECT_EQ(fromRecord.GetValueText(), "Invalid");
    record.wYear = 2021;
    record.wMonth = 3;
    record.wDay = 4;
    record.wHour = 5;
    record.wMinute = 6;
    record.wSecond = 7;
    fromRecord.SetValueTimeFrom(record);
    EXPECT_EQ(fromRecord.GetValueText(), "05:06:07");

    CRynexItem local(71);
    local.property.timeFormat->flags = CRynexTimeFormat::FlagLocal;
    // The text would depend on the time zone of the machine, so just the kind is compared.
    local.SetValueTimeSeconds(0.0);
    EXPECT_EQ(local.property.valueKind, 8);
}

TEST(ItemValues, GeographicSetter)
{
    CRynexItem item(62);
    item.SetValueGeo(52.5);
    EXPECT_EQ(item.GetValueText(), "52;30;00.00000N");
    EXPECT_EQ(item.property.valueKind, 4);
    // Decimal degrees are stored as a number, kind 1, whereas the default form with its separators
    // is text, kind 4.
    item.property.geoFormat->type = CRynexGeoFormat::TypeDdd;
    item.SetValueGeo(52.5);
    EXPECT_EQ(item.property.valueKind, 1);
}

TEST(ItemValues, NoDataAndComments)
{
    CRynexItem group(49);
    group.noDataText = "group";
    auto& comment = group.AddSubItem(std::make_unique<CRynexItem>(50));
    comment.SetValueText("my comment");
    auto& name = group.AddSubItem(std::make_unique<CRynexItem>(51));
    name.noDataText = "n/a";
    name.SetValueText("Ship");

    // An empty text makes an item fall back to its own noDataText, and the call reaches the
    // sub-items too. The comment item keeps its text, though its kind becomes -1.
    group.SetNoData("", false);
    EXPECT_EQ(group.GetValueText(), "group");
    EXPECT_EQ(name.GetValueText(), "n/a");
    EXPECT_EQ(comment.GetValueText(), "my comment");
    EXPECT_EQ(comment.property.valueKind, -1);

    group.SetNoData("", true);
    EXPECT_EQ(group.GetValueText(), "");
    EXPECT_EQ(name.GetValueText(), "n/a") << "force is not passed down";
    // A text that is not empty takes precedence over the sub-item's own "n/a".
    group.SetNoData("---", false);
    EXPECT_EQ(name.GetValueText(), "---");
}

TEST(ItemValues, Stale)
{
    CRynexItem item(246);
    item.SetViewFlags(0x111);
    // property.stale is set for an age above 0, but the return value and staleShown follow
    // staleAge: with a limit of 2, age 5 is stale and age 1 is not.
    EXPECT_FALSE(item.UpdateStale(5));
    EXPECT_TRUE(item.property.stale) << "the block's own flag follows age > 0";
    EXPECT_FALSE(item.property.viewProperty->staleShown);
    item.property.staleAge = 2;
    EXPECT_TRUE(item.UpdateStale(5));
    EXPECT_TRUE(item.property.viewProperty->staleShown);
    EXPECT_FALSE(item.UpdateStale(1));
}

TEST(ItemValues, LineTerminators)
{
    // Codes other than 1 to 4 append nothing.
    const std::pair<int, std::string> cases[] = {{1, "x\r\n"}, {2, "x\r"}, {3, "x\n"}, {4, "x\x03"}, {0, "x"}, {5, "x"}};
    for (const auto& [code, expected] : cases)
    {
        std::string text = "x";
        AppendLineTerminator(code, text);
        EXPECT_EQ(text, expected) << code;
    }
}
