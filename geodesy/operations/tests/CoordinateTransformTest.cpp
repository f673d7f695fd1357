// The coordinate transform over its owned set-ups: states before and after
// set-up, copies, unit words, and ED50 / UTM 31N to WGS 84 against cct.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/tests/Ed50Utm31SetUp.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/transverse_mercator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <numbers>
#include <random>

using namespace Kve::geo2;

namespace
{

// Radians per degree; dividing a result in radians by it gives the degrees that cct prints.
constexpr double deg = std::numbers::pi / 180.0;
coordinate_manager Ed50SetUp() { return test_cases::Ed50Utm31SetUp(); }

} // namespace

TEST(CoordinateTransform, StatesBeforeAndAfterSetUp)
{
    coordinate_transform t;
    EXPECT_FALSE(t.is_usable());
    const vertex3d p{400000.0, 5700000.0, 12.0};
    // Without a manager apply returns the zero point, not its input, so a caller has to ask
    // is_usable to tell a failure from a real result.
    const vertex3d zero = t.apply(p);
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    EXPECT_EQ(zero.z, 0.0);
    EXPECT_FALSE(t.set_grid_to_wgs84_geographic()) << "no manager";
    // The identity needs no manager, which is why it succeeds where the grid set-up above fails.
    EXPECT_TRUE(t.reset_to_identity());
    const vertex3d same = t.apply(p);
    EXPECT_EQ(same.x, p.x);
    EXPECT_EQ(same.z, p.z);
    EXPECT_EQ(t.tag(), 0x63747266u);
    EXPECT_EQ(t.select_manager(0), -1);
}

TEST(CoordinateTransform, CopyKeepsTheSelectedManager)
{
    coordinate_transform t;
    const coordinate_manager m = Ed50SetUp();
    // Each add returns the index of the new manager and leaves that one selected, so three adds
    // end with index 2.
    EXPECT_EQ(t.add_manager(m), 0);
    EXPECT_EQ(t.add_manager(m), 1);
    EXPECT_EQ(t.add_manager(m), 2);
    ASSERT_TRUE(t.set_grid_to_wgs84_geographic());
    coordinate_transform copy(t);
    EXPECT_EQ(copy.selected_index(), 2);
    // The selected manager of a copy must lie in the copy's own list; a pointer taken over from
    // the original would dangle once that is destroyed or reset.
    EXPECT_EQ(copy.selected_manager(), copy.managers().get_manager(2));
    coordinate_transform assigned;
    assigned = t;
    EXPECT_EQ(assigned.selected_index(), 2);
    const vertex3d a = t.apply({400000.0, 5700000.0, 0.0});
    const vertex3d b = copy.apply({400000.0, 5700000.0, 0.0});
    EXPECT_EQ(a.x, b.x);
    EXPECT_NEAR(a.y, 51.43, 0.1) << "degrees";
    // The caller owns the returned inverse, so it goes straight into a unique_ptr.
    std::unique_ptr<coordinate_transform> inverse(t.create_inverse());
    const vertex3d back = inverse->apply(a);
    // The Helmert's reverse is EPSG's (the transposed rotations), not the
    // exact inverse: the round trip closes to the rotations squared, microns here.
    EXPECT_NEAR(back.x, 400000.0, 1e-5);
    EXPECT_NEAR(back.y, 5700000.0, 1e-5);
    EXPECT_EQ(t.restart_from_first_manager(), 3);
    t.reset_all();
    EXPECT_EQ(t.selected_index(), -1);
    EXPECT_FALSE(t.is_usable());
}

TEST(CoordinateTransform, SystemsByNameAndTheManagerList)
{
    coordinate_transform t;
    const vertex3d p{400000.0, 5700000.0, 12.0};
    EXPECT_EQ(t.transform_point(p, "ED50", 0x1014, "ED50", 0x1014).x, 0.0) << "no manager";
    const coordinate_manager m = Ed50SetUp();
    t.add_manager(m);
    const vertex3d same = t.transform_point(p, "Nowhere", 0x1014, "Nowhere", 0x1014);
    EXPECT_EQ(same.x, p.x) << "equal names and kinds pass the point";
    const vertex3d geographic = t.transform_point(p, "ED50", 0x1014, "ED50", 0x0212);
    // Easting 400000 is 100 km west of the 3 degree meridian. Near 51.4 degrees north a degree of
    // longitude is about 69.5 km, so the longitude is about 3 - 1.44 = 1.56.
    EXPECT_NEAR(geographic.x, 1.57, 0.05) << "equal names, other kind: converted";

    // Empty names: WGS 84 to the survey datum; an unknown name is the survey datum.
    ASSERT_TRUE(t.set_systems("", 0x0212, "", 0x1014));
    EXPECT_EQ(t.forward_request().source.datum, t.selected_manager()->wgs84_datum_index(true));
    EXPECT_EQ(t.forward_request().target.datum, t.selected_manager()->current_datum_index());
    ASSERT_TRUE(t.set_systems("Unknown", 0x0212, "WGS 84", 0x0212));
    EXPECT_EQ(t.forward_request().source.datum, t.selected_manager()->current_datum_index());
    EXPECT_NEAR(t.transform_point_target(t.apply({3.0, 52.0, 0.0})).y, 52.0, 1e-9) << "there and back";

    coordinate_transform three;
    for (int i = 0; i < 3; ++i)
        three.add_manager(m);
    coordinate_transform two;
    two.add_manager(m);
    two.add_manager(m);
    // Assigning a shorter list over a longer one has to drop the third manager and take the
    // selection along: the old index 2 would point past the end of two managers.
    three = two;
    EXPECT_EQ(three.managers().count(), 2);
    EXPECT_EQ(three.selected_index(), 1);

    transform_manager list;
    // An empty list does not count as prepared, although no manager in it is unprepared.
    EXPECT_FALSE(list.all_prepared()) << "empty";
    list.add_manager(coordinate_manager());
    EXPECT_FALSE(list.all_prepared()) << "one never prepared";
    EXPECT_EQ(list.get_manager(1), nullptr);
    EXPECT_EQ(list.get_manager(-1), nullptr);
}

TEST(CoordinateTransform, UnitWords)
{
    coordinate_transform t;
    t.add_manager(Ed50SetUp());
    ASSERT_TRUE(t.set_systems("ED50", 0x1014, "WGS 84", 0x0212));
    // The unit words are bits of the two kinds: 0x0212 & 0x0F00 gives 0x0200 for the angles and
    // 0x1014 & 0xF000 gives 0x1000 for the lengths.
    EXPECT_EQ(t.angular_units(), 0x0200);
    EXPECT_EQ(t.linear_units(), 0x1000);
    t.set_linear_units(0x2000);
    EXPECT_EQ(t.linear_units(), 0x2000);
    // The same place given in feet: dividing by 0.3048 here must cancel the factor applied for
    // unit 0x2000. The 1e-10 degrees allowed are about 0.01 mm on the ground.
    const vertex3d feet = t.apply({400000.0 / 0.3048, 5700000.0 / 0.3048, 0.0});
    t.set_linear_units(0x1000);
    const vertex3d metres = t.apply({400000.0, 5700000.0, 0.0});
    EXPECT_NEAR(feet.x, metres.x, 1e-10);
    EXPECT_NEAR(feet.y, metres.y, 1e-10);
    // The reverse request has to read what the forward one writes, or a point could not be sent
    // back unconverted.
    EXPECT_EQ(t.reverse_request().input_units, t.forward_request().output_units);
}

// 10 000 random ED50 / UTM 31N points to WGS 84 / UTM 31N against cct.
TEST(CoordinateTransform, Ed50UtmToWgs84UtmAgainstCct)
{
    coordinate_manager m = Ed50SetUp();
    coordinate_transform t;
    t.add_manager(m);
    ASSERT_TRUE(t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian));
    // A fixed seed draws the same points on each run, so a failing index can be looked up again.
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> east(250000.0, 750000.0), north(4000000.0, 7500000.0), h(-30.0, 300.0);
    std::vector<vertex3d> points;
    std::vector<std::string> lines;
    for (int i = 0; i < 10000; ++i)
    {
        // Braces evaluate their elements from left to right, which fixes the order of the three
        // draws.
        points.push_back({east(random), north(random), h(random)});
        char line[128];
        // Six decimals round by at most half a micrometre, around 1e-11 degrees, far below the
        // 1e-9 compared later.
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f", points.back().x, points.back().y, points.back().z);
        lines.push_back(line);
    }
    // The pipeline undoes the projection, goes to geocentric, shifts and returns to geographic.
    // Leaving out +exact selects the small-angle Helmert, the form the set-up asks for with its
    // last argument 1.
    const auto out = RunTool("cct -d 12 +proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart "
                             "+ellps=intl +step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2 "
                             "+convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84",
                             lines);
    // Stops the test before out is indexed, since a tool that did not run yields too few lines.
    ASSERT_EQ(out.size(), points.size()) << "cct must run (proj-bin)";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto reference = Numbers(out[i]);
        ASSERT_GE(reference.size(), 3u) << out[i];
        const vertex3d r = t.apply(points[i]);
        // The target kind is in radians, hence the division; 1e-9 degrees is about 0.1 mm.
        ASSERT_NEAR(r.x / deg, reference[0], 1e-9) << i;
        ASSERT_NEAR(r.y / deg, reference[1], 1e-9) << i;
        ASSERT_NEAR(r.z, reference[2], 1e-3) << i;
    }
}
