// The Helmert builders and the parameter inversion as the matrix operations
// and the reference datums use them.

#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/transformation_operation.h"
#include "geodesy/projections/geocentric.h"
#include "geodesy/projections/helmert.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Kve::geo2;

namespace
{

// Radians per arc second, about 4.848e-6.
constexpr double arcsec = std::numbers::pi / 180.0 / 3600.0;

} // namespace

TEST(HelmertBuilders, InvertingAFormTwoSetTwiceReturnsIt)
{
    const vertex3d t0{-84.68, -19.42, 99.61};
    const vertex3d r0{-0.413 * arcsec, 5.4 * arcsec, -1.283 * arcsec};
    const double s0 = 4.21e-6;
    for (const int convention : {0, 1})
    {
        vertex3d p{}, t = t0, r = r0;
        double s = s0;
        // The call overwrites t, r and s with the inverse set, so the second call works on the
        // output of the first. With p at zero there is no evaluation point and the form code
        // decides.
        invert_helmert(p, t, r, s, convention, 2);
        EXPECT_EQ(r.x, -r0.x);
        invert_helmert(p, t, r, s, convention, 2);
        EXPECT_DOUBLE_EQ(t.x, t0.x);
        EXPECT_DOUBLE_EQ(t.z, t0.z);
        EXPECT_DOUBLE_EQ(r.y, r0.y);
        EXPECT_DOUBLE_EQ(s, s0);
    }
    // Forms 0 and 1: the translation comes back to second order in the rotations.
    vertex3d p{}, t = t0, r = r0;
    double s = s0;
    invert_helmert(p, t, r, s, 0, 1);
    invert_helmert(p, t, r, s, 0, 1);
    // The largest rotation, 5.4 arc seconds, is 2.6e-5 radians; squared and times a translation of
    // about 100 m that leaves some 7e-8 m, inside the limit. The inequality after it shows that
    // the remainder is real.
    EXPECT_NEAR(t.x, t0.x, 1e-6);
    EXPECT_NE(t.x, t0.x);
    // An evaluation point takes the exact form whatever the form code.
    vertex3d origin{3790000.0, 200000.0, 5100000.0};
    // The calls above changed all three values in place, so they have to be restored first.
    t = t0;
    r = r0;
    s = s0;
    invert_helmert(origin, t, r, s, 0, 0);
    EXPECT_EQ(t.x, -t0.x);
    // The evaluation point moves with the translation, to 3790000 - 84.68 = 3789915.32, because
    // the inverse turns about the shifted point.
    EXPECT_EQ(origin.x, 3790000.0 + t0.x);
    // A scale of 0.5 multiplies by 1.5; undoing it takes 1 / 1.5 = 1 - 0.5 / 1.5.
    EXPECT_EQ(invert_helmert_scale(0.5, 1.0), -0.5 / 1.5);
}

TEST(HelmertBuilders, FormsAndChains)
{
    const vertex3d t{10.0, -20.0, 30.0};
    const vertex3d r{1.0 * arcsec, -2.0 * arcsec, 3.0 * arcsec};
    const vertex3d x{3900000.0, 300000.0, 5000000.0};
    const vertex3d a = build_helmert(t, r, 0.0, 1).apply(x);
    const vertex3d b = build_helmert(t, r, 0.0, 2).apply(x);
    EXPECT_NEAR(a.x, b.x, 1e-6) << "form 2 with s = 0 is form 1";
    // At 0.01 radians the cosine is 5e-5 short of 1, which on z = 5000000 makes about 250 m
    // between the two forms.
    const vertex3d c = build_helmert(t, {0.01, 0.0, 0.0}, 0.0, 0).apply(x);
    const vertex3d d = build_helmert(t, {0.01, 0.0, 0.0}, 0.0, 1).apply(x);
    EXPECT_GT(std::abs(c.z - d.z), 1.0) << "large rotations: exact and small differ";
    // The right-hand factor acts first: the point is turned and scaled, then moved. Swapped, the
    // translation would be turned and scaled as well.
    const vertex3d e = multiply_affine(build_translation(t), build_rotation_scale(r, 1e-6, 0)).apply(x);
    const vertex3d f = build_helmert(t, r, 1e-6, 0).apply(x);
    EXPECT_NEAR(e.y, f.y, 1e-9);

    const ellipsoid wgs84(6378137.0, 298.257223563);
    const ellipsoid intl(6378388.0, 297.0);
    const affine helmert = build_helmert(t, r, 0.0, 1);
    const combine chain = geocentric_chain(intl, helmert, wgs84);
    const vertex3d g{0.05, 0.9, 100.0};
    const vertex3d expected =
        geocentric_to_geographic(wgs84).apply(helmert.apply(geographic_to_geocentric(intl).apply(g)));
    const vertex3d got = chain.apply(g);
    EXPECT_NEAR(got.x, expected.x, 1e-14);
    EXPECT_NEAR(got.z, expected.z, 1e-9);
    // Longitudes count from each side's own meridian: 0.05 is entered as 0.04 on the source side,
    // and the result comes out 0.02 lower.
    const combine turned = geocentric_chain_with_meridians(0.01, intl, helmert, wgs84, 0.02);
    EXPECT_NEAR(turned.apply({g.x - 0.01, g.y, g.z}).x, expected.x - 0.02, 1e-14);
}

TEST(HelmertBuilders, MissingTransformThrowsInvalidTransformation)
{
    // Construction accepts a null transformation; the error comes only when a point is applied, in
    // either direction.
    transformation_matrix_operation op(nullptr);
    coordinate c("", 0, kinds::geocentric_metre, {1.0, 2.0, 3.0});
    c.state = state_point;
    EXPECT_THROW(op.apply_forward(c), invalid_transformation);
    EXPECT_THROW(op.apply_reverse(c), invalid_transformation);
}
