// The projected system of a set-up: ownership of its map projection and
// correction grid, and the operation it builds.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation.h"
#include "geodesy/operations/projection.h"
#include "geodesy/operations/projection_operation.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

using namespace Kve::geo2;

namespace
{

constexpr double deg = std::numbers::pi / 180.0;

// The caller gets a new object and must hand it on with the clone flag false, or nothing deletes
// it. Angles are in radians, hence 3 * deg for the central meridian.
transverse_mercator* Utm31()
{
    return new transverse_mercator(datum_ellipsoid(), {3 * deg, 0}, {500000, 0}, 0.9996);
}

} // namespace

TEST(ProjectionHolder, EmptyBuildsNothing)
{
    // A name alone is nothing to build from: with neither projection nor grid, both ways of asking
    // for an operation give null, which a caller has to check for.
    projection empty("nothing");
    EXPECT_EQ(empty.operation_kind(), operation_kinds::null_operation);
    EXPECT_EQ(empty.create_operation(), nullptr);
    EXPECT_EQ(empty.get_operation(), nullptr);
}

TEST(ProjectionHolder, SettersTakeOverOrClone)
{
    projection p("UTM");
    transverse_mercator* held = Utm31();
    // With false the holder takes the pointer itself and deletes it later, so the test must not
    // delete held.
    p.set_map_projection(held, false);
    EXPECT_EQ(p.map_transform(), held);
    EXPECT_EQ(p.operation_kind(), operation_kinds::map_projection);
    // The setter has to recognise its own object here: deleting the old one before storing the new
    // would leave it with a freed pointer.
    p.set_map_projection(held, false);
    EXPECT_EQ(p.map_transform(), held) << "the held object handed again changes nothing";
    p.set_map_projection(held, true);
    ASSERT_NE(p.map_transform(), nullptr);
    // held is freed by now, so only its address is compared. The clone was made while the old
    // object still existed, which is why the two addresses must differ.
    EXPECT_NE(p.map_transform(), held) << "a clone of itself, made before the old one went";
    EXPECT_NEAR(p.map_transform()->get_origin().first, 3 * deg, 1e-15);

    auto* grid = new shift_grid();
    p.set_correction_grid(grid, false);
    EXPECT_EQ(p.correction_grid(), grid);
    p.set_correction_grid(grid, true);
    EXPECT_NE(p.correction_grid(), grid);
    p.set_correction_grid(nullptr, false);
    EXPECT_EQ(p.correction_grid(), nullptr) << "null deletes the held grid";
    p.set_map_projection(nullptr, true);
    EXPECT_EQ(p.map_transform(), nullptr);
}

// The copy owns its own clones: the source going away leaves it usable
// (the sanitizer run catches a shared pointer).
TEST(ProjectionHolder, CopiesOwnTheirClones)
{
    auto source = std::make_unique<projection>("UTM");
    source->set_map_projection(Utm31(), false);
    source->set_correction_grid(new shift_grid(), false);
    projection copy(*source);
    projection assigned;
    assigned = *source;
    source.reset();
    for (const projection* p : {&copy, &assigned})
    {
        ASSERT_NE(p->map_transform(), nullptr);
        ASSERT_NE(p->correction_grid(), nullptr);
        EXPECT_EQ(p->name(), "UTM");
        // On the central meridian the easting equals the false easting at any latitude, so 3
        // degrees east must give 500000 for both copies.
        const vertex3d grid = p->map_transform()->apply({3 * deg, 52 * deg, 0});
        EXPECT_NEAR(grid.x, 500000.0, 1e-6);
        // create_operation leaves its result to the caller to delete, unlike get_operation, whose
        // result stays with the holder.
        std::unique_ptr<operation> op(p->create_operation());
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->kind, operation_kinds::map_projection);
    }
}

TEST(ProjectionHolder, SwapExchangesEverything)
{
    projection a("UTM");
    transverse_mercator* map = Utm31();
    a.set_map_projection(map, false);
    // Built before the swap so that a has a cached operation to give away. b is never asked for
    // one, so a must end with a null cache.
    operation* built = a.get_operation();
    ASSERT_NE(built, nullptr);
    projection b("grid only");
    auto* grid = new shift_grid();
    b.set_correction_grid(grid, false);
    a.swap(b);
    EXPECT_EQ(a.name(), "grid only");
    EXPECT_EQ(a.map_transform(), nullptr);
    EXPECT_EQ(a.correction_grid(), grid);
    EXPECT_EQ(a.cached_operation(), nullptr);
    EXPECT_EQ(b.name(), "UTM");
    EXPECT_EQ(b.map_transform(), map);
    EXPECT_EQ(b.correction_grid(), nullptr);
    EXPECT_EQ(b.cached_operation(), built);
    // Swapping with itself must not lose or delete what is held.
    b.swap(b);
    EXPECT_EQ(b.map_transform(), map);
}

// A correction grid makes the grid's operation the projection operation's
// correction; the manager binds both to the survey datum.
TEST(ProjectionHolder, CorrectionGridBecomesTheCorrection)
{
    projection p("UTM");
    p.set_map_projection(Utm31(), false);
    const shift_ntv2 grid("BETA2007.gsb");
    // false makes the holder delete what it is given, so it gets a copy of the local grid; the
    // manager below gets another.
    p.set_correction_grid(new shift_ntv2(grid), false);
    std::unique_ptr<operation> op(p.create_operation());
    const auto* corrected = dynamic_cast<const projection_operation*>(op.get());
    ASSERT_NE(corrected, nullptr);
    ASSERT_NE(corrected->correction(), nullptr);
    EXPECT_EQ(corrected->correction()->kind, operation_kinds::grid_position);

    p.set_correction_grid(new shift_grid(), false);
    op.reset(p.create_operation());
    // The reset destroyed the operation that corrected pointed at, so the cast has to be done
    // again.
    corrected = dynamic_cast<const projection_operation*>(op.get());
    ASSERT_NE(corrected, nullptr);
    EXPECT_EQ(corrected->correction(), nullptr) << "a grid that makes no operation: no correction";

    coordinate_manager m;
    // The first datum added has index 0, which the look-up and the correction's source below rely
    // on.
    m.add_datum_and_select(geodetic_datum("ED50", datum_ellipsoid::international_1924(), datum_meridian()));
    m.set_utm_projection(31, true);
    m.set_projection_grid(new shift_ntv2(grid), false);
    m.build_operations();
    const auto* built = dynamic_cast<const projection_operation*>(
        m.find_datum_operation(operation_kinds::map_projection, 0));
    // The cast gives null both when no operation is found and when it is of another type, so this
    // one check covers both.
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->correction(), nullptr);
    EXPECT_EQ(built->correction()->source.name, "ED50");
    EXPECT_EQ(built->correction()->source.datum, 0);
}
