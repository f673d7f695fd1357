// Times at the edges of the day, exported as a user does: sample surveys
// across the leap second at the end of 2016 and across the end of summer
// time in 2026, exported by every sample layout and by a layout of time
// items in every format and zone (triggered by each position record), with
// TZ set to two zones; every time field is checked by python's datetime
// and zoneinfo with the system's leap-second table
// (data/time_fields_oracle.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/LeapSecondTable.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// The time items the oracle knows (its FIELDS, in order; the position
// record's time follows them).
const char* const kTimeItems[] = {
    R"(Format="3")",
    R"(Format="UD" FormatSpecifier="%Y-%m-%d %H:%M:%S.%sss")",
    R"(Format="OGP")",
    R"(Format="OGPjd")",
    R"(Format="NMEA")",
    R"(Format="VW")",
    R"(Format="JD")",
    R"(Format="SS70")",
    R"(Format="MS70")",
    R"(Format="UD" FormatSpecifier="#W #G")",
    R"(Format="UD" FormatSpecifier="#M")",
    R"(Format="UD" FormatSpecifier="#X")",
    R"(Format="UD" FormatSpecifier="%Y-%m-%d %H:%M:%S.%sss" Zone="Local")",
    R"(Format="3" Zone="2")",
    R"(Format="3" Zone="UD" TimeOffset="-5400")",
    R"(Format="0" Accuracy="0")",
    R"(Format="UD" FormatSpecifier="%d.%m.%Y %H:%M:%S" Zone="Local" Accuracy="0")",
    R"(Format="UD" FormatSpecifier="%Y-%m-%d %H:%M:%S %Z %z" Zone="Local")",
    R"(Format="UD" FormatSpecifier="#X" Zone="Local")",
    R"(Format="UD" FormatSpecifier="%Y-%m-%d %H:%M:%S %z" Zone="5")",
    R"(Format="UD" FormatSpecifier="#X" Zone="-3")",
    R"(Format="UD" FormatSpecifier="%H:%M:%S %Z %z")",
};

// The sample layout's header, triggered by every record of the position
// system, with the time items in place of its items, into Times.txt.
void WriteTimesLayout(const fs::path& layouts) {
  std::string text = ReadFile(layouts / "SampleExport.xml");
  text = std::regex_replace(text, std::regex("Trigger=\"Time\""), "Trigger=\"System\"");
  text = std::regex_replace(text, std::regex("SysId1=\"0\""), "SysId1=\"1\"");
  text = std::regex_replace(text, std::regex("Filename=\"[^\"]*\""), "Filename=\"Times.txt\"");
  text = std::regex_replace(text, std::regex(" Prefix=\"[^\"]*\""), "");
  text = std::regex_replace(text, std::regex(" Checksum=\"[^\"]*\""), "");
  std::string items = "<Items>\n";
  int n = 0;
  for (const char* item : kTimeItems) {
    ++n;
    items += "\t\t\t<Item Id=\"Time\" Order=\"" + std::to_string(n) + "\" uid=\"" + std::to_string(n) +
             "\" StrategyId=\"-1\" " + item + "/>\n";
  }
  // The system's own record time last: a system trigger takes the records
  // of the systems the layout's items read.
  items += "\t\t\t<Item Id=\"System Position\" uid=\"100\" SysId1=\"1\" StrategyId=\"-1\" Format=\"\">\n"
           "\t\t\t\t<SubItem Id=\"Position Time\" Order=\"" + std::to_string(n + 1) +
           "\" uid=\"101\" StrategyId=\"-1\" Format=\"3\"/>\n\t\t\t</Item>\n\t\t</Items>";
  text = std::regex_replace(text, std::regex("<Items>[\\s\\S]*</Items>"), items);
  std::ofstream(layouts / "Times.xml", std::ios::binary) << text;
}

// The demo's runs, a kind of OGP layout first where the layout asks for
// one, and the time items.
const std::vector<std::vector<std::string>> kRuns = {
    {"SampleExport.xml"}, {"SampleTrack.xml"},       {"SampleSession.xml"},      {"SampleBeams.xml"},
    {"SampleSurvey.xml"}, {"P111", "Sample.p1.xml"}, {"P211", "Sample.p2t.xml"}, {"P211", "Sample.p2e.xml"},
    {"Times.xml"}};

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Makes the sample with `options`, exports it by every run under each zone
// and hands every file to the oracle; gives the oracle's last line.
void ExportAndCheck(const std::string& options, const std::vector<std::string>& zones, int leapRecords) {
  for (const std::string& zone : zones) {
    SCOPED_TRACE("TZ=" + zone + " sample" + options);
    TempDir home;
    const fs::path project = home / "project";
    ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
    ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
    const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid" + options + " " +
                               KVE_SOURCE_DIR + "/layout/samples/SampleExport.xml " + Quoted(project) +
                               " >/dev/null";
    ASSERT_EQ(std::system(sample.c_str()), 0) << sample;
    WriteTimesLayout(project / "Layouts");
    ::setenv("TZ", zone.c_str(), 1);
    const std::string database = (project / "Database" / "Sample.db").string();
    for (std::vector<std::string> run : kRuns) {
      const std::string layout = run.back();
      run.back() = (project / "Layouts" / layout).string();
      run.push_back(database);
      std::string err;
      EXPECT_EQ(RunTarnik(run, home.path(), &err), 0) << layout << ": " << err;
    }
    ::unsetenv("TZ");
    std::string files;
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(project / "Export"))
      if (entry.path().filename() != "Times.txt") {
        files += " " + Quoted(entry.path());
        ++count;
      }
    EXPECT_GE(count, 8u);
    const fs::path report = home / "oracle.txt";
    const std::string oracle = "/usr/bin/python3 " KVE_TEST_DATA_DIR "/time_fields_oracle.py " +
                               Quoted(project / "manifest.json") + " " + Quoted(project / "Export" / "Times.txt") +
                               " '" + zone + "'" + files + " >" + Quoted(report) + " 2>&1";
    const int status = std::system(oracle.c_str());
    const std::string said = ReadFile(report);
    EXPECT_EQ(status, 0) << said;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(said, m, std::regex("checked ([0-9]+) fields, ([0-9]+) mismatches, ([0-9]+) leap"))) << said;
    EXPECT_GT(std::stol(m[1]), 50000) << said;
    EXPECT_EQ(m[2], "0") << said;
    EXPECT_EQ(std::stoi(m[3]), leapRecords) << said;
  }
}

}  // namespace

// 2016-12-31 ends in 23:59:60: the records of that second keep it, and
// every record is written once, in order.
TEST(TimeEdgesExport, ALeapSecondSurveyThroughEveryLayout) {
  if (!Kve::EndsInLeapSecond(57753)) GTEST_SKIP() << "the system's time-zone data lists no leap second in 2016";
  ExportAndCheck(" --start 2016-12-31T23:30:00 --hours 1 --leap-second", {"Europe/Berlin", "America/New_York"}, 1);
}

// Berlin leaves summer time on 2026-10-25 at 01:00 UTC, exported whatever
// the day of the run: its 02:00 comes twice, once as CEST +0200 and once as
// CET +0100, and each local field names its own. New York keeps its summer
// time through the survey; Auckland, in its summer, is past midnight.
TEST(TimeEdgesExport, ASurveyAcrossTheEndOfSummerTimeThroughEveryLayout) {
  ExportAndCheck(" --start 2026-10-25T00:00:00 --hours 2", {"Europe/Berlin", "America/New_York", "Pacific/Auckland"},
                 0);
}
