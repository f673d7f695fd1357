// The IMCA message layouts: names, prefixes and item groups by the
// data-type list, the anchor spread message, and the stored settings.

#include "editor/CDiaGenerateIMCA.h"
#include "editor/CIMCAGenerator.h"
#include "editor/CPropertyGridView.h"
#include "editor/GeneratorSources.h"
#include "editor/tests/EditorModelSupport.h"
#include "editor/tests/EditorTestSupport.h"
#include "editor/tests/PageTestSupport.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "layout/RecordChecksum.h"

#include <QGroupBox>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

namespace
{

std::vector<int> TopIds(const CRynex& layout)
{
    std::vector<int> ids;
    for (int i = 0; i < layout.GetItemCount(); ++i)
        ids.push_back(layout.GetItem(i)->itemId);
    return ids;
}

} // namespace

TEST(ImcaGenerator, GenericMessagesByDataTypes)
{
    struct Case
    {
        std::vector<std::int32_t> types;
        const char* name;
        const char* comment;
        std::vector<int> ids;
    };
    // The ids show how a message is built. 24, 49 and 71 always lead, then each data type adds its
    // items in list order: type 0 adds 343 and 24, type 3 adds 266. That is why {3, 0} ends with
    // 266, 343, 24.
    const Case cases[] = {
        {{0, 1}, "IMCA GENERIC - PK", "PK", {24, 49, 71, 343, 24, 83, 406}},
        {{3, 0}, "IMCA GENERIC - RP", "RP", {24, 49, 71, 266, 343, 24}},
        {{5, 9, 12}, "IMCA GENERIC - BX", "BX?", {24, 49, 71}},
        {{2, 4}, "IMCA GENERIC - HD", "HD", {24, 49, 71, 166, 166, 166}},
    };
    for (const Case& c : cases)
    {
        CIMCAGenerator generator;
        generator.settings.dataTypes = c.types;
        generator.Generate();
        EXPECT_EQ(generator.header.name, c.name);
        // The first item holds one letter for each data type in list order, so {3, 0} gives "RP"
        // and not "PR". A type without a letter, such as 12, adds "?" and no items.
        EXPECT_EQ(generator.GetItem(0)->valueText, c.comment) << c.name;
        EXPECT_EQ(TopIds(generator), c.ids) << c.name;
        EXPECT_EQ(generator.header.output.prefix, "$KVTEL,");
        EXPECT_EQ(generator.header.output.checksumKind, 1);
        EXPECT_EQ(generator.header.kind, LayoutKindDriver);
    }
    CIMCAGenerator position;
    position.settings.dataTypes = {0};
    position.settings.positionNode = 0;
    position.settings.positionComputation = 5;
    position.Generate();
    // Index 3 is the first item after the three leading ones, here the node item of type 0. The
    // fixed text that goes with it follows at index 4.
    const CRynexItem& node = *position.GetItem(3);
    EXPECT_EQ(node.sourceIds[CRynexItem::SlotAdjustment1], -1) << "no computation without a node";
    ASSERT_EQ(node.GetSubItemCount(), 5);
    EXPECT_EQ(node.GetSubItem(0)->property.geoFormat->type, CRynexGeoFormat::TypeDdd);
    EXPECT_EQ(position.GetItem(4)->valueText, "2");

    CIMCAGenerator talker;
    talker.settings.talker = "A";
    talker.Generate();
    // A talker of one character is padded on the left to two, so "A" becomes " A" and the prefix
    // keeps its length. The default talker is "KV".
    EXPECT_EQ(talker.header.output.prefix, "$ ATEL,");
}

TEST(ImcaGenerator, AnchorSpreadAndSettings)
{
    for (std::int32_t anchor : {0, 3})
    {
        CIMCAGenerator generator;
        generator.settings.messageType = 1;
        generator.settings.anchor = anchor;
        generator.Generate();
        EXPECT_EQ(generator.header.name, "IMCA ANCHOR SPREAD");
        EXPECT_EQ(generator.header.output.prefix, "$KVANC,");
        // Only the fourth item depends on the anchor: 686 for anchor 0, and a text item 24 for a
        // single anchor.
        EXPECT_EQ(TopIds(generator), (std::vector<int>{49, 71, 24, anchor == 0 ? 686 : 24, 557}));
        const CRynexItem& result = *generator.GetItem(4);
        EXPECT_EQ(result.sourceIds[CRynexItem::SlotAnchor], anchor);
        ASSERT_EQ(result.GetSubItemCount(), 4);
        std::string status = "Racked";
        ASSERT_TRUE(result.GetSubItem(3)->property.translator);
        // Apply changes the text in place, so the anchor status "Racked" goes out as the code "1".
        result.GetSubItem(3)->property.translator->Apply(status, nullptr, 4);
        EXPECT_EQ(status, "1");
    }
    CIMCAGenerator generator;
    // Seven of the sixteen numbers are given. The rest keep their defaults, for example -1 for the
    // heading node, and FormatIndices always writes the full set.
    generator.ParseIndices("1 0 0 5 7 3 4");
    EXPECT_EQ(generator.settings.sourceFlags, 1);
    EXPECT_EQ(generator.settings.positionNode, 5);
    EXPECT_EQ(generator.settings.line, 7);
    EXPECT_EQ(generator.settings.headingSensor, 4);
    EXPECT_EQ(generator.settings.headingNode, -1);
    EXPECT_EQ(generator.FormatIndices(), "1 0 0 5 7 3 4 -1 -1 0 -1 -1 0 0 0 0");
    // The double space must not count as an empty entry, which could otherwise be read as another
    // 0.
    generator.ParseDataTypes("0  2 3");
    EXPECT_EQ(generator.FormatDataTypes(), "0 2 3");
    // A data type can be listed only once: adding 2 again returns false and leaves the list as it
    // was.
    EXPECT_FALSE(generator.AddDataType(2));
    generator.SetDataType(2, false);
    EXPECT_EQ(generator.FormatDataTypes(), "0 3");
    EXPECT_EQ(GetImcaDataTypeLetter(12), '?');
}

namespace
{

// The saved text with the day of saving and the program versions masked.
std::string MaskedLayoutText(const std::string& path)
{
    std::ifstream in(path);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // The space in front of each name makes the search match a whole attribute and not the end of
    // a longer one.
    for (const char* attribute : {" Date=\"", " Version=\"", " Tovra=\"", " Product=\""})
        for (std::size_t at = text.find(attribute); at != std::string::npos;
             at = text.find(attribute, at + 1))
        {
            const std::size_t start = at + std::strlen(attribute);
            const std::size_t end = text.find('"', start);
            // Only the value between the quotes is replaced, so Product="abc" becomes Product="*".
            // The change in length does no harm, because the next search starts just behind the
            // beginning of this match.
            text.replace(start, end - start, "*");
        }
    return text;
}

} // namespace

TEST(ImcaGenerator, SavedLayoutsEqualTheGoldenFilesPassXmllintAndReadBack)
{
    const auto folder = EditorTestFolder("imca");
    for (std::int32_t type : {0, 1})
    {
        CIMCAGenerator generator;
        generator.settings.messageType = type;
        generator.settings.dataTypes = {0, 1, 2, 3, 4};
        // The two rounds also differ in their source flags, so the golden files cover both message
        // types and two source settings.
        generator.settings.sourceFlags = type == 0 ? 0 : 3;
        generator.settings.anchor = 3;
        generator.settings.vessel = 2;
        generator.settings.positionNode = 4;
        generator.settings.positionComputation = 1;
        generator.Generate();
        CRynexXml layout;
        // The generator only builds the layout in memory. Its content is copied into a CRynexXml,
        // which does the saving.
        layout.CopyFrom(generator);
        const std::string path = (folder / ("imca" + std::to_string(type) + ".xml")).string();
        ASSERT_TRUE(layout.Save(path));
        EXPECT_EQ(RunCommand("xmllint --noout '" + path + "' 2>&1"), "");
        // Reading into a new object makes sure that the values compared come from the file and not
        // from memory.
        CRynexXml back;
        ASSERT_TRUE(back.Load(path, LayoutKindDriver));
        EXPECT_EQ(back.header.name, generator.header.name);
        EXPECT_EQ(back.header.output.prefix, generator.header.output.prefix);
        EXPECT_EQ(back.GetItemCount(), generator.GetItemCount());
        const std::string golden =
            std::string(KVE_TEST_DATA_DIR) + (type == 0 ? "/ImcaGeneric.xml" : "/ImcaAnchor.xml");
        // With this variable set, the golden file is rewritten from the present output before it
        // is read, so the comparison then passes whatever was generated. Look through the changed
        // files before keeping them. The temporary stream closes at the end of the statement, so
        // the text is complete when read below.
        if (std::getenv("KVE_WRITE_GOLDEN"))
            std::ofstream(golden) << MaskedLayoutText(path);
        std::ifstream expected(golden);
        EXPECT_EQ(MaskedLayoutText(path), std::string(std::istreambuf_iterator<char>(expected), {}))
            << golden;
    }
    // After a failure the folder is left in place so that the saved layouts can be inspected.
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(folder);
}

namespace
{

ImcaSources TestSources()
{
    ImcaSources sources;
    sources.vessels.Add("Vessel A", 1);
    sources.anchors.Add("All", 0);
    sources.anchors.Add("Anchor 3", 3);
    sources.nodes.Add("CRP", 4);
    sources.bathySensors.Add("Echo", 8);
    sources.bathySensors.Add("Echo 2", 9);
    // The observation id is the sensor id times 10, so an id shows which sensor it came from:
    // "Echo 2" is sensor 9 and offers "Depth 9" with id 90.
    sources.observationsOf = [](std::int32_t sensor)
    {
        EditorChoices observations;
        observations.Add("Depth " + std::to_string(sensor), sensor * 10);
        return observations;
    };
    return sources;
}

} // namespace

TEST(ImcaDialog, RowsTalkerAndCodeOrder)
{
    GuiTestApp();
    using D = ImcaDataModel;
    MessageCapture messages;
    CDiaGenerateIMCA dialog(TestSources(), nullptr);
    RunSheetWith(
        dialog,
        [&](CDiaGenerateIMCA& shown)
        {
            // No data type is checked yet, so accepting is refused with a message and the dialog
            // stays open.
            shown.accept();
            EXPECT_TRUE(shown.isVisible());
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(messages.texts[0],
                      "Please select at least one data type in order to generate a layout");
            shown.GeneralGrid()->EditRow(ImcaGeneralModel::TalkerRow, "abc");
            // The talker is cut to two characters and put in capitals, and the cell shows the
            // corrected text, so what the user sees matches what is stored.
            EXPECT_EQ(shown.Generator().settings.talker, "AB");
            EXPECT_EQ(
                shown.GeneralGrid()->item(ImcaGeneralModel::TalkerRow, 0)->text().toStdString(),
                "AB");
            // The types are checked in the order R, P, D on purpose. At the end the list reads "0
            // 3 4", sorted by code and not by the order of the clicks.
            shown.DataGrid()->item(11, 0)->setCheckState(Qt::Checked); // R
            shown.DataGrid()->item(1, 0)->setCheckState(Qt::Checked);  // P
            shown.DataGrid()->item(16, 0)->setCheckState(Qt::Checked); // D
            EXPECT_FALSE(shown.DataGrid()->isRowHidden(2));
            // Choosing another sensor clears the observation to 0 and empties its cell, since the
            // old one belonged to the former sensor. The observation must therefore be chosen
            // after the sensor.
            shown.DataGrid()->EditRow(17, "Echo 2");
            EXPECT_EQ(shown.Generator().settings.depthObservation, 0);
            EXPECT_EQ(shown.DataGrid()->item(18, 0)->text().toStdString(), "");
            shown.DataGrid()->EditRow(18, "Depth 9");
            EXPECT_EQ(shown.Generator().settings.depthObservation, 90);
            ExpectRenderedPage(shown, "imca_dialog");

            // The anchor message uses only row 0, so the data-type rows are hidden. Their check
            // marks are kept, as the return to the generic message and the final list show.
            shown.GeneralGrid()->EditRow(ImcaGeneralModel::MessageTypeRow, "Anchor Spread Message");
            for (int row = 1; row < D::kRows; ++row)
                EXPECT_TRUE(shown.DataGrid()->isRowHidden(row)) << row;
            EXPECT_FALSE(shown.DataGrid()->isRowHidden(0));
            EXPECT_EQ(shown.DataGroup()->title().toStdString(),
                      "Active anchor spread may include all, or one specific anchor:");
            shown.GeneralGrid()->EditRow(ImcaGeneralModel::MessageTypeRow, "Generic Message");
            EXPECT_FALSE(shown.DataGrid()->isRowHidden(2)) << "the data-type rows come back";
            shown.accept();
        });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Generator().FormatDataTypes(), "0 3 4");
}

TEST(ImcaGenerator, ComposedSentenceChecksumMatchesAnIndependentXor)
{
    CIMCAGenerator generator;
    generator.settings.dataTypes = {0, 2};
    generator.Generate();
    // Fixture values in the layout's field order, joined by its delimiter.
    const std::vector<std::string> fields = {generator.GetItem(0)->valueText,
                                             "NORTH STAR",
                                             "123456.00",
                                             "52.1234567",
                                             "4.7654321",
                                             "12.30",
                                             "0.25",
                                             "2",
                                             "181.4"};
    // The layout stores the delimiter as a character code in text form, so it is turned into a
    // number and then into the character itself.
    const std::string delimiter(
        1, static_cast<char>(std::stoi(generator.header.output.GetDelimiterCodes())));
    std::string record = generator.header.output.prefix;
    // The prefix already ends with its own comma, so no delimiter goes before the first field.
    // Otherwise the sentence would begin with an empty field.
    for (std::size_t i = 0; i < fields.size(); ++i)
        record += (i ? delimiter : "") + fields[i];
    AppendRecordChecksum(generator.header.output.checksumKind, record);
    ASSERT_EQ(record.rfind("$KVTEL,PH,NORTH STAR,", 0), 0u) << record;
    const std::size_t star = record.rfind('*');
    ASSERT_NE(star, std::string::npos);
    // The checksum covers the characters between "$" and "*", without either of them. For "$AB*"
    // the star is at 3, so two characters are taken from position 1, giving "AB".
    const std::string body = record.substr(1, star - 1);
    // The expected value is worked out in Python, so a mistake in the C++ checksum cannot confirm
    // itself. It is printed as two hexadecimal digits in capitals.
    const std::string xorText =
        RunCommand("/usr/bin/python3 -c \"import functools,sys; "
                   "print('%02X' % functools.reduce(lambda a,c: a ^ ord(c), sys.argv[1], 0))\" '" +
                   body + "'");
    // Python's output ends with a line break, so only its first two characters are compared. The
    // record side is taken whole, which also proves that nothing follows the checksum.
    EXPECT_EQ(record.substr(star + 1), xorText.substr(0, 2)) << record;
}

// From the template database: one "[Priority List]" heads the computations,
// and "[All Anchors]" is anchor 0 (every anchor; 1 would be anchor 1).
TEST(ImcaDialog, OneListHeadAndAllAnchorsIsZero)
{
    EditedLayout edited(LayoutKindDriver);
    const ImcaSources sources = MakeImcaSources(edited.Document().Sources());
    CIMCAGenerator generator;
    generator.settings.messageType = 1;
    // The test starts from 7 so that the 0 expected later can only come from the choice made
    // through the model.
    generator.settings.anchor = 7;
    ImcaDataModel model(generator, sources);
    EXPECT_EQ(model.Cell(3).choices, std::vector<std::string>{"[Priority List]"});
    const GridCellView anchors = model.Cell(0);
    ASSERT_FALSE(anchors.choices.empty());
    EXPECT_EQ(anchors.choices.front(), "[All Anchors]");
    // ReadBack turns the chosen text into its id and writes it to the generator the model was
    // built on, so the Generate call below already uses it.
    EXPECT_TRUE(model.ReadBack(0, "[All Anchors]"));
    EXPECT_EQ(generator.settings.anchor, 0);
    // Generated, anchor 0 counts the anchors instead of naming one.
    generator.Generate();
    bool counted = false;
    for (int i = 0; i < generator.GetItemCount(); ++i)
        counted = counted || generator.GetItem(i)->itemId == 686;
    EXPECT_TRUE(counted);
}
