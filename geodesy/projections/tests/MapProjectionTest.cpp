// The map projection base through a small equirectangular method of the
// test's own: direction by kinds, the numerical point factors, the axis
// factors and false origin, and the parameter hooks.

#include "geodesy/projections/map_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Kve::geo2;

namespace
{

// Derives a small forward and reverse pair from the abstract projection base, so that the base's
// own work can be checked against simple formulas. The pair supplies only natural coordinates,
// radius times angle; scale and false origin are put on by to_grid and taken off by from_grid. A
// public counter shows when a parameter change reaches the derived constants. The tests then
// follow points, factors and parameter changes through both directions.
constexpr double deg = std::numbers::pi / 180.0;

// On this projection meridians are true to scale apart from k0, while parallels are stretched by 1
// / cos(latitude). That makes it non-conformal and gives the factor tests exact values.
class test_cylindrical : public map_projection
{
public:
    test_cylindrical(const datum_ellipsoid& e, double lambda0, double fe, double fn, double k0)
        : map_projection(e, {lambda0, 0.0}, {fe, fn}, k0)
    {
        set_parameter_bits({projection_longitude_of_origin, projection_false_easting, projection_false_northing,
                            projection_scale_factor});
        // The base constructor can't reach this override, because virtual calls made there stop at
        // the base. The radius has to be filled in here, or it would remain 0.
        test_cylindrical::recompute_derived_constants();
    }
    vertex3d apply(const vertex3d& p) const override
    {
        // Only the longitude is taken relative to the origin; y is measured from the equator
        // whatever the latitude of origin says.
        return to_grid(radius * longitude_from_origin(p.x, get_origin().first), radius * p.y, p.z);
    }
    transform* clone() const override { return new test_cylindrical(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 1028; }
    std::uint32_t tag() const override { return make_tag("ftst"); }
    bool is_conformal() const override { return false; }
    void recompute_derived_constants() override
    {
        radius = get_ellipsoid().semi_major_axis();
        ++recomputed;
    }
    // Tells the base which changes call for recomputing. Scale factor and false origin are absent
    // because radius doesn't depend on them. The latitude of origin is listed although radius
    // ignores it, so setting it still raises the counter.
    bool affects_derived_constants(std::int32_t id) const override
    {
        return id == projection_ellipsoid || id == projection_latitude_of_origin;
    }

    double radius = 0.0;
    // Counts the runs since construction, the constructor's own included. Copies take the count
    // along, so tests compare differences, not totals.
    int recomputed = 0;
};

// Built by copying the forward object, so it shares its parameters and radius and needs no
// recomputing.
class reverse_test_cylindrical : public test_cylindrical
{
public:
    explicit reverse_test_cylindrical(const test_cylindrical& forward) : test_cylindrical(forward) {}
    vertex3d apply(const vertex3d& p) const override
    {
        // False origin and scale must come off first, since dividing by the radius is only right
        // for natural coordinates.
        const vertex3d natural = from_grid(p);
        return {natural.x / radius + get_origin().first, natural.y / radius, natural.z};
    }
    transform* clone() const override { return new reverse_test_cylindrical(*this); }
    // Copies just the forward part of this object, and the result is a plain forward projection
    // again.
    transform* create_inverse() const override { return new test_cylindrical(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -1028; }
    std::uint32_t tag() const override { return make_tag("rtst"); }
};

// Defined down here because creating the reverse needs its complete class.
transform* test_cylindrical::create_inverse() const { return new reverse_test_cylindrical(*this); }

test_cylindrical Sample()
{
    return test_cylindrical(datum_ellipsoid("sphere", 6371000.0, 0.0), 10 * deg, 500000.0, 100.0, 0.9996);
}

TEST(MapProjection, AxisFactorsAndFalseOrigin)
{
    const test_cylindrical p = Sample();
    // On the central meridian and the equator the natural coordinates are 0, so the false origin
    // alone remains.
    const vertex3d grid = p.apply({10 * deg, 0.0, 7.0});
    EXPECT_DOUBLE_EQ(grid.x, 500000.0);
    EXPECT_DOUBLE_EQ(grid.y, 100.0);
    EXPECT_DOUBLE_EQ(grid.z, 7.0);
    // The flag false applies the factors: 1000 * 0.9996 = 999.6 and 2000 * 0.9996 = 1999.2, with
    // the height left alone. With true, as below, they are divided out.
    const vertex3d scaled = p.apply_axis_factors(1000.0, 2000.0, 3.0, false);
    EXPECT_DOUBLE_EQ(scaled.x, 999.6);
    EXPECT_DOUBLE_EQ(scaled.y, 1999.2);
    EXPECT_DOUBLE_EQ(scaled.z, 3.0);
    const vertex back = p.apply_axis_factors_2d(scaled.x, scaled.y, true);
    EXPECT_NEAR(back.x, 1000.0, 1e-12);
    // Here true takes the false origin off: 1 - 500000 = -499999 and 2 - 100 = -98.
    const vertex shifted = p.apply_false_origin_2d(1.0, 2.0, true);
    EXPECT_DOUBLE_EQ(shifted.x, -499999.0);
    EXPECT_DOUBLE_EQ(shifted.y, -98.0);
}

TEST(MapProjection, ReverseReportsSwappedKindsAndNegatedCode)
{
    const test_cylindrical p = Sample();
    std::unique_ptr<transform> reverse(p.create_inverse());
    EXPECT_EQ(reverse->input_kind(), kind_projected);
    EXPECT_EQ(reverse->output_kind(), kind_geographic_radians);
    EXPECT_EQ(reverse->method_code(), -1028);
    std::unique_ptr<transform> again(reverse->create_inverse());
    // This is a second view of an object that again still owns, so it must not be deleted or
    // outlive it.
    auto* forward = dynamic_cast<map_projection*>(again.get());
    ASSERT_NE(forward, nullptr);
    EXPECT_TRUE(static_cast<const projection_item&>(*forward) == static_cast<const projection_item&>(p));
    EXPECT_TRUE(again->type() == p.type());
    EXPECT_FALSE(reverse->type() == p.type());
    const vertex3d q{12 * deg, 45 * deg, 3.0};
    const vertex3d round = reverse->apply(p.apply(q));
    EXPECT_NEAR(round.x, q.x, 1e-15);
    EXPECT_NEAR(round.y, q.y, 1e-15);
}

TEST(MapProjection, NumericalPointFactors)
{
    const test_cylindrical p = Sample();
    // The factor methods belong to map_projection, while create_inverse returns a transform
    // pointer, hence the cast before ownership is taken.
    std::unique_ptr<map_projection> reverse(dynamic_cast<map_projection*>(p.create_inverse()));
    const vertex q{15 * deg, 60 * deg};
    // Grid north follows the meridians: no convergence.
    EXPECT_EQ(p.convergence(q), 0.0);
    // A line from a point to itself has no direction, so the correction falls back to the
    // convergence there.
    EXPECT_EQ(p.azimuth_correction(q, q), p.convergence(q));
    // Along the meridian the scale is k0; along the parallel k0 / cos(lat).
    const vertex k = p.scale_factors(q);
    EXPECT_NEAR(k.y, 0.9996, 1e-9);
    // At 60 degrees the cosine is 0.5, so the scale along the parallel is 1.9992. The factors are
    // found numerically, which is why the limit is wider than for plain coordinates.
    EXPECT_NEAR(k.x, 0.9996 / std::cos(60 * deg), 1e-7);
    // The reverse is asked with the same geographic point, not with grid coordinates, and must
    // give the forward's factors.
    const vertex kReverse = reverse->scale_factors(q);
    EXPECT_NEAR(kReverse.x, k.x, 1e-12);
    EXPECT_NEAR(kReverse.y, k.y, 1e-12);
    EXPECT_NEAR(reverse->convergence(q), 0.0, 1e-15);
    // A point line: the parallel rule of the point.
    EXPECT_NEAR(p.line_scale_factor(q, q), 0.9996 / std::cos(60 * deg), 1e-7);
    EXPECT_NEAR(p.line_scale_factor({15 * deg, 10 * deg}, {15 * deg, 11 * deg}), 0.9996, 1e-12);
    // Near the pole the non-conformal rule takes k = h.
    const vertex polar = p.scale_factors({0.0, 89.99999 * deg});
    // This point is 1e-5 degrees from the pole, where 0.9996 / cos(latitude) would be about 5.7
    // million.
    EXPECT_EQ(polar.x, polar.y);
    // A line due east on the equator: azimuth 90 degrees, grid bearing 90 degrees.
    EXPECT_NEAR(p.azimuth_correction({0.0, 0.0}, {1 * deg, 0.0}), 0.0, 1e-12);
}

TEST(MapProjection, ParameterHooks)
{
    test_cylindrical p = Sample();
    // Taken after construction, so the constructor's own run doesn't count in the checks below.
    const int before = p.recomputed;
    p.set_false_origin({0.0, 0.0}, true); // does not affect the constants
    EXPECT_EQ(p.recomputed, before);
    p.set_ellipsoid(datum_ellipsoid("other", 6000000.0, 0.0), true);
    EXPECT_EQ(p.recomputed, before + 1);
    EXPECT_EQ(p.radius, 6000000.0);
    p.set_value(projection_latitude_of_origin, 0.1, true);
    EXPECT_EQ(p.recomputed, before + 2);
    // The constructor didn't list this parameter; setting its value is what marks it as present.
    EXPECT_TRUE(p.is_set(projection_latitude_of_origin));
    EXPECT_FALSE(p.is_set(projection_standard_parallel_1));
    EXPECT_TRUE(p.is_set(projection_scale_factor));
    p.set_scale_factor(0.0, true);
    // A scale factor of 0 would flatten the grid to a point and couldn't be divided out again, so
    // it is ignored and the old value stays.
    EXPECT_EQ(p.get_scale_factor(), 0.9996);
    EXPECT_EQ(p.get_axis_scales()[0], 0.9996);
    p.set_scale_factor(0.5, true);
    EXPECT_EQ(p.get_axis_scales()[1], 0.5);
    // The scale factor acts on the two horizontal axes only.
    EXPECT_EQ(p.get_axis_scales()[2], 1.0);
}

TEST(Transform, TagsAndIdentity)
{
    EXPECT_EQ(null_tag, 1853189228u);
    EXPECT_EQ(make_tag("fl1p"), 1718366576u);
    const identity id;
    const vertex3d p{1, 2, 3};
    EXPECT_EQ(id.apply(p).y, 2.0);
    EXPECT_EQ(id.tag(), make_tag("iden"));
    EXPECT_EQ(id.input_kind(), kind_none);
    // The identity is its own inverse, so the type must come back unchanged.
    std::unique_ptr<transform> inv(id.create_inverse());
    EXPECT_TRUE(inv->type() == id.type());
}

} // namespace
