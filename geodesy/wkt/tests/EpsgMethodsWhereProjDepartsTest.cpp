// Two systems whose projection PROJ computes otherwise than EPSG's method,
// so that by pair they stay apart from PROJ (data/pairs_apart_from_proj.txt):
// WGS 84 / World Equidistant Cylindrical (4087, method 1028), whose northing
// is the meridian arc where PROJ's eqc takes a sphere (25 km at 55 N), and
// BD72 / Belge Lambert 72 (31300, method 9803), whose cone is turned by
// 29.2985" about its apex where PROJ's lcc leaves the turn out (745 m in
// easting). By pair from and to their base, both directions, they follow
// EPSG's worked examples and EPSG's formulas over their areas within a
// millimetre, heights passing through.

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
std::vector<std::vector<double>> epsg_grid(const char* method, const std::vector<geographic_point>& points)
{
    std::vector<std::string> lines;
    for (const geographic_point& p : points)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s %.12f %.12f", method, p.lon, p.lat);
        lines.push_back(line);
    }
    std::vector<std::vector<double>> out;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/epsg_method_oracle.py", lines))
        out.push_back(Numbers(line));
    return out;
}

/// By pair, base to grid and grid to base, against EPSG's grid positions:
/// the grid within 1 mm, the position back within 1 mm, the height kept.
void check_both_ways(epsg_code base_code, epsg_code grid_code, const char* method,
                     const std::vector<geographic_point>& points)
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
        EXPECT_NEAR(e, expected[i][0], 0.001);
        EXPECT_NEAR(n, expected[i][1], 0.001);
        EXPECT_NEAR(h, 100.0, 1e-6);
        double lon = expected[i][0], lat = expected[i][1], z = -35.5;
        reverse.transform_arrays(1, &lon, &lat, &z);
        ASSERT_EQ(reverse.status(), 0) << reverse.status_text();
        EXPECT_LT(epsg_rows::metres_apart(lat, lon, points[i].lat, points[i].lon), 0.001);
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
