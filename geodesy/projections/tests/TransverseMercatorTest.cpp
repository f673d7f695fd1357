// The transverse Mercator family against PROJ and GeographicLib's exact
// transverse Mercator, the UTM recognition and the south orientation.

#include "ProjectionOracle.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/projections/meridian_arc.h"
#include "geodesy/projections/transverse_mercator_south.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// The second argument is the inverse flattening, the same quantity that Ell writes as +rf.
datum_ellipsoid Ellipsoid(double a, double rf) { return datum_ellipsoid("test", a, rf); }

// The text starts with a blank so that it can be appended directly to a PROJ definition.
std::string Ell(double a, double rf)
{
    char text[96];
    std::snprintf(text, sizeof text, " +a=%.4f +rf=%.10f", a, rf);
    return text;
}

// Filled by position in the table below. Angles are in degrees and lengths in metres, and the
// bounds list latitudes before longitudes.
struct TmCase
{
    const char* label;
    double a, rf, lat0, lon0, fe, fn, k0;
    lattice_bounds bounds;
    /// The closed-form factors are series in the longitude difference:
    /// checked within a few degrees of the central meridian.
    lattice_bounds factor_bounds;
};

TEST(TransverseMercator, AgreesWithProj)
{
    // Five rows use the same bounds for positions and factors. The wide zone tests positions up to
    // 30 degrees from its central meridian at 20, but factors only from 16 to 24, where their
    // series still hold.
    const TmCase cases[] = {
        {"UTM 31 north", 6378137.0, 298.257223563, 0, 3, 500000, 0, 0.9996, {0, 80, -1, 7}, {0, 80, -1, 7}},
        {"UTM 33 south", 6378137.0, 298.257223563, 0, 15, 500000, 10000000, 0.9996, {-80, 0, 11, 19}, {-80, 0, 11, 19}},
        {"British National Grid", 6377563.396, 299.3249646, 49, -2, 400000, -100000, 0.9996012717, {49, 61, -6, 2}, {49, 61, -6, 2}},
        {"Gauss-Krueger", 6377397.155, 299.1528128, 0, 9, 3500000, 0, 1, {47, 55, 7.5, 10.5}, {47, 55, 7.5, 10.5}},
        {"Lo29-like on Hartebeesthoek", 6378137.0, 298.257223563, 0, 29, 0, 0, 1, {-34, -22, 27, 31}, {-34, -22, 27, 31}},
        {"Wide zone", 6378388.0, 297.0, 10, 20, 1000000, 200000, 0.9999, {-30, 60, -10, 50}, {-30, 60, 16, 24}},
    };
    for (const TmCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const transverse_mercator tm(Ellipsoid(c.a, c.rf), {c.lon0 * deg, c.lat0 * deg}, {c.fe, c.fn}, c.k0);
        char proj[256];
        std::snprintf(proj, sizeof proj, "+proj=tmerc +lat_0=%.10f +lon_0=%.10f +k=%.10f +x_0=%.4f +y_0=%.4f",
                      c.lat0, c.lon0, c.k0, c.fe, c.fn);
        CheckPositions(tm, proj + Ell(c.a, c.rf), c.bounds);
        // The closed-form factors are truncated series, so these tolerances are wider than those
        // for the stereographic projections.
        CheckFactors(tm, proj + Ell(c.a, c.rf), c.factor_bounds, {true, true, true, 2e-5, 2e-7});
    }
}

// GeographicLib's exact transverse Mercator: the four-term series stays
// within a millimetre up to 45 degrees from the central meridian (and a
// few millimetres at 60 degrees).
TEST(TransverseMercator, AgreesWithExactTransverseMercator)
{
    const transverse_mercator tm(datum_ellipsoid::construct_wgs84(), {0.0, 0.0}, {0.0, 0.0}, 0.9996);
    std::vector<std::string> input;
    std::vector<std::pair<double, double>> points;
    // Steps of 10 are exact in floating point, so latitude 80 is included: 17 latitudes by 9
    // longitudes make 153 points.
    for (double lat = -80; lat <= 80; lat += 10)
        for (double lon : {-60.0, -45.0, -30.0, -5.0, 0.0, 12.5, 30.0, 45.0, 60.0})
        {
            // The tool reads latitude first, whereas apply takes longitude first. Both vectors are
            // filled in step, so line i of the output belongs to points[i].
            input.push_back(std::to_string(lat) + " " + std::to_string(lon));
            points.push_back({lat, lon});
        }
    const auto out = RunTool("TransverseMercatorProj -k 0.9996 -p 6", input);
    // This has to be an assertion that stops the test, because the loop below indexes points and
    // input by the output's size.
    ASSERT_EQ(out.size(), input.size()) << "TransverseMercatorProj is missing";
    double worst60 = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const auto xy = Numbers(out[i]);
        const auto [lat, lon] = points[i];
        const vertex3d grid = tm.apply({lon * deg, lat * deg, 0.0});
        const double miss = std::max(std::fabs(grid.x - xy[0]), std::fabs(grid.y - xy[1]));
        if (std::fabs(lon) <= 45.0)
        {
            EXPECT_LT(miss, 1e-3) << input[i];
        }
        // The maximum runs over all points, not just those at 60 degrees. Nearer points are held
        // to a millimetre above, so a larger value with those checks passing comes from the
        // outermost longitudes.
        worst60 = std::max(worst60, miss);
    }
    // Recorded before the final check, so the figure is in the report even when that check fails.
    RecordProperty("worst_at_60_degrees_mm", std::to_string(worst60 * 1000.0));
    EXPECT_LT(worst60, 0.05);
}

// On the central meridian the northing is the meridian arc; the round trip
// closes to rounding within 20 degrees of the central meridian (further
// out the truncated series of the two directions part by more).
TEST(TransverseMercator, MeridianArcAndTightRoundTrip)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const transverse_mercator tm(wgs84, {0.0, 0.0}, {0, 0}, 1.0);
    std::unique_ptr<transform> reverse(tm.create_inverse());
    // The step gives 38 latitudes from -89.5 to 86.25, exact in binary and touching neither the
    // poles nor the equator.
    for (double lat = -89.5; lat <= 89.5; lat += 4.75)
    {
        // Scale 1, origin latitude 0 and no false northing make the northing the bare arc from the
        // equator, with nothing to subtract or divide out.
        EXPECT_NEAR(tm.apply({0.0, lat * deg, 0}).y, meridian_arc(wgs84, lat * deg, 10), 1e-4) << lat;
        for (double lon : {-20.0, 0.5, 12.0})
        {
            const vertex3d p{lon * deg, lat * deg, 0};
            const vertex3d back = reverse->apply(tm.apply(p));
            EXPECT_NEAR(back.x, p.x, 1e-12) << lat << " " << lon;
            EXPECT_NEAR(back.y, p.y, 1e-12) << lat << " " << lon;
        }
    }
}

TEST(TransverseMercator, BritishNationalGridVector)
{
    const transverse_mercator osgb(datum_ellipsoid::airy_1830(), {-2 * deg, 49 * deg}, {400000, -100000},
                                   0.9996012717);
    // The point lies 2.5 degrees east of the central meridian at -2, so its easting exceeds the
    // false easting of 400000.
    const vertex3d grid = osgb.apply({0.5 * deg, 50.5 * deg, 0});
    EXPECT_NEAR(grid.x, 577274.98, 0.005);
    EXPECT_NEAR(grid.y, 69740.49, 0.005);
    EXPECT_FALSE(osgb.is_utm());
}

TEST(TransverseMercator, UtmRecognitionAndCodes)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const transverse_mercator north(wgs84, {3 * deg, 0.0}, {500000, 0}, 0.9996);
    EXPECT_TRUE(north.is_utm());
    EXPECT_TRUE(north.is_utm_north());
    // No variant was set: it is recognised from the central meridian, origin latitude, false
    // origin and scale together.
    EXPECT_EQ(north.get_variant(), tm_variant_utm);
    EXPECT_EQ(north.method_code(), 9807);
    EXPECT_EQ(north.tag(), make_tag("futm"));
    const transverse_mercator south(wgs84, {3 * deg, 0.0}, {500000, 10000000}, 0.9996);
    EXPECT_TRUE(south.is_utm_south());
    EXPECT_FALSE(south.north());
    // UTM central meridians are 6 z - 183 degrees, so 3 belongs to zone 31 while 4 belongs to
    // none. One parameter off is enough to lose the recognition.
    const transverse_mercator notUtm(wgs84, {4 * deg, 0.0}, {500000, 0}, 0.9996);
    EXPECT_FALSE(notUtm.is_utm());
    transverse_mercator zoned(wgs84, {4 * deg, 0.0}, {500000, 0}, 0.9996);
    // An explicitly set variant changes the method code from 9807 to 9824 and carries over to the
    // reverse. The plain name stays the same; only method_name(true) shows the variant.
    zoned.set_variant(tm_variant_zoned, false);
    EXPECT_EQ(zoned.method_code(), 9824);
    EXPECT_EQ(zoned.name(), "Transverse Mercator");
    EXPECT_EQ(zoned.method_name(true), "Transverse Mercator Zoned Grid System");
    std::unique_ptr<transform> reverse(zoned.create_inverse());
    EXPECT_EQ(reverse->method_code(), -9824);
    EXPECT_EQ(reverse->tag(), make_tag("rutm"));
    // The flag is true for the north: the south's false northing of 10000000 keeps northings below
    // the equator positive.
    EXPECT_EQ(utm_default_parameter(projection_false_northing, false), 10000000.0);
    EXPECT_EQ(utm_default_parameter(projection_latitude_of_origin, true), 0.0);
    EXPECT_EQ(utm_default_parameter(projection_longitude_of_origin, true), 3.0);
}

TEST(TransverseMercator, NinetyDegreesAndBeyond)
{
    const transverse_mercator tm(datum_ellipsoid::construct_wgs84(), {0.0, 0.0}, {500000, 0}, 0.9996);
    // Latitude 0.3 is in radians, about 17 degrees, so the refusal is not confined to the equator,
    // where the projection itself runs to infinity.
    EXPECT_THROW(tm.apply({90 * deg, 0.3, 0.0}), undefined_result);
    EXPECT_NO_THROW(tm.apply({89.9999 * deg, 0.3, 0.0}));
    std::unique_ptr<transform> reverse(tm.create_inverse());
    // Past 90 degrees the meridian continues over the pole, so the reverse must recover the
    // quadrant of the longitude and not just its tangent. Both signs of longitude and latitude are
    // covered.
    for (const vertex3d p : {vertex3d{120 * deg, 30 * deg, 0}, vertex3d{-120 * deg, -30 * deg, 0},
                             vertex3d{150 * deg, -10 * deg, 0}})
    {
        const vertex3d back = reverse->apply(tm.apply(p));
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // Convergence 0 on the central meridian, positive east of it in the north.
    EXPECT_EQ(tm.convergence({0.0, 0.5}), 0.0);
    EXPECT_GT(tm.convergence({0.05, 0.5}), 0.0);
}

TEST(TransverseMercator, SphereAndParameterChanges)
{
    // An inverse flattening of 0 stands for a sphere here, although its mathematical value would
    // be infinite.
    const transverse_mercator sphere(datum_ellipsoid("sphere", 6371000.0, 0.0), {0.0, 0.0}, {0, 0}, 1.0);
    std::unique_ptr<transform> reverse(sphere.create_inverse());
    const vertex3d p{0.1, 0.7, 0};
    const vertex3d back = reverse->apply(sphere.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    // Spherical transverse Mercator in closed form.
    const double b = std::cos(p.y) * std::sin(p.x);
    // The easting is R atanh(cos(lat) sin(lon)): for 0.7 and 0.1 radians the argument is 0.07636
    // and the easting about 487.4 km.
    EXPECT_NEAR(sphere.apply(p).x, 6371000.0 * std::atanh(b) * 1.0, 1e-6);

    transverse_mercator tm(datum_ellipsoid::construct_wgs84(), {3 * deg, 0.0}, {500000, 0}, 0.9996);
    // The northing is counted from the origin's latitude, so the setter must renew the arc to that
    // latitude. With the old arc from the equator the result would be some 5400 km too large.
    tm.set_value(projection_latitude_of_origin, 49 * deg, true);
    const transverse_mercator fresh(datum_ellipsoid::construct_wgs84(), {3 * deg, 49 * deg}, {500000, 0}, 0.9996);
    EXPECT_NEAR(tm.apply({4 * deg, 50 * deg, 0}).y, fresh.apply({4 * deg, 50 * deg, 0}).y, 1e-9);
}

TEST(TransverseMercatorSouth, WestingAndSouthing)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    // Passing the false origin as a std::pair selects the constructor that starts out west and
    // south; the form with separate numbers, used at the end of this test, starts out east and
    // north.
    const transverse_mercator_south lo29(wgs84, {29 * deg, 0.0}, std::pair<double, double>{0.0, 0.0}, 1.0);
    EXPECT_EQ(lo29.get_orientation(), orientation_west_south);
    // PROJ's tmerc yields easting and northing, so both are multiplied by -1 to compare with
    // westing and southing.
    CheckPositions(lo29, "+proj=tmerc +lon_0=29 +k=1 +ellps=WGS84", {-34, -22, 27, 31}, 1e-3, -1, -1);
    const vertex3d east = lo29.apply({29.5 * deg, -30 * deg, 0});
    EXPECT_LT(east.x, 0.0);
    EXPECT_EQ(lo29.method_code(), 9808);
    std::unique_ptr<transform> reverse(lo29.create_inverse());
    EXPECT_EQ(reverse->name(), "Transverse Mercator South");
    EXPECT_EQ(reverse->tag(), make_tag("rtms"));
    // Hartebeesthoek94 / Lo29.
    const vertex3d lo = lo29.apply({28.282633056 * deg, -25.732028333 * deg, 0});
    EXPECT_NEAR(lo.x, 71984.48, 0.01);
    EXPECT_NEAR(lo.y, 2847342.74, 0.01);
    EXPECT_EQ(lo29.north(), false);
    // False origin is held negated and restored by the reverse.
    const transverse_mercator_south shifted(wgs84, {29 * deg, 0.0}, std::pair<double, double>{1000.0, 2000.0}, 1.0);
    const vertex3d g = shifted.apply({29.5 * deg, -30 * deg, 0});
    // The false westing is added in the sense of the output: half a degree east of the meridian
    // gives about -48.2 km, which becomes -47.2 km.
    EXPECT_NEAR(g.x, 1000.0 + east.x, 1e-6);
    std::unique_ptr<transform> back(shifted.create_inverse());
    EXPECT_NEAR(back->apply(g).x, 29.5 * deg, 1e-12);
    // The factory form keeps east and north until told otherwise.
    transverse_mercator_south wkt(wgs84, {29 * deg, 0.0}, 1000.0, 2000.0, 1.0);
    EXPECT_EQ(wkt.get_orientation(), orientation_east_north);
    // Turning the axes must turn the false origin too, so that 1000 and 2000 count as westing and
    // southing and the result equals that of the pair form.
    wkt.set_orientation(orientation_west_south, true);
    EXPECT_NEAR(wkt.apply({29.5 * deg, -30 * deg, 0}).x, g.x, 1e-9);
}

} // namespace
