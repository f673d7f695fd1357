// The attitude ring's corrected pitch and roll are the degrees recorded
// with the definition's offsets in every survey unit, whether the
// definitions name a length (unit kind 0, whose scale the survey unit's
// length factor carries) or degrees (kind 3); the heave, a length, takes
// its scale to the survey unit.
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "core/TimeTexts.h"
#include "online/CRingBuffer.h"
#include "online/tests/RingSurveyUnits.h"
#include "platform/UnitLibrary.h"
#include "surveydb/DefinitionRecords.h"

namespace {

constexpr double kT0 = 1.7e9;

CKVETime T(double offset) { return CKVETime::FromUnixSeconds(kT0 + offset); }

// An attitude record: pitch, roll and heave with their qualities.
std::array<std::uint8_t, 120> Attitude(double t, double pitch, double roll, double heave) {
  std::array<std::uint8_t, 120> r{};
  const SYSTEMTIME st = SystemTimeFromKveTime(CKVETime::FromUnixSeconds(kT0 + t));
  std::memcpy(r.data(), &st, 16);
  const double values[3] = {pitch, roll, heave};
  const float quality = 0.5f;
  for (std::size_t slot = 0; slot < 3; ++slot) {
    std::memcpy(r.data() + 24 + 16 * slot, &values[slot], 8);
    std::memcpy(r.data() + 32 + 16 * slot, &quality, 4);
  }
  const std::int32_t present = 7;
  std::memcpy(r.data() + 68, &present, 4);
  return r;
}

}  // namespace

TEST(AttitudeRingAngles, PitchAndRollAreTheDegreesRecordedInEverySurveyUnit) {
  for (const RingTest::Unit& unit : RingTest::kSurveyUnits)
    for (const std::int32_t kind : {0, 3}) {
      SCOPED_TRACE(std::string(unit.name) + ", unit kind " + std::to_string(kind));
      UnitLib::SetUnit(unit.name, unit.metres, 0);
      CVRURingBuffer ring(4, nullptr, 0, 0, nullptr);
      // 1.5 and 2.5 degrees of pitch, -2.25 and -0.25 of roll, 0.4 and
      // 0.6 m of heave: halfway between them at 1.5 s.
      ASSERT_TRUE(ring.AddRecord(Attitude(1.0, 1.5, -2.25, 0.4).data()));
      ASSERT_TRUE(ring.AddRecord(Attitude(2.0, 2.5, -0.25, 0.6).data()));
      const sObsDef pitch = RingTest::Definition(46, kind, unit.metres, 0.5);
      const sObsDef roll = RingTest::Definition(47, kind, unit.metres, -0.25);
      const sObsDef heave = RingTest::Definition(48, 0, unit.metres, 0.1);
      CVRURingBuffer::Result r;
      ASSERT_TRUE(ring.Interpolate(T(1.5), &pitch, &roll, &heave, r));
      EXPECT_NEAR(r.angle1, 2.0 + 0.5, 1e-12);
      EXPECT_NEAR(r.angle2, -1.25 - 0.25, 1e-12);
      EXPECT_NEAR(r.sigma1, 0.5, 1e-7);
      EXPECT_NEAR(r.sigma2, 0.5, 1e-7);
      EXPECT_NEAR(r.heave, (0.5 + 0.1) / unit.metres, 1e-12 / unit.metres);
      EXPECT_NEAR(r.sigmaHeave, 0.5 / unit.metres, 1e-7 / unit.metres);
    }
  UnitLib::SetUnit(UnitLib::kMeters);
}
