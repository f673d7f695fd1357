// DrvVastel under the test controller: four log-file layouts (event based
// with a header and transfer by copy, recording-only with a UTC time in
// its name and transfer by move, fix based named by trigger and layout,
// and a disabled one) through init, settings, record, pause, stop, fix
// update and exit. The files must equal the golden ones, the header once
// per file, the recording file closed and moved at stop, every file closed
// and transferred at exit, the backup log written.
#include <gtest/gtest.h>

#include "core/CKVETime.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string HexText(const std::string& text) { return Hex({text.begin(), text.end()}); }

struct LayoutSpec
{
    std::string file;
    std::int32_t flags, kind, event;
    std::string pattern;
    std::int32_t headerMode, transferMode;
    std::string transferFolder;
};

void WriteLayout(const fs::path& dir, const fs::path& out, const LayoutSpec& spec)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindLogFile;
    CQOutput& output = layout.header.output;
    output.outputFlags = spec.flags;
    output.triggerKind = spec.kind;
    output.event = spec.event;
    output.fileNamePattern = spec.pattern;
    output.folder = out.string();
    output.headerMode = spec.headerMode;
    output.transferMode = spec.transferMode;
    output.transferFolder = spec.transferFolder;
    output.prefix = spec.file.substr(0, 3) + ",";
    output.delimiter = ",";
    output.terminator = 1;
    layout.AddItem(std::make_unique<CRynexItem>(70));
    ASSERT_TRUE(layout.Save((dir / spec.file).string()));
}

struct RemovedAfterwards
{
    explicit RemovedAfterwards(std::string n) : name(std::move(n)) {}
    ~RemovedAfterwards() { Kve::Platform::RemoveIpcObjectsWithPrefix(name); }
    std::string name;
};

std::string Scenario(const std::string& names, const fs::path& layouts)
{
    std::vector<std::uint8_t> fix(100, 0);
    const std::uint16_t date[8] = {2026, 12, 5, 18, 1, 30, 0, 0};
    std::memcpy(fix.data(), date, sizeof date);
    const std::int32_t fixNumber = 1042;
    std::memcpy(fix.data() + 16, &fixNumber, 4);
    std::vector<std::uint8_t> record(776, 0);
    const float interval = 3600.0f; // no time-based output in this run
    std::memcpy(record.data() + 40, &interval, 4);
    std::ostringstream s;
    s << "{ \"child\": [\"" << DRVVASTEL_PATH << "\", \"--layouts\", \"" << layouts.string() << "\", \"--names\", \""
      << names << "\"],\n  \"link\": 1,\n  \"settings_blocks\": [";
    for (int block = 2; block <= 38; ++block)
    {
        std::uint32_t size = 4;
        if (block == 6 || block == 7 || block == 11 || block == 14) size = 260;
        if (block == 2) size = 776;
        if (block == 32) size = 28;
        s << (block == 2 ? "" : ",") << "\n    {\"id\": " << block << ", \"size\": " << size
          << ", \"item_size\": " << size << "}";
    }
    s << " ],\n  \"settings_items\": [\n"
      << "    {\"block\": 2, \"hex\": \"" << Hex(record) << "\"},\n"
      << "    {\"block\": 6, \"hex\": \"" << HexText("POSFILTER") << "\"},\n"
      << "    {\"block\": 7, \"hex\": \"" << HexText("ADJUSTMENT") << "\"},\n"
      << "    {\"block\": 11, \"hex\": \"" << HexText("FIXGEN") << "\"},\n"
      << "    {\"block\": 14, \"hex\": \"" << HexText("LINE_OFFSET") << "\"} ],\n";
    s << "  \"buffers\": [\n"
      << "    {\"name\": \"" << names << "FIXGEN\", \"blocks\": [{\"id\": 1, \"record_size\": 100, \"capacity\": 1}, "
      << "{\"id\": 64, \"record_size\": 28, \"capacity\": 1}]},\n"
      << "    {\"name\": \"" << names << "POSFILTER\", \"blocks\": []},\n"
      << "    {\"name\": \"" << names << "ADJUSTMENT\", \"blocks\": []},\n"
      << "    {\"name\": \"" << names << "LINE_OFFSET\", \"blocks\": []} ],\n";
    s << "  \"commands\": [\n"
      << "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10, \"delay_ms\": 50},\n"
      << "    {\"code\": 6, \"delay_ms\": 50},\n    {\"code\": 5, \"delay_ms\": 50},\n"
      << "    {\"code\": 11, \"delay_ms\": 50, \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(fix) << "\"}]},\n"
      << "    {\"code\": 7, \"delay_ms\": 50} ] }\n";
    return s.str();
}

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(LoggerRun, ScriptedRunWritesAndTransfersTheGoldenFiles)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out", copies = dir / "copies", moved = dir / "moved";
    for (const fs::path& p : {layouts, out, copies, moved}) fs::create_directories(p);
    const std::int32_t on = CQOutput::FlagEnabled;
    const LayoutSpec specs[] = {
        {"events.xml", on, 4, 4 | 8 | 16, "#T_log.txt", 2, 1, copies.string()},
        {"recording.xml", on | CQOutput::FlagActiveRecording | CQOutput::FlagUtcFileTime, 4, 4 | 8 | 16,
         "rec_%Y.txt", 0, 2, moved.string()},
        {"fix.xml", on, 1, 0, "#T_#X.txt", 0, 0, ""},
        {"off.xml", 0, 4, 4 | 8 | 16, "off.txt", 0, 0, ""},
    };
    for (const LayoutSpec& spec : specs) WriteLayout(layouts, out, spec);
    const RemovedAfterwards buffers(KveTest::UniqueIpcName("lg"));
    const std::string names = buffers.name + "_";
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(names, layouts);
    const std::string log = (dir / "controller.log").string();
    const int exitCode = RunCommand(std::string(KVE_TEST_CONTROLLER) + " " + scenarioPath + " > " + log + " 2>&1");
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
