// The Lambert conic conformal family against PROJ and the worked examples
// of the EPSG guidance, and the family's edge cases: degenerate cones, the
// apex, the west orientation, Michigan's ellipsoid scale and the Belgian
// rotation.

#include "ProjectionOracle.h"
#include "geodesy/projections/lambert_conic_conformal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// Builds cones of the five Lambert variants, sends points through them and back, and compares the
// results with PROJ, with printed coordinates and with closed formulas for the apex, the rotation
// and the cone constant. The projections take radians, so degree values are multiplied by deg
// first; published feet are turned into metres by us_foot. Dms joins degrees, minutes and seconds
// and takes its sign from the degrees alone: Dms(-76, 56, 37.26) adds up 76.943683 and then
// negates it. Later tests change a copy or a local cone, because the parameter setters recompute
// derived values.
double Dms(double d, double m, double s) { return (std::fabs(d) + m / 60.0 + s / 3600.0) * (d < 0 ? -1 : 1); }

const datum_ellipsoid clarke66 = datum_ellipsoid::clarke_1866();
const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
const datum_ellipsoid intl = datum_ellipsoid::international_1924();
// Metres in one US survey foot, about 0.3048006. A false easting of 2000000 feet becomes
// 609601.219202438 m, the x_0 used for Michigan in the PROJ string.
constexpr double us_foot = 1200.0 / 3937.0;

TEST(LambertConicConformal, AgreesWithProj)
{
    const factor_checks checks{true, true, true, 2e-9 / deg, 2e-7};
    // JAD69 / Jamaica National Grid (EPSG 24200).
    const lambert_conic_conformal_1sp jamaica(clarke66, {-77 * deg, 18 * deg}, {250000, 150000}, 1.0);
    // A one-parallel cone has its origin on its parallel, so PROJ is given the same latitude
    // twice, as lat_1 and as lat_0. If they differed, the northings would be shifted.
    const std::string jamaica_proj = "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=250000 +y_0=150000 +ellps=clrk66";
    {
        // The braces end the trace with the block, so a failure further down doesn't carry this
        // cone's label.
        SCOPED_TRACE("Jamaica 1SP");
        CheckBothDirections(jamaica, jamaica_proj, {16, 20, -79, -75, 5});
        CheckFactors(jamaica, jamaica_proj, {16, 20, -79, -75, 5}, checks);
    }
    // A southern 1SP cone with a scale factor, far out in longitude.
    const lambert_conic_conformal_1sp south(grs80, {140 * deg, -35 * deg}, {1000000, 5000000}, 0.9996);
    const std::string south_proj = "+proj=lcc +lat_1=-35 +lat_0=-35 +lon_0=140 +k_0=0.9996 +x_0=1000000 +y_0=5000000 +ellps=GRS80";
    {
        SCOPED_TRACE("southern 1SP");
        // The box lists south, north, west and east in degrees. It reaches 40 degrees west and 39
        // degrees east of the central meridian at 140, and down to 80 degrees south, where
        // rounding in a cone has room to show.
        CheckBothDirections(south, south_proj, {-80, -5, 100, 179, 5});
        CheckFactors(south, south_proj, {-80, -5, 100, 179, 5}, checks);
    }
    // RGF93 / Lambert-93 (EPSG 2154).
    const lambert_conic_conformal_2sp lambert93(grs80, {3 * deg, 46.5 * deg}, {700000, 6600000}, 1.0, 49 * deg,
                                                44 * deg);
    const std::string lambert93_proj = "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80";
    {
        SCOPED_TRACE("Lambert-93");
        CheckBothDirections(lambert93, lambert93_proj, {30, 70, -10, 15, 5});
        CheckFactors(lambert93, lambert93_proj, {30, 70, -10, 15, 5}, checks);
    }
    // NAD27 / Michigan Central (EPSG 6201) in metres: PROJ's k_0 carries K.
    const lambert_conic_conformal_2sp_michigan michigan(clarke66, {-84.3333333333333 * deg, 43.3166666666667 * deg},
                                                        {609601.219202438, 0}, 1.0, 44.1833333333333 * deg,
                                                        45.7 * deg);
    const std::string michigan_proj = "+proj=lcc +lat_0=43.3166666666667 +lon_0=-84.3333333333333 +lat_1=44.1833333333333 +lat_2=45.7 +x_0=609601.219202438 +y_0=0 +k_0=1.0000382 +ellps=clrk66";
    {
        SCOPED_TRACE("Michigan Central");
        CheckBothDirections(michigan, michigan_proj, {40, 48, -90, -80, 5});
        CheckFactors(michigan, michigan_proj, {40, 48, -90, -80, 5}, checks);
    }
    // The west orientated 1SP is PROJ's 1SP with the easting turned round.
    const lambert_conic_conformal_1sp_west west(intl, {10 * deg, 45 * deg}, {300000, 200000}, 0.9998);
    {
        SCOPED_TRACE("1SP West");
        // The axis swap negates the easting after the false easting has been added, so x_0 has to
        // be given as -300000. A point 1000 m east of the meridian becomes -(-300000 + 1000) =
        // 299000. Only coordinates are compared for this cone, not the point factors.
        CheckBothDirections(west, "+proj=pipeline +step +proj=lcc +lat_1=45 +lat_0=45 +lon_0=10 +k_0=0.9998 +x_0=-300000 +y_0=200000 "
          "+ellps=intl +step +proj=axisswap +order=-1,2", {35, 55, 0, 20, 5}, 1e-3, 1e-9);
    }
}

// Belgium is PROJ's 2SP cone turned about its apex by 29.2985 seconds of arc.
TEST(LambertConicConformal, BelgiumIsTheTwoParallelConeTurnedAboutItsApex)
{
    const double lat1 = 49.8333333333333, lat2 = 51.1666666666667;
    const double lon0 = 4.35693972222222;
    // With the latitude of origin at 90 degrees the false origin is the apex itself. The rotation
    // then leaves that point where it is, and the expected values below can be measured straight
    // from it.
    const lambert_conic_conformal_2sp_belgium belgium(intl, {lon0 * deg, 90 * deg}, {150000.013, 5400088.438}, 1.0,
                                                      lat1 * deg, lat2 * deg);
    char proj[256];
    // The command carries no false origin, so PROJ's output is relative to the apex. The decimals
    // in the format keep the digits of the literals above; fewer would move the cone that PROJ
    // uses away from ours.
    std::snprintf(proj, sizeof proj, "cct -d 9 +proj=lcc +lat_0=90 +lon_0=%.14f +lat_1=%.13f +lat_2=%.13f +ellps=intl",
                  lon0, lat1, lat2);
    const auto points = Lattice({49, 52, 2, 7, 5});
    std::vector<std::string> lines;
    // cct reads four columns per point, so zeros are added for height and time.
    for (const std::string& line : LonLatLines(points))
        lines.push_back(line + " 0 0");
    const auto out = RunTool(proj, lines);
    // The loop pairs output line i with point i, so a missing or extra line has to stop the test
    // before out is indexed.
    ASSERT_EQ(out.size(), points.size());
    const double alpha = lambert_conic_conformal_2sp_belgium::belgium_angle;
    const std::unique_ptr<transform> reverse(belgium.create_inverse());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto v = Numbers(out[i]);
        // Stops here if the line holds no coordinate pair, since v[0] and v[1] are read next.
        ASSERT_GE(v.size(), 2u);
        // With the apex as origin PROJ gives x = rho sin theta, y = -rho cos theta.
        const double rho = std::hypot(v[0], v[1]);
        // Negating y undoes the minus in y = -rho cos theta, which leaves theta at 0 on the
        // central meridian. Taking alpha off turns the point clockwise about the apex as seen on
        // the map's lower side, that is westwards: at a radius of 5250000 m, alpha of about
        // 0.000142 radians moves it by some 746 m.
        const double theta = std::atan2(v[0], -v[1]) - alpha;
        // The lattice holds latitude first, while vertex3d takes longitude as x, so the two change
        // places on the next line.
        const auto [lat, lon] = points[i];
        const vertex3d ours = belgium.apply({lon * deg, lat * deg, 0});
        EXPECT_NEAR(ours.x, 150000.013 + rho * std::sin(theta), 1e-3);
        EXPECT_NEAR(ours.y, 5400088.438 - rho * std::cos(theta), 1e-3);
        const vertex3d back = reverse->apply(ours);
        EXPECT_NEAR(back.x / deg, lon, 1e-9);
        EXPECT_NEAR(back.y / deg, lat, 1e-9);
    }
}

TEST(LambertConicConformal, WorkedExamples)
{
    // One worked example. The base class pointer lets a single array hold different variants and
    // own them. Longitude and latitude are in degrees, easting, northing and tolerance in metres.
    struct Example
    {
        const char* label;
        std::unique_ptr<map_projection> forward;
        double lon, lat, easting, northing, tolerance;
    };
    // Rows published in US feet have their tolerance converted too: 0.01 foot is about 3 mm, so
    // each figure is held to the last digit printed.
    Example examples[] = {
        {"Jamaica 1SP",
         std::make_unique<lambert_conic_conformal_1sp>(clarke66, std::pair{-77 * deg, 18 * deg},
                                                       std::pair{250000.0, 150000.0}, 1.0),
         Dms(-76, 56, 37.26), Dms(17, 55, 55.80), 255966.58, 142493.51, 0.01},
        {"Texas South Central 2SP (US feet)",
         std::make_unique<lambert_conic_conformal_2sp>(clarke66, std::pair{-99 * deg, Dms(27, 50, 0) * deg},
                                                       std::pair{2000000.0 * us_foot, 0.0}, 1.0,
                                                       Dms(28, 23, 0) * deg, Dms(30, 17, 0) * deg),
         -96, 28.5, 2963503.91 * us_foot, 254759.80 * us_foot, 0.01 * us_foot},
        {"Belge Lambert 72",
         std::make_unique<lambert_conic_conformal_2sp_belgium>(
             intl, std::pair{Dms(4, 21, 24.983) * deg, 90 * deg}, std::pair{150000.013, 5400088.438}, 1.0,
             Dms(49, 50, 0) * deg, Dms(51, 10, 0) * deg),
         Dms(5, 48, 26.533), Dms(50, 40, 46.461), 251763.20, 153034.13, 0.01},
        {"Michigan Central (US feet)",
         std::make_unique<lambert_conic_conformal_2sp_michigan>(
             clarke66, std::pair{Dms(-84, 20, 0) * deg, Dms(43, 19, 0) * deg}, std::pair{2000000.0 * us_foot, 0.0},
             1.0, Dms(44, 11, 0) * deg, Dms(45, 42, 0) * deg),
         Dms(-83, 10, 0), Dms(43, 45, 0), 2308335.75 * us_foot, 160210.48 * us_foot, 0.01 * us_foot},
    };
    for (const auto& example : examples)
    {
        // Names the row in failure messages, which would otherwise show only the shared lines of
        // the loop.
        SCOPED_TRACE(example.label);
        const vertex3d grid = example.forward->apply({example.lon * deg, example.lat * deg, 0});
        EXPECT_NEAR(grid.x, example.easting, example.tolerance);
        EXPECT_NEAR(grid.y, example.northing, example.tolerance);
        const std::unique_ptr<transform> reverse(example.forward->create_inverse());
        const vertex3d back = reverse->apply(grid);
        // The comparison is in degrees, so the limit of 1e-12 radians is divided by deg and
        // becomes about 5.7e-11 degrees.
        EXPECT_NEAR(back.x / deg, example.lon, 1e-12 / deg);
        EXPECT_NEAR(back.y / deg, example.lat, 1e-12 / deg);
    }
}

TEST(LambertConicConformal, DescribesItselfAndItsReverse)
{
    // The identity expected of one variant: its method code, its name, and the four-letter tags of
    // the forward and reverse transforms.
    struct Row
    {
        std::unique_ptr<map_projection> forward;
        std::int32_t code;
        const char* name;
        const char* tag;
        const char* reverse_tag;
    };
    const auto e = grs80;
    // Angles are plain radians here: origin latitude 0.5, and parallels at 0.4 and 0.6 for the
    // variants that take two.
    Row rows[] = {
        {std::make_unique<lambert_conic_conformal_1sp>(e, std::pair{0.0, 0.5}, std::pair{0.0, 0.0}, 1.0), 9801,
         "Lambert Conformal Conic 1SP", "fl1p", "rl1p"},
        {std::make_unique<lambert_conic_conformal_1sp_west>(e, std::pair{0.0, 0.5}, std::pair{0.0, 0.0}, 1.0), 9826,
         "Lambert Conformal Conic 1SP West", "fl1w", "rl1w"},
        {std::make_unique<lambert_conic_conformal_2sp>(e, std::pair{0.0, 0.5}, std::pair{0.0, 0.0}, 1.0, 0.4, 0.6),
         9802, "Lambert Conformal Conic 2SP", "fl2p", "rl2p"},
        {std::make_unique<lambert_conic_conformal_2sp_belgium>(e, std::pair{0.0, 0.5}, std::pair{0.0, 0.0}, 1.0, 0.4,
                                                               0.6),
         9803, "Lambert Conformal Conic 2SP Belgium", "fl2b", "rl2b"},
        {std::make_unique<lambert_conic_conformal_2sp_michigan>(e, std::pair{0.0, 0.5}, std::pair{0.0, 0.0}, 1.0,
                                                                0.4, 0.6),
         1051, "Lambert Conformal Conic 2SP Michigan", "fl2m", "rl2m"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const map_projection& f = *row.forward;
        EXPECT_EQ(f.method_code(), row.code);
        EXPECT_EQ(static_cast<const transform&>(f).name(), row.name);
        // The kind numbers are written out rather than named, so a renumbering would fail here.
        // The reverse must report the same two numbers exchanged.
        EXPECT_EQ(f.input_kind(), 274);
        EXPECT_EQ(f.output_kind(), 4116);
        EXPECT_TRUE(f.is_conformal());
        // The tag is packed by hand, first letter in the highest byte, so that this check doesn't
        // lean on make_tag. For "fl1p" the bytes 102, 108, 49 and 112 give 1718366576, the number
        // that make_tag itself is held to after the loop.
        EXPECT_EQ(f.tag(), (std::uint32_t(row.tag[0]) << 24 | std::uint32_t(row.tag[1]) << 16 |
                            std::uint32_t(row.tag[2]) << 8 | std::uint32_t(row.tag[3])));
        const std::unique_ptr<transform> r(f.create_inverse());
        // A reverse keeps the forward's name but negates its code, so the sign tells the
        // directions apart.
        EXPECT_EQ(r->method_code(), -row.code);
        EXPECT_EQ(r->name(), row.name);
        EXPECT_EQ(r->input_kind(), 4116);
        EXPECT_EQ(r->output_kind(), 274);
        EXPECT_EQ(r->tag(), (std::uint32_t(row.reverse_tag[0]) << 24 | std::uint32_t(row.reverse_tag[1]) << 16 |
                             std::uint32_t(row.reverse_tag[2]) << 8 | std::uint32_t(row.reverse_tag[3])));
        const std::unique_ptr<transform> again(r->create_inverse());
        EXPECT_EQ(again->type(), f.type());
        // The clone is taken through the base pointer and must still be a reverse. The round trip
        // below runs through this copy, so it also shows that the derived constants came along.
        const std::unique_ptr<transform> copy(r->clone());
        EXPECT_EQ(copy->type(), r->type());
        const vertex3d p{0.1, 0.7, 3};
        const vertex3d g = f.apply(p);
        const vertex3d q = copy->apply(g);
        EXPECT_NEAR(q.x, p.x, 1e-12);
        EXPECT_NEAR(q.y, p.y, 1e-12);
    }
    EXPECT_EQ(make_tag("fl1p"), 1718366576u);
}

TEST(LambertConicConformal, DegenerateConesUseNOfOne)
{
    // The constant of a one-parallel cone is the sine of its parallel, which is 0 on the equator.
    // Radii divide by that constant, so the class has to answer with 1 instead.
    const lambert_conic_conformal_1sp equator(grs80, {0.0, 0.0}, {0.0, 0.0}, 1.0);
    EXPECT_EQ(equator.cone_constant(), 1.0);
    // Parallels at equal distances north and south of the equator have the same radius, so the
    // two-parallel formula also comes to 0 and the same rule applies.
    const lambert_conic_conformal_2sp symmetric(grs80, {0.0, 0.0}, {0.0, 0.0}, 1.0, 0.3, -0.3);
    EXPECT_EQ(symmetric.cone_constant(), 1.0);
    // Two parallels only 5e-9 radians apart would make the formula a quotient of two nearly
    // vanishing differences. The cone must take the one-parallel route and give sin(0.7), about
    // 0.644218.
    const lambert_conic_conformal_2sp one_parallel(grs80, {0.0, 0.0}, {0.0, 0.0}, 1.0, 0.7, 0.7 + 5e-9);
    EXPECT_DOUBLE_EQ(one_parallel.cone_constant(), std::sin(0.7));
    // The other derived constant has to agree as well: the nearly merged pair must match a cone
    // that touches at 0.7.
    const lambert_conic_conformal_1sp tangent(grs80, {0.0, 0.7}, {0.0, 0.0}, 1.0);
    EXPECT_NEAR(one_parallel.radius_factor(), tangent.radius_factor(), 1e-6);
    // Round trips still hold on the n = 1 cone.
    const std::unique_ptr<transform> reverse(symmetric.create_inverse());
    const vertex3d back = reverse->apply(symmetric.apply({0.3, -0.4, 0}));
    EXPECT_NEAR(back.x, 0.3, 1e-12);
    EXPECT_NEAR(back.y, -0.4, 1e-12);
}

TEST(LambertConicConformal, OriginApexAndLongitudeWrap)
{
    const lambert_conic_conformal_2sp cone(grs80, {3 * deg, 46.5 * deg}, {700000, 6600000}, 0.9999, 49 * deg,
                                           44 * deg);
    // At its own origin the cone must return the false origin whatever the scale factor, here
    // 0.9999, and leave the height alone.
    const vertex3d origin = cone.apply({3 * deg, 46.5 * deg, 7});
    EXPECT_NEAR(origin.x, 700000, 1e-9);
    EXPECT_NEAR(origin.y, 6600000, 1e-9);
    EXPECT_EQ(origin.z, 7);
    // At the pole the radius is 0, so the longitude of 1 radian has no effect. The point lies
    // above the false origin by the scaled radius of the origin's parallel.
    const vertex3d apex = cone.apply({1.0, 90 * deg, 0});
    EXPECT_NEAR(apex.x, 700000, 1e-9);
    EXPECT_NEAR(apex.y, 6600000 + 0.9999 * cone.rho_origin(), 1e-6);
    const std::unique_ptr<transform> reverse(cone.create_inverse());
    const vertex3d pole = reverse->apply(apex);
    // The pole has no longitude of its own, so the reverse gives the central meridian. The
    // latitude must be exactly 90 degrees, not a value an iteration came close to.
    EXPECT_EQ(pole.y, 90 * deg);
    EXPECT_NEAR(pole.x, 3 * deg, 1e-15);
    // 270 degrees east of the central meridian is 90 degrees west of it.
    const vertex3d far = cone.apply({273 * deg, 40 * deg, 0});
    // Without wrapping, the two inputs would land far apart. The cone angle is the longitude
    // difference times a constant of about 0.7256, so 360 degrees of longitude is only some 261
    // degrees on the map, not a full turn.
    const vertex3d near = cone.apply({-87 * deg, 40 * deg, 0});
    EXPECT_NEAR(far.x, near.x, 1e-6);
    EXPECT_NEAR(far.y, near.y, 1e-6);
    // Below the south pole counts as the south pole.
    const vertex3d below = cone.apply({0.1, -2.0, 0});
    // -2.0 radians is about -114.6 degrees. Both calls must give identical numbers, so the
    // latitude has to be limited before anything is computed from it.
    const vertex3d south = cone.apply({0.1, -90 * deg, 0});
    EXPECT_EQ(below.x, south.x);
    EXPECT_EQ(below.y, south.y);
}

TEST(LambertConicConformal, BelgiumOriginIsTurnedOffTheFalseOrigin)
{
    // The origin is at 50 degrees here, away from the apex, so the rotation does move it.
    const lambert_conic_conformal_2sp_belgium belgium(intl, {4 * deg, 50 * deg}, {150000, 5400000}, 0.9999,
                                                      49.8 * deg, 51.2 * deg);
    const double alpha = lambert_conic_conformal_2sp_belgium::belgium_angle;
    const vertex3d origin = belgium.apply({4 * deg, 50 * deg, 0});
    // The apex lies one scaled radius above the false origin, and the origin point swings about it
    // by alpha. With a radius near 5360 km that is about 760 m west and 5 cm north.
    EXPECT_NEAR(origin.x, 150000 - 0.9999 * belgium.rho_origin() * std::sin(alpha), 1e-6);
    EXPECT_NEAR(origin.y, 5400000 + 0.9999 * belgium.rho_origin() * (1 - std::cos(alpha)), 1e-6);
    const std::unique_ptr<transform> reverse(belgium.create_inverse());
    const vertex3d pole = reverse->apply(belgium.apply({1.0, 90 * deg, 0}));
    EXPECT_EQ(pole.y, 90 * deg);
    // The reverse adds alpha back before dividing by the cone constant. At the apex the angle is
    // 0, so alpha / n remains as an offset of roughly 38 seconds of arc from the central meridian.
    EXPECT_NEAR(pole.x, 4 * deg + alpha / belgium.cone_constant(), 1e-15);
}

TEST(LambertConicConformal, WestOrientationCountsEastingsWestwards)
{
    const lambert_conic_conformal_1sp_west west(intl, {10 * deg, 45 * deg}, {300000, 200000}, 1.0);
    const lambert_conic_conformal_1sp east(intl, {10 * deg, 45 * deg}, {300000, 200000}, 1.0);
    EXPECT_EQ(west.get_orientation(), 3);
    // The false easting is kept with its sign turned to suit the westward axis, so the getter
    // returns -300000 although grid eastings still count from +300000.
    EXPECT_EQ(west.get_false_origin().first, -300000);
    const vertex3d w = west.apply({11 * deg, 46 * deg, 0});
    const vertex3d e = east.apply({11 * deg, 46 * deg, 0});
    EXPECT_LT(w.x, 300000);
    // The two cones mirror each other about the false easting: one degree east of the meridian
    // adds roughly 77 km on the east cone and takes the same off on the west one.
    EXPECT_NEAR(w.x - 300000, -(e.x - 300000), 1e-9);
    EXPECT_NEAR(w.y, e.y, 1e-9);
    // A notified change of the orientation turns the false easting back.
    lambert_conic_conformal_1sp_west turned(west);
    turned.set_orientation(1, true);
    // Orientation and stored sign must change together. If only one did, the result would miss
    // that of the east cone by twice the false easting, 600000 m.
    EXPECT_EQ(turned.get_false_origin().first, 300000);
    const vertex3d t = turned.apply({11 * deg, 46 * deg, 0});
    EXPECT_NEAR(t.x, e.x, 1e-9);
}

TEST(LambertConicConformal, MichiganScalesTheConeByTheEllipsoidFactor)
{
    const lambert_conic_conformal_2sp plain(clarke66, {-84 * deg, 43 * deg}, {500000, 0}, 1.0, 44 * deg, 45.7 * deg);
    const lambert_conic_conformal_2sp_michigan with_one(clarke66, {-84 * deg, 43 * deg}, {500000, 0}, 1.0, 44 * deg,
                                                        45.7 * deg);
    // This cone is handed K itself as its scale factor, while with_one gets 1.0. Both must end
    // with the same axis scale.
    const lambert_conic_conformal_2sp_michigan with_k(clarke66, {-84 * deg, 43 * deg}, {500000, 0}, 1.0000382,
                                                      44 * deg, 45.7 * deg);
    const vertex3d p{-82 * deg, 46 * deg, 0};
    const vertex3d base = plain.apply(p);
    for (const auto* m : {&with_one, &with_k})
    {
        const vertex3d q = m->apply(p);
        EXPECT_NEAR(q.x - 500000, 1.0000382 * (base.x - 500000), 1e-6);
        EXPECT_NEAR(q.y, 1.0000382 * base.y, 1e-6);
        // K must enter once only. Multiplying it into a scale factor that already holds it would
        // give about 1.0000764 for with_k.
        EXPECT_DOUBLE_EQ(m->get_axis_scales()[0], 1.0000382);
        // Heights take no part in the ellipsoid factor.
        EXPECT_EQ(m->get_axis_scales()[2], 1.0);
    }
    // A later scale factor rides on K as well.
    lambert_conic_conformal_2sp_michigan changed(with_one);
    // The axis scale becomes 0.9999 * 1.0000382, about 0.9999382, while the getter keeps returning
    // the bare 0.9999 that was set.
    changed.set_scale_factor(0.9999, true);
    EXPECT_DOUBLE_EQ(changed.get_axis_scales()[0], 0.9999 * 1.0000382);
    EXPECT_DOUBLE_EQ(changed.get_scale_factor(), 0.9999);
}

TEST(LambertConicConformal, ParameterChangesRecomputeTheCone)
{
    lambert_conic_conformal_2sp cone(grs80, {3 * deg, 46.5 * deg}, {700000, 6600000}, 1.0, 49 * deg, 44 * deg);
    const lambert_conic_conformal_2sp other(grs80, {3 * deg, 46.5 * deg}, {700000, 6600000}, 1.0, 48 * deg,
                                            44 * deg);
    // After a notified change the cone must equal one built with the new parallel. A constant left
    // over from the 49 degree parallel would show in the next two checks.
    cone.set_standard_parallel_1(48 * deg, true);
    EXPECT_DOUBLE_EQ(cone.cone_constant(), other.cone_constant());
    EXPECT_DOUBLE_EQ(cone.rho_origin(), other.rho_origin());
    // The parameter bits are those the constructor was given.
    EXPECT_TRUE(other.is_set(projection_standard_parallel_2));
    EXPECT_FALSE(other.is_set(projection_scale_factor));
    EXPECT_FALSE(other.is_set(projection_azimuth));
}

TEST(LambertConicConformal, AnalyticConvergence)
{
    const lambert_conic_conformal_2sp north(grs80, {3 * deg, 46.5 * deg}, {0, 0}, 1.0, 49 * deg, 44 * deg);
    const double n = north.cone_constant();
    // Convergence on a cone is the cone constant times the longitude difference and doesn't depend
    // on the latitude. Ten degrees east gives about +7.26 degrees, and ten degrees west the same
    // with a minus.
    EXPECT_NEAR(north.convergence({13 * deg, 50 * deg}), n * 10 * deg, 1e-15);
    EXPECT_NEAR(north.convergence({-7 * deg, 50 * deg}), -n * 10 * deg, 1e-15);
    EXPECT_EQ(north.convergence({3 * deg, 50 * deg}), 0.0);
    // 270 degrees east is 90 degrees west.
    EXPECT_NEAR(north.convergence({273 * deg, 50 * deg}), -n * 90 * deg, 1e-12);
}

} // namespace
