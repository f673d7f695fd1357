// Items whose source is missing, exported as a user does: tarnik on the
// sample survey, whose velocity profile was never stamped (no time, no
// position), which records no monitoring, whose attitude sensor gives no
// deviations and whose receiver sends no DOP, and whose node results have
// their largest variance in height (a vertical major axis). Each such field
// is no data; the fields beside them from the same sources have values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "programs/export/tests/SampleSurveyRun.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Field {
  const char* group;  // the group's item text, up to its sub-items
  const char* item;
  bool value;  // false: no data
};

const Field kFields[] = {
    {R"(Id="Sound Velocity")", "Profile Id", true},
    {R"(Id="Sound Velocity")", "Profile Entries", true},
    {R"(Id="Sound Velocity")", "Profile Time", false},
    {R"(Id="Sound Velocity")", "Profile Age", false},
    {R"(Id="Sound Velocity")", "Profile Easting", false},
    {R"(Id="Sound Velocity")", "Profile Northing", false},
    {R"(Id="Sound Velocity")", "Profile Latitude", false},
    {R"(Id="Sound Velocity")", "Profile Longitude", false},
    {R"(Id="Monitoring " MonitorId="1")", "Monitor Id", false},
    {R"(Id="Monitoring " MonitorId="1")", "Monitor Age", false},
    {R"(Id="System MRU" SysId1="6")", "MRU Pitch", true},
    {R"(Id="System MRU" SysId1="6")", "MRU Quality Pitch", false},
    {R"(Id="System MRU" SysId1="6")", "MRU Quality Roll", false},
    {R"(Id="System MRU" SysId1="6")", "MRU Quality Heave", false},
    {R"(Id="System Position" SysId1="1")", "Position Latitude", true},
    {R"(Id="System Position" SysId1="1")", "Position VDOP", false},
    {R"(Id="System Position" SysId1="1")", "Position HDOP", false},
    {R"(Id="System Position" SysId1="1")", "Position PDOP", false},
    {R"(Id="Node Result" NodeId1="40001" AdjId1="1")", "Node Result Axis A", true},
    {R"(Id="Node Result" NodeId1="40001" AdjId1="1")", "Node Result Alpha", false},
    // The inclination of a vertical axis is defined: 90 degrees.
    {R"(Id="Node Result" NodeId1="40001" AdjId1="1")", "Node Result Beta", true},
};

// The sample layout's header every minute into Values.txt, one group per
// field, each field's no data written "ND".
void WriteValuesLayout(const fs::path& layouts) {
  std::string text = ReadFile(layouts / "SampleExport.xml");
  text = std::regex_replace(text, std::regex("Filename=\"[^\"]*\""), "Filename=\"Values.txt\"");
  text = std::regex_replace(text, std::regex("UpdateRate=\"[^\"]*\""), "UpdateRate=\"60.00\"");
  text = std::regex_replace(text, std::regex(" Prefix=\"[^\"]*\""), "");
  text = std::regex_replace(text, std::regex(" Checksum=\"[^\"]*\""), "");
  std::string items = "<Items>\n";
  int uid = 0;
  for (const Field& f : kFields) {
    const std::string group = std::to_string(++uid), sub = std::to_string(++uid);
    items += "\t\t\t<Item " + std::string(f.group) + " uid=\"" + group +
             "\" StrategyId=\"-1\" Format=\"\">\n\t\t\t\t<SubItem Id=\"" + f.item + "\" uid=\"" + sub +
             "\" StrategyId=\"-1\" NoData=\"ND\"/>\n\t\t\t</Item>\n";
  }
  items += "\t\t</Items>";
  text = std::regex_replace(text, std::regex("<Items>[\\s\\S]*</Items>"), items);
  std::ofstream(layouts / "Values.xml", std::ios::binary) << text;
}

}  // namespace

TEST(ValuesWithoutSourceExport, FieldsWithoutASourceAreNoData) {
  TempDir home;
  const fs::path database = MakeSampleSurvey(home.path(), kSampleUnits[0]);
  const fs::path layouts = database.parent_path().parent_path() / "Layouts";
  WriteValuesLayout(layouts);
  std::string err;
  ASSERT_EQ(RunTarnik({(layouts / "Values.xml").string(), database.string()}, home.path(), &err), 0) << err;
  // Every item is known and read as written: a field is no data for its
  // source alone.
  EXPECT_EQ(err.find("warning"), std::string::npos) << err;
  std::istringstream lines(ReadFile(database.parent_path().parent_path() / "Export" / "Values.txt"));
  std::size_t records = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), std::size(kFields)) << line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i] != "ND", kFields[i].value) << kFields[i].item << ": " << line;
    }
    EXPECT_NEAR(std::fabs(std::stod(fields.back())), 90.0, 1e-6) << line;
    ++records;
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(records, 61u);
}
