// The output file name kept from one trigger to the next: the name it
// gives is the one built afresh, for every kind of time code, across
// minute, hour and day boundaries (times that round up into the next
// second too) and when a name or counter changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "layout/CQOutput.h"
#include "programs/export/engine/OutputNameCache.h"

namespace {

CKVETime At(std::int32_t day, double seconds) { return CKVETime::FromTimeRecord(TimeRecord{day, 0, seconds}); }

TEST(OutputNameCache, PeriodOfEachKindOfPattern) {
  using P = OutputNameCache::Period;
  const std::pair<const char*, P> cases[] = {
      {"#S_track.kml", P::Fixed}, {"a%", P::Fixed},           {"#S_%Y%m%d.txt", P::Day}, {"%y-%j_%a.txt", P::Day},
      {"%x.txt", P::Day},         {"%Y%m%d_%H.txt", P::Hour}, {"%I%p.txt", P::Hour},     {"%d_%H%M.txt", P::Minute},
      {"%R.txt", P::Minute},      {"%S.txt", P::Every},       {"%T.txt", P::Every},      {"%%Y_%d.txt", P::Every},
      {"%#d.txt", P::Every},      {"%s.txt", P::Every},       {"%Ey.txt", P::Every},
  };
  for (const auto& [pattern, period] : cases) EXPECT_EQ(OutputNameCache::PatternPeriod(pattern), period) << pattern;
}

TEST(OutputNameCache, GivesTheNameBuiltAfresh) {
  const char* patterns[] = {"#S_%Y%m%d.txt", "%Y-%j_%H.txt", "%d_%H%M_#T.txt", "%y%m%d_%p.log", "#S_%T.txt",
                            "#L_#Q_#C.txt",  "%S.txt",       "%%Y_%d.txt",     "#X_%M.txt"};
  // Across the end of a day, with times that round into the next second,
  // minute, hour and day.
  std::vector<CKVETime> times;
  for (int k = 0; k < 400; ++k) times.push_back(At(61391, 86280.0 + 0.3337 * k));
  for (double s : {59.9996, 3599.9996, 86399.9996, 86399.9994}) times.push_back(At(61391, s));
  // Back to the day before and on again: a day's name is kept by its number.
  for (const auto& [day, s] : {std::pair{61390, 100.0}, {61392, 5.0}, {61390, 86398.5}, {61390, 86399.9997}, {61391, 1.0}})
    times.push_back(At(day, s));
  times.push_back(CKVETime());
  const std::string project = "Project", database = "/data/Line A.db", line = "Main", layout = "/l/Sample.xml",
                    job = "J-7";
  for (const char* pattern : patterns) {
    CQOutput cached, fresh;
    cached.fileNamePattern = fresh.fileNamePattern = pattern;
    cached.folder = fresh.folder = "/out";
    OutputNameCache cache;
    for (std::size_t i = 0; i < times.size(); ++i) {
      // The source and the counters change now and then.
      const std::string source = i < 200 ? "Time" : "DGNSS";
      const std::int32_t sequence = i < 300 ? 1 : 2, counter = static_cast<std::int32_t>(i / 150);
      const std::string& got = cache.Build(cached, times[i], {project, database, line, layout, source, job, sequence, counter});
      const std::string want = fresh.BuildFileName(times[i], project, "Line A", line, "Sample", source, sequence, counter, job);
      ASSERT_EQ(got, want) << pattern << " at " << i;
      ASSERT_EQ(cached.outputPath, fresh.outputPath) << pattern << " at " << i;
    }
  }
}

}  // namespace

// With a stamp that changes whenever a text changes (and now and then when
// none does), the name is the one built afresh: a text is looked at again
// after its stamp changed, and a name held under one stamp is kept under
// the next when its texts are the same.
TEST(OutputNameCache, StampedTextsGiveTheNameBuiltAfresh) {
  const char* patterns[] = {"#S_#L_%Y%m%d.txt", "#P_#T_#J_%H.txt", "#X_#Q_#C.txt", "#L.txt"};
  struct Texts {
    std::string project, database, line, layout, source, job;
  };
  // Each row holds from its record on; the stamp changes at every row.
  const std::pair<std::size_t, Texts> rows[] = {
      {0, {"Project", "/data/Line A.db", "Main", "/l/Sample.xml", "Time", "J-7"}},
      {40, {"Project", "/data/Line A.db", "Main", "/l/Sample.xml", "Time", "J-7"}},  // no text changed
      {80, {"Project", "/data/Line B.db", "Main", "/l/Sample.xml", "Time", "J-7"}},
      {120, {"Project", "/data/Line B.db", "Cross", "/l/Sample.xml", "Time", "J-7"}},
      {160, {"Other", "/data/Line B.db", "Cross", "/l/Sample.xml", "DGNSS", "J-8"}},
      {200, {"Other", "/data/Line B.db", "Cross", "/l/Other.xml", "DGNSS", "J-8"}},
  };
  for (const char* pattern : patterns) {
    CQOutput cached, fresh;
    cached.fileNamePattern = fresh.fileNamePattern = pattern;
    cached.folder = fresh.folder = "/out";
    OutputNameCache cache;
    std::size_t row = 0;
    for (std::size_t i = 0; i < 240; ++i) {
      while (row + 1 < std::size(rows) && rows[row + 1].first <= i) ++row;
      const Texts& t = rows[row].second;
      const CKVETime time = At(61391, 3000.0 + 61.0 * static_cast<double>(i));
      const std::int32_t sequence = 1, counter = static_cast<std::int32_t>(i / 100);
      const std::string& got = cache.Build(
          cached, time, {t.project, t.database, t.line, t.layout, t.source, t.job, sequence, counter, 10 + row});
      const std::string want = fresh.BuildFileName(time, t.project, std::filesystem::path(t.database).stem().string(),
                                                   t.line, std::filesystem::path(t.layout).stem().string(), t.source,
                                                   sequence, counter, t.job);
      ASSERT_EQ(got, want) << pattern << " at " << i;
      ASSERT_EQ(cached.outputPath, fresh.outputPath) << pattern << " at " << i;
    }
  }
}
