// The chart datum's geoid grid copied over (cp, a byte-identical file)
// while P1/11 exports run: each run either writes the heights a quiet run
// writes (those PROJ gives, see SurveyGeodesyExportTest) or is refused with
// status one, naming the grid and keeping no output; never other heights
// with status zero.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 30;  // each run some seconds under the checks
#else
constexpr int kRuns = 100;
#endif

// The file without its creation record (the clock of the run).
std::string Body(const fs::path& file) {
  std::string text = ReadFile(file);
  if (text.rfind("OGP,", 0) == 0) text.erase(0, text.find('\n') + 1);
  return text;
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

// Whether `got` is `quiet` with some fields left empty (no data), none
// other changed.
bool OnlyEmptiedFields(const std::string& got, const std::string& quiet) {
  const std::vector<std::string> a = Split(got, '\n'), b = Split(quiet, '\n');
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::vector<std::string> x = Split(a[i], ','), y = Split(b[i], ',');
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k)
      if (x[k] != y[k] && x[k].find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

TEST(GridChangedDuringExport, EachRunGivesTheQuietHeightsOrIsRefused) {
  TempDir home;
  const fs::path project = home / "project";
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  ASSERT_EQ(std::system(sample.c_str()), 0);
  fs::path grid;
  for (const auto& e : fs::recursive_directory_iterator(home / "common"))
    if (e.path().extension() == ".gtx") grid = e.path();
  ASSERT_FALSE(grid.empty());
  const fs::path copy = home / "grid-copy.gtx";
  fs::copy_file(grid, copy);
  const std::vector<std::string> run = {"P111", (project / "Layouts" / "Sample.p1.xml").string(),
                                        (project / "Database" / "Sample.db").string()};
  const fs::path exported = project / "Export";
  const fs::path output = exported / "Sample.p111";
  std::string err;
  ASSERT_EQ(RunTarnik(run, home.path(), &err), 0) << err;
  const std::string quiet = Body(output);
  ASSERT_NE(quiet.find("\nP1,"), std::string::npos);

  std::atomic<bool> done{false};
  std::thread copier([&] {
    const std::string cp = "cp '" + copy.string() + "' '" + grid.string() + "'";
    while (!done) {
      if (std::system(cp.c_str()) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  int kept = 0, refused = 0, empty = 0;
  for (int i = 0; i < kRuns; ++i) {
    fs::remove_all(exported);
    fs::create_directories(exported);
    const int status = RunTarnik(run, home.path(), &err);
    if (status == 0) {
      ++kept;
      EXPECT_TRUE(Body(output) == quiet) << "run " << i << " wrote other heights with status 0";
    } else if (err.find(grid.string() + ": the file changed on disk during the export") != std::string::npos) {
      ++refused;
      EXPECT_EQ(status, 1) << "run " << i << ": " << err;
      EXPECT_FALSE(fs::exists(output)) << "run " << i << " kept its output";
    } else {
      // The grid was empty or half-copied for the whole run: it is no
      // grid, and the chart heights are no data.
      ++empty;
      EXPECT_EQ(status, 1) << "run " << i << ": " << err;
      EXPECT_NE(err.find("chart heights are left empty"), std::string::npos) << "run " << i << ": " << err;
      EXPECT_TRUE(OnlyEmptiedFields(Body(output), quiet)) << "run " << i << " wrote other heights";
    }
  }
  done = true;
  copier.join();
  EXPECT_EQ(kept + refused + empty, kRuns);
  std::printf("%d runs kept, %d refused, %d without chart heights\n", kept, refused, empty);
}

}  // namespace
