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
#include "programs/display/engine/DisplayStoredState.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "session/CProjectSettings.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Kve
{
namespace
{

std::unique_ptr<CRynexItem> Item(int itemId, int row, int column, bool stale = false)
{
    auto item = std::make_unique<CRynexItem>();
    item->itemId = itemId;
    item->property.viewProperty = std::make_unique<CRynexViewProperty>();
    item->property.viewProperty->row = row;
    item->property.viewProperty->column = column;
    item->property.viewProperty->viewType = 5;
    item->property.viewProperty->staleShown = stale;
    return item;
}

/// The groups a display reads from the result buffers: the computation 7's
/// result (ADJUSTMENT), the dredge result (MULTIBEAMER) and the vessel's
/// height (HEIGHTAIDING).
void AddResultGroups(CRynexXml& layout)
{
    struct Group
    {
        int group, sub, slot, id;
    };
    int row = 10;
    for (const Group& g : {Group{332, 338, CRynexItem::SlotAdjustment1, 7}, Group{522, 523, -1, 0},
                           Group{441, 445, CRynexItem::SlotObject1, 1}})
    {
        auto group = Item(g.group, row, 2);
        if (g.slot >= 0)
            group->sourceIds[g.slot] = g.id;
        CRynexItem& added = *group;
        layout.AddItem(std::move(group));
        layout.AddSubItem(added, Item(g.sub, row++, 20));
    }
}

/// The fix layout, with `resultGroups` also the result buffers' groups.
void WriteLayout(const std::string& path, bool resultGroups = false)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDisplay;
    layout.header.name = "Fix Display";
    layout.header.output.triggerKind = 1;
    layout.header.output.outputFlags = CQOutput::FlagEnabled;
    layout.header.display.flags = 0; // S-52 colours
    layout.header.display.fontName = "DejaVu Sans Mono";
    layout.header.display.fontSize = 14;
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
    if (resultGroups)
        AddResultGroups(layout);
    ASSERT_TRUE(layout.Save(path));
}

/// The display's store: a 480 x 240 window without menu, toolbar and status
/// bar, the grid on, and the layout named by its full path.
void WriteStore(const std::string& layoutPath)
{
    CKVERegistry store("Ordune", "Golden", 2, 2);
    DisplayStoredState state;
    state.frame.placement.showCmd = 1;
    state.frame.placement.normalPosition = {0, 0, 480, 240};
    state.frame.toolbarVisible = false;
    state.frame.statusBarVisible = false;
    state.frame.menuAndTitleShown = false;
    state.options.showGrid = 1;
    state.Save(store);
    store.WriteInt("Msg Count", 1);
    store.WriteString("Msg_00", "\"" + layoutPath + "\"");
}

/// The run of the golden image, or with `commands` (and a line-offset
/// buffer) those commands.
std::string Scenario(const std::string& names, const std::string& snapshot, const std::string& commands = {})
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
        if (block == 5 && !commands.empty())
            item = sizeof(sObjDef); // the vessel of the height group
        s << (block == 2 ? "" : ",") << "\n    {\"id\": " << block << ", \"size\": " << item * count
          << ", \"item_size\": " << item << "}";
    }
    s << " ],\n  \"settings_items\": [";
    for (int item = 1; item <= 7; ++item)
        s << (item == 1 ? "" : ",") << "\n    {\"block\": 2, \"item\": " << item << ", \"hex\": \""
          << (item == 5                          ? HexText(names + "FIXGEN")
              : commands.empty()                ? std::string()
              : item == 4                       ? HexText(names + "LINE_OFFSET")
              : item == 1                       ? HexText(names + "ADJUSTMENT")
              : item == 6                       ? HexText(names + "MULTIBEAMER")
              : item == 7                       ? HexText(names + "HEIGHTAIDING")
                                                : std::string())
          << "00\"}";
    if (!commands.empty())
        s << ",\n    {\"block\": 5, \"item\": 1, \"hex\": \"" << Hex(DriverTest::Vessel()) << "\"}";
    // The display evaluates a fix layout only once it has read a fix: the
    // commands find one in the buffer, as they do from a running controller.
    const std::string fixBlock = commands.empty() ? "{\"id\": 1, \"record_size\": 100, \"capacity\": 1}"
                                                  : DriverTest::BlockJson(1, 100, {DriverTest::FixRecord()});
    s << " ],\n  \"buffers\": [\n"
      << "    {\"name\": \"" << names << "FIXGEN\", \"blocks\": [" << fixBlock << ", "
      << "{\"id\": 64, \"record_size\": 28, \"capacity\": 1}]}";
    if (!commands.empty())
    {
        s << ",\n    {\"name\": \"" << names << "LINE_OFFSET\", \"blocks\": [" << DriverTest::LineOffsetBlock()
          << "]},\n    " << DriverTest::BufferJson(names + "ADJUSTMENT", 1, 88, {DriverTest::ComputationResult()})
          << ",\n    " << DriverTest::BufferJson(names + "MULTIBEAMER", 93, 3312, {DriverTest::DredgeResult()})
          << ",\n    " << DriverTest::BufferJson(names + "HEIGHTAIDING", 95, 232, {DriverTest::HeightRecord()})
          << " ],\n  \"commands\": [\n" << commands << " ] }\n";
        return s.str();
    }
    s << " ],\n"
      << "  \"commands\": [\n    {\"code\": 0},\n    {\"code\": 4, \"delay_ms\": 300},\n"
      << "    {\"code\": 11, \"delay_ms\": 300, \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(DriverTest::FixRecord()) << "\"}]},\n"
      << "    {\"code\": 7, \"delay_ms\": 500} ] }\n";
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

// A restart finds the layout again: the first run stores the layout by
// its bare name, which the second run looks up in the project's display
// layout folder.
// Damaged controller buffers, one after the other: every command is
// acknowledged, the program ends normally and each damage is reported once.
TEST(DisplayRun, DamagedBuffersAreReportedOnceAndTheRunGoesOn)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_damage_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string layoutPath = (dir / "fix_display.xml").string();
    WriteLayout(layoutPath, true);
    WriteStore(layoutPath);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dsd"));
    const std::string names = buffers.name + "_";
    const std::string scenarioPath = (dir / "scenario.json").string();
    const std::vector<std::string> damaged = {"FIXGEN", "LINE_OFFSET", "ADJUSTMENT", "MULTIBEAMER", "HEIGHTAIDING"};
    std::ofstream(scenarioPath) << Scenario(names, (dir / "display.png").string(),
                                            DriverTest::DamageCommands(names, 300, damaged));
    const std::string log = (dir / "controller.log").string();
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
    const std::string text = DriverTest::ReadFile(log);
    for (const std::string& buffer : damaged)
        EXPECT_EQ(DriverTest::Occurrences(text, "damaged block table in " + names + buffer), 1) << text;
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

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

} // namespace
} // namespace Kve
