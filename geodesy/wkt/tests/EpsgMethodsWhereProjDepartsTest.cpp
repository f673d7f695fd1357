// Two systems whose projection PROJ computes otherwise than EPSG's method,
// so that by pair they stay apart from PROJ (data/pairs_apart_from_proj.txt):
// WGS 84 / World Equidistant Cylindrical (4087, method 1028), whose northing
// is the meridian arc where PROJ's eqc takes a sphere (25 km at 55 N), and
// BD72 / Belge Lambert 72 (31300, method 9803), whose cone is turned by
// 29.2985" about its apex where PROJ's lcc leaves the turn out (745 m in
// easting); and the Lambert Azimuthal Equal Area systems 5633, 5635, 6931,
// 6932 and 9311, whose reverse PROJ takes from EPSG's three-term series for
// the latitude (1.6 mm short near 21 degrees) where the library inverts the
// forward exactly. By pair from and to their base, both directions, they
// follow EPSG's worked examples and EPSG's formulas over their areas within
// a millimetre (the equal-area ones within 0.1 mm), heights passing through.

#include "core/tests/ExternalTool.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

double dms(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }

struct geographic_point
{
    double lon = 0, lat = 0;
};

/// EPSG's easting and northing of each point (epsg_method_oracle.py).
std::vector<std::vector<double>> epsg_grid(const std::string& method, const std::vector<geographic_point>& points)
{
    std::vector<std::string> lines;
    for (const geographic_point& p : points)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s %.12f %.12f", method.c_str(), p.lon, p.lat);
        lines.push_back(line);
    }
    std::vector<std::vector<double>> out;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/epsg_method_oracle.py", lines))
        out.push_back(Numbers(line));
    return out;
}

/// By pair, base to grid and grid to base, against EPSG's grid positions:
/// the grid within the tolerance (metres), the position back within it, the
/// height kept.
void check_both_ways(epsg_code base_code, epsg_code grid_code, const std::string& method,
                     const std::vector<geographic_point>& points, double tolerance = 0.001)
{
    const auto expected = epsg_grid(method, points);
    ASSERT_EQ(expected.size(), points.size()) << "python3-pyproj must be installed";
    crs_description base(dataset()), grid(dataset());
    ASSERT_TRUE(base.set_epsg_code(base_code));
    ASSERT_TRUE(grid.set_epsg_code(grid_code));
    crs_transformation forward(dataset(), nullptr, &base, &grid, 0);
    crs_transformation reverse(dataset(), nullptr, &grid, &base, 0);
    ASSERT_TRUE(forward.valid() && reverse.valid());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        ASSERT_EQ(expected[i].size(), 2u);
        SCOPED_TRACE(std::to_string(points[i].lon) + " " + std::to_string(points[i].lat));
        double e = points[i].lon, n = points[i].lat, h = 100.0;
        forward.transform_arrays(1, &e, &n, &h);
        ASSERT_EQ(forward.status(), 0) << forward.status_text();
        EXPECT_NEAR(e, expected[i][0], tolerance);
        EXPECT_NEAR(n, expected[i][1], tolerance);
        EXPECT_NEAR(h, 100.0, 1e-6);
        double lon = expected[i][0], lat = expected[i][1], z = -35.5;
        reverse.transform_arrays(1, &lon, &lat, &z);
        ASSERT_EQ(reverse.status(), 0) << reverse.status_text();
        EXPECT_LT(epsg_rows::metres_apart(lat, lon, points[i].lat, points[i].lon), tolerance);
        EXPECT_NEAR(z, -35.5, 1e-6);
    }
}

/// Grid positions of one geographic point by pair.
std::pair<double, double> by_pair(epsg_code from, epsg_code to, double lon, double lat)
{
    crs_description source(dataset()), target(dataset());
    EXPECT_TRUE(source.set_epsg_code(from) && target.set_epsg_code(to));
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    double x = lon, y = lat, z = 0.0;
    t.transform_arrays(1, &x, &y, &z);
    EXPECT_EQ(t.status(), 0) << t.status_text();
    return {x, y};
}

} // namespace

TEST(EpsgMethodsWhereProjDeparts, WorldEquidistantCylindricalTakesTheMeridianArc)
{
    // EPSG's worked example of method 1028: 55 N 10 E on WGS 84.
    const auto [e, n] = by_pair(4326, 4087, 10.0, 55.0);
    EXPECT_NEAR(e, 1113194.91, 0.005);
    EXPECT_NEAR(n, 6097230.31, 0.005);
    std::vector<geographic_point> points;
    for (const double lat : {-89.5, -85.0, -60.0, -30.0, -0.5, 0.0, 0.5, 15.0, 45.0, 55.0, 75.0, 89.0})
        points.push_back({lat * 1.9, lat});
    SCOPED_TRACE("4326 and 4087");
    check_both_ways(4326, 4087, "eqc", points);
}

TEST(EpsgMethodsWhereProjDeparts, BelgeLambert72TurnsItsConeByEpsgsAngle)
{
    // EPSG's worked example of method 9803, at 50 40 46.461 N 5 48 26.533 E:
    // 251763.20 153034.13 with a false origin of 150000.01 5400088.44; the
    // dataset's 150000.01256 5400088.4378 moves it by 3 mm at most.
    const auto [e, n] = by_pair(4313, 31300, dms(5, 48, 26.533), dms(50, 40, 46.461));
    EXPECT_NEAR(e, 251763.20, 0.006);
    EXPECT_NEAR(n, 153034.13, 0.006);
    // Belgian Lambert 72 (31370) puts the turn into its 2SP parameters: the
    // same grid within 5 cm, where PROJ's 31300 is 745 m away.
    const auto [e2, n2] = by_pair(4313, 31370, dms(5, 48, 26.533), dms(50, 40, 46.461));
    EXPECT_LT(std::hypot(e - e2, n - n2), 0.05);

    std::vector<geographic_point> points{{dms(5, 48, 26.533), dms(50, 40, 46.461)}};
    for (const double fy : {0.05, 0.5, 0.95})
        for (const double fx : {0.05, 0.5, 0.95})
            points.push_back({2.5 + fx * 3.9, 49.5 + fy * 2.01});
    SCOPED_TRACE("4313 and 31300");
    check_both_ways(4313, 31300, "belgium", points);
}

TEST(EpsgMethodsWhereProjDeparts, LambertAzimuthalEqualAreaReversesItsForwardExactly)
{
    // EPSG's worked example of method 9820, ETRS89 / LAEA Europe at 50 N 5 E,
    // both ways.
    const auto [e, n] = by_pair(4258, 3035, 5.0, 50.0);
    EXPECT_NEAR(e, 3962799.45, 0.005);
    EXPECT_NEAR(n, 2999718.85, 0.005);
    const auto [lon, lat] = by_pair(3035, 4258, 3962799.45, 2999718.85);
    EXPECT_LT(epsg_rows::metres_apart(lat, lon, 50.0, 5.0), 0.005);

    // PROJ's forward is EPSG's formula; its reverse takes EPSG's three-term
    // series for the latitude from the authalic latitude, whose remainder
    // reaches 1.6 mm near 21 degrees. The library's reverse is the exact
    // inverse of the forward: each system over its area, far edges included,
    // back to the point within 0.1 mm. 9311's method (1027) PROJ and the
    // library both compute on the Clarke 1866 ellipsoid.
    const struct
    {
        epsg_code base, grid;
        std::vector<geographic_point> points;
    } systems[] = {
        {5013, 5633, {{-35.58, 29.24}, {-35.58, 43.07}, {-12.48, 29.24}, {-12.48, 43.07}, {-24.0, 36.0},
                      {-31.3, 39.5}, {-16.9, 32.6}}},
        {4081, 5635, {{-21.93, 24.6}, {-21.93, 32.76}, {-11.75, 24.6}, {-11.75, 32.76}, {-15.6, 28.1},
                      {-18.0, 27.7}}},
        {4326, 6931, {{0.0, 0.0}, {-179.9, 0.0}, {90.0, 0.0}, {-135.0, 10.0}, {30.0, 20.8}, {45.0, 45.0},
                      {170.0, 60.0}, {10.0, 80.0}, {-60.0, 89.99}}},
        {4326, 6932, {{0.0, 0.0}, {179.9, 0.0}, {-90.0, 0.0}, {135.0, -10.0}, {-30.0, -20.8}, {45.0, -45.0},
                      {-170.0, -60.0}, {10.0, -80.0}, {60.0, -89.99}}},
        {4267, 9311, {{-100.0, 45.0}, {167.65, 52.0}, {-179.9, 51.5}, {-65.69, 18.0}, {-67.0, 15.56},
                      {-155.5, 19.0}, {-141.0, 74.71}, {-124.7, 48.4}, {-80.0, 25.0}}},
    };
    for (const auto& system : systems)
    {
        SCOPED_TRACE(std::to_string(system.base) + " and " + std::to_string(system.grid));
        check_both_ways(system.base, system.grid,
                        "crs:" + std::to_string(system.base) + ":" + std::to_string(system.grid), system.points,
                        1e-4);
    }
    // Next to a pole qP - q in double arithmetic kept millimetres only (3 mm
    // 11 m from the south pole, PROJ's forward too): against EPSG's formulas
    // in decimal arithmetic, both ways within 0.1 mm.
    check_both_ways(4326, 6931, "pole:N", {{0.0, 89.999}, {-123.0, 89.9999}, {60.0, 89.99999}, {45.0, 45.0}},
                    1e-4);
    check_both_ways(4326, 6932, "pole:S", {{60.0, -89.999}, {-123.0, -89.9999}, {170.0, -89.99999}, {-100.0, -20.0}},
                    1e-4);
}
