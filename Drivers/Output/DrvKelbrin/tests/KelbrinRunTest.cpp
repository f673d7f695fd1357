// DrvKelbrin under the test controller with Debian's python3 receiving on
// 127.0.0.1: one datagram per cycle with text, byte for byte the joined
// texts of the due outputs with byte 31 sent as 0; the event-based output
// only on the state codes of its mask (record and stop, not pause), the
// fix-based one on the fix update, nothing from a disabled output.
#include <gtest/gtest.h>

#include "UdpReceiver.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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

std::string WriteLayout(const fs::path& dir, const std::string& name, std::int32_t flags, std::int32_t kind,
                        std::int32_t event, const std::string& prefix, const std::string& delimiter = "44")
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    CQOutput& output = layout.header.output;
    output.outputFlags = flags;
    output.triggerKind = kind;
    output.event = event;
    output.prefix = prefix;
    output.SetDelimiterCodes(delimiter);
    output.terminator = 1;
    layout.AddItem(std::make_unique<CRynexItem>(70));
    layout.AddItem(std::make_unique<CRynexItem>(74));
    const std::string path = (dir / name).string();
    EXPECT_TRUE(layout.Save(path));
    return path;
}

struct RemovedAfterwards
{
    explicit RemovedAfterwards(std::string n) : name(std::move(n)) {}
    ~RemovedAfterwards() { Kve::Platform::RemoveIpcObjectsWithPrefix(name); }
    std::string name;
};

std::string Scenario(const std::string& names, const std::vector<std::string>& layouts, int port)
{
    std::vector<std::uint8_t> fix(100, 0);
    const std::uint16_t date[8] = {2026, 12, 5, 18, 1, 30, 0, 0};
    std::memcpy(fix.data(), date, sizeof date);
    std::vector<std::uint8_t> record(776, 0);
    const std::uint8_t host[4] = {127, 0, 0, 1};
    std::memcpy(record.data() + 8, host, 4);
    std::memcpy(record.data() + 24, &port, 4);
    const float interval = 3600.0f; // no time-based output in this run
    std::memcpy(record.data() + 40, &interval, 4);
    std::ostringstream s;
    s << "{ \"child\": [\"" << DRVKELBRIN_PATH << "\", \"--names\", \"" << names << "\"";
    for (const auto& l : layouts) s << ", \"" << l << "\"";
    s << "],\n  \"link\": 1,\n  \"settings_blocks\": [";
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
      << "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10, \"delay_ms\": 100},\n"
      << "    {\"code\": 6, \"delay_ms\": 50},\n    {\"code\": 5, \"delay_ms\": 50},\n"
      << "    {\"code\": 11, \"delay_ms\": 50, \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(fix) << "\"}]},\n"
      << "    {\"code\": 7, \"delay_ms\": 50} ] }\n";
    return s.str();
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

TEST(KelbrinRun, OneDatagramPerCycleWithTheJoinedTexts)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_kelbrin_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::int32_t on = CQOutput::FlagEnabled;
    const std::vector<std::string> layouts = {
        // Byte 31 as the delimiter stands for a zero byte on the wire.
        WriteLayout(dir, "a.xml", on, 4, 4 | 16, "A,", "31"),
        WriteLayout(dir, "b.xml", on, 4, 4, "B,"),
        WriteLayout(dir, "fix.xml", on, 1, 0, "F,"),
        WriteLayout(dir, "off.xml", 0, 4, 4 | 8 | 16, "OFF,"),
    };
    const RemovedAfterwards buffers(KveTest::UniqueIpcName("kb"));
    KelbrinTest::UdpReceiver receiver("127.0.0.1", 1.5);
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Scenario(buffers.name + "_", layouts, receiver.Port());
    const std::string log = (dir / "controller.log").string();
    const int status = std::system((std::string(KVE_TEST_CONTROLLER) + " " + scenarioPath + " > " + log + " 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(log);
    const auto received = receiver.Finish();
    ASSERT_EQ(received.size(), 3u) << Read(log);
    // Record: both event outputs joined in list order, byte 31 as 0.
    EXPECT_EQ(received[0].bytes, Bytes(std::string("A,1\0Recording\r\nB,1,Recording\r\n", 30)));
    // Pause is in neither mask; stop only in a's.
    EXPECT_EQ(received[1].bytes, Bytes(std::string("A,2\0Idle\r\n", 10)));
    EXPECT_EQ(received[2].bytes, Bytes("F,1,Idle\r\n"));
    if (!std::getenv("KVE_KEEP")) fs::remove_all(dir);
}
