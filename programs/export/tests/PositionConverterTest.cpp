// Grid positions of recorded GNSS positions through the database's datum
// transformation, against pyproj's values of the same definitions.
#include <gtest/gtest.h>

#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "programs/export/engine/PositionConverter.h"

namespace {

using legacy_survey_test::HeaderListBuilder;

// Builds small survey headers, reads each back through RoundTrip and gives it to a fresh
// converter, whose grid coordinates are compared with fixed values. Setup must come before ToGrid,
// which reports whether it could convert and returns easting and northing through its last two
// arguments. A datum without a relation to WGS 84 and a header without a datum must both be
// refused.
struct Case {
  const char* name;
  bool ed50;
  bool shift;
  bool converts;
  double easting, northing;
};

TEST(PositionConverter, GnssPositionsToSurveyGrid) {
  // pyproj: EPSG:4326 -> EPSG:32631, and -> UTM 31N on intl with the
  // seven-parameter set below (position vector).
  const Case cases[] = {
      {"WGS 84 survey", false, false, true, 575008.6010, 5794975.6565},
      {"ED50 survey with its shift", true, true, true, 575094.0936, 5795168.6318},
      {"ED50 survey without a shift", true, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    HeaderListBuilder b;
    if (c.ed50)
      b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    else
      b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    // The shift relates datum 1 to datum 2, so WGS 84 has to be in the header as well.
    if (c.shift) {
      b.Datum(2, "WGS84", "WGS84", 6378137.0, 298.257223563);
      b.Transformation(1, 2, 0, {-89.5, -93.8, -123.1, 0.8, -0.5, 1.2, 1.2}, 0, 0);
    }
    b.TransverseMercator(1, 3.0);
    const CHdrList header = b.RoundTrip();
    PositionConverter converter;
    converter.Setup(header);
    double e = 0, n = 0;
    ASSERT_EQ(converter.ToGrid(52.3, 4.1, e, n), c.converts) << c.name;
    // A refused position has no coordinates, so the zeros of its row are not compared.
    if (!c.converts) continue;
    EXPECT_NEAR(e, c.easting, 0.002) << c.name;
    EXPECT_NEAR(n, c.northing, 0.002) << c.name;
    EXPECT_NE(converter.Datum(), nullptr);
  }
}

TEST(PositionConverter, HeaderWithoutDatumGivesNoGrid) {
  HeaderListBuilder b;
  b.TransverseMercator(1, 3.0);
  PositionConverter converter;
  EXPECT_FALSE(converter.Setup(b.RoundTrip()));
  double e = 0, n = 0;
  EXPECT_FALSE(converter.ToGrid(52.3, 4.1, e, n));
  EXPECT_EQ(converter.Datum(), nullptr);
}

}  // namespace
