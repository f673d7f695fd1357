// Tarnik over a sample survey damaged as a cut save or a bad disk leaves
// it: definition blocks missing behind a consistent block count, an end of
// the recording with a damaged day, a time range no stop request could cut
// short. The run names the database and ends with status one (three when
// stopped), and never writes the years between as empty lines.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "programs/export/tests/TestSupport.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/LineInfo.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Block {
  std::int32_t id;
  std::uint64_t at;
  std::uint32_t size;
};

std::vector<Block> Blocks(const std::string& bytes) {
  std::vector<Block> blocks;
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  std::uint64_t at = 4;
  for (std::int32_t i = 0; i < count && at + 8 <= bytes.size(); ++i) {
    Block b{};
    b.at = at;
    std::memcpy(&b.id, bytes.data() + at, 4);
    std::memcpy(&b.size, bytes.data() + at + 4, 4);
    blocks.push_back(b);
    at += 8 + b.size;
  }
  return blocks;
}

// The database's first `keep` blocks with the count set to them: what a
// save cut at a block boundary leaves.
std::string KeepBlocks(const std::string& bytes, std::size_t keep) {
  const std::vector<Block> blocks = Blocks(bytes);
  const Block& last = blocks.at(keep - 1);
  std::string kept = bytes.substr(0, last.at + 8 + last.size);
  const auto count = static_cast<std::int32_t>(keep);
  std::memcpy(kept.data(), &count, 4);
  return kept;
}

std::size_t Lines(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string text = ReadFile(e.path());
    n += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  return n;
}

class DamagedRecording : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    ASSERT_TRUE(MakeSampleProject(s_dir->path() / "home", s_dir->path() / "project"));
    s_whole = ReadFile(Database());
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override { ClearExport(); }
  void TearDown() override { WriteFile(Database(), s_whole); }

  static fs::path Project() { return s_dir->path() / "project"; }
  static fs::path Export() { return Project() / "Export"; }
  static fs::path Database() { return Project() / "Database" / "Sample.db"; }
  static std::string Layout(const char* name = "SampleExport.xml") { return (Project() / "Layouts" / name).string(); }
  static void ClearExport() {
    fs::remove_all(Export());
    fs::create_directories(Export());
  }
  static int Run(const std::vector<std::string>& args, std::string* err) {
    return RunTarnik(args, s_dir->path() / "home", err);
  }

  // The offset in block 7 of the heartbeat chain's records, in order (the
  // sample's chain starts at the block's first record).
  static std::vector<std::uint32_t> HeartbeatOffsets(const std::string& bytes) {
    std::vector<std::uint32_t> offsets;
    const std::uint64_t payload = Blocks(bytes).front().at + 8;
    for (std::int32_t at = 0; at >= 0; ) {
      offsets.push_back(static_cast<std::uint32_t>(at));
      std::int32_t next = -1;
      std::memcpy(&next, bytes.data() + payload + static_cast<std::uint64_t>(at), 4);
      if (next <= at) break;
      at = next;
    }
    return offsets;
  }
  // The day word of the heartbeat record at `offset` of block 7.
  static std::size_t DayAt(const std::string& bytes, std::uint32_t offset) {
    return Blocks(bytes).front().at + 8 + offset + 8;
  }

  static TempDir* s_dir;
  static std::string s_whole;
};

TempDir* DamagedRecording::s_dir = nullptr;
std::string DamagedRecording::s_whole;

// A save of the survey's definitions cut at any block boundary before the
// echosounder's block 23, with the count set to the blocks kept, read as a
// survey without echosounders: every depth went missing at status 0. Now
// the database is named with the block its header's single-beam record
// needs, and the run ends with status one.
TEST_F(DamagedRecording, ADatabaseLackingTheEchosounderBlockIsNamed) {
  std::string err;
  ASSERT_EQ(Run({Layout(), Database().string()}, &err), 0) << err;
  EXPECT_EQ(err.find("incomplete"), std::string::npos) << err;
  const std::vector<Block> blocks = Blocks(s_whole);
  std::size_t echosounder = 0;
  while (echosounder < blocks.size() && blocks[echosounder].id != 23) ++echosounder;
  ASSERT_LT(echosounder, blocks.size());
  // From the header, systems and history (the first three behind block 7
  // and its filler) on.
  const std::size_t header = 2;
  ASSERT_EQ(blocks[header].id, 33);
  for (std::size_t keep = header + 3; keep <= echosounder; ++keep) {
    SCOPED_TRACE(keep);
    WriteFile(Database(), KeepBlocks(s_whole, keep));
    ClearExport();
    const int status = Run({Layout(), Database().string()}, &err);
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("Sample.db: the survey database is incomplete: block 23 (echosounder definitions) is absent"),
              std::string::npos)
        << err;
    ClearExport();
    EXPECT_EQ(Run({"P211", Layout("Sample.p2t.xml"), Database().string()}, &err), 1) << err;
    EXPECT_NE(err.find("Sample.db: the survey database is incomplete"), std::string::npos) << err;
  }
}

// Surveys the readers take as sparse still export without a word: one
// without an echosounder (a recording of heartbeats and fixes only). One of
// a version before the definition blocks (its header holding the
// single-beam record, its blocks behind the header gone) holds settings
// the header upgrade does not convert: it is refused, naming the database
// and its version, and nothing of it is exported.
TEST_F(DamagedRecording, SparseSurveysStillExport) {
  std::string err;
  const fs::path sounderless = fs::path(KVE_SOURCE_DIR) / "fuzz/corpus/export_run/heartbeats-and-fixes.db";
  const fs::path times = s_dir->path() / "Times.xml";
  WriteFile(times, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n<Layout Name=\"Times\" "
                   "Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n<Output Enabled=\"1\" "
                   "Trigger=\"Time\" Update=\"1\" UpdateRate=\"1.00\" Delimited=\"44\" Filename=\"Times.txt\" "
                   "Folder=\"" + Export().string() + "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n"
                   "<Item Id=\"Time\" Order=\"1\" uid=\"1\" Format=\"UD\" FormatSpecifier=\"%H:%M:%S\"/>\n"
                   "</Items>\n</Layout>\n</tbl_Generic>\n");
  EXPECT_EQ(Run({times.string(), sounderless.string()}, &err), 0) << err;
  EXPECT_EQ(err.find("incomplete"), std::string::npos) << err;
  EXPECT_GT(Lines(Export()), 0u);

  CHdrList header;
  CHisList history;
  CSysDefList systems;
  sLineInfo line{};
  {
    CKVEDatabase db;
    ASSERT_TRUE(db.ReadHeader(Database().string(), false, 0, &header, &history, &systems, &line, 0));
  }
  ASSERT_NE(header.FindEntry(219, 1), nullptr);
  ASSERT_TRUE(header.SetVersion(700, 2));
  const fs::path old = s_dir->path() / "old.db";
  {
    CKVEFile from, to;
    ASSERT_TRUE(from.Open(Database(), CKVEFile::modeRead));
    ASSERT_TRUE(to.Open(old, CKVEFile::modeCreate));
    to.WriteValue(std::int32_t{4});
    ASSERT_TRUE(from.CopyBlock(&to, 7));
    header.WriteBlock(to, false);
    systems.WriteBlock(to);
    history.WriteBlock(to);
  }
  ClearExport();
  EXPECT_NE(Run({Layout(), old.string()}, &err), 0) << err;
  EXPECT_EQ(err.find("incomplete"), std::string::npos) << err;
  EXPECT_NE(err.find(old.string() + ": the survey database is of version 2"), std::string::npos) << err;
  EXPECT_EQ(Lines(Export()), 0u);
}

// A first or last heartbeat whose day moved (ten years back, a day, a
// month or ten years on) made the time trigger run over the years between
// (gigabytes of empty lines) or miss the recording (no line at status 0).
// The record is named and the range comes from the other records: the
// recording's seconds less the damaged one.
TEST_F(DamagedRecording, ADamagedDayAtAnEndOfTheRecordingIsNamed) {
  std::string err;
  ASSERT_EQ(Run({Layout(), Database().string()}, &err), 0) << err;
  const std::size_t whole = Lines(Export());
  ASSERT_EQ(whole, 3601u);
  const std::vector<std::uint32_t> beats = HeartbeatOffsets(s_whole);
  ASSERT_EQ(beats.size(), whole);
  struct Case {
    const char* end;
    std::uint32_t offset;
    std::int32_t days;
  };
  std::vector<Case> cases;
  for (const std::int32_t days : {-3650, 1, 30, 3650}) {
    cases.push_back({"first", beats.front(), days});
    cases.push_back({"last", beats.back(), -days});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.end) + " " + std::to_string(c.days));
    std::string bytes = s_whole;
    std::int32_t day = 0;
    const std::size_t at = DayAt(bytes, c.offset);
    std::memcpy(&day, bytes.data() + at, 4);
    day += c.days;
    std::memcpy(bytes.data() + at, &day, 4);
    WriteFile(Database(), bytes);
    ClearExport();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Run({Layout(), Database().string()}, &err), 1) << err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_NE(err.find("Sample.db: the " + std::string(c.end) + " heartbeat record (block 7, offset " +
                       std::to_string(c.offset) + ") has the time "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("its time is damaged"), std::string::npos) << err;
    EXPECT_EQ(Lines(Export()), whole - 1);
  }
}

// A zeroed 512-byte sector inside block 7 (a disk that lost it) reads as
// the end of every chain whose link lies in it: the export wrote the
// sensors' lines up to there and the rest without them, at status 0. A
// chain that ends long before the recording is now told with the sensor,
// the block and the offset: as damage (status 1) where the record it ends
// on is zeroed, as a warning where it ends on a whole record, as a sensor
// that stopped leaves it.
TEST_F(DamagedRecording, AChainEndingLongBeforeTheRecordingIsNamed) {
  const Block raw = Blocks(s_whole).front();
  ASSERT_EQ(raw.id, 7);
  const std::uint64_t payload = raw.at + 8;
  CHdrList header;
  {
    CKVEDatabase db;
    ASSERT_TRUE(db.ReadHeader(Database().string(), false, 0, &header, nullptr, nullptr, nullptr, 0));
  }
  // The offsets of a chain's records, from header record `id`'s link.
  const auto chain = [&](std::int32_t id) {
    std::vector<std::uint32_t> offsets;
    const sHdrEntry* entry = header.FindEntry(id, 1);
    for (std::int32_t at = entry ? entry->nLink : -1; at >= 0 && (offsets.empty() || at > 0);) {
      offsets.push_back(static_cast<std::uint32_t>(at));
      std::memcpy(&at, s_whole.data() + payload + at, 4);
    }
    return offsets;
  };
  const std::vector<std::uint32_t> gnss = chain(258), beats = chain(149), pings = chain(220), depths = chain(219);
  ASSERT_GT(gnss.size(), 1000u);
  ASSERT_FALSE(pings.empty());
  // A disk sector from just behind a GNSS record's link over the
  // echosounder's, attitude's and gyro's records of its second to inside
  // the multibeam ping behind them: the heartbeats and the GNSS go on.
  std::string zeroed = s_whole;
  std::uint64_t sector = 0;
  for (std::size_t i = gnss.size() / 5; i < gnss.size() && sector == 0; ++i) {
    const std::uint32_t g = gnss[i];
    const auto beat = std::upper_bound(beats.begin(), beats.end(), g);
    const auto ping = std::upper_bound(pings.begin(), pings.end(), g);
    if (beat == beats.end() || ping == pings.end() || *ping > *beat) continue;
    const std::uint64_t at = (payload + g + 4 + 511) / 512 * 512;
    if (at <= payload + g + 160 && at + 512 <= payload + *beat) sector = at;
  }
  ASSERT_NE(sector, 0u);
  std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(sector),
            zeroed.begin() + static_cast<std::ptrdiff_t>(sector + 512), '\0');
  // The echosounder's chain ended with a whole record a fifth into the
  // recording, as a sounder switched off ends it.
  std::string stopped = s_whole;
  const std::int32_t end = -1;
  std::memcpy(stopped.data() + payload + depths.at(depths.size() / 5), &end, 4);
  struct Case {
    const char* name;
    const std::string* bytes;
    int status;
    std::string told;
  };
  const Case cases[] = {
      {"zeroed sector", &zeroed, 1, "Sample.db: block 7: the Echosounder record at offset "},
      {"stopped sensor", &stopped, 0,
       "warning: " + Database().string() + ": block 7: the Echosounder records end at 10:12:00.10, 00:48:00 before "
       "the recording ends at 11:00:00.00 (the chain's last record at offset " +
           std::to_string(depths[depths.size() / 5]) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Database(), *c.bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{Layout(), Database().string()},
          std::vector<std::string>{"P211", Layout("Sample.p2t.xml"), Database().string()}}) {
      ClearExport();
      std::string err;
      EXPECT_EQ(Run(args, &err), c.status) << err;
      EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
  }
  // The P2/11 export names every chain the sector ended.
  WriteFile(Database(), zeroed);
  ClearExport();
  std::string err;
  EXPECT_EQ(Run({"P211", Layout("Sample.p2t.xml"), Database().string()}, &err), 1) << err;
  for (const char* sensor : {"Echosounder", "Motion Sensor", "Gyro"})
    EXPECT_NE(err.find(std::string("block 7: the ") + sensor + " record at offset "), std::string::npos) << sensor << err;
  EXPECT_NE(err.find(" is zero bytes (a damaged part of the file); the Echosounder records end at 10:"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("GNSS"), std::string::npos) << err;
  EXPECT_EQ(err.find("heartbeat"), std::string::npos) << err;
}

// A recording whose heartbeats lie 50 minutes apart (so that none is
// damage) spans four months: a time trigger of a hundredth of a second
// gives a thousand million triggers, whose count heard no stop request.
// SIGINT and SIGTERM now end the run within a second, with the cancelled
// status.
TEST_F(DamagedRecording, AStopSignalEndsTheTriggerCountAtOnce) {
  std::string bytes = s_whole;
  const std::vector<std::uint32_t> beats = HeartbeatOffsets(bytes);
  std::int32_t day = 0;
  std::memcpy(&day, bytes.data() + DayAt(bytes, beats.front()), 4);
  for (std::size_t i = 0; i < beats.size(); ++i) {
    const std::int64_t at = static_cast<std::int64_t>(i) * 3000;
    const auto d = static_cast<std::int32_t>(day + at / 86400);
    const auto seconds = static_cast<double>(at % 86400);
    std::memcpy(bytes.data() + DayAt(bytes, beats[i]), &d, 4);
    std::memcpy(bytes.data() + DayAt(bytes, beats[i]) + 8, &seconds, 8);
  }
  WriteFile(Database(), bytes);
  const fs::path layout = s_dir->path() / "Hundredths.xml";
  WriteFile(layout, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n<Layout Name=\"Hundredths\" "
                    "Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n<Output Enabled=\"1\" "
                    "Trigger=\"Time\" Update=\"1\" UpdateRate=\"0.01\" Delimited=\"44\" Filename=\"H.txt\" "
                    "Folder=\"" + Export().string() + "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n"
                    "<Item Id=\"Time\" Order=\"1\" uid=\"1\" Format=\"UD\" FormatSpecifier=\"%H:%M:%S\"/>\n"
                    "</Items>\n</Layout>\n</tbl_Generic>\n");
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    ClearExport();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("KVE_CONFIG_HOME", (s_dir->path() / "home" / "config").c_str(), 1);
      ::setenv("KVE_DATA_HOME", (s_dir->path() / "home" / "data").c_str(), 1);
      ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
      ::alarm(120);
      const std::string database = Database().string();
      ::execl(TARNIK_PATH, TARNIK_PATH, layout.c_str(), database.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Well into the count: the run's start takes a few milliseconds, far
    // longer in a sanitizer build on a loaded machine, where a signal sent
    // before the handler is in would meet the default action.
    ASSERT_TRUE(WaitUntilCatching(pid, signal));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto took = std::chrono::steady_clock::now() - signalled;
    EXPECT_LT(took, std::chrono::seconds(1));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
  }
}

}  // namespace
