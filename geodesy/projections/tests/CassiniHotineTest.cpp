// Cassini-Soldner and the Hotine oblique Mercator against PROJ and the
// worked examples of the EPSG guidance.

#include "ProjectionOracle.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/meridian_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

// The sign comes from the degrees alone, and minutes and seconds go in as positive amounts that
// add away from zero. Dms(53, 18, 56.9537) gives 53 + 0.3 + 0.0158204722 = 53.3158204722 degrees,
// and the caller multiplies by deg to get radians.
double Dms(double d, double m, double s) { return (std::fabs(d) + m / 60.0 + s / 3600.0) * (d < 0 ? -1 : 1); }

const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
// Built from the semi-major axis in metres and the inverse flattening, the same pair that the PROJ
// strings below pass as +a and +rf. If one side changes, the other must follow.
const datum_ellipsoid everest_ss("Everest 1830 (1967 Definition)", 6377298.556, 300.8017);

TEST(CassiniSoldner, AgreesWithProjNearTheCentralMeridian)
{
    // DHDN / Soldner Berlin (EPSG 3068).
    const cassini_soldner berlin(bessel, {13.6272036666667 * deg, 52.4186482777778 * deg}, {40000, 10000}, 1.0);
    // This string must describe the same system as the object above it. PROJ reads degrees with
    // the latitude given first here, while the constructor takes radians with the longitude first.
    const std::string berlin_proj = "+proj=cass +lat_0=52.4186482777778 +lon_0=13.6272036666667 +x_0=40000 +y_0=10000 +ellps=bessel";
    {
        SCOPED_TRACE("Soldner Berlin");
        CheckBothDirections(berlin, berlin_proj, {51, 54, 12.7, 14.6, 5}, 1e-3, 2e-9);
        CheckFactors(berlin, berlin_proj, {51, 54, 12.7, 14.6, 5}, {true, false, false, 1e-6 / deg, 0});
        // Lowest and highest longitude are equal, so the lattice collapses onto the central
        // meridian. There all three flags are on, while the wider lattice above has two of them
        // off, because the projection is not conformal and its factors part from PROJ's away from
        // that meridian.
        CheckFactors(berlin, berlin_proj, {51, 54, 13.6272036666667, 13.6272036666667, 5}, {true, true, true, 1e-6 / deg, 1e-7});
    }
    // Within a degree of the central meridian from -80 to 80 degrees (PROJ's
    // cass has no scale factor).
    const cassini_soldner wide(datum_ellipsoid::clarke_1866(), {-61 * deg, 10 * deg}, {430000, 325000}, 1.0);
    {
        SCOPED_TRACE("wide");
        CheckBothDirections(wide, "+proj=cass +lat_0=10 +lon_0=-61 +x_0=430000 +y_0=325000 +ellps=clrk66", {-80, 80, -62, -60, 5}, 1e-3, 1e-7);
    }
}

TEST(CassiniSoldner, OriginMeridianAndFold)
{
    // A scale factor other than 1 makes the scaling visible in the northing check below. The eight
    // degrees of arc from 52 to 60 are about 890 km, so leaving out 0.9999 would show as some 89
    // m.
    const cassini_soldner cass(bessel, {13 * deg, 52 * deg}, {40000, 10000}, 0.9999);
    const vertex3d origin = cass.apply({13 * deg, 52 * deg, 2});
    EXPECT_NEAR(origin.x, 40000, 1e-9);
    EXPECT_NEAR(origin.y, 10000, 1e-9);
    // The height passes through the plane projection unchanged, hence the exact comparison.
    EXPECT_EQ(origin.z, 2);
    const vertex3d meridian = cass.apply({13 * deg, 60 * deg, 0});
    EXPECT_NEAR(meridian.x, 40000, 1e-9);
    // On the central meridian the northing is the false northing plus the scaled arc from the
    // origin's latitude to the point's. The projection's stored origin arc must therefore be
    // measured from the same zero as meridian_arc.
    EXPECT_NEAR(meridian.y, 10000 + 0.9999 * (meridian_arc(bessel, 60 * deg, 10) - cass.meridian_arc_origin()), 1e-6);
    // Exactly 90 degrees from the central meridian (13 + 90 = 103) has no result and throws. The
    // next check steps just 0.0001 degrees past it and does get coordinates.
    EXPECT_THROW(cass.apply({103 * deg, 52 * deg, 0}), undefined_result);
    // Far-side points are the mirrored near-side ones.
    const vertex3d beyond = cass.apply({(13 + 90.0001) * deg, 20 * deg, 0});
    // A longitude difference d at latitude p is the same place as 180 - d at 180 - p, reached over
    // the pole. So 90.0001 and 20 pair with 89.9999 and 160, and apply has to accept a latitude
    // above 90 degrees here.
    const vertex3d mirrored = cass.apply({(13 + 89.9999) * deg, 160 * deg, 0});
    EXPECT_NEAR(beyond.x, mirrored.x, 1e-6);
    EXPECT_NEAR(beyond.y, mirrored.y, 1e-6);
    // create_inverse hands over a new object that the caller must delete, so it goes straight into
    // a unique_ptr.
    const std::unique_ptr<transform> reverse(cass.create_inverse());
    // Round trips: 1 mm within 1 degree, 2 cm within 3 degrees.
    for (double lat = -80; lat <= 80; lat += 20)
    {
        for (const auto& [dlon, tolerance] : {std::pair{1.0, 1e-3}, std::pair{3.0, 2e-2}})
        {
            const vertex3d back = reverse->apply(cass.apply({(13 + dlon) * deg, lat * deg, 0}));
            // The error in degrees becomes metres through radians and a rounded earth radius. The
            // 1e-3 limit is about 1.6e-10 radians, or 9e-9 degrees.
            EXPECT_NEAR((back.y / deg - lat) * deg * 6.4e6, 0, tolerance);
            // Meridians converge towards the poles, so the longitude error is shortened by the
            // cosine of the latitude. Without it the same ground error at 80 degrees would count
            // almost six times as much.
            EXPECT_NEAR((back.x / deg - 13 - dlon) * deg * 6.4e6 * std::cos(lat * deg), 0, tolerance);
        }
    }
    EXPECT_EQ(static_cast<const transform&>(cass).name(), "Cassini Soldner");
    EXPECT_EQ(reverse->name(), "Cassini Soldner");
    EXPECT_EQ(cass.tag(), make_tag("fcas"));
    EXPECT_EQ(reverse->tag(), make_tag("rcas"));
    // An inverse reports the forward operation's method code with its sign turned.
    EXPECT_EQ(reverse->method_code(), -9806);
    EXPECT_TRUE(cass.is_set(projection_scale_factor));
}

// The worked examples: variant A from the natural origin with no false
// origin, variant B from the centre's grid position, the same point.
TEST(HotineObliqueMercator, WorkedExamples)
{
    const std::pair centre{115 * deg, 4 * deg};
    const double alpha = Dms(53, 18, 56.9537) * deg;
    // The rectified grid angle differs from the azimuth by about 0.19 degrees, so exchanging the
    // two arguments would spoil the expected coordinates.
    const double gamma = Dms(53, 7, 48.3685) * deg;
    const hotine_oblique_mercator a(everest_ss, centre, {0, 0}, 0.99984, alpha, gamma);
    // Both constructors take the same values in the same order, and the tag alone selects variant
    // B. It changes the point that the false origin belongs to: the projection centre here, the
    // natural origin for the object above.
    const hotine_oblique_mercator b(hotine_oblique_mercator::variant_b_tag{}, everest_ss, centre,
                                    {590476.87, 442857.65}, 0.99984, alpha, gamma);
    const vertex3d p{Dms(115, 48, 19.8196) * deg, Dms(5, 23, 14.1129) * deg, 0};
    for (const hotine_oblique_mercator* h : {&a, &b})
    {
        const vertex3d grid = h->apply(p);
        // One expected pair serves both objects, since B's false origin is the position that the
        // centre has in A's grid.
        EXPECT_NEAR(grid.x, 679245.73, 0.01);
        EXPECT_NEAR(grid.y, 596562.78, 0.01);
        const std::unique_ptr<transform> reverse(h->create_inverse());
        const vertex3d back = reverse->apply(grid);
        // 1e-13 radians is well under a micrometre on the ground, so forward and reverse must
        // agree almost to the limit of double precision.
        EXPECT_NEAR(back.x, p.x, 1e-13);
        EXPECT_NEAR(back.y, p.y, 1e-13);
    }
    const vertex3d at_centre = b.apply({centre.first, centre.second, 0});
    // Variant B must return its own false origin at the centre.
    EXPECT_NEAR(at_centre.x, 590476.87, 1e-6);
    EXPECT_NEAR(at_centre.y, 442857.65, 1e-6);
}

TEST(HotineObliqueMercator, AgreesWithProj)
{
    const std::pair centre{115 * deg, 4 * deg};
    // These are the angles of the worked example already turned into decimal degrees, so they are
    // multiplied by deg at the call and can stand unchanged in the PROJ strings.
    const double alpha = 53.3158204722222, gamma = 53.1301023611111;
    const hotine_oblique_mercator a(everest_ss, centre, {0, 0}, 0.99984, alpha * deg, gamma * deg);
    // +no_uoff makes PROJ measure u from the natural origin, as variant A does. The variant B
    // strings leave it out so that the false origin applies at the centre.
    const std::string a_proj = "+proj=omerc +no_uoff +lat_0=4 +lonc=115 +alpha=53.3158204722222 +gamma=53.1301023611111 +k=0.99984 +x_0=0 +y_0=0 +a=6377298.556 +rf=300.8017";
    {
        SCOPED_TRACE("RSO Borneo variant A");
        CheckBothDirections(a, a_proj, {0, 8, 109, 120, 5}, 1e-3, 1e-9);
        CheckFactors(a, a_proj, {0, 8, 109, 120, 5}, {true, true, true, 1e-7 / deg, 1e-7});
    }
    // Timbalai 1948 / RSO Borneo (EPSG 29873).
    const hotine_oblique_mercator b(hotine_oblique_mercator::variant_b_tag{}, everest_ss, centre,
                                    {590476.87, 442857.65}, 0.99984, alpha * deg, gamma * deg);
    {
        SCOPED_TRACE("RSO Borneo variant B");
        CheckBothDirections(b, "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.3158204722222 +gamma=53.1301023611111 +k=0.99984 "
          "+x_0=590476.87 +y_0=442857.65 +a=6377298.556 +rf=300.8017", {0, 8, 109, 120, 5}, 1e-3, 1e-9);
    }
    // A southern centre, rectified grid angle apart from the azimuth.
    const hotine_oblique_mercator south(hotine_oblique_mercator::variant_b_tag{}, datum_ellipsoid::grs_1980(),
                                        {-70 * deg, -30 * deg}, {100000, 200000}, 0.9996, 30 * deg, 25 * deg);
    {
        SCOPED_TRACE("southern");
        // The lattice reaches ten degrees to each side of the centre at 30 south, 70 west, so both
        // signs of the offset are covered.
        CheckBothDirections(south, "+proj=omerc +lat_0=-30 +lonc=-70 +alpha=30 +gamma=25 +k=0.9996 +x_0=100000 +y_0=200000 +ellps=GRS80", {-40, -20, -80, -60, 5}, 1e-3, 1e-9);
    }
    // CH1903+ / LV95 (EPSG 2056): the Swiss grid as variant B with an
    // azimuth of 90 degrees, against PROJ's own Swiss oblique cylindrical
    // and its oblique Mercator.
    const hotine_oblique_mercator swiss(hotine_oblique_mercator::variant_b_tag{}, bessel,
                                        {7.43958333333333 * deg, 46.9524055555556 * deg}, {2600000, 1200000}, 1.0,
                                        90 * deg, 90 * deg);
    {
        SCOPED_TRACE("Swiss as oblique Mercator");
        CheckBothDirections(swiss, "+proj=omerc +lat_0=46.9524055555556 +lonc=7.43958333333333 +alpha=90 +gamma=90 +k=1 +x_0=2600000 "
          "+y_0=1200000 +ellps=bessel", {45.8, 47.8, 5.9, 10.5, 5}, 1e-3, 1e-9);
    }
    {
        SCOPED_TRACE("Swiss oblique cylindrical");
        // The same object is held against a second PROJ method. It names its origin and scale with
        // +lon_0 and +k_0, where omerc uses +lonc and +k.
        CheckBothDirections(swiss, "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000 +y_0=1200000 "
          "+ellps=bessel", {45.8, 47.8, 5.9, 10.5, 5}, 1e-3, 1e-9);
    }
}

TEST(HotineObliqueMercator, VariantsChooseCodeAndName)
{
    const auto e = datum_ellipsoid::grs_1980();
    const hotine_oblique_mercator a(e, {0.1, 0.5}, {0, 0}, 1.0, 0.3, 0.3);
    // This object and the next use the same tagged constructor, but end up as different variants.
    // Angles of 89.9 degrees and 0.3 radians stay variant 2, while exactly 90 degrees for both
    // gives variant 3.
    const hotine_oblique_mercator b(hotine_oblique_mercator::variant_b_tag{}, e, {0.1, 0.5}, {0, 0}, 1.0,
                                    89.9 * deg, 0.3);
    const hotine_oblique_mercator swiss(hotine_oblique_mercator::variant_b_tag{}, e, {0.1, 0.5}, {0, 0}, 1.0,
                                        90 * deg, 90 * deg);
    EXPECT_EQ(a.get_variant(), 1);
    EXPECT_EQ(a.method_code(), 9812);
    EXPECT_EQ(static_cast<const transform&>(a).name(), "Hotine Oblique Mercator");
    EXPECT_EQ(a.method_name(true), "Hotine Oblique Mercator (Variant A)");
    // Variant A counts u from the natural origin, so its offset to the centre is exactly zero.
    EXPECT_EQ(a.u_centre(), 0.0);
    EXPECT_EQ(b.get_variant(), 2);
    EXPECT_EQ(b.method_code(), 9815);
    EXPECT_EQ(static_cast<const transform&>(b).name(), "Oblique Mercator");
    EXPECT_EQ(b.method_name(true), "Hotine Oblique Mercator (Variant B)");
    EXPECT_EQ(swiss.get_variant(), 3);
    EXPECT_EQ(swiss.method_code(), 9814);
    EXPECT_EQ(static_cast<const transform&>(swiss).name(), "Swiss Oblique Cylindrical");
    const std::unique_ptr<transform> r(swiss.create_inverse());
    EXPECT_EQ(r->method_code(), -9814);
    EXPECT_EQ(r->name(), "Swiss Oblique Cylindrical");
    EXPECT_EQ(r->tag(), make_tag("rhom"));
    EXPECT_EQ(swiss.tag(), make_tag("fhom"));
    // Changing the variant moves u's origin, the code and the name together.
    hotine_oblique_mercator changed(a);
    // The change is made on a copy, so a is still variant 1 when the round trips below use it.
    changed.set_variant(2, true);
    EXPECT_EQ(changed.method_code(), 9815);
    EXPECT_NE(changed.u_centre(), 0.0);
    // Round trips near the centre in all variants.
    for (const hotine_oblique_mercator* h : {&a, &b, &swiss})
    {
        const std::unique_ptr<transform> reverse(h->create_inverse());
        // The zero pair puts the point on the centre itself, and the other two lie on opposite
        // sides of it in both longitude and latitude.
        for (const auto& [dlon, dlat] : {std::pair{-5.0, 3.0}, std::pair{4.0, -4.0}, std::pair{0.0, 0.0}})
        {
            const vertex3d p{0.1 + dlon * deg, 0.5 + dlat * deg, 1};
            const vertex3d back = reverse->apply(h->apply(p));
            EXPECT_NEAR(back.x, p.x, 1e-13);
            EXPECT_NEAR(back.y, p.y, 1e-13);
        }
    }
    // A centre on the equator takes F = D; its scale factors are one mean.
    const hotine_oblique_mercator equator(e, {0.0, 0.0}, {0, 0}, 1.0, 0.5, 0.5);
    // Finiteness is what matters here: a centre on the equator must not leave the constants
    // infinite or NaN.
    EXPECT_TRUE(std::isfinite(equator.h_constant()));
    const vertex k = equator.scale_factors({0.01, 0.02});
    // Exact equality holds because both components carry the same mean, so no rounding can part
    // them.
    EXPECT_EQ(k.x, k.y);
}

} // namespace
