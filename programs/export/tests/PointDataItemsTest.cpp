// Point-data items at a trigger: the nearest node record and ping of the
// file, the beam a selection names, and one copy per beam for "ALL" and
// lists.
#include <gtest/gtest.h>

#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/engine/PointDataItems.h"
#include "programs/export/tests/TestSupport.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/ywd2/YWDFile.h"
#include "surveydb/CHdrList.h"

using namespace export_test;

namespace {

CQTrigger Trigger(double seconds, double window = 1.0) {
  CQTrigger t(At(seconds), 0);
  t.windowBefore = window;
  t.windowAfter = window;
  return t;
}

const CRynexItem& Sub(const CRynexItem& group, int id) {
  for (const auto& sub : group.subItems)
    if (sub->itemId == id) return *sub;
  throw std::runtime_error("no sub-item");
}

std::unique_ptr<CRynexItem> PointItem(const std::string& file, const std::string& selection, std::uint32_t flags = 0) {
  auto item = std::make_unique<CRynexItem>(720);
  for (int id : {722, 723, 724, 725, 729, 730, 743, 744, 757, 758, 759, 771})
    item->AddSubItem(std::make_unique<CRynexItem>(id));
  item->sourceIds[CRynexItem::SlotSystem1] = 1;
  item->property.fileName = file;
  item->property.flags = (item->property.flags & ~0x4u) | flags;
  item->idList = selection;
  return item;
}

struct PointFixture {
  TempDir dir;
  std::string file = (dir / "Line1.ywd").string();
  CHdrList header;
  CRynexExportList list;
  PointFixture() {
    EXPECT_EQ(PointDataTest::WriteSyntheticYwd(file), 60);
    // Node records of the transducers' node (1) every 2 s, accepted from
    // 10 s on.
    Kve::YWD2::YWDFile f;
    EXPECT_TRUE(f.Open(file, Kve::YWD2::YWDFile::Append));
    for (int i = 0; i < 10; ++i) {
      Kve::YWD2::CYWDNodeData n;
      n.nodeId = 1;
      n.time = At(i * 2.0);
      n.validatedPosition[0] = n.rawPosition[0] = 100000 + i * 200;
      n.heading = 45.0f;
      n.status = i >= 5 ? Kve::YWD2::CYWDNodeData::StatusValid : Kve::YWD2::CYWDNodeData::StatusInvalid;
      f.AppendNodeData(1, -1, n);
    }
    f.Close();
  }
  CRynexExport& Bind(std::unique_ptr<CRynexItem> item) {
    auto object = std::make_unique<CRynexExport>();
    object->layout.AddItem(std::move(item));
    list.Add(std::move(object));
    list.BindDatabase({&header, nullptr, nullptr, nullptr, nullptr}, (dir / "none.db").string());
    list.PrepareItems();
    return *list.GetAt(0);
  }
};

}  // namespace

TEST(PointDataItems, NearestNodeRecordWithinTheWindows) {
  struct Case {
    double trigger, window;
    bool found;
    double taken;
  } cases[] = {
      {14, 5, true, 10},   // the earlier record is nearer
      {15, 5, true, 20},   // equally far: the later one
      {16, 3, false, 0},   // the nearer record lies beyond the window after
      {35, 5, true, 30},   // after the last record: its distance counts
      {5, 5, true, 10},    // before the first record
      {2, 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    Kve::YWD2::CYWDNode node;
    for (double s : {10.0, 20.0, 30.0}) {
      Kve::YWD2::CYWDNodeData r;
      r.time = At(s);
      node.records.push_back(r);
    }
    Kve::YWD2::CYWDNodeData out;
    ASSERT_EQ(FindNearestNodeData(node, Trigger(c.trigger, c.window), out), c.found);
    if (c.found) { EXPECT_DOUBLE_EQ(out.time.Seconds(), c.taken); }
  }
}

TEST(PointDataItems, CenterBeamOfTheNearestPing) {
  PointFixture f;
  CRynexExport& object = f.Bind(PointItem(f.file, "CENTER"));
  EXPECT_FALSE(object.needs & CRynexExport::NeedsItemCopies);
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(5.0), 0));
  const CRynexItem& item = *object.layout.items[0];
  EXPECT_EQ(Sub(item, 722).GetValueText(), f.file);
  EXPECT_EQ(Sub(item, 723).GetValueText(), "Raw");
  // System 1 pings at 4.7 s and 5.1 s around the trigger: the nearer one.
  EXPECT_EQ(Sub(item, 725).GetValueText(), "10");
  EXPECT_FALSE(Sub(item, 730).GetValueText().empty());  // node record at 6 s
  EXPECT_EQ(Sub(item, 743).GetValueText(), "1");
  EXPECT_EQ(Sub(item, 744).GetValueText(), "System 1");
  EXPECT_EQ(Sub(item, 757).GetValueText(), "8");  // (16 + 1) / 2
  EXPECT_EQ(Sub(item, 758).GetValueText(), "Yes");
  EXPECT_FALSE(Sub(item, 759).GetValueText().empty());
  EXPECT_EQ(Sub(item, 771).GetValueText(), "262144");  // accepted (0x40000)
  // Later triggers move on through the file.
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(8.0), 0));
  EXPECT_EQ(Sub(item, 725).GetValueText(), "16");
}

// The transducer's own values come from the ping: its uncertainty as the
// ping recorded it for the TPU of its points, its depth below the datum.
TEST(PointDataItems, TransducerTpuAndDepthFromThePing) {
  PointFixture f;
  {
    Kve::YWD2::YWDFile file;
    ASSERT_TRUE(file.Open(f.file, Kve::YWD2::YWDFile::Append));
    Kve::YWD2::CPing ping = PointDataTest::SyntheticPing(1, 1, 40, 16);
    ping.tpuInput.horizontalTpu = 35;  // cm
    ping.tpuInput.verticalTpu = 60;
    for (std::uint32_t part = 0; part <= 4; ++part) file.AppendPingPart(1, 1, ping, part);
    file.Close();
  }
  auto item = PointItem(f.file, "CENTER");
  for (int id : {750, 751, 752, 753}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  CRynexExport& object = f.Bind(std::move(item));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(20.0), 0));
  const CRynexItem& got = *object.layout.items[0];
  EXPECT_EQ(Sub(got, 725).GetValueText(), "40");
  EXPECT_NEAR(std::stod(Sub(got, 750).GetValueText()), -1.5, 1e-6);
  EXPECT_NEAR(std::stod(Sub(got, 751).GetValueText()), 0.35, 1e-6);
  EXPECT_NEAR(std::stod(Sub(got, 752).GetValueText()), 0.6, 1e-6);
  EXPECT_NEAR(std::stod(Sub(got, 753).GetValueText()), 1.5, 1e-6);
  // Without a ping at the trigger the transducer's values stay empty.
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(30.0), 0));
  EXPECT_TRUE(Sub(got, 751).GetValueText().empty());
  EXPECT_TRUE(Sub(got, 753).GetValueText().empty());
}

TEST(PointDataItems, AllAndListSelectionsBecomeOneCopyPerBeam) {
  for (const auto& [selection, expected] :
       std::vector<std::pair<std::string, std::vector<std::int32_t>>>{{"ALL", {}}, {"3,5", {3, 5}}}) {
    SCOPED_TRACE(selection);
    PointFixture f;
    CRynexExport& object = f.Bind(PointItem(f.file, selection));
    EXPECT_TRUE(object.needs & CRynexExport::NeedsItemCopies);
    for (double t : {5.0, 6.0}) {
      ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(t), 0));
      std::vector<std::int32_t> beams;
      for (std::size_t i = 1; i < object.layout.items.size(); ++i)
        beams.push_back(std::stoi(Sub(*object.layout.items[i], 757).GetValueText()));
      if (expected.empty()) {
        ASSERT_EQ(beams.size(), 16u);
        EXPECT_EQ(beams.front(), 1);
        // Beam 16 is not in the ping (ids 0 to 15).
        EXPECT_EQ(Sub(*object.layout.items.back(), 771).GetValueText(), "-1");
      } else {
        EXPECT_EQ(beams, expected);
        EXPECT_EQ(Sub(*object.layout.items[1], 758).GetValueText(), "No");  // beam 3 is rejected
      }
      EXPECT_TRUE(object.layout.items[0]->flags & CRynexItem::FlagHidden);
    }
  }
}

TEST(PointDataItems, ValidatedModeTakesOnlyAcceptedRecords) {
  PointFixture f;
  // The item's flag 4: validated positions; the synthetic pings are
  // accepted, the node records only from 10 s on.
  CRynexExport& object = f.Bind(PointItem(f.file, "CENTER", 0x4));
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(5.0), 0));
  const CRynexItem& item = *object.layout.items[0];
  EXPECT_EQ(Sub(item, 723).GetValueText(), "Validated");
  EXPECT_EQ(Sub(item, 725).GetValueText(), "10");
  EXPECT_TRUE(Sub(item, 730).GetValueText().empty());
  EXPECT_TRUE(Sub(item, 729).GetValueText().empty());
  ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(12.0), 0));
  EXPECT_FALSE(Sub(item, 730).GetValueText().empty());
  EXPECT_EQ(Sub(item, 729).GetValueText(), "Yes");
}

// The selected beam's own values: its uncertainties from the ping's TPU
// records, and in raw mode its quality, intensity and status also where
// the ping holds no raw footprint for it (only its position is then
// unknown). Beam 8 of the ping at 20 s.
TEST(PointDataItems, BeamValuesWithTpuAndWithoutRawFootprints) {
  struct Case {
    const char* what;
    bool rawFootprints;
    bool position;
  };
  for (const Case& c : {Case{"with raw footprints", true, true}, Case{"without raw footprints", false, false}}) {
    SCOPED_TRACE(c.what);
    PointFixture f;
    {
      Kve::YWD2::YWDFile file;
      ASSERT_TRUE(file.Open(f.file, Kve::YWD2::YWDFile::Append));
      Kve::YWD2::CPing ping = PointDataTest::SyntheticPing(1, 1, 40, 16);
      for (std::size_t b = 0; b < 16; ++b) {
        ping.tpu.horizontal.at(b) = 0.25f + 0.01f * static_cast<float>(b);
        ping.tpu.vertical.at(b) = 0.5f + 0.01f * static_cast<float>(b);
      }
      if (!c.rawFootprints) ping.rawFootprints.footprints.clear();
      for (std::uint32_t part = 0; part <= 4; ++part) file.AppendPingPart(1, 1, ping, part);
      file.Close();
    }
    auto item = PointItem(f.file, "CENTER");
    for (int id : {764, 765, 766, 767}) item->AddSubItem(std::make_unique<CRynexItem>(id));
    CRynexExport& object = f.Bind(std::move(item));
    ASSERT_TRUE(EvaluateTrigger(f.list, Trigger(20.0), 0));
    const CRynexItem& got = *object.layout.items[0];
    ASSERT_EQ(Sub(got, 725).GetValueText(), "40");
    ASSERT_EQ(Sub(got, 757).GetValueText(), "8");  // beam id 8: index 8
    EXPECT_NEAR(std::stod(Sub(got, 764).GetValueText()), 0.33, 1e-5);
    EXPECT_NEAR(std::stod(Sub(got, 765).GetValueText()), 0.58, 1e-5);
    EXPECT_EQ(Sub(got, 766).GetValueText(), "8");
    EXPECT_NEAR(std::stod(Sub(got, 767).GetValueText()), 12.0, 1e-6);
    EXPECT_EQ(Sub(got, 758).GetValueText(), "Yes");
    EXPECT_EQ(Sub(got, 771).GetValueText(), "262144");
    EXPECT_EQ(Sub(got, 759).GetValueText().empty(), !c.position);
  }
}
