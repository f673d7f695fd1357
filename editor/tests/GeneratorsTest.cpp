// The layout generators: controller view, KML; their dialogs and the
// editor requests that run them.

#include "core/ISettingsProvider.h"
#include "editor/CControllerViewGenerator.h"
#include "editor/CDiaGenerateKML.h"
#include "editor/CDiaGenerateVW.h"
#include "editor/CKMLGenerator.h"
#include "editor/CMosvaneDlg.h"
#include "editor/CPropertyGridView.h"
#include "editor/CVisualEditGenerator.h"
#include "editor/EditorSettings.h"
#include "editor/GeneratorRuns.h"
#include "editor/GeneratorSources.h"
#include "editor/CDiaGenerateIMCA.h"
#include "editor/tests/EditorModelSupport.h"
#include "editor/KmlDialogModels.h"
#include "editor/tests/EditorTestSupport.h"
#include "editor/tests/PageTestSupport.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutFolders.h"
#include "ui/DialogControlHelpers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDialog>
#include <QTimer>

namespace
{

// Lists the item ids in layout order without going into sub-items, so comparing two lists checks
// both which items a generator made and their sequence.
std::vector<int> TopLevelIds(const CRynex& layout)
{
    std::vector<int> ids;
    for (int i = 0; i < layout.GetItemCount(); ++i)
        ids.push_back(layout.GetItem(i)->itemId);
    return ids;
}

// A settings store in memory, as the editor's own store reads and writes.
std::string LayoutFolderOf(int kind)
{
    // The empty layout only supplies the project that the folder lookup takes. The tests ask for
    // the folder by layout kind instead of holding a fixed path.
    CRynexXml layout;
    return GetLayoutFolder(kind, layout.Project());
}

} // namespace

TEST(ControllerViewGenerator, StylesAndWarningsLast)
{
    for (int style : {0, 1, 2, 3, 4})
    {
        // The constructor already fills the layout for the given style, which is why no Generate
        // call follows before the items are counted.
        CControllerViewGenerator generator(style);
        ASSERT_GT(generator.GetItemCount(), 0) << style;
        // The last index is the count less one, so the assertion that the layout has items must
        // stop the test first; an empty layout would give index -1.
        EXPECT_EQ(GetItemName(generator.GetItem(generator.GetItemCount() - 1)->itemId), "Warnings")
            << style;
        EXPECT_EQ(generator.header.kind, LayoutKindController);
        EXPECT_EQ(generator.header.name, "ControllerView");
        EXPECT_EQ(generator.header.controller.style, style);
        EXPECT_FALSE(generator.header.version.empty());
    }
    const CControllerViewGenerator normal(0);
    const CControllerViewGenerator user(4);
    // Style 4 has the same top-level items in the same order as style 0. What sets it apart here
    // is the header, with its own style number and information text.
    EXPECT_EQ(TopLevelIds(user), TopLevelIds(normal));
    EXPECT_EQ(user.header.information, "User Defined Layout");
    EXPECT_EQ(TopLevelIds(normal).size(), 19u);
    EXPECT_EQ(TopLevelIds(CControllerViewGenerator(1)).size(), 10u);
    EXPECT_EQ(TopLevelIds(CControllerViewGenerator(2)).size(), 9u);

    CControllerViewGenerator extended(3);
    ASSERT_EQ(extended.GetItemCount(), 26);
    const CRynexItem& comment = *extended.GetItem(0);
    EXPECT_EQ(comment.itemId, 21);
    // The text is stored with its # codes still in place; generating the layout does not expand
    // them.
    EXPECT_EQ(comment.valueText, "#P - #J");
    ASSERT_TRUE(comment.property.viewProperty);
    EXPECT_EQ(comment.property.viewProperty->viewFlags, 1092);
    EXPECT_EQ(comment.property.viewProperty->fontS52, 5);

    // Style 9 lies outside 0 to 4. It produces no items and no information text, but the number
    // itself is kept in the header.
    CControllerViewGenerator odd(9);
    EXPECT_EQ(odd.GetItemCount(), 0);
    EXPECT_EQ(odd.header.information, "");
    EXPECT_EQ(odd.header.controller.style, 9);
    // Style 1 makes 10 top-level items and style 2 makes 9. A second run that added to the first
    // would leave 19, so the count of 9 proves the reset.
    odd.Generate(1);
    odd.Generate(2);
    EXPECT_EQ(odd.GetItemCount(), 9) << "the layout is cleared first";
}

TEST(KmlGenerator, StoredSettingsAndTheLayout)
{
    CKMLGenerator generator;
    // The order of the numbers is the storage format. The second is the tour type, the fourth to
    // sixth are position system, node and computation, and the last three are pen width, colour
    // and S52 pen. Moving one would misread settings that are already stored.
    generator.ParseSettings("1 0 0 5 7 3 4 255 1");
    const KmlSettings& s = generator.settings;
    EXPECT_TRUE(generator.FromNodeResult());
    EXPECT_EQ(s.positionSystem, 5);
    EXPECT_EQ(s.node, 7);
    EXPECT_EQ(s.computation, 3);
    EXPECT_EQ(s.penWidth, 4);
    EXPECT_EQ(s.penRgb, 255);
    EXPECT_EQ(s.penS52, 1);
    // Writing back what was read must give the same text, so parser and formatter have to be
    // changed together.
    EXPECT_EQ(generator.FormatSettings(), "1 0 0 5 7 3 4 255 1");
    generator.Generate();
    EXPECT_EQ(generator.header.name, "KML EXPORT");
    EXPECT_EQ(generator.header.output.fileNamePattern, "#S.kml");
    EXPECT_EQ(generator.header.output.headerMode, 3);
    // Delimiters are held as character codes written as text: 44 is the comma that KML puts
    // between coordinates.
    EXPECT_EQ(generator.header.output.GetDelimiterCodes(), "44");
    EXPECT_EQ(generator.header.exportSettings.penWidth, 4);
    EXPECT_EQ(generator.header.exportSettings.penS52, 1);
    ASSERT_EQ(generator.GetItemCount(), 1);
    const CRynexItem& node = *generator.GetItem(0);
    // With the node result as source, the single item is of kind 343 and carries node 7 and
    // computation 3. Position system 5 was parsed as well but does not decide the item.
    EXPECT_EQ(node.itemId, 343);
    EXPECT_EQ(node.sourceIds[CRynexItem::SlotNode1], 7);
    EXPECT_EQ(node.sourceIds[CRynexItem::SlotAdjustment1], 3);
    EXPECT_TRUE(node.property.flags & CRynexProperty::FlagDeskew);
    ASSERT_EQ(node.GetSubItemCount(), 3);
    EXPECT_EQ(node.GetSubItem(0)->itemId, 358);
    ASSERT_TRUE(node.GetSubItem(0)->property.geoFormat);
    EXPECT_EQ(node.GetSubItem(0)->property.geoFormat->type, CRynexGeoFormat::TypeDdd);
    // A KML viewer reads WGS 84 and metres, whatever the survey's datum and
    // unit.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(node.GetSubItem(i)->property.flags & CRynexProperty::HeightReferenceFlags,
                  CRynexProperty::FlagHeightWgs84)
            << i;
    EXPECT_EQ(GetUnitTypeName(node.GetSubItem(2)->property.unitType), "Meters");

    // A short text is accepted: the two numbers present are taken, and settings without a number
    // keep their defaults, such as pen width 2.
    CKMLGenerator partial;
    partial.ParseSettings("1 3");
    EXPECT_EQ(partial.settings.tourType, 3);
    EXPECT_EQ(partial.settings.penWidth, 2);
    partial.Generate();
    EXPECT_EQ(partial.GetItemCount(), 0) << "another tour type: header only";
    EXPECT_EQ(partial.header.name, "KML EXPORT");

    // A new generator takes its position from a system, so validation passes with system 12 alone
    // and does not ask for a node or computation.
    CKMLGenerator system;
    system.settings.positionSystem = 12;
    EXPECT_EQ(ValidateKmlSettings(system), "");
    system.Generate();
    EXPECT_EQ(system.GetItem(0)->itemId, 241);
    EXPECT_EQ(system.GetItem(0)->sourceIds[CRynexItem::SlotSystem1], 12);
    // Changing the source makes the same settings invalid. Validation returns one message at a
    // time, the node before the computation, and an empty string means the settings can be used.
    system.settings.sourceFlags = 1;
    EXPECT_EQ(ValidateKmlSettings(system), "Please select valid node");
    system.settings.node = 4;
    EXPECT_EQ(ValidateKmlSettings(system), "Please select valid computation");
}

TEST(KmlDialog, SourceRowsAndGenerate)
{
    // Qt needs its application object before any widget is constructed, so this call comes ahead
    // of the first dialog.
    GuiTestApp();
    EditorChoices one;
    one.Add("[not selected]", 0);
    // With nothing but the head in the list there is no real entry to fall back on, so the stored
    // 5 becomes 0.
    EXPECT_EQ(MatchChoiceSetting(one, 5), 0);
    EditorChoices systems;
    systems.Add("[not selected]", 0);
    systems.Add("GPS 1", 11);
    systems.Add("GPS 2", 12);
    EXPECT_EQ(MatchChoiceSetting(systems, 12), 12);
    // A stored id that is no longer listed falls back to the first real entry, 11, and not to the
    // "[not selected]" head with its 0.
    EXPECT_EQ(MatchChoiceSetting(systems, 99), 11);

    KmlSourceChoices choices;
    choices.systems.Add("GPS 1", 11);
    choices.nodes.Add("Vessel CRP", 7);
    choices.computations.Add("Main", 3);
    MessageCapture messages;
    CDiaGenerateKML dialog(nullptr, choices, nullptr);
    // The checks run inside the callback while the dialog is open, because row visibility and a
    // refused accept can only be seen then. The result is checked after it has closed.
    RunSheetWith(dialog,
                 [&](CDiaGenerateKML& shown)
                 {
                     using P = KmlPositionModel;
                     // Only the rows of the chosen source are shown: the system row now, the node
                     // row after the source has been changed.
                     EXPECT_FALSE(shown.PositionGrid()->isRowHidden(P::SystemRow));
                     EXPECT_TRUE(shown.PositionGrid()->isRowHidden(P::NodeRow));
                     EXPECT_TRUE(shown.GeneralGrid()->isRowHidden(KmlGeneralModel::PenS52Row));
                     EXPECT_EQ(shown.GeneralGrid()->verticalHeaderItem(KmlGeneralModel::PenWidthRow)->toolTip(),
                               "Select the thickness of the path that will be visible in Google Earth")
                         << "tips are on by default";
                     EXPECT_TRUE(shown.GeneralGrid()->verticalHeaderItem(KmlGeneralModel::TypeRow)->toolTip().isEmpty());
                     // Rows 4 to 9 exist but stay hidden. Because they are hidden and not removed,
                     // row numbers stay fixed and row 9 can still be addressed.
                     ASSERT_EQ(shown.PositionGrid()->rowCount(), 10);
                     for (int row = 4; row < 10; ++row)
                         EXPECT_TRUE(shown.PositionGrid()->isRowHidden(row)) << row;
                     EXPECT_EQ(shown.PositionGrid()->verticalHeaderItem(9)->text().toStdString(), "User Defined:");
                     // Nothing has been picked yet, but opening the dialog has already written the
                     // id of the only listed system into the settings.
                     EXPECT_EQ(shown.Generator().settings.positionSystem, 11)
                         << "matched against the list";
                     shown.PositionGrid()->EditRow(P::SourceRow, "From Node Result");
                     EXPECT_TRUE(shown.PositionGrid()->isRowHidden(P::SystemRow));
                     EXPECT_FALSE(shown.PositionGrid()->isRowHidden(P::NodeRow));
                     EXPECT_TRUE(shown.PositionGrid()->isRowHidden(P::ComputationRow))
                         << "no node yet";
                     // A refused accept has to leave the dialog open and give exactly one message,
                     // so that the user can correct the entry and try again.
                     shown.accept();
                     EXPECT_TRUE(shown.isVisible());
                     ASSERT_EQ(messages.texts.size(), 1u);
                     EXPECT_EQ(messages.texts[0], "Please select valid node");
                     // The order of edits matters: the computation row appears only once a node is
                     // chosen, and the computation is picked after that.
                     shown.PositionGrid()->EditRow(P::NodeRow, "Vessel CRP");
                     EXPECT_FALSE(shown.PositionGrid()->isRowHidden(P::ComputationRow));
                     shown.PositionGrid()->EditRow(P::ComputationRow, "Main");
                     ExpectRenderedPage(shown, "kml_dialog");
                     shown.accept();
                 });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Position system 11 stays in the text although the node result is now the source, so
    // switching back does not lose it. 7 and 3 are the edits made above, and the last three
    // numbers are pen settings that were not touched.
    EXPECT_EQ(dialog.Generator().FormatSettings(), "1 0 0 11 7 3 2 16711935 14");
}

TEST(GeneratorRequests, KmlRunSavesTheLayoutInTheExportFolder)
{
    GuiTestApp();
    const EditorRequest request = MakeEditorRequest();
    CMosvaneDlg editor(&request, nullptr);
    // The kind decides which dialog RunRequestedGenerator opens, so it is set before the run.
    editor.Generator.kind = GeneratorKind::Kml;
    // The callback supplies the choices in place of a template database. Its one system is enough
    // for the dialog to be accepted without an edit.
    editor.SourceChoices = []
    {
        KmlSourceChoices choices;
        choices.systems.Add("GPS 1", 11);
        return choices;
    };
    MessageCapture messages;
    // The timer is set before the run because the modal dialog blocks the call below. It fires
    // from the dialog's own event loop, and the cast makes sure that only the KML dialog is
    // accepted.
    QTimer::singleShot(
        0,
        []
        {
            if (auto* dialog = qobject_cast<CDiaGenerateKML*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
    ASSERT_TRUE(RunRequestedGenerator(editor));
    // The file name is the layout's header name with ".xml" added, in the folder for export
    // layouts.
    const std::string path = LayoutFolderOf(LayoutKindExport) + "/KML EXPORT.xml";
    CRynexXml saved;
    ASSERT_TRUE(saved.Load(path, LayoutKindExport)) << path;
    EXPECT_EQ(saved.header.name, "KML EXPORT");
    ASSERT_EQ(saved.GetItemCount(), 1);
    EXPECT_EQ(saved.GetItem(0)->sourceIds[CRynexItem::SlotSystem1], 11);
    // xmllint prints nothing for well-formed XML when --noout is given. Its errors are merged into
    // the output by 2>&1, so an empty string means that the file parsed.
    EXPECT_EQ(RunCommand("xmllint --noout '" + path + "' 2>&1"), "");
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("Layout KML EXPORT"), std::string::npos);
}

TEST(GeneratorRequests, ControllerViewFlagsThroughTheLibrary)
{
    const auto folder = EditorTestFolder("generators");
    const auto record = folder / "editor.bin";
    // The request goes to the host as a packed binary record. Its last value is the flag word,
    // here 4 and 32 combined to 36, and the run is expected to save the condensed style 2.
    PackWithPython(record, kEditorRecordFormat, EditorValues("", "", 4, 4 | 32));
    // The host also answers "2" when a dialog is cancelled, as a later test shows, so this answer
    // does not prove a save. The file is loaded below for that reason.
    EXPECT_EQ(RunHost("editor", record, "ok"), "2");
    const std::string path = LayoutFolderOf(LayoutKindController) + "/ControllerView.xml";
    CRynexXml saved;
    ASSERT_TRUE(saved.Load(path, LayoutKindController)) << path;
    EXPECT_EQ(saved.header.controller.style, 2);
    EXPECT_EQ(saved.header.information, "Condensed Layout");
    EXPECT_EQ(saved.GetItemCount(), 9);
    EXPECT_EQ(RunCommand("xmllint --noout '" + path + "' 2>&1"), "");
}

// A new controller view that is not saved at once has no file name yet:
// Save asks where to write it.
TEST(GeneratorRequests, AControllerViewLeftForEditingIsSavedThroughSaveAs)
{
    GuiTestApp();
    EditorRequest request = MakeEditorRequest();
    // Without flags the request asks for no generator, so the controller view comes only from the
    // NewLayoutOfKind call below.
    request.Flags = 0;
    CMosvaneDlg editor(&request, nullptr);
    std::vector<std::string> asked;
    // Returning an empty path plays the user who cancels Save As. The callback also records the
    // suggested name, which shows that the question was asked and what it offered.
    editor.AskSaveAsPath = [&](const std::string&, const std::string& name)
    {
        asked.push_back(name);
        return std::string();
    };
    editor.AskSaveChangesAnswer = [] { return SaveChangesAnswer::No; };
    const std::string path = LayoutFolderOf(LayoutKindController) + "/ControllerView.xml";
    // Other tests save a layout under this same name. A file left by them would make the final
    // check fail, so it is removed first.
    std::filesystem::remove(path);
    editor.NewLayoutOfKind(LayoutKindController);
    EXPECT_EQ(editor.GetLayoutPath(), "");
    EXPECT_EQ(editor.Layout.header.controller.style, 4) << "user defined";
    // With no path given and none stored, saving has to ask. The empty answer makes the save
    // return false, and no file may appear.
    EXPECT_FALSE(editor.SaveLayout(""));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "ControllerView");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The lists of the KML dialog from the template database carry one head:
// the only position system is chosen, and the computation is "[not
// selected]" (0), not an id no computation has.
TEST(GeneratorSources, TheKmlListsHaveOneHeadAndADefault)
{
    GuiTestApp();
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(4, 12, "GNSS");
    KmlSettings settings;
    settings.positionSystem = 0;
    settings.computation = 0;
    // Building the model already writes to the settings passed in: position system 0 becomes 4,
    // the only real entry. The computation list holds nothing but its head, so that value stays 0.
    KmlPositionModel model(settings, MakeKmlSourceChoices(edited.Document().Sources()));
    EXPECT_EQ(model.Cell(KmlPositionModel::SystemRow).choices, (std::vector<std::string>{"[not selected]", "GNSS"}));
    EXPECT_EQ(model.Cell(KmlPositionModel::ComputationRow).choices, std::vector<std::string>{"[not selected]"});
    EXPECT_EQ(settings.positionSystem, 4);
    EXPECT_EQ(settings.computation, 0);
}

// The generator dialogs have their Help button and their own window icon.
TEST(GeneratorDialogs, HelpButtonAndWindowIcon)
{
    GuiTestApp();
    CDiaGenerateKML kml(nullptr, KmlSourceChoices{}, nullptr);
    CDiaGenerateVW visual(nullptr, VisualEditSources{}, nullptr);
    CDiaGenerateIMCA imca(ImcaSources{}, nullptr);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&kml, &visual, &imca})
    {
        EXPECT_FALSE(dialog->windowIcon().isNull()) << dialog->windowTitle().toStdString();
        // The button is looked up by its control id, so its label can be checked separately
        // afterwards.
        auto* help = qobject_cast<QPushButton*>(GetDlgItem(dialog, 57670));
        ASSERT_NE(help, nullptr) << dialog->windowTitle().toStdString();
        EXPECT_EQ(help->text(), QStringLiteral("Help"));
        // The button's parent must be the button box, since the box is what assigns the role. The
        // null check has to come before the role is read from it.
        auto* box = qobject_cast<QDialogButtonBox*>(help->parentWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->buttonRole(help), QDialogButtonBox::HelpRole);
    }
}

TEST(VisualEditGenerator, SettingsAndLayouts)
{
    CVisualEditGenerator generator;
    const std::string general = "1 2 3 4 5";
    const std::string profilers = "12 15 17 21 ";
    const std::string odd = "1 2 3";
    generator.ParseSettings(&general, &profilers, &odd);
    // The space at the end of the stored text does not add a fifth profiler. FormatProfilers
    // writes that space again, so the text survives a round trip unchanged.
    EXPECT_EQ(generator.settings.profilers, (std::vector<std::int32_t>{12, 15, 17, 21}));
    EXPECT_TRUE(generator.settings.sensors.empty()) << "an odd count restores no sensors";
    EXPECT_EQ(generator.settings.node, 4);
    EXPECT_EQ(generator.FormatGeneral(), "1 2 3 4 5");
    EXPECT_EQ(generator.FormatProfilers(), "12 15 17 21 ");
    EXPECT_EQ(generator.FormatSensors(), "");
    generator.ParseSettings(nullptr, nullptr, nullptr);
    // Missing texts do not keep the earlier values: the four profilers are replaced by a single
    // entry of 0.
    EXPECT_EQ(generator.settings.profilers, (std::vector<std::int32_t>{0}));

    generator.settings.profilers = {12, 15};
    generator.Generate(CVisualEditGenerator::CrossProfile, 0);
    EXPECT_EQ(generator.header.name, "XP");
    EXPECT_EQ(generator.header.output.fileNamePattern, "#P_#S_XP.txt");
    // Each profiler gives two items, so 12 and 15 make four. Items 0 and 1 belong to the first,
    // and item 2 starts the second with system 15.
    ASSERT_EQ(TopLevelIds(generator), (std::vector<int>{203, 203, 203, 203}));
    EXPECT_EQ(generator.GetItem(1)->idList, "ALL");
    EXPECT_EQ(generator.GetItem(2)->sourceIds[CRynexItem::SlotSystem1], 15);
    const CRynexItem& pingTime = *generator.GetItem(0)->GetSubItem(0);
    ASSERT_TRUE(pingTime.property.timeFormat);
    EXPECT_EQ(pingTime.property.timeFormat->type, 12);
    EXPECT_EQ(pingTime.property.timeFormat->zone, 0);

    generator.Generate(CVisualEditGenerator::RawSurvey, 0);
    EXPECT_EQ(generator.header.name, "RAWSURVEY");
    // The generator is reused, and only the raw survey items are listed, so none of the four
    // cross-profile items remain.
    EXPECT_EQ(TopLevelIds(generator), (std::vector<int>{203, 406, 343}));
    const CRynexItem& height = *generator.GetItem(0)->GetSubItem(5);
    EXPECT_EQ(height.itemId, 223);
    ASSERT_TRUE(height.property.nrFormat);
    ASSERT_EQ(height.property.nrFormat->operators.size(), 1u);
    EXPECT_EQ(height.property.nrFormat->operators[0].operand, -1.0);
    EXPECT_EQ(generator.GetItem(0)->GetSubItem(1)->property.timeFormat->mask, "%d/%m/%Y");

    // The second argument counts from 0 while the name counts from 1, so 4 gives "SENSOR 5". The
    // test sets no ids for that sensor, and its system and observation both come out as 0.
    generator.Generate(CVisualEditGenerator::Sensor, 4);
    EXPECT_EQ(generator.header.name, "SENSOR 5");
    EXPECT_EQ(generator.header.output.triggerKind, 2);
    EXPECT_EQ(generator.header.output.systemIds.at(0), 0);
    EXPECT_EQ(generator.GetItem(0)->sourceIds[CRynexItem::SlotObservation1], 0);
}

TEST(VisualEditDialog, ThreeProfilersKeptAndInvalidSystemsRefused)
{
    GuiTestApp();
    VisualEditSources sources;
    sources.profilerSystems.Add("MBE A", 12);
    sources.profilerSystems.Add("MBE B", 15);
    // Systems 12, 15 and 17 count as profilers, 3 is a known system of another type, and the rest,
    // such as the stored 21, are unknown with -1. 17 is deliberately not in the choice list above.
    sources.systemType = [](std::int32_t id)
    { return id == 12 || id == 15 || id == 17 ? 20 : (id == 3 ? 5 : -1); };
    sources.nodeOfSystem = [](std::int32_t id) { return id == 12 ? 7 : 0; };
    sources.computationOfNode = [](std::int32_t node) { return node == 7 ? 2 : 0; };
    auto store = EditorSettings::OpenStore();
    ASSERT_TRUE(store);
    store->WriteString("VisualEdit_ProfilerIndices", "12 15 17 21 ");
    MessageCapture messages;
    CDiaGenerateVW dialog(store.get(), sources, nullptr);
    RunSheetWith(dialog,
                 [&](CDiaGenerateVW& shown)
                 {
                     // Four ids were stored but three remain: 21, the one of unknown type, is
                     // gone, and the row it would have used is hidden.
                     EXPECT_EQ(shown.Counts().profilers, 3);
                     EXPECT_FALSE(shown.SystemsGrid()->isRowHidden(2));
                     EXPECT_TRUE(shown.SystemsGrid()->isRowHidden(3));
                     ASSERT_EQ(shown.SystemsGrid()->rowCount(), 28);
                     for (int row = 20; row < 28; ++row)
                         EXPECT_TRUE(shown.SystemsGrid()->isRowHidden(row)) << row;
                     // 17 has a valid type but no entry in the list, so its row shows "[unknown]"
                     // in red and still keeps the id. Row 1 is listed and has no colour of its
                     // own, which Qt reports as NoBrush.
                     EXPECT_EQ(shown.SystemsGrid()->item(2, 0)->text().toStdString(), "[unknown]");
                     EXPECT_EQ(shown.SystemsGrid()->item(2, 0)->foreground().color(), QColor(255, 0, 0));
                     EXPECT_EQ(shown.SystemsGrid()->item(1, 0)->foreground().style(), Qt::NoBrush);
                     ExpectRenderedPage(shown, "visualedit_dialog");
                     shown.accept();
                 });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(dialog.Generator().settings.profilers, (std::vector<std::int32_t>{12, 15, 17}));
    // Neither value was entered in the dialog. They follow from the first profiler: system 12
    // gives node 7, and node 7 gives computation 2.
    EXPECT_EQ(dialog.Generator().settings.node, 7);
    EXPECT_EQ(dialog.Generator().settings.computation, 2);
    std::string saved;
    store->ReadStringOr("VisualEdit_ProfilerIndices", saved, "");
    // Accepting writes the reduced list back to the store, so 21 does not return the next time the
    // dialog opens.
    EXPECT_EQ(saved, "12 15 17 ");

    CVisualEditGenerator bad;
    // System 3 has type 5, which is not a profiler type. The completion step is called directly
    // here, so its message can be checked without a dialog.
    bad.settings.profilers = {3};
    EXPECT_EQ(CompleteVisualEditSettings(bad, VisualEditCounts{}, sources),
              "Please select a valid profiler (multibeam) system");
    // The stored list outlives this test, so it is emptied to keep these ids from reaching dialogs
    // opened later.
    store->WriteString("VisualEdit_ProfilerIndices", "");
}

TEST(GeneratorRequests, VisualEditRunSavesXpAndRawSurvey)
{
    GuiTestApp();
    const EditorRequest request = MakeEditorRequest();
    CMosvaneDlg editor(&request, nullptr);
    editor.Generator.kind = GeneratorKind::VisualWorks;
    editor.VisualEditChoices = []
    {
        VisualEditSources sources;
        sources.profilerSystems.Add("MBE A", 12);
        // Type 26 is accepted as a profiler here, as type 20 is in the dialog test above.
        sources.systemType = [](std::int32_t) { return 26; };
        return sources;
    };
    // The dialog starts from the stored ids, so storing 12 beforehand lets the timer accept it
    // without any edit.
    if (auto store = EditorSettings::OpenStore())
        store->WriteString("VisualEdit_ProfilerIndices", "12 ");
    MessageCapture messages;
    QTimer::singleShot(0,
                       []
                       {
                           if (auto* dialog =
                                   qobject_cast<CDiaGenerateVW*>(QApplication::activeModalWidget()))
                               dialog->accept();
                       });
    ASSERT_TRUE(RunRequestedGenerator(editor));
    // One accepted dialog writes two layouts, and both must carry profiler 12 in their first item.
    for (const char* name : {"XP", "RAWSURVEY"})
    {
        const std::string path = LayoutFolderOf(LayoutKindExport) + "/" + name + ".xml";
        CRynexXml saved;
        ASSERT_TRUE(saved.Load(path, LayoutKindExport)) << path;
        EXPECT_EQ(saved.header.name, name);
        EXPECT_EQ(saved.GetItem(0)->sourceIds[CRynexItem::SlotSystem1], 12);
        EXPECT_EQ(RunCommand("xmllint --noout '" + path + "' 2>&1"), "");
    }
    // Two files are saved but only one message appears, and it names the raw survey layout.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("Layout RAWSURVEY"), std::string::npos);
}

TEST(GeneratorRequests, DialogGeneratorsCancelledThroughTheLibraryWriteNothing)
{
    const auto folder = EditorTestFolder("generator_cancel");
    const auto record = folder / "editor.bin";
    for (unsigned flags : {1u, 2u})
    {
        // Flag 1 asks for the visual edit dialog, with its XP layout checked here, and flag 2 for
        // the KML dialog.
        const std::string name = flags == 1 ? "/XP.xml" : "/KML EXPORT.xml";
        const std::string path = LayoutFolderOf(LayoutKindExport) + name;
        // Accepted runs in other tests write these same files, so an old one must go before its
        // absence can prove anything.
        std::filesystem::remove(path);
        PackWithPython(record, kEditorRecordFormat, EditorValues("", "", 0, flags));
        EXPECT_EQ(RunHost("editor", record, "cancel"), "2") << flags;
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
}
