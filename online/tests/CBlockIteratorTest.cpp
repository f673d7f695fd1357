/*
 * Checks which ring slots a reader visits, given the state it saw last and the state now. Walk
 * collects the slots from First and Next until -1, and the tests compare them with hand-worked
 * lists or, for random states, with the bounds of the valid count.
 */
#include "online/CBlockIterator.h"

#include <random>

#include <gtest/gtest.h>

#include "core/tests/MutationSupport.h"

using Kve::IpcRing::CBlockIterator;
using Kve::IpcRing::CBlockState;

namespace {

std::vector<int> Walk(CBlockIterator it) {
  std::vector<int> slots;
  for (int s = it.First(); s != -1; s = it.Next()) {
    slots.push_back(s);
    // Ends a walk that never returns -1, so it fails a comparison instead of hanging the test.
    if (slots.size() > 100000) break;
  }
  return slots;
}

CBlockState State(std::uint32_t mod, std::uint32_t count, std::uint32_t capacity, std::int32_t newest) {
  return CBlockState{mod, count, capacity, newest};
}

TEST(BlockIterator, TableOfLooks) {
  struct Case {
    CBlockState previous, current;
    std::vector<int> slots;
    int countNew;
  };
  // The walk runs from the slot after the previous newest to the current newest: after 6, up to 1,
  // in 8 slots gives 7, 0, 1. In the third row the newest slot is 6 both times, so nothing is new
  // although the first number rose by 11.
  const Case cases[] = {
      {CBlockState{}, State(5, 5, 8, 4), {0, 1, 2, 3, 4}, 5},      // first look restarts
      {State(9, 8, 8, 6), State(12, 8, 8, 1), {7, 0, 1}, 3},       // wraps
      {State(9, 8, 8, 6), State(20, 8, 8, 6), {}, 0},              // whole turns behind
      {State(3, 3, 8, 2), State(5, 5, 8, 4), {3, 4}, 2},           // plain growth
      {State(9, 8, 8, 7), State(10, 8, 8, 0), {0}, 1},             // start at the capacity wraps to 0
      {State(9, 6, 8, 5), State(2, 2, 8, 1), {0, 1}, 2},           // emptied and re-created
      {State(9, 6, 8, 5), State(12, 6, 16, 5), {0, 1, 2, 3, 4, 5}, 6},  // capacity changed
  };
  for (const auto& c : cases) {
    CBlockIterator it(c.previous, c.current);
    EXPECT_EQ(Walk(it), c.slots);
    EXPECT_EQ(it.CountNew(), c.countNew);
  }
}

TEST(BlockIterator, SplitAndLast) {
  CBlockIterator wrapped(State(9, 8, 8, 6), State(12, 8, 8, 1));
  EXPECT_TRUE(wrapped.Wraps());
  CBlockIterator a, b;
  // The split falls at the end of the ring: a takes slot 7, b continues from 0. Without a wrap, a
  // holds the whole walk.
  EXPECT_TRUE(wrapped.Split(a, b));
  EXPECT_EQ(Walk(a), (std::vector<int>{7}));
  EXPECT_EQ(Walk(b), (std::vector<int>{0, 1}));
  EXPECT_EQ(wrapped.Last(), 1);
  CBlockIterator plain(State(3, 3, 8, 2), State(5, 5, 8, 4));
  EXPECT_FALSE(plain.Split(a, b));
  EXPECT_EQ(Walk(a), (std::vector<int>{3, 4}));
  EXPECT_EQ(CBlockIterator().First(), -1);
  EXPECT_EQ(CBlockIterator().Last(), -1);
}

TEST(BlockIterator, DamagedStatesReadNothingOrStayInside) {
  // A newest slot or count outside the capacity reads nothing.
  EXPECT_TRUE(Walk(CBlockIterator(State(1, 8, 8, 6), State(2, 8, 8, 9))).empty());
  EXPECT_TRUE(Walk(CBlockIterator(State(1, 8, 8, 6), State(2, 9, 8, 2))).empty());
  EXPECT_TRUE(Walk(CBlockIterator(CBlockState{}, State(2, 5, 8, -7))).empty());
  // Random pairs: every slot lies inside the valid count, and the walk ends.
  std::mt19937 random(46);
  for (int i = 0; i < 20000; ++i) {
    const auto r = [&](int n) { return static_cast<std::uint32_t>(random() % static_cast<unsigned>(n)); };
    // Counts and capacities run from 0 to 11 and the newest slot from -2 to 11, so empty rings,
    // counts above the capacity and slots outside it all come up.
    const CBlockState previous = State(r(4), r(12), r(12), static_cast<std::int32_t>(r(14)) - 2);
    const CBlockState current = State(r(4), r(12), r(12), static_cast<std::int32_t>(r(14)) - 2);
    const auto slots = Walk(CBlockIterator(previous, current));
    // The count is at most 11, so a walk cut off by the limit in Walk fails here too.
    ASSERT_LE(slots.size(), current.count);
    for (int s : slots) ASSERT_TRUE(s >= 0 && static_cast<std::uint32_t>(s) < current.count);
  }
}

}  // namespace
