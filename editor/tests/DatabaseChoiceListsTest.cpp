// Choice lists from the template database, the layout and the fonts, and
// the template database read from a file.

#include "editor/DatabaseChoiceLists.h"
#include "editor/DatumNames.h"
#include "editor/MonitorReader.h"
#include "platform/IpcName.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/SerializedResultBuffers.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "editor/tests/EditorModelSupport.h"
#include "editor/tests/EditorTestSupport.h"

#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/YWDFile.h"
#include "session/CMonitorSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

using Names = std::vector<std::string>;
using Values = std::vector<std::int32_t>;

// Fills an EditorChoices from the sources of a made-up layout and database and compares its
// `names` and `values`, two parallel lists in which the same index means the same entry. The tests
// change the layout or the database between fills, so most take Sources() anew from Document().
// The TemplateDatabase tests go through real files instead: CKVEDatabase writes them and Load()
// reads them back. Tests that write files work in a folder of their own and remove it at the end.
TEST(DatabaseChoiceLists, EmptyDatabaseGivesOnlyFixedEntries)
{
    EditedLayout edited(LayoutKindExport);
    const ChoiceSources sources = edited.Document().Sources();
    EditorChoices choices;
    FillSystemChoices(sources, 203, choices);
    // The same `choices` goes through the fills one after the other, so these comparisons also
    // show that a fill drops what the one before it left.
    EXPECT_EQ(choices.names, Names{"[not selected]"});
    FillComputationChoices(sources, false, choices);
    EXPECT_EQ(choices.names, Names{"[Priority List]"});
    // The value of a fixed entry depends on the list: the priority list stands for -1 here, while
    // the anchors' entry below has 0.
    EXPECT_EQ(choices.values, Values{-1});
    FillObjectChoices(sources, choices);
    EXPECT_EQ(choices.names, Names{"[Reference Vessel]"});
    FillAnchorChoices(sources, 557, choices);
    EXPECT_EQ(choices.names, Names{"[All Anchors]"});
    EXPECT_EQ(choices.values, Values{0}) << "0 or less selects every anchor";
    FillObservationChoices(sources, 4, choices);
    EXPECT_EQ(choices.names, Names{"[not selected]"});
    FillTideGaugeChoices(sources, choices);
    EXPECT_EQ(choices.names, Names{"[n/a]"});
    FillObjectTideChoices(sources, 0, choices);
    EXPECT_EQ(choices.names, Names{"[Priority List]"});
    // Monitors have no fixed entry, so a caller must cope with a list that is empty.
    FillMonitorChoices(sources, choices);
    EXPECT_TRUE(choices.names.empty());
    // The second argument decides whether "[ALL]" is offered: -1 brings it, 3 leaves only "[not
    // selected]".
    FillTideSourceChoices(sources, -1, choices);
    EXPECT_EQ(choices.names, (Names{"[not selected]", "[ALL]"}));
    FillTideSourceChoices(sources, 3, choices);
    EXPECT_EQ(choices.names, Names{"[not selected]"});
}

// Two systems share a name, so both get their id as a suffix, the first one included. "Singlebeam"
// does not appear for item 203, and the values remain the plain system ids 0, 3 and 7.
TEST(DatabaseChoiceLists, RepeatedSystemNamesCarryTheirIds)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(3, 20, "EM 2040");
    edited.AddSystem(5, 1, "Singlebeam");
    edited.AddSystem(7, 26, "EM 2040");
    EditorChoices choices;
    FillSystemChoices(edited.Document().Sources(), 203, choices);
    EXPECT_EQ(choices.names, (Names{"[not selected]", "EM 2040 (3)", "EM 2040 (7)"}));
    EXPECT_EQ(choices.values, (Values{0, 3, 7}));
    FillSystemChoices(edited.Document().Sources(), 708, choices);
    // For item 708 the name gets an addition of its own, and the id still comes last. Index 1 is
    // system 3, since index 0 is the fixed entry.
    EXPECT_EQ(choices.names[1], "EM 2040 - Bathymetry (3)");
}

// The list of a system depends on how many of its observations are usable: with exactly one, "[not
// selected]" is left out and that one is the whole list. With none, as in the empty database
// above, the fixed entry stands alone.
TEST(DatabaseChoiceLists, ObservationsOfASystem)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(4, 12, "GNSS");
    edited.AddObservation(1, 4, 40, "Position");
    edited.AddObservation(2, 4, 41, "Quality");
    edited.AddSystem(6, 5, "Gyro");
    edited.AddObservation(3, 6, 10, "Heading");
    // The last argument is the observation's number; -1 makes this the one that export layouts
    // skip.
    edited.AddObservation(4, 6, 11, "Negative", -1);
    EditorChoices choices;
    // A single usable observation stands alone.
    FillObservationChoices(edited.Document().Sources(), 4, choices);
    // "Quality" belongs to system 4 as well but does not count as usable, which is why "Position"
    // is single.
    EXPECT_EQ(choices.names, Names{"Position"});
    // Export layouts leave out observations with a negative number.
    FillObservationChoices(edited.Document().Sources(), 6, choices);
    EXPECT_EQ(choices.names, Names{"Heading"});
    // The kind is changed in place and read through a new Document(). In a driver layout the
    // negative observation counts, so system 6 has two usable ones and "[not selected]" is back.
    edited.layout.header.kind = LayoutKindDriver;
    FillObservationChoices(edited.Document().Sources(), 6, choices);
    EXPECT_EQ(choices.names, (Names{"[not selected]", "Heading", "Negative"}));
}

// The item id, the layout kind and the flag together decide which nodes are offered and which
// fixed entries stand before them. The nodes differ in the second argument (4 or 1) and in their
// object (1 or 0), and the expectations follow from these two.
TEST(DatabaseChoiceLists, NodesByItemAndMode)
{
    EditedLayout edited(LayoutKindDisplay);
    edited.AddObject(1, "Survey Ship");
    edited.AddNode(10, 4, 1, "Transducer");
    edited.AddNode(11, 4, 0, "Antenna");
    edited.AddNode(12, 1, 0, "Benchmark");
    EditorChoices choices;
    FillNodeChoices(edited.Document().Sources(), 343, 0, false, choices);
    // "Transducer" is on object 1 and carries that object's name; "Antenna" is on object 0 and has
    // no prefix. It comes first although it was added later, so the order is not that of the
    // database. "Benchmark" is missing because the flag is false.
    EXPECT_EQ(choices.names, (Names{"[Steered Node]", "[From Display]", "Antenna", "Survey Ship - Transducer"}));
    FillNodeChoices(edited.Document().Sources(), 343, 0, true, choices);
    EXPECT_EQ(choices.names.back(), "Survey Ship - Transducer");
    // With the flag set the benchmark joins the list under the prefix "Fixed - ". The ship's node
    // is still last, as "Survey Ship" sorts after "Fixed".
    EXPECT_NE(std::find(choices.names.begin(), choices.names.end(), "Fixed - Benchmark"), choices.names.end());
    FillNodeChoices(edited.Document().Sources(), 57, 0, false, choices);
    EXPECT_EQ(choices.names, (Names{"[not selected]", "Benchmark"}));
    // Item 57 takes only the benchmark, here without a prefix, and its "[not selected]" has the
    // value -1, not 0 as in the system lists.
    EXPECT_EQ(choices.values, (Values{-1, 12}));
    edited.layout.header.kind = LayoutKindExport;
    FillNodeChoices(edited.Document().Sources(), 406, 0, false, choices);
    EXPECT_EQ(choices.names.front(), "[not selected]");
    edited.layout.header.kind = LayoutKindController;
    FillNodeChoices(edited.Document().Sources(), 406, 0, false, choices);
    // A controller layout has no fixed entry for item 406, so the list begins with a node, where
    // the export layout above begins with "[not selected]".
    EXPECT_EQ(choices.names.front(), "Antenna");
}

TEST(DatabaseChoiceLists, FontListsOfAnItem)
{
    EditedLayout edited(LayoutKindDisplay);
    CRynexItem& parent = edited.AddParent(203, {205});
    CRynexItem& sub = *parent.subItems.front();
    // The sub item gets a view property of its own, which must exist before the font name and size
    // can be set on it.
    sub.property.viewProperty = std::make_unique<CRynexViewProperty>();
    sub.property.viewProperty->fontName = "Arial";
    sub.property.viewProperty->fontSize = 13;
    EditorChoices choices;
    FillFontNameChoices(edited.Document().Sources(), &sub, choices);
    EXPECT_EQ(choices.names, (Names{"[From Parent]", "[From Display]", "Arial", "Arial", "Lucida Console"}));
    // The item's current font makes an entry besides the one from the font list, so "Arial" is
    // there twice with the same value 0. A value is not the position in the list: "Lucida Console"
    // is at position 4 and has 2.
    EXPECT_EQ(choices.values, (Values{-2, -1, 0, 0, 2}));
    FillFontSizeChoices(edited.Document().Sources(), &sub, choices);
    const auto at13 = std::find(choices.names.begin(), choices.names.end(), "13");
    // The iterator is read on both sides below, so the test must stop here when 13 is missing.
    // Finding it between 12 and 14 shows that the current size is put in by order and not at the
    // end.
    ASSERT_NE(at13, choices.names.end());
    EXPECT_EQ(*(at13 - 1), "12");
    EXPECT_EQ(*(at13 + 1), "14");
    // These sizes lie outside the accepted range, and a current size out of range is not added to
    // the list.
    for (const int size : {5, 301})
    {
        sub.property.viewProperty->fontSize = size;
        FillFontSizeChoices(edited.Document().Sources(), &sub, choices);
        EXPECT_EQ(std::find(choices.names.begin(), choices.names.end(), std::to_string(size)), choices.names.end());
    }
    // Without an item there is no parent or display to take a font from, so the list begins with a
    // real font.
    FillFontNameChoices(edited.Document().Sources(), nullptr, choices);
    EXPECT_EQ(choices.names.front(), "Arial");
}

// An id that names nothing in the database gets a text that depends on the item: 0 is the
// reference for 49, the controller for 611 and all anchors for 557; -1 is the priority list for
// 332 but unknown for 343. The texts have a blank on both sides, except for item 23, whose text is
// empty.
TEST(DatabaseChoiceLists, SourceTextsOfParents)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(3, 20, "EM 2040");
    edited.AddObject(2, "Launch");
    struct Case
    {
        int itemId;
        int slot;
        std::int32_t id;
        const char* text;
    };
    const Case cases[] = {
        {203, CRynexItem::SlotSystem1, 3, " EM 2040 "},  {203, CRynexItem::SlotSystem1, 9, " [unknown] "},
        {49, CRynexItem::SlotObject1, 0, " [reference] "}, {49, CRynexItem::SlotObject1, 2, " Launch "},
        {343, CRynexItem::SlotNode1, -1, " [unknown] "},  {332, CRynexItem::SlotAdjustment1, -1, " [priority] "},
        {611, CRynexItem::SlotSystem1, 0, " Controller "}, {557, CRynexItem::SlotAnchor, 0, " [all anchors] "},
        {720, CRynexItem::SlotSystem1, -4, " Detected Pipe "}, {23, CRynexItem::SlotSystem1, 0, ""},
    };
    for (const Case& c : cases)
    {
        CRynexItem item(c.itemId);
        // The slot is an index into `sourceIds`, so each row sets just the one id its text comes
        // from.
        item.sourceIds[static_cast<std::size_t>(c.slot)] = c.id;
        EXPECT_EQ(GetItemSourceText(edited.Document().Sources(), item), c.text) << c.itemId;
    }
    edited.layout.header.kind = LayoutKindDisplay;
    CRynexItem node(343);
    // In a display layout -2 is a source of its own for item 343, unlike the -1 in the table,
    // which is unknown in an export layout.
    node.sourceIds[CRynexItem::SlotNode1] = -2;
    EXPECT_EQ(GetItemSourceText(edited.Document().Sources(), node), " [setup] ");
}

// The ids come from the layout's parent items and the names from the database. System 8 is used by
// the layout but is not in the database, so it is listed with its id in place of a name.
TEST(DatabaseChoiceLists, LayoutSystemsNameUnknownIds)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(3, 20, "EM 2040");
    edited.AddParent(203, {}).sourceIds[CRynexItem::SlotSystem1] = 3;
    edited.AddParent(179, {}).sourceIds[CRynexItem::SlotSystem1] = 8;
    EditorChoices choices;
    FillLayoutSystemChoices(edited.Document().Sources(), choices);
    EXPECT_EQ(choices.names, (Names{"[not selected]", "EM 2040", "[unknown] (8)"}));
    FillProfilerSystemChoices(edited.Document().Sources(), choices);
    // The profiler list is narrower: of the two parents' systems it keeps 3 and drops 8.
    EXPECT_EQ(choices.names, (Names{"[not selected]", "EM 2040"}));
}

// Loads a full database and then an empty one into the same object. Anything the second load does
// not reset would show up in the counts, the datum names or the version bytes checked at the end.
TEST(TemplateDatabase, ASecondDatabaseKeepsNothingOfTheFirst)
{
    const auto folder = EditorTestFolder("templatedb");
    {
        EditedLayout first(LayoutKindExport);
        first.AddSystem(3, 20, "EM 2040");
        sAnchorDef anchor{};
        anchor.nAnchorId = 4;
        CopyFixedText(anchor.szName, "Bow");
        first.database.anchors.Append(anchor);
        auto monitor = std::make_unique<Kve::Monitor::CSeabedCollisionSettings>();
        first.database.monitors.Add(std::move(monitor));
        legacy_survey_test::HeaderListBuilder geodesy;
        geodesy.Datum(1, "ED50 (North Sea)", "International 1924", 6378388.0, 297.0);
        geodesy.TransverseMercator(1, 3);
        first.database.header = geodesy.list;
        // The version is set after the assignment above, which replaces the whole header.
        first.database.header.SetVersion(700, 18);
        CKVEDatabase writer;
        ASSERT_TRUE(writer.Save((folder / "first.db").string(), false, 0, &first.database.header,
                                &first.database.history, &first.database.systems, &first.database.objects,
                                &first.database.observations, &first.database.nodes,
                                first.database.Definitions()));
        TemplateDatabase empty;
        empty.header.SetVersion(700, 18);
        ASSERT_TRUE(writer.Save((folder / "second.db").string(), false, 0, &empty.header, &empty.history,
                                &empty.systems, &empty.objects, &empty.observations, &empty.nodes,
                                empty.Definitions()));
    }
    TemplateDatabase database;
    ASSERT_TRUE(database.Load((folder / "first.db").string()));
    EXPECT_EQ(database.systems.GetCount(), 1u);
    EXPECT_EQ(database.anchors.GetCount(), 1u);
    EXPECT_EQ(database.monitors.GetCount(), 1u);
    ASSERT_TRUE(database.HasGeodeticSetup());
    EXPECT_EQ(database.datumTrafo.GetState(), 1);
    // With `true` the name is cut before the bracket: "ED50 (North Sea)" becomes "ED50".
    EXPECT_EQ(GetDatumNames(database.datumTrafo, true)[0], "ED50");
    // The set-up converts: the central meridian on the equator lies on the false easting.
    double point[3] = {0.0, 3.0, 0.0};
    // The point is converted in place. It goes in as latitude 0 and longitude 3, the meridian
    // given to TransverseMercator above, and comes out with the easting at index 0.
    database.datumTrafo.TransformPoint(point, kGeographicKind, kGridKind, 0, 0, false);
    EXPECT_NEAR(point[0], 500000.0, 1e-3);
    // A mark that no file contains: if Load() left the old version bytes alone, 0x5A would still
    // be here after the second file is read.
    database.databaseVersion[17] = 0x5A;
    ASSERT_TRUE(database.Load((folder / "second.db").string()));
    EXPECT_FALSE(database.HasGeodeticSetup());
    EXPECT_EQ(database.datumTrafo.GetState(), 0);
    // Without a set-up the names fall back to "Survey Datum" for the first and third entry, with
    // the second left empty.
    EXPECT_EQ(GetDatumNames(database.datumTrafo, false), (std::array<std::string, 3>{"Survey Datum", "", "Survey Datum"}));
    EXPECT_EQ(database.databaseVersion[17], 0);
    EXPECT_EQ(database.systems.GetCount(), 0u);
    EXPECT_EQ(database.anchors.GetCount(), 0u);
    EXPECT_EQ(database.monitors.GetCount(), 0u);
    EXPECT_FALSE(database.Load((folder / "missing.db").string()));
    std::filesystem::remove_all(folder);
}

// A template of an older version reads as current, in its old object
// record (25) as in the current one (166): the vessel and its outline of 4
// points reach the pages. A template below version 3 is refused.
TEST(TemplateDatabase, ATemplateOfAnOlderVersionReadsAsCurrent)
{
    const auto folder = EditorTestFolder("oldtemplatedb");
    struct Form
    {
        std::int32_t recordId, size;
        std::uint32_t version;
    };
    // The current record is tried at the current version and at an older one, the old record only
    // at the older one. The same field offsets serve both record sizes.
    for (const Form form : {Form{166, 28080, 18}, Form{166, 28080, 17}, Form{25, 2880, 17}})
    {
        SCOPED_TRACE("record " + std::to_string(form.recordId) + ", version " + std::to_string(form.version));
        TemplateDatabase written;
        written.header.SetVersion(700, form.version);
        // The record starts as zeros, so the name copied below without its terminator still ends
        // properly and fields not filled in read as 0.
        std::vector<std::uint8_t> object(static_cast<std::size_t>(form.size), 0);
        const std::int32_t id = 1, count = 4;
        std::memcpy(object.data() + 40, &id, 4);
        std::memcpy(object.data() + 4, "Survey Ship", 11);
        // The count must match the points that follow. They start at byte 80 and are 28 bytes
        // apart, with x and y in the first 16: point 2 starts at 80 + 56 = 136, and the last one
        // ends at 192, well inside the 2880 bytes of the smaller record.
        std::memcpy(object.data() + 76, &count, 4);
        const double outline[4][2] = {{-5.0, -20.0}, {5.0, -20.0}, {5.0, 30.0}, {-5.0, 30.0}};
        for (std::size_t i = 0; i < 4; ++i)
            std::memcpy(object.data() + 80 + 28 * i, outline[i], 16);
        written.header.AddRecord(form.recordId, form.size, object.data(), -1);
        const std::string path = (folder / "template.db").string();
        CKVEDatabase writer;
        ASSERT_TRUE(writer.Save(path, false, 0, &written.header, &written.history, &written.systems,
                                &written.objects, &written.observations, &written.nodes, written.Definitions()));
        TemplateDatabase database;
        ASSERT_TRUE(database.Load(path));
        const sObjDef* vessel = database.objects.FindObject(1);
        ASSERT_NE(vessel, nullptr);
        EXPECT_STREQ(vessel->szName, "Survey Ship");
        std::vector<ShapePoint> points;
        GetObjectShape(database.header, 1, points);
        // Stops the test before `points[2]` is read from a list that is too short.
        ASSERT_EQ(points.size(), 4u);
        double y = 0.0;
        // Point 2 is {5, 30}, and y is its second double, 8 bytes in. Copying the bytes avoids
        // relying on their alignment.
        std::memcpy(&y, points[2].data() + 8, 8);
        EXPECT_EQ(y, 30.0);

        // The same header, object record included, is written over the first file with only the
        // version changed, so a refusal can only come from the version.
        written.header.SetVersion(6, 20);
        ASSERT_TRUE(writer.Save(path, false, 0, &written.header, &written.history, &written.systems,
                                &written.objects, &written.observations, &written.nodes, written.Definitions()));
        EXPECT_FALSE(database.Load(path)) << "a template of version 2";
        // `database` still held the vessel from the load before, so a refused load must also empty
        // what was there.
        EXPECT_EQ(database.objects.GetCount(), 0u);
    }
    std::filesystem::remove_all(folder);
}

// The three names are the first datum, the second datum and the first again, and a null set-up is
// allowed. The flag asks for the short form of the names.
TEST(DatumNames, FromTheGeodeticSetup)
{
    EXPECT_EQ(GetDatumNames(nullptr, false), (std::array<std::string, 3>{"Survey Datum", "", "Survey Datum"}));
    auto setup = std::make_unique<sDatumTrafoSetup>();
    // Zeroing the set-up leaves the second datum without number and name, which gives the empty
    // middle entry in the next comparison.
    std::memset(setup.get(), 0, sizeof *setup);
    setup->datums[0].number = 1;
    std::strcpy(setup->datums[0].datumName, "ED50 (North Sea)");
    EXPECT_EQ(GetDatumNames(setup.get(), false), (std::array<std::string, 3>{"ED50 (North Sea)", "", "ED50 (North Sea)"}));
    setup->datums[1].number = 2;
    std::strcpy(setup->datums[1].datumName, " WGS 84 ");
    // The short form drops both the bracket and the blanks around a name: " WGS 84 " becomes "WGS
    // 84".
    EXPECT_EQ(GetDatumNames(setup.get(), true), (std::array<std::string, 3>{"ED50", "WGS 84", "ED50"}));
}

// With no grid to read layers from only fixed entries remain: two in a driver layout, a single one
// with the value -1 in an export layout.
TEST(DatabaseChoiceLists, GridLayersWithoutAGrid)
{
    EditedLayout edited(LayoutKindDriver);
    CRynexItem item(708);
    item.property.source = 1;
    EditorChoices choices;
    FillGridLayerChoices(edited.Document().Sources(), &item, choices);
    EXPECT_EQ(choices.names, (Names{"[not Selected]", "[From Controller Session Storage Setup]"}));
    edited.layout.header.kind = LayoutKindExport;
    FillGridLayerChoices(edited.Document().Sources(), &item, choices);
    EXPECT_EQ(choices.values, (Values{-1}));
}

// Which systems are offered depends on the item's source kind and on whether a file is given; the
// names then come from the file and the database together. The file is written and read back in
// separate blocks, so the writing object is gone before the reading one opens the path.
TEST(DatabaseChoiceLists, PointDataSystemsFromTheFileOrTheDatabase)
{
    const auto folder = EditorTestFolder("pointdata");
    const std::string path = (folder / "survey.ywd").string();
    {
        using namespace Kve::YWD2;
        YWDFile file;
        ASSERT_TRUE(file.Open(path, YWDFile::Create));
        MetaData meta;
        const std::tuple<int, int, const char*> systems[] = {{1, 2, "Multibeam"}, {3, 6, "Single"}, {5, 20, "MBE"}};
        for (auto [id, type, name] : systems)
        {
            CSystem system;
            system.systemId = id;
            system.systemType = type;
            system.name = name;
            meta.systems.push_back(system);
        }
        ASSERT_TRUE(file.WriteMetaData(meta));
    }
    {
        Kve::YWD2::YWDFile file;
        Kve::YWD2::MetaData meta;
        ASSERT_TRUE(file.Open(path, Kve::YWD2::YWDFile::ReadOnly));
        ASSERT_TRUE(file.ReadMetaData(meta));
        // Checks the file by itself first, so that a wrong list further down points to the choice
        // list and not to the file.
        ASSERT_EQ(meta.systems.size(), 3u);
    }
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(5, 20, "EM 2040");
    edited.AddSystem(7, 26, "SBP");
    CRynexItem item(720);
    item.property.source = 0; // the item's own file
    item.property.fileName = path;
    // System 9 is neither in the file nor in the database. As the item's current choice it is
    // offered all the same, directly after "[not selected]".
    item.sourceIds[CRynexItem::SlotSystem1] = 9;
    EditorChoices choices;
    FillPointDataSystemChoices(edited.Document().Sources(), item, choices);
    // System 5 is "MBE" in the file but takes the database's name "EM 2040". System 7 is only in
    // the database and is left out, because the file decides which systems are listed.
    EXPECT_EQ(choices.names, (Names{"[not selected]", "[unknown] (9)", "[Multibeam] (1)", "Single", "EM 2040"}));
    EXPECT_EQ(choices.values, (Values{0, 9, 1, 3, 5}));

    // Source kind 3 takes the request's file; without a file, the database.
    item.property.source = 3;
    item.sourceIds[CRynexItem::SlotSystem1] = 7;
    FillPointDataSystemChoices(edited.Document().Sources(), item, choices);
    EXPECT_EQ(choices.names, (Names{"[not selected]", "EM 2040", "SBP"}));
    // The document needs a name of its own here, as the file must be set on it before Sources() is
    // taken.
    EditorDocument document = edited.Document();
    document.pointDataFile = path;
    FillPointDataSystemChoices(document.Sources(), item, choices);
    // System 7 is not in the file and is listed only as the item's current choice, in the place 9
    // had above.
    EXPECT_EQ(choices.values, (Values{0, 7, 1, 3, 5}));
    std::filesystem::remove_all(folder);
}

// Follows one slot through three states: no controller, a running controller and no reader at all.
// The live list replaces the template's, it is not added to it.
TEST(DatabaseChoiceLists, MonitorsOfARunningControllerComeFirst)
{
    const auto Monitor = [](std::int32_t id, const char* name) {
        auto monitor = std::make_unique<Kve::Monitor::CSeabedCollisionSettings>();
        monitor->SetId(id);
        monitor->SetName(name);
        return monitor;
    };
    EditedLayout edited(LayoutKindDisplay);
    edited.database.monitors.Add(Monitor(1, "Template Keel"));
    // The process id in the name keeps test runs that go on at the same time from reading each
    // other's buffer.
    const std::string name = "KVE_TEST_MONITOR_SETTINGS_" + std::to_string(getpid());
    MonitorReaderSlot slot;
    slot.bufferName = name;
    ChoiceSources sources = edited.Document().Sources();
    sources.monitorReader = &slot;
    EditorChoices choices;

    // No controller: the reader is made on first use and the template's list is offered.
    EXPECT_EQ(slot.reader, nullptr);
    FillMonitorChoices(sources, choices);
    // The slot keeps the reader even though nothing could be opened, so that a later fill can try
    // again with it.
    ASSERT_NE(slot.reader, nullptr);
    EXPECT_FALSE(slot.reader->IsOpen());
    EXPECT_EQ(choices.names, Names{"Template Keel"});

    // A controller that comes up later is found on the next fill.
    CSerializedIpcBuffer controller(name, CSerializedIpcBuffer::MonitorSettings().GetBlockId());
    // The controller's end of the buffer is created under the slot's name; the name is how the
    // reader finds it.
    ASSERT_TRUE(controller.Create());
    Kve::Monitor::CMonitorSettingsCollection live;
    live.Add(Monitor(7, "Live Moon Pool"));
    live.Add(Monitor(9, "Live Seabed"));
    ASSERT_TRUE(controller.Write(live, CKVETime()));
    // The plain pointer is kept only for the comparison after the next fill; the slot still owns
    // the reader.
    MonitorReader* reader = slot.reader.get();
    FillMonitorChoices(sources, choices);
    EXPECT_EQ(slot.reader.get(), reader) << "one reader for the dialog's life";
    EXPECT_TRUE(slot.reader->IsOpen());
    EXPECT_EQ(choices.names, (Names{"Live Moon Pool", "Live Seabed"}));
    EXPECT_EQ(choices.values, (Values{7, 9}));

    // Without a reader (the pages' tests, the generators) the template's list alone.
    sources.monitorReader = nullptr;
    FillMonitorChoices(sources, choices);
    // The controller's buffer is still there at this point, so the template's list comes back only
    // because the reader was taken away.
    EXPECT_EQ(choices.names, Names{"Template Keel"});
    controller.Close();
    // Both ends are closed before the IPC objects are removed by their name prefix.
    slot.reader.reset();
    Kve::Platform::RemoveIpcObjectsWithPrefix(name);
}
