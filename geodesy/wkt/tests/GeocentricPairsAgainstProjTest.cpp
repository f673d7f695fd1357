// Geocentric systems by pair: to and from their geographic 3D twin, and to
// and from WGS 84 (4326, 4979 and 4978), at points of the system's area and
// heights other than 0, against PROJ by pair with the same grids: each
// within 1 mm in position and height, or refused where PROJ has only a
// ballpark, no answer or only an operation whose area does not hold the
// point. Pairs that part from PROJ for a known reason are listed in
// data/geocentric_pairs_apart_from_proj.txt; a listed pair that agrees now
// is reported. Before, every one of these pairs was refused ("No datum
// shift is known between WGS_84 and WGS 84").

#include "core/CKVETime.h"
#include "core/tests/ExternalTool.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/PairPointsAgainstProj.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;
using pair_points::pair_point;
using pair_points::print;
using pair_points::tally;

namespace
{

// The sweep to WGS 84 in shards (PROJ takes a tenth of a second to set up a
// pair); the sanitizer build checks every fourth system of a shard.
constexpr std::size_t shards = 4;
#ifdef __SANITIZE_ADDRESS__
constexpr std::size_t stride = 4;
#else
constexpr std::size_t stride = 1;
#endif

/// The geographic 3D system of the geocentric system's datum; 0 when the
/// dataset has none.
epsg_code geographic_3d_twin(epsg_code geocentric)
{
    static const std::string table = "epsg_coordinatereferencesystem";
    const epsg_code datum = dataset().select_code("coord_ref_sys_code", geocentric, "datum_code", table, "");
    return datum == 0 ? 0
                      : dataset().select_code("datum_code", datum, "coord_ref_sys_code", table,
                                              "COORD_REF_SYS_KIND='geographic 3D' AND DEPRECATED=0");
}

/// Three points of the system's area, at heights other than 0.
std::vector<pair_point> points_of(const epsg_rows::system_row& row, epsg_code source, epsg_code target)
{
    const auto inside = epsg_rows::points_in(row.west, row.east, row.south, row.north,
                                             {{0.5, 0.5}, {0.3, 0.7}, {0.7, 0.3}});
    const double heights[] = {120.0, 2000.0, -35.5};
    std::vector<pair_point> points;
    for (std::size_t i = 0; i < inside.size(); ++i)
        points.push_back({source, target, inside[i].first, inside[i].second, heights[i]});
    return points;
}

std::vector<epsg_rows::system_row> geocentric_systems(std::size_t first, std::size_t step)
{
    std::vector<epsg_rows::system_row> rows;
    const auto all = epsg_rows::system_rows(dataset(), "c.coord_ref_sys_kind = 'geocentric' AND c.deprecated = 0");
    for (std::size_t i = first; i < all.size(); i += step)
        rows.push_back(all[i]);
    return rows;
}

} // namespace

TEST(GeocentricPairsAgainstProj, ToAndFromTheirGeographic3dTwinAsProj)
{
    KveTest::ShiftFolder grids;
    std::vector<pair_point> points;
    for (const epsg_rows::system_row& row : geocentric_systems(0, stride))
        if (const epsg_code twin = geographic_3d_twin(row.code))
            for (const auto& [from, to] : {std::pair{row.code, twin}, std::pair{twin, row.code}})
                for (const pair_point& p : points_of(row, from, to))
                    points.push_back(p);
    ASSERT_GT(points.size(), 300u / stride);
    const tally t = check(points, "geocentric_pairs_apart_from_proj.txt");
    print("geocentric <-> geographic 3D twin", t);
    EXPECT_EQ(t.failures, "");
}

class GeocentricToWgs84Shard : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(GeocentricToWgs84Shard, ToAndFromWgs84AsProj)
{
    KveTest::ShiftFolder grids;
    std::vector<pair_point> points;
    for (const epsg_rows::system_row& row : geocentric_systems(GetParam(), shards * stride))
    {
        for (const epsg_code to : {4326, 4979, 4978})
            if (to != row.code)
                for (const pair_point& p : points_of(row, row.code, to))
                    points.push_back(p);
        if (row.code != 4978)
            for (const epsg_code from : {4979, 4978})
                for (const pair_point& p : points_of(row, from, row.code))
                    points.push_back(p);
    }
    ASSERT_GT(points.size(), 200u / stride);
    const tally t = check(points, "geocentric_pairs_apart_from_proj.txt");
    print("geocentric <-> WGS 84", t);
    EXPECT_EQ(t.failures, "");
}

INSTANTIATE_TEST_SUITE_P(GeocentricPairsAgainstProj, GeocentricToWgs84Shard,
                         ::testing::Range(std::size_t{0}, shards));

// Realisations of an ensemble pass points to their ensemble and to WGS 84
// unchanged, as PROJ does (ETRF2000 9067 and ETRF2014 9069 through ETRS89,
// WGS 84 (G1762) 9057). Before, all of these were refused.
TEST(GeocentricPairsAgainstProj, RealisationsOfAnEnsembleToWgs84AsProj)
{
    KveTest::ShiftFolder grids;
    const std::vector<pair_point> points = {
        {9067, 4326, 10.0, 50.0, 120.0},  {9067, 4326, 25.0, 60.0, 2000.0}, {9069, 4326, -5.0, 40.0, 2000.0},
        {4326, 9067, 10.0, 50.0, 120.0},  {4326, 9069, 20.0, 60.0, -35.5},  {9069, 4258, 10.0, 50.0, 120.0},
        {9067, 4258, 10.0, 50.0, 120.0},  {9057, 4326, 10.0, 50.0, 120.0},  {4326, 9057, 140.0, -30.0, 120.0}};
    const tally t = check(points, "geocentric_pairs_apart_from_proj.txt");
    print("realisations to WGS 84", t);
    EXPECT_EQ(t.agreeing, static_cast<int>(points.size()));
    EXPECT_EQ(t.failures, "");
}

// A frame whose only way to WGS 84 is a realisation's world-wide operation
// (ITRF2014 through WGS 84 (G2139)) answers through it wherever PROJ takes
// it; where PROJ chains the frame through a regional system instead
// (ITRF2014 through NAD83(2011) in North America, about 1.5 m apart;
// KSA-GRF17 in Saudi Arabia; SIRGAS in South America) the point is refused,
// naming that way. Over the globe, every 15 degrees of longitude and 10 of
// latitude, both ways and at heights other than 0. Before, every point was
// refused.
TEST(GeocentricPairsAgainstProj, AFrameARealisationLinksToWgs84AnswersWherePROJTakesTheRealisation)
{
    KveTest::ShiftFolder grids;
    // Geographic 3D frames: for geocentric coordinates PROJ takes its first
    // way at every point (those pairs are listed apart). Geographic 2D
    // frames too, to and from WGS 84 in 2D and 3D: the realisation's
    // operation runs on the 2D side's position and carries its height.
    const std::pair<epsg_code, epsg_code> pairs[] = {
        {7912, 4979}, {4979, 7912}, {7912, 4326}, {7909, 4979}, {4979, 7909}, {7906, 4979},
        {7904, 4979}, {7902, 4979}, {9000, 4326}, {4326, 9000}, {9000, 4979}, {4979, 9000},
        {8997, 4326}, {4326, 8997}, {8994, 4326}, {4979, 8994}, {8992, 4326}, {8990, 4326},
        {8990, 4979}, {4979, 8990}};
    const double heights[] = {120.0, 2000.0, -35.5};
    std::vector<pair_point> points;
    for (const auto& [from, to] : pairs)
        for (int lon = -180; lon < 180; lon += 15)
            for (int lat = -80; lat <= 80; lat += 10)
                points.push_back({from, to, double(lon), double(lat), heights[points.size() % 3]});
    const tally t = check(points, "geocentric_pairs_apart_from_proj.txt");
    print("frames to WGS 84 over the globe", t);
    // ITRF90 through WGS 84 (Transit): PROJ moves the height of a 2D side
    // (listed apart); the position agrees.
    EXPECT_EQ(t.wrong - t.wrong_listed, 0) << t.failures;
    EXPECT_LT(t.listed_position_apart, 0.001);
    EXPECT_GT(t.agreeing, static_cast<int>(points.size()) * 3 / 4);
    EXPECT_GT(t.refused_real, 0) << "the regional ways serve some points";
    for (const auto& [operation, reason] : t.refused)
    {
        // Refused only where PROJ's way is not the realisation's.
        EXPECT_TRUE(operation.find("WGS 84 (G") == std::string::npos &&
                    operation.find("WGS 84 (Transit)") == std::string::npos)
            << operation << ": " << reason;
        EXPECT_NE(reason.find("through a regional system, EPSG operations"), std::string::npos) << reason;
    }
}

// ATRF2014's only way to WGS 84 is through GDA2020 or GDA94 by a
// time-dependent transformation (ATRF2014 to GDA2020 (1)), chained with a
// geographic one. Coordinates without an epoch take the library's (today
// at noon as a decimal year), and PROJ given that epoch answers alike; a
// caller's epoch is taken as PROJ takes the coordinates' own. Before, the
// pair was refused ("No datum shift is known").
TEST(GeocentricPairsAgainstProj, ATimeDependentChainRunsAtTheLibrarysEpochAsProj)
{
    KveTest::ShiftFolder grids;
    // (A 2D target carries the height, where PROJ moves it by a millimetre:
    // 9307 -> 4326 is listed apart.)
    const std::pair<epsg_code, epsg_code> pairs[] = {{9307, 4979}, {9308, 4979}, {4979, 9308}, {4978, 9307},
                                                     {9308, 4978}};
    const double places[][3] = {{134.0, -25.0, 120.0}, {115.86, -31.95, 2000.0}, {151.2, -33.87, -35.5},
                                {147.3, -42.9, 120.0}};
    for (const auto& [epoch, given] : {std::pair{GetCurrentEpoch(), false}, std::pair{2023.5, true},
                                       std::pair{2020.0, true}})
    {
        std::vector<pair_point> points;
        for (const auto& [from, to] : pairs)
            for (const auto& place : places)
                points.push_back({from, to, place[0], place[1], place[2], epoch, given});
        const tally t = check(points, "geocentric_pairs_apart_from_proj.txt");
        print(given ? "ATRF2014 to WGS 84 at the caller's epoch" : "ATRF2014 to WGS 84 at the library's epoch", t);
        EXPECT_EQ(t.agreeing, static_cast<int>(points.size())) << "epoch " << epoch << "\n" << t.failures;
    }
}

// PZ-90.11 reaches WGS 84 through PZ-90 only: a transformation between the
// geocentric systems (PZ-90 to PZ-90.11 (1)), then one between the
// geographic ones, world-wide (PZ-90 to WGS 84 (1)) or, in Russia, the more
// accurate (2), as PROJ chains them for the geographic 3D system. Before,
// the pairs were refused.
TEST(GeocentricPairsAgainstProj, PZ9011ChainsThroughPZ90AsProj)
{
    KveTest::ShiftFolder grids;
    std::vector<pair_point> points;
    for (const auto& [from, to] : {std::pair<epsg_code, epsg_code>{7680, 4979}, {4979, 7680}})
        for (const auto& place : {std::array<double, 3>{0.0, 0.0, 120.0}, {100.0, 60.0, 2000.0},
                                  {37.6, 55.75, -35.5}, {-72.0, 36.0, 120.0}, {135.0, 48.5, 2000.0}})
            points.push_back({from, to, place[0], place[1], place[2]});
    // With a geocentric side PROJ takes the world-wide way everywhere:
    // points outside Russia.
    for (const auto& [from, to] : {std::pair<epsg_code, epsg_code>{7679, 4979}, {4978, 7679}, {7680, 4978}})
        for (const auto& place : {std::array<double, 3>{0.0, 0.0, 120.0}, {-72.0, 36.0, 2000.0}})
            points.push_back({from, to, place[0], place[1], place[2]});
    const tally t = check(points, "geocentric_pairs_apart_from_proj.txt");
    print("PZ-90.11 to WGS 84", t);
    EXPECT_EQ(t.agreeing, static_cast<int>(points.size())) << t.failures;
}
