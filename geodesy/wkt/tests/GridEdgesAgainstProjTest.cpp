// Points on and about an NTv2 grid's outer rows and columns, asked for by
// operation code (against cct's grid shift on the file) and by pair (against
// pyproj), are answered as PROJ's grid answers them or refused naming why:
// a point a hair off the edge (within (x spacing + y spacing) · 1e-5) takes
// the edge's shift where it is, one further off has no shift from the grid
// (a pair's next transformation serves it), and an inverse whose iteration
// steps off the grid ends where PROJ's does. Before, such a point took the
// edge's shift at the edge (0.07 to 0.11 m off at 1e-6 degree outside), a
// point up to a hundredth of a spacing off was answered where PROJ has none,
// the inverse refused on the first row of ntf_r93.gsb and parted by 2 to
// 3 mm on its last, and NZGD2000 to NZGD49 by pair on the grid's west column
// fell to a Helmert 5.4 m from PROJ's grid answer.

#include "core/tests/ExternalTool.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/PairPointsAgainstProj.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

struct edge_point
{
    epsg_code operation;
    bool forward;
    /// The grid file, and whether the operation's forward is the file's inverse.
    const char* file;
    bool file_inverted;
    double lon, lat;
};

} // namespace

TEST(GridEdgesAgainstProj, ByCodeAPointAboutTheEdgeAnswersAsProjsGridOrIsRefused)
{
    KveTest::ShiftFolder grids;
    // ntf_r93.gsb's nodes span 5.5 W to 10 E and 41 to 52 N; BETA2007.gsb's
    // 5.5 to 15.6667 E and 47 to 55.3 N; nzgd2kgrid0005.gsb's 166 to 180 E
    // and 48 to 34 S (their headers).
    const edge_point points[] = {
        // RGF93 v1 to NTF (2), the file inverted: its last and first rows,
        // where the iteration steps off the grid.
        {15958, true, "ntf_r93.gsb", true, 0.0, 52.0},
        {15958, true, "ntf_r93.gsb", true, 5.0, 52.0},
        {15958, true, "ntf_r93.gsb", true, 2.0, 41.0},
        {15958, true, "ntf_r93.gsb", true, 9.0, 41.0},
        {15958, true, "ntf_r93.gsb", true, 2.0, 41.0001},
        // DHDN to ETRS89 (8): 1e-6 degree off each edge, and 1e-5 (no shift).
        {15948, true, "BETA2007.gsb", false, 10.0, 46.999999},
        {15948, true, "BETA2007.gsb", false, 10.0, 55.300001},
        {15948, true, "BETA2007.gsb", false, 5.499999, 50.0},
        {15948, true, "BETA2007.gsb", false, 15.666668, 50.0},
        {15948, true, "BETA2007.gsb", false, 10.0, 46.99999},
        {15948, true, "BETA2007.gsb", false, 5.4995, 50.0},
        {15948, false, "BETA2007.gsb", false, 9.9988696156, 46.9992},
        // NZGD49 to NZGD2000 (3): off the edges, and in reverse the images
        // of west-column nodes (cs2cs EPSG:4272 EPSG:4167), some off the grid.
        {1568, true, "nzgd2kgrid0005.gsb", false, 165.999999, -45.0},
        {1568, true, "nzgd2kgrid0005.gsb", false, 170.0, -48.000001},
        {1568, true, "nzgd2kgrid0005.gsb", false, 175.0, -33.999999},
        {1568, true, "nzgd2kgrid0005.gsb", false, 165.9999, -45.0},
        {1568, false, "nzgd2kgrid0005.gsb", false, 166.0000379572, -45.9984323228},
        {1568, false, "nzgd2kgrid0005.gsb", false, 165.9999568628, -43.9983235413},
        {1568, false, "nzgd2kgrid0005.gsb", false, 165.9999868075, -39.9981992728},
        {1568, false, "nzgd2kgrid0005.gsb", false, 166.0001832606, -34.9982534948},
    };
    int agreeing = 0, refused = 0;
    for (const edge_point& p : points)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%.12f %.12f 0", p.lon, p.lat);
        const bool file_forward = p.forward != p.file_inverted;
        const std::vector<std::string> answer =
            RunTool(std::string("cct -d 12 ") + (file_forward ? "" : "-I ") +
                        "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=hgridshift "
                        "+grids=" + p.file + " +step +proj=unitconvert +xy_in=rad +xy_out=deg",
                    {line});
        // (cct says why it gives no point on a line of its own)
        ASSERT_FALSE(answer.empty()) << "an oracle error fails the test";
        const bool none = answer[0].find("TRANSFORMATION ERROR") != std::string::npos;
        const std::vector<double> proj = none ? std::vector<double>{} : Numbers(answer[0]);
        const epsg_code source = dataset().select_code("coord_op_code", p.operation, "source_crs_code",
                                                       "epsg_coordoperation", "");
        const epsg_code target = dataset().select_code("coord_op_code", p.operation, "target_crs_code",
                                                       "epsg_coordoperation", "");
        crs_description a(dataset()), b(dataset());
        ASSERT_TRUE(a.set_epsg_code(source) && b.set_epsg_code(target));
        crs_transformation t(dataset(), nullptr, p.forward ? &a : &b, p.forward ? &b : &a, p.operation, p.forward,
                             0);
        double x = p.lon, y = p.lat, z = 0.0;
        t.transform_point(x, y, z);
        SCOPED_TRACE(std::to_string(p.operation) + (p.forward ? " forward at " : " reverse at ") + line + ": cct " +
                     answer[0]);
        if (proj.size() < 2)
        {
            ++refused;
            EXPECT_NE(t.status(), 0) << "an answer where PROJ's grid has none: " << x << " " << y;
            EXPECT_FALSE(t.refusal_text().empty());
            continue;
        }
        ASSERT_EQ(t.status(), 0) << t.refusal_text();
        EXPECT_LT(epsg_rows::metres_apart(y, x, proj[1], proj[0]), 0.001) << x << " " << y;
        ++agreeing;
    }
    std::printf("about the grids' edges: %d within 1 mm of PROJ's grid, %d refused where it has no shift\n",
                agreeing, refused);
    EXPECT_EQ(refused, 6);
}

// By pair the grid serves where PROJ's grid does and the next transformation
// where it has no shift: NZGD2000 to NZGD49 at the images of the grid's
// west-column nodes (on the grid, by the inverse's iteration, or off it,
// by NZGD49 to NZGD2000 (2)), and NZGD49 to NZGD2000 at those nodes.
TEST(GridEdgesAgainstProj, ByPairTheGridServesWhereProjsGridDoes)
{
    KveTest::ShiftFolder grids;
    std::vector<pair_points::pair_point> points;
    for (const auto& [lon, lat] : {std::pair{166.0000379572, -45.9984323228}, {165.9999568628, -43.9983235413},
                                   {165.9999868075, -39.9981992728}, {166.0001832606, -34.9982534948},
                                   {166.0000379572 + 1e-7, -45.9984323228}, {165.999998, -45.5}})
        points.push_back({4167, 4272, lon, lat, 0.0});
    for (const double lat : {-46.0, -44.0, -40.0, -35.0, -45.55})
        points.push_back({4272, 4167, 166.0, lat, 0.0});
    const pair_points::tally t = pair_points::check(points, "pairs_apart_from_proj.txt");
    pair_points::print("NZGD2000 and NZGD49 on the grid's west column", t);
    EXPECT_EQ(t.agreeing, t.points) << t.failures;
}
