// The transducer values of a sounder, a multibeam and a current profiler,
// exported by tarnik from the sample survey as a user runs it: they are the
// positions the results file holds for the node the systems' transducers
// stand on (the generator's own record of what it wrote, latitude and
// longitude through cs2cs), whatever node the layout names on the group;
// where no result lies within half the interval, or no ping, there is none.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "programs/export/tests/SampleSurveyRun.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

constexpr int kInterval = 5;  // seconds; the results are 10 s apart

// A node result of the manifest: grid easting, northing and height in
// metres, and the latitude and longitude cs2cs gives for the grid.
struct Result {
  double easting, northing, height, latitude = 0, longitude = 0;
};

std::string ManifestValue(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\"" + key + "\": ");
  return at == std::string::npos ? std::string() : text.substr(at + key.size() + 4, 16);
}

// The manifest's results of `node`, by their time in seconds of the day.
std::map<long, Result> NodeResults(const std::string& manifest, int node) {
  std::map<long, Result> results;
  const std::size_t at = manifest.find("\"node_results\": [");
  if (at == std::string::npos) return results;
  std::istringstream in(manifest.substr(at + 17));
  for (std::string line; std::getline(in, line);) {
    double time = 0;
    int id = 0;
    Result r{};
    if (std::sscanf(line.c_str(), " [%lf, %d, %lf, %lf, %lf]", &time, &id, &r.easting, &r.northing, &r.height) == 5) {
      if (id == node) results[std::lround(time)] = r;
    } else if (line.find(']') != std::string::npos) {
      break;
    }
  }
  return results;
}

// The latitude and longitude of each result's grid position (UTM 31N in
// metres) by cs2cs.
void AddGeographic(std::map<long, Result>& results, const fs::path& scratch) {
  const fs::path in = scratch / "grid.txt", out = scratch / "geographic.txt";
  {
    std::ofstream points(in);
    points.precision(12);
    for (const auto& [time, r] : results) points << r.easting << ' ' << r.northing << " 0\n";
  }
  const std::string command = "cs2cs -f %.10f EPSG:32631 EPSG:4326 <'" + in.string() + "' >'" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream geographic(out);
  double height = 0;
  for (auto& [time, r] : results) ASSERT_TRUE(geographic >> r.latitude >> r.longitude >> height) << out;
}

std::string TransducerLayout(const fs::path& folder) {
  // Each group names another node than its transducer's.
  return R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tbl_Generic>
	<Layout Name="Transducers" Version="1">
		<Header Mode="Export">
			<Output Enabled="1" Trigger="Time" NodeId1="0" AdjId1="0" SysId1="0" Update="5" UpdateRate="5.00" Delimited="124" Overwrite="1" Filename="Transducers.txt" Folder=")" +
         folder.string() + R"(" Filetime="UTC" Type="ASCII"/>
			<Export/>
		</Header>
		<Items>
			<Item Id="Time" uid="1" Format="3"/>
			<Item Id="System SBE" uid="2" SysId1="2" NodeId1="40002">
				<SubItem Id="SBE Td Name" uid="3"/>
				<SubItem Id="SBE Td Easting" uid="4" Format="3"/>
				<SubItem Id="SBE Td Northing" uid="5" Format="3"/>
				<SubItem Id="SBE Td Height" uid="6" Format="3"/>
				<SubItem Id="SBE Td Z Offset" uid="7" Format="3"/>
			</Item>
			<Item Id="System MBE" uid="8" SysId1="4" NodeId1="-1" Ids="CENTER">
				<SubItem Id="MBE Td Name" uid="9"/>
				<SubItem Id="MBE Td Easting" uid="10" Format="3"/>
				<SubItem Id="MBE Td Latitude" uid="11" Format="DDD"/>
				<SubItem Id="MBE Td Longitude" uid="12" Format="DDD"/>
			</Item>
			<Item Id="System ADCP" uid="13" SysId1="5" NodeId1="40002" Ids="2">
				<SubItem Id="ADCP Node Name" uid="14"/>
				<SubItem Id="ADCP Node Northing" uid="15" Format="3"/>
				<SubItem Id="ADCP Node Latitude" uid="16" Format="DDD"/>
			</Item>
		</Items>
	</Layout>
</tbl_Generic>
)";
}

std::vector<std::string> Split(const std::string& line, char delimiter) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  for (std::string field; std::getline(s, field, delimiter);) fields.push_back(field);
  if (!line.empty() && line.back() == delimiter) fields.emplace_back();
  return fields;
}

double Seconds(const std::string& hms) {
  int h = 0, m = 0;
  double s = 0;
  std::sscanf(hms.c_str(), "%d:%d:%lf", &h, &m, &s);
  return h * 3600.0 + m * 60.0 + s;
}

// A number field (degrees as DDD writes them: no hemisphere in the
// sample's north-east); NaN for an empty one.
double Number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? std::nan("") : value;
}

}  // namespace

TEST(TransducerItemsExport, TheTransducersNodeIsPositionedWhateverNodeTheLayoutNames) {
  struct Case {
    SampleUnit unit;
  };
  const Case cases[] = {{kSampleUnits[0]}, {kSampleUnits[2]}};  // metres, US survey feet
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit.option);
    TempDir home;
    const fs::path database = MakeSampleSurvey(home.path(), c.unit);
    const fs::path project = database.parent_path().parent_path();
    const std::string manifest = ReadFile(project / "manifest.json");
    const int node = std::atoi(ManifestValue(manifest, "transducer_node").c_str());
    ASSERT_GT(node, 0) << "the manifest names no transducer node";
    std::map<long, Result> results = NodeResults(manifest, node);
    ASSERT_EQ(results.size(), 361u);
    AddGeographic(results, home.path());
    if (testing::Test::HasFatalFailure()) return;

    const fs::path layout = project / "Layouts" / "Transducers.xml";
    std::ofstream(layout, std::ios::binary) << TransducerLayout(project / "Export");
    std::string err;
    ASSERT_EQ(RunTarnik({layout.string(), database.string()}, home.path(), &err), 0) << err;
    for (const char* warning :
         {"Transducers.xml, line 10: item \"System SBE\" takes its transducer's node from the system's definition in "
          "the survey; NodeId1 \"40002\" is not read.",
          "Transducers.xml, line 17: item \"System MBE\" takes its transducer's node from the system's definition in "
          "the survey; NodeId1 \"-1\" is not read.",
          "Transducers.xml, line 23: item \"System ADCP\" takes its transducer's node from the system's definition "
          "in the survey; NodeId1 \"40002\" is not read."})
      EXPECT_NE(err.find(warning), std::string::npos) << warning << "\n" << err;

    const double f = c.unit.metres;
    std::istringstream lines(ReadFile(project / "Export" / "Transducers.txt"));
    std::size_t count = 0, positioned = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> fields = Split(line, '|');
      ASSERT_EQ(fields.size(), 13u) << line;
      const double trigger = Seconds(fields[0]);
      const auto found = results.find(std::lround(trigger));
      if (found == results.end()) {
        // No result within half the interval and no ping: no transducer
        // values.
        for (std::size_t k = 1; k < fields.size(); ++k) EXPECT_EQ(fields[k], "") << k << ": " << line;
        continue;
      }
      ++positioned;
      const Result& r = found->second;
      const double expected[] = {r.easting / f, r.northing / f, r.height / f, 0.0};
      for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(Number(fields[2 + k]), expected[k], 0.0006) << line;
      EXPECT_EQ(fields[1], "CRP") << line;
      EXPECT_EQ(fields[6], "CRP") << line;
      EXPECT_NEAR(Number(fields[7]), r.easting / f, 0.0006) << line;
      EXPECT_NEAR(Number(fields[8]), r.latitude, 3e-9) << line;
      EXPECT_NEAR(Number(fields[9]), r.longitude, 3e-9) << line;
      EXPECT_EQ(fields[10], "CRP") << line;
      EXPECT_NEAR(Number(fields[11]), r.northing / f, 0.0006) << line;
      EXPECT_NEAR(Number(fields[12]), r.latitude, 3e-9) << line;
      if (testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(count, 721u);
    EXPECT_EQ(positioned, 361u);
  }
}
