// The output wizard offscreen, over the driver-layout folder of a scratch
// product tree and a stand-in editor library: choosing a layout, the editor
// request, the folder watch refreshing the list, the properties page (rows
// hidden by trigger kind and output type, prefix escapes, "Disabled" keeping
// the divider, the event selection), the header written on Finish, and
// locked settings disabling Finish. Both pages against golden images.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "Drivers/Output/DrvKelbrin/gui/CKelbrinDlg.h"
#include "Drivers/Output/DrvKelbrin/gui/CMatrixCtrl.h"
#include "Drivers/Output/DrvKelbrin/gui/CPropPage1.h"
#include "Drivers/Output/DrvKelbrin/gui/CPropPage2.h"
#include "Drivers/Output/DrvKelbrin/gui/CSheetMessageWizard.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutFolders.h"
#include "layout/LayoutProject.h"
#include "ui/AboutBoxDlg.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"

#include <QAbstractButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Kve::Udp;
using namespace Kve::Udp::Testing;

namespace
{

// Gives each test a scratch product tree holding two driver layouts, GGA.xml and HDT.xml, which
// the wizard lists behind a header row. The tests drive the sheet's pages directly: Select and
// Type set grid cells and then call the page's own handler, as the end of a user's action would.
// The editor stub shares only environment variables and a log file with the tests, so SetUp sets
// the variables before a sheet is built, and Log reads back what the stub recorded. TearDown
// removes the tree with the log.
class Wizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        root_ = fs::temp_directory_path() / ("kve_wizard_" + std::to_string(::getpid()));
        // The path depends only on the process id, so files left there by an earlier process with
        // the same id would add rows to the grid and lines to the log.
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::setenv("KVE_COMMON_HOME", (root_ / "common").c_str(), 1);
        ::setenv("KVE_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("KVE_CONFIG_HOME", (root_ / "config").c_str(), 1);
        log_ = (root_ / "stub.log").string();
        ::setenv("KVE_MOSVANE_STUB_LOG", log_.c_str(), 1);
        ::unsetenv("KVE_MOSVANE_STUB_EVENTS");
        const LayoutProject project;
        folder_ = GetLayoutFolder(LayoutKindDriver, project);
        // A fatal failure in SetUp keeps gtest from running the test body. With an empty folder
        // the layouts below would go to paths such as /GGA.xml.
        ASSERT_FALSE(folder_.empty());
        fs::create_directories(folder_);
        Save("GGA.xml", "Position GGA", "NMEA position");
        Save("HDT.xml", "Heading HDT", "NMEA heading");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes a driver layout into the watched folder and returns its path. The version is fixed at
    // 2, which the titles checked below show. A function that returns a value cannot use
    // ASSERT_TRUE, so a failed save is reported and the test goes on.
    std::string Save(const std::string& file, const std::string& name, const std::string& information)
    {
        CRynexXml layout;
        layout.header.kind = LayoutKindDriver;
        layout.header.name = name;
        layout.header.version = "2";
        layout.header.information = information;
        const std::string path = folder_ + "/" + file;
        EXPECT_TRUE(layout.Save(path)) << path;
        return path;
    }
    // Reads the whole log anew at each call. The stub appends, so the text grows over one test;
    // before the first request there is no file and the result is empty.
    std::string Log() const
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Row 0 is the header, so a grid row is one more than the layout's index: row 2 gives
    // SelectedIndex 1. UpdateSelection is called here so that the page takes over the range just
    // set.
    static void Select(CPropPage1& page, int row)
    {
        page.grid->SetSelectedRange(row, 1, row, 3, true);
        page.UpdateSelection();
    }
    // Column 1 holds the values. Setting the text alone changes only the cell; OnEndEdit carries
    // it into the layout header and shows or hides the dependent rows.
    static void Type(CPropPage2& page, int row, const std::string& text)
    {
        page.grid->SetItemText(row, 1, text);
        page.OnEndEdit(row, 1);
    }

    fs::path root_;
    std::string folder_, log_;
    // Filled only where a test points the sheet's warningBox at it, which also keeps a message box
    // from waiting for a click.
    std::vector<QString> warnings_;
};

} // namespace

TEST_F(Wizard, ChoosingALayoutOpensTheEditorAndFollowsTheFolder)
{
    CSheetMessageWizard sheet(nullptr, MOSVANE_STUB);
    sheet.warningBox = [this](const QString& text) { warnings_.push_back(text); };
    sheet.OnInitDialog();
    sheet.show();
    EXPECT_EQ(sheet.currentId(), CSheetMessageWizard::Page1);
    CPropPage1& page = *sheet.page1;
    // The header row and the two layouts of SetUp.
    EXPECT_EQ(page.grid->GetRowCount(), 3);
    EXPECT_EQ(page.grid->GetItemText(1, 1), "Position GGA");
    EXPECT_EQ(page.grid->GetItemText(2, 2), "HDT.xml");
    EXPECT_EQ(page.grid->GetColumnWidth(3), 0) << "the information shows below the grid";
    EXPECT_EQ(page.SelectedIndex(), -1);
    EXPECT_EQ(page.editButton->text(), QStringLiteral("New layout..."));
    EXPECT_TRUE(page.editButton->isEnabled());

    // QWizard asks the current page to validate before it moves on, and without a selection the
    // page refuses with a warning.
    sheet.next();
    EXPECT_EQ(sheet.currentId(), CSheetMessageWizard::Page1) << "nothing chosen: the page stays";
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], QStringLiteral("Please select a predefined layout to output"));

    Select(page, 2);
    EXPECT_EQ(page.SelectedIndex(), 1);
    EXPECT_EQ(page.information->text(), QStringLiteral("NMEA heading"));
    EXPECT_EQ(page.editButton->text(), QStringLiteral("Edit Layout..."));
    page.editButton->click();
    // Only the start of the record is compared, up to the path; the stub goes on with the database
    // field, which is left open here.
    EXPECT_NE(Log().find("editor kind=1 item=-1 sub=-1 flags=0 path=" + folder_ + "/HDT.xml"), std::string::npos)
        << Log();

    // A layout saved into the folder while the page shows reaches the grid.
    EXPECT_TRUE(sheet.WatchRunning());
    Save("VTG.xml", "Speed VTG", "");
    // The folder watch reports through the event loop, so the test runs the loop until the fourth
    // row is there, for 5 seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.grid->GetRowCount() == 4; }, 5000));

    ExpectLooksLikeGolden(sheet, "wizard_page1");
    // Selected again after the refresh, so that the step to the next page does not depend on the
    // selection having outlived the new list. VTG comes after HDT, which therefore is still row 2.
    Select(page, 2);
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CSheetMessageWizard::Page2);
    EXPECT_EQ(sheet.output.Layout.header.name, "Heading HDT");
    EXPECT_EQ(sheet.page2->title->text(), QStringLiteral("Heading HDT  -  Version 2"));
}

TEST_F(Wizard, EditingStartsOnThePropertiesAndFinishWritesTheHeader)
{
    const std::string path = folder_ + "/GGA.xml";
    CSheetMessageWizard sheet(nullptr, MOSVANE_STUB);
    sheet.systems = {{"Gyro", 13}};
    // A layout loaded before OnInitDialog makes the sheet open on the properties; an empty one
    // opens on the list of layouts.
    ASSERT_TRUE(sheet.output.Layout.Load(path, -1));
    sheet.output.Layout.header.filePath = folder_ + "/gga.XML"; // a name differing in case only
    sheet.OnInitDialog();
    sheet.show();
    ASSERT_EQ(sheet.currentId(), CSheetMessageWizard::Page2);
    // The real path is put back before validatePage, because the header is read back from this
    // file further down.
    sheet.output.Layout.header.filePath = path;
    CPropPage2& page = *sheet.page2;
    // A reference into the sheet's own layout, so each edit below is seen at once without fetching
    // the header again.
    CRynexHeader& header = sheet.output.Layout.header;
    EXPECT_TRUE(sheet.button(QWizard::FinishButton)->isEnabled());

    // The cell keeps the escapes as typed while the header holds the bytes they name: \STX, $ and
    // \TAB become the three bytes 0x02, 0x24 and 0x09.
    Type(page, OutputProperties::RowPrefix, "\\STX$\\TAB");
    EXPECT_EQ(header.output.prefix, std::string("\x02$\t"));
    EXPECT_EQ(page.grid->GetItemText(OutputProperties::RowPrefix, 1), "\\STX$\\TAB");

    // The text comes from the row's own list of choices. The third one gives a divider above 1, so
    // the check after "Disabled" can tell a kept divider from one set back to 1.
    Type(page, OutputProperties::RowUpdate, page.Properties()->Choices(OutputProperties::RowUpdate)[2]);
    const std::int32_t divider = header.output.systemUpdates[0];
    EXPECT_GT(divider, 1);
    EXPECT_TRUE(header.output.outputFlags & CQOutput::FlagEnabled);
    Type(page, OutputProperties::RowUpdate, "Disabled");
    EXPECT_FALSE(header.output.outputFlags & CQOutput::FlagEnabled);
    EXPECT_EQ(header.output.systemUpdates[0], divider) << "the divider is kept";

    // Event based: the update row goes, the events row comes; the event
    // selection of the editor library sets the mask.
    Type(page, OutputProperties::RowOutput, "Event based");
    // A row is hidden by height 0 and not removed, so the Row constants stay valid as grid
    // indexes.
    EXPECT_EQ(page.grid->GetRowHeight(OutputProperties::RowUpdate), 0);
    EXPECT_GT(page.grid->GetRowHeight(OutputProperties::RowEvents), 0);
    // SetUp has unset KVE_MOSVANE_STUB_EVENTS, so the stub returns 0, as for a cancelled
    // selection.
    EXPECT_EQ(page.EditEvents(9), 0) << "cancelled selection: nothing changes";
    ::setenv("KVE_MOSVANE_STUB_EVENTS", "5", 1);
    EXPECT_EQ(page.EditEvents(9), 1);
    EXPECT_EQ(header.output.event, 5);
    // The stub records the request before it answers. The mask went in as 0, since the cancelled
    // call had left it alone, and the answer "5" came back as the mask 5.
    EXPECT_NE(Log().find("format kind=9 sub=1 text=0"), std::string::npos) << Log();
    // JSON hides the checksum and prefix rows but leaves the header's prefix in place: the file
    // read back below still has its three bytes.
    Type(page, OutputProperties::RowType, "JSON");
    EXPECT_EQ(page.grid->GetRowHeight(OutputProperties::RowChecksum), 0);
    EXPECT_EQ(page.grid->GetRowHeight(OutputProperties::RowPrefix), 0);
    ExpectLooksLikeGolden(sheet, "wizard_page2");

    // Called directly instead of pressing Finish, so the header is written while the sheet stays
    // open for the step back below.
    EXPECT_TRUE(page.validatePage());
    CRynexXml back;
    ASSERT_TRUE(back.Load(path, -1));
    EXPECT_EQ(back.header.output.prefix, std::string("\x02$\t"));
    // "Event based" is stored as trigger kind 4 and "JSON" as output type 1. The enabled flag is
    // still clear from "Disabled", as the later change of trigger does not set it.
    EXPECT_EQ(back.header.output.triggerKind, 4);
    EXPECT_EQ(back.header.output.event, 5);
    EXPECT_EQ(back.header.output.outputType, 1);
    EXPECT_FALSE(back.header.output.outputFlags & CQOutput::FlagEnabled);

    sheet.back();
    ASSERT_EQ(sheet.currentId(), CSheetMessageWizard::Page1);
    // Nothing was ever selected on this page in the test, so index 0, GGA.xml, can come only from
    // the layout being edited.
    EXPECT_EQ(sheet.page1->SelectedIndex(), 0) << "going back selects the edited layout";
}

// Layouts whose file names hold letters outside the layouts' 8-bit character
// set (Łeba) or inside it (Brücke), named and described in that set: the grid,
// the information line, the side animation and the properties' title show
// each text as the person named it.
TEST_F(Wizard, NamesOutsideTheLayoutsCharacterSetShowAsOnDisk)
{
    // The literals are split because a hex escape takes every hex digit that follows: "\x81eba"
    // would be read as one escape. File names are UTF-8, with two bytes for such a letter, while
    // names and descriptions use one byte.
    Save("\xc5\x81" "eba.xml", "Leba Hafen", "Hafen \xdc" "berwachung"); // "Łeba.xml", "Hafen Überwachung"
    Save("Br\xc3\xbc" "cke.xml", "Br\xfc" "cke Ost", "Pegel");       // "Brücke.xml", "Brücke Ost"
    CSheetMessageWizard sheet(nullptr, MOSVANE_STUB);
    sheet.animationAllowed = true;
    sheet.animationSeed = 1;
    sheet.OnInitDialog();
    sheet.show();
    CPropPage1& page = *sheet.page1;
    ASSERT_EQ(page.grid->GetRowCount(), 5);
    struct Shown
    {
        const char* name;     // the layout name, as the grid holds it
        QString fileName;     // what the file-name cell shows
        QString information;  // the line below the grid
        QStringList phrases;  // the side animation's
    };
    // The phrases are the whole file name, then the words of the information, then the words of
    // the layout name. Repeats stay: "Hafen" stands in both texts of the first case and so appears
    // twice.
    const Shown cases[] = {
        {"Leba Hafen", QStringLiteral("\u0141eba.xml"), QStringLiteral("Hafen \u00dcberwachung"),
         {QStringLiteral("\u0141eba.xml"), QStringLiteral("Hafen"), QStringLiteral("\u00dcberwachung"),
          QStringLiteral("Leba"), QStringLiteral("Hafen")}},
        {"Br\xfc" "cke Ost", QStringLiteral("Br\u00fccke.xml"), QStringLiteral("Pegel"),
         {QStringLiteral("Br\u00fccke.xml"), QStringLiteral("Pegel"), QStringLiteral("Br\u00fccke"), QStringLiteral("Ost")}},
    };
    for (const Shown& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        // The row is looked up by its name, so the test does not rest on how names with such
        // letters are sorted.
        int row = 1;
        while (row < page.grid->GetRowCount() && page.grid->GetItemText(row, 1) != expected.name) ++row;
        ASSERT_LT(row, page.grid->GetRowCount());
        const CGridCellBase* cell = page.grid->GetCell(row, 2);
        ASSERT_NE(cell, nullptr);
        // GetItemText gives the bytes the cell holds, GetShownText the text drawn from them; the
        // file name has to be decoded as UTF-8 and not like the name beside it.
        EXPECT_EQ(cell->GetShownText(), expected.fileName);
        EXPECT_GE(page.grid->GetColumnWidth(2), page.grid->GetCell(row, 2)->GetCellExtent().cx) << "shown whole";
        Select(page, row);
        EXPECT_EQ(page.information->text(), expected.information);
        ASSERT_NE(sheet.animation, nullptr);
        EXPECT_EQ(sheet.animation->Phrases(), expected.phrases);
        sheet.next();
        ASSERT_EQ(sheet.currentId(), CSheetMessageWizard::Page2);
        EXPECT_EQ(sheet.page2->title->text(), AnsiToQString(expected.name) + QStringLiteral("  -  Version 2"));
        // Back to the list, so that the next case can select its row and have the title made anew.
        sheet.back();
    }
}

// The properties open with their labels whole and the two columns across
// the grid, before any edit (the columns were fitted to the viewport's
// size before the page was laid out: "Out...", "Ti...").
TEST_F(Wizard, ThePropertiesOpenWithColumnsAcrossTheGrid)
{
    CSheetMessageWizard sheet(nullptr, MOSVANE_STUB);
    ASSERT_TRUE(sheet.output.Layout.Load(folder_ + "/GGA.xml", -1));
    sheet.output.Layout.header.filePath = folder_ + "/GGA.xml";
    sheet.OnInitDialog();
    sheet.show();
    // Column widths are meaningful only once the window has been laid out and shown, so the test
    // waits for that before it measures.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    ASSERT_EQ(sheet.currentId(), CSheetMessageWizard::Page2);
    CGridCtrl& grid = *sheet.page2->grid;
    const QFontMetrics metrics(grid.font());
    // Hidden rows are left out, as their labels need no room.
    for (int row = 0; row < OutputProperties::kRowCount; ++row)
        if (grid.GetRowHeight(row) > 0) {
            EXPECT_GE(grid.GetColumnWidth(0), metrics.horizontalAdvance(QString::fromLatin1(OutputProperties::Label(row))))
                << OutputProperties::Label(row);
        }
    // One pixel may be lost when the width is divided between the two columns.
    EXPECT_GE(grid.GetColumnWidth(0) + grid.GetColumnWidth(1), grid.viewport()->width() - 1);
}

TEST_F(Wizard, LockedSettingsDisableFinishAndAbsentEditorDisablesItsButton)
{
    // Nothing creates this file in the scratch tree, so the library cannot be loaded. The edit
    // buttons are then disabled, and EditEvents returns 0 as after a cancelled selection.
    CSheetMessageWizard sheet(nullptr, (root_ / "no-editor.so").string());
    sheet.settingsLocked = true;
    ASSERT_TRUE(sheet.output.Layout.Load(folder_ + "/HDT.xml", -1));
    sheet.OnInitDialog();
    sheet.show();
    ASSERT_EQ(sheet.currentId(), CSheetMessageWizard::Page2);
    EXPECT_FALSE(sheet.button(QWizard::FinishButton)->isEnabled());
    EXPECT_EQ(sheet.page2->notice->text(), QStringLiteral("Please notice that settings are locked. (See Settings...)"));
    EXPECT_FALSE(sheet.page2->editButton->isEnabled());
    EXPECT_EQ(sheet.page2->EditEvents(9), 0);
    EXPECT_TRUE(sheet.page2->Properties()->IsReadOnly(OutputProperties::RowPrefix));

    // A second sheet without a loaded layout opens on the first page, where the same lack of an
    // editor must disable the button and leave a tool tip.
    CSheetMessageWizard fresh(nullptr, (root_ / "no-editor.so").string());
    fresh.OnInitDialog();
    fresh.show();
    EXPECT_FALSE(fresh.page1->editButton->isEnabled());
    EXPECT_FALSE(fresh.page1->editButton->toolTip().isEmpty());
}

TEST_F(Wizard, TheWindowAddsAndEditsOutputsThroughTheWizard)
{
    CKelbrinModel model;
    CKelbrinDlg dialog(model, nullptr);
    dialog.mosvanePath = MOSVANE_STUB;
    // Takes the place of the modal run: the result tells the dialog whether the wizard was
    // accepted, and the click below returns only after this has run.
    dialog.runWizard = [](CSheetMessageWizard& sheet) {
        sheet.show();
        EXPECT_EQ(sheet.currentId(), CSheetMessageWizard::Page1);
        Select(*sheet.page1, 1);
        sheet.next();
        return sheet.currentId() == CSheetMessageWizard::Page2;
    };
    dialog.add->click();
    ASSERT_EQ(model.outputs.GetSize(), 1);
    EXPECT_EQ(model.outputs.GetAt(0)->Layout.header.name, "Position GGA");
    EXPECT_EQ(model.lastTexts.size(), 1u);
    // Compared with the whole constant, so every bit of ChangedOutputs has to be set.
    EXPECT_EQ(model.changeFlags & CKelbrinModel::ChangedOutputs, CKelbrinModel::ChangedOutputs);

    dialog.runWizard = [](CSheetMessageWizard& sheet) {
        sheet.show();
        EXPECT_EQ(sheet.currentId(), CSheetMessageWizard::Page2) << "editing starts on the properties";
        Type(*sheet.page2, OutputProperties::RowPrefix, "\\STX$\\TAB");
        // validatePage stands for Finish here, and its result decides whether the dialog takes the
        // edited layout over.
        return sheet.page2->validatePage();
    };
    dialog.SelectOutput(0);
    dialog.edit->click();
    EXPECT_EQ(model.outputs.GetAt(0)->Layout.header.output.prefix, std::string("\x02$\t"));

    // Cancel leaves the list; a layout that no longer loads is not added.
    dialog.runWizard = [](CSheetMessageWizard&) { return false; };
    dialog.add->click();
    // This run is accepted, but its path names no file, so the output must be dropped when its
    // layout is loaded. The size checked at the end covers this click and the cancelled one.
    dialog.runWizard = [](CSheetMessageWizard& sheet) {
        sheet.output.Layout.header.filePath = "/no/such/layout.xml";
        return true;
    };
    dialog.add->click();
    EXPECT_EQ(model.outputs.GetSize(), 1);
}

TEST_F(Wizard, TheFileNameMenuOpensTheLayoutAndTheAboutBoxShows)
{
    CKelbrinModel model;
    model.outputs.AddEncode()->Layout.header.filePath = folder_ + "/GGA.xml";
    CKelbrinDlg dialog(model, nullptr);
    QUrl opened;
    dialog.openUrl = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    // Rows count from 0, so with one output row 1 is already past the end.
    EXPECT_FALSE(dialog.ViewLayout(1)) << "no such row";
    EXPECT_TRUE(dialog.ViewLayout(0));
    EXPECT_EQ(opened.toLocalFile().toStdString(), folder_ + "/GGA.xml");

    QString title;
    // The runner holds title by reference, so the previous one is put back before this test
    // returns; otherwise a later dialog would write to a dead variable.
    const ModalRunner previous = SetModalRunner([&](QDialog& box) {
        title = box.windowTitle();
        return 1;
    });
    dialog.ShowAbout();
    SetModalRunner(previous);
    EXPECT_TRUE(title.contains(QStringLiteral("Kelbrin Driver"))) << title.toStdString();
}

TEST_F(Wizard, MovedOldLayoutsAreAnnouncedOnceWithTheirCount)
{
    CSheetMessageWizard sheet(nullptr, MOSVANE_STUB);
    std::vector<QString> notes;
    sheet.informationBox = [&notes](const QString& text) { notes.push_back(text); };
    // 0 gives no note, 1 the wording with "one", and 3 the wording with the number, hence two
    // notes.
    for (int moved : {0, 1, 3}) sheet.page1->AnnounceMovedLayouts(moved);
    ASSERT_EQ(notes.size(), 2u) << "nothing moved, nothing said";
    EXPECT_TRUE(notes[0].contains(QStringLiteral("one existing generic output layout has been moved")));
    EXPECT_TRUE(notes[1].contains(QStringLiteral("upgrade 3 existing generic output layouts have been moved")));
}

TEST_F(Wizard, TriggerSystemsAreThoseTheLayoutUses)
{
    CSheetMessageWizard sheet(nullptr, MOSVANE_STUB);
    sheet.systems = {{"GNSS", 4}, {"Gyro", 13}};
    // 13 occurs twice but is listed once, 9 is in no known system and shows as unknown with its
    // number, and 0 is the "[not selected]" entry. GNSS is known but used by no item, so it is
    // absent.
    for (const std::int32_t id : {13, 9, 13, 0})
    {
        auto item = std::make_unique<CRynexItem>(70);
        item->sourceIds[CRynexItem::SlotSystem1] = id;
        sheet.output.Layout.AddItem(std::move(item));
    }
    ChoiceTexts names;
    ChoiceValues values;
    sheet.GetSystemChoices(names, values);
    EXPECT_EQ(names, (ChoiceTexts{"[not selected]", "[unknown] (9)", "Gyro"}));
    // Names and values run in parallel: the value at an index belongs to the name at the same
    // index.
    EXPECT_EQ(values, (ChoiceValues{0, 9, 13}));
}
