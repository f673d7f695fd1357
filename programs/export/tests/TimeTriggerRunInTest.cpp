// A time trigger's first trigger before the survey's start, exported as a
// user does (tarnik on the sample survey of 2026-12-17 10:00 to 11:00 UTC,
// the run-in left out as by default). The triggers fall on multiples of
// the rate since 1970; the last one at or before the start stays as the
// first trigger, also when no trigger follows inside the survey, as long as
// it lies no farther before the start than the survey lasts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct RateCase {
  const char* rate;
  // The first record's time, or empty when the layout gets no trigger.
  // Oracle: python3 -c "import datetime as d; s=int(d.datetime(2026,12,17,10,
  // tzinfo=d.timezone.utc).timestamp()); print(d.datetime.fromtimestamp(
  // s - s % R, d.timezone.utc))".
  const char* first;
  std::size_t records;
};

const RateCase kCases[] = {
    {"7000", "2026-12-17 08:10:00.00", 2},   // 6600 s before the start, 10:06:40 follows
    {"20000", "2026-12-17 09:33:20.00", 1},  // 1600 s before, the next (15:06:40) after the end
    {"1e9", "", 0},                          // 2001-09-09: 25 years before the start
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace

TEST(TimeTriggerRunIn, TheLastTriggerBeforeTheStartStaysWithinTheSurveysLength) {
  TempDir home;
  const fs::path project = home.path() / "project";
  ASSERT_TRUE(MakeSampleProject(home.path(), project));
  const std::string base = ReadFile(project / "Layouts" / "SampleExport.xml");
  const std::string from = "UpdateRate=\"1.00\"";
  const std::size_t at = base.find(from);
  ASSERT_NE(at, std::string::npos) << "the sample layout's time trigger";
  for (const RateCase& c : kCases) {
    SCOPED_TRACE(c.rate);
    const fs::path exported = project / "Export";
    fs::remove_all(exported);
    fs::create_directories(exported);
    std::string text = base;
    text.replace(at, from.size(), std::string("UpdateRate=\"") + c.rate + "\"");
    const fs::path layout = project / "Layouts" / "Rate.xml";
    std::ofstream(layout, std::ios::binary) << text;
    std::string err;
    ASSERT_EQ(RunTarnik({layout.string(), (project / "Database" / "Sample.db").string()}, home.path(), &err), 0)
        << err;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(exported)) files.push_back(entry.path());
    const bool warned = err.find("the output gets no trigger in the survey") != std::string::npos;
    if (c.records == 0) {
      EXPECT_TRUE(files.empty());
      EXPECT_TRUE(warned) << err;
      continue;
    }
    EXPECT_FALSE(warned) << err;
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::string> lines = LinesOf(ReadFile(files.front()));
    ASSERT_EQ(lines.size(), c.records) << ReadFile(files.front());
    // $KVPOS,<time>,...
    const std::size_t comma = lines.front().find(',');
    ASSERT_NE(comma, std::string::npos) << lines.front();
    EXPECT_EQ(lines.front().substr(comma + 1, lines.front().find(',', comma + 1) - comma - 1), c.first)
        << lines.front();
  }
}
