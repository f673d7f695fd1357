// The transformation front end: code tables, point operations and the
// queries that do not need an outside oracle.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// The dataset is built on the first call and then shared by every test in this file, so a change
// made through the non-const reference would be seen by the tests that run later.
epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

// The caller owns the description and hands only a raw pointer to crs_transformation. The tests
// therefore declare it before the transformation, so that it is destroyed after it.
std::unique_ptr<crs_description> described(epsg_code code)
{
    auto d = std::make_unique<crs_description>(dataset());
    d->set_epsg_code(code);
    return d;
}

// Carries an authority other than EPSG; the refusal test further down uses a similar text with no
// authority at all.
const std::string unidentified =
    "GEOGCS[\"Mine\",DATUM[\"D_Mine\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"PEPSG\",\"7\"]]";

} // namespace

TEST(CrsTransformationCodes, Wgs84EquivalentSetComparesAllBits)
{
    for (const epsg_code code : {4326, 4258, 4269, 4163, 6318})
        EXPECT_TRUE(wgs84_equivalent(code)) << code;
    // The last code is 4294971622, whose low 32 bits are 4326: a comparison that narrowed the code
    // to 32 bits would take it for WGS 84. The shift starts from epsg_code{1} because shifting a
    // plain int by 32 is undefined.
    for (const epsg_code code : {epsg_code{4230}, epsg_code{4807}, epsg_code{0},
                                 (epsg_code{1} << 32) + 4326})
        EXPECT_FALSE(wgs84_equivalent(code)) << code;
}

TEST(CrsTransformationCodes, PreferredTransformationsAndVerticalModels)
{
    struct row
    {
        // first is checked against the return value, second against the out parameter. Two zeros
        // mean that the pair has no preferred transformation.
        epsg_code from, to, area, first, second;
    };
    for (const row& r : {row{4267, 4326, 1349, 1241, 1188}, row{4139, 4326, 0, 1461, 1188},
                         row{4202, 4258, 0, 1803, 1150}, row{4277, 4326, 0, 7709, 1149},
                         row{4267, 4230, 1349, 0, 0}, row{4230, 4326, 0, 0, 0},
                         row{(epsg_code{1} << 32) + 4202, 4326, 0, 0, 0}})
    {
        // Starts at a value no row expects, so the rows without a preference pass only if the
        // function itself writes 0.
        epsg_code second = -1;
        EXPECT_EQ(preferred_transformation(dataset(), r.from, r.to, r.area, second), r.first) << r.from;
        EXPECT_EQ(second, r.second) << r.from;
    }
    EXPECT_EQ(vertical_model_id(dataset(), 5773, 0), 4);
    EXPECT_EQ(vertical_model_id(dataset(), 6360, 0), 92);
    // The same vertical code gives model 30 in one area and none in another, so the area takes
    // part in the choice.
    EXPECT_EQ(vertical_model_id(dataset(), 5701, 2792), 30);
    EXPECT_EQ(vertical_model_id(dataset(), 5701, 1262), 0);
    EXPECT_EQ(vertical_model_id(dataset(), 9999, 0), 0);
    EXPECT_TRUE(is_harn(4152));
    EXPECT_TRUE(is_csrs(4617));
    EXPECT_TRUE(is_nad83_realisation(6783));
    EXPECT_TRUE(is_british_national_grid(27700));
    EXPECT_FALSE(is_british_national_grid(27572));
}

TEST(CrsTransformation, SameSystemQueries)
{
    const auto wgs84 = described(4326), etrs89 = described(4258), ed50 = described(23031);
    // Both codes belong to the WGS 84 equivalent set, which makes two different codes count as one
    // system.
    crs_transformation same(dataset(), nullptr, wgs84.get(), etrs89.get(), 0);
    EXPECT_TRUE(same.is_same_system(false));
    EXPECT_FALSE(same.needs_datum_transformation());

    const auto linked = described(4258);
    // The pair of codes is the same as above, but a transformation attached to one side has to be
    // applied, so the systems no longer count as the same.
    ASSERT_TRUE(linked->set_transformation_text(epsg_transformation_text(dataset(), 1149, 4258)));
    ASSERT_TRUE(linked->has_transformation());
    crs_transformation with_transform(dataset(), nullptr, wgs84.get(), linked.get(), 0);
    EXPECT_FALSE(with_transform.is_same_system(false));

    crs_transformation datum_change(dataset(), nullptr, ed50.get(), wgs84.get(), 0);
    EXPECT_FALSE(datum_change.is_same_system(false));
    EXPECT_TRUE(datum_change.needs_datum_transformation());
    EXPECT_DOUBLE_EQ(datum_change.vertical_scale(), 1.0);

    // Two separate objects made from one text must match by content, and the point must then come
    // back bit for bit, hence the exact comparisons.
    crs_description a(dataset(), unidentified), b(dataset(), unidentified);
    crs_transformation unknown(dataset(), nullptr, &a, &b, 0);
    EXPECT_TRUE(unknown.is_same_system(false));
    double x = 1.5, y = 2.5;
    unknown.transform_point_2d(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.5);
}

TEST(CrsTransformation, WrapsAndAntimeridian)
{
    const auto wgs84 = described(4326), etrs89 = described(4258);
    crs_transformation t(dataset(), nullptr, wgs84.get(), etrs89.get(), 0);
    ASSERT_TRUE(t.ready());
    double x = -10.0, y = 50.0;
    t.transform_point_2d(x, y);
    EXPECT_NEAR(x, -10.0, 1e-12);
    EXPECT_FALSE(t.crosses_antimeridian(179.0, -179.0, 0.0)); // geographic source: never
    // With wrapping on, even a span of zero width reports a crossing, and longitudes come out from
    // 0 upwards: -10 + 360 = 350.
    t.set_wraps(true);
    EXPECT_TRUE(t.crosses_antimeridian(0.0, 0.0, 0.0));
    x = -10.0;
    t.transform_point_2d(x, y);
    EXPECT_NEAR(x, 350.0, 1e-12);

    const auto utm1 = described(32601);
    // The zone's central meridian is 177 W at easting 500000. Near 63 N a degree of longitude is
    // about 50 km, so 400 km either way is roughly 8 degrees: about 175 E on one side and 169 W on
    // the other.
    crs_transformation east(dataset(), nullptr, utm1.get(), wgs84.get(), 0);
    // UTM zone 1 eastings far west and far east of its meridian fall on
    // both sides of the antimeridian.
    EXPECT_TRUE(east.crosses_antimeridian(100000.0, 900000.0, 7000000.0));
}

TEST(CrsTransformation, PointFormsAgree)
{
    const auto ed50 = described(23031), wgs84 = described(4326);
    crs_transformation t(dataset(), nullptr, ed50.get(), wgs84.get(), 0);
    double xs[2] = {500000.0, 420000.0}, ys[2] = {5000000.0, 5200000.0}, zs[2] = {10.0, 20.0};
    // Copied, like the rings below, before the first call, because transform_arrays overwrites its
    // input.
    double x2[2] = {xs[0], xs[1]}, y2[2] = {ys[0], ys[1]};
    std::vector<std::vector<std::pair<double, double>>> rings{{{xs[0], ys[0]}, {xs[1], ys[1]}}};
    t.transform_arrays(2, xs, ys, zs);
    t.transform_arrays_2d(2, x2, y2);
    t.transform_rings(rings);
    for (int i = 0; i < 2; ++i)
    {
        // Exact equality: the array, 2D and ring forms must give identical results, and the
        // heights given to only one of them must not move x or y.
        EXPECT_EQ(xs[i], x2[i]);
        EXPECT_EQ(ys[i], y2[i]);
        EXPECT_EQ(rings[0][i].first, xs[i]);
        EXPECT_EQ(rings[0][i].second, ys[i]);
    }
    EXPECT_EQ(zs[0], 10.0); // heights scale by the unit factors only
    // Easting 500000 lies on zone 31's central meridian, 3 E; the tolerance leaves room for the
    // datum shift.
    EXPECT_NEAR(xs[0], 3.0, 0.01);

    vertex3d p{500000.0, 5000000.0, 0.0};
    t.transform_point(p);
    EXPECT_EQ(p.x, xs[0]);

    // A rebuilt operation must reproduce the earlier results to the last bit.
    t.rebuild();
    double x = 500000.0, y = 5000000.0;
    t.transform_point_2d(x, y);
    EXPECT_EQ(x, xs[0]);
    EXPECT_EQ(y, ys[0]);

    double rx = 0, ry = 0, rz = 0;
    ASSERT_TRUE(t.reference_point(rx, ry, rz));
    EXPECT_GT(rx, 0.0); // in the source's metres, within the common area
    EXPECT_LT(rx, 1000000.0);
    EXPECT_TRUE(t.warm_up());
    EXPECT_EQ(t.status(), 0);
}

TEST(CrsTransformation, EpochOnlyForTimeDependentTransformations)
{
    const auto ed50 = described(23031), wgs84 = described(4326);
    crs_transformation t(dataset(), nullptr, ed50.get(), wgs84.get(), 0);
    EXPECT_FALSE(t.time_dependent());
    // Taken before the epoch is set, to show that an operation without time dependence leaves its
    // source description unchanged.
    const std::string before = t.source()->description.wkt_text();
    t.set_epoch(2020.5);
    EXPECT_EQ(t.source()->description.wkt_text(), before);
    EXPECT_EQ(t.model_file_count(), 0);
    EXPECT_EQ(t.non_wgs84_wkt_text(), t.source()->description.wkt_text());
}

TEST(CrsTransformation, UnidentifiedSourceToWgs84IsRefused)
{
    // Without codes the EPSG search is not asked (it would answer with any
    // transformation into WGS 84), and a null shift would be a guess: the
    // points are refused, the reason in the operation's text.
    const std::string text =
        "GEOGCS[\"Mine\",DATUM[\"D_Mine\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    crs_description source(dataset(), text);
    ASSERT_TRUE(source.valid()) << source.error_text();
    // The refusal depends on this: a source that was identified would take another path.
    ASSERT_FALSE(source.is_identified());
    const auto wgs84 = described(4326);
    crs_transformation t(dataset(), nullptr, &source, wgs84.get(), 0);
    EXPECT_FALSE(t.ready());
    EXPECT_FALSE(t.has_datum_part());
    EXPECT_EQ(t.transformation_text(), "No datum shift is known between Mine and WGS 84");
    // A refused point keeps its coordinates, so callers have to look at status() to notice the
    // failure.
    double x = 5.0, y = 50.0, z = 0.0;
    t.transform_point(x, y, z);
    EXPECT_NE(t.status(), 0);
    EXPECT_NEAR(x, 5.0, 1e-8);
    EXPECT_NEAR(y, 50.0, 1e-8);
}

// Without the NADCON grids the preferred chain of NAD27 does not run: the
// pair's own transformations serve, each at the points it holds.
TEST(CrsTransformation, ReversePreferredRowTakesThePairsTransformationsByPoint)
{
    const auto wgs84 = described(4326), nad27 = described(4267);
    crs_transformation t(dataset(), nullptr, wgs84.get(), nad27.get(), 0);
    EXPECT_TRUE(t.ready());
    // The input differs from the expected longitude by about 0.00034 degrees, some 30 m, while the
    // tolerance is about 1 cm, so passing the point through unshifted would fail.
    double x = -98.000344490359, y = 38.500023785591; // cs2cs's NAD27 (-98, 38.5) in Kansas
    t.transform_point_2d(x, y);
    EXPECT_EQ(t.status(), 0);
    EXPECT_NEAR(x, -98.0, 1e-7);
    EXPECT_NEAR(y, 38.5, 1e-7);
}
