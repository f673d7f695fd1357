// The datum transformation definition: sides, life cycle and point
// transformation between coordinate kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
using legacy_datum_test::SetDatum;
using legacy_datum_test::SetUtmProjection;

/// ED50 (datum 1) / UTM 31N, WGS 84 (datum 2), optionally a third datum,
/// with the transformation from datum 2 to datum 1.
sDatumTrafoSetup Ed50Setup(bool third = false)
{
    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "ED50", "International 1924", 6378388, 297);
    SetDatum(s.datums[1], 2, "WGS84", "WGS84", 6378137, 298.257223563);
    if (third)
        SetDatum(s.datums[2], 3, "Other", "Bessel 1841", 6377397.155, 299.1528128);
    // Indices count slots from zero while datum numbers are the records' own: index 1 is the slot
    // holding datum number 2.
    s.wgs84DatumIndex = 1;
    SetUtmProjection(s, 1, 3 * M_PI / 180);
    sTransformationRecord& t = s.transformations[0];
    // Stored from WGS 84 to ED50. Going from the survey datum to WGS 84 therefore uses this shift
    // against its stored direction.
    t.fromDatum = 2, t.toDatum = 1, t.dX = 87, t.dY = 98, t.dZ = 121;
    if (third)
    {
        sTransformationRecord& u = s.transformations[1];
        u.fromDatum = 3, u.toDatum = 1, u.dX = 10, u.dY = 20, u.dZ = 30, u.rZ = 1;
    }
    return s;
}
} // namespace

TEST(DatumTrafo, SidesAndLifeCycle)
{
    const sDatumTrafoSetup setup = Ed50Setup(true);
    CDatumTrafo t;
    EXPECT_EQ(t.GetState(), 0);
    // Neither 7 nor 9 is a filled slot, so the survey side falls back to index 0 and the other
    // side to index 1. State 2 means two distinct sides, 1 a single side and 0 nothing set.
    t.SetSetupRecord(&setup, 7, 9);
    EXPECT_EQ(t.SurveyIndex(), 0);
    EXPECT_EQ(t.OtherIndex(), 1);
    EXPECT_EQ(t.GetState(), 2);
    // -2 asks for the WGS 84 side. -1 depends on the GNSS flag and gives the survey side until the
    // flag is set. Index 2 is a filled slot but belongs to neither side here, so it falls to 0, as
    // -7 does.
    EXPECT_EQ(t.ResolveSide(-2), 1);
    EXPECT_EQ(t.ResolveSide(-1), 0); // no GNSS flag
    EXPECT_EQ(t.ResolveSide(2), 0);
    EXPECT_EQ(t.ResolveSide(-7), 0);
    t.SetGnssFlag(true);
    EXPECT_EQ(t.ResolveSide(-1), 1);

    // Other index 0, survey index 2: transformation 1 reversed in the
    // working set-up; Clear restores the unreversed copy.
    t.SetSetupRecord(&setup, 2, 0);
    EXPECT_EQ(t.SurveyIndex(), 2);
    EXPECT_EQ(t.OtherIndex(), 0);
    ASSERT_TRUE(t.DatumShift());
    EXPECT_EQ(t.Setup().transformations[1].fromDatum, 1);
    EXPECT_EQ(t.Setup().transformations[1].toDatum, 3);
    t.Clear();
    EXPECT_EQ(t.GetState(), 0);
    EXPECT_EQ(t.Setup().transformations[1].fromDatum, 3);

    // Assignment rebuilds from the other's working set-up; Clear then
    // restores this object's own saved set-up.
    sDatumTrafoSetup two = Ed50Setup();
    CDatumTrafo a(&two, 0, 1), b(&setup, 0, 2);
    a = b;
    EXPECT_EQ(a.GetState(), 2);
    EXPECT_TRUE(a.IsSameWorkingRecord(&b.Setup()));
    EXPECT_TRUE(a == b || a.OtherIndex() != b.OtherIndex());
    a.Clear();
    EXPECT_TRUE(a.IsSameWorkingRecord(&two));

    // One side.
    CDatumTrafo one(&two, 0, 0);
    // The same datum on both sides needs no shift, so none is created.
    EXPECT_EQ(one.GetState(), 1);
    EXPECT_EQ(one.DatumShift(), nullptr);
}

TEST(DatumTrafo, PointKindsOnOneSide)
{
    const sDatumTrafoSetup setup = Ed50Setup();
    CDatumTrafo t(&setup, 0, 1);
    // Kind 1 is grid, 0 latitude and longitude in degrees, 2 geocentric. Easting 500000 is the
    // false easting of the central meridian, hence longitude 3. The return value is a height
    // change, which is 0 while the point stays on one side.
    double p[3] = {500000, 5000000, 12};
    EXPECT_EQ(t.TransformPoint(p, 1, 0, 0, 0, false), 0.0);
    EXPECT_NEAR(p[1], 3.0, 1e-12);
    EXPECT_EQ(t.TransformPoint(p, 0, 1, 0, 0, false), 0.0);
    EXPECT_NEAR(p[0], 500000, 1e-4);
    EXPECT_NEAR(p[1], 5000000, 1e-4);

    // The geocentre has no defined latitude or longitude; the conversion must settle on zeros,
    // height included, and not on a NaN or minus the radius.
    double origin[3] = {0, 0, 0};
    t.TransformPoint(origin, 2, 0, 0, 0, false);
    EXPECT_NEAR(origin[0], 0, 1e-12);
    EXPECT_NEAR(origin[1], 0, 1e-12);
    EXPECT_NEAR(origin[2], 0, 1e-6);

    // Even a conversion from kind 0 to itself normalises the longitude: 190 - 360 is -170.
    double wrapped[3] = {10, 190, 0};
    t.TransformPoint(wrapped, 0, 0, 0, 0, false);
    EXPECT_NEAR(wrapped[1], -170, 1e-9);

    for (int kind : {3, 4, 8, 10, -1})
    {
        double q[3] = {1, 2, 3};
        EXPECT_EQ(t.TransformPoint(q, kind, 0, 0, 0, false), 0.0);
        EXPECT_EQ(t.TransformPoint(q, 0, kind, 0, 0, false), 0.0);
        EXPECT_EQ(q[0], 1);
        EXPECT_EQ(q[2], 3);
    }
    // Grid to map grid without a local grid: nothing; geographic to map
    // grid: the ordinary grid.
    double g[3] = {500000, 5000000, 0};
    EXPECT_EQ(t.TransformPoint(g, 1, 9, 0, 0, false), 0.0);
    EXPECT_EQ(g[0], 500000);
    double geo[3] = {45, 3, 0};
    t.TransformPoint(geo, 0, 9, 0, 0, false);
    EXPECT_NEAR(geo[0], 500000, 1e-6);

    // The rate is the Earth's rotation times the sine of the latitude: 7.29211514670e-5 * sin 30
    // is 3.64605757335e-5 radians per second. With the last argument false, input and result are
    // in degrees, hence the division by 180 / pi.
    double rate[3] = {30, 3, 0};
    EXPECT_NEAR(t.EarthRotationRate(rate, 0, 0, false) / 57.29577951308232, 3.64605757335e-5,
                1e-16);
    double radiansPoint[3] = {M_PI / 6, 0.05, 0};
    EXPECT_NEAR(t.EarthRotationRate(radiansPoint, 0, 0, true), 3.64605757335e-5, 1e-16);
}

TEST(DatumTrafo, AcrossSidesWithSevenParameters)
{
    const sDatumTrafoSetup setup = Ed50Setup();
    CDatumTrafo t(&setup, 0, -2);
    double p[3] = {52, 4, 0};
    // The point starts at height 0, so the returned change has to equal the new height.
    const double change = t.TransformPoint(p, 0, 0, 0, -2, false);
    EXPECT_NE(change, 0.0);
    EXPECT_DOUBLE_EQ(change, p[2]);
    // The point already lies on WGS 84, so no height change is left.
    EXPECT_NEAR(t.HeightChangeToWgs84(p, 0, -2, false), 0, 1e-12);
    // Geocentric in both kinds of the shift.
    double x[3] = {52, 4, 0};
    t.TransformPoint(x, 0, 2, 0, -2, false);
    t.TransformPoint(x, 2, 0, -2, 0, false);
    EXPECT_NEAR(x[0], 52, 1e-10);
    EXPECT_NEAR(x[1], 4, 1e-10);
    EXPECT_NEAR(x[2], 0, 1e-5);
    // Grid to map grid across the sides applies the shift once.
    double g[3] = {600000, 5800000, 0}, h[3] = {600000, 5800000, 0};
    t.TransformPoint(g, 1, 1, 0, -2, false);
    t.TransformPoint(h, 0 + 1, 9, 0, -2, false);
    EXPECT_EQ(h[0], 600000); // no local grid on the target: unchanged
    // The refused call must not have applied the datum shift, or h would now be shifted twice and
    // differ from g.
    t.TransformPoint(h, 1, 1, 0, -2, false);
    EXPECT_NEAR(g[0], h[0], 1e-9);
}

TEST(DatumTrafo, GeographicGridTakesGridValuesAsLatitudeAndLongitude)
{
    sDatumTrafoSetup setup = Ed50Setup();
    // With this type grid values are latitude and longitude in degrees, not metres. Going from
    // grid through geocentric to geographic must return the same 52 and 4.5.
    setup.projectionType = 1000;
    CDatumTrafo t(&setup, 0, 1);
    EXPECT_TRUE(t.IsGeographicGrid());
    double p[3] = {52.0, 4.5, 0};
    t.TransformPoint(p, 1, 2, 0, 0, false);
    double q[3] = {p[0], p[1], p[2]};
    t.TransformPoint(q, 2, 0, 0, 0, false);
    EXPECT_NEAR(q[0], 52.0, 1e-10);
    EXPECT_NEAR(q[1], 4.5, 1e-10);
}

TEST(DatumTrafo, DestroyingReleasesTheProcessDefaults)
{
    // The default ellipsoid and projection are shared by the whole process. Destroying a
    // CDatumTrafo clears both, even one that never received a set-up, so code relying on the
    // defaults has to set them again afterwards.
    SetDefaultEllipsoid(sEllipsoid::FromInverseFlattening("X", 6378137, 0, 298, 1, 1));
    ASSERT_NE(GetDefaultEllipsoid(), nullptr);
    {
        CDatumTrafo t;
    }
    EXPECT_EQ(GetDefaultEllipsoid(), nullptr);
    EXPECT_EQ(GetDefaultProjection(), nullptr);
}
