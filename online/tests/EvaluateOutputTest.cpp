// The live evaluation of an output: index checks, the evaluation counter,
// clone removal and the general and fixing items.
#include <gtest/gtest.h>

#include "online/CRynexOutputList.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The layout takes ownership; the returned reference stays usable because moving the pointer does
// not move the item. RebuildItems has to follow the insertion so that the output's Items list
// includes the new item.
CRynexItem& AddItem(CRynexEncode& output, int id) {
  auto item = std::make_unique<CRynexItem>(id);
  CRynexItem& ref = *item;
  output.Layout.AddItem(std::move(item));
  output.RebuildItems();
  return ref;
}

const CKVETime kReference = CKVETime::FromDateTime(2026, 12, 18, 1, 30, 0.0);

}  // namespace

// With one output, 0 is the only valid index. The counting flag is set so that a check made too
// late would show up as a counter above 0.
TEST(EvaluateOutput, BadIndexThrowsBeforeAnythingChanges) {
  CRynexOutputList list;
  CRynexEncode& output = *list.AddEncode();
  output.EvalFlags = CRynexEncode::EvalCounter;
  EXPECT_THROW(list.EvaluateOutput(1, kReference), std::invalid_argument);
  EXPECT_THROW(list.EvaluateOutput(-1, kReference), std::invalid_argument);
  EXPECT_EQ(output.Counter, 0);
}

// The operand pass must not count a second time: two calls give 2 with and without its flag. Item
// 70 prints the counter, so its text has to change between the calls and contain the new value.
TEST(EvaluateOutput, CounterRisesOncePerCallAlsoWithTheOperandPass) {
  for (std::uint32_t extra : {0u, CRynexEncode::EvalOperands}) {
    CRynexOutputList list;
    CRynexEncode& output = *list.AddEncode();
    output.EvalFlags = CRynexEncode::EvalCounter | extra;
    CRynexItem& counter = AddItem(output, 70);
    list.EvaluateOutput(0, kReference);
    const std::string first = counter.valueText;
    list.EvaluateOutput(0, kReference);
    EXPECT_EQ(output.Counter, 2) << "flags " << output.EvalFlags;
    EXPECT_NE(counter.valueText, first);
    EXPECT_NE(counter.valueText.find('2'), std::string::npos) << counter.valueText;
  }
  CRynexOutputList list;
  CRynexEncode& output = *list.AddEncode();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(output.Counter, 0) << "without the counting flag";
}

TEST(EvaluateOutput, FixingItemsFollowTheMode) {
  CRynexOutputList list;
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& mode = AddItem(output, 140);
  CRynexItem& port = AddItem(output, 141);
  CRynexItem& interval = AddItem(output, 142);
  CRynexItem& preload = AddItem(output, 146);
  port.noDataText = "none";
  preload.noDataText = "none";
  sFixingSettings fixing;
  fixing.serialPort = 4;
  fixing.fixInterval = 25.0f;
  fixing.preloadTime = 1.5f;
  // The list holds a pointer to this local object, so the loop below only changes the mode in
  // place and evaluates again.
  list.FixingSettings = &fixing;

  // The three flags tell which items show a value in that mode. Mode 7 has no name of its own but
  // still shows the interval, and mode 6 shows all three.
  struct Case { int mode; std::string name; bool port, interval, preload; };
  for (const Case& c : {Case{7, "Unknown", false, true, false}, Case{3, "Distance Sailed", false, true, false},
                        Case{2, "Trigger", true, false, false}, Case{6, "Distance Preload", true, true, true},
                        Case{0, "Manual (F9)", false, false, false}}) {
    fixing.mode = c.mode;
    list.EvaluateOutput(0, kReference);
    EXPECT_EQ(mode.valueText, c.name) << c.mode;
    EXPECT_EQ(port.valueText != "none", c.port) << c.mode << " " << port.valueText;
    // The interval is recognised by its number, 25, whereas port and preload are compared with
    // their no-data text.
    EXPECT_EQ(interval.valueText.find("25") != std::string::npos, c.interval) << c.mode << " " << interval.valueText;
    EXPECT_EQ(preload.valueText != "none", c.preload) << c.mode;
  }
}

// The starting state is what an expanding evaluation leaves behind: a hidden original and a
// generated copy. The next evaluation must drop the copy and show the original again, so two items
// become one without the hidden flag. The check goes through Items because the reference to the
// copy no longer has an item behind it.
TEST(EvaluateOutput, ClonesOfThePreviousEvaluationAreRemoved) {
  CRynexOutputList list;
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& hidden = AddItem(output, 70);
  hidden.flags |= CRynexItem::FlagHidden;
  CRynexItem& clone = AddItem(output, 70);
  clone.flags |= CRynexItem::FlagGenerated;
  ASSERT_EQ(output.Items.size(), 2u);
  output.EvalFlags = CRynexEncode::EvalExpands;
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(output.Layout.GetItemCount(), 1);
  ASSERT_EQ(output.Items.size(), 1u);
  EXPECT_EQ(output.Items[0]->flags & CRynexItem::FlagHidden, 0u);
}
