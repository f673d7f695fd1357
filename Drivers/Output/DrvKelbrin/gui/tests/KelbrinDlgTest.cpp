// The window offscreen: the grid with outputs and their last texts
// ("<null>" for byte 31), the locked window, and the options dialog, each
// against its golden image within a tolerance; the window refuses to close
// until the driver reported the exit command.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "Drivers/Output/DrvKelbrin/gui/CKelbrinDlg.h"
#include "online/CRynexEncode.h"
#include "ui/GridCellCheck.h"
#include "ui/GridCtrl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QImage>
#include <QScreen>

#include "core/CKVERegistry.h"
#include "core/MessageNotifier.h"
#include "core/tests/SettingsTestFolder.h"
#include "layout/CRynexXml.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

using namespace Kve::Udp;
using namespace Kve::Udp::Testing;

namespace
{

// Three outputs with trigger kinds 0, 1 and 2, of which only the last, "Depth", is disabled. In
// the grid, row 0 is the heading, so output i stands in row i + 1.
void Fill(CKelbrinModel& model)
{
    const char* names[] = {"Position", "Heading", "Depth"};
    for (int i = 0; i < 3; ++i)
    {
        CRynexEncode* output = model.outputs.AddEncode();
        output->Layout.header.name = names[i];
        output->Layout.header.filePath = std::string("/layouts/") + names[i] + ".xml";
        output->Layout.header.output.outputFlags = i == 2 ? 0 : CQOutput::FlagEnabled;
        output->Layout.header.output.triggerKind = i;
    }
    // Byte 31 is added as a separate character: written inside one literal, "\x1f52" would be read
    // as a single longer hex escape.
    model.lastTexts = {std::string("$POS,1") + '\x1f' + "52.1,4.3\r\n", "$HDG,123.4\r\n", ""};
    model.SetDriverInfo(5000, "Survey UDP");
}

} // namespace

TEST(KelbrinDlg, OutputsAndTheLockedWindowLookAsBefore)
{
    App();
    CKelbrinModel model;
    Fill(model);
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false; // the outputs above stand for stored ones
    dialog.OnNotice(CKelbrinModel::SettingsDone);
    EXPECT_EQ(model.changeFlags, CKelbrinModel::ChangedAll);
    // The two literals in the model's text meet at byte 31, which the grid writes as "<null>";
    // carriage return and line feed get names as well.
    EXPECT_EQ(dialog.grid->GetItemText(1, 4), "$POS,1<null>52.1,4.3<CR><LF>");
    EXPECT_EQ(dialog.grid->GetItemText(0, 2), "Layout");
    // Row 3 is "Depth", the output without the enabled flag and with trigger kind 2.
    EXPECT_EQ(dialog.grid->GetItemText(3, 1), "no (trigger)");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelbrin to UDP 5000 - Survey UDP   (Tx: 0 bytes/sec)"));
    // SelectOutput and SelectedRow count outputs from 0, unlike the grid's rows, so 1 means
    // "Heading" in grid row 2.
    dialog.SelectOutput(1);
    dialog.UpdateButtons();
    EXPECT_EQ(dialog.SelectedRow(), 1);
    EXPECT_TRUE(dialog.remove->isEnabled());
    // An ASSERT that fails inside the helper leaves only the helper; the checks below still run.
    ExpectLooksLikeGolden(dialog, "kelbrin_dialog");

    // A copy of the current options, so the lock is the only difference between the two pictures.
    KelbrinOptions locked = dialog.view.options;
    locked.lockUI = true;
    dialog.ApplyOptions(locked);
    EXPECT_FALSE(dialog.add->isEnabled());
    EXPECT_FALSE(dialog.remove->isEnabled());
    EXPECT_FALSE(dialog.up->isEnabled());
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("&View..."));
    // Locking replaces the check box cell by another cell type, so the cast gives null. A cell
    // pointer fetched before ApplyOptions must not be used after it.
    EXPECT_EQ(dynamic_cast<CGridCellCheck*>(dialog.grid->GetCell(1, 1)), nullptr) << "a plain cell";
    ExpectLooksLikeGolden(dialog, "kelbrin_dialog_locked");
}

TEST(KelbrinDlg, ClosesOnlyAfterTheExitCommand)
{
    App();
    CKelbrinModel model;
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false;
    dialog.show();
    // No exit command has been reported yet, so this call has to leave the window open; the same
    // call after ExitHandled closes it.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnNotice(CKelbrinModel::ExitHandled);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(KelbrinDlg, OptionsDialogLooksAsBefore)
{
    App();
    KelbrinOptions options;
    options.allowAnimation = false;
    CDiaSelectOptions dialog(options);
    // The size is fixed because the comparison fails outright when the picture and the golden
    // image differ in size.
    dialog.resize(260, 230);
    // Reads the options back through the dialog: the changed one must come back false and the
    // untouched one must keep its default of true.
    const KelbrinOptions back = dialog.Options();
    EXPECT_FALSE(back.allowAnimation);
    EXPECT_TRUE(back.showOutput);
    ExpectLooksLikeGolden(dialog, "kelbrin_options");
}

TEST(KelbrinDlg, PlacementIsKeptAndCommandLineLayoutsStartMinimised)
{
    App();
    // Lives until the end of the test, so the three blocks below and the final read share one
    // settings folder.
    KveTest::ScopedSettingsFolder folder;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("kve_kelbrin_place_" + std::to_string(::getpid()));
    fs::create_directories(root);
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    layout.header.name = "Heading";
    ASSERT_TRUE(layout.Save((root / "Heading.xml").string()));
    {
        // Started with a folder of layouts and nothing stored: minimised, not activated.
        CKelbrinModel model;
        model.SetDriverInfo(5000, "Placed UDP");
        CKelbrinDlg dialog(model, nullptr);
        // The command line has to be set before SettingsDone, the notice after which the window
        // counts as started from it.
        dialog.commandLine = {root.string()};
        dialog.show();
        dialog.OnNotice(CKelbrinModel::SettingsDone);
        EXPECT_TRUE(dialog.view.startedFromCommandLine);
        EXPECT_TRUE(dialog.isMinimized());
        EXPECT_TRUE(dialog.testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(dialog.Placement().showCmd, CKelbrinDlg::kShowMinimized);
        // Without this notice reject() would leave the window open and the block would not finish
        // its close.
        dialog.OnNotice(CKelbrinModel::ExitHandled);
        dialog.reject();
    }
    {
        // A stored placement wins over the command line's minimised start.
        Kve::WindowPlacement stored;
        stored.showCmd = CKelbrinDlg::kShowNormal;
        // The position is given as left, top, right and bottom: 680 - 40 = 640 wide and 350 - 50 =
        // 300 high, the size checked below.
        stored.normalPosition = {40, 50, 40 + 640, 50 + 300};
        // Stored under the driver's name, which must match the one given to SetDriverInfo or the
        // window would not find it.
        Kve::CKVERegistry("DrvKelbrin", "Placed UDP", 2, 3).WriteWindowPlacement(stored);
        CKelbrinModel model;
        model.SetDriverInfo(5000, "Placed UDP");
        CKelbrinDlg dialog(model, nullptr);
        dialog.commandLine = {root.string()};
        dialog.show();
        dialog.OnNotice(CKelbrinModel::SettingsDone);
        EXPECT_FALSE(dialog.isMinimized());
        EXPECT_EQ(dialog.size(), QSize(640, 300));
        // Differs from the stored 640 x 300, so the final read can tell a newly written placement
        // from the old one.
        dialog.resize(700, 320);
        // Closing stores the placement beside the options.
        dialog.OnNotice(CKelbrinModel::ExitHandled);
        dialog.reject();
    }
    {
        // A placement from a larger screen, reaching past this one's edge:
        // the window opens inside the screen.
        Kve::WindowPlacement stored;
        stored.showCmd = CKelbrinDlg::kShowNormal;
        stored.normalPosition = {300, 200, 300 + 4000, 200 + 3000};
        // A driver name of its own keeps this block from overwriting the "Placed UDP" placement
        // that is read at the end.
        Kve::CKVERegistry("DrvKelbrin", "Large UDP", 2, 3).WriteWindowPlacement(stored);
        CKelbrinModel model;
        model.SetDriverInfo(5000, "Large UDP");
        CKelbrinDlg dialog(model, nullptr);
        dialog.show();
        dialog.OnNotice(CKelbrinModel::SettingsDone);
        const QRect screen = dialog.screen()->availableGeometry();
        // Compares the frame and not only the content, so the title bar and borders must fit on
        // the screen too.
        EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << "screen " << screen.width() << "x" << screen.height();
        dialog.OnNotice(CKelbrinModel::ExitHandled);
        dialog.reject();
    }
    // The expected 700 x 320 comes from the resize in the second block, which proves that closing
    // wrote it.
    Kve::WindowPlacement back;
    ASSERT_TRUE(Kve::CKVERegistry("DrvKelbrin", "Placed UDP", 2, 3).ReadWindowPlacement(&back));
    EXPECT_EQ(back.normalPosition.right - back.normalPosition.left, 700);
    EXPECT_EQ(back.normalPosition.bottom - back.normalPosition.top, 320);
    EXPECT_EQ(back.showCmd, CKelbrinDlg::kShowNormal);
    fs::remove_all(root);
}

TEST(KelbrinDlg, ChangedHeadersAreWrittenAtClose)
{
    App();
    const fs::path root = fs::temp_directory_path() / ("kve_kelbrin_close_" + std::to_string(::getpid()));
    fs::create_directories(root);
    const std::string path = (root / "Depth.xml").string();
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    layout.header.name = "Depth";
    ASSERT_TRUE(layout.Save(path));
    CKelbrinModel model;
    CRynexEncode* output = model.outputs.AddEncode();
    ASSERT_TRUE(output->Layout.Load(path, -1));
    // This model is not filled by Fill, so the one output gets its one empty last text here.
    model.lastTexts.resize(1);
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false;
    dialog.OnNotice(CKelbrinModel::SettingsDone);
    // Disabled in the grid: the header changes in memory only.
    ASSERT_TRUE(dialog.view.SetEnabled(0, !(output->Layout.header.output.outputFlags & CQOutput::FlagEnabled)));
    // Taken after the switch, so this is the value the file must hold once the window has closed.
    const std::int32_t flags = output->Layout.header.output.outputFlags;
    CRynexXml before;
    ASSERT_TRUE(before.Load(path, -1));
    // The file still has the old flags here; without this check, the comparison after closing
    // could pass although the close wrote nothing.
    EXPECT_NE(before.header.output.outputFlags, flags);
    dialog.OnNotice(CKelbrinModel::ExitHandled);
    dialog.show();
    dialog.reject();
    CRynexXml after;
    ASSERT_TRUE(after.Load(path, -1));
    EXPECT_EQ(after.header.output.outputFlags, flags);
    fs::remove_all(root);
}

TEST(KelbrinDlg, CheckBoxesEnableAndDisableTheirOutputs)
{
    App();
    CKelbrinModel model;
    Fill(model);
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false;
    dialog.OnNotice(CKelbrinModel::SettingsDone);
    // SettingsDone has set ChangedAll; cleared here so that the later check sees only what the
    // tick itself changed.
    model.changeFlags = 0;
    // Row 3 is the only output that starts disabled, so its box must start unticked.
    auto* check = dynamic_cast<CGridCellCheck*>(dialog.grid->GetCell(3, 1));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->GetCheck());
    // The box is ticked as a click does, and the grid reports the edit.
    check->SetCheck(true);
    // SetCheck changes the cell alone; this notification carries the edit on to the model.
    dialog.grid->NotifyParent(3, 1, LVN_ENDLABELEDIT);
    EXPECT_TRUE(model.outputs.GetAt(2)->Layout.header.output.outputFlags & CQOutput::FlagEnabled);
    EXPECT_TRUE(model.outputs.GetAt(2)->Layout.header.modified);
    EXPECT_EQ(model.changeFlags, CKelbrinModel::ChangedEnabled);
    EXPECT_EQ(dialog.grid->GetItemText(3, 1), "yes (trigger)");
    EXPECT_EQ(dialog.grid->GetItemFgColour(3, 2), CKelbrinDlg::kEnabledTextColour);
    // The edit also selects the edited output: grid row 3 is output 2.
    EXPECT_EQ(dialog.SelectedRow(), 2);

    // Moving keeps the moved row selected; the selection follows the output.
    dialog.up->click();
    // "Depth" moved from output 2 to output 1, which is grid row 2, and the selection went with
    // it.
    EXPECT_EQ(dialog.SelectedRow(), 1);
    EXPECT_EQ(dialog.grid->GetItemText(2, 2), "Depth");
    // Hiding the output column gives its width to the layout column.
    KelbrinOptions hidden = dialog.view.options;
    hidden.showOutput = false;
    dialog.ApplyOptions(hidden);
    // The hidden column keeps its index and only loses its width, so the column numbers stay
    // valid.
    EXPECT_EQ(dialog.grid->GetColumnWidth(4), 0);
}

TEST(KelbrinDlg, TheWindowsCloseButtonOnlyWarns)
{
    App();
    // The close event's handler, reached as the window system reaches it.
    struct Window : CKelbrinDlg
    {
        using CKelbrinDlg::CKelbrinDlg;
        using CKelbrinDlg::closeEvent;
    };
    CKelbrinModel model;
    Window dialog(model, nullptr);
    dialog.useSettingsStore = false;
    std::vector<QString> warnings;
    // Collects the text in place of a modal box, which would wait for a click that never comes.
    dialog.warningBox = [&](const QString& text) { warnings.push_back(text); };
    dialog.show();
    // The exit command is already handled, so the refusal below can come only from the kind of
    // close event.
    dialog.OnNotice(CKelbrinModel::ExitHandled);
    // The window system's close (the title bar's button) arrives spontaneously.
    QCloseEvent fromWindowSystem;
    // An event built by a program is not spontaneous; Qt's test helper class sets the flag that
    // window system events carry.
    QSpontaneKeyEvent::setSpontaneous(&fromWindowSystem);
    dialog.closeEvent(&fromWindowSystem);
    EXPECT_FALSE(fromWindowSystem.isAccepted());
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              QStringLiteral("Please use the Controller's Driver Settings to hide this driver from the Windows Taskbar"));
    // The program's own close after the exit command closes.
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(warnings.size(), 1u);
}

// "&Remove..." asks first: No keeps the output, Yes removes it.
TEST(KelbrinDlg, RemoveAsksAndTheAnswerDecides)
{
    App();
    CKelbrinModel model;
    Fill(model);
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false;
    dialog.OnNotice(CKelbrinModel::SettingsDone);
    struct Asked
    {
        std::string text;
        int type;
    };
    std::vector<Asked> asked;
    int answer = Kve::kIdNo;
    const Kve::MessageHandler previous =
        Kve::SetMessageHandler([&](const std::string& text, const std::string&, int type) {
            asked.push_back({text, type});
            return answer;
        });
    dialog.SelectOutput(1);
    dialog.UpdateButtons();
    dialog.remove->click();
    EXPECT_EQ(model.outputs.GetSize(), 3);
    answer = Kve::kIdYes;
    // Selects the output and updates the buttons again, so that the second click does not depend
    // on what the refused removal left behind.
    dialog.SelectOutput(1);
    dialog.UpdateButtons();
    dialog.remove->click();
    // Put back before the ASSERT below, which may leave the test early: the handler refers to
    // local variables and must not outlive them.
    Kve::SetMessageHandler(previous);
    EXPECT_EQ(model.outputs.GetSize(), 2);
    // "Heading" was output 1; after its removal "Depth" moves up into its place.
    EXPECT_EQ(model.outputs.GetAt(1)->Layout.header.name, "Depth");
    ASSERT_EQ(asked.size(), 2u);
    for (const Asked& a : asked)
    {
        EXPECT_EQ(a.text, "Remove selected output message");
        // The lowest four bits of the type hold the set of buttons, the next four the icon.
        EXPECT_EQ(a.type & 0xF, 4) << "Yes and No";
        EXPECT_EQ(a.type & 0xF0, Kve::kMbIconWarning);
    }
}

// Each composed datagram changes the output column only: the widths the
// user gave the other columns and the selection stay.
TEST(KelbrinDlg, AComposedDatagramUpdatesOnlyTheOutputColumn)
{
    App();
    CKelbrinModel model;
    Fill(model);
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false;
    dialog.OnNotice(CKelbrinModel::SettingsDone);
    dialog.SelectOutput(2);
    // Widths set by hand: a full refill of the grid that worked out the columns anew would lose
    // them.
    dialog.grid->SetColumnWidth(2, 211);
    dialog.grid->SetColumnWidth(3, 37);
    // Only output 1 gets a new text, so grid row 2 must change while row 1 keeps its old one.
    model.lastTexts[1] = "$HDG,99.9\r\n";
    dialog.OnNotice(CKelbrinModel::DatagramComposed);
    EXPECT_EQ(dialog.grid->GetItemText(2, 4), "$HDG,99.9<CR><LF>");
    EXPECT_EQ(dialog.grid->GetItemText(1, 4), "$POS,1<null>52.1,4.3<CR><LF>");
    EXPECT_EQ(dialog.grid->GetColumnWidth(2), 211);
    EXPECT_EQ(dialog.grid->GetColumnWidth(3), 37);
    EXPECT_EQ(dialog.SelectedRow(), 2);
}

// The project's grid colour flag: 0 leaves the cells in the grid's colours.
TEST(KelbrinDlg, TheProjectsGridColourFlagDecidesTheCellColours)
{
    App();
    for (const bool colours : {true, false})
    {
        CKelbrinModel model;
        Fill(model);
        CKelbrinDlg dialog(model, nullptr);
        dialog.useSettingsStore = false;
        // Set before SettingsDone, the notice after which the cell colours are checked.
        dialog.gridColours = colours;
        dialog.OnNotice(CKelbrinModel::SettingsDone);
        // Comparing the match with the flag covers both passes: with colours the cell must have
        // this background, without them it must not.
        EXPECT_EQ(dialog.grid->GetItemBkColour(1, 1) == RGB(0xFF, 0xFF, 0xD0), colours) << colours;
        EXPECT_EQ(dialog.grid->GetItemFgColour(1, 2) == CKelbrinDlg::kEnabledTextColour, colours) << colours;
    }
}

// A command-line layout with a misspelt trigger: the window shows the
// reader's warning, with file and line, under its output list; a layout
// without mistakes leaves that place hidden.
TEST(KelbrinDlg, TheLayoutsWarningsAreShownUnderTheOutputs)
{
    App();
    KveTest::ScopedSettingsFolder folder;
    const fs::path root = fs::temp_directory_path() / ("kve_kelbrin_warn_" + std::to_string(::getpid()));
    fs::create_directories(root);
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    // Saved as Trigger="Fix", the text that the second pass looks for and misspells.
    layout.header.output.triggerKind = 1;
    const std::string path = (root / "Trigger.xml").string();
    ASSERT_TRUE(layout.Save(path));
    // The order matters: the first pass needs the intact file, and the second leaves the
    // misspelling on disk.
    for (const bool mistaken : {false, true})
    {
        if (mistaken)
        {
            std::ifstream in(path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto at = text.find("Trigger=\"Fix\"");
            // Stops the test if the saved file spells the trigger differently, since nothing would
            // then be misspelt.
            ASSERT_NE(at, std::string::npos) << text;
            // 13 is the length of Trigger="Fix" with its quotes, so exactly that attribute is
            // replaced.
            text.replace(at, 13, "Trigger=\"Fixx\"");
            // The temporary stream is closed at the end of this statement, so the whole text is on
            // disk before the dialog reads it.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        }
        CKelbrinModel model;
        model.SetDriverInfo(5000, "Warned UDP");
        // Given a value of its own so that the warning's "every 3600 s" can be traced to the
        // driver's interval.
        model.interval = 3600;
        CKelbrinDlg dialog(model, nullptr);
        dialog.commandLine = {path};
        dialog.show();
        dialog.OnNotice(CKelbrinModel::SettingsDone);
        // isVisible() is true only when the window itself is shown, so show() has to come first.
        EXPECT_EQ(dialog.layoutWarnings->isVisible(), mistaken);
        const std::string shown = dialog.layoutWarnings->text().toStdString();
        if (mistaken)
        {
            // The search ends before the line number, so the mistake may stand on any line of the
            // file.
            EXPECT_NE(shown.find(path + ", line "), std::string::npos) << shown;
            EXPECT_NE(shown.find("unknown Trigger \"Fixx\""), std::string::npos) << shown;
            EXPECT_NE(shown.find("a record every 3600 s, the driver's interval"), std::string::npos) << shown;
        }
        dialog.OnNotice(CKelbrinModel::ExitHandled);
        dialog.reject();
    }
    fs::remove_all(root);
}
