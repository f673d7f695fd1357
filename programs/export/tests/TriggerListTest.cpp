/*
 * Checks how SortAndSetWindows orders a trigger list, drops repeats and sets the window on both
 * sides of each trigger, and which times TimeTriggerTimes gives. Triggers are appended in any
 * order with their layout's index; order and windows hold only after the call. At puts its times
 * on one day, so seconds of the day are enough to compare them.
 */
#include <gtest/gtest.h>

#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/TriggerGeneration.h"

namespace {

CKVETime At(double secondsOfDay) { return CKVETime::FromTimeRecord(TimeRecord{60000, 0, secondsOfDay}); }

}  // namespace

TEST(TriggerList, WindowsReachHalfwayToTheNeighboursOfTheSameLayout) {
  CQTriggerList list;
  for (double s : {18.0, 10.0, 12.0}) list.emplace_back(At(s), 0);
  list.emplace_back(At(11.0), 1);  // another layout: its own windows
  list.emplace_back(At(10.0), 0);  // a repeat of (10 s, layout 0)
  list.SortAndSetWindows();
  ASSERT_EQ(list.size(), 4u);
  struct Expected {
    double time;
    int index;
    double before, after;
  };
  // The first and last trigger of a layout use their one neighbour for both sides: 10 s gets (12 -
  // 10) / 2 = 1 twice, 18 s gets 3 twice. Layout 1 has a single trigger, so its windows stay 0.
  const Expected expected[] = {{10, 0, 1, 1}, {11, 1, 0, 0}, {12, 0, 1, 3}, {18, 0, 3, 3}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(list[i].Seconds(), expected[i].time) << i;
    EXPECT_EQ(list[i].exportIndex, expected[i].index) << i;
    EXPECT_DOUBLE_EQ(list[i].windowBefore, expected[i].before) << i;
    EXPECT_DOUBLE_EQ(list[i].windowAfter, expected[i].after) << i;
  }
}

TEST(TriggerList, EqualTimesOrderByLayoutAndInvalidTimesSortAs1970) {
  CQTriggerList list;
  list.emplace_back(At(5), 2);
  list.emplace_back(At(5), 1);
  // Never given a time, so it sorts ahead of both triggers despite its higher layout index.
  CQTrigger invalid;
  invalid.exportIndex = 3;
  list.push_back(invalid);
  list.SortAndSetWindows();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].exportIndex, 3);
  EXPECT_EQ(list[1].exportIndex, 1);
  EXPECT_EQ(list[2].exportIndex, 2);
  CQTriggerList one;
  one.emplace_back(At(5), 0);
  // With no neighbour to measure to, a window set beforehand is left alone.
  one[0].windowAfter = 7;
  one.SortAndSetWindows();
  EXPECT_DOUBLE_EQ(one[0].windowAfter, 7);
  EXPECT_EQ(one.GetSourceName(0), "");
}

TEST(TimeTriggers, FallOnMultiplesOfTheIntervalSince1970) {
  // 10 s over 12:00:03.4 to 12:00:31 gives :00 :10 :20 :30.
  const auto times = TimeTriggerTimes(At(43203.4), At(43231.0), 10.0);
  ASSERT_EQ(times.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(times[i].Seconds(), 43200.0 + 10.0 * i);
  // Half a second has no whole part: no alignment, from the whole second.
  const auto half = TimeTriggerTimes(At(43203.4), At(43205.0), 0.5);
  ASSERT_EQ(half.size(), 5u);
  EXPECT_DOUBLE_EQ(half.front().Seconds(), 43203.0);
  EXPECT_DOUBLE_EQ(half.back().Seconds(), 43205.0);
  EXPECT_TRUE(TimeTriggerTimes(At(1), At(5), 0).empty());
}
