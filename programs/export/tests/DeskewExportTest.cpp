// A deskewed node result exported faster than the node updates, as a user
// runs it: tarnik on the sample survey (one result every 10 s) with a
// layout triggered every second. Every record is checked against the
// results file's own records, read here one after another: the last one at
// or before the trigger, moved on to the trigger by its own speed and
// course.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/TimeTexts.h"
#include "programs/export/engine/NodeEventRecord.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CKVEFile.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kSampleNode = 40001;

struct Result {
  double time;  // seconds of the day
  NodeEvent event;
};

// Every record of the results file's node events, in file order, with
// `change` applied to each and written back.
template <class Change>
std::vector<Result> ReadAndChangeNodeEvents(const fs::path& path, Change change) {
  CKVEFile f;
  EXPECT_TRUE(f.Open(path, CKVEFile::modeReadWrite)) << path;
  KveBlockHeader h;
  EXPECT_TRUE(f.SeekBlock(16) && f.ReadBlockHeader(h)) << path;
  f.SeekRelative(h.size);
  EXPECT_TRUE(f.ReadBlockHeader(h)) << path;
  const std::uint64_t payload = f.GetPosition();
  std::vector<Result> results;
  for (std::uint64_t at = 0; at + node_event::kSize <= h.size; at += node_event::kSize) {
    std::vector<std::uint8_t> record(node_event::kSize);
    f.Seek(payload + at);
    EXPECT_EQ(f.Read(record.data(), record.size()), record.size());
    Result r;
    EXPECT_TRUE(ReadNodeEvent(record, r.event));
    SYSTEMTIME st;
    std::memcpy(&st, record.data() + 4, sizeof st);
    r.time = st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond + st.wMilliseconds / 1000.0;
    change(r.event);
    WriteNodeEvent(r.event, record.data());
    f.Seek(payload + at);
    f.Write(record.data(), record.size());
    if (r.event.nodeId == kSampleNode) results.push_back(r);
  }
  return results;
}

double SecondsOfDay(const std::string& hms) {
  int h = 0, m = 0;
  double s = 0;
  EXPECT_EQ(std::sscanf(hms.c_str(), "%d:%d:%lf", &h, &m, &s), 3) << hms;
  return h * 3600.0 + m * 60.0 + s;
}

// The sample layout's header every second, into Deskew.txt: the trigger's
// time, then the node's deskewed result: its time, easting, northing and
// age.
void WriteDeskewLayout(const fs::path& layouts) {
  std::string text = ReadFile(layouts / "SampleExport.xml");
  text = std::regex_replace(text, std::regex("Filename=\"[^\"]*\""), "Filename=\"Deskew.txt\"");
  text = std::regex_replace(text, std::regex(" Prefix=\"[^\"]*\""), "");
  text = std::regex_replace(text, std::regex(" Checksum=\"[^\"]*\""), "");
  const std::string items =
      "<Items>\n"
      "\t\t\t<Item Id=\"Time\" uid=\"1\" StrategyId=\"-1\" Format=\"3\"/>\n"
      "\t\t\t<Item Id=\"Node Result\" uid=\"2\" NodeId1=\"" + std::to_string(kSampleNode) +
      "\" AdjId1=\"1\" Deskew=\"1\" StrategyId=\"-1\" Format=\"\">\n"
      "\t\t\t\t<SubItem Id=\"Node Result Time\" uid=\"3\" StrategyId=\"-1\" Format=\"3\"/>\n"
      "\t\t\t\t<SubItem Id=\"Node Result Easting\" uid=\"4\" StrategyId=\"-1\" Format=\"UD\" FormatSpecifier=\"%.4lf\"/>\n"
      "\t\t\t\t<SubItem Id=\"Node Result Northing\" uid=\"5\" StrategyId=\"-1\" Format=\"UD\" FormatSpecifier=\"%.4lf\"/>\n"
      "\t\t\t\t<SubItem Id=\"Node Result Age\" uid=\"6\" StrategyId=\"-1\" Format=\"UD\" FormatSpecifier=\"%.3lf\"/>\n"
      "\t\t\t</Item>\n\t\t</Items>";
  text = std::regex_replace(text, std::regex("<Items>[\\s\\S]*</Items>"), items);
  std::ofstream(layouts / "Deskew.xml", std::ios::binary) << text;
}

}  // namespace

TEST(DeskewExport, EveryTriggerTakesTheResultAtOrBeforeItMovedOnToIt) {
  struct Case {
    const char* name;
    float speed, course;  // given to every result; 0: as the sample records them
  };
  const Case cases[] = {{"results without speed", 0, 0}, {"results at 4 m/s on 30 degrees", 4, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    const fs::path project = home / "project";
    ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
    const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " " + KVE_SOURCE_DIR +
                               "/layout/samples/SampleExport.xml '" + project.string() + "' >/dev/null";
    ASSERT_EQ(std::system(sample.c_str()), 0) << sample;
    const std::vector<Result> results =
        ReadAndChangeNodeEvents(project / "Database" / "Sample.res", [&](NodeEvent& e) {
          if (c.speed == 0) return;
          e.speed = c.speed;
          e.course = c.course;
        });
    ASSERT_GT(results.size(), 100u);
    WriteDeskewLayout(project / "Layouts");
    std::string err;
    ASSERT_EQ(RunTarnik({(project / "Layouts" / "Deskew.xml").string(), (project / "Database" / "Sample.db").string()},
                        home.path(), &err),
              0)
        << err;
    std::istringstream lines(ReadFile(project / "Export" / "Deskew.txt"));
    std::size_t checked = 0, betweenUpdates = 0;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> f;
      std::stringstream split(line);
      for (std::string field; std::getline(split, field, ',');) f.push_back(field);
      ASSERT_EQ(f.size(), 5u) << line;
      const double trigger = SecondsOfDay(f[0]);
      const Result* before = nullptr;
      for (const Result& r : results)
        if (r.time <= trigger + 1e-6) before = &r;
      if (!before) {
        ADD_FAILURE() << "a result before the first: " << line;
        continue;
      }
      const double dt = trigger - before->time;
      const double course = c.course * M_PI / 180.0;
      const double easting = before->event.easting + c.speed * dt * std::sin(course);
      const double northing = before->event.northing + c.speed * dt * std::cos(course);
      EXPECT_NEAR(SecondsOfDay(f[1]), before->time, 1e-3) << line;
      EXPECT_NEAR(std::stod(f[2]), easting, 2e-4) << line;
      EXPECT_NEAR(std::stod(f[3]), northing, 2e-4) << line;
      EXPECT_NEAR(std::stod(f[4]), dt, 1e-3) << line;
      ++checked;
      if (dt > 0.5) ++betweenUpdates;
      if (testing::Test::HasFailure() && checked > 20) return;
    }
    // An hour every second, nine of ten triggers between two results.
    EXPECT_EQ(checked, 3601u);
    EXPECT_GT(betweenUpdates, 3000u);
  }
}
