// What the quick load of a batch (command line, wizard) takes from the
// results file beside its database: the span and fix numbers the batch
// table shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

TEST(BatchLoad, TheResultsFileSpanInQuickMode) {
  TempDir dir;
  const fs::path project = dir / "project";
  ASSERT_TRUE(MakeSampleProject(dir.path(), project));
  const std::vector<std::string> args = {(project / "Layouts" / "SampleExport.xml").string(),
                                         (project / "Database" / "Sample.db").string()};
  // A results file written by the database library's independent writer:
  // fixes 100 to 102 at :05 to :07.
  const fs::path results = project / "Database" / "Sample.res";
  const std::string write = std::string("/usr/bin/python3 ") + KVE_SOURCE_DIR +
                            "/surveydb/tests/data/results_file_oracle.py write " + results.string();
  ASSERT_EQ(std::system(write.c_str()), 0);
  {
    CTarnikApp app;
    ASSERT_TRUE(app.ReadCommandLine(args));
    const Kve::Export::CBatch::FileInfo& file = app.batches.front().resultsFile;
    EXPECT_TRUE(file.exists);
    EXPECT_EQ(file.path, results.string());
    EXPECT_EQ(file.size, fs::file_size(results));
    ASSERT_TRUE(file.start.IsValid());
    ASSERT_TRUE(file.end.IsValid());
    EXPECT_NEAR(file.end.TotalSeconds() - file.start.TotalSeconds(), 2.0, 1e-3);
    EXPECT_NEAR(std::fmod(file.start.Seconds(), 60.0), 5.0, 1e-3);
    EXPECT_EQ(file.value1, 100);
    EXPECT_EQ(file.value2, 102);
  }
  // A damaged file keeps its place (the export names it) without a span.
  std::ofstream(results, std::ios::binary | std::ios::trunc) << std::string(500, '\x7f');
  CTarnikApp app;
  ASSERT_TRUE(app.ReadCommandLine(args));
  EXPECT_TRUE(app.batches.front().resultsFile.exists);
  EXPECT_FALSE(app.batches.front().resultsFile.start.IsValid());
}
