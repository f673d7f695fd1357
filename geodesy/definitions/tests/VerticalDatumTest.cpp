// Vertical datums with their models (fixed offsets and geoid models), the
// vertical datum operation, long-key geoid models, and engineering datums.

#include "geodesy/definitions/engineering_datum.h"
#include "geodesy/definitions/geoid_model.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/operations/vertical_datum_operation.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/shifts/geoid_grid.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Kve::geo2;

namespace
{

// Describes a geoid grid without needing the file on disk: the tests look at identity, names and
// object types, not at heights from the grid. Format 9 is the starting value, which a test may
// change afterwards.
grid_model_parameters GeoidBlock(const std::string& name, std::int32_t code, const std::string& file)
{
    grid_model_parameters block;
    block.set_name(name);
    block.set_code(code, false);
    block.set_file_name(file, false);
    block.set_file_format(9, false);
    return block;
}

} // namespace

TEST(VerticalDatum, FixedOffsetsAndAdmission)
{
    vertical_datum msl("MSL");
    EXPECT_EQ(msl.get_type(), 2);
    EXPECT_EQ(msl.unit().name(), "meter");
    ASSERT_NE(msl.add_fixed_vertical_offset(1.5, "WGS 84", 0), nullptr);
    ASSERT_NE(msl.add_fixed_vertical_offset(-0.25, "WGS 84", 0), nullptr);
    // Index -1 gives the sum of the offsets, 1.5 - 0.25 = 1.25. Other indexes count from zero, and
    // one past the end gives 0.
    EXPECT_DOUBLE_EQ(msl.fixed_offset(-1), 1.25);
    EXPECT_EQ(msl.fixed_offset(1), -0.25);
    EXPECT_EQ(msl.fixed_offset(5), 0.0);
    // An equal offset may be added again and counts as a third model. A repeated geoid model is
    // refused in the next test.
    EXPECT_NE(msl.add_fixed_vertical_offset(1.5, "WGS 84", 0), nullptr);
    EXPECT_EQ(msl.models().size(), 3u);
    // One NaN would spoil the sum, so it is refused with a null result and nothing is added.
    EXPECT_EQ(msl.add_fixed_vertical_offset(std::numeric_limits<double>::quiet_NaN(), "WGS 84", 0), nullptr);
    EXPECT_NEAR(msl.fixed_offset_in(1, unit_of_measure::foot()), -0.25 / 0.3048, 1e-12);

    // The value is converted to metres on construction, 2.5 * 0.3048 = 0.762, and the unit changes
    // with it.
    const fixed_vertical_offset feet(2.5, unit_of_measure::foot(), "", -1);
    EXPECT_NEAR(feet.offset(), 0.762, 1e-12);
    EXPECT_EQ(feet.vertical_unit().name(), "meter");

    // Setting clears the earlier offsets, where adding appends: three models become one.
    EXPECT_NE(msl.set_fixed_vertical_offset(3.0, "WGS 84", 0), nullptr);
    EXPECT_EQ(msl.models().size(), 1u);
    // The old value 3.0 picks the model to replace, and 4.0 takes its place.
    EXPECT_NE(msl.replace_fixed_vertical_offset(4.0, 3.0, "WGS 84", 0), nullptr);
    EXPECT_EQ(msl.fixed_offset(-1), 4.0);
    EXPECT_NE(msl.set_fixed_vertical_offset(10.0, unit_of_measure::foot(), "WGS 84", 0), nullptr);
    EXPECT_NEAR(msl.fixed_offset(-1), 3.048, 1e-12);
    // The search converts as well: 10 feet match the stored 3.048 metres.
    EXPECT_NE(msl.find_fixed_vertical_offset(10.0, unit_of_measure::foot(), "WGS 84", 0), nullptr);

    // The status is passed on to the models the datum holds.
    msl.set_status(5);
    EXPECT_EQ(msl.models().front()->status(), 5);
}

TEST(VerticalDatum, GeoidModelsAndNames)
{
    vertical_datum msl("MSL");
    msl.set_reference_name("WGS 84");
    const grid_model_parameters egm = GeoidBlock("EGM2008", 1234, "egm08_25.gtx");
    ASSERT_NE(msl.add_geoid_model(egm, "WGS 84", 0, model_variants::gvid_geoid_model), nullptr);
    // The same geoid model a second time gives null, so a null result here means already present.
    EXPECT_EQ(msl.add_geoid_model(egm, "WGS 84", 0, model_variants::gvid_geoid_model), nullptr);
    ASSERT_NE(msl.add_fixed_vertical_offset(0.3, "WGS 84", 0), nullptr);
    msl.datum_identity().set_name("Mean Sea Level");
    msl.complete_names();
    // The name joins the reference, the datum and the list of models, with a fixed offset shown as
    // "offset".
    EXPECT_EQ(msl.third_reference.name(), "WGS 84 to MSL height (EGM2008 + offset)");
    EXPECT_EQ(msl.name(), "MSL");

    vertical_datum unnamed;
    // The model name is split at its dashes: the first part names the datum, the second its
    // identity, and the year is left out.
    unnamed.add_geoid_model(GeoidBlock("NAP - Normaal Amsterdams Peil - 2018", 7, "nap.gtx"), "ETRS89", 1, 1);
    unnamed.complete_names();
    EXPECT_EQ(unnamed.name(), "NAP");
    EXPECT_EQ(unnamed.datum_identity().name(), "Normaal Amsterdams Peil");
    EXPECT_EQ(unnamed.third_reference.name(), "ETRS89 to NAP height (NAP)");
    const std::string before = unnamed.third_reference.name();
    // Completing twice must change nothing, or the composed name would grow with each call.
    unnamed.complete_names();
    EXPECT_EQ(unnamed.third_reference.name(), before);

    const geoid_model empty;
    EXPECT_FALSE(empty.is_valid());
    EXPECT_EQ(empty.create_operation(), nullptr);
    EXPECT_EQ(empty.code(), -1);

    geoid_model model(egm, "WGS 84", -1, 1);
    EXPECT_EQ(model.vertical_unit().name(), "meter");
    const geoid* held = model.get_geoid();
    // The same parameters keep the present geoid object, so a pointer taken earlier still holds.
    model.set_geoid_from_parameters(egm);
    EXPECT_EQ(model.get_geoid(), held);
    EXPECT_EQ(model.model_name(), "EGM2008");
    // Without a model name the reference name stands in.
    const geoid_model nameless(GeoidBlock("", 9, "x.gtx"), "WGS 84", -1, 1);
    EXPECT_EQ(nameless.model_name(), "WGS 84");
    const geoid_model other(egm, "WGS 84", -1, 1);
    EXPECT_TRUE(model.equals(other));
    // The same grid is not enough for equality; the reference name must agree too.
    const geoid_model unnamed_datum(egm, "", -1, 1);
    EXPECT_FALSE(unnamed_datum.equals(other));

    vertical_datum files;
    files.add_geoid_model(GeoidBlock("local", 900, "site.bfzvom"), "WGS 84", 0, 1);
    // With code 0 the file name identifies the model.
    EXPECT_NE(files.find_model(0, "site.bfzvom", "WGS 84", 0), nullptr);
    // For this model a matching code does not make up for another file name. Code 42 in the next
    // test is found in spite of one.
    EXPECT_EQ(files.find_model(900, "other.bfzvom", "WGS 84", 0), nullptr);
    EXPECT_EQ(files.find_model(900, "site.bfzvom", "WGS 84", 1), nullptr);
}

// Long model keys all saturate to the code 2147483647: two such models are
// the same only when their files are.
TEST(VerticalDatum, LongKeyGeoidModelsAreToldApart)
{
    const grid_model_parameters first = GeoidBlock("first", saturated_model_code, "first.gtx");
    const grid_model_parameters second = GeoidBlock("second", saturated_model_code, "second.gtx");
    geoid_model model(first, "WGS 84", 0, 1);
    // The code is equal, yet the file differs, so the geoid must be replaced.
    model.set_geoid_from_parameters(second);
    EXPECT_EQ(model.file_name(), "second.gtx");
    // Fetched after the replacement, because a pointer taken before it could refer to the old
    // geoid.
    const geoid* held = model.get_geoid();
    model.set_geoid_from_parameters(second);
    EXPECT_EQ(model.get_geoid(), held);

    vertical_datum datum;
    datum.add_geoid_model(first, "WGS 84", 0, 1);
    datum.add_geoid_model(second, "WGS 84", 0, 11);
    // find_model returns the base type; the file name needs the geoid model itself.
    const auto* found = dynamic_cast<const geoid_model*>(
        datum.find_model(saturated_model_code, "second.gtx", "WGS 84", 0));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->file_name(), "second.gtx");
    EXPECT_EQ(datum.find_model(saturated_model_code, "third.gtx", "WGS 84", 0), nullptr);
    const grid_model_parameters short_key = GeoidBlock("short", 42, "a.gtx");
    datum.add_geoid_model(short_key, "WGS 84", 0, 12);
    // An ordinary code is enough for a match, even with another file name.
    EXPECT_NE(datum.find_model(42, "b.gtx", "WGS 84", 0), nullptr);
}

TEST(VerticalDatum, OperationFollowsTheModels)
{
    vertical_datum msl("MSL");
    msl.add_fixed_vertical_offset(30.0, "", -1);
    // The datum owns this operation, so it is not deleted here.
    auto* op = dynamic_cast<vertical_datum_operation*>(msl.get_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->kind, 2);
    EXPECT_EQ(op->model_operations().size(), 1u);
    const coordinate height = op->apply_forward(coordinate("", 4116, {10, 20, 100}));
    // The kind is a set of bits. The mask checks the height bits and leaves the others open.
    EXPECT_EQ(height.kind & kind_bits::vertical_height, kind_bits::vertical_height);
    // The offset is subtracted going forward, 100 - 30 = 70, and added back in reverse.
    EXPECT_DOUBLE_EQ(height.point.z, 70.0);
    const coordinate back = op->apply_reverse(coordinate("", height.kind, {10, 20, 70}));
    EXPECT_DOUBLE_EQ(back.point.z, 100.0);

    msl.add_fixed_vertical_offset(2.0, "", -1);
    // The pointer from before is still used: adding and removing models updates the existing
    // operation and does not build a new one.
    EXPECT_EQ(op->model_operations().size(), 2u);
    msl.remove_models_of_variant(model_variants::gvid_fixed_height_offset);
    EXPECT_EQ(op->model_operations().size(), 0u);

    msl.add_fixed_vertical_offset(5.0, "", -1);
    msl.clear_models();
    // Fetched again, as the test does not rely on the earlier pointer after clearing.
    op = dynamic_cast<vertical_datum_operation*>(msl.cached_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->model_operations().empty());

    vertical_datum source("Source");
    source.add_fixed_vertical_offset(1.0, "", -1);
    // The source already has its operation when it is assigned, which is the case where the target
    // could end up pointing into it.
    source.get_operation();
    msl.assign(source);
    op = dynamic_cast<vertical_datum_operation*>(msl.cached_operation());
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->model_operations().size(), 1u);
    // The assigned datum must refer to the operations of its own models, or they would dangle once
    // the source is gone.
    EXPECT_EQ(op->model_operations().front(), msl.models().front()->get_operation());
    msl.reset();
    EXPECT_TRUE(dynamic_cast<vertical_datum_operation*>(msl.cached_operation())->model_operations().empty());
    // Reset drops the models but keeps the name taken over by the assignment.
    EXPECT_EQ(msl.name(), "Source");

    std::unique_ptr<operation> copy(source.get_operation()->clone());
    const vertical_datum copied(source);
    EXPECT_EQ(copied.models().size(), 1u);
    // Copying a datum duplicates its models, so each datum can change or delete its own.
    EXPECT_NE(copied.models().front(), source.models().front());
}

TEST(Geoid, ModelObjectKindAndType)
{
    grid_model_parameters block = GeoidBlock("grid", 5, "g.gtx");
    block.set_file_unit_kind(3, false);
    std::unique_ptr<geoid> grid(make_geoid_grid(block));
    EXPECT_NE(dynamic_cast<geoid_grid_bilinear*>(grid.get()), nullptr);
    // A missing g.gtx leaves the grid height operation without data.
    const std::unique_ptr<operation> op(grid->create_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->kind, operation_kinds::grid_height);
    ASSERT_NE(grid->model(), nullptr);
    EXPECT_EQ(grid->model()->coordinate_kind, 4116);
    EXPECT_EQ(grid->get_type(), operation_kinds::grid_height);
    grid->set_file_unit_kind(7, false);
    // Carries the changed file unit kind over to the model: kind 3 gave 4116, kind 7 gives 0.
    grid->apply_coordinate_kind();
    EXPECT_EQ(grid->model()->coordinate_kind, 0);
    grid->set_file_unit_kind(1, false);
    // Rebuilding also picks up the new unit kind. The model is fetched again afterwards because
    // the old pointer may be gone.
    grid->rebuild_model();
    EXPECT_EQ(grid->model()->coordinate_kind, 530);

    block.set_interpolation(1, false);
    std::unique_ptr<geoid> spline(make_geoid_grid(block));
    EXPECT_NE(dynamic_cast<geoid_grid_spline*>(spline.get()), nullptr);
    // A stated interpolation decides; without one the project format is a TIN.
    block.set_file_format(19, false);
    // The temporary owner lives until the end of the full expression, so the raw pointer is valid
    // during the cast.
    EXPECT_NE(dynamic_cast<geoid_grid_spline*>(std::unique_ptr<geoid>(make_geoid_grid(block)).get()),
              nullptr);
    // -1 means that no interpolation is stated, so format 19 now decides.
    block.set_interpolation(-1, false);
    std::unique_ptr<geoid> tin(make_geoid_grid(block));
    EXPECT_NE(dynamic_cast<geoid_tin*>(tin.get()), nullptr);
    EXPECT_TRUE(grid->equals(*std::unique_ptr<geoid>(grid->clone())));
}

TEST(EngineeringDatum, GridReferencesAndOperation)
{
    engineering_datum site("Site");
    EXPECT_EQ(site.get_type(), 3);
    EXPECT_EQ(site.grid(), nullptr);
    // The first two points are local and the last two are the same points in the base system, all
    // in feet. Local x runs along base y, a quarter turn.
    site.setup_two_points({0, 0, 0}, {100, 0, 0}, {1000, 2000, 0}, {1000, 2100, 0}, unit_of_measure::foot());
    ASSERT_NE(site.grid(), nullptr);
    EXPECT_EQ(site.unit().name(), "foot");
    // The grid itself works in metres, so the feet are converted: the second point must come out
    // at x = 100 * 0.3048 = 30.48.
    const vertex3d local = site.grid()->apply({1000 * 0.3048, 2100 * 0.3048, 0});
    EXPECT_NEAR(local.x, 100 * 0.3048, 1e-6);
    EXPECT_NEAR(local.y, 0.0, 1e-6);
    operation* op = site.get_operation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->kind, 3);
    EXPECT_EQ(op->source.kind, 4116);
    EXPECT_EQ(op->target.kind, 4120);

    engineering_datum target("Target");
    target.third_reference.set_name("kept");
    site.third_reference.set_name("site");
    target.assign(site);
    // Copy assignment keeps the third reference of the target, while the move below takes it from
    // the source.
    EXPECT_EQ(target.third_reference.name(), "kept");
    // Each datum has its own grid after a copy.
    EXPECT_NE(target.grid(), site.grid());
    engineering_datum moved("Moved");
    moved.move_assign(site);
    EXPECT_EQ(moved.third_reference.name(), "site");
    EXPECT_NE(moved.grid(), nullptr);
    // A move takes the grid away, so the source has none to use afterwards.
    EXPECT_EQ(site.grid(), nullptr);

    const engineering_datum from_grid(moved.grid());
    EXPECT_NE(from_grid.grid(), nullptr);
}
