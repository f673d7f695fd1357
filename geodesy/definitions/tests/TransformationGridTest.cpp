// Grid transformations: the shift items they hold, the factories, method
// codes and the operations they build.

#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/operations/transformation_grid_operation.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kve::geo2;

TEST(TransformationGrid, WithoutShiftIsIdentity)
{
    // Without a shift item there is no operation to build, but the point transform still exists as
    // an identity.
    transformation_grid none(3);
    EXPECT_TRUE(none.is_identity());
    EXPECT_EQ(none.get_type(), 0);
    EXPECT_EQ(none.create_operation(), nullptr);
    std::unique_ptr<transform> t(none.create_transform());
    EXPECT_EQ(t->tag(), make_tag("iden"));
}

TEST(TransformationGrid, ShiftItemsAndFactories)
{
    const shift_ntv2 ntv2("ntv2_0");
    transformation_grid grid(13, &ntv2);
    ASSERT_NE(grid.get_shift(), nullptr);
    // typeid compares the exact dynamic type, so this shows that the definition holds a plain
    // shift_grid and not the shift_ntv2 passed in. The bare name "ntv2_0" has gained its .gsb
    // ending.
    EXPECT_EQ(typeid(*grid.get_shift()), typeid(shift_grid));
    EXPECT_EQ(grid.get_shift()->file_format, 6);
    EXPECT_EQ(grid.get_shift()->coordinate_kind, 530);
    EXPECT_EQ(grid.get_shift()->first_file, "ntv2_0.gsb");
    EXPECT_EQ(grid.coordinate_kind(), 530);
    EXPECT_EQ(grid.get_method_code(), 9615);
    EXPECT_EQ(grid.get_method_name(), "NTv2");
    EXPECT_EQ(grid.get_type(), 6);
    // The shift needs its grid files, so this definition offers no point transform; the work
    // belongs to an operation.
    EXPECT_EQ(grid.create_transform(), nullptr);
    // Passing the definition its own item must not release that item before it has been taken
    // over.
    grid.set_shift(grid.get_shift());
    EXPECT_NE(grid.get_shift(), nullptr);
    // Clearing the shift leaves the coordinate kind at 530.
    grid.set_shift(nullptr);
    EXPECT_EQ(grid.get_shift(), nullptr);
    EXPECT_EQ(grid.coordinate_kind(), 530);

    std::unique_ptr<transformation_grid> kept(make_ntv2_transformation("BETA2007.GSB"));
    EXPECT_EQ(kept->get_shift()->first_file, "BETA2007.GSB");
    EXPECT_EQ(make_ntv2_transformation(""), nullptr);

    // The variant follows from the file name: WOHPGN gives 2, conus gives 1. A name without ending
    // gets .los for the first file and .las for the second. The factor -1/3600 turns seconds into
    // degrees and flips the sign.
    std::unique_ptr<transformation_grid> hpgn(make_nadcon_transformation("/grids/WOHPGN"));
    EXPECT_EQ(hpgn->method_variant(), 2);
    EXPECT_EQ(hpgn->get_shift()->first_file, "/grids/WOHPGN.los");
    EXPECT_EQ(hpgn->get_shift()->second_file, "/grids/WOHPGN.las");
    EXPECT_EQ(hpgn->get_shift()->scale[1], -1.0 / 3600.0);
    std::unique_ptr<transformation_grid> conus(make_nadcon_transformation("conus.LOS"));
    EXPECT_EQ(conus->method_variant(), 1);
    EXPECT_EQ(conus->get_shift()->first_file, "conus.LOS");
    EXPECT_EQ(conus->get_shift()->second_file, "conus.LOS.las");
    EXPECT_EQ(make_nadcon_transformation(""), nullptr);

    EXPECT_EQ(transformation_grid(4).get_method_code(), -1);
    EXPECT_EQ(transformation_grid(4).get_method_name(), "unknown transformation");
}

TEST(TransformationGrid, OstnChainsTheProjectionOnBothEllipsoids)
{
    EXPECT_EQ(make_ostn15_transformation(nullptr), nullptr);
    // One projection goes in and two come out, the source on GRS 1980 and the target on Airy 1830,
    // so the caller's object cannot serve directly for both ends.
    const transverse_mercator national_grid;
    std::unique_ptr<transformation_grid> ostn(make_ostn15_transformation(&national_grid));
    ASSERT_NE(ostn, nullptr);
    EXPECT_EQ(ostn->method_variant(), 12);
    EXPECT_EQ(ostn->get_method_name(), "OSTN");
    ASSERT_NE(ostn->source_projection(), nullptr);
    EXPECT_EQ(ostn->source_projection()->get_ellipsoid().name(), "GRS 1980");
    EXPECT_EQ(ostn->target_projection()->get_ellipsoid().name(), "Airy 1830");
    EXPECT_EQ(ostn->get_shift()->first_file, "OSTN15E.BIN");
    EXPECT_EQ(ostn->get_shift()->scale[0], -1.0);
    EXPECT_EQ(ostn->coordinate_kind(), 4116);

    // The index must be set before the operation is built, as it is carried into source.datum.
    ostn->source_end().set_index(2);
    std::unique_ptr<operation> op(ostn->create_operation());
    auto* grid = dynamic_cast<transformation_grid_operation*>(op.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->kind, 6);
    EXPECT_NE(grid->pre_operation(), nullptr);
    EXPECT_NE(grid->post_operation(), nullptr);
    EXPECT_EQ(grid->source.datum, 2);
    std::unique_ptr<operation> copy(op->clone());
    // Destroying the original first shows that the clone keeps its own chained projection steps.
    op.reset();
    EXPECT_NE(dynamic_cast<transformation_grid_operation*>(copy.get())->post_operation(), nullptr);

    std::unique_ptr<transformation_grid> copied(ostn->clone());
    // clone copies the projections too, so dropping the source projection from the copy does not
    // affect ostn. Without it the chain is incomplete and no operation is built.
    EXPECT_NE(copied->source_projection(), ostn->source_projection());
    copied->set_source_projection(nullptr);
    EXPECT_EQ(copied->create_operation(), nullptr);
}
