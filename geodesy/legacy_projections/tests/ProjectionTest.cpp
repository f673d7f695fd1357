/*
 * Checks the projection kinds through their factory against results known beforehand: worked
 * examples, symmetries between related kinds, exact names and printed text, and return codes. The
 * fixture owns one WGS 84 ellipsoid and sets the unit to metres before each test; its helpers
 * build a projection, build a point and project it, and many tests then go back through the
 * inverse. Projection parameters are in radians while the point helper takes degrees, so the tests
 * convert between them. The unit and the default projection live outside the fixture and carry
 * over between tests, which is why the last test empties the default again.
 */
#include "geodesy/legacy_projections/CLocalGrid.h"
#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjEqualArea.h"
#include "geodesy/legacy_projections/ProjLambertConformal.h"
#include "geodesy/legacy_projections/ProjMercator.h"
#include "geodesy/legacy_projections/ProjNZMG.h"
#include "geodesy/legacy_projections/ProjPlane.h"
#include "geodesy/legacy_projections/ProjStereo.h"
#include "geodesy/legacy_projections/ProjTM.h"
#include "geodesy/legacy_projections/ProjectionFactory.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
constexpr double kDeg = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

// The helpers all work on the fixture's WGS 84 ellipsoid; tests that need another one call the
// factory directly and keep that ellipsoid alive themselves.
class Projections : public ::testing::Test
{
protected:
    void SetUp() override { UnitLib::SetUnit(UnitLib::kMeters); }

    // A localKind of 1001 or 1002 puts a local grid on top of the projection, with its settings in
    // l. The projection gets a raw pointer to the fixture's ellipsoid and must not outlive the
    // test.
    std::unique_ptr<CProjection> Make(int type, ProjectionParameters p, int localKind = 0,
                                      LocalGridParameters l = {})
    {
        return CreateProjection(type, localKind, 0, 0, p, l, wgs84.get());
    }

    sGeoPoint Geo(double latDeg, double lonDeg, double h = 0)
    {
        sGeoPoint g(wgs84.get());
        g.Set(latDeg * kDeg, lonDeg * kDeg, h);
        return g;
    }

    // The grid point stores a non-const projection pointer, hence the cast; Forward itself is
    // called through the const reference.
    sGridPoint Forward(const CProjection& p, const sGeoPoint& g)
    {
        sGridPoint out(const_cast<CProjection*>(&p));
        p.Forward(g, out);
        return out;
    }

    // GoogleTest makes a new fixture object for every test, so each one has a fresh ellipsoid.
    std::unique_ptr<sEllipsoid> wgs84 =
        sEllipsoid::FromInverseFlattening("WGS 84", 6378137.0, 0, 298.257223563, 1.0, 1.0);
};

TEST_F(Projections, FactoryRefusesUnknownTypesAndNamesEachKind)
{
    // 0 and 24 lie just outside the kinds in use, 1 to 23. A refusal is a null pointer, not an
    // exception.
    for (int type : {0, 24, -1})
        EXPECT_EQ(Make(type, {0, 0, 0, 0, 1, 0, 0}), nullptr) << type;

    // For type 10 the row's P6 picks the form: 0.3 with 0.2 is north polar, -0.3 with -0.2 south
    // polar, and 0.3 with 0 oblique. For type 16 the name falls back to the plain one at 0 and at
    // 1.6, which is past a right angle.
    struct Named
    {
        int type;
        double p1, p6;
        // The accented letter is a single Latin-1 byte. Its literal is split after \xE9 because a
        // hex escape would otherwise swallow the following "e" as another digit.
        const char* name;
    } table[] = {
        {1, 0, 0, "Universal Transverse Mercator (North Hemisphere)"},
        {2, 0, 0, "Universal Transverse Mercator (South Hemisphere)"},
        {3, 0, 0, "Transverse Mercator (North Orientated)"},
        {4, 0, 0, "Transverse Mercator (North Orientated)"},
        {23, 0, 0, "Transverse Mercator (South Orientated)"},
        {5, 0.5, 0.5, "Lambert Conic Conformal (One Standard Parallel)"},
        {20, 0.5, 0.5, "Lambert Conic Conformal (1SP West Orientated)"},
        {21, 0.5, 0.5, "Lambert Conic Conformal (2SP Belgium)"},
        {22, 0.5, 0.5, "Lambert Conic Conformal (2SP Michigan)"},
        {9, 0.5, 0.5, "Hotine Oblique Mercator (Variant B)"},
        {13, 0.5, 0.5, "Hotine Oblique Mercator (Variant A)"},
        {10, 0.3, 0.2, "North Polar Stereographic"},
        {10, -0.3, -0.2, "South Polar Stereographic"},
        {10, 0.3, 0, "Oblique Stereographic"},
        {14, 0.9, 0, "Oblique Stereographic"},
        {15, 0, 0, "Plate Carr\xE9" "e (Spherical Earth)"},
        {16, 0, 0.7, "Equirectangular (Spherical Earth)"},
        {16, 0, 1.6, "Plate Carr\xE9" "e (Spherical Earth)"},
        {18, 0.3, 0, "Lambert Azimuthal Equal Area"},
        {19, 0.3, 0.2, "Albers Equal Area"},
        {11, -0.7, 0, "New Zealand Map Grid"},
        {12, 0.9, 0, "Tangent Plane"},
        {8, 0.2, 0, "Cassini-Soldner"},
        {17, 0.2, 0, "American Polyconic"},
    };
    for (const auto& row : table)
    {
        // P7 is 0.4 throughout, different from every P6 in the table, so the kinds with two
        // parallels never get equal ones.
        auto p = Make(row.type, {row.p1, 0.1, 0, 0, 1, row.p6, 0.4});
        ASSERT_NE(p, nullptr) << row.type;
        EXPECT_EQ(p->GetName(), row.name) << row.type;
    }
    // The polar forms keep the caller's latitude of origin.
    EXPECT_DOUBLE_EQ(Make(10, {0.3, 0, 0, 0, 1, 0.2, 0})->latitudeOfOrigin, 0.3);
}

TEST_F(Projections, UtmZone31)
{
    // P2 is 3 degrees in radians, the central meridian of zone 31. On it and on the equator both
    // offsets vanish, leaving the false easting and the plain scale factor.
    auto utm = Make(1, {0, 0.05235987755982988, 500000, 0, 0.9996, 0, 0});
    const sGridPoint g = Forward(*utm, Geo(0, 3));
    EXPECT_NEAR(g.northing, 0, 1e-9);
    EXPECT_NEAR(g.easting, 500000, 1e-9);
    EXPECT_EQ(g.projection, utm.get());
    EXPECT_EQ(utm->GetZone(), 31);
    EXPECT_DOUBLE_EQ(utm->Convergence(Geo(0, 3)), 0);
    EXPECT_DOUBLE_EQ(utm->PointScale(Geo(0, 3)), 0.9996);
    EXPECT_TRUE(utm->IsConformal());
}

TEST_F(Projections, UtmZoneOfMeridian)
{
    // A zone's meridian is 6 * zone - 183, so 3 gives (3 + 183) / 6 = 31. 183 is accepted as
    // another way to write -177, but 363 is not folded back to 3. A meridian between the zones'
    // own, such as 2, gives -999.
    const std::pair<double, int> table[] = {{2, -999}, {183, 1}, {-177, 1}, {177, 60},
                                            {3, 31},   {-181, -999}, {363, -999}};
    for (auto [meridian, zone] : table)
        EXPECT_EQ(UtmZoneOfMeridian(meridian), zone) << meridian;
    // The reverse: 6 * 31 - 183 = 3. Zones outside 1 to 60 give -999.
    EXPECT_EQ(UtmCentralMeridian(31), 3);
    EXPECT_EQ(UtmCentralMeridian(0), -999);
    EXPECT_EQ(UtmCentralMeridian(61), -999);
}

TEST_F(Projections, GuidanceNoteExamples)
{
    // Each example brings its own ellipsoid, and the point must be set on the same one as the
    // projection.
    auto airy = sEllipsoid::FromInverseFlattening("Airy 1830", 6377563.396, 0, 299.3249646, 1, 1);
    auto osgb = CreateProjection(3, 0, 0, 0, {49 * kDeg, -2 * kDeg, 400000, -100000, 0.9996012717, 0, 0},
                                 {}, airy.get());
    sGeoPoint g(airy.get());
    g.Set(50.5 * kDeg, 0.5 * kDeg, 0);
    sGridPoint out(osgb.get());
    osgb->Forward(g, out);
    EXPECT_NEAR(out.easting, 577274.99, 0.01);
    EXPECT_NEAR(out.northing, 69740.50, 0.01);

    auto bessel =
        sEllipsoid::FromInverseFlattening("Bessel 1841", 6377397.155, 0, 299.1528128, 1, 1);
    auto rd = CreateProjection(10, 0, 0, 0,
                               {52.15616055555555 * kDeg, 5.38763888888889 * kDeg, 155000,
                                463000, 0.9999079, 0, 0},
                               {}, bessel.get());
    sGeoPoint r(bessel.get());
    r.Set(53 * kDeg, 6 * kDeg, 0);
    sGridPoint rdOut(rd.get());
    rd->Forward(r, rdOut);
    EXPECT_NEAR(rdOut.easting, 196105.283, 0.001);
    EXPECT_NEAR(rdOut.northing, 557057.739, 0.001);
    // Without the correction library the RD kind is the plain stereographic.
    auto rdLib = CreateProjection(14, 0, 0, 0,
                                  {52.15616055555555 * kDeg, 5.38763888888889 * kDeg, 155000,
                                   463000, 0.9999079, 0, 0},
                                  {}, bessel.get());
    sGridPoint libOut(rdLib.get());
    rdLib->Forward(r, libOut);
    EXPECT_DOUBLE_EQ(libOut.easting, rdOut.easting);
    EXPECT_DOUBLE_EQ(libOut.northing, rdOut.northing);

    // Belge Lambert 72 with its turn of 29.2985" about the apex, which
    // PROJ's lcc for that grid leaves out (745 m in easting here).
    auto hayford = sEllipsoid::FromInverseFlattening("International 1924", 6378388.0, 0, 297.0, 1, 1);
    // The latitude of origin is the pole, so the false northing of 5400088.44 belongs to the
    // cone's apex, and ordinary points lie far below it.
    auto belgium = CreateProjection(21, 0, 0, 0,
                                    {90 * kDeg, (4 + 21.0 / 60 + 24.983 / 3600) * kDeg, 150000.01, 5400088.44, 1,
                                     (49 + 50.0 / 60) * kDeg, (51 + 10.0 / 60) * kDeg},
                                    {}, hayford.get());
    sGeoPoint b(hayford.get());
    // Degrees, minutes and seconds are added up in degrees before the conversion: 50:40:46.461
    // north, 5:48:26.533 east.
    b.Set((50 + 40.0 / 60 + 46.461 / 3600) * kDeg, (5 + 48.0 / 60 + 26.533 / 3600) * kDeg, 0);
    sGridPoint belgianOut(belgium.get());
    belgium->Forward(b, belgianOut);
    EXPECT_NEAR(belgianOut.easting, 251763.20, 0.01);
    EXPECT_NEAR(belgianOut.northing, 153034.13, 0.01);
}

TEST_F(Projections, FalseOriginLandsOnTheOrigin)
{
    // (type, latitude of origin, P6, P7): the origin maps to (FE, FN).
    struct Row
    {
        int type;
        double phi0, p6, p7;
    } table[] = {{3, 0.9, 0, 0},      {5, 0.6, 0.6, 0}, {7, 0.7, 0, 0} /* k0 != 1 below */,
                 {9, 0.5, 0.8, 0.8},  {10, 0.9, 0, 0},  {11, -0.7, 0, 0},
                 {18, 0.9, 0, 0},     {19, 0.6, 0.5, 0.7}};
    for (const auto& row : table)
    {
        // Type 7 gets a scale factor other than 1 because with 1 it reads P1 as the latitude of
        // true scale and moves its origin to the equator; the point at 0.7 would then miss the
        // false northing.
        auto p = Make(row.type, {row.phi0, 0.3, 1000, 2000, row.type == 7 ? 0.99 : 1, row.p6,
                                 row.p7});
        // The table is in radians and the helper wants degrees.
        const sGridPoint g = Forward(*p, Geo(row.phi0 / kDeg, 0.3 / kDeg));
        EXPECT_NEAR(g.easting, 1000, 1e-6) << row.type;
        EXPECT_NEAR(g.northing, 2000, 1e-6) << row.type;
    }
}

TEST_F(Projections, TransverseMercatorOrientations)
{
    const ProjectionParameters p{0, 3 * kDeg, 500000, 0, 0.9996, 0, 0};
    auto north = Make(3, p), south = Make(23, p);
    const sGridPoint n0 = Forward(*north, Geo(0, 3)), s0 = Forward(*south, Geo(0, 3));
    EXPECT_NEAR(s0.easting, 500000, 1e-6);
    EXPECT_NEAR(s0.northing, 0, 1e-6);
    // A point north-east of the origin. In the south orientated grid both offsets change sign
    // while the false easting does not: 500000 + x becomes 500000 - x.
    const sGridPoint n = Forward(*north, Geo(10, 5)), s = Forward(*south, Geo(10, 5));
    EXPECT_LT(s.easting, 500000);
    EXPECT_NEAR(s.easting - 500000, -(n.easting - 500000), 1e-6);
    EXPECT_NEAR(s.northing, -n.northing, 1e-6);
    (void)n0;
}

TEST_F(Projections, TransverseMercatorRoundTripNearThePole)
{
    auto tm = Make(1, {0, 3 * kDeg, 500000, 0, 0.9996, 0, 0});
    // A tenth of a degree from either pole; 1e-8 radians in latitude is about 6 cm.
    for (double lat : {89.9, -89.9})
    {
        const sGeoPoint in = Geo(lat, 5);
        sGeoPoint back(wgs84.get());
        tm->Inverse(Forward(*tm, in), back);
        EXPECT_NEAR(back.latitude, in.latitude, 1e-8);
        EXPECT_NEAR(back.longitude, in.longitude, 1e-8);
    }
}

// The geocentric step takes the sines and cosines the inverse hands it in
// place of its own calls: they must be those of the point the inverse wrote,
// on every side of the central meridian and in every orientation.
TEST_F(Projections, TransverseMercatorInverseHandsTheSinesOfItsPoint)
{
    // Type 23 appears twice, so that the south orientated form is also tried with an origin away
    // from the equator.
    struct Kind
    {
        int type;
        double latitudeOfOrigin;
    } kinds[] = {{1, 0}, {2, 0}, {3, 49 * kDeg}, {23, 0}, {23, -30 * kDeg}};
    for (const Kind& kind : kinds)
    {
        auto tm = Make(kind.type, {kind.latitudeOfOrigin, 3 * kDeg, 500000, 10000000, 0.9996, 0, 0});
        // The longitudes lie on both sides of the central meridian at 3 degrees, on it, a hair
        // beside it and up to 179 degrees away. With seven latitudes that makes 70 points per
        // kind.
        for (double lat : {-84.0, -45.5, -0.3, 0.0, 12.25, 60.0, 89.9})
            for (double lon : {-176.0, -100.0, -60.0, -2.5, 3.0, 3.0000001, 8.0, 45.0, 120.0, 179.0})
            {
                const sGridPoint grid = Forward(*tm, Geo(lat, lon));
                sGeoPoint plain(wgs84.get()), handed(wgs84.get());
                GeoSines sines;
                tm->Inverse(grid, plain);
                // Fatal, because the sines mean something only when the call returns true.
                ASSERT_TRUE(tm->InverseWithSines(grid, handed, sines)) << kind.type << " " << lat << " " << lon;
                // Exact equality on purpose: both inverses must write the very same point, not
                // merely a close one.
                EXPECT_EQ(handed.latitude, plain.latitude);
                EXPECT_EQ(handed.longitude, plain.longitude);
                const std::string where = std::to_string(kind.type) + " " + std::to_string(lat) + " " +
                                          std::to_string(lon);
                // 5e-16 is about two rounding steps of a double near 1, so only rounding may
                // separate the handed values from sin and cos.
                EXPECT_NEAR(sines.sinLatitude, std::sin(plain.latitude), 5e-16) << where;
                EXPECT_NEAR(sines.cosLatitude, std::cos(plain.latitude), 5e-16) << where;
                EXPECT_NEAR(sines.sinLongitude, std::sin(plain.longitude), 5e-16) << where;
                EXPECT_NEAR(sines.cosLongitude, std::cos(plain.longitude), 5e-16) << where;
            }
    }
    // A central meridian moved after set-up, and the kinds with inverses of
    // their own, hand no sines.
    auto utm = Make(1, {0, 3 * kDeg, 500000, 0, 0.9996, 0, 0});
    auto cassini = Make(8, {0.5, 0.2, 0, 0, 1, 0, 0});
    const sGridPoint grid = Forward(*utm, Geo(50, 4));
    // The grid point was projected 1 degree east of the meridian at 3. With the meridian moved to
    // 9 it comes back at 10: the call returns false but still fills in the point.
    utm->longitudeOfOrigin = 9 * kDeg;
    sGeoPoint out(wgs84.get());
    GeoSines sines;
    EXPECT_FALSE(utm->InverseWithSines(grid, out, sines));
    EXPECT_NEAR(out.longitude, 10 * kDeg, 1e-9);
    EXPECT_FALSE(cassini->InverseWithSines(grid, out, sines));
}

TEST_F(Projections, CassiniScaleFactorScalesOffsets)
{
    // The factor applies to the offset from the false origin, not to the whole coordinate: an
    // offset of 100000 m becomes 99990 m.
    auto k1 = Make(8, {0.2, 0.1, 1000, 2000, 1, 0, 0});
    auto k9 = Make(8, {0.2, 0.1, 1000, 2000, 0.9999, 0, 0});
    const sGridPoint a = Forward(*k1, Geo(13, 8)), b = Forward(*k9, Geo(13, 8));
    EXPECT_NEAR(b.easting - 1000, 0.9999 * (a.easting - 1000), 1e-6);
    EXPECT_NEAR(b.northing - 2000, 0.9999 * (a.northing - 2000), 1e-6);
}

TEST_F(Projections, MercatorForms)
{
    auto plain = Make(7, {0, 0, 0, 0, 1, 0, 0});
    // One degree along the equator at scale 1 is the major axis times pi / 180, about 111319.49 m.
    EXPECT_NEAR(Forward(*plain, Geo(0, 1)).easting, 6378137.0 * 0.017453292519943295, 1e-6);
    EXPECT_EQ(plain->Convergence(Geo(40, 20)), 0);

    // With a scale factor of 1, P1 is taken as the latitude of true scale: the origin becomes the
    // equator and the point scale is 1 at latitude 0.7.
    auto twoParallels = Make(7, {0.7, 0, 0, 0, 1, 0, 0});
    EXPECT_EQ(twoParallels->latitudeOfOrigin, 0);
    sGeoPoint atParallel(wgs84.get());
    atParallel.Set(0.7, 0.2, 0);
    EXPECT_NEAR(twoParallels->PointScale(atParallel), 1.0, 1e-12);
}

TEST_F(Projections, LambertConformalVariants)
{
    const ProjectionParameters one{0.8, 0.1, 1000, 2000, 1, 0.8, 0};
    auto l1 = Make(5, one), west = Make(20, one);
    const sGridPoint a = Forward(*l1, Geo(44, 9)), b = Forward(*west, Geo(44, 9));
    // West orientation mirrors the easting about the false easting and leaves the northing alone.
    EXPECT_NEAR(b.easting - 1000, -(a.easting - 1000), 1e-6);
    EXPECT_NEAR(b.northing, a.northing, 1e-6);

    // With equal parallels the general formula for the cone constant becomes 0 / 0; the result
    // must match the form with one parallel.
    auto l2same = Make(6, {0.8, 0.1, 1000, 2000, 1, 0.8, 0.8});
    EXPECT_NEAR(Forward(*l2same, Geo(44, 9)).easting, a.easting, 1e-6);

    // The kind sets its own factor and ignores the 0.9996 passed as P5.
    auto michigan = Make(22, {0.8, 0.1, 0, 0, 0.9996, 0.75, 0.85});
    EXPECT_DOUBLE_EQ(michigan->scaleFactor, 1.0000382);

    // The Belgian grid is the two-parallel grid turned about the cone's apex.
    const ProjectionParameters two{0.8, 0.1, 0, 0, 1, 0.75, 0.85};
    auto plain = Make(6, two), belgium = Make(21, two);
    // The cast is unchecked and relies on type 6 being built on ProjLambert1. With a false origin
    // of 0 the apex lies on the central meridian, Rho0 north of the origin.
    const auto* cone = static_cast<const ProjLambert1*>(plain.get());
    const sGridPoint p = Forward(*plain, Geo(47, 8)), q = Forward(*belgium, Geo(47, 8));
    const double apexN = cone->Rho0();
    // Both angles are measured at the apex from the central meridian, so their difference is the
    // turn itself: 0.000142043 radians, or 29.2985 seconds.
    const double rotP = std::atan2(p.easting, apexN - p.northing);
    const double rotQ = std::atan2(q.easting, apexN - q.northing);
    EXPECT_NEAR(rotP - rotQ, 0.0001420431363598774, 1e-12);

    // Inverse of the apex gives the pole of the cone's hemisphere.
    sGridPoint apex(plain.get());
    apex.Set(0, apexN, 0, plain.get());
    sGeoPoint pole(wgs84.get());
    plain->Inverse(apex, pole);
    EXPECT_DOUBLE_EQ(pole.latitude, kPi / 2);
}

TEST_F(Projections, PolarStereographic)
{
    auto north = Make(10, {kPi / 2, 0.2, 1000, 2000, 0.994, 1.0, 0});
    const sGridPoint pole = Forward(*north, Geo(90, 0));
    EXPECT_NEAR(pole.easting, 1000, 1e-6);
    EXPECT_NEAR(pole.northing, 2000, 1e-6);
    // A quarter turn east of the central meridian 0.2 the point lies due east of the pole, so only
    // the easting changes.
    const sGridPoint east = Forward(*north, Geo(80, 0.2 / kDeg + 90));
    EXPECT_NEAR(east.northing, 2000, 1e-6);
    EXPECT_GT(east.easting, 1000);
    // Meridians are straight lines from the pole, so the convergence is simply the longitude minus
    // the central meridian.
    EXPECT_NEAR(north->Convergence(Geo(70, 30)), 30 * kDeg - 0.2, 1e-12);

    // True scale at -0.9 rad: the derived scale factor makes it 1 there,
    // and the inverse (started from the pole) undoes the forward.
    auto south = Make(10, {-0.9, 0.5, 0, 0, 1, -0.9, 0});
    sGeoPoint atTrueScale(wgs84.get());
    atTrueScale.Set(-0.9, 1.0, 0);
    EXPECT_NEAR(south->PointScale(atTrueScale), 1.0, 1e-12);
    sGeoPoint back(wgs84.get());
    south->Inverse(Forward(*south, atTrueScale), back);
    EXPECT_NEAR(back.latitude, -0.9, 1e-10);
    EXPECT_NEAR(back.longitude, 1.0, 1e-10);

    // A northern point in the south polar form lands where its mirror image does.
    const sGridPoint mirrored = Forward(*south, Geo(20, 40));
    const sGridPoint image = Forward(*south, Geo(-20, 40));
    EXPECT_NEAR(mirrored.easting, image.easting, 1e-6);
    EXPECT_NEAR(mirrored.northing, image.northing, 1e-6);
}

TEST_F(Projections, AlbersWithEqualParallelsLeavesOutputUntouched)
{
    auto albers = Make(19, {0.5, 0, 0, 0, 1, 0.5, 0.5});
    sGridPoint out(albers.get());
    // Recognisable values set beforehand show that Forward wrote nothing: with equal parallels
    // this kind returns without a result.
    out.Set(123, 456, 7, nullptr);
    albers->Forward(Geo(30, 10), out);
    EXPECT_EQ(out.easting, 123);
    EXPECT_EQ(out.northing, 456);
}

TEST_F(Projections, RectangularAndTangentPlane)
{
    auto plate = Make(15, {0, 0, 0, 0, 1, 0, 0});
    sGeoPoint g(wgs84.get());
    // Set directly in radians, so the results are simply angle times radius. The radius is 6371000
    // for the sphere, not the WGS 84 axis.
    g.Set(0.1, 0.2, 0);
    const sGridPoint pg = Forward(*plate, g);
    EXPECT_NEAR(pg.northing, 0.1 * 6371000, 1e-6);
    EXPECT_NEAR(pg.easting, 0.2 * 6371000, 1e-6);
    // P6 is 60 degrees, whose cosine of 1/2 halves the easting.
    auto equi = Make(16, {0, 0, 0, 0, 1, kPi / 3, 0});
    EXPECT_NEAR(Forward(*equi, g).easting, 0.2 * 6371000 / 2, 1e-6);

    // Works with heights as well: a point 1 m above the origin comes out 1 m above the plane.
    auto tangent = Make(12, {52 * kDeg, 5 * kDeg, 0, 0, 1, 0, 0});
    const sGridPoint origin = Forward(*tangent, Geo(52, 5));
    EXPECT_NEAR(origin.easting, 0, 1e-6);
    EXPECT_NEAR(origin.northing, 0, 1e-6);
    EXPECT_NEAR(Forward(*tangent, Geo(52, 5, 1)).height, 1, 1e-6);
    EXPECT_EQ(tangent->Convergence(Geo(50, 3)), 0);
    // P7 turns the axes by a right angle, so a point due east of the origin gains northing.
    auto turned = Make(12, {52 * kDeg, 5 * kDeg, 0, 0, 1, 0, kPi / 2});
    EXPECT_GT(Forward(*turned, Geo(52, 5.01)).northing, 0);
    double s = 0, across = 0, c1 = 0, t1 = 0, c2 = 0, t2 = 0;
    // Even for a line of no length and a request of 1 the tangent plane answers 243, whereas the
    // UTM grid further down answers 0.
    EXPECT_EQ(tangent->LineQuantities(1, origin, origin, s, across, c1, t1, c2, t2), 243);
}

TEST_F(Projections, NewZealandMapGridAndComplexArithmetic)
{
    // 1 / i = -i, and below it i * i = -1; small whole numbers, so exact comparison holds.
    const sComplex d = ComplexDiv({1, 0}, {0, 1});
    EXPECT_EQ(d.re, 0);
    EXPECT_EQ(d.im, -1);
    const sComplex m = ComplexMul({0, 1}, {0, 1});
    EXPECT_EQ(m.re, -1);
    EXPECT_EQ(m.im, 0);

    auto nzmg = Make(11, {-41 * kDeg, 173 * kDeg, 2510000, 6023150, 1, 0, 0});
    const sGridPoint o = Forward(*nzmg, Geo(-41, 173));
    EXPECT_NEAR(o.easting, 2510000, 1e-9);
    EXPECT_NEAR(o.northing, 6023150, 1e-9);
}

TEST_F(Projections, LocalGrids)
{
    const ProjectionParameters utm{0, 3 * kDeg, 500000, 0, 0.9996, 0, 0};
    // The first two values are the point's local easting and northing, 500000 and 6000000 the same
    // point in the global grid. The test point is 10 m further each way, so 500010 becomes 1010
    // and 6000010 becomes 2010.
    LocalGridParameters pa{1000, 2000, 0, 0, 1, 1, 500000, 6000000, 0, 0, 0, 0};
    auto local = Make(1, utm, 1001, pa);
    ASSERT_TRUE(local->IsLocalGrid());
    EXPECT_EQ(local->GetName(), "Local Grid (Point and Azimuth)");
    sGridPoint p(local.get());
    p.Set(500010, 6000010, 0, local.get());
    local->GlobalToLocal(p);
    EXPECT_NEAR(p.northing, 2010, 1e-9);
    EXPECT_NEAR(p.easting, 1010, 1e-9);

    pa[9] = kPi / 2; // the global azimuth: east becomes local north
    auto turned = Make(1, utm, 1001, pa);
    sGridPoint q(turned.get());
    // 10 m east of the common point, which the turned grid must show as 10 m of local northing.
    q.Set(500010, 6000000, 0, turned.get());
    turned->GlobalToLocal(q);
    EXPECT_NEAR(q.northing, 2010, 1e-9);

    // Two common points: 100 apart locally, 50 globally; heights 0/10 and 0/5.
    LocalGridParameters tp{0, 0, 0, 0, 100, 10, 500000, 6000000, 0, 500000, 6000050, 5};
    // 100 m locally over 50 m globally gives the horizontal scale of 2, and heights of 10 over 5
    // give the same for the vertical.
    auto two = Make(1, utm, 1002, tp);
    const auto* grid = static_cast<const CLocalGrid*>(two.get());
    EXPECT_DOUBLE_EQ(grid->scaleEasting, 2);
    EXPECT_DOUBLE_EQ(grid->scaleNorthing, 2);
    EXPECT_DOUBLE_EQ(grid->MeanScale(), 2);
    EXPECT_DOUBLE_EQ(grid->scaleHeight, 2);
    sGridPoint r(two.get());
    r.Set(123, 456, 7, two.get());
    // The conversions change their argument in place, so a copy makes the round trip.
    sGridPoint copy = r;
    two->GlobalToLocal(two->LocalToGlobal(copy));
    EXPECT_NEAR(copy.easting, 123, 1e-9);
    EXPECT_NEAR(copy.northing, 456, 1e-9);
    EXPECT_NEAR(copy.height, 7, 1e-9);

    // Both global points are the same, so the distance to divide by is 0; the grid falls back to
    // scale 1 and no rotation.
    LocalGridParameters coincident{0, 0, 0, 0, 100, 0, 500000, 6000000, 0, 500000, 6000000, 0};
    // Released from its unique_ptr to keep the object past this statement, so it has to be deleted
    // by hand below.
    const auto* unit = static_cast<const CLocalGrid*>(Make(1, utm, 1002, coincident).release());
    EXPECT_DOUBLE_EQ(unit->scaleEasting, 1);
    EXPECT_DOUBLE_EQ(unit->rotation, 0);
    delete unit;

    // An unknown local kind is no error: the plain projection comes back.
    EXPECT_FALSE(Make(1, utm, 1003, pa)->IsLocalGrid());
    // The grid's rotation is added to the convergence of the projection beneath it.
    EXPECT_NEAR(turned->Convergence(Geo(10, 5)),
                Make(1, utm)->Convergence(Geo(10, 5)) + kPi / 2, 1e-12);
}

TEST_F(Projections, LineQuantitiesUseShortSegmentsForShortLines)
{
    auto utm = Make(1, {0, 3 * kDeg, 500000, 0, 0.9996, 0, 0});
    sGridPoint a(utm.get()), b(utm.get());
    a.Set(600000, 5000000, 0, utm.get());
    b = a;
    // s starts at 7 so that the first call can show it leaves the outputs alone when the two ends
    // coincide and it returns 0.
    double s = 7, across = 0, c1 = 0, t1 = 0, c2 = 0, t2 = 0;
    EXPECT_EQ(utm->LineQuantities(1, a, b, s, across, c1, t1, c2, t2), 0);
    EXPECT_EQ(s, 7);
    b.easting += 50; // 50 m: the 200 m segment through the midpoint decides
    EXPECT_EQ(utm->LineQuantities(1, a, b, s, across, c1, t1, c2, t2), 1);
    sGeoPoint mid(wgs84.get());
    sGridPoint m = a;
    m.easting += 25;
    utm->Inverse(m, mid);
    EXPECT_NEAR(s, utm->PointScale(mid), 1e-9);
    b.easting = a.easting + 500; // long enough for the geodesic itself
    // The answer can hold more bits than were asked for: 0xF3 is 0xB3 with 0x40 added.
    EXPECT_EQ(utm->LineQuantities(0xB3, a, b, s, across, c1, t1, c2, t2), 0xF3);
    // mid still belongs to the 50 m line, 225 m from the middle of this one. The scale changes by
    // about 5.5e-7 over that distance, hence the wider limit.
    EXPECT_NEAR(s, utm->PointScale(mid), 1e-6);
}

TEST_F(Projections, PrintOut)
{
    auto utm = Make(1, {0, 3 * kDeg, 500000, 0, 0.9996, 0, 0});
    std::ostringstream os;
    utm->Print(os);
    // Compared as exact text. The angles pass through radians, so the output must round cleanly to
    // 3:00:00.0000 and not show 2:59:60.
    EXPECT_EQ(os.str(), "Projection:           Universal Transverse Mercator (North Hemisphere)\n"
                        "Ellipsoid:            WGS 84\n"
                        "Latitude of origin:    0:00:00.0000N\n"
                        "Longitude of origin:    3:00:00.0000E\n"
                        "False Easting:        500000\n"
                        "False Northing:       0\n"
                        "Scale factor:         0.9996\n");
}

TEST_F(Projections, DefaultProjection)
{
    auto first = Make(7, {0, 0, 0, 0, 1, 0, 0});
    auto second = Make(7, {0, 0, 0, 0, 1, 0, 0});
    // Taken before the hand-over, since ownership moves to the default slot when the slot is
    // empty.
    CProjection* raw = first.get();
    EXPECT_TRUE(SetDefaultProjectionIfNone(first));
    // The slot is taken, so the second projection stays with its caller, as the next check shows.
    EXPECT_FALSE(SetDefaultProjectionIfNone(second));
    EXPECT_NE(second, nullptr);
    // A grid point made without arguments refers to the default projection.
    EXPECT_EQ(sGridPoint().projection, raw);
    // Needed for the tests that follow too: the slot outlives the fixture, while this projection
    // was built on the fixture's ellipsoid.
    DeleteDefaultProjection();
    EXPECT_EQ(GetDefaultProjection(), nullptr);
}

} // namespace
