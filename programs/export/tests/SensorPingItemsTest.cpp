// "System MBE" and "System ADCP" from recorded pings: the ping nearest the
// trigger read whole with its beams or cells, the selected beam or cell,
// copies for "ALL", and counts that claim more than the record holds.
#include <gtest/gtest.h>

#include <cstring>

#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/tests/TestSupport.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/ResultContainers.h"
#include "surveydb/HeaderRecordSize.h"

using namespace export_test;

namespace {

constexpr std::int32_t kMultibeam = 10;
constexpr std::int32_t kProfiler = 17;
// The results file's node and computation (see WriteResults).
constexpr std::int32_t kTransducerNode = 7;
constexpr std::int32_t kComputation = 3;

template <typename T>
void Put(std::vector<std::uint8_t>& r, std::size_t at, T value) {
  std::memcpy(r.data() + at, &value, sizeof value);
}

// A multibeam ping (223): 32-byte head, 80-byte header, 48-byte beams
// numbered 101, 102, ...; `claimed` is the beam count the header gives.
// `angles` are the beams' across angles, degrees (beam kind 0).
std::vector<std::uint8_t> MultibeamPing(double seconds, std::int32_t pingNumber, int beams, std::int32_t claimed,
                                        const std::vector<double>& angles = {}) {
  std::vector<std::uint8_t> r(32 + 80 + 48 * static_cast<std::size_t>(beams), 0);
  Put<std::int32_t>(r, 28, static_cast<std::int32_t>(r.size() - 32));
  SetRawRecordTime(223, r.data(), At(seconds));
  Put<double>(r, 32 + 32, 1500.0);
  Put<float>(r, 32 + 40, 2.0f);
  Put<std::int32_t>(r, 32 + 68, 1000);
  Put<std::int32_t>(r, 32 + 72, pingNumber);
  Put<std::int32_t>(r, 32 + 76, claimed);
  for (int b = 0; b < beams; ++b) {
    const std::size_t at = 32 + 80 + 48 * static_cast<std::size_t>(b);
    Put<double>(r, at + 32, 10.0 * (b + 1));  // intensity
    Put<std::int32_t>(r, at + 44, 101 + b);
    if (static_cast<std::size_t>(b) < angles.size()) Put<double>(r, at + 24, angles[static_cast<std::size_t>(b)]);
  }
  return r;
}

// An ADCP ensemble (263): 32-byte head, 60-byte header, 120-byte cells.
std::vector<std::uint8_t> AdcpPing(double seconds, int cells) {
  std::vector<std::uint8_t> r(32 + 60 + 120 * static_cast<std::size_t>(cells), 0);
  Put<std::int32_t>(r, 28, static_cast<std::int32_t>(r.size() - 32));
  SetRawRecordTime(263, r.data(), At(seconds));
  Put<std::int32_t>(r, 32 + 52, cells);
  Put<std::uint32_t>(r, 32 + 56, 44);
  for (int c = 0; c < cells; ++c) {
    const std::size_t at = 32 + 60 + 120 * static_cast<std::size_t>(c);
    Put<std::int32_t>(r, at + 4, c);
    Put<double>(r, at + 8, 2.5 * (c + 1));
  }
  return r;
}

std::unique_ptr<CRynexItem> Group(int id, std::int32_t system, const char* selection, std::initializer_list<int> subs) {
  auto item = std::make_unique<CRynexItem>(id);
  item->sourceIds[CRynexItem::SlotSystem1] = system;
  item->idList = selection;
  for (int sub : subs) item->AddSubItem(std::make_unique<CRynexItem>(sub));
  return item;
}

const std::string& Text(const CRynexItem& group, int id) {
  for (const auto& sub : group.subItems)
    if (sub->itemId == id) return sub->valueText;
  throw std::runtime_error("no sub-item");
}

CQTrigger Trigger(double seconds) {
  CQTrigger t(At(seconds), 0);
  t.windowBefore = 5;
  t.windowAfter = 5;
  return t;
}

struct PingFixture {
  TempDir dir;
  CHdrList header;
  CSysDefList systems;
  CNodeDefList nodes;
  CObjDefList objects;
  CObsDefList observations;
  CAdjDefList computations;
  CResAdjList adjustments;
  CResNodeList resultNodes;
  CRynexExportList list;

  // A multi-transducer sonar records its pings in the same form under its
  // own header record.
  explicit PingFixture(bool multiTransducer = false) {
    legacy_survey_test::HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    header = b.RoundTrip();
    CKVEFile f;
    f.Open(dir / "pings.db", CKVEFile::modeCreate);
    f.WriteValue(std::int32_t{1});
    const std::uint64_t base = f.BeginBlock();
    std::int32_t mbFirst = -1, mbLast = -1, adcpFirst = -1, adcpLast = -1;
    // The second ping claims 99 beams and holds 3.
    // The recorded node's roll is 1.25 degrees: level, the beam nearest
    // nadir is the third (off by 0.25), across the transducer the second.
    for (const auto& ping : {MultibeamPing(20, 7, 3, 3, {-3.0, 0.5, 1.5}), MultibeamPing(30, 8, 3, 99)})
      f.AppendChainedRecord(ping.data(), static_cast<std::uint32_t>(ping.size()), mbFirst, mbLast, base);
    for (double s : {20.0, 30.0}) {
      const auto ping = AdcpPing(s, 2);
      f.AppendChainedRecord(ping.data(), static_cast<std::uint32_t>(ping.size()), adcpFirst, adcpLast, base);
    }
    f.EndBlock(base, f.GetPosition() - base, 7);
    f.Close();
    std::vector<std::uint8_t> transducer(360, 0), profiler(112, 0);
    Put<std::int32_t>(transducer, 0, 1);  // recorded as record 223
    Put<std::int32_t>(transducer, 4, kMultibeam);
    Put<std::int32_t>(profiler, 4, kProfiler);
    if (multiTransducer) {
      std::vector<std::uint8_t> table(HeaderRecordSize(221), 0);
      Put<std::int32_t>(table, 0, 1);  // recorded as record 224
      Put<std::int32_t>(table, 4, kMultibeam);
      header.AddRecord(221, static_cast<std::int32_t>(table.size()), table.data(), mbFirst);
    } else {
      header.AddRecord(220, 360, transducer.data(), mbFirst);
    }
    header.AddRecord(262, 112, profiler.data(), adcpFirst);
    for (const auto& [id, type, name] : {std::tuple{kMultibeam, 20, "Sonar"}, std::tuple{kProfiler, 45, "Profiler"}}) {
      sSysDef s{};
      s.nSystemId = id;
      s.nSystemType = multiTransducer && id == kMultibeam ? 26 : type;
      std::snprintf(s.szName, sizeof s.szName, "%s", name);
      systems.Append(s);
    }
    sNodeDef transducerNode{};
    transducerNode.nNodeId = kTransducerNode;
    transducerNode.nNodeType = 3;
    std::strcpy(transducerNode.szName, "Transducer");
    nodes.Append(transducerNode);
    // The sonar's observation is taken from its transducer node, and one
    // computation positions that node.
    sObsDef sounding{};
    sounding.nObsId = 501;
    sounding.nObsType = 50;
    sounding.nSystemId = kMultibeam;
    sounding.nFromNodeId = kTransducerNode;
    observations.Append(sounding);
    auto setup = std::make_unique<CAdjustDef>(kComputation, "Main");
    setup->CreateEntry(observations.FindObservation(501), nullptr);
    setup->Setup().nState = 0;
    setup->Setup().nPriority = 0;
    computations.Append(std::move(setup));
    WriteResults(dir / "pings.res", {10, 20, 30});
    adjustments.FindOrAdd(kComputation)->nFirst = 0;
    resultNodes.FindOrAdd(kComputation, kTransducerNode)->nFirst = 0;
  }

  CRynexExport& Bind(std::vector<std::unique_ptr<CRynexItem>> items) {
    auto object = std::make_unique<CRynexExport>();
    for (auto& item : items) object->layout.AddItem(std::move(item));
    list.Add(std::move(object));
    list.BindDatabase({&header, &systems, &observations, &nodes, &objects, &computations, nullptr, nullptr}, (dir / "pings.db").string());
    list.BindResults((dir / "pings.res").string());
    list.ResultsMap().SetLists(&adjustments, &resultNodes);
    list.ValidateItemSystems();
    list.PrepareItems();
    return *list.GetAt(0);
  }
};

}  // namespace

TEST(SensorPingItems, SelectedBeamCopiesForAllAndCellsOfTheNearestPing) {
  PingFixture f;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(Group(203, kMultibeam, "102", {205, 211, 212, 227, 237}));
  items.push_back(Group(203, kMultibeam, "ALL", {227}));
  items.push_back(Group(307, kProfiler, "2", {309, 313, 315, 328, 329}));
  CRynexExport& object = f.Bind(std::move(items));
  ASSERT_TRUE(object.needs & CRynexExport::NeedsBeamMap);
  ASSERT_TRUE(object.needs & CRynexExport::NeedsCellMap);

  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  const CRynexItem& beam = *object.layout.items[0];
  EXPECT_EQ(Text(beam, 205), "Sonar");
  EXPECT_EQ(Text(beam, 211), "7");
  EXPECT_EQ(Text(beam, 212), "3");
  EXPECT_EQ(Text(beam, 227), "102");
  EXPECT_DOUBLE_EQ(std::stod(Text(beam, 237)), 20.0);
  // "ALL": the template hidden, one copy per beam of the ping.
  ASSERT_EQ(object.layout.items.size(), 6u);
  EXPECT_TRUE(object.layout.items[1]->flags & CRynexItem::FlagHidden);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(Text(*object.layout.items[3 + b], 227), std::to_string(101 + b));
  const CRynexItem& cell = *object.layout.items[2];
  EXPECT_EQ(Text(cell, 309), "Profiler");
  EXPECT_EQ(Text(cell, 313), "44");
  EXPECT_EQ(Text(cell, 315), "2");
  EXPECT_EQ(Text(cell, 328), "2");
  EXPECT_DOUBLE_EQ(std::stod(Text(cell, 329)), 5.0);

  // The next ping claims more beams than it holds: the three it holds.
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(30), 0));
  EXPECT_EQ(Text(beam, 211), "8");
  EXPECT_EQ(Text(beam, 212), "3");
  EXPECT_EQ(object.layout.items.size(), 6u);

  // Past the window no ping: no data, no copies.
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(60), 0));
  EXPECT_EQ(Text(beam, 211), "");
  EXPECT_EQ(object.layout.items.size(), 3u);
}

// The nadir beam is the one nearest the vertical: the beam angle less the
// transducer's mounting and the recorded roll of its node (the first node
// of the sonar's observation) at the ping. The item's computation "first
// that positions the node" (-1) is resolved like a named one; without a
// computation the roll is unknown and the beam nearest the transducer's
// axis is taken.
TEST(SensorPingItems, NadirBeamLevelledByTheRecordedRollOfTheNode) {
  struct Case {
    const char* name;
    std::int32_t computation;
    const char* beam;
  };
  for (const Case& c : {Case{"named computation", kComputation, "103"}, Case{"first computation", -1, "103"},
                        Case{"no computation", 0, "102"}}) {
    SCOPED_TRACE(c.name);
    PingFixture f;
    auto item = Group(203, kMultibeam, "NADIR", {227, 237});
    item->sourceIds[CRynexItem::SlotAdjustment1] = c.computation;
    std::vector<std::unique_ptr<CRynexItem>> items;
    items.push_back(std::move(item));
    CRynexExport& object = f.Bind(std::move(items));
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
    EXPECT_EQ(object.layout.items[0]->sourceIds[CRynexItem::SlotNode1], kTransducerNode);
    EXPECT_EQ(Text(*object.layout.items[0], 227), c.beam);
  }
}

// The transducer's sound velocity is the bound profile's at the depth its
// node's result records (21 m at the ping): numpy.interp(21, [0, 20, 30],
// [1500, 1480, 1500]) = 1482, the same depth "Node Result SVP" reads. The
// sub-item alone makes the transducer node the item's node.
TEST(SensorPingItems, TransducerSoundVelocityAtTheNodesRecordedDepth) {
  PingFixture f;
  Kve::Svp::CVelocityProfile profile;
  for (auto [depth, velocity] : {std::pair{0.0, 1500.0}, {20.0, 1480.0}, {30.0, 1500.0}}) {
    Kve::Svp::CVelocityProfileItem sample;
    sample.depth = depth;
    sample.velocity = velocity;
    profile.Samples().push_back(sample);
  }
  SessionBinding session;
  session.velocityProfile = &profile;
  f.list.BindSession(session);
  auto item = Group(203, kMultibeam, "102", {225});
  item->sourceIds[CRynexItem::SlotAdjustment1] = kComputation;
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(std::move(item));
  CRynexExport& object = f.Bind(std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  ASSERT_FALSE(Text(*object.layout.items[0], 225).empty()) << "the item's only node value takes the transducer node";
  EXPECT_DOUBLE_EQ(std::stod(Text(*object.layout.items[0], 225)), 1482.0);
}

// A multi-transducer ping with beams takes the beam nearest the vertical
// (no mounting angle, no node roll before the beam names its transducer).
TEST(SensorPingItems, NadirBeamOfAMultiTransducerPing) {
  PingFixture f(true);
  std::vector<std::unique_ptr<CRynexItem>> items;
  items.push_back(Group(203, kMultibeam, "NADIR", {227, 237}));
  CRynexExport& object = f.Bind(std::move(items));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(21), 0));
  EXPECT_EQ(Text(*object.layout.items[0], 227), "102");
  EXPECT_DOUBLE_EQ(std::stod(Text(*object.layout.items[0], 237)), 20.0);
}
