// "System Layback": the recorded range and bearing of a layback system,
// or the distance of its two nodes scaled to the recorded range, and the
// height step between the nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/TimeTexts.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/RawRecordConverters.h"
#include "surveydb/ResultContainers.h"

using namespace export_test;

namespace {

constexpr std::int32_t kSystem = 9, kTow = 7, kFish = 8;

sNodeDef FixedNode(std::int32_t id, double e, double n, double z) {
  sNodeDef node{};
  node.nNodeId = id;
  node.nNodeType = 2;
  node.byAttr3 = kGridKind;
  node.dOffsetX = e;
  node.dOffsetY = n;
  node.dOffsetZ = z;
  return node;
}

const CRynexItem& Sub(const CRynexItem& group, int id) {
  for (const auto& sub : group.subItems)
    if (sub->itemId == id) return *sub;
  throw std::runtime_error("no sub-item");
}

}  // namespace

TEST(LaybackItem, RangeBearingAndHeightStepOfTheTwoNodes) {
  TempDir dir;
  legacy_survey_test::HeaderListBuilder b;
  b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
  b.TransverseMercator(1, 3.0);
  CHdrList header = b.RoundTrip();
  const auto firsts = WriteObservationChains(dir / "batch.db", {{{9.8, 51.0}, {10.8, 52.0}}, {{9.9, 30.0}, {10.9, 31.0}}});
  for (const auto& [type, number] : std::vector<std::pair<std::int32_t, std::int32_t>>{{97, 1}, {11, 2}}) {
    std::vector<std::uint8_t> record(104, 0);
    std::memcpy(record.data(), &type, 4);
    std::memcpy(record.data() + 4, &number, 4);
    std::memcpy(record.data() + 44, &kSystem, 4);
    header.AddRecord(65, 104, record.data(), -1);
    header.FindEntry(65, number)->nLink = firsts[static_cast<std::size_t>(number - 1)];
  }
  CSysDefList systems;
  sSysDef layback{};
  layback.nSystemId = kSystem;
  layback.nSystemType = 24;
  std::strcpy(layback.szName, "Tow");
  systems.Append(layback);
  CObsDefList observations;
  for (const auto& [id, type, number] : std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{
           {901, 97, 1}, {902, 11, 2}}) {
    sObsDef o{};
    o.nObsId = id;
    o.nObsType = type;
    o.nObsNumber = number;
    o.nSystemId = kSystem;
    o.nFromNodeId = kTow;
    o.nToNodeId = kFish;
    observations.Append(o);
  }
  CNodeDefList nodes;
  nodes.Append(FixedNode(kTow, 575000.0, 5795000.0, 5.0));
  nodes.Append(FixedNode(kFish, 575030.0, 5795040.0, 2.0));
  CObjDefList objects;
  WriteResults(dir / "batch.res", {10});
  CResAdjList adjustments;
  CResNodeList resultNodes;
  resultNodes.FindOrAdd(1, kTow)->nFirst = 0;

  auto object = std::make_unique<CRynexExport>();
  auto item = std::make_unique<CRynexItem>(297);
  for (int id : {299, 300, 301, 302, 302, 303, 303, 304}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  item->subItems[4]->property.flags |= CRynexProperty::FlagSlantRange;
  item->subItems[5]->property.flags &= ~CRynexProperty::FlagReferenceTrue;
  item->subItems[6]->property.flags |= CRynexProperty::FlagReferenceTrue;
  item->sourceIds[CRynexItem::SlotSystem1] = kSystem;
  object->layout.AddItem(std::move(item));
  CRynexExportList list;
  list.Add(std::move(object));
  list.BindDatabase({&header, &systems, &observations, &nodes, &objects}, (dir / "batch.db").string());
  ASSERT_TRUE(ConvertNodeDefinitions(list.Positions().Trafo(), nodes, kGeocentricKind));
  list.BindResults((dir / "batch.res").string());
  list.ResultsMap().SetLists(&adjustments, &resultNodes);
  list.ValidateItemSystems();
  list.PrepareItems();
  const CRynexItem& layout = *list.GetAt(0)->layout.items[0];
  EXPECT_EQ(layout.sourceIds[CRynexItem::SlotObservation1], 901);
  EXPECT_EQ(layout.sourceIds[CRynexItem::SlotObservation2], 902);

  CQTrigger trigger(At(10.0), 0);
  trigger.windowAfter = trigger.windowBefore = 0.5;
  ASSERT_TRUE(EvaluateTrigger(list, trigger, 0));
  const auto value = [&](std::size_t i) { return std::stod(layout.subItems[i]->GetValueText()); };
  EXPECT_EQ(Sub(layout, 299).GetValueText(), "Tow");
  EXPECT_NEAR(value(3), 50.0, 0.01);  // the nodes 50 m apart; no corrections to undo
  EXPECT_NEAR(value(4), 51.0, 1e-9);  // the recorded range
  EXPECT_NEAR(value(6), 30.0, 1e-9);  // the recorded bearing
  const double gridBearing = value(5);
  EXPECT_GT(std::fabs(gridBearing - 30.0), 1e-6);  // the convergence taken off
  EXPECT_LT(std::fabs(gridBearing - 30.0), 3.0);
  EXPECT_NEAR(value(7), -3.0, 0.01);
}
