#include <gtest/gtest.h>

#include "programs/export/engine/CRynexExport.h"
#include <cstring>

#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"

namespace {

sSysDef System(std::int32_t id, std::int32_t type) {
  sSysDef s{};
  s.nSystemId = id;
  s.nSystemType = type;
  return s;
}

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
  const Case cases[] = {{241, 1, 1}, {282, 1, 0}, {241, 9, 0}, {297, 2, 2}, {68, 1, 1}};
  for (const Case& c : cases) {
    auto item = std::make_unique<CRynexItem>(c.itemId, nullptr);
    item->sourceIds[CRynexItem::SlotSystem1] = c.system;
    object->layout.AddItem(std::move(item));
  }
  list.Add(std::move(object));
  list.BindDatabase({&header, &systems, &observations, nullptr, nullptr}, "/nonexistent.db");
  list.ValidateItemSystems();
  const auto& items = list.GetAt(0)->layout.items;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(items[i]->sourceIds[CRynexItem::SlotSystem1], cases[i].expected) << cases[i].itemId;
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
  usbl.nKey1 = 11;
  usbl.nKey2 = 12;
  CSysDefList systems;
  systems.Append(usbl);
  CNodeDefList nodes;
  sNodeDef target{};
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
    std::vector<std::uint8_t> record(72, 0);
    const std::int32_t words[] = {1, 11, 12, 5};
    std::memcpy(record.data(), words, sizeof words);
    header.AddRecord(260, 72, record.data(), 0);
    CRynexExportList list;
    list.BindDatabase({&header, &systems, &observations, &nodes, nullptr}, "/nonexistent.db");
    ASSERT_EQ(list.ObservationIndex().size(), c.streams) << c.name;
    if (c.streams == 0) continue;
    const auto& index = list.ObservationIndex();
    EXPECT_EQ(index[0].kind, 43);
    EXPECT_EQ(index[0].observation->nObsId, 4301);
    EXPECT_EQ(index[1].observation->nObsId, 4401);
    EXPECT_EQ(index[2].kind, 45);
    EXPECT_EQ(index[2].observation, nullptr);  // no type-45 observation
    EXPECT_EQ(index[0].recordType, 261);
  }
}
