/*
 * Checks CGeoidGrid on grids small enough to work out by hand. MakeGrid sets the bounds and
 * allocates the nodes; a test then picks a storage order, fills in values and compares header,
 * indexes or interpolated heights with numbers derived from the same bounds. The value -999 stands
 * for a missing node going in and for no height coming out. The last test needs no grid and parses
 * one line of AUSGeoid text.
 */
#include "geodesy/legacy_geoid/CGeoidGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The bounds come first because the header and the node counts follow from them. Storage order,
// mask, scale and offset are left to the caller, who sets them before storing values.
std::unique_ptr<CGeoidGrid> MakeGrid(int format, double min1, double max1, double del1,
                                     double min2, double max2, double del2)
{
    auto p = std::make_unique<CGeoidGrid>("");
    CGeoidGrid& g = *p;
    g.format = format;
    g.min1 = min1; g.max1 = max1; g.del1 = del1;
    g.min2 = min2; g.max2 = max2; g.del2 = del2;
    g.RoundBounds();
    g.BuildHeader(true);
    g.Allocate(true, 0.0, 0.0);
    return p;
}
} // namespace

TEST(GeoidGrid, ExtentHeaderAndStorageOrders)
{
    auto g_ = MakeGrid(10, 50, 52, 0.5, 2, 3, 0.25);
    CGeoidGrid& g = *g_;
    EXPECT_EQ(g.nodes1, 5);
    EXPECT_EQ(g.nodes2, 5);
    EXPECT_EQ(g.count, 25);
    // Minimum, maximum and step of each axis in seconds of arc: 50 * 3600 = 180000 and 0.5 * 3600
    // = 1800.
    const float expected[6] = {180000, 187200, 1800, 7200, 10800, 900};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(g.Header()[i], expected[i]);

    // A header given in degrees is taken as degrees.
    CGeoidGrid d("");
    d.format = 10;
    const float degrees[6] = {50, 52, 0.5f, 2, 3, 0.25f};
    d.ApplyHeader(true, degrees);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(d.Header()[i], expected[i]);
    EXPECT_DOUBLE_EQ(d.max1, 52.0);
    EXPECT_DOUBLE_EQ(d.del2, 0.25);

    // Own-format header in degrees (one-minute spacing).
    CGeoidGrid m("");
    m.format = 10;
    const float minutes[6] = {48, 54, 0.0166667f, 3, 9, 0.0166667f};
    m.ApplyHeader(true, minutes);
    const float seconds[6] = {172800, 194400, 60, 10800, 32400, 60};
    // 0.0166667 degrees is 60.00012 seconds, hence the tolerance.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m.Header()[i], seconds[i], 0.01) << i;
    m.UpdateSize();
    // Six degrees at one-minute spacing: 6 * 60 + 1 nodes, despite the rounded step.
    EXPECT_EQ(m.nodes1, 361);

    // A projected own-format header with half-metre spacing stays metres.
    CGeoidGrid p("");
    p.format = 20;
    const float metres[6] = {1000, 1010, 0.5f, 2000, 2005, 0.5f};
    p.ApplyHeader(true, metres);
    EXPECT_DOUBLE_EQ(p.max1, 1010.0);
    EXPECT_DOUBLE_EQ(p.del1, 0.5);

    const double six[6] = {50, 52, 0.5, 2, 3, 0.25};
    EXPECT_EQ(CGeoidData::RowsOf(six), 5);
    EXPECT_EQ(CGeoidData::ColumnsOf(six), 5);
    // In the default order the northern row comes first: latitude 50 is the last of five rows, 4 *
    // 5 + 0 = 20, and 51 is the middle one, 2 * 5 + 2 = 12.
    EXPECT_EQ(g.IndexOf(50.0, 2.0), 20);
    EXPECT_EQ(g.IndexOf(51.0, 2.5, g, 5, 5), 12);
    g.SetHeaderValue(2, 0.25f, false);
    EXPECT_FLOAT_EQ(g.Header()[2], 900.0f);
    EXPECT_FLOAT_EQ(g.WrapHeaderLongitude(-10.0f, g), 350.0f - 360.0f); // extent 2..3: unchanged
    EXPECT_DOUBLE_EQ(g.WrapLongitude(362.5, g), 2.5);

    // The same node lands at 20 with the northern row first and at 0 with the southern row first.
    // In orders 2 and 3 the columns run one after the other: 1 * 5 + 4 = 9 counts from the north,
    // 1 * 5 + 1 = 6 from the south.
    EXPECT_EQ(g.StorageIndex(0, 0, 5, 5), 20);
    g.storageOrder = 1;
    EXPECT_EQ(g.StorageIndex(0, 0, 5, 5), 0);
    EXPECT_EQ(g.StorageIndex(1, 2, 5, 5), 7);
    g.storageOrder = 2;
    EXPECT_EQ(g.StorageIndex(0, 1, 5, 5), 9);
    g.storageOrder = 3;
    EXPECT_EQ(g.StorageIndex(1, 1, 5, 5), 6);
}

TEST(GeoidGrid, StoredValuesMaskScaleAndLimits)
{
    auto g_ = MakeGrid(10, 0, 1, 1, 0, 1, 1);
    CGeoidGrid& g = *g_;
    g.noData = 9999.0;
    g.scale = 2.0;
    g.offset = 1.0;
    // As a float this literal rounds to exactly 9999, the mask. The next value, two million, is no
    // mask but reads back as missing too.
    g.StoreValue(0, 9999.00001f);
    g.StoreValue(1, 2000000.0f);
    g.StoreValue(2, 3.0f);
    g.StoreValue(99, 3.0f); // outside: ignored
    EXPECT_EQ(g.ValueAt(0), -999.0);
    EXPECT_EQ(g.ValueAt(1), -999.0);
    // Scale before offset: 3 * 2 + 1 = 7; the other way round would give 8.
    EXPECT_EQ(g.ValueAt(2), 7.0);
    // An index outside the grid gives 0.0 and not the missing value, so a caller has to check the
    // index itself.
    EXPECT_EQ(g.ValueAt(25), 0.0);
    // Positions slightly beyond the edge still count as inside: 0.009 passes, 0.011 does not.
    EXPECT_TRUE(g.Contains(1.009, 0.0));
    EXPECT_FALSE(g.Contains(1.011, 0.0));
}

TEST(GeoidGrid, BilinearWithMissingCorners)
{
    // One cell: A (0,0) = 1, B (1,0) = 2, C (0,1) = 3, D (1,1) = 4; order 1.
    auto g_ = MakeGrid(10, 0, 1, 1, 0, 1, 1);
    CGeoidGrid& g = *g_;
    g.storageOrder = 1;
    const float values[4] = {1, 3, 2, 4}; // row k1=0: C? index k1*2+k2
    g.SetValues(values, 2, 2);
    // Interpolation would give 1.0004; this close to a node its own value is returned.
    EXPECT_DOUBLE_EQ(g.GetBilinear(0.0004, 0.0, 0.0), 1.0); // near a node: exact
    EXPECT_NEAR(g.GetBilinear(0.5, 0.5, 0.0), 2.5, 1e-12);
    // The four values lie on 1 + x1 + 2 * x2, and the third argument is subtracted from the
    // height: 2.75 - 0.5 = 2.25.
    EXPECT_NEAR(g.GetBilinear(0.25, 0.75, 0.5), 1 + 0.25 + 2 * 0.75 - 0.5, 1e-12);

    struct Case
    {
        int missing;
        // An expected value of -1 is a marker: that case is worked out in the loop.
        double x1, x2, expected;
    } cases[] = {
        // D missing: barycentric from A near A.
        {3, 0.2, 0.3, 1 + 0.2 * 1 + 0.3 * 2},
        // D missing, beyond the hypotenuse but within 1.5: projected on B–C.
        {3, 0.7, 0.6, -1},
        // D missing, beyond 1.5 cell fractions: no value.
        {3, 0.8, 0.8, -999.0},
    };
    for (const Case& c : cases)
    {
        auto h_ = MakeGrid(10, 0, 1, 1, 0, 1, 1);
    CGeoidGrid& h = *h_;
        h.storageOrder = 1;
        float v[4] = {1, 3, 2, 4};
        v[c.missing] = -999.0f;
        h.SetValues(v, 2, 2);
        const double got = h.GetBilinear(c.x1, c.x2, 0.0);
        if (c.expected == -1)
        {
            // The point is moved square onto the line from B to C: w = (0.3 + 0.6) / 2 = 0.45, so
            // the height is 0.55 * 2 + 0.45 * 3 = 2.45.
            const double w = ((1 - 0.7) * 1 + 0.6 * 1) / 2.0;
            EXPECT_NEAR(got, (1 - w) * 2 + w * 3, 1e-12);
        }
        else
            EXPECT_NEAR(got, c.expected, 1e-12) << c.x1 << " " << c.x2;
    }
    // Only A: its value within half a cell, else nothing.
    auto one_ = MakeGrid(10, 0, 1, 1, 0, 1, 1);
    CGeoidGrid& one = *one_;
    one.storageOrder = 1;
    const float a[4] = {5, -999, -999, -999};
    one.SetValues(a, 2, 2);
    // The half cell is the sum of both fractions: 0.4 passes and 0.6 fails, although the straight
    // distance of 0.42 would still be under a half.
    EXPECT_EQ(one.GetBilinear(0.2, 0.2, 0.0), 5.0);
    EXPECT_EQ(one.GetBilinear(0.3, 0.3, 0.0), -999.0);
}

TEST(GeoidGrid, SplineMatchesSmoothSurfaceAndFallsBack)
{
    auto g_ = MakeGrid(10, 0, 5, 1, 0, 5, 1);
    CGeoidGrid& g = *g_;
    g.storageOrder = 1;
    std::vector<float> v(36);
    // Linear in x and in y, so spline and bilinear must agree on it; the tolerance covers the
    // rounding of the nodes to float.
    auto f = [](double x, double y) { return 2 + 0.5 * x - 0.25 * y + 0.1 * x * y; };
    for (int k1 = 0; k1 < 6; ++k1)
        for (int k2 = 0; k2 < 6; ++k2)
            v[k1 * 6 + k2] = float(f(k1, k2));
    g.SetValues(v.data(), 6, 6);
    // Catmull-Rom reproduces bilinear surfaces exactly.
    EXPECT_NEAR(g.GetSpline(4, 2.3, 2.6, 0.0), f(2.3, 2.6), 1e-5);
    EXPECT_NEAR(g.GetSpline(3, 2.3, 2.6, 0.0), f(2.3, 2.6), 1e-5);
    // Near the edge the window leaves the grid: bilinear.
    EXPECT_NEAR(g.GetSpline(4, 0.3, 0.6, 0.0), f(0.3, 0.6), 1e-5);
    // A gap in the window: the corner rule.
    v[1 * 6 + 1] = -999.0f;
    g.SetValues(v.data(), 6, 6);
    // Node (1, 1) is in the four-by-four window around the point but is no corner of its cell, so
    // the bilinear result still has all four corners.
    EXPECT_NEAR(g.GetSpline(4, 2.3, 2.6, 0.0), g.GetBilinear(2.3, 2.6, 0.0), 1e-12);
}

TEST(GeoidGrid, AusGeoidRecord)
{
    double lat = 0, lon = 0, h = 0;
    const char* line = "GEO  -12.345 S 10 30 15.000 E145 20 30.000  more text here";
    ASSERT_TRUE(ParseAusGeoidRecord(line, lat, lon, h));
    EXPECT_DOUBLE_EQ(h, -12.345);
    // S negates the whole angle, minutes and seconds included: -10.504167.
    EXPECT_NEAR(lat, -(10 + 30 / 60.0 + 15 / 3600.0), 1e-12);
    EXPECT_NEAR(lon, 145 + 20 / 60.0 + 30 / 3600.0, 1e-12);
    EXPECT_FALSE(ParseAusGeoidRecord("GEO short", lat, lon, h));
    EXPECT_FALSE(ParseAusGeoidRecord("XYZ  -12.345 S 10 30 15.000 E145 20 30.000  more text", lat, lon, h));
}
