// Grid quantities, geodesics and covariance propagation of a datum
// transformation definition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/CovariancePropagation.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "core/tests/ExternalTool.h"

namespace
{
using legacy_datum_test::Wgs84Setup;
} // namespace

TEST(GridQuantities, TransverseMercatorAtTheCentralMeridian)
{
    const sDatumTrafoSetup setup = Wgs84Setup(1, 3);
    CDatumTrafo t(&setup, 0, 0);
    const double onMeridian[3] = {52, 3, 0};
    EXPECT_NEAR(t.GetConvergenceAt(onMeridian, 0, 0, false), 0, 1e-12);
    EXPECT_NEAR(t.ScaleFactorAt(onMeridian, 0, 0, false), 0.9996, 1e-12);
    const double east[3] = {52, 5, 0};
    // Convergence of a transverse Mercator grid: about Δλ·sin φ.
    EXPECT_NEAR(t.GetConvergenceAt(east, 0, 0, false), 2 * std::sin(52 * M_PI / 180), 0.01);
    EXPECT_NEAR(t.LastConvergence(0, false), t.LastConvergence(0, true) * 57.29577951308232, 1e-12);
    // Grid kind 9 without a local grid is the grid.
    EXPECT_DOUBLE_EQ(t.ScaleFactor(east, 0, 9, 0, 0, false), t.ScaleFactorAt(east, 0, 0, false));
}

TEST(GridQuantities, MapGridPointsAreTakenIntoTheLocalGrid)
{
    // UTM 31 under a local grid turned by 20° about a point near the
    // central meridian.
    sDatumTrafoSetup setup = Wgs84Setup(1, 3);
    setup.localGridType = 1001;
    const double local[12] = {1000, 2000, 0, 0, 1, 1, 500000, 5760000, 0, 20 * M_PI / 180, 1, 1};
    std::memcpy(setup.localGridParameters, local, sizeof local);
    CDatumTrafo t(&setup, 0, 0);
    const double map1[3] = {495000, 5755000, 0}, map2[3] = {512000, 5771000, 0};
    double grid1[3] = {map1[0], map1[1], 0}, grid2[3] = {map2[0], map2[1], 0};
    t.TransformPoint(grid1, 9, 1, 0, 0, false);
    t.TransformPoint(grid2, 9, 1, 0, 0, false);
    ASSERT_GT(std::hypot(grid1[0] - map1[0], grid1[1] - map1[1]), 1000) << "the grids differ";

    double fromMap[6], fromGrid[6];
    ASSERT_TRUE(t.AllLineQuantities(map1, map2, fromMap, 9, 0, false));
    ASSERT_TRUE(t.AllLineQuantities(grid1, grid2, fromGrid, 1, 0, false));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(fromMap[i], fromGrid[i], 1e-9) << i;
    EXPECT_NEAR(fromMap[0], 0.9996, 0.001) << "a line near the central meridian";
    EXPECT_NEAR(t.LineScaleBetween(map1, map2, 9, 0), t.LineScaleBetween(grid1, grid2, 1, 0), 1e-12);
    EXPECT_NEAR(t.LineScaleBetween(map1, map2, 9, 0), fromMap[0], 1e-6);
}

// Line quantities of points on a local grid turned by 30° over UTM 31 are
// those of the same points on UTM (the local grid's points taken to the
// map grid first), the convergences turned by the local grid's rotation:
// at PROJ's 5.5°E 53°N the convergence is PROJ's plus 30°.
TEST(GridQuantities, LocalGridLineQuantitiesAreTheMapGridsTurned)
{
    const auto out = RunTool("proj -V +proj=utm +zone=31 +datum=WGS84", {"5.5 53"});
    double easting = 0, northing = 0, convergence = 0;
    for (const std::string& line : out)
    {
        const auto v = Numbers(line.substr(line.find(':') + 1));
        if (line.rfind("Easting", 0) == 0 && !v.empty())
            easting = v.front();
        else if (line.rfind("Northing", 0) == 0 && !v.empty())
            northing = v.front();
        else if (line.rfind("Convergence", 0) == 0 && line.find('[') != std::string::npos)
            convergence = std::stod(line.substr(line.find('[') + 1));
    }
    ASSERT_GT(northing, 5000000.0) << "proj (proj-bin) must be installed";

    const sDatumTrafoSetup plain = Wgs84Setup(1, 3);
    CDatumTrafo utm(&plain, 0, 0);
    sDatumTrafoSetup setup = plain;
    setup.localGridType = 1001;
    const double local[12] = {1000, 2000, 0, 0, 1, 1, 500000, 5760000, 0, 30 * M_PI / 180, 1, 1};
    std::memcpy(setup.localGridParameters, local, sizeof local);
    CDatumTrafo t(&setup, 0, 0);

    const double map1[3] = {easting, northing, 0}, map2[3] = {easting + 20000, northing + 15000, 0};
    double grid1[3] = {map1[0], map1[1], 0}, grid2[3] = {map2[0], map2[1], 0};
    t.TransformPoint(grid1, 9, 1, 0, 0, false);
    t.TransformPoint(grid2, 9, 1, 0, 0, false);
    double onUtm[6], onLocal[6];
    ASSERT_TRUE(utm.AllLineQuantities(map1, map2, onUtm, 1, 0, false));
    ASSERT_TRUE(t.AllLineQuantities(grid1, grid2, onLocal, 1, 0, false));
    // The point's convergence is PROJ's; the line quantities' series gives
    // it within a fifth of an arc-second.
    EXPECT_NEAR(t.GetConvergenceAt(grid1, 1, 0, false), convergence + 30, 1e-7);
    EXPECT_NEAR(onUtm[2], convergence, 6e-5);
    // The same points within the local grid's round trip (a micrometre).
    EXPECT_NEAR(onLocal[2], onUtm[2] + 30, 1e-8);
    EXPECT_NEAR(onLocal[4], onUtm[4] + 30, 1e-8);
    EXPECT_NEAR(onLocal[0], onUtm[0], 1e-12) << "line scale";
    EXPECT_NEAR(onLocal[1], onUtm[1], 1e-12) << "scale across";
    EXPECT_NEAR(onLocal[3], onUtm[3], 1e-8) << "arc-to-chord at the first point";
    EXPECT_NEAR(onLocal[5], onUtm[5], 1e-8) << "arc-to-chord at the second point";
    EXPECT_NEAR(t.LineScaleBetween(grid1, grid2, 1, 0), utm.LineScaleBetween(map1, map2, 1, 0), 1e-12);
}

TEST(GridQuantities, NonConformalProjectionMeansItsTwoScales)
{
    const sDatumTrafoSetup setup = Wgs84Setup(8, 3); // Cassini
    CDatumTrafo t(&setup, 0, 0);
    const double away[3] = {52, 6, 0};
    const double k = t.ScaleFactorAt(away, 0, 0, false);
    EXPECT_NE(t.LastPointScale(0), t.LastSecondScale(0));
    EXPECT_DOUBLE_EQ(k, MeanScaleFactor(t.LastPointScale(0), t.LastSecondScale(0)));
}

TEST(GridQuantities, GeodesicsAgreeWithGeodSolve)
{
    const sDatumTrafoSetup setup = Wgs84Setup(1, 3);
    CDatumTrafo t(&setup, 0, 0);
    double s, a1, a2;
    ASSERT_TRUE(t.GeodesicInverseOnSide(0, 0, 0, 1, 0, false, s, a1, a2));
    EXPECT_NEAR(s, 111319.49, 0.005);
    EXPECT_NEAR(a1, 90, 1e-9);

    const auto lines = RunTool("GeodSolve -i -p 6", {"52 3 55.5 7.25"});
    ASSERT_EQ(lines.size(), 1u);
    const auto expected = Numbers(lines[0]); // azi1 azi2 s12
    ASSERT_TRUE(t.GeodesicInverseOnSide(52, 3, 55.5, 7.25, 0, false, s, a1, a2));
    EXPECT_NEAR(s, expected[2], 1e-4);
    EXPECT_NEAR(a1, expected[0], 1e-8);
    double lat2, lon2, az2;
    ASSERT_TRUE(t.GeodesicDirectOnSide(52, 3, a1, s, 0, false, lat2, lon2, az2));
    EXPECT_NEAR(lat2, 55.5, 1e-9);
    EXPECT_NEAR(lon2, 7.25, 1e-9);

    // Grid forms: from one grid point to another and back.
    double e2, n2, h2, distance, azimuth;
    ASSERT_TRUE(t.GridDirect(500000, 5760000, 7, 45, 10000, 0, false, e2, n2, h2));
    EXPECT_EQ(h2, 7);
    ASSERT_TRUE(t.GridInverse(500000, 5760000, 7, e2, n2, h2, 0, false, distance, azimuth));
    EXPECT_NEAR(distance, 10000, 1e-4);
    EXPECT_NEAR(azimuth, 45, 1e-6); // two grid round trips
}

TEST(GridQuantities, RadiiAndScales)
{
    const double a = 6378137, b = a * (1 - 1 / 298.257223563);
    EXPECT_NEAR(AuthalicRadius(a, b), 6371007.18, 0.005);
    EXPECT_EQ(MeanScaleFactor(1.0, 1.0), 1.0);
}

TEST(CovariancePropagation, LocalAndPlaneRotations)
{
    const double c[6] = {1, 0, 4, 0, 0, 9};
    double out[6];
    CovarianceGeocentricToLocal(0, 0, c, out, 3, false, false, false);
    const double expected[6] = {4, 0, 9, 0, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-12) << i;

    const double plane[3] = {1, 0, 4};
    double swapped[3];
    RotateCovariance(0, plane, swapped, 2, true, false, false);
    EXPECT_NEAR(swapped[0], 4, 1e-15);
    EXPECT_NEAR(swapped[1], 0, 1e-15);
    EXPECT_NEAR(swapped[2], 1, 1e-15);

    // Four axes: the fourth variance stays, its covariances turn with the
    // rotated axes. A rotation by 90° about the plane.
    const double four[10] = {1, 0, 4, 0, 0, 9, 0.5, 0.25, 0, 16};
    double r4[10];
    RotateCovariance(90, four, r4, 4, false, false, false);
    EXPECT_NEAR(r4[0], 4, 1e-12);
    EXPECT_NEAR(r4[2], 1, 1e-12);
    EXPECT_NEAR(r4[5], 9, 1e-12);
    EXPECT_NEAR(r4[9], 16, 1e-12);
    EXPECT_NEAR(r4[6], -0.25, 1e-12); // cov(x', w) = -cov(y, w)
    EXPECT_NEAR(r4[7], 0.5, 1e-12);

    // R C Rᵀ against a direct product for a general rotation.
    double r[9];
    LocalRotationMatrix(0.7, -0.3, r, 3, false, true, true);
    const double full[6] = {2, 0.3, 3, -0.2, 0.1, 5};
    double p[6];
    PropagateCovariance(3, r, full, p);
    auto at = [&](int i, int j) { return i >= j ? full[i * (i + 1) / 2 + j] : full[j * (j + 1) / 2 + i]; };
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k <= i; ++k)
        {
            double sum = 0;
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < 3; ++l)
                    sum += r[i * 3 + j] * at(j, l) * r[k * 3 + l];
            EXPECT_NEAR(p[i * (i + 1) / 2 + k], sum, 1e-12);
        }
    EXPECT_NEAR(DotProduct(3, r, r), 1.0, 1e-15); // a row of a rotation
    EXPECT_NEAR(DotProduct(3, r, r + 3), 0.0, 1e-15);
    double v[2] = {1, 2};
    ScaleValues(3, 2, v);
    EXPECT_EQ(v[1], 6);
}
