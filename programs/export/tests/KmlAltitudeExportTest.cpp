// A KML track written by a layout made by hand, in a survey kept in feet,
// as a user runs it: whatever unit or datum its items name, the altitudes
// are metres on WGS 84 (read back by GDAL's ogrinfo and compared with the
// recorded heights), and the layout check names the file and line of an
// item that asks for another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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

// The recorded samples of the manifest: time, latitude, longitude, height
// (metres, WGS 84).
std::vector<std::array<double, 4>> ManifestSamples(const fs::path& manifest) {
  const std::string text = ReadFile(manifest);
  std::vector<std::array<double, 4>> samples;
  const std::size_t at = text.find("\"samples\": [");
  if (at == std::string::npos) return samples;
  std::istringstream in(text.substr(at + 12));
  for (std::string line; std::getline(in, line);) {
    std::array<double, 4> s{};
    double depth = 0;
    if (std::sscanf(line.c_str(), " [%lf, %lf, %lf, %lf, %lf]", &s[0], &s[1], &s[2], &s[3], &depth) == 5)
      samples.push_back(s);
    else if (line.find(']') != std::string::npos && line.find('[') == std::string::npos)
      break;
  }
  return samples;
}

// The points of the line string ogrinfo reads from `kml`: longitude,
// latitude, altitude.
std::vector<std::array<double, 3>> OgrPoints(const fs::path& kml, const fs::path& scratch) {
  const fs::path out = scratch / "ogrinfo.txt";
  const std::string command = "ogrinfo -ro -al '" + kml.string() + "' >'" + out.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(out);
  const std::string text = ReadFile(out);
  std::vector<std::array<double, 3>> points;
  const std::size_t at = text.find("LINESTRING Z (");
  if (at == std::string::npos) return points;
  std::istringstream in(text.substr(at + 14, text.find(')', at) - at - 14));
  for (std::string point; std::getline(in, point, ',');) {
    std::array<double, 3> p{};
    if (std::sscanf(point.c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]) == 3) points.push_back(p);
  }
  return points;
}

std::string TrackLayout(const fs::path& folder, const std::string& heightOptions) {
  return R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tbl_Generic>
	<Layout Name="Hand Track" Version="1">
		<Header Mode="Export">
			<Output Enabled="1" Trigger="Time" NodeId1="0" AdjId1="0" SysId1="0" Update="1" UpdateRate="10.00" Delimited="44" Overwrite="1" Header="3" Filename="Hand.kml" Folder=")" + folder.string() + R"(" Filetime="UTC" Type="ASCII"/>
			<Export/>
		</Header>
		<Items>
			<Item Id="System Position" uid="1" SysId1="1" StrategyId="-1" Format="">
				<SubItem Id="Position Longitude" uid="2" StrategyId="-1" Datum="WGS84" Format="DDD"/>
				<SubItem Id="Position Latitude" uid="3" StrategyId="-1" Datum="WGS84" Format="DDD"/>
				<SubItem Id="Position Height" uid="4" StrategyId="-1" )" +
         heightOptions + R"( Format="2"/>
			</Item>
		</Items>
	</Layout>
</tbl_Generic>
)";
}

}  // namespace

TEST(KmlAltitudeExport, AltitudesAreMetresOnWgs84WhateverTheItemAsks) {
  struct Case {
    const char* heightOptions;
    std::vector<std::string> warnings;  // what the check says of line 12
  };
  const Case cases[] = {
      {"", {}},
      {R"(Datum="WGS84")", {}},
      {R"(Unit="US Survey Feet" Datum="Chart")",
       {"Hand.xml, line 12: item \"Position Height\" asks for Unit \"US Survey Feet\"; a KML document's coordinates "
        "are in metres, and it is written in metres.",
        "Hand.xml, line 12: item \"Position Height\" asks for Datum \"Chart\"; a KML document's coordinates are on "
        "WGS 84, and it is written on WGS 84."}},
  };
  TempDir home;
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  const fs::path database = MakeSampleSurvey(home.path(), kSampleUnits[2]);  // US survey feet
  const fs::path project = database.parent_path().parent_path();
  const auto samples = ManifestSamples(project / "manifest.json");
  ASSERT_GT(samples.size(), 3000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heightOptions);
    const fs::path layout = project / "Layouts" / "Hand.xml";
    std::ofstream(layout, std::ios::binary) << TrackLayout(project / "Export", c.heightOptions);
    std::string err;
    ASSERT_EQ(RunTarnik({layout.string(), database.string()}, home.path(), &err), 0) << err;
    for (const std::string& warning : c.warnings) EXPECT_NE(err.find(warning), std::string::npos) << err;
    if (c.warnings.empty()) {
      EXPECT_EQ(err.find("KML"), std::string::npos) << err;
    }
    const auto points = OgrPoints(project / "Export" / "Hand.kml", home.path());
    ASSERT_EQ(points.size(), (samples.size() - 1) / 10 + 1);
    double largest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto& s = samples[i * 10];
      EXPECT_NEAR(points[i][0], s[2], 1e-6) << i;
      EXPECT_NEAR(points[i][1], s[1], 1e-6) << i;
      EXPECT_NEAR(points[i][2], s[3], 0.0051) << i;
      largest = std::max(largest, s[3]);
      if (testing::Test::HasFailure()) return;
    }
    EXPECT_GT(largest, 1000.0);  // heights where feet and metres differ
  }
}
