/*
 * Exercises the parameter holders for map projections and for local grids. Setters store a value
 * and mark its numbered parameter as set, and the same parameters can be read or written as text
 * by number. Projections can also notify a derived class of a change, while a local grid works out
 * its scales and rotations when update is called. Inputs therefore have to be in place before
 * update, and the results are read after it.
 */
#include "geodesy/definitions/local_grid_item.h"
#include "geodesy/definitions/projection_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Kve::geo2;

namespace
{

constexpr double pi = std::numbers::pi;

/// Counts the recomputations a projection class would do.
class counting_projection : public projection_item
{
public:
    // Called by the base class when a change calls for recomputation, so the counter shows which
    // setters trigger it.
    void on_parameter_changed() override { ++changes; }
    int changes = 0;
};

} // namespace

TEST(MethodItems, UnitSettersAndParameterBits)
{
    projection_item p;
    unit_of_measure named("foot", "xx", 1, 1.0, authority("X", 5));
    p.set_linear_unit(named);
    p.set_linear_unit("foot", 0.3048);
    EXPECT_EQ(p.linear_unit().name(), "foot");
    EXPECT_EQ(p.linear_unit().alias(), "xx"); // a named unit is not replaced
    // With an empty name the factor alone identifies the unit: 0.3048 resolves to the foot,
    // complete with alias and code.
    p.set_linear_unit("", 0.3048);
    EXPECT_EQ(p.linear_unit().alias(), "ft");
    EXPECT_EQ(p.linear_unit().code(), 9002);
    p.set_angular_unit("", 0.0); // keeps the previous factor 1: radian
    EXPECT_EQ(p.angular_unit().name(), "radian");
    p.set_method_units();
    EXPECT_EQ(p.scale_unit().name(), "unity");

    // Valid numbers run from 0 to the count minus one. A number outside that range is answered
    // with false and is not used to index the bits.
    EXPECT_FALSE(p.is_set(-1));
    EXPECT_FALSE(p.is_set(projection_parameter_count));
    EXPECT_EQ(p.bit_words(), 1u);
    EXPECT_EQ(local_grid_item().bit_words(), 2u);
    // The list is passed by reference and emptied by the call, so a caller who still needs the
    // entries must keep a copy.
    std::vector<std::pair<std::int32_t, std::string>> list{{1, "x"}};
    projection_item().set_parameters(list);
    EXPECT_TRUE(list.empty());
}

TEST(ProjectionItem, ScalesMarksTextsAndNotification)
{
    projection_item p;
    // Zero is not usable as a scale, since the reciprocal is needed too. It is replaced by 1 and
    // the parameter stays unmarked.
    p.set_scale_factor(0.0, false);
    EXPECT_EQ(p.get_scale_factor(), 1.0);
    EXPECT_FALSE(p.is_set(projection_scale_factor));
    p.set_scale_factor(0.9996, false);
    EXPECT_EQ(p.get_axis_scales(), (axis_scales{0.9996, 0.9996, 1.0}));
    EXPECT_EQ(p.get_reciprocal_axis_scales(), (axis_scales{1 / 0.9996, 1 / 0.9996, 1.0}));
    EXPECT_TRUE(p.is_set(projection_scale_factor));
    // Zeros are filled in: a missing y scale takes the x scale and a missing z scale becomes 1, so
    // {2, 0, 0} is stored as {2, 2, 1}.
    p.set_axis_scales(2, 0, 0);
    EXPECT_EQ(p.get_axis_scales(), (axis_scales{2, 2, 1}));
    EXPECT_EQ(p.get_reciprocal_axis_scales(), (axis_scales{0.5, 0.5, 1}));

    // The origin is held as a longitude and latitude pair. Writing the latitude leaves the
    // longitude at 0 but marks both 7 and 8.
    p.set_value(projection_latitude_of_origin, 0.5, false);
    EXPECT_EQ(p.get_origin(), std::make_pair(0.0, 0.5));
    EXPECT_TRUE(p.is_set(7));
    EXPECT_TRUE(p.is_set(8));
    p.set_text(projection_false_easting, "500000", false);
    EXPECT_EQ(p.get_text(projection_false_easting), "500000.0000");
    p.set_text(projection_scale_factor, "junk", false); // a scale parses to 1
    EXPECT_EQ(p.get_scale_factor(), 1.0);

    p.set_variant(2, false);
    EXPECT_EQ(p.get_text(26), "B");
    p.set_variant(0, false);
    EXPECT_EQ(p.get_text(26), "default");
    p.set_orientation(3, false);
    EXPECT_EQ(p.get_text(27), "W N");
    EXPECT_EQ(p.get_text(40), "unknown parameter");
    EXPECT_FALSE(p.is_set(20)); // the linear unit has no name yet
    p.set_text(19, "meter", false);
    EXPECT_TRUE(p.is_set(20));
    // Parameters 2 and 3 are the authority's name and code. The code arrives as text and is read
    // back as an integer.
    p.set_text(2, "EPSG", false);
    p.set_text(3, "16031", false);
    EXPECT_EQ(p.code(), 16031);
    EXPECT_TRUE(p.is_set(3));

    counting_projection c;
    c.set_ellipsoid(datum_ellipsoid::grs_1980(), true);
    EXPECT_EQ(c.changes, 1);
    // Changing the origin does not add a notification even with the flag on, unlike the change of
    // ellipsoid above.
    c.set_origin({0.1, 0.2}, true);
    EXPECT_EQ(c.changes, 1);
    counting_projection copy;
    copy = c;
    // The counter is itself a member copied by the assignment, so it takes the value 1 from c.
    EXPECT_EQ(copy.changes, 1);
    EXPECT_TRUE(copy == c);
    copy.set_azimuth(0.25, false);
    EXPECT_FALSE(copy == c);

    const projection_item utm(datum_ellipsoid(), {3 * pi / 180, 0}, 500000, 0, 0.9996);
    EXPECT_EQ(utm.get_axis_scales()[1], 0.9996);
    // Values given to the constructor take effect without being marked as set, unlike values given
    // through a setter.
    EXPECT_FALSE(utm.is_set(projection_scale_factor));
    const projection_item spherical(datum_sphere::earth(), {0, 0}, 0, 0, 1);
    EXPECT_EQ(spherical.get_ellipsoid().semi_minor_axis(), 6371000);
}

TEST(LocalGridItem, OnePointAndTwoPoints)
{
    local_grid_item one;
    // The zeros are completed as for projection axis scales, which is why the resulting factors
    // are {2, 2, 1}.
    one.set_local_scales({2, 0, 0}, false);
    one.set_global_scales({1, 1, 1}, false);
    one.set_local_azimuth(0, false);
    one.set_global_azimuth(0.1, false);
    one.update(local_grid_one_point);
    EXPECT_EQ(one.get_scale_factors(), (grid_scales{2, 2, 1}));
    EXPECT_NEAR(one.get_rotations().first, 0.1, 1e-15);
    EXPECT_NEAR(one.get_rotations().second, 0.1, 1e-15);
    EXPECT_EQ(one.get_method(), 1);
    EXPECT_TRUE(one.is_set(local_grid_method));

    local_grid_item two;
    // The local baseline runs 100 north and the global one 100 east. Equal lengths give scale 1,
    // and turning from north to east gives a rotation of pi/2, which parameter 37 reports as well.
    two.set_local_point({0, 0, 0}, false);
    two.set_local_point_to({0, 100, 0}, false);
    two.set_global_point({1000, 2000, 0}, false);
    two.set_global_point_to({1100, 2000, 0}, false);
    two.update(local_grid_two_points);
    EXPECT_DOUBLE_EQ(two.get_scale_factors()[0], 1.0);
    EXPECT_DOUBLE_EQ(two.get_rotations().first, pi / 2);
    EXPECT_DOUBLE_EQ(two.get_value(37), pi / 2);

    local_grid_item same;
    // Only the global baseline, 700 long, is given. Without a local baseline to compare it with,
    // update falls back to scale 1 and rotation 0.
    same.set_global_point({1000, 2000, 0}, false);
    same.set_global_point_to({1700, 2000, 0}, false);
    same.update(local_grid_two_points);
    EXPECT_EQ(same.get_scale_factors()[0], 1.0);
    EXPECT_EQ(same.get_rotations().first, 0.0);

    local_grid_item texts;
    EXPECT_TRUE(texts.is_set(8));
    EXPECT_FALSE(texts.is_set(10));
    texts.set_method(11, false);
    EXPECT_EQ(texts.get_text(49), "P6 RIGHT");
    texts.set_method(5, false);
    EXPECT_EQ(texts.get_text(49), "default");
    EXPECT_EQ(texts.get_text(6), "unknown parameter");
    // The offset is stored as the height of the local point, leaving the global height at 0, and
    // it marks both 10 and 22.
    texts.set_vertical_offset(3.5, false);
    EXPECT_EQ(texts.get_local_point()[2], 3.5);
    EXPECT_EQ(texts.get_global_point()[2], 0.0);
    EXPECT_TRUE(texts.is_set(10));
    EXPECT_TRUE(texts.is_set(22));
    local_grid_item copy;
    copy = texts;
    EXPECT_TRUE(copy == texts);
}
