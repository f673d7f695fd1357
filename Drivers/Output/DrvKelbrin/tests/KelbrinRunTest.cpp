// DrvKelbrin under the test controller with Debian's python3 receiving on
// 127.0.0.1: one datagram per cycle with text, byte for byte the joined
// texts of the due outputs with byte 31 sent as 0; the event-based output
// only on the state codes of its mask (record and stop, not pause), the
// fix-based one on the fix update, nothing from a disabled output; the
// trigger-based one only when its system's raw buffer holds a new record.
#include <gtest/gtest.h>

#include "UdpReceiver.h"
#include "core/CKVERegistry.h"
#include "core/CKVETime.h"
#include "surveydb/DefinitionRecords.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/RangeSurvey.h"
#include "programs/drivers/tests/SampleLayoutLive.h"
#include "programs/drivers/tests/BadLayouts.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/GnssSurvey.h"
#include "programs/drivers/tests/HeldLockRun.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/MistakenLayouts.h"
#include "programs/drivers/tests/TypedTextsOutsideAscii.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& path) { return DriverTest::ReadFile(path.string()); }

std::string WriteLayout(const fs::path& dir, const std::string& name, std::int32_t flags, std::int32_t kind,
                        std::int32_t event, const std::string& prefix, const std::string& delimiter = "44",
                        std::int32_t checksum = 0, std::int32_t triggerSystem = 0)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    CQOutput& output = layout.header.output;
    output.systemIds = {triggerSystem};
    output.outputFlags = flags;
    output.triggerKind = kind;
    output.event = event;
    output.prefix = prefix;
    output.SetDelimiterCodes(delimiter);
    output.terminator = 1;
    output.checksumKind = checksum;
    layout.AddItem(std::make_unique<CRynexItem>(70));
    layout.AddItem(std::make_unique<CRynexItem>(74));
    const std::string path = (dir / name).string();
    EXPECT_TRUE(layout.Save(path));
    return path;
}

/// The window loads the layouts and hands them to the driver some time
/// after the settings: under a loaded machine that takes a while. Runs
/// that check what is sent wait for the driver's first datagram instead
/// (DriverTest::ReadyByFixUpdate); this serves the runs that send nothing.
constexpr int kSettleMs = 1500;

/// Where a run's receiver writes down the datagrams as they come.
std::string ReceivedPath(const fs::path& dir) { return (dir / "received.txt").string(); }

/// A fix-triggered layout beside the checked ones: its datagrams show that
/// the driver has its outputs before the checked data is fed.
constexpr const char* kProbePrefix = "P,";

/// The datagrams after the leading ones led by `probePrefix` (the driver's
/// readiness, at least one).
std::vector<KelbrinTest::Datagram> AfterProbes(const std::vector<KelbrinTest::Datagram>& received,
                                               const std::string& probePrefix, std::size_t* probes = nullptr)
{
    std::size_t first = 0;
    while (first < received.size() &&
           std::string(received[first].bytes.begin(), received[first].bytes.end()).rfind(probePrefix, 0) == 0)
        ++first;
    EXPECT_GE(first, 1u) << "no datagram showed that the driver had its outputs";
    if (probes) *probes = first;
    return {received.begin() + static_cast<std::ptrdiff_t>(first), received.end()};
}

std::string Scenario(const std::string& names, const std::vector<std::string>& layouts, int port,
                     DriverTest::ScenarioExtras extras = {}, bool noWindow = false)
{
    extras.settleMs = kSettleMs;
    std::vector<std::uint8_t> record(776, 0);
    const std::uint8_t host[4] = {127, 0, 0, 1};
    std::memcpy(record.data() + 8, host, 4);
    std::memcpy(record.data() + 24, &port, 4);
    const float interval = 3600.0f; // no time-based output in this run
    std::memcpy(record.data() + 40, &interval, 4);
    std::string child = "\"" + std::string(DRVKELBRIN_PATH) + "\", \"--names\", \"" + names + "\"";
    if (noWindow) child += ", \"--no-window\"";
    for (const auto& l : layouts) child += ", \"" + l + "\"";
    return DriverTest::Scenario(child, names, record, extras);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

TEST(KelbrinRun, OneDatagramPerCycleWithTheJoinedTexts)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The driver's window stores its settings on closing: not in the user's.
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::int32_t on = CQOutput::FlagEnabled;
    const std::vector<std::string> layouts = {
        // Byte 31 as the delimiter stands for a zero byte on the wire.
        WriteLayout(dir, "a.xml", on, 4, 4 | 16, "A,", "31"),
        WriteLayout(dir, "b.xml", on, 4, 4, "B,"),
        WriteLayout(dir, "fix.xml", on, 1, 0, "F,"),
        WriteLayout(dir, "off.xml", 0, 4, 4 | 8 | 16, "OFF,"),
    };
    // The program runs with its window, on Qt's offscreen platform.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("kb"));
    // Ended by Finish once the run is over; the idle time-out only guards a hang.
    KelbrinTest::UdpReceiver receiver("127.0.0.1", 120.0, 0.0, ReceivedPath(dir));
    const std::string scenarioPath = (dir / "scenario.json").string();
    DriverTest::ScenarioExtras extras;
    // The fix layout's datagram on a fix update shows the driver has its
    // outputs; the state codes come after it.
    extras.ready = DriverTest::ReadyByFixUpdate(buffers.name + "_", ReceivedPath(dir));
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", layouts, receiver.Port(), extras);
    const std::string log = (dir / "controller.log").string();
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    std::size_t probes = 0;
    const auto received = AfterProbes(receiver.Finish(), "F,", &probes);
    ASSERT_EQ(received.size(), 3u) << Read(log);
    // Record: both event outputs joined in list order, byte 31 as 0.
    EXPECT_EQ(received[0].bytes, Bytes(std::string("A,1\0Recording\r\nB,1,Recording\r\n", 30)));
    // Pause is in neither mask; stop only in a's.
    EXPECT_EQ(received[1].bytes, Bytes(std::string("A,2\0Idle\r\n", 10)));
    EXPECT_EQ(received[2].bytes, Bytes("F," + std::to_string(probes + 1) + ",Idle\r\n"));
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

TEST(KelbrinRun, ChecksumsOfTheSentRecordsRecomputeByAnotherTool)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_sums_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The driver's window stores its settings on closing: not in the user's.
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::int32_t on = CQOutput::FlagEnabled;
    const std::vector<std::string> layouts = {
        WriteLayout(dir, "nmea.xml", on, 4, 4, "$N,", "44", 1),
        WriteLayout(dir, "mod.xml", on, 4, 4, "M,", "44", 2),
        WriteLayout(dir, "crc16.xml", on, 4, 4, "@C,", "44", 3),
        WriteLayout(dir, "crc32.xml", on, 4, 4, "#D,", "44", 4),
        WriteLayout(dir, "probe.xml", on, 1, 0, kProbePrefix),
    };
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("ks"));
    KelbrinTest::UdpReceiver receiver("127.0.0.1", 120.0, 0.0, ReceivedPath(dir));
    const std::string scenarioPath = (dir / "scenario.json").string();
    DriverTest::ScenarioExtras extras;
    extras.ready = DriverTest::ReadyByFixUpdate(buffers.name + "_", ReceivedPath(dir));
    // The probe answers the fix updates: only the record's datagram is checked.
    extras.fixUpdates = 0;
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", layouts, receiver.Port(), extras);
    const std::string log = (dir / "controller.log").string();
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    const auto received = AfterProbes(receiver.Finish(), kProbePrefix);
    ASSERT_EQ(received.size(), 1u) << Read(log);
    const std::string command = "/usr/bin/python3 " + std::string(KVE_TEST_DATA_DIR) + "/check_checksums.py " +
                                DriverTest::Hex(received[0].bytes) + " 4";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

namespace
{

template <typename T> std::vector<std::uint8_t> RecordBytes(const T& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

/// A generic raw record of the trigger system: its time first, then an id.
std::string RawRecordHex(int second)
{
    std::vector<std::uint8_t> record(20, 0);
    const TimeRecord time = CKVETime::FromDateTime(2026, 12, 5, 18, 2, second).ToTimeRecord();
    std::memcpy(record.data(), &time, sizeof time);
    return DriverTest::Hex(record);
}

} // namespace

TEST(KelbrinRun, TriggerOutputsOnlyOnNewRawRecords)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_raw_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    constexpr std::int32_t kSystem = 5;
    const std::vector<std::string> layouts = {
        WriteLayout(dir, "trigger.xml", CQOutput::FlagEnabled, 2, 0, "T,", "44", 0, kSystem),
        WriteLayout(dir, "probe.xml", CQOutput::FlagEnabled, 1, 0, kProbePrefix),
    };
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("kr"));
    const std::string names = buffers.name + "_";

    // The trigger system and its observation, whose raw records lie in the
    // controller's buffer named by the observation's third tag.
    sSysDef system{};
    system.nRecordSize = sizeof system;
    system.nVersion = 2;
    system.nSystemId = kSystem;
    system.nSystemType = 11;
    std::strcpy(system.szName, "Trigger");
    sObsDef observation{};
    observation.nObsId = 51;
    observation.nSystemId = kSystem;
    observation.nObsType = 1;
    std::strcpy(observation.szName, "Trigger time");
    std::strcpy(observation.szTag3, "RAWTRIG");
    DriverTest::ScenarioExtras extras;
    extras.blocks = {{13, sizeof observation, sizeof observation}, {19, sizeof system, sizeof system}};
    extras.items = {{13, 1, RecordBytes(observation)}, {19, 1, RecordBytes(system)}};
    extras.buffers = "{\"name\": \"" + names + "RAWTRIG\", \"blocks\": [{\"id\": 39, \"record_size\": 20, "
                     "\"capacity\": 1}]}";
    const auto raw = [&](int second) {
        return ", \"writes\": [{\"buffer\": \"" + names + "RAWTRIG\", \"block\": 1, \"item\": 1, \"hex\": \"" +
               RawRecordHex(second) + "\"}]";
    };
    // Heartbeats 150 ms apart once the driver has its outputs (the probe's
    // datagram on a fix update shows it): a new record, none, the same
    // record again, a new one.
    extras.commands = "    {\"code\": 0},\n    {\"code\": 4},\n    " +
                      DriverTest::ReadyByFixUpdate(names, ReceivedPath(dir)) + ",\n"
                      "    {\"code\": 13, \"delay_ms\": 50" + raw(1) + "},\n"
                      "    {\"code\": 13, \"delay_ms\": 150},\n"
                      "    {\"code\": 13, \"delay_ms\": 150" + raw(1) + "},\n"
                      "    {\"code\": 13, \"delay_ms\": 150" + raw(2) + "},\n"
                      "    {\"code\": 7, \"delay_ms\": 150}";
    // Ended by Finish once the run is over; the idle time-out only guards a hang.
    KelbrinTest::UdpReceiver receiver("127.0.0.1", 120.0, 0.0, ReceivedPath(dir));
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts, receiver.Port(), extras);
    const std::string log = (dir / "controller.log").string();
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
    const auto received = AfterProbes(receiver.Finish(), kProbePrefix);
    ASSERT_EQ(received.size(), 2u) << Read(log);
    for (const auto& datagram : received)
        EXPECT_EQ(std::string(datagram.bytes.begin(), datagram.bytes.begin() + 2), "T,");
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}

namespace
{

/// A fix-triggered driver layout of the items `add` puts in, `prefix`
/// first and the fields split by `delimiter` (a character code).
std::string WriteFixLayout(const fs::path& dir, const std::string& name, const std::string& prefix,
                           const std::string& delimiter, const std::function<void(CRynexXml&)>& add)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    CQOutput& output = layout.header.output;
    output.systemIds = {0};
    output.outputFlags = CQOutput::FlagEnabled;
    output.triggerKind = 1;
    output.prefix = prefix;
    output.SetDelimiterCodes(delimiter);
    output.terminator = 1;
    add(layout);
    const std::string path = (dir / name).string();
    EXPECT_TRUE(layout.Save(path));
    return path;
}

std::string WriteGroupLayout(const fs::path& dir)
{
    return WriteFixLayout(dir, "groups.xml", "G;", "59", [](CRynexXml& layout) { DriverTest::AddItemGroupItems(layout); });
}

std::vector<std::string> FieldsOf(const KelbrinTest::Datagram& datagram)
{
    return DriverTest::Fields(std::string(datagram.bytes.begin(), datagram.bytes.end()), "G;", ';');
}

/// What a run leaves: the datagrams, the controller's log and the prefix
/// of the run's buffer names.
struct LayoutRun
{
    std::vector<KelbrinTest::Datagram> received;
    std::string log, names;
};

/// Where a run's files are: its buffer names' prefix, the controller's log
/// and the receiver's copy of the datagrams.
struct RunPaths
{
    std::string names, log, received;
};

/// A run of the layout `writeLayout` writes into a fresh folder named by
/// `tag`, with the scenario's extras `feeds` makes for the run's paths. The
/// usual commands start once a fix update has given a datagram.
LayoutRun RunLayout(const std::string& tag, const std::function<std::string(const fs::path&)>& writeLayout,
              const std::function<DriverTest::ScenarioExtras(const RunPaths&)>& feeds, bool noWindow = false)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string path = writeLayout(dir);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("k" + tag.substr(0, 1)));
    const RunPaths paths{buffers.name + "_", (dir / "controller.log").string(), ReceivedPath(dir)};
    KelbrinTest::UdpReceiver receiver("127.0.0.1", 120.0, 0.0, paths.received);
    const std::string scenarioPath = (dir / "scenario.json").string();
    DriverTest::ScenarioExtras extras = feeds(paths);
    extras.ready = DriverTest::ReadyByFixUpdate(paths.names, paths.received);
    std::ofstream(scenarioPath) << Scenario(paths.names, {path}, receiver.Port(), extras, noWindow);
    EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, paths.log), 0) << Read(paths.log);
    LayoutRun run{receiver.Finish(), Read(paths.log), paths.names};
    ::unsetenv("KVE_CONFIG_HOME");
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
    return run;
}

/// A run, with the window or without, of the fix layout `name`.xml that
/// holds the items `add` puts in, on the extras `feeds` makes.
LayoutRun RunFixLayout(const std::string& name, const std::function<void(CRynexXml&)>& add,
                       const std::function<DriverTest::ScenarioExtras(const RunPaths&)>& feeds, bool noWindow)
{
    return RunLayout(
        noWindow ? name + "headless" : name,
        [&](const fs::path& dir) { return WriteFixLayout(dir, name + ".xml", "G;", "59", add); }, feeds, noWindow);
}

} // namespace

// Every buffer the rows are read from damaged in turn: every command is
// acknowledged, the program ends normally, each damage is reported once,
// and the rows show their values again once the buffers are whole.
TEST(KelbrinRun, DamagedBuffersAreReportedOnceAndTheRunGoesOn)
{
    const LayoutRun run = RunLayout("damage", WriteGroupLayout, [](const RunPaths& paths) {
        return DriverTest::ItemGroupDamageRun(paths.names, kSettleMs, paths.log,
                                              DriverTest::ReadyByFixUpdate(paths.names, paths.received));
    });
    for (const std::string& buffer : DriverTest::ItemGroupBuffers())
        EXPECT_EQ(DriverTest::Occurrences(run.log, "damaged block table in " + run.names + buffer), 1) << buffer << run.log;
    ASSERT_FALSE(run.received.empty()) << run.log;
    DriverTest::ExpectRowsShown(FieldsOf(run.received.back()));
}

namespace
{

/// The gyro's group of the item-group table alone (its datagrams stay
/// small at a fix every 20 ms).
std::string WriteGyroLayout(const fs::path& dir)
{
    return WriteFixLayout(dir, "gyro.xml", "C;", "59", [](CRynexXml& layout) {
        auto group = std::make_unique<CRynexItem>(166);
        group->sourceIds[CRynexItem::SlotSystem1] = 6;
        group->sourceIds[CRynexItem::SlotObservation1] = 60;
        CRynexItem& gyro = *group;
        layout.AddItem(std::move(group));
        layout.AddSubItem(gyro, std::make_unique<CRynexItem>(168));
        layout.AddSubItem(gyro, std::make_unique<CRynexItem>(173));
    });
}

} // namespace

// A sensor buffer's memory cut to 0 bytes under the driver, as a stray
// ftruncate would cut it, once and then a thousand times while it reads:
// the driver lives, says so once, acknowledges every command, and shows
// the sensor's value again once the memory is back.
TEST(KelbrinRun, ABufferCutShortIsReportedOnceAndTheRunGoesOn)
{
    const LayoutRun run = RunLayout("cut", WriteGyroLayout, [](const RunPaths& paths) {
        DriverTest::ScenarioExtras extras = DriverTest::ItemGroupFeeds(paths.names);
        extras.commands = DriverTest::SegmentCutCommands(paths.names, "GYRAW", paths.log,
                                                         DriverTest::ReadyByFixUpdate(paths.names, paths.received), 1000);
        return extras;
    });
    EXPECT_EQ(DriverTest::Occurrences(run.log, "its memory was cut short"), 1) << run.log;
    EXPECT_EQ(DriverTest::Occurrences(run.log, "1000 cuts of " + run.names + "GYRAW made"), 1) << run.log;
    ASSERT_FALSE(run.received.empty()) << run.log;
    EXPECT_EQ(run.received.back().bytes, Bytes("C;Gyro;87.50\r\n")) << run.log;
}

// Fix updates that find no fix record: the cycle still runs and sends its
// datagram, and every row made from the invalid reference time (an age or a
// time) is no data; with the fix they show again.
TEST(KelbrinRun, NoAgeOrTimeFromAnInvalidReferenceTime)
{
    const LayoutRun run = RunLayout("nofix", WriteGroupLayout, [](const RunPaths& paths) {
        DriverTest::ScenarioExtras extras = DriverTest::ItemGroupFeeds(paths.names);
        extras.commands = DriverTest::NoFixCommands(paths.names, paths.received);
        return extras;
    });
    // The readiness and the further fix update without a fix, then two with it.
    ASSERT_GE(run.received.size(), 4u) << run.log;
    for (std::size_t i = 0; i + 2 < run.received.size(); ++i)
    {
        SCOPED_TRACE("datagram " + std::to_string(i + 1) + " of the fix updates without a fix");
        DriverTest::ExpectNoReferenceTimeRows(FieldsOf(run.received[i]));
    }
    DriverTest::ExpectRowsShown(FieldsOf(run.received.back()));
}

// Every item group of the table, fed by the controller's records, reaches
// the datagram with the value its record gives.
TEST(KelbrinRun, EveryItemGroupShowsWhatTheControllerGives)
{
    const LayoutRun run =
        RunLayout("groups", WriteGroupLayout, [](const RunPaths& paths) { return DriverTest::ItemGroupFeeds(paths.names); });
    // At least one datagram of the readiness fix updates, then one a fix update.
    ASSERT_GE(run.received.size(), 1u + DriverTest::ItemGroupFeeds(run.names).fixUpdates) << run.log;
    DriverTest::ExpectRowsShown(FieldsOf(run.received.back()));
}

// A GNSS position on ED50 at 2000 m in a survey kept in chains with a
// seven-parameter shift: its WGS 84 latitude, longitude and height in the
// datagram are PROJ's for the height in metres, its height as recorded, and
// asked in metres its grid easting is PROJ's in metres; with the window and
// without it. Without the window the command line's layout kept the factors
// of the unit current before the settings came (the easting in metres read
// 1,550,122 for 472,477).
TEST(KelbrinRun, AGnssPositionGoesAcrossTheShiftWithItsHeight)
{
    constexpr double kChain = 20.1168;
    const char* const shift = "-89.5,-93.8,-123.1,1.2,-0.8,-0.156,1.2";
    const auto proj = DriverTest::ProjGnss({{2.6, 51.9, 2000.0}}, shift);
    ASSERT_EQ(proj.size(), 1u) << "python3-pyproj must be installed";
    FILE* pipe = ::popen("printf '2.6 51.9 0 0\\n' | cct -d 6 +proj=utm +zone=31 +ellps=intl", "r");
    ASSERT_NE(pipe, nullptr);
    double easting = 0, northing = 0;
    ASSERT_EQ(std::fscanf(pipe, "%lf %lf", &easting, &northing), 2);
    ::pclose(pipe);
    const std::string wkt = DriverTest::Ed50Utm31In("Gunter's chain", kChain, "9033", shift);
    std::vector<std::uint8_t> record = DriverTest::PositionRecord(90);
    const double position[3] = {51.9, 2.6, 2000.0};
    for (int i = 0; i < 3; ++i)
        std::memcpy(record.data() + 40 + 16 * i, &position[i], 8);
    for (const bool noWindow : {false, true})
    {
        SCOPED_TRACE(noWindow ? "without its window" : "with its window");
        const LayoutRun run = RunLayout(
            noWindow ? "gnssheadless" : "gnss",
            [](const fs::path& dir) {
                return WriteFixLayout(dir, "gnss.xml", "G;", "59", [](CRynexXml& layout) {
                    DriverTest::AddGnssGroup(layout, 10,
                                             {{248, "", true}, {249, "", true}, {250, "Meters", true}, {250, "", false},
                                              {246, "Meters", false}});
                });
            },
            [&](const RunPaths& paths) { return DriverTest::GnssSurveyFeeds(paths.names, wkt, 0, record, 10, 90); },
            noWindow);
        ASSERT_FALSE(run.received.empty()) << run.log;
        const std::vector<std::string> fields = FieldsOf(run.received.back());
        ASSERT_EQ(fields.size(), 5u) << run.log;
        const double want[5] = {proj[0][0], proj[0][1], proj[0][2], 2000.0 / kChain, easting};
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(std::strtod(fields[k].c_str(), nullptr), want[k], k < 2 ? 1.5e-9 : 1.5e-3)
                << k << ": " << fields[k];
    }
}

// Corrected pitch, roll and heading are the degrees recorded (with the
// definition's offset) in every survey unit, whether the definitions name
// a length (unit kind 0) or degrees (kind 3): the attitude record's 1.5
// and -2.25 and the gyro's 45 shown with ApplyCmO.
TEST(KelbrinRun, CorrectedAnglesAreTheDegreesRecordedInEverySurveyUnit)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
        for (const bool noWindow : {false, true})
        {
            SCOPED_TRACE(std::string(unit.name) + (noWindow ? ", without its window" : ", with its window"));
            const LayoutRun run = RunFixLayout(
                "angles", DriverTest::AddCorrectedAngleItems,
                [&](const RunPaths& paths) { return DriverTest::AttitudeSurveyFeeds(paths.names, unit); }, noWindow);
            ASSERT_FALSE(run.received.empty()) << run.log;
            EXPECT_EQ(DriverTest::CorrectedAngleDifferences(FieldsOf(run.received.back())), "") << run.log;
        }
}

// A layout named outside ASCII (Brücke.xml) whose prefix is typed with "°"
// and "é": each datagram holds it as UTF-8 with the NMEA checksum of the
// bytes sent, with the window and without it.
TEST(KelbrinRun, TypedTextsAreSentAsUtf8WithTheChecksumOfTheBytesSent)
{
    for (const bool noWindow : {false, true})
    {
        SCOPED_TRACE(noWindow ? "without its window" : "with its window");
        const LayoutRun run = RunLayout(
            noWindow ? "textsheadless" : "texts",
            [](const fs::path& dir) {
                return WriteFixLayout(dir, "Br\xC3\xBC" "cke.xml", "", "44", [](CRynexXml& layout) {
                    DriverTest::AddTypedPrefix(layout);
                    layout.AddItem(std::make_unique<CRynexItem>(70));
                });
            },
            [](const RunPaths&) { return DriverTest::ScenarioExtras{}; }, noWindow);
        ASSERT_FALSE(run.received.empty()) << run.log;
        for (const KelbrinTest::Datagram& datagram : run.received)
        {
            const std::string bytes(datagram.bytes.begin(), datagram.bytes.end());
            EXPECT_EQ(DriverTest::PythonReadsUtf8WithChecksums(bytes), "");
            EXPECT_EQ(bytes.rfind(DriverTest::kPrefixUtf8, 0), 0u) << bytes;
        }
    }
}

// A range shows in the unit its definition's kind names, corrected or as
// recorded, and the heave, a length, in the survey unit, in every survey
// unit: the definition's scale takes a corrected length to the survey unit
// once.
TEST(KelbrinRun, RangesAndHeaveAreLengthsConvertedOnceInEverySurveyUnit)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
        for (const bool noWindow : {false, true})
        {
            SCOPED_TRACE(std::string(unit.name) + (noWindow ? ", without its window" : ", with its window"));
            const LayoutRun ranges = RunFixLayout(
                "range", DriverTest::AddRangeItems,
                [&](const RunPaths& paths) { return DriverTest::RangeSurveyFeeds(paths.names, unit); }, noWindow);
            ASSERT_FALSE(ranges.received.empty()) << ranges.log;
            EXPECT_EQ(DriverTest::RangeDifferences(FieldsOf(ranges.received.back())), "") << ranges.log;
            const LayoutRun heave = RunFixLayout(
                "heave", DriverTest::AddHeaveItems,
                [&](const RunPaths& paths) { return DriverTest::AttitudeSurveyFeeds(paths.names, unit); }, noWindow);
            ASSERT_FALSE(heave.received.empty()) << heave.log;
            EXPECT_EQ(DriverTest::HeaveDifferences(FieldsOf(heave.received.back()), unit.metres), "") << heave.log;
        }
}

// The sample position layout sent at a fix in each survey unit, with the
// same records fed, with the window and without it: every field of the
// datagram agrees with the survey kept in metres by the sample checker's
// rules (lengths in the survey unit; angles, latitudes and longitudes,
// lengths asked in metres, the fix time and the texts the same).
TEST(KelbrinRun, TheSampleLayoutAgreesWithTheSurveyKeptInMetresInEverySurveyUnit)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_compared_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string layoutPath = (dir / "sample.xml").string();
    for (const bool noWindow : {false, true})
    {
        std::string metreOutput;
        for (const DriverTest::SurveyUnit& unit : DriverTest::SampleLayoutUnits())
        {
            SCOPED_TRACE(std::string(unit.name) + (noWindow ? ", without its window" : ", with its window"));
            const LayoutRun run = RunLayout(
                noWindow ? "sampleheadless" : "sample",
                [&](const fs::path& runDir) {
                    CRynexXml layout;
                    EXPECT_TRUE(DriverTest::LoadLiveSampleLayout(layout, LayoutKindDriver));
                    const std::string path = (runDir / "sample.xml").string();
                    EXPECT_TRUE(layout.Save(path));
                    fs::copy_file(path, layoutPath, fs::copy_options::overwrite_existing);
                    return path;
                },
                [&](const RunPaths& paths) { return DriverTest::SampleLayoutFeeds(paths.names, unit); }, noWindow);
            ASSERT_FALSE(run.received.empty()) << run.log;
            const std::string output =
                (dir / (std::string(unit.code) + (noWindow ? "-headless" : "") + ".txt")).string();
            const std::vector<std::uint8_t>& last = run.received.back().bytes;
            std::ofstream(output, std::ios::binary).write(reinterpret_cast<const char*>(last.data()),
                                                          static_cast<std::streamsize>(last.size()));
            if (metreOutput.empty())
                metreOutput = output;
            else
                EXPECT_EQ(DriverTest::SampleLayoutDifferences(layoutPath, output, metreOutput, unit), "") << run.log;
        }
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

// A layback's corrected slant range, recorded in metres or feet, is a
// length in the survey unit, or in the unit its own item names whatever
// its group names, with and without the window.
TEST(KelbrinRun, TheCorrectedLaybackRangeIsALengthInTheSurveyUnitInEverySurveyUnit)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
        for (const bool noWindow : {false, true})
        {
            SCOPED_TRACE(std::string(unit.name) + (noWindow ? ", without its window" : ", with its window"));
            const LayoutRun run = RunFixLayout(
                "layback", DriverTest::AddLaybackItems,
                [&](const RunPaths& paths) {
                    return DriverTest::RangeSurveyFeeds(paths.names, unit, DriverTest::kLayback);
                },
                noWindow);
            ASSERT_FALSE(run.received.empty()) << run.log;
            EXPECT_EQ(DriverTest::LaybackDifferences(FieldsOf(run.received.back()), unit.metres), "") << run.log;
        }
}

// The window hands the driver its outputs once the settings are in (the
// dialog's change of the outputs): a layback item naming only its system
// then gets the system's range and bearing observations, so the datagram
// carries the range of the range observation although the bearing comes
// first in the controller's observation list.
TEST(KelbrinRun, OutputsFromTheWindowGetTheirLaybackObservations)
{
    const auto writeLayout = [](const fs::path& dir) {
        return WriteFixLayout(dir, "layback.xml", "L,", "44", [](CRynexXml& layout) { DriverTest::AddLaybackGroup(layout); });
    };
    const LayoutRun run =
        RunLayout("layback", writeLayout, [](const RunPaths& paths) { return DriverTest::LaybackFeeds(paths.names); });
    // The readiness fix updates' datagrams, then that of the usual one.
    ASSERT_GE(run.received.size(), 2u) << run.log;
    for (const auto& datagram : run.received)
        EXPECT_EQ(datagram.bytes, Bytes("L,123.25,45.50\r\n"));
}

namespace
{

/// The driver started without layouts on its command line, named "Bad":
/// its window takes the outputs from the store of that name.
std::string StoredOutputsScenario(const std::string& names, int port, const std::string& commands = {},
                                  const std::vector<std::string>& layouts = {})
{
    std::vector<std::uint8_t> record(776, 0);
    const std::uint8_t host[4] = {127, 0, 0, 1};
    std::memcpy(record.data() + 8, host, 4);
    std::memcpy(record.data() + 24, &port, 4);
    const float interval = 3600.0f;
    std::memcpy(record.data() + 40, &interval, 4);
    std::memcpy(record.data() + 80, "Bad", 3);
    DriverTest::ScenarioExtras extras;
    extras.settleMs = kSettleMs;
    extras.commands = commands;
    std::string child = "\"" + std::string(DRVKELBRIN_PATH) + "\", \"--names\", \"" + names + "\"";
    for (const std::string& layout : layouts) child += ", \"" + layout + "\"";
    return DriverTest::Scenario(child, names, record, extras);
}

void StoreOutput(const std::string& path)
{
    Kve::CKVERegistry store("DrvKelbrin", "Bad", 2, 3);
    store.WriteInt("Msg Count", 1);
    store.WriteString("Msg_00", "\"" + path + "\"");
}

} // namespace

// A layout given on the command line from outside the driver's layout
// folder is stored by its full path: the window started again without it
// on the command line sends its record.
TEST(KelbrinRun, ACommandLineLayoutOutsideItsFolderIsKeptAtTheNextStart)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_outside_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "elsewhere");
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::string path = WriteFixLayout(dir / "elsewhere", "outside.xml", "O,", "44",
                                            [](CRynexXml& layout) { layout.AddItem(std::make_unique<CRynexItem>(105)); });
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("kol"));
    for (int run = 1; run <= 2; ++run)
    {
        KelbrinTest::UdpReceiver receiver("127.0.0.1", 120.0);
        const std::string scenarioPath = (dir / "scenario.json").string();
        std::ofstream(scenarioPath) << StoredOutputsScenario(buffers.name + "_", receiver.Port(), {},
                                                             run == 1 ? std::vector<std::string>{path}
                                                                      : std::vector<std::string>{});
        const std::string log = (dir / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
        const auto received = receiver.Finish();
        ASSERT_FALSE(received.empty()) << "run " << run << "\n" << Read(log);
        EXPECT_EQ(std::string(received.back().bytes.begin(), received.back().bytes.end()), "O,1042\r\n") << run;
        Kve::CKVERegistry store("DrvKelbrin", "Bad", 2, 3);
        std::string message;
        EXPECT_TRUE(store.ReadString("Msg_00", message));
        EXPECT_EQ(message, "\"" + path + "\"") << "run " << run;
    }
    ::unsetenv("KVE_CONFIG_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
}

// A stored output whose layout does not read, is gone or is of another
// kind is left out, its file as it was, and the exit ends the driver.
TEST(KelbrinRun, AStoredLayoutThatDoesNotLoadIsLeftAsItIs)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const DriverTest::BadLayoutCase& bad : DriverTest::BadLayoutCases())
    {
        SCOPED_TRACE(bad.name);
        const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_bad_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
        const fs::path layouts = dir / "layouts";
        StoreOutput(DriverTest::WriteBadLayout(bad.bad, layouts, LayoutKindDriver, LayoutKindDisplay));
        const auto before = DriverTest::FolderImage(layouts);
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("kbl"));
        KelbrinTest::UdpReceiver receiver("127.0.0.1", 120.0);
        const std::string scenarioPath = (dir / "scenario.json").string();
        std::ofstream(scenarioPath) << StoredOutputsScenario(buffers.name + "_", receiver.Port());
        const std::string log = (dir / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
        EXPECT_TRUE(receiver.Finish().empty()) << Read(log);
        EXPECT_EQ(DriverTest::FolderImage(layouts), before);
        const int endMs = DriverTest::EndMilliseconds(Read(log));
        EXPECT_TRUE(endMs >= 0 && endMs < DriverTest::kEndAlarmMs) << Read(log);
        std::printf("[ figure ] DrvKelbrin, %s layout: ended %d ms after the exit\n", bad.name, endMs);
        ::unsetenv("KVE_CONFIG_HOME");
        if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
    }
}

// A misspelt trigger and a misspelt layout kind among the layouts of the
// command line, with the window and without: each is told on standard
// error with file and line at each load, the start's and the settings
// command's, the trigger's with what the driver does instead (a record at
// its interval, from the settings command on known as an hour); a run that
// never gets the settings command tells them at the start.
TEST(KelbrinRun, TheLayoutsMistakesAreToldWithFileAndLine)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    struct Case
    {
        bool window;
        bool settings;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}})
    {
        const bool window = c.window;
        SCOPED_TRACE(std::string(window ? "with the window" : "without a window") +
                     (c.settings ? "" : ", no settings command"));
        const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_mistakes_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "layouts");
        ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
        const DriverTest::MistakenLayout trigger = DriverTest::WriteMisspeltTrigger(dir / "layouts", LayoutKindDriver);
        const DriverTest::MistakenLayout mode = DriverTest::WriteMisspeltMode(dir / "layouts", LayoutKindDriver, "Drivr");
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("kmk"));
        KelbrinTest::UdpReceiver receiver("127.0.0.1", 120.0);
        std::vector<std::string> arguments = {trigger.path, mode.path};
        if (!window) arguments.insert(arguments.begin(), "--no-window");
        const std::string scenarioPath = (dir / "scenario.json").string();
        DriverTest::ScenarioExtras extras;
        if (!c.settings)
            extras.commands = "    {\"code\": 0},\n    {\"code\": 7, \"delay_ms\": 500}";
        std::ofstream(scenarioPath) << Scenario(buffers.name + "_", arguments, receiver.Port(), extras);
        const std::string log = (dir / "controller.log").string();
        EXPECT_EQ(DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log), 0) << Read(log);
        receiver.Finish();
        std::vector<std::string> consequences = {"a record at the driver's interval"};
        if (c.settings)
            consequences.push_back("a record every 3600 s, the driver's interval");
        DriverTest::ExpectToldAtEachLoad(Read(log), trigger, mode, consequences);
        ::unsetenv("KVE_CONFIG_HOME");
        if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
    }
}

// A driver whose controller is killed ends by itself, as on the exit.
TEST(KelbrinRun, TheDriverEndsWhenItsControllerIsKilled)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_killed_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("kkc"));
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << DriverTest::KilledAfterCommands(
        StoredOutputsScenario(buffers.name + "_", 9, "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10}"));
    const std::string log = (dir / "controller.log").string();
    DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    const int endMs = DriverTest::WaitForAbandonedChild(Read(log), DriverTest::kEndAlarmMs);
    EXPECT_GE(endMs, 0) << Read(log);
    std::printf("[ figure ] DrvKelbrin, controller killed: ended %d ms after\n", endMs);
    ::unsetenv("KVE_CONFIG_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
}

// A driver whose controller dies or stops while it holds the lock of the
// line-offset buffer, which the driver reads on every pass of its event
// output: it ends by itself on the death, and on the user's stop (SIGTERM)
// while the stopped controller keeps the lock, without the worker's
// shutdown time-out.
TEST(KelbrinRun, ALockHeldByAKilledOrStoppedControllerDoesNotHoldTheDriver)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const DriverTest::HeldLockCase& c : DriverTest::kHeldLockCases)
    {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_held_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
        const std::vector<std::string> layouts = {WriteLayout(dir, "a.xml", CQOutput::FlagEnabled, 4, 4 | 16, "A,")};
        const DriverTest::RemovedAfterwards buffers(KveTest::UniqueIpcName("khl"));
        DriverTest::ScenarioExtras extras;
        extras.commands = "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10, \"delay_ms\": " +
                          std::to_string(kSettleMs) + "}";
        const std::string scenarioPath = (dir / "scenario.json").string();
        std::ofstream(scenarioPath) << DriverTest::HoldingLockAtEnd(Scenario(buffers.name + "_", layouts, 9, extras),
                                                                    buffers.name + "_LINE_OFFSET", c.end);
        const std::string log = (dir / "controller.log").string();
        DriverTest::ExpectEndHoldingLock("DrvKelbrin", KVE_TEST_CONTROLLER, scenarioPath, log, c);
        ::unsetenv("KVE_CONFIG_HOME");
        if (!std::getenv("KVE_KEEP") && !HasFailure()) fs::remove_all(dir);
    }
}
