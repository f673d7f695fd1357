// The Molodensky transforms against cct +proj=molodensky.

#include "ProjectionOracle.h"
#include "geodesy/projections/molodensky.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using projection_oracle::deg;

namespace
{

// Compares the standard and abridged Molodensky transforms with PROJ's cct, then tests properties
// that need no outside tool. Lattice supplies each point twice, as radians for our code and as
// text for cct, and Check runs both and compares them in metres. Check fixes the ellipsoids and
// the shift in its command, so a transform passed to it must be built from WGS 84 to International
// 1924 with that same shift.
struct Points
{
    // Parallel to lines: index i is the same point in both, and Check relies on this when it pairs
    // cct's output with our results.
    std::vector<vertex3d> points;
    std::vector<std::string> lines;
};

Points Lattice()
{
    Points p;
    // 6 latitudes, 4 longitudes and 3 heights give 72 points. The longitudes stay clear of 180
    // degrees, so Check can subtract them without wrapping.
    for (double lat : {-70.0, -20.0, 0.0, 35.0, 53.8, 80.0})
        for (double lon : {-150.0, -3.0, 2.5, 90.0})
            for (double h : {0.0, 73.0, 10000.0})
            {
                p.points.push_back({lon * deg, lat * deg, h});
                char line[128];
                std::snprintf(line, sizeof line, "%.12f %.12f %.4f 0", lon, lat, h);
                p.lines.push_back(line);
            }
    return p;
}

// WGS 84 to ED50 (International 1924) with the EPSG example's shift.
void Check(const transform& t, const std::string& options)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    char command[256];
    // da is 6378388 - 6378137 = 251 m. df is only about 1.42e-5, so it is printed in exponent
    // form; six fixed decimals would leave 0.000014.
    std::snprintf(command, sizeof command,
                  "cct -d 12 +proj=molodensky +ellps=WGS84 +dx=84.87 +dy=96.49 +dz=116.95 +da=%.6f +df=%.15e %s",
                  intl.semi_major_axis() - wgs84.semi_major_axis(), intl.flattening() - wgs84.flattening(),
                  options.c_str());
    const Points p = Lattice();
    const auto out = RunTool(command, p.lines);
    // Stops before the loop indexes out. An ASSERT leaves only this function, so the calling test
    // carries on.
    ASSERT_EQ(out.size(), p.points.size()) << "cct is missing";
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const auto reference = Numbers(out[i]);
        const vertex3d r = t.apply(p.points[i]);
        const double metresPerRadian = 6378137.0;
        // The angle difference becomes metres on the ground; the cosine shortens it for longitude,
        // to about 0.17 of its equatorial length at 80 degrees. The 1 mm limit is about 1.6e-10
        // radians.
        EXPECT_NEAR((r.x - reference[0] * deg) * metresPerRadian * std::cos(r.y), 0.0, 1e-3) << p.lines[i];
        EXPECT_NEAR((r.y - reference[1] * deg) * metresPerRadian, 0.0, 1e-3) << p.lines[i];
        EXPECT_NEAR(r.z, reference[2], 1e-3) << p.lines[i];
    }
}

TEST(Molodensky, StandardAndAbridgedAgreeWithCct)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    const molodensky standard(wgs84, intl, {84.87, 96.49, 116.95});
    Check(standard, "");
    const molodensky_abridged abridged(wgs84, intl, {84.87, 96.49, 116.95});
    Check(abridged, "+abridged");
    EXPECT_EQ(standard.tag(), make_tag("fsmo"));
    EXPECT_EQ(abridged.tag(), make_tag("famo"));
    EXPECT_EQ(abridged.method_code(), 9605);
    EXPECT_EQ(standard.name(), "Molodensky");
}

TEST(Molodensky, IdentityInverseAndHeights)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    const vertex3d p{0.1, 0.9, 123.0};
    // Equal ellipsoids and a zero shift make each increment exactly zero, so the comparisons need
    // no tolerance.
    const molodensky none(wgs84, wgs84, {0, 0, 0});
    EXPECT_EQ(none.apply(p).x, p.x);
    EXPECT_EQ(none.apply(p).y, p.y);
    EXPECT_EQ(none.apply(p).z, p.z);
    const molodensky_abridged noneAbridged(wgs84, wgs84, {0, 0, 0}, true);
    EXPECT_EQ(noneAbridged.apply(p).y, p.y);

    const molodensky forward(wgs84, intl, {84.87, 96.49, 116.95});
    std::unique_ptr<transform> inverse(forward.create_inverse());
    std::unique_ptr<transform> again(inverse->create_inverse());
    // The cast to a reference throws if the double inverse is of another class. Inverting twice
    // must restore the source ellipsoid and the shift exactly.
    const auto& twice = dynamic_cast<const molodensky&>(*again);
    EXPECT_EQ(twice.source(), wgs84);
    EXPECT_EQ(twice.shift().x, 84.87);
    // The inverse brings the point back to the formulas' first order (a few cm).
    const vertex3d back = inverse->apply(forward.apply(p));
    EXPECT_NEAR((back.y - p.y) * 6378137.0, 0.0, 0.05);

    // Heights enter the standard formulas' denominators, not the abridged.
    const molodensky_abridged abridged(wgs84, intl, {84.87, 96.49, 116.95});
    const vertex3d low{0.1, 0.9, 0.0}, high{0.1, 0.9, 10000.0};
    // The standard latitude increment is divided by radius plus height, so 10 km changes it by
    // about 0.16 percent. The abridged increment must be equal to the last bit.
    EXPECT_NE(forward.apply(low).y - low.y, forward.apply(high).y - high.y);
    EXPECT_EQ(abridged.apply(low).y - low.y, abridged.apply(high).y - high.y);
}

// With the same ellipsoid and a pure shift, each mean increment is the mean
// of the increments at the start and at the once-shifted point.
TEST(Molodensky, MeanAbridgedAveragesTheIncrements)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const vertex3d shift{-300.0, 120.0, 450.0};
    const molodensky_abridged once(wgs84, wgs84, shift);
    const molodensky_abridged mean(wgs84, wgs84, shift, true);
    const vertex3d p{0.3, -0.6, 50.0};
    const vertex3d first = once.apply(p);
    // The second step starts at the shifted longitude and latitude but at the original height. Its
    // height increment is therefore second.z - p.z, while x and y are measured from first.
    const vertex3d second = once.apply({first.x, first.y, p.z});
    const vertex3d averaged = mean.apply(p);
    EXPECT_NEAR(averaged.x - p.x, ((first.x - p.x) + (second.x - first.x)) / 2.0, 1e-15);
    EXPECT_NEAR(averaged.y - p.y, ((first.y - p.y) + (second.y - first.y)) / 2.0, 1e-15);
    EXPECT_NEAR(averaged.z - p.z, ((first.z - p.z) + (second.z - p.z)) / 2.0, 1e-9);
    std::unique_ptr<transform> inverse(mean.create_inverse());
    // The inverse must keep the averaging mode, or forward and reverse would use different
    // formulas.
    EXPECT_TRUE(dynamic_cast<const molodensky_abridged&>(*inverse).mean());
}

} // namespace
