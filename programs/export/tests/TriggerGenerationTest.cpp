/*
 * Checks how BuildTriggers turns a list of layouts and a batch's survey period into one trigger
 * list, and which times TimeTriggerTimes gives for an interval. The layouts are made in memory
 * with a trigger kind: 0 for time, 1 for fixes, 2 for a system, 3 for a node. A layout's position
 * in the list becomes the exportIndex of its triggers and the index for GetSourceName. In these
 * tests a confirmed stop makes BuildTriggers return false, while a layout without triggers or with
 * an unknown source still gives true.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "programs/export/engine/CDiaProgress.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/engine/TriggerGeneration.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;

namespace {

std::unique_ptr<CRynexExport> TimeLayout(double interval) {
  auto object = std::make_unique<CRynexExport>();
  object->Output().triggerKind = 0;
  object->Output().updateRate = interval;
  return object;
}

// Answers the stop question from the untyped pointer handed to BuildTriggers, which must point to
// a bool that outlives the call.
bool Stop(void* answer) { return *static_cast<bool*>(answer); }

}  // namespace

TEST(TriggerGeneration, TimeTriggersSkipTheRunInButKeepTheLastTimeBeforeTheStart) {
  CRynexExportList list;
  list.Add(TimeLayout(10));
  list.Add(TimeLayout(0));  // no interval: no triggers
  Kve::Export::CBatch batch;
  batch.databaseFile.start = At(43203.4);
  batch.databaseFile.end = At(43231.0);
  CQTriggerList triggers;
  ASSERT_TRUE(BuildTriggers(list, batch, {true}, triggers, nullptr, nullptr, nullptr));
  // 43200 is the last multiple of ten before the start at 43203.4 and 43230 the last before the
  // end, which makes four; the layout without an interval adds none.
  ASSERT_EQ(triggers.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(triggers[i].Seconds(), 43200.0 + 10.0 * i);
    EXPECT_EQ(triggers[i].exportIndex, 0);
  }
  EXPECT_DOUBLE_EQ(triggers[1].windowBefore, 5);
  EXPECT_EQ(triggers.GetSourceName(0), "Time");
  // With the run-in: the start moves back by the run-in, all times kept.
  batch.runInSeconds = 15;
  CQTriggerList withRunIn;
  ASSERT_TRUE(BuildTriggers(list, batch, {false}, withRunIn, nullptr, nullptr, nullptr));
  // The start moves to 43203.4 - 15 = 43188.4, and the last multiple of ten before that is 43180.
  ASSERT_EQ(withRunIn.size(), 6u);  // 43180 to 43230
  EXPECT_DOUBLE_EQ(withRunIn.front().Seconds(), 43180.0);
}

TEST(TriggerGeneration, AConfirmedStopDiscardsTheTriggers) {
  CRynexExportList list;
  list.Add(TimeLayout(1));
  Kve::Export::CBatch batch;
  batch.databaseFile.start = At(0);
  batch.databaseFile.end = At(100);
  CDiaProgress progress;
  bool answer = false;
  CQTriggerList triggers;
  progress.OnCancel();
  ASSERT_TRUE(BuildTriggers(list, batch, {true}, triggers, &progress, &Stop, &answer));  // "Cancel": go on
  // Both ends count, so one-second steps from 0 to 100 give 101 triggers: the refused stop lost
  // none.
  EXPECT_EQ(triggers.size(), 101u);
  answer = true;
  progress.OnCancel();
  CQTriggerList stopped;
  EXPECT_FALSE(BuildTriggers(list, batch, {true}, stopped, &progress, &Stop, &answer));
  EXPECT_TRUE(stopped.empty());
  EXPECT_EQ(progress.Lines().front(), "\tAnalyzing\t...");
}

TEST(TriggerGeneration, UnknownTriggerSystemsAndNodesAreNamedInTheLog) {
  CRynexExportList list;
  auto system = std::make_unique<CRynexExport>();
  system->Output().triggerKind = 2;
  system->Output().systemIds = {7};
  system->Output().systemUpdates = {1};
  list.Add(std::move(system));
  auto node = std::make_unique<CRynexExport>();
  node->Output().triggerKind = 3;
  node->Output().nodeId = 9;
  list.Add(std::move(node));
  Kve::Export::CBatch batch;
  CDiaProgress progress;
  CQTriggerList triggers;
  // The batch is left at its defaults, so neither system 7 nor node 9 can be found. The build
  // still succeeds; the log and the source names tell what was missing.
  ASSERT_TRUE(BuildTriggers(list, batch, {true}, triggers, &progress, nullptr, nullptr));
  EXPECT_TRUE(triggers.empty());
  EXPECT_EQ(triggers.GetSourceName(0), "Trigger System Unknown");
  EXPECT_EQ(triggers.GetSourceName(1), "Trigger Node Unknown");
  const auto& lines = progress.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tERROR:\tTriggering system not defined in database"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tERROR:\tTrigger node not defined in database (the layout's NodeId1 is 9)"), lines.end());
}

// Whole-second intervals fall on their multiples since 1970; an interval
// under a second starts at the start's whole second.
TEST(TriggerGeneration, TimeTriggersOnIntervalMultiples) {
  struct Case {
    double start, end, interval, first;
    std::size_t count;
  };
  // A step falling on the end counts: 60 s gives 43200, 43260, 43320 and 43380. Where start and
  // end lie between two steps, as in the last case, the time before the start is the only one.
  const Case cases[] = {
      {43203.4, 43231.0, 10, 43200.0, 4},
      {43203.4, 43205.0, 0.5, 43203.0, 5},
      {43259.0, 43380.0, 60, 43200.0, 4},
      {43203.4, 43300.0, 7, 43199.0, 15},  // 1970 + 1677326396 s is a multiple of 7
      {43203.4, 43203.9, 10, 43200.0, 1},
  };
  for (const Case& c : cases) {
    const std::vector<CKVETime> times = TimeTriggerTimes(At(c.start), At(c.end), c.interval);
    ASSERT_EQ(times.size(), c.count) << c.interval;
    EXPECT_DOUBLE_EQ(times.front().Seconds(), c.first) << c.interval;
    for (std::size_t i = 0; i < times.size(); ++i) {
      EXPECT_NEAR(times[i].Seconds(), c.first + c.interval * static_cast<double>(i), 1e-6) << c.interval;
      if (c.interval >= 1) {
        // 40587 is the Modified Julian Date of 1970-01-01, so this gives seconds since 1970.
        // Intervals under a second are left out because they are not aligned to multiples.
        const double unix = (static_cast<double>(times[i].Day()) - 40587.0) * 86400.0 + times[i].Seconds();
        EXPECT_NEAR(std::fmod(unix, c.interval), 0.0, 1e-6) << c.interval;
      }
    }
  }
}

// A fix layout whose first update code is 0 takes no fix at all.
TEST(TriggerGeneration, AFixLayoutWithUpdateCodeZeroGetsNoTriggers) {
  CRynexExportList list;
  auto object = std::make_unique<CRynexExport>();
  object->Output().triggerKind = 1;
  object->Output().systemUpdates = {0};
  list.Add(std::move(object));
  Kve::Export::CBatch batch;
  batch.databaseFile.start = At(43200);
  batch.databaseFile.end = At(43300);
  CQTriggerList triggers;
  ASSERT_TRUE(BuildTriggers(list, batch, {true}, triggers, nullptr, nullptr, nullptr));
  EXPECT_TRUE(triggers.empty());
  // The layout keeps its source name although no trigger refers to it.
  EXPECT_EQ(triggers.GetSourceName(0), "Fix");
}
