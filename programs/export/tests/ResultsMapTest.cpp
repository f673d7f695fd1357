#include <gtest/gtest.h>

#include "core/TimeTexts.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CResDbMap.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/ResultContainers.h"

using namespace export_test;

namespace {

struct Fixture {
  CResAdjList adjustments;
  CResNodeList nodes;
  CResDbMap map;
  Fixture(const std::filesystem::path& path) {
    adjustments.FindOrAdd(3)->nFirst = 0;
    nodes.FindOrAdd(3, 7)->nFirst = 0;
    EXPECT_TRUE(map.Open(path.string())) << map.GetLastError();
    map.SetLists(&adjustments, &nodes);
  }
};

CQTrigger Trigger(double seconds, double before, double after) {
  CQTrigger t(At(seconds), 0);
  t.windowBefore = before;
  t.windowAfter = after;
  return t;
}

double TimeOf(const CResDb* c) { return ResultRecordTime(c->record).Seconds(); }

}  // namespace

TEST(ResultsMap, NearestRecordWithinTheTriggerWindows) {
  TempDir dir;
  struct Case {
    std::vector<double> records;
    double expected;  // -1: none
  };
  // Trigger at 10 s with windows of 0.5 s.
  const Case cases[] = {{{9.8, 10.4}, 9.8}, {{9.4, 10.6}, -1}, {{9.7, 10.3}, 10.3}};
  for (const Case& c : cases) {
    WriteResults(dir / "r.res", c.records);
    Fixture f(dir / "r.res");
    ASSERT_NE(f.map.AddNodeCursor(0, 1, 3, 7), nullptr);
    ASSERT_NE(f.map.AddAdjustmentCursor(0, 1, 3), nullptr);
    const CResDb* node = f.map.FindNearestNodeRecord(Trigger(10, 0.5, 0.5), 1, 3, 7);
    const CResDb* adjustment = f.map.FindNearestAdjustmentRecord(Trigger(10, 0.5, 0.5), 1, 3);
    if (c.expected < 0) {
      EXPECT_EQ(node, nullptr);
      EXPECT_EQ(adjustment, nullptr);
    } else {
      ASSERT_NE(node, nullptr);
      ASSERT_NE(adjustment, nullptr);
      EXPECT_NEAR(TimeOf(node), c.expected, 1e-3);
      EXPECT_NEAR(TimeOf(adjustment), c.expected, 1e-3);
    }
  }
}

TEST(ResultsMap, CursorsNeedBothListsAndAKnownChain) {
  TempDir dir;
  WriteResults(dir / "r.res", {1, 2});
  Fixture f(dir / "r.res");
  EXPECT_EQ(f.map.AddNodeCursor(0, 1, 3, 8), nullptr);
  EXPECT_EQ(f.map.AddNodeCursor(0, 1, 0, 7), nullptr);
  EXPECT_EQ(f.map.AddAdjustmentCursor(0, 1, 4), nullptr);
  CResAdjList noAdjustments;
  f.map.SetLists(&noAdjustments, &f.nodes);
  EXPECT_EQ(f.map.AddNodeCursor(0, 1, 3, 7), nullptr);
  EXPECT_EQ(f.map.FindNearestNodeRecord(Trigger(1, 1, 1), 9, 3, 7), nullptr);
  CResDbMap closed;
  EXPECT_FALSE(closed.Open((dir / "missing.res").string()));
  EXPECT_NE(closed.GetLastError().find("missing.res"), std::string::npos);
}

TEST(ResultsMap, NodeUpdatesByCountAndByDistance) {
  TempDir dir;
  WriteResults(dir / "r.res", {1, 2, 3, 4, 5, 6, 7});
  Fixture f(dir / "r.res");
  std::vector<CKVETime> times;
  ASSERT_TRUE(f.map.CollectNodeUpdateTimes(0, 3, 7, 2.9, times, false));  // 2.9 counts as 2
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[1].Seconds(), 3, 1e-3);
  // Positions 10 m apart: every 25 m takes the records at 30, 60 m.
  ASSERT_TRUE(f.map.CollectNodeUpdateTimes(0, 3, 7, 25, times, true));
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0].Seconds(), 4, 1e-3);
  EXPECT_FALSE(f.map.CollectNodeUpdateTimes(0, 3, 7, 0, times, false));
}

TEST(ResultsMap, ALoopingNodeChainEnds) {
  TempDir dir;
  WriteResults(dir / "r.res", {1, 2, 3, 4});
  {
    CKVEFile f;
    f.Open(dir / "r.res", CKVEFile::modeReadWrite);
    ASSERT_TRUE(f.SeekBlock(16));
    KveBlockHeader h;
    f.ReadBlockHeader(h);
    f.ReadBlockHeader(h);  // the node events
    f.Seek(f.GetPosition() + 176);
    f.WriteValue(std::int32_t{176});  // record 2 links to itself
  }
  Fixture f(dir / "r.res");
  std::vector<CKVETime> times;
  EXPECT_TRUE(f.map.CollectNodeUpdateTimes(0, 3, 7, 1, times, false));
  EXPECT_EQ(times.size(), 2u);
  f.map.AddNodeCursor(0, 1, 3, 7);
  EXPECT_EQ(f.map.FindNearestNodeRecord(Trigger(3.9, 0.5, 0.5), 1, 3, 7), nullptr);
}
