// A manager changed after it has converted points (its survey datum replaced,
// its shift to WGS 84 replaced, its projection replaced) converts as a manager set up that way from
// the start, and as cct does with the same ellipsoid and shift.

#include "geodesy/operations/tests/CctGridPoints.h"
#include "geodesy/operations/tests/Ed50Utm31SetUp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Kve::geo2;

namespace
{

// Radians in one degree. Projection origins are multiplied by it, and the manager's geographic
// results are divided by it to meet cct's degrees.
constexpr double deg = 0.017453292519943295;

// Same axes as PROJ's +ellps=bessel, so a difference from cct cannot come from the figure of the
// earth.
const datum_ellipsoid& Bessel()
{
    static const datum_ellipsoid bessel("Bessel 1841", 6377397.155, 299.1528128);
    return bessel;
}

// Must say the same as other_helmert below. Its rotations are zero, so the rotation convention has
// no effect on the result.
transformation_matrix OtherShift()
{
    return transformation_matrix({-87.0, -98.0, -121.0}, {0.0, 0.0, 0.0}, 0.0, unit_of_measure::meter(),
                                 unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                 coordinate_frame_rotation, 1);
}

// The changed set-up for cct, ED50 / UTM to WGS 84 geographic, by its parts.
struct Expected
{
    // Zone 32 has its central meridian at 6 * 32 - 183 = 9 degrees, the origin the projection case
    // gives to its new projection.
    int zone;
    const char* ellipsoid;
    const char* helmert;
};

// Has to describe the shift in Ed50Utm31SetUp, or the comparisons made before any change already
// fail.
const char* const original_helmert = "+x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2";
const char* const other_helmert = "+x=-87 +y=-98 +z=-121";

// Undoes the UTM grid, goes to geocentric coordinates, shifts, and comes back to geographic on WGS
// 84. The ellipsoid enters twice, in the utm and the cart step, so a datum replaced by Bessel is
// expected to change the figure under the projection as well as under the shift.
std::string Pipeline(const Expected& e)
{
    const std::string ellps = std::string("+ellps=") + e.ellipsoid;
    return "+proj=pipeline +step +inv +proj=utm +zone=" + std::to_string(e.zone) + " " + ellps +
           " +step +proj=cart " + ellps + " +step +proj=helmert " + e.helmert +
           " +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84";
}

// An edit to a working manager, with the whole pipeline that holds afterwards rather than just the
// part that changed.
struct Change
{
    const char* name;
    std::function<void(coordinate_manager&)> apply;
    Expected cct;
};

// The name stays ED50, so the shift and the requests that go by name still refer to this datum.
void ReplaceByBessel(coordinate_manager& m)
{
    m.replace_datum("ED50", geodetic_datum("ED50", Bessel(), datum_meridian()));
}

// The matrix is a local that ends with this function while the manager goes on converting, so the
// last argument is true; the projection case passes a new object with false.
void ReplaceShift(coordinate_manager& m)
{
    transformation_matrix other = OtherShift();
    m.add_transformation("ED50", "WGS 84", &other, true);
}

// The two double changes expect the same pipeline, so the order of the edits must not matter.
std::vector<Change> Changes()
{
    return {
        {"datum", ReplaceByBessel, {31, "bessel", original_helmert}},
        {"shift", ReplaceShift, {31, "intl", other_helmert}},
        {"shift then datum",
         [](coordinate_manager& m) {
             ReplaceShift(m);
             ReplaceByBessel(m);
         },
         {31, "bessel", other_helmert}},
        {"datum then shift",
         [](coordinate_manager& m) {
             ReplaceByBessel(m);
             ReplaceShift(m);
         },
         {31, "bessel", other_helmert}},
        {"projection",
         [](coordinate_manager& m) {
             m.set_map_projection(new transverse_mercator(test_cases::International1924(), {9 * deg, 0},
                                                          {500000, 0}, 0.9996),
                                  false);
         },
         {32, "intl", original_helmert}},
    };
}

void ExpectAsCct(const std::string& what, const std::vector<vertex3d>& got, const std::vector<std::vector<double>>& cct)
{
    ASSERT_EQ(cct.size(), got.size()) << "cct must run (proj-bin)";
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        ASSERT_GE(cct[i].size(), 3u);
        EXPECT_NEAR(got[i].x / deg, cct[i][0], 1e-9) << what << " point " << i;
        EXPECT_NEAR(got[i].y / deg, cct[i][1], 1e-9) << what << " point " << i;
        EXPECT_NEAR(got[i].z, cct[i][2], 1e-3) << what << " point " << i;
    }
}

// Names both systems for each point, so it does not depend on set_systems.
std::vector<vertex3d> ByRoad(coordinate_transform& t, const std::vector<vertex3d>& points)
{
    std::vector<vertex3d> out;
    for (const vertex3d& p : points)
        out.push_back(t.transform_point(p, "ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian));
    return out;
}

// Names no systems: apply works from those given to set_systems, which must have been called
// before.
std::vector<vertex3d> ByRequest(const coordinate_transform& t, const std::vector<vertex3d>& points)
{
    std::vector<vertex3d> out;
    for (const vertex3d& p : points)
        out.push_back(t.apply(p));
    return out;
}

} // namespace

// Each change a set-up editor makes to a manager that has already converted,
// with the manager rebuilt, against cct: on the manager's own road, through
// the transform's request, and on a copy of the changed transform.
TEST(ChangedDatum, ARebuiltManagerConvertsAsCct)
{
    const std::vector<vertex3d> points = test_cases::Ed50GridPoints();
    // Computed once, because each change starts from the same fresh set-up.
    const auto before = test_cases::ByCct(Pipeline({31, "intl", original_helmert}), points);
    for (const Change& change : Changes())
    {
        SCOPED_TRACE(change.name);
        // A new transform for each change keeps one edit from carrying over into the next.
        coordinate_transform t;
        t.add_manager(test_cases::Ed50Utm31SetUp());
        ASSERT_TRUE(t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian));
        // Converting both ways before the edit matters: anything kept from these runs would show
        // up as a stale result afterwards.
        ExpectAsCct("before, request", ByRequest(t, points), before);
        ExpectAsCct("before, road", ByRoad(t, points), before);

        change.apply(*t.selected_manager());
        // Comes after the edit and before the next conversion, so the results below are those of a
        // rebuilt manager.
        t.managers().rebuild_all();
        const auto after = test_cases::ByCct(Pipeline(change.cct), points);
        ExpectAsCct("after, road", ByRoad(t, points), after);
        // set_systems is not called again, so the request made before the edit has to follow the
        // rebuilt manager.
        ExpectAsCct("after, request", ByRequest(t, points), after);
        // Copied after the edit, so the copy must carry the changed set-up and not the one first
        // added.
        coordinate_transform copy(t);
        ExpectAsCct("after, copy's road", ByRoad(copy, points), after);
    }
}
