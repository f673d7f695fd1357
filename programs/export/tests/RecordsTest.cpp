#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/Checksum.h"
#include "layout/ItemCatalogue.h"
#include "programs/export/engine/CDiaProgress.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/ComposeRecord.h"
#include "programs/export/engine/LayoutFileHeader.h"
#include "programs/export/engine/OgpHeader.h"

namespace {

// An export object with general comment items holding the given texts.
struct Record {
  CRynexExport object;
  explicit Record(std::initializer_list<const char*> values) {
    for (const char* v : values) {
      auto item = std::make_unique<CRynexItem>(68, nullptr);
      item->valueText = v;
      object.layout.AddItem(std::move(item));
    }
    object.layout.CollectOutputItems(object.recordItems);
    CQOutput& out = object.Output();
    out.prefix = "$";
    out.delimiter = ",";
    out.terminator = 1;
    out.checksumKind = 0;
  }
};

}  // namespace

TEST(RecordComposition, PrefixFieldsDelimitersAndTerminator) {
  Record r({"A", "B", "C"});
  EXPECT_EQ(ComposeRecord(r.object), "$A,B,C\r\n");
  r.object.recordItems.back()->flags |= CRynexItem::FlagHidden;  // no trailing delimiter
  EXPECT_EQ(ComposeRecord(r.object), "$A,B\r\n");
  r.object.recordItems.clear();
  EXPECT_EQ(ComposeRecord(r.object), "$\r\n");
  Record nmea({"GPX", "1"});
  nmea.object.Output().checksumKind = 1;
  const std::string line = ComposeRecord(nmea.object);
  EXPECT_TRUE(IsNmeaChecksumValid(line)) << line;
}

// The line is written into room made for it, each piece by copies that
// depend on its length: fields and delimiters of every length from empty
// to past 16, hidden items and line breaks among them (a hidden item next
// to a break too), against the record joined piece by piece.
TEST(RecordComposition, PiecesOfEveryLengthAreJoinedWhole) {
  const auto textOf = [](std::size_t length, char first) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += static_cast<char>(first + k % 26);
    return text;
  };
  for (const std::size_t delimiterLength : {0, 1, 2, 3, 4, 7, 8, 9, 16, 17, 30}) {
    Record r({});
    CQOutput& out = r.object.Output();
    out.prefix = textOf(delimiterLength + 5, 'P');
    out.delimiter = textOf(delimiterLength, 'a');
    for (std::size_t length = 0; length <= 40; ++length) {
      auto item = std::make_unique<CRynexItem>(68, nullptr);
      item->valueText = textOf(length, 'A');
      if (length % 5 == 3) item->property.textFormat->type = 4;
      r.object.layout.AddItem(std::move(item));
    }
    r.object.layout.CollectOutputItems(r.object.recordItems);
    for (std::size_t k = 0; k < r.object.recordItems.size(); ++k)
      if (k % 7 == 2 || k == r.object.recordItems.size() - 1) r.object.recordItems[k]->flags |= CRynexItem::FlagHidden;
    // The rule: a delimiter between two visible neighbours unless the
    // item or the one after it in the list (hidden or not) breaks the line.
    const auto& items = r.object.recordItems;
    const auto breaks = [](const CRynexItem* item) { return item->property.textFormat->type == 4; };
    std::size_t last = 0;
    for (std::size_t k = 0; k < items.size(); ++k)
      if (!(items[k]->flags & CRynexItem::FlagHidden)) last = k;
    std::string expected = out.prefix;
    for (std::size_t k = 0; k <= last; ++k) {
      if (items[k]->flags & CRynexItem::FlagHidden) continue;
      expected += items[k]->valueText;
      if (k < last && !breaks(items[k]) && !breaks(items[k + 1])) expected += out.delimiter;
    }
    expected += "\r\n";
    std::string reused(3, 'x');  // the room of the record before is reused
    ComposeRecord(r.object, reused, nullptr);
    EXPECT_EQ(reused, expected) << "delimiter of " << delimiterLength;
    EXPECT_EQ(ComposeRecord(r.object), expected) << "delimiter of " << delimiterLength;
  }
}

TEST(RecordComposition, ALineBreakItemTakesNoDelimiters) {
  Record r({"A", "B"});
  auto lineBreak = std::make_unique<CRynexItem>(68, nullptr);
  lineBreak->property.textFormat->type = 4;
  lineBreak->valueText = "\r\n";
  CRynexItem* raw = lineBreak.get();
  r.object.layout.AddItem(std::move(lineBreak));
  auto last = std::make_unique<CRynexItem>(68, nullptr);
  last->valueText = "C";
  r.object.layout.AddItem(std::move(last));
  r.object.layout.CollectOutputItems(r.object.recordItems);
  ASSERT_EQ(r.object.recordItems[2], raw);
  EXPECT_EQ(ComposeRecord(r.object), "$A,B\r\nC\r\n");
}

// Texts of the layout's 8-bit set reach the file as UTF-8, under the
// checksum of the bytes written; bytes a binary text gives by their codes
// stay bytes.
TEST(RecordComposition, TypedTextsBecomeUtf8AndCodedBytesStay) {
  Record r({"x\xE9"});
  r.object.Output().prefix = "$\xB0,";
  r.object.Output().checksumKind = 1;
  auto coded = std::make_unique<CRynexItem>(68, nullptr);
  coded->property.textFormat->type = 3;
  coded->valueText = "\xFF\xB0";
  r.object.layout.AddItem(std::move(coded));
  r.object.layout.CollectOutputItems(r.object.recordItems);
  const std::string body = "\xC2\xB0,x\xC3\xA9,\xFF\xB0";
  unsigned sum = 0;
  for (const unsigned char c : body) sum ^= c;
  char hex[4];
  std::snprintf(hex, sizeof hex, "*%02X", sum);
  EXPECT_EQ(ComposeRecord(r.object), "$" + body + hex + "\r\n");
}

// The first record of a file carries the header, but its checksum covers
// the record alone; the pending flag is cleared so the header comes once.
TEST(RecordComposition, HeaderOnceAndOutsideTheChecksum) {
  for (int mode : {1, 2}) {
    Record r({"GPX", "1"});
    CQOutput& out = r.object.Output();
    out.checksumKind = 1;
    out.headerMode = mode;
    out.headerPending = 1;
    const std::string first = ComposeRecord(r.object);
    EXPECT_EQ(out.headerPending, 0);
    const std::string second = ComposeRecord(r.object);
    ASSERT_GT(first.size(), second.size());
    EXPECT_EQ(first.substr(first.size() - second.size()), second) << mode;
    EXPECT_TRUE(IsNmeaChecksumValid(second)) << second;
  }
  Record kml({"4.5,52.1,0"});
  kml.object.Output().headerMode = 3;
  kml.object.Output().fileNamePattern = "#S.kml";
  kml.object.Output().headerPending = 1;
  std::int64_t nameAt = -1;
  const std::string header = ComposeRecord(kml.object, &nameAt);
  EXPECT_EQ(header.rfind("<?xml", 0), 0u);
  ASSERT_GT(nameAt, 0);
  EXPECT_EQ(header.substr(static_cast<std::size_t>(nameAt), kKmlNameFieldSize),
            "<name>" + std::string(50, ' ') + "</name>");
  EXPECT_EQ(ComposeRecord(kml.object).find("<?xml"), std::string::npos);
}

// The name field moves with the pen's texts before it: a two-digit width
// puts it one byte later than a fixed offset would expect.
TEST(KmlName, TheFieldIsWhereTheHeaderPutIt) {
  for (int width : {3, 12}) {
    Record kml({"x"});
    kml.object.Output().headerMode = 3;
    kml.object.Output().fileNamePattern = "#S.kml";
    kml.object.layout.header.exportSettings.penWidth = width;
    const LayoutFileHeader header = BuildLayoutFileHeader(kml.object);
    ASSERT_GT(header.kmlNameAt, 0) << width;
    EXPECT_EQ(header.text.substr(static_cast<std::size_t>(header.kmlNameAt), 6), "<name>") << width;
  }
}

TEST(KmlName, CutToFiftyBytesOnACharacterBoundaryAndPaddedTo63) {
  const std::string sixty(60, 'x');
  const std::string field = KmlNameField(sixty);
  EXPECT_EQ(field.size(), 63u);
  EXPECT_EQ(field, "<name>" + std::string(50, 'x') + "</name>");
  EXPECT_EQ(KmlNameField("abc"), "<name>abc</name>" + std::string(47, ' '));
  // 49 ASCII bytes and a two-byte letter: the letter does not fit.
  const std::string utf8 = std::string(49, 'a') + "\xC3\xA9" + "zz";
  EXPECT_EQ(KmlNameField(utf8), "<name>" + std::string(49, 'a') + "</name>" + std::string(1, ' '));
  EXPECT_EQ(KmlNameField("a&b"), "<name>a&amp;b</name>" + std::string(43, ' '));
}

TEST(OgpNames, SplitRecordingPartsShareOneName) {
  EXPECT_EQ(OgpNamePath("/d/LineA-00001.db"), "/d/Line.db");
  EXPECT_EQ(OgpNamePath("/d/A-1.db"), "/d/A-1.db");
  EXPECT_EQ(OgpNamePath("LineA-0001.db"), "LineA-0001.db");
}

TEST(OgpHeaderTexts, UnitCodesSanitisingAndCreationTime) {
  EXPECT_EQ(OgpLinearUnitCode(1.0), "9001");
  EXPECT_EQ(OgpLinearUnitCode(0.3048), "9002");
  EXPECT_EQ(OgpLinearUnitCode(0.304800609601219), "9003");
  EXPECT_EQ(OgpLinearUnitCode(std::nextafter(0.3048, 1.0)), "");
  EXPECT_EQ(SanitizeOgpText("a,b;c:d&e"), "a_b_c_d_e");
  // The seconds once, with six decimals.
  EXPECT_EQ(FormatOgpCreationTime(CKVETime::FromDateTime(2026, 12, 17, 9, 5, 7.25)), "2026:12:17,09:05:07.250000");
}

TEST(OgpHeaderTexts, RecordsOfAP2HeaderWithoutDatabase) {
  OgpHeaderInput in;
  in.kind = 1;
  in.fileName = "SAMPLE.P211";
  in.productName = "Tarnik";
  in.creationTime = CKVETime::FromDateTime(2026, 12, 17, 9, 5, 7.0);
  const std::string text = BuildOgpHeader(in);
  EXPECT_EQ(text.rfind("OGP,OGP P2,2,1.1,1,2026:12:17,09:05:07.000000,SAMPLE.P211,\r\n", 0), 0u);
  EXPECT_NE(text.find("HC,1,0,0,Reference Systems Summary                         ,5,1,0,0\r\n"), std::string::npos);
  EXPECT_NE(text.find("HC,2,0,0,Survey Configuration                              ,1,,0,1,\r\n"), std::string::npos);
  EXPECT_EQ(text.find("HC,2,3"), std::string::npos);
  EXPECT_NE(text.find("H2,5,4,0,,,\r\nH2,5,5,0,,,\r\n"), std::string::npos);
}

TEST(Progress, PercentTextsAndBars) {
  EXPECT_EQ(ProgressPercentText(99.6), "100 %");
  CDiaProgress p;
  p.SetUpperProgress(1000, 996, false);
  EXPECT_EQ(p.Upper().position, 99);
  EXPECT_EQ(p.Upper().percentText, "100 %");
  p.SetLowerProgress(0, 0, false);
  EXPECT_EQ(p.Lower().percentText, "100 %");
  p.SetLowerProgress(0, 3, false);
  EXPECT_EQ(p.Lower().percentText, "0 %");
  p.SetLowerProgress(1000, 4, true);   // position 0 as before: unchanged
  EXPECT_EQ(p.Lower().percentText, "0 %");
  p.SetLowerProgress(1000, 4, false);
  EXPECT_EQ(p.Lower().percentText, "0 %");
  CDiaProgress listOnly(CDiaProgress::FeatureList | CDiaProgress::FeatureButton);
  EXPECT_FALSE(listOnly.SetUpperProgress(1, 1, false));
  EXPECT_FALSE(listOnly.SetUpperText("x"));
  EXPECT_TRUE(listOnly.AddLine("line"));
  EXPECT_FALSE(listOnly.CheckCancel(false));
  listOnly.OnCancel();
  EXPECT_TRUE(listOnly.CheckCancel(true));
  EXPECT_FALSE(listOnly.CheckCancel(false));
  std::string text;
  listOnly.GetListText(text);
  EXPECT_EQ(text, "line\r\n");
}

// The lines an OGP results record keeps are those the line-by-line copy it
// replaced kept: the filter works in place, so a line moved over a dropped
// one, a last line without a line feed and carriage returns are its edges.
TEST(RecordComposition, AnOgpResultsRecordKeepsItsDataLinesInPlace) {
  const auto copied = [](const std::string& text) {
    std::string kept;
    std::size_t from = 0;
    while (from <= text.size()) {
      std::size_t to = text.find('\n', from);
      if (to == std::string::npos) to = text.size();
      const std::string piece = text.substr(from, to - from);
      if (piece.size() > 8 && piece.find("NO_DATA") == std::string::npos) kept += piece + "\n";
      from = to + 1;
    }
    return kept;
  };
  const std::string cases[] = {
      "",
      "\n\n",
      "T2,5,4,0,1,17.14\n",
      "T2,5,4,0,1,17.14",                                    // no line feed after the last line
      "T2,5,5,0,NO_DATA,NO_DATA\nT2,5,4,0,1,17.14\n",       // moved over a dropped line
      "T2,5,5,0,NO_DATA\r\nT2,5,4,0,1,17.14\r\nT2,5,6,0,NO_DATA\r\nT2,5,7,0,2,3\r\n",
      "12345678\n123456789\n",                               // 8 characters are too few
      "T2,5,5,0,NO_DATA\nT2,5,4,0,1,17.14",                 // moved, and no line feed
      "short\nT2,5,4,0,1,17.14\n\nT2,5,4,0,2,18.00\nNO_DATA,NO_DATA,1\n",
  };
  for (const std::string& text : cases) {
    std::string kept = text;
    KeepDataLines(kept);
    EXPECT_EQ(kept, copied(text)) << text;
  }
}
