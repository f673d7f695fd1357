// Receivers step their clocks: a recording in which some seconds of records
// carry times shifted back (or forward) past their neighbours exports, by
// every demo layout and by a system-triggered ASCII layout, the sorted,
// repeat-free list of its triggers: status 0, each record once, in time
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// The step: what is recorded `from` seconds after the start, for `length`
// seconds, carries times `shift` seconds off.
struct ClockStep {
  double from, length, shift;
};

const ClockStep kSteps[] = {
    {600, 1, -1.5}, {600, 1, -3}, {1200, 10, -1.5}, {1800, 5, 3}, {2400, 30, -20}, {3590, 11, -600},
};

// The demo's runs, a kind of OGP layout first where the layout asks for
// one, and the sample layout triggered by the position system's records.
const std::vector<std::vector<std::string>> kRuns = {
    {"SampleExport.xml"}, {"SampleTrack.xml"},       {"SampleSession.xml"},      {"SampleBeams.xml"},
    {"SampleSurvey.xml"}, {"P111", "Sample.p1.xml"}, {"P211", "Sample.p2t.xml"}, {"P211", "Sample.p2e.xml"},
    {"SystemExport.xml"}};

// The sample layout triggered by every record of system 1 (the GNSS, a
// record a second), writing to its own file.
void WriteSystemLayout(const fs::path& layouts) {
  std::string text = ReadFile(layouts / "SampleExport.xml");
  text = std::regex_replace(text, std::regex("Trigger=\"Time\""), "Trigger=\"System\"");
  text = std::regex_replace(text, std::regex("SysId1=\"0\""), "SysId1=\"1\"");
  text = std::regex_replace(text, std::regex("Filename=\"[^\"]*\""), "Filename=\"System.txt\"");
  std::ofstream(layouts / "SystemExport.xml", std::ios::binary) << text;
}

// The seconds of day of a line's first time of day (hh:mm:ss[.ff]); none
// where the line has none.
bool SecondsOf(const std::string& line, double& seconds) {
  // The last three fields of "2026:12:17:10:00:00.00" too.
  static const std::regex time("([0-9]{2}):([0-9]{2}):([0-9]{2}(\\.[0-9]+)?)(?![0-9:])");
  std::smatch m;
  if (!std::regex_search(line, m, time)) return false;
  seconds = std::stoi(m[1]) * 3600.0 + std::stoi(m[2]) * 60.0 + std::stod(m[3]);
  return true;
}

// Lines in time order and none twice; gives the count of lines that carry
// a time.
std::size_t CheckOrder(const fs::path& file) {
  std::istringstream in(ReadFile(file));
  std::set<std::string> seen;
  double previous = -1;
  std::size_t timed = 0;
  for (std::string line; std::getline(in, line);) {
    double seconds = 0;
    if (!SecondsOf(line, seconds) || line.rfind("OGP,", 0) == 0 || line.rfind("HC,", 0) == 0) continue;
    ++timed;
    EXPECT_GE(seconds, previous) << file.filename() << ": " << line;
    EXPECT_TRUE(seen.insert(line).second) << file.filename() << " repeats " << line;
    previous = seconds;
  }
  return timed;
}

// The distinct times of a record a second over the hour, stepped.
std::size_t DistinctTimes(const ClockStep& step) {
  std::set<double> times;
  for (int i = 0; i <= 3600; ++i) {
    const bool stepped = i >= step.from && i < step.from + step.length;
    times.insert(i + (stepped ? step.shift : 0.0));
  }
  return times.size();
}

TEST(ClockStepExport, EveryLayoutExportsASteppedRecordingInTimeOrderEachRecordOnce) {
  for (const ClockStep& step : kSteps) {
    SCOPED_TRACE("step of " + std::to_string(step.shift) + " s at " + std::to_string(step.from) + " s for " +
                 std::to_string(step.length) + " s");
    TempDir home;
    const fs::path project = home / "project";
    ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
    ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
    std::ostringstream option;
    option << " --clock-step " << step.from << ',' << step.length << ',' << step.shift << ' ';
    const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid" + option.str() +
                               KVE_SOURCE_DIR + "/layout/samples/SampleExport.xml " + project.string() +
                               " >/dev/null";
    ASSERT_EQ(std::system(sample.c_str()), 0);
    WriteSystemLayout(project / "Layouts");
    const std::string database = (project / "Database" / "Sample.db").string();
    for (std::vector<std::string> run : kRuns) {
      const std::string layout = run.back();
      run.back() = (project / "Layouts" / layout).string();
      run.push_back(database);
      std::string err;
      EXPECT_EQ(RunTarnik(run, home.path(), &err), 0) << layout << ": " << err;
    }
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(project / "Export")) {
      ++files;
      EXPECT_EQ(entry.path().filename().string().find("Invalid"), std::string::npos) << entry.path();
      CheckOrder(entry.path());
    }
    EXPECT_EQ(files, 9u);
    // The system-triggered layout writes a line for each distinct time of
    // the system's records.
    EXPECT_EQ(CheckOrder(project / "Export" / "System.txt"), DistinctTimes(step));
  }
}

}  // namespace
