// The layout's triggers taken stream by stream, against the rule applied
// to every time held at once: the run-in dropped over the whole list in its
// order, then sorted and freed of repeats.
#include "programs/export/engine/LayoutTriggerSink.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "programs/export/engine/CQTrigger.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;

namespace {

using Streams = std::vector<std::vector<double>>;

// The run-in rule over the list in its order: of each run of times before
// the start only the last stays, and only when a time follows it.
void DropRunInOfAll(CQTriggerList& triggers, double start) {
  CQTriggerList kept;
  bool pending = false;
  for (const CQTrigger& t : triggers) {
    if (t.TotalSeconds() < start) {
      if (pending) kept.back() = t;
      else kept.push_back(t);
      pending = true;
      continue;
    }
    pending = false;
    kept.push_back(t);
  }
  if (pending) kept.pop_back();
  triggers.swap(kept);
}

std::vector<double> Held(const Streams& streams, bool runIn, double start) {
  CQTriggerList triggers;
  for (const auto& s : streams)
    for (double t : s) triggers.emplace_back(At(t), 0);
  if (runIn) DropRunInOfAll(triggers, At(start).TotalSeconds());
  triggers.SortAndDropRepeats(0);
  std::vector<double> out;
  for (const CQTrigger& t : triggers) out.push_back(t.TotalSeconds());
  return out;
}

// The sorted times, and how many the list held before sorting.
std::vector<double> Taken(const Streams& streams, bool runIn, double start, std::size_t& held) {
  CQTriggerList triggers;
  triggers.emplace_back(At(1), 3);  // another layout's, before this one's
  LayoutTriggerSink sink(triggers, 0, runIn ? At(start) : CKVETime());
  for (const auto& s : streams) {
    sink.NextStream();
    for (double t : s) sink.Take(At(t));
  }
  sink.Finish();
  held = triggers.size() - 1;
  EXPECT_EQ(triggers.front().exportIndex, 3);
  triggers.SortAndDropRepeats(1);
  std::vector<double> out;
  for (std::size_t i = 1; i < triggers.size(); ++i) out.push_back(triggers[i].TotalSeconds());
  return out;
}

}  // namespace

TEST(LayoutTriggerSink, StreamsTakenOneByOneGiveTheTriggersOfAllHeldAtOnce) {
  const double start = 100;
  struct Case {
    const char* what;
    Streams streams;
    std::size_t held;  // triggers held before sorting, with the run-in dropped
  } const cases[] = {
      {"two streams of the same times", {{90, 95, 100, 101, 102}, {90, 95, 100, 101, 102}}, 5},
      {"a stream all before the start, the next after it", {{90, 95}, {100, 110}}, 3},
      {"a stream all before the start, the next before it too", {{90, 95}, {96, 97, 120}}, 2},
      {"the last stream ends before the start", {{100, 110}, {90, 99}}, 2},
      {"every time before the start", {{90, 95}, {91, 99}}, 0},
      {"the second stream between the first's times", {{100, 102, 104}, {101, 102, 103, 104, 105}}, 6},
      {"a stream out of order keeps its repeats", {{100, 101, 102}, {102, 101, 100}}, 5},
      {"three streams", {{99, 100, 101}, {99, 101}, {100, 101, 102}}, 5},
      {"empty streams between", {{}, {100, 101}, {}, {101, 102}}, 3},
  };
  for (const Case& c : cases) {
    std::size_t held = 0;
    EXPECT_EQ(Taken(c.streams, true, start, held), Held(c.streams, true, start)) << c.what;
    EXPECT_EQ(held, c.held) << c.what;
    EXPECT_EQ(Taken(c.streams, false, start, held), Held(c.streams, false, start)) << c.what << ", run-in kept";
  }
  // Streams of increasing times with repeats and run-ins of every length.
  std::mt19937 random(65);
  for (int round = 0; round < 3000; ++round) {
    Streams streams(1 + random() % 4);
    for (auto& s : streams) {
      double t = 95 + double(random() % 8);
      for (std::size_t n = random() % 9; n > 0; --n) s.push_back(t += double(random() % 3));
    }
    std::size_t held = 0;
    ASSERT_EQ(Taken(streams, true, start, held), Held(streams, true, start)) << "round " << round;
    ASSERT_EQ(Taken(streams, false, start, held), Held(streams, false, start)) << "round " << round;
  }
}
