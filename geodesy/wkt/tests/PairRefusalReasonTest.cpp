// A point a transformation cannot take fails with a reason, never an empty
// one: CH1903 to CH1903+ (1) asked for by its code at the grid's corner
// cells, both ways (the inverse iterated there), each point within 1 mm of
// PROJ's pipeline of the operation, or refused naming why. Before, the
// inverse in the grid's north-east cell failed with status 3 and no text.

#include "core/tests/ExternalTool.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/PairPointsAgainstProj.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

TEST(PairRefusalReason, TheGridsCornerCellsAnswerOrNameWhyNot)
{
    KveTest::ShiftFolder grids;
    // CHENYX06a.gsb's nodes run from 5.55 to 11.05 E and 45.4667 to
    // 48.0667 N, 30" apart (its header).
    const double step = 30.0 / 3600.0, west = 5.55, east = 11.05, south = 45.4625 + step / 2.0,
                 north = 48.0708333 - step / 2.0;
    struct point
    {
        bool forward;
        double lon, lat;
    };
    std::vector<point> points;
    std::vector<std::string> lines[2]; // PROJ's grid shift forward, and in reverse
    for (const bool forward : {true, false})
        for (const double lon : {west + 0.1 * step, west + 0.5 * step, east - 0.5 * step, east - 0.1 * step,
                                 east - 0.01 * step})
            for (const double lat : {south + 0.1 * step, south + 0.5 * step, north - 0.5 * step, north - 0.1 * step,
                                     north - 0.01 * step})
            {
                points.push_back({forward, lon, lat});
                char line[160];
                std::snprintf(line, sizeof line, "%.12f %.12f 0", lon, lat);
                lines[forward ? 0 : 1].push_back(line);
            }
    // (PROJ's pipeline of the operation names the grid's GeoTIFF, not
    // installed: its grid shift on the file itself, as the operation's.)
    std::vector<std::string> answers = RunTool("cct -d 12 +proj=hgridshift +grids=CHENYX06a.gsb", lines[0]);
    for (const std::string& line : RunTool("cct -d 12 -I +proj=hgridshift +grids=CHENYX06a.gsb", lines[1]))
        answers.push_back(line);
    ASSERT_EQ(answers.size(), points.size()) << "an oracle error fails the test";

    crs_description ch1903(dataset()), ch1903_plus(dataset());
    ASSERT_TRUE(ch1903.set_epsg_code(4149) && ch1903_plus.set_epsg_code(4150));
    int agreeing = 0, refused = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const point& p = points[i];
        crs_transformation t(dataset(), nullptr, p.forward ? &ch1903 : &ch1903_plus,
                             p.forward ? &ch1903_plus : &ch1903, 15486, p.forward, 0);
        double x = p.lon, y = p.lat, z = 0.0;
        t.transform_point(x, y, z);
        const std::vector<double> proj = Numbers(answers[i]);
        SCOPED_TRACE(std::string(p.forward ? "forward " : "reverse ") + std::to_string(p.lon) + " " +
                     std::to_string(p.lat) + " -> " + answers[i]);
        if (t.status() != 0)
        {
            ++refused;
            EXPECT_FALSE(t.refusal_text().empty()) << "status " << t.status() << " without a reason";
            EXPECT_FALSE(p.forward) << t.refusal_text();
            if (refused == 1)
                std::printf("%s\n", t.refusal_text().c_str());
            continue;
        }
        ASSERT_GE(proj.size(), 2u) << "an answer where PROJ has none";
        EXPECT_LT(epsg_rows::metres_apart(y, x, proj[1], proj[0]), 0.001);
        ++agreeing;
    }
    std::printf("CH1903 to CH1903+ at the grid's corner cells: %d within 1 mm, %d refused with a reason\n",
                agreeing, refused);
    EXPECT_GE(agreeing, static_cast<int>(points.size()) / 2) << "forward, every point answers";
}

// BD50 (Brussels) reaches no datum: its one transformation turns it to BD50
// on Greenwich, which has none. PROJ's only way to ED50 or Belge 1972 is its
// change of prime meridian over the whole world, no datum shift (PROJ's
// ballpark), so the pairs are refused naming why, from the geographic and
// the projected system, both ways, across Belgium.
TEST(PairRefusalReason, Bd50BrusselsToAnotherDatumIsRefusedWherePROJHasOnlyItsBallpark)
{
    KveTest::ShiftFolder grids;
    std::vector<pair_points::pair_point> points;
    // Longitudes from Brussels (4.367975 E); the Lambert 50 points are
    // cs2cs EPSG:4809 EPSG:21500 of the first two.
    const double places[][2] = {{0.0, 50.8}, {1.4, 50.0}, {-1.5, 51.0}};
    for (const auto& [source, target] : {std::pair{4809, 4230}, {4809, 4313}, {4230, 4809}, {4313, 4809}})
        for (const auto& place : places)
        {
            const bool from_brussels = source == 4809;
            points.push_back({source, target, place[0] + (from_brussels ? 0.0 : 4.367975), place[1], 0.0});
        }
    for (const epsg_code target : {4313, 4230})
    {
        points.push_back({21500, target, 150000.0, 165355.4250, 0.0, 0.0, false, 4.367975, 50.8});
        points.push_back({21500, target, 250369.9401, 77314.2014, 0.0, 0.0, false, 5.767975, 50.0});
    }
    const pair_points::tally t = pair_points::check(points, "pairs_apart_from_proj.txt");
    pair_points::print("BD50 (Brussels) to other datums", t);
    EXPECT_EQ(t.refused_ballpark, t.points) << t.failures;
    EXPECT_EQ(t.failures, "");

    crs_description from(dataset()), to(dataset());
    ASSERT_TRUE(from.set_epsg_code(4809) && to.set_epsg_code(4313));
    crs_transformation pair(dataset(), nullptr, &from, &to, 0);
    double x = 0.0, y = 50.8, z = 0.0;
    pair.transform_point(x, y, z);
    EXPECT_NE(pair.status(), 0);
    EXPECT_NE(pair.refusal_text().find("BD50 (Brussels)"), std::string::npos) << pair.refusal_text();
    std::printf("%s\n", pair.refusal_text().c_str());
}
