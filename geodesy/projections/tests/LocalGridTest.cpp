// Local and engineering grids and the engineering datum operation.

#include "geodesy/projections/engineering_datum_operation.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/local_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Kve::geo2;

namespace
{

// Sends points between a global grid and a local one, either directly through the grid transforms
// or through an operation that also relabels the kind of the coordinate. Forward runs from global
// to local: subtract the global origin, scale, turn, add the local origin; the reverse undoes
// this. The expected points are small enough to work out by hand.
constexpr double pi = std::numbers::pi;

// The limit applies to each axis separately, and a tolerance of 0.0 asks for equality.
void ExpectNear(const vertex3d& a, const vertex3d& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(EngineeringGrid, TwoCommonPoints)
{
    // The local pair comes first, then the same two points in the global grid. They lie 100 apart
    // locally and 200 globally, so the scale is 0.5, and heights 1 against 2 give 0.5 too. (500,
    // 800, 12) becomes (0, 200, 2) from the origin, (0, 100, 1) scaled, and (100, 0, 1) after a
    // turn of -90 degrees.
    const engineering_grid grid({0, 0, 0}, {100, 0, 1}, {500, 600, 10}, {500, 800, 12});
    EXPECT_NEAR(grid.get_scale_factors()[0], 0.5, 1e-15);
    EXPECT_NEAR(grid.get_scale_factors()[2], 0.5, 1e-15);
    EXPECT_NEAR(grid.get_value(37), -pi / 2, 1e-15);
    ExpectNear(grid.apply({500, 800, 12}), {100, 0, 1});
    ExpectNear(grid.apply({500, 600, 10}), {0, 0, 0});
    std::unique_ptr<transform> reverse(grid.create_inverse());
    EXPECT_EQ(reverse->tag(), make_tag("reng"));
    EXPECT_EQ(reverse->method_code(), -9621);
    EXPECT_EQ(reverse->input_kind(), kind_engineering_grid);
    ExpectNear(reverse->apply({100, 0, 1}), {500, 800, 12});
    for (const vertex3d p : {vertex3d{123.4, -55.5, 7.0}, vertex3d{-1000, 2000, -3}})
        ExpectNear(reverse->apply(grid.apply(p)), p);
    std::unique_ptr<transform> again(reverse->create_inverse());
    ExpectNear(again->apply({500, 800, 12}), {100, 0, 1});
    std::unique_ptr<transform> copy(grid.clone());
    ExpectNear(copy->apply({500, 800, 12}), {100, 0, 1});
    EXPECT_EQ(grid.name(), "Engineering Grid");
}

TEST(EngineeringGrid, DefaultIsIdentityAndZeroScalesTakeDefaults)
{
    const engineering_grid empty;
    ExpectNear(empty.apply({1, 2, 3}), {1, 2, 3}, 0.0);
    const reverse_engineering_grid emptyReverse(empty);
    ExpectNear(emptyReverse.apply({1, 2, 3}), {1, 2, 3}, 0.0);

    engineering_grid scaled;
    // A zero takes a default: y follows the x factor of 2, and z stays at 1, which is why the
    // height of 5 is unchanged.
    scaled.set_scale_factors({2.0, 0.0, 0.0}, true);
    ExpectNear(scaled.apply({1, 1, 5}), {2, 2, 5});
    const reverse_engineering_grid back(scaled);
    ExpectNear(back.apply({2, 2, 5}), {1, 1, 5});
}

TEST(EngineeringGrid, PointAndAzimuths)
{
    // Local axes turned 30 degrees from grid north; local unit 2 grid units.
    const engineering_grid grid({1000, 2000, 0}, {400000, 6000000, 0}, {2, 2, 1}, {1, 1, 1}, 0.0, pi / 6);
    // A global step along azimuth 30 degrees runs along the local y axis.
    const vertex3d step = grid.apply({400000 + 10 * std::sin(pi / 6), 6000000 + 10 * std::cos(pi / 6), 0});
    // Ten grid units make 20 local ones, all along the local y axis, so 2000 becomes 2020 and x
    // stays at 1000.
    ExpectNear(step, {1000, 2020, 0});
    std::unique_ptr<transform> reverse(grid.create_inverse());
    // Near 6000000 neighbouring doubles are about 9.3e-10 apart, so the usual limit of 1e-9 would
    // leave room for hardly one rounding.
    ExpectNear(reverse->apply(step), {400000 + 10 * std::sin(pi / 6), 6000000 + 10 * std::cos(pi / 6), 0}, 1e-8);
}

TEST(LocalGrid, QuarterTurnAndOrigins)
{
    const local_grid turned({0, 0, 0}, 1.0, pi / 2);
    // A positive angle turns anticlockwise. The cosine of pi / 2 isn't exactly 0 in doubles, hence
    // the small tolerance.
    ExpectNear(turned.apply({1, 0, 0}), {0, 1, 0}, 1e-15);
    std::unique_ptr<transform> reverse(turned.create_inverse());
    ExpectNear(reverse->apply({0, 1, 0}), {1, 0, 0}, 1e-15);
    EXPECT_EQ(turned.tag(), make_tag("floc"));
    EXPECT_EQ(reverse->tag(), make_tag("rloc"));
    EXPECT_EQ(turned.name(), "Local Grid");
    const local_grid scaled({100, 200, 10}, {2.0, 0.0, 0.0}, 0.0);
    ExpectNear(scaled.apply({101, 201, 11}), {2, 2, 1});
}

TEST(EngineeringDatumOperation, KindsAndTransform)
{
    const engineering_grid grid({0, 0, 0}, {100, 0, 1}, {500, 600, 10}, {500, 800, 12});
    engineering_datum_operation op(&grid);
    const coordinate input("", kinds::projected_metre, xyz{500, 800, 12});
    const coordinate local = op.apply_forward(input);
    EXPECT_EQ(local.kind, 4124);
    EXPECT_NEAR(local.point.x, 100, 1e-9);
    EXPECT_NEAR(local.point.z, 1, 1e-9);
    const coordinate back = op.apply_reverse(local);
    EXPECT_EQ(back.kind, 4116);
    EXPECT_NEAR(back.point.y, 800, 1e-9);

    // Without a grid the point passes through unchanged, but it still receives the local kind.
    engineering_datum_operation none(nullptr);
    const coordinate passed = none.apply_forward(input);
    EXPECT_EQ(passed.kind, 4124);
    EXPECT_EQ(passed.point.x, 500);
    std::unique_ptr<operation> copy(op.clone());
    EXPECT_NEAR(copy->apply_forward(input).point.x, 100, 1e-9);
}

} // namespace
