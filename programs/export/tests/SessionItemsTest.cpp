// What the batch's session context gives the items: the file names, the
// sequence number, the fix definition, anchors and their copies, the
// profile size, the vessel's extents, the survey's geodesy captions and
// the session's nodes behind the node ids -1 and -2.
#include <gtest/gtest.h>

#include <cstring>

#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/tests/TestSupport.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/ResultContainers.h"

using namespace export_test;

namespace {

// The vessel node and the computation are entered in the definitions and in the result lists, so
// both sides have to use these same ids. The text "Node 7" in the node id test repeats the first
// one as a literal.
constexpr std::int32_t kVesselNode = 7;
constexpr std::int32_t kOtherNode = 8;
constexpr std::int32_t kComputation = 3;

std::unique_ptr<CRynexItem> Group(int id, std::initializer_list<int> subs) {
  auto item = std::make_unique<CRynexItem>(id);
  for (int sub : subs) item->AddSubItem(std::make_unique<CRynexItem>(sub));
  return item;
}

// Throws when the group has no such sub-item, so a wrong id fails the test instead of reading
// through a bad reference. The result refers into the group and is valid only as long as the group
// keeps that sub-item.
const CRynexItem& Sub(const CRynexItem& group, int id) {
  for (const auto& sub : group.subItems)
    if (sub->itemId == id) return *sub;
  throw std::runtime_error("no sub-item");
}

// Goes by the kind and not by the text: a negative kind counts as no value.
bool HasValue(const CRynexItem& item) { return item.property.valueKind >= 0; }

// The window reaches 5 to each side. The tests here trigger at 10, 20 or 30, the times given to
// WriteResults, so the trigger falls on a recorded time.
CQTrigger Trigger(double seconds) {
  CQTrigger t(At(seconds), 0);
  t.windowBefore = 5;
  t.windowAfter = 5;
  return t;
}

// A test adjusts session, header or objects after construction and then calls Bind. The session
// holds addresses of this fixture's own members, so the fixture has to stay where it was built.
// The export list is declared after the containers it is bound to and is therefore destroyed
// before them.
struct SessionFixture {
  TempDir dir;
  CHdrList header;
  CNodeDefList nodes;
  CObjDefList objects;
  CObsDefList observations;
  CAdjDefList computations;
  CAnchorDefList anchors;
  CResAdjList resultAdjustments;
  CResNodeList resultNodes;
  Kve::Svp::CVelocityProfile profile;
  // Only the first line gets a geometry. The session points at that element as well as at the
  // vector, so the vector must not grow or shrink once the constructor has run.
  std::vector<CSurveyLine> lines = std::vector<CSurveyLine>(10);
  std::unique_ptr<CChartDatum> chart;
  CRynexExportList list;
  SessionBinding session;

  SessionFixture() {
    legacy_survey_test::HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    header = b.RoundTrip();
    CHdrList copy = header;
    chart = std::make_unique<CChartDatum>(copy, nullptr, 0, kWgs84Side, 0);
    for (std::int32_t id : {kVesselNode, kOtherNode}) {
      sNodeDef node{};
      node.nNodeId = id;
      node.nNodeType = 3;
      std::snprintf(node.szName, sizeof node.szName, "Node %d", id);
      nodes.Append(node);
    }
    // One computation that positions the vessel node (an observation from
    // it), none for the other node.
    sObsDef range{};
    // Node 99 is not among the defined nodes. It differs from both test nodes, so this observation
    // cannot make the computation position the other node.
    range.nObsId = 501;
    range.nFromNodeId = kVesselNode;
    range.nToNodeId = 99;
    range.nObsType = 1;
    observations.Append(range);
    auto setup = std::make_unique<CAdjustDef>(kComputation, "Main");
    // The entry is made from the observation found in the list, so the observation has to be
    // appended first.
    setup->CreateEntry(observations.FindObservation(501), nullptr);
    setup->Setup().nState = 0;
    setup->Setup().nPriority = 0;
    computations.Append(std::move(setup));
    WriteResults(dir / "batch.res", {10, 20, 30});
    // Results are registered for the vessel node alone; the other node has neither a computation
    // nor a result entry.
    resultAdjustments.FindOrAdd(kComputation)->nFirst = 0;
    resultNodes.FindOrAdd(kComputation, kVesselNode)->nFirst = 0;
    for (std::int32_t id : {1, 2, 3, 4}) {
      sAnchorDef anchor{};
      anchor.nAnchorId = id;
      // The shift is 1, 2 and 1 for ids 1, 2 and 4, which gives the statuses 8, 16 and 8. Id 3
      // would get 4 and is set to 1 instead, as the one anchor that is not handled. The anchor
      // count and the list of copies expected below both follow from this.
      anchor.nStatusBits = id == 3 ? 1 : (4 << (id % 3));
      anchors.Append(anchor);
    }
    profile.Samples().resize(4);
    // The section is 100 m long, and the last fix number expected in the fix definition test is
    // worked out from that length.
    lines[0].SetSingleSection(0, 0, 0, 0, 100, 0, 0, 100, 0, 0, 0);
    session.chartDatum = chart.get();
    session.surveyLines = &lines;
    session.fileNames = {"template.db", "storage.db", "points.ywd"};
    session.sequenceNumber = 17;
    // The two session nodes differ on purpose: the export node has a computation that positions it
    // and the steered node has none, so the ids -2 and -1 lead to different outcomes.
    session.steeredNodeId = kOtherNode;
    session.exportNodeId = kVesselNode;
    session.velocityProfile = &profile;
    session.surveyLine = &lines[0];
  }

  // Puts the items into one export object and connects it in order: database, results file, result
  // lists, session, and last PrepareItems, which works with what was bound before. Call it once
  // per fixture: a second call would add another object but still return the first. The list owns
  // the returned object.
  CRynexExport& Bind(std::vector<std::unique_ptr<CRynexItem>> items) {
    auto object = std::make_unique<CRynexExport>();
    for (auto& item : items) object->layout.AddItem(std::move(item));
    list.Add(std::move(object));
    list.BindDatabase({&header, nullptr, &observations, &nodes, &objects, &computations, &anchors, nullptr},
                      (dir / "batch.db").string());
    list.BindResults((dir / "batch.res").string());
    list.ResultsMap().SetLists(&resultAdjustments, &resultNodes);
    list.BindSession(session);
    list.PrepareItems();
    return *list.GetAt(0);
  }
};

}  // namespace

TEST(SessionItems, FileNamesSequenceCountsAndGeodesy) {
  SessionFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  // The expectations go by position in this list and not by item id: value(3) is item 80, value(5)
  // is item 687 and value(8) is item 42.
  for (int id : {76, 77, 78, 80, 686, 687, 37, 38, 42, 44, 47}) items.push_back(std::make_unique<CRynexItem>(id));
  CRynexExport& object = f.Bind(std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(20), 0));
  const auto value = [&](std::size_t i) { return object.layout.items[i]->GetValueText(); };
  EXPECT_EQ(value(0), "template.db");
  EXPECT_EQ(value(1), "storage.db");
  EXPECT_EQ(value(2), "points.ywd");
  EXPECT_EQ(value(3), "17");
  EXPECT_EQ(value(4), "3");  // anchors 1 and 4 (status 8) and 2 (16); 3 is not handled
  EXPECT_EQ(value(5), "4");
  EXPECT_NE(value(6).find("WGS84"), std::string::npos);
  EXPECT_FALSE(value(7).empty());
  EXPECT_EQ(value(8), "Survey Datum");
  EXPECT_TRUE(HasValue(*object.layout.items[9]));
  EXPECT_TRUE(HasValue(*object.layout.items[10]));
}

TEST(SessionItems, FixDefinitionItemsByMode) {
  struct Case {
    std::int32_t mode;
    std::string modeText;
    bool port, interval, lastFix, mode6;
  };
  // An empty mode text means that the text is not compared, not that it should be empty. Mode 7
  // has an interval but no last fix, so having an interval is not enough for a last fix number.
  const Case cases[] = {
      {7, "Unknown", false, true, false, false},
      {2, "", true, false, false, false},
      {3, "", false, true, true, false},
      {6, "", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each case needs its own fixture, because the settings must be in the session before Bind and
    // Bind returns the first object of the list.
    SessionFixture f;
    f.session.hasFixSettings = true;
    // Apart from the mode, the settings are the same in each case. An item without a value is
    // therefore left out because of the mode and not because its setting is missing.
    f.session.fixSettings.nMode = c.mode;
    f.session.fixSettings.fInterval = 10.0f;
    f.session.fixSettings.nIncrement = 2;
    f.session.fixSettings.nSolFix = 1000;
    f.session.fixSettings.byPortNumber = 4;
    f.session.fixSettings.fPreloadTime = 1.5f;
    f.session.fixSettings.fTriggerTimeout = 3.0f;
    std::vector<std::unique_ptr<CRynexItem>> items;
    for (int id = 140; id <= 147; ++id) items.push_back(std::make_unique<CRynexItem>(id));
    CRynexExport& object = f.Bind(std::move(items));
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(20), 0));
    const auto item = [&](int id) -> const CRynexItem& { return *object.layout.items[static_cast<std::size_t>(id - 140)]; };
    if (!c.modeText.empty()) { EXPECT_EQ(item(140).GetValueText(), c.modeText); }
    EXPECT_EQ(HasValue(item(141)), c.port);
    EXPECT_EQ(HasValue(item(142)), c.interval);
    EXPECT_EQ(item(143).GetValueText(), "2");
    EXPECT_EQ(item(144).GetValueText(), "1000");
    EXPECT_EQ(HasValue(item(145)), c.lastFix);
    // 100 m of line at 10 m a fix, two numbers a fix, from 1000.
    if (c.lastFix) { EXPECT_EQ(item(145).GetValueText(), "1020"); }
    EXPECT_EQ(HasValue(item(146)), c.mode6);
    EXPECT_EQ(HasValue(item(147)), c.mode6);
  }
}

TEST(SessionItems, AnchorResultWithoutAnchorBecomesOneCopyPerHandledAnchor) {
  SessionFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(std::make_unique<CRynexItem>(70));
  items.push_back(Group(557, {559, 560}));
  CRynexExport& object = f.Bind(std::move(items));
  ASSERT_TRUE(object.needs & CRynexExport::NeedsItemCopies);
  // Taken after Bind and before the first trigger, so it counts the record's fields without
  // copies.
  const std::size_t fields = object.recordItems.size();
  // The second trigger shows that copies are replaced and not piled up: the layout has 2 + 3 = 5
  // items both times, where leftovers would make it 8.
  for (double t : {10.0, 20.0}) {
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(t), 0));
    // The template stays, hidden; three copies follow it, one per anchor.
    ASSERT_EQ(object.layout.items.size(), 5u);
    EXPECT_TRUE(object.layout.items[1]->flags & CRynexItem::FlagHidden);
    std::vector<std::int32_t> ids;
    for (std::size_t i = 2; i < 5; ++i) {
      EXPECT_TRUE(object.layout.items[i]->flags & CRynexItem::FlagGenerated);
      EXPECT_FALSE(object.layout.items[i]->flags & CRynexItem::FlagHidden);
      ids.push_back(object.layout.items[i]->sourceIds[CRynexItem::SlotAnchor]);
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 4}));
    // Three copies with two sub-items each add six fields to the count taken before the first
    // trigger.
    EXPECT_EQ(object.recordItems.size(), fields + 3 * 2);
  }
  EXPECT_EQ(object.layout.items[0]->GetValueText(), "2");
}

TEST(SessionItems, VesselExtentsOnlyWithAnOutline) {
  for (bool withOutline : {true, false}) {
    SCOPED_TRACE(withOutline);
    SessionFixture f;
    std::vector<std::uint8_t> record(76, 0);
    const std::int32_t objectId = 1;
    // The record carries the object id at offset 40 and the name at offset 4. The eight letters
    // are copied without a terminator; the zero bytes the record was filled with end the name.
    std::memcpy(record.data() + 40, &objectId, 4);
    std::memcpy(record.data() + 4, "Surveyor", 8);
    f.header.AddRecord(267, static_cast<std::int32_t>(record.size()), record.data(), -1);
    if (withOutline) {
      std::vector<ShapePoint> outline(3);
      // The extents are the spans of the coordinates: 5 - (-4) = 9 across and 30 - (-10) = 40
      // along. The third point lies inside both spans and changes neither.
      const double xy[3][2] = {{-4, -10}, {5, 30}, {1, 2}};
      for (std::size_t i = 0; i < 3; ++i) {
        // A shape point is handled as raw bytes, with the first coordinate at offset 0 and the
        // second at offset 8, each an eight-byte double.
        std::memcpy(outline[i].data(), &xy[i][0], 8);
        std::memcpy(outline[i].data() + 8, &xy[i][1], 8);
      }
      SetObjectShape(f.header, objectId, outline);
    }
    sObjDef vessel{};
    vessel.nObjectId = objectId;
    std::strcpy(vessel.szName, "Surveyor");
    vessel.nRefPointState = 0;
    vessel.dRefPointValue = 2.25;
    f.objects.Append(vessel);
    std::vector<std::unique_ptr<CRynexItem>> items;
    items.push_back(Group(49, {51, 52, 53, 54, 55}));
    // No trigger is evaluated in this test: the vessel's values have to be there once Bind
    // returns.
    CRynexExport& object = f.Bind(std::move(items));
    const CRynexItem& item = *object.layout.items[0];
    EXPECT_EQ(Sub(item, 51).GetValueText(), "Surveyor");
    EXPECT_EQ(Sub(item, 52).GetValueText(), "1");
    // Without an outline the extents have no value at all, while the name, the id and the
    // reference value below are still given.
    EXPECT_EQ(HasValue(Sub(item, 53)), withOutline);
    EXPECT_EQ(HasValue(Sub(item, 54)), withOutline);
    if (withOutline) {
      EXPECT_DOUBLE_EQ(std::stod(Sub(item, 53).GetValueText()), 9.0);
      EXPECT_DOUBLE_EQ(std::stod(Sub(item, 54).GetValueText()), 40.0);
    }
    EXPECT_DOUBLE_EQ(std::stod(Sub(item, 55).GetValueText()), 2.25);
  }
}

TEST(SessionItems, NodeIdsOfTheSessionTakeTheFirstComputationThatPositionsThem) {
  SessionFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  // -2: the export node (the vessel node); -1: the steered node, which no
  // computation positions.
  for (std::int32_t node : {-2, -1}) {
    auto item = Group(343, {345, 353, 355});
    item->sourceIds[CRynexItem::SlotNode1] = node;
    // Computation 9 is not defined. Bind has to replace it, with the computation that positions
    // the node or with -1 when there is none.
    item->sourceIds[CRynexItem::SlotAdjustment1] = 9;
    items.push_back(std::move(item));
  }
  CRynexExport& object = f.Bind(std::move(items));
  EXPECT_EQ(f.list.ResolveNodeId(-1), kOtherNode);
  EXPECT_EQ(f.list.ResolveNodeId(-2), kVesselNode);
  // An id that is not one of the two session ids comes back unchanged, even though no node 5 is
  // defined here.
  EXPECT_EQ(f.list.ResolveNodeId(5), 5);
  const CRynexItem& exportNode = *object.layout.items[0];
  const CRynexItem& steered = *object.layout.items[1];
  EXPECT_EQ(exportNode.sourceIds[CRynexItem::SlotAdjustment1], kComputation);
  EXPECT_EQ(steered.sourceIds[CRynexItem::SlotAdjustment1], -1);
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(20), 0));
  EXPECT_EQ(Sub(exportNode, 345).GetValueText(), "Node 7");
  EXPECT_EQ(Sub(exportNode, 353).GetValueText(), "3");
  EXPECT_TRUE(HasValue(Sub(exportNode, 355)));
  // The steered node is defined and has a name, yet without a computation the item does not show
  // even that.
  EXPECT_FALSE(HasValue(Sub(steered, 345)));
}

// An operator that adds the counter's value: the second pass gives it the
// counter of the same trigger, not the one of the trigger before, and the
// counter itself is not counted again.
TEST(SessionItems, OperandItemsTakeTheValueOfTheSameTrigger) {
  SessionFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(std::make_unique<CRynexItem>(70));
  // The operator below refers to the counter by this uid, not by its item id or its place in the
  // layout. The period table is keyed by it too.
  items.back()->uid = 5;
  auto sequence = std::make_unique<CRynexItem>(80);
  ASSERT_TRUE(sequence->property.nrFormat);
  CRynexNrFormat::COperator add;
  add.type = CRynexNrFormat::COperator::Add;
  add.operandItem = 5;
  sequence->property.nrFormat->operators.push_back(add);
  items.push_back(std::move(sequence));
  // A second sequence item without an operator, as a control: it has to stay at 17 while the one
  // before it changes.
  items.push_back(std::make_unique<CRynexItem>(80));
  CRynexExport& object = f.Bind(std::move(items));
  ASSERT_TRUE(object.needs & CRynexExport::NeedsPeriodPass);
  EXPECT_EQ(object.periodTable.count(5), 1u);
  for (double t : {10.0, 20.0, 30.0}) ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(t), 0));
  EXPECT_EQ(object.layout.items[0]->GetValueText(), "3");
  // The third trigger gives 17 + 3 = 20. The counter of the trigger before would give 19, and a
  // counter that also ran in the second pass would have passed 3.
  EXPECT_EQ(std::stoi(object.layout.items[1]->GetValueText()), 17 + 3);
  EXPECT_EQ(object.layout.items[2]->GetValueText(), "17");
}

// The same counter item as in the test above, but with no operator referring to it: neither the
// flag nor a table entry may appear.
TEST(SessionItems, NoSecondPassWithoutOperandItems) {
  SessionFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(std::make_unique<CRynexItem>(70));
  CRynexExport& object = f.Bind(std::move(items));
  EXPECT_FALSE(object.needs & CRynexExport::NeedsPeriodPass);
  EXPECT_TRUE(object.periodTable.empty());
}
