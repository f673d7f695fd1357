// The transformation definitions: the worked examples of the Helmert
// family, inversion, units, epochs, the parameter table and the operations
// the definitions build.

#include "geodesy/definitions/geographic_offset.h"
#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/operations/null_transformation_operation.h"
#include "geodesy/operations/transformation_operation.h"
#include "geodesy/projections/affine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Kve::geo2;

namespace
{

constexpr double a = 6378137.0;
// One arcsecond in radians, pi / 180 / 3600.
constexpr double arcsec = 4.84813681109536e-06;

// The caller of create_transform owns the result, so a unique_ptr takes it. The definition must
// build a point transform; norway_offshore_transformation, for one, returns null there and cannot
// be passed in.
vertex3d Apply(const transformation& t, const vertex3d& p)
{
    std::unique_ptr<transform> transform(t.create_transform());
    return transform->apply(p);
}

// The units are fixed to metres, arcseconds and parts per million, so the tests below can write
// their numbers in these units. The translation comes last because it defaults to zero.
transformation_matrix Seven(const vertex3d& r, double ppm, std::int32_t convention, std::int32_t variant,
                            const vertex3d& t = {})
{
    return transformation_matrix(t, r, ppm, unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                 unit_of_measure::part_per_million(), convention, variant);
}

void ExpectNear(const vertex3d& r, const vertex3d& expected, double tolerance)
{
    EXPECT_NEAR(r.x, expected.x, tolerance);
    EXPECT_NEAR(r.y, expected.y, tolerance);
    EXPECT_NEAR(r.z, expected.z, tolerance);
}

} // namespace

TEST(TransformationMatrix, EpsgGuidanceNotePositionVectorExample)
{
    // Worked for x: the scale adds 3657660.66 * 0.219e-6 = 0.801, and the rotation of 0.554"
    // (2.686e-6 rad) takes off 255768.55 * 2.686e-6 = 0.687, giving 3657660.774. For z, the scale
    // adds 1.139 and the translation 4.5. The exact and small-angle variants differ here by about
    // 0.01 mm, so one tolerance serves both.
    for (std::int32_t variant : {0, 1})
    {
        const auto t = Seven({0, 0, 0.554}, 0.219, position_vector_rotation, variant, {0, 0, 4.5});
        ExpectNear(Apply(t, {3657660.66, 255768.55, 5201382.11}), {3657660.7741, 255778.4300, 5201387.7491}, 6e-5);
        EXPECT_EQ(t.get_method_code(), 1033);
        EXPECT_EQ(t.get_method_name(), "Position Vector");
    }
}

TEST(TransformationMatrix, ScaleRotationAndOriginVectors)
{
    for (std::int32_t variant : {0, 1, 2})
    {
        const auto scaled = Seven({}, 1.0, coordinate_frame_rotation, variant);
        ExpectNear(Apply(scaled, {a, 0, 0}), {a * (1 + 1e-6), 0, 0}, 1e-9);
    }
    // The sign of y tells the conventions apart: the same +1" moves a point on the x axis by 30.92
    // m towards negative y in the frame form and towards positive y in the vector form. Variant 1
    // matters because its small-angle matrix leaves x unchanged; an exact rotation would shorten x
    // by about 0.075 mm, more than the tolerance.
    const auto frame = Seven({0, 0, 1.0}, 0.0, coordinate_frame_rotation, 1);
    ExpectNear(Apply(frame, {a, 0, 0}), {a, -a * arcsec, 0}, 1e-6);
    const auto vector = Seven({0, 0, 1.0}, 0.0, position_vector_rotation, 1);
    ExpectNear(Apply(vector, {a, 0, 0}), {a, a * arcsec, 0}, 1e-6);

    // Rotation and scale act on the difference from the origin. At the origin itself that
    // difference is zero, so whatever the angles, scale and variant, just the translation (1, 2,
    // 3) is left.
    const vertex3d origin{3790000.0, 200000.0, 5100000.0};
    for (std::int32_t variant : {0, 1, 2})
    {
        const transformation_matrix badekas({1, 2, 3}, {5, -7, 11}, origin, 20.0, unit_of_measure::meter(),
                                            unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                            coordinate_frame_rotation, variant);
        ExpectNear(Apply(badekas, origin), {origin.x + 1, origin.y + 2, origin.z + 3}, 1e-6);
    }
}

TEST(TransformationMatrix, IdentityNamesAndUnits)
{
    transformation_matrix none;
    std::unique_ptr<transform> t(none.create_transform());
    EXPECT_EQ(t->tag(), make_tag("iden"));
    EXPECT_EQ(none.get_method_code(), 0);
    EXPECT_EQ(none.get_method_name(), "Identity");
    // An origin without rotation, scale or translation moves nothing, so the definition must still
    // count as an identity.
    none.set_origin({1, 2, 3});
    EXPECT_TRUE(none.is_identity());

    transformation_matrix shifted({1.0, 0, 0}, unit_of_measure::meter());
    EXPECT_EQ(shifted.get_method_code(), 1031);
    const vertex3d before = Apply(shifted, {a, 0, 0});
    // Changing the unit converts the stored number and not the meaning: 1 m becomes 1 / 0.3048 =
    // 3.2808 ft, and the transformed point stays where it was.
    shifted.set_linear_unit(unit_of_measure::foot());
    EXPECT_NEAR(shifted.translation().x, 1 / 0.3048, 1e-12);
    ExpectNear(Apply(shifted, {a, 0, 0}), before, 1e-9);

    auto frame = Seven({0, 0, 1.0}, 0.0, coordinate_frame_rotation, 1);
    // A negative unit factor is absorbed by switching the convention and storing the factor as
    // positive. The angle keeps its number 1.0, since -1" in the frame convention turns the same
    // way as +1" in the vector convention.
    frame.set_angular_unit("arc-second", -arcsec);
    EXPECT_EQ(frame.rotation_conv(), position_vector_rotation);
    EXPECT_NEAR(frame.angular_unit().factor(), arcsec, 1e-20);
    EXPECT_EQ(frame.rotation().z, 1.0);

    // Code and name are read here from the built transform, which is an affine form with its own
    // method, and not from the definition.
    std::unique_ptr<transform> affinity(Seven({1, 2, 3}, 4, 0, 0).create_transform());
    EXPECT_EQ(affinity->tag(), make_tag("affp"));
    EXPECT_EQ(affinity->method_code(), 9624);
    EXPECT_EQ(affinity->name(), "Affine Parametric");
}

TEST(TransformationMatrix, InvertingTwiceRestores)
{
    const vertex3d origin{3790000.0, 200000.0, 5100000.0};
    transformation_matrix badekas({-84.68, -19.42, 99.61}, {-0.413, 5.4, -1.283}, origin, 4.21,
                                  unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                  unit_of_measure::part_per_million(), position_vector_rotation, 1);
    // invert changes the object in place, so the forward definition has to be copied first.
    const transformation_matrix original = badekas;
    badekas.invert();
    // Inverting negates the angles exactly. The origin moves by the translation, 3790000 - 84.68 =
    // 3789915.32 in x, because that is where the forward step puts the old origin and where the
    // inverse has to pivot.
    EXPECT_EQ(badekas.rotation().y, -5.4);
    EXPECT_DOUBLE_EQ(badekas.origin().x, origin.x - 84.68);
    // The inverse maps the forward result back (to first order in s).
    const vertex3d p{4000000.0, 300000.0, 4900000.0};
    ExpectNear(Apply(badekas, Apply(original, p)), p, 0.1);
    // A second inversion must bring back the translation, origin, angles and scale, so negating
    // and moving the origin may not leave a drift behind.
    badekas.invert();
    ExpectNear(badekas.translation(), original.translation(), 1e-6);
    ExpectNear(badekas.origin(), original.origin(), 1e-6);
    ExpectNear(badekas.rotation(), original.rotation(), 1e-9);
    EXPECT_NEAR(badekas.scale_difference(), original.scale_difference(), 1e-9);

    for (std::int32_t convention : {coordinate_frame_rotation, position_vector_rotation})
    {
        // Without an origin the rotation acts on the full geocentric vector. With 5.4" = 2.618e-5
        // rad and a length of about 6330 km, the squared angle leaves about 4 mm, which is why
        // 1e-2 is allowed.
        auto seven = Seven({-0.413, 5.4, -1.283}, 4.21, convention, 1, {-84.68, -19.42, 99.61});
        const auto forward = seven;
        seven.invert();
        // Back to second order in the rotations (5.4" gives millimetres).
        ExpectNear(Apply(seven, Apply(forward, p)), p, 1e-2);
        seven.invert();
        ExpectNear(seven.translation(), forward.translation(), 1e-3);
        ExpectNear(seven.rotation(), forward.rotation(), 1e-9);
    }
}

TEST(TransformationMatrix, EpochRatesAndReset)
{
    const helmert_rates rates{{0.01, 0, 0}, {}, 0.0};
    // The helper varies just the two epochs, so the checks below show the effect of the elapsed
    // time alone.
    const auto make = [&](double reference, double target)
    {
        return transformation_matrix_epoch(epoch_types::fixed_epoch, reference, target, {1, 2, 3}, {}, {}, 0.0, rates,
                                           unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                           unit_of_measure::part_per_million(), coordinate_frame_rotation, 0, false);
    };
    auto moved = make(2010.0, 2020.0);
    // The rate is applied for target minus reference epoch: 1 + 0.01 * (2020 - 2010) = 1.1. The
    // value at the reference epoch stays available apart from the moved one.
    EXPECT_NEAR(moved.translation().x, 1.1, 1e-12);
    EXPECT_EQ(moved.reference_translation().x, 1.0);
    EXPECT_EQ(moved.get_method_code(), 1056);
    // A reference epoch of zero means no rates are applied. Taken as a year, it would give 1 +
    // 0.01 * 2020 = 21.2.
    EXPECT_EQ(make(0.0, 2020.0).translation().x, 1.0);

    // reset clears the translation but keeps the effective epoch.
    moved.reset();
    EXPECT_EQ(moved.translation().x, 0.0);
    EXPECT_EQ(moved.effective_epoch, 2020.0);
    EXPECT_EQ(moved.method_variant(), 0);

    // For the time-specific type the translation stays at its reference value even though the
    // target is 0.0; using that as a year would give 1 - 20.1 = -19.1.
    const transformation_matrix_epoch specific(epoch_types::time_specific, 2010.0, 0.0, {1, 2, 3}, {}, {}, 0.0,
                                               rates, unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                               unit_of_measure::part_per_million(), position_vector_rotation, 0,
                                               false);
    EXPECT_EQ(specific.get_method_code(), 1065);
    EXPECT_EQ(specific.translation().x, 1.0);
}

TEST(TransformationItem, ParameterTable)
{
    transformation_geographic item(0, 0, 0);
    const null_transformation blank(0);
    // Of the ids 0 to 25 just 6 and 8 are set on a blank definition. The others can still return
    // text: the scale reads as one with fifteen decimals, an offset as zero with four.
    for (std::int32_t id = 0; id < 26; ++id)
        EXPECT_EQ(blank.is_set(id), id == 6 || id == 8) << id << " " << blank.get_text(id);
    EXPECT_EQ(blank.get_text(15), "1.000000000000000");
    EXPECT_EQ(blank.get_text(12), "0.0000");
    EXPECT_EQ(blank.get_text(7), "unknown parameter");

    item.set_value(13, 0.5, true);
    EXPECT_EQ(item.offsets().y, 0.5);
    // Text that is no number leaves the default in place: "oops" keeps the z offset at 0.0, and
    // "x" keeps the scale at 1.0 and not at zero, which would collapse the coordinates.
    item.set_text(12, "0.25", false);
    item.set_text(14, "oops", false);
    EXPECT_EQ(item.offsets().x, 0.25);
    EXPECT_EQ(item.offsets().z, 0.0);
    item.set_text(15, "x", false);
    EXPECT_EQ(item.scale(), 1.0);
    // Writing ids 23 and 24 as text does not change the method variant or the extra integer; both
    // still read 0.
    item.set_text(23, "2", false);
    item.set_text(24, "7", false);
    EXPECT_EQ(item.method_variant(), 0);
    EXPECT_EQ(item.extra_integer(), 0);
    item.set_text(0, "A to B", false);
    item.set_text(2, "EPSG", false);
    item.set_text(3, "1234", false);
    EXPECT_EQ(item.get_text(0), "A to B");
    EXPECT_TRUE(item.is_set(3));
    EXPECT_EQ(item.get_text(3), "1234");
    item.set_text(17, "0.3048", false);
    EXPECT_EQ(item.linear_unit().factor(), 0.3048);

    // The high byte of the kind picks the unit: 0x10 gives metres, 0x01 radians, 0x02 degrees, and
    // 0x00 neither. In decimal the first three are 4113, 274 and 530, the forms used in other
    // tests.
    const struct
    {
        std::int32_t kind;
        const char* linear;
        const char* angular;
    } kinds[] = {{0x1011, "meter", ""}, {0x0112, "", "radian"}, {0x0212, "", "degree"}, {0x0011, "", ""}};
    for (const auto& k : kinds)
    {
        transformation_geographic units(0, 0, 0);
        units.set_coordinate_kind(k.kind, false);
        // set_method_units derives the units from the coordinate kind, so the kind has to be set
        // before this call.
        units.set_method_units();
        EXPECT_EQ(units.linear_unit().name(), k.linear) << k.kind;
        EXPECT_EQ(units.angular_unit().name(), k.angular) << k.kind;
    }
}

TEST(TransformationGeographic, OffsetsNamesAndInversion)
{
    // A height offset of 1e-20 counts as zero when the method is named, so the definition reports
    // the 2D method 9619. The transform it builds is the 3D one, 9660, all the same.
    const transformation_geographic tiny(0.1, 0.2, 1e-20);
    EXPECT_EQ(tiny.get_method_code(), 9619);
    EXPECT_EQ(tiny.get_method_name(), "Geographic2D Offsets");
    std::unique_ptr<transform> t(tiny.create_transform());
    EXPECT_EQ(t->method_code(), 9660);
    EXPECT_EQ(t->name(), "Geographic3D Offsets");
    EXPECT_EQ(t->tag(), make_tag("goff"));

    const transformation_geographic none(0, 0, 0);
    EXPECT_TRUE(none.is_identity());
    std::unique_ptr<transform> same(none.create_transform());
    EXPECT_EQ(same->tag(), make_tag("iden"));

    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    // The two flags together give variant 3, whose method code is 9605.
    transformation_geographic molodensky(wgs84, intl, 84.87, 96.49, 116.95, true, true);
    EXPECT_EQ(molodensky.method_variant(), 3);
    EXPECT_EQ(molodensky.get_method_code(), 9605);
    // The scale is set to 2.0 because the default of one is its own reciprocal and could not show
    // that invert turns the scale round. Inversion negates the offsets, takes 1 / 2 = 0.5 and
    // swaps the ellipsoids.
    molodensky.set_scale(2.0, false);
    molodensky.invert();
    EXPECT_EQ(molodensky.offsets().x, -84.87);
    EXPECT_EQ(molodensky.scale(), 0.5);
    EXPECT_EQ(molodensky.source_ellipsoid().name(), intl.name());
    molodensky.invert();
    EXPECT_EQ(molodensky.offsets().z, 116.95);
    EXPECT_EQ(molodensky.scale(), 2.0);
    EXPECT_EQ(molodensky.source_ellipsoid().name(), wgs84.name());
}

TEST(Transformation, OperationsKindsAndSeparateCopies)
{
    transformation_matrix seven = Seven({0, 0, 1.0}, 1.0, coordinate_frame_rotation, 1, {1, 2, 3});
    std::unique_ptr<operation> matrix(seven.create_operation());
    ASSERT_NE(dynamic_cast<transformation_matrix_operation*>(matrix.get()), nullptr);
    EXPECT_EQ(matrix->kind, 4);
    EXPECT_EQ(matrix->source.kind, 4113);
    EXPECT_EQ(matrix->target.kind, 4113);
    // A definition without named systems builds ends with an empty name and a datum index of -1.
    EXPECT_EQ(matrix->source.name, "");
    EXPECT_EQ(matrix->source.datum, -1);
    // The original is destroyed before the copy is used, so a clone that shared its transform
    // would fail here.
    std::unique_ptr<operation> copy(matrix->clone());
    matrix.reset();
    const coordinate out = copy->apply_forward(coordinate("", 4113, {a, 0, 0}));
    // Scale and translation add up on the x axis: 6378137 + 6.378137 + 1 = 6378144.378137. The
    // rotation adds nothing to x because y is zero.
    EXPECT_NEAR(out.point.x, a * (1 + 1e-6) + 1, 1e-6);
    const coordinate back = copy->apply_reverse(out);
    EXPECT_NEAR(back.point.x, a, 1e-6);

    // The definition is a temporary that is gone after this statement, so the operation may not
    // refer back to it.
    std::unique_ptr<operation> geo(transformation_geographic(0.1, 0, 0).create_operation());
    EXPECT_EQ(geo->kind, 7);
    EXPECT_EQ(geo->source.kind, 274);

    // Variants 0 and 1 build norway_offshore_operation, 2 and 3 the 2001 class. The unlisted
    // numbers also build an operation: 5 goes to the 2001 class and -3 to the other, each passed
    // on unchanged, and just the name says unknown.
    const struct
    {
        std::int32_t variant;
        bool is2001;
        const char* name;
    } norway[] = {{0, false, "Norway Offshore Interpolation"}, {1, false, "Norway North Sea Polynomial"},
                  {2, true, "Norway Offshore Recommendation"}, {3, true, "Norway Offshore Approximation"},
                  {5, true, "unknown transformation"},        {-3, false, "unknown transformation"}};
    for (const auto& n : norway)
    {
        const norway_offshore_transformation definition(n.variant);
        std::unique_ptr<operation> op(definition.create_operation());
        EXPECT_EQ(op->kind, 14);
        EXPECT_EQ(definition.get_method_name(), n.name);
        EXPECT_EQ(definition.get_method_code(), -1);
        // These definitions have no point transform, so callers must go through create_operation.
        EXPECT_EQ(definition.create_transform(), nullptr);
        if (n.is2001)
            EXPECT_EQ(dynamic_cast<norway_offshore_operation_2001*>(op.get())->variant(), n.variant);
        else
            EXPECT_EQ(dynamic_cast<norway_offshore_operation*>(op.get())->variant(), n.variant);
    }
}

TEST(NullTransformation, PassesPointsAndCaches)
{
    null_transformation link(4113);
    link.set_name("link");
    EXPECT_TRUE(link.is_null_linked());
    EXPECT_TRUE(link.is_identity());
    EXPECT_EQ(link.method_authority().name(), "EPSG");
    EXPECT_EQ(link.method_authority().code(), 0);
    std::unique_ptr<transformation> copy(link.clone());
    EXPECT_EQ(copy->name(), "link");
    EXPECT_EQ(copy->coordinate_kind(), 4113);
    std::unique_ptr<transform> t(link.create_transform());
    // Even an identity returns a new object as its inverse. Returning itself would make both
    // unique_ptrs delete the same transform.
    std::unique_ptr<transform> inverse(t->create_inverse());
    EXPECT_NE(inverse.get(), t.get());
    EXPECT_EQ(inverse->tag(), make_tag("iden"));

    std::unique_ptr<operation> op(link.create_operation());
    EXPECT_EQ(op->kind, 0);
    const xyz p{1, 2, 3};
    const coordinate out = op->apply_forward(coordinate("", 4113, p));
    EXPECT_EQ(out.point, p);
    // After the forward call the operation remembers the point, and since input and output are
    // equal neither direction needs new work for it. A change of 0.01 in z is enough to ask for a
    // new run.
    EXPECT_FALSE(op->forward_needed(p));
    EXPECT_FALSE(op->reverse_needed(p));
    EXPECT_TRUE(op->forward_needed({1, 2, 3.01}));
}
