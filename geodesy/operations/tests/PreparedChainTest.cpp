// A request's conversion replayed from its learnt steps gives what the
// manager's own road gives, to the bit, in every system pair of a plain
// set-up, with repeated and nearly repeated points; the operations asked
// afterwards know the replayed point; a step that is not a plain transform
// keeps the request on the manager's road; a changed set-up is followed.

#include "geodesy/operations/tests/Ed50Utm31SetUp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Kve::geo2;

namespace
{

constexpr double deg = 0.017453292519943295;

bool SameBits(const vertex3d& a, const xyz& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

std::string Text(const xyz& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.17g, %.17g, %.17g)", p.x, p.y, p.z);
    return text;
}

/// ED50 grid positions; every tenth comes twice, every seventh is followed
/// by one within the source's tolerance of it (the manager then reuses its
/// last result), and the run starts with a repeat.
std::vector<xyz> GridPoints()
{
    std::mt19937 random(80);
    std::uniform_real_distribution<double> east(250000.0, 750000.0), north(4000000.0, 7500000.0), h(-30.0, 300.0);
    std::vector<xyz> points;
    for (int i = 0; i < 3000; ++i)
    {
        const xyz p{east(random), north(random), h(random)};
        points.push_back(p);
        if (i % 10 == 0)
            points.push_back(p);
        if (i % 7 == 0)
            points.push_back({p.x + 3e-5, p.y, p.z});
    }
    return points;
}

/// The point in the request's source system, by the manager's own road.
xyz InSource(coordinate_manager& m, const xyz& grid, std::int32_t datum, coordinate_kind kind)
{
    m.set_source_at(grid, m.datum_index("ED50"), kinds::projected_metre);
    return m.get_target(datum, kind);
}

struct Request
{
    const char* source;
    coordinate_kind source_kind;
    const char* target;
    coordinate_kind target_kind;
    bool replayed;
};

} // namespace

TEST(PreparedChain, ReplaysGiveTheManagersRoadToTheBit)
{
    const Request requests[] = {
        {"ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian, true},
        {"WGS 84", kinds::geographic_radian, "ED50", kinds::projected_metre, true},
        {"ED50", kinds::projected_metre, "WGS 84", kinds::geocentric_metre, true},
        {"WGS 84", kinds::geocentric_metre, "ED50", kinds::geographic_radian, false},
        {"ED50", kinds::geographic_radian, "WGS 84", kinds::projected_metre, true},
        {"ED50", kinds::projected_metre, "ED50", kinds::geographic_radian, true},
        {"ED50", kinds::geocentric_metre, "ED50", kinds::projected_metre, true},
    };
    const std::vector<xyz> grid = GridPoints();
    for (const Request& r : requests)
    {
        SCOPED_TRACE(std::string(r.source) + " " + std::to_string(r.source_kind) + " to " + r.target + " " +
                     std::to_string(r.target_kind));
        coordinate_transform t;
        t.add_manager(test_cases::Ed50Utm31SetUp());
        ASSERT_TRUE(t.set_systems(r.source, r.source_kind, r.target, r.target_kind));
        coordinate_manager road = test_cases::Ed50Utm31SetUp();
        road.ensure_operations();
        const std::int32_t source = road.datum_index(r.source), target = road.datum_index(r.target);
        coordinate_manager inputs = road;
        for (std::size_t i = 0; i < grid.size(); ++i)
        {
            const xyz p = InSource(inputs, grid[i], source, r.source_kind);
            road.set_source_at(p, source, r.source_kind);
            const xyz expected = road.get_target(target, r.target_kind);
            const vertex3d got = t.apply(vertex3d{p.x, p.y, p.z});
            ASSERT_TRUE(SameBits(got, expected))
                << "point " << i << " " << Text(p) << ": " << Text({got.x, got.y, got.z}) << " against "
                << Text(expected);
        }
        EXPECT_EQ(t.selected_manager()->replays(t.forward_request()), r.replayed);
    }
}

TEST(PreparedChain, OperationsAskedAfterAReplayHaveItsPoint)
{
    coordinate_transform t;
    t.add_manager(test_cases::Ed50Utm31SetUp());
    ASSERT_TRUE(t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian));
    coordinate_manager road = test_cases::Ed50Utm31SetUp();
    road.ensure_operations();
    coordinate_manager& m = *t.selected_manager();
    const std::int32_t ed50 = m.datum_index("ED50"), wgs84 = m.datum_index("WGS 84");
    const std::vector<xyz> grid = GridPoints();
    for (std::size_t i = 0; i < 200; ++i)
    {
        const xyz& p = grid[i];
        t.apply(vertex3d{p.x, p.y, p.z});
        // Other systems of the same point, asked of the manager directly.
        road.set_source_at(p, ed50, kinds::projected_metre);
        for (const auto& [datum, kind] : {std::pair{wgs84, kinds::geocentric_metre},
                                          std::pair{ed50, kinds::geographic_radian},
                                          std::pair{wgs84, kinds::projected_metre}})
        {
            const xyz expected = road.get_target(datum, kind);
            const xyz got = m.get_target(datum, kind);
            ASSERT_TRUE(SameBits({got.x, got.y, got.z}, expected))
                << "point " << i << " kind " << kind << ": " << Text(got) << " against " << Text(expected);
        }
    }
    EXPECT_TRUE(m.replays(t.forward_request()));
}

// The operations still hold the last point the manager's road converted:
// a replayed point within their tolerance of it must not find those
// results when the manager is asked for another system of it.
TEST(PreparedChain, AReplayedPointNearTheOperationsLastIsNotTakenForIt)
{
    coordinate_transform t;
    t.add_manager(test_cases::Ed50Utm31SetUp());
    ASSERT_TRUE(t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian));
    coordinate_manager& m = *t.selected_manager();
    const std::int32_t ed50 = m.datum_index("ED50"), wgs84 = m.datum_index("WGS 84");
    const xyz last{431000.0, 5412000.0, 20.0};
    for (const xyz& p : {xyz{300000.0, 4500000.0, 0.0}, xyz{600000.0, 6000000.0, 5.0}, last})
        t.apply(vertex3d{p.x, p.y, p.z});
    ASSERT_TRUE(m.replays(t.forward_request()));
    t.apply(vertex3d{700000.0, 7000000.0, 0.0});
    const xyz near{last.x + 3e-5, last.y - 3e-5, last.z};
    t.apply(vertex3d{near.x, near.y, near.z});
    coordinate_manager road = test_cases::Ed50Utm31SetUp();
    road.ensure_operations();
    road.set_source_at(near, ed50, kinds::projected_metre);
    for (const auto& [datum, kind] : {std::pair{ed50, kinds::geographic_radian}, std::pair{wgs84, kinds::geocentric_metre}})
    {
        const xyz expected = road.get_target(datum, kind);
        const xyz got = m.get_target(datum, kind);
        EXPECT_TRUE(SameBits({got.x, got.y, got.z}, expected)) << kind << ": " << Text(got) << " against " << Text(expected);
    }
}

TEST(PreparedChain, StepsBeyondPlainTransformsStayOnTheManagersRoad)
{
    coordinate_manager set_up = test_cases::Ed50Utm31SetUp();
    set_up.add_fixed_vertical_offset("ED50", 2.0);
    coordinate_transform t;
    t.add_manager(set_up);
    ASSERT_TRUE(t.set_systems("ED50", kinds::projected_vertical, "WGS 84", kinds::geographic_radian));
    coordinate_manager road = set_up;
    road.ensure_operations();
    const std::int32_t ed50 = road.datum_index("ED50"), wgs84 = road.datum_index("WGS 84");
    const std::vector<xyz> grid = GridPoints();
    for (std::size_t i = 0; i < 100; ++i)
    {
        road.set_source_at(grid[i], ed50, kinds::projected_vertical);
        const xyz expected = road.get_target(wgs84, kinds::geographic_radian);
        ASSERT_TRUE(SameBits(t.apply(vertex3d{grid[i].x, grid[i].y, grid[i].z}), expected)) << i;
    }
    EXPECT_FALSE(t.selected_manager()->replays(t.forward_request())) << "a vertical datum's step";
}

TEST(PreparedChain, AChangedSetUpIsFollowed)
{
    coordinate_transform t;
    t.add_manager(test_cases::Ed50Utm31SetUp());
    ASSERT_TRUE(t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian));
    const vertex3d p{431000.0, 5412000.0, 20.0};
    for (int i = 0; i < 10; ++i)
        t.apply(vertex3d{p.x + i, p.y, p.z});
    ASSERT_TRUE(t.selected_manager()->replays(t.forward_request()));
    const vertex3d before = t.apply(p);

    // Another shift between the two datums and another ellipsoid for ED50,
    // as a set-up editor would change them (the datum's operations are
    // built anew), and the manager brought up to date. A copy of the
    // changed transform makes its operations from the changed definitions:
    // the replay must give its road's values to the bit.
    transformation_matrix other({-87.0, -98.0, -121.0}, {0.0, 0.0, 0.0}, 0.0, unit_of_measure::meter(),
                                unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                coordinate_frame_rotation, 1);
    const geodetic_datum bessel("ED50", datum_ellipsoid("Bessel 1841", 6377397.155, 299.1528128), datum_meridian());
    t.selected_manager()->add_transformation("ED50", "WGS 84", &other, true);
    t.selected_manager()->replace_datum("ED50", bessel);
    t.managers().rebuild_all();
    coordinate_transform road(t);
    for (int i = 0; i < 10; ++i)
    {
        const vertex3d q{p.x + 1000.0 * i, p.y, p.z};
        const vertex3d got = t.apply(q);
        const vertex3d expected =
            road.transform_point(q, "ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian);
        if (i == 0)
        {
            EXPECT_GT(std::fabs(got.y - before.y), 1e-6) << "the change moves the point";
        }
        ASSERT_TRUE(SameBits(got, {expected.x, expected.y, expected.z}))
            << i << " " << Text({got.x, got.y, got.z}) << " against " << Text({expected.x, expected.y, expected.z});
    }
    EXPECT_TRUE(t.selected_manager()->replays(t.forward_request())) << "learnt again";
}
