// Ordune under the test controller: a one-argument start whose settings
// store names a fix-triggered display layout (fix number and time by row
// and column, values aligned, an item without data, grid, a line and a PNG
// image); init, settings, a fix update and exit. The display as the view
// showed it at close must match the golden image, and the store must hold
// the layout and the options again.
#include "GoldenImage.h"

#include "core/CKVERegistry.h"
#include "core/ColourTable.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "platform/tests/ChildProcess.h"
#include "programs/display/engine/COrduneDoc.h"
#include "programs/display/engine/DisplayLiveData.h"
#include "programs/display/engine/DisplayStoredState.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/drivers/tests/BadLayouts.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "session/CProjectSettings.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Kve
{
namespace
{

std::unique_ptr<CRynexViewProperty> TextCell(int row, int column, bool stale = false)
{
    auto view = std::make_unique<CRynexViewProperty>();
    view->row = row;
    view->column = column;
    view->viewType = 5;
    view->staleShown = stale;
    return view;
}

std::unique_ptr<CRynexItem> Item(int itemId, int row, int column, bool stale = false)
{
    auto item = std::make_unique<CRynexItem>();
    item->itemId = itemId;
    item->property.viewProperty = TextCell(row, column, stale);
    return item;
}

/// A fix-triggered display layout `name` in S-52 colours and a
/// `fontSize`-point DejaVu Sans Mono.
void SetFixDisplayHeader(CRynexXml& layout, const std::string& name, int fontSize)
{
    layout.header.kind = LayoutKindDisplay;
    layout.header.name = name;
    layout.header.output.triggerKind = 1;
    layout.header.output.outputFlags = CQOutput::FlagEnabled;
    layout.header.display.flags = 0; // S-52 colours
    layout.header.display.fontName = "DejaVu Sans Mono";
    layout.header.display.fontSize = fontSize;
}

void WriteLayout(const std::string& path)
{
    CRynexXml layout;
    SetFixDisplayHeader(layout, "Fix Display", 14);
    layout.header.display.SetAlignValues(2);
    layout.AddItem(Item(105, 2, 2));        // fix number
    layout.AddItem(Item(106, 3, 2));        // fix time
    layout.AddItem(Item(110, 5, 2, true)); // next fix number: no fix generator data
    int graphicId = 0;
    while (graphicId < 2000 && !(GetItemTypeFlags(graphicId) & 0x8000000))
        ++graphicId;
    auto picture = Item(graphicId, 8, 36);
    picture->property.viewProperty->viewType = 0;
    picture->property.fileName = KVE_TEST_DATA_DIR "/chart.png";
    picture->property.viewProperty->percentage = 100;
    layout.AddItem(std::move(picture));
    auto line = Item(graphicId, 7, 1);
    line->property.viewProperty->viewType = 0;
    line->property.viewProperty->graphicType = 1;
    line->property.viewProperty->penWidth = 2;
    line->property.viewProperty->fontS52 = 2;
    layout.AddItem(std::move(line));
    ASSERT_TRUE(layout.Save(path));
}

/// The display's store: a `width` x `height` window without menu, toolbar and status
/// bar, the grid on, and the layout named by its full path.
void WriteStore(const std::string& layoutPath, int width = 480, int height = 240)
{
    CKVERegistry store("Ordune", "Golden", 2, 2);
    DisplayStoredState state;
    state.frame.placement.showCmd = 1;
    state.frame.placement.normalPosition = {0, 0, width, height};
    state.frame.toolbarVisible = false;
    state.frame.statusBarVisible = false;
    state.frame.menuAndTitleShown = false;
    state.options.showGrid = 1;
    // The node that node id -2 stands for in the item-group rows.
    state.options.displayNodeId = DriverTest::kSequenceNode;
    state.Save(store);
    store.WriteInt("Msg Count", 1);
    store.WriteString("Msg_00", "\"" + layoutPath + "\"");
}

/// Init, settings, a fix update and exit.
constexpr const char* kExitCommands = "exit";

/// The run of the golden image; with `commands` other than kExitCommands
/// the run ends after the fix update with those commands' JSON.
std::string Scenario(const std::string& names, const std::string& snapshot,
                     const std::string& commands = kExitCommands)
{
    using DriverTest::Hex;
    using DriverTest::HexText;
    std::ostringstream s;
    s << "{ \"child\": [\"" ORDUNE_PATH "\", \"--snapshot=" << snapshot << "\", \"Golden\"],\n"
      << "  \"link\": 1,\n  \"settings_blocks\": [";
    for (int block = 2; block <= 18; ++block)
    {
        std::uint32_t item = 4, count = 1;
        if (block == 2)
            item = 260, count = 7;
        if (block == 12)
            item = 3080;
        if (block == 14)
            item = 56;
        s << (block == 2 ? "" : ",") << "\n    {\"id\": " << block << ", \"size\": " << item * count
          << ", \"item_size\": " << item << "}";
    }
    s << " ],\n  \"settings_items\": [";
    for (int item = 1; item <= 7; ++item)
        s << (item == 1 ? "" : ",") << "\n    {\"block\": 2, \"item\": " << item << ", \"hex\": \""
          << (item == 5 ? HexText(names + "FIXGEN") : std::string()) << "00\"}";
    s << " ],\n  \"buffers\": [\n"
      << "    {\"name\": \"" << names << "FIXGEN\", \"blocks\": [{\"id\": 1, \"record_size\": 100, \"capacity\": 1}, "
      << "{\"id\": 64, \"record_size\": 28, \"capacity\": 1}]} ],\n"
      << "  \"commands\": [\n    {\"code\": 0},\n    {\"code\": 4, \"delay_ms\": 300},\n"
      << "    {\"code\": 11, \"delay_ms\": 300, \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(DriverTest::FixRecord()) << "\"}]}"
      << (commands == kExitCommands ? std::string(",\n    {\"code\": 7, \"delay_ms\": 500}") : commands) << " ] }\n";
    return s.str();
}

/// The rows of the item-group table, each on a line of its own,
/// `kRowsPerColumn` lines to a column.
constexpr int kRowsPerColumn = 36;
constexpr int kColumnWidth = 64;
constexpr int kColumnPixels = 320; // the cells of a 10-point font are 5 pixels wide

/// Returns the number of columns.
int WriteItemGroupLayout(const std::string& path)
{
    CRynexXml layout;
    SetFixDisplayHeader(layout, "Item Groups", 10);
    DriverTest::AddItemGroupItems(layout);
    // A group keeps to one column.
    int line = 0;
    auto place = [&line](CRynexItem& item) {
        item.property.viewProperty = TextCell(1 + line % kRowsPerColumn, 1 + line / kRowsPerColumn * kColumnWidth);
        ++line;
    };
    for (auto& item : layout.items)
    {
        const int lines = std::max(1, static_cast<int>(item->subItems.size()));
        if (line % kRowsPerColumn + lines > kRowsPerColumn)
            line += kRowsPerColumn - line % kRowsPerColumn;
        if (item->subItems.empty())
            place(*item);
        for (auto& sub : item->subItems)
            place(*sub);
    }
    EXPECT_TRUE(layout.Save(path));
    return (line + kRowsPerColumn - 1) / kRowsPerColumn;
}

/// The display's settings block of each drivers' settings block that the
/// rows' feeds fill (0: none). The display takes its datum from the header
/// list, and names the height and dredge buffers in block 2.
int DisplayBlock(int driverBlock)
{
    static const std::map<int, int> blocks = {{5, 6},   {13, 7},  {19, 4},  {20, 5},  {22, 13}, {23, 3},
                                              {25, 15}, {27, 17}, {32, 14}, {35, 19}, {36, 20}, {37, 21}};
    const auto found = blocks.find(driverBlock);
    return found == blocks.end() ? 0 : found->second;
}

/// The item-group run: the rows' feeds in the display's settings blocks,
/// the controller's buffers under their own names (the controller's name
/// space keeps runs apart, and the display opens the sensors' buffers and
/// the pulse buffer by the names the definitions and the controller give),
/// then `commands`; without `lineOffset` the controller has no line-offset
/// buffer.
std::string ItemGroupScenario(const std::string& snapshot, const std::string& commands, bool lineOffset = true,
                              bool bufferNames = true)
{
    using DriverTest::HexText;
    const DriverTest::ScenarioExtras feeds = DriverTest::ItemGroupFeeds("");
    std::map<int, std::map<int, std::vector<std::uint8_t>>> items;
    // Blocks of records of their own sizes (the header list) carry their count.
    std::map<std::pair<int, int>, int> counts;
    for (const auto& item : feeds.items)
        if (const int block = DisplayBlock(item.block))
        {
            items[block][item.item] = item.bytes;
            if (item.count > 0)
                counts[{block, item.item}] = item.count;
        }
    // The display's fixing settings lead its block 14 record.
    for (auto& [number, bytes] : items[14])
        bytes.resize(kBlock14RecordSize, 0);
    std::map<int, std::uint32_t> itemSizes = {{2, 260}, {12, 3080}, {14, kBlock14RecordSize}};
    for (const auto& [id, size, itemSize] : feeds.blocks)
        if (const int block = DisplayBlock(id); block && block != 14)
            itemSizes[block] = itemSize;
    const std::string names[] = {"ADJUSTMENT", "POSFILTER", "", lineOffset ? "LINE_OFFSET" : "", "FIXGEN",
                                 "MULTIBEAMER", "HEIGHTAIDING"};
    for (int item = 1; item <= 7 && bufferNames; ++item)
    {
        const std::string text = names[item - 1] + std::string(1, '\0');
        items[2][item].assign(text.begin(), text.end());
    }
    std::ostringstream s;
    s << "{ \"child\": [\"" ORDUNE_PATH "\", \"--snapshot=" << snapshot << "\", \"Golden\"],\n"
      << "  \"link\": 1,\n";
    // The session with its lines, the history's statistics and the fired events.
    if (!feeds.topLevel.empty())
        s << "  " << feeds.topLevel << ",\n";
    if (!feeds.firedEvents.empty())
        s << "  \"fired_events\": {\"buffer\": \"QEvt_Fired_Events\", \"events\": [" << feeds.firedEvents << "]},\n";
    s << "  \"settings_blocks\": [";
    for (int block = 2; block <= 22; ++block)
    {
        const std::uint32_t itemSize = itemSizes.count(block) ? itemSizes[block] : 4;
        const std::size_t count = items.count(block) ? items[block].rbegin()->first : 1;
        s << (block == 2 ? "" : ",") << "\n    {\"id\": " << block << ", \"size\": " << itemSize * count
          << ", \"item_size\": " << itemSize << "}";
    }
    s << " ],\n  \"settings_items\": [";
    const char* separator = "";
    for (const auto& [block, records] : items)
        for (const auto& [number, bytes] : records)
        {
            const auto count = counts.find({block, number});
            s << separator << "\n    {\"block\": " << block << ", \"item\": " << number
              << (count == counts.end() ? std::string() : ", \"count\": " + std::to_string(count->second))
              << ", \"hex\": \"" << DriverTest::Hex(bytes) << "\"}";
            separator = ",";
        }
    s << " ],\n  \"buffers\": [\n    "
      << "{\"name\": \"FIXGEN\", \"blocks\": [" << DriverTest::BlockJson(1, 100, {DriverTest::FixRecord()})
      << ", {\"id\": 64, \"record_size\": 28, \"capacity\": 1}]},\n    "
      << (lineOffset ? "{\"name\": \"LINE_OFFSET\", \"blocks\": [" + DriverTest::LineOffsetBlock() + "]},\n    "
                     : std::string())
      << "{\"name\": \"ADJUSTMENT\", \"blocks\": [" << feeds.adjustmentBlocks << "]},\n    "
      << "{\"name\": \"POSFILTER\", \"blocks\": [" << feeds.posFilterBlocks << "]},\n    " << feeds.buffers
      << " ],\n  \"commands\": [\n" << commands << " ] }\n";
    return s.str();
}

TEST(DisplayRun, FixLayoutUnderTheControllerMatchesTheGoldenImage)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string layoutPath = (dir / "fix_display.xml").string();
    WriteLayout(layoutPath);
    WriteStore(layoutPath);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dsp"));
    const std::string snapshot = (dir / "display.png").string();
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", snapshot);
    const std::string log = (dir / "controller.log").string();
    const int exitCode = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    ASSERT_EQ(exitCode, 0) << DriverTest::ReadFile(log);

    const QImage image(QString::fromStdString(snapshot));
    ASSERT_FALSE(image.isNull()) << DriverTest::ReadFile(log);
    EXPECT_EQ(image.size(), QSize(480, 240));
    // Background S-52 17 inside a cell away from items and grid lines.
    EXPECT_EQ(image.pixelColor(image.width() - 12, 4), ColourOfRef(GetColourTableEntry(17, 1)));
    EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("run_fix_layout")));

    // The close wrote the options and the output list back.
    CKVERegistry store("Ordune", "Golden", 2, 2);
    std::string message;
    EXPECT_TRUE(store.ReadString("Msg_00", message));
    EXPECT_EQ(message, "fix_display.xml");
    std::int32_t grid = 0;
    EXPECT_TRUE(store.ReadInt("3_ShowGrid", grid));
    EXPECT_EQ(grid, 1);
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

/// The display reads the controller's results once its window has taken
/// its stored state: under a loaded machine that takes a while after the
/// settings command.
constexpr int kWindowSettleMs = 1500;

// Every buffer the item-group rows are read from damaged in turn: every
// command is acknowledged, the program ends normally, each damage is
// reported once, and at the end the display shows what a run without
// damage shows: every row the display reads with its value.
TEST(DisplayRun, DamagedBuffersAreReportedOnceAndTheRunGoesOn)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_damage_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string layoutPath = (dir / "groups.xml").string();
    const int columns = WriteItemGroupLayout(layoutPath);
    const std::vector<std::string> damaged = DriverTest::ItemGroupBuffers();
    std::vector<QImage> images;
    for (const bool damage : {false, true})
    {
        WriteStore(layoutPath, columns * kColumnPixels, 400);
        const std::string snapshot = (dir / (damage ? "damaged.png" : "whole.png")).string();
        const std::string scenarioPath = (dir / "scenario.json").string();
        std::ofstream(scenarioPath) << ItemGroupScenario(
            snapshot, DriverTest::DamageCommands("", kWindowSettleMs, damage ? damaged : std::vector<std::string>{}, 100, true));
        const std::string log = (dir / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
        const std::string text = DriverTest::ReadFile(log);
        for (const std::string& buffer : damaged)
            EXPECT_EQ(DriverTest::Occurrences(text, "damaged block table in " + buffer + ";"), damage ? 1 : 0)
                << buffer << text;
        images.emplace_back(QString::fromStdString(snapshot));
        ASSERT_FALSE(images.back().isNull()) << text;
        std::vector<std::string> fields;
        std::istringstream texts(DriverTest::ReadFile(snapshot + ".txt"));
        for (std::string field; std::getline(texts, field);)
            fields.push_back(field);
        SCOPED_TRACE(damage ? "after the damage" : "without damage");
        DriverTest::ExpectRowsShown(fields, true);
    }
    EXPECT_TRUE(images[0] == images[1]) << "the display after the damage differs from the one without (see " << dir
                                        << ")";
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure())
        fs::remove_all(dir);
}

// A restart finds the layout again: the first run stores the layout by
// its bare name, which the second run looks up in the project's display
// layout folder.
TEST(DisplayRun, ASecondStartOnTheSameProjectFindsItsLayout)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_restart_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Survey");
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    ASSERT_TRUE(CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (dir / "Survey" / "Survey.kvp").string()));
    const std::string folder = CProjectSettings(0, 0).GetDisplaySettingsFolder(false);
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder);
    const std::string layoutPath = (fs::path(folder) / "fix_display.xml").string();
    WriteLayout(layoutPath);
    WriteStore(layoutPath);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dsr"));
    for (int run = 1; run <= 2; ++run)
    {
        const std::string snapshot = (dir / ("display" + std::to_string(run) + ".png")).string();
        const std::string scenarioPath = (dir / "scenario.json").string();
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", snapshot);
        const std::string log = (dir / "controller.log").string();
        ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
        CKVERegistry store("Ordune", "Golden", 2, 2);
        std::int32_t count = 0;
        EXPECT_TRUE(store.ReadInt("Msg Count", count));
        EXPECT_EQ(count, 1) << "run " << run;
        std::string message;
        EXPECT_TRUE(store.ReadString("Msg_00", message));
        EXPECT_EQ(message, "fix_display.xml") << "run " << run;
        const QImage image(QString::fromStdString(snapshot));
        ASSERT_FALSE(image.isNull()) << DriverTest::ReadFile(log);
        EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("run_fix_layout"))) << "run " << run;
    }
    CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", "");
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

/// A run's folder with the display's store and settings in it, removed
/// afterwards unless the test failed or KVE_KEEP is set.
class RunFolder
{
public:
    explicit RunFolder(const std::string& tag)
        : path(fs::path(::testing::TempDir()) / ("kve_display_" + tag + "_" + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
        ::setenv("KVE_CONFIG_HOME", (path / "config").c_str(), 1);
        ::setenv("KVE_DATA_HOME", (path / "data").c_str(), 1);
    }
    ~RunFolder()
    {
        ::unsetenv("KVE_CONFIG_HOME");
        ::unsetenv("KVE_DATA_HOME");
        if (!std::getenv("KVE_KEEP") && !::testing::Test::HasFailure())
            fs::remove_all(path);
    }
    const fs::path path;
};

// A stored layout the display cannot show is left as it is: nothing is
// written over one that does not read, no file is made for one whose
// folder is gone, and a switched-off layout of another kind stays off.
// No box holds the controller's exit.
TEST(DisplayRun, AStoredLayoutThatDoesNotLoadIsLeftAsItIs)
{
    for (const DriverTest::BadLayoutCase& bad : DriverTest::BadLayoutCases())
    {
        SCOPED_TRACE(bad.name);
        const RunFolder run("bad");
        const fs::path layouts = run.path / "layouts";
        WriteStore(DriverTest::WriteBadLayout(bad.bad, layouts, LayoutKindDisplay, LayoutKindDriver));
        const auto before = DriverTest::FolderImage(layouts);
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dbl"));
        const std::string scenarioPath = (run.path / "scenario.json").string();
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", (run.path / "display.png").string());
        const std::string log = (run.path / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
        EXPECT_EQ(DriverTest::FolderImage(layouts), before);
        const int endMs = DriverTest::EndMilliseconds(DriverTest::ReadFile(log));
        EXPECT_TRUE(endMs >= 0 && endMs < DriverTest::kEndAlarmMs) << DriverTest::ReadFile(log);
        std::printf("[ figure ] Ordune, %s layout: ended %d ms after the exit\n", bad.name, endMs);
    }
}

// The controller's exit ends the display as promptly whatever box is
// open: one open when the exit comes (the layout's log file cannot be
// written: /dev/full), or one the close itself brings up (a layout on
// hold is stored running, but its file is read-only).
TEST(DisplayRun, TheControllersExitEndsTheDisplayWhateverBoxIsOpen)
{
    struct BoxCase
    {
        const char* name;
        void (*change)(CRynexXml&);
        bool readOnly;
    };
    const BoxCase cases[] = {
        {"open at the exit",
         [](CRynexXml& layout) {
             layout.header.output.outputFlags |= COrduneDoc::FlagLogToDisk;
             layout.header.output.folder = "/dev";
             layout.header.output.fileNamePattern = "full";
         },
         false},
        {"from the close", [](CRynexXml& layout) { layout.header.output.outputFlags &= ~CQOutput::FlagEnabled; }, true},
    };
    for (const BoxCase& box : cases)
    {
        SCOPED_TRACE(box.name);
        const RunFolder run("box");
        const std::string layoutPath = (run.path / "fix_display.xml").string();
        WriteLayout(layoutPath);
        {
            CRynexXml layout;
            ASSERT_TRUE(layout.Load(layoutPath, LayoutKindDisplay));
            box.change(layout);
            ASSERT_TRUE(layout.Save(layoutPath));
        }
        if (box.readOnly)
            fs::permissions(layoutPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        WriteStore(layoutPath);
        const std::string before = DriverTest::ReadFile(layoutPath);
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dbx"));
        const std::string scenarioPath = (run.path / "scenario.json").string();
        // A box of the fix update has a second to come up before the exit.
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", (run.path / "display.png").string(),
                                                ",\n    {\"code\": 7, \"delay_ms\": 1000}");
        const std::string log = (run.path / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
        const int endMs = DriverTest::EndMilliseconds(DriverTest::ReadFile(log));
        EXPECT_TRUE(endMs >= 0 && endMs < DriverTest::kEndAlarmMs) << DriverTest::ReadFile(log);
        EXPECT_EQ(DriverTest::ReadFile(layoutPath), before);
        std::printf("[ figure ] Ordune with a box %s: ended %d ms after the exit\n", box.name, endMs);
    }
}

// The fired events reach the display although the controller names no
// line-offset buffer: the results update reads them (and the trigger
// time) whatever that buffer does.
TEST(DisplayRun, FiredEventsReachTheDisplayWithoutALineOffsetBuffer)
{
    const RunFolder run("events");
    const std::string layoutPath = (run.path / "groups.xml").string();
    const int columns = WriteItemGroupLayout(layoutPath);
    WriteStore(layoutPath, columns * kColumnPixels, 400);
    const std::string snapshot = (run.path / "display.png").string();
    const std::string scenarioPath = (run.path / "scenario.json").string();
    std::ofstream(scenarioPath) << ItemGroupScenario(
        snapshot, DriverTest::DamageCommands("", kWindowSettleMs, {}, 100, true), false);
    const std::string log = (run.path / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
    std::vector<std::string> fields;
    std::istringstream texts(DriverTest::ReadFile(snapshot + ".txt"));
    for (std::string field; std::getline(texts, field);)
        fields.push_back(field);
    const auto& rows = DriverTest::ItemGroupRows();
    ASSERT_EQ(fields.size(), rows.size()) << DriverTest::ReadFile(log);
    int eventRows = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].source.find("QEvt_Fired_Events") != std::string::npos)
        {
            ++eventRows;
            EXPECT_EQ(fields[i], rows[i].expected) << "item " << rows[i].item;
        }
    EXPECT_EQ(eventRows, 4) << "easting, northing and the WGS 84 position";
}

// The fired events reach the display also when the settings name no
// buffers at all: an update layout shows the last fired event.
TEST(DisplayRun, FiredEventsReachTheDisplayWhenTheSettingsNameNoBuffers)
{
    const RunFolder run("nonames");
    const std::string layoutPath = (run.path / "events.xml").string();
    {
        CRynexXml layout;
        SetFixDisplayHeader(layout, "Events", 14);
        layout.header.output.triggerKind = 0;
        auto group = std::make_unique<CRynexItem>(639);
        group->sourceIds[CRynexItem::SlotSystem1] = 15;
        CRynexItem& events = *group;
        layout.AddItem(std::move(group));
        for (const int sub : {643, 652, 653})
            layout.AddSubItem(events, Item(sub, sub - 640, 1));
        ASSERT_TRUE(layout.Save(layoutPath));
    }
    WriteStore(layoutPath);
    const std::string snapshot = (run.path / "display.png").string();
    const std::string scenarioPath = (run.path / "scenario.json").string();
    std::ofstream(scenarioPath) << ItemGroupScenario(
        snapshot, DriverTest::DamageCommands("", kWindowSettleMs, {}, 500, true), true, false);
    const std::string log = (run.path / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
    EXPECT_EQ(DriverTest::ReadFile(snapshot + ".txt"), "8\n1012.25\n2150.00\n") << DriverTest::ReadFile(log);
}

// A display whose controller is killed ends by itself, as on the exit.
TEST(DisplayRun, TheDisplayEndsWhenItsControllerIsKilled)
{
    const RunFolder run("killed");
    const std::string layoutPath = (run.path / "fix_display.xml").string();
    WriteLayout(layoutPath);
    WriteStore(layoutPath);
    const std::string before = DriverTest::ReadFile(layoutPath);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dkc"));
    const std::string scenarioPath = (run.path / "scenario.json").string();
    std::ofstream(scenarioPath) << DriverTest::KilledAfterCommands(
        Scenario(buffers.name + "_", (run.path / "display.png").string(), ""));
    const std::string log = (run.path / "controller.log").string();
    DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    const int endMs = DriverTest::WaitForAbandonedChild(DriverTest::ReadFile(log), DriverTest::kEndAlarmMs);
    EXPECT_GE(endMs, 0) << DriverTest::ReadFile(log);
    EXPECT_EQ(DriverTest::ReadFile(layoutPath), before);
    // It ended as on the exit: its window's settings were stored.
    CKVERegistry store("Ordune", "Golden", 2, 2);
    std::string message;
    EXPECT_TRUE(store.ReadString("Msg_00", message));
    EXPECT_EQ(message, "fix_display.xml");
    std::printf("[ figure ] Ordune, controller killed: ended %d ms after\n", endMs);
}

} // namespace
} // namespace Kve
