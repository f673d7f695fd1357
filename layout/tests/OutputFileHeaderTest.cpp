/*
 * Checks the checksum at the end of a record and the header that opens an output file. The
 * settings in the layout's output section choose the header's form: a row of names, a line for
 * each item or the opening of a KML file. The items are passed separately as plain pointers, so
 * each test keeps them alive in a vector of its own. In a header the word "*Checksum" stands where
 * a record has its digits.
 */
#include "layout/CRynex.h"
#include "layout/ItemCatalogue.h"
#include "layout/OutputFileHeader.h"
#include "layout/RecordChecksum.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
int IdOf(const char* name)
{
    const int id = ResolveItemName(name).itemId;
    EXPECT_GE(id, 0) << name;
    return id;
}

std::unique_ptr<CRynexItem> MakeItem(const char* name, const std::string& source = {})
{
    auto item = std::make_unique<CRynexItem>(IdOf(name));
    item->sourceName = source;
    return item;
}
} // namespace

TEST(RecordChecksum, KindsOnAbc)
{
    struct Case
    {
        std::int32_t kind;
        std::string record, expected;
    };
    // Kind 1 is the XOR of the bytes, 61 ^ 62 ^ 63 = 60 in hex; kind 2 is the low byte of their
    // sum, 126 in hex, so "26". A lone "$" leaves nothing to XOR and gives "*00". An unknown kind
    // or an empty record leaves the text as it was.
    const Case cases[] = {
        {1, "abc", "abc*60"},           {2, "abc", "abc26"},
        {3, "abc", "abc58E9"},          {4, "abc", "abc*CA6598D0"},
        {1, "$abc", "$abc*60"},         {3, "@abc", "@abc58E9"},
        {4, "#abc", "#abc*CA6598D0"},   {1, "$", "$*00"},
        {0, "abc", "abc"},
        {9, "abc", "abc"},              {-1, "abc", "abc"},
        {1, "", ""},                    {4, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string record = c.record;
        AppendRecordChecksum(c.kind, record);
        EXPECT_EQ(record, c.expected) << c.kind << " " << c.record;
    }
    // Only "@" is skipped for CRC-16: a leading "$" counts.
    std::string dollar = "$abc";
    AppendRecordChecksum(3, dollar);
    EXPECT_EQ(dollar.size(), 8u);
    EXPECT_NE(dollar.substr(4), "58E9");
    // Bytes above 127 count unsigned: still two digits.
    std::string high = "\xB0\xFF\x80";
    // B0 ^ FF ^ 80 is CF; the sum used below is 22F, of which "2F" remains.
    AppendRecordChecksum(1, high);
    EXPECT_EQ(high.substr(3), "*CF");
    std::string sum = "\xB0\xFF\x80";
    AppendRecordChecksum(2, sum);
    EXPECT_EQ(sum.substr(3), "2F");
}

TEST(OutputFileHeader, RowOfNames)
{
    CRynex layout;
    CQOutput& out = layout.header.output;
    out.headerMode = 1;
    out.prefix = "P,";
    out.delimiter = ",";
    out.checksumKind = 1;
    out.terminator = 1;
    out.headerPending = 1;
    std::vector<std::unique_ptr<CRynexItem>> owned;
    owned.push_back(MakeItem("Position Easting", "GPS1"));
    owned.push_back(MakeItem("Time"));
    owned.push_back(MakeItem("Line KP"));
    // The hidden item must leave neither a name nor a delimiter behind.
    auto hidden = MakeItem("Time");
    hidden->flags |= CRynexItem::FlagHidden;
    owned.push_back(std::move(hidden));
    std::vector<CRynexItem*> items;
    for (auto& item : owned)
        items.push_back(item.get());
    const std::string reference = GetDistanceReferenceName(layout);
    EXPECT_EQ(BuildOutputFileHeader(layout, items),
              "P,GPS1 Easting,Time,Line KP (" + reference + ")*Checksum\r\n");
    // Building the header clears the pending mark, so the call changes the layout.
    EXPECT_EQ(out.headerPending, 0);
}

TEST(OutputFileHeader, LinePerItemNumbersSkipHiddenItems)
{
    CRynex layout;
    layout.header.name = "Survey";
    CQOutput& out = layout.header.output;
    out.headerMode = 2;
    out.prefix = "$X";
    out.checksumKind = 1;
    out.terminator = 3;
    std::vector<std::unique_ptr<CRynexItem>> owned;
    owned.push_back(MakeItem("Position Easting", "GPS1"));
    owned.push_back(MakeItem("Time"));
    owned.back()->flags |= CRynexItem::FlagHidden;
    owned.push_back(MakeItem("Time"));
    std::vector<CRynexItem*> items;
    for (auto& item : owned)
        items.push_back(item.get());
    // Numbers follow the position in the list: the hidden item prints no line but still uses up
    // 02.
    EXPECT_EQ(BuildOutputFileHeader(layout, items),
              "Layout  = Survey\nPrefix  = $X\nField 01= GPS1 Easting\nField 03= Time\n*Checksum\n");
}

TEST(OutputFileHeader, KmlOpening)
{
    CRynex layout;
    CQOutput& out = layout.header.output;
    out.headerMode = 3;
    out.prefix = "P,";
    out.checksumKind = 1;
    out.fileNamePattern = "track_#S.KML";
    // The colour keeps red in its low byte, and KML writes alpha, blue, green, red, so opaque red
    // becomes FF0000FF.
    layout.header.exportSettings.penRgb = 0x0000FF; // red
    layout.header.exportSettings.penWidth = 3;
    std::vector<std::unique_ptr<CRynexItem>> owned;
    owned.push_back(MakeItem("Time"));
    std::vector<CRynexItem*> items{owned[0].get()};
    const std::string text = BuildOutputFileHeader(layout, items);
    EXPECT_EQ(text.find("P,"), std::string::npos);
    // The name element has a fixed place and length, with 50 blanks for the name, so another
    // element of the same length can take its place without moving the text after it.
    EXPECT_EQ(text.substr(kKmlNameOffset, kKmlNameLength), "<name>" + std::string(50, ' ') + "</name>");
    EXPECT_NE(text.find("<color>FF0000FF</color><width>3</width>"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 11), "*Checksum\r\n");

    out.fileNamePattern = "track.txt";
    out.checksumKind = 0;
    EXPECT_EQ(BuildOutputFileHeader(layout, items), "\r\n");

    // The escaped name takes 7 of the 50 characters, and the other 43 follow the closing tag as
    // blanks. A longer name is cut to keep the length.
    EXPECT_EQ(BuildKmlNameElement("A&B"), "<name>A&amp;B</name>" + std::string(43, ' '));
    EXPECT_EQ(BuildKmlNameElement(std::string(80, 'x')).size(), kKmlNameLength);
}
