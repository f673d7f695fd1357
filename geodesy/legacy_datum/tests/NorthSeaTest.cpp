// The North Sea shift between ED50 and WGS 84.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/CED50WGS84Sea.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "core/tests/ExternalTool.h"

using legacy_datum_test::SetDatum;
using legacy_datum_test::SetUtmProjection;

namespace
{
// Degrees per radian: dividing by it gives radians, multiplying gives degrees.
constexpr double Deg = 57.29577951308232;

// Puts ED50 in slot 0 and WGS 84 in slot 1; shiftId picks the variant of the shift under test.
sDatumTrafoSetup NorthSeaSetup(int shiftId)
{
    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "ED50", "International 1924", 6378388, 297);
    SetDatum(s.datums[1], 2, "WGS84", "WGS 84", 6378137, 298.257223563);
    // This index counts from 0, while the record below names the datums by their numbers 1 and 2.
    s.wgs84DatumIndex = 1;
    SetUtmProjection(s, 1, 3 / Deg);
    sTransformationRecord& t = s.transformations[0];
    t.fromDatum = 2, t.toDatum = 1, t.shiftKind = 1, t.shiftId = shiftId;
    return s;
}
} // namespace

TEST(NorthSea, PolynomialAtItsOrigin)
{
    double lat = 55 / Deg, lon = 0;
    CED50WGS84Sea::ApplyPolynomial(lat, lon, true);
    EXPECT_NEAR(lat * Deg - 55, 5.56098e-6, 1e-15);
    EXPECT_NEAR(lon * Deg, -1.48944e-5, 1e-15);
    // The second call starts from the shifted lat and lon. What remains is the change of the
    // polynomial over some 1e-5 degrees, so the way back is close but not exact.
    CED50WGS84Sea::ApplyPolynomial(lat, lon, false);
    // Evaluated at the shifted position on the way back.
    EXPECT_NEAR(lat * Deg, 55, 1e-10);
}

TEST(NorthSea, RoundTripsByVariantAndLatitude)
{
    for (int id : {1, 101, 201})
    {
        const sDatumTrafoSetup setup = NorthSeaSetup(id);
        CDatumTrafo t(&setup, 0, -2);
        ASSERT_TRUE(t.DatumShift() && t.DatumShift()->IsUsable()) << id;
        // The latitudes lie below, between, on and above 62° and 65°, where the computation
        // changes.
        for (double latitude : {55.0, 62.0, 63.5, 65.0, 67.0})
        {
            // Variant 3 steps at 62°: the way back starts just north of it.
            if (id == 201 && latitude == 62.0)
                continue;
            double p[3] = {latitude, 2.5, 30};
            t.TransformPoint(p, 0, 0, 0, -2, false);
            // Without this check a shift that does nothing would pass the round trip. 1e-4 degrees
            // of longitude is about 4 to 6 m at these latitudes.
            EXPECT_GT(std::fabs(p[1] - 2.5), 1e-4) << id << " " << latitude;
            t.TransformPoint(p, 0, 0, -2, 0, false);
            EXPECT_NEAR(p[0], latitude, 1e-7) << id << " " << latitude;
            EXPECT_NEAR(p[1], 2.5, 1e-7) << id << " " << latitude;
            EXPECT_NEAR(p[2], 30, 1e-3) << id << " " << latitude;
        }
    }
}

TEST(NorthSea, NorthOf65FollowsTheTwoSevenParameterSets)
{
    const sDatumTrafoSetup setup = NorthSeaSetup(1);
    CDatumTrafo t(&setup, 0, -2);
    const double arcsec = 206264.80624709636;
    char command[1024];
    // Goes from WGS 84 through a common frame to ED50: one Helmert step forward, the other
    // inverted. The rotations are held in radians and cct wants arc-seconds, so 5.076e-7 becomes
    // 0.1047. The minor axis is 6378388 * (1 - 1/297).
    std::snprintf(command, sizeof command,
                  "cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                  "+step +proj=cart +ellps=WGS84 "
                  "+step +proj=helmert +x=82.981048 +y=99.718943 +z=110.709098 +rx=%.10f "
                  "+ry=%.10f +rz=%.10f +s=%.6f +convention=position_vector +exact "
                  "+step +inv +proj=helmert +x=-1.51 +y=-0.84 +z=-3.5 +rx=%.10f +ry=%.10f "
                  "+rz=%.10f +s=%.6f +convention=position_vector +exact "
                  "+step +inv +proj=cart +a=6378388 +b=6356911.946 "
                  "+step +proj=unitconvert +xy_in=rad +xy_out=deg",
                  5.076e-7 * arcsec, -1.503e-7 * arcsec, -3.898e-7 * arcsec, 0.3143,
                  -1.893e-6 * arcsec, -6.87e-7 * arcsec, -2.764e-6 * arcsec, 0.609);
    // cct takes and returns longitude first, while p starts with latitude, hence the crossed
    // indices below.
    const auto out = RunTool(command, {"2.5 67 30 0"});
    ASSERT_EQ(out.size(), 1u);
    const auto expected = Numbers(out[0]);
    double p[3] = {67, 2.5, 30};
    t.TransformPoint(p, 0, 0, -2, 0, false);
    EXPECT_NEAR(p[0], expected[1], 1e-9);
    EXPECT_NEAR(p[1], expected[0], 1e-9);
    EXPECT_NEAR(p[2], expected[2], 1e-3);
}

TEST(NorthSea, WithoutAnEd50NamedAsSuchItIsNotUsable)
{
    sDatumTrafoSetup setup = NorthSeaSetup(1);
    // Datum name and axes stay as they were, so the spheroid name alone decides here.
    std::strcpy(setup.datums[0].spheroidName, "Hayford");
    CDatumTrafo t(&setup, 0, -2);
    ASSERT_TRUE(t.DatumShift());
    EXPECT_FALSE(t.DatumShift()->IsUsable());
    double p[3] = {55, 2.5, 0};
    // An unusable shift is still an object; the transformation reports it by returning -999.
    EXPECT_EQ(t.TransformPoint(p, 0, 0, 0, -2, false), -999.0);
}
