// A heading or rotation read through the navigation ring is the degrees
// recorded with the definition's offsets, wrapped on the circle of degrees,
// in every survey unit, whether its definition names a length (unit kind 0,
// whose scale carries the survey unit's length factor) or degrees (kind 3).
#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/TimeTexts.h"
#include "online/CRingBuffer.h"
#include "online/tests/RingSurveyUnits.h"
#include "platform/UnitLibrary.h"
#include "surveydb/DefinitionRecords.h"

namespace {

constexpr double kT0 = 1.7e9;

CKVETime T(double offset) { return CKVETime::FromUnixSeconds(kT0 + offset); }

std::array<std::uint8_t, 56> Nav(double t, double value) {
  std::array<std::uint8_t, 56> r{};
  const SYSTEMTIME st = SystemTimeFromKveTime(CKVETime::FromUnixSeconds(kT0 + t));
  std::memcpy(r.data(), &st, 16);
  const std::int32_t id = 7;
  std::memcpy(r.data() + 16, &id, 4);
  std::memcpy(r.data() + 24, &value, 8);
  const float quality = 0.5f;
  std::memcpy(r.data() + 32, &quality, 4);
  return r;
}

// Two records one second apart, read at `at` seconds after the first.
struct Case {
  const char* what;
  std::int32_t type;
  double first, second, offset, at, degrees;
};

}  // namespace

TEST(HeadingRingAngles, HeadingsAndRotationsAreTheDegreesRecordedInEverySurveyUnit) {
  const Case cases[] = {
      {"gyro heading held", 10, 45.0, 45.0, 0.0, 0.0, 45.0},
      {"gyro heading across north", 10, 359.0, 3.0, 0.5, 0.5, 1.5},
      {"grid heading wrapped by its offset", 57, 350.0, 352.0, 12.0, 0.5, 3.0},
      {"rotation across 180", 49, 179.0, -177.0, 0.0, 0.5, -179.0},
      {"rotation wrapped by its offset", 49, 170.0, 172.0, 15.0, 0.5, -174.0},
  };
  for (const RingTest::Unit& unit : RingTest::kSurveyUnits)
    for (const std::int32_t kind : {0, 3})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(unit.name) + ", unit kind " + std::to_string(kind) + ", " + c.what);
        UnitLib::SetUnit(unit.name, unit.metres, 0);
        const sObsDef heading = RingTest::Definition(c.type, kind, unit.metres, c.offset, 7);
        CNavRingBuffer ring(4, &heading, 0, 0, nullptr);
        ASSERT_TRUE(ring.AddRecord(Nav(1.0, c.first).data()));
        ASSERT_TRUE(ring.AddRecord(Nav(2.0, c.second).data()));
        double value = 0;
        ASSERT_TRUE(ring.Interpolate(T(1.0 + c.at), &heading, value));
        EXPECT_NEAR(value, c.degrees, 1e-9);
      }
  UnitLib::SetUnit(UnitLib::kMeters);
}
