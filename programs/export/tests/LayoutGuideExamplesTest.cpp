// The layouts the guide to writing a layout (doc/layout-guide.md) shows as
// examples run through tarnik on the sample survey as a reader of the
// guide would run them, and write what the guide says they write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"

namespace fs = std::filesystem;
using namespace export_test;

namespace {

// The guide's examples by name: an "example: NAME" comment before an XML block.
std::map<std::string, std::string> GuideExamples() {
  const std::string guide = ReadFile(fs::path(KVE_SOURCE_DIR) / "doc" / "layout-guide.md");
  std::map<std::string, std::string> examples;
  static const std::regex block("<!-- example: ([a-z ]+) -->\n```xml\n([^`]*)```");
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), block); it != std::sregex_iterator(); ++it)
    examples[(*it)[1].str()] = (*it)[2].str();
  return examples;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream s(text);
  for (std::string part; std::getline(s, part, separator);) parts.push_back(part);
  return parts;
}

// The lines of a file with their line ends.
std::vector<std::string> RawLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    const std::size_t to = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(from, to - from));
    from = to;
  }
  return lines;
}

using FileCheck = std::function<void(const std::string& file)>;

// Positive offsets lie to the right of the line, seen from its start to
// its end: the cross product of the line's direction and the node's place
// from the start is negative there.
void OffsetSign(const std::string& file) {
  std::size_t right = 0;
  for (const std::string& line : RawLines(file)) {
    const std::vector<std::string> f = Split(line.substr(0, line.find('\r')), ',');
    ASSERT_EQ(f.size(), 7u) << line;
    const double sx = std::stod(f[0]), sy = std::stod(f[1]), ex = std::stod(f[2]), ey = std::stod(f[3]);
    const double nx = std::stod(f[4]), ny = std::stod(f[5]), across = std::stod(f[6]);
    const double dx = ex - sx, dy = ey - sy;
    const double cross = dx * (ny - sy) - dy * (nx - sx);
    const double distance = -cross / std::hypot(dx, dy);
    EXPECT_NEAR(across, distance, 0.011) << line;
    if (std::fabs(distance) < 0.05) continue;
    EXPECT_GT(across, 0.0) << line;
    ++right;
  }
  EXPECT_GT(right, 10u) << "the sample's node runs to the right of its line";
}

void ObservationRecord(const std::string& file) {
  const std::vector<std::string> lines = RawLines(file);
  ASSERT_EQ(lines.size(), 61u);
  static const std::regex record("D1,[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{2},-[0-9]+\r\n");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, record)) << line;
  // The depth of the first record (20 m) in centimetres, its sign turned.
  EXPECT_EQ(lines.front().substr(lines.front().rfind(',')), ",-2000\r\n");
}

void HeaderRow(const std::string& file) {
  const std::vector<std::string> lines = RawLines(file);
  ASSERT_EQ(lines.size(), 62u);
  EXPECT_EQ(lines.front(), "$KVDPT,Time,Echosounder Depth*Checksum\r\n");
  static const std::regex record("\\$KVDPT,[0-9:]{8},[0-9]+\\.[0-9]{2}\\*[0-9A-F]{2}\r\n");
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], record)) << lines[i];
}

TEST(LayoutGuideExamples, RunAsTheGuideSays) {
  const std::map<std::string, std::pair<std::string, FileCheck>> checks = {
      {"offset sign", {"Sample_offset.txt", OffsetSign}},
      {"observation record", {"Sample_obs.txt", ObservationRecord}},
      {"header row", {"Sample_depth.txt", HeaderRow}},
  };
  TempDir home;
  const fs::path project = home.path() / "project";
  ASSERT_TRUE(MakeSampleProject(home.path(), project));
  const std::map<std::string, std::string> examples = GuideExamples();
  EXPECT_EQ(examples.size(), checks.size());
  for (const auto& [name, xml] : examples) {
    SCOPED_TRACE(name);
    const auto check = checks.find(name);
    ASSERT_NE(check, checks.end()) << "an example the test does not know";
    std::string text = xml;
    const std::string folder = "Folder=\"/data/export\"";
    ASSERT_NE(text.find(folder), std::string::npos);
    text.replace(text.find(folder), folder.size(), "Folder=\"" + (project / "Export").string() + "\"");
    const fs::path layout = project / "Layouts" / "Example.xml";
    std::ofstream(layout, std::ios::binary) << text;
    fs::remove_all(project / "Export");
    fs::create_directories(project / "Export");
    std::string err;
    EXPECT_EQ(RunTarnik({layout.string(), (project / "Database" / "Sample.db").string()}, home.path(), &err), 0)
        << err;
    EXPECT_EQ(err.find("warning"), std::string::npos) << err;
    const std::string file = ReadFile(project / "Export" / check->second.first);
    ASSERT_FALSE(file.empty()) << check->second.first;
    check->second.second(file);
  }
}

}  // namespace
