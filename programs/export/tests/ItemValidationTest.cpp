#include <gtest/gtest.h>

#include "programs/export/engine/CRynexExport.h"
#include "surveydb/CHdrList.h"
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
