// The projection operation: its correction on the projected side, the
// inputs it accepts, and a missing projection.

#include "geodesy/operations/fixed_shift_operation.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/projection_operation.h"
#include "geodesy/projections/transverse_mercator.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

using namespace Kve::geo2;

namespace
{

constexpr double deg = std::numbers::pi / 180.0;
const datum_ellipsoid international("International 1924", 6378388.0, 297.0);
// The operations below receive its address, so it has to outlive them. It stands after
// international because objects at this level are initialised in the order they are written.
const transverse_mercator utm31(international, {3 * deg, 0}, {500000, 0}, 0.9996);

} // namespace

TEST(ProjectionOperation, CorrectionShiftsTheProjectedSide)
{
    const fixed_shift_operation shift({100.0, -50.0, 0.0}, "ED50", 0);
    projection_operation op(&utm31, &shift);
    op.set_datum_name("ED50");
    op.set_datum_index(0);
    const xyz p{3.5 * deg, 52 * deg, 10.0};
    const vertex3d plain = utm31.apply({p.x, p.y, p.z});
    const coordinate grid = op.apply_forward(coordinate("ED50", 0, 274, p));
    // Forward projects first and then adds the shift in metres, so the result is the plain
    // projection plus 100 in x and minus 50 in y.
    EXPECT_NEAR(grid.point.x, plain.x + 100.0, 1e-9);
    EXPECT_NEAR(grid.point.y, plain.y - 50.0, 1e-9);

    // The clone is taken before release, which leaves op without a projection. That the clone
    // still converts shows it does not depend on op's state.
    std::unique_ptr<operation> copy(op.clone());
    op.release();
    const coordinate back = copy->apply_reverse(coordinate("ED50", 0, 4116, grid.point));
    // 1.6e-11 radians on a radius of 6378388 m is about 0.1 mm on the ground.
    EXPECT_NEAR(back.point.x, p.x, 1.6e-11);
    EXPECT_NEAR(back.point.y, p.y, 1.6e-11);
    EXPECT_THROW(op.apply_forward(coordinate("ED50", 0, 274, p)), invalid_transformation) << "released";
}

TEST(ProjectionOperation, AcceptsAnyGeographicKindOfItsDatum)
{
    projection_operation op(&utm31);
    op.set_datum_name("ED50");
    const xyz p{3.5 * deg, 52 * deg, 10.0};
    // The reference for the accepted rows: 3.5 and 52.0 degrees are the same place as p in
    // radians, so both must give this grid point.
    const xyz expected = op.apply_forward(coordinate("ED50", 274, p)).point;
    op.clear_results();
    const struct
    {
        const char* label;
        coordinate in;
        bool projected;
    } cases[] = {
        {"degrees", coordinate("ED50", 0x0212, {3.5, 52.0, 10.0}), true},
        {"no height", coordinate("ED50", 0x0102, p), true},
        {"geocentric", coordinate("ED50", 4113, {3.9e6, 2.4e5, 5.0e6}), false},
        {"other datum", coordinate("WGS 84", 274, p), false},
    };
    for (const auto& c : cases)
    {
        const coordinate r = op.apply_forward(c.in);
        // Unsuitable input comes back unchanged and without an exception. The last row differs
        // from the reference in its datum name alone, so the name by itself is enough to refuse a
        // point.
        if (c.projected)
        {
            EXPECT_NEAR(r.point.x, expected.x, 1e-6) << c.label;
            EXPECT_NEAR(r.point.y, expected.y, 1e-6) << c.label;
        }
        else
            EXPECT_EQ(r.point, c.in.point) << c.label << ": passed on untouched";
    }
}

TEST(ProjectionOperation, MissingProjectionThrowsBeforeAnyInputCheck)
{
    projection_operation op(nullptr);
    // With a projection set, a geocentric point would be passed on untouched. The exception here
    // shows that the projection is checked first, in both directions.
    EXPECT_THROW(op.apply_forward(coordinate("any", 4113, {1, 2, 3})), invalid_transformation);
    EXPECT_THROW(op.apply_reverse(coordinate("any", 4113, {1, 2, 3})), invalid_transformation);
    op.set_projection(&utm31);
    op.set_datum_name("ED50");
    // Setting a projection later makes the same operation usable; longitude 3 degrees is the
    // central meridian, so x is the false easting.
    EXPECT_NEAR(op.apply_forward(coordinate("ED50", 274, {3 * deg, 0.0, 0.0})).point.x, 500000.0, 1e-6);
}
