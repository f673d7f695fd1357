// Items of the time-synchronisation (PPS) record at the trigger.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/TimeTexts.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/RawRecordConverters.h"

using namespace export_test;

namespace {

// Writes chains of PPS records into a temporary database and reads them in two ways: through
// layout items evaluated at a trigger, and directly through the raw observation map. Both tests
// fill the observation index by hand, and call Init with it before OpenDatabase. The expected
// texts follow from the offsets and numbers in WritePpsChain, so a change there has to be carried
// into the checks.
template <typename T>
void Put(std::uint8_t* p, std::size_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

// PPS records at the given seconds; the counter is 10,000,000 per second.
// Records at the `uncounted` positions carry a status other than 1.
std::int32_t WritePpsChain(const std::filesystem::path& path, const std::vector<double>& seconds,
                           const std::vector<std::size_t>& uncounted = {}) {
  CKVEFile f;
  f.Open(path, CKVEFile::modeCreate);
  f.WriteValue(std::int32_t{1});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first = -1, last = -1;
  for (const double& s : seconds) {
    std::uint8_t value[128] = {};
    Put<std::int64_t>(value, 0, 10000000);
    Put<std::int64_t>(value, 8, static_cast<std::int64_t>(s * 1e7));
    // The second counter value lies one second back: for the record at 11 s the two are 110000000
    // and 100000000.
    Put<std::int64_t>(value, 80, static_cast<std::int64_t>((s - 1) * 1e7));
    const SYSTEMTIME st = SystemTimeFromKveTime(At(s));
    std::memcpy(value + 16, &st, sizeof st);
    std::memcpy(value + 32, &st, sizeof st);
    const std::uint8_t status[4] = {2, 3, 4, 1};
    std::memcpy(value + 48, status, 4);
    // The six floats run from 0.5 to 3.0; the expected 1.5 is the third, at offset 112.
    for (int i = 0; i < 6; ++i) Put<float>(value, 104 + 4 * i, 0.5f * static_cast<float>(i + 1));
    std::uint8_t raw[152] = {};
    PpsValueToRaw242(value, raw);
    // The loop variable refers into the vector, so its distance from data() is the index; with a
    // copy this would not work.
    const auto index = static_cast<std::size_t>(&s - seconds.data());
    // The status is changed in the raw record, so this must come after PpsValueToRaw242 has filled
    // it.
    if (std::find(uncounted.begin(), uncounted.end(), index) != uncounted.end()) Put<std::int32_t>(raw, 4, 0);
    f.AppendChainedRecord(raw, sizeof raw, first, last, base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  return first;
}

}  // namespace

TEST(PpsItems, ValuesOfTheRecordAtTheTrigger) {
  TempDir dir;
  const auto first = WritePpsChain(dir / "pps.db", {10, 11, 12});
  CRynexExportList list;
  sObsWrap w;
  w.kind = 110;
  w.recordType = 242;
  w.recordSize = 152;
  w.firstOffset = first;
  list.obsIndex = {w};
  list.rawObsMap.Init(&list.obsIndex);
  ASSERT_TRUE(list.rawObsMap.OpenDatabase((dir / "pps.db").string()));
  auto object = std::make_unique<CRynexExport>();
  for (int id : {73, 696, 697, 699, 702, 691, 135}) object->layout.AddItem(std::make_unique<CRynexItem>(id));
  object->layout.items[5]->property.parameter = 7;
  list.Add(std::move(object));
  list.PrepareItems();
  CQTrigger trigger(At(11.2), 0);
  // The records at 11 s and 12 s are both within 1 s of the trigger at 11.2 s; the nearer one, 0.2
  // s away, supplies the values.
  trigger.windowBefore = trigger.windowAfter = 1;
  ASSERT_TRUE(EvaluateTrigger(list, trigger, 0));
  const auto& items = list.GetAt(0)->layout.items;
  EXPECT_EQ(items[0]->valueText, "Counter frequency varies");  // byte 49
  EXPECT_EQ(items[1]->valueText, "10000000");
  EXPECT_EQ(items[2]->valueText, "110000000");
  EXPECT_EQ(items[3]->valueText, "100000000");
  EXPECT_DOUBLE_EQ(std::stod(items[4]->valueText), 1.5);
  EXPECT_EQ(items[5]->valueText, "4");  // parameter 7: byte 50
  EXPECT_GE(items[6]->property.valueKind, 0);  // 11 s since the last boot
}

TEST(PpsItems, RecordsOfAnotherStatusArePassedOver) {
  TempDir dir;
  // The records at 11 s and 12 s do not count: the trigger at 12.9 s finds
  // the one at 13 s, and the stream goes on after them.
  const auto first = WritePpsChain(dir / "pps.db", {10, 11, 12, 13, 14}, {1, 2});
  CRynexExportList list;
  sObsWrap w;
  w.kind = 110;
  w.recordType = 242;
  w.recordSize = 152;
  w.firstOffset = first;
  list.obsIndex = {w};
  list.rawObsMap.Init(&list.obsIndex);
  ASSERT_TRUE(list.rawObsMap.OpenDatabase((dir / "pps.db").string()));
  // GetSource takes the same five arguments as MakeKey below, so the key names a source known to
  // exist.
  ASSERT_NE(list.rawObsMap.GetSource(0, 0, -3, 0, 0), nullptr);
  const RawSourceKey key = CRawObsDbMap::MakeKey(0, 0, -3, 0, 0);
  struct Step {
    double trigger, expected;  // -1: nothing
  };
  // At 11.0 s the nearest record that counts is 1 s away, outside the window of 0.5 s, so nothing
  // is found. At 12.9 s the one at 13 s is 0.1 s away.
  const Step steps[] = {{10.0, 10}, {11.0, -1}, {12.9, 13}, {14.1, 14}};
  for (const Step& step : steps) {
    const CRawObsDb* found = list.rawObsMap.ReadNearest(key, At(step.trigger), 0.5, 0.5);
    if (step.expected < 0) {
      EXPECT_EQ(found, nullptr) << step.trigger;
    } else {
      ASSERT_NE(found, nullptr) << step.trigger;
      EXPECT_NEAR(found->keptTime.Seconds(), step.expected, 1e-6) << step.trigger;
    }
  }
}
