// The upgrade of older header records into their current forms.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/HeaderRecordUpgrades.h"
#include "surveydb/tests/HeaderRecordBuilding.h"

using namespace surveydb_test;

namespace {

// Record numbers start at one. The result keeps the order of the list, which the position tests
// depend on.
std::vector<std::int32_t> FirstWords(const CHdrList& h, std::int32_t id) {
  std::vector<std::int32_t> out;
  for (int n = 1; n <= h.CountRecords(id); ++n) out.push_back(Get<std::int32_t>(h.GetRecord(id, n), 0));
  return out;
}

// A link of -1 means that no raw data belongs to the record, so the two arguments choose what each
// test upgrades. The keys differ, 3 and 1 against 4 and 2, so the two records count as separate
// systems.
void AddPositionRecords(CHdrList& h, std::int32_t link73, std::int32_t link205) {
  auto r73 = Record(73);
  Put<std::int32_t>(r73, 0, 3);
  Put<std::int32_t>(r73, 4, 1);
  std::memcpy(r73.data() + 28, "Old GPS", 7);
  Add(h, 73, r73, link73);
  auto r205 = Record(205);
  Put<std::int32_t>(r205, 0, 4);
  Put<std::int32_t>(r205, 4, 2);
  Add(h, 205, r205, link205);
}

}  // namespace

TEST(HeaderRecordUpgrades, PositionSystemsFollowRawDataAndMode) {
  UnitLib::SetUnit(1);
  {
    // No raw data: everything ends as 258 in the current raw format.
    CHdrList h;
    // With neither record linked there is no stored data whose format must be remembered, so both
    // may take the current format word 1.
    AddPositionRecords(h, -1, -1);
    UpgradeHeaderRecords(h, true);
    EXPECT_EQ(h.CountRecords(73), 0);
    EXPECT_EQ(h.CountRecords(205), 0);
    EXPECT_EQ(FirstWords(h, 258), (std::vector<std::int32_t>{1, 1}));
    // The 73 went through a 205 first, so it comes second.
    EXPECT_STREQ(reinterpret_cast<const char*>(h.GetRecord(258, 2) + 632), "Old GPS");
  }
  {
    // Raw data and mode 2 with linked records: the formats stay told apart.
    CHdrList h;
    AddPositionRecords(h, 40, 80);
    UpgradeHeaderRecords(h, true);
    // The words keep the origin: -1 for the former 73 and 0 for the former 205.
    // FindPositionSystemRecord picks the raw record id from this word, so a wrong one would send
    // readers to data of another format.
    EXPECT_EQ(FirstWords(h, 258), (std::vector<std::int32_t>{-1, 0}));
  }
  {
    // Raw data and mode 1: 205 stays; an unlinked 73 becomes 205.
    CHdrList h;
    AddPositionRecords(h, -1, 80);
    UpgradeHeaderRecords(h, false);
    EXPECT_EQ(h.CountRecords(258), 0);
    EXPECT_EQ(h.CountRecords(73), 0);
    // The linked 205 is left as it was, and the second one is the converted 73.
    EXPECT_EQ(h.CountRecords(205), 2);
    CHdrList linked;
    // The only difference from the list above is the link on the 73, and that alone keeps it from
    // being converted.
    AddPositionRecords(linked, 40, 80);
    UpgradeHeaderRecords(linked, false);
    EXPECT_EQ(linked.CountRecords(73), 1) << "linked 73 waits for the conditional step";
  }
}

TEST(HeaderRecordUpgrades, SingleRecordConversions) {
  CHdrList h;
  // A 162 becomes a 213 and its code at byte 28 is translated: 3 turns into 102, and the negative
  // code into 0.
  for (std::int32_t code : {3, -1}) {
    auto r = Record(162);
    Put<std::int32_t>(r, 28, code);
    Add(h, 162, r);
  }
  auto line = Record(1);
  // The 20 characters fill the field up to the number at byte 20 and leave no terminator. The 176
  // keeps 16 of them and ends the text properly, and the number moves to byte 84.
  std::memcpy(line.data(), "LINE-0001-ABCDEFGHIJ", 20);
  Put<std::int32_t>(line, 20, 77);
  Add(h, 1, line);
  auto raw = Record(238);
  // The value sits at byte 4, and the number at byte 0 is left zero for the upgrade to fill in.
  Put<std::int32_t>(raw, 4, 5);
  Add(h, 238, raw);
  // Each 157 holds a single value that should move into a 238. The 5 is there already, so only the
  // 6 adds a record, and both 157 records go.
  for (std::int32_t value : {5, 6}) {
    std::vector<std::uint8_t> r(4);
    Put(r, 0, value);
    Add(h, 157, r);
  }
  UpgradeHeaderRecords(h, false);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(213, 1), 28), 102);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(213, 2), 28), 0);
  EXPECT_EQ(h.CountRecords(1), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(h.GetRecord(176, 1)), "LINE-0001-ABCDEF");
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(176, 1), 84), 77);
  ASSERT_EQ(h.CountRecords(238), 2) << "a value already present is dropped";
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(238, 1), 0), 1);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(238, 2), 4), 6);
  EXPECT_EQ(h.CountRecords(157), 0);
}

TEST(HeaderRecordUpgrades, DatumsAndProjection) {
  CHdrList h;
  for (std::int32_t id : {1, 2}) {
    auto d = Record(13);
    Put(d, 0, id);
    Put(d, 48, 6378137.0);
    // 6378137 is the WGS 84 semi-major axis in metres. Applying the foot factor to it would shrink
    // the axis to about 1944056, so the upgrade has to set the factor to 1.0.
    Put(d, 56, 0.3048);
    Add(h, 13, d);
  }
  auto projection = Record(16);
  Put<std::int32_t>(projection, 0, 13);
  Add(h, 16, projection);
  auto p19 = Record(19);
  // The angle is stored as degrees, minutes, seconds and a hemisphere letter: 52 degrees 30
  // minutes S gives -(52 + 30 / 60) = -52.5. The second angle, from byte 16, is 4 degrees E and
  // stays positive.
  Put<std::int32_t>(p19, 0, 52);
  Put<std::int32_t>(p19, 4, 30);
  Put<float>(p19, 8, 0.0f);
  p19[12] = 'S';
  Put<std::int32_t>(p19, 16, 4);
  p19[28] = 'E';
  Put(p19, 80, 0.9996);
  Add(h, 19, p19);
  UpgradeHeaderRecords(h, false);
  // Two datums make one pair, 1 and 2, and that pair needs one shift record of each of the four
  // kinds.
  for (std::int32_t id : {206, 188, 246, 247}) EXPECT_EQ(h.CountRecords(id), 1) << id;
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(206, 1), 4), 2);
  EXPECT_DOUBLE_EQ(Get<double>(h.GetRecord(13, 1), 56), 1.0) << "axis already in metres";
  EXPECT_EQ(h.CountRecords(19), 0);
  ASSERT_EQ(h.CountRecords(20), 1);
  EXPECT_DOUBLE_EQ(Get<double>(h.GetRecord(20, 1), 64), -52.5);
  EXPECT_DOUBLE_EQ(Get<double>(h.GetRecord(20, 1), 72), 4.0);
  EXPECT_DOUBLE_EQ(Get<double>(h.GetRecord(20, 1), 96), 0.9996);

  // A second pass changes nothing more.
  UpgradeHeaderRecords(h, false);
  // Files may be upgraded each time they are opened, so the pair must be recognised as complete
  // and not be added again.
  for (std::int32_t id : {206, 188, 246, 247}) EXPECT_EQ(h.CountRecords(id), 1) << id;
}

TEST(HeaderRecordUpgrades, ShapesMoveIntoBlobsWhenConditional) {
  CHdrList h;
  auto object = Record(166);
  Put<std::int32_t>(object, 0, 4);
  Put<std::int32_t>(object, 40, 4);
  Put<std::int32_t>(object, 76, 2);
  Add(h, 166, object);
  UpgradeHeaderRecords(h, true);
  // One 166 is split in three: a 267 without the outline, a 268 that ties the object to its blob,
  // and the blob's 269.
  EXPECT_EQ(h.CountRecords(166), 0);
  EXPECT_EQ(h.CountRecords(267), 1);
  EXPECT_EQ(h.CountRecords(268), 1);
  EXPECT_EQ(h.CountRecords(269), 1);
}

TEST(HeaderRecordUpgrades, FixedNodesDredgingAndShiftCompanions) {
  CHdrList h;
  // A fixed node with its height correction in a record 142.
  auto fixed = Record(63);
  Put<std::int32_t>(fixed, 0, 8);
  std::memcpy(fixed.data() + 4, "Benchmark", 9);
  Put<double>(fixed, 64, 100.0);
  Put<float>(fixed, 80, 12.0f);
  Add(h, 63, fixed);
  auto correction = Record(142);
  // The shared number 8 ties the correction to the fixed node. Both end up in one 204, so the 142
  // is no longer needed.
  Put<std::int32_t>(correction, 0, 8);
  Put<float>(correction, 4, 2.0f);
  Add(h, 142, correction);

  // A dredging record whose two nodes have reference points.
  for (std::int32_t n : {1, 2}) {
    auto node = Record(201);
    // The full node numbers are 11 and 12, while the short numbers at byte 4 are 1 and 2. The
    // reference points use the full numbers and the dredging record the short ones.
    Put<std::int32_t>(node, 0, 10 + n);
    Put<std::int32_t>(node, 4, n);
    Add(h, 201, node);
    auto ref = Record(197);
    Put<std::int32_t>(ref, 0, 10 + n);
    Add(h, 197, ref);
  }
  auto dredge = Record(207);
  Put<std::int32_t>(dredge, 0, 3);
  // 10001 is short number 1 with a prefix, so it means node 11; the plain 2 below means node 12.
  Put<std::int32_t>(dredge, 8, 10001);
  Put<std::int32_t>(dredge, 12, 2);
  Add(h, 207, dredge);
  auto system = Record(208);
  // The system names dredging record 3 here. After the upgrade the same word holds a reference
  // point's node number instead.
  Put<std::int32_t>(system, 4, 3);
  Add(h, 208, system);

  // A datum shift without its companions, and a stray companion pair.
  auto shift = Record(206);
  Put<std::int32_t>(shift, 0, 1);
  Put<std::int32_t>(shift, 4, 2);
  // This value starts right after the first 32 bytes, so a copy that ran one field too far would
  // show -87 in the 246.
  Put<double>(shift, 32, -87.0);
  Add(h, 206, shift);

  UpgradeHeaderRecords(h, false);
  ASSERT_EQ(h.CountRecords(204), 1);
  const std::uint8_t* node = h.GetRecord(204, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(node + 4), "Benchmark");
  EXPECT_DOUBLE_EQ(Get<double>(node, 640), 100.0);
  EXPECT_DOUBLE_EQ(Get<double>(node, 672), 2.0);
  // 12.0 - 2.0 = 10.0; the correction itself is kept beside the height at byte 672.
  EXPECT_DOUBLE_EQ(Get<double>(node, 664), 10.0) << "the correction is taken off the height";
  EXPECT_EQ(h.CountRecords(142), 0);

  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(207, 1), 4), 1);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(197, 1), 4), 12);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(197, 2), 4), 12);
  // A 208 can name one reference point only, so nodes 11 and 12 need a record each. The suffix (2)
  // keeps the two names apart.
  ASSERT_EQ(h.CountRecords(208), 2) << "a copy for the second reference point";
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(208, 1), 4), 11);
  EXPECT_STREQ(reinterpret_cast<const char*>(h.GetRecord(208, 1) + 28), "Upgraded System 3");
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(208, 2), 4), 12);
  EXPECT_STREQ(reinterpret_cast<const char*>(h.GetRecord(208, 2) + 28), "Upgraded System 3(2)");

  for (std::int32_t id : {188, 246, 247}) EXPECT_EQ(h.CountRecords(id), 1) << id;
  EXPECT_DOUBLE_EQ(Get<double>(h.GetRecord(246, 1), 32), 0.0) << "only the first 32 bytes of the shift";
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(246, 1), 4), 2);

  // This list has a 188 but no 206, the reverse of the case above.
  CHdrList stray;
  auto pair = Record(188);
  stray.AddRecord(188, 40, pair.data(), -1);
  UpgradeHeaderRecords(stray, false);
  EXPECT_EQ(stray.CountRecords(188), 0) << "companions without a shift go";
}
