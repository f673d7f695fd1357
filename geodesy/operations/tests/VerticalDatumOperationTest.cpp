// The vertical datum operation on its own: separations of several models
// add up, one that cannot be evaluated cancels them all, kinds switch
// between ellipsoidal and vertical heights, and its lookups ignore kinds.

#include "geodesy/operations/fixed_shift_operation.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/vertical_datum_operation.h"
#include "geodesy/operations/vertical_model.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kve::geo2;

TEST(VerticalDatumOperation, SeparationsAddAndAFailingModelCancelsThem)
{
    fixed_shift_operation geoid({0, 0, -40}, "Local", 3), offset({0, 0, -2}, "Local", 3);
    vertical_datum_operation op({&geoid, &offset});
    op.set_datum_name("Local");
    op.set_datum_index(3);
    const coordinate ellipsoidal("Local", 3, 0x1014, {5e5, 5.7e6, 100.0});
    const coordinate down = op.apply_forward(ellipsoidal);
    EXPECT_DOUBLE_EQ(down.point.z, 58.0);
    EXPECT_EQ(down.kind, 0x1024);
    const coordinate up = op.apply_reverse(coordinate("Local", 3, 0x1024, {5e5, 5.7e6, 58.0}));
    EXPECT_DOUBLE_EQ(up.point.z, 100.0);
    EXPECT_EQ(up.kind, 0x1014);

    // A copy owns clones: it outlives the models it was made from.
    std::unique_ptr<vertical_datum_operation> copy(static_cast<vertical_datum_operation*>(op.clone()));
    // A model of another datum without an owner to convert to it fails: no separation at all.
    auto* elsewhere = new fixed_shift_operation({0, 0, -1}, "Other", 7);
    copy->add_model_operation(elsewhere); // the copy owns its models: removing deletes it
    EXPECT_EQ(copy->apply_forward(coordinate("Local", 3, 0x1014, {5e5, 5.7e6, 100.5})).point.z, 100.5);
    copy->remove_model_operation(elsewhere);
    EXPECT_EQ(copy->model_operations().size(), 2u);
    EXPECT_DOUBLE_EQ(copy->apply_forward(coordinate("Local", 3, 0x1014, {5e5, 5.7e6, 90.0})).point.z, 48.0);
}

TEST(VerticalDatumOperation, WithoutModelsHeightsPassAndKindsSwitch)
{
    vertical_datum_operation op(std::vector<operation*>{});
    op.set_datum_name("MSL");
    op.set_datum_index(2);
    const coordinate down = op.apply_forward(coordinate("MSL", 2, 0x1014, {1, 2, 100}));
    EXPECT_EQ(down.point.z, 100.0);
    EXPECT_EQ(down.kind, 0x1024);
    EXPECT_EQ(op.apply_reverse(coordinate("MSL", 2, 0x1024, {1, 2, 70})).kind, 0x1014);
    // Lookups compare the operation kind and the source datum, not the coordinate kind.
    EXPECT_EQ(op.find(operation_kinds::vertical_datum, 0x0112, 2), &op);
    EXPECT_EQ(op.find(operation_kinds::vertical_datum, 0x0001, "MSL"), &op);
    EXPECT_EQ(op.find_datum(operation_kinds::vertical_datum, 2), &op);
    EXPECT_EQ(op.find_datum(operation_kinds::vertical_datum, 4), nullptr);
    EXPECT_EQ(op.find(operation_kinds::fixed_shift, 0x1014, 2), nullptr);
    EXPECT_EQ(op.find(operation_kinds::vertical_datum, 0x1014, "Other"), nullptr);
}

TEST(VerticalDatumOperation, OffsetsEqualOnlyWithTheSameValue)
{
    const fixed_vertical_offset a(30.0, "Local", 1), b(30.0 + 1e-12, "Local", 1), c(30.0, "Local", 1);
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.equals(c));
    const fixed_vertical_offset unset;
    EXPECT_FALSE(unset.is_valid());
    EXPECT_EQ(unset.operation_kind(), 0);
    EXPECT_EQ(std::unique_ptr<operation>(unset.create_operation()), nullptr);
    EXPECT_EQ(a.operation_kind(), operation_kinds::fixed_shift);

    // Without an accuracy of its own a model has the configured default.
    fixed_vertical_offset d(30.0, "Local", 1);
    const double configured = grid_defaults().grid_default_accuracy_m;
    grid_defaults().grid_default_accuracy_m = 0.25;
    d.set_accuracy(0.0, false);
    EXPECT_EQ(d.accuracy(), 0.25);
    d.set_accuracy(0.05, false);
    EXPECT_EQ(d.accuracy(), 0.05);
    grid_defaults().grid_default_accuracy_m = configured;
}
