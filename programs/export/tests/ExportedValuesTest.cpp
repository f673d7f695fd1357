// Item values as a user's command-line run writes them: layouts of single
// item kinds run on the demo's sample recording, their records read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

class ExportedValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    ASSERT_TRUE(MakeSampleProject(s_dir->path() / "home", Project()));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  static fs::path Project() { return s_dir->path() / "project"; }
  static std::string Database() { return (Project() / "Database" / "Sample.db").string(); }

  // A time-triggered ASCII layout of the given items (comma delimited)
  // writing `name`.txt into the test's folder.
  std::string Layout(const std::string& name, const std::string& items, double rate = 600.0) {
    const fs::path path = m_home / (name + ".xml");
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n<Layout Name=\"" << name
        << "\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n"
        << "<Output Enabled=\"1\" Trigger=\"Time\" Update=\"1\" UpdateRate=\"" << rate
        << "\" Delimited=\"44\" Filename=\"" << name << ".txt\" Folder=\"" << m_home.path().string()
        << "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n"
        << items << "</Items>\n</Layout>\n</tbl_Generic>\n";
    return path.string();
  }

  // The records of a run of the layout, without line ends.
  std::vector<std::string> Run(const std::string& name, const std::string& layout, int expectedStatus = 0) {
    std::string err;
    EXPECT_EQ(RunTarnik({layout, Database()}, m_home.path(), &err), expectedStatus) << err;
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(m_home / (name + ".txt")));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  static TempDir* s_dir;
  TempDir m_home;
};

TempDir* ExportedValues::s_dir = nullptr;

}  // namespace

// An operator that takes another item's value makes the run evaluate the
// trigger twice; the second evaluation must see the records of the first
// (the recording's streams have moved on past them by then).
TEST_F(ExportedValues, OperatorsOnOtherItemsKeepTheRecordsOfTheTrigger) {
  const std::string depth =
      "<Item Id=\"System SBE\" uid=\"1\" SysId1=\"2\" Format=\"\">\n"
      "<SubItem Id=\"SBE Depth\" Order=\"1\" uid=\"2\" Format=\"2\"/>\n</Item>\n";
  struct Case {
    const char* what;
    std::string items;
    std::string first;  // the record at 10:00:00
  };
  const Case cases[] = {
      {"position height less depth",
       depth + "<Item Id=\"System Position\" uid=\"3\" SysId1=\"1\" Format=\"\">\n"
               "<SubItem Id=\"Position Height\" Order=\"2\" uid=\"4\" Format=\"2\" Operator=\"SUB 0 2\"/>\n"
               "<SubItem Id=\"Position Height\" Order=\"3\" uid=\"5\" Format=\"2\"/>\n</Item>\n",
       "20.00,25.00,45.00"},
      {"node height less depth",
       depth + "<Item Id=\"Node Result\" uid=\"3\" NodeId1=\"40001\" AdjId1=\"1\" Format=\"\">\n"
               "<SubItem Id=\"Node Result Height\" Order=\"2\" uid=\"4\" Format=\"2\" Operator=\"SUB 0 2\"/>\n"
               "<SubItem Id=\"Node Result Name\" Order=\"3\" uid=\"5\" Format=\"\"/>\n</Item>\n",
       "20.00,25.00,CRP"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Run("period", Layout("period", c.items));
    ASSERT_EQ(lines.size(), 7u) << c.what;
    EXPECT_EQ(lines[0], c.first) << c.what;
    fs::remove(m_home / "period.txt");
  }
}

// A node compared with its own unfiltered position (second node -3): the
// compare record is the node's result of the trigger; the results file
// keeps one position per result, so the offsets have no value.
TEST_F(ExportedValues, ANodeComparedWithItsUnfilteredPosition) {
  const std::string items =
      "<Item Id=\"Node Result\" uid=\"1\" NodeId1=\"40001\" AdjId1=\"1\" NodeId2=\"-3\" AdjId2=\"1\" Format=\"\">\n"
      "<SubItem Id=\"Node Result Name\" Order=\"1\" uid=\"2\" NoData=\"ND\" Format=\"\"/>\n"
      "<SubItem Id=\"Node Result Compare Name\" Order=\"2\" uid=\"3\" NoData=\"ND\" Format=\"\"/>\n"
      "<SubItem Id=\"Node Result Delta Easting\" Order=\"3\" uid=\"4\" NoData=\"ND\" Format=\"2\"/>\n"
      "<SubItem Id=\"Node Result Delta Heading\" Order=\"4\" uid=\"5\" NoData=\"ND\" Format=\"2\"/>\n</Item>\n";
  const std::vector<std::string> lines = Run("unfiltered", Layout("unfiltered", items));
  ASSERT_EQ(lines.size(), 7u);
  for (const std::string& line : lines) EXPECT_EQ(line, "CRP,CRP [Unfiltered],ND,0.00");
}

// The motion sensor's pitch, roll and heave, as recorded and corrected:
// each takes the calibration offset of its own type (the sample's sensor
// adds 0.5 to pitch, -0.25 to roll and 0.1 to heave).
TEST_F(ExportedValues, MotionValuesTakeTheirOwnCalibration) {
  std::string items = "<Item Id=\"System MRU\" uid=\"1\" SysId1=\"6\" Format=\"\">\n";
  const char* names[] = {"MRU Pitch", "MRU Roll", "MRU Heave"};
  int uid = 2;
  for (int corrected = 0; corrected < 2; ++corrected)
    for (const char* name : names) {
      const std::string n = std::to_string(uid++);
      items += "<SubItem Id=\"" + std::string(name) + "\" Order=\"" + n + "\" uid=\"" + n + "\" Format=\"4\"" +
               (corrected ? " ApplyCmO=\"1\"" : "") + "/>\n";
    }
  items += "</Item>\n";
  const std::vector<std::string> lines = Run("motion", Layout("motion", items));
  ASSERT_EQ(lines.size(), 7u);
  // The first attitude record (pitch cos 0, roll 2 sin 0, heave 0.3 sin 0).
  EXPECT_EQ(lines[0], "1.0000,0.0000,0.0000,1.5000,-0.2500,0.1000");
  const double offsets[] = {0.5, -0.25, 0.1};
  for (const std::string& line : lines) {
    std::vector<double> v;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) v.push_back(std::stod(field));
    ASSERT_EQ(v.size(), 6u) << line;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[3 + k] - v[k], offsets[k], 1e-9) << line;
  }
}
