// Tests of geodetic datum header records (record 13) on their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "geodesy/legacy_datum/DatumRecordTests.h"

namespace {

// Lays out a zero-filled 72-byte record: names at bytes 4 and 23, raw doubles at 48, 56 and 64.
// The copies stop at 18 and 19 characters, which leaves at least one zero byte between a name and
// the next field.
std::vector<std::uint8_t> DatumRecord(const char* datum, const char* ellipsoid, double a,
                                      double factor, double invF) {
  std::vector<std::uint8_t> r(72, 0);
  std::memcpy(r.data() + 4, datum, std::min<std::size_t>(std::strlen(datum), 18));
  std::memcpy(r.data() + 23, ellipsoid, std::min<std::size_t>(std::strlen(ellipsoid), 19));
  std::memcpy(r.data() + 48, &a, 8);
  std::memcpy(r.data() + 56, &factor, 8);
  std::memcpy(r.data() + 64, &invF, 8);
  return r;
}

}  // namespace

TEST(DatumRecordTests, RecognisesDatums) {
  struct Case {
    const char* datum;
    const char* ellipsoid;
    double a, factor, invF;
    // Expected results: 2 when figures and name both fit, 1 when the figures alone fit, 0 when the
    // figures differ. ITRF2008 therefore scores 2 for realisation 2008 but 1 for 2014.
    int wgs, grs, itrf, itrf2008, itrf2014;
  };
  const Case cases[] = {
      // WGS 84 and GRS 80 agree within the 1e-6 tolerance: the names decide.
      {"WGS 84 (G1762)", "WGS 84", 6378137, 1, 298.257223563, 2, 1, 1, 0, 0},
      {"World Geodetic 84", "WGS 84", 6378137, 1, 298.257223563, 1, 1, 1, 0, 0},
      {"ITRF2008", "GRS 1980", 6378137, 1, 298.257222101, 1, 1, 2, 2, 1},
      {"ETRS89", "GRS 1980", 6378.137, 1000, 298.257222101, 1, 2, 1, 0, 0},
      {"ED50", "International", 6378388, 1, 297, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto r = DatumRecord(c.datum, c.ellipsoid, c.a, c.factor, c.invF);
    EXPECT_EQ(WgsDatumTest(r.data()), c.wgs) << c.datum;
    EXPECT_EQ(GrsDatumTest(r.data()), c.grs) << c.datum;
    EXPECT_EQ(ItrfDatumTest(r.data()), c.itrf) << c.datum;
    EXPECT_EQ(ItrfRealisationTest(r.data(), "2008"), c.itrf2008) << c.datum;
    EXPECT_EQ(ItrfRealisationTest(r.data(), "2014"), c.itrf2014) << c.datum;
  }
  EXPECT_EQ(WgsDatumTest(nullptr), -1);
}

TEST(DatumRecordTests, AxisUnitFactorRepair) {
  // 6378.137 times 1000 is 6378137 m, a plausible axis, so the factor stays. In the second record
  // 6378137 times 0.3048 would be about 1944 km, so the factor becomes 1.
  auto km = DatumRecord("X", "Y", 6378.137, 1000, 298.257222101);
  EXPECT_TRUE(FixAxisUnitFactor(km.data()));
  double f;
  std::memcpy(&f, km.data() + 56, 8);
  EXPECT_EQ(f, 1000.0);
  auto feet = DatumRecord("X", "Y", 6378137, 0.3048, 298.257222101);
  FixAxisUnitFactor(feet.data());
  std::memcpy(&f, feet.data() + 56, 8);
  EXPECT_EQ(f, 1.0);
  // After the repair both axes come to 6378137 m, although one is stored in kilometres. Datum
  // equality asks for more: ellipsoid name Y against Z is enough to fail it.
  EXPECT_TRUE(SameEllipsoid(km.data(), feet.data()));
  EXPECT_FALSE(SameDatum(km.data(), DatumRecord("X", "Z", 6378137, 1, 298.257222101).data()));
  EXPECT_FALSE(FixAxisUnitFactor(nullptr));
}

TEST(DatumRecordTests, EllipsoidTest) {
  const EllipsoidSide ref{6378137, 298.257223563, "WGS", "84"};
  EXPECT_EQ(EllipsoidTest({6378137, 298.257223563, "WGS 1984", "WGS 84"}, ref), 2);
  EXPECT_EQ(EllipsoidTest({6378137, 298.257223563, "World", "84"}, ref), 1);
  EXPECT_EQ(EllipsoidTest({6378388, 297, "WGS", "84"}, ref), 0);
  // A zero inverse flattening is reported as -1, distinct from the 0 of a different ellipsoid.
  EXPECT_EQ(EllipsoidTest({6378137, 0, "WGS", "84"}, ref), -1);
}

