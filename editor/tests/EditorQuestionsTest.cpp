// The editor's questions as the user meets them: each one comes through the
// program's message handler with its buttons and icon, and each answer
// takes its own way (close or stay, save or discard, remove or keep).

#include "EditorTestSupport.h"
#include "PageTestSupport.h"
#include "editor/CDiaGenerateIMCA.h"
#include "editor/CDiaGenerateKML.h"
#include "editor/CDiaGenerateVW.h"
#include "editor/CIMCAGenerator.h"
#include "editor/CMosvaneDlg.h"
#include "editor/CPropGenDefaults.h"
#include "editor/CPropGenSetColors.h"
#include "editor/DefaultsGridModels.h"
#include "editor/KmlDialogModels.h"
#include "editor/VisualEditDialogModels.h"
#include "editor/CPropertyItems.h"
#include "editor/EditorSettings.h"
#include "editor/ItemsPageModel.h"
#include "layout/LayoutFolders.h"
#include "ui/GridCtrl.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>

namespace
{

// In a Yes, No, Cancel box the third button is Cancel, so pressing Enter without reading neither
// saves nor discards. The tests compare the whole value, so a changed icon or default button fails
// them as well.
constexpr int kSaveQuestion = Kve::kMbYesNoCancel | Kve::kMbIconWarning | Kve::kMbDefButton3;
const std::string kSaveText =
    "Current generic layout selection has been changed\n\nDo you want to save the changes?";

struct Asked
{
    std::string text;
    std::string caption;
    int type;
};

/// Answers each message with the next scripted answer and records it.
class ScriptedAnswers
{
public:
    // Swaps itself in as the program's message handler and remembers the one it replaced. The
    // handler captures this, so the object must stay at one address for as long as it is
    // installed, which is why copying is deleted below.
    explicit ScriptedAnswers(std::deque<int> answers) : m_answers(std::move(answers))
    {
        m_previous = Kve::SetMessageHandler([this](const std::string& text, const std::string& caption, int type) {
            // Recorded before an answer is chosen, so a question beyond the script still shows up
            // in the count the tests compare.
            asked.push_back({text, caption, type});
            if (m_answers.empty())
                return Kve::DefaultMessageAnswer(type);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    // Puts the earlier handler back. Nested instances work as long as the last one made is the
    // first destroyed, which local variables in one scope guarantee.
    ~ScriptedAnswers() { Kve::SetMessageHandler(m_previous); }
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    std::vector<Asked> asked;

private:
    std::deque<int> m_answers;
    Kve::MessageHandler m_previous;
};

// Writes a layout whose items are constructed with the numbers 1 to items. A failed save is
// reported by EXPECT, because Google Test's ASSERT macros cannot be used in a function that
// returns a value.
std::string SaveLayoutFile(const std::filesystem::path& path, int kind, int items)
{
    CRynexXml layout;
    layout.header.kind = kind;
    layout.header.name = "Questions";
    for (int i = 0; i < items; ++i)
        layout.AddItem(std::make_unique<CRynexItem>(i + 1));
    EXPECT_TRUE(layout.Save(path.string())) << path;
    return path.string();
}

// Loads the file into a new layout object, so the count tells what reached the disk and not what
// an open dialog holds in memory.
int ItemsInFile(const std::string& path)
{
    CRynexXml layout;
    EXPECT_TRUE(layout.Load(path, -1)) << path;
    return layout.GetItemCount();
}

/// An Export layout of three items in the Export layouts' folder, opened by
/// an editor of kind `kind` (-1: free editing) and edited once.
struct EditedInDialog
{
    // Leaves three items on disk and two in the dialog. The tests read this difference: a file
    // with 2 items was saved, one with 3 was not.
    explicit EditedInDialog(int kind)
    {
        GuiTestApp();
        CRynexXml probe;
        const std::filesystem::path folder = GetLayoutFolder(LayoutKindExport, probe.Project());
        std::filesystem::create_directories(folder);
        path = SaveLayoutFile(folder / "Questions.xml", LayoutKindExport, 3);
        EditorRequest request = MakeEditorRequest();
        request.Kind = kind;
        std::strcpy(request.LayoutPath, path.c_str());
        dialog = std::make_unique<CMosvaneDlg>(&request, nullptr);
        // An empty path is returned at once, so no file chooser can open and wait for a user.
        dialog->AskOpenPath = [](const std::string&, const std::string&, const std::string&) { return std::string(); };
        dialog->InitFromRequest();
        dialog->show();
        // The item is taken out of the layout directly, past the dialog's own editing, so the edit
        // mark has to be set by hand on the next line; closing asks on the strength of that mark.
        dialog->Layout.RemoveItem(dialog->Layout.GetItem(0));
        dialog->SetModified(true);
    }
    // hide() and not close(): close() on an edited layout asks whether to save, and by then a
    // ScriptedAnswers declared after this object is already gone.
    ~EditedInDialog() { dialog->hide(); }

    std::string path;
    std::unique_ptr<CMosvaneDlg> dialog;
};

} // namespace

// Closing with unsaved edits: every way out asks, and the answer decides.
TEST(EditorQuestions, ClosingWithUnsavedEditsAsksAndEachAnswerTakesItsWay)
{
    enum class Way { Ok, Cancel, Escape, CloseBox, Exit };
    struct Case
    {
        const char* name;
        int kind;
        Way way;
        int answer;
        bool closes;
        int result; // when closed
        int itemsInFile;
    };
    const int kFree = -1;
    const int kTarnik = LayoutKindExport;
    // The answer settles whether the file changes, the way out settles the result. "Cancel, Yes"
    // saves, so the file drops from 3 items to 2, yet result() is Rejected; "Close, free editing,
    // No" leaves 3 items and still ends as Accepted.
    const Case cases[] = {
        {"Close, free editing, Cancel", kFree, Way::Ok, Kve::kIdCancel, false, 0, 3},
        {"Close, free editing, No", kFree, Way::Ok, Kve::kIdNo, true, QDialog::Accepted, 3},
        {"Close, free editing, Yes", kFree, Way::Ok, Kve::kIdYes, true, QDialog::Accepted, 2},
        {"Cancel, No", kTarnik, Way::Cancel, Kve::kIdNo, true, QDialog::Rejected, 3},
        {"Cancel, Cancel", kTarnik, Way::Cancel, Kve::kIdCancel, false, 0, 3},
        {"Cancel, Yes", kTarnik, Way::Cancel, Kve::kIdYes, true, QDialog::Rejected, 2},
        {"Escape, Cancel", kTarnik, Way::Escape, Kve::kIdCancel, false, 0, 3},
        {"Escape, No", kTarnik, Way::Escape, Kve::kIdNo, true, QDialog::Rejected, 3},
        {"close box, Cancel", kTarnik, Way::CloseBox, Kve::kIdCancel, false, 0, 3},
        {"close box, No", kFree, Way::CloseBox, Kve::kIdNo, true, QDialog::Rejected, 3},
        {"Exit, Cancel", kTarnik, Way::Exit, Kve::kIdCancel, false, 0, 3},
        {"Exit, No", kTarnik, Way::Exit, Kve::kIdNo, true, QDialog::Accepted, 3},
    };
    for (const Case& c : cases)
    {
        // Built anew in each round, which also rewrites the file with three items; otherwise a
        // round that answers Yes would leave a file of 2 to the next.
        EditedInDialog edited(c.kind);
        CMosvaneDlg& dialog = *edited.dialog;
        ScriptedAnswers script({c.answer});
        switch (c.way)
        {
        case Way::Ok: dialog.OnOK(); break;
        case Way::Cancel: dialog.OnCancel(); break;
        case Way::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        case Way::CloseBox: dialog.close(); break;
        case Way::Exit:
            // The action is looked up by its menu text, where & marks the shortcut letter. Should
            // the text change, nothing is triggered, no question comes and the size check below
            // fails.
            for (QAction* action : dialog.findChildren<QAction*>())
                if (action->text() == QStringLiteral("E&xit"))
                    action->trigger();
            break;
        }
        // Has to be an ASSERT: the lines after it read asked[0], which does not exist when nothing
        // was asked.
        ASSERT_EQ(script.asked.size(), 1u) << c.name;
        EXPECT_EQ(script.asked[0].text, kSaveText) << c.name;
        EXPECT_EQ(script.asked[0].caption, "Mosvane Export Layout Editor") << c.name;
        EXPECT_EQ(script.asked[0].type, kSaveQuestion) << c.name;
        EXPECT_EQ(dialog.isVisible(), !c.closes) << c.name;
        // While the dialog stays open result() tells nothing about the answer, so the 0 in those
        // rows is not compared.
        if (c.closes) {
            EXPECT_EQ(dialog.result(), c.result) << c.name;
        }
        EXPECT_EQ(ItemsInFile(edited.path), c.itemsInFile) << c.name;
    }
}

TEST(EditorQuestions, FixedKindOkSavesWithoutAskingAndNothingAsksWithoutEdits)
{
    {
        EditedInDialog edited(LayoutKindExport);
        // With no scripted answers a question would not hang the test: the handler would record
        // it, reply with the default and make the emptiness check fail.
        ScriptedAnswers script({});
        edited.dialog->OnOK();
        EXPECT_TRUE(script.asked.empty());
        EXPECT_EQ(edited.dialog->result(), QDialog::Accepted);
        EXPECT_EQ(ItemsInFile(edited.path), 2);
    }
    {
        EditedInDialog edited(-1);
        // The layout in memory still has 2 items against 3 in the file, so this shows that the
        // question depends on the mark and not on a comparison with the disk.
        edited.dialog->SetModified(false);
        ScriptedAnswers script({});
        edited.dialog->OnCancel();
        EXPECT_TRUE(script.asked.empty());
        EXPECT_FALSE(edited.dialog->isVisible());
    }
}

// New, Open and the generators ask first; Cancel stops them.
TEST(EditorQuestions, NewOnAnEditedLayoutAsksAndCancelKeepsTheLayout)
{
    struct Case
    {
        int answer;
        int itemsAfter;
        bool modifiedAfter;
    };
    // The edited layout holds 2 items. Cancel leaves these 2 and the edit mark; No drops them, so
    // the new layout has 0 items and counts as unmodified.
    for (const Case& c : {Case{Kve::kIdCancel, 2, true}, Case{Kve::kIdNo, 0, false}})
    {
        EditedInDialog edited(-1);
        ScriptedAnswers script({c.answer});
        edited.dialog->NewLayoutOfKind(LayoutKindExport);
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0].type, kSaveQuestion);
        EXPECT_EQ(edited.dialog->Layout.GetItemCount(), c.itemsAfter) << c.answer;
        EXPECT_EQ(edited.dialog->IsModified(), c.modifiedAfter) << c.answer;
    }
}

// The messages of failing files: an unreadable layout, an unwritable path
// and no template database, each with its icon and one OK button.
TEST(EditorQuestions, FileProblemsAreReportedWithTheirIcons)
{
    EditedInDialog edited(-1);
    CMosvaneDlg& dialog = *edited.dialog;
    const auto folder = EditorTestFolder("questions");
    const std::string broken = (folder / "Broken.xml").string();
    std::ofstream(broken) << "not a layout";
    // An edited layout would make OpenLayout ask about saving before it got to the broken file.
    dialog.SetModified(false);

    ScriptedAnswers script({});
    dialog.AskOpenPath = [&](const std::string&, const std::string&, const std::string&) { return broken; };
    dialog.OpenLayout(LayoutKindExport);
    dialog.AskOpenPath = [](const std::string&, const std::string&, const std::string&) { return std::string(); };
    dialog.TemplateDatabase.clear();
    dialog.InitTemplateDatabase("");
    // The parent directory does not exist, so the file cannot be created and SaveLayoutAs has to
    // return false.
    dialog.AskSaveAsPath = [](const std::string&, const std::string&) { return std::string("/nonexistent/dir/L.xml"); };
    dialog.SetModified(true);
    EXPECT_FALSE(dialog.SaveLayoutAs());

    // (the layout model reports its own read and write failures first)
    std::erase_if(script.asked, [](const Asked& a) { return a.caption != "Mosvane"; });
    // The three messages stand in the order of the calls above: open, template database, save.
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(script.asked[0].text, "Could not retrieve layout settings from Broken.xml\nPlease select another XML");
    EXPECT_EQ(script.asked[0].type, Kve::kMbOk | Kve::kMbIconWarning);
    EXPECT_EQ(script.asked[1].text.rfind("No active template database was found", 0), 0u);
    EXPECT_EQ(script.asked[1].type, Kve::kMbOk | Kve::kMbIconInformation);
    EXPECT_EQ(script.asked[2].text, "Could not save to /nonexistent/dir/L.xml\n\nMake sure that the path and filename "
                                    "are correct and that the file is not write-protected");
    EXPECT_EQ(script.asked[2].type, Kve::kMbOk | Kve::kMbIconWarning);
}

// Names the layout keeps from the dialogs (its own from its file, its
// template database's) reach it in its character set, one byte for "°";
// a database name it cannot hold there (the L with stroke) is refused with
// a message, and nothing is taken. The layout's own file is no text of the
// layout: it is named as the disk names it, whatever its letters.
TEST(EditorQuestions, NamesFromTheDialogsAreStoredInTheLayoutsCharacterSet)
{
    EditedInDialog edited(-1);
    CMosvaneDlg& dialog = *edited.dialog;
    const auto folder = EditorTestFolder("stored_names");
    std::string chosen;
    std::vector<std::string> offered;
    dialog.AskSaveAsPath = [&](const std::string&, const std::string& name) {
        offered.push_back(name);
        return chosen;
    };
    ScriptedAnswers script({});

    // The literal is split because a hex escape takes as many hex digits as follow: without the
    // gap the f of "fung" would be read as part of \xBC.
    dialog.TemplateDatabase = (folder / "Pr\xC3\xBC" "fung.db").string();
    chosen = (folder / "Tiefe\xC2\xB0.xml").string();
    ASSERT_TRUE(dialog.SaveLayoutAs());
    EXPECT_EQ(dialog.GetLayoutPath(), chosen);
    {
        std::ifstream in(chosen, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // In the file ü must be the single byte FC, and the value starts right at the file name,
        // so the folder is left out. The path was given with the UTF-8 pair C3 BC; the next check
        // makes sure that pair was not written through unconverted.
        EXPECT_NE(bytes.find("Database=\"Pr\xFC" "fung.db\""), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("\xC3\xBC"), std::string::npos) << "UTF-8 bytes in the layout: " << bytes;
    }

    // An unnamed layout takes its file's name.
    dialog.Layout.header.name.clear();
    dialog.SetModified(true);
    chosen = (folder / "M\xC3\xBC" "ritz.xml").string();
    ASSERT_TRUE(dialog.SaveLayoutAs());
    EXPECT_EQ(offered.back(), "Tiefe\xC2\xB0.xml") << "the dialog offers the name as the disk spells it";
    CRynexXml reread;
    ASSERT_TRUE(reread.Load(dialog.GetLayoutPath(), -1));
    EXPECT_EQ(reread.header.name, "M\xFC" "ritz");
    EXPECT_TRUE(script.asked.empty());

    dialog.Layout.header.name.clear();
    dialog.SetModified(true);
    // C5 81 is the UTF-8 form of Ł, which has no byte in the layout's character set. The save
    // still succeeds, since the file name goes to disk unconverted; the name kept inside the
    // layout is what loses the letter.
    chosen = (folder / "\xC5\x81" "eba.xml").string();
    EXPECT_TRUE(dialog.SaveLayoutAs());
    EXPECT_TRUE(std::filesystem::exists(chosen));
    // The three are the files saved above, Tiefe°.xml, Müritz.xml and Łeba.xml. A fourth would
    // mean that a converted spelling such as "?eba.xml" was written beside the chosen one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3)
        << "a file under another name";
    EXPECT_EQ(dialog.GetLayoutPath(), chosen);
    EXPECT_FALSE(dialog.IsModified());
    ASSERT_TRUE(reread.Load(chosen, -1));
    EXPECT_EQ(reread.header.name, "?eba") << "the name as far as the layout's character set holds it";
    dialog.AskOpenPath = [&](const std::string&, const std::string&, const std::string&) {
        return (folder / "\xC5\x81" "eba.db").string();
    };
    const std::string before = dialog.TemplateDatabase;
    EXPECT_FALSE(dialog.ChooseTemplateDatabase());
    EXPECT_EQ(dialog.TemplateDatabase, before);
    std::erase_if(script.asked, [](const Asked& a) { return a.caption != "Mosvane"; });
    // The one message comes from the refused database; saving Łeba.xml raised none with this
    // caption.
    ASSERT_EQ(script.asked.size(), 1u);
    for (const Asked& asked : script.asked)
    {
        EXPECT_EQ(asked.text.rfind("The file \"", 0), 0u) << asked.text;
        EXPECT_NE(asked.text.find("?eba."), std::string::npos) << asked.text;
        EXPECT_EQ(asked.type, Kve::kMbOk | Kve::kMbIconWarning);
    }
}

// Remove on the item pages: Yes removes, No keeps; one item or several.
TEST(EditorQuestions, RemoveAsksWithYesAndNo)
{
    struct Case
    {
        int rows;
        int answer;
        std::size_t itemsAfter;
    };
    for (const Case& c : {Case{1, Kve::kIdNo, 3}, Case{1, Kve::kIdYes, 2}, Case{2, Kve::kIdNo, 3},
                          Case{2, Kve::kIdYes, 1}})
    {
        EditedInDialog edited(-1);
        CPropertyItems page(*edited.dialog, 23, nullptr, nullptr);
        // Selects rows 1 to 3 of the available entries, which OnSelect takes over as the three
        // items each round starts from. The ASSERT guards the begin() + c.rows below.
        page.AvailableGrid().SetSelectedRange(1, 0, 3, 0);
        page.OnSelect();
        ASSERT_EQ(page.Model().Items().size(), 3u);
        // Whole rows are selected, from the first column to the last. Row 1 belongs to the first
        // item, so c.rows rows are the first c.rows entries of Items(), the same ones the question
        // is built from.
        page.ItemsGrid().SetSelectedRange(1, 0, c.rows, page.ItemsGrid().GetColumnCount() - 1);
        // Built before OnRemove, because after a Yes the removed items may no longer exist and
        // their pointers would be useless.
        const std::string question = RemoveItemsQuestion(
            std::vector<CRynexItem*>(page.Model().Items().begin(), page.Model().Items().begin() + c.rows));
        ScriptedAnswers script({c.answer});
        page.OnRemove();
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0].text, question);
        EXPECT_EQ(script.asked[0].type, Kve::kMbYesNo | Kve::kMbIconQuestion);
        EXPECT_EQ(page.Model().Items().size(), c.itemsAfter) << c.rows << " " << c.answer;
    }
}

// The settings sheet's two resets ask; only Yes resets, and the page's
// grids or combos show what the sheet now holds.
TEST(EditorQuestions, ResetQuestionsOfTheSettingsSheetAndOnlyYesResets)
{
    GuiTestApp();
    EditorSettings::Colours defaults{};
    EditorSettings::ResetColors(defaults);
    // The test tells a reset from no reset by swapping colours 0 and 1; with equal colours the
    // swap could not be seen and the test would prove nothing.
    ASSERT_NE(defaults[0], defaults[1]);
    CRynexDefaultProperty factory;
    ResetDefaultProperty(factory, {});
    struct Case
    {
        int page;
        const char* text;
    };
    const Case cases[] = {
        {1, "Are you sure to change all to default colors"},
        {2, "Are you sure to reset all your user-defined default properties"},
    };
    for (const Case& c : cases)
        for (int answer : {Kve::kIdNo, Kve::kIdYes})
        {
            CSheetGeneralSettings sheet(c.page, nullptr);
            sheet.settings.colors = defaults;
            // Slot 0 now holds defaults[1]. After Yes it must be defaults[0] again; after No it
            // must still be defaults[1].
            std::swap(sheet.settings.colors[0], sheet.settings.colors[1]);
            sheet.DefaultProperty.staleText = "kept";
            ScriptedAnswers script({answer});
            // The callback works on the open sheet: it presses the reset button, which asks, and
            // then accepts. The casts rely on the page number: page 1 is the colour page, page 2
            // the default properties.
            RunSheetWith(sheet, [&](CSheetGeneralSettings& shown) {
                if (c.page == 1)
                    static_cast<CPropGenSetColors*>(shown.Page(1))->ResetButton()->click();
                else
                    static_cast<CPropGenDefaults*>(shown.Page(2))->ResetButton()->click();
                // Accepting in both rounds means that a kept value after No is due to the answer
                // and not to a cancelled sheet.
                shown.accept();
            });
            const std::string name = std::string(c.text) + (answer == Kve::kIdYes ? ", Yes" : ", No");
            ASSERT_EQ(script.asked.size(), 1u) << name;
            EXPECT_EQ(script.asked[0].text, c.text);
            EXPECT_EQ(script.asked[0].caption, "Mosvane");
            EXPECT_EQ(script.asked[0].type, Kve::kMbYesNo | Kve::kMbIconQuestion) << name;
            const bool reset = answer == Kve::kIdYes;
            if (c.page == 1)
                EXPECT_EQ(sheet.settings.colors[0], reset ? defaults[0] : defaults[1]) << name;
            else
                EXPECT_EQ(sheet.DefaultProperty.staleText, reset ? factory.staleText : "kept") << name;
        }
}

namespace
{

// The generators' messages: each shows in its box with its OK button and
// icon; after a success message the layout is there, after a validation
// message the dialog stays open and nothing is generated.
enum Generator
{
    // These values are passed straight to OnGenerate, so they must stay equal to the numbers it
    // uses for its generators.
    Kml = 0,
    VisualWorks = 1,
    Imca = 2
};

// One generator run: prepare acts on the editor before the dialog opens, beforeGenerate on the
// open dialog just before it is accepted. Either may be empty.
struct GeneratorCase
{
    const char* name;
    Generator generator;
    std::function<void(CMosvaneDlg&)> prepare;
    std::function<void(QDialog&)> beforeGenerate;
    // Also marks the outcome: the test takes "Mosvane" as success and another caption as a
    // validation message.
    std::string caption;
    std::string text;
    std::vector<std::string> savedFiles; // in the Export layouts' folder, for a success
};

std::string ExportFolder()
{
    CRynexXml layout;
    return GetLayoutFolder(LayoutKindExport, layout.Project());
}

// The cast is unchecked, so this may run for a KML dialog and no other. The settings are written
// past the dialog's controls, which allows values such as node 0 that the choices do not offer.
void SetKml(QDialog& dialog, std::int32_t flags, std::int32_t system, std::int32_t node, std::int32_t computation)
{
    KmlSettings& settings = static_cast<CDiaGenerateKML&>(dialog).Generator().settings;
    settings.sourceFlags = flags;
    settings.positionSystem = system;
    settings.node = node;
    settings.computation = computation;
}

void SetImca(CMosvaneDlg& editor, std::int32_t messageType, std::vector<std::int32_t> dataTypes)
{
    editor.ImcaGenerator->settings.messageType = messageType;
    editor.ImcaGenerator->settings.dataTypes = std::move(dataTypes);
}

// Has to stay above kGeneratorCases: objects of one source file are initialised in the order of
// their definition, and the table builds its texts from this string.
const std::string kSaveImca = "Please save the layout, in order to use it in the Kelbrin Output Driver";

// The KML rows show when a field is checked. With source flags 0, node -1 and computation 0 pass
// and a layout is generated. With flags 1, node 0 is refused, and node 7 gets past that check so
// that computation 0 is refused next.
const GeneratorCase kGeneratorCases[] = {
    {"IMCA generic message (2005)", Imca, [](CMosvaneDlg& e) { SetImca(e, 0, {0}); }, {}, "Mosvane",
     "Successfully generated an IMCA Generic Message Layout.\n" + kSaveImca, {}},
    {"IMCA anchor spread (2006)", Imca, [](CMosvaneDlg& e) { SetImca(e, 1, {}); }, {}, "Mosvane",
     "Successfully generated an IMCA Anchor Spread Message Layout.\n" + kSaveImca + "\n", {}},
    {"IMCA without data types", Imca, [](CMosvaneDlg& e) { SetImca(e, 0, {}); }, {}, "IMCA",
     "Please select at least one data type in order to generate a layout", {}},
    {"KML (2014)", Kml, {}, [](QDialog& d) { SetKml(d, 0, 11, -1, 0); }, "Mosvane",
     "Successfully generated a layout for exporting your vessel track to Google Earth's KML file format:\n\n"
     "Layout KML EXPORT\n\nEnable this layout and continue with the Export Wizard.\n\n"
     "After a successful export you may open the kml file using Google Earth.",
     {"KML EXPORT.xml"}},
    {"KML without a position system", Kml, {}, [](QDialog& d) { SetKml(d, 0, 0, -1, 0); }, "KML Generator",
     "Please select valid position system", {}},
    {"KML without a node", Kml, {}, [](QDialog& d) { SetKml(d, 1, 11, 0, 3); }, "KML Generator",
     "Please select valid node", {}},
    {"KML without a computation", Kml, {}, [](QDialog& d) { SetKml(d, 1, 11, 7, 0); }, "KML Generator",
     "Please select valid computation", {}},
    {"Visual Works (2016)", VisualWorks, {}, {}, "Mosvane",
     "Generated two layouts for exporting raw profiler data to VisualSoft's file format:\n\n"
     "* Layout XP\n* Layout RAWSURVEY\n\nEnable these layouts and continue with the Export Wizard.\n\n"
     "After a successful export you may import the data files in VisualEdit Professional for further "
     "processing.",
     {"XP.xml", "RAWSURVEY.xml"}},
    {"Visual Works without a valid profiler", VisualWorks, {},
     [](QDialog& d) { static_cast<CDiaGenerateVW&>(d).Generator().settings.profilers = {99}; }, "Visual Works",
     "Please select a valid profiler (multibeam) system", {}},
    {"Visual Works without a valid sensor", VisualWorks, {},
     [](QDialog& d) { static_cast<CDiaGenerateVW&>(d).GeneralGrid()->EditRow(VisualEditGeneralModel::SensorsRow, "1"); },
     "Visual Works", "Please select a valid sensor", {}},
};

} // namespace

TEST(EditorQuestions, GeneratorMessagesAppearWithTheirButtonAndEachTakesItsWay)
{
    GuiTestApp();
    for (const GeneratorCase& c : kGeneratorCases)
    {
        const bool success = c.caption == "Mosvane";
        // Removed first, so that the files found at the end were written by this run and are not
        // left from an earlier one.
        for (const std::string& file : c.savedFiles)
            std::filesystem::remove(std::filesystem::path(ExportFolder()) / file);
        // Stores 12, the id of the one profiler system offered below, as the remembered choice, so
        // the plain Visual Works case has a valid profiler without touching the dialog.
        if (auto store = EditorSettings::OpenStore())
            store->WriteString("VisualEdit_ProfilerIndices", "12 ");
        const EditorRequest request = MakeEditorRequest();
        CMosvaneDlg editor(&request, nullptr);
        // The ids 11, 7 and 3 are the ones the KML rows treat as valid; the table and these
        // choices must change together.
        editor.SourceChoices = [] {
            KmlSourceChoices choices;
            choices.systems.Add("GPS 1", 11);
            choices.nodes.Add("Vessel CRP", 7);
            choices.computations.Add("Main", 3);
            return choices;
        };
        editor.VisualEditChoices = [] {
            VisualEditSources sources;
            sources.profilerSystems.Add("MBE A", 12);
            sources.systemType = [](std::int32_t id) { return id == 12 ? 26 : -1; };
            return sources;
        };
        if (c.prepare)
            c.prepare(editor);
        ScriptedAnswers script({Kve::kIdOk});
        bool stayedOpen = false;
        bool dialogShown = false;
        // Queued before OnGenerate, because OnGenerate does not return until its dialog is closed.
        // A zero timer fires as soon as events are processed, that is inside the dialog's own
        // loop, when it is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogShown = true;
            if (c.beforeGenerate)
                c.beforeGenerate(*dialog);
            // accept() runs the generator and its message before it returns, so the visibility
            // right after it tells whether the input was taken.
            dialog->accept();
            stayedOpen = dialog->isVisible();
            // A dialog refused by validation has to be rejected here, or its loop would go on and
            // OnGenerate would not come back.
            if (stayedOpen)
                dialog->reject();
        });
        editor.OnGenerate(c.generator);
        ASSERT_TRUE(dialogShown) << c.name;
        ASSERT_EQ(script.asked.size(), 1u) << c.name;
        EXPECT_EQ(script.asked[0].text, c.text) << c.name;
        EXPECT_EQ(script.asked[0].caption, c.caption) << c.name;
        EXPECT_EQ(script.asked[0].type, Kve::kMbOk | Kve::kMbIconInformation) << c.name;
        EXPECT_EQ(stayedOpen, !success) << c.name;
        EXPECT_EQ(editor.Layout.GetItemCount() > 0, success) << c.name;
        for (const std::string& file : c.savedFiles)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ExportFolder()) / file)) << c.name << ": " << file;
        // An IMCA layout stays in the editor as an unsaved edit without a path, which is why its
        // message asks the user to save it.
        if (c.generator == Imca && success)
        {
            EXPECT_EQ(editor.GetLayoutPath(), "") << c.name << ": the IMCA layout is not saved";
            EXPECT_TRUE(editor.IsModified()) << c.name;
        }
    }
    // The store outlives this test, so the remembered profiler is cleared for those that run
    // later.
    if (auto store = EditorSettings::OpenStore())
        store->WriteString("VisualEdit_ProfilerIndices", "");
}
