// A manager that has converted points and is then changed, with no rebuild
// asked for, converts through its new set-up on every road (the manager's
// own, the transform's replayed request, a copy), as cct does.

#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/operations/tests/CctGridPoints.h"
#include "geodesy/operations/tests/Ed50Utm31SetUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <string>
#include <vector>

using namespace Kve::geo2;

namespace
{

constexpr double deg = 0.017453292519943295;

// The set-up for cct, ED50 / UTM to WGS 84 geographic, by its parts: a
// height above the vertical datum is the ellipsoidal height less `offset`;
// a local grid point is the grid point less (east, north); `onward` is a
// further shift from WGS 84 to the target datum.
struct Expected
{
    int zone;
    const char* helmert;
    double offset = 0.0;
    double east = 0.0;
    double north = 0.0;
    const char* onward = nullptr;
};

const char* const original_helmert = "+x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2";
const char* const other_helmert = "+x=-87 +y=-98 +z=-121";
// The epoch set-up's shift (1 m a year in x from 2010) at 2020 and at 2030.
const char* const helmert_2020 = "+x=-79.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2";
const char* const helmert_2030 = "+x=-69.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2";

std::string Pipeline(const Expected& e)
{
    char local[128] = "";
    if (e.offset != 0.0 || e.east != 0.0 || e.north != 0.0)
        std::snprintf(local, sizeof local, "+step +proj=affine +xoff=%.3f +yoff=%.3f +zoff=%.3f ", e.east, e.north,
                      e.offset);
    const std::string onward =
        e.onward ? std::string(" +step +proj=helmert ") + e.onward + " +convention=coordinate_frame" : "";
    return std::string("+proj=pipeline ") + local + "+step +inv +proj=utm +ellps=intl +zone=" +
           std::to_string(e.zone) + " +step +proj=cart +ellps=intl +step +proj=helmert " + e.helmert +
           " +convention=coordinate_frame" + onward + " +step +inv +proj=cart +ellps=WGS84";
}

std::vector<std::vector<double>> ByCct(const Expected& e, const std::vector<vertex3d>& points)
{
    return test_cases::ByCct(Pipeline(e), points);
}

// The first point off cct is reported; the rest of the road says nothing new.
void ExpectAsCct(const std::string& what, const std::vector<vertex3d>& got, const std::vector<std::vector<double>>& cct)
{
    ASSERT_EQ(cct.size(), got.size()) << "cct must run (proj-bin)";
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        ASSERT_GE(cct[i].size(), 3u);
        const double dlon = got[i].x / deg - cct[i][0], dlat = got[i].y / deg - cct[i][1], dh = got[i].z - cct[i][2];
        if (std::fabs(dlon) > 1e-9 || std::fabs(dlat) > 1e-9 || std::fabs(dh) > 1e-3 || std::isnan(dlon + dlat + dh))
        {
            ADD_FAILURE() << what << ", point " << i << ": lon " << got[i].x / deg << " lat " << got[i].y / deg
                          << " h " << got[i].z << " against cct " << cct[i][0] << " " << cct[i][1] << " " << cct[i][2];
            return;
        }
    }
}

coordinate_manager WithHeights()
{
    coordinate_manager m = test_cases::Ed50Utm31SetUp();
    m.set_fixed_vertical_offset("ED50", 10.0);
    return m;
}

coordinate_manager WithEpochShift()
{
    coordinate_manager m = test_cases::Ed50Utm31SetUp();
    const helmert_rates rates{{1.0, 0.0, 0.0}, {}, 0.0};
    transformation_matrix_epoch helmert(epoch_types::fixed_epoch, 2010.0, 2020.0, {-89.5, -93.8, -123.1},
                                        {0.0, 0.0, -0.156}, {}, 1.2, rates, unit_of_measure::meter(),
                                        unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                        coordinate_frame_rotation, 1, false);
    m.add_transformation("ED50", "WGS 84", &helmert, true);
    return m;
}

// A site grid that is the UTM grid moved by (east, north).
engineering_grid* SiteGrid(double east, double north)
{
    return new engineering_grid({0.0, 0.0, 0.0}, {0.0, 1000.0, 0.0}, {east, north, 0.0}, {east, north + 1000.0, 0.0});
}

coordinate_manager WithSiteGrid()
{
    coordinate_manager m = test_cases::Ed50Utm31SetUp();
    m.set_local_grid(SiteGrid(-1000.0, 2000.0), false);
    return m;
}

// A second realisation of WGS 84, 10 m off in x, linked to the first.
void AddOnwardDatum(coordinate_manager& m)
{
    geodetic_datum onward;
    make_wgs84_datum(onward);
    onward.set_name("WGS 84 moved");
    m.add_datum(onward);
    transformation_matrix link({10.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0.0, unit_of_measure::meter(),
                               unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                               coordinate_frame_rotation, 1);
    m.add_transformation("WGS 84", "WGS 84 moved", &link, true);
}

map_projection* Utm32()
{
    return new transverse_mercator(test_cases::International1924(), {9 * deg, 0}, {500000, 0}, 0.9996);
}

struct Change
{
    const char* name;
    coordinate_manager (*set_up)();
    coordinate_kind source_kind;
    Expected before;
    std::function<void(coordinate_manager&)> apply;
    Expected after;
    const char* target = "WGS 84"; // converted to after the change
};

std::vector<Change> Changes()
{
    const auto plain = test_cases::Ed50Utm31SetUp;
    const coordinate_kind grid = kinds::projected_metre;
    return {
        {"map projection", plain, grid, {31, original_helmert},
         [](coordinate_manager& m) { m.set_map_projection(Utm32(), false); }, {32, original_helmert}},
        {"UTM zone", plain, grid, {31, original_helmert},
         [](coordinate_manager& m) { m.set_utm_projection(32, true); }, {32, original_helmert}},
        {"projection", plain, grid, {31, original_helmert},
         [](coordinate_manager& m) {
             projection other;
             other.set_map_projection(Utm32(), false);
             m.set_projection(other);
         },
         {32, original_helmert}},
        {"shift", plain, grid, {31, original_helmert},
         [](coordinate_manager& m) {
             transformation_matrix other({-87.0, -98.0, -121.0}, {0.0, 0.0, 0.0}, 0.0, unit_of_measure::meter(),
                                         unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                         coordinate_frame_rotation, 1);
             m.add_transformation("ED50", "WGS 84", &other, true);
         },
         {31, other_helmert}},
        {"epoch", WithEpochShift, grid, {31, helmert_2020}, [](coordinate_manager& m) { m.set_epoch(2030.0); },
         {31, helmert_2030}},
        {"fixed height offset", WithHeights, kinds::projected_vertical, {31, original_helmert, 10.0},
         [](coordinate_manager& m) { m.set_fixed_vertical_offset("ED50", 25.0); }, {31, original_helmert, 25.0}},
        {"vertical datum", WithHeights, kinds::projected_vertical, {31, original_helmert, 10.0},
         [](coordinate_manager& m) {
             vertical_datum other = *m.find_vertical_datum("ED50");
             other.clear_models();
             other.add_fixed_vertical_offset(25.0, "ED50", m.find_datum_index("ED50"));
             m.set_vertical_datum(other);
         },
         {31, original_helmert, 25.0}},
        {"vertical datums cleared", WithHeights, kinds::projected_vertical, {31, original_helmert, 10.0},
         [](coordinate_manager& m) { m.clear_vertical_datums(); }, {31, original_helmert}},
        {"local grid", WithSiteGrid, kinds::engineering_metre, {31, original_helmert, 0.0, -1000.0, 2000.0},
         [](coordinate_manager& m) { m.set_local_grid(SiteGrid(5000.0, -3000.0), false); },
         {31, original_helmert, 0.0, 5000.0, -3000.0}},
        {"engineering datum", WithSiteGrid, kinds::engineering_metre, {31, original_helmert, 0.0, -1000.0, 2000.0},
         [](coordinate_manager& m) {
             engineering_datum other = m.get_engineering_datum();
             other.set_grid(SiteGrid(5000.0, -3000.0), false);
             m.set_engineering_datum(other);
         },
         {31, original_helmert, 0.0, 5000.0, -3000.0}},
        {"datum and shift added", plain, grid, {31, original_helmert}, AddOnwardDatum,
         {31, original_helmert, 0.0, 0.0, 0.0, "+x=10"}, "WGS 84 moved"},
    };
}

// The ways a caller converts with the changed transform.
struct Road
{
    const char* name;
    std::function<vertex3d(coordinate_transform&, const vertex3d&, const Change&)> convert;
};

std::vector<Road> Roads()
{
    return {
        {"manager's road",
         [](coordinate_transform& t, const vertex3d& p, const Change& c) {
             return t.transform_point(p, "ED50", c.source_kind, c.target, kinds::geographic_radian);
         }},
        {"request",
         [](coordinate_transform& t, const vertex3d& p, const Change& c) {
             // A new target needs a request of its own; the old one stays otherwise.
             if (std::string(c.target) != "WGS 84")
                 t.set_systems("ED50", c.source_kind, c.target, kinds::geographic_radian);
             return t.apply(p);
         }},
        {"rebuilt by the caller",
         [](coordinate_transform& t, const vertex3d& p, const Change& c) {
             t.managers().rebuild_all();
             return t.transform_point(p, "ED50", c.source_kind, c.target, kinds::geographic_radian);
         }},
        {"copy",
         [](coordinate_transform& t, const vertex3d& p, const Change& c) {
             coordinate_transform copy(t);
             if (std::string(c.target) != "WGS 84")
                 copy.set_systems("ED50", c.source_kind, c.target, kinds::geographic_radian);
             return copy.apply(p);
         }},
    };
}

} // namespace

// Each change, made on a manager that has converted through every road (its
// request replayed where the steps allow it), then each road on its own (a fresh transform
// per road: the first conversion after the change is the one that counts).
TEST(StaleSetUp, AChangedManagerConvertsAsCctWithoutARebuild)
{
    const std::vector<vertex3d> points = test_cases::Ed50GridPoints();
    for (const Change& change : Changes())
    {
        SCOPED_TRACE(change.name);
        const auto before = ByCct(change.before, points);
        const auto after = ByCct(change.after, points);
        for (const Road& road : Roads())
        {
            SCOPED_TRACE(road.name);
            coordinate_transform t;
            t.add_manager(change.set_up());
            ASSERT_TRUE(t.set_systems("ED50", change.source_kind, "WGS 84", kinds::geographic_radian));
            std::vector<vertex3d> got;
            for (const vertex3d& p : points)
                got.push_back(t.apply(p));
            ExpectAsCct("before, request", got, before);
            got.clear();
            for (const vertex3d& p : points)
                got.push_back(t.transform_point(p, "ED50", change.source_kind, "WGS 84", kinds::geographic_radian));
            ExpectAsCct("before, manager's road", got, before);

            // Last point first: the manager holds its result from before the change.
            change.apply(*t.selected_manager());
            got.assign(points.size(), vertex3d{});
            for (std::size_t i = points.size(); i-- > 0;)
                got[i] = road.convert(t, points[i], change);
            ExpectAsCct("after", got, after);
        }
    }
}

// A projection removed from a manager that has converted grid points, or
// the survey datum (which the projection belongs to) moved to another
// datum: grid points have nothing to be converted with any more, on every
// road (the transform gives its zero point for no data), rather than the
// old projection.
TEST(StaleSetUp, GridPointsWithoutTheirProjectionGiveNoData)
{
    const std::vector<vertex3d> points = test_cases::Ed50GridPoints();
    const std::vector<std::pair<const char*, std::function<void(coordinate_manager&)>>> changes = {
        {"projection removed", [](coordinate_manager& m) { m.reset_projection(); }},
        {"another survey datum", [](coordinate_manager& m) { m.select_datum("WGS 84"); }},
    };
    for (const auto& [name, apply] : changes)
    {
        SCOPED_TRACE(name);
        const Change change{name, test_cases::Ed50Utm31SetUp, kinds::projected_metre, {31, original_helmert}, apply,
                            {31, original_helmert}};
        for (const Road& road : Roads())
        {
            SCOPED_TRACE(road.name);
            coordinate_transform t;
            t.add_manager(test_cases::Ed50Utm31SetUp());
            ASSERT_TRUE(t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian));
            for (const vertex3d& p : points)
                t.apply(p);
            change.apply(*t.selected_manager());
            const vertex3d got = road.convert(t, points.back(), change);
            EXPECT_EQ(got.x, 0.0);
            EXPECT_EQ(got.y, 0.0);
            EXPECT_EQ(got.z, 0.0);
        }
        coordinate_manager m = test_cases::Ed50Utm31SetUp();
        m.build_operations();
        std::uint16_t status = 0;
        m.set_source_at({points[0].x, points[0].y, points[0].z}, 0, kinds::projected_metre);
        m.get_target(1, kinds::geographic_radian, status);
        ASSERT_TRUE(status != 0 && status < 256);
        apply(m);
        try
        {
            m.set_source_at({points[0].x, points[0].y, points[0].z}, 0, kinds::projected_metre);
            m.get_target(1, kinds::geographic_radian, status);
            EXPECT_FALSE(status != 0 && status < 256) << "status " << status;
        }
        catch (const std::exception&)
        {
            // The manager's default policy: the failure thrown.
        }
    }
}

// The grid convergence and point scale factors a built manager holds for a
// point follow a new projection (false easting 400 km instead of 500 km),
// as PROJ's factors of the two projections give them at the grid point.
TEST(StaleSetUp, TheFactorsAtAPointFollowANewProjection)
{
    coordinate_manager m = test_cases::Ed50Utm31SetUp();
    m.build_operations();
    const xyz p{431000.0, 5412000.0, 0.0};
    // pyproj: Proj("+proj=tmerc +lon_0=3 +k=0.9996 +x_0=... +ellps=intl").get_factors at the
    // point's inverse: meridian convergence (radians) and meridional scale.
    EXPECT_NEAR(m.convergence_at(p, kinds::projected_metre), -0.01236339830340173, 1e-9);
    EXPECT_NEAR(m.scale_factors_at(p, kinds::projected_metre).x, 0.9996584838041805, 1e-9);
    m.set_map_projection(
        new transverse_mercator(test_cases::International1924(), {3 * deg, 0}, {400000, 0}, 0.9996), false);
    EXPECT_NEAR(m.convergence_at(p, kinds::projected_metre), 0.005554968057428308, 1e-9);
    EXPECT_NEAR(m.scale_factors_at(p, kinds::projected_metre).x, 0.9996118047618044, 1e-9);
}
