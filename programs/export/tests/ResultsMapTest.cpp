/*
 * Writes small results files with records at known times and checks which record the map picks for
 * a trigger time. A fixture opens such a file and hands the map its two lists; a test then adds
 * cursors and searches with triggers, or collects update times straight from the chain. A cursor
 * keeps its place between searches, so the order of triggers within one fixture matters, and a
 * test that needs a fresh start builds a new fixture. Two tests overwrite a link inside the file
 * to see that a broken chain ends the walk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/TimeTexts.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CResDbMap.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/ResultContainers.h"

using namespace export_test;

namespace {

// Holds the lists together with the map because the map is given their addresses. The map is
// declared last and so is destroyed first, while the lists still exist.
struct Fixture {
  CResAdjList adjustments;
  CResNodeList nodes;
  CResDbMap map;
  Fixture(const std::filesystem::path& path) {
    // One adjustment chain (3) and one node chain (3, 7) are known, both starting at 0. The tests
    // must use these numbers to get a cursor; any others stand for an unknown chain.
    adjustments.FindOrAdd(3)->nFirst = 0;
    nodes.FindOrAdd(3, 7)->nFirst = 0;
    // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(map.Open(path.string())) << map.GetLastError();
    map.SetLists(&adjustments, &nodes);
  }
};

// Both windows are in seconds and may differ, though the tests here pass equal ones.
CQTrigger Trigger(double seconds, double before, double after) {
  CQTrigger t(At(seconds), 0);
  t.windowBefore = before;
  t.windowAfter = after;
  return t;
}

// The argument must not be null, so callers check the search's answer first.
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
  // Node 8 is not in the node list, and neither is the pair 0 and 7; adjustment 4 is missing from
  // the other list.
  EXPECT_EQ(f.map.AddNodeCursor(0, 1, 3, 8), nullptr);
  EXPECT_EQ(f.map.AddNodeCursor(0, 1, 0, 7), nullptr);
  EXPECT_EQ(f.map.AddAdjustmentCursor(0, 1, 4), nullptr);
  // The node list still knows 3 and 7 here, so the refusal comes from the empty adjustment list
  // alone.
  CResAdjList noAdjustments;
  f.map.SetLists(&noAdjustments, &f.nodes);
  EXPECT_EQ(f.map.AddNodeCursor(0, 1, 3, 7), nullptr);
  // No cursor was added under number 9, and the search answers with null.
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
  // A step of 2 takes the records at 1, 3, 5 and 7 s: four times, the second of them 3 s.
  ASSERT_TRUE(f.map.CollectNodeUpdateTimes(0, 3, 7, 2.9, times, false));  // 2.9 counts as 2
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[1].Seconds(), 3, 1e-3);
  // Positions 10 m apart: every 25 m takes the records at 30, 60 m.
  ASSERT_TRUE(f.map.CollectNodeUpdateTimes(0, 3, 7, 25, times, true));
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0].Seconds(), 4, 1e-3);
  // A step of zero would never advance, and the call reports it with false.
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
    // Read straight after the first header, with no seek between, which needs a first block
    // without payload.
    f.ReadBlockHeader(h);  // the node events
    // A node record takes 176 bytes and begins with its link, a position in the payload; this is
    // the link of the second record.
    f.Seek(f.GetPosition() + 176);
    f.WriteValue(std::int32_t{176});  // record 2 links to itself
  }
  Fixture f(dir / "r.res");
  std::vector<CKVETime> times;
  EXPECT_TRUE(f.map.CollectNodeUpdateTimes(0, 3, 7, 1, times, false));
  // Records 1 and 2 are collected once each; the walk stops at the link that does not lead
  // forward.
  EXPECT_EQ(times.size(), 2u);
  f.map.AddNodeCursor(0, 1, 3, 7);
  // In an undamaged chain the record at 4 s would be 0.1 s away. Here it cannot be reached, and
  // record 2 is 1.9 s away.
  EXPECT_EQ(f.map.FindNearestNodeRecord(Trigger(3.9, 0.5, 0.5), 1, 3, 7), nullptr);
}

TEST(ResultsMap, TiesAndTheRecordPassedLast) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<double> records;
    std::vector<double> triggers;  // windows of 0.6 s
    double node, adjustment;       // the last trigger's record; -1: none
  };
  const Case cases[] = {
      {"equal distance: the later record", {9.5, 10.5}, {10}, 10.5, 10.5},
      {"after the chain's last record", {9, 10}, {10.3}, 10, 10},
      // Triggered again at the time of the record chosen last: the
      // adjustment stream takes it again, the node stream moves past it.
      {"at the record passed last", {9, 10, 11}, {9, 9}, -1, 9},
  };
  for (const Case& c : cases) {
    WriteResults(dir / "r.res", c.records);
    Fixture f(dir / "r.res");
    f.map.AddNodeCursor(0, 1, 3, 7);
    f.map.AddAdjustmentCursor(0, 1, 3);
    const CResDb *node = nullptr, *adjustment = nullptr;
    // Each trigger overwrites the answers of the one before, so only the last is compared; the
    // earlier ones serve to move the cursors.
    for (double t : c.triggers) {
      node = f.map.FindNearestNodeRecord(Trigger(t, 0.6, 0.6), 1, 3, 7);
      adjustment = f.map.FindNearestAdjustmentRecord(Trigger(t, 0.6, 0.6), 1, 3);
    }
    for (const auto& [found, expected] : {std::pair{node, c.node}, std::pair{adjustment, c.adjustment}}) {
      if (expected < 0) {
        EXPECT_EQ(found, nullptr) << c.name;
      } else {
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_NEAR(TimeOf(found), expected, 1e-3) << c.name;
      }
    }
  }
}

TEST(ResultsMap, TheRecordAtOrBeforeTheTrigger) {
  TempDir dir;
  WriteResults(dir / "r.res", {10, 11, 12});
  Fixture f(dir / "r.res");
  ASSERT_NE(f.map.AddNodeCursor(0, 1, 3, 7), nullptr);
  struct Step {
    double trigger, expected;  // -1: none
  };
  // Before the chain's first record there is none; after its last, the last.
  const Step steps[] = {{9.5, -1}, {10.5, 10}, {11, 11}, {12, 12}, {13, 12}};
  for (const Step& s : steps) {
    const CResDb* found = f.map.FindNodeRecordAtOrBefore(Trigger(s.trigger, 0.5, 0.5), 1, 3, 7);
    if (s.expected < 0) {
      EXPECT_EQ(found, nullptr) << s.trigger;
      continue;
    }
    ASSERT_NE(found, nullptr) << s.trigger;
    EXPECT_NEAR(TimeOf(found), s.expected, 1e-3) << s.trigger;
  }
}

// Triggers faster than the results, one cursor through them in time order:
// each search answers for its own trigger, whatever the searches before it
// chose or passed.
TEST(ResultsMap, EveryTriggerBetweenTwoResultsGetsItsOwnAnswer) {
  TempDir dir;
  WriteResults(dir / "r.res", {100, 110, 120});
  struct Search {
    const char* name;
    double window;  // before and after the trigger
    bool atOrBefore;
    // The record chosen at each trigger of kTriggers; -1: none.
    std::vector<double> expected;
  };
  // The times rise strictly, since a repeated time can give the node stream another answer. Each
  // list of expected records below runs parallel to this one and needs the same 13 entries.
  static const std::vector<double> kTriggers = {95,  100, 101, 102, 103, 104, 105, 106,
                                                107, 108, 109, 110, 125};
  const Search searches[] = {
      {"at or before", 0.5, true, {-1, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 110, 120}},
      // Windows wider than the records' spacing: the nearer record, the
      // later one at equal distance.
      {"nearest, wide windows", 20, false, {100, 100, 100, 100, 100, 100, 110, 110, 110, 110, 110, 110, 120}},
      {"nearest, windows of half a second", 0.5, false, {-1, 100, -1, -1, -1, -1, -1, -1, -1, -1, -1, 110, -1}},
      {"nearest, windows of 4.5 s", 4.5, false, {-1, 100, 100, 100, 100, 100, -1, 110, 110, 110, 110, 110, -1}},
  };
  for (const Search& search : searches) {
    // A new fixture for each search, so that no cursor starts where the previous search left it.
    Fixture f(dir / "r.res");
    ASSERT_NE(f.map.AddNodeCursor(0, 1, 3, 7), nullptr);
    ASSERT_NE(f.map.AddAdjustmentCursor(0, 1, 3), nullptr);
    for (std::size_t i = 0; i < kTriggers.size(); ++i) {
      const CQTrigger trigger = Trigger(kTriggers[i], search.window, search.window);
      std::vector<const CResDb*> found;
      if (search.atOrBefore) {
        found.push_back(f.map.FindNodeRecordAtOrBefore(trigger, 1, 3, 7));
      } else {
        found.push_back(f.map.FindNearestNodeRecord(trigger, 1, 3, 7));
        found.push_back(f.map.FindNearestAdjustmentRecord(trigger, 1, 3));
      }
      for (const CResDb* record : found) {
        if (search.expected[i] < 0) {
          EXPECT_EQ(record, nullptr) << search.name << " at " << kTriggers[i];
        } else if (record == nullptr) {
          // Counted as a failure without leaving the test, so the remaining triggers are still
          // tried and the null record is not read.
          ADD_FAILURE() << search.name << " at " << kTriggers[i] << ": none";
        } else {
          EXPECT_NEAR(TimeOf(record), search.expected[i], 1e-3) << search.name << " at " << kTriggers[i];
        }
      }
    }
  }
}

// A fresh cursor's first trigger lies after the chain's last record.
TEST(ResultsMap, AtOrBeforeAfterTheLastRecordIsTheLast) {
  TempDir dir;
  WriteResults(dir / "r.res", {100, 110, 120});
  Fixture f(dir / "r.res");
  ASSERT_NE(f.map.AddNodeCursor(0, 1, 3, 7), nullptr);
  // This single search has to pass all three records, with no earlier trigger to bring the cursor
  // forward.
  const CResDb* found = f.map.FindNodeRecordAtOrBefore(Trigger(125, 0.5, 0.5), 1, 3, 7);
  ASSERT_NE(found, nullptr);
  EXPECT_NEAR(TimeOf(found), 120, 1e-3);
}

TEST(ResultsMap, DamagedNodeChainsEndInsteadOfLoopingOrReadingPastThePayload) {
  TempDir dir;
  struct Case {
    const char* name;
    std::int32_t link;  // of the second record (at 176) in a payload of four
  };
  // The payload is 4 times 176, or 704 bytes. 100 lies before the record at 176, 200 inside it (it
  // ends at 352), 10000 beyond the payload, and at 604 a record would need bytes up to 780.
  const Case cases[] = {
      {"backward", 100}, {"into the record itself", 200}, {"past the payload", 10000}, {"without room for a record", 604}};
  for (const Case& c : cases) {
    WriteResults(dir / "r.res", {1, 2, 3, 4});
    {
      CKVEFile f;
      f.Open(dir / "r.res", CKVEFile::modeReadWrite);
      ASSERT_TRUE(f.SeekBlock(16));
      KveBlockHeader h;
      f.ReadBlockHeader(h);
      f.ReadBlockHeader(h);  // the node events
      f.Seek(f.GetPosition() + 176);
      f.WriteValue(c.link);
    }
    Fixture f(dir / "r.res");
    std::vector<CKVETime> times;
    EXPECT_TRUE(f.map.CollectNodeUpdateTimes(0, 3, 7, 1, times, false)) << c.name;
    EXPECT_EQ(times.size(), 2u) << c.name;
    f.map.AddNodeCursor(0, 1, 3, 7);
    EXPECT_EQ(f.map.FindNearestNodeRecord(Trigger(3.9, 0.5, 0.5), 1, 3, 7), nullptr) << c.name;
    f.map.AddNodeCursor(0, 1, 3, 7);
    // None is expected although record 2 lies before 3.9 s: a bad link gives no answer, whereas a
    // chain that ends properly gives its last record.
    EXPECT_EQ(f.map.FindNodeRecordAtOrBefore(Trigger(3.9, 0.5, 0.5), 1, 3, 7), nullptr) << c.name;
  }
}
