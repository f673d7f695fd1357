#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/CKVETime.h"
#include "core/LittleEndian.h"
#include "core/TimeTexts.h"
#include "session/CVelocityProfile.h"
#include "surveydb/RawRecordConverters.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/tests/TestSupport.h"

using Kve::GetLE;
using Kve::PutLE;
using Bytes = std::vector<std::uint8_t>;

namespace {

void PutTr(Bytes& r, std::size_t o, std::int32_t day, double seconds) {
  PutLE(r.data(), o, day);
  PutLE(r.data(), o + 8, seconds);
}

// A complete raw 165 record (sigmas, codes, satellites, count), times on
// whole milliseconds.
Bytes Raw165(double seconds) {
  Bytes r(160, 0);
  PutLE<std::int32_t>(r.data(), 0, -1);
  PutLE<std::int32_t>(r.data(), 4, 52);
  PutLE<std::int32_t>(r.data(), 8, 30);
  PutLE<float>(r.data(), 12, 15.5f);
  r[16] = 'N';
  PutLE<std::int32_t>(r.data(), 20, 4);
  PutLE<std::int32_t>(r.data(), 24, 7);
  PutLE<float>(r.data(), 28, 1.25f);
  r[32] = 'W';
  PutLE<float>(r.data(), 36, 42.5f);
  PutLE<std::int32_t>(r.data(), 40, 1);
  for (int i = 0; i < 8; ++i) r[44 + i] = static_cast<std::uint8_t>(3 + i);
  for (int i = 0; i < 4; ++i) r[54 + i] = static_cast<std::uint8_t>(20 + i);
  r[63] = 8;
  PutLE<std::int32_t>(r.data(), 64, 77);
  PutLE<float>(r.data(), 68, 0.3f);
  PutLE<float>(r.data(), 72, 0.4f);
  PutLE<float>(r.data(), 76, 0.5f);
  const std::int32_t codes[6] = {6, 3, -1, -1, -1, -1};
  const float values[6] = {1.5f, 0.7f, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    PutLE(r.data(), 80 + 4 * i, codes[i]);
    PutLE(r.data(), 104 + 4 * i, values[i]);
  }
  PutTr(r, 128, 60000, seconds);
  PutTr(r, 144, 60000, seconds + 18);
  return r;
}

Bytes Value() { return Bytes(kGnssValueSize, 0); }

}  // namespace

TEST(RawRecordConverters, PositionQualityVectors) {
  struct Case {
    float a, b, c, s;
    float expectA, expectB, expectS;
  } cases[] = {
      {0.3f, 0.4f, 0.5f, 0, 0.3f, 0.4f, std::sqrt(0.5f)},
      {0, 0, 0.3f, 0.5f, std::sqrt(0.5f * 0.16f), std::sqrt(0.5f * 0.16f), 0.5f},
      {0, 0, 0.3f, 0.2f, std::sqrt(0.02f), std::sqrt(0.02f), std::sqrt(0.13f)},
  };
  for (const auto& c : cases) {
    Bytes v = Value();
    PutLE(v.data(), 172, c.a);
    PutLE(v.data(), 176, c.b);
    PutLE(v.data(), 180, c.c);
    PutLE(v.data(), 244, c.s);
    CompletePositionQuality(v.data(), true);
    EXPECT_NEAR(GetLE<float>(v.data(), 172), c.expectA, 1e-6);
    EXPECT_NEAR(GetLE<float>(v.data(), 176), c.expectB, 1e-6);
    EXPECT_NEAR(GetLE<float>(v.data(), 244), c.expectS, 1e-6);
  }
  Bytes v = Value();
  PutLE(v.data(), 172, 0.3f);
  PutLE(v.data(), 176, 0.4f);
  PutLE(v.data(), 180, 0.5f);
  CompletePositionQuality(v.data(), true);
  EXPECT_NEAR(GetLE<float>(v.data(), 244), 0.7071f, 1e-4);
  EXPECT_EQ(GetLE<float>(v.data(), 232), 0.4f);
  EXPECT_EQ(GetLE<float>(v.data(), 236), 0.3f);
  EXPECT_EQ(GetLE<float>(v.data(), 240), 90.0f);
  // A record that never had codes gets empty slots; twelve satellites count.
  EXPECT_EQ(GetLE<std::int32_t>(v.data(), 184), -1);
  for (int i = 0; i < 12; ++i) PutLE<std::int32_t>(v.data(), 84 + 4 * i, 5 + i);
  PutLE<std::int32_t>(v.data(), 252, 0);
  EXPECT_EQ(GetSatelliteCount(v.data()), 12);
}

TEST(RawRecordConverters, QualitySlotsKeepCode6Apart) {
  const Bytes raw = Raw165(43200.5);
  Bytes v = Value();
  Raw165ToGnssValue(v.data(), raw.data());
  EXPECT_EQ(GetLE<std::int32_t>(v.data(), 184), 3);
  EXPECT_EQ(GetLE<float>(v.data(), 208), 0.7f);
  EXPECT_EQ(GetLE<std::int32_t>(v.data(), 188), -1);
  EXPECT_EQ(GetLE<float>(v.data(), 248), 1.5f);
  EXPECT_EQ(GetCode6Value(v.data()), 1.5f);
  EXPECT_EQ(GetQualityValue(v.data(), 3), 0.7f);
  EXPECT_NEAR(GetLE<double>(v.data(), 40), 52.5043055, 1e-6);
  EXPECT_LT(GetLE<double>(v.data(), 56), 0);  // west
  Bytes back(160);
  GnssValueToRaw165(v.data(), back.data());
  EXPECT_EQ(GetLE<std::int32_t>(back.data(), 80), 3);
  EXPECT_EQ(GetLE<std::int32_t>(back.data(), 84), 6);  // code 6 in the second slot
  EXPECT_EQ(GetLE<float>(back.data(), 108), 1.5f);
}

TEST(RawRecordConverters, UntimedValuesAreTheFullValuesBesideTheirTimes) {
  // Records with and without sigmas, codes and satellite counts, the 98
  // form with and without its quality block, random bytes in every field:
  // the untimed value is the full one byte for byte behind the two times,
  // and leaves what was in front of them.
  std::mt19937 rng(98);
  for (int round = 0; round < 40; ++round) {
    Bytes raw = Raw165(43200.5 + round);
    if (round % 2)
      for (std::size_t i = 4; i < 128; ++i) raw[i] = static_cast<std::uint8_t>(rng());
    if (round % 5 == 0) std::fill(raw.begin() + 68, raw.begin() + 128, 0);
    Bytes full = Value(), untimed = Value();
    for (std::size_t i = 0; i < 32; ++i) untimed[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    const Bytes before = untimed;
    Raw165ToGnssValue(full.data(), raw.data());
    Raw165ToGnssValueUntimed(untimed.data(), raw.data());
    EXPECT_TRUE(std::equal(full.begin() + 32, full.end(), untimed.begin() + 32)) << "165, round " << round;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 32, untimed.begin())) << "165, round " << round;
    Bytes r98(104), q(80);
    Raw165ToRaw98(raw.data(), r98.data(), q.data());
    for (const std::uint8_t* quality : {static_cast<const std::uint8_t*>(q.data()), static_cast<const std::uint8_t*>(nullptr)}) {
      Bytes full98 = Value(), untimed98 = before;
      untimed98.resize(full98.size());
      Raw98ToGnssValue(full98.data(), r98.data(), quality);
      Raw98ToGnssValueUntimed(untimed98.data(), r98.data(), quality);
      EXPECT_TRUE(std::equal(full98.begin() + 32, full98.end(), untimed98.begin() + 32)) << "98, round " << round;
      EXPECT_TRUE(std::equal(before.begin(), before.begin() + 32, untimed98.begin())) << "98, round " << round;
    }
  }
}

TEST(RawRecordConverters, RawValueRawIsByteStable) {
  // GNSS 165 (with the code-6 slot moved, the rest byte for byte), 98 with
  // its quality block, and 165 -> 98 -> 165.
  Bytes raw = Raw165(43200.5);
  // Put the code-6 slot where the converter puts it back.
  PutLE<std::int32_t>(raw.data(), 80, 3);
  PutLE<float>(raw.data(), 104, 0.7f);
  PutLE<std::int32_t>(raw.data(), 84, 6);
  PutLE<float>(raw.data(), 108, 1.5f);
  Bytes v = Value(), again(160);
  Raw165ToGnssValue(v.data(), raw.data());
  GnssValueToRaw165(v.data(), again.data());
  EXPECT_EQ(again, raw);
  Bytes r98(104), q(80), r165(160);
  Raw165ToRaw98(raw.data(), r98.data(), q.data());
  Bytes v98 = Value(), r98again(104), qagain(80);
  Raw98ToGnssValue(v98.data(), r98.data(), q.data());
  GnssValueToRaw98(v98.data(), r98again.data(), qagain.data());
  EXPECT_EQ(r98again, r98);
  EXPECT_EQ(qagain, q);
  Raw98ToRaw165(r98.data(), q.data(), r165.data());
  EXPECT_EQ(r165, raw);

  // The plain pairs: a record of random field bytes at the converted offsets,
  // the time on a binary fraction of a second.
  struct Pair {
    std::int32_t rawId;
    std::size_t valueSize;
    std::function<void(std::uint8_t*, const std::uint8_t*)> toValue;
    std::function<void(const std::uint8_t*, std::uint8_t*)> toRaw;
    std::vector<std::pair<std::size_t, std::size_t>> fields;  // offset, length of raw fields
  };
  const std::vector<Pair> pairs = {
      {216, 72, Raw216ToFixValue, FixValueToRaw216, {{4, 4}, {28, 4}, {48, 4}}},
      {86, 96, Raw86ToUsblValue, UsblValueToRaw86, {{16, 4}}},
      {87, 120, Raw87ToAttitudeValue, AttitudeValueToRaw87, {{8, 24}}},
      {94, 40, Raw94ToObservationValue, ObservationValueToRaw94, {{8, 12}}},
      {96, 64, Raw96ToQualityValue, QualityValueToRaw96, {{24, 12}}},
      {117, 40, Raw117ToMeteoValue, MeteoValueToRaw117, {{4, 16}}},
      {152, 64, Raw152ToLaybackValue, LaybackValueToRaw152, {{8, 24}}},
      {239, 104, Raw239ToRawDataValue, RawDataValueToRaw239, {{24, 2}, {28, 16}, {48, 16}, {80, 4}}},
      {250, 172, Raw250ToPpsTimetagValue, PpsTimetagValueToRaw250, {{24, 16}, {72, 100}}},
      {252, 56, Raw252ToPpsPulseValue, PpsPulseValueToRaw252, {{8, 16}}},
      {242, 128, Raw242ToPpsValue, PpsValueToRaw242, {{8, 24}, {64, 28}}},
  };
  std::mt19937 rng(7);
  for (const auto& p : pairs) {
    const std::int32_t size = RawRecordFixedSize(p.rawId);
    Bytes r(static_cast<std::size_t>(size), 0);
    PutLE<std::int32_t>(r.data(), 0, -1);
    for (const auto& [off, len] : p.fields)
      for (std::size_t i = 0; i < len; ++i) r[off + i] = static_cast<std::uint8_t>(rng() % 200 + 1);
    if (p.rawId == 242) PutLE<std::int32_t>(r.data(), 4, 1);
    SetRawRecordTime(p.rawId, r.data(), CKVETime::FromTimeRecord(TimeRecord{60123, 0, 3723.25}));
    if (p.rawId == 96) PutTr(r, 8, 60123, 3741.25);
    if (p.rawId == 250) PutTr(r, 8, 60123, 9.5), PutTr(r, 56, 60124, 11.0);
    if (p.rawId == 242) PutTr(r, 32, 60123, 10.5);
    if (p.rawId == 252) PutTr(r, 40, 60123, 12.0);
    if (p.rawId == 87) {  // one deviation missing, two present
      PutLE(r.data(), 32, -999.0f);
      PutLE(r.data(), 36, 0.25f);
      PutLE(r.data(), 40, 0.5f);
    }
    if (p.rawId == 86)
      for (int i = 0; i < 3; ++i) {
        PutLE(r.data(), 4 + 4 * i, 1.5f * (i + 1));
        PutLE<double>(r.data(), 24 + 8 * i, 0.125 * (i + 1));
      }
    if (p.rawId == 216) std::memcpy(r.data() + 8, "FIX 17", 7);
    Bytes value(p.valueSize, 0), back(r.size(), 0);
    p.toValue(value.data(), r.data());
    p.toRaw(value.data(), back.data());
    EXPECT_EQ(back, r) << "raw id " << p.rawId;
  }
}

TEST(RawRecordConverters, DgpsHourAndDateLine) {
  struct Case {
    double recordSeconds;
    double secondsInHour;
    std::int32_t expectDay;
    double expectSeconds;
  } cases[] = {{10 * 3600 + 59 * 60 + 58, 5.0, 60000, 11 * 3600 + 5.0},
               {23 * 3600 + 59 * 60 + 58, 5.0, 60001, 5.0},
               {10, 3595.0, 59999, 23 * 3600 + 3595.0}};
  for (const auto& c : cases) {
    Bytes v(160, 0);
    const SYSTEMTIME st =
        SystemTimeFromKveTime(CKVETime::FromTimeRecord(TimeRecord{60000, 0, c.recordSeconds}));
    std::memcpy(v.data(), &st, 16);
    PutLE(v.data(), 88, c.secondsInHour);
    PutLE<double>(v.data(), 56, 1.5);
    Bytes raw(72);
    DgpsValueToRaw102(1, raw.data(), v.data());
    EXPECT_EQ(GetLE<std::int32_t>(raw.data(), 4), 1);
    EXPECT_EQ(GetLE<std::int32_t>(raw.data(), 8), c.expectDay) << c.recordSeconds;
    EXPECT_DOUBLE_EQ(GetLE<double>(raw.data(), 16), c.expectSeconds);
    Bytes back(160, 0);
    EXPECT_EQ(Raw102ToDgpsValue(back.data(), raw.data()), 1);
    EXPECT_EQ(GetLE<double>(back.data(), 88), c.secondsInHour);
    EXPECT_EQ(GetLE<double>(back.data(), 56), 1.5);
    EXPECT_EQ(GetLE<std::int32_t>(back.data(), 24), 1);
    Bytes raw2(72);
    DgpsValueToRaw102(1, raw2.data(), back.data());
    EXPECT_EQ(raw2, raw);
  }
}

TEST(RawRecordConverters, LatitudeCarriesAndAttitudeDeviations) {
  Bytes v = Value();
  InitGnssValue(v.data(), nullptr);
  PutLE<std::int32_t>(v.data(), 36, 0);
  PutLE(v.data(), 40, 52.9999999999);
  PutLE(v.data(), 56, -0.5);
  Bytes raw(104), q(80);
  GnssValueToRaw98(v.data(), raw.data(), q.data());
  EXPECT_EQ(GetLE<std::int32_t>(raw.data(), 4), 53);
  EXPECT_EQ(GetLE<std::int32_t>(raw.data(), 8), 0);
  EXPECT_EQ(GetLE<float>(raw.data(), 12), 0.0f);
  EXPECT_EQ(raw[16], 'N');
  EXPECT_EQ(raw[32], 'W');
  EXPECT_EQ(GetLE<std::int32_t>(raw.data(), 0), -1);
  EXPECT_EQ(GetLE<std::int32_t>(q.data(), 0), -1);

  Bytes att(64, 0), value(120, 0xAB);
  for (std::size_t o : {32, 36, 40}) PutLE(att.data(), o, -999.0f);
  Raw87ToAttitudeValue(value.data(), att.data());
  EXPECT_EQ(GetLE<std::int32_t>(value.data(), 68), 0);
  for (std::size_t o : {32, 48, 64}) EXPECT_EQ(GetLE<float>(value.data(), o), -1.0f);
  EXPECT_EQ(value[100], 0);
}

TEST(RawRecordConverters, EchosounderDepths) {
  Bytes v(80, 0);
  InitEchosounderValue(v.data());
  PutLE(v.data(), 40, 12.0);
  EchosounderDepthSettings e;
  e.draft = 2.0f;
  e.soundVelocityUsed = 1500.0f;
  EchosounderDepths out;
  ASSERT_TRUE(ComputeEchosounderDepths(v.data(), &e, 0, nullptr, 1.0, out));
  EXPECT_EQ(out.belowTransducer, 10.0);
  EXPECT_EQ(out.correctedBelowSurface, 12.0);
  e.soundVelocityMode = 2;
  Kve::Svp::CVelocityProfile profile;
  Kve::Svp::CVelocityProfileItem item;
  item.velocity = 1470.0;
  profile.Samples() = {item, item};
  ASSERT_TRUE(ComputeEchosounderDepths(v.data(), &e, 0, &profile, 1.0, out));
  EXPECT_DOUBLE_EQ(out.correctedBelowTransducer, 10.0 * 1470.0 / 1500.0);
  e.soundVelocityUsed = 0;
  EXPECT_FALSE(ComputeEchosounderDepths(v.data(), &e, 0, nullptr, 1.0, out));
  EXPECT_EQ(out.correctedBelowTransducer, 0.0);
  EXPECT_EQ(out.correctedBelowSurface, 2.0);
  EXPECT_FALSE(ComputeEchosounderDepths(v.data(), nullptr, 0, nullptr, 1.0, out));
}

TEST(RawRecordConverters, LaybackSplitsAndInitialisers) {
  Bytes a(52, 0), b(72, 0), c(72, 0), h(104), comp(64);
  PutLE<std::int32_t>(a.data(), 0, 11);
  PutLE<std::int32_t>(a.data(), 4, 12);
  PutLE<std::int32_t>(a.data(), 48, 13);
  PutLE<std::int32_t>(b.data(), 60, 14);
  PutLE<float>(b.data(), 52, 1500.0f);
  PutLE<float>(b.data(), 56, 3000.0f);
  PutLE<float>(b.data(), 16, 4.0f);
  PutLE<float>(b.data(), 20, 6.0f);
  PutLE<std::int32_t>(c.data(), 12, 15);
  std::memcpy(c.data() + 16, "first", 6);
  std::memcpy(c.data() + 27, "second", 7);
  BuildLaybackRecords(a.data(), b.data(), c.data(), h.data(), comp.data());
  EXPECT_EQ(GetLE<std::int32_t>(h.data(), 0), 97);
  EXPECT_STREQ(reinterpret_cast<const char*>(h.data() + 8), "LAYBACK");
  EXPECT_EQ(GetLE<std::int32_t>(h.data(), 32), 15);
  EXPECT_EQ(GetLE<float>(comp.data(), 32), 2.0f);
  EXPECT_EQ(GetLE<float>(comp.data(), 56), 5.0f);
  Bytes a2(52), b2(72), c2(72);
  SplitLayback(h.data(), comp.data(), a2.data(), b2.data(), c2.data());
  EXPECT_EQ(GetLE<std::int32_t>(a2.data(), 48), 13);
  EXPECT_EQ(GetLE<float>(b2.data(), 56), 2970.0f);
  EXPECT_EQ(GetLE<std::int32_t>(c2.data(), 12), 15);
  EXPECT_STREQ(reinterpret_cast<const char*>(c2.data() + 27), "second");

  Bytes r(232, 0);
  InitRecord232(r.data(), 5, 6, 7);
  PutLE<std::int32_t>(r.data(), 100, 99);
  ResetRecord232(r.data());
  EXPECT_EQ(r[6], 7);
  EXPECT_EQ(GetLE<std::int32_t>(r.data(), 24), 5);
  EXPECT_EQ(GetLE<std::int32_t>(r.data(), 0), 0);
  EXPECT_EQ(GetLE<std::int32_t>(r.data(), 100), 0);

  double xyz[3] = {1, 2, 3};
  ScaleTripleByUnitKinds(xyz, 1, 1, 3);
  EXPECT_EQ(xyz[2], 3.0);
}

TEST(RawRecordConverters, IndependentlyWrittenGnssRecord) {
  surveydb_test::TempDir dir;
  const auto path = (dir / "gnss165.bin").string();
  const Json::Value v = surveydb_test::RunOracle("gnss_record_oracle.py", path);
  ASSERT_TRUE(v.isObject());
  const Bytes raw = surveydb_test::ReadFileBytes(path);
  ASSERT_EQ(raw.size(), 160u);
  Bytes value = Value();
  Raw165ToGnssValue(value.data(), raw.data());
  EXPECT_NEAR(GetLE<double>(value.data(), 40), v["latitude"].asDouble(), 1e-9);
  EXPECT_NEAR(GetLE<double>(value.data(), 56), v["longitude"].asDouble(), 1e-9);
  EXPECT_EQ(GetLE<double>(value.data(), 72), v["height"].asDouble());
  EXPECT_EQ(GetLE<std::int32_t>(value.data(), 80), v["height_ref"].asInt());
  EXPECT_EQ(GetLE<std::int32_t>(value.data(), 168), v["word168"].asInt());
  EXPECT_EQ(GetLE<std::int32_t>(value.data(), 252), v["count"].asInt());
  for (Json::ArrayIndex i = 0; i < v["sats"].size(); ++i)
    EXPECT_EQ(GetLE<std::int32_t>(value.data(), 84 + 4 * i), v["sats"][i].asInt());
  for (Json::ArrayIndex i = 0; i < v["second"].size(); ++i)
    EXPECT_EQ(GetLE<std::int32_t>(value.data(), 132 + 4 * i), v["second"][i].asInt());
  for (Json::ArrayIndex i = 0; i < 6; ++i) {
    EXPECT_EQ(GetLE<std::int32_t>(value.data(), 184 + 4 * i), v["codes"][i].asInt());
    EXPECT_EQ(GetLE<float>(value.data(), 208 + 4 * i), v["values"][i].asFloat());
  }
  EXPECT_EQ(GetLE<float>(value.data(), 248), v["code6"].asFloat());
  EXPECT_NEAR(GetLE<float>(value.data(), 244), v["sd3"].asDouble(), 1e-6);
  const int order[] = {0, 1, 3, 4, 5, 6, 7};  // year, month, day, hour, minute, second, ms
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(GetLE<std::uint16_t>(value.data(), 2 * order[i]), v["time"][i].asInt()) << i;
  EXPECT_EQ(GetLE<std::int32_t>(value.data(), 16), v["gps_week"].asInt());
  EXPECT_DOUBLE_EQ(GetLE<double>(value.data(), 24), v["gps_seconds"].asDouble());
  // Back to raw: byte for byte, the code-6 value back in the first free slot.
  Bytes back(160);
  GnssValueToRaw165(value.data(), back.data());
  EXPECT_EQ(back, raw);
}
