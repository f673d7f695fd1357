// Ping triggers: every n-th ping, and pings by distance along the line in
// either KP direction with the interval's own rounding.
#include <gtest/gtest.h>

#include <fstream>

#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/engine/PingTriggers.h"
#include "programs/export/engine/TriggerGeneration.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
using Kve::Export::PingAt;

namespace {

// Flattens times to plain seconds, so that a result can be compared with a literal list in a
// single expectation.
std::vector<double> SecondsOf(const std::vector<CKVETime>& times) {
  std::vector<double> s;
  for (const CKVETime& t : times) s.push_back(t.Seconds());
  return s;
}

}  // namespace

// The decimals are those needed to write the interval exactly: 0.125 needs three, while 10.0 needs
// none.
TEST(PingTriggers, DecimalsOfTheInterval) {
  const std::pair<double, int> cases[] = {{1.0, 0}, {2.5, 1}, {0.25, 2}, {0.125, 3}, {10.0, 0}};
  for (const auto& [interval, decimals] : cases) EXPECT_EQ(Kve::Export::DistanceDecimals(interval), decimals) << interval;
}

TEST(PingTriggers, FirstAndEveryNthPing) {
  std::vector<PingAt> pings;
  // Ping i is stamped with second i, so the seconds that come back are also the indices of the
  // pings taken.
  for (int i = 0; i < 7; ++i) pings.push_back({At(i), 0, 0});
  EXPECT_EQ(SecondsOf(Kve::Export::PingTimesByCount(pings, 3)), (std::vector<double>{0, 3, 6}));
  EXPECT_EQ(Kve::Export::PingTimesByCount(pings, 1).size(), 7u);
  // An interval of 0 selects no ping at all, in contrast to 1, which selects all seven.
  EXPECT_TRUE(Kve::Export::PingTimesByCount(pings, 0).empty());
}

TEST(PingTriggers, ByDistanceInBothKpDirections) {
  struct Case {
    const char* name;
    std::vector<double> kps;
    double interval;
    std::vector<double> expected;  // ping indices as seconds
    bool decreasing;
  };
  // The first ping is taken and sets the start of the count. Increasing: 0.04 rounds to 0.0, so
  // the marks are 0, 2.5 and 5.0; KP 2.4 falls short, 2.6 (second 4) passes the second mark and
  // 5.1 (second 5) the third. Decreasing: from 10.0 the marks are 7.5 and 5.0, passed by 7.4 and
  // met by 5.0 itself.
  const Case cases[] = {
      {"increasing, first KP rounded to one decimal", {0.04, 1.0, 2.4, 2.6, 5.1}, 2.5, {1, 4, 5}, false},
      {"decreasing counts down", {10.0, 8.9, 7.6, 7.4, 5.0}, 2.5, {1, 4, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ping 0 has no valid time and is never taken; pings i + 1 follow.
    std::vector<CKVETime> times{CKVETime()};
    // Ping 0 repeats the first real KP, which keeps both lists the same length and leaves its
    // invalid time as the only reason to skip it.
    std::vector<double> kps{c.kps.front()};
    for (std::size_t i = 0; i < c.kps.size(); ++i) {
      times.push_back(At(static_cast<double>(i + 1)));
      kps.push_back(c.kps[i]);
    }
    // Starts as the opposite of the expected direction, so the check after the call passes only if
    // the call has set it.
    bool decreasing = !c.decreasing;
    EXPECT_EQ(SecondsOf(Kve::Export::PingTimesByDistance(times, kps, c.interval, decreasing)), c.expected);
    EXPECT_EQ(decreasing, c.decreasing);
  }
}

TEST(PingTriggers, UnreadableFileGivesNothing) {
  TempDir dir;
  std::ofstream(dir / "x.ywd") << "not a point-data file";
  Kve::Export::PingFile file;
  EXPECT_FALSE(Kve::Export::ReadPingFile((dir / "x.ywd").string(), file));
  EXPECT_FALSE(Kve::Export::ReadPingFile((dir / "missing.ywd").string(), file));
  EXPECT_TRUE(file.pings.empty());
}

TEST(PingTriggers, PingsOfAPointDataFileBySystem) {
  TempDir dir;
  const std::string path = (dir / "Line1.ywd").string();
  ASSERT_EQ(PointDataTest::WriteSyntheticYwd(path), 60);
  Kve::Export::PingFile file;
  ASSERT_TRUE(Kve::Export::ReadPingFile(path, file));
  ASSERT_EQ(file.systems.size(), 3u);  // one entry per transducer
  EXPECT_EQ(file.systems.front().name, "System 1");
  // The 40 pings here and the 20 of system 2 add up to the 60 written.
  ASSERT_EQ(file.pings[1].size(), 40u);
  const std::vector<PingAt>& second = file.pings[2];
  ASSERT_EQ(second.size(), 20u);
  EXPECT_NEAR(second[3].x, 1006.0, 1e-6);
  EXPECT_NEAR(second[3].y, 5200.0, 1e-6);
  // Of 20 pings, those at indices 0, 5, 10 and 15 are taken.
  EXPECT_EQ(Kve::Export::PingTimesByCount(second, 5).size(), 4u);
}

// A point-data file without a line of its own measures its pings along the
// session's first survey line.
TEST(PingTriggers, ByDistanceAlongTheSessionLineWhenTheFileHasNone) {
  TempDir dir;
  const std::string path = (dir / "Line1.ywd").string();
  ASSERT_EQ(PointDataTest::WriteSyntheticYwd(path), 60);
  Kve::Export::PingFile file;
  ASSERT_TRUE(Kve::Export::ReadPingFile(path, file));
  // The session line is only used when the file brings no line, so this has to hold for the cases
  // below to mean anything.
  ASSERT_EQ(file.line.GetSectionCount(), 0u);
  for (bool withSessionLine : {false, true}) {
    SCOPED_TRACE(withSessionLine);
    CRynexExportList list;
    auto object = std::make_unique<CRynexExport>();
    object->Output().triggerKind = 6;
    // The ids and the update modes are parallel lists: entry 0 of each belongs to system 1. By
    // distance, the update rate is the spacing along the line.
    object->Output().systemIds = {1};
    object->Output().systemUpdates = {0};  // by distance
    object->Output().updateRate = 10.0;
    list.Add(std::move(object));
    std::vector<CSurveyLine> lines(10);
    // System 1 pings every 2 m eastwards from (1000, 5100) to (1038, 5100).
    if (withSessionLine) lines[0].SetSingleSection(1000, 5100, 0, 1100, 5100, 0, 0, 100, 0, 0, 0);
    // The session holds a pointer to the lines, so they must outlive the building of the triggers.
    SessionBinding session;
    session.surveyLines = &lines;
    list.BindSession(session);
    Kve::Export::CBatch batch;
    batch.pointDataFile.path = path;
    CQTriggerList triggers;
    ASSERT_TRUE(BuildTriggers(list, batch, {false}, triggers, nullptr, nullptr, nullptr));
    // The last ping lies at KP 38, short of the next mark at 40. Without a session line there is
    // no KP to measure, hence no trigger.
    EXPECT_EQ(triggers.size(), withSessionLine ? 4u : 0u);  // KP 0, 10, 20, 30
  }
}
