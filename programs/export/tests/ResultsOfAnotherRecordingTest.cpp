// The results file is taken by the database's name: one of another
// recording of the set-up (a day later, with the same fix numbers) beside
// the database is refused, naming both files, and the run writes what it
// writes without a results file at all. Results of part of the recording
// (fixes without results at either end) stay the recording's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"
#include "surveydb/CKVEFile.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// The sample's computation writes a record every ten seconds: an adjustment
// event (56 bytes) and one node event (176 bytes) for each of two nodes.
constexpr std::uint32_t kAdjustmentEvent = 56, kNodeEvent = 176;
constexpr std::uint32_t kIndexEntry = 20, kAdjustmentEntry = 68;

// The payload position and size of block `id` (the first of that id, or
// the one after it with `next`).
bool FindPayload(CKVEFile& file, std::int32_t id, bool next, std::uint64_t& at, std::uint32_t& size) {
  KveBlockHeader h;
  if (!file.SeekBlock(id) || !file.ReadBlockHeader(h)) return false;
  if (next) {
    file.SeekRelative(h.size);
    if (!file.ReadBlockHeader(h)) return false;
  }
  at = file.GetPosition();
  size = h.size;
  return true;
}

void WriteInt(CKVEFile& file, std::uint64_t at, std::int32_t value) {
  file.Seek(at);
  file.Write(&value, sizeof value);
}

// The results file without its first and last `dropped` records of every
// stream: its chains start later (the index points further in) and end
// earlier (a record's link marks the end).
void DropEndRecords(const fs::path& results, std::int32_t dropped) {
  CKVEFile file;
  ASSERT_TRUE(file.Open(results.string(), CKVEFile::modeReadWrite)) << results;
  std::uint64_t adjustments = 0, nodes = 0, adjustmentIndex = 0, nodeIndex = 0;
  std::uint32_t adjustmentSize = 0, nodeSize = 0, adjustmentIndexSize = 0, nodeIndexSize = 0;
  ASSERT_TRUE(FindPayload(file, 14, false, adjustments, adjustmentSize));
  ASSERT_TRUE(FindPayload(file, 16, true, nodes, nodeSize));
  ASSERT_TRUE(FindPayload(file, 10, false, adjustmentIndex, adjustmentIndexSize));
  ASSERT_TRUE(FindPayload(file, 12, false, nodeIndex, nodeIndexSize));
  ASSERT_EQ(adjustmentIndexSize, kAdjustmentEntry);
  ASSERT_EQ(nodeIndexSize, 2 * kIndexEntry);
  const std::int32_t records = static_cast<std::int32_t>(adjustmentSize / kAdjustmentEvent);
  ASSERT_EQ(nodeSize, 2 * static_cast<std::uint32_t>(records) * kNodeEvent);
  ASSERT_GT(records, 4 * dropped);
  WriteInt(file, adjustmentIndex + 56, dropped * static_cast<std::int32_t>(kAdjustmentEvent));
  WriteInt(file, adjustments + (records - 1 - dropped) * kAdjustmentEvent, -1);
  for (std::int32_t node = 0; node < 2; ++node) {
    const std::int32_t chain = node * records * static_cast<std::int32_t>(kNodeEvent);
    WriteInt(file, nodeIndex + node * kIndexEntry + 8, chain + dropped * static_cast<std::int32_t>(kNodeEvent));
    WriteInt(file, nodes + chain + (records - 1 - dropped) * kNodeEvent, -1);
  }
  file.Close();
}

// The output without the OGP files' creation record (the clock of the run).
std::string Body(const fs::path& file) {
  std::string text = ReadFile(file);
  if (text.rfind("OGP,", 0) == 0) text.erase(0, text.find('\n') + 1);
  return text;
}

// The records of `text` whose time lies from `from` to `to` ("hh:mm").
std::string RecordsBetween(const std::string& text, const std::string& from, const std::string& to) {
  std::string kept;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? text.size() : end + 1;
    const std::size_t time = line.find(":10:");
    if (line.rfind("P1,", 0) != 0 || time == std::string::npos) continue;
    const std::string hhmm = line.substr(time + 1, 5);
    if (hhmm >= from && hhmm <= to) kept += line;
  }
  return kept;
}

struct ExportRun {
  bool window;  // through the progress window: tarnik-gui's run of the same engine
  const char* mode;
  const char* layout;
  const char* output;
  bool readsResults;  // the layout takes its positions from the results file
};

constexpr ExportRun kRuns[] = {
    {false, "P111", "Sample.p1.xml", "Sample.p111", true},
    {true, "P111", "Sample.p1.xml", "Sample.p111", true},
    {false, "P211", "Sample.p2t.xml", "Sample.p211", false},
};

class ResultsOfAnotherRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KVE_COMMON_HOME", (m_home / "common").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(MakeSampleProject(m_home.path(), m_home / "A"));
    const std::string second = std::string(TARNIK_SAMPLE_PATH) + " --start 2026-12-18T10:00:00 " + KVE_SOURCE_DIR +
                               "/layout/samples/SampleExport.xml " + (m_home / "B").string() + " >/dev/null";
    ASSERT_EQ(std::system(second.c_str()), 0);
  }

  fs::path Database(const std::string& name) const { return m_home / name / "Database" / "Sample.db"; }
  fs::path Results(const std::string& name) const { return m_home / name / "Database" / "Sample.res"; }

  // A survey folder `folder` holding recording `db`'s database beside
  // recording `res`'s results file (none for an empty name).
  fs::path Pair(const std::string& folder, const std::string& db, const std::string& res) {
    const fs::path database = m_home / folder / "Database" / "Sample.db";
    fs::create_directories(database.parent_path());
    fs::copy_file(Database(db), database, fs::copy_options::overwrite_existing);
    if (!res.empty()) fs::copy_file(Results(res), fs::path(database).replace_extension(".res"),
                                    fs::copy_options::overwrite_existing);
    return database;
  }

  // The export of `database` through recording A's layout (its output in
  // A's Export folder): the exit status, the output and standard error.
  int Export(const ExportRun& run, const fs::path& database, std::string& output, std::string& err) {
    std::vector<std::string> args;
    if (run.window) args.push_back("--window");
    args.push_back(run.mode);
    args.push_back((m_home / "A" / "Layouts" / run.layout).string());
    args.push_back(database.string());
    const fs::path out = m_home / "A" / "Export" / run.output;
    fs::remove(out);
    const int status = RunTarnik(args, m_home.path(), &err);
    output = Body(out);
    return status;
  }

  TempDir m_home;
};

TEST_F(ResultsOfAnotherRecording, IsRefusedNamingBothFilesInEitherDirection) {
  struct Mix {
    const char* db;
    const char* res;
  };
  for (const Mix mix : {Mix{"A", "B"}, Mix{"B", "A"}}) {
    const fs::path database = Pair(std::string("mixed") + mix.db, mix.db, mix.res);
    const fs::path results = fs::path(database).replace_extension(".res");
    const fs::path alone = Pair(std::string("alone") + mix.db, mix.db, "");
    for (const ExportRun& run : kRuns) {
      SCOPED_TRACE(std::string(mix.db) + "'s database with " + mix.res + "'s results, " + run.mode +
                   (run.window ? " with the window" : ""));
      std::string mixed, withoutResults, err, ignored;
      const int status = Export(run, database, mixed, err);
      Export(run, alone, withoutResults, ignored);
      EXPECT_NE(err.find(database.string() + ": the results file " + results.string() + " is not this survey's"),
                std::string::npos)
          << err;
      EXPECT_EQ(status, run.readsResults ? 1 : 0) << err;
      // No value of the other recording's results: what the survey gives without them.
      EXPECT_FALSE(mixed.empty());
      EXPECT_EQ(mixed, withoutResults);
    }
  }
}

TEST_F(ResultsOfAnotherRecording, ResultsOfPartOfTheRecordingStayItsOwn) {
  const ExportRun& run = kRuns[0];
  std::string whole, part, err;
  ASSERT_EQ(Export(run, Database("A"), whole, err), 0) << err;
  // Five minutes of fixes without results at each end.
  const fs::path database = Pair("part", "A", "A");
  DropEndRecords(fs::path(database).replace_extension(".res"), 30);
  EXPECT_EQ(Export(run, database, part, err), 0) << err;
  EXPECT_EQ(err.find("is not this survey's"), std::string::npos) << err;
  const std::string inside = RecordsBetween(whole, "10:06", "10:54");
  EXPECT_GT(inside.size(), 10000u);
  EXPECT_EQ(RecordsBetween(part, "10:06", "10:54"), inside);
  // (the fixes at the ends found no results of their own)
  EXPECT_NE(RecordsBetween(part, "10:00", "10:03"), RecordsBetween(whole, "10:00", "10:03"));
}

}  // namespace
