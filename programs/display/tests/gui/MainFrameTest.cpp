/*
 * Drives CMainFrame through its document, its view and its stored settings, with a temporary
 * folder and configuration home for each test. Tests of stored state close one frame, build a
 * second from the same command line and call LoadWindowState, which reads back what the close
 * wrote. View tests hand a layout to the document, set a mouse point and render before they ask
 * for the hovered item or for pixels. Worker messages, mouse events, the file dialog and the lock
 * key reader are simulated, so no test waits for a user or a timer.
 */
#include "FocusedView.h"
#include "GoldenImage.h"
#include "../TestFolder.h"
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/gui/CDynamicToolBar.h"
#include "programs/display/gui/CMainFrame.h"
#include "programs/display/gui/COrduneView.h"
#include "core/CKVERegistry.h"
#include "core/ColourTable.h"
#include "ui/CBitmapMenu.h"
#include "ui/CKVEFileDialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <tuple>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace Kve;

namespace
{

// Frames built within one test share `root_`, so a later frame finds what an earlier one stored.
// The frames are locals of the test bodies and are gone before TearDown removes the folder.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep apart tests that run at the same time in several
        // processes.
        root_ = std::filesystem::temp_directory_path()
                / ("kve_display_frame_" + std::to_string(::getpid()) + "_"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again: a folder left by an aborted run would otherwise pass for
        // stored settings.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        ::setenv("KVE_CONFIG_HOME", (root_ / "config").c_str(), 1);
        // The closing slash is needed, since the tests append subfolder names directly. The folder
        // itself is not created here: OneArgumentUsesTheSettingsStore checks that it stays absent.
        displayFolder_ = (root_ / "Settings" / "Display").string() + "/";
    }
    void TearDown() override
    {
        ::unsetenv("KVE_CONFIG_HOME");
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path root_;
    std::string displayFolder_;
};

// Follows the settings through a file: one frame writes it at close, the test inspects the XML
// from outside, and a second frame reads it back.
TEST_F(MainFrameTest, SettingsFileWrittenAtCloseReadsBack)
{
    // The third argument names the subfolder of the settings file; the first two make up the file
    // name, here Settings.Ordune.Display 1.xml.
    const auto line = DisplayCommandLine::Parse({"Ordune", "Display 1", "Survey A"});
    {
        CMainFrame frame(line, displayFolder_);
        frame.resize(400, 300);
        frame.LoadWindowState();
        EXPECT_FALSE(frame.State().placementFound) << "first start";
        EXPECT_EQ(frame.RefreshPeriod(), 1000);
        frame.SetRefreshRate(3.0F);
        // The rate is in updates per second and the period in whole milliseconds: 1000 / 3 =
        // 333.3, kept as 333.
        EXPECT_EQ(frame.RefreshPeriod(), 333);
        frame.SetTransparency({1, 90, 1, 0xFFFFFF});
        // The value 90 gives an opacity of 51 / 255 = 0.2, not the 0.1 that a plain 100 - 90
        // percent would give.
        EXPECT_NEAR(frame.windowOpacity(), 51 / 255.0, 0.01);
        frame.close();
    }
    const std::string file = displayFolder_ + "Survey A/Settings.Ordune.Display 1.xml";
    ASSERT_TRUE(std::filesystem::exists(file));
    // xmllint has to be on the path: the shell returns a non-zero status for a missing program
    // just as xmllint does for malformed XML.
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);
    const std::string text = test::ReadFileText(file);
    EXPECT_NE(text.find("dt:dt=\"ui4\""), std::string::npos);
    EXPECT_NE(text.find("dt:dt=\"int\""), std::string::npos);
    EXPECT_NE(text.find("<BarState dt:dt=\"bin.base64\">"), std::string::npos);
    CKVESettings settings("Ordune", "Display 1");
    ASSERT_TRUE(settings.Load(displayFolder_ + "Survey A"));
    // The buffer is larger than the 64 bytes expected, so `length` tells the size of the stored
    // record and not that of the buffer.
    std::uint8_t record[80] = {};
    std::uint32_t length = 0;
    ASSERT_TRUE(settings.Document().ReadBinary("Ordune", "DspSettings", sizeof record, record, length));
    EXPECT_EQ(length, 64U);
    EXPECT_EQ(record[0], 44);

    CMainFrame again(line, displayFolder_);
    // A new frame does not have the stored state until this call; the checks below depend on it.
    again.LoadWindowState();
    EXPECT_TRUE(again.State().placementFound);
    EXPECT_EQ(again.RefreshPeriod(), 333);
    EXPECT_EQ(again.State().transparency.mode, 1);
    again.SetTransparency({0, 30, 1, 0});
}

// With two arguments there is no settings subfolder: the state goes to settings.sqlite under
// KVE_CONFIG_HOME, and the display folder is not even created. The round trip is otherwise the
// same, with a rate of 10 giving 1000 / 10 = 100 ms.
TEST_F(MainFrameTest, OneArgumentUsesTheSettingsStore)
{
    const auto line = DisplayCommandLine::Parse({"Ordune", "Display 2"});
    {
        CMainFrame frame(line, displayFolder_);
        frame.LoadWindowState();
        frame.SetRefreshRate(10.0F);
        frame.close();
    }
    EXPECT_TRUE(std::filesystem::exists(root_ / "config" / "settings.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(displayFolder_));
    CMainFrame frame(line, displayFolder_);
    frame.LoadWindowState();
    EXPECT_TRUE(frame.State().placementFound);
    EXPECT_EQ(frame.RefreshPeriod(), 100);
}

TEST_F(MainFrameTest, RefreshTicksAndTitle)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    int ticks = 0;
    // The callback goes in before LoadWindowState, so that the tick which has happened by the time
    // that call returns is counted.
    frame.SetRefreshTick([&] { ++ticks; });
    frame.LoadWindowState();
    EXPECT_EQ(ticks, 1) << "the read-data event is set once at once";
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Display 1 - [empty] "));
    auto layout = std::make_unique<CRynexXml>();
    layout->header.name = "Soundings";
    // The layout starts enabled so that ToggleFreeze puts it on hold; toggling a layout already on
    // hold would release it, and the title would lose its suffix.
    layout->header.output.outputFlags |= CQOutput::FlagEnabled;
    frame.Document().SetLayout(std::move(layout));
    frame.Document().ToggleFreeze();
    frame.UpdateTitle();
    EXPECT_TRUE(frame.windowTitle().endsWith(QStringLiteral(" [ON HOLD]"))) << frame.windowTitle().toStdString();
    frame.SetTransparency({2, 30, 17, 0});
    // In mode 2 the third value is an index into the colour table: 17 gives the key colour of
    // entry 17.
    EXPECT_EQ(frame.ColourKey(), ColourOfRef(GetColourTableEntry(17, 1)));
}

// Feeds the frame worker messages by hand: 1 is the initialisation, 5 new data and 7 a fix. The
// layout's trigger kind decides which of them make the view evaluate.
TEST_F(MainFrameTest, TheViewEvaluatesTheDocumentsLayoutOnNewDataAndFixHints)
{
    const struct
    {
        std::int32_t trigger;
        int dataEvaluations;
        // Expected evaluations for ten data messages followed by three fixes. Trigger 0 counts 10
        // and stays there, trigger 1 stays at 0 and then reaches 3, trigger 2 ignores both.
        int fixEvaluations;
    } cases[] = {{0, 10, 0}, {2, 0, 0}, {1, 0, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
        frame.Doc().BindOutputs();
        // A factory, because SetLayout takes ownership of the layout and each case has to hand in
        // an equal one twice.
        auto makeLayout = [&c] {
            auto layout = std::make_unique<CRynexXml>();
            layout->header.kind = LayoutKindDisplay;
            layout->header.output.triggerKind = c.trigger;
            layout->header.output.outputFlags |= CQOutput::FlagEnabled;
            return layout;
        };
        frame.Document().SetLayout(makeLayout());
        // The commands and the document share the one layout.
        ASSERT_EQ(frame.Document().Layout(), frame.Doc().Layout());
        frame.OnWorkerMessage(5);
        EXPECT_EQ(frame.View()->Evaluations(), 0) << "nothing before the worker's initialisation";
        // The initialisation loads the stored layout list (that of the
        // previous case's close): the case's layout goes in again.
        frame.OnWorkerMessage(1);
        frame.Document().SetLayout(makeLayout());
        for (int tick = 0; tick < 10; ++tick)
            frame.OnWorkerMessage(5);
        EXPECT_EQ(frame.View()->Evaluations(), c.dataEvaluations);
        // The fix time fills the first 16 bytes of the record and is written once. All three fix
        // messages therefore carry the same time, and each still has to count as an evaluation.
        const std::uint16_t fixTime[8] = {2026, 12, 5, 18, 1, 30, 0, 0};
        std::memcpy(frame.Doc().Definitions().fixRecord.data(), fixTime, sizeof fixTime);
        for (int fix = 0; fix < 3; ++fix)
            frame.OnWorkerMessage(7);
        EXPECT_EQ(frame.View()->Evaluations(), c.dataEvaluations + c.fixEvaluations);
        frame.close();
    }
}

// The text size is the layout's font size plus a delta, and the delta stops where the sum reaches
// 6 or 900.
TEST_F(MainFrameTest, AFontChangeKeepsTheTextSizeWithinTheFontLimits)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    auto layout = std::make_unique<CRynexXml>();
    layout->header.display.fontSize = 14;
    frame.Document().SetLayout(std::move(layout));
    const struct
    {
        int steps;
        std::int32_t delta;
    } cases[] = {{-20, 6 - 14}, {2000, 900 - 14}, {-3, 900 - 14 - 3}};
    for (const auto& c : cases)
    {
        // The sign of `steps` picks the direction and its absolute value the number of single
        // steps.
        for (int i = 0; i < std::abs(c.steps); ++i)
            c.steps < 0 ? frame.Document().DecreaseTextSize() : frame.Document().IncreaseTextSize();
        frame.View()->OnUpdate(COrduneDoc::HintFontChanged);
        EXPECT_EQ(frame.Document().TextSizeDelta(), c.delta) << c.steps;
    }
}

TEST_F(MainFrameTest, SupportFlagsComeFromTheProductKeyAtTheWindowStateLoad)
{
    // The values are written before the frame exists, yet the flag is still 0 after construction:
    // LoadWindowState is what takes them over. The 3 has to arrive as 3, not reduced to a yes or
    // no.
    CKVERegistry product(2, 1);
    product.WriteInt("Advanced User Support", 1);
    product.WriteInt("Compute Attitude Support", 3);
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    EXPECT_EQ(frame.Doc().advancedUserSupport, 0);
    frame.LoadWindowState();
    EXPECT_EQ(frame.Doc().advancedUserSupport, 1);
    EXPECT_EQ(frame.Doc().computeAttitudeSupport, 3);
}

TEST_F(MainFrameTest, OpenTakesTheChosenLayoutIntoTheDocumentAndTheRecentFiles)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    CRynexXml layout;
    layout.header.kind = LayoutKindDisplay;
    layout.header.name = "Opened";
    const std::string path = (root_ / "opened.xml").string();
    ASSERT_TRUE(layout.Save(path));
    int asked = 0;
    // The runner stands in for the modal dialog: it selects the file and returns Accepted at once,
    // so OpenLayout runs to its end without a user.
    const auto previous = CKVEFileDialog::SetRunner([&](CKVEFileDialog& dialog) {
        ++asked;
        dialog.selectFile(QString::fromStdString(path));
        return static_cast<int>(QDialog::Accepted);
    });
    frame.OpenLayout();
    // The runner is set for the class, not for one dialog, and this one refers to locals of the
    // test. The previous runner has to be back before they go out of scope.
    CKVEFileDialog::SetRunner(previous);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(frame.Doc().Layout(), nullptr);
    EXPECT_EQ(frame.Doc().Layout()->header.name, "Opened");
    EXPECT_EQ(frame.Doc().RecentFiles().front(), path);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Display 1 - Opened "));
    EXPECT_TRUE(frame.Doc().Layout()->header.output.IsEnabled()) << "opened layouts run";
}

TEST_F(MainFrameTest, ChangedColoursRebuildTheToolbarAtItsSize)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    frame.SetButtonSize(2);
    // Only the address is compared later; the old toolbar must not be used after the rebuild,
    // which may have deleted it.
    const auto* before = frame.MainToolbar();
    QEvent changed(QEvent::PaletteChange);
    // sendEvent delivers at once, so the new toolbar is in place when the call returns; a posted
    // event would need the event loop.
    QCoreApplication::sendEvent(&frame, &changed);
    EXPECT_NE(frame.MainToolbar(), before);
    EXPECT_EQ(frame.Document().ButtonSize(), 2);
}

TEST_F(MainFrameTest, ContextMenuStatesFollowTheLayout)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    // Builds the menu anew on each call and copies text, enabled and checked state out of it,
    // because the menu and its actions go when the lambda returns.
    auto states = [&frame] {
        const std::unique_ptr<CBitmapMenu> menu = frame.BuildContextMenu();
        std::vector<std::tuple<std::string, bool, bool>> entries;
        for (QAction* action : menu->GetSubMenu(0)->Menu()->actions())
            entries.emplace_back(action->text().toStdString(), action->isEnabled(), action->isChecked());
        return entries;
    };
    using Entries = std::vector<std::tuple<std::string, bool, bool>>;
    EXPECT_EQ(states(), (Entries{{"&Copy Value to Clipboard", false, false},
                                 {"&Layout...", true, false},
                                 {"Reset Layout", false, false},
                                 {"Freeze Display", false, false},
                                 {"Display &Properties...", true, false}}));
    auto layout = std::make_unique<CRynexXml>();
    layout->header.output.outputFlags = 0; // on hold
    frame.Document().SetLayout(std::move(layout));
    // Entry 2 is Reset Layout and entry 3 Freeze Display, in the order of the full list checked
    // above.
    auto withLayout = states();
    EXPECT_TRUE(std::get<1>(withLayout[2]));
    EXPECT_TRUE(std::get<1>(withLayout[3]));
    EXPECT_TRUE(std::get<2>(withLayout[3])) << "checked while on hold";
    frame.Document().Lock();
    EXPECT_FALSE(std::get<1>(states()[2])) << "no reset of a locked layout";
}

// Compares two renderings that differ only in the mouse point, first at one pixel and then against
// the golden images.
TEST_F(MainFrameTest, ViewBackgroundGridAndHover)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    COrduneView* view = frame.View();
    ASSERT_TRUE(test::ShowFocused(frame, *view));
    view->resize(320, 200);
    const QColor background = view->palette().color(QPalette::Button);
    QImage plain = view->Render();
    EXPECT_EQ(plain.pixelColor(100, 100), background) << "a plain window part without a layout";
    EXPECT_NE(background, ColourOfRef(GetColourTableEntry(17, 1)));
    frame.Document().ToggleGrid();
    // The first rendering has the mouse in the corner, away from the row that is probed later.
    view->SetMousePoint(QPoint(0, 0));
    const QImage noHover = view->Render();
    view->SetMousePoint(QPoint(100, 60));
    const QImage hover = view->Render();
    const CellSize cell = view->Matrix().Cell();
    const int row = view->Matrix().MouseRow();
    // Mouse rows count from 1; the probe below subtracts one, so a row of 0 would put it above the
    // view.
    ASSERT_GT(row, 0);
    // The mouse row's number band at the right edge is highlighted.
    const QPoint probe(view->width() - 3, (row - 1) * cell.height + cell.height / 2);
    EXPECT_EQ(noHover.pixelColor(probe), background);
    EXPECT_NE(hover.pixelColor(probe), background);
    EXPECT_TRUE(test::MatchesGolden(hover, QStringLiteral("view_grid_hover")));
    frame.resize(420, 300);
    // The whole frame includes menu and toolbar, so it gets three times the usual allowance: 0.03
    // of 420 x 300 pixels lets 3780 differ, where 0.01 would let 1260.
    EXPECT_TRUE(test::MatchesGolden(frame.grab().toImage(), QStringLiteral("main_frame"), 40, 0.03));
}

} // namespace

#include <QPrinter>

namespace
{

// The key colour becomes transparent in a rendering only while the frame has a valid key. The
// second half prints the same display to a PDF file.
TEST_F(MainFrameTest, ColourKeyAndPrintDisplay)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    frame.View()->resize(200, 100);
    auto layout = std::make_unique<CRynexXml>();
    layout->header.display.flags = 0; // S-52 colours, background 17
    frame.Document().SetLayout(std::move(layout));
    // The key is the same table entry as the layout's background. The layout has no items, so the
    // pixel probed at (50, 50) is plain background and must come out transparent.
    frame.SetTransparency({2, 30, 17, 0});
    const QImage keyed = frame.View()->Render(frame.ColourKey());
    EXPECT_EQ(qAlpha(keyed.pixel(50, 50)), 0) << "the background is the key colour";
    frame.SetTransparency({0, 30, 17, 0});
    // Outside mode 2 the key is an invalid colour, and Render given an invalid colour leaves the
    // background opaque.
    EXPECT_FALSE(frame.ColourKey().isValid());
    EXPECT_EQ(qAlpha(frame.View()->Render(frame.ColourKey()).pixel(50, 50)), 255);

    const std::string pdf = (root_ / "display.pdf").string();
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // An assertion, since the checks below read the file that a successful print leaves behind.
    ASSERT_TRUE(frame.PrintDisplay(printer));
    EXPECT_FALSE(frame.IsPrinting());
    const std::string text = test::ReadFileText(pdf);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix without looking through the rest of the file.
    EXPECT_EQ(text.rfind("%PDF", 0), 0U);
    EXPECT_EQ(std::system(("pdfinfo '" + pdf + "' >/dev/null 2>&1").c_str()), 0) << "poppler reads it";
}

} // namespace

namespace
{

TEST_F(MainFrameTest, ButtonSizeRebuildsTheToolbar)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    EXPECT_EQ(frame.MainToolbar()->GetImageWidth(), 24) << "first created at medium size";
    EXPECT_EQ(frame.MainToolbar()->iconSize(), QSize(24, 24));
    // The rebuild puts another toolbar object in place, so the test asks for MainToolbar() afresh
    // in every check and keeps no pointer across this call.
    frame.SetButtonSize(2);
    EXPECT_EQ(frame.MainToolbar()->GetImageWidth(), 32);
    EXPECT_EQ(frame.MainToolbar()->iconSize(), QSize(32, 32));
    EXPECT_EQ(frame.Document().ButtonSize(), 2);
    EXPECT_EQ(frame.MainToolbar()->actions().size(), 12);
}

} // namespace

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexEncode.h"

namespace
{

// Makes an item whose value text is already set, so a layout can be drawn without data behind it.
// Rows and columns count from 1: an item at 2, 2 starts one cell in from the left and one down
// from the top. The caller owns the item until it is moved into a layout.
std::unique_ptr<CRynexItem> TextItem(int itemId, const std::string& value, int row, int column, int viewType,
                                     bool stale = false)
{
    auto item = std::make_unique<CRynexItem>();
    item->itemId = itemId;
    item->valueText = value;
    item->property.viewProperty = std::make_unique<CRynexViewProperty>();
    item->property.viewProperty->row = row;
    item->property.viewProperty->column = column;
    item->property.viewProperty->viewType = viewType;
    item->property.viewProperty->staleShown = stale;
    return item;
}

// Draws text, a stale value, a picture and a line together, then checks hovering and the graphics
// flag against the same layout.
TEST_F(MainFrameTest, LayoutItemsByRowAndColumnWithAlignedValues)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    // Bound to the (empty) definitions, as after the controller's settings:
    // the item resolution flags the layout's graphics.
    frame.Doc().BindOutputs();
    auto layout = std::make_unique<CRynexXml>();
    layout->header.kind = LayoutKindDisplay;
    layout->header.name = "Fixture";
    layout->header.output.outputFlags |= CQOutput::FlagEnabled;
    layout->header.display.flags = 0; // S-52 colours
    layout->header.display.fontName = "DejaVu Sans Mono";
    layout->header.display.fontSize = 14;
    layout->header.display.SetAlignValues(2);
    layout->AddItem(TextItem(1, "512345.67", 2, 2, 5));
    layout->AddItem(TextItem(2, "12.4", 0, 0, 5));
    layout->AddItem(TextItem(3, "STALE", 6, 2, 5, true));
    layout->AddItem(TextItem(4, "plain value", 8, 30, 0));
    // Looks up the first item type with the background flag, so the test does not depend on a
    // fixed id. The bound ends the search if there is none, and the assertion then fails at 2000.
    // The picture and the line both use this type; graphicType 1 makes the second a line.
    int backgroundId = 0;
    while (backgroundId < 2000 && !(GetItemTypeFlags(backgroundId) & 0x8000000))
        ++backgroundId;
    ASSERT_LT(backgroundId, 2000);
    auto picture = TextItem(backgroundId, "", 10, 40, 0);
    picture->property.fileName = KVE_TEST_DATA_DIR "/chart.png";
    picture->property.viewProperty->percentage = 100;
    layout->AddItem(std::move(picture));
    auto line = TextItem(backgroundId, "", 9, 1, 0);
    line->property.viewProperty->graphicType = 1;
    line->property.viewProperty->lineType = 0;
    line->property.viewProperty->penWidth = 2;
    line->property.viewProperty->fontS52 = 2;
    layout->AddItem(std::move(line));
    frame.Document().SetLayout(std::move(layout));
    COrduneView* view = frame.View();
    ASSERT_TRUE(test::ShowFocused(frame, *view));
    view->resize(480, 240);
    // A mouse point outside the view keeps any hover highlight out of the golden image.
    view->SetMousePoint(QPoint(-1, -1));
    const QImage image = view->Render();
    EXPECT_EQ(view->HoveredItem(), nullptr);
    EXPECT_EQ(image.pixelColor(470, 230), ColourOfRef(GetColourTableEntry(17, 1)));
    EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("view_layout_items")));
    const CellSize cell = view->Matrix().Cell();
    // Three pixels into the second cell both ways. With cells of 8 x 16 the point is (11, 19),
    // which lies in column 2 and row 2, where item 1 stands.
    view->SetMousePoint(QPoint(cell.width + 3, cell.height + 3));
    const QImage hover = view->Render();
    ASSERT_NE(view->HoveredItem(), nullptr);
    EXPECT_EQ(view->HoveredItem()->itemId, 1);
    EXPECT_EQ(hover.pixelColor(cell.width + 1, cell.height + 1), QPalette().color(QPalette::Highlight));

    // Images and lines are drawn only while the output's graphics flag is set.
    CRynexEncode* output = frame.Doc().DisplayOutput();
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->EvalFlags & CRynexEncode::EvalBackground);
    // The line item is in row 9, whose upper edge is eight cells down; the line is expected there,
    // in colour table entry 2.
    const QPoint onLine(2, 8 * cell.height);
    const QColor lineColour = ColourOfRef(GetColourTableEntry(2, 1));
    EXPECT_EQ(image.pixelColor(onLine), lineColour);
    // Clearing the flag on the bound output takes effect at the next rendering, with no new layout
    // needed.
    output->EvalFlags &= ~CRynexEncode::EvalBackground;
    // The mouse goes back outside, as it was for `image`, so the cleared flag is the only
    // difference between the two pixels compared.
    view->SetMousePoint(QPoint(-1, -1));
    EXPECT_EQ(view->Render().pixelColor(onLine), ColourOfRef(GetColourTableEntry(17, 1)));
}

} // namespace

#include <QApplication>
#include <QMouseEvent>

namespace
{

// Sends one mouse event straight to the widget and returns once it is handled, so the test can
// check the view right after. As in Qt's own events, a move names no button of its own and shows
// the held ones in `buttons`; a release passes NoButton there, because the left button is already
// up.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(MainFrameTest, DraggingAnItemMovesItAndCanBeUndone)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    // Searches for a type with at least one bit of 0x5 set that is not a background item;
    // background types are passed over even if they have such a bit.
    int movable = 0;
    while (movable < 2000 && (!(GetItemTypeFlags(movable) & 0x5) || (GetItemTypeFlags(movable) & 0x8000000)))
        ++movable;
    ASSERT_LT(movable, 2000);
    auto layout = std::make_unique<CRynexXml>();
    layout->header.output.outputFlags |= CQOutput::FlagEnabled;
    layout->header.display.fontName = "DejaVu Sans Mono";
    layout->header.display.fontSize = 14;
    layout->AddItem(TextItem(movable, "12.40", 3, 3, 0));
    frame.Document().SetLayout(std::move(layout));
    COrduneView* view = frame.View();
    ASSERT_TRUE(test::ShowFocused(frame, *view));
    view->resize(400, 200);
    view->Render();
    const CellSize cell = view->Matrix().Cell();
    // Two pixels inside the cell at row 3, column 3, where the item stands.
    const QPoint start(2 * cell.width + 2, 2 * cell.height + 2);
    view->SetMousePoint(start);
    // Rendered again with the mouse in place before the hovered item is asked for; the press below
    // has to land on that item.
    view->Render();
    ASSERT_NE(view->HoveredItem(), nullptr);
    SendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, start + QPoint(4 * cell.width, 2 * cell.height), Qt::LeftButton);
    EXPECT_TRUE(view->IsDragging());
    SendMouse(view, QEvent::MouseMove, QPoint(1, 1), Qt::LeftButton);
    // Points into the current layout, so it serves only until the undo, which may put another
    // layout in place. The last check therefore goes through the document again.
    const CRynexViewProperty* moved = frame.Document().Layout()->items[0]->property.viewProperty.get();
    EXPECT_EQ(moved->row, 1) << "stops at the top-left corner";
    EXPECT_EQ(moved->column, 1);
    SendMouse(view, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::NoButton);
    EXPECT_FALSE(view->IsDragging());
    // Two moves were sent, but the undo has to bring the item back from row 1 to row 3 in one
    // step.
    EXPECT_EQ(frame.Document().UndoStore().UndoCount(), 1U) << "one snapshot for the whole drag";
    frame.Document().Undo();
    EXPECT_EQ(frame.Document().Layout()->items[0]->property.viewProperty->row, 3);
}

} // namespace

#include "programs/display/gui/CTipWindow.h"

namespace
{

TEST_F(MainFrameTest, TipWindowShowsTheHoveredItemAndTheCursorCell)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    auto layout = std::make_unique<CRynexXml>();
    layout->header.output.outputFlags |= CQOutput::FlagEnabled;
    layout->AddItem(TextItem(1, "12.40", 1, 1, 0));
    frame.Document().SetLayout(std::move(layout));
    frame.show();
    // The window is activated without giving the view the focus by hand, unlike ShowFocused: that
    // the view takes it by itself is part of the test.
    QApplication::setActiveWindow(&frame);
    COrduneView* view = frame.View();
    EXPECT_TRUE(view->hasFocus()) << "the display takes the focus with its window";
    view->SetMousePoint(QPoint(3, 3));
    view->Render();
    view->SetTipFlags(4 | 2);
    view->UpdateTipWindow();
    EXPECT_TRUE(view->TipWindow()->isVisible());
    // The tip window follows the mouse point only when UpdateTipWindow is called, so each change
    // is followed by that call.
    view->SetMousePoint(QPoint(-1, -1));
    view->UpdateTipWindow();
    EXPECT_FALSE(view->TipWindow()->isVisible()) << "outside the client area";
    frame.Document().ToggleTipWindow();
    // Back at the point where the tip was shown before, so only the option switched off can be
    // what hides it.
    view->SetMousePoint(QPoint(3, 3));
    view->UpdateTipWindow();
    EXPECT_FALSE(view->TipWindow()->isVisible()) << "tip window option off";
}

} // namespace

#include <QLabel>

namespace
{

// Checks the panes first as the offscreen platform leaves them, then with a reader that supplies
// chosen lock states.
TEST_F(MainFrameTest, StatusBarLockPanesShowTheLocksThatAreOn)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    // The pointers are held for the whole test: an update changes the text of these labels and
    // does not replace them.
    const QLabel* panes[3] = {frame.LockPane(0), frame.LockPane(1), frame.LockPane(2)};
    for (const QLabel* pane : panes)
    {
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->text().isEmpty()) << "the offscreen platform cannot tell: every lock off";
    }
    // No value means that the state cannot be read, which is different from all locks being off,
    // though the panes are empty in both cases.
    EXPECT_FALSE(ReadLockKeyStates().has_value()) << "offscreen there is no keyboard to ask";
    EXPECT_EQ(panes[0]->objectName(), QStringLiteral("IndicatorCaps"));
    EXPECT_EQ(panes[2]->objectName(), QStringLiteral("IndicatorScroll"));
    // The width is reserved while the pane is empty; otherwise the neighbouring panes would shift
    // each time a lock is switched.
    EXPECT_GE(panes[2]->minimumWidth(), panes[2]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")))
        << "as wide as the text while the lock is off";
    // findChild returns the first label it meets, so the label with the idle text has to come
    // before the lock panes among the status bar's children.
    EXPECT_EQ(frame.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Ready")) << "the idle text first";

    const struct
    {
        std::optional<LockKeyStates> states;
        const char* caps;
        const char* num;
        const char* scroll;
    } cases[] = {{LockKeyStates{true, false, true}, "CAP", "", "SCRL"},
                 {LockKeyStates{false, true, false}, "", "NUM", ""},
                 {std::nullopt, "", "", ""}};
    for (const auto& c : cases)
    {
        frame.SetLockKeyReader([&c] { return c.states; });
        frame.UpdateLockPanes();
        EXPECT_EQ(panes[0]->text(), QString::fromLatin1(c.caps));
        EXPECT_EQ(panes[1]->text(), QString::fromLatin1(c.num));
        EXPECT_EQ(panes[2]->text(), QString::fromLatin1(c.scroll));
    }
}

// Three frames in turn share one settings file, each reading what the one before wrote at its
// close: maximised, then normal.
TEST_F(MainFrameTest, AWindowClosedMaximisedComesBackMaximisedOverItsNormalPlace)
{
    const auto line = DisplayCommandLine::Parse({"Ordune", "Display 1", "S"});
    {
        CMainFrame frame(line, displayFolder_);
        frame.LoadWindowState();
        // The normal place is set before maximising, because it has to be stored along with the
        // maximised state.
        frame.setGeometry(30, 40, 400, 300);
        frame.showMaximized();
        ASSERT_TRUE(frame.isMaximized());
        frame.close();
    }
    {
        CMainFrame frame(line, displayFolder_);
        frame.LoadWindowState();
        // 3 is the Win32 show command SW_SHOWMAXIMIZED.
        EXPECT_EQ(frame.State().frame.placement.showCmd, 3);
        EXPECT_TRUE(frame.isMaximized());
        EXPECT_EQ(frame.normalGeometry(), QRect(30, 40, 400, 300));
        // Leaves the maximised state before the close, so that the third frame finds a normal
        // window with the geometry set in the first.
        frame.showNormal();
        frame.close();
    }
    CMainFrame frame(line, displayFolder_);
    frame.LoadWindowState();
    EXPECT_FALSE(frame.isMaximized()) << "closed normal, shown normal";
    EXPECT_EQ(frame.geometry(), QRect(30, 40, 400, 300));
}

} // namespace

namespace
{

// Qt hides a window when its flags are changed, so after every change the frame has to show itself
// again and return to its old position. The checks of visibility and position after each call
// guard this.
TEST_F(MainFrameTest, MenuTitleAndTopmostChangesKeepTheWindowShownInItsPlace)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    frame.setGeometry(50, 60, 400, 300);
    frame.show();
    const QPoint place = frame.pos();
    frame.SetMenuAndTitle(false);
    EXPECT_TRUE(frame.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(frame.menuBar()->isVisible());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.pos(), place);
    EXPECT_EQ(frame.width(), 400);
    frame.SetAlwaysOnTop(true);
    EXPECT_TRUE(frame.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.pos(), place);
    frame.SetMenuAndTitle(true);
    frame.SetAlwaysOnTop(false);
    // Masks both flags at once: the result is zero only if the title is back and the window no
    // longer stays on top.
    EXPECT_FALSE(frame.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(frame.menuBar()->isVisible());
    EXPECT_EQ(frame.pos(), place);
    EXPECT_FALSE(frame.State().frame.alwaysOnTop);
    EXPECT_TRUE(frame.State().frame.menuAndTitleShown);
}

// Hiding the menu either keeps the window size, so that the view grows by the menu's height, or
// keeps the view's height, so that the window shrinks by it. Showing it again has to restore both
// heights exactly.
TEST_F(MainFrameTest, MenuAndTitleKeepTheWindowSizeOrTheClientHeight)
{
    for (const bool keepClientHeight : {false, true})
    {
        CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
        frame.setGeometry(50, 60, 400, 300);
        frame.show();
        const QPoint place = frame.pos();
        const int menu = frame.menuBar()->height();
        ASSERT_GT(menu, 0);
        const int client = frame.View()->height();
        frame.SetMenuAndTitle(false, keepClientHeight);
        // The layout may resize the view only when pending events are handled, so its height is
        // read after this.
        QApplication::processEvents();
        EXPECT_EQ(frame.pos(), place) << keepClientHeight;
        // With a menu 22 high the window is 300 - 22 = 278 high when the client height is kept and
        // stays at 300 otherwise, where the view gains the 22.
        EXPECT_EQ(frame.size(), QSize(400, keepClientHeight ? 300 - menu : 300)) << keepClientHeight;
        EXPECT_EQ(frame.View()->height(), keepClientHeight ? client : client + menu) << keepClientHeight;
        frame.SetMenuAndTitle(true, keepClientHeight);
        QApplication::processEvents();
        EXPECT_EQ(frame.pos(), place) << keepClientHeight;
        EXPECT_EQ(frame.size(), QSize(400, 300)) << keepClientHeight;
        EXPECT_EQ(frame.View()->height(), client) << keepClientHeight;
    }
}

} // namespace
