// "System Layback": the recorded range and bearing of a layback system,
// or the distance of its two nodes scaled to the recorded range, and the
// height step between the nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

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

// The layback system "Tow" of the nodes kTow and kFish, 50 m apart in
// grid and 3 m apart in height, its range recorded 51 and its bearing 30
// at 10 s, in a survey kept in metres, exported through the group `item`
// at one trigger; not evaluated where the nodes cannot be placed.
class LaybackRun {
 public:
  explicit LaybackRun(std::unique_ptr<CRynexItem> item) {
    legacy_survey_test::HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    header = b.RoundTrip();
    const auto firsts =
        WriteObservationChains(dir / "batch.db", {{{9.8, 51.0}, {10.8, 52.0}}, {{9.9, 30.0}, {10.9, 31.0}}});
    for (const auto& [type, number] : std::vector<std::pair<std::int32_t, std::int32_t>>{{97, 1}, {11, 2}}) {
      std::vector<std::uint8_t> record(104, 0);
      std::memcpy(record.data(), &type, 4);
      std::memcpy(record.data() + 4, &number, 4);
      std::memcpy(record.data() + 44, &kSystem, 4);
      header.AddRecord(65, 104, record.data(), -1);
      header.FindEntry(65, number)->nLink = firsts[static_cast<std::size_t>(number - 1)];
    }
    sSysDef layback{};
    layback.nSystemId = kSystem;
    layback.nSystemType = 24;
    std::strcpy(layback.szName, "Tow");
    systems.Append(layback);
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
    nodes.Append(FixedNode(kTow, 575000.0, 5795000.0, 5.0));
    nodes.Append(FixedNode(kFish, 575030.0, 5795040.0, 2.0));
    WriteResults(dir / "batch.res", {10});
    resultNodes.FindOrAdd(1, kTow)->nFirst = 0;

    auto object = std::make_unique<CRynexExport>();
    item->sourceIds[CRynexItem::SlotSystem1] = kSystem;
    object->layout.AddItem(std::move(item));
    list.Add(std::move(object));
    list.BindDatabase({&header, &systems, &observations, &nodes, &objects}, (dir / "batch.db").string());
    if (!ConvertNodeDefinitions(list.Positions().Trafo(), nodes, kGeocentricKind)) {
      ADD_FAILURE() << "the nodes cannot be converted";
      return;
    }
    list.BindResults((dir / "batch.res").string());
    list.ResultsMap().SetLists(&adjustments, &resultNodes);
    list.ValidateItemSystems();
    list.PrepareItems();
    CQTrigger trigger(At(10.0), 0);
    trigger.windowAfter = trigger.windowBefore = 0.5;
    evaluated = EvaluateTrigger(list, trigger, 0);
  }
  const CRynexItem& Group() const { return *list.GetAt(0)->layout.items[0]; }
  bool evaluated = false;

 private:
  TempDir dir;
  CHdrList header;
  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CObjDefList objects;
  CResAdjList adjustments;
  CResNodeList resultNodes;
  CRynexExportList list;
};

}  // namespace

TEST(LaybackItem, RangeBearingAndHeightStepOfTheTwoNodes) {
  auto item = std::make_unique<CRynexItem>(297);
  for (int id : {299, 300, 301, 302, 302, 303, 303, 304}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  item->subItems[4]->property.flags |= CRynexProperty::FlagSlantRange;
  item->subItems[5]->property.flags &= ~CRynexProperty::FlagReferenceTrue;
  item->subItems[6]->property.flags |= CRynexProperty::FlagReferenceTrue;
  const LaybackRun run(std::move(item));
  const CRynexItem& layout = run.Group();
  EXPECT_EQ(layout.sourceIds[CRynexItem::SlotObservation1], 901);
  EXPECT_EQ(layout.sourceIds[CRynexItem::SlotObservation2], 902);
  ASSERT_TRUE(run.evaluated);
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

// Both ranges are lengths: the node distance and the recorded slant range
// are converted from the survey's metres by the unit their own item
// names, and a unit named on the group, which has no value, changes
// neither.
TEST(LaybackItem, BothRangesAreInTheUnitTheirOwnItemNames) {
  struct Case {
    const char* group;
    const char* range;
    double metres;  // of the range's unit
  };
  const Case cases[] = {{"", "", 1.0},           {"", "Feet", 0.3048},       {"Feet", "", 1.0},
                        {"Feet", "Feet", 0.3048}, {"Meters", "Feet", 0.3048}, {"Feet", "Meters", 1.0},
                        {"Feet", "US Survey Feet", 1200.0 / 3937.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("group unit \"") + c.group + "\", range unit \"" + c.range + "\"");
    auto item = std::make_unique<CRynexItem>(297);
    if (*c.group) item->property.SetUnitByName(c.group);
    for (bool slant : {false, true}) {
      auto sub = std::make_unique<CRynexItem>(302);
      sub->property.SetFormatTypeByShortName("UD");
      if (sub->property.nrFormat) sub->property.nrFormat->SetMask("%.6lf");
      if (slant) sub->property.flags |= CRynexProperty::FlagSlantRange;
      if (*c.range) sub->property.SetUnitByName(c.range);
      item->AddSubItem(std::move(sub));
    }
    const LaybackRun run(std::move(item));
    ASSERT_TRUE(run.evaluated);
    const CRynexItem& group = run.Group();
    // The nodes' grid distance, the recorded range: metres.
    EXPECT_NEAR(std::stod(group.subItems[0]->GetValueText()), 50.0 / c.metres, 0.01 / c.metres);
    EXPECT_NEAR(std::stod(group.subItems[1]->GetValueText()), 51.0 / c.metres, 1e-6);
  }
}
