/*
 * Runs an export list on small definition lists made in memory and checks which systems,
 * observations and nodes its items end up with, and which streams it finds in a header. Items go
 * into an export's layout, the export moves into the list, and BindDatabase ties the list to the
 * definitions before anything is validated or indexed. The definitions are passed by address, so
 * each test declares them ahead of the export list and they outlive it. The database path names no
 * real file; the expected values come from the lists alone.
 */
#include <gtest/gtest.h>

#include "programs/export/engine/CRynexExport.h"
#include <cstring>

#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"

namespace {

// The braces zero the whole record, so a test sets just the fields its result depends on.
sSysDef System(std::int32_t id, std::int32_t type) {
  sSysDef s{};
  s.nSystemId = id;
  s.nSystemType = type;
  return s;
}

// All five arguments have the same type, so the compiler will not notice two that are swapped.
sObsDef Observation(std::int32_t id, std::int32_t system, std::int32_t type, std::int32_t from, std::int32_t to) {
  sObsDef o{};
  o.nObsId = id;
  o.nSystemId = system;
  o.nObsType = type;
  o.nFromNodeId = from;
  o.nToNodeId = to;
  return o;
}

}  // namespace

TEST(ItemValidation, WrongOrMissingSystemsDisableItemsAndLaybackTakesItsObservations) {
  CSysDefList systems;
  systems.Append(System(1, 12));
  systems.Append(System(2, 24));
  CObsDefList observations;
  observations.Append(Observation(501, 2, 97, 40001, 40007));
  observations.Append(Observation(502, 2, 11, 0, 0));
  CHdrList header;
  CRynexExportList list;
  auto object = std::make_unique<CRynexExport>();
  struct Case {
    int itemId;
    std::int32_t system;
    std::int32_t expected;
  };
  // System 1 has type 12 and system 2 type 24. Item 241 keeps system 1, while 282 loses it because
  // the type does not suit that item; system 9 is not in the list. Both failures leave 0 in the
  // slot.
  const Case cases[] = {{241, 1, 1}, {282, 1, 0}, {241, 9, 0}, {297, 2, 2}, {68, 1, 1}};
  for (const Case& c : cases) {
    auto item = std::make_unique<CRynexItem>(c.itemId, nullptr);
    item->sourceIds[CRynexItem::SlotSystem1] = c.system;
    object->layout.AddItem(std::move(item));
  }
  // The list owns the export from here on, so the results are read back through GetAt.
  list.Add(std::move(object));
  list.BindDatabase({&header, &systems, &observations, nullptr, nullptr}, "/nonexistent.db");
  list.ValidateItemSystems();
  const auto& items = list.GetAt(0)->layout.items;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(items[i]->sourceIds[CRynexItem::SlotSystem1], cases[i].expected) << cases[i].itemId;
  // Index 3 is item 297 on system 2. Its slots take both observations of that system, 501 and 502,
  // and the two nodes come from 501, since 502 has none.
  const CRynexItem& layback = *items[3];
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotObservation1], 501);
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotObservation2], 502);
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotNode1], 40001);
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotNode2], 40007);
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotAdjustment1], -1);
  EXPECT_FALSE(list.BuildObservationIndex());  // a header without streams
}

TEST(ObservationIndex, UsblStreamsOnlyForAnObservedTargetNode) {
  sSysDef usbl = System(4, 2);
  // The same two keys, 11 and 12, stand in the header record below.
  usbl.nKey1 = 11;
  usbl.nKey2 = 12;
  CSysDefList systems;
  systems.Append(usbl);
  CNodeDefList nodes;
  sNodeDef target{};
  // The observations name the target by its id 30005 and the header record by its number 5; this
  // entry links the two.
  target.nNodeId = 30005;
  target.nNodeNumber = 5;
  target.nNodeType = 3;
  nodes.Append(target);
  struct Case {
    const char* name;
    std::int32_t observedNode;
    std::size_t streams;
  };
  const Case cases[] = {{"observed target", 30005, 3}, {"another node observed", 30006, 0}};
  for (const Case& c : cases) {
    CObsDefList observations;
    observations.Append(Observation(4301, 4, 43, 0, c.observedNode));
    observations.Append(Observation(4401, 4, 44, 0, c.observedNode));
    CHdrList header;
    // Only the first 16 of the 72 bytes are filled, as four 32-bit words; the rest stay zero.
    std::vector<std::uint8_t> record(72, 0);
    const std::int32_t words[] = {1, 11, 12, 5};
    std::memcpy(record.data(), words, sizeof words);
    header.AddRecord(260, 72, record.data(), 0);
    CRynexExportList list;
    list.BindDatabase({&header, &systems, &observations, &nodes, nullptr}, "/nonexistent.db");
    ASSERT_EQ(list.ObservationIndex().size(), c.streams) << c.name;
    // The index is empty in this case, so the element checks below must not run.
    if (c.streams == 0) continue;
    const auto& index = list.ObservationIndex();
    EXPECT_EQ(index[0].kind, 43);
    EXPECT_EQ(index[0].observation->nObsId, 4301);
    EXPECT_EQ(index[1].observation->nObsId, 4401);
    EXPECT_EQ(index[2].kind, 45);
    // A stream can be listed without a definition, so code that walks the index has to test this
    // pointer before using it.
    EXPECT_EQ(index[2].observation, nullptr);  // no type-45 observation
    // The entry carries 261 although the header record was added as type 260.
    EXPECT_EQ(index[0].recordType, 261);
  }
}

// Multibeam and ADCP items take the first node of their system's first
// observation only when they need it: a nadir selection or node values.
TEST(ItemValidation, MultibeamAndAdcpItemsTakeTheirTransducersNodeWhenTheyNeedIt) {
  CSysDefList systems;
  systems.Append(System(3, 20));
  systems.Append(System(4, 45));
  CObsDefList observations;
  observations.Append(Observation(601, 3, 54, 30001, 0));
  observations.Append(Observation(602, 4, 113, 30002, 0));
  CHdrList header;
  CRynexExportList list;
  auto object = std::make_unique<CRynexExport>();
  struct Case {
    int itemId;
    std::int32_t system;
    const char* selection;
    int subItem;
    std::int32_t node;
    std::int32_t expectedSelection;
  };
  // Words and ranges become negative codes (ALL -1, CENTER -2, NADIR -3, "1-4" -4), while a single
  // number such as "7" stays itself. The node is -1 where neither the selection nor the sub-item
  // calls for it.
  const Case cases[] = {{203, 3, "NADIR", 0, 30001, -3},  {203, 3, "ALL", 218, 30001, -1},
                        {203, 3, "7", 210, -1, 7},        {307, 4, "1-4", 319, 30002, -4},
                        {307, 4, "CENTER", 0, -1, -2}};
  for (const Case& c : cases) {
    auto item = std::make_unique<CRynexItem>(c.itemId, nullptr);
    item->sourceIds[CRynexItem::SlotSystem1] = c.system;
    item->idList = c.selection;
    // A subItem of 0 in the table means the item gets none.
    if (c.subItem) item->AddSubItem(std::make_unique<CRynexItem>(c.subItem, nullptr));
    object->layout.AddItem(std::move(item));
  }
  list.Add(std::move(object));
  list.BindDatabase({&header, &systems, &observations, nullptr, nullptr}, "/nonexistent.db");
  list.ValidateItemSystems();
  list.PrepareItems();
  const CRynexExport& prepared = *list.GetAt(0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CRynexItem& item = *prepared.layout.items[i];
    EXPECT_EQ(item.sourceIds[CRynexItem::SlotNode1], cases[i].node) << i;
    EXPECT_EQ(item.sourceIds[CRynexItem::SlotExpansion], cases[i].expectedSelection) << i;
  }
  // The needs are bits of the whole export, gathered over its items, so each is tested with its
  // own mask.
  EXPECT_TRUE(prepared.needs & CRynexExport::NeedsItemCopies);
  EXPECT_TRUE(prepared.needs & CRynexExport::NeedsBeamMap);
  EXPECT_TRUE(prepared.needs & CRynexExport::NeedsCellMap);
}
