/*
 * Checks the ellipsoid class against published parameters, round trips and an external converter.
 * The fixture puts the process-wide linear unit back to metres around each test, because
 * ellipsoids may be stored in whatever unit is current. Most expected values follow from the
 * definitions, while the geocentric conversion is also compared with GeographicLib's CartConvert,
 * which has to be installed. Point records hold plain pointers to their ellipsoid, so each test
 * keeps the owning pointer alive while it uses them.
 */
#include "core/tests/ExternalTool.h"
#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kDeg = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

class Ellipsoid : public ::testing::Test
{
protected:
    void SetUp() override { UnitLib::SetUnit(UnitLib::kMeters); }
    // Restores metres even after a failed assertion, so the test that switches to feet cannot
    // affect later ones.
    void TearDown() override { UnitLib::SetUnit(UnitLib::kMeters); }

    // Both unit arguments are 1.0, so the axis is stored in metres whatever the current unit is.
    // An invF of 0 makes a sphere.
    static std::unique_ptr<sEllipsoid> Make(const char* name, double a, double invF)
    {
        return sEllipsoid::FromInverseFlattening(name, a, 0, invF, 1.0, 1.0);
    }
};

TEST_F(Ellipsoid, PublishedEllipsoidTests)
{
    EXPECT_EQ(Make("WGS 84", 6378137, 298.257223563)->IsWgs84(), 2);
    // Parameters match but the name does not begin with "WGS", hence 1 and not 2.
    EXPECT_EQ(Make("World Geodetic System 1984", 6378137, 298.257223563)->IsWgs84(), 1);
    // GRS 80 lies within 1e-6 of WGS 84 and its name does not begin with "WGS".
    EXPECT_EQ(Make("GRS 1980", 6378137, 298.257222101)->IsWgs84(), 1);
    EXPECT_EQ(Make("GRS 1980", 6378137, 298.257222101)->IsGrs80(), 2);
    EXPECT_EQ(Make("Airy 1830", 6377563.396, 299.3249646)->IsAiry1830(), 2);
    // The two Airy ellipsoids share a flattening; their axes differ by about 223 m, or 3.5e-5
    // relative, well over the 1e-6 limit.
    EXPECT_EQ(Make("Airy 1830", 6377563.396, 299.3249646)->IsAiry1849(), 0);
    EXPECT_EQ(Make("Bessel 1841", 6377397.155, 299.1528128)->IsBessel1841(), 2);
    EXPECT_EQ(Make("Clarke 1866", 6378206.4, 294.9786982139)->IsClarke1866(), 2);
    EXPECT_EQ(Make("International 1924", 6378388, 297)->IsInternational1924(), 2);
    // A zero axis is reported as -1 before the parameters or the name are compared.
    EXPECT_EQ(Make("x", 0, 297)->IsWgs84(), -1);
}

TEST_F(Ellipsoid, SphereIsInvalidAndMatchesNothing)
{
    auto sphere = Make("Sphere", 6371000, 0);
    EXPECT_EQ(sphere->semiMinor, sphere->semiMajor);
    EXPECT_EQ(sphere->eccentricity2, 0);
    // IsValid writes to stdout, so its text must be captured. The axes and the name pass, which
    // leaves exactly the two eccentricity lines, in the order of the checks.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sphere->IsValid());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Invalid First Eccentricity\nInvalid Second Eccentricity\n");
    // The infinite inverse flattening of a sphere counts as a mismatch (0), not as missing data
    // (-1).
    EXPECT_EQ(sphere->IsWgs84(), 0);
}

TEST_F(Ellipsoid, AxesInFeetAreStoredInTheCurrentUnit)
{
    const double ft = 0.3048;
    // The axes are divided by 0.3048 to give feet, and the factory multiplies them back to metres,
    // the current unit.
    auto e = sEllipsoid::FromAxes("WGS 84", 6378137 / ft, 6356752.314245179 / ft, ft);
    EXPECT_NEAR(e->semiMajor, 6378137, 1e-6);
    EXPECT_EQ(e->IsWgs84(), 2);

    UnitLib::SetUnit(UnitLib::kFeet);
    auto inFeet = Make("WGS 84", 6378137, 298.257223563); // storage unit: metres given
    EXPECT_EQ(inFeet->IsWgs84(), 2);
    // Storage unit 0 picks the current unit, here feet, so the axis is held as about 20925646.33.
    // IsWgs84 still matches because it multiplies by metresPerUnit first.
    auto current = sEllipsoid::FromInverseFlattening("WGS 84", 6378137, 0, 298.257223563, 1.0, 0);
    EXPECT_NEAR(current->semiMajor, 6378137 / ft, 1e-6);
    EXPECT_NEAR(current->metresPerUnit, ft, 1e-15);
    EXPECT_EQ(current->IsWgs84(), 2);
}

TEST_F(Ellipsoid, GeocentricConversions)
{
    auto wgs = Make("WGS 84", 6378137, 298.257223563);
    sXyzPoint origin(wgs.get());
    sGeoPoint g(wgs.get());
    // The centre has no direction, so the conversion returns fixed values: both angles 0 and the
    // height one semi-major axis below the surface.
    wgs->GeocentricToGeographic(origin, g);
    EXPECT_EQ(g.latitude, 0);
    EXPECT_EQ(g.longitude, 0);
    EXPECT_EQ(g.height, -wgs->semiMajor);

    sXyzPoint nearAxis(wgs.get());
    // x and y of 0.01 give a squared axis distance of 0.0002, under the 0.001 limit, so the
    // latitude is exactly the pole and the height is z less the semi-minor axis.
    nearAxis.x = nearAxis.y = 0.01;
    nearAxis.z = wgs->semiMinor + 10;
    wgs->GeocentricToGeographic(nearAxis, g);
    EXPECT_EQ(g.latitude, kPi / 2);
    EXPECT_NEAR(g.height, 10, 1e-9);

    sGeoPoint in(wgs.get());
    in.Set(52 * kDeg, 5 * kDeg, 100);
    in.SetName("P1");
    // The converting constructors take the ellipsoid and the name along, so the round trip returns
    // "P1" as well as the coordinates.
    const sXyzPoint xyz(in);
    const sGeoPoint back(xyz);
    EXPECT_NEAR(back.latitude, in.latitude, 1e-12);
    EXPECT_NEAR(back.longitude, in.longitude, 1e-12);
    EXPECT_NEAR(back.height, 100, 1e-6);
    EXPECT_EQ(back.name, std::optional<std::string>("P1"));

    // The point refers to this same ellipsoid, so the new meridian takes effect without touching
    // it. Its offset is added going out and subtracted coming back, and the longitude returns
    // unchanged.
    wgs->primeMeridian = std::make_unique<CPrimeMeridian>(2.33722917 * kDeg);
    const sXyzPoint shifted(in);
    const sGeoPoint again(shifted);
    EXPECT_NEAR(again.longitude, in.longitude, 1e-12);
    sXyzPoint r = shifted;
    r.RotateToGreenwich();
    r.RotateFromGreenwich();
    EXPECT_NEAR(r.x, shifted.x, 1e-6);
    EXPECT_NEAR(r.y, shifted.y, 1e-6);
}

// Geocentric to geographic against GeographicLib's exact conversion (PROJ's
// cart takes one Bowring step, exact only near the surface), from the poles
// to the equator, from the sea floor to a satellite's height, and far inside
// the Earth where the closed form gives way to the iteration.
TEST_F(Ellipsoid, GeocentricToGeographicAgreesWithGeographicLib)
{
    auto wgs = Make("WGS 84", 6378137, 298.257223563);
    // Points with negative x take the atan2 branch, and (1, 0, -6356700) lies near the axis but
    // outside the polar shortcut. The last one is 700 km from the centre, less than half the
    // semi-major axis, which forces the iteration.
    const std::vector<std::vector<double>> xyz = {
        {3924096.0, 343315.0, 5001908.0},    {-2694044.4, -4266368.8, 3888310.2}, {6378137.0, 0.0, 0.0},
        {6000.0, 9000.0, 6356752.3},         {1.0, 0.0, -6356700.0},             {20000000.0, 5000.0, 18000000.0},
        {-4000000.0, 4900000.0, -1000.0},    {3000000.0, 2000000.0, 4000000.0},  {600000.0, 300000.0, 200000.0},
    };
    std::vector<std::string> input;
    for (const auto& p : xyz)
    {
        char line[96];
        // Four decimals write these coordinates in full, so the tool converts the same points.
        std::snprintf(line, sizeof line, "%.4f %.4f %.4f", p[0], p[1], p[2]);
        input.push_back(line);
    }
    const auto out = RunTool("CartConvert -r -p 9", input);
    // Stops the test here if the tool gave no output, since the loop below indexes one output line
    // per point.
    ASSERT_EQ(out.size(), input.size()) << "CartConvert (geographiclib-tools) must be installed";
    for (std::size_t i = 0; i < xyz.size(); ++i)
    {
        double lon = 0, lat = 0, h = 0;
        // CartConvert prints latitude before longitude.
        ASSERT_EQ(std::sscanf(out[i].c_str(), "%lf %lf %lf", &lat, &lon, &h), 3) << out[i];
        sXyzPoint p(wgs.get());
        p.x = xyz[i][0], p.y = xyz[i][1], p.z = xyz[i][2];
        sGeoPoint g(wgs.get());
        wgs->GeocentricToGeographic(p, g);
        EXPECT_NEAR(g.latitude / kDeg, lat, 1e-12) << input[i];
        EXPECT_NEAR(g.longitude / kDeg, lon, 1e-12) << input[i];
        EXPECT_NEAR(g.height, h, 1e-6) << input[i];
    }
}

TEST_F(Ellipsoid, NamedMeridianFromDegrees)
{
    const CPrimeMeridian paris("Paris", 2.33722917);
    EXPECT_EQ(paris.Code(), 8900);
    EXPECT_EQ(paris.Name(), "Paris");
    EXPECT_NEAR(paris.Longitude(), 2.33722917 * kDeg, 1e-15);
    EXPECT_NEAR(paris.Cos(), std::cos(2.33722917 * kDeg), 1e-15);
    EXPECT_NEAR(paris.ToGreenwich(0.0), 2.33722917 * kDeg, 1e-15);
    // A meridian west of Greenwich has a negative longitude, so its sine is negative and a
    // Greenwich longitude of 0 becomes positive when counted from it.
    const CPrimeMeridian west("Ferro", -17.66666667);
    EXPECT_NEAR(west.Sin(), std::sin(-17.66666667 * kDeg), 1e-15);
    EXPECT_NEAR(west.FromGreenwich(0.0), 17.66666667 * kDeg, 1e-15);
}

TEST_F(Ellipsoid, LongitudeFolding)
{
    // 5e-9 past pi lies within the 1e-8 slack and must come back bit for bit. 3.2 lies beyond it
    // and is folded, while 10.0 exceeds 3 pi and is left alone.
    EXPECT_EQ(NormalizeLongitude(kPi + 5e-9), kPi + 5e-9);
    EXPECT_NEAR(NormalizeLongitude(3.2), 3.2 - 2 * kPi, 1e-15);
    EXPECT_NEAR(NormalizeLongitude(-3.2), -3.2 + 2 * kPi, 1e-15);
    EXPECT_EQ(NormalizeLongitude(10.0), 10.0);
    sGeoPoint g(0, -3.14159266, 0);
    EXPECT_EQ(g.longitude, -3.14159266);
}

TEST_F(Ellipsoid, PointRecords)
{
    auto wgs = Make("WGS 84", 6378137, 298.257223563);
    sGeoPoint named(wgs.get());
    named.SetName("A");
    sGeoPoint unnamed(wgs.get());
    // Assigning an unnamed point must also clear the name the target already had.
    named = unnamed;
    EXPECT_FALSE(named.name.has_value());
    EXPECT_FALSE(named.IsValid());

    std::unique_ptr<sEllipsoid> def = Make("Default", 6378137, 298.257223563);
    // Kept for the comparison below, because a successful install empties def.
    sEllipsoid* raw = def.get();
    ASSERT_TRUE(SetDefaultEllipsoidIfNone(def));
    std::unique_ptr<sEllipsoid> other = Make("Other", 6378137, 298.257223563);
    EXPECT_FALSE(SetDefaultEllipsoidIfNone(other));
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(sXyzPoint(1, 2, 3).ellipsoid, raw);
    // The default outlives the test unless it is removed here; points made afterwards have no
    // ellipsoid.
    DeleteDefaultEllipsoid();
    EXPECT_EQ(sGeoPoint().ellipsoid, nullptr);

    // The constructor takes easting first, while the printed record lists northing first.
    sGridPoint grid(500000, 6000000, 10);
    grid.ellipsoid = wgs.get();
    grid.SetName("G");
    std::ostringstream os;
    os << grid;
    EXPECT_EQ(os.str(), "Point: G\nDatum: WGS 84\nProjection: \nNorthing:   6000000.0000\n"
                        "Easting:    500000.0000\nHeight:     10.0000\n");

    sGeoPoint geo(wgs.get());
    // 0.999999 degrees is 59 minutes 59.9964 seconds, so the seconds must not round up to a full
    // degree.
    geo.Set(-0.5 * kDeg, 179.999999 * kDeg, 2);
    geo.SetName("Q");
    std::ostringstream gs;
    gs << geo;
    EXPECT_EQ(gs.str(), "Point: Q\nDatum: WGS 84\nLatitude:   0:30:00.0000S\n"
                        "Longitude: 179:59:59.9964E\nHeight:    2\n");
}

} // namespace
