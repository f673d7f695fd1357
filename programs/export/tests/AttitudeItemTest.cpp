// "System MRU" values from the attitude record at the trigger.
#include <gtest/gtest.h>

#include "core/TimeTexts.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/tests/TestSupport.h"
#include "layout/CRynexProperty.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/RawRecordConverters.h"

using namespace export_test;

namespace {

// Attitude records at the given seconds: pitch -2, roll 1 + s/100, heave 0.25.
std::int32_t WriteAttitudeChain(const std::filesystem::path& path, const std::vector<double>& seconds) {
  CKVEFile f;
  f.Open(path, CKVEFile::modeCreate);
  f.WriteValue(std::int32_t{1});
  // The records are measured from this base, not from the start of the file, since a value is
  // already written before the block.
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first = -1, last = -1;
  for (double s : seconds) {
    std::uint8_t value[120] = {};
    const SYSTEMTIME st = SystemTimeFromKveTime(At(s));
    std::memcpy(value, &st, sizeof st);
    const double values[3] = {-2.0, 1 + s / 100, 0.25};
    const float deviations[3] = {0.02f, 0.01f, 0.05f};
    // Each value takes 16 bytes from offset 24: a double, then its float deviation 8 bytes on.
    // Roll (i = 1) has its value at 40 and its deviation at 48; heave's deviation ends at 68,
    // where the valid bits follow.
    for (int i = 0; i < 3; ++i) {
      std::memcpy(value + 24 + 16 * i, &values[i], 8);
      std::memcpy(value + 32 + 16 * i, &deviations[i], 4);
    }
    const std::int32_t valid = 7;  // all three deviations
    std::memcpy(value + 68, &valid, 4);
    std::uint8_t raw[64] = {};
    AttitudeValueToRaw87(value, raw);
    f.AppendChainedRecord(raw, sizeof raw, first, last, base);
  }
  // The length is known only once the last record is appended: the position now, less the base.
  f.EndBlock(base, f.GetPosition() - base, 7);
  return first;
}

}  // namespace

// Builds the index entry, the layout item and the trigger by hand, then reads the texts
// EvaluateTrigger leaves in the sub-items.
TEST(AttitudeItem, RollPitchAndHeaveAtTheTrigger) {
  TempDir dir;
  const auto first = WriteAttitudeChain(dir / "mru.db", {10, 11, 12});
  sSysDef mru{};
  mru.nSystemId = 6;
  mru.nSystemType = 3;
  std::strcpy(mru.szName, "MRU");
  CRynexExportList list;
  sObsWrap w;
  w.kind = 47;
  w.system = &mru;
  // Type and size must agree with what WriteAttitudeChain wrote: 64-byte raw records made by
  // AttitudeValueToRaw87.
  w.recordType = 87;
  w.recordSize = 64;
  w.firstOffset = first;
  list.obsIndex = {w};
  list.rawObsMap.Init(&list.obsIndex);
  ASSERT_TRUE(list.rawObsMap.OpenDatabase((dir / "mru.db").string()));
  auto object = std::make_unique<CRynexExport>();
  auto item = std::make_unique<CRynexItem>(266);
  // The order here fixes the indexes checked below: subs[1] to subs[3] are pitch, roll and heave,
  // subs[4] the roll deviation.
  for (int id : {268, 271, 272, 273, 276, 278, 279}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  // Matches mru.nSystemId, which ties the item to the index entry above.
  item->sourceIds[CRynexItem::SlotSystem1] = 6;
  object->layout.AddItem(std::move(item));
  list.Add(std::move(object));
  list.PrepareItems();
  CQTrigger trigger(At(11.1), 0);
  trigger.windowBefore = trigger.windowAfter = 1;
  ASSERT_TRUE(EvaluateTrigger(list, trigger, 0));
  // The item and its object were moved into the list, so the results can be reached only through
  // it.
  const auto& subs = list.GetAt(0)->layout.items[0]->subItems;
  EXPECT_EQ(subs[0]->valueText, "");  // no system list bound: no name
  EXPECT_DOUBLE_EQ(std::stod(subs[1]->valueText), -2.0);
  // The roll of the record at 11, taken as it stands: interpolating towards 1.12 at 12 would give
  // 1.111 at 11.1, outside the tolerance.
  EXPECT_NEAR(std::stod(subs[2]->valueText), 1.11, 1e-6);
  EXPECT_DOUBLE_EQ(std::stod(subs[3]->valueText), 0.25);
  EXPECT_NEAR(std::stod(subs[4]->valueText), 0.01, 1e-6);
  EXPECT_EQ(subs[5]->valueText, "46000060");
  EXPECT_EQ(subs[6]->valueText, "46000061");
}

// Two items read the same chain: the first as recorded, the second with the corrections flag. The
// position 3, 4, 12 gives whole ranges: 5 horizontally (9 + 16 = 25) and 13 on the slant (25 + 144
// = 169).
TEST(UsblItem, TheTrackedNodesPositionAndRange) {
  TempDir dir;
  const std::filesystem::path path = dir / "usbl.db";
  std::int32_t first = -1;
  {
    // The inner scope destroys the writing file object before the list opens the same path; only
    // the first record's offset outlives it.
    CKVEFile f;
    f.Open(path, CKVEFile::modeCreate);
    f.WriteValue(std::int32_t{1});
    const std::uint64_t base = f.BeginBlock();
    std::int32_t last = -1;
    for (double s : {10.0, 11.0}) {
      std::uint8_t value[96] = {};
      const SYSTEMTIME st = SystemTimeFromKveTime(At(s));
      std::memcpy(value, &st, sizeof st);
      // Both records hold the same position, so the expected values do not depend on which of them
      // the trigger picks.
      const double xyz[3] = {3.0, 4.0, 12.0};
      for (int i = 0; i < 3; ++i) std::memcpy(value + 24 + 16 * i, &xyz[i], 8);
      std::uint8_t raw[64] = {};
      UsblValueToRaw86(value, raw);
      f.AppendChainedRecord(raw, sizeof raw, first, last, base);
    }
    f.EndBlock(base, f.GetPosition() - base, 7);
  }
  sSysDef usbl{};
  usbl.nSystemId = 4;
  usbl.nSystemType = 2;
  sObsDef observation{};
  observation.nObsId = 4301;
  observation.nSystemId = 4;
  observation.nObsType = 43;
  // The tracked node: the same number stands in the node list, which gives its name, and in the
  // item's SlotNode1.
  observation.nToNodeId = 30005;
  CNodeDefList nodes;
  sNodeDef rov{};
  rov.nNodeId = 30005;
  std::strcpy(rov.szName, "ROV");
  nodes.Append(rov);
  // With corrections the offsets take the scale of the system's first
  // observation definition.
  observation.dScale = 2.0;
  CObsDefList observations;
  observations.Append(observation);
  CRynexExportList list;
  list.BindDatabase({nullptr, nullptr, &observations, &nodes, nullptr}, path.string());
  sObsWrap w;
  w.kind = 43;
  w.system = &usbl;
  // The definition is reachable two ways, by this pointer and through the bound list; both carry
  // the scale of 2.
  w.observation = &observation;
  w.recordType = 86;
  w.recordSize = 64;
  w.firstOffset = first;
  list.obsIndex = {w};
  list.rawObsMap.Init(&list.obsIndex);
  list.rawObsMap.SetDefinitions(nullptr, nullptr, nullptr, &nodes);
  ASSERT_TRUE(list.rawObsMap.OpenDatabase(path.string()));
  auto object = std::make_unique<CRynexExport>();
  auto item = std::make_unique<CRynexItem>(282);
  for (int id : {286, 287, 290, 292, 293, 293}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  // Id 293 appears twice in the list above; this flag alone turns the last one from the horizontal
  // range, 5, into the slant range, 13.
  item->subItems[5]->property.flags |= CRynexProperty::FlagSlantRange;
  item->sourceIds[CRynexItem::SlotSystem1] = 4;
  item->sourceIds[CRynexItem::SlotNode1] = 30005;
  auto scaled = std::make_unique<CRynexItem>(282);
  scaled->AddSubItem(std::make_unique<CRynexItem>(290));
  // Here the flag is set on the item, not on its sub-item, and still has to reach the value: 3 × 2
  // = 6.
  scaled->property.flags |= CRynexProperty::FlagApplyCmO;
  // Copied while item still owns its object: the move into the layout below leaves the pointer
  // null.
  scaled->sourceIds = item->sourceIds;
  object->layout.AddItem(std::move(item));
  object->layout.AddItem(std::move(scaled));
  list.Add(std::move(object));
  list.PrepareItems();
  CQTrigger trigger(At(10.9), 0);
  trigger.windowBefore = trigger.windowAfter = 1;
  ASSERT_TRUE(EvaluateTrigger(list, trigger, 0));
  const auto& subs = list.GetAt(0)->layout.items[0]->subItems;
  EXPECT_EQ(subs[0]->valueText, "ROV");
  EXPECT_EQ(subs[1]->valueText, "30005");
  EXPECT_DOUBLE_EQ(std::stod(subs[2]->valueText), 3.0);
  EXPECT_DOUBLE_EQ(std::stod(subs[3]->valueText), 12.0);
  EXPECT_DOUBLE_EQ(std::stod(subs[4]->valueText), 5.0);   // horizontal
  EXPECT_DOUBLE_EQ(std::stod(subs[5]->valueText), 13.0);  // slant
  EXPECT_DOUBLE_EQ(std::stod(list.GetAt(0)->layout.items[1]->subItems[0]->valueText), 6.0);
}

// With the corrections flag, each attitude value is corrected by the
// system's observation definition of its own type (pitch 46, roll 47,
// heave 48), whatever their order in the list.
TEST(AttitudeItem, CorrectionsOnRequest) {
  TempDir dir;
  const auto first = WriteAttitudeChain(dir / "mru.db", {10, 11, 12});
  sSysDef mru{};
  mru.nSystemId = 6;
  mru.nSystemType = 3;
  CObsDefList observations;
  // Three different offsets, so a value corrected by another type's definition would show: pitch
  // with roll's offset would be -1, not -1.5.
  const std::pair<std::int32_t, double> definitions[] = {{47, 1.0}, {48, -0.25}, {46, 0.5}};
  for (const auto& [type, offset] : definitions) {
    sObsDef o{};
    o.nObsId = 460000 + type;
    o.nSystemId = 6;
    o.nObsType = type;
    o.dOffset1 = offset;
    observations.Append(o);
  }
  CRynexExportList list;
  // Unlike the tests above, this one never calls OpenDatabase itself: the path is given only here.
  list.BindDatabase({nullptr, nullptr, &observations, nullptr, nullptr}, (dir / "mru.db").string());
  sObsWrap w;
  w.kind = 47;
  w.system = &mru;
  w.recordType = 87;
  w.recordSize = 64;
  w.firstOffset = first;
  list.obsIndex = {w};
  list.rawObsMap.Init(&list.obsIndex);
  auto object = std::make_unique<CRynexExport>();
  auto item = std::make_unique<CRynexItem>(266);
  // Roll (272) is asked for twice, once to be corrected and once as a control.
  for (int id : {271, 272, 273, 272}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  for (int i = 0; i < 3; ++i) item->subItems[i]->property.flags |= CRynexProperty::FlagApplyCmO;
  // Cleared outright, so that the control does not rest on the flag's default in a new item.
  item->subItems[3]->property.flags &= ~CRynexProperty::FlagApplyCmO;
  item->sourceIds[CRynexItem::SlotSystem1] = 6;
  object->layout.AddItem(std::move(item));
  list.Add(std::move(object));
  list.PrepareItems();
  // The same records and trigger time as in the first test, so the values before correction are
  // -2, 1.11 and 0.25.
  CQTrigger trigger(At(11.1), 0);
  trigger.windowBefore = trigger.windowAfter = 1;
  ASSERT_TRUE(EvaluateTrigger(list, trigger, 0));
  const auto& subs = list.GetAt(0)->layout.items[0]->subItems;
  EXPECT_NEAR(std::stod(subs[0]->valueText), -1.5, 1e-6);   // pitch -2 + 0.5
  EXPECT_NEAR(std::stod(subs[1]->valueText), 2.11, 1e-6);   // roll 1.11 + 1
  EXPECT_NEAR(std::stod(subs[2]->valueText), 0.0, 1e-6);    // heave 0.25 - 0.25
  EXPECT_NEAR(std::stod(subs[3]->valueText), 1.11, 1e-6);   // as recorded
}
