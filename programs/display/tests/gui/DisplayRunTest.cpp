// Ordune under the test controller: a one-argument start whose settings
// store names a fix-triggered display layout (fix number and time by row
// and column, values aligned, an item without data, grid, a line and a PNG
// image); init, settings, a fix update and exit. The display as the view
// showed it at close must match the golden image, and the store must hold
// the layout and the options again.
#include "DisplayRunScenario.h"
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
#include "programs/display/engine/ExitDeadline.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/drivers/tests/BadLayouts.h"
#include "programs/drivers/tests/MistakenLayouts.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/TypedTextsOutsideAscii.h"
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
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

using namespace Kve;

namespace
{

using namespace DisplayRun;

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

/// Init, settings, a fix update and exit.
constexpr const char* kExitCommands = "exit";

/// The run of the golden image; with `commands` other than kExitCommands
/// the run ends after the fix update with those commands' JSON. With
/// `ready` (a step of the controller) the fix update waits for it.
std::string Scenario(const std::string& names, const std::string& snapshot,
                     const std::string& commands = kExitCommands, const std::string& ready = {})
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
      << (ready.empty() ? std::string() : "    " + ready + ",\n")
      << "    {\"code\": 11, \"delay_ms\": 300, \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(DriverTest::FixRecord()) << "\"}]}"
      << (commands == kExitCommands ? std::string(",\n    {\"code\": 7, \"delay_ms\": 500}") : commands) << " ] }\n";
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
    const ShownMap map(dir / "map.txt");
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", snapshot, kExitCommands, map.Ready());
    const std::string log = (dir / "controller.log").string();
    const int exitCode = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    ASSERT_EQ(exitCode, 0) << DriverTest::ReadFile(log);

    const QImage image(QString::fromStdString(snapshot));
    ASSERT_FALSE(image.isNull()) << DriverTest::ReadFile(log);
    EXPECT_EQ(image.size(), QSize(480, 240));
    // Background S-52 17 inside a cell away from items and grid lines.
    EXPECT_EQ(image.pixelColor(image.width() - 12, 4), ColourOfRef(GetColourTableEntry(17, 1)));
    EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("run_fix_layout")));

    // The close wrote the options and the output list back: the layout,
    // outside the display folder, by its path, which the next start reads.
    CKVERegistry store("Ordune", "Golden", 2, 2);
    std::string message;
    EXPECT_TRUE(store.ReadString("Msg_00", message));
    EXPECT_EQ(message, "\"" + layoutPath + "\"");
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
/// settings command. The runs wait for its drawn items instead (ShownMap);
/// the settle time serves only where no ready step is given.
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
        const std::string log = (dir / "controller.log").string();
        const ShownMap map(dir / "map.txt");
        // Each damage lasts until the display has reported it.
        std::ofstream(scenarioPath) << ItemGroupScenario(
            snapshot, DriverTest::DamageCommands("", kWindowSettleMs, damage ? damaged : std::vector<std::string>{}, 100,
                                                 true, log, map.Ready()));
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
        const ShownMap map(dir / "map.txt");
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", snapshot, kExitCommands, map.Ready());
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

// A layout opened from outside the project's display layout folder is
// found again at the next start: it is stored by its full path. A stored
// layout that is gone is said to be missing in the window.
TEST(DisplayRun, ALayoutOutsideTheDisplayFolderIsFoundAtTheNextStart)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_outside_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Survey");
    fs::create_directories(dir / "elsewhere");
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    ASSERT_TRUE(CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (dir / "Survey" / "Survey.kvp").string()));
    const std::string folder = CProjectSettings(0, 0).GetDisplaySettingsFolder(false);
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder);
    const std::string layoutPath = (dir / "elsewhere" / "fix_display.xml").string();
    WriteLayout(layoutPath);
    WriteStore(layoutPath);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dso"));
    for (int run = 1; run <= 2; ++run)
    {
        const std::string snapshot = (dir / ("display" + std::to_string(run) + ".png")).string();
        const std::string scenarioPath = (dir / "scenario.json").string();
        const ShownMap map(dir / "map.txt");
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", snapshot, kExitCommands, map.Ready());
        const std::string log = (dir / "controller.log").string();
        ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
        CKVERegistry store("Ordune", "Golden", 2, 2);
        std::string message;
        EXPECT_TRUE(store.ReadString("Msg_00", message));
        EXPECT_EQ(message, "\"" + layoutPath + "\"") << "run " << run;
        const QImage image(QString::fromStdString(snapshot));
        ASSERT_FALSE(image.isNull()) << DriverTest::ReadFile(log);
        EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("run_fix_layout"))) << "run " << run;
    }
    // Gone before the third start: the window says so.
    fs::remove(layoutPath);
    {
        const std::string scenarioPath = (dir / "scenario.json").string();
        const ShownMap map(dir / "map.txt");
        const std::string said = "{" + DriverTest::Until(map.path, "fix_display.xml\" is not found") + "}";
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", (dir / "display3.png").string(), kExitCommands,
                                                said);
        const std::string log = (dir / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
        EXPECT_FALSE(fs::exists(layoutPath));
        // Its entry stays (a share not mounted yet is back later).
        CKVERegistry store("Ordune", "Golden", 2, 2);
        std::int32_t count = 0;
        std::string message;
        EXPECT_TRUE(store.ReadInt("Msg Count", count));
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(store.ReadString("Msg_00", message));
        EXPECT_EQ(message, "\"" + layoutPath + "\"");
    }
    // Back before the fourth start: shown again.
    WriteLayout(layoutPath);
    {
        const std::string snapshot = (dir / "display4.png").string();
        const std::string scenarioPath = (dir / "scenario.json").string();
        const ShownMap map(dir / "map.txt");
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", snapshot, kExitCommands, map.Ready());
        const std::string log = (dir / "controller.log").string();
        ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
        const QImage image(QString::fromStdString(snapshot));
        ASSERT_FALSE(image.isNull()) << DriverTest::ReadFile(log);
        EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("run_fix_layout")));
    }
    CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", "");
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure())
        fs::remove_all(dir);
}

// Stored layouts with a misspelt trigger and a misspelt layout kind: each
// mistake is told on standard error with file and line, once, and shown
// in the window.
TEST(DisplayRun, TheLayoutsMistakesAreToldWithFileAndLine)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_mistakes_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "layouts");
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    const auto display = [](CRynexXml& layout) {
        SetFixDisplayHeader(layout, "Mistake", 14);
        layout.items.clear();
        layout.AddItem(Item(105, 2, 2));
    };
    const DriverTest::MistakenLayout trigger =
        DriverTest::WriteMisspeltTrigger(dir / "layouts", LayoutKindDisplay, display);
    const DriverTest::MistakenLayout mode =
        DriverTest::WriteMisspeltMode(dir / "layouts", LayoutKindDisplay, "Dsplay", display);
    WriteStore(trigger.path);
    {
        CKVERegistry store("Ordune", "Golden", 2, 2);
        store.WriteInt("Msg Count", 2);
        store.WriteString("Msg_01", "\"" + mode.path + "\"");
    }
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dmk"));
    const std::string scenarioPath = (dir / "scenario.json").string();
    const ShownMap map(dir / "map.txt");
    // The window shows both (the map lists the box's text while it is up,
    // so it is read then, not after the exit).
    const std::string said = "{" + DriverTest::Until(map.path, "unknown Mode \"Dsplay\"") + "},\n    {" +
                             DriverTest::Until(map.path, trigger.warning) + "}";
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", (dir / "display.png").string(), kExitCommands, said);
    const std::string log = (dir / "controller.log").string();
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
    DriverTest::ExpectToldOnce(DriverTest::ReadFile(log), trigger, mode, "");
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure())
        fs::remove_all(dir);
}

// The layout saved again unchanged while fixes run: the display loads it
// anew, and the pulse items show the pulse record in every line of the
// layout's log, before and after, though the record's time stays the same
// (the pulses are missing: "Wait for pulses"). The fixes come further
// apart than the pulse buffer's read interval, so that each one reads it.
TEST(DisplayRun, PulseItemsStayFilledWhenTheLayoutIsSavedAgain)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_pulses_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Survey");
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    // The display watches the project's display layout folder.
    ASSERT_TRUE(CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (dir / "Survey" / "Survey.kvp").string()));
    const std::string folder = CProjectSettings(0, 0).GetDisplaySettingsFolder(false);
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder);
    const std::string layoutPath = (fs::path(folder) / "pulses.xml").string();
    const std::vector<int> pulseItems = {73, 135, 696, 698};
    {
        CRynexXml layout;
        SetFixDisplayHeader(layout, "Pulses", 10);
        CQOutput& output = layout.header.output;
        output.outputFlags |= COrduneDoc::FlagLogToDisk;
        output.folder = dir.string();
        output.fileNamePattern = "pulses.txt";
        output.prefix = "P;";
        output.delimiter = ";";
        output.terminator = 1;
        // The counter starts again with the layout loaded anew.
        layout.AddItem(Item(70, 1, 1));
        for (std::size_t i = 0; i < pulseItems.size(); ++i)
            layout.AddItem(Item(pulseItems[i], static_cast<int>(i) + 2, 1));
        ASSERT_TRUE(layout.Save(layoutPath));
    }
    WriteStore(layoutPath);
    const std::string logged = (dir / "pulses.txt").string();
    const std::string snapshot = (dir / "display.png").string();
    const std::string scenarioPath = (dir / "scenario.json").string();
    const std::string log = (dir / "controller.log").string();
    const ShownMap map(dir / "map.txt");
    // Fixes until the layout has been loaded anew (its counter's first
    // line again), then two more.
    const std::string fix = "{\"code\": 11, \"delay_ms\": 600";
    std::ofstream(scenarioPath) << ItemGroupScenario(
        snapshot, "    {\"code\": 0},\n    {\"code\": 4},\n    " + map.Ready() + ",\n    " + fix + ", " +
                      DriverTest::Until(logged, "\nP;1;", 1, 600) + "},\n    " + fix + "},\n    " + fix +
                      "},\n    {\"code\": 7, \"delay_ms\": 50}");
    int status = -1;
    std::thread controller([&] { status = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log); });
    // Saved again as it is once two lines are logged, as an editor's save
    // without a change would: only its time changes. The wait's bound only
    // guards a hang.
    for (int wait = 0; wait < 2400 && DriverTest::Occurrences(DriverTest::ReadFile(logged), "\r\n") < 2; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string bytes = DriverTest::ReadFile(layoutPath);
    std::ofstream(layoutPath, std::ios::binary | std::ios::trunc) << bytes;
    fs::last_write_time(layoutPath, fs::last_write_time(layoutPath) + std::chrono::seconds(2));
    controller.join();
    ASSERT_EQ(status, 0) << DriverTest::ReadFile(log);
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(DriverTest::ReadFile(logged));
    for (std::string line; std::getline(text, line);)
        lines.push_back(DriverTest::Fields(line, "P;", ';'));
    std::size_t reloadedAt = 0;
    for (std::size_t i = 1; i < lines.size() && !reloadedAt; ++i)
        if (lines[i][0] == "1")
            reloadedAt = i;
    ASSERT_GT(reloadedAt, 0u) << DriverTest::ReadFile(logged);
    EXPECT_GE(lines.size() - reloadedAt, 3u) << DriverTest::ReadFile(logged);
    // Status 4 is "Wait for pulses".
    const std::vector<std::string> expected = {"4", "00:01:40", "10000000", "1000000000"};
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        ASSERT_EQ(lines[i].size(), 1 + pulseItems.size());
        EXPECT_EQ(std::vector<std::string>(lines[i].begin() + 1, lines[i].end()), expected)
            << "line " << i + 1 << (i >= reloadedAt ? ", after the layout was loaded anew" : "");
    }
    CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", "");
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure())
        fs::remove_all(dir);
}

// A layout named outside ASCII (Küste.xml) logging to disk, its prefix and
// file name typed with "°" and "é": the log file is named as the disk
// names things and holds the prefix as UTF-8 with the NMEA checksum of its
// bytes.
TEST(DisplayRun, TheLogFileHoldsTypedTextsAsUtf8WithTheChecksumOfItsBytes)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_display_texts_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string layoutPath = (dir / "K\xC3\xBCste.xml").string();
    {
        CRynexXml layout;
        SetFixDisplayHeader(layout, "Texts", 10);
        CQOutput& output = layout.header.output;
        output.outputFlags |= COrduneDoc::FlagLogToDisk;
        output.folder = dir.string();
        output.fileNamePattern = "Tiefe\xB0_#X.txt";
        output.delimiter = ",";
        output.terminator = 1;
        DriverTest::AddTypedPrefix(layout);
        layout.AddItem(Item(105, 1, 1));
        ASSERT_TRUE(layout.Save(layoutPath));
    }
    WriteStore(layoutPath);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dtx"));
    const std::string scenarioPath = (dir / "scenario.json").string();
    const ShownMap map(dir / "map.txt");
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", (dir / "display.png").string(), kExitCommands,
                                            map.Ready());
    const std::string log = (dir / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    const fs::path logged = dir / "Tiefe\xC2\xB0_K\xC3\xBCste.txt";
    ASSERT_TRUE(fs::exists(logged)) << ::testing::PrintToString(names);
    const std::string bytes = DriverTest::ReadFile(logged.string());
    EXPECT_EQ(DriverTest::PythonReadsUtf8WithChecksums(bytes), "");
    EXPECT_EQ(bytes.rfind(std::string(DriverTest::kPrefixUtf8) + "1042*", 0), 0u)
        << bytes;
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure())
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

// A window that cannot close after the controller's exit (its GUI thread
// held far beyond the controller's patience) does not keep the controller
// waiting until it kills the display: the display ends by itself within
// its bound, with status 1 and a message saying why.
TEST(DisplayRun, AWindowThatCannotCloseStillEndsTheDisplayWithinItsBound)
{
    const RunFolder run("stall");
    const std::string layoutPath = (run.path / "fix_display.xml").string();
    WriteLayout(layoutPath);
    WriteStore(layoutPath);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dst"));
    const std::string scenarioPath = (run.path / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", (run.path / "display.png").string());
    const std::string log = (run.path / "controller.log").string();
    ::setenv("KVE_ORDUNE_EXIT_STALL_TEST_MS", "60000", 1);
    const int status = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    ::unsetenv("KVE_ORDUNE_EXIT_STALL_TEST_MS");
    const std::string text = DriverTest::ReadFile(log);
    EXPECT_EQ(status, 1) << text;
    const std::string mark = "child ended with 1, ";
    const auto at = text.find(mark);
    ASSERT_NE(at, std::string::npos) << "the controller had to end the display:\n" << text;
    const int endMs = std::atoi(text.c_str() + at + mark.size());
    EXPECT_GE(endMs, kExitDeadline.count() - 1000) << text;
    EXPECT_NE(text.find("Ordune: not ended 15 s after the exit began; it ends now"), std::string::npos) << text;
    std::printf("[ figure ] Ordune whose window cannot close: ended %d ms after the exit\n", endMs);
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
    const ShownMap map(run.path / "map.txt");
    std::ofstream(scenarioPath) << ItemGroupScenario(
        snapshot, DriverTest::DamageCommands("", kWindowSettleMs, {}, 100, true, {}, map.Ready()), false);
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
    const ShownMap map(run.path / "map.txt");
    std::ofstream(scenarioPath) << ItemGroupScenario(
        snapshot, DriverTest::DamageCommands("", kWindowSettleMs, {}, 500, true, {}, map.Ready()), true, false);
    const std::string log = (run.path / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
    EXPECT_EQ(DriverTest::ReadFile(snapshot + ".txt"), "8\n1012.25\n2150.00\n") << DriverTest::ReadFile(log);
}

/// A horizontal band of an image holding drawn pixels: its top and bottom
/// row and its width from the leftmost to the rightmost drawn pixel.
struct TextBand
{
    int top, bottom, width;
};

/// The bands of rows that hold a pixel other than the background (the
/// top-left pixel's colour), from the top down.
std::vector<TextBand> TextBands(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = pixels.pixel(0, 0);
    std::vector<TextBand> bands;
    bool inBand = false;
    int left = 0, right = 0;
    for (int y = 0; y < pixels.height(); ++y)
    {
        int first = -1, last = -1;
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixel(x, y) != background)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        if (first >= 0 && !inBand)
        {
            bands.push_back({y, y, 0});
            left = first;
            right = last;
        }
        if (first >= 0)
        {
            left = std::min(left, first);
            right = std::max(right, last);
            bands.back().bottom = y;
            bands.back().width = right - left + 1;
        }
        inBand = first >= 0;
    }
    return bands;
}

// The copies of an "ALL" group, one per cell of the ADCP result, read as a
// list on the screen: the first at the group's own rows, each further one
// below the one before, its fields in the group's arrangement. The group
// shows each cell's depth (row 3) and status (row 4) as bare values. The
// copies belong to the run: the layout file is not written at the close.
TEST(DisplayRun, TheCopiesOfAnExpandedGroupStandOneBelowTheOther)
{
    const RunFolder run("copies");
    const std::string layoutPath = (run.path / "cells.xml").string();
    {
        CRynexXml layout;
        SetFixDisplayHeader(layout, "Cells", 14);
        auto group = std::make_unique<CRynexItem>(500);
        group->sourceIds[CRynexItem::SlotSystem1] = 11;
        group->SetIdListText("ALL");
        CRynexItem& cells = *group;
        layout.AddItem(std::move(group));
        for (const auto& [sub, row] : {std::pair{515, 3}, std::pair{520, 4}})
        {
            auto field = Item(sub, row, 3);
            field->property.viewProperty->viewType = 0;
            layout.AddSubItem(cells, std::move(field));
        }
        ASSERT_TRUE(layout.Save(layoutPath));
    }
    WriteStore(layoutPath);
    {
        // Without the grid only the values leave the background.
        CKVERegistry store("Ordune", "Golden", 2, 2);
        DisplayStoredState state = DisplayStoredState::Load(store);
        state.options.showGrid = 0;
        state.Save(store);
    }
    const std::string before = DriverTest::ReadFile(layoutPath);
    const fs::file_time_type written = fs::last_write_time(layoutPath);
    const std::string snapshot = (run.path / "display.png").string();
    const std::string scenarioPath = (run.path / "scenario.json").string();
    std::ofstream(scenarioPath) << ItemGroupScenario(snapshot,
                                                     DriverTest::DamageCommands("", kWindowSettleMs, {}, 500, true));
    const std::string log = (run.path / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << DriverTest::ReadFile(log);
    EXPECT_EQ(DriverTest::ReadFile(layoutPath), before);
    EXPECT_TRUE(fs::last_write_time(layoutPath) == written) << "the layout was written at the close";
    ASSERT_EQ(DriverTest::ReadFile(snapshot + ".txt"), "2.00\n1\n4.00\n2\n6.00\n3\n") << DriverTest::ReadFile(log);
    const QImage image(QString::fromStdString(snapshot));
    ASSERT_FALSE(image.isNull());
    const std::vector<TextBand> bands = TextBands(image);
    // Six lines, one cell row apart: depth, status, depth, status...
    ASSERT_EQ(bands.size(), 6u) << "the copies overlap (see " << snapshot << ")";
    const int rowHeight = bands[1].top - bands[0].top;
    EXPECT_GT(rowHeight, 0);
    for (std::size_t b = 1; b < bands.size(); ++b)
    {
        EXPECT_EQ(bands[b].top - bands[b - 1].top, rowHeight) << "line " << b;
        // A depth ("4.00") is wider than a status ("2").
        EXPECT_EQ(bands[b].width < bands[b - 1].width, b % 2 == 1) << "line " << b;
    }
}

// A display whose controller is killed ends by itself, as on the exit:
// also when the controller dies holding the lock of the fix buffer that
// the display is reading for a fix update (acknowledged before it is
// handled, so the display meets the lock taken). The worker takes one
// command at a time: a reset (which reads no buffer) acknowledged after
// the first fix update says that update is done with the buffer, so the
// lock cannot catch it and leave the second unacknowledged.
TEST(DisplayRun, TheDisplayEndsWhenItsControllerIsKilled)
{
    struct KilledCase
    {
        const char* name;
        bool holdingLock;
    };
    for (const KilledCase& c : {KilledCase{"killed", false}, KilledCase{"killed holding the fix buffer's lock", true}})
    {
        SCOPED_TRACE(c.name);
        const RunFolder run("killed");
        const std::string layoutPath = (run.path / "fix_display.xml").string();
        WriteLayout(layoutPath);
        WriteStore(layoutPath);
        const std::string before = DriverTest::ReadFile(layoutPath);
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("dkc"));
        const std::string scenarioPath = (run.path / "scenario.json").string();
        const std::string held =
            c.holdingLock ? ",\n    {\"code\": 3},\n    {\"lock\": \"" + buffers.name +
                                "_FIXGEN\"},\n    {\"code\": 11, \"delay_ms\": 300}"
                          : std::string();
        std::ofstream(scenarioPath) << DriverTest::KilledAfterCommands(
            Scenario(buffers.name + "_", (run.path / "display.png").string(), held));
        const std::string log = (run.path / "controller.log").string();
        DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
        const int endMs = DriverTest::WaitForAbandonedChild(DriverTest::ReadFile(log), DriverTest::kEndAlarmMs);
        EXPECT_GE(endMs, 0) << DriverTest::ReadFile(log);
        EXPECT_EQ(DriverTest::ReadFile(layoutPath), before);
        // It ended as on the exit: its window's settings were stored.
        CKVERegistry store("Ordune", "Golden", 2, 2);
        std::string message;
        EXPECT_TRUE(store.ReadString("Msg_00", message));
        // The layout lies outside the display folder: stored by its path.
        EXPECT_EQ(message, "\"" + layoutPath + "\"");
        std::printf("[ figure ] Ordune, controller %s: ended %d ms after\n", c.name, endMs);
    }
}

} // namespace
