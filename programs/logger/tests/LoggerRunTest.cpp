// DrvVastel under the test controller: four log-file layouts (event based
// with a header and transfer by copy, recording-only with a UTC time in
// its name and transfer by move, fix based named by trigger and layout,
// and a disabled one) through init, settings, record, pause, stop, fix
// update and exit. The files must equal the golden ones, the header once
// per file, the recording file closed and moved at stop, every file closed
// and transferred at exit, the backup log written.
#include <gtest/gtest.h>

#include "core/CKVERegistry.h"
#include "core/CKVETime.h"
#include "dredging/CDredgingSetup.h"
#include "grids/CKVEGrid.h"
#include "grids/GridCodec.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "session/CProjectSettings.h"
#include "session/ProjectFolderKinds.h"
#include "session/ProjectMetadata.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "surveydb/DefinitionRecords.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "programs/logger/tests/VastelRun.h"
#include "programs/drivers/tests/BadLayouts.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/HeldLockRun.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/MistakenLayouts.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& path) { return DriverTest::ReadFile(path.string()); }

struct LayoutCase
{
    std::string file;
    std::int32_t flags, kind, event;
    std::string pattern;
    std::int32_t headerMode, transferMode;
    std::string transferFolder;
};

void WriteLayout(const fs::path& dir, const fs::path& out, const LayoutCase& c)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindLogFile;
    CQOutput& output = layout.header.output;
    output.outputFlags = c.flags;
    output.triggerKind = c.kind;
    output.event = c.event;
    output.fileNamePattern = c.pattern;
    output.folder = out.string();
    output.headerMode = c.headerMode;
    output.transferMode = c.transferMode;
    output.transferFolder = c.transferFolder;
    output.prefix = c.file.substr(0, 3) + ",";
    output.delimiter = ",";
    output.terminator = 1;
    layout.AddItem(std::make_unique<CRynexItem>(70));
    ASSERT_TRUE(layout.Save((dir / c.file).string()));
}

std::string Scenario(const std::string& names, const fs::path& layouts, const DriverTest::ScenarioExtras& extras = {})
{
    std::vector<std::uint8_t> record(776, 0);
    const float interval = 3600.0f; // no time-based output in this run
    std::memcpy(record.data() + 40, &interval, 4);
    const std::string child = "\"" + std::string(DRVVASTEL_PATH) + "\", \"--layouts\", \"" + layouts.string() +
                              "\", \"--names\", \"" + names + "\"";
    return DriverTest::Scenario(child, names, record, extras);
}

} // namespace

TEST(LoggerRun, ScriptedRunWritesAndTransfersTheGoldenFiles)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out", copies = dir / "copies", moved = dir / "moved";
    for (const fs::path& p : {layouts, out, copies, moved}) fs::create_directories(p);
    const std::int32_t on = CQOutput::FlagEnabled;
    const LayoutCase cases[] = {
        {"events.xml", on, 4, 4 | 8 | 16, "#T_log.txt", 2, 1, copies.string()},
        {"recording.xml", on | CQOutput::FlagActiveRecording | CQOutput::FlagUtcFileTime, 4, 4 | 8 | 16,
         "rec_%Y.txt", 0, 2, moved.string()},
        {"fix.xml", on, 1, 0, "#T_#X.txt", 0, 0, ""},
        {"off.xml", 0, 4, 4 | 8 | 16, "off.txt", 0, 0, ""},
    };
    for (const LayoutCase& c : cases) WriteLayout(layouts, out, c);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lg"));
    const std::string names = buffers.name + "_";
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts);
    const std::string log = (dir / "controller.log").string();
    const int exitCode = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    ASSERT_EQ(exitCode, 0) << Read(log);

    const std::string golden = KVE_TEST_DATA_DIR;
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const std::string recName = "rec_" + std::to_string(utc.tm_year + 1900) + ".txt";
    // Event based: header once, one record per state code.
    EXPECT_EQ(Read(out / "Event_log.txt"), Read(golden + "/Event_log.golden"));
    EXPECT_EQ(Read(copies / "Event_log.txt"), Read(golden + "/Event_log.golden"));
    // Recording only: written at record, closed and moved at stop.
    EXPECT_FALSE(fs::exists(out / recName));
    EXPECT_EQ(Read(moved / recName), Read(golden + "/rec.golden"));
    // Fix based, named by its trigger and layout; no transfer.
    EXPECT_EQ(Read(out / "Fix_fix.txt"), Read(golden + "/Fix_fix.golden"));
    EXPECT_FALSE(fs::exists(out / "off.txt"));
    bool backupLog = false;
    for (const auto& entry : fs::directory_iterator(out))
        backupLog = backupLog || entry.path().filename().string().rfind("backuplog-", 0) == 0;
    EXPECT_TRUE(backupLog);
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

namespace
{

/// A fix-triggered log file `name`.txt in `out` of the items `add` puts in,
/// `prefix` first and the fields split by `delimiter`; its layout is
/// `name`.xml in `layouts`.
void WriteFixLogLayout(const fs::path& layouts, const fs::path& out, const std::string& name,
                       const std::string& prefix, const std::string& delimiter, void (*add)(CRynex&))
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, name + ".txt", out, prefix, delimiter);
    add(layout);
    ASSERT_TRUE(layout.Save((layouts / (name + ".xml")).string()));
}

/// The item-group table's rows, "G;" first and the fields split by ";".
void WriteGroupLayout(const fs::path& layouts, const fs::path& out)
{
    WriteFixLogLayout(layouts, out, "groups", "G;", ";", DriverTest::AddItemGroupItems);
}

/// The last line of a text that is not empty.
std::string LastLine(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty() && line != "\r") last = line;
    return last;
}

} // namespace

// Every buffer the rows are read from damaged in turn: every command is
// acknowledged, the program ends normally, each damage is reported once,
// and the rows show their values again once the buffers are whole.
TEST(LoggerRun, DamagedBuffersAreReportedOnceAndTheRunGoesOn)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_damage_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    WriteGroupLayout(layouts, out);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("ld"));
    const std::string names = buffers.name + "_";
    const std::string scenarioPath = (dir / "scenario.json").string();
    const std::string log = (dir / "controller.log").string();
    // Each damage lasts until the logger has reported it.
    std::ofstream(scenarioPath) << Scenario(names, layouts, DriverTest::ItemGroupDamageRun(names, 300, log));
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    const std::string text = Read(log);
    for (const std::string& buffer : DriverTest::ItemGroupBuffers())
        EXPECT_EQ(DriverTest::Occurrences(text, "damaged block table in " + names + buffer), 1) << buffer << text;
    const std::string written = Read(out / "groups.txt");
    DriverTest::ExpectRowsShown(DriverTest::Fields(LastLine(written), "G;", ';'));
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// Fix updates that find no fix record: the logger still writes its line,
// and every row made from the invalid reference time (an age or a time)
// is no data; with the fix they show again.
TEST(LoggerRun, NoAgeOrTimeFromAnInvalidReferenceTime)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_nofix_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    WriteGroupLayout(layouts, out);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("ln"));
    const std::string names = buffers.name + "_";
    const std::string log = (dir / "controller.log").string();
    const std::string written = (out / "groups.txt").string();
    DriverTest::ScenarioExtras extras = DriverTest::ItemGroupFeeds(names);
    extras.commands = DriverTest::NoFixCommands(names, written);
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts, extras);
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    std::vector<std::string> lines;
    std::istringstream text(Read(written));
    for (std::string line; std::getline(text, line);)
        if (!line.empty() && line != "\r") lines.push_back(line);
    // The readiness and the further fix update without a fix, then two with it.
    ASSERT_GE(lines.size(), 4u) << Read(written);
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
    {
        SCOPED_TRACE("line " + std::to_string(i + 1) + " of the fix updates without a fix");
        DriverTest::ExpectNoReferenceTimeRows(DriverTest::Fields(lines[i], "G;", ';'));
    }
    DriverTest::ExpectRowsShown(DriverTest::Fields(lines.back(), "G;", ';'));
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// The node results' buffer cut to 0 bytes under the logger, as a stray
// ftruncate would cut it, once and then a thousand times while it reads:
// the logger lives, says so once, acknowledges every command, and writes
// the rows again once the memory is back.
TEST(LoggerRun, ABufferCutShortIsReportedOnceAndTheRunGoesOn)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_cut_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    WriteGroupLayout(layouts, out);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lc"));
    const std::string names = buffers.name + "_";
    const std::string log = (dir / "controller.log").string();
    const std::string written = (out / "groups.txt").string();
    DriverTest::ScenarioExtras extras = DriverTest::ItemGroupFeeds(names);
    extras.commands = DriverTest::SegmentCutCommands(names, "POSFILTER", log,
                                                     DriverTest::ReadyByFixUpdate(names, written), 1000);
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts, extras);
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    const std::string text = Read(log);
    EXPECT_EQ(DriverTest::Occurrences(text, "its memory was cut short"), 1) << text;
    EXPECT_EQ(DriverTest::Occurrences(text, "1000 cuts of " + names + "POSFILTER made"), 1) << text;
    DriverTest::ExpectRowsShown(DriverTest::Fields(LastLine(Read(written)), "G;", ';'));
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// The project of the project application names the files and fills the
// template database item: "#P" its name, "#J" its job number, item 76 its
// default storage path; the job number and project folder items show the
// same project (no other project settings file is named).
TEST(LoggerRun, TheProjectNamesTheFilesAndGivesTheStoragePath)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_project_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out", project = dir / "MyProject";
    for (const fs::path& p : {layouts, out, project}) fs::create_directories(p);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::string projectFile = (project / "MyProject.kvp").string();
    {
        CProjectSettings settings(0, 0);
        CArchive file(projectFile);
        settings.SerializeFile(file, false);
        file.SaveToFile(projectFile);
        auto metadata = ProjectMetadata::Open(project / "kve.project");
        metadata->SetJobNumber("J42");
        ASSERT_TRUE(metadata->Save());
    }
    ASSERT_TRUE(Kve::CKVERegistry("Project", 3, 0).WriteString("Last Project", projectFile));
    std::string storage;
    {
        const CProjectSettings settings(0, 1);
        ASSERT_EQ(settings.GetProjectFolder(), project.string());
        storage = settings.GetFolder(ProjectFolderKind::Database, true) + settings.GetStorageName();
    }
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "#P_#J_#X.txt", out, "P,");
    for (const int item : {76, 81, 25})
        layout.AddItem(std::make_unique<CRynexItem>(item));
    ASSERT_TRUE(layout.Save((layouts / "proj.xml").string()));
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lp"));
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", layouts);
    const std::string log = (dir / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    EXPECT_TRUE(fs::exists(out / "MyProject_J42_proj.txt")) << Read(log);
    EXPECT_EQ(Read(out / "MyProject_J42_proj.txt"), "P," + storage + ",J42," + project.string() + "\r\n");
    ::unsetenv("KVE_CONFIG_HOME");
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// The data areas the controller fills reach the log file: the fix number,
// state and intervals from the fix record, the survey datum, projection and
// chart datum offset from the datum set-up of the settings.
TEST(LoggerRun, TheControllersRecordsReachTheItems)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_sources_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "sources.txt", out, "S,");
    for (int id : {105, 107, 108, 109, 37, 38, 44})
        layout.AddItem(std::make_unique<CRynexItem>(id));
    ASSERT_TRUE(layout.Save((layouts / "sources.xml").string()));

    const sDatumTrafoSetup setup = DriverTest::DatumSetup();
    std::vector<std::uint8_t> datum(sizeof setup);
    std::memcpy(datum.data(), &setup, sizeof setup);
    DriverTest::ScenarioExtras extras;
    extras.blocks = {{9, static_cast<std::uint32_t>(datum.size()), static_cast<std::uint32_t>(datum.size())}};
    extras.items = {{9, 1, datum}};

    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("ls"));
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", layouts, extras);
    const std::string log = (dir / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    EXPECT_EQ(Read(out / "sources.txt"), "S,1042,Normal,12.50,25.00,ETRS89,UTM 32N,1.25\r\n") << Read(log);
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// A layback item names only its system; when the outputs are loaded the
// driver gives it the system's range and bearing observations, so the log
// shows the range of the range observation even when the bearing comes
// first in the controller's observation list.
TEST(LoggerRun, ALaybackItemReadsItsSystemsRangeAndBearing)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_layback_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    WriteFixLogLayout(layouts, out, "layback", "L,", ",", DriverTest::AddLaybackGroup);

    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lb"));
    const std::string names = buffers.name + "_";
    const DriverTest::ScenarioExtras extras = DriverTest::LaybackFeeds(names);
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts, extras);
    const std::string log = (dir / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    EXPECT_EQ(Read(out / "layback.txt"), "L,123.25,45.50\r\n") << Read(log);
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// Every item group of the table, fed by the controller's records, reaches
// the log file with the value its record gives.
TEST(LoggerRun, EveryItemGroupShowsWhatTheControllerGives)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_groups_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    WriteGroupLayout(layouts, out);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lt"));
    const std::string names = buffers.name + "_";
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts, DriverTest::ItemGroupFeeds(names));
    const std::string log = (dir / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    const std::string text = Read(out / "groups.txt");
    // One record a fix update (a field may hold "G;" too).
    EXPECT_EQ(DriverTest::Occurrences(text, "\r\n"), 2) << text;
    DriverTest::ExpectRowsShown(DriverTest::Fields(LastLine(text), "G;", ';'));
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

namespace
{

/// The dredging design's status alone.
void AddDesignStatusGroup(CRynex& layout)
{
    auto group = std::make_unique<CRynexItem>(708);
    group->property.source = 5;
    group->sourceIds[CRynexItem::SlotNode1] = DriverTest::kTableCutterNode;
    group->sourceIds[CRynexItem::SlotAdjustment1] = DriverTest::kTableCutterComputation;
    CRynexItem& design = *group;
    layout.AddItem(std::move(group));
    layout.AddSubItem(design, std::make_unique<CRynexItem>(710));
}

/// A layered design grid of 1 m bins from 1000 E 2000 N whose one filled
/// bin (at 1002.5 E 2000.5 N, 5 m deep) is not the cutter's.
std::string WriteDesignGrid(const fs::path& dir)
{
    const std::string path = (dir / "channel.grd").string();
    CKVEGrid grid;
    EXPECT_TRUE(grid.Create(path, 1.0, 0));
    EXPECT_TRUE(grid.AddLayer("Design", {GridField::Flags, GridField::Count, GridField::Sum}));
    EXPECT_TRUE(grid.SetOrigin(1000, 2000));
    int t = 0, u = 0, c = 0, r = 0;
    EXPECT_TRUE(grid.PointToTileUnclamped(0, 1002.5, 2000.5, t, u));
    EXPECT_TRUE(grid.BinInTile(0, 1002.5, 2000.5, t, u, c, r));
    const CKVEGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<unsigned char> record(codec.GetRecordLength());
    codec.PutByte(record.data(), GridField::Flags, 1);
    codec.PutInt32(record.data(), GridField::Count, 1);
    codec.PutDouble(record.data(), GridField::Sum, -5.0);
    EXPECT_TRUE(grid.SetBinRecord(0, 0, t, u, c, r, record.data()));
    grid.Close();
    return path;
}

} // namespace

// The design answers for the cutter's place but has no level there: the
// position lies outside the design, whatever the set-up names of its layer
// (the design was opened by the layer's index, so it has been found).
TEST(LoggerRun, ADesignWithoutALevelAtTheNodeShowsThePositionOutsideIt)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_design_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    WriteFixLogLayout(layouts, out, "design", "D;", ";", AddDesignStatusGroup);
    Kve::Dredging::CDredgingSetup setup;
    setup.design.type = Kve::Dredging::LayeredGrid;
    setup.design.fileName = WriteDesignGrid(dir);
    setup.design.layerIndex = 0;
    std::vector<std::uint8_t> setupBytes(Kve::Dredging::CDredgingSetup::kEncodedSize, 0);
    setup.Encode(setupBytes.data());

    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("ld"));
    const std::string names = buffers.name + "_";
    DriverTest::ScenarioExtras extras = DriverTest::ItemGroupFeeds(names);
    int replaced = 0;
    for (auto& item : extras.items)
        if (item.block == 27) item.bytes = setupBytes, ++replaced;
    ASSERT_EQ(replaced, 1);
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts, extras);
    const std::string log = (dir / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    EXPECT_EQ(LastLine(Read(out / "design.txt")), "D;POSITION OUTSIDE DESIGN\r") << Read(log);
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// A layout edited while the driver runs is loaded again; the event
// template's code and abbreviation still show afterwards, though the
// controller's event settings did not change.
TEST(LoggerRun, EventTemplatesShowAgainAfterTheLayoutsAreReloaded)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_reload_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    WriteGroupLayout(layouts, out);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lr"));
    const std::string names = buffers.name + "_";
    DriverTest::ScenarioExtras extras = DriverTest::ItemGroupFeeds(names);
    const std::string fix = "{\"code\": 11, \"delay_ms\": 50, \"writes\": [{\"buffer\": \"" + names +
                            "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" + DriverTest::Hex(DriverTest::FixRecord()) +
                            "\"}]}";
    const std::string written = (out / "groups.txt").string();
    // Two fixes before the layout is rewritten with a new prefix; fixes until
    // a line shows it (the driver's folder watch loaded its outputs anew),
    // and one more (the first evaluation of a list only opens the anchor
    // results reader).
    extras.commands = "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10, \"delay_ms\": 1000},\n"
                      "    {\"code\": 6, \"delay_ms\": 50},\n    {\"code\": 5, \"delay_ms\": 50},\n    " +
                      fix + ",\n    {\"code\": 11, \"delay_ms\": 50},\n    {\"code\": 11, \"delay_ms\": 50, " +
                      DriverTest::Until(written, "\r\nH;", 1, 500) + "},\n"
                      "    {\"code\": 11, \"delay_ms\": 50},\n    {\"code\": 7, \"delay_ms\": 50}";
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts, extras);
    const std::string log = (dir / "controller.log").string();
    int status = -1;
    std::thread controller([&] { status = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log); });
    // Once the first records are written, the layout is saved again, as an
    // editor would: the driver's folder watch loads its outputs anew. The
    // wait is for the two lines; its bound only guards a hang.
    for (int wait = 0; wait < 2400 && DriverTest::Occurrences(Read(written), "\r\n") < 2; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WriteFixLogLayout(layouts, out, "groups", "H;", ";", DriverTest::AddItemGroupItems);
    controller.join();
    ASSERT_EQ(status, 0) << Read(log);
    const std::string text = Read(written);
    // The old layout's lines (two, and one a fix update until the reload),
    // then the new layout's two.
    std::vector<std::string> leads;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) leads.push_back(line.substr(0, 2));
    ASSERT_GE(leads.size(), 4u) << text;
    EXPECT_EQ(std::count(leads.begin(), leads.end(), "G;"), static_cast<std::ptrdiff_t>(leads.size() - 2)) << text;
    EXPECT_EQ(leads[leads.size() - 2] + leads.back(), "H;H;") << text;
    DriverTest::ExpectRowsShown(DriverTest::Fields(LastLine(text), "H;", ';'));
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

// A layout in the folder that does not read or is of another kind, or a
// folder that is gone: no output, every file left as it was, no folder
// made, and the exit ends the logger.
TEST(LoggerRun, ALayoutThatDoesNotLoadIsLeftAsItIs)
{
    for (const DriverTest::BadLayoutCase& bad : DriverTest::BadLayoutCases())
    {
        SCOPED_TRACE(bad.name);
        const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_bad_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const fs::path layouts = dir / "layouts";
        const fs::path given =
            fs::path(DriverTest::WriteBadLayout(bad.bad, layouts, LayoutKindLogFile, LayoutKindDriver)).parent_path();
        const auto before = DriverTest::FolderImage(dir);
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lbl"));
        const fs::path run = fs::path(::testing::TempDir()) / ("kve_logger_bad_run_" + std::to_string(::getpid()));
        fs::create_directories(run);
        const std::string scenarioPath = (run / "scenario.json").string();
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", given);
        const std::string log = (run / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
        EXPECT_EQ(DriverTest::FolderImage(dir), before);
        const int endMs = DriverTest::EndMilliseconds(Read(log));
        EXPECT_TRUE(endMs >= 0 && endMs < DriverTest::kEndAlarmMs) << Read(log);
        std::printf("[ figure ] DrvVastel, %s layout: ended %d ms after the exit\n", bad.name, endMs);
        if (!std::getenv("KVE_KEEP") && !HasFailure())
        {
            fs::remove_all(dir);
            fs::remove_all(run);
        }
    }
}

// A misspelt trigger and a misspelt layout kind in the layouts' folder:
// each is told on standard error with file and line, once, the trigger's
// with what the logger does instead (a record at its interval, an hour).
TEST(LoggerRun, TheLayoutsMistakesAreToldWithFileAndLine)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_mistakes_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out}) fs::create_directories(p);
    const auto into = [&](const char* file) {
        return [&out, file](CRynexXml& layout) { VastelTest::SetFixTriggeredLog(layout, file, out, "M,"); };
    };
    const DriverTest::MistakenLayout trigger =
        DriverTest::WriteMisspeltTrigger(layouts, LayoutKindLogFile, into("trigger.txt"));
    const DriverTest::MistakenLayout mode =
        DriverTest::WriteMisspeltMode(layouts, LayoutKindLogFile, "LogFile", into("mode.txt"));
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lmk"));
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", layouts);
    const std::string log = (dir / "controller.log").string();
    ASSERT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    DriverTest::ExpectToldOnce(Read(log), trigger, mode, "a record every 3600 s, the logger's interval");
    if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
}

// A logger whose controller is killed ends by itself, as on the exit.
TEST(LoggerRun, TheLoggerEndsWhenItsControllerIsKilled)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_killed_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "layouts");
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lkc"));
    DriverTest::ScenarioExtras extras;
    extras.commands = "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10}";
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << DriverTest::KilledAfterCommands(Scenario(buffers.name + "_", dir / "layouts", extras));
    const std::string log = (dir / "controller.log").string();
    DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    const int endMs = DriverTest::WaitForAbandonedChild(Read(log), DriverTest::kEndAlarmMs);
    EXPECT_GE(endMs, 0) << Read(log);
    std::printf("[ figure ] DrvVastel, controller killed: ended %d ms after\n", endMs);
    if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
}

// A logger whose controller dies or stops while it holds the lock of the
// line-offset buffer, which the logger reads on every cycle of its event
// layout: it ends by itself on the death, and on the user's stop (SIGTERM)
// while the stopped controller keeps the lock.
TEST(LoggerRun, ALockHeldByAKilledOrStoppedControllerDoesNotHoldTheLogger)
{
    for (const DriverTest::HeldLockCase& c : DriverTest::kHeldLockCases)
    {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_held_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "layouts");
        fs::create_directories(dir / "out");
        WriteLayout(dir / "layouts", dir / "out", {"events.xml", CQOutput::FlagEnabled, 4, 4 | 8 | 16, "events.txt", 0, 0, ""});
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("lhl"));
        DriverTest::ScenarioExtras extras;
        extras.commands = "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10, \"delay_ms\": 300}";
        const std::string scenarioPath = (dir / "scenario.json").string();
        std::ofstream(scenarioPath) << DriverTest::HoldingLockAtEnd(
            Scenario(buffers.name + "_", dir / "layouts", extras), buffers.name + "_LINE_OFFSET", c.end);
        const std::string log = (dir / "controller.log").string();
        DriverTest::ExpectEndHoldingLock("DrvVastel", KVE_TEST_CONTROLLER, scenarioPath, log, c);
        if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
    }
}
