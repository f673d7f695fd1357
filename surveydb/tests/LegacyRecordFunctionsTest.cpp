/*
 * Feeds hand-built byte records to the functions that interpret or convert older definitions, and
 * checks the graded results or the fields that come out. Datum tests combine ellipsoid dimensions
 * with names, while the layout tests convert system and echosounder records and look at single
 * bytes. The last tests turn header records into nodes and follow a vertical datum record from
 * changed to accepted. Several tests reuse one output object for successive conversions, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "surveydb/CHdrList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/VerticalDatumRecords.h"
#include "geodesy/legacy_datum/DatumRecordTests.h"
#include "surveydb/LegacyDefinitionLayouts.h"
#include "surveydb/NodesFromHeaderRecords.h"
#include "surveydb/FixedText.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// Builds a 72-byte record with the datum name at 4, the ellipsoid name at 23 and three doubles
// from 48. The length caps keep bytes 22 and 42 zero, so even a name that is cut short stays
// terminated.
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
  // The expected grades are 2 when dimensions and datum name both fit, 1 when only the dimensions
  // fit and 0 when they differ. "World Geodetic 84" gets 1 for WGS although its ellipsoid is named
  // WGS 84, so the datum name is what counts.
  struct Case {
    const char* datum;
    const char* ellipsoid;
    double a, factor, invF;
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
    // Here 1 means ITRF of another realisation. Matching dimensions alone give 0, unlike in the
    // general ITRF test above.
    EXPECT_EQ(ItrfRealisationTest(r.data(), "2008"), c.itrf2008) << c.datum;
    EXPECT_EQ(ItrfRealisationTest(r.data(), "2014"), c.itrf2014) << c.datum;
  }
  EXPECT_EQ(WgsDatumTest(nullptr), -1);
}

TEST(DatumRecordTests, AxisUnitFactorRepair) {
  auto km = DatumRecord("X", "Y", 6378.137, 1000, 298.257222101);
  // The result is true although the factor stays as it was: 6378.137 times 1000 is already an
  // earth radius in metres.
  EXPECT_TRUE(FixAxisUnitFactor(km.data()));
  double f;
  std::memcpy(&f, km.data() + 56, 8);
  EXPECT_EQ(f, 1000.0);
  // 6378137 times 0.3048 is about 1944056, far too small for the earth, so the factor is reset to
  // 1.
  auto feet = DatumRecord("X", "Y", 6378137, 0.3048, 298.257222101);
  FixAxisUnitFactor(feet.data());
  std::memcpy(&f, feet.data() + 56, 8);
  EXPECT_EQ(f, 1.0);
  EXPECT_TRUE(SameEllipsoid(km.data(), feet.data()));
  // The dimensions agree here, but the ellipsoid names Y and Z differ, which is enough to make the
  // datums different.
  EXPECT_FALSE(SameDatum(km.data(), DatumRecord("X", "Z", 6378137, 1, 298.257222101).data()));
  EXPECT_FALSE(FixAxisUnitFactor(nullptr));
}

TEST(DatumRecordTests, EllipsoidTest) {
  const EllipsoidSide ref{6378137, 298.257223563, "WGS", "84"};
  EXPECT_EQ(EllipsoidTest({6378137, 298.257223563, "WGS 1984", "WGS 84"}, ref), 2);
  EXPECT_EQ(EllipsoidTest({6378137, 298.257223563, "World", "84"}, ref), 1);
  EXPECT_EQ(EllipsoidTest({6378388, 297, "WGS", "84"}, ref), 0);
  // An inverse flattening of zero gives -1, which keeps unusable input apart from the 0 of a real
  // mismatch.
  EXPECT_EQ(EllipsoidTest({6378137, 0, "WGS", "84"}, ref), -1);
}

TEST(LegacyDefinitionLayouts, SystemRecordsBothWays) {
  std::vector<std::uint8_t> b27(512);
  // Neighbouring bytes differ in this pattern, so a field copied one byte off is noticed. Bytes
  // 147 and 408 hold 6 and 41, so the zeros expected for them come from the converters.
  for (std::size_t i = 0; i < b27.size(); ++i) b27[i] = static_cast<std::uint8_t>(i * 7 + 1);
  sSysDef s;
  SysDefFromBlock27(b27.data(), s);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&s);
  EXPECT_EQ(bytes[155], 0);
  EXPECT_EQ(bytes[416], 0);
  EXPECT_EQ(bytes[417], 0);
  EXPECT_EQ(bytes[696], b27[432]);
  std::vector<std::uint8_t> back(512);
  SysDefToBlock27(s, back.data());
  for (std::size_t i = 0; i <= 408; ++i) {
    if (i == 147 || i == 408)
      EXPECT_EQ(back[i], 0) << i;
    else
      EXPECT_EQ(back[i], b27[i]) << i;
  }
  // The input word at 412 starts with byte 69, so the 1 found here is set by the converter and not
  // copied.
  std::int32_t one;
  std::memcpy(&one, back.data() + 412, 4);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(std::memcmp(back.data() + 416, b27.data() + 416, 17), 0);

  std::vector<std::uint8_t> b2(148, 0xAB);
  // The struct still holds the block 27 result. Byte 156 lies beyond what the 148-byte record
  // fills and has to be cleared, not left over.
  SysDefFromBlock2(b2.data(), s);
  EXPECT_EQ(bytes[155], 0);
  EXPECT_EQ(bytes[154], 0xAB);
  EXPECT_EQ(bytes[156], 0);
  std::vector<std::uint8_t> b2back(148);
  SysDefToBlock2(s, b2back.data());
  EXPECT_EQ(b2back[146], 0xAB);
  EXPECT_EQ(b2back[147], 0);
}

TEST(LegacyDefinitionLayouts, EchosounderOptionBits) {
  std::vector<std::uint8_t> e(768, 0);
  Put<std::int32_t>(e, 0, 768);
  Put<std::int16_t>(e, 4, 1);
  Put<std::uint32_t>(e, 760, 0x00030003u);
  Put<std::int32_t>(e, 460, 77);
  Put<double>(e, 424, 2.5);
  std::vector<std::uint8_t> old(568, 0xEE);
  EXPECT_EQ(EsDtmDefToOld(e.data(), old.data()), 77);
  std::int32_t flags, size;
  std::memcpy(&flags, old.data() + 12, 4);
  std::memcpy(&size, old.data() + 0, 4);
  EXPECT_EQ(flags, 0x00030003);
  EXPECT_EQ(size, 568);
  // These words were 0xEE before the call, so each zero shows that the converter wrote the word.
  for (std::size_t single : {8u, 16u, 40u, 308u, 328u, 352u, 376u, 392u, 460u, 500u, 532u}) {
    std::int32_t bit;
    std::memcpy(&bit, old.data() + single, 4);
    EXPECT_EQ(bit, 0) << single;
  }
  double d;
  std::memcpy(&d, old.data() + 24, 8);
  EXPECT_EQ(d, 2.5);
  // Only the 16-bit word at 4 changes, yet the result goes from 77 to 2 while the word at 460
  // still holds 77.
  Put<std::int16_t>(e, 4, 3);
  EXPECT_EQ(EsDtmDefToOld(e.data(), old.data()), 2);
}

TEST(NodesFromHeaderRecords, Converters) {
  std::vector<std::uint8_t> sys(688, 0);
  Put<std::int32_t>(sys, 0, 17);
  const std::string longName(70, 'n');
  std::memcpy(sys.data() + 4, longName.data(), 20);  // the record's own field is shorter
  // 52 degrees 30 minutes north becomes 52.5; the W below makes 4 degrees 30 minutes negative,
  // -4.5.
  Put<DmsValue>(sys, 608, DmsValue{52, 30, 0.0f, 'N', {}});
  Put<DmsValue>(sys, 624, DmsValue{4, 30, 0.0f, 'W', {}});
  Put<double>(sys, 656, 12.5);
  sNodeDef n;
  ASSERT_TRUE(NodeFromSystemPosition(sys.data(), n));
  EXPECT_DOUBLE_EQ(n.dOffsetX, 52.5);
  EXPECT_DOUBLE_EQ(n.dOffsetY, -4.5);
  EXPECT_EQ(n.nNodeType, 2);
  EXPECT_EQ(n.nObjectId, -2);
  // The id is the node type times 10000 plus the number: 2 * 10000 + 17.
  EXPECT_EQ(NodeIdFor(n), 20017);

  std::vector<std::uint8_t> off(56, 0);
  Put<std::int32_t>(off, 4, 3);
  std::memcpy(off.data() + 8, longName.data(), 20);  // unterminated
  Put<std::int32_t>(off, 28, 1);
  // Distance 10 at bearing 90 degrees gives X = 10 * sin 90 = 10 and Y = 10 * cos 90, which is
  // only nearly zero in floating point, hence the tolerances.
  Put<float>(off, 32, 10.0f);
  Put<float>(off, 36, 90.0f);
  Put<float>(off, 44, 0.1f);
  ASSERT_TRUE(NodeFromOffsetPoint(off.data(), n, true));
  EXPECT_EQ(FixedText(n.szName), std::string(20, 'n'));
  EXPECT_NEAR(n.dOffsetX, 10.0, 1e-12);
  EXPECT_NEAR(n.dOffsetY, 0.0, 1e-12);
  EXPECT_NEAR(n.fSdX, 0.1f, 1e-7);
  EXPECT_NEAR(n.fSdY, 0.0f, 1e-7);
  EXPECT_EQ(n.byAttr2, 25);
  EXPECT_EQ(n.byAttr3, 2);
  EXPECT_EQ(NodeIdFor(n), 40003);

  std::vector<std::uint8_t> older(72, 0);
  Put<std::int32_t>(older, 4, 8);
  ASSERT_TRUE(NodeFromOlderNode(older.data(), n));
  EXPECT_EQ(n.nNodeType, 2);
  EXPECT_EQ(n.nObjectId, -2);
}

TEST(VerticalDatumRecords, UnchangedAndAccept) {
  CHdrList list;
  // A list without a vertical datum record counts as unchanged, and there is nothing to accept.
  EXPECT_TRUE(VerticalDatumUnchanged(list));
  EXPECT_EQ(AcceptVerticalDatum(list), nullptr);
  sVerticalDatumRecord r;
  InitVerticalDatumRecord(r, 1);
  r.setupDefinition.geoidModelId = 5;
  list.AddRecord(228, sizeof r, &r, -1);
  EXPECT_FALSE(VerticalDatumUnchanged(list));
  // Accepting works on the record inside the list, so the same check reports no change afterwards.
  ASSERT_NE(AcceptVerticalDatum(list), nullptr);
  EXPECT_TRUE(VerticalDatumUnchanged(list));
}
