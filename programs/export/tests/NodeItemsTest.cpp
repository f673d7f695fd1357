// Node positions at the trigger (fixed nodes through the datum
// transformation, other nodes from the results file) and the items the
// export loop hands to the layout engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>

#include "core/TimeTexts.h"
#include "geodesy/legacy_geoid/tests/GeoidTestFolder.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/engine/NodeRecord.h"
#include "geometry/CSurveyLine.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CNodeDefList.h"
#include "core/TimeRecord.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/ResultContainers.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/RawRecordConverters.h"
#include "platform/UnitLibrary.h"

using namespace export_test;

namespace {

constexpr std::int32_t kFixedNode = 20001;
constexpr std::int32_t kVesselNode = 7;
constexpr std::int32_t kComputation = 3;

std::unique_ptr<CRynexItem> NodeResult(std::int32_t node, std::int32_t computation) {
  auto item = std::make_unique<CRynexItem>(343);
  for (int id : {345, 353, 354, 355, 356, 357, 358, 359, 361, 362, 363, 365, 371, 380}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  item->sourceIds[CRynexItem::SlotNode1] = node;
  item->sourceIds[CRynexItem::SlotAdjustment1] = computation;
  return item;
}

const CRynexItem& Sub(const CRynexItem& group, int id) {
  for (const auto& sub : group.subItems)
    if (sub->itemId == id) return *sub;
  throw std::runtime_error("no sub-item");
}

bool HasValue(const CRynexItem& item) { return item.property.valueKind >= 0; }

// The survey on WGS 84, UTM zone 31 north.
CHdrList Wgs84Survey() {
  legacy_survey_test::HeaderListBuilder b;
  b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
  b.TransverseMercator(1, 3.0);
  return b.RoundTrip();
}

struct NodeFixture {
  TempDir dir;
  CHdrList header;
  CNodeDefList nodes;
  CObjDefList objects;
  CResAdjList adjustments;
  CResNodeList resultNodes;
  CObsDefList observations;
  CAdjDefList computations;
  CRynexExportList list;

  explicit NodeFixture(const CHdrList& survey = Wgs84Survey(),
                       const std::function<NodeEvent(std::size_t)>& event = TestNodeEvent) {
    header = survey;
    sNodeDef fixed{};
    fixed.nNodeId = kFixedNode;
    fixed.nNodeType = 2;
    fixed.byAttr3 = kGridKind;
    std::strcpy(fixed.szName, "Reference Station");
    fixed.dOffsetX = 575000.0;
    fixed.dOffsetY = 5795000.0;
    fixed.dOffsetZ = 12.5;
    nodes.Append(fixed);
    sNodeDef vessel{};
    vessel.nNodeId = kVesselNode;
    vessel.nNodeType = 3;
    std::strcpy(vessel.szName, "CRP");
    nodes.Append(vessel);
    WriteResults(dir / "batch.res", {10, 20, 30}, event);
    adjustments.FindOrAdd(kComputation)->nFirst = 0;
    resultNodes.FindOrAdd(kComputation, kVesselNode)->nFirst = 0;
  }

  // Binds the batch with or without its results file and prepares a layout
  // of the given items.
  CRynexExport& Bind(bool withResults, std::vector<std::unique_ptr<CRynexItem>> items) {
    auto object = std::make_unique<CRynexExport>();
    for (auto& item : items) object->layout.AddItem(std::move(item));
    list.Add(std::move(object));
    list.BindDatabase({&header, nullptr, &observations, &nodes, &objects, &computations, nullptr, nullptr},
                      (dir / "batch.db").string());
    EXPECT_TRUE(ConvertNodeDefinitions(list.Positions().Trafo(), nodes, kGeocentricKind));
    list.BindResults(withResults ? (dir / "batch.res").string() : std::string());
    list.ResultsMap().SetLists(&adjustments, &resultNodes);
    list.PrepareItems();
    return *list.GetAt(0);
  }
};

CQTrigger Trigger(double seconds) {
  CQTrigger t(At(seconds), 0);
  t.windowBefore = 5;
  t.windowAfter = 5;
  return t;
}

}  // namespace

TEST(NodeItems, FixedAndComputedNodesAtTheTrigger) {
  NodeFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(NodeResult(kFixedNode, kComputation));
  items.push_back(NodeResult(kVesselNode, kComputation));
  items.push_back(std::make_unique<CRynexItem>(41));
  items.push_back(std::make_unique<CRynexItem>(685));
  // Two computation definitions; the results file records one of them.
  f.computations.Append(std::make_unique<CAdjustDef>(kComputation, "Main"));
  f.computations.Append(std::make_unique<CAdjustDef>(kComputation + 1, "Backup"));
  CRynexExport& object = f.Bind(true, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  const CRynexItem& fixed = *object.layout.items[0];
  EXPECT_EQ(Sub(fixed, 345).valueText, "Reference Station");
  EXPECT_NEAR(std::stod(Sub(fixed, 355).valueText), 575000.0, 1e-3);
  EXPECT_NEAR(std::stod(Sub(fixed, 356).valueText), 5795000.0, 1e-3);
  EXPECT_TRUE(HasValue(Sub(fixed, 357)));
  EXPECT_TRUE(HasValue(Sub(fixed, 359)));
  // The vessel node's record nearest 21 s is the second (x = 10).
  const CRynexItem& vessel = *object.layout.items[1];
  EXPECT_EQ(Sub(vessel, 345).valueText, "CRP");
  EXPECT_EQ(Sub(vessel, 353).valueText, "3");
  EXPECT_DOUBLE_EQ(std::stod(Sub(vessel, 355).valueText), 10.0);
  EXPECT_NEAR(std::stod(Sub(vessel, 362).valueText), 1.0, 1e-6);
  // The rest of the recorded node event: height, status, motion.
  EXPECT_NEAR(std::stod(Sub(vessel, 359).valueText), 1.5, 1e-6);
  EXPECT_NEAR(std::stod(Sub(vessel, 361).valueText), 1.5, 1e-6);  // no chart datum bound
  EXPECT_EQ(Sub(vessel, 363).valueText, "OK");
  EXPECT_NEAR(std::stod(Sub(vessel, 365).valueText), 10.0, 1e-6);
  EXPECT_NEAR(std::stod(Sub(vessel, 371).valueText), 1.25, 1e-6);
  EXPECT_TRUE(HasValue(Sub(vessel, 380)));
  EXPECT_NEAR(std::stod(object.layout.items[2]->valueText), GetUtcOffsetHours(), 1e-3);
  EXPECT_EQ(object.layout.items[3]->valueText, "2");
}

// "Computation Count" counts the database's definitions: a batch without
// its results file still has them.
TEST(NodeItems, ComputationCountWithoutResults) {
  NodeFixture f;
  f.computations.Append(std::make_unique<CAdjustDef>(kComputation, "Main"));
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(std::make_unique<CRynexItem>(685));
  CRynexExport& object = f.Bind(false, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  EXPECT_EQ(object.layout.items[0]->valueText, "1");
}

TEST(NodeItems, WithoutResultsOrWithAMissingComputationNoPosition) {
  NodeFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(NodeResult(kFixedNode, kComputation));
  items.push_back(NodeResult(kVesselNode, 0));
  items.push_back(NodeResult(-1, kComputation));
  CRynexExport& object = f.Bind(false, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  for (const auto& item : object.layout.items) EXPECT_FALSE(HasValue(Sub(*item, 355)));
  CKVETime time;
  RynexNodeResult result;
  EXPECT_EQ(GetNodeRecord(f.list, Trigger(21), *object.layout.items[0], 0, time, result, 1), nullptr);
}

TEST(NodeItems, BatchValuesOfTheFixedNodeAndTheComputer) {
  NodeFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  auto fixed = std::make_unique<CRynexItem>(57);
  for (int id : {59, 60, 61, 62, 64}) fixed->AddSubItem(std::make_unique<CRynexItem>(id));
  fixed->sourceIds[CRynexItem::SlotNode1] = kFixedNode;
  items.push_back(std::move(fixed));
  auto missing = std::make_unique<CRynexItem>(57);
  missing->AddSubItem(std::make_unique<CRynexItem>(60));
  missing->sourceIds[CRynexItem::SlotNode1] = 99999;
  items.push_back(std::move(missing));
  for (int id : {127, 128, 129}) items.push_back(std::make_unique<CRynexItem>(id));
  // Without a results file: these are batch values.
  CRynexExport& object = f.Bind(false, std::move(items));
  const auto& got = object.layout.items;
  EXPECT_EQ(Sub(*got[0], 59).valueText, "Reference Station");
  EXPECT_NEAR(std::stod(Sub(*got[0], 60).valueText), 575000.0, 1e-3);
  EXPECT_NEAR(std::stod(Sub(*got[0], 61).valueText), 5795000.0, 1e-3);
  EXPECT_TRUE(HasValue(Sub(*got[0], 62)));
  EXPECT_NEAR(std::stod(Sub(*got[0], 64).valueText), 12.5, 1e-3);
  EXPECT_FALSE(HasValue(Sub(*got[1], 60)));
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(got[2]->valueText, host);
  EXPECT_FALSE(got[3]->valueText.empty());
  EXPECT_FALSE(got[4]->valueText.empty());
}

// Unfiltered (flag 1): the result at or before the trigger, moved on to
// the trigger's time (by its own velocity, none here); otherwise the
// nearest result.
TEST(NodeItems, UnfilteredTakesTheResultBeforeTheTriggerAtTheTriggersTime) {
  NodeFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(NodeResult(kVesselNode, kComputation));
  items.push_back(NodeResult(kVesselNode, kComputation));
  items.back()->property.flags |= CRynexProperty::FlagDeskew;
  CRynexExport& object = f.Bind(true, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(28), 0));
  const CRynexItem& nearest = *object.layout.items[0];
  const CRynexItem& unfiltered = *object.layout.items[1];
  EXPECT_DOUBLE_EQ(std::stod(Sub(nearest, 355).valueText), 20.0);
  // The result of 20 s (x = 10) carried on to 28 s at its 10 m/s due east.
  EXPECT_NEAR(std::stod(Sub(unfiltered, 355).valueText), 90.0, 1e-3);
  EXPECT_NEAR(std::stod(Sub(nearest, 362).valueText), -2.0, 1e-6);  // the age: 28 - 30
  // The age stays that of the result itself.
  EXPECT_NEAR(std::stod(Sub(unfiltered, 362).valueText), 8.0, 1e-6);
}

// "Computation Result": the recorded outcome nearest the trigger, its
// status text built from the status word and its parameter.
TEST(NodeItems, ComputationResultNearestTheTrigger) {
  struct Case {
    double at;
    const char* status;
    const char* fTest;
    const char* observations;
    const char* iterations;
  };
  const Case cases[] = {
      {11.0, "OK", "0.5", "10", "1"},
      {21.0, "LSA singular at node 12 F-test failure", "1.5", "11", "2"},
      {29.5, "No convergence below 0.001", "2.5", "12", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    NodeFixture f;
    std::strcpy(f.adjustments.FindOrAdd(kComputation)->szName, "Primary");
    std::vector<std::unique_ptr<CRynexItem>> items;
    auto item = std::make_unique<CRynexItem>(332);
    for (int id : {334, 335, 336, 337, 338, 339, 340, 341}) item->AddSubItem(std::make_unique<CRynexItem>(id));
    item->sourceIds[CRynexItem::SlotAdjustment1] = kComputation;
    items.push_back(std::move(item));
    CRynexExport& object = f.Bind(true, std::move(items));
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(c.at), 0));
    const CRynexItem& result = *object.layout.items[0];
    EXPECT_EQ(Sub(result, 334).valueText, "Primary");
    EXPECT_EQ(Sub(result, 335).valueText, "3");
    EXPECT_TRUE(HasValue(Sub(result, 336)));
    EXPECT_EQ(Sub(result, 337).valueText, c.status);
    EXPECT_DOUBLE_EQ(std::stod(Sub(result, 338).valueText), std::stod(c.fTest));
    EXPECT_NEAR(std::stod(Sub(result, 339).valueText), 3.29, 1e-6);
    EXPECT_EQ(Sub(result, 340).valueText, c.observations);
    EXPECT_EQ(Sub(result, 341).valueText, c.iterations);
  }
}

// Every field of a node event survives the trip through its 176 bytes.
TEST(NodeItems, NodeEventReadBack) {
  NodeEvent written = TestNodeEvent(2);
  written.status = 0x10000001u;
  written.quality[3] = 0.25;
  written.covariance[5] = -4.5;
  std::vector<std::uint8_t> record(node_event::kSize, 0);
  WriteNodeEvent(written, record.data());
  NodeEvent back;
  ASSERT_TRUE(ReadNodeEvent(record, back));
  EXPECT_EQ(std::memcmp(record.data(), std::vector<std::uint8_t>(20, 0).data(), 20), 0);  // chain word and time untouched
  EXPECT_EQ(back.status, written.status);
  EXPECT_EQ(back.heading, written.heading);
  EXPECT_EQ(back.depth, written.depth);
  EXPECT_EQ(back.easting, written.easting);
  EXPECT_EQ(back.height, written.height);
  EXPECT_EQ(back.quality[3], 0.25);
  EXPECT_EQ(back.covariance[5], -4.5);
  record.pop_back();
  EXPECT_FALSE(ReadNodeEvent(record, back));
}

// A record cut short carries no outcome: the item keeps its no-data text.
namespace {

// A survey on ED50 (International 1924), UTM zone 31 north, with WGS 84 as
// its second datum through a seven-parameter shift (position vector).
CHdrList Ed50SurveyWithShift() {
  legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
  b.Transformation(1, 2, 0, {-89.5, -93.8, -123.1, 0.8, -0.5, 1.2, 1.2}, 0, 0);
  return b.RoundTrip();
}

// The same survey on ED50 alone: no way to WGS 84.
CHdrList Ed50Survey() {
  legacy_survey_test::HeaderListBuilder b;
  b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
  b.TransverseMercator(1, 3.0);
  return b.RoundTrip();
}

// Every number sub-item of the group written with nine decimals.
void NineDecimals(CRynexItem& group) {
  for (auto& sub : group.subItems)
    if (sub->property.nrFormat) {
      sub->property.nrFormat->type = CRynexNrFormat::TypeUserDefined;
      sub->property.nrFormat->SetMask("%.9f");
    }
}

}  // namespace

// The error figures, QC values and WGS 84 height of a recorded node event
// (grid covariance E-E 4, E-N 1.2, N-N 2.25, E-H 0.3, N-H -0.4, H-H 1 at
// E 575000, N 5795000, height 12.5) against numpy and pyproj:
//   C = [[4, 1.2, .3], [1.2, 2.25, -.4], [.3, -.4, 1]]; w, v = eigh(C)
//   TPE XY = k2 sqrt(max eig C[:2,:2]); TPE Z = k1 sqrt(C[2,2]);
//   axes = k3 sqrt(w) descending, major axis v[:, argmax w];
//   convergence g: Proj("+proj=utm +zone=31 +ellps=intl").get_factors;
//   geographic (north, east, up) = J C J^T, J rows (-sin g, cos g, 0),
//   (cos g, sin g, 0), (0, 0, 1);
//   WGS 84 height: inv utm (intl), cart, helmert (the shift below), inv
//   cart WGS84.
TEST(NodeItems, NodeResultErrorFiguresAndQcFromTheRecordedCovariance) {
  const auto event = [](std::size_t i) {
    NodeEvent e = TestNodeEvent(i);
    e.easting = 575000.0;
    e.northing = 5795000.0;
    e.height = 12.5;
    const double covariance[6] = {4.0, 1.2, 2.25, 0.3, -0.4, 1.0};
    std::copy(std::begin(covariance), std::end(covariance), e.covariance);
    const double quality[4] = {0.1, 0.2, 0.3, 0.4};
    std::copy(std::begin(quality), std::end(quality), e.quality);
    return e;
  };
  NodeFixture f(Ed50SurveyWithShift(), event);
  auto group = NodeResult(kVesselNode, kComputation);
  for (int id = 381; id <= 387; ++id) group->AddSubItem(std::make_unique<CRynexItem>(id));
  for (int parameter = 99; parameter <= 111; ++parameter) {
    auto qc = std::make_unique<CRynexItem>(388);
    qc->property.parameter = parameter;
    group->AddSubItem(std::move(qc));
  }
  for (auto& sub : group->subItems)
    if (sub->itemId == 359) sub->property.flags |= CRynexProperty::FlagHeightWgs84;
  NineDecimals(*group);
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(std::move(group));
  CRynexExport& object = f.Bind(true, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  const CRynexItem& got = *object.layout.items[0];
  const auto value = [&](int id) { return std::stod(Sub(got, id).valueText); };
  EXPECT_NEAR(value(380), 0.8702171812572912, 1e-6);
  EXPECT_NEAR(value(359), 57.97619767766446, 2e-3);
  struct Case {
    int id;
    double expected;
  };
  for (const Case& c : {Case{381, 5.255612091549508}, Case{382, 1.959963984535437}, Case{383, 6.003612856393615},
                        Case{384, 3.8600192819085626}, Case{385, 2.390326570246772}}) {
    SCOPED_TRACE(c.id);
    EXPECT_NEAR(value(c.id), c.expected, 1e-8);
  }
  // Alpha and Beta give the major axis as a line: either direction.
  const double alpha = value(386) * M_PI / 180.0, beta = value(387) * M_PI / 180.0;
  const double axis[3] = {std::sin(alpha) * std::cos(beta), std::cos(alpha) * std::cos(beta), std::sin(beta)};
  const double major[3] = {-0.8929546696894239, -0.44948551028688255, -0.024387167158008788};
  EXPECT_NEAR(std::abs(axis[0] * major[0] + axis[1] * major[1] + axis[2] * major[2]), 1.0, 1e-8);
  // QC by parameter: 100-102 and 106-108 geographic, 103-105 and 109-111
  // grid; 99 names nothing.
  const double qc[] = {2.2139576925120363, 4.036042307487964, 1.0, 4.0, 2.25, 1.0,
                       1.1728712265065615, -0.40451013620420634, 0.29389037022000986, 1.2, 0.3, -0.4};
  int parameter = 99;
  for (const auto& sub : got.subItems) {
    if (sub->itemId != 388) continue;
    SCOPED_TRACE(parameter);
    if (parameter == 99)
      EXPECT_FALSE(HasValue(*sub));
    else
      EXPECT_NEAR(std::stod(sub->valueText), qc[parameter - 100], 1e-6);
    ++parameter;
  }
  EXPECT_EQ(parameter, 112);
  // The four quality values reach the node record as recorded.
  CKVETime time;
  RynexNodeResult result;
  NodeRecordInfo info;
  ASSERT_NE(GetNodeRecord(f.list, Trigger(21), got, 0, time, result, 1, &info), nullptr);
  EXPECT_EQ(std::vector<double>(std::begin(info.quality), std::end(info.quality)),
            (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
}

// Without a recorded covariance the record's zeros give zero figures (no
// error axes made up from nothing), as for a fixed node; without a result
// there is nothing. The WGS 84 height:
// the survey height on a WGS 84 survey, nothing where WGS 84 is out of
// reach (ED50 without a shift).
TEST(NodeItems, ErrorFiguresWithoutCovarianceAndWgs84HeightWithoutAShift) {
  struct Case {
    const char* name;
    bool ed50;
    bool results;
  };
  for (const Case& c : {Case{"WGS 84 survey", false, true}, Case{"ED50 without a shift", true, true},
                        Case{"no results", false, false}}) {
    SCOPED_TRACE(c.name);
    NodeFixture f(c.ed50 ? Ed50Survey() : Wgs84Survey());
    std::vector<std::unique_ptr<CRynexItem>> items;
    for (std::int32_t node : {kVesselNode, kFixedNode}) {
      auto group = NodeResult(node, kComputation);
      for (int id = 381; id <= 388; ++id) group->AddSubItem(std::make_unique<CRynexItem>(id));
      for (auto& sub : group->subItems) {
        if (sub->itemId == 388) sub->property.parameter = 103;
        if (sub->itemId == 359) sub->property.flags |= CRynexProperty::FlagHeightWgs84;
      }
      items.push_back(std::move(group));
    }
    CRynexExport& object = f.Bind(c.results, std::move(items));
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
    const CRynexItem& vessel = *object.layout.items[0];
    const CRynexItem& fixed = *object.layout.items[1];
    for (int id = 381; id <= 388; ++id) {
      SCOPED_TRACE(id);
      EXPECT_EQ(HasValue(Sub(vessel, id)), c.results);
      if (c.results) {
        EXPECT_EQ(std::stod(Sub(vessel, id).valueText), 0.0);
        EXPECT_EQ(std::stod(Sub(fixed, id).valueText), 0.0);
      }
    }
    if (!c.results) continue;
    if (c.ed50)
      EXPECT_FALSE(HasValue(Sub(vessel, 359)));
    else
      EXPECT_NEAR(std::stod(Sub(vessel, 359).valueText), 1.5, 1e-6);
  }
}

TEST(NodeItems, AdjustmentEventReadBackAndShortRecord) {
  std::vector<std::uint8_t> record(adjustment_event::kSize, 0);
  WriteAdjustmentEvent(TestAdjustmentEvent(2), record.data());
  AdjustmentEvent back;
  ASSERT_TRUE(ReadAdjustmentEvent(record, back));
  EXPECT_EQ(back.computationId, 3);
  EXPECT_EQ(back.status, 0x20u);
  EXPECT_EQ(AdjustmentStatusText(back), "No convergence below 0.001");
  record.resize(adjustment_event::kSize - 1);
  EXPECT_FALSE(ReadAdjustmentEvent(record, back));
}

// A single-beam sounder (system 2, record 219 of the given format whose
// chain starts at `first`) with one depth observation, recorded in feet,
// from the fixed node.
struct SounderSetUp {
  CSysDefList systems;
  CObsDefList observations;

  SounderSetUp(NodeFixture& f, std::int32_t first, std::int32_t format) {
    std::vector<std::uint8_t> sounder(352, 0);
    const std::int32_t key1 = 5, key2 = 1;
    std::memcpy(sounder.data(), &format, 4);
    std::memcpy(sounder.data() + 4, &key1, 4);
    std::memcpy(sounder.data() + 8, &key2, 4);
    f.header.AddRecord(219, 352, sounder.data(), -1);
    f.header.FindEntry(219, 1)->nLink = first;
    sSysDef sbe{};
    sbe.nSystemId = 2;
    sbe.nSystemType = 1;
    sbe.nKey1 = key1;
    sbe.nKey2 = key2;
    systems.Append(sbe);
    sObsDef depth{};
    depth.nObsId = 2001;
    depth.nObsType = 50;
    depth.nSystemId = 2;
    depth.nFromNodeId = kFixedNode;
    depth.nUnitKind = 1;  // recorded in feet
    observations.Append(depth);
  }
};

// "System SBE": the recorded depth and the position of the sounder's
// transducer, the first node of the system's first observation.
TEST(NodeItems, SinglebeamTransducerFromTheSystemsFirstObservation) {
  NodeFixture f;
  CKVEFile file;
  const auto db = f.dir / "sbe.db";
  file.Open(db, CKVEFile::modeCreate);
  file.WriteValue(std::int32_t{1});
  const std::uint64_t base = file.BeginBlock();
  std::int32_t first = -1, last = -1;
  for (double s : {20.1, 21.1}) {
    std::uint8_t value[80] = {}, raw[24] = {};
    const double depth = 12.5;
    std::memcpy(value + 40, &depth, 8);
    const SYSTEMTIME st = SystemTimeFromKveTime(At(s));
    std::memcpy(value + 2, &st, sizeof st);
    EchosounderValueToRaw85(value, raw);
    file.AppendChainedRecord(raw, sizeof raw, first, last, base);
  }
  file.EndBlock(base, file.GetPosition() - base, 7);
  file.Close();
  SounderSetUp sounder(f, first, 0);
  CSysDefList& systems = sounder.systems;
  CObsDefList& observations = sounder.observations;
  UnitLib::SetUnit(UnitLib::kMeters);

  auto item = std::make_unique<CRynexItem>(179);
  for (int id : {184, 192, 194, 195, 201}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  item->sourceIds[CRynexItem::SlotSystem1] = 2;
  item->sourceIds[CRynexItem::SlotAdjustment1] = kComputation;
  auto object = std::make_unique<CRynexExport>();
  object->layout.AddItem(std::move(item));
  f.list.Add(std::move(object));
  f.list.BindDatabase({&f.header, &systems, &observations, &f.nodes, &f.objects}, db.string());
  ASSERT_TRUE(ConvertNodeDefinitions(f.list.Positions().Trafo(), f.nodes, kGeocentricKind));
  f.list.BindResults((f.dir / "batch.res").string());
  f.list.ResultsMap().SetLists(&f.adjustments, &f.resultNodes);
  f.list.ValidateItemSystems();
  f.list.PrepareItems();
  const CRynexItem& got = *f.list.GetAt(0)->layout.items[0];
  EXPECT_EQ(got.sourceIds[CRynexItem::SlotNode1], kFixedNode);
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(20), 0));
  EXPECT_NEAR(std::stod(Sub(got, 184).valueText), 12.5 * 0.3048, 1e-3);  // feet in metres
  EXPECT_NEAR(std::stod(Sub(got, 192).valueText), -0.1, 1e-3);
  EXPECT_EQ(Sub(got, 194).valueText, "Reference Station");
  EXPECT_NEAR(std::stod(Sub(got, 195).valueText), 575000.0, 1e-3);
  // The definition's Z offset (of a fixed node: its converted coordinate).
  EXPECT_NEAR(std::stod(Sub(got, 201).valueText), f.nodes.FindNode(kFixedNode)->dOffsetZ, 1e-2);
}

// The newer single-beam record (222) carries the sounder's own velocity and
// draft: with velocity mode 2 the depth is corrected by the profile's
// mean velocity, taken from the survey unit into the observation's.
TEST(NodeItems, SinglebeamNewerRecordCorrectedByTheProfile) {
  NodeFixture f;
  CKVEFile file;
  const auto db = f.dir / "sbe222.db";
  file.Open(db, CKVEFile::modeCreate);
  file.WriteValue(std::int32_t{1});
  const std::uint64_t base = file.BeginBlock();
  std::int32_t first = -1, last = -1;
  constexpr double kFeet = 0.3048;
  for (double s : {20.1, 21.1}) {
    std::uint8_t raw[112] = {};
    std::uint8_t* value = raw + 32;
    const SYSTEMTIME st = SystemTimeFromKveTime(At(s));
    const TimeRecord tr = TimeRecordFromSystemTime(st);
    std::memcpy(raw + 8, &tr, sizeof tr);
    std::memcpy(value + 2, &st, sizeof st);
    const double used = 1485.0 / kFeet, depth = 40.0;
    const float draft = 2.0f;
    std::memcpy(value + 32, &used, 8);
    std::memcpy(value + 40, &depth, 8);
    std::memcpy(value + 56, &draft, 4);
    value[68] = 0x3;  // own velocity and draft valid
    file.AppendChainedRecord(raw, sizeof raw, first, last, base);
  }
  file.EndBlock(base, file.GetPosition() - base, 7);
  file.Close();
  SounderSetUp sounder(f, first, 1);
  CSysDefList& systems = sounder.systems;
  CObsDefList& observations = sounder.observations;
  CEsDtmDefList echosounders;
  sEsDtmDef definition{};
  definition.nSystemId = 2;
  const std::int16_t profileMode = 2;
  std::memcpy(reinterpret_cast<std::uint8_t*>(&definition) + 658, &profileMode, 2);
  echosounders.Append(definition);
  Kve::Svp::CVelocityProfile profile;
  for (double d : {0.0, 50.0}) {
    Kve::Svp::CVelocityProfileItem sample;
    sample.depth = d;
    sample.velocity = 1500.0;
    profile.Samples().push_back(sample);
  }
  UnitLib::SetUnit(UnitLib::kMeters);

  auto item = std::make_unique<CRynexItem>(179);
  for (int id : {184, 185, 186, 187}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  item->property.flags |= 0x8;  // corrected values
  item->sourceIds[CRynexItem::SlotSystem1] = 2;
  auto object = std::make_unique<CRynexExport>();
  object->layout.AddItem(std::move(item));
  f.list.Add(std::move(object));
  BoundDatabase bound{&f.header, &systems, &observations, &f.nodes, &f.objects};
  bound.echosounders = &echosounders;
  f.list.BindDatabase(bound, db.string());
  f.list.velocityProfile = &profile;
  f.list.ValidateItemSystems();
  f.list.PrepareItems();
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(20), 0));
  const CRynexItem& got = *f.list.GetAt(0)->layout.items[0];
  EXPECT_EQ(Sub(got, 186).valueText, "PROFILE");
  // 40 ft below the transducer at 1485 m/s becomes 40 * 1500 / 1485 ft
  // (written with two decimals).
  EXPECT_NEAR(std::stod(Sub(got, 184).valueText), 40.0 * 1500.0 / 1485.0 * kFeet, 0.006);
  EXPECT_NEAR(std::stod(Sub(got, 185).valueText), 1500.0, 0.006);
  EXPECT_NEAR(std::stod(Sub(got, 187).valueText), 2.0 * kFeet, 0.006);
}

// Result times are kept on the triggers' UTC scale (the results map finds
// them by trigger time without a shift): the time sub-item shows the
// record's time, and a GPS-time format adds the database's GPS-UTC offset
// once, itself.
TEST(NodeItems, ResultTimeOnTheTriggersScaleGpsOffsetAddedOnceByTheFormat) {
  NodeFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  for (std::int32_t zone : {0, CRynexTimeFormat::kZoneGps}) {
    items.push_back(NodeResult(kVesselNode, kComputation));
    for (auto& sub : items.back()->subItems)
      if (sub->itemId == 354) {
        ASSERT_TRUE(sub->property.timeFormat);
        sub->property.timeFormat->type = CRynexTimeFormat::TypeSeconds1970;
        sub->property.timeFormat->zone = zone;
      }
  }
  CRynexExport& object = f.Bind(true, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  const double utc = std::stod(Sub(*object.layout.items[0], 354).valueText);
  const double gps = std::stod(Sub(*object.layout.items[1], 354).valueText);
  EXPECT_NEAR(utc, At(20).ToUnixSeconds(), 1e-3);
  EXPECT_NEAR(gps - utc, f.header.GetUtcToGps(), 1e-3);
  EXPECT_NEAR(std::stod(Sub(*object.layout.items[0], 362).valueText), 1.0, 1e-6);
}

// The motion and the comparison sub-items of "Node Result" from the
// recorded node event (heading 90, COG 90, roll 1.25 at x = 10, height 1.5)
// and the fixed node as the second node.
TEST(NodeItems, NodeResultMotionAndSecondNodeDeltas) {
  NodeFixture f;
  f.computations.Append(std::make_unique<CAdjustDef>(kComputation, "Main"));
  std::vector<std::unique_ptr<CRynexItem>> items;
  auto vessel = NodeResult(kVesselNode, kComputation);
  for (int id : {352, 366, 368, 369, 390, 391, 392, 393, 394, 395, 396, 397, 399})
    vessel->AddSubItem(std::make_unique<CRynexItem>(id));
  vessel->sourceIds[CRynexItem::SlotNode2] = kFixedNode;
  vessel->sourceIds[CRynexItem::SlotAdjustment2] = kComputation;
  auto itself = NodeResult(kVesselNode, kComputation);
  for (int id : {390, 392, 395, 396, 399}) itself->AddSubItem(std::make_unique<CRynexItem>(id));
  itself->sourceIds[CRynexItem::SlotNode2] = kVesselNode;
  itself->sourceIds[CRynexItem::SlotAdjustment2] = kComputation;
  items.push_back(std::move(vessel));
  items.push_back(NodeResult(kFixedNode, kComputation));
  items.push_back(std::move(itself));
  CRynexExport& object = f.Bind(true, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  const CRynexItem& got = *object.layout.items[0];
  const CRynexItem& fixed = *object.layout.items[1];
  const CRynexItem& same = *object.layout.items[2];
  const auto value = [](const CRynexItem& group, int id) { return std::stod(Sub(group, id).valueText); };
  const double convergence = value(got, 380);
  const double dE = value(fixed, 355) - 10.0, dN = value(fixed, 356), dH = value(fixed, 359) - 1.5;
  struct Case {
    int id;
    double expected;
  };
  for (const Case& c : {Case{366, 90.0}, Case{368, std::fmod(90.0 - convergence + 360.0, 360.0)},
                        Case{369, -convergence}, Case{392, dE}, Case{393, dN}, Case{394, dH},
                        Case{395, std::hypot(dE, dN)},
                        Case{396, std::fmod(std::atan2(dE, dN) * 180.0 / M_PI + 360.0, 360.0)},
                        Case{397, std::atan(dH / std::hypot(dE, dN)) * 180.0 / M_PI}, Case{399, -1.25}}) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(HasValue(Sub(got, c.id)));
    EXPECT_NEAR(value(got, c.id), c.expected, 0.01 + 1e-6 * std::abs(c.expected));
  }
  EXPECT_EQ(Sub(got, 390).valueText, "Reference Station");
  EXPECT_EQ(Sub(got, 352).valueText, "Main");
  EXPECT_EQ(Sub(got, 391).valueText, "Main");
  // Against itself: no deltas, and no bearing to itself.
  EXPECT_EQ(Sub(same, 390).valueText, "CRP");
  EXPECT_NEAR(value(same, 392), 0.0, 1e-9);
  EXPECT_NEAR(value(same, 395), 0.0, 1e-9);
  EXPECT_NEAR(value(same, 399), 0.0, 1e-9);
  EXPECT_FALSE(HasValue(Sub(same, 396)));
}

namespace {

// The vessel 10 m west and 6 m south of the reference station (575000,
// 5795000, 12.5): height 1.5, true heading 100, grid course 80, roll 2,
// 13.75 m down.
NodeEvent VesselNearTheStation(std::size_t i) {
  NodeEvent e = TestNodeEvent(i);
  e.easting = 574990.0;
  e.northing = 5794994.0;
  e.height = 1.5;
  e.heading = 100.0f;
  e.course = 80.0f;
  e.roll = 2.0f;
  e.depth = 13.75;
  return e;
}

}  // namespace

// The station seen from the vessel: the deltas in the frame the group's
// heading flags choose and their bearing, and the sound velocity at the
// vessel's depth. Expected values: the deltas (10, 6, 11) projected onto
// the starboard and forward axes of each frame's heading (numpy), the
// convergence from pyproj's transverse Mercator factors, the velocity by
// numpy.interp of the profile at 13.75.
TEST(NodeItems, NodeResultDeltasInTheVesselsFrameAndVelocityAtItsDepth) {
  NodeFixture f;
  WriteResults(f.dir / "batch.res", {10, 20, 30}, VesselNearTheStation);
  CSurveyLine line;  // through the vessel at grid bearing 30
  line.AddPoint(574990.0 - 500.0, 5794994.0 - 866.0254037844386, 0, 0, 0);
  line.AddPoint(574990.0 + 500.0, 5794994.0 + 866.0254037844386, 0, 0, 0);
  Kve::Svp::CVelocityProfile profile;
  for (auto [depth, velocity] : {std::pair{0.0, 1500.0}, {10.0, 1490.0}, {25.0, 1505.0}, {50.0, 1510.0}}) {
    Kve::Svp::CVelocityProfileItem sample;
    sample.depth = depth;
    sample.velocity = velocity;
    profile.Samples().push_back(sample);
  }
  SessionBinding session;
  session.surveyLine = &line;
  session.velocityProfile = &profile;
  f.list.BindSession(session);

  struct Case {
    std::uint32_t flags;
    std::optional<std::array<double, 4>> expected;  // x, y, z, angle
  };
  const std::vector<Case> cases = {
      {0, std::array{-7.5107, 8.9213, 11.0, 319.9064}},                                 // grid heading
      {CRynexProperty::FlagHeadingCog, std::array{-4.1724, 10.8900, 11.0, 339.0362}},   // course
      {CRynexProperty::FlagHeadingLine, std::array{5.6603, 10.1962, 11.0, 29.0362}},    // line bearing
      {CRynexProperty::FlagHeadingHdgMru, std::nullopt},  // a recorded result has no pitch
      {CRynexProperty::FlagHeadingFixed, std::nullopt},
  };
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(NodeResult(kFixedNode, kComputation));
  for (const Case& c : cases) {
    auto group = NodeResult(kVesselNode, kComputation);
    for (int id : {389, 401, 402, 403, 404}) group->AddSubItem(std::make_unique<CRynexItem>(id));
    group->sourceIds[CRynexItem::SlotNode2] = kFixedNode;
    group->sourceIds[CRynexItem::SlotAdjustment2] = kComputation;
    group->property.flags = c.flags;
    items.push_back(std::move(group));
  }
  for (auto& group : items)
    for (auto& sub : group->subItems)
      if (sub->property.nrFormat) sub->property.nrFormat->type = CRynexNrFormat::TypeDecimals4;
  CRynexExport& object = f.Bind(true, std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  const auto value = [](const CRynexItem& group, int id) { return std::stod(Sub(group, id).valueText); };
  // The inputs the expected values were computed from.
  const CRynexItem& station = *object.layout.items[0];
  ASSERT_NEAR(value(station, 355), 575000.0, 1e-3);
  ASSERT_NEAR(value(station, 356), 5795000.0, 1e-3);
  ASSERT_NEAR(value(station, 359), 12.5, 1e-3);
  ASSERT_NEAR(value(*object.layout.items[1], 380), 0.87018, 1e-4);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].flags);
    const CRynexItem& group = *object.layout.items[i + 1];
    EXPECT_NEAR(value(group, 389), 1493.75, 1e-6) << "the profile at +13.75 m, not at -13.75 (1500)";
    const int ids[] = {401, 402, 403, 404};
    for (int k = 0; k < 4; ++k) {
      if (!cases[i].expected) {
        EXPECT_FALSE(HasValue(Sub(group, ids[k]))) << ids[k];
        continue;
      }
      ASSERT_TRUE(HasValue(Sub(group, ids[k]))) << ids[k];
      EXPECT_NEAR(value(group, ids[k]), (*cases[i].expected)[k], 2e-3) << ids[k];
    }
  }
}

namespace {

// The survey's chart datum: one geoid model of 30 m over 40°..60° N,
// 0°..10° E (an own-format model file), no level model.
std::unique_ptr<CChartDatum> ChartDatumWithAreaModel(const GeoidTestFolder& folder, CHdrList& header) {
  std::string grid;
  const float bounds[6] = {40 * 3600.0f, 60 * 3600.0f, 3600.0f, 0.0f, 10 * 3600.0f, 3600.0f};
  grid.append(reinterpret_cast<const char*>(bounds), sizeof bounds);
  const float value = 30.0f;
  for (int i = 0; i < 21 * 11; ++i) grid.append(reinterpret_cast<const char*>(&value), sizeof value);
  folder.Write("Geoid/geoid30.bin", grid);
  folder.WriteModelList(
      "<GeoidModel id=\"5\" status=\"enabled\"><GeoidName>M5</GeoidName><CalcOption>bilinear</CalcOption>"
      "<GeoidFile>geoid30.bin</GeoidFile><FileOption>lldlld</FileOption><FileType>binary</FileType>"
      "<FileDatum>wgs84</FileDatum></GeoidModel>",
      "");
  legacy_survey_test::HeaderListBuilder b;
  b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
  b.TransverseMercator(1, 3.0);
  sVerticalDatumRecord record;
  InitVerticalDatumRecord(record, 0);
  record.setupDefinition.datumNumber = 0;
  record.setupDefinition.geoidDatumNumber = -2;
  record.setupDefinition.geoidModelId = 5;
  record.setupDefinition.levelDatumNumber = -2;
  record.setupDefinition.levelModelId = 1000;
  b.list.AddRecord(228, sizeof record, reinterpret_cast<const std::uint8_t*>(&record), -1);
  header = b.RoundTrip();
  return std::make_unique<CChartDatum>(header, nullptr, 0, 1, 0);
}

}  // namespace

// The latitudes and longitudes of a node result are its grid position's on
// each datum, whether the record's own conversion serves (the position as
// recorded, nearest the trigger) or the position moved on to the trigger
// is converted again (unfiltered).
TEST(NodeItems, LatitudeAndLongitudeAreThoseOfTheItemsGridPosition) {
  const auto event = [](std::size_t i) {
    NodeEvent e = TestNodeEvent(i);
    e.easting = 575000.0 + 10.0 * static_cast<double>(i);
    e.northing = 5795000.0;
    return e;
  };
  const auto group = [](bool unfiltered) {
    auto item = NodeResult(kVesselNode, kComputation);
    for (int id : {357, 358}) {
      auto wgs84 = std::make_unique<CRynexItem>(id);
      wgs84->property.flags |= CRynexProperty::FlagHeightWgs84;
      item->AddSubItem(std::move(wgs84));
    }
    if (unfiltered) item->property.flags |= CRynexProperty::FlagDeskew;
    std::vector<std::unique_ptr<CRynexItem>> items;
    items.push_back(std::move(item));
    return items;
  };
  for (bool unfiltered : {false, true}) {
    SCOPED_TRACE(unfiltered ? "unfiltered" : "nearest");
    NodeFixture f(Ed50SurveyWithShift(), event);
    CRynexExport& object = f.Bind(true, group(unfiltered));
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(28), 0));
    // The position the items stand for, from a fresh run of the same batch.
    NodeFixture g(Ed50SurveyWithShift(), event);
    CRynexExport& fresh = g.Bind(true, group(unfiltered));
    CKVETime time;
    RynexNodeResult result;
    ASSERT_NE(GetNodeRecord(g.list, Trigger(28), *fresh.layout.items[0], 0, time, result, 1), nullptr);
    ASSERT_NE(g.list.datum, nullptr);
    int compared = 0;
    for (const auto& sub : object.layout.items[0]->subItems) {
      if (sub->itemId != 357 && sub->itemId != 358) continue;
      const bool wgs84 = (sub->property.flags & CRynexProperty::FlagHeightWgs84) != 0;
      double latitude = 0, longitude = 0;
      ASSERT_TRUE(g.list.datum->GridHeightToGeographic(result.easting, result.northing,
                                                       result.heights[RynexNodeResult::HeightSurvey],
                                                       wgs84 ? IRynexDatum::TargetWgs84 : IRynexDatum::TargetSurvey,
                                                       latitude, longitude));
      CRynexItem expected(sub->itemId);
      expected.property.flags = sub->property.flags;
      expected.SetValueGeo(sub->itemId == 357 ? latitude : longitude);
      EXPECT_FALSE(sub->valueText.empty());
      EXPECT_EQ(sub->valueText, expected.valueText) << sub->itemId << (wgs84 ? " WGS 84" : "");
      ++compared;
    }
    EXPECT_EQ(compared, 4);
    // The WGS 84 latitude is another than the survey's.
    EXPECT_NE(Sub(*object.layout.items[0], 357).valueText, object.layout.items[0]->subItems.back()->valueText);
  }
}

// The WGS 84 latitude and longitude of a node 45 m above the ED50
// ellipsoid are those of the point at that height, as PROJ's cct gives
// them (at height 0 they are some 9e-9 degrees, a millimetre, off), with
// the record's own conversion and with the position moved on to the trigger.
TEST(NodeItems, Wgs84LatitudeAndLongitudeAtTheNodesHeight) {
  const auto event = [](std::size_t i) {
    NodeEvent e = TestNodeEvent(i);
    e.easting = 575000.0;
    e.northing = 5795000.0;
    e.height = 45.0;
    e.speed = 0.0f;
    return e;
  };
  const std::string cct =
      "printf '575000 5795000 45 0\\n' | cct -d 10 +proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl "
      "+step +proj=cart +ellps=intl +step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0.8 +ry=-0.5 +rz=1.2 "
      "+s=1.2 +convention=position_vector +step +inv +proj=cart +ellps=WGS84";
  FILE* pipe = ::popen(cct.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  double longitude = 0, latitude = 0;
  ASSERT_EQ(std::fscanf(pipe, "%lf %lf", &longitude, &latitude), 2);
  ASSERT_EQ(::pclose(pipe), 0);
  for (bool deskew : {false, true}) {
    SCOPED_TRACE(deskew ? "moved on to the trigger" : "as recorded");
    NodeFixture f(Ed50SurveyWithShift(), event);
    auto group = NodeResult(kVesselNode, kComputation);
    for (int id : {357, 358}) {
      auto wgs84 = std::make_unique<CRynexItem>(id);
      wgs84->property.flags |= CRynexProperty::FlagHeightWgs84;
      wgs84->property.SetFormatTypeByShortName("DDD");  // nine decimals
      group->AddSubItem(std::move(wgs84));
    }
    if (deskew) group->property.flags |= CRynexProperty::FlagDeskew;
    std::vector<std::unique_ptr<CRynexItem>> items;
    items.push_back(std::move(group));
    CRynexExport& object = f.Bind(true, std::move(items));
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
    const CRynexItem& got = *object.layout.items[0];
    EXPECT_NEAR(std::stod(got.subItems.back()->valueText), longitude, 2e-9);
    EXPECT_NEAR(std::stod(got.subItems[got.subItems.size() - 2]->valueText), latitude, 2e-9);
  }
}

TEST(NodeItems, ChartHeightsOnlyWhereTheChartDatumOffsetIsWhole) {
  GeoidTestFolder folder;
  CHdrList chartHeader;
  const auto chart = ChartDatumWithAreaModel(folder, chartHeader);
  ASSERT_NE(chart->ChartDef().geoidModel, nullptr);
  struct Case {
    const char* name;
    double northing;
    bool inside;
  };
  for (const Case c : {Case{"inside the model", 5540000.0, true}, Case{"on the equator", 0.0, false}}) {
    SCOPED_TRACE(c.name);
    NodeFixture f(Wgs84Survey(), [&](std::size_t i) {
      NodeEvent e = TestNodeEvent(i);
      e.easting = 500000.0 + 10.0 * static_cast<double>(i);
      e.northing = c.northing;
      return e;
    });
    std::vector<std::unique_ptr<CRynexItem>> items;
    items.push_back(NodeResult(kVesselNode, kComputation));
    // The node height item asked for the chart-datum height.
    auto chartItem = std::make_unique<CRynexItem>(343);
    auto chartHeight = std::make_unique<CRynexItem>(359);
    chartHeight->property.flags |= CRynexProperty::FlagHeightChart;
    chartItem->AddSubItem(std::move(chartHeight));
    chartItem->sourceIds[CRynexItem::SlotNode1] = kVesselNode;
    chartItem->sourceIds[CRynexItem::SlotAdjustment1] = kComputation;
    items.push_back(std::move(chartItem));
    auto object = std::make_unique<CRynexExport>();
    for (auto& item : items) object->layout.AddItem(std::move(item));
    f.list.Add(std::move(object));
    f.list.BindDatabase({&f.header, nullptr, &f.observations, &f.nodes, &f.objects, &f.computations, nullptr, nullptr},
                        (f.dir / "batch.db").string());
    f.list.BindResults((f.dir / "batch.res").string());
    f.list.ResultsMap().SetLists(&f.adjustments, &f.resultNodes);
    SessionBinding session;
    session.chartDatum = chart.get();
    f.list.BindSession(session);
    f.list.PrepareItems();
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
    const CRynexItem& vessel = *f.list.GetAt(0)->layout.items[0];
    ASSERT_TRUE(HasValue(Sub(vessel, 355)));
    const CRynexItem& chartSub = Sub(*f.list.GetAt(0)->layout.items[1], 359);
    if (c.inside) {
      EXPECT_NEAR(std::stod(Sub(vessel, 361).valueText), 1.5 - 30.0, 1e-3);
      EXPECT_NEAR(std::stod(chartSub.valueText), 1.5 - 30.0, 1e-3);
    } else {
      EXPECT_FALSE(HasValue(Sub(vessel, 361))) << Sub(vessel, 361).valueText;
      EXPECT_FALSE(HasValue(chartSub)) << chartSub.valueText;
      EXPECT_TRUE(HasValue(Sub(vessel, 355))) << "the position stays";
    }
  }
}
