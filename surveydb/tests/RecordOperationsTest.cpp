// Operations on single definition records and header payloads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/CKVETime.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/DefinitionRecordOperations.h"

namespace {

// Copies bytes out instead of casting the pointer, so the offset needs no alignment. There is no
// bounds check: at plus the size of T must stay inside the buffer.
template <typename T>
T Get(const std::uint8_t* p, std::size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
// T comes from the argument unless the call names it, so the type of the value decides how many
// bytes are written: 0.5f writes 4, 0.5 writes 8.
template <typename T>
void Put(std::uint8_t* p, std::size_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

std::vector<std::uint8_t> Shift(std::int32_t method, std::int32_t unit, std::int32_t convention) {
  std::vector<std::uint8_t> s(88, 0);
  Put<std::int32_t>(s.data(), 0, 3);
  Put<std::int32_t>(s.data(), 4, 8);
  Put(s.data(), 8, convention);
  Put(s.data(), 12, unit);
  Put(s.data(), 24, method);
  // The first three are translations, the next three rotations in arc seconds and the last a scale
  // in parts per million, as the apply lambda below uses them. The seventh lies at 80 and ends
  // exactly at the record's 88 bytes.
  const double values[] = {-87.0, -98.0, -121.0, 0.5, -0.25, 1.5, 2.5};
  for (int i = 0; i < 7; ++i) Put(s.data(), 32 + 8 * i, values[i]);
  return s;
}

}  // namespace

TEST(DefinitionRecordOperations, ObservationCompletionAndUnits) {
  UnitLib::SetUnit(1);
  sObsDef range{};
  range.nObsType = 1;
  range.nUnitKind = 9;  // milliseconds of travel time
  range.dParamC = 1500.0;
  range.nFromNodeId = 40001;
  ASSERT_TRUE(CompleteObservationDefinition(&range, true));
  // The expected value is 0.1 divided by a speed of 1485, in milliseconds: about 0.0673. The 1500
  // in dParamC plays no part in it.
  EXPECT_FLOAT_EQ(range.fStdDev, static_cast<float>(0.1 / 1485 * 1000));
  EXPECT_EQ(range.nValueNodeId, 40001);
  EXPECT_GT(range.dScale, 0.0);
  // Completing a second time must not convert or scale the deviation again.
  const float first = range.fStdDev;
  CompleteObservationDefinition(&range, true);
  EXPECT_EQ(range.fStdDev, first);
  EXPECT_FALSE(CompleteObservationDefinition(nullptr, true));

  sObsDef metres{};
  metres.nObsType = 1;
  metres.nUnitKind = 0;
  metres.dScale = 1.0;
  metres.dOffset1 = 0.3048;
  metres.dQuadratic = 1.0;
  // These 60 words are 240 bytes, so sObsDef must not grow beyond that size.
  std::uint32_t words[60];
  std::memcpy(words, &metres, sizeof metres);
  sObsDef feet{};
  const std::int32_t feetKind = 1;
  SetObservationDefinition(feet, words, feetKind);
  EXPECT_EQ(feet.nUnitKind, feetKind);
  // One metre is 1 / 0.3048 = 3.2808 feet. The scale and the offset take that factor once, so
  // 0.3048 becomes 1, while the quadratic term takes it squared, about 10.76.
  EXPECT_NEAR(feet.dScale, 1.0 / 0.3048, 1e-9);
  EXPECT_NEAR(feet.dOffset1, 1.0, 1e-9);
  EXPECT_NEAR(feet.dQuadratic, 1.0 / (0.3048 * 0.3048), 1e-9);
  metres.nObsType = 89;
  std::memcpy(words, &metres, sizeof metres);
  // The record still holds kind 1 from the call before, so the 0 shows that this call wrote the
  // kind anew.
  SetObservationDefinition(feet, words, feetKind);
  EXPECT_EQ(feet.nUnitKind, 0) << "device control values are never converted";
}

TEST(DefinitionRecordOperations, NodesAndOffsets) {
  sNodeDef n{};
  EXPECT_TRUE(IsNodeAtReferencePoint(&n));
  EXPECT_FALSE(HasNodeOffsets(&n));
  EXPECT_FALSE(IsNodeAtReferencePoint(nullptr));
  ASSERT_TRUE(EnsureNodeAttributes(&n));
  EXPECT_EQ(n.byAttr2, 25);
  n.dOffsetX = 1.0;
  n.dOffsetZ = 2.0;
  double x, y, z;
  GetNodeOffsetsInSurveyUnits(x, y, z, n);
  EXPECT_DOUBLE_EQ(x, 1.0);
  n.byAttr3 = 0;  // angles in degrees
  n.byAttr2 = 0;
  GetNodeOffsetsInUnit(x, y, z, n, 25, 5);
  // One degree is pi / 180 radians, so here the offset of 1.0 is converted as an angle.
  EXPECT_DOUBLE_EQ(x, 0.017453292519943295);
  std::uint8_t record[44] = {};
  EXPECT_TRUE(IsFloatOffsetZero(record));
  Put(record, 36, 0.5f);
  EXPECT_TRUE(HasFloatOffset(record));

  CObsDefList observations;
  CNodeDefList nodes;
  sSysDef system{};
  system.nSystemId = 4;
  // With both lists present but no match the answer is 0; without a node list it is -1.
  EXPECT_EQ(ObjectIdOfSystem(&system, &observations, &nodes), 0);
  EXPECT_EQ(ObjectIdOfSystem(&system, &observations, nullptr), -1);
  // The object is found in steps: system 4 matches the observation's nSystemId, its from-node
  // 40002 matches the node, and that node names object 6.
  sObsDef o{};
  o.nObsId = 1;
  o.nSystemId = 4;
  o.nFromNodeId = 40002;
  observations.Append(o);
  sNodeDef node{};
  node.nNodeId = 40002;
  node.nObjectId = 6;
  nodes.Append(node);
  EXPECT_EQ(ObjectIdOfSystem(&system, &observations, &nodes), 6);
}

TEST(DefinitionRecordOperations, HeightReferences) {
  std::uint8_t h[kHeightReferenceSize];
  // Filling with a pattern first lets the zero at byte 100 prove that the whole record is cleared,
  // not just the fields that are set.
  std::memset(h, 0xAB, sizeof h);
  InitHeightReference(h, 3, 0, 77, 88);
  EXPECT_EQ(Get<std::int32_t>(h, 0), 3);
  EXPECT_EQ(Get<std::int32_t>(h, 4), 3);
  EXPECT_EQ(Get<std::int32_t>(h, 276), 3);
  EXPECT_EQ(Get<std::int32_t>(h, 8), 0);
  EXPECT_EQ(Get<std::int32_t>(h, 280), 1000);
  EXPECT_EQ(Get<std::uint64_t>(h, 552), 0u);
  EXPECT_EQ(Get<std::uint64_t>(h, 560), 88u);
  EXPECT_EQ(h[100], 0);
  // The third argument packs two numbers: the low 16 bits, 5, go to offset 8 and the high part,
  // 1500, to offset 280. A high part of 0, as in the call above, is stored as 1000.
  InitHeightReference(h, 3, 5 + 1500 * 65536, 0, 0);
  EXPECT_EQ(Get<std::int32_t>(h, 8), 5);
  EXPECT_EQ(Get<std::int32_t>(h, 280), 1500);
  EXPECT_EQ(Get<std::int32_t>(h, 4), -2);
  EXPECT_EQ(Get<std::int32_t>(h, 276), -2);
  EXPECT_EQ(HeightReferenceKind(h, 258), 2);
  InitHeightReference(h, 1, 7, 0, 0);
  EXPECT_EQ(HeightReferenceKind(h, 258), 1);
  // The kind depends on the second argument too: the same record gives 1 with 258 and 0 with 204.
  EXPECT_EQ(HeightReferenceKind(h, 204), 0);
  EXPECT_EQ(DatumIndexOrZero(-1), 0);
  EXPECT_EQ(DatumIndexOrZero(4), 4);
  EXPECT_FALSE(IsGeodesyHeaderRecord(14));
  EXPECT_TRUE(IsGeodesyHeaderRecord(15));
  EXPECT_TRUE(IsGeodesyHeaderRecord(272));
}

TEST(DefinitionRecordOperations, DatumShiftReversal) {
  // Twice with translations only restores everything.
  auto s = Shift(2, 0, 0);
  const auto original = s;
  std::int32_t ids[2];
  // The two ids change places: 3 and 8 in the record come out as 8 and 3.
  ReverseDatumShiftOf(s.data(), ids);
  EXPECT_EQ(ids[0], 8);
  EXPECT_EQ(ids[1], 3);
  EXPECT_DOUBLE_EQ(Get<double>(s.data(), 32), 87.0);
  EXPECT_DOUBLE_EQ(Get<double>(s.data(), 56), -0.5);
  ReverseDatumShiftOf(s.data(), ids);
  EXPECT_EQ(s, original);

  // The rigorous reverse maps the shifted point back: apply forward, then
  // the reverse, to a point and compare.
  for (std::int32_t method : {0, -1, 1}) {
    auto f = Shift(method, 0, 0);
    auto r = f;
    // The ids are optional; a null pointer leaves them out.
    ReverseDatumShiftOf(r.data(), nullptr);
    auto apply = [](const std::vector<std::uint8_t>& sh, const double p[3], double out[3]) {
      const double as = 3.14159265358979323846 / 180.0 / 3600.0;
      const double rx = Get<double>(sh.data(), 56) * as, ry = Get<double>(sh.data(), 64) * as,
                   rz = Get<double>(sh.data(), 72) * as;
      const double k = 1.0 + Get<double>(sh.data(), 80) * 1e-6;
      // Small-angle position-vector form, as the reverse assumes to first order.
      out[0] = Get<double>(sh.data(), 32) + k * (p[0] + rz * p[1] - ry * p[2]);
      out[1] = Get<double>(sh.data(), 40) + k * (-rz * p[0] + p[1] + rx * p[2]);
      out[2] = Get<double>(sh.data(), 48) + k * (ry * p[0] - rx * p[1] + p[2]);
    };
    const double p[3] = {3900000.0, 300000.0, 5000000.0};
    double q[3], back[3];
    apply(f, p, q);
    apply(r, q, back);
    // The form in apply drops second-order terms. A rotation of 1.5 arc seconds is 7.3e-6 radians;
    // its square times 5,000,000 is about 0.0003, well within the tolerance.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], p[i], 0.05) << "method " << method << " axis " << i;
  }
}

TEST(DefinitionRecordOperations, TimeWindowAndGrouping) {
  std::uint8_t r[72] = {};
  auto put = [&](std::size_t at, std::int32_t day, double seconds) {
    Put(r, at, day);
    Put(r, at + 8, seconds);
  };
  // The window starts at the time at 16 and ends at the one at 32; the time tested is at 56. The
  // start counts as inside the window only by its own test, which is not made here.
  put(16, 60000, 100.0);
  put(32, 60000, 200.0);
  put(56, 60000, 150.0);
  EXPECT_TRUE(IsTimeInsideWindow(r));
  put(56, 60000, 200.0);
  EXPECT_FALSE(IsTimeInsideWindow(r)) << "the end is outside";
  put(56, 0, 150.0);
  EXPECT_FALSE(IsTimeInsideWindow(r));

  CHdrList h;
  std::uint8_t payload[48] = {};
  h.AddRecord(153, 48, payload, -1);
  h.AddRecord(24, 28, payload, -1);
  h.AddRecord(153, 48, payload, -1);
  const auto all = GroupHeaderPayloads(h);
  EXPECT_EQ(all.at(153).size(), 2u);
  // The group holds the address of the header's own bytes, not a copy. Group indexes start at 0
  // and record numbers at 1, so index 1 is record 2.
  EXPECT_EQ(all.at(153)[1], h.GetRecord(153, 2));
  const auto geodesy = GroupGeodesyHeaderPayloads(h);
  // Code 24 is left out although it lies between the geodesy codes 15 and 272, so the geodesy
  // codes are not one unbroken range.
  EXPECT_EQ(geodesy.count(24), 0u);
  EXPECT_EQ(geodesy.count(153), 1u);
}
