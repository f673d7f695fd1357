// The batch's triggers made one by one as the export asks for them,
// against the list held whole (sorted, repeats dropped, windows set):
// trigger for trigger the same, windows included, wherever every stream
// gives its times in order; a stream going back in time is told.
#include "programs/export/engine/TriggerPlan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "programs/export/engine/RawDataBlock.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;

namespace {

// Wraps the given times as they are, unsorted and with repeats, so a test can also hand over a
// stream that goes back in time. The times sit behind a shared pointer.
TimeStreamSpec HeldSpec(const std::vector<double>& seconds) {
  auto times = std::make_shared<std::vector<CKVETime>>();
  for (double s : seconds) times->push_back(At(s));
  TimeStreamSpec spec;
  spec.held = times;
  return spec;
}

// Describes the times by their ends and interval instead of listing them.
TimeStreamSpec StepSpec(double from, double to, double interval) {
  TimeStreamSpec spec;
  spec.kind = TimeStreamSpec::Kind::Step;
  spec.first = At(from);
  spec.last = At(to);
  spec.interval = interval;
  return spec;
}

// Runs one plan both ways and compares the results. The ASSERT macros leave only this function, so
// a caller that should stop at the first failure has to ask HasFatalFailure itself.
void ExpectMadeAsHeld(const TriggerPlan& plan, const std::string& what) {
  RawDataBlock block;
  CQTriggerList held;
  plan.Fill(block, held);
  // Starts as false so that the check below passes only if Count sets it.
  bool ordered = false;
  ASSERT_EQ(plan.Count(block, ordered), held.size()) << what;
  ASSERT_TRUE(ordered) << what;
  BatchTriggers made(plan, block);
  for (std::size_t i = 0; i < held.size(); ++i) {
    CQTrigger t;
    ASSERT_TRUE(made.Next(t)) << what << ", trigger " << i;
    EXPECT_EQ(CompareTriggers(t, held[i]), 0) << what << ", trigger " << i;
    // Compared exactly, without a tolerance: both ways must reach the same double. A window after
    // a trigger depends on the layout's next one, which a maker going one by one has to know
    // before it hands the trigger out.
    EXPECT_EQ(t.windowBefore, held[i].windowBefore) << what << ", trigger " << i;
    EXPECT_EQ(t.windowAfter, held[i].windowAfter) << what << ", trigger " << i;
  }
  // The made triggers must end where the held list does, with none left over.
  CQTrigger after;
  EXPECT_FALSE(made.Next(after)) << what;
}

}  // namespace

TEST(TriggerPlan, TriggersMadeInOrderAreTheHeldList) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::vector<double>>> layouts;  // streams of held times
    double runInEnd;                                         // <= 0: run-in kept
  } const cases[] = {
      {"one layout, one trigger", {{{100}}}, 0},
      {"two layouts at the same times", {{{100, 101, 102}}, {{100, 101, 102}}}, 0},
      {"a layout's streams repeat each other", {{{99, 100, 101}, {99, 101}, {100, 101, 102}}}, 100},
      {"run-in of a stream wholly before the start", {{{90, 95}, {100, 110}}, {{96, 97, 120}}}, 100},
      {"run-in dropped when the next stream starts in it", {{{90, 95}, {96, 97, 120}}}, 100},
      {"every time before the start", {{{90, 95}, {91, 99}}, {{100}}}, 100},
      {"empty streams and layouts", {{{}, {100, 101}, {}, {101, 102}}, {}, {{}}}, 0},
      {"uneven steps", {{{100, 100.5, 103, 110}}, {{101, 104}}}, 0},
  };
  for (const Case& c : cases) {
    TriggerPlan plan;
    for (std::size_t e = 0; e < c.layouts.size(); ++e) {
      LayoutPlan& layout = plan.layouts.emplace_back();
      layout.exportIndex = static_cast<std::int32_t>(e);
      // Without this the layout keeps its default runInEnd, which here stands for a run-in that is
      // kept.
      if (c.runInEnd > 0) layout.runInEnd = At(c.runInEnd);
      for (const auto& s : c.layouts[e]) layout.streams.push_back(HeldSpec(s));
    }
    ExpectMadeAsHeld(plan, c.what);
  }
  // Time steps beside streams of increasing times with repeats and run-ins.
  std::mt19937 random(80);
  // The seed is fixed, and the round's number in the message tells which plan failed.
  for (int round = 0; round < 500; ++round) {
    TriggerPlan plan;
    for (std::int32_t e = 0, n = 1 + static_cast<std::int32_t>(random() % 4); e < n; ++e) {
      LayoutPlan& layout = plan.layouts.emplace_back();
      layout.exportIndex = e;
      if (random() % 2) layout.runInEnd = At(100);
      // About a third of the layouts get a single step stream. It starts at 90 to 99 and ends at
      // 110 or later, so it always spans the run-in's end at 100.
      if (random() % 3 == 0) {
        layout.streams.push_back(StepSpec(90 + double(random() % 10), 110 + double(random() % 20),
                                          1 + double(random() % 4) / 2));
        continue;
      }
      for (std::size_t k = 1 + random() % 3; k > 0; --k) {
        std::vector<double> s;
        double t = 95 + double(random() % 8);
        // Adds 0, 0.5 or 1 second each time, so times repeat but never go back, as the ordered
        // check requires. Up to eight are made; none at all gives an empty stream.
        for (std::size_t m = random() % 9; m > 0; --m) s.push_back(t += double(random() % 3) / 2);
        layout.streams.push_back(HeldSpec(s));
      }
    }
    ExpectMadeAsHeld(plan, "round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

TEST(TriggerPlan, AStreamGoingBackInTimeIsTold) {
  TriggerPlan plan;
  // The second stream steps from 102 back to 101; the first one is in order.
  plan.layouts.emplace_back().streams = {HeldSpec({100, 101}), HeldSpec({102, 101, 103})};
  RawDataBlock block;
  // Starts as true, so Count has to clear it.
  bool ordered = true;
  plan.Count(block, ordered);
  EXPECT_FALSE(ordered);
  // Held whole, such a batch is sorted as before.
  CQTriggerList held;
  plan.Fill(block, held);
  // Five times go in, but 101 is in both streams and is kept once, leaving 100 to 103.
  ASSERT_EQ(held.size(), 4u);
  for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].TotalSeconds(), At(100.0 + double(i)).TotalSeconds());
}
