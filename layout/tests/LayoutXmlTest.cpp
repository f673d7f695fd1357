/*
 * Saves layouts with CRynexXml, loads them again and compares both the text and the values; other
 * tests load hand-written files that are old, odd, damaged or spelled differently. FillRichLayout
 * supplies the content for the round trips, and the tests reach into it by position, so its order
 * of items is part of what they check. Load takes the kind it expects, or -1 for whatever kind the
 * file states. Failures show up as a false result with text in messages_, while doubtful values in
 * a file that does load are listed by GetLoadWarnings.
 */
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutFolders.h"
#include "layout/tests/LayoutFileFixture.h"
#include "core/MessageNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Path, Read, Write and the collected messages_ come from the base fixture.
class LayoutXml : public LayoutFileFixture
{
protected:
    LayoutXml() : LayoutFileFixture("kve_layout_xml_") {}
};

// The text of one element's start tag (the first element with that tag).
std::string StartTag(const std::string& doc, const std::string& tag)
{
    // The space after the tag keeps "Item" from matching "<Items>". A tag without attributes is
    // found by the second search, in its "/>" form.
    const std::size_t at = doc.find("<" + tag + " ");
    const std::size_t at2 = doc.find("<" + tag + "/>");
    // npos is the largest size_t, so the minimum picks whichever search succeeded and is npos only
    // when both failed. The empty string returned then is how the tests recognise an absent
    // element.
    const std::size_t start = std::min(at, at2);
    if (start == std::string::npos)
        return {};
    // The tag ends at the first '>', so a value holding a raw '>' would cut it short.
    return doc.substr(start, doc.find('>', start) + 1 - start);
}

// A layout of the kind with settings off their defaults wherever the file
// stores them.
void FillRichLayout(CRynex& layout, int kind)
{
    CRynexHeader& h = layout.header;
    h.kind = kind;
    // Holds each character that needs escaping in a double-quoted attribute, and a byte above 127
    // that must pass through ISO-8859-1 as it is.
    h.name = "Rich \xB0 <&> \"layout\"";
    h.information = "line one\tand two";
    h.SetReadonly(3);
    CQOutput& out = h.output;
    out.SetEnabledValue(3);
    out.triggerKind = 2;
    out.nodeId = 4;
    out.adjustmentId = 5;
    // Ids and update counts belong together by position. The ids are given in ascending order
    // without a repeat, the form in which the reader delivers them.
    out.systemIds = {7, 9};
    out.systemUpdates = {2, 3};
    out.event = 0x41;
    out.prefix = std::string("\x01") + "GPGGA\t";
    out.delimiter = ",\xB0";
    out.checksumKind = 3;
    out.terminator = 4;
    out.outputFlags |= CQOutput::FlagOverwrite | CQOutput::FlagStaticFileName | CQOutput::FlagUseCrsFile;
    // Cleared instead of set, because UTC file time is the default, as the fresh layout's
    // Filetime="UTC" shows.
    out.outputFlags &= ~CQOutput::FlagUtcFileTime;
    out.headerMode = 2;
    out.fileNamePattern = "#X_%Y%m%d.txt";
    out.transferMode = 2;
    out.transferFolder = "\\\\server\\share";
    // Written as type JSON, which is the reason an export layout gives one warning when it is read
    // back.
    out.outputType = 1;
    out.crsFileName = "crs.prj";
    if (kind == LayoutKindExport)
    {
        out.updateRate = 2.5;
        h.exportSettings.flags = 3;
        h.exportSettings.penWidth = 5;
        h.exportSettings.penS52 = 4;
        h.exportSettings.penRgb = 0x123456;
    }
    h.display.SetAlignValues(2);
    h.display.fontName = "Courier";
    h.display.fontSize = 12;
    h.display.backS52 = 3;
    h.controller.style = 3;

    // The tests rely on the positions that follow: 0 is this text, 1 the time, 2 the group with
    // the height as its sub-item 1. Insert new items behind these, or change the indexes in the
    // tests too.
    auto comment = std::make_unique<CRynexItem>(24);
    comment->SetValueText("survey of the \"north\" & <south>");
    comment->noDataText = "-";
    layout.AddItem(std::move(comment));

    auto time = std::make_unique<CRynexItem>(71);
    time->order = 1;
    time->property.SetZoneText("UD");
    time->property.SetTimeOffsetText("-3600.5");
    time->property.SetTimeAccuracy(0);
    time->property.SetFormatTypeByShortName("UD");
    time->property.SetFormatSpecifier("%Y-%m-%d %H:%M:%S.%ss");
    layout.AddItem(std::move(time));

    auto group = std::make_unique<CRynexItem>(241);
    group->sourceIds[CRynexItem::SlotSystem1] = 12;
    group->sourceIds[CRynexItem::SlotNode1] = 3;
    group->sourceIds[CRynexItem::SlotStrategy] = 2;
    group->idList = "1,2,5";
    group->index = 1;
    group->property.staleAge = 5;
    group->property.staleText = "#V?";
    group->property.staleMode = 2;
    CRynex* owner = &layout;
    // The group is added to the layout only after its sub-items are in place, so its future index
    // is the present item count: two items are in, and parentIndex becomes 2. Once the group has
    // been moved into the layout this lambda must not be called again, since the pointer it uses
    // is then null.
    auto sub = [&](int id) -> CRynexItem& {
        auto item = std::make_unique<CRynexItem>(id);
        item->parentIndex = owner->GetItemCount();
        return group->AddSubItem(std::move(item));
    };
    CRynexItem& lat = sub(248);
    lat.order = 2;
    lat.property.geoFormat->type = CRynexGeoFormat::TypeUserDefined;
    lat.property.SetFormatSpecifier("#0dd.dddd #h");
    CRynexItem& height = sub(250);
    height.order = 3;
    height.property.SetUnitByName("Feet");
    height.property.SetHeightReferenceText("Geoid Model Level");
    // Four operators separated by commas, with none, one or two arguments; the round trip counts
    // them.
    height.property.nrFormat->SetOperatorText("ADD 2.5,MUL 1000 7,MIN 10,ABS");
    // The translator is reached through a pointer on the next line, so this call comes first.
    // Together the two lines give the height two rules.
    height.property.AddTranslation("0", "ZERO", 4, 0x008000);
    height.property.translator->AddRuleFields(3, "10", "HIGH", -1, 255);
    height.property.flags |= CRynexProperty::FlagDeskew | CRynexProperty::FlagApplyCmO |
                             CRynexProperty::FlagRotationXyz | CRynexProperty::FlagHeadingLine;
    CRynexItem& mode = sub(259);
    mode.property.nrFormat->SetMask("%04d");
    mode.property.nrFormat->type = 7;
    layout.AddItem(std::move(group));

    auto usbl = std::make_unique<CRynexItem>(293);
    // Item 293 with the slant range flag is what the name "USBL Slant Range" reads as, so the name
    // has to carry both the id and the flag.
    usbl->property.flags |= CRynexProperty::FlagSlantRange | CRynexProperty::FlagReferenceTrue;
    usbl->property.parameter = 3;
    usbl->property.layer = 2;
    usbl->property.attribute = 1;
    usbl->property.level = 4;
    layout.AddItem(std::move(usbl));

    auto grid = std::make_unique<CRynexItem>(708);
    // Backslashes in a file name must come back as they are, unlike those in a prefix, where they
    // begin escapes such as \CR.
    grid->property.fileName = "C:\\Grids\\area.grd";
    layout.AddItem(std::move(grid));

    auto file = std::make_unique<CRynexItem>(77);
    file->property.textFormat->flags |= CRynexTextFormat::FlagFullPath;
    file->property.textFormat->type = CRynexTextFormat::TypeUserDefined;
    file->property.textFormat->mask = "[%-10s]";
    layout.AddItem(std::move(file));

    if (kind == LayoutKindDisplay || kind == LayoutKindController)
    {
        // Covers the items added so far and their sub-items. Items added later, here or by a
        // caller, need their own SetViewFlags call.
        for (auto& item : layout.items)
        {
            item->SetViewFlags(kind == LayoutKindDisplay ? 0x111 : 0x444);
            for (auto& s : item->subItems)
                s->SetViewFlags(kind == LayoutKindDisplay ? 0x111 : 0x444);
        }
        // Item 1 is the time. Its viewProperty is a pointer and is used only after the loop above
        // has set the view flags.
        CRynexViewProperty& v = *layout.items[1]->property.viewProperty;
        v.row = 2;
        v.column = 3;
        v.fontRgb = 0xFF;
        v.fontS52 = 6;
        if (kind == LayoutKindDisplay)
        {
            // Replaces the 0x111 of the loop, so that one item of a display differs from the
            // others.
            v.viewFlags = 0x444;
            v.fontName = "Arial";
            v.fontSize = 30;
            v.fontProperty = 3;
            v.viewType = 6;
            v.viewSpecifier = "#V #u";
            v.staleS52 = 7;
            v.staleRgb = 0xAA;
            auto background = std::make_unique<CRynexItem>(69);
            background->SetViewFlags(0x111);
            background->property.viewProperty->graphicType = 1;
            background->property.viewProperty->lineType = 2;
            background->property.viewProperty->penWidth = 4;
            layout.AddItem(std::move(background));
            // A second item 69, this time with a picture file in place of the drawn shape, so that
            // both uses of the id are stored.
            auto picture = std::make_unique<CRynexItem>(69);
            picture->SetViewFlags(0x111);
            picture->property.fileName = "chart.png";
            picture->property.viewProperty->brightness = 70;
            layout.AddItem(std::move(picture));
        }
    }
}

} // namespace

TEST_F(LayoutXml, FreshExportLayoutWritesOnlyWhatDiffersFromDefaults)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindExport;
    layout.AddItem(std::make_unique<CRynexItem>(70));
    ASSERT_TRUE(layout.Save(Path("fresh.xml")));
    const std::string doc = Read(Path("fresh.xml"));
    // rfind with position 0 can match only at the start, so this checks that the file begins with
    // the declaration.
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n", 0), 0u);
    EXPECT_EQ(StartTag(doc, "Output"),
              "<Output Enabled=\"-1\" Trigger=\"Time\" NodeId1=\"0\" AdjId1=\"0\" SysId1=\"0\" Update=\"1\" "
              "UpdateRate=\"1.00\" Filename=\"#S.txt\" Filetime=\"UTC\" Type=\"ASCII\"/>");
    EXPECT_EQ(StartTag(doc, "Export"), "<Export/>");
    // The test gives the item no uid; the 1 is there by the time it is written.
    EXPECT_EQ(StartTag(doc, "Item"), "<Item Id=\"Counter\" uid=\"1\" StrategyId=\"-1\" Format=\"0\"/>");
    // "<Layout " is eight characters long, so position 8 makes Name the first attribute. The
    // header had no name, and the file name without its extension took its place.
    EXPECT_EQ(StartTag(doc, "Layout").find("Name=\"fresh\""), 8u) << "named after the file";
    EXPECT_EQ(layout.header.filePath, Path("fresh.xml"));
    // A successful save notes the path in the header and marks the layout as unmodified.
    EXPECT_EQ(layout.header.modified, 0);
}

TEST_F(LayoutXml, DisplayAndLogFileHeaders)
{
    CRynexXml display;
    display.header.kind = LayoutKindDisplay;
    ASSERT_TRUE(display.Save(Path("display.xml")));
    EXPECT_EQ(StartTag(Read(Path("display.xml")), "Display"), "<Display ColorMode=\"RGB\" AlignValues=\"1\"/>");
    CRynexXml log;
    log.header.kind = LayoutKindLogFile;
    ASSERT_TRUE(log.Save(Path("log.xml")));
    // A log file layout has neither element, for which StartTag gives an empty string.
    EXPECT_EQ(StartTag(Read(Path("log.xml")), "Display"), "");
    EXPECT_EQ(StartTag(Read(Path("log.xml")), "Export"), "");

    CRynexXml back;
    ASSERT_TRUE(back.Load(Path("display.xml"), LayoutKindDisplay));
    EXPECT_EQ(back.header.display.flags, display.header.display.flags);
}

TEST_F(LayoutXml, RoundTripOfEveryKindIsIdenticalAndWellFormed)
{
    // Counts on the layout kinds being numbered from 0 to 4 without a gap.
    for (int kind = 0; kind <= 4; ++kind)
    {
        CRynexXml layout;
        FillRichLayout(layout, kind);
        const std::string first = Path("kind" + std::to_string(kind) + "a.xml");
        const std::string second = Path("kind" + std::to_string(kind) + "b.xml");
        ASSERT_TRUE(layout.Save(first)) << kind;
        CRynexXml loaded;
        ASSERT_TRUE(loaded.Load(first, kind)) << kind;
        // What the writer writes the reader knows: no warning but the one
        // that an export writes no JSON.
        const std::vector<std::string>& warnings = loaded.GetLoadWarnings();
        EXPECT_EQ(warnings.size(), kind == LayoutKindExport ? 1u : 0u) << kind;
        for (const std::string& warning : warnings)
            EXPECT_NE(warning.find("Type \"JSON\" is not written by an export"), std::string::npos) << warning;
        // Saving the loaded layout under a second name may not alter a byte. The header has a name
        // of its own, so the differing file names do not get into the text.
        ASSERT_TRUE(loaded.Save(second)) << kind;
        std::string a = Read(first);
        std::string b = Read(second);
        EXPECT_EQ(a, b) << "kind " << kind;
        // Needs xmllint on the search path; without it the command returns a nonzero status and
        // the test fails.
        const std::string lint = "xmllint --noout " + first + " 2>&1";
        EXPECT_EQ(std::system(lint.c_str()), 0) << kind;

        // The values themselves came back, not only their text.
        const CRynexItem& height = *loaded.GetItem(2)->GetSubItem(1);
        // Sub-item 1 of item 2 is the height from FillRichLayout: "Feet" is unit 5, the operator
        // text has four entries, and two translations were added.
        EXPECT_EQ(height.property.unitType, 5);
        EXPECT_EQ(height.property.nrFormat->operators.size(), 4u);
        EXPECT_EQ(height.property.translator->GetRuleCount(), 2);
        // For a controller layout the output strings are not compared one by one; the equal texts
        // above are the check there.
        if (kind != LayoutKindController)
        {
            EXPECT_EQ(loaded.header.output.prefix, std::string("\x01") + "GPGGA\t");
            EXPECT_EQ(loaded.header.output.delimiter, ",\xB0");
            EXPECT_EQ(loaded.header.output.transferFolder, "\\\\server\\share");
        }
        EXPECT_EQ(loaded.header.name, "Rich \xB0 <&> \"layout\"");
        EXPECT_EQ(loaded.GetItem(0)->GetValueText(), "survey of the \"north\" & <south>");
        EXPECT_EQ(loaded.GetItem(2)->sourceIds[CRynexItem::SlotStrategy], 2);
        EXPECT_EQ(loaded.GetItem(2)->GetSubItem(0)->parentIndex, 2);
    }
}

// Every item of the catalogue, as the editor adds it, in a layout of
// every kind loads without a warning: its default format and mask are
// ones the reader knows and the formatter can apply.
TEST_F(LayoutXml, EveryCatalogueItemLoadsWithoutAWarning)
{
    for (int kind = 0; kind <= 4; ++kind)
    {
        CRynexXml layout;
        layout.header.kind = kind;
        // Ids without type flags are passed over, as the catalogue range has numbers that stand
        // for no item.
        for (int id = 0; id < kItemCatalogueEnd; ++id)
            if (GetItemTypeFlags(id) != 0)
                layout.AddItem(std::make_unique<CRynexItem>(id, nullptr));
        const std::string path = Path("catalogue" + std::to_string(kind) + ".xml");
        ASSERT_TRUE(layout.Save(path)) << kind;
        CRynexXml loaded;
        ASSERT_TRUE(loaded.Load(path, kind)) << kind;
        // Compared with an empty list instead of by size, so that a failure prints the warnings
        // themselves.
        EXPECT_EQ(loaded.GetLoadWarnings(), std::vector<std::string>()) << kind;
    }
}

TEST_F(LayoutXml, ExpectedKind)
{
    CRynexXml driver;
    driver.header.kind = LayoutKindDriver;
    driver.header.output.updateRate = 7; // not stored for drivers
    ASSERT_TRUE(driver.Save(Path("driver.xml")));
    CRynexXml back;
    // The file is readable, but a driver layout does not satisfy a request for an export. With -1
    // the same file loads.
    EXPECT_FALSE(back.Load(Path("driver.xml"), LayoutKindExport));
    EXPECT_TRUE(back.Load(Path("driver.xml"), -1));
    // The rate of 7 never reached the file, so the reader leaves the default of 1.
    EXPECT_EQ(back.header.output.updateRate, 1.0);
    EXPECT_EQ(StartTag(Read(Path("driver.xml")), "Output").find("Filename"), std::string::npos);
}

TEST_F(LayoutXml, ReadingOlderAndOddFiles)
{
    Write(Path("odd.xml"),
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
          "<tbl_Generic><Created TOVRa=\"8.1\"/>"
          "<Item Id=\"Vessel Name\"/>" // before the layout: ignored
          "<Layout Name=\"old\" Version=\"ABC\"><Header Mode=\"export\" Prefix=\"\\STX$\" Checksum=\"1\">"
          "<Output Enabled=\"2\" SysId1=\"5 3 5 0\" Update=\"1 2 3 4\" UpdateRate=\"abc\" Folder=\"/no/such/folder\"/>"
          "</Header><Items>"
          "<SubItem Id=\"Vessel Id\"/>" // no top-level item yet: dropped
          "<Item Id=\"Vessel\" uid=\"4\"><SubItem Id=\"Vessel Name\" uid=\"4\"><SubItem Id=\"vessel id\" uid=\"9\"/>"
          "</SubItem></Item>"
          "<Item Id=\"Some Future Item\" uid=\"9\" Orientation=\"COG\" Offset=\"ud\"/>"
          "<Item Id=\"USBL Slant Range\" Translator=\"a,b:x,c:y\" TranslatorInput0=\"q\"/>"
          "<Item Id=\"SBE Status Flag\" TranslatorCount=\"2000000000\" TranslatorInput0=\"1\" TranslatorOutput0=\"ON\" "
          "TranslatorInput1=\"0\" TranslatorOutput1=\"OFF\" Operator=\"MIN 2000000000\"/>"
          "</Items></Layout></tbl_Generic>\r\n");
    CRynexXml layout;
    ASSERT_TRUE(layout.Load(Path("odd.xml"), LayoutKindExport));
    EXPECT_EQ(layout.creation[CRynex::CreatedFamilyVersion], "8.1");
    EXPECT_EQ(layout.header.version, "abc");
    // Prefix and Checksum stand on the Header element in this file, not on Output, and are still
    // taken. The escape \STX becomes the byte 2.
    EXPECT_EQ(layout.header.output.prefix, "\x02$");
    EXPECT_EQ(layout.header.output.checksumKind, 1);
    // From "5 3 5 0" the 0 and the repeated 5 are dropped and the rest is sorted. The updates "1 2
    // 3 4" follow their ids: 3 has 2, and 5 has 3 from its second mention, which replaces the 1 of
    // the first.
    EXPECT_EQ(layout.header.output.GetSystemIdsText(), "3 5");
    EXPECT_EQ(layout.header.output.GetUpdatesText(), "2 3");
    // Text that is no number gives 0, not the default of 1 that a missing attribute would leave.
    EXPECT_EQ(layout.header.output.updateRate, 0.0) << "atof rules";
    EXPECT_EQ(layout.header.output.GetEnabledValue(), 2);
    // The item ahead of the layout and the sub-item without a parent are not among the four.
    ASSERT_EQ(layout.GetItemCount(), 4);
    EXPECT_EQ(layout.GetItem(0)->GetSubItemCount(), 2) << "nested sub-items join the top-level item";
    std::set<int> uids;
    for (const auto& item : layout.items)
    {
        uids.insert(item->uid);
        for (const auto& sub : item->subItems)
            uids.insert(sub->uid);
    }
    // Four top-level items and two sub-items. The file uses 4 twice and 9 twice and leaves two
    // items without a uid, so the loader has to hand out new ones.
    EXPECT_EQ(uids.size(), 6u) << "uids are unique after loading";
    EXPECT_EQ(layout.GetItem(1)->itemId, -1);
    EXPECT_EQ(layout.GetItem(1)->GetStoredName(), "Some Future Item");
    EXPECT_EQ(layout.GetItem(2)->itemId, 293);
    EXPECT_NE(layout.GetItem(2)->property.flags & CRynexProperty::FlagSlantRange, 0u);
    // The single Translator attribute gives two rules, and the TranslatorInput0 beside it, which
    // has no count, does not raise the number.
    EXPECT_EQ(layout.GetItem(2)->property.translator->GetRuleCount(), 2);
    EXPECT_EQ(layout.GetItem(3)->property.translator->GetRuleCount(), 2) << "the rules the element names below the count";
    // A window of 2000000000 values is cut to 100000, and the file still loads.
    EXPECT_EQ(layout.GetItem(3)->property.nrFormat->operators[0].WindowLength(), 100000);
    EXPECT_FALSE(messages_.empty()) << "the capped window is reported";

    ASSERT_TRUE(layout.Save(Path("odd-saved.xml")));
    EXPECT_NE(Read(Path("odd-saved.xml")).find("Id=\"Some Future Item\""), std::string::npos)
        << "unknown names are written back unchanged";
}

TEST_F(LayoutXml, OrientationAndReferenceOnReading)
{
    Write(Path("flags.xml"), "<tbl_Generic><Layout><Header Mode=\"Export\"/><Items>"
                             "<Item Id=\"Mainline SOL Bearing\" Orientation=\"Line\"/>"
                             "</Items></Layout></tbl_Generic>");
    CRynexXml layout;
    ASSERT_TRUE(layout.Load(Path("flags.xml"), -1));
    CRynexItem& item = *layout.GetItem(0);
    EXPECT_EQ(item.property.GetOrientationText(), "Line");
    item.property.flags |= CRynexProperty::FlagReferenceTrue;
    ASSERT_TRUE(layout.Save(Path("flags2.xml")));
    // Both attributes must be in the text: erase throws when find returns npos, so a writer that
    // left one out fails the test and does not pass it unnoticed.
    std::string doc = Read(Path("flags2.xml"));
    // Drop both attributes: the orientation goes, the reference stays.
    for (const char* attribute : {" Orientation=\"Line\"", " Reference=\"True\""})
        doc.erase(doc.find(attribute), std::string(attribute).size());
    Write(Path("flags3.xml"), doc);
    // Loaded into a new layout, so the flags set on the first one have no influence. Without the
    // attributes the orientation is "Hdg" and the reference flag is clear.
    CRynexXml back;
    ASSERT_TRUE(back.Load(Path("flags3.xml"), -1));
    EXPECT_EQ(back.GetItem(0)->property.GetOrientationText(), "Hdg");
    EXPECT_EQ(back.GetItem(0)->property.flags & CRynexProperty::FlagReferenceTrue, 0u)
        << "the reader sets the item up afresh, so the flag is at its default";
}

TEST_F(LayoutXml, DamagedFilesFailWithAMessageNamingTheFile)
{
    Write(Path("broken.xml"), "<tbl_Generic><Layout>");
    // Two hundred zero bytes have the size of a file but no content. The third name, missing.xml,
    // is deliberately never written.
    Write(Path("zeros.xml"), std::string(200, '\0'));
    for (const char* name : {"broken.xml", "zeros.xml", "missing.xml"})
    {
        // Cleared on each pass, so that the count below means exactly one message per file.
        messages_.clear();
        CRynexXml layout;
        EXPECT_FALSE(layout.Load(Path(name), -1)) << name;
        ASSERT_EQ(messages_.size(), 1u) << name;
        EXPECT_NE(messages_[0].find(name), std::string::npos) << messages_[0];
    }
    CRynexXml layout;
    // Save does not create missing folders; it returns false.
    EXPECT_FALSE(layout.Save(Path("no/such/folder/x.xml")));
}

TEST_F(LayoutXml, CreationRecordIsKeptAndHeaderCanBeRewritten)
{
    CRynexXml layout;
    FillRichLayout(layout, LayoutKindExport);
    layout.creation[CRynex::CreatedDate] = "2001-02-03";
    ASSERT_TRUE(layout.Save(Path("h.xml")));
    // The second save goes over the first one's file and must keep the creation date.
    ASSERT_TRUE(layout.Save(Path("h.xml")));
    EXPECT_NE(Read(Path("h.xml")).find("<Created Date=\"2001-02-03\""), std::string::npos);

    // Taken after saving, so the copy holds the file path. SaveHeader has nothing else to find the
    // file by, since the object it is called on is empty.
    CRynexHeader header = layout.header;
    header.output.fileNamePattern = "renamed.txt";
    header.output.SetEnabledValue(1);
    CRynexXml other;
    ASSERT_TRUE(other.SaveHeader(header));
    CRynexXml back;
    ASSERT_TRUE(back.Load(Path("h.xml"), LayoutKindExport));
    EXPECT_EQ(back.header.output.fileNamePattern, "renamed.txt");
    EXPECT_EQ(back.header.output.GetEnabledValue(), 1);
    // Rewriting the header leaves the items in the file alone, although the saving object holds
    // none.
    EXPECT_EQ(back.GetItemCount(), layout.GetItemCount());
    EXPECT_EQ(std::system(("xmllint --noout " + Path("h.xml")).c_str()), 0);
}

TEST_F(LayoutXml, ListingControllerLayouts)
{
    const std::string common = Path("common");
    const char* before = std::getenv("KVE_COMMON_HOME");
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // getenv returned.
    const std::string previous = before ? before : "";
    setenv("KVE_COMMON_HOME", common.c_str(), 1);
    // Asking for the folder also creates it, below the shared home set above.
    const std::string folder = GetLayoutFolder(LayoutKindController, LayoutProject());
    EXPECT_EQ(folder, (fs::path(common) / "Documents" / "KVE" / "TOVRa" / "Settings").string());
    ASSERT_TRUE(fs::is_directory(folder)) << "created when missing";
    auto save = [&](const std::string& name, int kind) {
        CRynexXml layout;
        layout.header.kind = kind;
        ASSERT_TRUE(layout.Save(folder + "/" + name));
    };
    // Two controller layouts should be listed, one with its extension in capitals. The log file
    // layout, the text file and the broken XML should be passed over, the last without a message
    // about a layout file.
    save("c.XML", LayoutKindController);
    save("A.xml", LayoutKindLogFile);
    save("b.xml", LayoutKindController);
    Write(folder + "/d.txt", "not a layout");
    Write(folder + "/e.xml", "<not a layout");

    CRynexHeaderList list;
    // An entry left from before: the listing must replace the list's content, or the count would
    // be 3.
    list.headers.push_back(std::make_unique<CRynexHeader>());
    CRynexXml lister;
    messages_.clear();
    ASSERT_TRUE(lister.ListLayouts(LayoutKindController, list));
    for (const std::string& message : messages_)
        EXPECT_EQ(message.find("layout file"), std::string::npos) << message;
    ASSERT_EQ(list.GetCount(), 2);
    // Sorted by name, although c.XML was saved before b.xml.
    EXPECT_EQ(list.headers[0]->GetFilePath(), folder + "/b.xml");
    EXPECT_EQ(list.headers[1]->GetFilePath(), folder + "/c.XML");

    fs::remove_all(folder);
    fs::create_directories(folder);
    // An empty folder gives false and an emptied list, so the two earlier entries do not linger.
    EXPECT_FALSE(lister.ListLayouts(LayoutKindController, list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(GetLayoutFolder(9, LayoutProject()), "");

    // Shared folders that cannot be made: the current directory's folders,
    // whether they exist or not.
    Write(Path("blocker"), "a file where the shared folders would go");
    // No folder can be made below a plain file, which forces the fallback to "XML" under the
    // current directory; drivers get a subfolder of it.
    setenv("KVE_COMMON_HOME", Path("blocker").c_str(), 1);
    const fs::path current = fs::current_path();
    EXPECT_EQ(GetLayoutFolder(LayoutKindController, LayoutProject()), (current / "XML").string());
    EXPECT_EQ(GetLayoutFolder(LayoutKindDriver, LayoutProject()), (current / "XML" / "Driver").string());
    setenv("KVE_COMMON_HOME", previous.c_str(), 1);
}

TEST_F(LayoutXml, AnyWellFormedSpellingIsRead)
{
    // Single quotes, character references, no indentation, other elements
    // and comments in between: the names alone decide.
    Write(Path("foreign.xml"),
          "<?xml version='1.0' encoding='ISO-8859-1'?><!-- written elsewhere -->"
          "<root><Layout Name='A&#38;B &#xB0;'><Header Mode='Log File'><Extra/>"
          "<Output Delimited='9 9' Prefix='&lt;\\CR'/></Header>"
          "<Items><Item Id='Vessel' NoData='&quot;none&quot;'><!-- sub --><SubItem Id='Vessel Name'/></Item></Items>"
          "</Layout></root>");
    CRynexXml layout;
    ASSERT_TRUE(layout.Load(Path("foreign.xml"), LayoutKindLogFile));
    EXPECT_EQ(layout.header.name, "A&B \xB0");
    // Delimited lists character codes in decimal: "9 9" means two tabs.
    EXPECT_EQ(layout.header.output.delimiter, "\t\t");
    // Two layers are undone in order: XML turns &lt; into <, then the prefix escape \CR becomes a
    // carriage return.
    EXPECT_EQ(layout.header.output.prefix, "<\r");
    ASSERT_EQ(layout.GetItemCount(), 1);
    EXPECT_EQ(layout.GetItem(0)->noDataText, "\"none\"");
    EXPECT_EQ(layout.GetItem(0)->GetSubItemCount(), 1);
}

// Every kind of layout, with every item field the writer stores off its
// default and translators that hold empty rules, reads back equal: the
// layout read back writes the same file as the layout it came from, less
// the empty rules, which the reader skips.
TEST_F(LayoutXml, EveryKindWithEmptyTranslatorRulesReadsBackEqual)
{
    // Builds the same layout with or without the empty rules, so that the second form is what
    // reading the first should give.
    auto fill = [](CRynex& layout, int kind, bool withEmptyRules) {
        FillRichLayout(layout, kind);
        auto sources = std::make_unique<CRynexItem>(241);
        for (int slot = 0; slot < CRynexItem::SlotCount; ++slot)
            if (slot != CRynexItem::SlotExpansion) // not stored
                sources->sourceIds[static_cast<std::size_t>(slot)] = 100 + slot;
        sources->order = 7;
        sources->noDataText = "n/a";
        sources->property.staleAge = 2.5;
        sources->property.SetTimeAccuracy(1);
        sources->property.translator = std::make_unique<CRynexTranslator>();
        // Three real rules with an empty one between each pair. The file therefore counts five,
        // while reading gives three.
        for (const char* output : {"one", "", "two", "", "three"})
        {
            if (*output)
                sources->property.translator->AddRuleFields(2, output, std::string("=") + output, 5, 0x10);
            else if (withEmptyRules)
                sources->property.translator->AddRuleFields(0, "", "", -1, -1);
        }
        // FillRichLayout set the view flags before this item existed, so it needs them here.
        if (kind == LayoutKindDisplay || kind == LayoutKindController)
            sources->SetViewFlags(kind == LayoutKindDisplay ? 0x111 : 0x444);
        layout.AddItem(std::move(sources));
        // Stays the last item, because the test finds it through items.back().
        auto points = std::make_unique<CRynexItem>(720);
        points->property.fileName = "survey.ywd";
        points->property.layer = 3;
        if (kind == LayoutKindDisplay || kind == LayoutKindController)
            points->SetViewFlags(kind == LayoutKindDisplay ? 0x111 : 0x444);
        layout.AddItem(std::move(points));
        CRynexItem& height = *layout.GetItem(2)->GetSubItem(1);
        if (withEmptyRules)
            height.property.translator->AddRuleFields(0, "", "", -1, -1);
        // Placed behind the empty rule, so a reader that stopped there would lose it. The two
        // rules from FillRichLayout and this one make the three expected after reading.
        height.property.translator->AddRuleFields(1, "20", "HIGHER", -1, -1);
    };
    for (int kind = 0; kind <= 4; ++kind)
    {
        CRynexXml written;
        fill(written, kind, true);
        const std::string first = Path("rules" + std::to_string(kind) + ".xml");
        ASSERT_TRUE(written.Save(first)) << kind;
        EXPECT_NE(Read(first).find("TranslatorCount=\"5\""), std::string::npos) << kind;
        CRynexXml read;
        ASSERT_TRUE(read.Load(first, kind)) << kind;
        EXPECT_EQ(read.GetItemCount(), written.GetItemCount()) << kind;
        EXPECT_EQ(read.GetItem(2)->GetSubItem(1)->property.translator->GetRuleCount(), 3) << kind;
        EXPECT_EQ(read.items.back()->property.fileName, "survey.ywd") << kind;

        CRynexXml expected;
        fill(expected, kind, false);
        // The creation record is taken over from the loaded layout, so that it cannot be the cause
        // of a difference between the two files.
        expected.creation = read.creation;
        const std::string fromRead = Path("read" + std::to_string(kind) + ".xml");
        const std::string fromExpected = Path("expected" + std::to_string(kind) + ".xml");
        ASSERT_TRUE(read.Save(fromRead)) << kind;
        ASSERT_TRUE(expected.Save(fromExpected)) << kind;
        EXPECT_EQ(Read(fromRead), Read(fromExpected)) << "kind " << kind;
        // Each slot holds 100 plus its number, so 112 shows that slot 12 was stored as AnchorId
        // and not mixed up with a neighbour.
        EXPECT_NE(Read(fromRead).find("AnchorId=\"112\""), std::string::npos) << kind;
    }
}

// A long layout (the sample's items repeated 4,096 times, some tags over
// several lines, LF and CRLF mixed) names the right line in every warning:
// the line of the item's start tag, counted here from the text itself.
TEST_F(LayoutXml, LongLayoutNamesTheLineOfEveryWarning)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Generic>\n"
                       "<Layout Name=\"long\"><Header Mode=\"Export\">\n"
                       "<Output Enabled=\"1\" Trigger=\"Time\" Update=\"1\" UpdateRate=\"1.00\" Type=\"ASCII\"/>\n"
                       "</Header>\n<Items>\n";
    std::vector<std::string> units;
    for (int i = 0; i < 4096; ++i)
    {
        // Even items end their lines with LF, odd ones with CRLF, which must count as one line and
        // not two.
        const char* lineEnd = i % 2 ? "\r\n" : "\n";
        const std::string order = std::to_string(i + 1);
        // Hits 7, 49, 91 and so on up to 4081, 98 items in all. Each leaves a remainder of 1 when
        // divided by 3, so none is taken from the branch below.
        if (i % 42 == 7)
        {
            // The number makes every unit unique, so the search further down finds the one item it
            // belongs to.
            units.push_back("furlong" + std::to_string(i));
            text += "\t<Item Id=\"SBE Depth\" Order=\"" + order + "\"" + lineEnd + "\t\tUnit=\"" + units.back() +
                    "\" Format=\"2\"/>" + lineEnd;
        }
        else if (i % 3 == 0)
            text += "\t<Item Id=\"System Position\" SysId1=\"1\">" + std::string(lineEnd) +
                    "\t\t<SubItem Id=\"Position Easting\" Order=\"" + order + "\" Format=\"2\"/>" + lineEnd +
                    "\t</Item>" + lineEnd;
        else
            text += "\t<Item Id=\"Time\" Order=\"" + order + "\" Format=\"UD\"/>" + std::string(lineEnd);
    }
    text += "</Items></Layout>\n</tbl_Generic>\n";
    Write(Path("long.xml"), text);

    CRynexXml layout;
    ASSERT_TRUE(layout.Load(Path("long.xml"), LayoutKindExport));
    ASSERT_EQ(layout.GetItemCount(), 4096);
    std::vector<std::string> expected;
    for (const std::string& unit : units)
    {
        const std::size_t tag = text.rfind('<', text.find("Unit=\"" + unit + "\""));
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(tag), '\n');
        expected.push_back(Path("long.xml") + ", line " + std::to_string(line) + ": unknown Unit \"" + unit + "\"");
    }
    std::vector<std::string> got;
    // Cuts each warning after the quote that closes the unit; the 6 skips the text up to and
    // including the opening quote. Any wording behind it is left out of the comparison.
    for (const std::string& warning : layout.GetLoadWarnings())
        got.push_back(warning.substr(0, warning.find("\"", warning.find("Unit \"") + 6) + 1));
    // Comparing whole lists also checks the order and that no other warning was given.
    EXPECT_EQ(got, expected);
}
